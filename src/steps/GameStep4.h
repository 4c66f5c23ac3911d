#pragma once
#include <memory>
#include <vector>

#include "shell/BaseGameStep.h"
#include "tools/Bubble.h"
#include "tools/Drip.h"
#include "tools/Shower.h"
#include "tools/Waterstain.h"

namespace game {

// The shower scene (scene 4): while pressed and at full strength the spray washes the foam
// layer's bubbles off (ten ticks each), reveals the water stains and starts the drips. Done when
// the last bubble is gone.
class GameStep4 : public BaseGameStep {
public:
    static constexpr int WASH_TIME = 1; // ticks a water stain needs under the spray

    void play(std::shared_ptr<rt::MovieClip> main) override;

    size_t bubblesLeft() const { return m_bubbleList.size(); }

protected:
    void onEnterFrame(rt::Event& event) override;

private:
    bool sprayed(const rt::DisplayObject& mark) const;

    std::shared_ptr<Shower> m_shower;
    std::vector<std::shared_ptr<Waterstain>> m_waterList;
    std::vector<std::shared_ptr<Drip>> m_dripList;
    std::vector<std::shared_ptr<Bubble>> m_bubbleList;
};

} // namespace game
