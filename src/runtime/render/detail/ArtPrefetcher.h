#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runtime/core/Geometry.h"
#include "runtime/core/Worker.h"
#include "runtime/render/Raster.h"
#include "runtime/render/detail/ArtKey.h"
#include "runtime/render/detail/ArtRasterise.h"

namespace rt {
class SvgDocument;
}

namespace rt::detail {

using MadeRasters = std::vector<std::pair<ArtKey, std::unique_ptr<Raster>>>;

// Bakes art on a thread of its own, each from the thread's own copy of the file, so that a large
// backdrop is ready before the scene that shows it. It runs only on time the frames leave. A copy
// lives while jobs of its file are queued and is destroyed there: no cache keys anything by a
// copy's serial, so its end has nothing to drop.
class ArtPrefetcher {
public:
    // A drawing to bake at the stage's scale on whole pixels and, unless large, to rasterise at
    // the stage's scale bucket; measured there too, so the frames' thread never opens the file.
    struct Job {
        unsigned long serial = 0; // of the frames' thread's document
        std::string path;
        std::string elementId;
        uint32_t element = 0; // interned by the frames' thread's cache
        double scaleX = 1, scaleY = 1;
        bool urgent = false; // asked for the next scene, not just ahead of need
        int bucket = kNoBucket; // else only this scale bucket, for a drawing on a stand-in
        // ... or only baked in this grid cell, for a still drawing on a stand-in
        std::optional<BakeCell> bakedCell{};
        bool sameAs(const Job& other) const {
            return serial == other.serial && elementId == other.elementId && bucket == other.bucket;
        }
    };
    struct Done {
        unsigned long serial = 0;
        bool urgent = false;
        MadeRasters rasters;
        std::optional<double> msPerPixel;
        std::optional<std::pair<std::string, Rectangle>> bounds; // element and bounds, measured on the copy
    };

    ArtPrefetcher();
    ~ArtPrefetcher();
    static bool onThisThread();
    // Urgent jobs go before everything already queued.
    void add(Job job);
    std::vector<Done> takeDone() { return worker_.take(); }
    bool idle() const { return worker_.idle(); }
    // What the cache takes of art merely ahead of need (bytes), as of the last frame: rasters
    // beyond it are not made, or dropped where they were made.
    void setRoomAhead(size_t bytes) { roomAhead_ = bytes; }
    void waitUntilIdle() { worker_.waitUntilIdle(); }

    // What the thread makes of a drawing (see Job); nothing that failed to draw.
    static MadeRasters makeAhead(const SvgDocument& copy, const Job& job);

private:
    std::optional<Done> run(Job& job);

    std::atomic<size_t> roomAhead_ = SIZE_MAX;
    std::map<std::string, std::shared_ptr<const SvgDocument>> copies_; // the thread's own
    Worker<Job, Done> worker_;                                          // last: stopped first
};

} // namespace rt::detail
