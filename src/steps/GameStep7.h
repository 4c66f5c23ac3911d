#pragma once
#include <memory>

#include "shell/BaseGameStep.h"
#include "tools/Brush.h"

namespace game {

// The brush scene (scene 7): every tick pressed with the brush over the pet's box sheds one
// loose hair; done after hairMax of them.
class GameStep7 : public BaseGameStep {
public:
    static constexpr int hairMax = 50;

    void play(std::shared_ptr<rt::MovieClip> main) override;

    int hairIndex() const { return m_hairIndex; }

protected:
    void onEnterFrame(rt::Event& event) override;

private:
    void addHair(const rt::Point& stagePoint);

    int m_hairIndex = 0;
    std::shared_ptr<Brush> m_brush;
};

} // namespace game
