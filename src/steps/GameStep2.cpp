/*
 * Gathers the flies found in the scene, hands them to a swatter that follows the pointer and
 * counts the strikes it reports. Presses arrive from the stage and only start a swing; the count
 * moves when the swatter raises CHANGE. The fly list is one shared object, held by this scene and
 * given to the swatter. releaseSwatter undoes the pointer set-up, both when the last fly is struck
 * and on dispose.
 */
#include "steps/GameStep2.h"

#include "runtime/core/Event.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/media/Sound.h"
#include "shell/SceneChildren.h"
#include "sound/MusicController.h"
#include "tools/HouseFly.h"

namespace game {

void GameStep2::play(std::shared_ptr<rt::MovieClip> main) {
    NormalBaseGameStep::play(main);
    if (!m_main) return;
    if (m_pet) {
        for (const char* part : {"mc1", "mc2"})
            detail::showPetFrame(detail::requiredChild<rt::MovieClip>(m_pet, part));
    }
    std::vector<std::shared_ptr<rt::DisplayObject>> blocks;
    for (const char* name : {"b2", "b3", "b4"})
        if (auto block = detail::requiredChild<rt::DisplayObject>(m_main, name)) blocks.push_back(block);

    // Copied first: a fly may change the children while it starts.
    const auto children = m_main->children();
    for (const auto& child : children) {
        if (auto fly = std::dynamic_pointer_cast<HouseFly>(child)) {
            m_houseFlyList->push_back(fly);
            fly->addBlockList(blocks);
            fly->start();
        }
    }
    // Set after the loop, because the list is complete only then; the end test in onChangeHandler
    // compares against this total.
    if (m_progressBar) m_progressBar->setTotal(static_cast<int>(m_houseFlyList->size()));

    m_beat = detail::requiredChild<Beat>(m_main, "beat");
    if (m_beat) {
        m_eventMap.addListener(m_beat, rt::Event::CHANGE, rt::Listener(this, &GameStep2::onChangeHandler));
        m_beat->setHouseFly(m_houseFlyList);
        m_beat->startDrag(true);
        // The swatter hangs under the pointer during the drag, so it must not become the mouse
        // target itself.
        m_beat->setMouseEnabled(false);
    }
    rt::Mouse::hide();
    // On the stage itself, not through the map: the map would keep the stage, which holds the
    // document clip that holds this scene, alive in a cycle.
    rt::Runtime::current().stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &GameStep2::onMouseDown));
}

void GameStep2::onMouseDown() {
    if (rt::Sounds::has(MUSIC_BEAT)) MusicController::getInstance()->playSound(MUSIC_BEAT, 1);
    // Nothing is counted here, as a swing may miss.
    if (m_beat) m_beat->startSkill();
}

void GameStep2::onChangeHandler() {
    showProgessBar();
    if (!m_progressBar) return;
    m_progressBar->setValue(m_progressBar->value() + 1);
    if (m_progressBar->value() == m_progressBar->total()) {
        // Before showNext, so that the pointer is visible again and presses no longer swing when
        // the player can move on.
        releaseSwatter();
        showNext();
    }
}

// Runs twice in a finished scene, from onChangeHandler and then from dispose, so each step has to
// bear repeating.
void GameStep2::releaseSwatter() {
    if (m_beat) {
        m_beat->stopDrag();
        m_beat->setVisible(false);
    }
    rt::Mouse::show();
    // dispose may run when no runtime is left, hence currentOrNull. The listener must name the
    // same object and method as in play to be found.
    if (auto* runtime = rt::Runtime::currentOrNull())
        runtime->stage().removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &GameStep2::onMouseDown));
}

void GameStep2::dispose() {
    NormalBaseGameStep::dispose();
    releaseSwatter();
}

} // namespace game
