#include "runtime/render/detail/ArtPrefetcher.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <mutex>

#include "runtime/render/Drawing.h"
#include "runtime/render/Renderer.h"

namespace rt::detail {

namespace {

constexpr double kPrefetchBucketSide = 960; // backdrops are not kept twice
constexpr double kTimedPixels = 64 * 64;    // smaller rasters cost mostly their setting up

thread_local bool onPrefetchThread = false;

// Rasters are made on two threads and freed on one: without this each thread's heap keeps what
// was freed in it, and large blocks stop coming from the system once one has been freed.
void settleHeap() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_ARENA_MAX, 2);
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    });
}

// Time on the prefetch thread's own clock: its waits for the frames' thread do not count.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

void MadeAheadRoom::setRoom(size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        if (bytes == room_) return;
        room_ = bytes;
    }
    changed_.notify_all();
}

void MadeAheadRoom::made(size_t bytes) {
    std::lock_guard lock(mutex_);
    bytes_ += bytes;
}

void MadeAheadRoom::taken(size_t bytes) {
    if (bytes == 0) return;
    {
        std::lock_guard lock(mutex_);
        bytes_ -= bytes;
    }
    changed_.notify_all();
}

bool MadeAheadRoom::waitForRoom() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return bytes_ < room_ || unheld_ > 0 || stopped_; });
    return !stopped_;
}

void MadeAheadRoom::addUnheld(int change) {
    {
        std::lock_guard lock(mutex_);
        unheld_ += change;
    }
    changed_.notify_all();
}

void MadeAheadRoom::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

ArtPrefetcher::ArtPrefetcher()
    : worker_([this](Job& job) { return run(job); },
              {[] {
                   sched_param idle{};
                   pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle); // only when the frames leave the core free
                   onPrefetchThread = true;
               },
               [this] { copies_.clear(); }}) {
    settleHeap();
}

ArtPrefetcher::~ArtPrefetcher() {
    room_.stop();
    worker_.stop();
}

bool ArtPrefetcher::onThisThread() { return onPrefetchThread; }

void ArtPrefetcher::add(Job job) {
    if (job.urgent)
        worker_.pushFront(std::move(job), [](const Job& queued, const Job& added) { return queued.sameAs(added); });
    else
        worker_.push(std::move(job));
}

namespace {
size_t bytesOf(const MadeRasters& rasters) {
    size_t bytes = 0;
    for (const auto& one : rasters) bytes += one.second->bytes();
    return bytes;
}
} // namespace

std::vector<ArtPrefetcher::Done> ArtPrefetcher::takeDone() {
    std::vector<Done> done = worker_.take();
    size_t taken = 0;
    for (const auto& one : done) taken += bytesOf(one.rasters);
    room_.taken(taken);
    return done;
}

void ArtPrefetcher::waitUntilIdle() {
    room_.unheld([&] { worker_.waitUntilIdle(); });
}

MadeRasters ArtPrefetcher::makeAhead(const SvgDocument& copy, const Job& job) {
    const unsigned long serial = job.serial;
    const std::string& elementId = job.elementId;
    const uint32_t element = job.element;
    MadeRasters made;
    std::string error;
    if (job.bucket != kNoBucket) {
        auto raster = rasterise(copy, elementId, scaleOfBucket(job.bucket), &error);
        if (error.empty()) made.emplace_back(ArtKey{serial, element, job.bucket, {}}, std::move(raster));
        return made;
    }
    if (job.motion) {
        auto raster = bake(copy, elementId, job.motion->second, &error);
        if (error.empty()) made.emplace_back(job.motion->first, std::move(raster));
        return made;
    }
    if (job.bakedCell) {
        auto raster = bake(copy, elementId, job.bakedCell->snapped(), &error);
        if (error.empty())
            made.emplace_back(ArtKey{serial, element, kBakedBucket, wide(job.bakedCell->cell)}, std::move(raster));
        return made;
    }
    const Rectangle b = copy.bounds(elementId);
    const Matrix toDevice = Matrix{job.scaleX, 0, 0, job.scaleY, 0, 0} * job.placed;
    BakeCell cell;
    if (b.isEmpty() || !cell.place(b, toDevice)) return made;
    const Matrix snapped = cell.snapped();
    if (tooBigToBake(snapped.transformRect(b))) return made;
    auto raster = bake(copy, elementId, snapped, &error);
    if (error.empty()) made.emplace_back(ArtKey{serial, element, kBakedBucket, wide(cell.cell)}, std::move(raster));
    // Smaller art also at the stage's scale bucket: it stands in for the first frames of a
    // drawing that grows or turns, until its own raster is made.
    if (b.width > kPrefetchBucketSide || b.height > kPrefetchBucketSide) return made;
    const int bucket = bucketOf(deviceScaleOf(toDevice));
    raster = rasterise(copy, elementId, scaleOfBucket(bucket), &error);
    if (error.empty()) made.emplace_back(ArtKey{serial, element, bucket, {}}, std::move(raster));
    return made;
}

std::optional<ArtPrefetcher::Done> ArtPrefetcher::run(Job& job) {
    Done done{job.serial, job.urgent, {}, {}, {}};
    if (!room_.waitForRoom()) return done;
    try {
        auto& copy = copies_[job.path];
        if (!copy) copy = SvgDocument::load(job.path, false);
        if (job.urgent || roomAhead_ > 0) {
            const double start = threadCpuMs();
            done.rasters = makeAhead(*copy, job);
            double pixels = 0;
            for (const auto& one : done.rasters) pixels += double(one.second->width) * one.second->height;
            if (pixels >= kTimedPixels) done.msPerPixel = (threadCpuMs() - start) / pixels;
        }
        done.bounds.emplace(job.elementId, copy->bounds(job.elementId)); // measured already: kept by the copy
        if (!job.urgent) {
            size_t room = roomAhead_;
            std::erase_if(done.rasters, [&](const auto& one) {
                if (one.second->bytes() > room) return true;
                room -= one.second->bytes();
                return false;
            });
        }
    } catch (const std::exception&) {
        // the file drawn on the frames' thread reports it
    }
    if (!worker_.queued([&](const Job& j) { return j.path == job.path; })) copies_.erase(job.path);
    room_.made(bytesOf(done.rasters));
    return done;
}

} // namespace rt::detail
