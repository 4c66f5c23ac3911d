/*
 * Tilts one clip at a time: setShakeData() takes it, the clip's own frame events drive the swing,
 * and dispose() lets it go.
 */
#include "ui/ShakeHelp.h"

#include "runtime/core/Runtime.h"

namespace game {

std::shared_ptr<ShakeHelp> ShakeHelp::current() { return rt::Runtime::current().singleton<ShakeHelp>(); }

void ShakeHelp::setShakeData(const std::shared_ptr<rt::DisplayObject>& clip) {
    dispose();
    if (!clip) return;
    m_mc = clip;
    m_mc->addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &ShakeHelp::onEnterFrame));
    m_swing.follow(m_mc->x()); // the velocity carries over from the previous clip
}

void ShakeHelp::onEnterFrame() {
    // Off the stage the swing pauses: neither follower nor velocity moves until the clip is back.
    if (!m_mc || !m_mc->stage()) return;
    m_swing.step(m_mc->x());
    m_mc->setRotation(m_swing.rotation());
}

void ShakeHelp::stop() { dispose(); }

void ShakeHelp::dispose() {
    if (!m_mc) return;
    m_mc->removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &ShakeHelp::onEnterFrame));
    m_mc.reset();
}

} // namespace game
