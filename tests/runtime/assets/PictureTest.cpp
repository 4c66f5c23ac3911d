/*
 * Checks the decoding of PNG and JPEG bytes into pixels, drawing with those pixels, and the loader
 * that turns decoding into events. The pictures are encoded on the spot with Cairo and libjpeg, so
 * no image files are needed. In the LoaderTest fixture, listen() writes outcomes to events and
 * errorText, loadBytes starts the work, and a tick delivers it. Tests that load repeatedly clear
 * events before each load, while errorText keeps the last error seen.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <jpeglib.h>

#include <chrono>
#include <thread>
#include <vector>

#include "runtime/assets/Loader.h"
#include "runtime/core/Error.h"
#include "runtime/core/Event.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Sprite.h"
#include "runtime/render/Bitmap.h"
#include "runtime/testing/Harness.h"

namespace {

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A real PNG of the given size, encoded by Cairo itself.
std::string pngOfSize(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    std::string out;
    cairo_surface_write_to_png_stream(s, append, &out);
    cairo_surface_destroy(s);
    return out;
}

std::string redJpeg(int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // libjpeg reports errors through this struct even while the compressor is being created, so it
    // is set first. It must live as long as info uses it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output with malloc and stores the
    // address and length here.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    // Sets the first byte of each RGB triple. The vector starts out as zeros, so green and blue
    // stay 0 and the row is pure red.
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x) * 3] = 255;
    // jpeg_write_scanlines moves next_scanline on by itself, and the same row is written for each
    // line.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    // Finishing writes out the last data and settles buffer and size, so both may be read only
    // after this.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    // Destroying the compressor does not free a buffer made by jpeg_mem_dest. The caller does it,
    // after the bytes have been copied into out.
    free(buffer);
    return out;
}

TEST(BitmapData, PngRoundTripKeepsPixels) {
    rt::BitmapData data(3, 2, true, 0);
    const uint32_t pixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF, 0x00000000, 0xFF123456};
    // The index runs along the rows: i = 4 gives column 1, row 1. Reading back uses the same
    // mapping.
    for (int i = 0; i < 6; ++i) data.setPixel32(i % 3, i / 3, pixels[i]);
    auto back = rt::BitmapData::decode(rt::encodePNG(data));
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back->getPixel32(i % 3, i / 3), pixels[i]) << i;
    EXPECT_EQ(back->getPixel32(5, 5), 0u) << "outside";
}

TEST(BitmapData, DecodesJpeg) {
    auto data = rt::BitmapData::decode(redJpeg(16, 8));
    ASSERT_EQ(data->width(), 16);
    ASSERT_EQ(data->height(), 8);
    // Pixels are read as alpha, red, green and blue from the top byte down. JPEG has no alpha, so
    // that byte must be 0xFF, and its colours are lossy, so red and green are checked as ranges.
    uint32_t p = data->getPixel32(4, 4);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_GT((p >> 16) & 0xFF, 240u);
    EXPECT_LT((p >> 8) & 0xFF, 16u);
}

TEST(BitmapData, RefusesPicturesOver4096) {
    EXPECT_THROW(rt::BitmapData(4097, 1), rt::Error);
    EXPECT_THROW(rt::BitmapData(1, 5000), rt::Error);
    // The limit holds for each side separately and 4096 itself is allowed.
    EXPECT_NO_THROW(rt::BitmapData(4096, 1));
    try {
        rt::BitmapData::decode(pngOfSize(4097, 1));
        FAIL() << "decoded";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
}

TEST(BitmapData, FillRectAndDrawDisplayObjects) {
    rt::BitmapData data(20, 20, true, 0);
    data.fillRect({0, 0, 10, 20}, 0xFF00FF00);
    EXPECT_EQ(data.getPixel32(5, 5), 0xFF00FF00u);
    EXPECT_EQ(data.getPixel32(15, 5), 0u);
    auto sprite = std::make_shared<rt::Sprite>();
    sprite->setX(500); // the object's own place is not used, only the matrix given
    sprite->graphics().beginFill(0xFF0000);
    sprite->graphics().drawRect(0, 0, 5, 5);
    rt::Matrix m;
    // The 5 by 5 square moves by 12, so it covers 12 up to 17 on both axes: (14, 14) is red and
    // (18, 18) stays clear.
    m.tx = 12;
    m.ty = 12;
    data.draw(*sprite, m);
    EXPECT_EQ(data.getPixel32(14, 14), 0xFFFF0000u);
    EXPECT_EQ(data.getPixel32(18, 18), 0u);
}

TEST(Bitmap, ShowsItsPixelsAndHitsOnlyPaint) {
    auto data = std::make_shared<rt::BitmapData>(10, 10, true, 0);
    // Only the left five columns get paint. The bounds still cover all 10 by 10 pixels, so (7, 2)
    // lies within them but is not a hit.
    data->fillRect({0, 0, 5, 10}, 0xFF0000FF);
    rt::Bitmap bitmap(data, true);
    EXPECT_EQ(bitmap.contentBounds(), (rt::Rectangle{0, 0, 10, 10}));
    EXPECT_TRUE(bitmap.hitTestContent({2, 2}));
    EXPECT_FALSE(bitmap.hitTestContent({7, 2}));
    EXPECT_TRUE(bitmap.smoothing());
}

class LoaderTest : public ::testing::Test {
protected:
    void listen(const std::shared_ptr<rt::Loader>& loader) {
        loader->addEventListener(rt::Event::COMPLETE, rt::Listener::function("complete", [this](rt::Event&) {
            events.push_back("complete");
        }));
        loader->addEventListener(rt::ErrorEvent::IO_ERROR, rt::Listener::function("io", [this](rt::Event& e) {
            events.push_back("ioError");
            errorText = static_cast<rt::ErrorEvent&>(e).text();
        }));
    }
    rt::testing::Harness h;
    std::vector<std::string> events;
    std::string errorText;
};

TEST_F(LoaderTest, DeliversAPictureOnTheNextTick) {
    auto loader = std::make_shared<rt::Loader>();
    listen(loader);
    loader->loadBytes(pngOfSize(7, 5));
    EXPECT_TRUE(events.empty()) << "never synchronously";
    EXPECT_FALSE(loader->content());
    h.tick();
    ASSERT_EQ(events, std::vector<std::string>{"complete"});
    ASSERT_TRUE(loader->content());
    EXPECT_EQ(loader->content()->bitmapData()->width(), 7);
    EXPECT_EQ(loader->numChildren(), 1);
    EXPECT_DOUBLE_EQ(loader->width(), 7);
}

TEST_F(LoaderTest, UndecodableBytesGiveIoError) {
    // The cases cut a valid picture at telling places. 8 bytes are the PNG signature, and 33 bytes
    // add the whole header chunk (4 length, 4 type, 13 data, 4 checksum), so the size can be read
    // but the pixels cannot.
    std::string png = pngOfSize(4, 4);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"junk", "this is not a picture at all"},
        {"png signature only", png.substr(0, 8)},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"png with a junk body", png.substr(0, 33) + std::string(200, 'x')},
        {"jpeg marker only", std::string("\xFF\xD8\xFF", 3)},
        {"truncated jpeg header", redJpeg(8, 8).substr(0, 40)},
        {"oversized png", pngOfSize(5000, 1)},
    };
    for (const auto& [what, bytes] : cases) {
        events.clear();
        auto loader = std::make_shared<rt::Loader>();
        listen(loader);
        loader->loadBytes(bytes);
        h.tick();
        EXPECT_EQ(events, std::vector<std::string>{"ioError"}) << what;
        EXPECT_FALSE(errorText.empty()) << what;
        EXPECT_FALSE(loader->content()) << what;
    }
    // errorText holds the message of the last load, so the oversized picture has to stay the last
    // case in the list.
    EXPECT_NE(errorText.find("too large"), std::string::npos) << errorText;
}

// A PNG whose header promises width × height and whose pixels are junk: only a refusal read from
// the header can tell its size.
std::string pngHeaderOnly(int width, int height) {
    std::string png = pngOfSize(1, 1).substr(0, 33);
    // A PNG header stores the width in bytes 16 to 19 and the height in bytes 20 to 23, highest
    // byte first. For 5000, which is 0x1388, the four bytes are 00 00 13 88.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>((static_cast<uint32_t>(width) >> (24 - 8 * i)) & 0xFF);
        png[20 + i] = static_cast<char>((static_cast<uint32_t>(height) >> (24 - 8 * i)) & 0xFF);
    }
    return png + std::string(64, 'x');
}

TEST_F(LoaderTest, KeepsPicturesWithinTheCallersLimit) {
    struct Case {
        const char* what;
        std::string bytes;
        int keptWidth, keptHeight; // 0: refused
        const char* error;
    };
    // The limit is 100 by 50, and a picture up to twice that on each side is scaled to fit with
    // its proportions kept. 180 by 60 shrinks by 100/180 to 100 by 33, and 50 by 100 by one half
    // to 25 by 50. 201 by 10 is refused for its width alone, since 201 is more than 2 × 100.
    const std::vector<Case> cases = {
        {"within", pngOfSize(100, 40), 100, 40, ""},
        {"wider: scaled down in proportion", pngOfSize(180, 60), 100, 33, ""},
        {"taller: scaled down in proportion", pngOfSize(50, 100), 25, 50, ""},
        {"jpeg twice the limit", redJpeg(200, 100), 100, 50, ""},
        {"beyond twice the limit", pngOfSize(201, 10), 0, 0, "too large"},
        {"beyond, read from the header alone", pngHeaderOnly(3000, 3000), 0, 0, "too large"},
        {"beyond the runtime's limit", pngHeaderOnly(5000, 10), 0, 0, "too large"},
    };
    for (const auto& c : cases) {
        events.clear();
        auto loader = std::make_shared<rt::Loader>();
        loader->setLimit({100, 50, nullptr});
        listen(loader);
        loader->loadBytes(c.bytes);
        h.tick();
        if (c.keptWidth == 0) {
            EXPECT_EQ(events, std::vector<std::string>{"ioError"}) << c.what;
            EXPECT_NE(errorText.find(c.error), std::string::npos) << c.what << ": " << errorText;
            continue;
        }
        ASSERT_EQ(events, std::vector<std::string>{"complete"}) << c.what;
        EXPECT_EQ(loader->content()->bitmapData()->width(), c.keptWidth) << c.what;
        EXPECT_EQ(loader->content()->bitmapData()->height(), c.keptHeight) << c.what;
    }
    // A scaled picture keeps its colours.
    auto loader = std::make_shared<rt::Loader>();
    // 16 is exactly twice 8, so the picture is accepted and halved rather than refused.
    loader->setLimit({8, 8, nullptr});
    loader->loadBytes(redJpeg(16, 16));
    h.tick();
    ASSERT_TRUE(loader->content());
    EXPECT_GT((loader->content()->bitmapData()->getPixel32(4, 4) >> 16) & 0xFF, 240u);
}

TEST_F(LoaderTest, PicturesSharingABudgetHoldNoMoreThanIt) {
    // 2 × 64 × 64 × 4 = 32768 bytes, room for exactly two pictures of 64 by 64 at four bytes a
    // pixel.
    auto budget = std::make_shared<rt::PictureBudget>(2 * 64 * 64 * 4);
    // Returns the loader so that the caller decides how long its picture, and with it the share of
    // the budget, is held.
    auto load = [&](int side) {
        events.clear();
        auto loader = std::make_shared<rt::Loader>();
        loader->setLimit({64, 64, budget});
        listen(loader);
        loader->loadBytes(pngOfSize(side, side));
        h.tick();
        return loader;
    };
    auto first = load(64);
    auto second = load(128); // kept at 64 × 64: its share is what is kept, not what was sent
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    EXPECT_EQ(budget->used(), budget->bytes());
    // The budget is full, so even 8 × 8 × 4 = 256 more bytes are refused, and the message must
    // name the budget rather than the size.
    auto third = load(8);
    EXPECT_EQ(events, std::vector<std::string>{"ioError"});
    EXPECT_NE(errorText.find("budget"), std::string::npos) << errorText;

    // The share comes back when the last holder of the pixels lets go.
    auto pixels = first->content()->bitmapData();
    // The loader goes, but pixels still holds the same bitmap data, so nothing is given back yet.
    // Resetting pixels then frees 16384 bytes, and the small picture fits.
    first.reset();
    EXPECT_EQ(budget->used(), budget->bytes());
    pixels.reset();
    EXPECT_EQ(budget->used(), 64u * 64 * 4);
    third = load(8);
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    second.reset();
    third.reset();
    EXPECT_EQ(budget->used(), 0u);
}

TEST(LoaderRealClock, DecodesOffTheFrameAndDeliversOnALaterTick) {
    rt::RuntimeOptions options;
    // Uses the real clock instead of the harness, so decoding runs on its own thread and may take
    // many ticks to arrive.
    options.virtualClock = false;
    rt::Runtime runtime(options);
    auto loader = std::make_shared<rt::Loader>();
    int completed = 0;
    loader->addEventListener(rt::Event::COMPLETE, rt::Listener::function("c", [&](rt::Event&) { ++completed; }));
    loader->loadBytes(pngOfSize(2048, 2048)); // takes the thread far longer than a tick
    runtime.tick();
    EXPECT_EQ(completed, 0) << "the frame does not wait for the pixels";
    // Waits up to 2000 rounds of at least 5 ms, about ten seconds, and stops as soon as the
    // picture arrives. Ticking is needed in each round because delivery happens in a tick.
    for (int i = 0; i < 2000 && completed == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        runtime.tick();
    }
    EXPECT_EQ(completed, 1);
    ASSERT_TRUE(loader->content());
    EXPECT_EQ(loader->content()->bitmapData()->width(), 2048);
}

TEST_F(LoaderTest, KeptAliveUntilDelivered) {
    bool completed = false;
    {
        auto loader = std::make_shared<rt::Loader>();
        loader->addEventListener(rt::Event::COMPLETE,
                                 rt::Listener::function("c", [&](rt::Event&) { completed = true; }));
        loader->loadBytes(pngOfSize(2, 2));
    }
    // The test's only pointer to the loader went with the block above, so the event arrives only
    // if the runtime held on to the loader.
    h.tick();
    EXPECT_TRUE(completed);
}

TEST_F(LoaderTest, ANewLoadReplacesTheOneUnderWay) {
    auto loader = std::make_shared<rt::Loader>();
    listen(loader);
    loader->loadBytes("junk");
    // Starts before any tick, while the junk load is still pending. That load must be dropped
    // silently, or its ioError would show up in events as well.
    loader->loadBytes(pngOfSize(3, 3));
    h.tick();
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    loader->unload();
    EXPECT_FALSE(loader->content());
    EXPECT_EQ(loader->numChildren(), 0);
}

} // namespace
