/*
 * Makes the clip act as a button and turns its click into a message on the bus, so it knows
 * nothing of the panel.
 */
#include "ui/BtnMoreGame.h"

#include "common/API.h"
#include "runtime/assets/ClassRegistry.h"

namespace game {

namespace {
const bool registered = rt::ClassRegistry::add<BtnMoreGame>("BtnMoreGame");
}

void BtnMoreGame::constructed() {
    setButtonMode(true);
    addEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &BtnMoreGame::onClick));
}

void BtnMoreGame::onClick() { API::eventListener().send(GameType::MORE_GAME); }

} // namespace game
