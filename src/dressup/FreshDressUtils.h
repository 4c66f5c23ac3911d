#pragma once
#include <memory>
#include <string>

#include "runtime/core/MovieClip.h"

namespace game {

// Dresses a pet clip after the dress state of DataVo.
class FreshDressUtils {
public:
    // Every category of the dress state: its part clip shows the frame of the item worn.
    static void freshDress(const std::shared_ptr<rt::MovieClip>& pet);
    // The clip of a pet that shows a category: "p3" inside "mc1"/"inner"/"inner1", the others
    // inside "mc2". Null (and logged) when the pet lacks it.
    static std::shared_ptr<rt::MovieClip> partClip(const std::shared_ptr<rt::MovieClip>& pet, const std::string& key);
};

} // namespace game
