/*
 * Hands out zeroed pixel buffers wrapped in cairo surfaces and takes them back when cairo destroys
 * the surface. newSurface attaches a Buffer record as user data, whose destroy callback, release,
 * returns the memory to the shared pool. There a large buffer is either kept for a later take or
 * freed. One mutex guards the kept buffers and their byte total, while the time spent is added up
 * separately for each thread.
 */
#include "runtime/render/RasterMemory.h"

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>


namespace rt {

namespace {

thread_local double msOnThread = 0;

class Timed {
public:
    ~Timed() { msOnThread += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

struct Buffer {
    void* data = nullptr;
    size_t capacity = 0;
};

class Buffers {
public:
    // Never destroyed: surfaces held by statics may be destroyed after every ordinary static.
    static Buffers& shared() {
        static auto* buffers = new Buffers();
        return *buffers;
    }

    Buffer take(size_t bytes) {
        if (recycling_ && bytes >= RasterMemory::kLargeBytes) {
            std::lock_guard lock(mutex_);
            auto fit = kept_.lower_bound(bytes);
            // The smallest kept buffer that is big enough; if even this one is too roomy, so are
            // the rest. For 900 KB, a kept 1000 KB buffer passes (900 >= 800), but one of 1200 KB
            // does not (900 < 960).
            if (fit != kept_.end() && bytes >= fit->first * RasterMemory::kFit) {
                // Carries its full capacity, not the size asked for, so that giveBack files and
                // counts it correctly.
                Buffer buffer{fit->second, fit->first};
                kept_.erase(fit);
                keptBytes_ -= buffer.capacity;
                std::memset(buffer.data, 0, bytes);
                return buffer;
            }
        }
        return {std::calloc(1, bytes), bytes}; // large blocks come as fresh, already cleared pages
    }

    void giveBack(Buffer buffer) {
        if (!recycling_ || buffer.capacity < RasterMemory::kLargeBytes) return std::free(buffer.data);
        {
            std::lock_guard lock(mutex_);
            if (keptBytes_ + buffer.capacity <= RasterMemory::kKeptBytes) {
                kept_.emplace(buffer.capacity, buffer.data);
                keptBytes_ += buffer.capacity;
                return;
            }
        }
        // Here rather than on another thread: unmapping there holds up this thread's page faults.
        std::free(buffer.data);
    }

    // Turning it off leaves buffers already kept in place until freeKept, or until it is on again.
    void setRecycling(bool on) { recycling_ = on; }

    void freeKept() {
        std::multimap<size_t, void*> kept;
        {
            std::lock_guard lock(mutex_);
            // Swapped out under the lock and freed after it, so that other threads don't wait for
            // the unmapping.
            kept.swap(kept_);
            keptBytes_ = 0;
        }
        for (const auto& [capacity, data] : kept) std::free(data);
    }

private:
    std::atomic<bool> recycling_ = true;
    std::mutex mutex_;
    std::multimap<size_t, void*> kept_; // by capacity
    size_t keptBytes_ = 0;
};

const cairo_user_data_key_t kBufferKey{};

void release(void* buffer) {
    Timed timed;
    auto* held = static_cast<Buffer*>(buffer);
    Buffers::shared().giveBack(*held);
    delete held;
}

} // namespace

cairo_surface_t* RasterMemory::newSurface(int width, int height) {
    Timed timed;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    // Cairo gives a stride of -1 for a width it can't take; cast to size_t below, that would ask
    // for a huge block.
    if (width <= 0 || height <= 0 || stride <= 0) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto* buffer = new Buffer(Buffers::shared().take(size_t(stride) * height));
    if (!buffer->data) {
        delete buffer;
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height); // cairo's own error surface
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(buffer->data),
                                                                   CAIRO_FORMAT_ARGB32, width, height, stride);
    // From here the surface owns the buffer; if attaching fails, release will not run, so the
    // buffer is given back by hand.
    if (cairo_surface_set_user_data(surface, &kBufferKey, buffer, release) != CAIRO_STATUS_SUCCESS) {
        Buffers::shared().giveBack(*buffer);
        delete buffer;
        cairo_surface_destroy(surface);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    return surface;
}

void RasterMemory::setRecycling(bool on) { Buffers::shared().setRecycling(on); }

void RasterMemory::freeKept() { Buffers::shared().freeKept(); }

double RasterMemory::msOnThisThread() { return msOnThread; }

} // namespace rt
