// Sound-file probing (WAV, Ogg): any bytes give a length or nothing, and the probe ends.
#include "fuzz/FuzzSupport.h"
#include "runtime/media/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::soundDataLengthMs(fuzz::bytes(data, size));
    return 0;
}
