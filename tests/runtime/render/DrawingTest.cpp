#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "runtime/core/Error.h"
#include "runtime/core/Stage.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/RasterMemory.h"
#include "runtime/render/Renderer.h"
#include "runtime/testing/Harness.h"

namespace {

const std::string kFixtures = PUPPY_SOURCE_DIR "/tests/runtime/render/fixtures/";

std::shared_ptr<const rt::SvgDocument> ring() { return rt::SvgDocument::load(kFixtures + "ring.svg"); }

void expectRect(const rt::Rectangle& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 0.5);
    EXPECT_NEAR(r.y, y, 0.5);
    EXPECT_NEAR(r.width, w, 0.5);
    EXPECT_NEAR(r.height, h, 0.5);
}

TEST(SvgDocument, InkBoundsAreInUserCoordinatesWithTheSvgOriginAsRegistrationPoint) {
    rt::testing::Harness h;
    auto doc = ring();
    // The viewBox starts at -100 and width/height say 400: neither moves nor scales the art.
    expectRect(doc->bounds(), -50, -50, 130, 130);
    // The whole file is the union of its parts: the ring spans -50..50 and the dot 60..80, hence
    // 130 units from -50. An element may be named with or without the leading #.
    expectRect(doc->bounds("ring"), -50, -50, 100, 100);
    expectRect(doc->bounds("#dot"), 60, 60, 20, 20); // the group's translation counts
    EXPECT_TRUE(doc->hasElement("dot"));
    EXPECT_FALSE(doc->hasElement("nothing"));

    auto drawing = std::make_shared<rt::Drawing>(doc, "#dot");
    drawing->setX(100);
    drawing->setScaleX(2);
    // getBounds(nullptr) answers in the drawing's own coordinates, so position and scale leave it
    // alone, while width() includes the scale: 20 * 2 = 40.
    expectRect(drawing->getBounds(nullptr), 60, 60, 20, 20);
    EXPECT_NEAR(drawing->width(), 40, 1);
}

TEST(SvgDocument, LoadedFilesListsEveryLiveFileEachTimeItIsAsked) {
    rt::testing::Harness h;
    auto doc = ring();
    auto count = [&] {
        auto files = rt::SvgDocument::loadedFiles();
        return std::count(files.begin(), files.end(), doc);
    };
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count(), 1) << "asking does not forget the files";
}

TEST(SvgDocument, BrokenOrMissingArtThrowsNamingTheFile) {
    try {
        rt::SvgDocument::load(kFixtures + "broken.svg");
        // Reached when nothing was thrown; FAIL() then returns from the test, so the later cases
        // are not tried.
        FAIL() << "a broken SVG loaded";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("broken.svg"), std::string::npos) << e.what();
    }
    try {
        rt::SvgDocument::fromData("<svg><g>", "inline-art");
        FAIL() << "broken SVG text loaded";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("inline-art"), std::string::npos) << e.what();
    }
    EXPECT_THROW(rt::SvgDocument::load(kFixtures + "absent.svg"), rt::Error);
    try {
        rt::Drawing(ring(), "missing");
        FAIL() << "a drawing of a missing element was made";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("ring.svg"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
    }
}

TEST(Drawing, ShapeHitTestUsesTheDrawnPixelsNotTheBox) {
    rt::testing::Harness h;
    auto drawing = h.add(std::make_shared<rt::Drawing>(ring()));
    drawing->setX(300);
    drawing->setY(200);
    drawing->setScaleX(2);
    drawing->setScaleY(2);
    drawing->setAlpha(0); // a transparent drawing still has a shape

    // Points are in the art's own units. The ring reaches 50 from its centre and the dot 10 from
    // (70, 70), so (60, 78), about 12.8 away, misses the dot though it lies in the dot's box.
    struct Case {
        double localX, localY;
        bool onPaint;
        const char* what;
    } cases[] = {
        {0, 0, false, "the hole of the ring"},
        {45, 0, true, "on the ring's stroke"},
        {0, -44, true, "top of the ring"},
        {-46, -46, false, "corner of the box, outside the ring"},
        {70, 70, true, "on the dot"},
        {60, 78, false, "corner of the dot's box"},
        {75, -40, false, "inside the whole drawing's box, off the paint"},
    };
    for (const auto& c : cases) {
        // The same point in stage coordinates for hitTestPoint: (45, 0) becomes (390, 200).
        // hitTestContent takes the local point. All the points lie within -50..80 both ways, so
        // the box test is true throughout.
        double sx = 300 + 2 * c.localX, sy = 200 + 2 * c.localY;
        EXPECT_EQ(drawing->hitTestPoint(sx, sy, true), c.onPaint) << c.what;
        EXPECT_EQ(drawing->hitTestContent({c.localX, c.localY}), c.onPaint) << c.what;
        EXPECT_TRUE(drawing->hitTestPoint(sx, sy, false)) << c.what << " (box test)";
    }
    // One element alone: the rest of the file is not part of it.
    rt::Drawing dot(ring(), "dot");
    EXPECT_TRUE(dot.hitTestContent({70, 70}));
    EXPECT_FALSE(dot.hitTestContent({45, 0}));
}

TEST(Drawing, RendersItsUserCoordinatesOneToOne) {
    rt::testing::Harness h;
    rt::Drawing drawing(ring());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, 100, 100); // SVG (0, 0) at the surface's centre
    drawing.paintContent(cr, 1);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    auto pixel = [&](int x, int y) {
        return *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4);
    };
    // Surface pixel minus 100 is the SVG point: (145, 100) is (45, 0) on the stroke, and (185,
    // 170) is (85, 70), 5 past the dot's right edge. Opaque ARGB32 pixels hold the plain colour,
    // since premultiplying by full alpha changes nothing.
    EXPECT_EQ(pixel(100, 100) >> 24, 0u);         // the hole
    EXPECT_EQ(pixel(145, 100), 0xFF3070C0u);      // ring stroke
    EXPECT_EQ(pixel(170, 170), 0xFFE04080u);      // dot centre
    EXPECT_EQ(pixel(185, 170) >> 24, 0u);         // right of the dot
    cairo_surface_destroy(s);
}

TEST(ArtCache, RastersPerScaleBucketWithinABudget) {
    rt::testing::Harness h;
    for (double s : {0.1, 0.5, 0.99, 1.0, 1.01, 1.5, 3.3, 17.0}) {
        // Buckets a quarter octave apart differ by a factor of 2^0.25, about 1.189, so rounding up
        // overshoots by less than 1.19. The next bucket below 1 is about 0.841, which is why 0.95
        // further down shares the raster made for 1.
        double b = rt::ArtCache::bucketScale(s);
        EXPECT_GE(b, s - 1e-9) << s;           // never coarser than needed
        EXPECT_LT(b, s * 1.19) << s;           // at most one quarter-octave finer
    }
    EXPECT_DOUBLE_EQ(rt::ArtCache::bucketScale(1), 1);

    auto doc = ring();
    rt::ArtCache cache(4 << 20);
    // The cache returns plain pointers and drops rasters to hold its budget, so a pointer is for
    // use at once and not after many later requests.
    const rt::Raster* a = cache.raster(*doc, "", 1.0);
    EXPECT_EQ(cache.raster(*doc, "", 0.95), a) << "nearby scales share one raster";
    EXPECT_EQ(cache.entries(), 1u);
    for (int i = 0; i < 24; ++i) cache.raster(*doc, "", 1 + i * 0.1);
    EXPECT_LE(cache.bytes(), cache.byteBudget());
    EXPECT_GT(cache.entries(), 1u);
    const size_t before = cache.bytes();
    cache.setByteBudget(before / 2);
    EXPECT_LE(cache.bytes(), before / 2) << "a smaller bound drops rasters at once";
    EXPECT_GE(cache.entries(), 1u);

    // The runtime's cache is the runtime's own: a new runtime starts with an empty one.
    rt::ArtCache::current().raster(*doc, "", 1);
    EXPECT_GE(rt::ArtCache::current().entries(), 1u);
    // The second harness makes its runtime the current one, so current() has to be asked again; a
    // reference taken earlier would still mean the first runtime's cache.
    rt::testing::Harness fresh;
    EXPECT_EQ(rt::ArtCache::current().entries(), 0u);
}

TEST(ArtCache, BakesTransformsHeldStillAtABoundedRateAndWithinTheBudget) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache(64 << 20);
    EXPECT_NE(cache.baked(*doc, "", rt::Matrix::compose(100, 80, 0.8, 0.8, 60)).raster, nullptr)
        << "a drawing's first sight: nothing to stand in for it";
    rt::Matrix still = rt::Matrix::compose(100, 80, 0.8, 0.8, 30);
    EXPECT_EQ(cache.baked(*doc, "", still).raster, nullptr) << "a new transform of a drawing shown before";
    // beginFrame separates the two sightings: a transform counts as held still when a later frame
    // asks for it again.
    cache.beginFrame();
    rt::Blit blit = cache.baked(*doc, "", still);
    ASSERT_NE(blit.raster, nullptr) << "held for a second frame";
    // The raster's box covers the transformed ink, placed where the transform puts it.
    rt::Rectangle device = still.transformRect(doc->bounds());
    EXPECT_LE(blit.x, device.x);
    EXPECT_GE(blit.x, device.x - 3);
    EXPECT_GE(blit.x + blit.raster->width, device.right());
    EXPECT_LE(blit.y + blit.raster->height, device.bottom() + 3);

    // Moves too small to see share the raster; whole pixels move the blit.
    struct Case {
        rt::Matrix m;
        int dx, dy;
    } same[] = {{rt::Matrix::compose(100.01, 80, 0.8, 0.8, 30), 0, 0},
                {rt::Matrix::compose(100, 80, 0.8, 0.8, 30.0005), 0, 0},
                {rt::Matrix::compose(103, 78, 0.8, 0.8, 30), 3, -2}};
    for (const auto& c : same) {
        rt::Blit other = cache.baked(*doc, "", c.m);
        EXPECT_EQ(other.raster, blit.raster);
        EXPECT_EQ(other.x, blit.x + c.dx);
        EXPECT_EQ(other.y, blit.y + c.dy);
    }

    // In motion (a new angle every frame): never baked at the exact transform.
    for (int frame = 0; frame < 10; ++frame) {
        cache.beginFrame();
        rt::Blit turned = cache.baked(*doc, "", rt::Matrix::compose(100, 80, 0.8, 0.8, 40 + frame), true);
        EXPECT_FALSE(turned.raster && turned.exact);
    }

    // A whole new scene is baked over a few frames; a scene bigger than the budget stays within it.
    auto scene = [&](rt::ArtCache& c) {
        int baked = 0;
        for (int i = 0; i < 100; ++i) {
            rt::Blit shown = c.baked(*doc, "", rt::Matrix::compose(50, 50, 1, 1, i * 3.0));
            baked += shown.raster && shown.exact;
        }
        c.beginFrame();
        return baked;
    };
    rt::ArtCache roomy(64 << 20), small(2 << 20);
    EXPECT_EQ(scene(roomy), 1) << "the first sight only";
    const int second = scene(roomy);
    EXPECT_GT(second, 1);
    // The added 1 is the bake from the first frame, found again; the rest are new bakes, which the
    // per-frame limit bounds.
    EXPECT_LE(second, 1 + rt::ArtCache::kBakesPerFrame);
    int frames = 2;
    while (scene(roomy) < 100 && frames < 100) ++frames;
    EXPECT_LT(frames, 100) << "the whole scene is baked in the end";
    for (int frame = 0; frame < 4; ++frame) scene(small);
    EXPECT_LE(small.bytes(), small.byteBudget());
    EXPECT_GT(small.entries(), 1u);
}

TEST(ArtCache, OnceAFramesRasterisingTimeWouldBeSpentTheNearestBucketStandsIn) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache(256 << 20);
    // Ever finer buckets, each costlier than the last, until one would not fit in the frame.
    double scale = 1;
    const rt::Raster* near = nullptr;
    for (size_t entries = 0; scale < 64; scale *= 1.2) {
        entries = cache.entries();
        near = cache.raster(*doc, "", scale);
        if (cache.entries() == entries) break;
    }
    ASSERT_LT(scale, 64) << "the frame's rasterising time is bounded";
    ASSERT_NE(near, nullptr);
    EXPECT_NEAR(near->scale, rt::ArtCache::bucketScale(scale / 1.2), 1e-9) << "the nearest bucket";
    const size_t entries = cache.entries();
    cache.beginFrame();
    const rt::Raster* exact = cache.raster(*doc, "", scale);
    EXPECT_EQ(cache.entries(), entries + 1) << "made in a later frame";
    EXPECT_NEAR(exact->scale, rt::ArtCache::bucketScale(scale), 1e-9);
}

TEST(Drawing, AScreenSizedDrawingTappedBeforeItShowsGetsACoarseHitRaster) {
    rt::testing::Harness h;
    // A backdrop with a window in it: a tap through the window is not on it.
    auto backdrop = h.add(std::make_shared<rt::Drawing>(rt::SvgDocument::fromData(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768">
             <path d="M0 0H1024V768H0Z M400 300H600V500H400Z" fill="#cfe8d0" fill-rule="evenodd"/></svg>)",
        "backdrop")));
    EXPECT_TRUE(backdrop->hitTestContent({100, 100}));
    EXPECT_TRUE(backdrop->hitTestContent({395, 400}));
    EXPECT_FALSE(backdrop->hitTestContent({500, 400}));
    EXPECT_FALSE(backdrop->hitTestContent({405, 305}));
    const auto& made = rt::ArtCache::current();
    EXPECT_LT(made.bytes(), 1300u * 1024) << "about a quarter of a megapixel, not the stage's 3 MB";
}

TEST(Drawing, HitTestsUseTheRasterAlreadyDrawn) {
    rt::testing::Harness h;
    auto drawing = h.add(std::make_shared<rt::Drawing>(ring(), "ring"));
    drawing->setX(200);
    drawing->setY(200);
    drawing->setRotation(30);
    rt::renderToSurface(h.stage());
    auto& cache = rt::ArtCache::current();
    // The render has put the turned ring into the current cache. The points below are in the
    // ring's own units, so the hit tests have to map them through that raster's transform; the
    // unchanged count shows that no upright raster was made instead.
    const size_t entries = cache.entries();
    // The ring is 100 across with a hole: its band is paint, its middle and corners are not.
    EXPECT_TRUE(drawing->hitTestContent({0, -45}));
    EXPECT_TRUE(drawing->hitTestContent({45, 0}));
    EXPECT_FALSE(drawing->hitTestContent({0, 0}));
    EXPECT_FALSE(drawing->hitTestContent({-48, -48}));
    EXPECT_EQ(cache.entries(), entries) << "no raster made for the hit tests";
}

TEST(ArtCache, ArtFilesAreBakedAheadAtTheStagesScaleAndKeptWhileOtherArtComesAndGoes) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache(2 << 20);
    cache.prefetchFiles(true);
    const rt::Matrix onStage{2, 0, 0, 2, 0, 0};
    auto bakedAhead = [&] {
        const size_t entries = cache.entries();
        rt::Blit blit = cache.baked(*doc, "", rt::Matrix{2, 0, 0, 2, 40, 30});
        return blit.raster && cache.entries() == entries; // there already, not made now
    };
    // Every file is asked for once the thread is idle at a check: the bake and the bucket.
    for (int frame = 0; frame <= 2 * rt::ArtCache::kPrefetchCheckFrames && cache.entries() < 2; ++frame) {
        cache.beginFrame(2, 2);
        cache.waitForPrefetch();
    }
    ASSERT_TRUE(bakedAhead()) << "the file was baked ahead at the stage's scale";
    const rt::Raster* ahead = cache.baked(*doc, "", onStage).raster;
    EXPECT_EQ(ahead->alphaAt({0, -45}), 255) << "the ring's band";

    for (int i = 1; i <= 30; ++i) { // more than the bound, over a few frames
        cache.raster(*doc, "ring", i * 0.1);
        cache.beginFrame(2, 2);
    }
    EXPECT_LE(cache.bytes(), cache.byteBudget());
    EXPECT_TRUE(bakedAhead()) << "kept while other art came and went";
}

TEST(ArtCache, PreparedArtIsMadeOnThePrefetchThreadBeforeItShows) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache;
    cache.prefetchFiles(true);
    cache.beginFrame(2, 2);
    cache.prepare({{doc, "ring"}, {doc, "dot"}});
    auto ready = [&](const std::string& element, const rt::Matrix& m) {
        const size_t entries = cache.entries();
        rt::Blit blit = cache.baked(*doc, element, m);
        return blit.raster && cache.entries() == entries; // there already, not made now
    };
    const rt::Matrix onStage{2, 0, 0, 2, 512, 300};
    // A bake and a scale bucket each, made before the whole file (asked later, behind them).
    cache.waitForPrefetch();
    cache.beginFrame(2, 2);
    EXPECT_TRUE(ready("ring", onStage));
    EXPECT_TRUE(ready("dot", onStage));
    EXPECT_EQ(cache.baked(*doc, "ring", onStage).raster->alphaAt({0, -45}), 255) << "the ring's band";
    // Turned, it starts from the scale bucket made ahead rather than from the file.
    EXPECT_TRUE(cache.raster(*doc, "ring", 2));
    EXPECT_EQ(cache.frameWork().rasters, 0) << "nothing rasterised on the frames' thread";
}

TEST(ArtCache, ABucketTooCostlyForTheFrameIsMadeOnThePrefetchThreadWhileTheNearestStandsIn) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache;
    cache.prefetchFiles(true);
    ASSERT_TRUE(cache.raster(*doc, "dot", 1));
    const rt::Raster* standIn = cache.raster(*doc, "dot", 64);
    ASSERT_NE(standIn, nullptr);
    EXPECT_DOUBLE_EQ(standIn->scale, 1) << "far too large for one frame: the raster made stands in";
    cache.waitForPrefetch();
    cache.beginFrame();
    const rt::Raster* made = cache.raster(*doc, "dot", 64);
    EXPECT_EQ(cache.frameWork().rasters, 0) << "not on the frames' thread";
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(made->scale, 64);
    EXPECT_EQ(made->alphaAt({70, 70}), 255) << "the dot";
}

TEST(ArtCache, AtANewStageScaleTheFirstFramesArtIsMadeAgainAtOnceAndTheScenesAskedAgain) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache;
    cache.prefetchFiles(true);
    cache.prepareNow({{doc, "ring"}});
    // Where it shows, 300 down the stage, falls between two pixels of the stretched target.
    const rt::Matrix placed{1, 0, 0, 1, 512, 300};
    cache.prepare({{doc, "dot", placed}});
    // Stretched unevenly, as a window of another shape than the stage draws it.
    const double sx = 1.875, sy = 1.40625;
    cache.setStageScale(sx, sy);
    const rt::Matrix onStage{sx, 0, 0, sy, 0, 0};
    auto ready = [&](const std::string& element, const rt::Matrix& m) {
        const size_t entries = cache.entries();
        rt::Blit blit = cache.baked(*doc, element, m);
        return blit.raster && cache.entries() == entries; // there already, not made now
    };
    EXPECT_TRUE(ready("ring", onStage)) << "the first frame's art, made before the frame";
    cache.waitForPrefetch();
    cache.beginFrame(sx, sy);
    EXPECT_TRUE(ready("dot", onStage * placed)) << "the next scene's, made again on the prefetch thread where it shows";
    EXPECT_EQ(cache.frameWork().rasters, 0);
}

TEST(ArtCache, WhilePrefetchingAnyRasterOfADrawingStandsInForABucketTooCostly) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache;
    // Baked at one transform only (at once, with no thread yet): it stands in for a bucket far
    // too costly for the frame.
    ASSERT_TRUE(cache.baked(*doc, "ring", rt::Matrix{2, 0, 0, 2, 0, 0}).raster);
    cache.prefetchFiles(true);
    const rt::Raster* standIn = cache.raster(*doc, "ring", 64);
    ASSERT_NE(standIn, nullptr);
    EXPECT_NEAR(standIn->scale, 2, 0.01);
    EXPECT_FALSE(cache.artMissing());
}

TEST(ArtCache, WhilePrefetchingArtWithNothingToStandInIsLeftOutOfFramesUntilMade) {
    rt::testing::Harness h;
    auto doc = ring();
    const rt::Rectangle dot = doc->bounds("dot");
    // Nothing timed yet, so guessed at the default speed: far too costly for any frame, and a
    // few milliseconds, which a frame could take but need not while a thread can make it.
    const double fewMs = std::sqrt(2.5 / rt::ArtCache::kGuessMsPerMegapixel * 1e6 / (dot.width * dot.height));
    for (double scale : {64.0, fewMs}) {
        SCOPED_TRACE(scale);
        rt::ArtCache cache;
        cache.prefetchFiles(true);
        // The dot never drawn: nothing stands in, so the frame leaves it out rather than stall.
        cache.beginFrame();
        EXPECT_EQ(cache.raster(*doc, "dot", scale), nullptr);
        EXPECT_TRUE(cache.artMissing());
        EXPECT_EQ(cache.frameWork().rasters, 0);
        cache.waitForPrefetch();
        cache.beginFrame();
        const rt::Raster* made = cache.raster(*doc, "dot", scale);
        EXPECT_EQ(cache.frameWork().rasters, 0) << "made on the prefetch thread";
        ASSERT_NE(made, nullptr);
        EXPECT_DOUBLE_EQ(made->scale, rt::ArtCache::bucketScale(scale));
        EXPECT_FALSE(cache.artMissing());
    }
}

TEST(ArtCache, ArtThePrefetchThreadCannotMakeIsMadeInTheFrameAfterAFewFramesHeld) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache cache;
    cache.prefetchFiles(true);
    const std::string gone = testing::TempDir() + "/gone.svg";
    std::filesystem::copy_file(kFixtures + "ring.svg", gone, std::filesystem::copy_options::overwrite_existing);
    auto loaded = rt::SvgDocument::load(gone);
    std::filesystem::remove(gone); // the thread's own copy fails to open
    int held = 0;
    const rt::Raster* made = nullptr;
    for (; held <= rt::ArtCache::kMostFramesHeld + 1 && !made; ++held) {
        cache.beginFrame();
        made = cache.raster(*loaded, "dot", 64);
        cache.waitForPrefetch(); // it fails to make it
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(held, rt::ArtCache::kMostFramesHeld + 1);
}

TEST(ArtCache, MemoryKeptForReuseGetsOnlyTheRoomTheRastersLeaveAndTheArtStays) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::RasterMemory::keepAtMost(rt::RasterMemory::kKeptBytes);
    rt::RasterMemory::freeKept();
    for (int side : {1024, 700}) cairo_surface_destroy(rt::RasterMemory::newSurface(side, side)); // 6 MB kept
    ASSERT_GT(rt::RasterMemory::keptBytes(), size_t(2 << 20));
    rt::ArtCache cache(2 << 20);
    const rt::Raster* first = nullptr;
    for (int frame = 0; frame < 4; ++frame) { // well within the bound
        cache.beginFrame();
        EXPECT_LE(cache.bytes() + rt::RasterMemory::keptBytes(), cache.byteBudget()) << "frame " << frame;
        const rt::Raster* made = cache.raster(*doc, "", 1 + frame * 0.3);
        if (!first) first = made;
    }
    EXPECT_EQ(cache.raster(*doc, "", 1), first) << "the art kept, the spare memory given back";
    rt::RasterMemory::keepAtMost(rt::RasterMemory::kKeptBytes);
}

TEST(ArtCache, ThePrefetchThreadMakesNoMoreWhileWhatItMadeFillsItsRoomUntilAFrameTakesIt) {
    rt::testing::Harness h;
    auto doc = ring();
    rt::ArtCache one; // what the largest drawing asked for comes to
    one.setStageScale(4, 4);
    one.prepareNow({{doc, ""}});
    const size_t largest = one.bytes();

    rt::ArtCache cache(4 << 20);
    const size_t room = cache.byteBudget() / rt::ArtCache::kMadeAheadShare;
    ASSERT_LT(room, largest);
    cache.prefetchFiles(true);
    cache.beginFrame(4, 4);
    cache.prepare({{doc, "ring"}, {doc, ""}, {doc, "dot"}});
    // No frame takes what it makes.
    for (int wait = 0; wait < 400 && cache.bytesMadeAhead() < room; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(cache.bytesMadeAhead(), room);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(cache.bytesMadeAhead(), room + largest) << "held once its room was filled";

    // Frames take it and the thread goes on: everything is made before it shows.
    for (int frame = 0; frame < 4; ++frame) {
        cache.beginFrame(4, 4);
        cache.waitForPrefetch();
    }
    cache.beginFrame(4, 4);
    EXPECT_EQ(cache.bytesMadeAhead(), 0u);
    for (const char* element : {"ring", "", "dot"}) {
        const size_t entries = cache.entries();
        EXPECT_TRUE(cache.baked(*doc, element, rt::Matrix{4, 0, 0, 4, 512, 300}).raster) << element;
        EXPECT_EQ(cache.entries(), entries) << element << " made ahead, not now";
    }
}

TEST(ArtCache, WhilePrefetchingSubtreeBakesKeepToTheFramesBudgetAndAFailedOneWaitsForSteadyFramesAgain) {
    rt::testing::Harness h;
    rt::ArtCache cache;
    cache.prefetchFiles(true);
    const rt::Matrix m{1, 0, 0, 1, 10, 10};
    auto bounds = [] { return rt::Rectangle{0, 0, 20, 20}; };
    int draws = 0;
    auto slow = [&](cairo_t*, const rt::Matrix&) {
        ++draws;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    };
    for (int frame = 0; frame < rt::ArtCache::kTreeSteadyFrames; ++frame) {
        cache.beginFrame();
        cache.bakedTree(1, m, bounds, slow);
        cache.bakedTree(2, m, bounds, slow);
    }
    EXPECT_EQ(draws, 1) << "the first took the frame's budget";
    cache.beginFrame();
    EXPECT_TRUE(cache.bakedTree(2, m, bounds, slow).raster);
    EXPECT_EQ(draws, 2);

    // Art inside still on its way (drawn as a stand-in): not a whole redraw in vain every frame.
    int attempts = 0;
    auto unfaithful = [&](cairo_t*, const rt::Matrix&) { return ++attempts, false; };
    for (int frame = 0; frame < 2 * rt::ArtCache::kTreeSteadyFrames; ++frame) {
        cache.beginFrame();
        EXPECT_FALSE(cache.bakedTree(3, m, bounds, unfaithful).raster);
    }
    EXPECT_EQ(attempts, 2);
}

TEST(Drawing, ABakeStandingInForItsBucketIsPaintedWhereTheDrawingIs) {
    rt::testing::Harness h;
    auto drawing = h.add(std::make_shared<rt::Drawing>(ring(), "ring"));
    drawing->setX(500);
    drawing->setY(380);
    const double sx = 1.875, sy = 1.40625; // stretched unevenly, as a wide window draws the stage
    rt::SurfacePtr target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080));
    cairo_t* cr = cairo_create(target.get());
    rt::Renderer(cr).drawStage(h.stage(), sx, sy); // first sight: baked at the stage's scale
    rt::ArtCache::current().prefetchFiles(true);
    // Grown far: its bucket is far too costly for the frame, and the bake stands in.
    drawing->setScaleX(8);
    drawing->setScaleY(8);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const rt::Matrix m{sx * 8, 0, 0, sy * 8, sx * 500, sy * 380};
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
    const size_t entries = rt::ArtCache::current().entries();
    drawing->paintWithAlpha(cr, rt::deviceScaleOf(m), 1);
    ASSERT_EQ(rt::ArtCache::current().entries(), entries) << "nothing made: the bake stood in";
    cairo_destroy(cr);
    cairo_surface_flush(target.get());
    auto inked = [&](rt::Point user) { // the ring is blue: how far from white its red is
        rt::Point p = m.transformPoint(user);
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(target.get()) +
                                                            int(p.y) * cairo_image_surface_get_stride(target.get()));
        return 255 - int((row[int(p.x)] >> 16) & 255);
    };
    EXPECT_GT(inked({0, -40}), 100) << "the band, where the drawing puts it";
    EXPECT_GT(inked({40, 0}), 100);
    EXPECT_LT(inked({0, 0}), 20) << "the hole";
}

} // namespace
