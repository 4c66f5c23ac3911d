/*
 * Gives clips their resting frame or look as soon as they are constructed: random, by the chosen
 * puppy, or transparent. The two body clips instead pass a table of frames and child paths to
 * stillOnFrames(), which installs frame scripts that stop those children whenever the frame is
 * shown.
 */
#include "shell/FrameClips.h"

#include <sstream>

#include "common/DataVo.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/time/Delayed.h"
#include "ui/MathUtils.h"

namespace game {

namespace {
// Walks the path one name at a time: "mc.ear" finds "mc", then "ear" inside it. Returns null if a
// name is missing, a middle part is no container or the last part is no MovieClip.
std::shared_ptr<rt::MovieClip> clipAt(rt::DisplayObjectContainer& from, const std::string& path) {
    std::istringstream parts(path);
    std::string part;
    std::shared_ptr<rt::DisplayObject> at;
    rt::DisplayObjectContainer* container = &from;
    while (std::getline(parts, part, '.')) {
        if (!container) return nullptr;
        at = container->getChildByName(part);
        if (!at) return nullptr;
        container = dynamic_cast<rt::DisplayObjectContainer*>(at.get());
    }
    return std::dynamic_pointer_cast<rt::MovieClip>(at);
}
} // namespace

void RandomFrameClip::constructed() {
    int frame = 1 + static_cast<int>(MathUtils::random() * totalFrames());
    // With 8 frames, a random value of 0.99 gives 1 + 7 = 8; the min holds a value of exactly 1 to
    // 8 instead of 9.
    gotoAndStop(std::min(frame, totalFrames()));
}

void CoinFlipClip::constructed() { gotoAndStop(MathUtils::random() >= 0.5 || totalFrames() < 2 ? 1 : 2); }

void InvisibleClip::constructed() { setAlpha(0); }

void PetPicture::constructed() {
    const int frame = DataVo::petNo();
    if (frame >= 1 && frame <= totalFrames())
        gotoAndStop(frame);
    else
        stop();
}

void PetBodyClip::stillOnFrames(const StillParts& parts) {
    for (const auto& [frame, paths] : parts) {
        if (frame > totalFrames()) continue;
        // Table frames count from 1 and frame scripts from 0, so frame 8 goes in as 7. The paths
        // are copied because the table is a temporary that is gone when the script runs.
        addFrameScript(frame - 1, rt::whileAlive(this, [paths = paths](PetBodyClip& self) {
                           for (const auto& path : paths)
                               if (auto part = clipAt(self, path)) part->stop(); // a part a puppy lacks is skipped
                       }));
    }
}

void PetBodyA::constructed() {
    stillOnFrames({{1, {"mc1"}},
                   {2, {"mc1", "mc2"}},
                   {3, {"mc"}},
                   {5, {"mc1", "mc2"}},
                   {6, {"mc1", "mc2"}},
                   {8, {"mc.ear"}},
                   {10, {"ear"}}});
}

void PetBodyB::constructed() {
    stillOnFrames({{1, {"mc"}},
                   {2, {"mc1", "mc2"}},
                   {3, {"mc"}},
                   {5, {"mc1", "mc2"}},
                   {6, {"mc2", "mc1"}},
                   {7, {"mc.tail"}},
                   {8, {"mc1.tail", "mc1.ear"}},
                   {9, {"mc2.tail"}},
                   {11, {"tail"}}});
}

} // namespace game
