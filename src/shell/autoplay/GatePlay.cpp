/*
 * Answers the gate on show by clicking the buttons of its answer in order, skipping numbers
 * without a button.
 */
#include "shell/autoplay/GatePlay.h"

#include "dialogs/ParentalGate.h"
#include "shell/autoplay/AutoplayStrategy.h"

namespace game {

bool passGate(AutoplayContext& context) {
    auto gate = ParentalGate::shown();
    if (!gate) return false;
    for (int number : gate->answer())
        if (auto button = gate->button(number)) context.click(*button);
    return true;
}

} // namespace game
