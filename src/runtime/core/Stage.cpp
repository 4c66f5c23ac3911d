/*
 * Holds the stage's size and announces changes: the new size is stored before the resize event
 * goes out, and an equal size sends none.
 */
#include "runtime/core/Stage.h"

namespace rt {

Stage::Stage(Runtime& runtime, int width, int height, double frameRate)
    : runtime_(runtime), width_(width), height_(height), frameRate_(frameRate) {}

void Stage::setStageSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    dispatchEvent(Event(Event::RESIZE));
}

} // namespace rt
