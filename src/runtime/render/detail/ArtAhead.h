#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <memory>
#include <string>
#include <vector>

#include "runtime/render/ArtCache.h"
#include "runtime/render/detail/ArtKey.h"
#include "runtime/render/detail/ArtPrefetcher.h"
#include "runtime/render/detail/RasterBudget.h"
#include "runtime/render/detail/RasterStore.h"

namespace rt::detail {

// What the prefetch thread is asked to make and what the store takes of it: the art of the scenes
// about to show (kept pinned while their scene shows), stand-ins' real rasters, and every loaded
// file while there is room; all at the stage's scale.
class ArtAhead {
public:
    ArtAhead(RasterStore& store, RasterBudget& budget, ElementIds& elements)
        : store_(store), budget_(budget), elements_(elements) {}

    void prefetchFiles(bool on);
    bool prefetching() const { return prefetcher_ != nullptr; }
    void prepare(const std::vector<ArtRef>& art);
    void prepareNow(const std::vector<ArtRef>& art);
    void setStageScale(double scaleX, double scaleY);
    // A frame's start: its stage scale, and what the thread made since the last frame.
    void startFrame(double scaleX, double scaleY);
    double stageScaleX() const { return scaleX_; }
    double stageScaleY() const { return scaleY_; }

    // A drawing's scale bucket, its bake in `cell`, or its motion raster `key` at `snapped`, made on
    // the thread (once per key) while a stand-in shows; nothing without a thread.
    void askBucket(const SvgDocument& document, const std::string& elementId, const ArtKey& key);
    void askBake(const SvgDocument& document, const std::string& elementId, const ArtKey& key, const BakeCell& cell);
    void askMotion(const SvgDocument& document, const std::string& elementId, const ArtKey& key, const Matrix& snapped);
    void waitUntilIdle();
    // What the thread made that no frame took yet.
    size_t waitingBytes() const { return prefetcher_ ? prefetcher_->waitingBytes() : 0; }
    void clear();

private:
    void adoptPrefetched();
    void askAhead(const ArtRef& art, bool urgent);
    // Prepared art asked again at the stage's scale: the first frame's made at once when `now`.
    void restage(bool now);
    // Kept pinned; `prepared` ones until the prepare after next (the scene they were made for has
    // ended).
    void adopt(const ArtKey& key, std::unique_ptr<Raster> raster, bool prepared = false);
    void unpinPrepared();

    RasterStore& store_;
    RasterBudget& budget_;
    ElementIds& elements_;
    double scaleX_ = 1, scaleY_ = 1;
    ArtKeySet asked_;
    std::vector<ArtRef> preparing_; // asked before prefetching was on
    std::vector<ArtRef> firstArt_, sceneArt_, nextSceneArt_; // prepareNow's, and the last two prepare's
    ArtKeySet preparedKeys_;  // made for the scene about to show
    ArtKeySet shownPrepared_; // ... and for the scene showing now
    std::unique_ptr<ArtPrefetcher> prefetcher_; // last: stopped first
};

} // namespace rt::detail
