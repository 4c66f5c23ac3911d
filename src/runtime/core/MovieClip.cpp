/*
 * Plays a timeline by keeping a clip's children in step with the current frame. Every change of
 * frame goes through showFrame(), which removes children whose span has ended, updates those that
 * stay and creates those that enter. Ordinary playback leaves the new frame's script pending for
 * runPendingScript(), while a jump from code runs it at once through runScript(). Children are
 * tracked by placement index in live_, and childRemoved() records those that code takes away.
 * rebuilding_ marks the clip's own removals so that they are not mistaken for these.
 */
#include "runtime/core/MovieClip.h"

#include <algorithm>

#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Guard.h"

namespace rt {

namespace {
// Chained jumps from frame scripts of one clip (a script that jumps to a frame whose script
// jumps again) stop after this many, so two frames that jump to each other cannot hang.
constexpr int kMaxChainedScripts = 64;

const std::vector<FrameLabel>& noLabels() {
    static const std::vector<FrameLabel> none;
    return none;
}

bool inSpan(const Placement& p, int frame) { return frame >= p.firstFrame() && frame <= p.lastFrame; }

// Sets a flag for one scope and then puts back the old value instead of false, so a nested use
// does not clear the flag while the outer scope still needs it.
struct Flag {
    bool& flag;
    bool old;
    explicit Flag(bool& f) : flag(f), old(f) { flag = true; }
    ~Flag() { flag = old; }
};
} // namespace

// With no timeline there is nothing to build later, so ensureBuilt() does nothing for this clip
// and constructed() runs only if a timeline is installed.
MovieClip::MovieClip() { built_ = true; }

MovieClip::MovieClip(std::shared_ptr<const Timeline> timeline) : timeline_(std::move(timeline)) {
    playing_ = totalFrames() > 1;
}

std::shared_ptr<MovieClip> MovieClip::make(std::shared_ptr<const Timeline> timeline) {
    auto clip = std::make_shared<MovieClip>();
    // Done after make_shared because building children and running scripts need a clip that a
    // shared_ptr already owns.
    clip->setTimeline(std::move(timeline));
    return clip;
}

// Replaces the children of the old timeline and starts again at frame 1. Children added by code
// stay, and so do the frame scripts, since scripts_ is not touched.
void MovieClip::setTimeline(std::shared_ptr<const Timeline> timeline) {
    {
        // Without the flag, childRemoved() would erase entries from live_ while this loop walks
        // over it.
        Flag guard(rebuilding_);
        for (auto& [index, weak] : live_) {
            if (auto child = weak.lock(); child && child->parentRaw() == this) removeChild(child);
        }
    }
    live_.clear();
    removedByCode_.clear();
    appliedKeyframe_.clear();
    timeline_ = std::move(timeline);
    // Set before constructed() and any script can run, so that a play() or goto made from them
    // does not come back here through ensureBuilt().
    built_ = true;
    currentFrame_ = 1;
    playing_ = totalFrames() > 1;
    showFrame(1);
    // Marked before constructed() so that a jump made there can clear it; otherwise frame 1's
    // script would run after the clip had already left that frame.
    scriptPending_ = true;
    constructed();
    // Frame 1's script (set by a linked class's constructor) runs unless constructed() jumped.
    runPendingScript();
}

void MovieClip::ensureBuilt() {
    if (!built_) setTimeline(timeline_);
}

// At least 1, even without a timeline or with an empty one, so frame 1 is a valid target on any
// clip.
int MovieClip::totalFrames() const { return timeline_ ? std::max(1, timeline_->totalFrames) : 1; }

const std::vector<FrameLabel>& MovieClip::currentLabels() const { return timeline_ ? timeline_->labels : noLabels(); }

std::string MovieClip::currentLabel() const {
    const FrameLabel* best = nullptr;
    for (const auto& label : currentLabels()) {
        // Labels need not be sorted. With labels on frames 1 and 10, frame 7 gives the one on 1;
        // of several labels on the same frame the first listed wins.
        if (label.frame <= currentFrame_ && (!best || label.frame > best->frame)) best = &label;
    }
    return best ? best->name : std::string();
}

std::string MovieClip::currentFrameLabel() const {
    for (const auto& label : currentLabels())
        if (label.frame == currentFrame_) return label.name;
    return {};
}

int MovieClip::frameOfLabel(const std::string& label) const {
    for (const auto& l : currentLabels())
        if (l.name == label) return l.frame;
    return 0;
}

// Turns the 0 of a missing label into an error, and also rejects a label placed outside the
// timeline. It throws before jump() is entered, so the clip is left as it was.
int MovieClip::resolve(const std::string& label) const {
    const int frame = frameOfLabel(label);
    if (frame < 1 || frame > totalFrames()) throw Error("MovieClip: unknown frame label \"" + label + "\"");
    return frame;
}

void MovieClip::play() {
    ensureBuilt();
    playing_ = true;
}

void MovieClip::stop() {
    ensureBuilt();
    playing_ = false;
}

void MovieClip::gotoAndPlay(int frame) { jump(frame, true); }
void MovieClip::gotoAndPlay(const std::string& label) { jump(resolve(label), true); }
void MovieClip::gotoAndStop(int frame) { jump(frame, false); }
void MovieClip::gotoAndStop(const std::string& label) { jump(resolve(label), false); }

void MovieClip::nextFrame() {
    ensureBuilt();
    if (currentFrame_ < totalFrames()) {
        jump(currentFrame_ + 1, false);
    } else {
        // On the last frame there is no wrap to frame 1: the clip only stops. prevFrame() does the
        // same on frame 1.
        playing_ = false;
    }
}

void MovieClip::prevFrame() {
    ensureBuilt();
    if (currentFrame_ > 1) {
        jump(currentFrame_ - 1, false);
    } else {
        playing_ = false;
    }
}

// The common path of all gotos. The range is checked first, so a bad frame number throws before
// the play state or the children change.
void MovieClip::jump(int frame, bool play) {
    if (frame < 1 || frame > totalFrames()) {
        throw Error("MovieClip: frame " + std::to_string(frame) + " is outside 1.." + std::to_string(totalFrames()));
    }
    ensureBuilt();
    playing_ = play;
    // A goto to the frame already shown changes only the play state: children are not rebuilt and
    // the script is not run again.
    if (frame == currentFrame_) return;
    showFrame(frame);
    scriptPending_ = false; // this arrival's script runs now, not again in the tick
    runScript(frame);
}

void MovieClip::addFrameScript(int frameIndex, std::function<void()> script) {
    // Scripts are stored by frame number from 1, so index 0 becomes frame 1. The index is not
    // checked against the timeline; a script on a frame that is never reached just does not run.
    const int frame = frameIndex + 1;
    if (script) {
        scripts_[frame] = std::move(script);
    } else {
        scripts_.erase(frame);
    }
}

void MovieClip::advanceFrame() {
    ensureBuilt();
    // A one-frame clip stops here, so its frame is not entered again on each tick and its script
    // does not repeat.
    if (!playing_ || totalFrames() <= 1) return;
    // Wraps at the end: frame 10 of 10 is followed by frame 1.
    showFrame(currentFrame_ >= totalFrames() ? 1 : currentFrame_ + 1);
    scriptPending_ = true;
}

void MovieClip::runPendingScript() {
    if (!scriptPending_) return;
    // Cleared before the script runs, so that a request made by the script itself is not wiped out
    // afterwards.
    scriptPending_ = false;
    runScript(currentFrame_);
}

// Runs a frame's script and then, in a loop instead of by recursion, the script of any frame it
// jumped to. A nested call only sets jumpedInScript_ and returns.
void MovieClip::runScript(int frame) {
    if (scriptDepth_ > 0) {
        // A script of this clip is running: the new frame's script runs once it returns.
        jumpedInScript_ = true;
        return;
    }
    auto self = weak_from_this().lock(); // a script may drop the last outside reference
    for (int chained = 0;; ++chained) {
        auto it = scripts_.find(frame);
        if (it == scripts_.end()) return;
        // Scripts 0 to 63 of a chain run; a 65th in a row is logged and dropped.
        if (chained >= kMaxChainedScripts) {
            trace("[MovieClip] frame scripts keep jumping; stopped at frame " + std::to_string(frame));
            return;
        }
        auto script = it->second; // a copy: the script may replace itself
        jumpedInScript_ = false;
        ++scriptDepth_;
        runGuarded("error in a frame script", script);
        --scriptDepth_;
        if (!jumpedInScript_) return;
        jumpedInScript_ = false;
        // Only the frame where the script ended up counts. If it jumps to 3 and then to 5, the
        // children of both are shown in turn but only frame 5's script follows.
        frame = currentFrame_;
    }
}

// Gives the child only while it is alive and still in this clip; one that code moved to another
// parent is no longer under the timeline's control.
std::shared_ptr<DisplayObject> MovieClip::liveChild(size_t index) const {
    auto it = live_.find(index);
    if (it == live_.end()) return nullptr;
    auto child = it->second.lock();
    return child && child->parentRaw() == this ? child : nullptr;
}

// Finds the depth for an entering child from its timeline neighbours, since children added by code
// shift the indices. With placements 0 and 2 live and the list [A, added, C], placement 1 goes to
// index 1, just above A.
int MovieClip::insertionIndex(size_t index) const {
    // Just above the nearest lower timeline child, else just below the nearest higher one.
    for (size_t j = index; j-- > 0;) {
        if (auto below = liveChild(j)) return getChildIndex(below.get()) + 1;
    }
    const size_t count = timeline_ ? timeline_->placements.size() : 0;
    for (size_t j = index + 1; j < count; ++j) {
        if (auto above = liveChild(j)) return getChildIndex(above.get());
    }
    return 0;
}

// Finds the last keyframe at or before the frame, or the first if none is that early, and reports
// its index in k. Between two keyframes of a tween the numbers are mixed linearly: with x = 0 on
// frame 1 and x = 100 on frame 5, frame 3 gives f = 2/4 and x = 50. Visibility is not mixed and
// stays that of the earlier keyframe. The keyframe list must not be empty.
ChildProps MovieClip::propsAt(size_t index, int frame, size_t& k, bool& tweening) const {
    const auto& keys = timeline_->placements[index].keyframes;
    k = 0;
    while (k + 1 < keys.size() && keys[k + 1].frame <= frame) ++k;
    const auto& key = keys[k];
    ChildProps props = key.props;
    tweening = key.tween && k + 1 < keys.size() && frame > key.frame;
    if (tweening) {
        const auto& next = keys[k + 1];
        const double f = static_cast<double>(frame - key.frame) / (next.frame - key.frame);
        auto mix = [f](double a, double b) { return a + (b - a) * f; };
        props.x = mix(key.props.x, next.props.x);
        props.y = mix(key.props.y, next.props.y);
        props.scaleX = mix(key.props.scaleX, next.props.scaleX);
        props.scaleY = mix(key.props.scaleY, next.props.scaleY);
        props.rotation = mix(key.props.rotation, next.props.rotation);
        props.alpha = mix(key.props.alpha, next.props.alpha);
    }
    return props;
}

// Writes a frame's properties to its child. Frames inside a tween are written every time, so they
// override what code set on the child; a fresh child is always written.
void MovieClip::applyProps(size_t index, const std::shared_ptr<DisplayObject>& child, int frame, bool fresh) {
    if (timeline_->placements[index].keyframes.empty()) return;
    size_t k = 0;
    bool tweening = false;
    const ChildProps props = propsAt(index, frame, k, tweening);
    if (!tweening && !fresh) {
        // Inside one keyframe code may have moved the child: only entering a keyframe resets it.
        auto applied = appliedKeyframe_.find(index);
        if (applied != appliedKeyframe_.end() && applied->second == k) return;
    }
    appliedKeyframe_[index] = k;
    child->setX(props.x);
    child->setY(props.y);
    child->setScaleX(props.scaleX);
    child->setScaleY(props.scaleY);
    child->setRotation(props.rotation);
    child->setAlpha(props.alpha);
    child->setVisible(props.visible);
}

// Brings the children in line with a frame. currentFrame_ is set first, so code called from here
// on already sees the new frame.
void MovieClip::showFrame(int frame) {
    currentFrame_ = frame;
    if (!timeline_) return;
    auto timeline = timeline_; // a create() may replace the timeline
    const auto& placements = timeline->placements;
    Flag guard(rebuilding_);
    // Leavers first, so that those entering find their neighbours settled.
    for (size_t i = 0; i < placements.size(); ++i) {
        if (inSpan(placements[i], frame)) continue;
        if (auto child = liveChild(i)) removeChild(child);
        // Leaving the span forgets everything about the placement, including a removal by code, so
        // the child is created anew when the playhead next enters the span.
        live_.erase(i);
        removedByCode_.erase(i);
        appliedKeyframe_.erase(i);
    }
    for (size_t i = 0; i < placements.size(); ++i) {
        const auto& placement = placements[i];
        if (!inSpan(placement, frame) || removedByCode_.count(i)) continue;
        if (auto child = liveChild(i)) {
            applyProps(i, child, frame, false);
            continue;
        }
        if (live_.count(i)) {
            // Taken away without our hook noticing (moved elsewhere): it stays gone in its span.
            live_.erase(i);
            removedByCode_[i] = true;
            continue;
        }
        if (!placement.create && !placement.createPlaced) continue;
        std::shared_ptr<DisplayObject> child;
        bool placed = false;
        if (placement.createPlaced && !placement.keyframes.empty()) {
            size_t k = 0;
            bool tweening = false;
            child = placement.createPlaced(placement.name, propsAt(i, frame, k, tweening));
            // propsAt() has filled in k during the call above. Recording it makes later frames of
            // the same keyframe leave the child alone, so changes made while it was created are
            // kept.
            appliedKeyframe_[i] = k;
            placed = true; // what constructed() changed from here on stands
        } else if (placement.create) {
            child = placement.create();
        }
        if (!child) {
            trace("[MovieClip] a placement made no object at frame " + std::to_string(frame));
            continue;
        }
        if (!placed) {
            if (!placement.name.empty()) child->setName(placement.name);
            applyProps(i, child, frame, true);
        }
        addChildAt(child, insertionIndex(i));
        // Stored whichever way the child was made, so that the next frame finds it and updates it
        // instead of creating a second one.
        live_[i] = child;
    }
}

void MovieClip::childRemoved(const std::shared_ptr<DisplayObject>& child) {
    Sprite::childRemoved(child);
    // Removals made by showFrame() or setTimeline() are not the user's, and those methods tidy
    // live_ themselves.
    if (rebuilding_) return;
    for (auto it = live_.begin(); it != live_.end(); ++it) {
        if (it->second.lock() == child) {
            // Remembered so that showFrame() does not create the child again on the next frame of
            // its span.
            removedByCode_[it->first] = true;
            live_.erase(it);
            return;
        }
    }
}

} // namespace rt
