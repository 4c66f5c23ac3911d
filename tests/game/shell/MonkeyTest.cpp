// The random player's failures: written down, and played back to the same failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "runtime/core/Application.h"
#include "runtime/core/Event.h"
#include "runtime/core/Listener.h"
#include "runtime/testing/Harness.h"
#include "shell/autoplay/InputScript.h"
#include "shell/autoplay/Monkey.h"

namespace game {
namespace {

// A stage whose every fifth press raises: the kind of fault the monkey is there to find.
struct FaultyStage {
    // The listener keeps this, so a stage must stay where it was built. A new stage counts its
    // presses from zero, which lets a replay of the same input raise at the same press.
    FaultyStage() {
        h.stagePtr()->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener::function("faulty", [this](rt::Event&) {
                                           if (++presses % 5 == 0) throw std::runtime_error("the fifth press");
                                       }));
    }
    rt::testing::Harness h;
    int presses = 0;
};

// The result runs from the match itself, not from the beginning of its line, up to the newline or
// the end of the text. Without a match it is empty.
std::string lineWith(const std::string& text, const std::string& start) {
    const size_t at = text.find(start);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

TEST(Monkey, AFailingRunWritesItsInputAndTheReplayFailsAlike) {
    const auto file = std::filesystem::temp_directory_path() / "puppy-monkey-test.input";
    // An old file would let the exists() check below pass even if this run wrote nothing.
    std::filesystem::remove(file);

    testing::internal::CaptureStdout();
    int code = 0;
    {
        FaultyStage stage;
        code = runMonkey(stage.h.runtime(), {7, 600, file, {}});
    }
    const std::string monkey = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1) << monkey;
    const std::string failure = lineWith(monkey, "monkey: FAILED");
    EXPECT_NE(failure.find("error in a listener: the fifth press"), std::string::npos) << monkey;
    ASSERT_TRUE(std::filesystem::exists(file));

    testing::internal::CaptureStdout();
    {
        // The replay gets a fresh stage and only the file, so the same failure has to come from
        // the recorded input.
        FaultyStage stage;
        code = runReplay(stage.h.runtime(), file);
    }
    const std::string replay = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1) << replay;
    // The words monkey and replay both have six letters, so cutting six leaves the comparable rest
    // of each line.
    EXPECT_EQ(lineWith(replay, "replay: FAILED").substr(6), failure.substr(6)); // same tick, scene and error
    std::filesystem::remove(file);
}

// Presses that take the game away, as a followed advert (the focus goes) and the leave panel's
// yes (the game is left) do: the monkey comes back to the game a little later, as a person would.
TEST(Monkey, ComesBackToTheGameWhateverTookItAway) {
    rt::testing::Harness h;
    auto& app = h.runtime().application();
    int presses = 0;
    std::optional<double> awaySince;
    double longestAway = 0;
    const auto leave = [&] {
        if (!awaySince) awaySince = h.now();
    };
    h.stagePtr()->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener::function("away", [&](rt::Event&) {
                                       if (++presses % 2) app.deactivate();
                                       else app.exit(0);
                                   }));
    app.addEventListener(rt::Event::DEACTIVATE, rt::Listener::function("gone", [&](rt::Event&) { leave(); }));
    app.addEventListener(rt::Event::EXITING, rt::Listener::function("left", [&](rt::Event&) { leave(); }));
    app.addEventListener(rt::Event::ACTIVATE, rt::Listener::function("back", [&](rt::Event&) {
                             if (awaySince) longestAway = std::max(longestAway, h.now() - *awaySince);
                             awaySince.reset();
                         }));
    testing::internal::CaptureStdout();
    const int code = runMonkey(h.runtime(), {5, 50, {}, {}}); // a bare stage: the monkey has 15 s
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << out;
    EXPECT_GE(presses, 4);
    if (awaySince) longestAway = std::max(longestAway, h.now() - *awaySince);
    EXPECT_LT(longestAway, 10000) << "ms of game time away from the game at a stretch";
}

TEST(Monkey, AGoodRunEndsCleanlyAfterItsTime) {
    rt::testing::Harness h;
    testing::internal::CaptureStdout();
    // The second setting is the run time in seconds: 30 here, hence the 30000 ms below.
    const int code = runMonkey(h.runtime(), {3, 30, {}, {}});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("ticks"), std::string::npos) << out;
    EXPECT_GE(h.now(), 30000);
}

} // namespace
} // namespace game
