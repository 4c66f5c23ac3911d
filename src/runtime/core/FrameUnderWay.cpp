#include "runtime/core/FrameUnderWay.h"

#include <sched.h>

#include <atomic>
#include <thread>

namespace rt {

namespace {

std::atomic<int> frameCore{-1}; // where the frame under way started; -1: none
thread_local bool makingFrame = false;

// The core this thread runs on, -1 where that cannot be known (then nothing steps aside).
int currentCore() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    return sched_getcpu();
#else
    return -1;
#endif
}

} // namespace

FrameUnderWay::FrameUnderWay() : outer_(makingFrame) {
    if (outer_) return;
    makingFrame = true;
    frameCore.store(currentCore(), std::memory_order_relaxed);
}

FrameUnderWay::~FrameUnderWay() {
    if (outer_) return;
    frameCore.store(-1, std::memory_order_relaxed);
    makingFrame = false;
}

bool stepAsideForFrame() {
    if (makingFrame) return false;
    const int core = frameCore.load(std::memory_order_relaxed);
    if (core < 0 || core != currentCore()) return false;
    std::this_thread::yield();
    return true;
}

} // namespace rt
