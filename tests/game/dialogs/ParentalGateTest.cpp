// The grown-up gate on its own: what lets the player out and what keeps them in.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dialogs/ParentalGate.h"
#include "runtime/core/Application.h"
#include "runtime/io/Navigate.h"
#include "runtime/text/TextField.h"
#include "GateFixture.h"

namespace game::test {
namespace {

// Indexed by the number itself, so kWords[3] is "three"; "zero" holds the first place to keep the
// rest in step.
const char* const kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// The harness is built before the constructor body runs, so the gate can be installed on its
// runtime. A test that wants no gate must take it off again.
struct GateTest : ::testing::Test {
    GateTest() { ParentalGate::install(h.runtime()); }
    // Asks to leave; the outcome is in `outcome` ("left", "stayed" or "" while the gate asks).
    std::shared_ptr<ParentalGate> ask() {
        // Cleared first and then appended to, so that a callback run twice shows up as "leftleft",
        // or both callbacks as a mix, and fails the comparison.
        outcome.clear();
        rt::throughLeaveGate([this] { outcome += "left"; }, [this] { outcome += "stayed"; });
        // Null when the way out was settled at once without a question, so callers check before
        // using the gate.
        return ParentalGate::shown();
    }
    rt::testing::Harness h;
    std::string outcome;
};

TEST_F(GateTest, TheTwoNumbersInTheAskedOrderLetThePlayerOut) {
    auto gate = ask();
    ASSERT_TRUE(gate);
    EXPECT_EQ(outcome, "");
    const auto [first, second] = gate->answer();
    // Two equal numbers would make the order of the taps meaningless.
    EXPECT_NE(first, second);
    // The question names them in words; the buttons show digits.
    auto question = h.find<rt::TextField>(std::string(ParentalGate::NAME) + "." + ParentalGate::PANEL + ".gateQuestion");
    ASSERT_TRUE(question);
    // For an answer of 3 and 7 the text is "Tap three, then seven".
    EXPECT_EQ(question->text(), std::string("Tap ") + kWords[first] + ", then " + kWords[second]);
    EXPECT_TRUE(gate->button(first) && gate->button(second));
    tapCentre(h, *gate->button(first));
    EXPECT_TRUE(ParentalGate::shown()); // half way
    EXPECT_EQ(outcome, "");
    tapCentre(h, *gate->button(second));
    EXPECT_FALSE(ParentalGate::shown());
    EXPECT_EQ(outcome, "left");
}

TEST_F(GateTest, EveryOtherAnswerKeepsThePlayerIn) {
    const struct {
        const char* what;
        std::function<void(GateTest&, ParentalGate&)> answer;
    } cases[] = {
        {"a number not asked for", [](GateTest& t, ParentalGate& g) { tapCentre(t.h, *g.button(wrongNumber(g))); }},
        {"the right numbers the wrong way round",
         [](GateTest& t, ParentalGate& g) {
             // The second number comes first here, and that alone may close the gate, so the other
             // tap is made only if the gate still shows.
             tapCentre(t.h, *g.button(g.answer()[1]));
             if (ParentalGate::shown()) tapCentre(t.h, *g.button(g.answer()[0]));
         }},
        {"a tap outside the panel", [](GateTest& t, ParentalGate&) { t.h.click(8, 8); }},
        {"the back key", [](GateTest& t, ParentalGate&) { t.h.pressKey(rt::Keyboard::BACK); }},
        {"the menu key", [](GateTest& t, ParentalGate&) { t.h.pressKey(rt::Keyboard::MENU); }},
    };
    // The cases share one fixture: ask() clears the outcome and opens a new gate, which works only
    // if the previous case left none showing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto gate = ask();
        ASSERT_TRUE(gate);
        c.answer(*this, *gate);
        EXPECT_FALSE(ParentalGate::shown());
        EXPECT_EQ(outcome, "stayed");
    }
}

TEST_F(GateTest, TheGateIsModalAndTheBackKeyStopsThere) {
    int pressesBelow = 0, keysAfter = 0;
    h.stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener::function("below", [&](rt::Event&) { ++pressesBelow; }));
    // The listener stands in for the leave dialog's key handling at priority 100; the gate must
    // still get the back key ahead of it.
    rt::Application::current().addEventListener(rt::KeyboardEvent::KEY_DOWN,
                                                rt::Listener::function("leaveDialog", [&](rt::Event&) { ++keysAfter; }), false, 100);
    auto gate = ask();
    ASSERT_TRUE(gate);
    // A right first number leaves the gate half way; the tap outside then closes it, and neither
    // press may reach the stage below.
    tapCentre(h, *gate->button(gate->answer()[0]));
    h.click(8, 8);
    EXPECT_EQ(pressesBelow, 0);
    // Another gate is needed, since the tap outside closed the first.
    ask();
    h.pressKey(rt::Keyboard::BACK);
    EXPECT_EQ(keysAfter, 0);
    EXPECT_FALSE(h.runtime().exitRequested());
    h.pressKey(rt::Keyboard::BACK); // with the gate gone the key goes on as before
    EXPECT_EQ(keysAfter, 1);
}

TEST_F(GateTest, ASecondWayOutWhileTheGateAsksStays) {
    auto gate = ask();
    std::string second;
    // The second request is turned down at once instead of waiting or replacing the question, and
    // the first gate and its callbacks stay as they were.
    rt::throughLeaveGate([&] { second = "left"; }, [&] { second = "stayed"; });
    EXPECT_EQ(second, "stayed");
    EXPECT_EQ(ParentalGate::shown(), gate);
    EXPECT_TRUE(passGate(h));
    EXPECT_EQ(outcome, "left");
}

TEST_F(GateTest, QuestionsAndOrderChangeFromOneGateToTheNext) {
    std::set<std::pair<int, int>> questions;
    std::set<std::string> orders;
    for (int i = 0; i < 20; ++i) {
        auto gate = ask();
        ASSERT_TRUE(gate);
        questions.insert({gate->answer()[0], gate->answer()[1]});
        std::string order;
        // Notes each button's x beside its number, such as "120:4 ", so the same numbers in other
        // places give another string.
        for (int n = 1; n <= 9; ++n)
            if (auto b = gate->button(n)) order += std::to_string(static_cast<int>(b->x())) + ":" + std::to_string(n) + " ";
        orders.insert(order);
        // The gate has to go before the next round, because a request made while it shows is
        // refused and would bring back the same question.
        gate->cancel();
    }
    // Twenty gates need only eleven different questions, which leaves room for chance repeats but
    // fails a fixed or barely changing one.
    EXPECT_GT(questions.size(), 10u);
    EXPECT_GT(orders.size(), 10u);
}

TEST_F(GateTest, WithoutAGateEveryWayOutIsTakenAtOnce) {
    // With no gate set the leave callback runs inside the call, so the outcome is there without a
    // tick.
    rt::setLeaveGate(h.runtime(), nullptr);
    EXPECT_FALSE(ask());
    EXPECT_EQ(outcome, "left");
}

} // namespace
} // namespace game::test
