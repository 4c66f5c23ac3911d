/*
 * Turns brush movement into foam and into cleaned stains. Foam needs only the brush's origin over
 * the teeth, while cleaning needs quick movement over the stains: onEnterFrame measures the
 * stroke, m_nIndex holds the ticks left in a burst, and m_count triggers scrub. Stains stay in
 * their list when clean; an alpha of 0 or less marks them as done, and hasDirtLeft reads that.
 */
#include "steps/GameStep8.h"

#include <cmath>

#include "runtime/assets/Library.h"
#include "runtime/core/Log.h"
#include "shell/SceneChildren.h"

namespace game {

namespace {
// Takes up small deviations in a stored alpha: 0.996 becomes 1, so that subtracting 1 gives
// exactly 0.
double twoDecimals(double v) { return std::round(v * 100) / 100; }
} // namespace

void GameStep8::play(std::shared_ptr<rt::MovieClip> main) {
    BaseGameStep::play(main);
    if (!m_main) return;
    m_petHead = detail::requiredChild<rt::MovieClip>(m_main, "petHead");
    detail::showPetFrame(m_petHead);
    m_toothBrush = takeTool<ToothBrush>("toothBrush");

    if (m_petHead) {
        m_toothDirt = detail::requiredChild<rt::DisplayObjectContainer>(m_petHead, "toothDirt");
        m_toothGr = detail::requiredChild<rt::DisplayObject>(m_petHead, "toothGr");
    }
    if (m_toothDirt) {
        for (const auto& child : m_toothDirt->children())
            if (auto stain = std::dynamic_pointer_cast<rt::MovieClip>(child)) m_toothDirtyList.push_back(stain);
    }
    if (m_toothDirtyList.empty()) rt::trace("GameStep8: no stains on the teeth");
    if (m_progressBar) {
        m_progressBar->setValue(0);
        m_progressBar->setTotal(static_cast<int>(m_toothDirtyList.size()));
    }
    if (m_toothBrush) {
        // Starting point for the first stroke, in the coordinates of the brush's parent.
        m_oldX = m_toothBrush->x();
        m_oldY = m_toothBrush->y();
    }
}

void GameStep8::onEnterFrame(rt::Event&) {
    if (!m_toothBrush) return;
    const rt::Point p = m_toothBrush->localToGlobal({0, 0});
    if (m_toothGr && m_toothGr->hitTestPoint(p.x, p.y, true)) {
        addFoam(p);
        m_toothBrush->setHasTest(true);
    } else {
        m_toothBrush->setHasTest(false);
    }

    // Without stains there is nothing to scrub: let the player go on.
    if (m_toothDirtyList.empty()) {
        showNext();
        return;
    }
    // Off the stains the old position and both counters stand still, so the next stroke is
    // measured from the last tick over them.
    if (!m_toothDirt || !m_toothBrush->hitTestObject(*m_toothDirt)) return;
    const double px = m_oldX;
    const double py = m_oldY;
    const double dx = m_toothBrush->x() - px;
    const double dy = m_toothBrush->y() - py;
    m_oldX = m_toothBrush->x();
    m_oldY = m_toothBrush->y();
    // Squared length, so a move of more than 10 units: 8 across and 7 down give 113 and open a
    // burst, while exactly 10 does not.
    if (dx * dx + dy * dy > 100) m_nIndex = kBurstTicks;
    if (m_nIndex > 0) {
        --m_nIndex;
        ++m_count;
    } else {
        m_count = 0;
    }
    // One quick move followed by slow ones scrubs once: m_count reaches 3 on the third tick,
    // starts again at 1 on the fourth, and is cleared on the fifth, when the burst is used up.
    if (m_count > 2) {
        m_count = 0;
        scrub(px, py);
    }
}

// One probe halfway along the last stroke, in the brush's parent.
void GameStep8::scrub(double px, double py) {
    auto parent = m_toothBrush->parent();
    if (!parent) return;
    if (!rt::Library::hasSymbol("ToothBrushBox")) {
        rt::trace("GameStep8: no ToothBrushBox symbol");
        return;
    }
    auto probe = rt::Library::create("ToothBrushBox");
    // The sum is cut to an integer before an integer division: 100 and 111 give 105.
    probe->setX(static_cast<int>(px + m_toothBrush->x()) / 2);
    probe->setY(static_cast<int>(py + m_toothBrush->y()) / 2);
    // The probe has to be in the brush's parent, as its position is in those coordinates; it is
    // taken out again after the loop.
    parent->addChild(probe);
    for (const auto& stain : m_toothDirtyList) {
        if (stain->alpha() <= 0 || !stain->hitTestObject(*probe)) continue;
        // A whole 1 is taken off, so one touch cleans a stain, and the alpha test above keeps it
        // from counting twice.
        stain->setAlpha(twoDecimals(stain->alpha()) - 1);
        showProgessBar();
        if (m_progressBar) m_progressBar->setValue(m_progressBar->value() + 1);
    }
    parent->removeChild(probe);
    if (!hasDirtLeft()) {
        rt::trace("has clear");
        showNext();
    }
}

bool GameStep8::hasDirtLeft() const {
    for (const auto& stain : m_toothDirtyList)
        if (stain->alpha() > 0) return true;
    return false;
}

void GameStep8::addFoam(const rt::Point& stagePoint) {
    if (!m_petHead) return;
    if (auto foam = detail::symbolAt("GameStep8", "FoamBubble", *m_petHead, stagePoint)) m_petHead->addChild(foam);
}

} // namespace game
