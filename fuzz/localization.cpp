// The promotion client's text resources: any text becomes the dictionary and the reserve, as the
// client reads its shipped files, and a few keys are looked up and cased. (Choosing the language
// first would store the choice, a file written per input, for nothing the text decides.)
#include "corvane/localization/LocCORVANE.h"
#include "fuzz/FuzzSupport.h"

namespace {

class Engine : public corvane::LocalizationCorvane {
public:
    using LocalizationCorvane::checkForError;
    using LocalizationCorvane::parseAndFillDic;
    using LocalizationCorvane::reserveDictionary;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& world = fuzz::World::get();
    const std::string text = fuzz::bytes(data, size);
    // One engine for the run: each text replaces both dictionaries whole, and an engine made per
    // input would leave a frame listener per input for a runtime that never ticks here.
    static Engine engine;
    engine.parseAndFillDic(text);
    engine.reserveDictionary(text);

    const std::vector<std::string> keys = {corvane::LocCORVANE::IDS_TR_NEW, corvane::LocCORVANE::IDS_TR_INSTALL,
                                           corvane::LocCORVANE::IDS_TR_MORE_GAMES};
    std::vector<std::string> asked = keys;
    if (!engine.entries().empty()) {
        asked.push_back(engine.entries().begin()->first);
        asked.push_back(engine.entries().rbegin()->first);
    }
    for (const auto& key : asked) {
        const std::string value = engine.getTxt(key).value_or("");
        for (const char* mode : {Engine::CASE_UP, Engine::CASE_LOW, Engine::CASE_UP_FIRST, Engine::CASE_UP_FIRST_ALL})
            Engine::applyCase(value, mode);
    }
    engine.checkForError(keys);
    world.forgetLog();
    return 0;
}
