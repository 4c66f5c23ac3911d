#pragma once
#include <memory>
#include <vector>

#include "shell/BaseGameStep.h"
#include "tools/Dryer.h"
#include "tools/Fur.h"

namespace game {

// The dryer scene (scene 6): while pressed, every fur tuft whose origin lies in the dryer's
// blowing zone fluffs up and counts a tick, at most Fur::MULTI_TIME ticks per tuft. Done once
// the counted ticks reach 1.2 per tuft.
class GameStep6 : public BaseGameStep {
public:
    void play(std::shared_ptr<rt::MovieClip> main) override;

    int flyIndex() const { return m_flyIndex; }

protected:
    void onEnterFrame(rt::Event& event) override;
    void onMouseUp(rt::Event& event) override;

private:
    std::shared_ptr<Dryer> m_dry;
    std::vector<std::shared_ptr<Fur>> m_furList;
    int m_flyIndex = 0;
};

} // namespace game
