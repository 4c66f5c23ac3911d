#pragma once
#include <functional>

namespace game {

class MathUtils {
public:
    // Radians to degrees with the game's own factor (not the full-precision 180 / pi).
    static double deg(double radians) { return radians * 57.29578; }
    // Moves a level in 0..1 by `step` (down when negative) in exact tenths, so that a fade or a
    // hum lands on 0 and 1 exactly.
    static double stepInTenths(double level, double step);

    // Uniform in [0, 1): every random draw of the game goes through here. Tests can replace
    // the source for the current runtime.
    static double random();
    static void setRandomSource(std::function<double()> source);
};

} // namespace game
