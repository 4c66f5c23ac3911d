/*
 * Draws small scenes through the renderer and judges them by their pixels. The references are a
 * stored image, the same scene drawn with plain cairo calls, or colours worked out by hand.
 * mismatch() gives the share of pixels that differ, and many tests also make a deliberate change
 * and require a clear difference, so that a tolerance cannot hide a mistake. Several tests draw
 * the same stage repeatedly, because drawings and still subtrees move from being drawn in parts or
 * resampled to being blitted from ArtCache; there the number and order of frames matter.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "runtime/core/Error.h"
#include "runtime/core/SimpleButton.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/platform/Capabilities.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/SnapshotWriter.h"
#include "runtime/testing/Harness.h"

namespace {

const std::string kFixtures = PUPPY_SOURCE_DIR "/tests/runtime/render/fixtures/";

uint32_t pixelAt(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    // ARGB32 holds a pixel as one native 32-bit word, alpha in the top byte, which is why the
    // expected values read 0xAARRGGBB. Colours are premultiplied by alpha, which makes no
    // difference on an opaque stage.
    return *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4);
}

int channelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    // Takes the worst of the four channels, not their sum: 0xFF7F7F7F and 0xFF7F7FFF are 128
    // apart, through blue alone.
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return worst;
}

// Pixels further apart than `tolerance` in any channel, as a share of all pixels.
double mismatch(cairo_surface_t* a, cairo_surface_t* b, int tolerance = 24) {
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    // Surfaces of different size count as wholly different, which also keeps the loop below from
    // reading outside `b`.
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 1;
    long off = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) off += channelDistance(pixelAt(a, x, y), pixelAt(b, x, y)) > tolerance;
    // A 240 by 200 frame has 48000 pixels, so a limit of 0.002 lets fewer than 96 of them be off.
    return double(off) / (w * h);
}

std::shared_ptr<rt::Shape> rect(double x, double y, double w, double h, uint32_t color) {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().beginFill(color);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

std::shared_ptr<rt::Shape> circle(double r, uint32_t color) {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().beginFill(color);
    s->graphics().drawCircle(0, 0, r);
    s->graphics().endFill();
    return s;
}

// The golden scene: nested transforms, a faded group of overlapping shapes, a faded drawing.
struct Scene {
    // Handles to the parts that the golden test disturbs and puts back; the stage owns them as
    // well.
    std::shared_ptr<rt::Sprite> arm, group;
    std::shared_ptr<rt::Drawing> drawing;
};

Scene buildScene(rt::Stage& stage) {
    stage.setColor(0xF4F0E8);
    Scene s;
    stage.addChild(rect(10, 10, 60, 40, 0x2E8B57));
    s.arm = std::make_shared<rt::Sprite>();
    s.arm->setX(160);
    s.arm->setY(100);
    s.arm->setRotation(30);
    s.arm->setScaleX(1.5);
    stage.addChild(s.arm);
    // Turning by 45 degrees inside a parent stretched 1.5 times along x gives a skewed square. A
    // renderer that multiplied the matrices in the wrong order would draw another shape.
    auto elbow = std::make_shared<rt::Sprite>();
    elbow->setX(40);
    elbow->setRotation(45);
    elbow->setScaleY(0.5);
    s.arm->addChild(elbow);
    elbow->addChild(rect(-20, -20, 40, 40, 0xC03030));
    s.drawing = std::make_shared<rt::Drawing>(rt::SvgDocument::load(kFixtures + "ring.svg"));
    s.drawing->setX(-40);
    s.drawing->setScaleX(0.5);
    s.drawing->setScaleY(0.5);
    s.drawing->setAlpha(0.5);
    s.arm->addChild(s.drawing);

    s.group = std::make_shared<rt::Sprite>();
    s.group->setX(60);
    s.group->setY(150);
    s.group->setAlpha(0.5);
    stage.addChild(s.group);
    s.group->addChild(circle(25, 0x2050D0));
    auto second = circle(25, 0x2050D0);
    // The circles' centres end up at x = 60 and x = 85 on the stage, closer than two radii of 25,
    // so they overlap around x = 72.
    second->setX(25);
    s.group->addChild(second);
    return s;
}

rt::RuntimeOptions smallStage() {
    rt::RuntimeOptions o;
    o.stageWidth = 240;
    o.stageHeight = 200;
    return o;
}

TEST(Renderer, SceneMatchesTheGoldenImageAndWrongTransformsOrAlphaDoNot) {
    rt::testing::Harness h(smallStage());
    Scene scene = buildScene(h.stage());
    auto shot = rt::renderToSurface(h.stage());
    const std::string golden = kFixtures + "scene-golden.png";
    // With this variable set the golden image is rewritten from the current frame and then read
    // back, so the first comparison below has nothing independent to check against in such a run.
    if (std::getenv("PUPPY_UPDATE_GOLDEN")) rt::writePng(shot.get(), golden);
    rt::SurfacePtr expected(cairo_image_surface_create_from_png(golden.c_str()));
    // cairo reports an unreadable file through the surface's status, not with a null pointer, so
    // the test stops here before comparing pixels that are not there.
    ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS) << golden;
    EXPECT_LT(mismatch(shot.get(), expected.get()), 0.002);
    // Held still, the drawing is blitted from a raster baked at its transform: the same picture.
    for (int frame = 0; frame < 2; ++frame) shot = rt::renderToSurface(h.stage());
    EXPECT_LT(mismatch(shot.get(), expected.get()), 0.002) << "steady frames";

    // Each mistake a renderer could make shows up as a clear difference.
    struct Perturbation {
        const char* what;
        std::function<void()> apply, undo;
    } perturbations[] = {
        {"outer rotation off by 4 degrees", [&] { scene.arm->setRotation(34); }, [&] { scene.arm->setRotation(30); }},
        {"drawing moved by 3 units", [&] { scene.drawing->setX(-37); }, [&] { scene.drawing->setX(-40); }},
        {"drawing's alpha", [&] { scene.drawing->setAlpha(0.8); }, [&] { scene.drawing->setAlpha(0.5); }},
        {"group's alpha", [&] { scene.group->setAlpha(0.75); }, [&] { scene.group->setAlpha(0.5); }},
    };
    for (auto& p : perturbations) {
        p.apply();
        auto wrong = rt::renderToSurface(h.stage());
        // 0.004 is twice the share allowed for a correct frame, so a mistake of this size cannot
        // pass the check above.
        EXPECT_GT(mismatch(wrong.get(), expected.get()), 0.004) << p.what;
        // Put back at once, so that the next case differs from the golden scene in one respect
        // only.
        p.undo();
    }
}

TEST(Renderer, AlphaFadesAGroupAsOneImage) {
    rt::testing::Harness h(smallStage());
    h.stage().setColor(0xFFFFFF);
    Scene scene = buildScene(h.stage());
    auto shot = rt::renderToSurface(h.stage());
    // The two circles of the faded group overlap at (72, 150): no darker than either alone.
    uint32_t overlap = pixelAt(shot.get(), 72, 150), single = pixelAt(shot.get(), 45, 150);
    EXPECT_LE(channelDistance(overlap, single), 2) << std::hex << overlap << " vs " << single;
    // On a blank stage both pixels would be white and the check above would hold.
    EXPECT_GT(channelDistance(single, 0xFFFFFFFF), 40) << "the group is drawn at all";
}

TEST(Renderer, FadedShapesLookLikeFadedGroupsWhereTheirPartsMeet) {
    struct Case {
        const char* what;
        std::function<void(rt::Graphics&)> draw;
        int x, y;
        uint32_t expected; // on white, faded to half
    } cases[] = {
        {"a veil framed far off the stage",
         [](rt::Graphics& g) {
             // The outline runs thousands of units outside the stage, so only the fill reaches the
             // tested pixel: black at half strength over white gives 0x7F in each colour channel.
             g.lineStyle(1, 0x000000);
             g.beginFill(0x000000);
             g.drawRect(-5000, -5000, 10000, 10000);
         },
         100, 100, 0xFF7F7F7F},
        {"an outline over the edge of its fill",
         [](rt::Graphics& g) {
             // The outline is centred on the edge, so it covers x from 35 to 45, and the fill
             // starts at 40. Pixel 40 has both. Faded as one, it is blue over white, 7F 7F FF;
             // with each part faded by itself the red would show through and give about 7F 3F BF.
             g.lineStyle(10, 0x0000FF);
             g.beginFill(0xFF0000);
             g.drawRect(40, 40, 100, 100);
         },
         40, 90, 0xFF7F7FFF},
        {"the inside of that fill", [](rt::Graphics& g) {
             g.lineStyle(10, 0x0000FF);
             g.beginFill(0xFF0000);
             g.drawRect(40, 40, 100, 100);
         },
         90, 90, 0xFFFF7F7F},
    };
    for (const auto& c : cases) {
        rt::testing::Harness h(smallStage());
        h.stage().setColor(0xFFFFFF);
        auto shape = std::make_shared<rt::Shape>();
        c.draw(shape->graphics());
        // The alpha belongs to the whole object; fill and line are both opaque within it.
        shape->setAlpha(0.5);
        h.add(shape);
        auto shot = rt::renderToSurface(h.stage());
        EXPECT_LE(channelDistance(pixelAt(shot.get(), c.x, c.y), c.expected), 2)
            << c.what << ": " << std::hex << pixelAt(shot.get(), c.x, c.y);
    }
}

TEST(Renderer, StillDrawingsAreBlittedFromBakedRastersThatMatchTheirVectorRendering) {
    auto doc = rt::SvgDocument::load(kFixtures + "ring.svg");
    struct Case {
        double x, y, rotation, scaleX, scaleY, alpha;
    } cases[] = {
        {120, 100, 0, 1, 1, 1},          // unrotated, unscaled
        {120.5, 99.3, 0, 0.7, 0.7, 1},   // scaled, at a sub-pixel position
        {110, 95, 37, 0.9, 0.9, 0.6},    // rotated and faded
        {118.25, 101.75, -121, 1.2, 0.6, 1}, // rotated, stretched
        {125, 90, 179.5, -0.8, 0.8, 0.8},    // mirrored
    };
    for (const auto& c : cases) {
        rt::testing::Harness h(smallStage());
        h.stage().setColor(0xFFFFFF);
        auto d = h.add(std::make_shared<rt::Drawing>(doc));
        d->setX(c.x);
        d->setY(c.y);
        d->setRotation(c.rotation);
        d->setScaleX(c.scaleX);
        d->setScaleY(c.scaleY);
        d->setAlpha(c.alpha);

        // Same size as the stage, since mismatch() would otherwise return 1.
        rt::SurfacePtr reference(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 200));
        cairo_t* cr = cairo_create(reference.get());
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // The drawing sits directly on the stage and the stage is drawn at scale 1, so its own
        // matrix is already the full transform.
        rt::Matrix m = d->matrix();
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
        cairo_set_matrix(cr, &cm);
        // The group gathers the opaque drawing first, so that the alpha fades it as one image, as
        // the renderer must.
        cairo_push_group(cr);
        doc->render(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, c.alpha);
        cairo_destroy(cr);

        // The drawing was shown before at another transform: its first frame here is resampled.
        auto primer = h.add(std::make_shared<rt::Drawing>(doc));
        primer->setX(-1000);
        primer->setRotation(90);
        primer->setScaleX(0.5);
        // Hidden while the primer is drawn, so that its own transform has not been seen before the
        // frame called `moving`. The primer stands at x = -1000, outside the picture.
        d->setVisible(false);
        rt::renderToSurface(h.stage());
        h.stage().removeChild(primer.get());
        d->setVisible(true);

        auto moving = rt::renderToSurface(h.stage());
        size_t before = rt::ArtCache::current().entries();
        auto still = rt::renderToSurface(h.stage());
        // Exactly one new entry: the second frame at an unchanged transform adds the raster baked
        // for it.
        EXPECT_EQ(rt::ArtCache::current().entries(), before + 1) << c.rotation << ": baked on the second frame";
        EXPECT_LT(mismatch(moving.get(), reference.get()), 0.005) << c.rotation;
        // The baked frame is held to a closer match than the resampled one: a tolerance of 16
        // instead of 24, and fewer than 48 pixels off instead of 240.
        EXPECT_LT(mismatch(still.get(), reference.get(), 16), 0.001) << c.rotation;
        // A faithful picture is not enough: a blit one pixel off must show.
        d->setX(c.x + 1);
        // Two frames at the new place, as above, so that the shifted picture is also compared in
        // its baked form.
        for (int frame = 0; frame < 2; ++frame) still = rt::renderToSurface(h.stage());
        EXPECT_GT(mismatch(still.get(), reference.get()), 0.003) << c.rotation << ": moved";
    }
}

TEST(Renderer, StillSubtreesAreBlittedWholeAndAnyChangeInsideShowsAtOnce) {
    rt::testing::Harness h(smallStage());
    h.stage().setColor(0xFFFFFF);
    auto layer = h.add(std::make_shared<rt::Sprite>());
    // A fractional position, so that a layer baked on whole pixels would differ along its edges.
    layer->setX(60.3);
    layer->setY(80.7);
    layer->setAlpha(0.6);
    auto left = circle(25, 0x2050D0);
    auto right = circle(25, 0x2050D0);
    right->setX(25);
    auto inner = std::make_shared<rt::Sprite>();
    inner->setX(90);
    inner->setRotation(20);
    inner->addChild(rect(-15, -15, 30, 30, 0xC03030));
    auto ring = std::make_shared<rt::Drawing>(rt::SvgDocument::load(kFixtures + "ring.svg"));
    ring->setScaleX(0.4);
    ring->setScaleY(0.4);
    inner->addChild(ring);
    layer->addChild(left);
    layer->addChild(right);
    layer->addChild(inner);

    // The layer drawn by hand, all in vectors, faded as one group.
    rt::SurfacePtr reference(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 200));
    cairo_t* cr = cairo_create(reference.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_push_group(cr);
    // Set inside the group and not undone: the later translate, rotate and scale build on it, just
    // as the nested objects' transforms do. The square is drawn before the scale by 0.4, which is
    // the ring's alone.
    cairo_translate(cr, 60.3, 80.7);
    cairo_set_source_rgb(cr, 0x20 / 255.0, 0x50 / 255.0, 0xD0 / 255.0);
    cairo_arc(cr, 0, 0, 25, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 25, 0, 25, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_translate(cr, 90, 0);
    cairo_rotate(cr, 20 * M_PI / 180);
    cairo_set_source_rgb(cr, 0xC0 / 255.0, 0x30 / 255.0, 0x30 / 255.0);
    cairo_rectangle(cr, -15, -15, 30, 30);
    cairo_fill(cr);
    cairo_scale(cr, 0.4, 0.4);
    ring->document()->render(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.6);
    cairo_destroy(cr);

    auto direct = rt::renderToSurface(h.stage()); // first sight: drawn part by part in a group
    EXPECT_LT(mismatch(direct.get(), reference.get()), 0.005);
    auto& cache = rt::ArtCache::current();
    // Read after the first frame, which already baked the ring. The second frame then adds
    // nothing, the third adds the whole layer, and the fourth adds nothing again.
    size_t before = cache.entries();
    auto baked = rt::renderToSurface(h.stage());
    EXPECT_EQ(cache.entries(), before) << "the ring was baked at first sight";
    baked = rt::renderToSurface(h.stage());
    EXPECT_EQ(cache.entries(), before + 1) << "the whole layer on the third";
    before = cache.entries();
    baked = rt::renderToSurface(h.stage());
    EXPECT_EQ(cache.entries(), before) << "then only blitted";
    EXPECT_LT(mismatch(baked.get(), reference.get(), 16), 0.001);
    // Still faded as one image: the overlap of the two circles is no darker than either alone.
    EXPECT_LE(channelDistance(pixelAt(baked.get(), 72, 80), pixelAt(baked.get(), 45, 80)), 2);

    struct Change {
        const char* what;
        // `undo` must restore the exact first state, because the frame after it is compared with
        // the reference drawn at the start.
        std::function<void()> apply, undo;
    } changes[] = {
        {"a grandchild moved", [&] { ring->setX(3); }, [&] { ring->setX(0); }},
        {"a child's alpha", [&] { right->setAlpha(0.3); }, [&] { right->setAlpha(1); }},
        {"a child hidden", [&] { left->setVisible(false); }, [&] { left->setVisible(true); }},
        {"a child's graphics redrawn",
         [&] {
             left->graphics().clear();
             left->graphics().beginFill(0xD05020);
             left->graphics().drawCircle(0, 0, 25);
         },
         [&] {
             left->graphics().clear();
             left->graphics().beginFill(0x2050D0);
             left->graphics().drawCircle(0, 0, 25);
         }},
        {"a child added", [&] { inner->addChild(rect(20, -10, 20, 20, 0x108010)); },
         [&] { inner->removeChildAt(inner->numChildren() - 1); }},
        {"the layer's own alpha", [&] { layer->setAlpha(0.9); }, [&] { layer->setAlpha(0.6); }},
        {"the layer moved by a pixel", [&] { layer->setX(61.3); }, [&] { layer->setX(60.3); }},
    };
    for (auto& c : changes) {
        c.apply();
        // The very next frame must show the change, even though a raster of the layer as it was is
        // still at hand.
        auto changed = rt::renderToSurface(h.stage());
        EXPECT_GT(mismatch(changed.get(), baked.get()), 0.002) << c.what << ": the next frame";
        // Three more frames give the changed layer time to be baked in its turn; that raster must
        // show the change too.
        for (int frame = 0; frame < 3; ++frame) changed = rt::renderToSurface(h.stage());
        EXPECT_GT(mismatch(changed.get(), baked.get()), 0.002) << c.what << ": held";
        c.undo();
        auto back = rt::renderToSurface(h.stage());
        // Checked against the vector reference and not against `baked`, so a raster left over from
        // the changed state would be noticed at once.
        EXPECT_LT(mismatch(back.get(), reference.get(), 16), 0.001) << c.what << ": undone";
    }
}

TEST(Renderer, VisibilityMasksAndButtonStates) {
    rt::testing::Harness h(smallStage());
    h.stage().setColor(0xFFFFFF);
    auto hidden = h.add(rect(0, 0, 20, 20, 0xFF0000));
    hidden->setVisible(false);

    auto masked = h.add(rect(100, 100, 80, 80, 0x00FF00));
    auto mask = h.add(circle(20, 0x000000));
    mask->setX(140);
    mask->setY(140);
    // The mask's shape counts and not its colour: the mask is black, yet the pixel inside it stays
    // pure green.
    masked->setMask(mask);

    // The first part is what shows in the up state, blue, and the third is what shows when down,
    // magenta. The second may be null.
    auto button = std::make_shared<rt::SimpleButton>(rect(0, 0, 30, 30, 0x0000FF), nullptr,
                                                     rect(0, 0, 30, 30, 0xFF00FF), rect(0, 0, 30, 30, 0));
    button->setX(200);
    button->setY(10);
    h.add(button);

    auto shot = rt::renderToSurface(h.stage());
    EXPECT_EQ(pixelAt(shot.get(), 10, 10), 0xFFFFFFFFu) << "invisible objects are not drawn";
    EXPECT_EQ(pixelAt(shot.get(), 140, 140), 0xFF00FF00u) << "inside the mask";
    // (105, 105) lies within the green square but about 49 units from the mask's centre, well
    // beyond its radius of 20.
    EXPECT_EQ(pixelAt(shot.get(), 105, 105), 0xFFFFFFFFu) << "outside the mask's shape";
    EXPECT_EQ(pixelAt(shot.get(), 215, 25), 0xFF0000FFu) << "the up state";

    button->setState(rt::SimpleButton::State::Down);
    mask->setX(110); // the mask moves, the masked square stays
    shot = rt::renderToSurface(h.stage());
    EXPECT_EQ(pixelAt(shot.get(), 215, 25), 0xFFFF00FFu) << "the down state";
    // The mask now spans x from 90 to 130, so 105 has come inside and 140 has fallen outside, the
    // reverse of what a mask left in place would show at 140.
    EXPECT_EQ(pixelAt(shot.get(), 105, 140), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(shot.get(), 140, 140), 0xFFFFFFFFu);
}

TEST(Renderer, SnapshotWritesAPngOfTheStage) {
    rt::testing::Harness h(smallStage());
    h.stage().setColor(0x123456);
    std::string path = ::testing::TempDir() + "render-snapshot.png";
    rt::saveSnapshot(h.stage(), path);
    rt::SurfacePtr back(cairo_image_surface_create_from_png(path.c_str()));
    ASSERT_EQ(cairo_surface_status(back.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(back.get()), 240);
    // The stage colour has no alpha of its own; the picture read back must be opaque.
    EXPECT_EQ(pixelAt(back.get(), 5, 5), 0xFF123456u);
    // A path that cannot be written raises an error to the caller and does not pass silently.
    EXPECT_THROW(rt::saveSnapshot(h.stage(), "/nonexistent-dir/x.png"), rt::Error);
}

TEST(Renderer, SnapshotsAreDrawnStretchedToTheScreenTheRuntimeHas) {
    rt::RuntimeOptions wide = smallStage();
    wide.screenWidth = 480; // twice as wide, one and a half times as high
    wide.screenHeight = 300;
    rt::testing::Harness h(wide);
    h.stage().setColor(0xFFFFFF);
    // The stage is stretched by 480 / 240 = 2 across and 300 / 200 = 1.5 down, so the corner (200,
    // 150) lands on (400, 225). The two pixels tested below lie just inside and just outside it.
    h.add(rect(200, 150, 40, 50, 0xFF0000)); // the stage's lower right corner
    const std::string path = rt::SnapshotWriter(h.runtime(), ::testing::TempDir()).shoot("stretched");
    rt::SurfacePtr back(cairo_image_surface_create_from_png(path.c_str()));
    ASSERT_EQ(cairo_surface_status(back.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(back.get()), 480);
    EXPECT_EQ(cairo_image_surface_get_height(back.get()), 300);
    EXPECT_EQ(pixelAt(back.get(), 401, 226), 0xFFFF0000u) << "the corner's square, stretched with the stage";
    EXPECT_EQ(pixelAt(back.get(), 398, 222), 0xFFFFFFFFu);
    EXPECT_EQ(rt::Capabilities::current().screenResolutionX, 480) << "the device has that screen too";
}

} // namespace

// A bar shrinking to nothing (a hide tween) must not break the drawing of what comes after it,
// on this frame or on later ones drawn into the same surface, as a window does.
TEST(Renderer, ObjectsSquashedToNothingDrawNothingAndBreakNothing) {
    rt::testing::Harness h(smallStage());
    h.stage().setColor(0xFFFFFF);
    auto bar = std::make_shared<rt::Sprite>();
    bar->addChild(std::make_shared<rt::Drawing>(rt::SvgDocument::load(kFixtures + "ring.svg")));
    bar->addChild(rect(0, 0, 40, 10, 0x00FF00));
    bar->setX(50);
    bar->setY(50);
    h.add(bar);
    h.add(rect(200, 10, 20, 20, 0x0000FF)); // drawn after the bar

    // One surface serves all the scales, because an error in cairo sticks: a surface broken by one
    // frame would stay broken for the later ones. Its size differs from the stage's, which is
    // drawn unscaled.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 240);
    // Goes down through scales that are tiny but not zero, where a matrix is barely invertible, to
    // 0, where it has no inverse. Zero comes three times, so that the paths for things held still
    // are taken as well.
    for (double scale : {1.0, 1e-3, 1e-6, 1e-9, 1e-12, 0.0, 0.0, 0.0}) {
        bar->setScaleX(scale);
        cairo_t* cr = cairo_create(target);
        rt::Renderer(cr).drawStage(h.stage(), 1, 1);
        cairo_destroy(cr);
        // Stops at the first scale that puts the surface into an error state, since no later
        // drawing on it would count.
        ASSERT_EQ(cairo_surface_status(target), CAIRO_STATUS_SUCCESS) << "at scale " << scale;
        EXPECT_EQ(pixelAt(target, 210, 20), 0xFF0000FFu) << "what follows is still drawn at scale " << scale;
    }
    // At scale 1 this pixel was inside the green rectangle, which spans x from 50 to 90 and y from
    // 50 to 60, so white also shows that the earlier frames were painted over.
    EXPECT_EQ(pixelAt(target, 60, 55), 0xFFFFFFFFu) << "a bar at scale 0 leaves no trace";
    cairo_surface_destroy(target);
}
