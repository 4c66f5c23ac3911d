/*
 * Pure curves with no shared state; the elastic ones return exact ends outside (0, 1), where their
 * formulas would miss slightly.
 */
#include "runtime/time/Easing.h"

#include <cmath>
#include <numbers>

namespace rt::ease {

namespace {
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticShift = kElasticPeriod / 4; // amplitude 1: the phase starts a quarter period early
constexpr double kBackOvershoot = 1.70158;
} // namespace

double linear(double t) { return t; }

double quadOut(double t) { return 1 - (1 - t) * (1 - t); }

double quadIn(double t) { return t * t; }

// The halves meet at t = 0.5, where both give 0.5.
double quadInOut(double t) {
    if (t < 0.5) return 2 * t * t;
    const double u = -2 * t + 2;
    return 1 - u * u / 2;
}

double elasticOut(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // At t = 1 the formula alone would leave about 0.0005 too much.
    return 1 + std::pow(2.0, -10 * t) * std::sin((t - kElasticShift) * 2 * std::numbers::pi / kElasticPeriod);
}

double elasticIn(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1 - kElasticShift) * 2 * std::numbers::pi / kElasticPeriod);
}

// Passes the end and returns: about 1.1 at t = 0.58, then 1.
double backOut(double t) {
    const double u = t - 1;
    return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

double sineInOut(double t) { return -(std::cos(std::numbers::pi * t) - 1) / 2; }

} // namespace rt::ease
