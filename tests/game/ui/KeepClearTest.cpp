#include <gtest/gtest.h>

#include <optional>

#include "game/shell/GameFixtures.h"
#include "runtime/core/Stage.h"
#include "runtime/testing/Harness.h"
#include "ui/KeepClear.h"

namespace game {
namespace {

using test::box;

struct Case {
    const char* what;
    rt::Rectangle band;  // stage units
    double parentScale;  // of the object's parent, on the stage at (0, 0)
    rt::Rectangle drawn; // the object's drawing in its own units
    double placedY;      // the object's y in its parent
    double expectedTop;  // its drawn top on the stage once kept clear
};

TEST(KeepClear, StandsJustPastTheBandsInnerEdgeOnlyWhereTheBandReaches) {
    const double gap = KeepClear::kGap;
    const Case cases[] = {
        {"under a top band: below it", {0, 0, 1024, 74}, 1, {-50, -15, 100, 30}, 36, 74 + gap},
        {"under a bottom band: above it", {0, 718, 1024, 50}, 1, {0, 0, 224, 48}, 716, 718 - gap - 48},
        {"within the gap of the band", {0, 0, 1024, 74}, 1, {0, 0, 50, 50}, 76, 74 + gap},
        {"clear of the band: stays", {0, 0, 1024, 74}, 1, {0, 0, 50, 50}, 200, 200},
        {"beside a narrow band: stays", {0, 0, 300, 74}, 1, {400, 0, 50, 50}, 20, 20},
        {"in a parent drawn at half size", {0, 0, 1024, 74}, 0.5, {0, 0, 100, 40}, 40, 74 + gap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::testing::Harness h;
        auto parent = h.add(std::make_shared<rt::Sprite>());
        parent->setScaleX(c.parentScale);
        parent->setScaleY(c.parentScale);
        auto object = parent->addChild(box(c.drawn.x, c.drawn.y, c.drawn.width, c.drawn.height));
        object->setY(c.placedY);
        std::optional<rt::Rectangle> band = c.band;
        auto clear = KeepClear::make([&band] { return band; });
        clear->keep(object);
        EXPECT_NEAR(object->getBounds(&h.stage()).top(), c.expectedTop, 1e-9);
        band.reset();
        h.tick();
        EXPECT_DOUBLE_EQ(object->y(), c.placedY); // back when the band goes
    }
}

TEST(KeepClear, APlaceSetByOthersIsTakenAsTheObjectsOwnAndDisposeGivesItBack) {
    rt::testing::Harness h;
    std::shared_ptr<rt::DisplayObject> shown = h.add(box(0, 0, 50, 20));
    shown->setY(10);
    std::optional<rt::Rectangle> band = rt::Rectangle{0, 0, 1024, 74};
    auto clear = KeepClear::make([&band] { return band; });
    clear->keep([&shown] { return shown; });
    h.tick();
    EXPECT_DOUBLE_EQ(shown->y(), 74 + KeepClear::kGap);

    shown->setY(30); // a keyframe puts it back in its place
    h.tick();
    EXPECT_DOUBLE_EQ(shown->y(), 74 + KeepClear::kGap);
    band.reset();
    h.tick();
    EXPECT_DOUBLE_EQ(shown->y(), 30);

    // A fresh object, as a timeline makes on entering a frame, is taken where it stands.
    shown = h.add(box(0, 0, 50, 20));
    shown->setY(5);
    band = rt::Rectangle{0, 0, 1024, 74};
    h.tick();
    EXPECT_DOUBLE_EQ(shown->y(), 74 + KeepClear::kGap);
    clear->dispose();
    EXPECT_DOUBLE_EQ(shown->y(), 5);
    h.tick();
    EXPECT_DOUBLE_EQ(shown->y(), 5);
}

} // namespace
} // namespace game
