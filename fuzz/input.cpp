// Recorded input, as a player's bug report brings it: any text is read or refused, and what is
// read plays on a bare stage.
#include "fuzz/FuzzSupport.h"
#include "shell/autoplay/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& world = fuzz::World::get();
    std::string problem;
    auto script = game::InputScript::parse(fuzz::bytes(data, size), problem);
    if (!script) return 0;
    game::InputScript::parse(script->toText(), problem);
    size_t given = 0;
    for (const auto& event : script->events) {
        if (++given > 200) break;
        game::applyInput(world.runtime(), event);
    }
    world.runtime().tick();
    world.forgetLog();
    return 0;
}
