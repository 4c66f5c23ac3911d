/*
 * Runs the spray over three lists of marks gathered in play: stains, drips and foam bubbles. A
 * mark is hit when its origin lies in the spray, and it leaves its list as soon as it is finished,
 * so later ticks skip it. The bubble list alone decides the end, while the progress bar counts
 * washing ticks and not bubbles.
 */
#include "steps/GameStep4.h"

#include <algorithm>

#include "shell/SceneChildren.h"

namespace game {

void GameStep4::play(std::shared_ptr<rt::MovieClip> main) {
    BaseGameStep::play(main);
    if (!m_main) return;
    m_shower = takeTool<Shower>("shower", ToolDrag::Unmarked);
    if (m_pet) {
        for (const auto& child : m_pet->children()) {
            if (auto stain = std::dynamic_pointer_cast<Waterstain>(child)) {
                m_waterList.push_back(stain);
                stain->setAlpha(0);
            } else if (auto drip = std::dynamic_pointer_cast<Drip>(child)) {
                m_dripList.push_back(drip);
            }
        }
    }
    if (auto foam = detail::requiredChild<rt::MovieClip>(m_main, "blankMC")) {
        for (const auto& child : foam->children()) {
            if (auto bubble = std::dynamic_pointer_cast<Bubble>(child)) {
                bubble->setAlpha(1);
                // Counting starts from zero, so that each bubble adds exactly Bubble::WASH_TIME
                // ticks to the total set below.
                bubble->washTime = 0;
                m_bubbleList.push_back(bubble);
            }
        }
    }
    // Twelve bubbles at ten ticks each make a total of 120.
    if (m_progressBar) m_progressBar->setTotal(static_cast<int>(m_bubbleList.size()) * Bubble::WASH_TIME);
}

// Dereferences m_shower, so call it only after the check in onEnterFrame.
bool GameStep4::sprayed(const rt::DisplayObject& mark) const { return m_shower->wash(mark.localToGlobal({0, 0})); }

void GameStep4::onEnterFrame(rt::Event&) {
    if (m_shower && m_shower->canWash()) {
        // These predicates do the tick's work as well as choosing what to drop; std::erase_if
        // calls them once per element.
        std::erase_if(m_waterList, [this](const std::shared_ptr<Waterstain>& stain) {
            if (!sprayed(*stain)) return false;
            stain->washTime += 1;
            stain->setAlpha(stain->washTime / WASH_TIME);
            if (stain->washTime == 1) stain->show();
            return stain->washTime >= WASH_TIME;
        });
        std::erase_if(m_dripList, [this](const std::shared_ptr<Drip>& drip) {
            if (!sprayed(*drip)) return false;
            drip->setAlpha(1);
            drip->show();
            // One hit is enough: a started drip needs no more spraying.
            return true;
        });
        std::erase_if(m_bubbleList, [this](const std::shared_ptr<Bubble>& bubble) {
            if (!sprayed(*bubble)) return false;
            bubble->washTime += 1;
            if (bubble->washTime <= Bubble::WASH_TIME) {
                showProgessBar();
                if (m_progressBar) m_progressBar->setValue(m_progressBar->value() + 1);
                // Fades by a tenth a tick but stops at 0.4: 0.7 after three ticks, 0.4 from the
                // sixth until the tenth removes it. An unfinished bubble thus stays visible.
                bubble->setAlpha(std::max(0.4, 1 - static_cast<double>(bubble->washTime) / Bubble::WASH_TIME));
            }
            if (bubble->washTime < Bubble::WASH_TIME) return false;
            bubble->remove();
            return true;
        });
    }
    // Outside the spray check, so a foam layer without bubbles ends the scene on the first tick.
    if (m_bubbleList.empty()) showNext();
}

} // namespace game
