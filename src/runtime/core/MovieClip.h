#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Sprite.h"
#include "runtime/core/Timeline.h"

namespace rt {

// A sprite with a timeline. Clips with more than one frame play from creation (looping) unless
// stopped. A change of frame rebuilds the timeline children at once; children that code added stay
// until code removes them; a timeline child that code removed stays removed while the playhead
// stays inside its span. A frame script set for a frame that code jumps to runs during the jump.
class MovieClip : public Sprite {
public:
    MovieClip();
    // The first frame's children are built on first use (the clip is not yet owned by a
    // shared_ptr inside its constructor); make() builds them at once.
    explicit MovieClip(std::shared_ptr<const Timeline> timeline);
    static std::shared_ptr<MovieClip> make(std::shared_ptr<const Timeline> timeline);

    // Installs a timeline and shows its first frame (used by the symbol library).
    void setTimeline(std::shared_ptr<const Timeline> timeline);
    const std::shared_ptr<const Timeline>& timeline() const { return timeline_; }

    int currentFrame() const { return currentFrame_; }
    int totalFrames() const;
    // The label of the current frame or the nearest one before it, empty if none.
    std::string currentLabel() const;
    std::string currentFrameLabel() const; // label exactly on the current frame, else empty
    const std::vector<FrameLabel>& currentLabels() const;
    bool isPlaying() const { return playing_; }

    void play();
    void stop();
    // Frame numbers from 1, or labels. Unknown labels and frames outside 1..totalFrames throw rt::Error.
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    void nextFrame();
    void prevFrame();

    // Frame index from 0; an empty function removes the script.
    void addFrameScript(int frameIndex, std::function<void()> script);

    // Hook for linked classes: runs once the first frame's children exist.
    virtual void constructed() {}

    // The frame number of a label, or 0 when there is none.
    int frameOfLabel(const std::string& label) const;

protected:
    void childRemoved(const std::shared_ptr<DisplayObject>& child) override;

private:
    friend class Runtime;
    // The tick's steps: advance one frame if playing (4) and run a pending frame script (6).
    void advanceFrame();
    void runPendingScript();

    void showFrame(int frame);
    void jump(int frame, bool play);
    int resolve(const std::string& label) const;
    void runScript(int frame);
    void ensureBuilt();
    void applyProps(size_t index, const std::shared_ptr<DisplayObject>& child, int frame, bool fresh);
    // The properties a placement gives its child on a frame, and the keyframe they come from.
    ChildProps propsAt(size_t index, int frame, size_t& keyframe, bool& tweening) const;
    int insertionIndex(size_t index) const;
    std::shared_ptr<DisplayObject> liveChild(size_t index) const;

    std::shared_ptr<const Timeline> timeline_;
    int currentFrame_ = 1;
    bool playing_ = false;
    bool scriptPending_ = false;
    int scriptDepth_ = 0;
    std::map<int, std::function<void()>> scripts_; // by frame from 1
    // Live timeline children by placement index, and those code removed inside their span.
    std::map<size_t, std::weak_ptr<DisplayObject>> live_;
    std::map<size_t, bool> removedByCode_;
    bool rebuilding_ = false;
    bool built_ = false;
    bool jumpedInScript_ = false; // a goto while one of this clip's scripts runs
    std::map<size_t, size_t> appliedKeyframe_; // by placement: the keyframe whose props were set last
};

} // namespace rt
