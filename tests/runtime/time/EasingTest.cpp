/*
 * Samples each easing curve at four points and compares it with values from its formula.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/time/Easing.h"

namespace {

struct Case {
    const char* name;
    rt::Ease ease;
    // Expected results at times 0, 0.25, 0.5 and 1. They may lie outside 0 to 1: backOut at 0.5 is
    // 1 - 2.70158 / 8 + 1.70158 / 4 = 1.0876975.
    double at0, at25, at50, at1;
};

// Values worked out by hand from the curves' formulas.
TEST(Easing, SamplePoints) {
    const Case cases[] = {
        {"linear", rt::ease::linear, 0, 0.25, 0.5, 1},
        {"quadOut", rt::ease::quadOut, 0, 0.4375, 0.75, 1},
        {"quadIn", rt::ease::quadIn, 0, 0.0625, 0.25, 1},
        {"quadInOut", rt::ease::quadInOut, 0, 0.125, 0.5, 1},
        // 1 + 2^-2.5 * sin(7π/6) and 1 + 2^-5 * sin(17π/6)
        {"elasticOut", rt::ease::elasticOut, 0, 1 - 0.5 / std::sqrt(32.0), 1.015625, 1},
        // -2^-7.5 * sin(-11π/2) and -2^-5 * sin(-23π/6)
        {"elasticIn", rt::ease::elasticIn, 0, -1 / std::sqrt(32768.0), -0.015625, 1},
        {"backOut", rt::ease::backOut, 0, 0.8174096875, 1.0876975, 1},
        {"sineInOut", rt::ease::sineInOut, 0, (1 - std::sqrt(0.5)) / 2, 0.5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.ease(0), c.at0, 1e-12);
        EXPECT_NEAR(c.ease(0.25), c.at25, 1e-9);
        EXPECT_NEAR(c.ease(0.5), c.at50, 1e-9);
        EXPECT_NEAR(c.ease(1), c.at1, 1e-12);
    }
    // Checked without tolerance, because the sine and power terms alone could leave a tiny
    // remainder at the ends.
    EXPECT_EQ(rt::ease::elasticOut(1), 1.0);
    EXPECT_EQ(rt::ease::elasticIn(0), 0.0);
    EXPECT_EQ(rt::ease::elasticIn(1), 1.0);
}

} // namespace
