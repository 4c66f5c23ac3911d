/*
 * Mutes the host's sound when an outside link is followed and restores it on whichever comes
 * first, the application's return or the panel's closing. _outClick records that the mute is still
 * owed a restore, and both ending handlers clear it, so the sound is not switched on twice.
 */
#include "corvane/moregames/CorvaneOutClickSound.h"

#include "corvane/Corvane.h"
#include "runtime/core/Application.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"

namespace corvane {

std::shared_ptr<CorvaneOutClickSound> CorvaneOutClickSound::start(Hooks hooks) {
    auto sound = std::make_shared<CorvaneOutClickSound>(std::move(hooks));
    auto& events = Corvane::DISPACHER();
    events.addEventListener(Corvane::MOREAPPS_CLICKED, rt::Listener(sound.get(), &CorvaneOutClickSound::onOutClick));
    events.addEventListener(Corvane::BANNER_CLICKED, rt::Listener(sound.get(), &CorvaneOutClickSound::onOutClick));
    events.addEventListener(Corvane::MOREAPPS_DISMISSED, rt::Listener(sound.get(), &CorvaneOutClickSound::onDismissed));
    return sound;
}

// Hooks are optional; calling an empty std::function would throw.
void CorvaneOutClickSound::setSound(bool on) const {
    if (_hooks.activateSound) _hooks.activateSound(on);
}

void CorvaneOutClickSound::onOutClick(rt::Event& event) {
    rt::trace(" +[EVENT]:" + event.type());
    _outClick = true;
    setSound(false);
    if (_hooks.leavingForOutsideView) _hooks.leavingForOutsideView();
    // One wait at a time: the next activation ends it.
    _waiting = true;
    rt::Application::current().addEventListener(rt::Event::ACTIVATE, rt::Listener(this, &CorvaneOutClickSound::onActivate));
}

void CorvaneOutClickSound::onActivate() {
    // The listener removes itself, so later activations do nothing until another outside click.
    rt::Application::current().removeEventListener(rt::Event::ACTIVATE, rt::Listener(this, &CorvaneOutClickSound::onActivate));
    _waiting = false;
    // The panel was closed first and has already restored the sound.
    if (!_outClick) return;
    if (!(_hooks.resumePanelWaiting && _hooks.resumePanelWaiting())) setSound(true);
    // Cleared even when the resume panel keeps the sound off, so from then on turning it on is up
    // to the host.
    _outClick = false;
}

void CorvaneOutClickSound::onDismissed(rt::Event& event) {
    rt::trace(" +[EVENT]:" + event.type());
    if (_outClick) {
        setSound(true);
        _outClick = false;
    }
    if (_hooks.panelDismissed) _hooks.panelDismissed();
}

} // namespace corvane
