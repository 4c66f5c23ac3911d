#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/core/Stage.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/MotionRasters.h"
#include "runtime/render/Renderer.h"
#include "runtime/testing/Harness.h"

namespace {

const std::string kFixtures = PUPPY_SOURCE_DIR "/tests/runtime/render/fixtures/";

std::shared_ptr<const rt::SvgDocument> ring() { return rt::SvgDocument::load(kFixtures + "ring.svg"); }

// Both maps are affine, so the gap between them is largest at a corner of the box and four points
// are enough. The whole pixels x and y are added to the snapped side because place keeps them
// apart from the matrix.
double farthestMove(const rt::Rectangle& b, const rt::Matrix& exact, const rt::Matrix& snapped, int x, int y) {
    double worst = 0;
    for (double px : {b.x, b.right()})
        for (double py : {b.y, b.bottom()}) {
            rt::Point e = exact.transformPoint({px, py}), s = snapped.transformPoint({px, py});
            worst = std::max(worst, std::hypot(s.x + x - e.x, s.y + y - e.y));
        }
    return worst;
}

TEST(MotionRasters, StepsKeepEveryPointWithinAQuarterPixelOrSo) {
    const rt::Rectangle box{-50, -30, 130, 90};
    const double reach = std::hypot(80, 60);
    struct Case {
        const char* what;
        rt::Matrix m;
    } cases[] = {
        {"upright", rt::Matrix::compose(100, 80, 1, 1, 0)},
        {"turned", rt::Matrix::compose(100.3, 80.6, 1, 1, 37.3)},
        {"turned and grown", rt::Matrix::compose(-12.7, 400.1, 2.7, 2.7, -171)},
        {"mirrored", rt::Matrix::compose(300.45, 20.8, -0.8, 1.3, 100.2)},
        {"skewed", {0.9, 0.3, 0.5, -1.1, 50.875, 60.125}},
        {"half a turn", rt::Matrix::compose(0, 0, 1.5, 1.5, 180)},
    };
    for (const auto& c : cases)
        for (int phases : {rt::MotionRasters::kPhaseSteps, 2}) { // quarter pixels, and half pixels for large art
            auto p = rt::MotionRasters::place(box, reach, c.m, phases);
            ASSERT_TRUE(p) << c.what;
            EXPECT_LE(farthestMove(box, c.m, p->snapped, p->x, p->y),
                      rt::MotionRasters::kTurnDrift + rt::MotionRasters::kShapeDrift + 0.5 / phases)
                << c.what << ", " << phases << " offsets a pixel";
            // Whole pixels move the blit, not the raster.
            rt::Matrix moved = c.m;
            moved.tx += 7;
            moved.ty -= 3;
            auto q = rt::MotionRasters::place(box, reach, moved, phases);
            ASSERT_TRUE(q);
            EXPECT_EQ(q->cell, p->cell) << c.what;
            EXPECT_EQ(q->x, p->x + 7) << c.what;
            EXPECT_EQ(q->y, p->y - 3) << c.what;
        }

    // A turn too small to see shares the step; one a pixel long at the far ink does not.
    auto at = [&](double degrees, double r = 100) {
        return rt::MotionRasters::place(box, r, rt::Matrix::compose(0, 0, 1, 1, degrees))->cell;
    };
    EXPECT_EQ(at(20), at(20.01));
    EXPECT_NE(at(20), at(20 + 180 / M_PI / reach));
    EXPECT_EQ(at(-180), at(180)) << "the circle closes";
    EXPECT_NE(at(20.2, 10), at(20.2)) << "ink near the registration point turns in coarser steps";

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const rt::Matrix& wild : {rt::Matrix{nan, 0, 0, 1, 0, 0}, rt::Matrix{1, 0, 0, 1, 1e9, 0},
                                   rt::Matrix{0, 0, 0, 0, 5, 5}, rt::Matrix{1, 0, 0, 1e-9, 5, 5}})
        EXPECT_FALSE(rt::MotionRasters::place(box, reach, wild));
}

TEST(MotionRasters, ReachIsTheFarthestInkNotTheBox) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache;
    // The ring reaches 50 from its centre; its box's corners are 71 away.
    EXPECT_NEAR(rt::MotionRasters::reachOf(*cache.raster(*doc, "ring", 1)), 50, 1.5);
    // At scale 3 a raster pixel covers a third of a unit, so the tolerance drops from 1.5 to 0.5.
    EXPECT_NEAR(rt::MotionRasters::reachOf(*cache.raster(*doc, "ring", 3)), 50, 0.5);
    // The dot sits off the registration point: its far side counts.
    EXPECT_NEAR(rt::MotionRasters::reachOf(*cache.raster(*doc, "dot", 2)), std::hypot(70, 70) + 10, 1.5);
}

// The turning drawing drawn straight from its bucket's raster, as it was before motion rasters.
rt::SurfacePtr resampledDirectly(const rt::SvgDocument& doc, const rt::Matrix& m, int w, int h) {
    rt::SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(s.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Taken from the current cache, so this call can itself add an entry; a caller that counts
    // entries must do so afterwards.
    const rt::Raster* r = rt::ArtCache::current().raster(doc, "", rt::deviceScaleOf(m));
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
    // Raster pixels become drawing units: shift to the origin, then shrink by the raster's scale.
    // The other order would shrink the shift too.
    cairo_translate(cr, r->origin.x, r->origin.y);
    cairo_scale(cr, 1 / r->scale, 1 / r->scale);
    cairo_set_source_surface(cr, r->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s.get());
    return s;
}

// Mean and worst channel difference over all pixels.
std::pair<double, int> difference(cairo_surface_t* a, cairo_surface_t* b) {
    // Size and stride come from a alone, so b must have the same size and format. Reading w * 4
    // bytes a row leaves out any padding; alpha counts as a channel.
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    const unsigned char *pa = cairo_image_surface_get_data(a), *pb = cairo_image_surface_get_data(b);
    const int stride = cairo_image_surface_get_stride(a);
    long total = 0;
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x) {
            int d = std::abs(int(pa[y * stride + x]) - int(pb[y * stride + x]));
            total += d;
            worst = std::max(worst, d);
        }
    return {double(total) / (w * h * 4), worst};
}

TEST(MotionRasters, AWaggingDrawingLooksAsResampledAndReusesItsSteps) {
    rt::testing::Harness h;
    h.stage().setColor(0xFFFFFF);
    auto doc = ring();
    auto drawing = h.add(std::make_shared<rt::Drawing>(doc));
    drawing->setX(160.4);
    drawing->setY(150.7);
    drawing->setScaleX(0.9);
    drawing->setScaleY(0.9);
    auto& cache = rt::ArtCache::current();

    auto frameAt = [&](double degrees) {
        drawing->setRotation(degrees);
        return rt::renderToSurface(h.stage());
    };
    frameAt(0); // first sight: baked exactly
    const int w = cairo_image_surface_get_width(frameAt(1).get()), ht = cairo_image_surface_get_height(frameAt(2).get());
    std::vector<double> wag;
    for (int step = 0; step < 28; ++step) wag.push_back(3 + step * 1.3);
    // Steps seen once are resampled directly; the way back makes them.
    for (double degrees : wag) frameAt(degrees);
    for (size_t step = wag.size() - 1; step-- > 0;) frameAt(wag[step]);
    for (double degrees : wag) {
        auto shown = frameAt(degrees);
        const rt::Matrix m = drawing->matrix();
        auto reference = resampledDirectly(*doc, m, w, ht);
        rt::Matrix nudged = m;
        nudged.tx += rt::MotionRasters::kTurnDrift + rt::MotionRasters::kShapeDrift;
        auto [mean, worst] = difference(shown.get(), reference.get());
        auto [nudgeMean, nudgeWorst] = difference(resampledDirectly(*doc, nudged, w, ht).get(), reference.get());
        // Closer to the exact picture than the same picture moved aside by the most the angle and
        // shape steps may move a point.
        EXPECT_LT(mean, nudgeMean) << degrees;
        EXPECT_LT(worst, nudgeWorst) << degrees;
    }

    const size_t entries = cache.entries();
    for (size_t step = wag.size() - 1; step-- > 0;) frameAt(wag[step]);
    EXPECT_EQ(cache.entries(), entries) << "wagging on makes nothing new";
    EXPECT_LE(cache.bytes(), cache.byteBudget());
}

TEST(MotionRasters, AFrameMakesOnlyAsManyAsItsTimeAllowsAndTheRestComeLater) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache(512 << 20);
    cache.baked(*doc, "", rt::Matrix::compose(100, 100, 1, 1, 0)); // shown once
    // i * 0.9 runs from 0 to 359.1 degrees, so no angle comes back within the 400 requests.
    auto turned = [](int i) { return rt::Matrix::compose(100, 100, 3, 3, i * 0.9); };
    cache.beginFrame();
    for (int i = 0; i < 400; ++i) EXPECT_EQ(cache.baked(*doc, "", turned(i), true).raster, nullptr) << "seen once";
    cache.beginFrame();
    cache.beginFrame(); // not two frames running: nothing baked exactly
    std::vector<int> waiting;
    // How many get made depends on the speed of the machine, so the checks ask only for some made
    // and some left over.
    for (int i = 0; i < 400; ++i)
        if (!cache.baked(*doc, "", turned(i), true).raster) waiting.push_back(i);
    EXPECT_FALSE(waiting.empty()) << "four hundred new steps do not fit in one frame";
    EXPECT_LT(waiting.size(), 400u);
    cache.beginFrame();
    size_t shown = 0;
    for (int i : waiting) shown += cache.baked(*doc, "", turned(i), true).raster != nullptr;
    EXPECT_GT(shown, 0u);
}

TEST(MotionRasters, ACoarserBucketStandingInIsNotKept) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache(256 << 20);
    // Another drawing spends the frame's rasterising time.
    auto other = rt::SvgDocument::load(kFixtures + "ring.svg", false);
    double scale = 1;
    while (cache.budgetLeft() && scale < 64) cache.raster(*other, "", scale *= 1.2);
    ASSERT_FALSE(cache.budgetLeft());
    cache.raster(*doc, "", 1); // shown before, small
    const size_t entries = cache.entries();
    const double grown = 4;
    // Seen once, then again: its bucket is not made and none stands in for a motion raster.
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(cache.baked(*doc, "", rt::Matrix::compose(300, 300, grown, grown, 10), true).raster, nullptr);
    EXPECT_EQ(cache.entries(), entries);
    cache.beginFrame();
    // A tenth of a pixel aside: the same motion step, not the transform just seen, so not baked.
    rt::Blit next = cache.baked(*doc, "", rt::Matrix::compose(300.1, 300, grown, grown, 10), true);
    ASSERT_NE(next.raster, nullptr) << "made from its own bucket once there is time";
    EXPECT_FALSE(next.exact);
    EXPECT_GE(next.raster->scale, grown * 0.999);
}

// Gliding, a drawing goes through the sub-pixel offsets of its step, whose rasters must all stay
// among the motion rasters (else they are made again and again): a large drawing is placed on half
// pixels, and one too large for those too is resampled.
TEST(MotionRasters, ALargeGlidingDrawingTakesCoarserStepsOrIsResampled) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache(8 << 20); // 2 MB for motion rasters
    enum class Shown { Quarters, Halves, Resampled };
    const struct {
        double scale; // the ring turned by 10 degrees is about 116 pixels across per unit of scale
        Shown shown;
    } cases[] = {{2, Shown::Quarters}, {4, Shown::Halves}, {7, Shown::Resampled}};
    for (const auto& c : cases) {
        cache.clear();
        cache.beginFrame();
        cache.baked(*doc, "ring", rt::Matrix::compose(300, 300, c.scale, c.scale, 0)); // shown once
        // A fifth of a pixel apart: one step in halves, two in quarters; never the same transform
        // twice running (which would be baked).
        auto at = [&](int frame) { return rt::Matrix::compose(300 + frame % 2 * 0.2, 300, c.scale, c.scale, 10); };
        std::vector<const rt::Raster*> rasters;
        for (int frame = 0; frame < 6; ++frame) {
            cache.beginFrame();
            rasters.push_back(cache.baked(*doc, "ring", at(frame), true).raster);
        }
        const std::string name = "scale " + std::to_string(c.scale);
        if (c.shown == Shown::Resampled) {
            EXPECT_EQ(rasters.back(), nullptr) << name;
            EXPECT_EQ(cache.motionBytes(), 0u) << name;
            continue;
        }
        ASSERT_NE(rasters[4], nullptr) << name;
        ASSERT_NE(rasters[5], nullptr) << name;
        EXPECT_EQ(rasters[4] == rasters[5], c.shown == Shown::Halves) << name;
    }
}

// A raster of most of the screen costs several milliseconds to make on fresh pages: no frame makes
// one, however much room there is; the prefetch thread does, where there is one.
TEST(MotionRasters, ADrawingOfMostOfTheScreenIsResampledUntilThePrefetchThreadMadeItsSteps) {
    for (const bool prefetching : {false, true}) {
        rt::testing::Harness h;
        auto doc = ring();
        rt::ArtCache cache(256 << 20);
        const double scale = 8; // about 930 pixels across, turned
        auto at = [&](int frame) { return rt::Matrix::compose(600 + frame % 2 * 0.2, 600, scale, scale, 10); };
        cache.beginFrame();
        cache.baked(*doc, "ring", rt::Matrix::compose(600, 600, scale, scale, 0)); // shown once
        cache.prefetchFiles(prefetching);
        for (int frame = 0; frame < 4; ++frame) {
            cache.beginFrame();
            const rt::Blit blit = cache.baked(*doc, "ring", at(frame), true);
            if (!prefetching) {
                EXPECT_EQ(blit.raster, nullptr) << "resampled in every frame";
            }
            cache.waitForPrefetch(); // the thread has made what it was asked for by the next frame
        }
        if (!prefetching) {
            EXPECT_EQ(cache.motionBytes(), 0u);
            continue;
        }
        cache.beginFrame();
        const rt::Blit step = cache.baked(*doc, "ring", at(4), true);
        ASSERT_NE(step.raster, nullptr) << "made on the thread";
        EXPECT_EQ(cache.frameWork().rasters, 0);
        // Where the exact transform puts the band and the hole.
        auto alphaAt = [&](rt::Point user) {
            const rt::Point p = at(4).transformPoint(user);
            const int x = int(std::floor(p.x)) - step.x, y = int(std::floor(p.y)) - step.y;
            if (x < 0 || y < 0 || x >= step.raster->width || y >= step.raster->height) return 0;
            const auto* row = cairo_image_surface_get_data(step.raster->surface) + y * cairo_image_surface_get_stride(step.raster->surface);
            return int(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
        };
        EXPECT_EQ(alphaAt({0, -40}), 255);
        EXPECT_EQ(alphaAt({40, 0}), 255);
        EXPECT_EQ(alphaAt({0, 0}), 0);
    }
}

TEST(MotionRasters, TurningDrawingsTakeOnlyTheRoomStillArtInUseLeavesAndGiveWayToNewStillArt) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache(4 << 20);
    const rt::Matrix still = rt::Matrix::compose(100, 100, 3, 3, 0);
    auto turned = [](int i) { return rt::Matrix::compose(200, 200, 2, 2, i * 0.9); };
    const rt::Raster* dot = cache.baked(*doc, "dot", still).raster;
    ASSERT_NE(dot, nullptr);
    cache.baked(*doc, "ring", turned(0)); // shown once
    for (int round = 0; round < 3; ++round) // back over the same steps: motion rasters are made
        for (int i = 0; i < 200; ++i) {
            cache.beginFrame();
            cache.baked(*doc, "ring", turned(i), true);
            if (i % 8 == 0) { // drawn now and then, as art of the scene is
                ASSERT_EQ(cache.baked(*doc, "dot", still).raster, dot) << "the still drawing kept, frame " << i;
            }
        }
    EXPECT_GT(cache.motionBytes(), cache.motionByteBudget()) << "free room taken";
    EXPECT_LE(cache.bytes(), cache.byteBudget());
    // New still art takes the room back, down to the motion rasters' own share.
    for (double scale = 1; scale < 5; scale *= 1.19) {
        cache.beginFrame();
        cache.raster(*doc, "", scale);
    }
    EXPECT_LE(cache.motionBytes(), cache.motionByteBudget());
    EXPECT_GT(cache.motionBytes(), 0u);
    EXPECT_LE(cache.bytes(), cache.byteBudget());
}

} // namespace
