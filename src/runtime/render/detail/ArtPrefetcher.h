#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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

// The bytes of rasters made on a thread and not taken yet by the frames' thread, and the room they
// have: once it is filled the making thread waits for a take, unless someone waits for it to finish.
class MadeAheadRoom {
public:
    size_t bytes() const { return bytes_; }
    void setRoom(size_t bytes);
    void made(size_t bytes);
    void taken(size_t bytes);
    // On the making thread: false once stopped.
    bool waitForRoom();
    // While `wait` runs, the making thread does not wait for room.
    template <class Wait>
    void unheld(Wait wait) {
        addUnheld(1);
        wait();
        addUnheld(-1);
    }
    void stop();

private:
    void addUnheld(int change);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<size_t> bytes_ = 0;
    size_t room_ = SIZE_MAX;
    int unheld_ = 0;
    bool stopped_ = false;
};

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
        Matrix placed{}; // where the drawing shows on the stage: baked there, to the fraction of a pixel
        // ... or only a motion raster, this key baked at this transform (sub-pixel offset only)
        std::optional<std::pair<ArtKey, Matrix>> motion{};
        bool sameAs(const Job& other) const {
            return serial == other.serial && elementId == other.elementId && bucket == other.bucket &&
                   !motion && !other.motion;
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
    std::vector<Done> takeDone();
    // What the rasters made and not yet taken hold (bytes).
    size_t waitingBytes() const { return room_.bytes(); }
    // While the rasters made and not yet taken hold this much, the thread makes no more (the
    // cache's room for them, as of the last frame): a frame that runs long does not find the whole
    // queue made beside a full cache.
    void setRoomWaiting(size_t bytes) { room_.setRoom(bytes); }
    bool idle() const { return worker_.idle(); }
    // What the cache takes of art merely ahead of need (bytes), as of the last frame: rasters
    // beyond it are not made, or dropped where they were made.
    void setRoomAhead(size_t bytes) { roomAhead_ = bytes; }
    // Everything queued made, however much waits to be taken.
    void waitUntilIdle();

    // What the thread makes of a drawing (see Job); nothing that failed to draw.
    static MadeRasters makeAhead(const SvgDocument& copy, const Job& job);

private:
    std::optional<Done> run(Job& job);

    std::atomic<size_t> roomAhead_ = SIZE_MAX;
    MadeAheadRoom room_;
    std::map<std::string, std::shared_ptr<const SvgDocument>> copies_; // the thread's own
    Worker<Job, Done> worker_;                                          // last: stopped first
};

} // namespace rt::detail
