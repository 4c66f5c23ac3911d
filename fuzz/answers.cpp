// The promotion server's answers: any text is read or refused with an answer error.
#include "corvane/Answers.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& world = fuzz::World::get();
    const std::string text = fuzz::bytes(data, size);
    auto tryRead = [&text](auto parse) {
        try {
            parse(text);
        } catch (const corvane::AnswerError&) {
        }
    };
    tryRead(corvane::parseAuthAnswer);
    tryRead(corvane::parseListAnswer);
    tryRead(corvane::parseCampaignAnswer);
    world.forgetLog();
    return 0;
}
