/*
 * Lets the player choose one of the numbered buttons with a drawn hand in place of the pointer.
 * play connects the buttons and starts the hand; the click handler undoes both, stores the number
 * in DataVo and sends NEXT_GAME.
 */
#include "steps/GameStep1.h"

#include <charconv>

#include "common/API.h"
#include "common/DataVo.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Pointer.h"
#include "shell/SceneChildren.h"

namespace game {

void GameStep1::play(std::shared_ptr<rt::MovieClip> main) {
    for (int i = 1; i <= kPuppies; ++i) {
        if (auto button = detail::requiredChild<rt::DisplayObject>(main, "p" + std::to_string(i)))
            m_eventMap.addListener(button, rt::MouseEvent::CLICK, rt::Listener(this, &GameStep1::onSelectDog));
    }
    m_hands = detail::requiredChild<rt::Sprite>(main, "hands");
    if (m_hands) {
        // Taps must reach the buttons below the hand.
        m_hands->setMouseEnabled(false);
        m_hands->setMouseChildren(false);
        m_hands->startDrag(true);
    }
    rt::Mouse::hide();
}

void GameStep1::onSelectDog(rt::Event& event) {
    if (m_hands) m_hands->stopDrag();
    rt::Mouse::show();
    // The listeners go before NEXT_GAME is sent, so a further click cannot choose again.
    dispose();
    auto button = std::dynamic_pointer_cast<rt::DisplayObject>(event.currentTarget());
    std::string number = button ? button->name() : std::string();
    if (!number.empty() && number.front() == 'p') number.erase(0, 1);
    int petNo = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), petNo);
    // The whole rest of the name must be a number: "p11" gives 11, while "p3x" stops at the x and
    // is refused. The stored number then stays as it was, and the game still moves on.
    if (error == std::errc() && end == number.data() + number.size())
        DataVo::petNo() = petNo;
    else
        rt::trace("GameStep1: no puppy number in \"" + (button ? button->name() : std::string()) + "\"");
    API::eventListener().send(GameType::NEXT_GAME);
}

void GameStep1::dispose() { m_eventMap.removeAllListener(); }

} // namespace game
