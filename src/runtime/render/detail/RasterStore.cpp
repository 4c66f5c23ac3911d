/*
 * Holds rasters in a map whose entries point back into one of two recency lists, with a
 * per-drawing index beside it for still art. Lookups and inserts move a key to the front of its
 * list, and trim() takes victims from the back while the byte total exceeds the budget. Every
 * single removal goes through erase(), which keeps the lists, the index and the three byte
 * counters in step with the map.
 */
#include "runtime/render/detail/RasterStore.h"

#include <algorithm>

#include "runtime/render/ArtCache.h"

namespace rt::detail {

namespace {
// Rasters of a drawing are found through its own list; motion rasters and subtrees only by their key.
bool listedByDrawing(int bucket) { return bucket != kMotionBucket && bucket != kTreeBucket; }
} // namespace

const Raster* RasterStore::find(const ArtKey& key) {
    auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    auto& lru = lruOf(key);
    // Splicing relinks the node without invalidating iterators, so the one stored in the entry
    // stays good.
    lru.splice(lru.begin(), lru, found->second.lru);
    found->second.lastUsed = frame_;
    return found->second.raster.get();
}

const Raster& RasterStore::insert(const ArtKey& key, std::unique_ptr<Raster> made) {
    // The old raster leaves first, so its bytes and index key aren't counted twice. Its pin goes
    // with it: the replacement starts unpinned.
    if (auto held = entries_.find(key); held != entries_.end()) erase(held);
    bytes_ += made->bytes();
    if (key.bucket == kMotionBucket) motionBytes_ += made->bytes();
    if (listedByDrawing(key.bucket)) rastersOf_[key.drawing()].push_back(key);
    auto& lru = lruOf(key);
    lru.push_front(key);
    auto& entry = entries_[key];
    entry.raster = std::move(made);
    entry.lru = lru.begin();
    entry.lastUsed = frame_;
    // Trimming waits until the entry is complete, since it looks keys up in the map and reads
    // their sizes.
    trim(key);
    return *entry.raster;
}

bool RasterStore::pin(const ArtKey& key) {
    auto found = entries_.find(key);
    if (found == entries_.end()) return false;
    // Pinning twice counts the bytes once, matching the single subtraction in unpin() or erase().
    if (!found->second.pinned) {
        found->second.pinned = true;
        pinnedBytes_ += found->second.raster->bytes();
    }
    return true;
}

void RasterStore::unpin(const ArtKey& key) {
    auto found = entries_.find(key);
    if (found == entries_.end() || !found->second.pinned) return;
    found->second.pinned = false;
    pinnedBytes_ -= found->second.raster->bytes();
}

bool RasterStore::hasRasterOf(const ArtKey& drawing) const {
    auto list = rastersOf_.find(drawing);
    return list != rastersOf_.end() && !list->second.empty();
}

size_t RasterStore::motionBudget() const { return budget_ / ArtCache::kMotionShare; }

void RasterStore::setBudget(size_t bytes) {
    budget_ = bytes;
    if (!lru_.empty()) trim(lru_.front());
    if (!motionLru_.empty()) trim(motionLru_.front());
}

void RasterStore::trim(const ArtKey& keep) {
    // Still art long unused goes first; then motion rasters, to one another always, to still art
    // beyond their own share.
    const bool motion = keep.bucket == kMotionBucket;
    // Stops at the first raster from the back that was used recently or is protected by its pin,
    // and leaves at least one still raster.
    while (bytes_ > budget_ && lru_.size() > 1 && lru_.back() != keep) {
        auto stale = entries_.find(lru_.back());
        if (stale->second.lastUsed + ArtCache::kStaleFrames >= frame_ ||
            (stale->second.pinned && pinnedBytes_ <= budget_ / 2))
            break;
        erase(stale);
    }
    while (bytes_ > budget_ && !motionLru_.empty() && motionLru_.back() != keep &&
           (motion || motionBytes_ > motionBudget()))
        erase(entries_.find(motionLru_.back()));
    if (motion) return;
    size_t spared = 0; // pinned rasters passed over, moved to the front
    // Each spared raster raises the bound by one, so the loop ends once only pinned ones and a
    // last raster remain.
    while (bytes_ > budget_ && lru_.size() > 1 + spared) {
        ArtKey victim = lru_.back();
        if (victim == keep) break;
        auto it = entries_.find(victim);
        // Pins protect only up to half the budget: with a budget of 100 and 60 pinned, pinned
        // victims are dropped until 50 or less is left.
        if (it->second.pinned && pinnedBytes_ <= budget_ / 2) {
            lru_.splice(lru_.begin(), lru_, it->second.lru);
            ++spared;
            continue;
        }
        erase(it);
    }
}

void RasterStore::erase(Entries::iterator it) {
    bytes_ -= it->second.raster->bytes();
    if (it->second.pinned) pinnedBytes_ -= it->second.raster->bytes();
    // This reference points into the map's own node, so the entry must be erased last, after the
    // index and the recency list have used it.
    const ArtKey& key = it->first;
    if (key.bucket == kMotionBucket) motionBytes_ -= it->second.raster->bytes();
    if (listedByDrawing(key.bucket)) {
        auto list = rastersOf_.find(key.drawing());
        auto& keys = list->second;
        *std::find(keys.begin(), keys.end(), key) = keys.back();
        keys.pop_back();
        if (keys.empty()) rastersOf_.erase(list);
    }
    lruOf(key).erase(it->second.lru);
    entries_.erase(it);
}

void RasterStore::dropDocument(unsigned long serial) {
    // Keys are copied out first because erase() changes the map being walked.
    std::vector<ArtKey> dropped;
    for (const auto& [key, entry] : entries_)
        if (key.document == serial && key.bucket != kTreeBucket) dropped.push_back(key);
    for (const ArtKey& key : dropped) erase(entries_.find(key));
}

void RasterStore::clear() {
    entries_.clear();
    rastersOf_.clear();
    lru_.clear();
    motionLru_.clear();
    bytes_ = motionBytes_ = pinnedBytes_ = 0;
}

} // namespace rt::detail
