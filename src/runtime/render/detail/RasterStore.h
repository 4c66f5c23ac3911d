#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/render/Raster.h"
#include "runtime/render/detail/ArtKey.h"

namespace rt::detail {

// The art cache's rasters by key within a byte bound, least recently used dropped first. Still art
// and motion rasters have a recency list each: motion rasters push out only still art unused for
// ArtCache::kStaleFrames (never what the frames draw from); still art pushes them out down to a
// share of their own. Pinned rasters (made ahead) are kept while they take at most half the bound.
class RasterStore {
public:
    explicit RasterStore(size_t budget) : budget_(budget) {}

    // Counts the frames that recency is measured in.
    void nextFrame() { ++frame_; }
    unsigned long frame() const { return frame_; }

    // The raster of `key`, marked used this frame; null when there is none.
    const Raster* find(const ArtKey& key);
    bool contains(const ArtKey& key) const { return entries_.count(key) != 0; }
    // Keeps `made` (replacing any raster of the key) and trims to the bound, never dropping it.
    const Raster& insert(const ArtKey& key, std::unique_ptr<Raster> made);
    // Kept (or no longer) while pinned rasters take at most half the bound; false when not held.
    bool pin(const ArtKey& key);
    void unpin(const ArtKey& key);
    size_t pinnedBytes() const { return pinnedBytes_; }

    // At most `most` of the drawing's rasters whose bucket (or kind) is in [fromBucket, toBucket],
    // in the order they were made; motion rasters and subtrees are found only by their key.
    template <class Visit>
    void forEachRasterOf(const ArtKey& drawing, int fromBucket, int toBucket, size_t most, Visit visit) const {
        auto list = rastersOf_.find(drawing);
        if (list == rastersOf_.end()) return;
        for (const ArtKey& key : list->second) {
            if (most == 0) return;
            if (key.bucket < fromBucket || key.bucket > toBucket) continue;
            visit(key.bucket, *entries_.find(key)->second.raster);
            --most;
        }
    }
    bool hasRasterOf(const ArtKey& drawing) const;

    size_t bytes() const { return bytes_; }
    size_t motionBytes() const { return motionBytes_; }
    size_t entries() const { return entries_.size(); }
    size_t budget() const { return budget_; }
    size_t motionBudget() const;
    void setBudget(size_t bytes);
    // Every raster of a document but its subtrees'.
    void dropDocument(unsigned long serial);
    void clear();

private:
    struct Entry {
        std::unique_ptr<Raster> raster;
        std::list<ArtKey>::iterator lru;
        bool pinned = false;
        unsigned long lastUsed = 0; // frame
    };
    using Entries = std::unordered_map<ArtKey, Entry, ArtKeyHash>;
    std::list<ArtKey>& lruOf(const ArtKey& key) { return key.bucket == kMotionBucket ? motionLru_ : lru_; }
    void trim(const ArtKey& keep);
    void erase(Entries::iterator it);

    size_t budget_;
    size_t bytes_ = 0, pinnedBytes_ = 0, motionBytes_ = 0;
    unsigned long frame_ = 1;
    Entries entries_;
    // The still rasters of each drawing (keyed by document and element alone), for stand-ins.
    std::unordered_map<ArtKey, std::vector<ArtKey>, ArtKeyHash> rastersOf_;
    std::list<ArtKey> lru_;       // still art, most recent first
    std::list<ArtKey> motionLru_; // motion rasters, most recent first
};

} // namespace rt::detail
