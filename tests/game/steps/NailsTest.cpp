// The nail-clipping scene on a small paw built from a test manifest.
#include <gtest/gtest.h>

#include "game/shell/GameFixtures.h"
#include "game/steps/SceneFixture.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Pointer.h"
#include "runtime/testing/Harness.h"
#include "steps/GameStep9.h"
#include "ui/ProgressBar.h"

namespace game {
namespace {

// The paw stands at stage (300, 300); its outline covers -52..52 on both axes. Two nails stick
// out together on the left, one on the right.
const std::string kManifest = R"(
symbols:
)" + test::kBarAndNextSymbols + R"(
  Zone:
    layers: [{keyframes: [{frame: 1, shape: {rect: [-52, -52, 104, 104], fill: "#ffcccc"}}]}]
  Blade:
    frames: 4
    layers: [{keyframes: [{frame: 1, to: 4, shape: {rect: [0, -3, 30, 6], fill: "#cc3366"}}]}]
  Spring:
    layers: [{keyframes: [{frame: 1, shape: {rect: [20, -2, 10, 4], fill: "#888888"}}]}]
  Edge:
    layers: [{keyframes: [{frame: 1, shape: {rect: [-3, -3, 6, 6], fill: "#000000"}}]}]
  Nail:
    class: IPetNail
    frames: 2
    layers:
      - keyframes:
          - {frame: 1, to: 1, shape: {rect: [-4, -2, 8, 4], fill: "#ffffff"}}
          - {frame: 2, to: 2, shape: {rect: [-2, -2, 4, 4], fill: "#ffffff"}}
  Paw:
    frames: 11
    layers:
      - keyframes: [{frame: 1, to: 11, name: zonePaw, symbol: Zone}]
      - keyframes: [{frame: 1, to: 11, name: nail1, symbol: Nail, x: -70, y: 0}]
      - keyframes: [{frame: 1, to: 11, name: nail2, symbol: Nail, x: -70, y: 4}]
      - keyframes: [{frame: 1, to: 11, name: nail3, symbol: Nail, x: 70, y: 0}]
      - keyframes: [{frame: 1, to: 11, name: clip3, symbol: Spring, x: 200, y: -150}]
      - keyframes: [{frame: 1, to: 11, name: clip2, symbol: Blade, x: 200, y: -150}]
      - keyframes: [{frame: 1, to: 11, name: clip1, symbol: Blade, x: 200, y: -150}]
      - keyframes: [{frame: 1, to: 11, name: clip4, symbol: Edge, x: 200, y: -150}]
  NailScene:
    layers:
      - keyframes: [{frame: 1, name: pet, symbol: Next, x: 700, y: 600}]
      - keyframes: [{frame: 1, name: petPaw, symbol: Paw, x: 300, y: 300}]
)" + test::kBarAndNextLayers;

// Loads the paw manifest and starts the nail step on it. The base class supplies the harness, so
// the member initialisers can already set up the sounds and create the step before the constructor
// body loads the scene and plays it. Tests steer with pointAt, let ticks pass, and read positions
// and frames back from the paw's parts.
struct NailScene : test::ManifestScene {
    NailScene() {
        load(kManifest, "NailScene");
        step->play(main);
    }
    std::shared_ptr<rt::MovieClip> part(const std::string& name) { return h.find<rt::MovieClip>("main.petPaw." + name); }
    // Reads clip1 in the paw's own space, the same space pointAt takes, so the two can be compared
    // directly. Before the first move this gives x 200 from the manifest.
    rt::Point clippers() { return {part("clip1")->x(), part("clip1")->y()}; }
    // The pointer at a point of the paw's own space.
    void pointAt(double x, double y) { h.pointerMove(300 + x, 300 + y); }
    int nailFrame(int i) { return part("nail" + std::to_string(i))->currentFrame(); }

    rt::FakeSoundBackend& fake = test::sounds(h.runtime(), {{"pop", 200}, {"nail", 100}});
    std::shared_ptr<GameStep9> step = std::make_shared<GameStep9>();
};

// The pointer is moved before each odd tick, which must leave the clippers where they were, and
// the following even tick must bring them to it. The points used lie outside the outline in x, so
// no push-out alters the result.
TEST(NailSceneTest, TheClippersMoveOnEverySecondTickOnly) {
    NailScene s;
    s.pointAt(100, 20);
    s.h.tick(); // 1st
    EXPECT_DOUBLE_EQ(s.clippers().x, 200);
    s.h.tick(); // 2nd
    EXPECT_DOUBLE_EQ(s.clippers().x, 100);
    EXPECT_DOUBLE_EQ(s.clippers().y, 20);
    s.pointAt(120, 30);
    s.h.tick(); // 3rd
    EXPECT_DOUBLE_EQ(s.clippers().x, 100);
    s.h.tick(); // 4th
    EXPECT_DOUBLE_EQ(s.clippers().x, 120);
    s.pointAt(140, 30);
    s.h.tick(); // 5th
    EXPECT_DOUBLE_EQ(s.clippers().x, 120);
    s.h.tick(); // 6th
    EXPECT_DOUBLE_EQ(s.clippers().x, 140);
}

TEST(NailSceneTest, OverThePawTheClippersArePushedOutOnTheirOwnSideAndMirroredBySide) {
    NailScene s;
    struct Case {
        rt::Point pointer;
        rt::Point expected;
        double facing;
    };
    // Inside the outline the clippers go to the first multiple of 5 past its edge, on the side
    // of clip1, at the pointer's height.
    const Case cases[] = {{{10, 20}, {55, 20}, 1},    {{-100, 0}, {-100, 0}, -1}, {{-10, 5}, {-55, 5}, -1},
                          {{30, -7}, {-55, -7}, -1},  {{90, 0}, {90, 0}, 1},      {{-40, 12}, {55, 12}, 1}};
    for (const auto& c : cases) {
        s.pointAt(c.pointer.x, c.pointer.y);
        // The clippers move on every second tick, so two ticks always contain exactly one move.
        s.h.tick(2);
        EXPECT_DOUBLE_EQ(s.clippers().x, c.expected.x) << "pointer " << c.pointer.x << "," << c.pointer.y;
        EXPECT_DOUBLE_EQ(s.clippers().y, c.expected.y);
        // All four parts must share one x and one facing, otherwise the clippers would come apart
        // when they change sides.
        for (const char* name : {"clip1", "clip2", "clip3", "clip4"}) {
            EXPECT_DOUBLE_EQ(s.part(name)->x(), c.expected.x) << name;
            EXPECT_DOUBLE_EQ(s.part(name)->scaleX(), c.facing) << name;
        }
    }
    // clip1 standing at x 0 counts as the left side.
    s.part("clip1")->setX(0);
    // This pointer is inside the outline, so the clippers must be pushed out, and the x of 0 set
    // above decides the direction.
    s.pointAt(0, 0);
    s.h.tick(2);
    EXPECT_DOUBLE_EQ(s.clippers().x, -55);
}

TEST(NailSceneTest, NailsUnderTheEdgeAreClippedOneATickOnlyWhilePressed) {
    NailScene s;
    EXPECT_EQ(s.main->getChildAs<ProgressBar>("progressBar")->total(), 3);
    // The edge reaches 3 units each way and so covers y -1 to 5 here. That touches nail1 (y -2 to
    // 2) and nail2 (y 2 to 6) together, which is what lets the test show that they are clipped one
    // at a time.
    s.pointAt(-70, 2);
    s.h.tick(4); // over both left nails, not pressed
    EXPECT_EQ(s.nailFrame(1), 1);
    EXPECT_EQ(s.nailFrame(2), 1);
    s.press();
    // The two nails go on two consecutive ticks, so clipping runs on every tick although the
    // clippers move only on every second one.
    s.h.tick();
    EXPECT_EQ(s.nailFrame(1), 2);
    EXPECT_EQ(s.nailFrame(2), 1);
    EXPECT_EQ(test::playsOf(s.fake, "nail"), 1);
    s.h.tick();
    EXPECT_EQ(s.nailFrame(2), 2);
    EXPECT_EQ(test::playsOf(s.fake, "nail"), 2);
    // A clipped nail still lies under the edge in its shorter second frame, but it must not be
    // clipped or heard again.
    s.h.tick(3);
    EXPECT_EQ(test::playsOf(s.fake, "nail"), 2);
    EXPECT_FALSE(s.nextShown());
    s.pointAt(70, 0);
    // The button is still held from before. The move takes at most two ticks, which leaves the
    // third for clipping the last nail.
    s.h.tick(3);
    EXPECT_EQ(s.nailFrame(3), 2);
    EXPECT_TRUE(s.nextShown());
    EXPECT_EQ(s.main->getChildAs<ProgressBar>("progressBar")->value(), 3);
}

// Round 0 presses in the running scene and then clips all the nails. Round 1 repeats the same
// checks with the scene already finished.
TEST(NailSceneTest, EveryPressSnapsTheBladesAlsoAfterTheSceneIsDone) {
    NailScene s;
    for (int round = 0; round < 2; ++round) {
        s.h.tick(2);
        EXPECT_NE(s.part("clip1")->currentFrame(), 1); // the blades run on by themselves
        s.press();
        // Read straight after the press with no tick between, because the blades keep playing and
        // would leave frame 1 again.
        EXPECT_EQ(s.part("clip1")->currentFrame(), 1);
        EXPECT_EQ(s.part("clip2")->currentFrame(), 1);
        EXPECT_TRUE(s.part("clip1")->isPlaying());
        EXPECT_EQ(s.part("clip3")->currentFrame(), 1);
        // Releases where the pointer already is, so letting go does not also move the clippers.
        const auto p = s.h.runtime().pointer().position();
        s.h.pointerUp(p.x, p.y);
        if (round == 0) {
            // From y 2 the left stop reaches nail1 and nail2 and the right stop reaches nail3. Two
            // ticks bring the clippers over, and three pressed ticks are enough for the two nails
            // on the left.
            for (const double x : {-70.0, 70.0}) {
                s.pointAt(x, 2);
                s.h.tick(2);
                s.press();
                s.h.tick(3);
                // The same paw point in stage coordinates: the paw stands at (300, 300), so y 2
                // becomes 302.
                s.h.pointerUp(300 + x, 302);
            }
            // Round 1 means something only if the scene has really ended, so the test stops here
            // otherwise.
            ASSERT_TRUE(s.nextShown());
        }
    }
}

} // namespace
} // namespace game
