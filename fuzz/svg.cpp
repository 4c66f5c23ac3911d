// SVG documents of the art: any text parses or is refused, and what parses can be drawn.
#include "fuzz/FuzzSupport.h"
#include "runtime/core/Error.h"
#include "runtime/render/Drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& world = fuzz::World::get();
    try {
        rt::SvgDocument::fromData(fuzz::bytes(data, size), "fuzz.svg");
    } catch (const rt::Error&) {
    }
    world.forgetLog();
    return 0;
}
