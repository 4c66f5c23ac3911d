#pragma once

namespace rt {

// Held on the frames' thread while it makes a frame. Background work (art made ahead) runs at
// the lowest priority, yet once a long frame has used up its scheduler slice such a thread on the
// same core may be let in and keep the core until the next scheduler tick (several milliseconds,
// long enough to miss the frame); at its pause points it steps aside instead.
class FrameUnderWay {
public:
    FrameUnderWay();
    ~FrameUnderWay();
    FrameUnderWay(const FrameUnderWay&) = delete;
    FrameUnderWay& operator=(const FrameUnderWay&) = delete;

private:
    bool outer_; // a frame inside a frame (a tool's extra tick) leaves the mark to the outer one
};

// A pause point of background work: gives up the core when a frame is under way on it, and says
// whether it did. Free on the frames' thread itself and while no frame is under way.
bool stepAsideForFrame();

} // namespace rt
