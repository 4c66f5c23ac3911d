// Picture decoding (PNG, JPEG): any bytes decode or fail with the runtime's error.
#include "fuzz/FuzzSupport.h"
#include "runtime/core/Error.h"
#include "runtime/render/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& world = fuzz::World::get();
    try {
        rt::encodePNG(*rt::BitmapData::decode(fuzz::bytes(data, size)));
    } catch (const rt::Error&) {
    }
    world.forgetLog();
    return 0;
}
