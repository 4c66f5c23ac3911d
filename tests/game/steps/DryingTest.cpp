// The towel and dryer scenes on small frames built from a test manifest.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/GameFixtures.h"
#include "game/steps/SceneFixture.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Pointer.h"
#include "runtime/testing/Harness.h"
#include "steps/GameStep5.h"
#include "steps/GameStep6.h"
#include "tools/Fur.h"
#include "ui/ProgressBar.h"

namespace game {
namespace {

// Wet patches sit in a row at y 500, drips at y 650, tufts at y 600; the pet's body covers
// 0..400 x 0..400.
rt::Point stainAt(int i) { return {20.0 + 30 * i, 500}; }
rt::Point dripAt(int i) { return {20.0 + 60 * i, 650}; }
rt::Point furAt(int i) { return {50.0 + 100 * i, 600}; }

std::string manifest(int stains, int drips, int furs) {
    std::string yaml = R"(
symbols:
)" + test::kBarAndNextSymbols + R"(
  Stain:
    class: Waterstain
    layers: [{keyframes: [{frame: 1, shape: {circle: [0, 0, 5], fill: "#88ccff"}}]}]
  DripClip:
    class: Drip
    frames: 8
    layers: [{keyframes: [{frame: 1, shape: {circle: [0, 0, 3], fill: "#88ccff"}}]}]
  Tuft:
    class: Fur
    layers: [{keyframes: [{frame: 1, shape: {circle: [0, 0, 6], fill: "#cccccc"}}]}]
  TowelTool:
    class: Towel
    frames: 22
    layers:
      - keyframes: [{frame: 1, to: 22, shape: {rect: [-12, -12, 24, 24], fill: "#ff88aa"}}]
      - keyframes: [{frame: 1, to: 22, name: innerCircle, shape: {rect: [-5, -5, 10, 10], fill: "#ffffff"}}]
  DryerTool:
    class: Dryer
    layers: [{keyframes: [{frame: 1, name: circle, shape: {circle: [0, 0, 20], fill: "#ffffff"}}]}]
  Pet:
    frames: 11
    layers:
      - keyframes: [{frame: 1, to: 11, name: body, shape: {rect: [0, 0, 400, 400], fill: "#ffcc99"}}]
)";
    auto layer = [&](const std::string& name, const std::string& symbol, rt::Point p) {
        yaml += "      - keyframes: [{frame: 1, to: 11, name: " + name + ", symbol: " + symbol +
                ", x: " + std::to_string(p.x) + ", y: " + std::to_string(p.y) + "}]\n";
    };
    for (int i = 0; i < stains; ++i) layer("water" + std::to_string(i), "Stain", stainAt(i));
    for (int i = 0; i < drips; ++i) layer("drip" + std::to_string(i), "DripClip", dripAt(i));
    for (int i = 0; i < furs; ++i) layer("fur" + std::to_string(i), "Tuft", furAt(i));
    yaml += R"(
  Scene:
    layers:
      - keyframes: [{frame: 1, name: pet, symbol: Pet}]
)" + test::kBarAndNextLayers + R"(
      - keyframes: [{frame: 1, name: towel, symbol: TowelTool, x: 900, y: 300}]
      - keyframes: [{frame: 1, name: dryer, symbol: DryerTool, x: 900, y: 400}]
)";
    return yaml;
}

// Loads a manifest and starts the given step on it. The fake sounds are a member initialiser, so
// they are in place before the constructor body calls play().
template <class Step>
struct Scene : test::ManifestScene {
    Scene(int stains, int drips, int furs) {
        load(manifest(stains, drips, furs), "Scene");
        step = std::make_shared<Step>();
        step->play(main);
    }
    std::shared_ptr<rt::MovieClip> pet() { return main->getChildAs<rt::MovieClip>("pet"); }
    // Brings the tool over a point without pressing (the tool follows at the end of the tick).
    void bring(rt::Point p) {
        // The tool arrives during this tick, so a press made afterwards begins with it already in
        // position.
        h.pointerMove(p.x, p.y);
        h.tick();
    }

    rt::FakeSoundBackend& fake = test::sounds(h.runtime(), {{"pop", 200}, {"towel", 300}, {"dryer", 1000}});
    std::shared_ptr<Step> step;
};

// ---- towel

TEST(TowelSceneTest, NinetyFivePercentOfThePatchesCutToAWholeNumberEndTheScene) {
    struct Case {
        int patches;
        int needed;
    };
    for (const Case c : {Case{20, 19}, Case{10, 9}, Case{21, 19}, Case{1, 0}}) {
        Scene<GameStep5> s(c.patches, 0, 0);
        EXPECT_EQ(s.bar()->total(), c.needed) << c.patches << " patches";
        // The log carries the uncut number of patches, for instance 21 where the bar's total is
        // 19.
        EXPECT_TRUE(s.h.logContains("总和： " + std::to_string(c.patches)));
        s.bring(stainAt(0));
        s.press();
        // Takes two ticks per patch: one dries the patch under the towel, the other lets the towel
        // follow the pointer to the next. Patches stand 30 apart while the towel reaches 12 to
        // either side and a patch 5, so two are never touched together.
        for (int i = 0; i < c.needed; ++i) {
            s.h.tick(); // dries the patch under the towel
            EXPECT_EQ(s.nextShown(), i + 1 == c.needed) << c.patches << " patches, " << i + 1 << " dried";
            s.h.pointerMove(stainAt(i + 1).x, stainAt(i + 1).y);
            s.h.tick(); // the towel moves on, drying nothing new on its way
        }
        // With a target of 0 the loop above does not run at all. The scene still does not end by
        // itself on the press; it takes a tick with the towel held down.
        if (c.needed == 0) {
            EXPECT_FALSE(s.nextShown());
            s.h.tick();
        }
        EXPECT_TRUE(s.nextShown()) << c.patches << " patches";
        // One pop means the ending ran once, even though the towel was moved on after it.
        EXPECT_EQ(test::playsOf(s.fake, "pop"), 1);
    }
}

// A patch goes from alpha 1 to 0 in a single pressed tick and is counted then. Staying on it for
// five more ticks, or pressing anew, must leave the count at 1, otherwise rubbing one spot could
// finish the scene.
TEST(TowelSceneTest, APatchDriesInOneTickAndRubbingItAgainAddsNothing) {
    Scene<GameStep5> s(20, 0, 0);
    auto patch = s.pet()->getChildByName("water3");
    EXPECT_DOUBLE_EQ(patch->alpha(), 1);
    s.bring(stainAt(3));
    s.h.tick(3); // not pressed: nothing dries
    EXPECT_DOUBLE_EQ(patch->alpha(), 1);
    s.press();
    s.h.tick();
    EXPECT_DOUBLE_EQ(patch->alpha(), 0);
    EXPECT_EQ(s.bar()->value(), 1);
    // The bar comes into view with the first counted patch; a scene in which nothing has counted
    // keeps it hidden.
    EXPECT_TRUE(s.bar()->visible());
    s.h.tick(5);
    EXPECT_EQ(s.bar()->value(), 1);
    // Released and pressed again on the same spot: still nothing more.
    s.release();
    s.press();
    s.h.tick(2);
    EXPECT_EQ(s.bar()->value(), 1);
}

// With the towel 14 to the right of the drip, its box starts 2 right of the drip's centre and
// overlaps the drip, whose radius is 3. The inner square starts 9 to the right and misses it. So
// drips are tested against the whole towel.
TEST(TowelSceneTest, ADripTheTowelTouchesLeavesAtOnceWithoutCounting) {
    Scene<GameStep5> s(20, 3, 0);
    auto drip = s.pet()->getChildByName("drip1");
    ASSERT_TRUE(drip);
    // The towel's own box (24 wide) reaches the drip although its inner circle does not.
    s.bring({dripAt(1).x + 14, dripAt(1).y});
    s.press();
    s.h.tick();
    EXPECT_FALSE(s.pet()->getChildByName("drip1"));
    // The pointer kept from before shows that the drip was taken off its parent, not merely
    // renamed or hidden.
    EXPECT_FALSE(drip->parent());
    EXPECT_TRUE(s.pet()->getChildByName("drip0"));
    // Drips do not help to finish the scene: the value stays 0 and the bar stays hidden.
    EXPECT_EQ(s.bar()->value(), 0);
    EXPECT_FALSE(s.bar()->visible());
}

TEST(TowelSceneTest, TheTowelRubsAudiblyOnlyOverThePetsShape) {
    Scene<GameStep5> s(0, 0, 0);
    // Drops anything played while the scene was being set up, so the counts below belong to the
    // rubbing alone.
    s.fake.clearLog();
    // Off the pet: moves of 40 units a tick make no sound.
    s.bring({600, 600});
    s.press();
    for (int i = 1; i <= 6; ++i) {
        s.h.pointerMove(600 + 40 * i, 600);
        s.h.tick();
    }
    EXPECT_EQ(test::playsOf(s.fake, "towel"), 0);
    // Over the body: the first rubbing tick plays.
    s.h.pointerMove(200, 200);
    s.h.tick(); // arrives; the scene sees it over the pet from the next tick
    // Both moves, to x 240 and x 280, stay on the body, which ends at 400. Two rubbing ticks give
    // one play: the second does not start the sound again.
    for (int i = 1; i <= 2; ++i) {
        s.h.pointerMove(200 + 40 * i, 200);
        s.h.tick();
    }
    EXPECT_EQ(test::playsOf(s.fake, "towel"), 1);
    EXPECT_TRUE(s.h.logContains("gop this"));
}

// ---- dryer

// Holds the dryer over one tuft for a number of pressed ticks.
void blow(Scene<GameStep6>& s, int fur, int ticks) {
    // Released before moving, so the tick spent travelling is not counted for any tuft; exactly
    // the given number of pressed ticks is then spent on the target.
    s.release();
    s.bring(furAt(fur));
    s.press();
    s.h.tick(ticks);
}

// The scene ends when the count reaches 1.2 times the tufts, whereas the bar's total drops the
// fraction. Ten tufts give 12 for both. Eleven give 13.2: the bar's total is 13, but the count has
// to reach 14.
TEST(DryerSceneTest, TheSceneEndsOnTheCountedTickThatReachesOnePointTwoPerTuft) {
    struct Case {
        int furs;
        int barTotal;
        int endTick;
    };
    for (const Case c : {Case{10, 12, 12}, Case{11, 13, 14}}) {
        Scene<GameStep6> s(0, 0, c.furs);
        EXPECT_EQ(s.bar()->total(), c.barTotal);
        // One tuft counts for at most eight ticks, so the rest must come from a second one: 12 - 8
        // - 1 = 3 ticks, or 14 - 8 - 1 = 5. That stops one tick short of the end, and the tick
        // below completes it.
        blow(s, 0, 8);
        blow(s, 1, c.endTick - 8 - 1);
        EXPECT_FALSE(s.nextShown()) << c.furs << " tufts";
        EXPECT_EQ(s.step->flyIndex(), c.endTick - 1);
        s.h.tick();
        EXPECT_TRUE(s.nextShown()) << c.furs << " tufts";
        EXPECT_EQ(s.step->flyIndex(), c.endTick);
        // Not an equality, because with eleven tufts the value of 14 passes the total of 13.
        EXPECT_GE(s.bar()->value(), s.bar()->total());
    }
}

// Counting and fluffing are separate: after eight counted ticks the tuft goes on to full alpha
// while the count stands still. Three tufts need only 3.6, so the count here also runs on past the
// target up to 8.
TEST(DryerSceneTest, ATuftCountedEightTimesStillFluffsButAddsNothing) {
    Scene<GameStep6> s(0, 0, 3);
    auto fur = s.pet()->getChildAs<Fur>("fur0");
    auto other = s.pet()->getChildAs<Fur>("fur1");
    EXPECT_DOUBLE_EQ(fur->alpha(), 0);
    blow(s, 0, 8);
    EXPECT_TRUE(fur->hasFly());
    EXPECT_EQ(s.step->flyIndex(), 8);
    const double fluffed = fur->alpha();
    EXPECT_GT(fluffed, 0.9);
    s.h.tick(4);
    EXPECT_EQ(s.step->flyIndex(), 8);
    EXPECT_EQ(s.bar()->value(), 8);
    EXPECT_DOUBLE_EQ(fur->alpha(), 1);
    // The neighbour is 100 away, out of reach of the dryer's circle of radius 20, so it must stay
    // unseen.
    EXPECT_DOUBLE_EQ(other->alpha(), 0);
    // Released, the tuft fades away again.
    s.release();
    s.h.tick(7);
    EXPECT_DOUBLE_EQ(fur->alpha(), 0);
}

// With no tufts the target is 0 and is met from the start, but a tick without the button held must
// not end the scene; the first pressed one does.
TEST(DryerSceneTest, WithoutTuftsTheFirstPressedTickEndsTheScene) {
    Scene<GameStep6> s(0, 0, 0);
    EXPECT_EQ(s.bar()->total(), 0);
    s.h.tick();
    EXPECT_FALSE(s.nextShown());
    s.press();
    s.h.tick();
    EXPECT_TRUE(s.nextShown());
}

} // namespace
} // namespace game
