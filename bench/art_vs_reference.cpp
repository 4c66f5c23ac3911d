// The art renderer against librsvg, its reference: every art file drawn by both at one scale,
// compared pixel by pixel, and the first raster of each (read, measure, draw) timed.
//   art_vs_reference [--scale S] [--threshold T] [--out DIR]
// Prints per file and per symbol (the worst of the files it shows) the share of pixels differing
// by more than T (0-255, default 32), the largest difference and both times, then the worst ten
// and the totals. Writes DIR/files.tsv, DIR/symbols.tsv and, for the worst files, side-by-side
// pictures DIR/NAME.png (reference | ours | difference, scaled up).
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SourceTree.h"
#include "runtime/assets/Library.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/Renderer.h"
#include "runtime/testing/Harness.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// Fractional milliseconds on the steady clock, so a change of the system time during a run cannot
// bend a measurement.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Owns one cairo surface and frees it at the end of the scope. Copying is deleted because two
// owners would destroy the same surface twice.
struct Surface {
    cairo_surface_t* s;
    explicit Surface(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
    ~Surface() { cairo_surface_destroy(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// Which part of the drawing a surface shows: its size in pixels and the user point at its top left
// corner. The scale is kept apart and must be the one given to canvasFor when the canvas goes to
// drawOn.
struct Canvas {
    double x = 0, y = 0; // user point at pixel (0, 0)
    int width = 1, height = 1;
};

// librsvg drawing user coordinates 1:1, as the runtime used it: the outer box's fit undone.
struct Reference {
    // Stays null when librsvg cannot parse the text. The caller has to test it before calling
    // bounds or render.
    RsvgHandle* handle = nullptr;
    RsvgRectangle viewport{};
    // The fit that librsvg applies: a user point u lands at viewport pixel (u - vx) * scale + ox,
    // and likewise for y. bounds and render both undo it, so a change to one formula needs the
    // same change in the other.
    double vx = 0, vy = 0, scale = 1, ox = 0, oy = 0;

    explicit Reference(const std::string& text) {
        GError* error = nullptr;
        handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
        if (!handle) {
            if (error) g_error_free(error);
            return;
        }
        gboolean hw, hh, hv;
        RsvgLength w{}, h{};
        RsvgRectangle box{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hw, &w, &hh, &h, &hv, &box);
        gdouble pw = 0, ph = 0;
        // Absolute sizes count only when both are above zero; a size in percent, for instance,
        // gives no pixel size.
        bool sized = rsvg_handle_get_intrinsic_size_in_pixels(handle, &pw, &ph) && pw > 0 && ph > 0;
        // Without a viewBox the user space is the pixel size itself, so the scale comes out as 1
        // and the offsets as 0. With a viewBox but no size, the next line takes the box's size,
        // which gives the same plain scale.
        if (!hv) box = {0, 0, pw, ph};
        if (!sized) pw = box.width, ph = box.height;
        viewport = {0, 0, pw, ph};
        vx = box.x, vy = box.y;
        // One scale for both axes, the smaller, with the spare room split evenly. A viewBox of -40
        // -40 80 80 shown at 160 x 100 gets scale min(2, 1.25) = 1.25, ox = (160 - 100) / 2 = 30
        // and oy = 0.
        scale = std::min(pw / box.width, ph / box.height);
        ox = (pw - scale * box.width) / 2, oy = (ph - scale * box.height) / 2;
    }
    ~Reference() {
        if (handle) g_object_unref(handle);
    }
    // Asks for the ink box of the whole document (a null id), strokes included, and maps it from
    // viewport pixels back to user coordinates. An ink.x of 30 in the case above becomes -40 + (30
    // - 30) / 1.25 = -40. A failed measurement gives an empty rectangle.
    rt::Rectangle bounds() const {
        RsvgRectangle ink{}, logical{};
        if (!rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, nullptr)) return {};
        return {vx + (ink.x - ox) / scale, vy + (ink.y - oy) / scale, ink.width / scale, ink.height / scale};
    }
    void render(cairo_t* cr) const {
        cairo_save(cr);
        // Cairo applies the last transform to the points first: the offset goes, then the scale is
        // undone, then the viewBox origin is put back. With the numbers above, viewport x 30
        // becomes 0, stays 0, and ends at user x -40.
        cairo_translate(cr, vx, vy);
        cairo_scale(cr, 1 / scale, 1 / scale);
        cairo_translate(cr, -ox, -oy);
        rsvg_handle_render_document(handle, cr, &viewport, nullptr);
        cairo_restore(cr);
    }
};

// Runs draw with user point p at pixel (p - c) * scale. The flush at the end matters: callers read
// the pixels directly, and cairo may still hold back drawing until then.
template <class Draw> void drawOn(cairo_surface_t* s, const Canvas& c, double scale, Draw draw) {
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -c.x, -c.y);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
}

// Smallest whole-pixel canvas around the bounds with two spare pixels on each side, room for soft
// edges and for paint just past the measured box. The origin is a whole number of pixels, so the
// pixel grid does not shift with the bounds. For x -36 to 36 at scale 2: x0 = -72 - 2 = -74, width
// = 72 + 2 + 74 = 148, c.x = -37.
Canvas canvasFor(const rt::Rectangle& b, double scale) {
    Canvas c;
    double x0 = std::floor(b.x * scale) - 2, y0 = std::floor(b.y * scale) - 2;
    c.width = std::max(1, static_cast<int>(std::ceil(b.right() * scale) + 2 - x0));
    c.height = std::max(1, static_cast<int>(std::ceil(b.bottom() * scale) + 2 - y0));
    c.x = x0 / scale, c.y = y0 / scale;
    return c;
}

struct Result {
    std::string file;
    // Counts pixels that at least one renderer paints, not the whole canvas, so empty margins do
    // not dilute share().
    long pixels = 0, differing = 0;
    long outside = 0; // our pixels painted outside our own bounds (a raster would cut them)
    int largest = 0;
    double oursMs = 0, referenceMs = 0;
    rt::Rectangle oursBounds, referenceBounds;
    // A file that neither renderer paints has no pixels and counts as equal, without a division by
    // zero.
    double share() const { return pixels ? static_cast<double>(differing) / pixels : 0; }
};

// Largest gap among the four bytes of two ARGB32 pixels, alpha included. The colours are
// premultiplied, so a colour error in a faint pixel weighs less. 0xff102030 against 0xff104030
// gives 64 - 32 = 32, which a threshold of 32 still lets pass.
int channelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return worst;
}

// Reference | ours | difference (black: equal, red: the difference, x4), each scaled up x4.
void writeSideBySide(cairo_surface_t* reference, cairo_surface_t* ours, const std::string& path) {
    int w = cairo_image_surface_get_width(ours), h = cairo_image_surface_get_height(ours);
    Surface diff(w, h);
    auto* d = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(diff.s));
    auto* a = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(reference));
    auto* b = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(ours));
    // Strides come in bytes and are divided by 4 to step in 32-bit pixels. Both inputs are walked
    // with the reference's stride, so they must have the same size and format.
    int strideA = cairo_image_surface_get_stride(reference) / 4, strideD = cairo_image_surface_get_stride(diff.s) / 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Differences of 64 and more all show as full red; one of 10 shows as 40.
            int v = std::min(255, 4 * channelDifference(a[y * strideA + x], b[y * strideA + x]));
            d[y * strideD + x] = 0xff000000u | (static_cast<uint32_t>(v) << 16);
        }
    // The pixels were written behind cairo's back, and it must be told before the surface serves
    // as a source.
    cairo_surface_mark_dirty(diff.s);
    // For a width of 100 the division gives 18, cut to 4; for 700 it gives 6000 / 2116 = 2.
    const int zoom = std::clamp(6000 / (3 * w + 16), 1, 4); // large files less, within PNG limits
    Surface out(3 * w * zoom + 2 * 8, h * zoom);
    cairo_t* cr = cairo_create(out.s);
    // White paper under the pictures, since the transparent parts of the two drawings would
    // otherwise stay see-through in the PNG.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, zoom, zoom);
    cairo_surface_t* parts[] = {reference, ours, diff.s};
    for (int i = 0; i < 3; ++i) {
        // The gap is divided by the zoom because the context is already scaled: it comes out as 8
        // pixels at any zoom, matching the 2 * 8 in the surface's width.
        cairo_set_source_surface(cr, parts[i], i * (w + 8.0 / zoom), 0);
        // Has to follow the source, as each new source brings a pattern with its own default
        // filter. Nearest keeps the enlarged pixels as hard squares.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    rt::writePng(out.s, path);
}

// A file that cannot be opened gives an empty string, not an error.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes a copy so that sorting leaves the caller's list alone. An even count gives the upper of
// the two middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    double scale = 1;
    int threshold = 32;
    fs::path out = fs::temp_directory_path() / "art-vs-reference";
    // Arguments are taken in pairs: an unknown key is skipped with its value, and a last key
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--scale") scale = std::atof(argv[i + 1]);
        else if (key == "--threshold") threshold = std::atoi(argv[i + 1]);
        else if (key == "--out") out = argv[i + 1];
    }
    fs::create_directories(out);
    const fs::path assets = bench::assetsDir();
    // Fontconfig reads this when it initialises, so it has to be set before any text is drawn. The
    // final 0 lets a value already in the environment win.
    setenv("FONTCONFIG_FILE", (assets / "fonts" / "fonts.conf").c_str(), 0);
    rt::testing::Harness harness(bench::sourceTreeOptions());

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(assets / "art"))
        if (entry.path().extension() == ".svg") files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes each run warm up on the same file and
    // time the files in the same sequence.
    std::sort(files.begin(), files.end());

    // Fonts found and loaded once by both before anything is timed.
    for (const auto& f : files)
        if (readText(f).find("<text") != std::string::npos) {
            std::string text = readText(f);
            Surface s(8, 8);
            drawOn(s.s, {}, 1, [&](cairo_t* cr) { rt::SvgDocument::fromData(text, "warm-up")->render(cr); });
            drawOn(s.s, {}, 1, [&](cairo_t* cr) { Reference(text).render(cr); });
            break;
        }

    // Keyed by the path relative to the art folder. The symbol table below looks files up by the
    // same form, so both must build it alike.
    std::map<std::string, Result> byFile;
    std::vector<double> oursTimes, referenceTimes;
    for (const auto& f : files) {
        Result r;
        r.file = fs::relative(f, assets / "art").string();
        // Read before the clock starts and handed to both renderers, so neither time includes the
        // disk.
        std::string text = readText(f);
        // Each renderer's first raster: read the text, measure, draw once at the scale.
        auto start = Clock::now();
        auto ours = rt::SvgDocument::fromData(text, r.file);
        r.oursBounds = ours->bounds();
        Canvas oc = canvasFor(r.oursBounds, scale);
        {
            // Inside the timed span on purpose for both: creating and freeing the surface count
            // towards the raster.
            Surface s(oc.width, oc.height);
            drawOn(s.s, oc, scale, [&](cairo_t* cr) { ours->render(cr); });
        }
        r.oursMs = msSince(start);
        start = Clock::now();
        Reference reference(text);
        if (!reference.handle) {
            std::printf("%s: librsvg cannot read it\n", r.file.c_str());
            // Leaves the file out of the tables and of both time lists, which therefore stay
            // equally long and cover the same files.
            continue;
        }
        r.referenceBounds = reference.bounds();
        Canvas rc = canvasFor(r.referenceBounds, scale);
        {
            Surface s(rc.width, rc.height);
            drawOn(s.s, rc, scale, [&](cairo_t* cr) { reference.render(cr); });
        }
        r.referenceMs = msSince(start);
        oursTimes.push_back(r.oursMs);
        referenceTimes.push_back(r.referenceMs);

        // Compared on one canvas holding both bounds.
        Canvas c = canvasFor(r.oursBounds.united(r.referenceBounds), scale);
        // Same size and format, hence one stride for both when the pixels are walked.
        Surface a(c.width, c.height), b(c.width, c.height);
        drawOn(a.s, c, scale, [&](cairo_t* cr) { reference.render(cr); });
        drawOn(b.s, c, scale, [&](cairo_t* cr) { ours->render(cr); });
        auto* pa = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(a.s));
        auto* pb = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b.s));
        int stride = cairo_image_surface_get_stride(a.s) / 4;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint32_t va = pa[y * stride + x], vb = pb[y * stride + x];
                // Zero in both means fully transparent in both, such as the canvas margin.
                if ((va | vb) == 0) continue;
                ++r.pixels; // pixels either one paints
                int d = channelDifference(va, vb);
                r.largest = std::max(r.largest, d);
                if (d > threshold) ++r.differing;
                // The pixel's centre in user coordinates, with one pixel of slack for soft edges.
                // At scale 2 with c.x = -37, pixel 0 has its centre at -36.75; against bounds
                // starting at -36 the limit is -36.5, so it counts as outside, while pixel 1 at
                // -36.25 does not.
                double ux = c.x + (x + 0.5) / scale, uy = c.y + (y + 0.5) / scale, slack = 1 / scale;
                const rt::Rectangle& o = r.oursBounds;
                if ((vb >> 24) && (ux < o.x - slack || ux > o.right() + slack || uy < o.y - slack || uy > o.bottom() + slack))
                    ++r.outside;
            }
        byFile[r.file] = r;
    }

    std::vector<Result> worst;
    for (const auto& [name, r] : byFile) worst.push_back(r);
    // Largest share first, and among equal shares the largest single difference first. The table
    // and the ten pictures both follow this order.
    std::sort(worst.begin(), worst.end(), [](const Result& x, const Result& y) {
        return x.share() != y.share() ? x.share() > y.share() : x.largest > y.largest;
    });
    std::ofstream filesTsv(out / "files.tsv");
    auto box = [](const rt::Rectangle& r) {
        char text[96];
        std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", r.x, r.y, r.width, r.height);
        return std::string(text);
    };
    filesTsv << "file\tpainted_px\tdiffering_px\tshare\tlargest\tours_ms\treference_ms\tours_bounds\treference_bounds\n";
    for (const auto& r : worst)
        filesTsv << r.file << '\t' << r.pixels << '\t' << r.differing << '\t' << r.share() << '\t' << r.largest << '\t'
                 << r.oursMs << '\t' << r.referenceMs << '\t' << box(r.oursBounds) << '\t' << box(r.referenceBounds) << '\n';
    std::printf("worst files (pixels differing by more than %d of 255, largest difference):\n", threshold);
    for (size_t i = 0; i < worst.size() && i < 10; ++i) {
        const Result& r = worst[i];
        std::printf("  %-40s %6.3f %%  (%ld of %ld px)  largest %3d\n", r.file.c_str(), 100 * r.share(), r.differing,
                    r.pixels, r.largest);
        std::string text = readText(assets / "art" / r.file);
        // The surfaces of the first pass are gone, so the file is drawn again. The stored bounds
        // give the same canvas, and the picture shows the pixels that were counted.
        auto ours = rt::SvgDocument::fromData(text, r.file);
        Reference reference(text);
        Canvas c = canvasFor(r.oursBounds.united(r.referenceBounds), scale);
        Surface a(c.width, c.height), b(c.width, c.height);
        drawOn(a.s, c, scale, [&](cairo_t* cr) { reference.render(cr); });
        drawOn(b.s, c, scale, [&](cairo_t* cr) { ours->render(cr); });
        // Flattens the folders into one name and swaps the extension: a/b.svg becomes a_b.png.
        // Cutting four characters relies on the .svg filter used when the files were collected.
        std::string picture = r.file;
        std::replace(picture.begin(), picture.end(), '/', '_');
        writeSideBySide(a.s, b.s, (out / (picture.substr(0, picture.size() - 4) + ".png")).string());
    }

    // Per symbol: the worst of the files it shows on any frame.
    rt::LibraryOptions loose;
    loose.strictClasses = false; // the classes are the game's: only the art is wanted here
    auto library = rt::Library::load((assets / "library").string(), (assets / "art").string(), loose);
    std::ofstream symbolsTsv(out / "symbols.tsv");
    symbolsTsv << "symbol\tfiles\tworst_file\tshare\tlargest\n";
    int symbols = 0, clean = 0, withArt = 0;
    std::vector<std::pair<double, std::string>> symbolWorst;
    for (const auto& info : library->symbols()) {
        ++symbols;
        // A set, since one drawing often stays on through many frames and should count once.
        // Frames are numbered from 1.
        std::set<std::string> shown;
        for (int frame = 1; frame <= info.frames; ++frame)
            for (const auto& art : library->drawingsOn(info.name, frame))
                shown.insert(fs::relative(art.document->path(), assets / "art").string());
        if (shown.empty()) continue;
        ++withArt;
        // Points into byFile, which must not change while it is in use. Files without a result,
        // those librsvg could not read, are passed over.
        const Result* w = nullptr;
        for (const auto& file : shown)
            if (auto it = byFile.find(file); it != byFile.end() && (!w || it->second.share() > w->share())) w = &it->second;
        if (!w) continue;
        // The file with the largest share has no differing pixel, so none of the symbol's other
        // compared files has one either.
        if (w->differing == 0) ++clean;
        symbolWorst.emplace_back(w->share(), info.name + " (" + w->file + ")");
        symbolsTsv << info.name << '\t' << shown.size() << '\t' << w->file << '\t' << w->share() << '\t' << w->largest
                   << '\n';
    }
    // Sorting through reverse iterators puts the largest share first.
    std::sort(symbolWorst.rbegin(), symbolWorst.rend());
    long outside = 0;
    for (const auto& r : worst) outside += r.outside;
    std::printf("pixels drawn outside their file's measured bounds: %ld\n", outside);
    std::printf("symbols: %d, %d with art, %d without a pixel differing by more than %d\n", symbols, withArt, clean,
                threshold);
    for (size_t i = 0; i < symbolWorst.size() && i < 10; ++i)
        std::printf("  %-60s %6.3f %%\n", symbolWorst[i].second.c_str(), 100 * symbolWorst[i].first);
    double oursTotal = 0, referenceTotal = 0;
    for (double t : oursTimes) oursTotal += t;
    for (double t : referenceTimes) referenceTotal += t;
    std::printf("first raster of %zu files at scale %g: ours %.1f ms (median %.3f ms), librsvg %.1f ms (median %.3f ms)\n",
                oursTimes.size(), scale, oursTotal, median(oursTimes), referenceTotal, median(referenceTimes));
    std::printf("tables and pictures in %s\n", out.c_str());
    // Ends with 0 however far the renderers are apart: the result is the report, not a pass or a
    // fail.
    return 0;
}
