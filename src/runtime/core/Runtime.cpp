/*
 * Drives the program frame by frame. A tick advances the clock, then runs the phase hooks, the
 * clips, the enterFrame broadcast and the pending frame scripts in a fixed order, so later steps
 * see what earlier ones changed. Hooks, clips and listeners may alter the lists they are called
 * from, so those loops walk a copy or a list taken out first. Runtimes on a thread form a chain: a
 * new one becomes current and remembers the one before it.
 */
#include "runtime/core/Runtime.h"

#include <algorithm>
#include <iostream>

#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/core/Error.h"
#include "runtime/core/FrameUnderWay.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Stage.h"

namespace rt {

namespace {
// Per thread: a runtime made on one thread is not found by current() on another.
thread_local Runtime* currentRuntime = nullptr;

// Lists a clip before the clips inside it; the starting container itself is left out.
void collectClips(const DisplayObjectContainer& container, std::vector<std::shared_ptr<MovieClip>>& out) {
    for (const auto& child : container.children()) {
        auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
        if (!asContainer) continue;
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(child)) out.push_back(std::move(clip));
        collectClips(*asContainer, out);
    }
}
} // namespace

Runtime::Runtime(RuntimeOptions options) : options_(options), previous_(currentRuntime) {
    // Set before the parts below are built, so current() already answers in their constructors.
    currentRuntime = this;
    if (options_.frameRate <= 0) options_.frameRate = 24;
    if (options_.virtualClock) {
        clock_ = std::make_unique<VirtualClock>();
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    stage_ = std::make_shared<Stage>(*this, options_.stageWidth, options_.stageHeight, options_.frameRate);
    pointer_ = std::make_unique<Pointer>(*this);
    application_ = std::make_shared<Application>(*this);
    lastTickAt_ = clock_->now();
}

Runtime::~Runtime() {
    // Stays current while what it keeps alive goes away: destructors may still reach the runtime.
    broadcast_.clear();
    advanced_.clear();
    // Moved out first: a destructor that calls release() then finds an empty map, not one being
    // cleared.
    auto kept = std::move(kept_);
    kept_.clear();
    kept.clear();
    runHooks(TickPhase::Shutdown);
    auto singletons = std::move(singletons_);
    singletons_.clear();
    singletons.clear();
    runHooks(TickPhase::Ended);
    hooks_.clear();
    if (currentRuntime == this) {
        currentRuntime = previous_;
    } else {
        // Destroyed out of order: unlink it from the chain of runtimes.
        for (Runtime* r = currentRuntime; r; r = r->previous_) {
            // With A, B and C created in that order, destroying B links C to A, so the end of C
            // makes A current again.
            if (r->previous_ == this) {
                r->previous_ = previous_;
                break;
            }
        }
    }
}

Runtime& Runtime::current() {
    if (!currentRuntime) throw Error("no rt::Runtime exists on this thread");
    return *currentRuntime;
}

Runtime* Runtime::currentOrNull() { return currentRuntime; }

double Runtime::now() const { return clock_->now(); }

void Runtime::tick() {
    const FrameUnderWay frame;
    ++frameCount_;
    const double rate = stage_->frameRate() > 0 ? stage_->frameRate() : options_.frameRate;
    // At 24 frames a second the step is 1000 / 24, about 41.67 ms.
    clock_->advance(1000.0 / rate);
    const double now = clock_->now();
    frameElapsed_ = std::max(0.0, now - lastTickAt_);
    lastTickAt_ = now;

    runHooks(TickPhase::Timers);        // 1
    runHooks(TickPhase::Deliver);       // 2
    runHooks(TickPhase::Input);         // 3
    advanceClips();                     // 4
    broadcast(Event::ENTER_FRAME);      // 5
    auto advanced = std::move(advanced_); // 6
    advanced_.clear();
    for (const auto& clip : advanced) clip->runPendingScript();
    // Drops the references before the later phases, so clips that the scripts let go of can end
    // here.
    advanced.clear();
    runHooks(TickPhase::Tweens);        // 7
    // After the tweens and before drawing, so the frame shows the drag's latest position.
    pointer_->updateDrag();
    runHooks(TickPhase::Draw);          // 8
}

void Runtime::advanceClips() {
    // Collected first, then advanced: a rebuild may change the tree under the walk.
    std::vector<std::shared_ptr<MovieClip>> clips;
    collectClips(*stage_, clips);
    // A clip that an earlier one's rebuild removes is still advanced, as the list holds it; one
    // created by a rebuild waits for the next tick.
    for (const auto& clip : clips) clip->advanceFrame();
    advanced_ = std::move(clips);
}

void Runtime::setTickHook(TickPhase phase, const std::string& key, std::function<void()> hook) {
    auto& list = hooks_[phase];
    for (auto& entry : list) {
        if (entry.first == key) {
            // Replacing keeps the hook's place in the running order.
            entry.second = std::move(hook);
            return;
        }
    }
    list.emplace_back(key, std::move(hook));
}

void Runtime::removeTickHook(TickPhase phase, const std::string& key) {
    auto it = hooks_.find(phase);
    if (it == hooks_.end()) return;
    std::erase_if(it->second, [&key](const auto& entry) { return entry.first == key; });
}

void Runtime::runHooks(TickPhase phase) {
    auto it = hooks_.find(phase);
    if (it == hooks_.end()) return;
    // A hook removed during the phase therefore still runs this once.
    const auto hooks = it->second; // a hook may add or remove hooks
    for (const auto& [key, hook] : hooks)
        if (hook) hook();
}

void Runtime::keepAlive(const void* key, std::shared_ptr<void> object) { kept_[key] = std::move(object); }

void Runtime::release(const void* key) {
    auto it = kept_.find(key);
    if (it == kept_.end()) return;
    auto object = std::move(it->second); // destroyed after the entry is gone, in case it reaches back
    kept_.erase(it);
}

void Runtime::registerBroadcast(const std::string& type, const std::shared_ptr<EventDispatcher>& dispatcher) {
    if (!dispatcher) return;
    auto& list = broadcast_[type];
    // Neither ordered before the other means the same owner, so registering twice adds nothing.
    for (const auto& weak : list)
        if (!weak.owner_before(dispatcher) && !dispatcher.owner_before(weak) && !weak.expired()) return;
    list.push_back(dispatcher);
}

void Runtime::broadcast(const std::string& type) {
    auto it = broadcast_.find(type);
    if (it == broadcast_.end()) return;
    auto& list = it->second;
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    // A snapshot: those registered during the broadcast hear it from the next one.
    std::vector<std::shared_ptr<EventDispatcher>> targets;
    targets.reserve(list.size());
    for (const auto& weak : list)
        if (auto d = weak.lock()) targets.push_back(std::move(d));
    for (const auto& dispatcher : targets) {
        // A fresh event for each target, so nothing one listener sets on it reaches the next
        // dispatcher.
        Event event(type);
        dispatcher->deliver(event, EventPhase::AtTarget);
    }
}

} // namespace rt
