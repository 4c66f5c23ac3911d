#pragma once

namespace rt {

// An easing curve maps the time fraction t in [0, 1] to the fraction of the change.
using Ease = double (*)(double t);

namespace ease {
double linear(double t);
double quadOut(double t);   // 1 - (1 - t)^2, the default
double quadIn(double t);
double quadInOut(double t);
double elasticOut(double t); // amplitude 1, period 0.3; exactly 1 at t = 1
double elasticIn(double t);  // amplitude 1, period 0.3; exactly 0 at t = 0 and 1 at t = 1
double backOut(double t);
double sineInOut(double t);
} // namespace ease

} // namespace rt
