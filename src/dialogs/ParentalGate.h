#pragma once
#include <array>
#include <functional>
#include <memory>

#include "runtime/core/Sprite.h"

namespace rt {
class Event;
class Runtime;
class Stage;
} // namespace rt

namespace game {

// The grown-up check in front of every way out of the game: "Tap seven, then two" in words over
// four number buttons shown as digits, in a fresh random order each time. The two right taps let
// the player out; a wrong tap, a tap outside the panel or the back key keep them in the game.
// A reading child still has to follow a two-step order; a child tapping at random gets out once
// in twelve tries. The music is left as it is, as around the more-games panel; the way out itself
// mutes it as before.
class ParentalGate : public rt::Sprite {
public:
    static constexpr const char* NAME = "parentalGate";
    static constexpr const char* OUTSIDE = "gateOutside"; // the dimmed stage around the panel
    static constexpr const char* PANEL = "gatePanel";
    static constexpr int BUTTONS = 4;
    static constexpr int STEPS = 2;

    // Puts the gate in front of the runtime's ways out (rt::throughLeaveGate).
    static void install(rt::Runtime& runtime);
    // Opens a gate on top of the stage; exactly one of leave and stay runs, once, after it closed.
    static std::shared_ptr<ParentalGate> open(rt::Stage& stage, std::function<void()> leave, std::function<void()> stay);
    // The gate on the current stage, or null.
    static std::shared_ptr<ParentalGate> shown();

    // The numbers to tap, in order (what the built-in players read).
    const std::array<int, STEPS>& answer() const { return m_answer; }
    // The button that shows a number ("number7"), or null when none of the four does.
    std::shared_ptr<rt::DisplayObject> button(int number) const;
    // Closes the gate, and the player stays.
    void cancel();

private:
    void build(rt::Stage& stage);
    std::shared_ptr<rt::Sprite> makeButton(int number, uint32_t colour);
    void onNumber(int number);
    void onKeyDown(rt::Event& event);
    void close(bool leave);

    std::array<int, STEPS> m_answer{};
    std::array<int, BUTTONS> m_shown{};
    int m_step = 0;
    std::function<void()> m_leave;
    std::function<void()> m_stay;
    bool m_closed = false;
};

} // namespace game
