/*
 * Moves the nail clippers with the pointer and cuts the nails they touch. Two frame handlers share
 * the work: onClipMoveHandler, added in play, places the four clip parts together and keeps them
 * outside the paw's outline, while onEnterFrame tests m_clip4 against the nails left. A cut nail
 * leaves m_nailList, and the scene ends when that list is empty.
 */
#include "steps/GameStep9.h"

#include "runtime/core/Log.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Runtime.h"
#include "shell/SceneChildren.h"
#include "sound/MusicController.h"
#include "tools/IPetNail.h"
#include "ui/CursorManager.h"

namespace game {

namespace {
// A zone drawn without end would keep the probe walking for ever.
constexpr int kMaxPushSteps = 2000;

// Restarts the part's animation from frame 1. A part that is missing or is no movie clip is passed
// over.
void snap(const std::shared_ptr<rt::DisplayObject>& part) {
    if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(part)) clip->gotoAndPlay(1);
}
} // namespace

void GameStep9::play(std::shared_ptr<rt::MovieClip> main) {
    BaseGameStep::play(main);
    if (!m_main) return;
    m_petPaw = detail::requiredChild<rt::MovieClip>(m_main, "petPaw");
    detail::showPetFrame(m_petPaw);
    if (m_petPaw) {
        m_zonePaw = detail::requiredChild<rt::DisplayObject>(m_petPaw, "zonePaw");
        m_clip1 = detail::requiredChild<rt::DisplayObject>(m_petPaw, "clip1");
        m_clip2 = detail::requiredChild<rt::DisplayObject>(m_petPaw, "clip2");
        m_clip3 = detail::requiredChild<rt::DisplayObject>(m_petPaw, "clip3");
        m_clip4 = detail::requiredChild<rt::DisplayObject>(m_petPaw, "clip4");
    }
    rt::Mouse::hide();
    CursorManager::getInstance()->setIsDrag(true);
    m_main->addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &GameStep9::onClipMoveHandler));

    if (m_petPaw) {
        for (const auto& child : m_petPaw->children()) {
            // IPetNail serves only as a marker; the nail must also be a MovieClip, because its
            // frames show its state: 1 before the cut, 2 after.
            if (!dynamic_cast<IPetNail*>(child.get())) continue;
            auto nail = std::dynamic_pointer_cast<rt::MovieClip>(child);
            if (!nail) continue;
            nail->gotoAndStop(1);
            m_nailList.push_back(nail);
        }
    }
    // One step per nail, matching the single step onEnterFrame adds for each cut.
    if (m_progressBar) m_progressBar->setTotal(static_cast<int>(m_nailList.size()));
    std::vector<std::shared_ptr<rt::DisplayObject>> parts;
    for (const auto& part : {m_clip1, m_clip2, m_clip3, m_clip4})
        if (part) parts.push_back(part);
    hideOverNextButton(parts);
}

void GameStep9::onMouseDown(rt::Event& event) {
    BaseGameStep::onMouseDown(event);
    snap(m_clip1);
    snap(m_clip2);
}

void GameStep9::onClipMoveHandler() {
    ++m_index;
    // The extra increment makes this work every second frame: the first call goes 0, 1, 2 and
    // returns, the second reaches 3 and goes on, the third leaves 5, the fourth reaches 6.
    if (m_index % 3 != 0) {
        ++m_index;
        return;
    }
    if (!m_zonePaw || !m_clip1) return;
    const rt::Point p = rt::Runtime::current().pointer().position();
    const rt::Point local = m_zonePaw->globalToLocal(p);
    // Over the paw the parts stop at its edge at the pointer's height; elsewhere they follow the
    // pointer directly.
    const rt::Point target = m_zonePaw->hitTestPoint(p.x, p.y, true) ? pushedOut(local) : local;
    for (const auto& part : {m_clip1, m_clip2, m_clip3, m_clip4}) {
        if (!part) continue;
        part->setX(target.x);
        part->setY(target.y);
    }
    // Facing the paw from either side.
    const double facing = m_clip1->x() > 0 ? 1 : -1;
    for (const auto& part : {m_clip1, m_clip2, m_clip3, m_clip4})
        if (part) part->setScaleX(facing);
}

// Walks out from the zone's x in steps of 5 on the clippers' own side, at the pointer's height,
// to the first probe off the outline.
rt::Point GameStep9::pushedOut(const rt::Point& local) const {
    // The side comes from where m_clip1 stood before this move, so the clippers stay on their side
    // while the pointer crosses the paw. Both pointers are checked by the caller.
    const int step = m_clip1->x() > 0 ? kPushStep : -kPushStep;
    int offset = 0;
    for (int i = 0; i < kMaxPushSteps; ++i) {
        offset += step;
        const rt::Point probe{static_cast<double>(static_cast<int>(m_zonePaw->x() + offset)), local.y};
        // hitTestPoint wants stage coordinates, so each probe is converted back. For a zone at x 0
        // whose right edge is at 42, the probes 5, 10 and so on to 40 hit, and 45 is returned.
        const rt::Point onScreen = m_zonePaw->localToGlobal(probe);
        if (!m_zonePaw->hitTestPoint(onScreen.x, onScreen.y, true)) return {static_cast<double>(offset), local.y};
    }
    rt::trace("GameStep9: zonePaw has no edge to push the clippers to");
    return {static_cast<double>(offset), local.y};
}

void GameStep9::onEnterFrame(rt::Event&) {
    if (m_clip4) {
        for (auto it = m_nailList.begin(); it != m_nailList.end(); ++it) {
            if (!(*it)->hitTestObject(*m_clip4)) continue;
            // A copy of the pointer, as the erase below invalidates the iterator and the nail is
            // still needed.
            auto nail = *it;
            m_nailList.erase(it);
            nail->gotoAndStop(2);
            MusicController::getInstance()->playSound(musicName, 1);
            showProgessBar();
            if (m_progressBar) m_progressBar->setValue(m_progressBar->value() + 1);
            break; // one nail a tick
        }
    }
    // Also true at once for a paw without nails.
    if (m_nailList.empty()) showNext();
}

void GameStep9::dispose() {
    BaseGameStep::dispose();
    // play added this listener on m_main directly, so it must be taken off here, with the same
    // object and method.
    if (m_main) m_main->removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &GameStep9::onClipMoveHandler));
}

} // namespace game
