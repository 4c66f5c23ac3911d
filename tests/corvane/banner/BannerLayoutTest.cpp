// The arithmetic of the version-1 row, the carousel skin's place and the slot's measures.
#include <gtest/gtest.h>

#include "corvane/CampaignConsumer.h"
#include "corvane/banner/BannerLayout.h"
#include "corvane/banner/CorvaneBannerSlot.h"

namespace corvane {
namespace {

// Feeds known container sizes to thumbDimensions, rowPlaces, skinPlacement and
// CorvaneBannerSlot::layoutFor and compares the numbers that come back. No banner is built and no
// server runs. The three tests share no state; each walks a table whose expected values are worked
// out by hand or written as the formula itself. The row test feeds the result of thumbDimensions
// into rowPlaces, so a wrong size also shows up as wrong places.
TEST(BannerLayout, RowLeavesFourEqualGapsAroundThreeIcons) {
    struct Case {
        const char* type;
        double contW, contH, thumb;
        double size, gap;
        double x0, y0, x2, y2;
    };
    // First row: three icons of 242 take 726 of 742, and the 16 left over make four gaps of 4. The
    // third icon then starts at 3 * 4 + 2 * 242 = 496, centred across the band at (264 - 242) / 2
    // = 11. A thumb of 0 asks for the automatic size, (742 - 5) / 3, which leaves gaps of 5 / 4 =
    // 1.25.
    const Case cases[] = {
        {HORIZONTAL, 742, 264, 242, 242, 4, 4, 11, 496, 11},
        {HORIZONTAL, 742, 264, 0, (742 - 5) / 3.0, 1.25, 1.25, (264 - (742 - 5) / 3.0) / 2, 742 - 1.25 - (742 - 5) / 3.0,
         (264 - (742 - 5) / 3.0) / 2},
        {VERTICAL, 264, 742, 242, 242, 4, 11, 4, 11, 496},
        // Too wide for three: shrunk along the row; too tall for the band: cut to it.
        {HORIZONTAL, 600, 264, 242, 595 / 3.0, (600 - 595) / 4.0, (600 - 595) / 4.0, (264 - 595 / 3.0) / 2,
         600 - (600 - 595) / 4.0 - 595 / 3.0, (264 - 595 / 3.0) / 2},
        {HORIZONTAL, 742, 100, 0, 100, 110.5, 110.5, 0, 531.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.contW) + "x" + std::to_string(c.contH));
        const ThumbDimensions dims = thumbDimensions(c.type, c.contW, c.contH, c.thumb);
        EXPECT_DOUBLE_EQ(dims.size, c.size);
        EXPECT_DOUBLE_EQ(dims.gap, c.gap);
        const auto places = rowPlaces(c.type, c.contW, c.contH, dims);
        ASSERT_EQ(places.size(), 3u);
        EXPECT_DOUBLE_EQ(places[0].x, c.x0);
        EXPECT_DOUBLE_EQ(places[0].y, c.y0);
        EXPECT_DOUBLE_EQ(places[2].x, c.x2);
        EXPECT_DOUBLE_EQ(places[2].y, c.y2);
    }
    // An unknown type gives an empty list, not places along some default direction.
    EXPECT_TRUE(rowPlaces("diagonal", 742, 264, {242, 4}).empty());
}

TEST(BannerLayout, SkinFollowsTypeAndAlignment) {
    BannerParams h{HORIZONTAL, 0, 0, 780, 300, 20, 20, 742, 264, 242};
    BannerParams v{VERTICAL, 0, 0, 300, 780, 18, 28, 264, 742, 242};
    // Horizontal scale comes from the container's height, 264 * 1.15 / 240 = 1.265; upright scale
    // from its width, 264 / 290.
    const double hs = 264 * 1.15 / 240, vs = 264.0 / 290;
    struct Case {
        const BannerParams& params;
        int align;
        double scale;
        std::optional<double> x, y;
    };
    // The expected x is the skin's middle and y its top edge: a horizontal skin aligned left
    // stands at half its scaled width, an upright one aligned to the bottom at 780 - 240 * vs.
    // Alignment moves the skin along the long side, and a value outside -1 to 1 leaves that
    // coordinate unset.
    const Case cases[] = {
        {h, -1, hs, 290 * hs / 2, 0},  {h, 0, hs, 390, 0},         {h, 1, hs, 780 - 290 * hs / 2, 0},
        {h, 7, hs, std::nullopt, 0},   {v, -1, vs, 150, 0},        {v, 0, vs, 150, 390 - 240 * vs / 2},
        {v, 1, vs, 150, 780 - 240 * vs}, {v, -3, vs, 150, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.type + " align " + std::to_string(c.align));
        const SkinPlacement p = skinPlacement(c.params, c.align);
        EXPECT_DOUBLE_EQ(p.scale, c.scale);
        // Both sides must agree on which coordinates are set before the optionals are dereferenced
        // below.
        ASSERT_EQ(p.x.has_value(), c.x.has_value());
        ASSERT_EQ(p.y.has_value(), c.y.has_value());
        if (c.x) {
            EXPECT_DOUBLE_EQ(*p.x, *c.x);
        }
        if (c.y) {
            EXPECT_DOUBLE_EQ(*p.y, *c.y);
        }
    }
}

TEST(BannerLayout, SlotMeasuresScaleWithTheSlotAndRoundDown) {
    struct Case {
        double w, h;
        const char* type;
        double cx, cy, cw, ch, t;
    };
    // The square slot shows which side rules what: x measures scale by 200 / 300, so 18 becomes
    // 12, while y measures and the thumb scale by 200 / 780, so 242 becomes 62.05 and is cut to
    // 62.
    const Case cases[] = {
        {390, 150, HORIZONTAL, 10, 10, 371, 132, 121},
        {780, 300, HORIZONTAL, 20, 20, 742, 264, 242},
        {150, 390, VERTICAL, 9, 14, 132, 371, 121},
        {200, 200, VERTICAL, 12, 7, 176, 190, 62}, // not wider than tall: upright
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const SlotLayout l = CorvaneBannerSlot::layoutFor(c.w, c.h);
        EXPECT_EQ(l.type, c.type);
        EXPECT_EQ(l.cont_x, c.cx);
        EXPECT_EQ(l.cont_y, c.cy);
        EXPECT_EQ(l.cont_width, c.cw);
        EXPECT_EQ(l.cont_height, c.ch);
        EXPECT_EQ(l.thumb_size, c.t);
    }
}

} // namespace
} // namespace corvane
