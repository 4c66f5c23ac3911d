// The petting scene on a small pet built from a test manifest.
#include <gtest/gtest.h>

#include <string>

#include "common/API.h"
#include "game/shell/GameFixtures.h"
#include "game/steps/SceneFixture.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Pointer.h"
#include "runtime/testing/Harness.h"
#include "steps/GameStep13.h"
#include "tools/PetLoveCircle.h"
#include "ui/ProgressBar.h"

namespace game {
namespace {

// Spots of radius 20 at (100, 100), (300, 100), (100, 300) and (300, 300), as many as asked.
std::string manifest(int spots) {
    // The pieces are joined as plain text, so their indentation has to fit: the shared symbols
    // start two spaces in, under symbols, and the spot layers added below start six spaces in,
    // under Pet's layers. Pet therefore has to be the last symbol before the loop.
    std::string yaml = R"(
symbols:
)" + test::kBarAndNextSymbols + R"(
  Spot:
    class: PetLoveCircle
    layers: [{keyframes: [{frame: 1, shape: {circle: [0, 0, 20], fill: "#ff0000"}}]}]
  Heart:
    class: Heart
    frames: 80
    layers: [{keyframes: [{frame: 1, to: 80, shape: {circle: [0, 0, 10], fill: "#ff3366"}}]}]
  Hand:
    layers: [{keyframes: [{frame: 1, shape: {rect: [-10, -10, 30, 40], fill: "#ffddbb"}}]}]
  Pet:
    frames: 11
    layers:
      - keyframes: [{frame: 1, to: 11, shape: {rect: [0, 0, 400, 400], fill: "#ffcc99"}}]
)";
    // Positions are in the pet's own coordinates, and Scene puts the pet at (100, 50), so spot0 at
    // (100, 100) lies at (200, 150) in the scene. The table has four rows, so spots must not
    // exceed 4.
    const double at[4][2] = {{100, 100}, {300, 100}, {100, 300}, {300, 300}};
    for (int i = 0; i < spots; ++i)
        yaml += "      - keyframes: [{frame: 1, to: 11, name: spot" + std::to_string(i) + ", symbol: Spot, x: " +
                std::to_string(at[i][0]) + ", y: " + std::to_string(at[i][1]) + "}]\n";
    // Scene starts at symbol level and so closes Pet's layer list; no spot can be appended after
    // this.
    yaml += R"(
  Scene:
    layers:
      - keyframes: [{frame: 1, name: pet, symbol: Pet, x: 100, y: 50}]
)" + test::kBarAndNextLayers + R"(
      - keyframes: [{frame: 1, name: hands, symbol: Hand, x: 800, y: 600}]
)";
    return yaml;
}

struct PettingScene : test::ManifestScene {
    // The members declared below are initialised before this body runs, so the sounds are
    // registered and the step exists by the time the scene is loaded and played. The listener goes
    // in before play, so an event sent during play would be counted too.
    explicit PettingScene(int spots = 4) {
        load(manifest(spots), "Scene");
        API::eventListener().add(GameType::NEXT_GAME, rt::Listener::function("count", [this](rt::Event&) { ++sent; }));
        step->play(main);
    }
    std::shared_ptr<rt::MovieClip> pet() { return main->getChildAs<rt::MovieClip>("pet"); }
    std::shared_ptr<PetLoveCircle> spot(int i) { return pet()->getChildAs<PetLoveCircle>("spot" + std::to_string(i)); }
    // Which spot is active is not fixed here, so the tests ask for it. The null check lets the
    // loop run to 4 on a pet built with fewer spots; -1 means that no spot is visible.
    int activeIndex() {
        for (int i = 0; i < 4; ++i)
            if (spot(i) && spot(i)->visible()) return i;
        return -1;
    }
    // Stage point of a spot's centre.
    rt::Point centreOf(int i) { return spot(i)->localToGlobal({0, 0}); }
    // The button is held for the given number of ticks and let go without a tick after it, so the
    // checks that follow see the state left by the last held tick.
    void pressAt(rt::Point p, int ticks = 2) {
        h.pointerMove(p.x, p.y);
        h.tick(); // the hand follows
        h.pointerDown(p.x, p.y);
        h.tick(ticks);
        h.pointerUp(p.x, p.y);
    }
    int hearts() {
        int n = 0;
        // The comparison adds 1 or 0 per child. Direct children of the pet are searched, nothing
        // deeper, so a heart counts only while it is attached to the pet itself.
        for (const auto& c : pet()->children()) n += dynamic_cast<Heart*>(c.get()) != nullptr;
        return n;
    }

    // The harness h belongs to the base struct and is already built when this initialiser uses its
    // runtime.
    rt::FakeSoundBackend& fake = test::sounds(h.runtime(), {{"pop", 200}, {"loveSound", 500}});
    std::shared_ptr<GameStep13> step = std::make_shared<GameStep13>();
    int sent = 0;
};

TEST(PettingSceneTest, OnlyTheActiveSpotAnswersAndOnlyWithThePointerHeld) {
    PettingScene s;
    const int active = s.activeIndex();
    ASSERT_GE(active, 0);
    // The pet has four spots, but the step keeps just the one to be petted in its list; the bar's
    // total of 1 further down agrees with it.
    EXPECT_EQ(s.step->circleList().size(), 1u);
    EXPECT_FALSE(s.nextShown());
    EXPECT_FALSE(s.bar()->visible());
    EXPECT_FALSE(rt::Mouse::visible());
    // Hovering over it does nothing.
    s.h.pointerMove(s.centreOf(active).x, s.centreOf(active).y);
    s.h.tick(5);
    EXPECT_EQ(s.hearts(), 0);
    // Pressing on the hidden spots does nothing either.
    for (int i = 0; i < 4; ++i)
        if (i != active) s.pressAt(s.centreOf(i), 4);
    EXPECT_EQ(s.hearts(), 0);
    EXPECT_EQ(test::playsOf(s.fake, "loveSound"), 0);
    EXPECT_FALSE(s.nextShown());

    // A single held tick has to be enough for the heart, the sound, the next button, the full bar
    // and the return of the system cursor.
    s.pressAt(s.centreOf(active), 1);
    ASSERT_EQ(s.hearts(), 1);
    EXPECT_EQ(test::playsOf(s.fake, "loveSound"), 1);
    EXPECT_TRUE(s.nextShown());
    EXPECT_TRUE(s.bar()->visible());
    EXPECT_EQ(s.bar()->total(), 1);
    EXPECT_EQ(s.bar()->value(), 1);
    EXPECT_FALSE(s.main->getChildByName("hands")->visible());
    EXPECT_TRUE(rt::Mouse::visible());
}

TEST(PettingSceneTest, TheHeartRisesWhereTheHandWasAndLeavesOnItsEightiethFrame) {
    PettingScene s;
    const auto p = s.centreOf(s.activeIndex());
    // The offset (7, -5) is about 8.6 units long, well inside the spot's radius of 20, so the
    // press still hits while the hand and the spot's centre can be told apart.
    s.h.pointerMove(p.x + 7, p.y - 5);
    s.h.tick();
    s.h.pointerDown(p.x + 7, p.y - 5);
    s.h.tick();
    std::shared_ptr<Heart> heart;
    // Holding the heart by shared pointer keeps it alive after it leaves the pet, so its parent
    // can still be checked at the end.
    for (const auto& c : s.pet()->children())
        if (auto h = std::dynamic_pointer_cast<Heart>(c)) heart = h;
    ASSERT_TRUE(heart);
    // The heart's position is in the pet's coordinates and has to be converted before it is
    // compared with the stage point of the press.
    const auto at = s.pet()->localToGlobal({heart->x(), heart->y()});
    EXPECT_NEAR(at.x, p.x + 7, 1e-9);
    EXPECT_NEAR(at.y, p.y - 5, 1e-9);
    EXPECT_EQ(heart->currentFrame(), 1);
    // The heart shows frame 1 after the tick that made it, so 78 more bring it to 79, still
    // attached. The next tick is the eightieth frame, on which it is gone.
    s.h.tick(78);
    EXPECT_EQ(heart->currentFrame(), 79);
    EXPECT_TRUE(heart->parent());
    s.h.tick();
    EXPECT_FALSE(heart->parent());
    EXPECT_EQ(s.hearts(), 0);
}

TEST(PettingSceneTest, TheBarLeavesHalfASecondAfterTheNextButton) {
    PettingScene s;
    s.pressAt(s.centreOf(s.activeIndex()), 1);
    ASSERT_TRUE(s.nextShown());
    // At 450 ms the half second is not over, so the bar must still be wider than half. The 2000 ms
    // that follow leave ample time for both the wait and the shrinking to exactly 0.
    s.h.advance(450);
    EXPECT_GT(s.bar()->scaleX(), 0.5);
    s.h.advance(2000);
    EXPECT_DOUBLE_EQ(s.bar()->scaleX(), 0);
}

TEST(PettingSceneTest, AfterTheHeartPressesChangeNothingAndTheNextButtonMovesOnOnce) {
    PettingScene s;
    s.pressAt(s.centreOf(s.activeIndex()), 1);
    for (int i = 0; i < 4; ++i) s.pressAt(s.centreOf(i), 2);
    EXPECT_EQ(s.hearts(), 1);
    EXPECT_EQ(test::playsOf(s.fake, "pop"), 1);
    EXPECT_FALSE(s.main->getChildByName("hands")->visible());
    // The next button covers x 940 to 1000 and y 20 to 80, so both clicks land on it. The second
    // must neither send the event nor play the pop again: the count goes from 1 to 2, not 3.
    s.h.click(960, 40);
    s.h.click(960, 40);
    EXPECT_EQ(s.sent, 1);
    EXPECT_EQ(test::playsOf(s.fake, "pop"), 2);
    s.step->dispose();
}

TEST(PettingSceneTest, APetWithFewerThanThreeSpotsIsStillPlayable) {
    // Only spot0 and spot1 exist. The step notes the shortage in the log under its own name and
    // still makes one of the two active.
    PettingScene s(2);
    EXPECT_TRUE(s.h.logContains("GameStep13"));
    const int active = s.activeIndex();
    ASSERT_GE(active, 0);
    s.pressAt(s.centreOf(active), 1);
    EXPECT_TRUE(s.nextShown());
}

} // namespace
} // namespace game
