/*
 * A two-look button that keeps no on/off flag of its own: the music controller holds the switch,
 * and after each write the button reads it back to choose its frame.
 */
#include "shell/MusicButton.h"

#include "runtime/assets/ClassRegistry.h"
#include "sound/MusicController.h"

namespace game {

void MusicButton::constructed() {
    stop();
    setButtonMode(true);
    setMouseChildren(false);
    addEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &MusicButton::onClick));
    // A button already on the stage has had its ADDED_TO_STAGE, so waiting for the event would
    // leave it without its set-up.
    if (stage())
        onAddedToStage();
    else
        addEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &MusicButton::onAddedToStage));
}

void MusicButton::onAddedToStage() {
    removeEventListener(rt::Event::ADDED_TO_STAGE, rt::Listener(this, &MusicButton::onAddedToStage));
    if (m_shown) return;
    m_shown = true;
    auto music = MusicController::getInstance();
    music->setIsRunning(music->isRunning());
    showState();
}

void MusicButton::onClick() {
    auto music = MusicController::getInstance();
    music->setIsRunning(!music->isRunning());
    showState();
}

void MusicButton::showState() {
    const int frame = MusicController::getInstance()->isRunning() ? 1 : 2;
    // Art with a single frame keeps its look when the sound goes off; the switch itself has still
    // changed.
    if (frame <= totalFrames()) gotoAndStop(frame);
}

} // namespace game
