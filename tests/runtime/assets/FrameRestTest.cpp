// Frame rests declared in manifests: `stops` and `autoPlay: false`.
#include <gtest/gtest.h>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/testing/Harness.h"

namespace {

const std::string ART = std::string(PUPPY_SOURCE_DIR) + "/tests/runtime/assets/fixtures/art";

// A class that sends its clip to frame 3 and plays from there.
class JumpsOnConstruct : public rt::MovieClip {
public:
    void constructed() override { gotoAndPlay(3); }
};
// Runs during static initialisation, before any test, so that the manifest's `class` key can find
// the type by name.
const bool registered = rt::ClassRegistry::add<JumpsOnConstruct>("JumpsOnConstruct");

// Five frames, one dot per frame, with the given symbol-level keys.
std::string fiveFrames(const std::string& name, const std::string& keys) {
    // The keys are spliced in as they are, so each needs four spaces of indent and a closing
    // newline to belong to the symbol. The single keyframe has no end and lasts through all five
    // frames.
    return "  " + name + ":\n" + keys +
           "    frames: 5\n"
           "    layers:\n"
           "      - keyframes: [{shape: {circle: [0, 0, 4], fill: \"#ff0000\"}}]\n";
}

class FrameRestTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(registered);
        std::string manifest = "symbols:\n" + fiveFrames("PopIn", "    stops: [4]\n") +
                               fiveFrames("Snap", "    stops: [1]\n") +
                               fiveFrames("Waits", "    autoPlay: false\n") +
                               fiveFrames("Jumper", "    class: JumpsOnConstruct\n    autoPlay: false\n") +
                               fiveFrames("Loops", "");
        // createAs builds from the installed library, so this has to come before any make().
        rt::Library::install(rt::Library::fromText({{"rests.yaml", manifest}}, ART));
    }
    std::shared_ptr<rt::MovieClip> make(const std::string& name) {
        return h.add(rt::Library::createAs<rt::MovieClip>(name));
    }
    rt::testing::Harness h;
};

TEST_F(FrameRestTest, PlaysToItsStopAndRestsThereUntilPlayedAgain) {
    auto clip = make("PopIn");
    EXPECT_TRUE(clip->isPlaying());
    // Frame 4 is three ticks away. The other seven show a rest: a looping clip would be back on
    // frame 1 after ten.
    h.tick(10);
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_FALSE(clip->isPlaying());
    clip->gotoAndPlay(1);
    h.tick(1);
    EXPECT_EQ(clip->currentFrame(), 2);
    h.tick(10);
    EXPECT_EQ(clip->currentFrame(), 4) << "every pass rests on the stop again";
    clip->play();
    h.tick(1);
    EXPECT_EQ(clip->currentFrame(), 5) << "play() from the stop moves on";
}

TEST_F(FrameRestTest, AStopOnFrameOneHoldsAtCreationAndOnceAPerPass) {
    auto clip = make("Snap");
    EXPECT_FALSE(clip->isPlaying());
    h.tick(3);
    EXPECT_EQ(clip->currentFrame(), 1);
    // Both ways the game starts a pass: play() on the rest, or gotoAndPlay(1) onto it.
    for (bool viaGoto : {false, true}) {
        // The clip rests on frame 1 at the start of both rounds. Four ticks reach frame 5 and the
        // fifth wraps to frame 1, where the stop takes hold again. Neither call may be caught by
        // the stop before the clip has left the frame.
        if (viaGoto) clip->gotoAndPlay(1);
        else clip->play();
        h.tick(4);
        EXPECT_EQ(clip->currentFrame(), 5) << (viaGoto ? "gotoAndPlay(1)" : "play()");
        h.tick(1);
        EXPECT_EQ(clip->currentFrame(), 1);
        EXPECT_FALSE(clip->isPlaying());
        h.tick(2);
        EXPECT_EQ(clip->currentFrame(), 1);
    }
}

TEST_F(FrameRestTest, NoAutoPlayWaitsOnFrameOneThenLoopsWhenPlayed) {
    auto waits = make("Waits");
    auto loops = make("Loops");
    // Two ticks take a playing clip from frame 1 to 3.
    h.tick(2);
    EXPECT_EQ(waits->currentFrame(), 1);
    EXPECT_FALSE(waits->isPlaying());
    EXPECT_EQ(loops->currentFrame(), 3) << "without the key a clip plays from creation";
    waits->play();
    // Six ticks run 2, 3, 4, 5, 1, 2, so the clip passes frame 1 without resting.
    h.tick(6);
    EXPECT_EQ(waits->currentFrame(), 2) << "frame 1 is no rest once it has been played";
    EXPECT_TRUE(waits->isPlaying());
}

TEST_F(FrameRestTest, WhereConstructedSendsTheClipWins) {
    // The symbol says `autoPlay: false`, but the gotoAndPlay(3) in constructed() overrides it. No
    // tick has run yet, so the jump is complete at creation.
    auto clip = make("Jumper");
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_TRUE(clip->isPlaying());
}

TEST_F(FrameRestTest, TheGamesOwnFrameScriptReplacesTheStop) {
    auto clip = make("PopIn");
    int calls = 0;
    // addFrameScript counts frames from zero, so 3 means frame 4, the one with the stop. Four
    // ticks pass through it once and end on frame 5.
    clip->addFrameScript(3, [&calls] { ++calls; });
    h.tick(4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clip->currentFrame(), 5) << "the stop is gone from frame 4";
}

} // namespace
