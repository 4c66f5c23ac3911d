#pragma once
#include <memory>

#include "tools/TickingClip.h"

namespace game {

// A loose hair (linked class "PetHair", child "a"): flicks up, falls with gravity while its spin
// dies down, and takes itself out of its parent once it reaches y 420 there.
class PetHair : public TickingClip {
public:
    static constexpr double kFloor = 420;

    void constructed() override;

private:
    void onEnterFrame() override;

    std::shared_ptr<rt::DisplayObject> m_a;
    double m_grav = 0.2;
    double m_ys = 0;
    double m_ro = 0;
};

} // namespace game
