#pragma once
#include "runtime/core/MovieClip.h"

namespace game {

// Linked class "MusicButton": frame 1 the "sound on" look, frame 2 "sound off". Its first
// showing writes the sound switch, which starts the music; each press toggles the switch.
class MusicButton : public rt::MovieClip {
public:
    void constructed() override;

private:
    void onAddedToStage();
    void onClick();
    void showState();
    bool m_shown = false;
};

} // namespace game
