#include "runtime/render/ArtCache.h"

#include <cairo.h>

#include <malloc.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/Renderer.h"

namespace rt {

namespace {

constexpr int kMaxRasterSide = 4096;
constexpr int kMinBucket = -24, kMaxBucket = 24; // 1/64 .. 64
constexpr double kMinHitScale = 0.75;
constexpr size_t kHitCandidates = 16;
constexpr double kPrefetchBucketSide = 960; // backdrops are not kept twice
constexpr int kHitBucket = INT_MIN + 1;
constexpr int kBakedBucket = INT_MIN + 2;
constexpr int kTreeBucket = INT_MIN + 3;
constexpr int kNoBucket = INT_MIN;
constexpr double kTreePad = 2;             // anti-aliasing just outside the measured bounds
constexpr double kSubpixelSteps = 8; // baked sub-pixel offsets: drift at most 1/16 pixel
constexpr double kMaxBakedPixels = 2048.0 * 2048.0;
constexpr size_t kMaxWaiting = 512;
constexpr double kSmallPixels = 200.0 * 200.0;
constexpr double kTimedPixels = 64 * 64; // smaller rasters cost mostly their setting up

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

// Never destroyed: documents held by other statics may die after every ordinary static.
std::vector<ArtCache*>& liveCaches() {
    static auto* caches = new std::vector<ArtCache*>();
    return *caches;
}

int bucketOf(double deviceScale) {
    double s = std::isfinite(deviceScale) ? std::clamp(deviceScale, 1.0 / 64, 64.0) : 1.0;
    return std::clamp(static_cast<int>(std::ceil(std::log2(s) * 4 - 1e-9)), kMinBucket, kMaxBucket);
}

std::unique_ptr<Raster> rasterise(const SvgDocument& document, const std::string& elementId, double scale,
                                  std::string* error = nullptr) {
    auto raster = std::make_unique<Raster>();
    Rectangle b = document.bounds(elementId);
    if (b.isEmpty()) return raster; // no ink: an empty raster, remembered so it is not measured again
    double longest = std::max(b.width, b.height) * scale;
    if (longest > kMaxRasterSide - 2) scale *= (kMaxRasterSide - 2) / longest;
    double px0 = std::floor(b.x * scale) - 1, py0 = std::floor(b.y * scale) - 1;
    double px1 = std::ceil(b.right() * scale) + 1, py1 = std::ceil(b.bottom() * scale) + 1;
    raster->width = static_cast<int>(px1 - px0);
    raster->height = static_cast<int>(py1 - py0);
    raster->scale = scale;
    raster->origin = {px0 / scale, py0 / scale};
    raster->userToPixel = {scale, 0, 0, scale, -px0, -py0};
    raster->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster->width, raster->height);
    cairo_t* cr = cairo_create(raster->surface);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -raster->origin.x, -raster->origin.y);
    try {
        document.render(cr, elementId);
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        else
            warn(std::string("artError: ") + e.what());
    }
    cairo_destroy(cr);
    cairo_surface_flush(raster->surface);
    return raster;
}

// The drawing rendered with linear part (a, b, c, d) and sub-pixel offset (fx, fy); pixel (0, 0)
// sits at the whole-pixel device offset stored in `origin`.
// Errors go to `error` when given (off the runtime's thread), else to the log.
std::unique_ptr<Raster> bake(const SvgDocument& document, const std::string& elementId, const Matrix& m,
                             std::string* error = nullptr) {
    auto raster = std::make_unique<Raster>();
    Rectangle device = m.transformRect(document.bounds(elementId));
    double px0 = std::floor(device.x) - 1, py0 = std::floor(device.y) - 1;
    double px1 = std::ceil(device.right()) + 1, py1 = std::ceil(device.bottom()) + 1;
    raster->width = static_cast<int>(px1 - px0);
    raster->height = static_cast<int>(py1 - py0);
    raster->origin = {px0, py0};
    raster->scale = deviceScaleOf(m);
    raster->userToPixel = {m.a, m.b, m.c, m.d, m.tx - px0, m.ty - py0};
    raster->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster->width, raster->height);
    // Shrunk below a pixel (a grow or shrink tween at its end) it shows nothing, and the SVG
    // renderer refuses such sizes: leave the raster clear.
    if (device.width < 0.5 || device.height < 0.5) return raster;
    cairo_t* cr = cairo_create(raster->surface);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx - px0, m.ty - py0);
    cairo_set_matrix(cr, &cm);
    try {
        document.render(cr, elementId);
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        else
            warn(std::string("artError: ") + e.what());
    }
    cairo_destroy(cr);
    cairo_surface_flush(raster->surface);
    return raster;
}

// The grid cell of a transform for a drawing of bounds `b` and the step of its linear part; false
// for transforms too wild to bake.
bool bakeCell(const Rectangle& b, const Matrix& m, std::array<int, 6>& cell, double& step) {
    // A coefficient off by e moves a point (x, y) by at most e * (|x| + |y|); rounding to the grid
    // is off by half a step, the sub-pixel offset by half a sub-pixel step: together kBakeDrift.
    double extent = std::max(std::abs(b.x), std::abs(b.right())) + std::max(std::abs(b.y), std::abs(b.bottom()));
    step = 2 * (ArtCache::kBakeDrift - 0.5 / kSubpixelSteps) / std::max(extent, 1.0);
    const double linear[4] = {m.a, m.b, m.c, m.d};
    for (int i = 0; i < 4; ++i) {
        double q = std::round(linear[i] / step);
        if (!std::isfinite(q) || std::abs(q) > 1e9) return false;
        cell[i] = static_cast<int>(q);
    }
    if (!std::isfinite(m.tx) || !std::isfinite(m.ty) || std::abs(m.tx) > 1e7 || std::abs(m.ty) > 1e7) return false;
    cell[4] = static_cast<int>(std::round((m.tx - std::floor(m.tx)) * kSubpixelSteps));
    cell[5] = static_cast<int>(std::round((m.ty - std::floor(m.ty)) * kSubpixelSteps));
    return true;
}

Matrix snappedMatrix(const std::array<int, 6>& cell, double step) {
    return {cell[0] * step, cell[1] * step, cell[2] * step, cell[3] * step, cell[4] / kSubpixelSteps,
            cell[5] / kSubpixelSteps};
}

// Rasters of drawings in motion, by rotation and scale step (MotionRasters::Placement::cell).
constexpr int kMotionBucket = INT_MIN + 4;
constexpr size_t kMotionSightings = 16384;
constexpr int kMotionFinerBuckets = 2; // resampled down by at most 2^(3/4): edges stay clean

std::array<int64_t, 6> wide(const std::array<int, 6>& cell) { return {cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]}; }

bool tooBigToBake(const Rectangle& device) {
    return device.width * device.height > kMaxBakedPixels || device.width > kMaxRasterSide ||
           device.height > kMaxRasterSide;
}

} // namespace

// Bakes art on a thread of its own, each from the thread's own copy of the file, so that a large
// backdrop is ready before the scene that shows it. It runs only on time the frames leave. A copy
// lives while jobs of its file are queued and is destroyed here: no cache keys anything by a
// copy's serial, so its end has nothing to drop.
class ArtCache::Prefetcher {
public:
    // A drawing to bake at the stage's scale on whole pixels and, unless large, to rasterise at
    // the stage's scale bucket; measured here too, so the frames' thread never opens the file.
    struct Job {
        unsigned long serial = 0; // of the frames' thread's document
        std::string path;
        std::string elementId;
        uint32_t element = 0; // interned by the frames' thread's cache
        double scaleX = 1, scaleY = 1;
        bool urgent = false; // asked for the next scene, not just ahead of need
        int bucket = kNoBucket; // else only this scale bucket, for a drawing on a stand-in
        // ... or only baked in this grid cell (of that step), for a still drawing on a stand-in
        std::optional<std::pair<std::array<int, 6>, double>> bakedCell{};
        bool sameAs(const Job& other) const {
            return serial == other.serial && elementId == other.elementId && bucket == other.bucket;
        }
    };
    struct Done {
        std::vector<std::pair<Key, std::unique_ptr<Raster>>> rasters;
        std::vector<std::pair<Key, std::unique_ptr<Raster>>> urgentRasters;
        std::vector<std::pair<unsigned long, double>> speeds;    // document, milliseconds per pixel
        std::vector<std::tuple<unsigned long, std::string, Rectangle>> bounds; // measured on the copies
    };

    Prefetcher() : thread_((settleHeap(), [this] { run(); })) {}
    ~Prefetcher() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    static bool onThisThread() { return onPrefetchThread; }
    // Urgent jobs go before everything already queued.
    void add(Job job) {
        {
            std::lock_guard lock(mutex_);
            if (job.urgent) {
                std::erase_if(jobs_, [&](const Job& queued) { return queued.sameAs(job); });
                jobs_.push_front(std::move(job));
            }
            else
                jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    Done takeDone() {
        std::lock_guard lock(mutex_);
        return std::exchange(done_, {});
    }
    bool idle() const {
        std::lock_guard lock(mutex_);
        return jobs_.empty() && !busy_;
    }

    // What the prefetch thread makes of a drawing (see Prefetcher::Job); nothing that failed to draw.
    static std::vector<std::pair<Key, std::unique_ptr<Raster>>> makeAhead(const SvgDocument& copy, const Job& job) {
        const unsigned long serial = job.serial;
        const std::string& elementId = job.elementId;
        const uint32_t element = job.element;
        const double scaleX = job.scaleX, scaleY = job.scaleY;
        std::vector<std::pair<Key, std::unique_ptr<Raster>>> made;
        std::string error;
        if (job.bucket != kNoBucket) {
            auto raster = rasterise(copy, elementId, std::pow(2.0, job.bucket / 4.0), &error);
            if (error.empty()) made.emplace_back(Key{serial, element, job.bucket, {}}, std::move(raster));
            return made;
        }
        if (job.bakedCell) {
            const auto& [cell, step] = *job.bakedCell;
            auto raster = bake(copy, elementId, snappedMatrix(cell, step), &error);
            if (error.empty()) made.emplace_back(Key{serial, element, kBakedBucket, wide(cell)}, std::move(raster));
            return made;
        }
        const Rectangle b = copy.bounds(elementId);
        const Matrix stageScale{scaleX, 0, 0, scaleY, 0, 0};
        std::array<int, 6> cell{};
        double step = 1;
        if (b.isEmpty() || !bakeCell(b, stageScale, cell, step)) return made;
        const Matrix snapped = snappedMatrix(cell, step);
        if (tooBigToBake(snapped.transformRect(b))) return made;
        auto raster = bake(copy, elementId, snapped, &error);
        if (error.empty()) made.emplace_back(Key{serial, element, kBakedBucket, wide(cell)}, std::move(raster));
        // Smaller art also at the stage's scale bucket: it stands in for the first frames of a
        // drawing that grows or turns, until its own raster is made.
        if (b.width > kPrefetchBucketSide || b.height > kPrefetchBucketSide) return made;
        const int bucket = bucketOf(std::max(scaleX, scaleY));
        raster = rasterise(copy, elementId, std::pow(2.0, bucket / 4.0), &error);
        if (error.empty()) made.emplace_back(Key{serial, element, bucket, {}}, std::move(raster));
        return made;
    }

private:
    void run() {
        sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle); // only when the frames leave the core free
        onPrefetchThread = true;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (stopping_) break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                busy_ = true;
            }
            std::vector<std::pair<Key, std::unique_ptr<Raster>>> made;
            try {
                auto& copy = copies_[job.path];
                if (!copy) copy = SvgDocument::load(job.path, false);
                const double start = threadCpuMs();
                made = makeAhead(*copy, job);
                const Rectangle measured = copy->bounds(job.elementId); // measured already: kept by the copy
                double pixels = 0;
                for (const auto& one : made) pixels += double(one.second->width) * one.second->height;
                std::lock_guard lock(mutex_);
                if (pixels >= kTimedPixels) done_.speeds.emplace_back(job.serial, (threadCpuMs() - start) / pixels);
                done_.bounds.emplace_back(job.serial, job.elementId, measured);
            } catch (const std::exception&) {
                // the file drawn on the frames' thread reports it
            }
            std::shared_ptr<const SvgDocument> retired; // destroyed here, outside the lock
            std::lock_guard lock(mutex_);
            for (auto& one : made) (job.urgent ? done_.urgentRasters : done_.rasters).push_back(std::move(one));
            if (std::none_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.path == job.path; }))
                if (auto copy = copies_.extract(job.path)) retired = std::move(copy.mapped());
            busy_ = false;
        }
        copies_.clear();
    }

    static thread_local bool onPrefetchThread;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    Done done_;
    bool busy_ = false, stopping_ = false;
    std::map<std::string, std::shared_ptr<const SvgDocument>> copies_; // the thread's own
    std::thread thread_;                                              // last: starts once the rest is ready
};

thread_local bool ArtCache::Prefetcher::onPrefetchThread = false;

Raster::~Raster() {
    if (surface) cairo_surface_destroy(surface);
}

size_t Raster::bytes() const {
    return surface ? static_cast<size_t>(cairo_image_surface_get_stride(surface)) * height : 64;
}

int Raster::alphaAt(const Point& user) const {
    if (!surface) return 0;
    Point p = userToPixel.transformPoint(user);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
    int px = static_cast<int>(std::clamp(std::floor(p.x), -1.0, double(width)));
    int py = static_cast<int>(std::clamp(std::floor(p.y), -1.0, double(height)));
    if (px < 0 || py < 0 || px >= width || py >= height) return 0;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(py) * stride + px * 4);
    return static_cast<int>(pixel >> 24);
}

ArtCache::ArtCache(size_t byteBudget) : budget_(byteBudget) { liveCaches().push_back(this); }

ArtCache::~ArtCache() {
    auto& caches = liveCaches();
    caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
    prefetcher_.reset();
}

ArtCache& ArtCache::current() { return *Runtime::current().singleton<ArtCache>(); }

void ArtCache::forgetDocument(unsigned long serial) {
    if (Prefetcher::onThisThread()) return; // its copies key nothing
    for (ArtCache* cache : liveCaches()) cache->dropDocument(serial);
}

double ArtCache::bucketScale(double deviceScale) { return std::pow(2.0, bucketOf(deviceScale) / 4.0); }

size_t ArtCache::KeyHash::operator()(const Key& key) const {
    uint64_t h = key.document * 0x9e3779b97f4a7c15ULL ^ (uint64_t{key.element} << 32 | uint32_t(key.bucket));
    for (int64_t v : key.cell) h = (h ^ uint64_t(v)) * 0x100000001b3ULL;
    return static_cast<size_t>(h ^ (h >> 29));
}

uint32_t ArtCache::elementOf(const std::string& elementId) {
    if (elementId.empty()) return 0;
    auto [it, fresh] = elementIds_.try_emplace(elementId, static_cast<uint32_t>(elementNames_.size()));
    if (fresh) elementNames_.push_back(elementId);
    return it->second;
}

namespace {
// Rasters of a drawing are found through its own list; motion rasters and subtrees only by their key.
bool listedByDrawing(int bucket) { return bucket != kMotionBucket && bucket != kTreeBucket; }
} // namespace

template <class Visit>
void ArtCache::forEachRasterOf(unsigned long serial, uint32_t element, int fromBucket, int toBucket, size_t most,
                               Visit visit) {
    auto list = rastersOf_.find(Key{serial, element, 0, {}});
    if (list == rastersOf_.end()) return;
    for (const Key& key : list->second) {
        if (most == 0) return;
        if (key.bucket < fromBucket || key.bucket > toBucket) continue;
        visit(key.bucket, *entries_.find(key)->second.raster);
        --most;
    }
}

bool ArtCache::hasRasterOf(const SvgDocument& document, const std::string& elementId) {
    auto list = rastersOf_.find(Key{document.serial(), elementOf(elementId), 0, {}});
    return list != rastersOf_.end() && !list->second.empty();
}

bool ArtCache::budgetLeft() const { return rasterMsThisFrame_ < kRasterBudgetMs; }

// With a prefetch thread to hand work to, the cost is guessed from what rasterising took lately,
// so that the frame's budget holds before the raster is made rather than after; the first of a
// frame may take up to two budgets. Without one, small rasters are always made and larger ones
// while the budget is not spent.
bool ArtCache::affordable(double pixels, unsigned long serial) const {
    if (!prefetcher_) return pixels <= kSmallPixels || budgetLeft();
    auto speed = speedOf_.find(serial);
    const double guess = pixels * (speed != speedOf_.end() ? speed->second : msPerPixel_);
    return rasterMsThisFrame_ + guess <= kRasterBudgetMs || (rasterMsThisFrame_ == 0 && guess <= 2 * kRasterBudgetMs);
}

const Raster* ArtCache::timedInsert(const Key& key, const std::function<std::unique_ptr<Raster>()>& make) {
    auto start = std::chrono::steady_clock::now();
    auto made = make();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rasterMsThisFrame_ += ms;
    noteWork(key, ms);
    if (const double pixels = double(made->width) * made->height; pixels >= kTimedPixels) {
        msPerPixel_ = 0.75 * msPerPixel_ + 0.25 * ms / pixels;
        if (key.bucket != kTreeBucket) speedOf_[key.document] = ms / pixels;
    }
    return insert(key, std::move(made));
}

void ArtCache::noteWork(const Key& key, double ms) {
    ++frameWork_.rasters;
    frameWork_.ms += ms;
    if (ms < frameWork_.slowestMs) return;
    frameWork_.slowestMs = ms;
    const int bucket = key.bucket;
    std::string file = bucket == kTreeBucket ? "" : std::to_string(key.document);
    if (bucket != kTreeBucket)
        for (const auto& doc : SvgDocument::loadedFiles())
            if (doc->serial() == key.document) file = doc->path();
    frameWork_.slowest = file + "#" + elementNames_[key.element] +
                         (bucket == kTreeBucket ? " (subtree)" : bucket == kHitBucket      ? " (hit test)"
                          : bucket == kBakedBucket ? " (baked)"
                                                   : " (bucket " + std::to_string(bucket) + ")");
}

const Raster* ArtCache::raster(const SvgDocument& document, const std::string& elementId, double deviceScale) {
    int bucket = bucketOf(deviceScale);
    const uint32_t element = elementOf(elementId);
    Key key{document.serial(), element, bucket, {}};
    if (Entry* entry = find(key)) return entry->raster->surface ? entry->raster.get() : nullptr;
    const Rectangle b = document.bounds(elementId);
    const double scale = std::pow(2.0, bucket / 4.0);
    if (!affordable(b.width * b.height * scale * scale, document.serial())) {
        const Raster* nearest = nullptr;
        int distance = INT_MAX;
        forEachRasterOf(document.serial(), element, kMinBucket, kMaxBucket, SIZE_MAX, [&](int other, const Raster& r) {
            if (!r.surface) return;
            int d = std::abs(other - bucket) * 2 - (other > bucket); // finer wins a tie
            if (d < distance) {
                distance = d;
                nearest = &r;
            }
        });
        // With a thread to make it, any raster of the drawing stands in; with none at all the
        // drawing is left out of a few frames rather than stall one.
        const bool canWait = prefetcher_ && !document.path().empty() && framesMissing_ < kMostFramesHeld;
        if (!nearest && canWait) nearest = anyRasterOf(document.serial(), element, scale);
        if (nearest || canWait) {
            // Made on the prefetch thread, when there is one, rather than in a later frame.
            if (prefetcher_ && prefetchAsked_.insert(key).second)
                prefetcher_->add({document.serial(), document.path(), elementId, element, 1, 1, true, bucket});
            missedThisFrame_ = missedThisFrame_ || !nearest;
            return nearest;
        }
    }
    return timedInsert(key, [&] { return rasterise(document, elementId, scale); });
}

const Raster* ArtCache::anyRasterOf(unsigned long serial, uint32_t element, double scale) {
    const Raster* closest = nullptr;
    forEachRasterOf(serial, element, kHitBucket, kBakedBucket, kHitCandidates, [&](int, const Raster& r) {
        if (r.surface && (!closest || std::abs(std::log2(r.scale / scale)) < std::abs(std::log2(closest->scale / scale))))
            closest = &r;
    });
    return closest;
}

const Raster* ArtCache::hitRaster(const SvgDocument& document, const std::string& elementId) {
    // Whatever is already drawn of it answers, if fine enough to tell thin parts apart.
    const Raster* finest = nullptr;
    auto consider = [&](int, const Raster& r) {
        if (r.surface && r.scale >= kMinHitScale && (!finest || r.scale > finest->scale)) finest = &r;
    };
    const uint32_t element = elementOf(elementId);
    forEachRasterOf(document.serial(), element, kMinBucket, kMaxBucket, SIZE_MAX, consider);
    if (!finest) // a drawing in motion has many baked rasters: a few are enough to look at
        forEachRasterOf(document.serial(), element, kHitBucket, kBakedBucket, kHitCandidates, consider);
    if (finest) return finest;
    // Small drawings get a finer raster so that thin parts still have pixels.
    Rectangle b = document.bounds(elementId);
    double longest = std::max(b.width, b.height);
    double scale = longest > 0 ? std::clamp(256.0 / longest, 1.0, 4.0) : 1.0;
    return lookup(document, elementId, kHitBucket, scale);
}

const Raster* ArtCache::lookup(const SvgDocument& document, const std::string& elementId, int bucket, double scale) {
    Key key{document.serial(), elementOf(elementId), bucket, {}};
    if (Entry* entry = find(key)) return entry->raster->surface ? entry->raster.get() : nullptr;
    return timedInsert(key, [&] { return rasterise(document, elementId, scale); });
}

std::list<ArtCache::Key>& ArtCache::lruOf(const Key& key) {
    return key.bucket == kMotionBucket ? motionLru_ : lru_;
}

ArtCache::Entry* ArtCache::find(const Key& key) {
    auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    auto& lru = lruOf(key);
    lru.splice(lru.begin(), lru, found->second.lru);
    found->second.lastUsed = frame_;
    return &found->second;
}

const Raster* ArtCache::insert(const Key& key, std::unique_ptr<Raster> made) {
    bytes_ += made->bytes();
    if (key.bucket == kMotionBucket) motionBytes_ += made->bytes();
    if (listedByDrawing(key.bucket) && !entries_.count(key))
        rastersOf_[Key{key.document, key.element, 0, {}}].push_back(key);
    auto& lru = lruOf(key);
    lru.push_front(key);
    auto& entry = entries_[key];
    entry.raster = std::move(made);
    entry.lru = lru.begin();
    entry.lastUsed = frame_;
    const Raster* result = entry.raster->surface ? entry.raster.get() : nullptr;
    trim(key);
    return result;
}

Blit ArtCache::baked(const SvgDocument& document, const std::string& elementId, const Matrix& m, bool inMotion) {
    Rectangle b = document.bounds(elementId);
    if (b.isEmpty()) return {};
    std::array<int, 6> cell{};
    double step = 1;
    if (!bakeCell(b, m, cell, step)) return {};
    double ix = std::floor(m.tx), iy = std::floor(m.ty);
    const uint32_t element = elementOf(elementId);
    Key key{document.serial(), element, kBakedBucket, wide(cell)};

    Entry* entry = find(key);
    if (!entry) {
        auto seen = sightings_.find(key);
        bool steady = seen != sightings_.end() && seen->second + 1 >= frame_;
        // A drawing never drawn has nothing to stand in: rasterising it now at its transform
        // costs what rasterising its scale bucket would, and is exact.
        bool firstSight = !hasRasterOf(document, elementId);
        Matrix snapped = snappedMatrix(cell, step);
        Rectangle device = snapped.transformRect(b);
        // ... unless too costly for the frame while a thread can make it (its bucket, asked below).
        if (firstSight && prefetcher_ && !document.path().empty() && framesMissing_ < kMostFramesHeld &&
            !affordable(device.width * device.height, document.serial()))
            return {};
        if (!firstSight &&
            (!steady || bakesThisFrame_ >= kBakesPerFrame || !affordable(device.width * device.height, document.serial()))) {
            sightings_[key] = frame_;
            // A still drawing too costly for any frame is baked on the prefetch thread instead.
            if (steady && !inMotion && prefetcher_ && !tooBigToBake(device) && prefetchAsked_.insert(key).second)
                prefetcher_->add({document.serial(), document.path(), elementId, element, 1, 1, true, kNoBucket,
                                  std::pair{cell, step}});
            return inMotion && !tooBigToBake(device) ? motionBlit(document, elementId, b, m) : Blit{};
        }
        if (tooBigToBake(device)) return {}; // too big to keep: stays resampled
        if (seen != sightings_.end()) sightings_.erase(seen);
        ++bakesThisFrame_;
        timedInsert(key, [&] { return bake(document, elementId, snapped); });
        entry = &entries_.find(key)->second;
    }
    const Raster* r = entry->raster.get();
    if (!r->surface) return {};
    return {r, static_cast<int>(ix + r->origin.x), static_cast<int>(iy + r->origin.y)};
}

Blit ArtCache::motionBlit(const SvgDocument& document, const std::string& elementId, const Rectangle& bounds,
                        const Matrix& m) {
    const uint32_t element = elementOf(elementId);
    auto source = [&]() -> const Raster* {
        // Growing or shrinking, a drawing crosses buckets: a raster a little finer, already made,
        // serves without a new rasterisation.
        const int bucket = bucketOf(deviceScaleOf(m));
        int finer = INT_MIN;
        forEachRasterOf(document.serial(), element, bucket, bucket + kMotionFinerBuckets, SIZE_MAX,
                        [&](int other, const Raster& r) {
                            if (r.surface && (finer == INT_MIN || other < finer)) finer = other;
                        });
        if (finer != INT_MIN) return find(Key{document.serial(), element, finer, {}})->raster.get();
        return raster(document, elementId, deviceScaleOf(m));
    };
    const double reach = motion_.reach(document.serial(), element, source);
    auto place = reach < 0 ? std::nullopt : MotionRasters::place(bounds, reach, m);
    if (!place) return {};
    Key key{document.serial(), element, kMotionBucket, wide(place->cell)};
    Entry* entry = find(key);
    if (!entry) {
        // A step seen once is resampled directly: a drawing that grows and turns at once, never
        // the same way twice, fills the cache with nothing.
        if (motionSightings_.insert(key).second) {
            if (motionSightings_.size() > kMotionSightings) motionSightings_ = {key};
            return {};
        }
        if (!motion_.budgetLeft(frame_)) return {};
        const Raster* from = source();
        // A coarser bucket standing in (this frame's rasterising time is spent) would be kept blurred.
        if (!from || from->scale < bucketScale(deviceScaleOf(m)) * (1 - 1e-9)) return {};
        auto start = std::chrono::steady_clock::now();
        auto made = MotionRasters::resample(*from, bounds, place->snapped);
        motion_.spent(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        motionSightings_.erase(key);
        insert(key, std::move(made));
        entry = &entries_.find(key)->second;
    } else {
        motion_.blitted(frame_);
    }
    const Raster* r = entry->raster.get();
    if (!r->surface) return {};
    return {r, place->x + static_cast<int>(r->origin.x), place->y + static_cast<int>(r->origin.y), false};
}

Blit ArtCache::bakedTree(uint64_t signature, const Matrix& m, const std::function<Rectangle()>& localBounds,
                         const TreeDraw& draw) {
    const double parts[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (double v : parts)
        if (!std::isfinite(v) || std::abs(v) > 1e7) return {};
    // Exact transforms (a still subtree's matrices repeat bit for bit), but for a whole-pixel
    // translation, which the blit supplies.
    double ix = std::floor(m.tx), iy = std::floor(m.ty);
    const double exact[6] = {m.a, m.b, m.c, m.d, m.tx - ix, m.ty - iy};
    Key key{signature, 0, kTreeBucket, {}};
    std::memcpy(key.cell.data(), exact, sizeof exact);

    Entry* entry = find(key);
    if (!entry) {
        // A subtree costs a whole redraw to bake: wait for a third identical frame, so that one
        // that holds still only now and then is not baked in vain.
        auto& seen = treeSightings_[key];
        seen.run = seen.last + 1 == frame_ ? seen.run + 1 : 1;
        seen.last = frame_;
        // While prefetching, bakes stop for the frame once they took its rasterising budget.
        if (seen.run < kTreeSteadyFrames || treeBakesThisFrame_ >= kTreeBakesPerFrame ||
            (prefetcher_ && treeMsThisFrame_ >= kRasterBudgetMs))
            return {};
        Matrix local{exact[0], exact[1], exact[2], exact[3], exact[4], exact[5]};
        Rectangle device = local.transformRect(localBounds());
        auto raster = std::make_unique<Raster>();
        if (!device.isEmpty() && device.width * device.height <= kMaxBakedPixels && device.width < kMaxRasterSide &&
            device.height < kMaxRasterSide) {
            double px0 = std::floor(device.x - kTreePad), py0 = std::floor(device.y - kTreePad);
            double px1 = std::ceil(device.right() + kTreePad), py1 = std::ceil(device.bottom() + kTreePad);
            raster->width = static_cast<int>(px1 - px0);
            raster->height = static_cast<int>(py1 - py0);
            raster->origin = {px0, py0};
            raster->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster->width, raster->height);
            cairo_t* cr = cairo_create(raster->surface);
            auto start = std::chrono::steady_clock::now();
            bool faithful = draw(cr, Matrix{local.a, local.b, local.c, local.d, local.tx - px0, local.ty - py0});
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            noteWork(key, ms);
            treeMsThisFrame_ += ms;
            cairo_destroy(cr);
            cairo_surface_flush(raster->surface);
            ++treeBakesThisFrame_;
            if (!faithful) {
                // Still steady: try again next frame, or once steady again while the art inside
                // comes from the prefetch thread (not a whole redraw in vain every frame).
                if (prefetcher_) seen.run = 0;
                return {};
            }
        } // else: nothing drawn, or too big to keep; remembered empty so it is not measured again
        treeSightings_.erase(key);
        insert(key, std::move(raster));
        entry = &entries_.find(key)->second;
    }
    const Raster* r = entry->raster.get();
    if (!r->surface) return {};
    return {r, static_cast<int>(ix + r->origin.x), static_cast<int>(iy + r->origin.y)};
}

void ArtCache::prefetchFiles(bool on) {
    if (on && !prefetcher_) {
        prefetcher_ = std::make_unique<Prefetcher>();
        prepare(std::exchange(preparing_, {}));
    }
    if (!on) prefetcher_.reset();
}

void ArtCache::adoptPrefetched() {
    Prefetcher::Done done = prefetcher_->takeDone();
    for (auto& [key, raster] : done.urgentRasters) {
        prefetchAsked_.erase(key); // asked again should it be dropped later
        adopt(std::move(key), std::move(raster), true);
    }
    // Art merely ahead of need must leave room for the next scene's.
    for (auto& [key, raster] : done.rasters)
        if (pinnedBytes_ + raster->bytes() <= budget_ / 4) adopt(std::move(key), std::move(raster));
    for (const auto& [serial, speed] : done.speeds) speedOf_.try_emplace(serial, speed);
    // Measuring a large file costs a frame: the frames' documents take what the copies measured.
    if (!done.bounds.empty()) {
        std::map<unsigned long, std::shared_ptr<const SvgDocument>> bySerial;
        for (auto& file : SvgDocument::loadedFiles()) bySerial.emplace(file->serial(), std::move(file));
        for (const auto& [serial, elementId, measured] : done.bounds)
            if (auto found = bySerial.find(serial); found != bySerial.end()) found->second->knowBounds(elementId, measured);
    }
    if (frame_ % kPrefetchCheckFrames != 0 || !prefetcher_->idle()) return;
    // Every file, while the rasters made ahead leave room for those of the next scene.
    if (pinnedBytes_ > budget_ / 4) return;
    for (const auto& file : SvgDocument::loadedFiles()) askAhead({file, ""}, false);
}

void ArtCache::adopt(Key key, std::unique_ptr<Raster> raster, bool prepared) {
    if (!entries_.count(key)) insert(key, std::move(raster));
    auto found = entries_.find(key);
    if (found == entries_.end()) return;
    if (prepared) preparedKeys_.insert(key);
    if (found->second.pinned) return;
    found->second.pinned = true;
    pinnedBytes_ += found->second.raster->bytes();
}

void ArtCache::unpinPrepared() {
    // Made for the scene before the one now showing: done with, unless asked for again since.
    for (const Key& key : std::exchange(shownPrepared_, std::exchange(preparedKeys_, {}))) {
        if (shownPrepared_.count(key)) continue;
        auto found = entries_.find(key);
        if (found == entries_.end() || !found->second.pinned) continue;
        found->second.pinned = false;
        pinnedBytes_ -= found->second.raster->bytes();
    }
}

void ArtCache::askAhead(const ArtRef& art, bool urgent) {
    const SvgDocument& document = *art.document;
    // Asked once per drawing and stage scale (the bucket stands for the scale).
    const uint32_t element = elementOf(art.elementId);
    Key asked{document.serial(), element, bucketOf(std::max(deviceScaleX_, deviceScaleY_)),
              {std::lround(deviceScaleX_ * 1000), std::lround(deviceScaleY_ * 1000)}};
    if (!prefetchAsked_.insert(asked).second && !urgent) return;
    prefetcher_->add({document.serial(), document.path(), art.elementId, element, deviceScaleX_, deviceScaleY_, urgent});
}

void ArtCache::prepareNow(const std::vector<ArtRef>& art) {
    if (&art != &firstArt_) firstArt_.insert(firstArt_.end(), art.begin(), art.end());
    for (const auto& one : art) {
        if (!one.document) continue;
        try {
            for (auto& [key, raster] : Prefetcher::makeAhead(
                     *one.document, {one.document->serial(), one.document->path(), one.elementId,
                                     elementOf(one.elementId), deviceScaleX_, deviceScaleY_}))
                adopt(std::move(key), std::move(raster), true);
        } catch (const std::exception& e) {
            warn(std::string("artError: ") + e.what());
        }
    }
}

void ArtCache::prepare(const std::vector<ArtRef>& art) {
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

void ArtCache::setStageScale(double scaleX, double scaleY) {
    if (scaleX == deviceScaleX_ && scaleY == deviceScaleY_) return;
    deviceScaleX_ = scaleX;
    deviceScaleY_ = scaleY;
    restage(true);
}

void ArtCache::restage(bool now) {
    if (now) prepareNow(firstArt_);
    if (!prefetcher_) return;
    // The scene showing first: asked last, it goes first.
    std::vector<const std::vector<ArtRef>*> lists{&nextSceneArt_, &sceneArt_};
    if (!now) lists.push_back(&firstArt_);
    for (const auto* list : lists)
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            if (it->document && !it->document->path().empty()) askAhead(*it, true);
}

void ArtCache::beginFrame(double deviceScaleX, double deviceScaleY) {
    ++frame_;
    framesMissing_ = missedThisFrame_ ? framesMissing_ + 1 : 0;
    missedThisFrame_ = false;
    if (deviceScaleX != deviceScaleX_ || deviceScaleY != deviceScaleY_) {
        deviceScaleX_ = deviceScaleX;
        deviceScaleY_ = deviceScaleY;
        restage(false);
    }
    if (prefetcher_) adoptPrefetched();
    bakesThisFrame_ = 0;
    treeBakesThisFrame_ = 0;
    treeMsThisFrame_ = 0;
    rasterMsThisFrame_ = 0;
    frameWork_ = {};
    if (treeSightings_.size() > 4096)
        for (auto it = treeSightings_.begin(); it != treeSightings_.end();)
            it = it->second.last + 1 < frame_ ? treeSightings_.erase(it) : std::next(it);
    if (sightings_.size() > 4096)
        for (auto it = sightings_.begin(); it != sightings_.end();)
            it = it->second + 1 < frame_ ? sightings_.erase(it) : std::next(it);
}

void ArtCache::setByteBudget(size_t bytes) {
    budget_ = bytes;
    if (!lru_.empty()) trim(lru_.front());
    if (!motionLru_.empty()) trim(motionLru_.front());
}

void ArtCache::trim(const Key& keep) {
    // Still art long unused goes first; then motion rasters, to one another always, to still art
    // beyond their own share.
    const bool motion = keep.bucket == kMotionBucket;
    while (bytes_ > budget_ && lru_.size() > 1 && lru_.back() != keep) {
        auto stale = entries_.find(lru_.back());
        if (stale->second.lastUsed + kStaleFrames >= frame_ || (stale->second.pinned && pinnedBytes_ <= budget_ / 2))
            break;
        erase(stale);
    }
    while (bytes_ > budget_ && !motionLru_.empty() && motionLru_.back() != keep &&
           (motion || motionBytes_ > motionByteBudget()))
        erase(entries_.find(motionLru_.back()));
    if (motion) return;
    size_t spared = 0; // pinned rasters passed over, moved to the front
    while (bytes_ > budget_ && lru_.size() > 1 + spared) {
        Key victim = lru_.back();
        if (victim == keep) break;
        auto it = entries_.find(victim);
        if (it->second.pinned && pinnedBytes_ <= budget_ / 2) {
            lru_.splice(lru_.begin(), lru_, it->second.lru);
            ++spared;
            continue;
        }
        erase(it);
    }
}

void ArtCache::erase(Entries::iterator it) {
    bytes_ -= it->second.raster->bytes();
    if (it->second.pinned) pinnedBytes_ -= it->second.raster->bytes();
    const Key& key = it->first;
    if (key.bucket == kMotionBucket) motionBytes_ -= it->second.raster->bytes();
    if (listedByDrawing(key.bucket)) {
        auto list = rastersOf_.find(Key{key.document, key.element, 0, {}});
        auto& keys = list->second;
        *std::find(keys.begin(), keys.end(), key) = keys.back();
        keys.pop_back();
        if (keys.empty()) rastersOf_.erase(list);
    }
    lruOf(key).erase(it->second.lru);
    entries_.erase(it);
}

void ArtCache::dropDocument(unsigned long serial) {
    speedOf_.erase(serial);
    std::vector<Key> dropped;
    for (const auto& [key, entry] : entries_)
        if (key.document == serial && key.bucket != kTreeBucket) dropped.push_back(key);
    for (const Key& key : dropped) erase(entries_.find(key));
}

void ArtCache::clear() {
    entries_.clear();
    rastersOf_.clear();
    motionSightings_.clear();
    prefetchAsked_.clear();
    preparing_.clear();
    firstArt_.clear();
    sceneArt_.clear();
    nextSceneArt_.clear();
    preparedKeys_.clear();
    shownPrepared_.clear();
    speedOf_.clear();
    sightings_.clear();
    treeSightings_.clear();
    lru_.clear();
    motionLru_.clear();
    bytes_ = 0;
    motionBytes_ = 0;
    pinnedBytes_ = 0;
}

} // namespace rt
