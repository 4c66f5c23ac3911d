/*
 * Springs a fill towards its share of a total: the setters store the numbers, and the frame
 * listener added in constructed() moves the mask one step per tick. show() and hide() tween the
 * width of the whole bar apart from that, and a second show() needs init() first, since hide()
 * leaves the flag set.
 */
#include "ui/ProgressBar.h"

#include <algorithm>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"
#include "runtime/time/Tweens.h"

namespace game {

namespace {
constexpr double kPopSeconds = 10.0 / 24.0;
} // namespace

void ProgressBar::constructed() {
    m_mcMask = getChildByName("mcMask");
    if (m_mcMask)
        m_mcMask->setScaleX(0);
    else
        rt::trace("ProgressBar: no \"mcMask\"");
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &ProgressBar::onEnterFrame));
}

void ProgressBar::init() { m_hasShow = false; }

void ProgressBar::show() {
    if (m_hasShow) return;
    m_hasShow = true;
    setVisible(true);
    setScaleX(0);
    rt::TweenOptions options;
    options.ease = rt::ease::elasticOut;
    rt::Tweens::to(shared_from_this(), kPopSeconds, {{"scaleX", 1}}, options);
}

void ProgressBar::hide() {
    setVisible(true);
    setScaleX(1);
    rt::Tweens::to(shared_from_this(), kPopSeconds, {{"scaleX", 0}});
}

void ProgressBar::setTotal(int total) {
    m_currentValue = 0;
    m_total = total;
}

void ProgressBar::setValue(int value) {
    m_currentValue = value;
    if (value == 0 && m_mcMask) m_mcMask->setScaleX(0);
}

void ProgressBar::onEnterFrame() {
    if (!m_mcMask) return;
    // With no total the bar counts as done (hasDone), so its fill aims at full.
    const double target = m_total == 0 ? 100.0 : 100.0 * m_currentValue / m_total;
    // Works in percent and may overshoot: from an empty fill at rest with target 100 the steps are
    // 50, then 50 * 0.8 + 50 * 0.5 = 65, so the scale goes 0.5, 1.15.
    m_xs = m_xs * m_accel + (std::max(0.1, target) - 100.0 * m_mcMask->scaleX()) * m_convert;
    m_mcMask->setScaleX(m_mcMask->scaleX() + m_xs / 100.0);
}

} // namespace game
