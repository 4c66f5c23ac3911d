#pragma once
#include <memory>
#include <vector>

#include "common/IDispose.h"
#include "runtime/core/DisplayObject.h"
#include "runtime/core/Object.h"

namespace game {

// While the pointer is over the control the system pointer shows and the tool images hide;
// leaving it during a drag (CursorManager::isDrag) brings the tools back and hides the pointer.
// Keep it alive (a member of its owner) for as long as it must react.
class MouseHideHelp : public rt::Object, public IDispose {
public:
    void setData(const std::shared_ptr<rt::DisplayObject>& btn,
                 std::vector<std::shared_ptr<rt::DisplayObject>> items = {});
    void dispose() override;

private:
    void onOver();
    void onOut();

    std::shared_ptr<rt::DisplayObject> m_btn;
    std::vector<std::shared_ptr<rt::DisplayObject>> m_list;
};

} // namespace game
