/*
 * The root of the display tree, with the settings that belong to the whole stage. Most setters
 * merely store a value for others to read; setStageSize also sends an event.
 */
#pragma once
#include <string>

#include "runtime/core/DisplayObjectContainer.h"

namespace rt {

class Runtime;

class Stage : public DisplayObjectContainer {
public:
    // Values for the display state and scale mode; the setters accept other strings unchecked.
    static constexpr const char* NORMAL = "normal";
    static constexpr const char* FULL_SCREEN = "fullScreen";
    static constexpr const char* FULL_SCREEN_INTERACTIVE = "fullScreenInteractive";
    static constexpr const char* EXACT_FIT = "exactFit";
    static constexpr const char* NO_SCALE = "noScale";
    static constexpr const char* SHOW_ALL = "showAll";

    Stage(Runtime& runtime, int width, int height, double frameRate);

    Runtime& runtime() const { return runtime_; }
    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    void setStageSize(int width, int height);
    double frameRate() const { return frameRate_; }
    // Takes effect at the next tick, which reads it anew; zero or less makes the tick use the rate
    // from the runtime's options.
    void setFrameRate(double fps) { frameRate_ = fps; }
    const std::string& displayState() const { return displayState_; }
    void setDisplayState(std::string s) { displayState_ = std::move(s); }
    const std::string& scaleMode() const { return scaleMode_; }
    void setScaleMode(std::string s) { scaleMode_ = std::move(s); }
    const std::string& align() const { return align_; }
    void setAlign(std::string s) { align_ = std::move(s); }
    uint32_t color() const { return color_; }
    void setColor(uint32_t c) { color_ = c; }
    std::shared_ptr<InteractiveObject> focus() const { return focus_.lock(); }
    void setFocus(const std::shared_ptr<InteractiveObject>& o) { focus_ = o; }

private:
    // Not owned. The runtime holds the stage, so a stagePtr() copy that outlives it must not use
    // this.
    Runtime& runtime_;
    int width_, height_;
    double frameRate_;
    std::string displayState_ = NORMAL;
    std::string scaleMode_ = SHOW_ALL;
    std::string align_;
    uint32_t color_ = 0xFFFFFF;
    // Weak, so focus does not keep an object alive; focus() gives null once it is gone.
    std::weak_ptr<InteractiveObject> focus_;
};

} // namespace rt
