// The brush and tooth-brush scenes on small frames built from a test manifest.
#include <gtest/gtest.h>

#include "game/shell/GameFixtures.h"
#include "game/steps/SceneFixture.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Pointer.h"
#include "runtime/testing/Harness.h"
#include "steps/GameStep7.h"
#include "steps/GameStep8.h"
#include "tools/FoamBubble.h"
#include "tools/PetHair.h"
#include "ui/MathUtils.h"
#include "ui/ProgressBar.h"

namespace game {
namespace {

// The pet is two squares, so that (200, 200) lies in its box but off its shape. The head's teeth
// area covers 0..400 x 250..350; three stains sit at y 300, x 0, 200 and 400.
const std::string kManifest = R"(
symbols:
)" + test::kBarAndNextSymbols + R"(
  Strand:
    layers: [{keyframes: [{frame: 1, shape: {rect: [-1, -8, 2, 16], fill: "#333333"}}]}]
  PetHair:
    class: PetHair
    layers: [{keyframes: [{frame: 1, name: a, symbol: Strand}]}]
  Puff:
    layers: [{keyframes: [{frame: 1, shape: {circle: [0, 0, 4], fill: "#ffffff"}}]}]
  FoamBubble:
    class: FoamBubble
    layers: [{keyframes: [{frame: 1, name: a, symbol: Puff}]}]
  ToothBrushBox:
    layers: [{keyframes: [{frame: 1, shape: {rect: [-24, -24, 48, 48], fill: "#ffffff", fillAlpha: 0}}]}]
  BrushTool:
    class: Brush
    layers: [{keyframes: [{frame: 1, shape: {rect: [-10, -4, 20, 8], fill: "#aa6633"}}]}]
  ToothTool:
    class: ToothBrush
    layers: [{keyframes: [{frame: 1, shape: {rect: [-2, -2, 4, 4], fill: "#66aaff"}}]}]
  Pet:
    frames: 11
    layers:
      - keyframes: [{frame: 1, to: 11, shape: {rect: [0, 0, 100, 100], fill: "#ffcc99"}}]
      - keyframes: [{frame: 1, to: 11, shape: {rect: [300, 300, 100, 100], fill: "#ffcc99"}}]
  StainClip:
    layers: [{keyframes: [{frame: 1, shape: {circle: [0, 0, 5], fill: "#aa8800"}}]}]
  Dirt:
    layers:
      - keyframes: [{frame: 1, name: s0, symbol: StainClip, x: 0, y: 300}]
      - keyframes: [{frame: 1, name: s1, symbol: StainClip, x: 200, y: 300}]
      - keyframes: [{frame: 1, name: s2, symbol: StainClip, x: 400, y: 300}]
  TeethArea:
    layers: [{keyframes: [{frame: 1, shape: {rect: [0, 250, 400, 100], fill: "#ffffff"}}]}]
  Head:
    frames: 11
    layers:
      - keyframes: [{frame: 1, to: 11, name: toothGr, symbol: TeethArea}]
      - keyframes: [{frame: 1, to: 11, name: toothDirt, symbol: Dirt}]
  BrushScene:
    layers:
      - keyframes: [{frame: 1, name: pet, symbol: Pet}]
)" + test::kBarAndNextLayers + R"(
      - keyframes: [{frame: 1, name: brush, symbol: BrushTool, x: 900, y: 400}]
  ToothScene:
    layers:
      - keyframes: [{frame: 1, name: pet, symbol: Pet, x: 600, y: 600, scaleX: 0.2, scaleY: 0.2}]
      - keyframes: [{frame: 1, name: petHead, symbol: Head}]
)" + test::kBarAndNextLayers + R"(
      - keyframes: [{frame: 1, name: toothBrush, symbol: ToothTool, x: 900, y: 400}]
)";

// The pointer starts where the tool is placed, so that the drag does not move it at first.
template <class Step>
struct Scene : test::ManifestScene {
    explicit Scene(const std::string& symbol, rt::Point toolAt = {900, 400}) {
        MathUtils::setRandomSource([] { return 0.5; });
        load(kManifest, symbol);
        h.pointerMove(toolAt.x, toolAt.y);
        step = std::make_shared<Step>();
        step->play(main);
    }
    std::shared_ptr<rt::DisplayObject> stain(int i) { return h.findObject("main.petHead.toothDirt.s" + std::to_string(i)); }
    template <class T>
    int countIn(const std::string& path) {
        int n = 0;
        for (const auto& c : h.find<rt::DisplayObjectContainer>(path)->children()) n += dynamic_cast<T*>(c.get()) != nullptr;
        return n;
    }
    // One tick with the pointer (and the tool) at a point.
    void moveTo(double x, double y) {
        h.pointerMove(x, y);
        h.tick();
    }

    rt::FakeSoundBackend& fake = test::sounds(h.runtime(), {{"pop", 200}, {"brush", 100}, {"toothBrush", 300}});
    std::shared_ptr<Step> step;
};

// ---- brush

TEST(BrushSceneTest, HoldingStillInThePetsBoxShedsAHairATickAndEndsOnTheFiftieth) {
    Scene<GameStep7> s("BrushScene");
    EXPECT_EQ(s.bar()->total(), 50);
    s.moveTo(200, 200); // in the box, off the drawn squares
    s.h.tick(3);        // not pressed
    EXPECT_EQ(s.countIn<PetHair>("main.pet"), 0);
    s.press();
    s.h.tick(49);
    EXPECT_EQ(s.step->hairIndex(), 49);
    EXPECT_EQ(s.countIn<PetHair>("main.pet"), 49);
    EXPECT_FALSE(s.nextShown());
    s.h.tick();
    EXPECT_TRUE(s.nextShown());
    EXPECT_EQ(s.bar()->value(), 50);
    // Done: still shedding, without a second next button.
    s.h.tick(5);
    EXPECT_EQ(s.step->hairIndex(), 55);
    EXPECT_EQ(test::playsOf(s.fake, "pop"), 1);
}

TEST(BrushSceneTest, OutsideThePetsBoxNothingFallsAndTheBrushIsSilent) {
    Scene<GameStep7> s("BrushScene");
    s.press();
    for (int i = 0; i < 8; ++i) s.moveTo(600 + 30 * (i % 2), 600);
    EXPECT_EQ(s.step->hairIndex(), 0);
    EXPECT_EQ(test::playsOf(s.fake, "brush"), 0);
    for (int i = 0; i < 3; ++i) s.moveTo(200 + 30 * (i % 2), 200);
    EXPECT_GT(s.step->hairIndex(), 0);
    EXPECT_EQ(test::playsOf(s.fake, "brush"), 1);
}

// ---- tooth brush

TEST(ToothBrushSceneTest, AMoveOfMoreThanTenUnitsOpensABurstAndExactlyTenDoesNot) {
    for (const double move : {10.0, 10.1}) {
        Scene<GameStep8> s("ToothScene", {200, 300}); // placed on the middle stain
        EXPECT_EQ(s.bar()->total(), 3);
        s.press();
        s.h.tick(2); // still: nothing
        s.moveTo(200 + move, 300);
        s.h.tick(4);
        EXPECT_EQ(s.stain(1)->alpha() <= 0, move > 10) << "move " << move;
        EXPECT_GT(s.stain(0)->alpha(), 0);
    }
}

TEST(ToothBrushSceneTest, AStrokeEnteringTheStainsOpensABurstAndTheProbeLandsHalfwayAlongTheStroke) {
    Scene<GameStep8> s("ToothScene");
    s.press();
    s.moveTo(150, 340); // off the stains: the stored point stays at the start
    // Slowly into the stains: the first tick over them compares with the start far away.
    for (double y = 335; y >= 300; y -= 5) s.moveTo(150, y);
    // Quick strokes between 150 and 250: each probe lands at 200, out of reach of either end.
    for (int i = 0; i < 8; ++i) s.moveTo(i % 2 == 0 ? 250 : 150, 300);
    EXPECT_LE(s.stain(1)->alpha(), 0);
    EXPECT_GT(s.stain(0)->alpha(), 0);
    EXPECT_GT(s.stain(2)->alpha(), 0);
    EXPECT_EQ(s.bar()->value(), 1);
    EXPECT_FALSE(s.nextShown());
    EXPECT_GT(s.countIn<FoamBubble>("main.petHead"), 0);
    EXPECT_FALSE(s.h.findObject("main.ToothBrushBox")); // probes do not stay
}

TEST(ToothBrushSceneTest, CleaningTheLastStainShowsTheNextButton) {
    Scene<GameStep8> s("ToothScene");
    s.press();
    for (const double x : {0.0, 200.0, 400.0})
        for (int i = 0; i < 6; ++i) s.moveTo(x + (i % 2 == 0 ? 8 : -8), 300);
    for (int i = 0; i < 3; ++i) EXPECT_LE(s.stain(i)->alpha(), 0) << "stain " << i;
    EXPECT_EQ(s.bar()->value(), 3);
    EXPECT_TRUE(s.nextShown());
    EXPECT_TRUE(s.h.logContains("has clear"));
}

TEST(ToothBrushSceneTest, FoamOnlyOverTheTeethOnEveryPressedTick) {
    Scene<GameStep8> s("ToothScene");
    s.moveTo(300, 200); // above the teeth area
    s.press();
    s.h.tick(3);
    EXPECT_EQ(s.countIn<FoamBubble>("main.petHead"), 0);
    s.moveTo(300, 260);
    const int arrived = s.countIn<FoamBubble>("main.petHead");
    s.h.tick(3); // held still
    EXPECT_EQ(s.countIn<FoamBubble>("main.petHead"), arrived + 3);
}

} // namespace
} // namespace game
