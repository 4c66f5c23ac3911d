#include "ui/BtnMoreGame.h"

#include "common/API.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/io/Http.h"

namespace game {

void BtnMoreGame::constructed() {
    setButtonMode(true);
    setVisible(rt::networkOn()); // the panel's games are fetched and lead to the store
    addEventListener(rt::MouseEvent::CLICK, rt::Listener(this, &BtnMoreGame::onClick));
}

void BtnMoreGame::onClick() { API::eventListener().send(GameType::MORE_GAME); }

} // namespace game
