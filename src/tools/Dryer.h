#pragma once
#include <memory>

#include "tools/PointerTool.h"

namespace game {

// The hair dryer (linked class "Dryer", child "circle", its invisible blowing zone). Its looping
// hum "dryer" rises by 0.2 a tick while pressed and falls by 0.2 a tick after release.
class Dryer : public SwingingTool {
public:
    Dryer() : SwingingTool({0.1, 0.4}) {}
    static constexpr const char* musicName = "dryer";

    void constructed() override;
    // Stops ticking and the hum.
    void dispose() override;

    double volNum() const { return m_volNum; }

    std::shared_ptr<rt::DisplayObject> circle() const { return m_circle; }

private:
    void onTick() override;

    std::shared_ptr<rt::DisplayObject> m_circle;
    double m_volNum = 0;
    bool m_disposed = false;
};

} // namespace game
