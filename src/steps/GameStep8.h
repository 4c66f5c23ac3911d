#pragma once
#include <memory>
#include <vector>

#include "shell/BaseGameStep.h"
#include "tools/ToothBrush.h"

namespace game {

// The tooth-brush scene (scene 8): foam where the brush is over the teeth "toothGr"; quick
// strokes over the stains "toothDirt" open a short burst, and every third tick of a burst a
// "ToothBrushBox" probe halfway along the stroke cleans the stains it touches.
class GameStep8 : public BaseGameStep {
public:
    static constexpr int kBurstTicks = 4;

    void play(std::shared_ptr<rt::MovieClip> main) override;

protected:
    void onEnterFrame(rt::Event& event) override;

private:
    void addFoam(const rt::Point& stagePoint);
    void scrub(double px, double py);
    bool hasDirtLeft() const;

    std::shared_ptr<rt::MovieClip> m_petHead;
    std::shared_ptr<ToothBrush> m_toothBrush;
    std::shared_ptr<rt::DisplayObjectContainer> m_toothDirt;
    std::shared_ptr<rt::DisplayObject> m_toothGr;
    std::vector<std::shared_ptr<rt::MovieClip>> m_toothDirtyList;
    double m_oldX = 0;
    double m_oldY = 0;
    int m_nIndex = 0;
    int m_count = 0;
};

} // namespace game
