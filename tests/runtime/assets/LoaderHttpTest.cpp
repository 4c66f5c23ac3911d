/*
 * Checks that a loader given a web address reports its outcome as a single event, with a fake
 * transport standing in for the network. The answers are set up first, then each address is loaded
 * in turn and a few ticks deliver the result. The good picture is a PNG that Cairo encodes in
 * memory.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include "runtime/assets/Loader.h"
#include "runtime/io/Http.h"
#include "runtime/testing/Harness.h"

namespace {

// Cairo hands over the encoded PNG in pieces; closure is the string that gathers them in order.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string png(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    std::string out;
    cairo_surface_write_to_png_stream(s, append, &out);
    cairo_surface_destroy(s);
    return out;
}

TEST(LoaderHttp, FetchesPicturesFromAnAddress) {
    rt::testing::Harness h;
    auto http = rt::FakeHttpTransport::install();
    http->answer("https://cdn.example.org/icon.png", 200, png(6, 4));
    http->answer("https://cdn.example.org/missing.png", 404, "not here");
    // Status 200 is not enough: a body that is not a picture must also end in ioError.
    http->answer("https://cdn.example.org/page.html", 200, "<html>not a picture</html>");
    http->fail("https://down.example.org/", "ioError", "connection refused");

    struct Case {
        const char* url;
        const char* expected;
    };
    for (const Case& c : {Case{"https://cdn.example.org/icon.png", "complete"},
                          Case{"https://cdn.example.org/missing.png", "ioError"},
                          Case{"https://cdn.example.org/page.html", "ioError"},
                          Case{"https://down.example.org/a.png", "ioError"}}) {
        std::vector<std::string> events;
        {
            auto loader = std::make_shared<rt::Loader>();
            for (const char* type : {"complete", "ioError"})
                loader->addEventListener(type, rt::Listener::function(type, [&events, type](rt::Event&) {
                    events.push_back(type);
                }));
            loader->load(rt::URLRequest(c.url));
        } // the runtime keeps the loader alive while it works
        EXPECT_TRUE(events.empty()) << c.url;
        h.tick(3);
        EXPECT_EQ(events, std::vector<std::string>{c.expected}) << c.url;
    }
    // Four loads and four requests, so a failed load is not tried again.
    EXPECT_EQ(http->requests().size(), 4u);
}

} // namespace
