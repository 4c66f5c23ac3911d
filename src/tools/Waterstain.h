#pragma once
#include "common/IDispose.h"
#include "runtime/core/MovieClip.h"

namespace game {

// A wet patch on the pet (linked class "Waterstain"): child "a" holds the shine animation "a".
class Waterstain : public rt::MovieClip, public IDispose {
public:
    // The shine plays from its frame 1.
    void show();
    void dispose() override {}

    double washTime = 0; // advanced by the scenes that wash or wipe the patch
};

} // namespace game
