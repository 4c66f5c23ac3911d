/*
 * Runs the whole effect from the constructor: one tween on both scales, whose completion sets the
 * visibility and then runs the follow-up.
 */
#include "ui/DisVisibleChangeHelp.h"

#include "runtime/time/Tweens.h"

namespace game {

DisVisibleChangeHelp::DisVisibleChangeHelp(const std::shared_ptr<rt::DisplayObject>& dis, bool isShow,
                                           std::shared_ptr<IHandlerAction> handler)
    : m_dis(dis), m_isShow(isShow), m_handler(std::move(handler)) {
    // Without an object there is no tween, so the handler is not run either.
    if (!m_dis) return;
    rt::TweenOptions options;
    // The callback itself must not own the object.
    std::weak_ptr<rt::DisplayObject> weak = m_dis;
    options.onComplete = [weak, isShow, action = m_handler] {
        if (auto target = weak.lock()) target->setVisible(isShow);
        if (action) {
            action->excute();
            action->dispose();
        }
    };
    const double scale = isShow ? 1.0 : 0.5;
    options.ease = isShow ? rt::ease::elasticOut : rt::ease::elasticIn;
    rt::Tweens::to(m_dis, isShow ? 20.0 / 24.0 : 15.0 / 24.0, {{"scaleX", scale}, {"scaleY", scale}}, options);
}

} // namespace game
