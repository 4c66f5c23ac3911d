/*
 * Bounces a button's scale on pointer roll-over and back on roll-out. setData records the resting
 * scale and registers both handlers; dispose undoes this and lets the button go.
 */
#include "ui/ElasticBtnHelps.h"

#include "runtime/core/Event.h"
#include "runtime/time/Tweens.h"

namespace game {

namespace {
void bounceTo(const std::shared_ptr<rt::DisplayObject>& button, double sx, double sy) {
    rt::TweenOptions options;
    options.ease = rt::ease::elasticOut;
    rt::Tweens::to(button, 1.0, {{"scaleX", sx}, {"scaleY", sy}}, options);
}
} // namespace

void ElasticBtnHelps::setData(const std::shared_ptr<rt::DisplayObject>& button) {
    // Frees the previous button first, or it would keep calling these handlers.
    dispose();
    if (!button) return;
    m_btn = button;
    // Roll events: moving between the button's own parts is not a leave.
    m_btn->addEventListener(rt::MouseEvent::ROLL_OVER, rt::Listener(this, &ElasticBtnHelps::onOver));
    m_btn->addEventListener(rt::MouseEvent::ROLL_OUT, rt::Listener(this, &ElasticBtnHelps::onOut));
    // Both targets derive from this resting scale: 0.5 grows to 0.55 and returns to 0.5. Call
    // setData while the button is at rest.
    m_initScaleX = m_btn->scaleX();
    m_initScaleY = m_btn->scaleY();
}

void ElasticBtnHelps::onOver() {
    if (m_btn) bounceTo(m_btn, 1.1 * m_initScaleX, 1.1 * m_initScaleY);
}

void ElasticBtnHelps::onOut() {
    if (m_btn) bounceTo(m_btn, m_initScaleX, m_initScaleY);
}

void ElasticBtnHelps::dispose() {
    if (!m_btn) return;
    m_btn->removeEventListener(rt::MouseEvent::ROLL_OVER, rt::Listener(this, &ElasticBtnHelps::onOver));
    m_btn->removeEventListener(rt::MouseEvent::ROLL_OUT, rt::Listener(this, &ElasticBtnHelps::onOut));
    m_btn.reset();
}

} // namespace game
