#pragma once
#include <functional>

namespace rt {
class Runtime;
}

namespace game {

// Takes every simulated advert and prompt the player meets: each stays up for a moment (long
// enough to be pictured) and is then closed, a rating prompt with "not now". While one is up, or
// the advert manager's loading overlay counts, the scene's own player waits.
class AdvertPlay {
public:
    using Shoot = std::function<void(const char* when)>;

    // True while an advert or the loading overlay is up.
    bool step(rt::Runtime& runtime, const Shoot& shoot);
    int taken() const { return m_taken; }

private:
    double m_seenAt = -1;
    bool m_shotLoading = false;
    int m_taken = 0;
};

} // namespace game
