#include "steps/GameStep13.h"

#include <algorithm>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/time/Delayed.h"
#include "runtime/time/Timer.h"
#include "common/API.h"
#include "shell/SceneChildren.h"
#include "shell/StepRegistry.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"
#include "ui/ArrayUtils.h"
#include "ui/ShakeHelp.h"

namespace game {

namespace {
const bool registeredStep = StepRegistry::add<GameStep13>(13, "GameStep13");
const bool registeredHeart = rt::ClassRegistry::add<Heart>("Heart");
constexpr int kPicks = 3;
} // namespace

void Heart::constructed() {
    // A shorter drawing still goes away, on its own last frame.
    const int last = std::min(kLastFrame, totalFrames());
    addFrameScript(last - 1, [this] {
        stop();
        const auto self = shared_from_this(); // the parent holds the last reference
        if (auto p = parent()) p->removeChild(this);
    });
}

void GameStep13::play(std::shared_ptr<rt::MovieClip> main) {
    m_main = std::move(main);
    if (!m_main) return;
    m_pet = detail::requiredChild<rt::MovieClip>(m_main, "pet");
    detail::showPetFrame(m_pet);

    m_hands = detail::requiredChild<rt::Sprite>(m_main, "hands");
    if (m_hands) {
        m_hands->setMouseEnabled(false);
        m_hands->setMouseChildren(false);
        m_hands->startDrag(true);
    }
    rt::Mouse::hide();

    m_btnNext = detail::requiredChild<rt::InteractiveObject>(m_main, "btnNext");
    if (m_btnNext) m_btnNext->setVisible(false);
    m_progressBar = detail::requiredChild<ProgressBar>(m_main, "progressBar");
    if (m_progressBar) {
        m_progressBar->init();
        m_progressBar->setVisible(false);
    }
    if (m_btnNext) m_evetnMap.addListener(m_btnNext, rt::MouseEvent::CLICK, rt::Listener(this, &GameStep13::onNextGameHandler));
    rt::Runtime::current().stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &GameStep13::onMouseDown));
    chooseSpots();
    if (m_progressBar) m_progressBar->setTotal(total);
    ShakeHelp::getInstance()->setShakeData(m_hands);
}

void GameStep13::chooseSpots() {
    std::vector<std::shared_ptr<PetLoveCircle>> spots;
    if (m_pet) {
        for (const auto& child : m_pet->children()) {
            if (auto spot = std::dynamic_pointer_cast<PetLoveCircle>(child)) {
                spot->setVisible(false);
                spots.push_back(spot);
            }
        }
    }
    std::vector<std::shared_ptr<PetLoveCircle>> picks;
    try {
        picks = ArrayUtils::getRandomList(spots, kPicks);
    } catch (const rt::Error& e) {
        // Too few spots drawn: pick among those there are rather than leave the scene unplayable.
        rt::trace(std::string("GameStep13: ") + e.what() + " (" + std::to_string(spots.size()) + " spots)");
        picks = ArrayUtils::getRandomList(spots, static_cast<int>(spots.size()));
    }
    for (int i = 0; i < total && i < static_cast<int>(picks.size()); ++i) {
        picks[static_cast<size_t>(i)]->setVisible(true);
        m_circleList.push_back(picks[static_cast<size_t>(i)]);
    }
}

void GameStep13::onMouseDown() {
    auto& stage = rt::Runtime::current().stage();
    stage.addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &GameStep13::onEnterFrame));
    stage.addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &GameStep13::onMouseUp));
}

void GameStep13::onMouseUp() {
    auto& stage = rt::Runtime::current().stage();
    stage.removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &GameStep13::onEnterFrame));
    stage.removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &GameStep13::onMouseUp));
}

void GameStep13::onEnterFrame() {
    if (!m_hands) return;
    const rt::Point origin = m_hands->localToGlobal({0, 0});
    for (auto it = m_circleList.begin(); it != m_circleList.end();) {
        auto spot = *it;
        if (spot->hitTestPoint(origin.x, origin.y, true)) ++spot->hitTestTime;
        if (spot->hitTestTime < loveFrame) {
            ++it;
            continue;
        }
        MusicController::getInstance()->playSound(MusicNameDefined::LOVE, 1);
        it = m_circleList.erase(it);
        if (m_pet && rt::Library::hasSymbol("Heart")) {
            auto heart = rt::Library::create("Heart");
            const rt::Point local = m_pet->globalToLocal(origin);
            heart->setX(local.x);
            heart->setY(local.y);
            m_pet->addChild(heart);
            if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(heart)) clip->gotoAndPlay(1);
        } else {
            rt::trace("GameStep13: no Heart symbol");
        }
        showProgessBar();
        if (m_progressBar) m_progressBar->setValue(m_progressBar->value() + 1);
    }
    if (m_circleList.empty()) {
        m_hands->setVisible(false);
        rt::Mouse::show();
        m_hands->stopDrag();
        showNext();
    }
}

void GameStep13::showProgessBar() {
    if (m_isShowProgressBar) return;
    m_isShowProgressBar = true;
    if (m_progressBar) {
        m_progressBar->show();
        m_progressBar->setValue(0);
    }
}

void GameStep13::showNext() {
    if (m_isShow) return;
    m_isShow = true;
    rt::Mouse::show();
    if (m_btnNext) {
        m_btnNext->setVisible(true);
        if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(m_btnNext)) clip->gotoAndPlay(1);
    }
    ShakeHelp::getInstance()->stop();
    if (m_progressBar) rt::callLater(m_progressBar.get(), kBarHideDelayMs, &ProgressBar::hide);
    MusicController::getInstance()->playSound(MusicNameDefined::BTN_show, 1);
}

void GameStep13::onNextGameHandler() {
    MusicController::getInstance()->playSound(MusicNameDefined::btn_hide, 1);
    dispose();
    API::eventListener().send(GameType::NEXT_GAME);
}

void GameStep13::dispose() {
    m_evetnMap.removeAllListener();
    if (auto* runtime = rt::Runtime::currentOrNull()) {
        auto& stage = runtime->stage();
        stage.removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &GameStep13::onMouseDown));
        stage.removeEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &GameStep13::onMouseUp));
        stage.removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &GameStep13::onEnterFrame));
    }
}

} // namespace game
