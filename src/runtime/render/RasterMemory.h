#pragma once
#include <cstddef>

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

// The pixel memory of rasters. A large raster's buffer given back (its surface destroyed) is kept
// for the next raster of about its size, which then neither maps new pages nor unmaps the old
// ones; beyond a small bound it is freed at once. Small buffers come from the heap and go back to
// it at once, which is cheaper than keeping them.
class RasterMemory {
public:
    // A cleared ARGB32 surface; null for sizes cairo refuses. Safe on any thread.
    static cairo_surface_t* newSurface(int width, int height);
    // Frees what is kept for reuse.
    static void freeKept();
    // Off: each surface gets memory of its own, freed where it is destroyed (to compare with).
    static void setRecycling(bool on);
    // Milliseconds this thread spent getting and giving back pixel memory.
    static double msOnThisThread();
    // Kept for reuse at most; a buffer is reused for a raster at least kFit of its size.
    static constexpr size_t kKeptBytes = 12 << 20; // a backdrop at 1920 × 1080
    static constexpr double kFit = 0.8;
    static constexpr size_t kLargeBytes = 128 << 10; // the heap maps blocks of this size on their own
};

} // namespace rt
