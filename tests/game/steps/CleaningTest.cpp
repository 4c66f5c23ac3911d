// The flies, sponge and shower scenes on small scene frames built from a test manifest.
#include <gtest/gtest.h>

#include "common/API.h"
#include "game/steps/SceneFixture.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Pointer.h"
#include "runtime/media/Sound.h"
#include "runtime/testing/Harness.h"
#include "steps/GameStep2.h"
#include "steps/GameStep3.h"
#include "steps/GameStep4.h"
#include "tools/Bubble.h"
#include "tools/HouseFly.h"
#include "ui/CursorManager.h"
#include "ui/MathUtils.h"
#include "ui/ProgressBar.h"

namespace game {
namespace {

// Zones of 44 x 44 in rows of ten below the wash area (which covers 0..400 x 0..400).
rt::Point zoneCentre(int i) { return {10 + (i % 10) * 50 + 22.0, 500 + (i / 10) * 50 + 22.0}; }

// Builds one manifest with the sponge, shower and flies scenes and their symbols, so a fixture can
// load whichever it names. zones sets how many boxes the sponge pet gets; tailZoneFirst gives box0
// the TailBox class in place of IBox. YAML goes by indentation, so each joined piece has to carry
// on at the depth where the one before stopped.
std::string manifest(int zones, bool tailZoneFirst = false) {
    std::string yaml = R"(
symbols:
  Zone:
    class: IBox
    layers: [{keyframes: [{frame: 1, shape: {rect: [0, 0, 44, 44], fill: "#ff00ff"}}]}]
  TailZone:
    class: TailBox
    layers: [{keyframes: [{frame: 1, shape: {rect: [0, 0, 44, 44], fill: "#ff00ff"}}]}]
  Tail:
    frames: 6
    layers: [{keyframes: [{frame: 1, shape: {rect: [0, 0, 20, 20], fill: "#663300"}}]}]
  Part:
    frames: 11
    layers: [{keyframes: [{frame: 1, shape: {rect: [0, 0, 20, 20], fill: "#663300"}}]}]
  Content:
    frames: 4
    layers: [{keyframes: [{frame: 1, shape: {circle: [0, 0, 10], fill: "#ffffff"}}]}]
  Bubble:
    class: Bubble
    layers: [{keyframes: [{frame: 1, symbol: Content, name: content}]}]
)" + test::kBarAndNextSymbols + R"(
  Foam:
    layers: [{keyframes: [{frame: 1, shape: {rect: [0, 0, 1, 1], fill: "#ffffff", fillAlpha: 0}}]}]
  SpongeTool:
    class: Sponge
    layers: [{keyframes: [{frame: 1, shape: {rect: [-20, -10, 40, 20], fill: "#ffee00"}}]}]
  ShowerTool:
    class: Shower
    layers:
      - keyframes: [{frame: 1, name: b, shape: {rect: [-30, -30, 60, 60], fill: "#88ccff"}}]
  Stain:
    class: Waterstain
    layers: [{keyframes: [{frame: 1, name: a, symbol: StainBody}]}]
  StainBody:
    layers: [{keyframes: [{frame: 1, name: a, symbol: Shine}]}]
  Shine:
    frames: 8
    layers: [{keyframes: [{frame: 1, shape: {circle: [0, 0, 5], fill: "#ffffff"}}]}]
  DripClip:
    class: Drip
    frames: 8
    layers: [{keyframes: [{frame: 1, shape: {circle: [0, 0, 3], fill: "#88ccff"}}]}]
  Fly:
    class: HouseFly
    frames: 2
    layers: [{keyframes: [{frame: 1, shape: {circle: [0, 0, 8], fill: "#000000"}}]}]
  Swatter:
    class: Beat
    frames: 4
    labels: {hit: 3}
    layers: [{keyframes: [{frame: 1, name: gr, shape: {rect: [-30, -30, 60, 60], fill: "#ff0000"}}]}]
  Block:
    layers: [{keyframes: [{frame: 1, shape: {rect: [0, 0, 10, 10], fill: "#000000"}}]}]
  SpongePet:
    frames: 11
    layers:
      - keyframes: [{frame: 1, name: gr, shape: {rect: [0, 0, 400, 400], fill: "#ffcc99"}}]
      - keyframes: [{frame: 1, name: tail, symbol: Tail, x: 800, y: 300}]
)";
    // SpongePet is the last symbol opened above, so these lines lengthen its layer list; the six
    // spaces match its other entries.
    for (int i = 0; i < zones; ++i) {
        // The zone's shape starts at its own origin, so 22 is taken off the centre to get its
        // corner. Zone 12 has its centre at (132, 572) and is placed at (110, 550).
        const auto c = zoneCentre(i);
        yaml += "      - keyframes: [{frame: 1, name: box" + std::to_string(i) + ", symbol: " +
                ((tailZoneFirst && i == 0) ? "TailZone" : "Zone") + ", x: " + std::to_string(c.x - 22) +
                ", y: " + std::to_string(c.y - 22) + "}]\n";
    }
    // In the shower pet, water1 and drip1 stand close together so that one spray covers both,
    // while water2 is far off and stays dry.
    yaml += R"(
  ShowerPet:
    frames: 11
    layers:
      - keyframes: [{frame: 1, name: water1, symbol: Stain, x: 100, y: 100}]
      - keyframes: [{frame: 1, name: drip1, symbol: DripClip, x: 110, y: 110}]
      - keyframes: [{frame: 1, name: water2, symbol: Stain, x: 700, y: 600}]
  FliesPet:
    layers:
      - keyframes: [{frame: 1, name: mc1, symbol: Part}]
      - keyframes: [{frame: 1, name: mc2, symbol: Part}]
  SpongeScene:
    layers:
      - keyframes: [{frame: 1, name: pet, symbol: SpongePet}]
      - keyframes: [{frame: 1, name: blankMC, symbol: Foam}]
)" + test::kBarAndNextLayers + R"(
      - keyframes: [{frame: 1, name: sponge, symbol: SpongeTool, x: 330, y: 40}]
  ShowerScene:
    layers:
      - keyframes: [{frame: 1, name: pet, symbol: ShowerPet}]
      - keyframes: [{frame: 1, name: blankMC, symbol: Foam}]
)" + test::kBarAndNextLayers + R"(
      - keyframes: [{frame: 1, name: shower, symbol: ShowerTool, x: 330, y: 40}]
  FliesScene:
    layers:
      - keyframes: [{frame: 1, name: pet, symbol: FliesPet}]
      - keyframes: [{frame: 1, name: b2, symbol: Block, x: -900}]
      - keyframes: [{frame: 1, name: b3, symbol: Block, x: -900}]
      - keyframes: [{frame: 1, name: b4, symbol: Block, x: -900}]
      - keyframes: [{frame: 1, name: fly1, symbol: Fly, x: 100, y: 200}]
      - keyframes: [{frame: 1, name: fly2, symbol: Fly, x: 200, y: 200}]
      - keyframes: [{frame: 1, name: fly3, symbol: Fly, x: 300, y: 200}]
)" + test::kBarAndNextLayers + R"(
      - keyframes: [{frame: 1, name: beat, symbol: Swatter, x: 330, y: 40}]
)";
    return yaml;
}

// A scene frame on a fresh runtime, with the scene playing on it.
template <class Step>
struct SceneFixture : test::ManifestScene {
    explicit SceneFixture(const std::string& symbol, int zones = 0, bool tailZoneFirst = false) {
        load(manifest(zones, tailZoneFirst), symbol);
        step = std::make_shared<Step>();
        step->play(main);
    }
    // Looks up a named object below main. A missing one is reported by its path and comes back as
    // null; ADD_FAILURE is used because an ASSERT macro cannot stand in a function that returns a
    // value.
    template <class T = rt::DisplayObject>
    std::shared_ptr<T> child(const std::string& path) {
        auto found = h.find<T>("main." + path);
        if (!found) ADD_FAILURE() << "no " << path;
        return found;
    }
    // Holds the pointer at a point for one tick.
    void scrubAt(const rt::Point& p) {
        h.pointerMove(p.x, p.y);
        // Pressed only when not yet down, so that a row of calls is one held press; the caller
        // lets go with pointerUp.
        if (!h.runtime().pointer().isDown()) h.pointerDown(p.x, p.y);
        h.tick();
    }

    std::shared_ptr<Step> step;
};

// ---- sponge

TEST(SpongeSceneTest, FifteenPercentOfTheZonesCutToAWholeNumberEndTheScene) {
    struct Case {
        int zones;
        int needed;
    };
    // 15 percent of 40 is 6, of 46 is 6.9 and cut to 6, of 47 is 7.05 and cut to 7, and of 6 is
    // 0.9 and cut to 0.
    for (const Case c : {Case{40, 6}, Case{46, 6}, Case{47, 7}, Case{6, 0}}) {
        SceneFixture<GameStep3> s("SpongeScene", c.zones);
        EXPECT_EQ(s.bar()->total(), c.needed) << c.zones << " zones";
        for (int i = 0; i < c.needed; ++i) {
            EXPECT_FALSE(s.nextShown()) << c.zones << " zones, " << i << " cleared";
            s.scrubAt(zoneCentre(i));
        }
        // With no zone needed the scene still waits for a pressed tick before it ends.
        if (c.needed == 0) s.scrubAt(zoneCentre(0));
        EXPECT_TRUE(s.nextShown()) << c.zones << " zones";
    }
}

TEST(SpongeSceneTest, OneZoneATickAndOnlyInsideItsBox) {
    SceneFixture<GameStep3> s("SpongeScene", 40);
    auto zone0 = zoneCentre(0);
    s.scrubAt({zone0.x - 22, zone0.y}); // on the zone's left edge: not inside
    EXPECT_EQ(s.step->boxIndex(), 0);
    s.scrubAt(zone0);
    s.scrubAt(zone0); // already cleared
    // boxIndex and the bar count cleared zones, not pressed ticks: two ticks on zone 0 add one.
    EXPECT_EQ(s.step->boxIndex(), 1);
    EXPECT_EQ(s.bar()->value(), 1);
}

TEST(SpongeSceneTest, ClearingTheTailZoneMovesTheTailToItsNextToLastFrame) {
    SceneFixture<GameStep3> s("SpongeScene", 40, true);
    auto tail = s.child<rt::MovieClip>("pet.tail");
    s.scrubAt(zoneCentre(1)); // a plain zone: the tail plays on
    EXPECT_TRUE(tail->isPlaying());
    s.scrubAt(zoneCentre(0));
    // The tail has 6 frames, so the next to last is 5. The extra ticks would carry it off that
    // frame if it were still playing.
    s.h.tick(3);
    EXPECT_EQ(tail->currentFrame(), 5);
    EXPECT_FALSE(tail->isPlaying());
}

TEST(SpongeSceneTest, ScrubbingTheWashAreaLaysFoamAtThePointerOnlyWhilePressed) {
    SceneFixture<GameStep3> s("SpongeScene", 40);
    auto foam = s.child<rt::MovieClip>("blankMC");
    s.h.pointerMove(100, 150);
    s.h.tick(3);
    EXPECT_EQ(foam->numChildren(), 1); // just the layer's own drawing
    s.scrubAt({100, 150});
    s.scrubAt({120, 160});
    s.h.pointerUp(120, 160);
    s.h.tick(3);
    // The layer's drawing plus one bubble for each of the two pressed ticks; the released ticks
    // before and after add none. The bubbles therefore start at child 1.
    ASSERT_EQ(foam->numChildren(), 3);
    auto first = std::dynamic_pointer_cast<Bubble>(foam->getChildAt(1));
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->x(), 100);
    EXPECT_DOUBLE_EQ(first->y(), 150);
    // Size and showNum vary from bubble to bubble, so the checks give ranges: the scale may be 0.5
    // but stays below 1.5, and showNum runs from 1 to 4.
    EXPECT_GE(first->scaleX(), 0.5);
    EXPECT_LT(first->scaleX(), 1.5);
    EXPECT_GE(first->showNum(), 1);
    EXPECT_LE(first->showNum(), 4);
    EXPECT_TRUE(s.bar()->visible());
    EXPECT_DOUBLE_EQ(s.child("pet.gr")->alpha(), 0);
}

TEST(SpongeSceneTest, TheSpongeFollowsThePointerAndHidesOverTheShownNextButton) {
    // Six zones need none cleared, the shortest way to a shown next button.
    SceneFixture<GameStep3> s("SpongeScene", 6);
    auto sponge = s.child("sponge");
    s.scrubAt(zoneCentre(0)); // done at once: no zone needed
    s.h.pointerUp(zoneCentre(0).x, zoneCentre(0).y);
    ASSERT_TRUE(s.nextShown());
    EXPECT_DOUBLE_EQ(sponge->x(), zoneCentre(0).x);
    s.h.pointerMove(970, 50);
    s.h.tick();
    EXPECT_FALSE(sponge->visible());
    s.h.pointerMove(600, 300);
    s.h.tick();
    EXPECT_TRUE(sponge->visible()); // this scene keeps the tool on the pointer
}

// ---- shower

std::shared_ptr<Bubble> addBubble(const std::shared_ptr<rt::MovieClip>& foam, double x, double y) {
    auto bubble = rt::Library::createAs<Bubble>("Bubble");
    bubble->setX(x);
    bubble->setY(y);
    // Set below 1 so that the test can see the starting scene make the bubble opaque.
    bubble->setAlpha(0.3);
    foam->addChild(bubble);
    return bubble;
}

// The scene restarted on a frame whose foam layer already holds the given bubbles.
template <class Fn>
void restartWith(SceneFixture<GameStep4>& s, Fn addBubbles) {
    // The scene makes the foam opaque and sets the bar total when it starts, so the bubbles must
    // be in the layer before play. The first step is disposed before that, so that two scenes do
    // not work on the same frame.
    s.step->dispose();
    addBubbles(s.child<rt::MovieClip>("blankMC"));
    s.step = std::make_shared<GameStep4>();
    s.step->play(s.main);
}

TEST(ShowerSceneTest, ABubbleReachedFiveTimesStaysAtHalfAndHoldsTheScene) {
    SceneFixture<GameStep4> s("ShowerScene");
    std::shared_ptr<Bubble> bubble;
    restartWith(s, [&](auto foam) { bubble = addBubble(foam, 500, 400); });
    EXPECT_DOUBLE_EQ(bubble->alpha(), 1); // made opaque when the scene starts
    EXPECT_EQ(s.bar()->total(), 10);

    // The limit of 30 ends the loop should the spray never reach the bubble; the washTime check
    // below then fails.
    int ticks = 0;
    while (bubble->washTime == 0 && ticks++ < 30) s.scrubAt({500, 400});
    EXPECT_GE(ticks, 9); // nothing counts while the spray fades in
    // The loop stops at the first wash, and four more make five. Alpha goes down from 1 to 0.5, a
    // tenth for each wash, and the 30 released ticks change nothing.
    for (int i = 0; i < 4; ++i) s.scrubAt({500, 400});
    s.h.pointerUp(500, 400);
    s.h.tick(30);
    EXPECT_EQ(bubble->washTime, 5);
    EXPECT_NEAR(bubble->alpha(), 0.5, 1e-9);
    EXPECT_TRUE(bubble->parent());
    EXPECT_FALSE(s.nextShown());

    // Pressing again takes the count from 5 to 10, which fills the bar, and the bubble leaves the
    // layer and so loses its parent. Its alpha is still 0.4 then, so it does not have to fade out
    // fully first.
    ticks = 0;
    while (bubble->parent() && ticks++ < 40) s.scrubAt({500, 400});
    EXPECT_EQ(bubble->washTime, 10);
    EXPECT_NEAR(bubble->alpha(), 0.4, 1e-9);
    EXPECT_EQ(s.bar()->value(), 10);
    EXPECT_TRUE(s.nextShown());
}

TEST(ShowerSceneTest, TheSprayRevealsStainsAndStartsDripsItCovers) {
    SceneFixture<GameStep4> s("ShowerScene");
    auto near = s.child<rt::MovieClip>("pet.water1");
    auto far = s.child<rt::MovieClip>("pet.water2");
    auto drip = s.child<rt::MovieClip>("pet.drip1");
    EXPECT_DOUBLE_EQ(near->alpha(), 0);
    EXPECT_DOUBLE_EQ(drip->alpha(), 0);
    // The 60 x 60 spray shape around (105, 105) reaches from 75 to 135, over the stain at 100 and
    // the drip at 110 but not the stain at (700, 600). Twelve ticks leave room for the spray's
    // fade-in.
    for (int i = 0; i < 12; ++i) s.scrubAt({105, 105});
    EXPECT_DOUBLE_EQ(near->alpha(), 1);
    EXPECT_TRUE(s.child<rt::MovieClip>("pet.water1.a.a")->isPlaying());
    EXPECT_DOUBLE_EQ(drip->alpha(), 1);
    EXPECT_TRUE(drip->isPlaying());
    EXPECT_DOUBLE_EQ(far->alpha(), 0);
}

// With no bubble there is nothing to wash, so the first pressed tick ends the scene without
// waiting for the spray to fade in. Ticks without a press do not end it.
TEST(ShowerSceneTest, AnEmptyFoamLayerEndsTheSceneOnTheFirstPressedTick) {
    SceneFixture<GameStep4> s("ShowerScene");
    s.h.tick(3);
    EXPECT_FALSE(s.nextShown());
    s.scrubAt({600, 300});
    EXPECT_TRUE(s.nextShown());
}

TEST(ShowerSceneTest, TheShowerStaysHiddenAfterThePointerPassedOverTheShownNextButton) {
    SceneFixture<GameStep4> s("ShowerScene");
    auto shower = s.child("shower");
    s.scrubAt({600, 300});
    s.h.pointerUp(600, 300);
    ASSERT_TRUE(s.nextShown());
    // In the sponge scene the tool returns when the pointer leaves the button; with isDrag false
    // it stays hidden and the mouse pointer remains shown.
    EXPECT_FALSE(CursorManager::getInstance()->isDrag());
    s.h.pointerMove(970, 50);
    s.h.tick();
    EXPECT_FALSE(shower->visible());
    s.h.pointerMove(600, 300);
    s.h.tick();
    EXPECT_FALSE(shower->visible()); // this scene leaves isDrag unset
    EXPECT_TRUE(rt::Mouse::visible());
}

// ---- flies

TEST(FliesSceneTest, EndsWhenTheBarValueEqualsTheFliesCounted) {
    SceneFixture<GameStep2> s("FliesScene");
    auto beat = s.child<Beat>("beat");
    ASSERT_EQ(s.step->houseFlies().size(), 3u);
    EXPECT_EQ(s.bar()->total(), 3);
    EXPECT_FALSE(rt::Mouse::visible());
    EXPECT_FALSE(s.bar()->visible());
    // Sending CHANGE by hand stands for a strike without the swing. Two leave the scene one short
    // of its three flies, and the third ends it.
    for (int i = 0; i < 2; ++i) beat->dispatchEvent(rt::Event(rt::Event::CHANGE));
    EXPECT_TRUE(s.bar()->visible()); // in view with the first fly swatted
    EXPECT_FALSE(s.nextShown());
    beat->dispatchEvent(rt::Event(rt::Event::CHANGE));
    EXPECT_TRUE(s.nextShown());
    EXPECT_FALSE(beat->visible());
    EXPECT_TRUE(rt::Mouse::visible());
    s.h.pointerDown(600, 600); // presses no longer swing
    s.h.tick();
    EXPECT_FALSE(beat->isPlaying());
}

TEST(FliesSceneTest, APressSwingsTheSwatterAndItsStrikeCountsTheFliesUnderIt) {
    SceneFixture<GameStep2> s("FliesScene");
    for (const auto& fly : s.step->houseFlies()) fly->setArea({}); // nowhere to go after this hop
    auto fly1 = s.child<HouseFly>("fly1");
    // A second lets the hop under way finish, so that the position read next still holds when the
    // strike lands.
    s.h.advance(1000);
    const auto at = fly1->localToGlobal({0, 0});
    s.h.pointerMove(at.x, at.y);
    s.h.tick();
    s.h.pointerDown(at.x, at.y);
    s.h.pointerUp(at.x, at.y);
    // The swatter has 4 frames with hit on 3, so four ticks are enough for the swing to reach the
    // strike.
    s.h.tick(4);
    EXPECT_TRUE(fly1->disposed());
    // The swatter is 60 wide and may catch a neighbour too, so the bar has just a lower limit
    // here, and the flies left must be 3 less its value.
    EXPECT_GE(s.bar()->value(), 1);
    EXPECT_EQ(s.step->houseFlies().size(), 3u - static_cast<size_t>(s.bar()->value()));
}

} // namespace
} // namespace game
