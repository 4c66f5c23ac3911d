/*
 * Counts dryer ticks over the fur tufts, where m_flyIndex is the total over all tufts. A tuft
 * stops counting once hasFly turns true, but it still reacts to the air. With ten tufts the goal
 * is 12 ticks and one tuft gives at most 8, so at least two must be blown on.
 */
#include "steps/GameStep6.h"

#include "shell/SceneChildren.h"

namespace game {

namespace {
// Counted ticks needed per tuft: 8 × 0.15, kept as the fraction 120 / 100 so that the end test
// compares exactly (ten tufts end on 12, eleven on 14).
constexpr int kNeedPerFurTimes100 = Fur::MULTI_TIME * 15;
} // namespace

void GameStep6::play(std::shared_ptr<rt::MovieClip> main) {
    BaseGameStep::play(main);
    if (!m_main) return;
    m_dry = takeTool<Dryer>("dryer");

    if (m_pet) {
        for (const auto& child : m_pet->children()) {
            if (auto fur = std::dynamic_pointer_cast<Fur>(child)) {
                fur->setAlpha(0);
                m_furList.push_back(fur);
            }
        }
    }
    const int furs = static_cast<int>(m_furList.size());
    // The division cuts the fraction: eleven tufts give a total of 13, although the end test waits
    // for the 14th tick.
    if (m_progressBar) m_progressBar->setTotal(furs * kNeedPerFurTimes100 / 100);
}

void GameStep6::onEnterFrame(rt::Event&) {
    auto circle = m_dry ? m_dry->circle() : nullptr;
    for (const auto& fur : m_furList) {
        const rt::Point origin = fur->localToGlobal({0, 0});
        if (circle && circle->hitTestPoint(origin.x, origin.y, true)) {
            showProgessBar();
            fur->setShowDry(true);
            if (!fur->hasFly()) {
                fur->setHasFly(true);
                ++m_flyIndex;
                if (m_progressBar) m_progressBar->setValue(m_progressBar->value() + 1);
            }
        } else {
            // Also reached for all tufts when the dryer has no circle.
            fur->setShowDry(false);
        }
    }
    if (m_flyIndex * 100 >= static_cast<int>(m_furList.size()) * kNeedPerFurTimes100) showNext();
}

void GameStep6::onMouseUp(rt::Event& event) {
    BaseGameStep::onMouseUp(event);
    // Ticks run only while pressed, so none would come after the release to switch the tufts back.
    for (const auto& fur : m_furList) fur->setShowDry(false);
}

} // namespace game
