#pragma once
#include "runtime/core/MovieClip.h"

namespace game {

// Marks the nail clips on a paw: frame 1 is the long nail, frame 2 the clipped one.
class IPetNail {
public:
    virtual ~IPetNail() = default;
};

// The drawn nail (symbol class "IPetNail").
class PetNail : public rt::MovieClip, public IPetNail {};

} // namespace game
