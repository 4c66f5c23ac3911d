/*
 * Checks that a sprite with many children, once kept as a raster, still gives the picture its
 * children would give when drawn. Pile builds a repeatable heap of dots on its own stage; frame()
 * draws it once, settle() until the layer is kept. The picture tests change a settled pile, draw
 * it, and compare it with a pile built afresh with the same edits. Pixels tell whether a frame is
 * right; the counters of the shared LayerCache::current() tell which way it was made, so they are
 * read on both sides of a frame.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <functional>

#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/detail/LayerCache.h"
#include "runtime/render/Renderer.h"
#include "runtime/testing/Harness.h"

namespace {

const std::string kFixtures = PUPPY_SOURCE_DIR "/tests/runtime/render/fixtures/";
// Eight above kMinChildren, so taking one child away still leaves more than that. The edits below
// reach up to child 84, so the sum has to be at least 85.
constexpr int kDots = rt::detail::LayerCache::kMinChildren + 8;

rt::RuntimeOptions smallStage() {
    rt::RuntimeOptions o;
    o.stageWidth = 240;
    o.stageHeight = 200;
    return o;
}

uint32_t pixelAt(cairo_surface_t* s, int x, int y) {
    // The stride is in bytes and a pixel takes 4. Nothing is flushed or checked here: compare()
    // flushes both surfaces first and takes its bounds from `a`, so `b` must be at least as large.
    return *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4);
}

// The worst channel difference between two frames, and where.
struct Difference {
    int worst = 0, x = 0, y = 0;
};
Difference compare(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    Difference d;
    for (int y = 0; y < cairo_image_surface_get_height(a); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(a); ++x)
            for (int shift = 0; shift < 32; shift += 8) {
                // Each byte becomes an int before subtracting, since an unsigned 0x10 - 0x12 would
                // wrap to a huge number instead of giving -2, a distance of 2.
                int diff = std::abs(int((pixelAt(a, x, y) >> shift) & 255) - int((pixelAt(b, x, y) >> shift) & 255));
                if (diff > d.worst) d = {diff, x, y};
            }
    return d;
}

std::shared_ptr<rt::Shape> dot(double r, uint32_t color) {
    auto s = std::make_shared<rt::Shape>();
    s->graphics().beginFill(color);
    s->graphics().drawCircle(0, 0, r);
    s->graphics().endFill();
    return s;
}

// A pile of overlapping dots at a sub-pixel position, as foam lies on a coat; `edit` changes it
// after it is built, so that the same pile can be built afresh to draw it directly.
struct Pile {
    rt::testing::Harness h{smallStage()};
    std::shared_ptr<rt::Sprite> layer = std::make_shared<rt::Sprite>();

    explicit Pile(const std::function<void(rt::Sprite&)>& edit = {}) {
        h.stage().setColor(0xF0E8D8);
        layer->setX(40.4);
        layer->setY(30.6);
        for (int i = 0; i < kDots; ++i) {
            // Everything follows from i, so two piles match dot for dot. Dot 5 has radius 6, x =
            // 185 % 170 + 0.6 = 15.6 and y = 265 % 150 + 0.25 = 115.25. The colour factor stops at
            // 6, so no channel spills into the next: red reaches 0x20 + 6 * 0x1F = 0xDA.
            auto d = dot(6 + i % 5, 0x203040 + 0x1F0B05 * (i % 7));
            d->setX((i * 37) % 170 + 0.3 * (i % 3));
            d->setY((i * 53) % 150 + 0.25 * (i % 4));
            d->setAlpha(i % 4 == 0 ? 0.6 : 1);
            layer->addChild(d);
        }
        h.add(layer);
        if (edit) edit(*layer);
    }
    rt::SurfacePtr frame() { return rt::renderToSurface(h.stage()); }
    // Held still until the layer is kept.
    rt::SurfacePtr settle() {
        rt::SurfacePtr shot;
        // The last test finds its layers kept after kSteadyFrames frames; one more returns a frame
        // drawn with the layer already kept.
        for (int i = 0; i < rt::detail::LayerCache::kSteadyFrames + 1; ++i) shot = frame();
        return shot;
    }
};

// The same pile drawn directly: a first frame, nothing kept yet.
rt::SurfacePtr directly(const std::function<void(rt::Sprite&)>& edit) { return Pile(edit).frame(); }

TEST(LayerCache, ManyChildrenAreKeptAndRedrawnOnlyWhereTheyChange) {
    struct Change {
        const char* what;
        std::function<void(rt::Sprite&)> edit;
    } changes[] = {
        {"one added on top", [](rt::Sprite& l) { l.addChild(dot(9, 0xE04020))->setX(50.7); }},
        {"one added beyond the others",
         [](rt::Sprite& l) {
             auto d = l.addChild(dot(8, 0x10A040));
             // Its left edge is at 188.5 - 8 = 180.5, while the pile's dots end at 169.6 + 10 =
             // 179.6 at most, so the layer's bounds have to grow.
             d->setX(188.5);
             d->setY(162.2);
         }},
        {"one faded", [](rt::Sprite& l) { l.getChildAt(7)->setAlpha(0.3); }},
        {"one taken away", [](rt::Sprite& l) { l.removeChildAt(11); }},
        {"one moved", [](rt::Sprite& l) { l.getChildAt(3)->setX(l.getChildAt(3)->x() + 4.5); }},
        {"one hidden", [](rt::Sprite& l) { l.getChildAt(20)->setVisible(false); }},
        {"two overlapping ones swapped", [](rt::Sprite& l) { l.swapChildren(l.getChildAt(27), l.getChildAt(64)); }},
        {"one sent to the bottom", [](rt::Sprite& l) { l.setChildIndex(l.getChildAt(84), 0); }},
        {"one redrawn",
         [](rt::Sprite& l) {
             auto s = std::static_pointer_cast<rt::Shape>(l.getChildAt(5));
             s->graphics().clear();
             s->graphics().beginFill(0xFFFFFF);
             s->graphics().drawRect(-5, -5, 10, 10);
         }},
    };
    for (const auto& c : changes) {
        Pile pile;
        const auto first = pile.frame();
        EXPECT_LE(compare(pile.settle().get(), first.get()).worst, 2) << c.what << ": kept as drawn";
        auto& cache = rt::detail::LayerCache::current();
        ASSERT_EQ(cache.layers(), 1u);
        // The counter runs on across frames, so the work of one frame is a difference.
        const size_t redrawnBefore = cache.childrenRedrawn();
        c.edit(*pile.layer);
        auto shot = pile.frame();
        const size_t redrawn = cache.childrenRedrawn() - redrawnBefore;
        // More than zero shows that the kept layer was repaired, since drawing directly leaves the
        // counter alone, as the next test checks; fewer than half shows that it was not rebuilt
        // whole.
        EXPECT_GT(redrawn, 0u) << c.what;
        EXPECT_LT(redrawn, kDots / 2u) << c.what << ": only what lies under the change";
        const auto expected = directly(c.edit);
        Difference d = compare(shot.get(), expected.get());
        EXPECT_LE(d.worst, 2) << c.what << " at " << d.x << "," << d.y;
        // Otherwise an edit that altered no pixel would pass even if the cache ignored it.
        EXPECT_GT(compare(shot.get(), first.get()).worst, 16) << c.what << ": the change shows";
    }
}

TEST(LayerCache, ALayerChangingAllOverOrMovedIsDrawnRightAndKeptAgainOnceItSettles) {
    Pile pile;
    pile.settle();
    auto& cache = rt::detail::LayerCache::current();
    auto everyDotDown = [](rt::Sprite& l) {
        for (const auto& child : l.children()) child->setY(child->y() + 3);
    };
    everyDotDown(*pile.layer);
    size_t redrawnBefore = cache.childrenRedrawn();
    auto shot = pile.frame();
    EXPECT_EQ(cache.childrenRedrawn(), redrawnBefore) << "drawn directly, not into the layer";
    EXPECT_LE(compare(shot.get(), directly(everyDotDown).get()).worst, 2);

    pile.settle();
    redrawnBefore = cache.childrenRedrawn();
    // The reference pile starts from scratch, so each edit has to repeat the ones before it.
    auto onePixelRight = [&](rt::Sprite& l) {
        everyDotDown(l);
        l.setX(l.x() + 1);
    };
    // 40.4 becomes 41.4, and the fraction that shapes the edges stays 0.4. The later half pixel
    // makes it 41.9, which needs other edge pixels.
    pile.layer->setX(pile.layer->x() + 1);
    shot = pile.frame();
    EXPECT_EQ(cache.childrenRedrawn(), redrawnBefore) << "a whole-pixel move is the same raster blitted elsewhere";
    EXPECT_LE(compare(shot.get(), directly(onePixelRight).get()).worst, 2);

    pile.layer->setX(pile.layer->x() + 0.5);
    shot = pile.frame();
    auto halfPixelMore = [&](rt::Sprite& l) {
        onePixelRight(l);
        l.setX(l.x() + 0.5);
    };
    EXPECT_LE(compare(shot.get(), directly(halfPixelMore).get()).worst, 2) << "a sub-pixel move is drawn anew";
}

TEST(LayerCache, DrawingsNotYetBakedAreDrawnWholeAndMadeExactOnTheNextFrames) {
    auto doc = rt::SvgDocument::load(kFixtures + "ring.svg");
    // A ring and a dot in one child: both known at another scale, so at a new one they are
    // resampled at first, and a bake stops at the first of them.
    auto ringAndDot = [&](double x, double y, double scale) {
        auto both = std::make_shared<rt::Sprite>();
        both->addChild(std::make_shared<rt::Drawing>(doc, "ring"));
        both->addChild(std::make_shared<rt::Drawing>(doc, "dot"));
        both->setX(x);
        both->setY(y);
        both->setScaleX(scale);
        both->setScaleY(scale);
        return both;
    };
    auto known = [&](rt::Sprite& l) { l.addChild(ringAndDot(20, 20, 0.3)); };
    auto added = [&](rt::Sprite& l) {
        known(l);
        l.addChild(ringAndDot(80.5, 60.25, 0.5));
    };
    // The group at scale 0.3 is settled before the one at 0.5 appears, so the document is known,
    // but not at the scale then needed.
    Pile pile(known);
    pile.settle();
    pile.layer->addChild(ringAndDot(80.5, 60.25, 0.5));
    auto resampled = pile.frame();
    rt::SurfacePtr exact;
    for (int i = 0; i < 3; ++i) exact = pile.frame();

    Pile fresh(added);
    auto expected = fresh.settle();
    EXPECT_LE(compare(resampled.get(), expected.get()).worst, 64) << "whole, if resampled";
    Difference d = compare(exact.get(), expected.get());
    EXPECT_LE(d.worst, 2) << "at " << d.x << "," << d.y;
}

TEST(LayerCache, LayersOfObjectsGoneAreDropped) {
    rt::testing::Harness h(smallStage());
    auto& cache = rt::detail::LayerCache::current();
    auto pileOf = [&](double x) {
        auto layer = std::make_shared<rt::Sprite>();
        layer->setX(x);
        for (int i = 0; i < kDots; ++i) layer->addChild(dot(4, 0x336699))->setY(i * 1.5);
        return h.add(layer);
    };
    auto first = pileOf(10);
    pileOf(100);
    for (int i = 0; i < rt::detail::LayerCache::kSteadyFrames; ++i) rt::renderToSurface(h.stage());
    EXPECT_EQ(cache.layers(), 2u);
    EXPECT_GT(cache.bytes(), 0u);
    h.stage().removeChild(first.get());
    // The stage and this pointer both own the layer, so both must let go before the object dies.
    // The cache is counted after one more frame, and the second pile, still on the stage, must
    // stay.
    first.reset();
    rt::renderToSurface(h.stage());
    EXPECT_EQ(cache.layers(), 1u);
}

} // namespace
