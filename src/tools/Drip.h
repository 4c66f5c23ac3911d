#pragma once
#include "runtime/core/MovieClip.h"

namespace game {

// A water drop on the pet (linked class "Drip"): invisible and still on frame 1 until shown.
class Drip : public rt::MovieClip {
public:
    void constructed() override;
    // Plays the drip's run from frame 1.
    void show();

private:
    void onAdded(rt::Event& event);
};

} // namespace game
