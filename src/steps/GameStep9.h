#pragma once
#include <array>
#include <memory>
#include <vector>

#include "shell/BaseGameStep.h"

namespace game {

// The nail-clipping scene (scenes 9 to 12, one paw each): the clippers "clip1".."clip4" follow
// the pointer on every second tick, pushed out to the edge of "zonePaw" when the pointer is over
// the paw; each press snaps them, and while pressed one nail under "clip4" is clipped a tick.
class GameStep9 : public BaseGameStep {
public:
    static constexpr const char* musicName = "nail";
    static constexpr int kPushStep = 5;

    void play(std::shared_ptr<rt::MovieClip> main) override;
    void dispose() override;

protected:
    void onMouseDown(rt::Event& event) override;
    void onEnterFrame(rt::Event& event) override;

private:
    void onClipMoveHandler();
    rt::Point pushedOut(const rt::Point& local) const;

    std::shared_ptr<rt::MovieClip> m_petPaw;
    std::shared_ptr<rt::DisplayObject> m_zonePaw;
    std::shared_ptr<rt::DisplayObject> m_clip1, m_clip2, m_clip3, m_clip4;
    int m_index = 0;
    std::vector<std::shared_ptr<rt::MovieClip>> m_nailList;
};

} // namespace game
