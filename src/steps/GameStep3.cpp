/*
 * Lays foam under the pointer and ticks off hidden scrub zones until enough are cleared. play
 * collects the zones from the pet's children by their IBox type and works out the goal;
 * onEnterFrame does the rest and asks endTest after each bubble or cleared zone. Once the goal is
 * met, endTest pauses the ticks and the next press resumes them.
 */
#include "steps/GameStep3.h"

#include "runtime/assets/Library.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "shell/SceneChildren.h"
#include "tools/Bubble.h"
#include "tools/IBox.h"
#include "tools/TailBox.h"
#include "ui/MathUtils.h"

namespace game {

void GameStep3::play(std::shared_ptr<rt::MovieClip> main) {
    BaseGameStep::play(main);
    if (!m_main) return;
    if (m_pet) m_tail = detail::requiredChild<rt::MovieClip>(m_pet, "tail");

    takeTool<Sponge>("sponge");

    m_blankMC = detail::requiredChild<rt::MovieClip>(m_main, "blankMC");
    if (m_blankMC) {
        // Foam lies over the pet and would otherwise catch the mouse in its place.
        m_blankMC->setMouseEnabled(false);
        m_blankMC->setMouseChildren(false);
    }
    if (m_pet) {
        m_gr = detail::requiredChild<rt::DisplayObject>(m_pet, "gr");
        // Hidden from view only: onEnterFrame still uses its shape as the hit area.
        if (m_gr) m_gr->setAlpha(0);
        for (const auto& child : m_pet->children()) {
            if (dynamic_cast<IBox*>(child.get())) {
                m_boxList.push_back(child);
                child->setAlpha(0);
            }
        }
    }
    // The cast drops the fraction: 30 zones give 4.5, so 4. Six zones or fewer give 0, and the
    // first endTest call then ends the scene.
    m_boxLen = static_cast<int>(static_cast<double>(m_boxList.size()) * kZoneShare);
    if (m_progressBar) m_progressBar->setTotal(m_boxLen);
}

void GameStep3::onMouseDown(rt::Event& event) {
    BaseGameStep::onMouseDown(event);
    // After the goal is met, this buys one more working tick over foam or a zone, since endTest
    // pauses again.
    m_tickPaused = false;
}

void GameStep3::onEnterFrame(rt::Event&) {
    if (m_tickPaused) return;
    const rt::Point p = rt::Runtime::current().pointer().position();
    if (m_gr && m_gr->hitTestPoint(p.x, p.y, true)) {
        if (m_progressBar) m_progressBar->show();
        addBubble(p);
        endTest();
    }
    for (auto it = m_boxList.begin(); it != m_boxList.end(); ++it) {
        const auto& zone = *it;
        const rt::Point local = zone->globalToLocal(p);
        // Tested in the zone's own coordinates, with its origin as the top left corner; a point
        // exactly on the edge is outside.
        if (!(local.x > 0 && local.x < zone->width() && local.y > 0 && local.y < zone->height())) continue;
        // Puts the tail on its last frame but one, frame 9 of 10. A one-frame clip is skipped, as
        // it would be sent to frame 0.
        if (dynamic_cast<TailBox*>(zone.get()) && m_tail && m_tail->totalFrames() > 1)
            m_tail->gotoAndStop(m_tail->totalFrames() - 1);
        // zone refers into the list, so neither it nor the iterator may be used after this; the
        // break below keeps to that.
        m_boxList.erase(it);
        ++m_boxIndex;
        if (m_progressBar) m_progressBar->setValue(m_boxIndex);
        endTest();
        break; // one zone a tick
    }
}

void GameStep3::addBubble(const rt::Point& stagePoint) {
    if (!m_blankMC) return;
    auto bubble = std::dynamic_pointer_cast<Bubble>(detail::symbolAt("GameStep3", "Bubble", *m_blankMC, stagePoint));
    if (!bubble) {
        // Logs only a symbol that exists but is of another class.
        if (rt::Library::hasSymbol("Bubble")) rt::trace("GameStep3: Bubble is not a Bubble");
        return;
    }
    // For a random value of 0.6 this picks 2 + 1 = 3, and the scale below becomes 1.1.
    bubble->setShowNum(static_cast<int>(MathUtils::random() * 4) + 1);
    const double scale = 0.5 + MathUtils::random();
    bubble->setScaleX(scale);
    bubble->setScaleY(scale);
    m_blankMC->addChild(bubble);
}

void GameStep3::endTest() {
    if (m_boxIndex < m_boxLen) return;
    m_tickPaused = true; // until the next press
    showNext();
}

} // namespace game
