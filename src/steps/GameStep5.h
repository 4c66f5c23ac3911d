#pragma once
#include <memory>
#include <vector>

#include "shell/BaseGameStep.h"
#include "tools/Drip.h"
#include "tools/Towel.h"
#include "tools/Waterstain.h"

namespace game {

// The towel scene (scene 5): while pressed, every wet patch under the towel's "innerCircle" dries
// at once and every drip the towel touches goes. Done when 95 % of the patches (cut to a whole
// number) are dry.
class GameStep5 : public BaseGameStep {
public:
    static constexpr int WASH_TIME = 1;

    void play(std::shared_ptr<rt::MovieClip> main) override;

protected:
    void onEnterFrame(rt::Event& event) override;

private:
    std::shared_ptr<Towel> m_towel;
    std::vector<std::shared_ptr<Waterstain>> m_waterList;
    std::vector<std::shared_ptr<Drip>> m_dripList;
};

} // namespace game
