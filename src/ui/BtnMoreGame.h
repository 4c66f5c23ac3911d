#pragma once
#include "runtime/core/MovieClip.h"

namespace game {

// Linked class "BtnMoreGame": a click asks for the more-games panel (MORE_GAME on the bus).
class BtnMoreGame : public rt::MovieClip {
public:
    void constructed() override;

private:
    void onClick();
};

} // namespace game
