/*
 * Checks how RasterMemory recycles pixel memory: a large surface's block goes to the next surface
 * of nearly the same size, and what is handed out is zeroed. Each case dirties a surface, destroys
 * it, asks for another and compares addresses.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "runtime/render/RasterMemory.h"

namespace {

bool cleared(cairo_surface_t* s) {
    // Counts whole strides, so padding at the end of a row must be zero too.
    const unsigned char* data = cairo_image_surface_get_data(s);
    const size_t bytes = size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s);
    return std::all_of(data, data + bytes, [](unsigned char b) { return b == 0; });
}

cairo_surface_t* dirtied(cairo_surface_t* s) {
    // Fills the block with 0xff, so that reused memory which was not cleared cannot pass as new.
    std::memset(cairo_image_surface_get_data(s), 0xff,
                size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s));
    return s;
}

TEST(RasterMemory, ALargeRastersMemoryServesTheNextOfAboutItsSizeClearedAndASmallOnesGoesBack) {
    struct Case {
        int width, height, nextWidth, nextHeight;
        bool reused;
        const char* what;
    } cases[] = {
        {401, 299, 401, 299, true, "the same size"},
        {401, 299, 380, 299, true, "a little smaller"},
        {401, 299, 200, 299, false, "half the size: it would waste half"},
        {401, 299, 402, 299, false, "larger"},
        {60, 40, 60, 40, false, "small: from the heap"},
    };
    for (const auto& c : cases) {
        rt::RasterMemory::freeKept(); // what other rasters left
        cairo_surface_t* first = dirtied(rt::RasterMemory::newSurface(c.width, c.height));
        // Kept only to compare addresses; the memory is not read through it after the surface is
        // destroyed.
        const unsigned char* memory = cairo_image_surface_get_data(first);
        cairo_surface_destroy(first);
        cairo_surface_t* next = rt::RasterMemory::newSurface(c.nextWidth, c.nextHeight);
        ASSERT_EQ(cairo_surface_status(next), CAIRO_STATUS_SUCCESS) << c.what;
        EXPECT_EQ(cairo_image_surface_get_width(next), c.nextWidth) << c.what;
        if (c.reused) {
            EXPECT_EQ(cairo_image_surface_get_data(next), memory) << c.what;
        } else if (c.width * c.height * 4 >= int(rt::RasterMemory::kLargeBytes)) { // the heap may hand small blocks back
            // 401 x 299 takes 479596 bytes; a 200 x 299 successor needs about half and must get
            // another block.
            EXPECT_NE(cairo_image_surface_get_data(next), memory) << c.what;
        }
        EXPECT_TRUE(cleared(next)) << c.what;
        cairo_surface_destroy(next);
    }
    // A surface without pixels must still be a valid one, not an error surface.
    cairo_surface_t* empty = rt::RasterMemory::newSurface(0, 0);
    EXPECT_EQ(cairo_surface_status(empty), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(empty);
}

} // namespace
