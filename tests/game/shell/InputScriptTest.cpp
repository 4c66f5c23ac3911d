// The text of recorded input: written and read back whole, and refused with the line at fault.
#include <gtest/gtest.h>

#include "shell/autoplay/InputScript.h"

namespace game {
namespace {

using Kind = InputEvent::Kind;

TEST(InputScript, TextReadsBackToTheSameInput) {
    // The values strain what the text has to keep: the largest unsigned 64-bit seed, decimal
    // fractions, a negative and a large coordinate, a key code wider than 16 bits, and a failure
    // text that itself holds a colon.
    InputScript script{18446744073709551615ull,
                       {{0, Kind::Move, 0.1, 767.99999, 0},
                        {0, Kind::Down, 512, 300, 0},
                        {4, Kind::Up, -3, 1e6, 0},
                        {4, Kind::KeyDown, 0, 0, 0x01000016},
                        {4, Kind::KeyUp, 0, 0, 27},
                        {9, Kind::FocusLost, 0, 0, 0},
                        {12, Kind::FocusBack, 0, 0, 0}},
                       40,
                       14,
                       "scene stuck: for a minute"};
    std::string problem;
    auto read = InputScript::parse(script.toText(), problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(read->seed, script.seed);
    EXPECT_EQ(read->events, script.events);
    EXPECT_EQ(read->ticks, 40);
    EXPECT_EQ(read->failedScene, 14);
    EXPECT_EQ(read->failure, "scene stuck: for a minute");

    // A recording cut short (no end line) plays up to its last input.
    const std::string text = script.toText();
    auto cut = InputScript::parse(text.substr(0, text.rfind("end")), problem);
    ASSERT_TRUE(cut) << problem;
    // The last input comes before tick 12, counted from 0, so one more tick is needed to play it:
    // 12 + 1 = 13.
    EXPECT_EQ(cut->ticks, 13);
}

TEST(InputScript, ProblemsNameTheirLine) {
    const std::string head = "puppysalon-input 1\nseed 3\n";
    const std::pair<std::string, std::string> cases[] = {
        {"", "not an input script"},
        {"puppysalon-input 2\n", "not an input script"},
        {head + "5 jump 1 2\n", "line 3: unknown input"},
        {head + "5 down 1\n", "line 3: a pointer input needs x and y"},
        {head + "5 key-down\n", "line 3: a key input needs a key code"},
        {head + "5 move 1 1\n4 move 1 1\n", "line 4: a tick, in order"},
        {head + "x move 1 1\n", "line 3: a tick"},
        {"puppysalon-input 1\nseed many\n", "line 2: the seed"},
        {head + "5 move 1 1\nend 5\n", "line 4: the end"},
        {head + "failure stuck\n", "line 3: a failure names its scene"},
        {head + "5 move 1e300 1\n", "line 3: a pointer input lies too far"},
        {head + "5 up 1 nan\n", "line 3: a pointer input needs x and y"},
    };
    for (const auto& [text, expected] : cases) {
        // A new string for each case, so that a message left by the one before cannot match.
        std::string problem;
        EXPECT_FALSE(InputScript::parse(text, problem)) << text;
        EXPECT_NE(problem.find(expected), std::string::npos) << text << " gave " << problem;
    }
}

} // namespace
} // namespace game
