/*
 * Drives timeline clips through a headless harness and checks which children exist on which frame.
 * Placements describe a child's span of frames, its keyframes and a factory, and the factories
 * count their calls, so a test can tell a kept object from a rebuilt one. Frames advance either by
 * ticks, which play the clip, or by goto calls, which rebuild the children before they return. The
 * later tests cover labels, rejected targets, frame scripts, tweening and nested clips.
 */
#include <gtest/gtest.h>

#include "runtime/core/Error.h"
#include "runtime/core/MovieClip.h"
#include "runtime/testing/Harness.h"

namespace {

using rt::MovieClip;
using rt::Placement;
using rt::Timeline;

// A child that remembers which creation it was, so tests can tell "same object" from "fresh".
Placement::Keyframe key(int frame, double x = 0, bool tween = false) {
    // Only x is set here. The other properties keep their defaults, so reaching such a keyframe
    // also puts y back to 0.
    Placement::Keyframe k;
    k.frame = frame;
    k.props.x = x;
    k.tween = tween;
    return k;
}

Placement placement(const std::string& name, std::vector<Placement::Keyframe> keys, int last, int* created) {
    Placement p;
    p.name = name;
    p.keyframes = std::move(keys);
    p.lastFrame = last;
    // The counter goes up once per object built, not once per frame shown. It is held by raw
    // pointer, so it must outlive any clip that can still create children; null turns counting
    // off.
    p.create = [created] {
        if (created) ++*created;
        return std::make_shared<rt::Sprite>();
    };
    return p;
}

// Five frames: "back" over 1-5, "foam" over 2-3 (keyframe at 3 moves it), "top" over 4-5.
struct ClipFixture : ::testing::Test {
    rt::testing::Harness h;
    int backMade = 0, foamMade = 0, topMade = 0;
    std::shared_ptr<MovieClip> clip;

    void SetUp() override {
        auto tl = std::make_shared<Timeline>();
        tl->totalFrames = 5;
        tl->labels = {{"start", 1}, {"foamy", 2}, {"end", 4}};
        // The order of the placements is the stacking order, back to front, and names() lists
        // children in that same order.
        tl->placements.push_back(placement("back", {key(1)}, 5, &backMade));
        tl->placements.push_back(placement("foam", {key(2, 10), key(3, 30)}, 3, &foamMade));
        tl->placements.push_back(placement("top", {key(4)}, 5, &topMade));
        clip = MovieClip::make(tl);
        h.add(clip);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& c : clip->children()) out.push_back(c->name());
        return out;
    }
};

TEST_F(ClipFixture, SpansKeepTheSameObjectAndLeaversComeBackFresh) {
    EXPECT_EQ(names(), (std::vector<std::string>{"back"}));
    h.tick(); // frame 2
    ASSERT_EQ(clip->currentFrame(), 2);
    auto foam = clip->getChildByName("foam");
    ASSERT_TRUE(foam);
    EXPECT_EQ(foam->x(), 10);
    // This edit lasts until frame 3, whose keyframe carries the default y of 0 as well as x 30.
    foam->setY(7); // code changes inside a keyframe survive until the next keyframe
    h.tick();      // frame 3: same object, its keyframe moved it
    EXPECT_EQ(clip->getChildByName("foam"), foam);
    EXPECT_EQ(foam->x(), 30);
    EXPECT_EQ(foam->y(), 0);
    h.tick(); // frame 4: foam left, top entered
    EXPECT_EQ(names(), (std::vector<std::string>{"back", "top"}));
    EXPECT_EQ(foam->parent(), nullptr);
    h.tick(2); // 5, then loop to 1
    EXPECT_EQ(clip->currentFrame(), 1);
    h.tick(); // 2 again: a fresh foam
    // The test still holds the old foam, so its address cannot be reused and the comparison really
    // tells two objects apart.
    EXPECT_NE(clip->getChildByName("foam"), foam);
    // Foam was built on the first arrival at frame 2 and again after the loop. Back spans 1 to 5,
    // so the loop never takes it out of its span and it is built once.
    EXPECT_EQ(foamMade, 2);
    EXPECT_EQ(backMade, 1);
}

TEST_F(ClipFixture, EnteringChildrenTakeTheirStackingPlaceAndCodeChildrenStay) {
    auto mine = std::make_shared<rt::Sprite>();
    mine->setName("mine");
    clip->addChild(mine);
    clip->gotoAndStop(2);
    // foam goes above back, not above the code-added child
    EXPECT_EQ(names(), (std::vector<std::string>{"back", "foam", "mine"}));
    // Foam's span ended at 3 and top's starts at 4, so one call swaps them while "mine" stays in
    // front.
    clip->gotoAndStop(4);
    EXPECT_EQ(names(), (std::vector<std::string>{"back", "top", "mine"}));
    clip->gotoAndStop(1);
    EXPECT_EQ(clip->getChildByName("mine"), mine);
}

TEST_F(ClipFixture, CodeRemovedChildStaysRemovedInItsSpanAndReturnsFreshAfter) {
    clip->gotoAndStop(2);
    auto foam = clip->getChildByName("foam");
    clip->removeChild(foam);
    // Frame 3 holds foam's second keyframe but belongs to the same span, 2 to 3, so the keyframe
    // must not bring the child back.
    clip->gotoAndStop(3);
    EXPECT_EQ(clip->getChildByName("foam"), nullptr);
    // Leaving the span forgets the removal, so the next entry at frame 2 builds a new foam.
    clip->gotoAndStop(4);
    clip->gotoAndStop(2);
    auto again = clip->getChildByName("foam");
    ASSERT_TRUE(again);
    EXPECT_NE(again, foam);
}

TEST_F(ClipFixture, LabelsAndNavigation) {
    clip->gotoAndStop("end");
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_EQ(clip->currentLabel(), "end");
    EXPECT_FALSE(clip->isPlaying());
    clip->prevFrame();
    EXPECT_EQ(clip->currentFrame(), 3);
    // Frame 3 has no label of its own. currentLabel falls back to the nearest earlier one, set at
    // frame 2, while currentFrameLabel looks at the exact frame and gives an empty string.
    EXPECT_EQ(clip->currentLabel(), "foamy");
    EXPECT_EQ(clip->currentFrameLabel(), "");
    clip->gotoAndPlay("foamy");
    EXPECT_TRUE(clip->isPlaying());
    h.tick();
    EXPECT_EQ(clip->currentFrame(), 3);
    clip->gotoAndStop(5);
    clip->nextFrame(); // at the end: stays
    EXPECT_EQ(clip->currentFrame(), 5);
    // Frames count from 1, so 0 can mean that the label was not found.
    EXPECT_EQ(clip->frameOfLabel("nope"), 0);
}

TEST_F(ClipFixture, BadTargetsThrowAndLeaveTheClipAlone) {
    clip->gotoAndStop(2);
    auto foam = clip->getChildByName("foam");
    // Playing is switched back on so that a gotoAndStop that stopped the clip before checking its
    // target would show up below.
    clip->play();
    EXPECT_THROW(clip->gotoAndStop("nope"), rt::Error);
    // The valid range is 1 to 5, so 0 and 6 are the nearest bad values on either side.
    EXPECT_THROW(clip->gotoAndPlay(0), rt::Error);
    EXPECT_THROW(clip->gotoAndStop(6), rt::Error);
    EXPECT_THROW(clip->gotoAndPlay("nope"), rt::Error);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(clip->getChildByName("foam"), foam);
}

TEST_F(ClipFixture, FrameScriptsRunOncePerArrival) {
    std::vector<int> ran;
    // Script indexes count from 0 and frames from 1: index 1 is frame 2, index 3 is frame 4.
    clip->addFrameScript(1, [&] { ran.push_back(2); });
    clip->addFrameScript(3, [&] { ran.push_back(4); });
    h.tick(); // plays into frame 2
    EXPECT_EQ(ran, (std::vector<int>{2}));
    clip->gotoAndStop(2); // already there: nothing
    EXPECT_EQ(ran, (std::vector<int>{2}));
    clip->gotoAndStop("end"); // runs during the call, children already rebuilt
    EXPECT_EQ(ran, (std::vector<int>{2, 4}));
    h.tick(3); // stopped: nothing more
    EXPECT_EQ(ran, (std::vector<int>{2, 4}));

    bool sawTop = false;
    clip->addFrameScript(4, [&] { sawTop = clip->getChildByName("top") != nullptr; });
    clip->gotoAndStop(5);
    EXPECT_TRUE(sawTop);
}

TEST_F(ClipFixture, JumpingScriptsTerminate) {
    // 2 jumps to 4, 4 jumps back to 2: must not recurse forever.
    int runs2 = 0, runs4 = 0;
    clip->addFrameScript(1, [&] { ++runs2; clip->gotoAndStop(4); });
    clip->addFrameScript(3, [&] { ++runs4; clip->gotoAndStop(2); });
    clip->gotoAndStop(2);
    // Both counts above 1 show that the jumps were followed for a while; the upper bound shows
    // that the chain was cut off, which is also logged.
    EXPECT_GT(runs2, 1);
    EXPECT_GT(runs4, 1);
    EXPECT_LT(runs2 + runs4, 200);
    EXPECT_TRUE(h.logContains("keep jumping"));

    // A single forward jump from a script runs the target's script exactly once.
    std::vector<int> ran;
    // Adding a script to a frame that has one replaces it, so the old jump from 2 to 4 is gone.
    clip->addFrameScript(1, [&] { ran.push_back(2); clip->gotoAndStop(5); });
    // An empty function clears the script on frame 4.
    clip->addFrameScript(3, {});
    clip->addFrameScript(4, [&] { ran.push_back(5); });
    // A goto to the current frame runs no script, so the clip is moved to 1 first to make the next
    // call a real arrival at 2.
    clip->gotoAndStop(1);
    clip->gotoAndStop(2);
    EXPECT_EQ(ran, (std::vector<int>{2, 5}));
    EXPECT_EQ(clip->currentFrame(), 5);
}

TEST(MovieClip, TweenedKeyframesInterpolateBetweenKeys) {
    rt::testing::Harness h;
    auto tl = std::make_shared<Timeline>();
    tl->totalFrames = 6;
    int made = 0;
    // Between keys 1 and 5, x goes from 0 to 40, so each frame adds 40 / 4 = 10. Frame 6 lies past
    // the last key and holds 40.
    tl->placements.push_back(placement("slide", {key(1, 0, true), key(5, 40)}, 6, &made));
    auto clip = MovieClip::make(tl);
    h.add(clip);
    auto slide = clip->getChildByName("slide");
    // The first tick moves to frame 2, so the list starts with that frame's value.
    const double expected[] = {10, 20, 30, 40, 40};
    for (double x : expected) {
        h.tick();
        EXPECT_DOUBLE_EQ(slide->x(), x) << "frame " << clip->currentFrame();
    }
    EXPECT_EQ(clip->getChildByName("slide"), slide);
    EXPECT_EQ(made, 1);
}

TEST(MovieClip, NestedClipsPlayOnTheirOwnAndOnlyOnStage) {
    rt::testing::Harness h;
    auto inner = std::make_shared<Timeline>();
    inner->totalFrames = 3;
    auto outer = std::make_shared<Timeline>();
    outer->totalFrames = 2;
    Placement p;
    p.name = "inner";
    p.keyframes = {key(1)};
    p.lastFrame = 2;
    p.create = [inner] { return MovieClip::make(inner); };
    outer->placements.push_back(p);

    auto clip = MovieClip::make(outer);
    // Never added to the stage, so the ticks below must leave it on frame 1.
    auto offStage = MovieClip::make(outer);
    h.add(clip);
    auto child = clip->getChildAs<MovieClip>("inner");
    ASSERT_TRUE(child);
    // Stopping the outer clip does not stop the inner one, which has its own playhead.
    clip->stop();
    h.tick(4);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(child->currentFrame(), 2); // 1 -> 2 -> 3 -> 1 -> 2
    EXPECT_EQ(offStage->currentFrame(), 1);

    // A clip made without a timeline has a single frame, and ticking it stays there.
    auto single = std::make_shared<MovieClip>();
    h.add(single);
    h.tick();
    EXPECT_EQ(single->totalFrames(), 1);
    EXPECT_EQ(single->currentFrame(), 1);
}

} // namespace
