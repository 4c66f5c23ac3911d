// The fly's hopping and the swatter's strike, on a small clip tree.
#include <gtest/gtest.h>

#include <deque>

#include "runtime/assets/Library.h"
#include "runtime/core/MovieClip.h"
#include "runtime/testing/Harness.h"
#include "runtime/time/Tweens.h"
#include "tools/Beat.h"
#include "tools/HouseFly.h"
#include "ui/MathUtils.h"

namespace game {
namespace {

constexpr const char* kManifest = R"(
symbols:
  HouseFly:
    class: HouseFly
    frames: 2
    layers:
      - keyframes:
          - {frame: 1, shape: {circle: [0, 0, 8], fill: "#000000"}}
          - {frame: 2, shape: {circle: [0, 0, 4], fill: "#888888"}}
  Beat:
    class: Beat
    frames: 4
    labels: {hit: 3}
    layers:
      - keyframes:
          - {frame: 1, name: gr, shape: {rect: [-30, -30, 60, 60], fill: "#ff0000"}}
)";

// Random draws from a script, then a fixed value.
struct ScriptedRandom {
    explicit ScriptedRandom(std::deque<double> draws, double then = 0.5) {
        MathUtils::setRandomSource([queue = std::make_shared<std::deque<double>>(std::move(draws)), then] {
            if (queue->empty()) return then;
            const double r = queue->front();
            queue->pop_front();
            return r;
        });
    }
};

class FliesTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Library::install(rt::Library::fromText({{"flies.yaml", kManifest}}, "/nonexistent"));
        scene = h.add(std::make_shared<rt::MovieClip>());
        scene->setX(512);
        scene->setY(300);
    }
    std::shared_ptr<HouseFly> fly(double x, double y) {
        auto f = rt::Library::createAs<HouseFly>("HouseFly");
        f->setX(x);
        f->setY(y);
        scene->addChild(f);
        return f;
    }
    rt::testing::Harness h;
    std::shared_ptr<rt::MovieClip> scene;
};

std::shared_ptr<rt::Shape> stageShape(rt::testing::Harness& h, const std::function<void(rt::Graphics&)>& draw) {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().beginFill(0x00ff00);
    draw(s->graphics());
    h.add(s);
    return s;
}

TEST_F(FliesTest, RejectsEdgeOutsideAndBlockShapeThenLandsOffTheShapeInsideItsBox) {
    auto f = fly(370, 200); // area: x -520..470, y 109..339 in the scene
    // On the shape of this block: the third candidate, scene (270, 200) = stage (782, 500).
    auto round = stageShape(h, [](rt::Graphics& g) { g.drawCircle(782, 500, 20); });
    // A triangle whose box holds the fourth candidate, stage (752, 500), but whose shape does not.
    auto wedge = stageShape(h, [](rt::Graphics& g) {
        g.moveTo(740, 480);
        g.lineTo(800, 480);
        g.lineTo(800, 540);
        g.lineTo(740, 480);
    });
    f->addBlockList({round, wedge});
    ScriptedRandom random({0, 0.5, 0,      // 100 right: exactly on the right edge
                           0.5, 0.5, 0,    // 150 right: outside
                           0, 0.5, 0.9,    // 100 left: on the round block
                           0.3, 0.5, 0.9}); // 130 left: in the wedge's box only
    f->start();
    h.advance(600);
    EXPECT_NEAR(f->x(), 240, 1e-6);
    EXPECT_NEAR(f->y(), 200, 1e-6);
    EXPECT_DOUBLE_EQ(f->scaleX(), -1); // landed to its left: mirrored
}

TEST_F(FliesTest, EveryLandingOfALongHopIsStrictlyInsideTheAreaAndOffTheBlocks) {
    MathUtils::setRandomSource(nullptr);
    auto f = fly(0, 220);
    auto block = stageShape(h, [](rt::Graphics& g) { g.drawRect(400, 420, 200, 200); });
    f->addBlockList({block});
    f->start();
    const auto area = f->area();
    int landings = 0;
    bool wasJumping = false;
    for (int t = 0; t < 24 * 60; ++t) {
        h.tick();
        const bool jumping = rt::Tweens::isTweening(f.get());
        if (wasJumping && !jumping) {
            ++landings;
            EXPECT_GT(f->x(), area.x);
            EXPECT_LT(f->x(), area.x + area.width);
            EXPECT_GT(f->y(), area.y);
            EXPECT_LT(f->y(), area.y + area.height);
            const auto at = f->localToGlobal({0, 0});
            EXPECT_FALSE(block->hitTestPoint(at.x, at.y, true)) << at.x << "," << at.y;
        }
        wasJumping = jumping;
    }
    EXPECT_GT(landings, 20);
}

TEST_F(FliesTest, WithNoLandingPointItWaitsThenTriesAgain) {
    MathUtils::setRandomSource(nullptr);
    auto f = fly(2000, 200); // every candidate falls outside the area
    f->start();
    h.advance(250);
    EXPECT_FALSE(rt::Tweens::isTweening(f.get()));
    EXPECT_DOUBLE_EQ(f->x(), 2000);
    f->setX(0); // now it has somewhere to go
    h.advance(400); // past the longest wait (600 ms)
    EXPECT_NE(f->x(), 0);
}

TEST_F(FliesTest, StruckInMidJumpItLandsShowingFrameTwoAndStays) {
    ScriptedRandom random({}, 0.25); // 125 right, 15.625 down
    auto f = fly(0, 200);
    f->start();
    h.advance(200);
    ASSERT_TRUE(rt::Tweens::isTweening(f.get()));
    f->dispose();
    h.advance(3000);
    EXPECT_NEAR(f->x(), 125, 1e-6);
    EXPECT_NEAR(f->y(), 215.625, 1e-6);
    EXPECT_EQ(f->currentFrame(), 2);
    EXPECT_FALSE(rt::Tweens::isTweening(f.get()));
}

TEST_F(FliesTest, AFlyOffTheDisplayStopsHopping) {
    MathUtils::setRandomSource(nullptr);
    auto f = fly(0, 200);
    f->start();
    scene->removeChild(f);
    h.advance(3000);
    const double x = f->x();
    h.advance(3000);
    EXPECT_DOUBLE_EQ(f->x(), x);
}

TEST_F(FliesTest, OneStrikeDrivesOffEveryFlyUnderTheHeadAndEachSwingStrikesAgain) {
    MathUtils::setRandomSource([] { return 0.99; });
    auto beat = rt::Library::createAs<Beat>("Beat");
    scene->addChild(beat); // head covers scene -30..30
    auto list = std::make_shared<HouseFlyList>();
    auto a = fly(-10, 0), b = fly(15, 10), far = fly(200, 0);
    *list = {a, far, b};
    beat->setHouseFly(list);
    int changes = 0;
    beat->addEventListener(rt::Event::CHANGE, rt::Listener::function("count", [&](rt::Event&) { ++changes; }));

    beat->startSkill();
    h.tick(4);
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front(), far);
    EXPECT_EQ(a->currentFrame(), 2);
    EXPECT_EQ(b->currentFrame(), 2);
    EXPECT_EQ(beat->currentFrame(), 1); // back at rest after the swing
    EXPECT_FALSE(beat->isPlaying());

    far->setX(0); // under the head for the next swing
    beat->startSkill();
    h.tick(4);
    EXPECT_EQ(changes, 3); // the struck ones are not struck again; the new one is
    EXPECT_TRUE(list->empty());
}

} // namespace
} // namespace game
