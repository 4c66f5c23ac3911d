/*
 * Supplies fade steps in tenths and the game's random draws, whose source is kept per runtime.
 */
#include "ui/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "runtime/core/Runtime.h"

namespace game {

double MathUtils::stepInTenths(double level, double step) {
    // Rounding stops drift: 0.7 plus 0.1 becomes exactly 0.8. A step under 0.05 would round away
    // from an exact tenth.
    return std::clamp(std::round((level + step) * 10) / 10, 0.0, 1.0);
}

namespace {
// PUPPY_SEED fixes the draws, so that two builds' pictures of a run can be compared.
std::mt19937_64::result_type initialSeed() {
    // Text that is not a number gives seed 0.
    if (const char* seed = std::getenv("PUPPY_SEED"); seed && *seed) return std::strtoull(seed, nullptr, 10);
    return std::random_device{}();
}

struct RandomSource {
    RandomSource() : engine(initialSeed()) {}
    std::mt19937_64 engine;
    std::function<double()> scripted;
};
RandomSource& source() { return *rt::Runtime::current().singleton<RandomSource>(); }
} // namespace

double MathUtils::random() {
    auto& s = source();
    if (s.scripted) return s.scripted();
    return std::uniform_real_distribution<double>(0.0, 1.0)(s.engine);
}

// An empty function brings the engine back.
void MathUtils::setRandomSource(std::function<double()> scripted) { source().scripted = std::move(scripted); }

} // namespace game
