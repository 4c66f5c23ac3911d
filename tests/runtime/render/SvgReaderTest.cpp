// The art's SVG reader and painter: the path grammar (through the ink bounds), what each feature
// paints (pixels of small inline drawings), bad input, and a few real files against what the
// reference renderer made of them.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "runtime/core/Error.h"
#include "runtime/render/Drawing.h"
#include "runtime/testing/Harness.h"

namespace {

// Wraps a body in a root element with the namespace and a viewBox. The body goes in unescaped, so
// it must already be valid markup. The default box of 40 by 40 matches the default size of
// Picture, so user units and pixels line up unless a test passes both sizes.
std::string svg(const std::string& body, const std::string& box = "0 0 40 40") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + box + "\">" + body + "</svg>";
}

// A drawing painted 1:1 on a clear surface whose pixel (0, 0) is the user point (x, y).
class Picture {
public:
    // Draws at once, so a constructed Picture is ready to be probed. The text must load: fromData
    // throws rt::Error on bad input. The document is named "test.svg", which is the name the log
    // check further down searches for.
    Picture(const std::string& text, int w = 40, int h = 40, double x = 0, double y = 0)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {
        cairo_t* cr = cairo_create(surface_);
        // Moves the wanted corner to the surface's origin. With x = -122, a point at user x -122
        // shifts by +122 and lands in pixel column 0.
        cairo_translate(cr, -x, -y);
        rt::SvgDocument::fromData(text, "test.svg")->render(cr);
        cairo_destroy(cr);
        // Cairo asks for a flush before the pixel memory is read directly, so that pending drawing
        // has reached it. at() depends on this having happened.
        cairo_surface_flush(surface_);
    }
    ~Picture() { cairo_surface_destroy(surface_); }
    // The destructor releases the surface, so a copy would release the same one twice.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Premultiplied ARGB of the pixel.
    uint32_t at(int x, int y) const {
        // Rows are stepped by the stride, since cairo may pad them, and each pixel is one
        // native-endian 32-bit word. Nothing checks the range: x and y must lie inside the
        // surface, counted in pixels and not in user units.
        return *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_) +
                                                  y * cairo_image_surface_get_stride(surface_) + x * 4);
    }
    // Alpha is the top byte, then red, green and blue. The colours are already multiplied by
    // alpha, so half-transparent pure red reads as red 128 and alpha 128, not red 255.
    int alpha(int x, int y) const { return at(x, y) >> 24; }
    int red(int x, int y) const { return (at(x, y) >> 16) & 255; }
    int green(int x, int y) const { return (at(x, y) >> 8) & 255; }
    int blue(int x, int y) const { return at(x, y) & 255; }
    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

// Each path is judged by its box alone. A cubic with both handles at -20 peaks at 3/4 of that,
// -15, and a quadratic at half its control point, -10. In "a10 10 0 1020 0z" the digits after the
// rotation split into flag 1, flag 0 and x = 20. An arc of radius 5 across a chord of 20 has its
// radii raised to 10, hence a top at -10.
TEST(SvgReader, PathGrammarGivesTheOutlineItsCommandsDescribe) {
    rt::testing::Harness h;
    struct Case {
        const char* d;
        double x, y, w, h;
    } cases[] = {
        {"M 0 0 L 10 0 L 10 10 Z", 0, 0, 10, 10},
        {"M0,0 10,0 10,10z", 0, 0, 10, 10},                        // pairs after a moveto are linetos
        {"m 5 5 l 10 0 l 0 10 z", 5, 5, 10, 10},                    // relative
        {"m 5 5 10 0 0 10 z", 5, 5, 10, 10},                        // relative implicit linetos
        {"M 0 0 H 20 V 5 h -10 v 5 Z", 0, 0, 20, 10},
        {"M0-5L10-5L10.5.5Z", 0, -5, 10.5, 5.5},                     // signs and dots separate numbers
        {"M 0 0 L 1e1 0 L 10 1E1 z", 0, 0, 10, 10},                  // exponents
        {"M 0 0 C 0 -20 20 -20 20 0 Z", 0, -15, 20, 15},             // a cubic's top at 3/4 of its handles
        {"M 0 0 C 0 -20 20 -20 20 0 S 40 20 40 0 Z", 0, -15, 40, 30}, // S mirrors the last handle
        {"M 0 0 Q 10 -20 20 0 Z", 0, -10, 20, 10},
        {"M 0 0 Q 10 -20 20 0 T 40 0 Z", 0, -10, 40, 20},             // T mirrors the control point
        {"M 0 0 A 10 10 0 0 1 20 0 Z", 0, -10, 20, 10},              // sweep 1: over the top
        {"M 0 0 A 10 10 0 0 0 20 0 Z", 0, 0, 20, 10},                // sweep 0: under
        {"M 0 0 a10 10 0 1020 0z", 0, 0, 20, 10},                    // flags written without separators
        {"M 10 0 A 10 10 0 1 1 10 20 A 10 10 0 1 1 10 0 Z", 0, 0, 20, 20}, // two half turns: a circle
        {"M 0 0 A 5 5 0 0 1 20 0 Z", 0, -10, 20, 10},                // too small radii grow to fit
        {"M 0 0 A 20 10 90 0 1 0 40 Z", 0, 0, 10, 40},               // rotated: the long axis upright
        {"M 0 0 L 10 0 L 10 10 Z L 0 10", 0, 0, 10, 10},             // after Z, from the subpath's start
        {"M 0 0 L 10 0 L 10 10 Z X 50 50", 0, 0, 10, 10},            // drawn up to the first error
        {"M 0 0 L 10 0 L 10 10 L 50", 0, 0, 10, 10},
    };
    for (const auto& c : cases) {
        // Parses the path inside a whole document, because the grammar is reached through the
        // public loader. The d string sits between double quotes, so a case must not contain one.
        auto doc = rt::SvgDocument::fromData(svg(std::string("<path d=\"") + c.d + "\"/>"), "path.svg");
        rt::Rectangle b = doc->bounds();
        EXPECT_NEAR(b.x, c.x, 0.05) << c.d;
        EXPECT_NEAR(b.y, c.y, 0.05) << c.d;
        EXPECT_NEAR(b.width, c.w, 0.05) << c.d;
        EXPECT_NEAR(b.height, c.h, 0.05) << c.d;
    }
    // Looked at after the loop, since the last two cases are the ones that break off: an unknown
    // command X, and an L with its y missing. They still have to yield the box of what came
    // before.
    EXPECT_TRUE(h.logContains("path.svg")) << "a broken path is said in the log";
}

// The boxes the game's layout and hit areas were made with: strokes count, a skewed or turned
// shape's box is its own box mapped out (it grows), a shape with no fill area counts its origin,
// clip paths do not cut the box.
TEST(SvgReader, InkBoundsAreTheBoxesTheArtWasLaidOutWith) {
    // Some boxes are wider than the visible ink. A line at y = 10 with stroke width 2 inks 9 to
    // 11, yet its box starts at 0 because the origin counts. That origin is the shape's own, so
    // under translate(5 5) the box starts at (5, 5). For skewX(45) the square's corners span x 0
    // to 20. Taking that box back through the inverse gives -10 to 20, and mapping it out again
    // gives -10 to 30, the expected width of 40.
    rt::testing::Harness h;
    struct Case {
        const char* body;
        double x, y, w, h;
    } cases[] = {
        {"<rect x='10' y='10' width='10' height='10' stroke='red' stroke-width='4'/>", 8, 8, 14, 14},
        {"<g transform='translate(5 5) scale(2)'><rect width='10' height='5'/></g>", 5, 5, 20, 10},
        {"<rect width='10' height='10' transform='rotate(90 10 10)'/>", 10, 0, 10, 10},
        {"<rect width='10' height='10' transform='matrix(1 0 0 1 3 4)'/>", 3, 4, 10, 10},
        {"<rect width='10' height='10' transform='skewX(45)'/>", -10, 0, 40, 10},
        {"<circle cx='20' cy='20' r='10'/>", 10, 10, 20, 20},
        {"<ellipse cx='20' cy='20' rx='10' ry='5'/>", 10, 15, 20, 10},
        {"<line x1='0' y1='10' x2='30' y2='10' stroke='red' stroke-width='2'/>", 0, 0, 30, 11},
        {"<line x1='10' y1='10' x2='30' y2='10' stroke='red' stroke-width='2' transform='translate(5 5)'/>", 5, 5, 30, 11},
        {"<polygon points='0,0 20,0 10,15'/><polyline points='0 0 0 30' stroke='red'/>", -0.5, 0, 20.5, 30},
        {"<defs><clipPath id='c'><rect width='5' height='5'/></clipPath></defs>"
         "<rect width='20' height='20' clip-path='url(#c)'/>",
         0, 0, 20, 20},
        {"<defs><rect width='30' height='30'/></defs><rect x='1' y='1' width='2' height='2'/>", 1, 1, 2, 2},
    };
    // Rectangle holds a corner and a size, so a union shows up in both. The polyline's default
    // stroke of 1 reaches x = -0.5 while the polygon reaches 20, which makes a width of 20.5.
    for (const auto& c : cases) {
        rt::Rectangle b = rt::SvgDocument::fromData(svg(c.body), "bounds.svg")->bounds();
        EXPECT_NEAR(b.x, c.x, 0.05) << c.body;
        EXPECT_NEAR(b.y, c.y, 0.05) << c.body;
        EXPECT_NEAR(b.width, c.w, 0.05) << c.body;
        EXPECT_NEAR(b.height, c.h, 0.05) << c.body;
    }
}

// Probes sit where a wrong reading would change the colour. A stroke of width 4 on an edge at x =
// 5 covers 3 to 7, so pixel 6 is red when the fill goes on top and pixel 4 stays blue. A single
// dash length of 10 repeats as 10 on, 10 off; offset 5 starts halfway through the dash, so pixel 2
// is painted and pixel 8 is clear. The clip moved by 10 inside a group moved down by 20 leaves x
// 10 to 20, y 20 to 30.
TEST(SvgReader, PaintsEachFeatureAsSvgDefinesIt) {
    rt::testing::Harness h;
    // One pixel and the colour it should have. Half-opaque green is written as 0, 128, 0, 128
    // because the values are compared after multiplication by alpha.
    struct Probe {
        int x, y;
        int r, g, b, a; // premultiplied, each within 3
    };
    // Overlap tells the two kinds of opacity apart. Two separate shapes at 0.5 add up to 0.5 + 0.5
    // * 0.5 = 0.75, or 191, while a group faded as one picture stays at 128. Gradients are sampled
    // at pixel centres: pixel 0 of a 40 wide box lies at 0.5 / 40 = 0.0125, so red is 255 *
    // 0.9875, about 252. In the reflected gradient of length 10, pixel 10 is centred at 10.5,
    // which folds back to 9.5 and leaves 5% alpha, about 13.
    struct Case {
        const char* what;
        std::string body;
        std::vector<Probe> probes;
    } cases[] = {
        {"colours: hex, short hex, rgb(), names, with alpha",
         "<rect width='10' height='10' fill='#ff0000'/><rect x='10' width='10' height='10' fill='#0f0'/>"
         "<rect x='20' width='10' height='10' fill='rgb(0, 0, 255)'/><rect x='30' width='10' height='10' fill='orange'/>"
         "<rect y='10' width='10' height='10' fill='#0000ff80'/><rect x='10' y='10' width='10' height='10' fill='rgb(100%,0%,0%)'/>"
         "<rect x='20' y='10' width='10' height='10' fill='RGBA(0, 255, 0, 0.5)'/>",
         {{5, 5, 255, 0, 0, 255}, {15, 5, 0, 255, 0, 255}, {25, 5, 0, 0, 255, 255}, {35, 5, 255, 165, 0, 255},
          {5, 15, 0, 0, 128, 128}, {15, 15, 255, 0, 0, 255}, {25, 15, 0, 128, 0, 128}}},
        {"the default fill is black; none paints nothing",
         "<rect width='10' height='10'/><rect x='10' width='10' height='10' fill='none'/>",
         {{5, 5, 0, 0, 0, 255}, {15, 5, 0, 0, 0, 0}}},
        {"fill-rule evenodd leaves the inner square a hole; nonzero fills it",
         "<path fill-rule='evenodd' d='M0 0h20v20h-20z M5 5h10v10h-10z'/><path d='M20 0h20v20h-20z M25 5h10v10h-10z'/>",
         {{2, 2, 0, 0, 0, 255}, {10, 10, 0, 0, 0, 0}, {30, 10, 0, 0, 0, 255}}},
        {"style='' wins over presentation attributes; properties inherit down groups",
         "<rect width='10' height='10' fill='red' style='fill: #00ff00; fill-opacity:0.5'/>"
         "<g fill='blue'><g><rect x='10' width='10' height='10'/></g>"
         "<rect x='20' width='10' height='10' fill='red' style='fill: inherit'/></g>",
         {{5, 5, 0, 128, 0, 128}, {15, 5, 0, 0, 255, 255}, {25, 5, 0, 0, 255, 255}}},
        {"group opacity fades the group as one picture; shape opacity fades each shape",
         "<g opacity='0.5' fill='red'><rect width='20' height='10'/><rect x='10' width='20' height='10'/></g>"
         "<rect y='20' width='20' height='10' fill='red' opacity='0.5'/><rect x='10' y='20' width='20' height='10' fill='red' opacity='0.5'/>",
         {{5, 5, 128, 0, 0, 128}, {15, 5, 128, 0, 0, 128}, {15, 25, 191, 0, 0, 191}}},
        {"opacity on a filled and stroked shape: the stroke does not show the fill through",
         "<rect x='5' y='5' width='20' height='20' fill='red' stroke='blue' stroke-width='6' opacity='0.5'/>",
         {{5, 15, 0, 0, 128, 128}, {15, 15, 128, 0, 0, 128}}},
        {"stroke: width, stroke-opacity, round caps reach beyond the ends, butt caps do not",
         "<path d='M10 5 H30' stroke='red' stroke-width='6' stroke-linecap='round' stroke-opacity='0.5'/>"
         "<path d='M10 20 H30' stroke='red' stroke-width='6'/>",
         {{8, 5, 128, 0, 0, 128}, {20, 5, 128, 0, 0, 128}, {8, 20, 0, 0, 0, 0}, {20, 22, 255, 0, 0, 255}}},
        {"a dash array and its offset",
         "<path d='M0 5 H40' stroke='red' stroke-width='4' stroke-dasharray='10 10'/>"
         "<path d='M0 15 H40' stroke='red' stroke-width='4' stroke-dasharray='10' stroke-dashoffset='5'/>",
         {{5, 5, 255, 0, 0, 255}, {15, 5, 0, 0, 0, 0}, {25, 5, 255, 0, 0, 255}, {2, 15, 255, 0, 0, 255},
          {8, 15, 0, 0, 0, 0}}},
        {"paint-order stroke lays the stroke under the fill",
         "<rect x='5' y='5' width='10' height='10' fill='red' stroke='blue' stroke-width='4' paint-order='stroke'/>"
         "<rect x='25' y='5' width='10' height='10' fill='red' stroke='blue' stroke-width='4'/>",
         {{6, 10, 255, 0, 0, 255}, {4, 10, 0, 0, 255, 255}, {26, 10, 0, 0, 255, 255}}},
        {"a rounded rectangle's corners are cut (rx alone rounds both ways)",
         "<rect width='40' height='20' rx='10' fill='red'/>", {{1, 1, 0, 0, 0, 0}, {20, 1, 255, 0, 0, 255}, {1, 10, 255, 0, 0, 255}}},
        {"transforms: rotate about a centre, scale, translate",
         "<rect width='10' height='4' fill='red' transform='rotate(90 20 20)'/>"
         "<rect width='5' height='5' fill='blue' transform='translate(30 30) scale(2)'/>",
         {{18, 5, 0, 0, 0, 0}, {18, 22, 0, 0, 0, 0}, {35, 35, 0, 0, 255, 255}}},
        {"clip path in the user space of the element, with its own transform",
         "<defs><clipPath id='c' transform='translate(10 0)'><rect width='10' height='10'/></clipPath></defs>"
         "<g transform='translate(0 20)'><rect width='40' height='20' fill='red' clip-path='url(#c)'/></g>",
         {{5, 25, 0, 0, 0, 0}, {15, 25, 255, 0, 0, 255}, {15, 35, 0, 0, 0, 0}}},
        {"clip path in the element's bounding box, with clip-rule",
         "<defs><clipPath id='c' clipPathUnits='objectBoundingBox'>"
         "<path clip-rule='evenodd' d='M0 0H1V1H0Z M0.25 0.25H0.75V0.75H0.25Z'/></clipPath></defs>"
         "<rect x='0' y='0' width='40' height='40' fill='red' clip-path='url(#c)'/>",
         {{2, 2, 255, 0, 0, 255}, {20, 20, 0, 0, 0, 0}}},
        {"linear gradient across the bounding box; stops from the gradient it names",
         "<defs><linearGradient id='a'><stop offset='0' stop-color='#ff0000'/><stop offset='1' stop-color='#0000ff'/>"
         "</linearGradient><linearGradient id='b' href='#a' x1='0' y1='0' x2='0' y2='1'/></defs>"
         "<rect width='40' height='10' fill='url(#a)'/><rect y='20' width='10' height='20' fill='url(#b)'/>",
         {{0, 5, 252, 0, 3, 255}, {39, 5, 3, 0, 252, 255}, {5, 20, 249, 0, 6, 255}, {5, 39, 6, 0, 249, 255}}},
        {"linear gradient in user space, reflected, with stop opacity and a transform",
         "<defs><linearGradient id='a' gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='10' y2='0' spreadMethod='reflect'>"
         "<stop offset='0' stop-color='red'/><stop offset='100%' stop-color='red' stop-opacity='0'/></linearGradient>"
         "<linearGradient id='t' href='#a' gradientTransform='translate(20 0)' spreadMethod='pad'/></defs>"
         "<rect width='40' height='10' fill='url(#a)'/><rect y='20' width='40' height='10' fill='url(#t)'/>",
         {{0, 5, 242, 0, 0, 242}, {10, 5, 13, 0, 0, 13}, {19, 5, 242, 0, 0, 242}, {5, 25, 255, 0, 0, 255}, {35, 25, 0, 0, 0, 0}}},
        {"radial gradient: centre, radius and focus in bounding box units",
         "<defs><radialGradient id='r' cx='50%' cy='50%' r='0.5'><stop offset='0' stop-color='#fff'/>"
         "<stop offset='1' stop-color='#000'/></radialGradient>"
         "<radialGradient id='f' href='#r' fx='0.25'/></defs>"
         "<rect width='20' height='20' fill='url(#r)'/><rect x='20' width='20' height='20' fill='url(#f)'/>",
         {{10, 10, 237, 237, 237, 255}, {0, 10, 12, 12, 12, 255}, {25, 10, 241, 241, 241, 255}, {35, 10, 76, 76, 76, 255}}},
        {"a missing gradient takes its fallback colour, or paints nothing",
         "<rect width='10' height='10' fill='url(#nope) green'/><rect x='10' width='10' height='10' fill='url(#nope)'/>",
         {{5, 5, 0, 128, 0, 255}, {15, 5, 0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        // A fresh surface for each case, so paint from one cannot hide a miss in the next.
        Picture p(svg(c.body));
        for (const auto& probe : c.probes) {
            uint32_t px = p.at(probe.x, probe.y);
            // Unpacked into the order of the Probe fields, which is also the order of the letters
            // that name the channel in a failure.
            int got[] = {int(px >> 16 & 255), int(px >> 8 & 255), int(px & 255), int(px >> 24)};
            int want[] = {probe.r, probe.g, probe.b, probe.a};
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got[i], want[i], 3) << c.what << " at (" << probe.x << ", " << probe.y << ") channel " << "rgba"[i];
        }
    }
}

TEST(SvgReader, TextIsLaidOutAtItsAnchorInItsFontAndPaint) {
    rt::testing::Harness h;
    // Finds the inclusive box of pixels that are more than half covered, as left, right, top,
    // bottom. The threshold drops the faint antialiased fringe. With no ink it returns left =
    // width and right = -1, which the later checks would reject. The size passed must not exceed
    // that of the Picture.
    auto inkSpan = [](const Picture& p, int width, int height) {
        int left = width, right = -1, top = height, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (p.alpha(x, y) > 128) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        return std::array<int, 4>{left, right, top, bottom};
    };
    // The tail of a text element: it starts among the attributes and closes the tag itself, so
    // each use supplies the opening with x, y and whatever it varies.
    const std::string text = "font-family='Comfortaa, Noto Sans, sans-serif' font-size='30' font-weight='bold' fill='#00ff00'>Hi</text>";
    // The same word at the same x with three anchors. Box and surface are both 200 by 60, so ink
    // columns can be compared directly with x = 100.
    Picture start(svg("<text x='100' y='40' " + text, "0 0 200 60"), 200, 60);
    Picture middle(svg("<text x='100' y='40' text-anchor='middle' " + text, "0 0 200 60"), 200, 60);
    Picture end(svg("<text x='100' y='40' text-anchor='end' " + text, "0 0 200 60"), 200, 60);
    auto s = inkSpan(start, 200, 60), m = inkSpan(middle, 200, 60), e = inkSpan(end, 200, 60);
    EXPECT_NEAR(s[0], 100, 4) << "start: the ink begins at x";
    EXPECT_NEAR((m[0] + m[1]) / 2.0, 100, 3) << "middle: centred on x";
    EXPECT_NEAR(e[1], 100, 4) << "end: the ink ends at x";
    EXPECT_GT(s[1] - s[0], 25) << "two letters of 30 px";
    EXPECT_LE(s[3], 41) << "letters without descenders sit on the baseline";
    // Rows grow downwards, so bottom minus top is the height. A capital of roughly 0.7 em at 30 px
    // gives 21, with room for the font's own proportions.
    EXPECT_NEAR(s[3] - s[2], 21, 3) << "the height of a capital at 30 px";
    // Row 30 crosses the letters between the baseline at 40 and their tops near 19. Green at
    // either of the two columns is enough, so the check does not hang on the exact place of a
    // stem.
    EXPECT_EQ(start.green((s[0] + s[1]) / 2 - 6, 30) + start.green(s[0] + 2, 30) > 0, true);
    // The fill has no red, so any red here would mean another paint was used.
    EXPECT_EQ(start.red(s[0] + 2, 30), 0);

    // Outlined with the stroke under the fill, as the art's numbers are.
    Picture outlined(svg("<text x='20' y='40' stroke='#0000ff' stroke-width='6' paint-order='stroke' " + text, "0 0 200 60"), 200, 60);
    auto o = inkSpan(outlined, 200, 60);
    // Moving x from 100 to 20 shifts the ink by exactly 80. The stroke adds about 3 px outside the
    // letter, half its width of 6, so the left edge has to fall strictly beyond that shift.
    EXPECT_LT(o[0], s[0] - 80) << "x moved the text";
    // Sampled at mid height in the two leftmost ink columns. They are added because the first may
    // be only partly covered, and the green fill contributes no blue.
    EXPECT_GT(outlined.blue(o[0], (o[2] + o[3]) / 2) + outlined.blue(o[0] + 1, (o[2] + o[3]) / 2), 200) << "the outline outside";
}

// Two levels of trouble: a document that cannot be used throws, while an unknown element or value
// inside a usable one is logged and the remainder is drawn.
TEST(SvgReader, BadInputIsRefusedClearlyAndUnsupportedPartsAreSkippedWithOneLine) {
    rt::testing::Harness h;
    // The second field is a piece of the message to look for, so the rest of the wording may
    // change. A negative viewBox width is refused in the same terms as a missing viewBox.
    struct Bad {
        const char* text;
        const char* says;
    } bad[] = {
        {"<svg viewBox='0 0 10 10'><rect></svg>", "mismatch"},
        {"", "No document element"},
        {"<html/>", "not <svg>"},
        {"<svg><rect width='1' height='1'/></svg>", "viewBox"},
        {"<svg viewBox='0 0 -5 10'/>", "viewBox"},
    };
    for (const auto& b : bad) {
        try {
            rt::SvgDocument::fromData(b.text, "bad-art.svg");
            // Reached only if loading did not throw. It records the failure without leaving the
            // loop, so the remaining inputs still run.
            ADD_FAILURE() << "loaded: " << b.text;
        } catch (const rt::Error& e) {
            std::string what = e.what();
            // The message has to carry the name given to fromData as well as the reason, so that
            // the faulty art can be found from the error alone.
            EXPECT_NE(what.find("bad-art.svg"), std::string::npos) << what;
            EXPECT_NE(what.find(b.says), std::string::npos) << what;
        }
    }
    EXPECT_NO_THROW(rt::SvgDocument::fromData("<svg width='10' height='10'/>", "sized.svg")) << "a size stands in for the viewBox";

    // Drops what the refused documents above may have logged, so that the count below concerns the
    // next drawing.
    h.clearLog();
    Picture p(svg("<mask id='m'/><filter id='f'/><rect width='10' height='10' fill='red' filter='url(#f)'/>"
                  "<image href='x.png'/><rect x='10' width='10' height='10' fill='bogus' stroke-width='wide'/>"
                  "<rect x='20' width='10' height='10' transform='spin(3)'/>"));
    EXPECT_EQ(p.red(5, 5), 255) << "what is understood still draws";
    // The third rectangle spans x 20 to 30 and has no fill of its own, so the default black makes
    // pixel 25 opaque if it stays where it was written.
    EXPECT_EQ(p.alpha(25, 5), 255) << "a broken transform is dropped, not the shape";
    int lines = 0;
    for (const auto& line : h.log())
        if (line.find("test.svg") != std::string::npos) {
            ++lines;
            // The one line must name all of these together. Logging each problem separately would
            // fail here, and the count below would fail too.
            for (const char* named : {"<mask>", "<filter>", "<image>", "fill=\"bogus\"", "spin"})
                EXPECT_NE(line.find(named), std::string::npos) << named << " in: " << line;
        }
    EXPECT_EQ(lines, 1) << h.logText();

    // Transforms that squash a part to nothing (or overflow), and a dash list broken after a zero,
    // leave the rest drawn.
    Picture squashed(svg("<g transform='scale(0)'><rect width='10' height='10'/></g>"
                         "<path d='M0 30 H40' stroke='red' stroke-width='4' stroke-dasharray='0 x'/>"
                         "<rect width='10' height='10' transform='scale(1e300) scale(1e300)'/>"
                         "<defs><clipPath id='c' clipPathUnits='objectBoundingBox'><rect width='1' height='1'/></clipPath></defs>"
                         "<path d='M0 20 H40' stroke='red' clip-path='url(#c)'/>"
                         "<rect x='10' width='10' height='10' fill='red'/>"));
    EXPECT_EQ(squashed.red(15, 5), 255);
    // Pixel (5, 5) lies where both scaled rectangles would appear if their transforms were
    // ignored, so it must stay clear.
    EXPECT_EQ(squashed.alpha(5, 5), 0);
    EXPECT_EQ(squashed.red(5, 30), 255) << "the broken dash list is dropped: a solid line";
}

// Four files of the game's art (text with an outline, clip paths and gradients in nested
// transforms, dashes, a linear gradient) against the reference renderer's picture of them at their
// own size: the coverage and the mean colour over black.
TEST(SvgReader, RealArtCoversWhatTheReferenceRendererCovered) {
    // Averages over whole pictures catch a missing or misplaced part without tying the test to
    // exact edge pixels. The region in x, y, w, h may start at negative user coordinates, which
    // the Picture shifts to its corner.
    rt::testing::Harness h;
    struct Case {
        const char* file;
        int x, y, w, h;
        double alpha, r, g, b;
    } cases[] = {
        {"items/clothes_19.svg", -122, -92, 244, 208, 0.710711, 0.199644, 0.511028, 0.375023},
        {"main/title_puppies.svg", -420, -240, 840, 420, 0.54644, 0.408024, 0.329443, 0.260864},
        {"items/face_09.svg", 0, -196, 82, 126, 0.208045, 0.18008, 0.167146, 0.123095},
        {"corvane/panel/install_over.svg", -131, -45, 262, 96, 0.786691, 0.267944, 0.54429, 0.392715},
    };
    for (const auto& c : cases) {
        // PUPPY_SOURCE_DIR makes the path independent of the working directory. If a file cannot
        // be opened the text stays empty, and the loader throws for an empty document, so missing
        // art fails the test.
        std::ifstream in(std::string(PUPPY_SOURCE_DIR) + "/assets/art/" + c.file);
        std::stringstream text;
        text << in.rdbuf();
        Picture p(text.str(), c.w, c.h, c.x, c.y);
        double sum[4] = {};
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // Premultiplied channels are what the colour looks like over black, so they are
                // summed as they are, with no division by alpha.
                sum[0] += p.alpha(x, y), sum[1] += p.red(x, y), sum[2] += p.green(x, y), sum[3] += p.blue(x, y);
            }
        // The sum of a fully opaque picture, so each mean runs from 0 to 1. For 244 by 208 there
        // are 50752 pixels, and a coverage of 0.710711 equals about 36070 opaque ones. The
        // tolerance of 0.002 then allows a difference worth about 101 pixels.
        double n = 255.0 * c.w * c.h;
        EXPECT_NEAR(sum[0] / n, c.alpha, 0.002) << c.file;
        EXPECT_NEAR(sum[1] / n, c.r, 0.002) << c.file;
        EXPECT_NEAR(sum[2] / n, c.g, 0.002) << c.file;
        EXPECT_NEAR(sum[3] / n, c.b, 0.002) << c.file;
    }
}

} // namespace
