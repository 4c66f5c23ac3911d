#pragma once
#include <cmath>

#include "ui/MathUtils.h"

namespace game {

// The swing tilt: a follower chases the clip's x with a damped velocity, and the clip leans
// into that velocity (upright at rest, tipping over as it speeds up).
//   follower      where the swing thinks the clip is (swrotx)
//   velocity      the follower's move on the last step (swxs); carried over where a caller
//                 swings several clips in turn
//   distanceGain  share of the gap to the clip added per step (swec1)
//   velocityGain  share of the last velocity kept per step (swec2)
class SwingTilt {
public:
    constexpr SwingTilt(double distanceGain, double velocityGain)
        : m_distanceGain(distanceGain), m_velocityGain(velocityGain) {}

    // Puts the follower on the clip; the velocity is left as it is.
    void follow(double x) { m_follower = x; }
    void step(double x) {
        m_velocity = (x - m_follower) * m_distanceGain + m_velocity * m_velocityGain;
        m_follower += m_velocity;
    }
    double rotation() const { return 270 + MathUtils::deg(std::atan2(35.0, -m_velocity)); }

    double follower() const { return m_follower; }
    double velocity() const { return m_velocity; }
    void setVelocity(double velocity) { m_velocity = velocity; }

private:
    double m_distanceGain;
    double m_velocityGain;
    double m_follower = 0;
    double m_velocity = 0;
};

} // namespace game
