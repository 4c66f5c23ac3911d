/*
 * Gives the address of this file's own Slot singleton.
 */
#include <string>

#include "runtime/core/Runtime.h"

namespace {

struct Slot {
    std::string text = "other";
};

} // namespace

const void* otherFilesSlot(rt::Runtime& runtime) { return runtime.singleton<Slot>().get(); }
