#include "runtime/render/detail/ArtAhead.h"

#include <cmath>
#include <exception>
#include <map>
#include <utility>

#include "runtime/core/Log.h"
#include "runtime/render/Drawing.h"

namespace rt::detail {

namespace {
constexpr size_t kMaxWaiting = 512;
} // namespace

void ArtAhead::prefetchFiles(bool on) {
    if (on && !prefetcher_) {
        prefetcher_ = std::make_unique<ArtPrefetcher>();
        prepare(std::exchange(preparing_, {}));
    }
    if (!on) prefetcher_.reset();
}

void ArtAhead::startFrame(double scaleX, double scaleY) {
    if (scaleX != scaleX_ || scaleY != scaleY_) {
        scaleX_ = scaleX;
        scaleY_ = scaleY;
        restage(false);
    }
    if (prefetcher_) adoptPrefetched();
}

void ArtAhead::adoptPrefetched() {
    std::vector<ArtPrefetcher::Done> done = prefetcher_->takeDone();
    for (auto& one : done) {
        if (!one.urgent) continue;
        for (auto& [key, raster] : one.rasters) {
            asked_.erase(key); // asked again should it be dropped later
            adopt(key, std::move(raster), true);
        }
    }
    // Art merely ahead of need must leave room for the next scene's.
    for (auto& one : done) {
        if (one.urgent) continue;
        for (auto& [key, raster] : one.rasters)
            if (store_.pinnedBytes() + raster->bytes() <= store_.budget() / 4) adopt(key, std::move(raster));
    }
    for (const auto& one : done)
        if (one.msPerPixel) budget_.knowSpeed(one.serial, *one.msPerPixel);
    // Measuring a large file costs a frame: the frames' documents take what the copies measured.
    if (std::any_of(done.begin(), done.end(), [](const auto& one) { return one.bounds.has_value(); })) {
        std::map<unsigned long, std::shared_ptr<const SvgDocument>> bySerial;
        for (auto& file : SvgDocument::loadedFiles()) bySerial.emplace(file->serial(), std::move(file));
        for (const auto& one : done)
            if (auto found = bySerial.find(one.serial); one.bounds && found != bySerial.end())
                found->second->knowBounds(one.bounds->first, one.bounds->second);
    }
    const size_t roomAhead = store_.budget() / 4;
    prefetcher_->setRoomAhead(store_.pinnedBytes() < roomAhead ? roomAhead - store_.pinnedBytes() : 0);
    prefetcher_->setRoomWaiting(store_.budget() / ArtCache::kMadeAheadShare);
    if (store_.frame() % ArtCache::kPrefetchCheckFrames != 0 || !prefetcher_->idle()) return;
    // Every file, while the rasters made ahead leave room for those of the next scene.
    if (store_.pinnedBytes() > roomAhead) return;
    for (const auto& file : SvgDocument::loadedFiles()) askAhead({file, ""}, false);
}

void ArtAhead::adopt(const ArtKey& key, std::unique_ptr<Raster> raster, bool prepared) {
    if (!store_.contains(key)) store_.insert(key, std::move(raster));
    if (key.bucket == kMotionBucket || !store_.pin(key)) return; // motion rasters come and go with the motion
    if (prepared) preparedKeys_.insert(key);
}

void ArtAhead::unpinPrepared() {
    // Made for the scene before the one now showing: done with, unless asked for again since.
    for (const ArtKey& key : std::exchange(shownPrepared_, std::exchange(preparedKeys_, {})))
        if (!shownPrepared_.count(key)) store_.unpin(key);
}

void ArtAhead::askAhead(const ArtRef& art, bool urgent) {
    const SvgDocument& document = *art.document;
    // Asked once per drawing and stage scale (the bucket stands for the scale).
    const uint32_t element = elements_.of(art.elementId);
    ArtKey asked{document.serial(), element, bucketOf(std::max(scaleX_, scaleY_)),
                 {std::lround(scaleX_ * 1000), std::lround(scaleY_ * 1000)}};
    if (!asked_.insert(asked).second && !urgent) return;
    ArtPrefetcher::Job job{document.serial(), document.path(), art.elementId, element, scaleX_, scaleY_, urgent};
    job.placed = art.placed;
    prefetcher_->add(std::move(job));
}

void ArtAhead::askBucket(const SvgDocument& document, const std::string& elementId, const ArtKey& key) {
    if (prefetcher_ && asked_.insert(key).second)
        prefetcher_->add({document.serial(), document.path(), elementId, key.element, 1, 1, true, key.bucket});
}

void ArtAhead::askBake(const SvgDocument& document, const std::string& elementId, const ArtKey& key,
                       const BakeCell& cell) {
    if (prefetcher_ && asked_.insert(key).second)
        prefetcher_->add({document.serial(), document.path(), elementId, key.element, 1, 1, true, kNoBucket, cell});
}

void ArtAhead::askMotion(const SvgDocument& document, const std::string& elementId, const ArtKey& key,
                         const Matrix& snapped) {
    if (!prefetcher_ || !asked_.insert(key).second) return;
    ArtPrefetcher::Job job{document.serial(), document.path(), elementId, key.element, 1, 1, true};
    job.motion = {key, snapped};
    prefetcher_->add(std::move(job));
}

void ArtAhead::prepareNow(const std::vector<ArtRef>& art) {
    if (&art != &firstArt_) firstArt_.insert(firstArt_.end(), art.begin(), art.end());
    for (const auto& one : art) {
        if (!one.document) continue;
        try {
            ArtPrefetcher::Job job{one.document->serial(), one.document->path(), one.elementId,
                                   elements_.of(one.elementId), scaleX_, scaleY_};
            job.placed = one.placed;
            for (auto& [key, raster] : ArtPrefetcher::makeAhead(*one.document, job)) adopt(key, std::move(raster), true);
        } catch (const std::exception& e) {
            warn(std::string("artError: ") + e.what());
        }
    }
}

void ArtAhead::prepare(const std::vector<ArtRef>& art) {
    if (!prefetcher_) {
        preparing_.insert(preparing_.end(), art.begin(), art.end());
        // Without prefetching ever (headless) only the latest asks could still matter.
        if (preparing_.size() > kMaxWaiting)
            preparing_.erase(preparing_.begin(), preparing_.end() - static_cast<std::ptrdiff_t>(kMaxWaiting));
        return;
    }
    // What was made for the scene now beginning stays while it shows; the one before need not.
    unpinPrepared();
    sceneArt_ = std::exchange(nextSceneArt_, art);
    // Pushed to the front one by one: reversed so that the first given is made first.
    for (auto it = art.rbegin(); it != art.rend(); ++it)
        if (it->document && !it->document->path().empty()) askAhead(*it, true);
}

void ArtAhead::setStageScale(double scaleX, double scaleY) {
    if (scaleX == scaleX_ && scaleY == scaleY_) return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    restage(true);
}

void ArtAhead::restage(bool now) {
    if (now) prepareNow(firstArt_);
    if (!prefetcher_) return;
    // The scene showing first: asked last, it goes first.
    std::vector<const std::vector<ArtRef>*> lists{&nextSceneArt_, &sceneArt_};
    if (!now) lists.push_back(&firstArt_);
    for (const auto* list : lists)
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            if (it->document && !it->document->path().empty()) askAhead(*it, true);
}

void ArtAhead::waitUntilIdle() {
    if (prefetcher_) prefetcher_->waitUntilIdle();
}

void ArtAhead::clear() {
    asked_.clear();
    preparing_.clear();
    firstArt_.clear();
    sceneArt_.clear();
    nextSceneArt_.clear();
    preparedKeys_.clear();
    shownPrepared_.clear();
}

} // namespace rt::detail
