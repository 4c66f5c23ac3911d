#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <string>

#include "runtime/core/MovieClip.h"
#include "runtime/core/SimpleButton.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/DisplayList.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/Renderer.h"
#include "runtime/testing/Harness.h"
#include "runtime/text/TextField.h"

namespace {

const std::string kFixtures = PUPPY_SOURCE_DIR "/tests/runtime/render/fixtures/";
constexpr int kWidth = 240, kHeight = 200;

rt::RuntimeOptions sceneStage() {
    rt::RuntimeOptions options;
    options.stageWidth = kWidth;
    options.stageHeight = kHeight;
    return options;
}

// The position goes into the shape's graphics, not its x and y: box(70, 40, 25, 25) put straight
// on the stage covers 70..95 by 40..65 while the shape itself stays at (0, 0).
std::shared_ptr<rt::Shape> box(double x, double y, double w, double h, uint32_t color, double alpha = 1) {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().beginFill(color, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

std::shared_ptr<rt::Shape> disc(double r, uint32_t color) {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().beginFill(color);
    s->graphics().drawCircle(0, 0, r);
    return s;
}

// The order matters: backdropName uses these values as indexes.
enum class Backdrop { StageColour, OpaqueShape, Drawing };

// A drawing over the whole stage, opaque but for a faded band.
const char* kBackdropArt = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="200">
  <rect width="240" height="60" fill="#cfe8d0"/><rect y="60" width="240" height="25" fill="#305030" fill-opacity="0.5"/>
  <rect y="85" width="240" height="115" fill="#e8d8cf"/><circle cx="200" cy="160" r="30" fill="#a08070"/>
</svg>)svg";

// Every kind of thing the renderer draws, overlapping.
struct Scene {
    std::shared_ptr<rt::Shape> square;
    std::shared_ptr<rt::Sprite> group, masked, layer;
    std::shared_ptr<rt::Shape> maskShape;
    std::shared_ptr<rt::Drawing> drawing;
    std::shared_ptr<rt::SimpleButton> button;
    std::shared_ptr<rt::TextField> text;
    std::shared_ptr<rt::MovieClip> clip;

    explicit Scene(rt::Stage& stage, Backdrop under) {
        stage.setColor(0xF4F0E8);
        if (under == Backdrop::OpaqueShape) stage.addChild(box(0, 0, kWidth, kHeight, 0xDDEEFF));
        if (under == Backdrop::Drawing)
            stage.addChild(std::make_shared<rt::Drawing>(rt::SvgDocument::fromData(kBackdropArt, "backdrop")));
        square = box(0, 0, 40, 30, 0x2E8B57);
        // The square spans 20.5..60.5 by 15.25..45.25, so its border covers pixels partly. Damage
        // has to take in whole pixels, columns 20 to 60 and rows 15 to 45, or a stale edge would
        // stay after a move.
        square->setX(20.5);
        square->setY(15.25);
        stage.addChild(square);

        drawing = std::make_shared<rt::Drawing>(rt::SvgDocument::load(kFixtures + "ring.svg"));
        drawing->setX(120);
        drawing->setY(60);
        drawing->setScaleX(0.5);
        drawing->setScaleY(0.5);
        stage.addChild(drawing);

        // Two overlapping discs faded as one group.
        group = std::make_shared<rt::Sprite>();
        group->setX(60);
        group->setY(120);
        // The discs overlap between x -2 and 22. Faded one by one, the blue would show through the
        // orange there, so a partial redraw has to compose the group again rather than paint one
        // disc.
        group->setAlpha(0.6);
        group->addChild(disc(22, 0x2050D0));
        auto second = disc(22, 0xD05020);
        second->setX(20);
        group->addChild(second);
        stage.addChild(group);

        // A still layer of several shapes (baked whole once steady).
        layer = std::make_shared<rt::Sprite>();
        layer->setX(150);
        layer->setY(130);
        for (int i = 0; i < 4; ++i) {
            auto d = disc(8, 0x804080 + i * 0x101000);
            d->setX(i * 14);
            layer->addChild(d);
        }
        stage.addChild(layer);

        button = std::make_shared<rt::SimpleButton>(box(0, 0, 30, 20, 0x884400), box(0, 0, 36, 24, 0xFFAA00));
        button->setX(190);
        button->setY(20);
        stage.addChild(button);

        text = std::make_shared<rt::TextField>();
        text->setWidth(90);
        text->setHeight(24);
        text->setText("Bubbles 12");
        text->setX(10);
        text->setY(165);
        stage.addChild(text);

        masked = std::make_shared<rt::Sprite>();
        masked->setX(100);
        masked->setY(150);
        masked->addChild(box(0, 0, 50, 40, 0x336699));
        masked->addChild(disc(12, 0xFFFFFF));
        maskShape = disc(18, 0);
        // The mask is a child of the stage, not of the sprite it masks, so it is placed in stage
        // coordinates: 107..143 by 152..188, inside the box's 100..150 by 150..190.
        maskShape->setX(125);
        maskShape->setY(170);
        stage.addChild(maskShape);
        masked->setMask(maskShape);
        stage.addChild(masked);

        auto timeline = std::make_shared<rt::Timeline>();
        timeline->totalFrames = 2;
        rt::Placement first{"", [] { return box(0, 0, 20, 20, 0xAA0000); }, {}, {{1, {}}}, 1};
        rt::Placement second2{"", [] { return disc(10, 0x00AA00); }, {}, {{2, {}}}, 2};
        timeline->placements = {first, second2};
        clip = rt::MovieClip::make(timeline);
        clip->stop();
        clip->setX(200);
        clip->setY(90);
        stage.addChild(clip);
    }
};

// The stride is in bytes and may exceed 4 * width, hence the byte arithmetic before the cast.
// Coordinates are not checked, and the surface must have been flushed.
uint32_t pixel(cairo_surface_t* s, int x, int y) {
    return *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4);
}

// Pixels with a channel further apart than `tolerance`.
int pixelsApart(cairo_surface_t* a, cairo_surface_t* b, int tolerance) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int apart = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint32_t p = pixel(a, x, y), q = pixel(b, x, y);
            // The worst of the four channels decides, alpha included, so a pixel counts once
            // however many differ. With tolerance 48, a difference of 48 passes and 49 counts.
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
            apart += worst > tolerance;
        }
    return apart;
}

// A target kept from frame to frame, drawn with damage the way the window draws it.
struct KeptTarget {
    // Surface and record belong together: a draw repaints what the record shows as changed and
    // leaves the other pixels from earlier frames in place.
    rt::SurfacePtr surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)};
    rt::KeptFrame kept;
    rt::DamageRegion draw(const rt::Stage& stage) {
        cairo_t* cr = cairo_create(surface.get());
        rt::DamageRegion damage = rt::Renderer(cr).drawStage(stage, 1, 1, kept);
        cairo_destroy(cr);
        return damage;
    }
};

struct Change {
    const char* name;
    std::function<void(Scene&, rt::Stage&)> apply;
    bool wholeFrame = false;
};

// Damage is expected even where no pixel changes: over an opaque backdrop, "add under" puts its
// box at index 0, beneath the backdrop, and the test still wants a non-empty region.
const Change kChanges[] = {
    {"move", [](Scene& s, rt::Stage&) { s.square->setX(s.square->x() + 7.3); }},
    {"move a drawing", [](Scene& s, rt::Stage&) { s.drawing->setY(s.drawing->y() + 11); }},
    {"turn a drawing", [](Scene& s, rt::Stage&) { s.drawing->setRotation(20); }},
    {"alpha", [](Scene& s, rt::Stage&) { s.square->setAlpha(0.4); }},
    {"group alpha", [](Scene& s, rt::Stage&) { s.group->setAlpha(0.3); }},
    {"hide", [](Scene& s, rt::Stage&) { s.group->getChildAt(1)->setVisible(false); }},
    {"add", [](Scene&, rt::Stage& st) { st.addChild(box(70, 40, 25, 25, 0x123456)); }},
    {"add under", [](Scene&, rt::Stage& st) { st.addChildAt(box(15, 10, 30, 30, 0x654321), 0); }},
    {"remove", [](Scene& s, rt::Stage& st) { st.removeChild(s.square); }},
    {"reorder", [](Scene& s, rt::Stage& st) { st.setChildIndex(s.square, st.numChildren() - 1); }},
    {"reorder inside a layer",
     [](Scene& s, rt::Stage&) { s.layer->setChildIndex(s.layer->getChildAt(0), s.layer->numChildren() - 1); }},
    {"change inside a still layer", [](Scene& s, rt::Stage&) { s.layer->getChildAt(2)->setY(6); }},
    {"button state", [](Scene& s, rt::Stage&) { s.button->setState(rt::SimpleButton::State::Over); }},
    {"text change", [](Scene& s, rt::Stage&) { s.text->setText("Bubbles 13"); }},
    {"text colour", [](Scene& s, rt::Stage&) { s.text->setTextColor(0xCC0000); }},
    {"mask move", [](Scene& s, rt::Stage&) { s.maskShape->setX(s.maskShape->x() + 9); }},
    {"inside a masked object", [](Scene& s, rt::Stage&) { s.masked->getChildAt(1)->setX(30); }},
    {"frame change of a clip", [](Scene& s, rt::Stage&) { s.clip->gotoAndStop(2); }},
    {"graphics redrawn", [](Scene& s, rt::Stage&) { s.square->graphics().drawCircle(40, 30, 8); }},
    {"stage colour", [](Scene&, rt::Stage& st) { st.setColor(0x101010); }, true},
};

class DamagedFrames : public ::testing::TestWithParam<Backdrop> {};

// After every change the kept target, redrawn only where the change damaged it, matches a
// fresh drawing of the whole stage; and once the art has settled (drawings baked at their
// transforms) pixel for pixel. Right after a change a turned drawing is resampled on the kept
// target and already baked in the fresh drawing (its second sighting): its edge pixels differ by
// up to about 45 levels, where a stale or missing part differs by its whole colour.
TEST_P(DamagedFrames, MatchAWholeRedrawAfterEveryChange) {
    const Backdrop under = GetParam();
    for (const auto& change : kChanges) {
        rt::testing::Harness h(sceneStage());
        Scene scene(h.stage(), under);
        KeptTarget target;
        for (int i = 0; i < 6; ++i) target.draw(h.stage());
        EXPECT_TRUE(target.draw(h.stage()).empty()) << change.name << ": a still stage damages nothing";

        change.apply(scene, h.stage());
        rt::DamageRegion damage = target.draw(h.stage());
        ASSERT_FALSE(damage.empty()) << change.name;
        EXPECT_EQ(damage.whole(), change.wholeFrame) << change.name;
        EXPECT_EQ(pixelsApart(target.surface.get(), rt::renderToSurface(h.stage()).get(), 48), 0) << change.name;

        for (int i = 0; i < 6; ++i) target.draw(h.stage());
        EXPECT_EQ(pixelsApart(target.surface.get(), rt::renderToSurface(h.stage()).get(), 1), 0) << change.name;
    }
}

// GoogleTest makes this part of the test's name, so the entries must be unique and alphanumeric,
// in the order of Backdrop.
std::string backdropName(const ::testing::TestParamInfo<Backdrop>& param) {
    static const char* const kNames[] = {"StageColour", "OpaqueShape", "Drawing"};
    return kNames[int(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Under, DamagedFrames,
                         ::testing::Values(Backdrop::StageColour, Backdrop::OpaqueShape, Backdrop::Drawing), backdropName);

// The scene-change veil: a white square far larger than the stage, outlined.
std::shared_ptr<rt::DisplayObject> veil() {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().lineStyle(1, 0x000000);
    s->graphics().beginFill(0xFFFFFF);
    s->graphics().drawRect(-5000, -5000, 10000, 10000);
    s->graphics().endFill();
    return s;
}

// An advert's overlay: a backdrop over the stage and a card on it, faded as one.
std::shared_ptr<rt::DisplayObject> overlay() {
    auto s = std::make_shared<rt::Sprite>();
    s->addChild(box(0, 0, kWidth, kHeight, 0x202040));
    s->addChild(box(60, 50, 120, 90, 0xF0F0F0));
    return s;
}

// Under a fading veil or overlay the picture under it is kept apart and the fading layer blended
// over a copy: every change under it, over it (a shape on top) and its going away still show as a
// whole redraw would.
TEST(KeptFrame, UnderAFadingLayerEveryChangeShows) {
    for (const auto& make : {veil, overlay})
        for (const auto& change : kChanges) {
            rt::testing::Harness h(sceneStage());
            Scene scene(h.stage(), Backdrop::Drawing);
            // Cut inside a container, as the game's veil lies in its document clip, with a sibling over it.
            auto top = std::make_shared<rt::Sprite>();
            h.stage().addChild(top);
            auto shade = make();
            top->addChild(box(5, 5, 30, 30, 0x0000FF));
            top->addChild(shade);
            auto over = box(180, 150, 40, 30, 0xFF00FF);
            top->addChild(over);
            const std::string name = std::string(make == veil ? "veil, " : "overlay, ") + change.name;
            KeptTarget target;
            double alpha = 0.7;
            auto fade = [&] {
                alpha -= 0.05;
                shade->setAlpha(alpha);
                over->setX(over->x() - 3);
            };
            for (int i = 0; i < 6; ++i) fade(), target.draw(h.stage());
            EXPECT_TRUE(target.kept.keepsUnder()) << name;

            change.apply(scene, h.stage());
            fade();
            EXPECT_TRUE(target.draw(h.stage()).whole()) << name;
            EXPECT_EQ(pixelsApart(target.surface.get(), rt::renderToSurface(h.stage()).get(), 48), 0) << name;
            for (int i = 0; i < 6; ++i) fade(), target.draw(h.stage());
            EXPECT_EQ(pixelsApart(target.surface.get(), rt::renderToSurface(h.stage()).get(), 1), 0) << name;

            top->removeChild(shade.get());
            target.draw(h.stage());
            EXPECT_FALSE(target.kept.keepsUnder()) << name;
            EXPECT_EQ(pixelsApart(target.surface.get(), rt::renderToSurface(h.stage()).get(), 1), 0) << name;
            over->setX(over->x() - 3);
            target.draw(h.stage());
            EXPECT_EQ(pixelsApart(target.surface.get(), rt::renderToSurface(h.stage()).get(), 1), 0) << name;
        }
}

// A scene changing all over under a fading veil (one coming in, one moving) is drawn straight into
// the target rather than into the picture under the veil and copied: no picture is kept while it
// changes so, one is again once it holds still, and every frame shows as a whole redraw would.
TEST(KeptFrame, ASceneChangingAllOverUnderAVeilIsDrawnStraight) {
    rt::testing::Harness h(sceneStage());
    Scene scene(h.stage(), Backdrop::Drawing);
    auto backdrop = h.stage().getChildAt(0);
    auto shade = veil();
    h.stage().addChild(shade);
    KeptTarget target;
    double alpha = 0.9;
    auto frame = [&](bool moveAll) {
        alpha -= 0.05;
        shade->setAlpha(alpha);
        if (moveAll) backdrop->setY(backdrop->y() + 1);
        target.draw(h.stage());
        EXPECT_EQ(pixelsApart(target.surface.get(), rt::renderToSurface(h.stage()).get(), 1), 0) << alpha;
    };
    for (int i = 0; i < 2; ++i) frame(false);
    EXPECT_TRUE(target.kept.keepsUnder());
    for (int i = 0; i < 4; ++i) frame(true);
    EXPECT_FALSE(target.kept.keepsUnder());
    frame(false);
    EXPECT_TRUE(target.kept.keepsUnder());
    for (int i = 0; i < 3; ++i) frame(false);
    EXPECT_TRUE(target.kept.keepsUnder());
}

// A still subtree over most of a kept target is not baked (the target keeps its pixels); a small
// one is, and a whole frame bakes both.
TEST(KeptFrame, BakesNoStillSubtreeOverMostOfTheTarget) {
    rt::testing::Harness h(sceneStage());
    auto pair = [&](double x, double y, double w, double hgt) {
        auto s = std::make_shared<rt::Sprite>();
        s->addChild(box(x, y, w, hgt, 0x336699));
        s->addChild(box(x + w / 4, y + hgt / 4, w / 2, hgt / 2, 0x993366));
        h.stage().addChild(s);
    };
    pair(0, 0, kWidth, kHeight);
    pair(20, 20, 40, 30);
    rt::ArtCache::current().clear();
    KeptTarget target;
    for (int i = 0; i < 6; ++i) target.kept.forget(), target.draw(h.stage()); // drawn whole each time
    EXPECT_EQ(rt::ArtCache::current().entries(), 1u) << "the small subtree only";
    for (int i = 0; i < 6; ++i) rt::renderToSurface(h.stage());
    EXPECT_EQ(rt::ArtCache::current().entries(), 2u) << "whole frames bake the large one too";
}

// A drawing too large to bake is resampled from its scale bucket's raster in every frame: the kept
// target holds those pixels while the same raster would stand in again (drawing over them with it
// where something else changes), and redraws the drawing once another raster would stand in.
TEST(KeptFrame, AStandInIsRedrawnOnlyWhenAnotherRasterWouldStandIn) {
    rt::testing::Harness h(sceneStage());
    auto ring = h.add(std::make_shared<rt::Drawing>(rt::SvgDocument::load(kFixtures + "ring.svg"), "ring"));
    ring->setScaleX(21); // over 2048 pixels square: never baked
    ring->setScaleY(21);
    ring->setX(kWidth / 2 - 630); // the band's inner edge across the target
    ring->setY(kHeight / 2);
    auto mover = h.add(box(0, 0, 30, 30, 0x2E8B57));
    KeptTarget target;
    auto matchesWhole = [&] { return pixelsApart(target.surface.get(), rt::renderToSurface(h.stage()).get(), 0) == 0; };

    EXPECT_TRUE(target.draw(h.stage()).whole());
    EXPECT_TRUE(target.draw(h.stage()).empty()) << "the same raster stands in: nothing to redraw";
    for (int i = 0; i < 3; ++i) {
        mover->setX(mover->x() + 40);
        const rt::DamageRegion damage = target.draw(h.stage());
        EXPECT_FALSE(damage.empty());
        EXPECT_FALSE(damage.whole()) << "only where the box was and is";
        EXPECT_TRUE(matchesWhole()) << "frame " << i;
    }

    rt::ArtCache::current().clear(); // a raster made anew stands in
    EXPECT_TRUE(target.draw(h.stage()).whole());
    EXPECT_TRUE(matchesWhole());
    EXPECT_TRUE(target.draw(h.stage()).empty());
}

// A drawing the target keeps showing is drawn from nothing for many frames: its bake must still
// be there the moment something over it changes, however much other art came and went meanwhile.
TEST(KeptFrame, ADrawingKeptOnTheTargetKeepsItsBakeWhileOtherArtFillsTheCache) {
    rt::testing::Harness h(sceneStage());
    auto& cache = rt::ArtCache::current();
    cache.setByteBudget(3 * kWidth * kHeight * 4); // the backdrop's bake and two more of its size
    h.add(std::make_shared<rt::Drawing>(rt::SvgDocument::fromData(kBackdropArt, "backdrop")));
    KeptTarget target;
    target.draw(h.stage());
    std::vector<std::shared_ptr<const rt::SvgDocument>> others;
    for (int frame = 0; frame < 2 * int(rt::ArtCache::kStaleFrames); ++frame) {
        EXPECT_TRUE(target.draw(h.stage()).empty());
        others.push_back(rt::SvgDocument::fromData(kBackdropArt, "other " + std::to_string(frame)));
        cache.raster(*others.back(), "", 1); // other art shown and gone
    }
    h.add(box(20, 20, 30, 30, 0x2E8B57));
    target.draw(h.stage());
    EXPECT_EQ(cache.frameWork().rasters, 0) << "the backdrop was rasterised again";
}

TEST(KeptFrame, ANewTargetSizeOrAForgottenFrameIsDrawnWhole) {
    rt::testing::Harness h(sceneStage());
    Scene scene(h.stage(), Backdrop::StageColour);
    KeptTarget target;
    EXPECT_TRUE(target.draw(h.stage()).whole()) << "first frame";
    target.draw(h.stage());
    target.kept.forget();
    EXPECT_TRUE(target.draw(h.stage()).whole()) << "forgotten";

    rt::SurfacePtr half(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth / 2, kHeight / 2));
    cairo_t* cr = cairo_create(half.get());
    rt::DamageRegion damage = rt::Renderer(cr).drawStage(h.stage(), 0.5, 0.5, target.kept);
    cairo_destroy(cr);
    EXPECT_TRUE(damage.whole()) << "another size and scale";
}

TEST(DamageRegion, MergesNearbyRectanglesAndStaysFew) {
    rt::DamageRegion region({0, 0, 1000, 1000});
    region.add({10, 10, 20, 20});
    // The gap is 2 pixels, from 30 to 32. The merged rectangle runs from 10 to 52, so its width is
    // 42.
    region.add({32, 10, 20, 20}); // close by: one rectangle
    ASSERT_EQ(region.rects().size(), 1u);
    EXPECT_EQ(region.rects()[0], (rt::PixelRect{10, 10, 42, 20}));
    region.add({900, 900, 10, 10}); // far: its own
    EXPECT_EQ(region.rects().size(), 2u);
    // Since -50 + 55 = 5, a 5 by 5 corner is left. The rectangle tested last ends at 0 and touches
    // none of the target.
    region.add({-50, -50, 55, 55}); // off the target: clipped to it
    EXPECT_TRUE(region.intersects({0, 0, 5, 5}));
    EXPECT_FALSE(region.intersects({-50, -50, 50, 50}));

    // A grid of 8 columns and 5 rows, the last at (840, 720). Merging to stay within the limit may
    // grow the covered area but must not lose a part, which the second loop checks.
    for (int i = 0; i < 40; ++i) region.add({(i % 8) * 120, (i / 8) * 180, 4, 4});
    EXPECT_LE(region.rects().size(), rt::DamageRegion::kMaxRects);
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(region.intersects({(i % 8) * 120, (i / 8) * 180, 4, 4})) << i;

    // 900 * 800 is 720,000 of the 1,000,000 pixels, or 72%.
    region.add({0, 0, 900, 800}); // most of it: the whole target
    EXPECT_TRUE(region.whole());
}

} // namespace
