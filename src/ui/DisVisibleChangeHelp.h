#pragma once
#include <memory>

#include "common/HandlerAction.h"
#include "runtime/core/DisplayObject.h"

namespace game {

// Scales an object in (to 1, elastic out, 20/24 s) or out (to 0.5, elastic in, 15/24 s); at the
// end sets its visibility and runs, then disposes, the follow-up action. Starts at construction;
// the running tween keeps what it needs alive, so the helper itself may be a temporary.
class DisVisibleChangeHelp {
public:
    DisVisibleChangeHelp(const std::shared_ptr<rt::DisplayObject>& dis, bool isShow,
                         std::shared_ptr<IHandlerAction> handler = nullptr);

    bool isShow() const { return m_isShow; }

private:
    std::shared_ptr<rt::DisplayObject> m_dis;
    bool m_isShow;
    std::shared_ptr<IHandlerAction> m_handler;
};

} // namespace game
