// Asset manifests: any text loads or fails with the library's own error, never another, and
// every symbol of what loads can be built.
#include "fuzz/FuzzSupport.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& world = fuzz::World::get();
    rt::LibraryOptions options;
    options.strictClasses = false; // no game classes here
    try {
        auto library = rt::Library::fromText({{"fuzz.yaml", fuzz::bytes(data, size)}}, "/nonexistent", options);
        rt::Library::install(library);
        for (const auto& symbol : library->symbols()) library->build(symbol.name);
    } catch (const rt::Error&) {
    }
    rt::Library::install(nullptr);
    world.forgetLog();
    return 0;
}
