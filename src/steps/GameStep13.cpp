/*
 * Runs a scene in which a hand searches the pet for spots. play hangs the hand on the pointer and
 * chooseSpots fills m_circleList; onEnterFrame then tests the hand against that list. A found spot
 * leaves the list with a sound, a heart and one step of the bar. Once the list is empty the
 * pointer returns and the next button is called up.
 */
#include "steps/GameStep13.h"

#include <algorithm>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Pointer.h"
#include "runtime/time/Delayed.h"
#include "shell/SceneChildren.h"
#include "sound/MusicController.h"
#include "sound/MusicNameDefined.h"
#include "ui/ArrayUtils.h"
#include "ui/ShakeHelp.h"

namespace game {

namespace {
// The number drawn at random; chooseSpots then shows only the first total of them, which is one.
constexpr int kPicks = 3;
} // namespace

void Heart::constructed() {
    // A shorter drawing still goes away, on its own last frame.
    const int last = std::min(kLastFrame, totalFrames());
    // Frame scripts count from 0, so frame 80 has index 79.
    addFrameScript(last - 1, [this] {
        stop();
        const auto self = shared_from_this(); // the parent holds the last reference
        if (auto p = parent()) p->removeChild(this);
    });
}

void GameStep13::play(std::shared_ptr<rt::MovieClip> main) {
    BaseGameStep::play(main);
    if (!m_main) return;
    m_hands = detail::requiredChild<rt::Sprite>(m_main, "hands");
    detail::hangOnPointer(m_hands);
    chooseSpots();
    if (m_progressBar) m_progressBar->setTotal(total);
    ShakeHelp::getInstance()->setShakeData(m_hands);
}

void GameStep13::chooseSpots() {
    std::vector<std::shared_ptr<PetLoveCircle>> spots;
    if (m_pet) {
        for (const auto& child : m_pet->children()) {
            if (auto spot = std::dynamic_pointer_cast<PetLoveCircle>(child)) {
                // Every spot is hidden first, so that only those chosen below can be seen.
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
    // The second limit covers a pet with fewer spots than total, even none.
    for (int i = 0; i < total && i < static_cast<int>(picks.size()); ++i) {
        picks[static_cast<size_t>(i)]->setVisible(true);
        m_circleList.push_back(picks[static_cast<size_t>(i)]);
    }
}

void GameStep13::onEnterFrame(rt::Event&) {
    if (!m_hands) return;
    // The test point is the hand's own origin in stage coordinates, not the pointer.
    const rt::Point origin = m_hands->localToGlobal({0, 0});
    for (auto it = m_circleList.begin(); it != m_circleList.end();) {
        auto spot = *it;
        if (spot->hitTestPoint(origin.x, origin.y, true)) ++spot->hitTestTime;
        // Hits add up over the frames and a miss does not reset them. With loveFrame at 1 the
        // first hit is enough.
        if (spot->hitTestTime < loveFrame) {
            ++it;
            continue;
        }
        MusicController::getInstance()->playSound(MusicNameDefined::LOVE, 1);
        it = m_circleList.erase(it);
        // Without a pet no heart appears, but the spot still counts for the bar.
        if (auto heart = m_pet ? detail::symbolAt("GameStep13", "Heart", *m_pet, origin) : nullptr) {
            m_pet->addChild(heart);
            if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(heart)) clip->gotoAndPlay(1);
        }
        showProgessBar();
        if (m_progressBar) m_progressBar->setValue(m_progressBar->value() + 1);
    }
    // Also true on the first frame when no spot was chosen, so the scene can still be finished.
    if (m_circleList.empty()) {
        m_hands->setVisible(false);
        rt::Mouse::show();
        m_hands->stopDrag();
        showNext();
    }
}

// The bar stays while the next button pops in.
void GameStep13::hideProgressBarWhenDone() {
    ShakeHelp::getInstance()->stop();
    if (m_progressBar) rt::callLater(m_progressBar.get(), kBarHideDelayMs, &ProgressBar::hide);
}

} // namespace game
