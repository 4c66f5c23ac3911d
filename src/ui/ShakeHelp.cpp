#include "ui/ShakeHelp.h"

#include <cmath>

#include "runtime/core/Runtime.h"
#include "ui/MathUtils.h"

namespace game {

std::shared_ptr<ShakeHelp> ShakeHelp::getInstance() { return rt::Runtime::current().singleton<ShakeHelp>(); }

void ShakeHelp::setShakeData(const std::shared_ptr<rt::DisplayObject>& clip) {
    dispose();
    if (!clip) return;
    m_mc = clip;
    m_mc->addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &ShakeHelp::onEnterFrame));
    m_swrotx = m_mc->x(); // the velocity carries over from the previous clip
}

void ShakeHelp::onEnterFrame() {
    if (!m_mc || !m_mc->stage()) return;
    m_swxs = (m_mc->x() - m_swrotx) * m_swec1 + m_swxs * m_swec2;
    m_swrotx += m_swxs;
    m_mc->setRotation(270 + MathUtils::deg(std::atan2(35.0, -m_swxs)));
}

void ShakeHelp::stop() { dispose(); }

void ShakeHelp::dispose() {
    if (!m_mc) return;
    m_mc->removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &ShakeHelp::onEnterFrame));
    m_mc.reset();
}

} // namespace game
