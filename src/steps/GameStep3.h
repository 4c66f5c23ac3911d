#pragma once
#include <memory>
#include <vector>

#include "shell/BaseGameStep.h"
#include "tools/Sponge.h"

namespace game {

// The sponge scene (scene 3): while pressed over the pet's wash area "gr" the sponge lays foam
// on the foam layer "blankMC"; each tick clears at most one scrub zone under the pointer. Done
// when 15 % of the zones (cut to a whole number) are cleared.
class GameStep3 : public BaseGameStep {
public:
    static constexpr double kZoneShare = 0.15;

    void play(std::shared_ptr<rt::MovieClip> main) override;

    int boxLen() const { return m_boxLen; }
    int boxIndex() const { return m_boxIndex; }

protected:
    void onMouseDown(rt::Event& event) override;
    void onEnterFrame(rt::Event& event) override;

private:
    void addBubble(const rt::Point& stagePoint);
    void endTest();

    std::shared_ptr<rt::MovieClip> m_blankMC;
    std::shared_ptr<rt::DisplayObject> m_gr;
    std::shared_ptr<rt::MovieClip> m_tail;
    std::vector<std::shared_ptr<rt::DisplayObject>> m_boxList;
    int m_boxLen = 0;
    int m_boxIndex = 0;
    // The end test stops the tick work until the next press (the base owns the subscription).
    bool m_tickPaused = false;
};

} // namespace game
