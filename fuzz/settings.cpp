// settings.json: any file loads or fails with a settings error that names the file only.
#include <fstream>

#include "fuzz/FuzzSupport.h"
#include "runtime/platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& world = fuzz::World::get();
    const auto file = world.dir() / "settings.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    try {
        auto settings = rt::Settings::load(file, false);
        rt::Settings::install(settings);
    } catch (const rt::SettingsError&) {
    }
    world.forgetLog();
    return 0;
}
