#pragma once
#include <memory>

#include "ui/KeepClear.h"

namespace game {

class GameMain;

// While a service's band lies over the game, the controls it would cover step aside: the volume
// slider, the mute button and the progress bar below the advert band (tablets have it through
// the grooming scenes), the title's Play button and privacy link above the consent bar.
class BandClearance {
public:
    // After the document clip has reached "startFrame" (its controls and main clip are there).
    explicit BandClearance(GameMain& document);
    ~BandClearance();
    BandClearance(const BandClearance&) = delete;
    BandClearance& operator=(const BandClearance&) = delete;

    KeepClear& belowAdvertBand() { return *m_belowAdvertBand; }
    KeepClear& aboveConsentBar() { return *m_aboveConsentBar; }

private:
    std::shared_ptr<KeepClear> m_belowAdvertBand;
    std::shared_ptr<KeepClear> m_aboveConsentBar;
};

} // namespace game
