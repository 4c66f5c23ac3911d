#pragma once
#include "runtime/core/MovieClip.h"

namespace game {

// The petting scene's invisible touch zone (linked class "PetLoveCircle"): fully transparent but
// still shaped for hit tests. hitTestTime is advanced by the scene while the hand touches it.
class PetLoveCircle : public rt::MovieClip {
public:
    void constructed() override;

    int hitTestTime = 0;

private:
    void onAdded(rt::Event& event);
};

} // namespace game
