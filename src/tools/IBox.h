#pragma once
#include "runtime/core/MovieClip.h"

namespace game {

// A scrub zone of the sponge scene: a pet child marked with this interface. It has no operations;
// the scene finds zones with dynamic_cast.
class IBox {
public:
    virtual ~IBox() = default;
};

// The plain zone clip (linked class "IBox").
class BoxZone : public rt::MovieClip, public IBox {};

} // namespace game
