#pragma once
#include <string>
#include <vector>

#include "runtime/core/MovieClip.h"

namespace game {

// Small drawn clips whose first frame carries an action (linked classes of the art).

// "RandomFrameClip": rests on a frame chosen uniformly among all of its frames.
class RandomFrameClip : public rt::MovieClip {
public:
    void constructed() override;
};

// "CoinFlipClip": rests on frame 1 or 2, one chance in two.
class CoinFlipClip : public rt::MovieClip {
public:
    void constructed() override;
};

// "InvisibleClip": fully transparent (it still has a shape for hit tests).
class InvisibleClip : public rt::MovieClip {
public:
    void constructed() override;
};

// "PetPicture": shows the chosen puppy.
class PetPicture : public rt::MovieClip {
public:
    void constructed() override;
};

// A body clip with one frame per puppy: on some frames the nested animations of that puppy's
// parts stand still. Paths are child names, "mc.ear" for the "ear" inside "mc".
class PetBodyClip : public rt::MovieClip {
protected:
    using StillParts = std::vector<std::pair<int, std::vector<std::string>>>; // frame -> parts
    void stillOnFrames(const StillParts& parts);
};

// "PetBodyA": children "ear", "gr", "mc", "mc1", "mc2", "tail".
class PetBodyA : public PetBodyClip {
public:
    void constructed() override;
};

// "PetBodyB": children "mc", "mc1", "mc2", "tail".
class PetBodyB : public PetBodyClip {
public:
    void constructed() override;
};

} // namespace game
