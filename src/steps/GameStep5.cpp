/*
 * Dries the pet with two separate hit tests: the towel's inner circle for wet patches, the whole
 * towel for drips. Finished marks leave their lists. Dried patches move the progress bar, which
 * keeps the tally and decides the end through hasDone; drips do not count towards it.
 */
#include "steps/GameStep5.h"

#include <string>

#include "runtime/core/Log.h"
#include "shell/SceneChildren.h"

namespace game {

void GameStep5::play(std::shared_ptr<rt::MovieClip> main) {
    BaseGameStep::play(main);
    if (!m_main) return;
    m_towel = takeTool<Towel>("towel");

    if (m_pet) {
        for (const auto& child : m_pet->children()) {
            if (auto stain = std::dynamic_pointer_cast<Waterstain>(child)) {
                // Patches start fully wet here and fade out, the reverse of the shower scene.
                stain->setAlpha(1);
                stain->washTime = 0;
                m_waterList.push_back(stain);
            } else if (auto drip = std::dynamic_pointer_cast<Drip>(child)) {
                m_dripList.push_back(drip);
            }
        }
    }
    const int patches = static_cast<int>(m_waterList.size());
    // 95 % with the fraction cut off, in whole numbers so that 20 patches give exactly 19.
    if (m_progressBar) m_progressBar->setTotal(patches * WASH_TIME * 95 / 100);
    rt::trace("总和： " + std::to_string(patches));
}

void GameStep5::onEnterFrame(rt::Event&) {
    if (!m_towel) return;
    if (auto inner = m_towel->innerCircle()) {
        // Several patches can dry in one tick. The iterator advances by hand because erase already
        // returns the next one.
        for (auto it = m_waterList.begin(); it != m_waterList.end();) {
            auto& stain = *it;
            if (!stain->hitTestObject(*inner)) {
                ++it;
                continue;
            }
            stain->washTime += 1;
            // With WASH_TIME at 1, the first touch gives 1 - 1 / 1 = 0, and the patch is dropped
            // below. It stays on the pet, invisible.
            stain->setAlpha(1 - stain->washTime / WASH_TIME);
            showProgessBar();
            if (m_progressBar) m_progressBar->setValue(m_progressBar->value() + 1);
            if (stain->washTime >= WASH_TIME)
                it = m_waterList.erase(it);
            else
                ++it;
        }
    }
    for (auto it = m_dripList.begin(); it != m_dripList.end();) {
        if (!(*it)->hitTestObject(*m_towel)) {
            ++it;
            continue;
        }
        // The list still holds a reference here, so the drip outlives its removal from the pet
        // until the erase.
        if (auto p = (*it)->parent()) p->removeChild(it->get());
        it = m_dripList.erase(it);
    }
    if (m_pet) {
        const rt::Point origin = m_towel->localToGlobal({0, 0});
        // Reports whether the towel's origin is over the pet's drawn shape; the drying above does
        // not depend on it.
        m_towel->setHasTest(m_pet->hitTestPoint(origin.x, origin.y, true));
    }
    if (m_progressBar && m_progressBar->hasDone()) showNext();
}

} // namespace game
