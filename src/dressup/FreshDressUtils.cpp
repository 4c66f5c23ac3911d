/*
 * Dresses a pet by setting the part clip of each category in DataVo to its stored frame, without
 * changing the data.
 */
#include "dressup/FreshDressUtils.h"

#include <initializer_list>

#include "common/DataVo.h"
#include "runtime/core/Log.h"

namespace game {

namespace {
// A missing step gives null, as does a null start, so callers check only the result.
std::shared_ptr<rt::MovieClip> descend(std::shared_ptr<rt::MovieClip> at, std::initializer_list<const char*> path) {
    for (const char* name : path) {
        if (!at) return nullptr;
        at = at->getChildAs<rt::MovieClip>(name);
    }
    return at;
}
} // namespace

// "p3" lies deep inside "mc1"; other keys are looked up directly under "mc2". Null is logged and
// returned when the clip is not found.
std::shared_ptr<rt::MovieClip> FreshDressUtils::partClip(const std::shared_ptr<rt::MovieClip>& pet,
                                                         const std::string& key) {
    std::shared_ptr<rt::MovieClip> part;
    if (key == "p3")
        part = descend(pet, {"mc1", "inner", "inner1", "p3"});
    else if (auto head = descend(pet, {"mc2"}))
        part = head->getChildAs<rt::MovieClip>(key);
    if (!part) rt::trace("freshDress: no part clip \"" + key + "\" in pet \"" + (pet ? pet->name() : "") + "\"");
    return part;
}

void FreshDressUtils::freshDress(const std::shared_ptr<rt::MovieClip>& pet) {
    if (!pet) {
        rt::trace("freshDress: no pet");
        return;
    }
    for (const auto& [key, frame] : DataVo::data()) {
        rt::trace(key + " " + pet->name());
        auto part = partClip(pet, key);
        if (!part) continue;
        // The stored value is the frame itself, 1 being bare. A bad entry is skipped so the
        // remaining categories are still dressed.
        if (frame < 1 || frame > part->totalFrames()) {
            rt::trace("freshDress: \"" + key + "\" has no frame " + std::to_string(frame));
            continue;
        }
        part->gotoAndStop(frame);
    }
}

} // namespace game
