#pragma once
#include <memory>

namespace game {

// isDrag: a tool hangs on the pointer in place of the system pointer.
class CursorManager {
public:
    static std::shared_ptr<CursorManager> current();
    static std::shared_ptr<CursorManager> getInstance() { return current(); }
    bool isDrag() const { return m_isDrag; }
    void setIsDrag(bool v) { m_isDrag = v; }

private:
    bool m_isDrag = false;
};

} // namespace game
