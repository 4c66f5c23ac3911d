/*
 * Counts ticks with the brush's origin inside the pet's bounds, shedding a hair on each and ending
 * at hairMax. The brush is told on every tick whether it is over the pet.
 */
#include "steps/GameStep7.h"

#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "shell/SceneChildren.h"
#include "tools/PetHair.h"

namespace game {

void GameStep7::play(std::shared_ptr<rt::MovieClip> main) {
    BaseGameStep::play(main);
    if (!m_main) return;
    m_brush = takeTool<Brush>("brush");
    if (m_progressBar) m_progressBar->setTotal(hairMax);
}

void GameStep7::onEnterFrame(rt::Event&) {
    if (!m_brush || !m_pet) return;
    const rt::Point p = m_brush->localToGlobal({0, 0});
    // A box test: the whole rectangle around the pet counts, not only its drawn shape.
    if (m_pet->getBounds(&rt::Runtime::current().stage()).contains(p.x, p.y)) {
        addHair(p);
        // Counts the tick even if addHair placed nothing, so a missing symbol does not block the
        // scene.
        ++m_hairIndex;
        showProgessBar();
        if (m_progressBar) m_progressBar->setValue(m_progressBar->value() + 1);
        if (m_hairIndex >= hairMax) showNext();
        m_brush->setHasTest(true);
    } else {
        m_brush->setHasTest(false);
    }
}

// Uses m_pet unchecked; onEnterFrame has already ruled out null.
void GameStep7::addHair(const rt::Point& stagePoint) {
    if (auto hair = detail::symbolAt("GameStep7", "PetHair", *m_pet, stagePoint)) m_pet->addChild(hair);
}

} // namespace game
