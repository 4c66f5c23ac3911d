#pragma once
// Answers to the grown-up gate, as a parent gives them.
#include <memory>

#include "dialogs/ParentalGate.h"
#include "runtime/core/Stage.h"
#include "runtime/testing/Harness.h"

namespace game::test {

inline void tapCentre(rt::testing::Harness& h, const rt::DisplayObject& object) {
    const auto b = object.getBounds(&h.stage());
    h.click(b.x + b.width / 2, b.y + b.height / 2);
}

// Taps the numbers the gate asks for; false when no gate shows or it is still up afterwards.
inline bool passGate(rt::testing::Harness& h) {
    auto gate = ParentalGate::shown();
    if (!gate) return false;
    for (int number : gate->answer())
        if (auto button = gate->button(number)) tapCentre(h, *button);
    return !ParentalGate::shown();
}

// A number the gate shows but does not ask for first.
inline int wrongNumber(const ParentalGate& gate) {
    for (int n = 1; n <= 9; ++n)
        if (n != gate.answer()[0] && gate.button(n)) return n;
    return 0;
}

} // namespace game::test
