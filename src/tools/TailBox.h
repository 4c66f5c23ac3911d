#pragma once
#include "tools/IBox.h"

namespace game {

// A scrub zone over the tail (linked class "TailBox"): clearing it moves the tail.
class TailBox : public rt::MovieClip, public IBox {};

} // namespace game
