#pragma once
#include <memory>

#include "common/IDispose.h"
#include "runtime/core/DisplayObjectContainer.h"

namespace game {

// The white veil over the whole game that fades out in 1.5 s on every scene change.
class FadeScreenHelp : public IDispose {
public:
    // The container that receives the veils (the document clip), per runtime.
    static void setStage(const std::shared_ptr<rt::DisplayObjectContainer>& stage);
    static std::shared_ptr<rt::DisplayObjectContainer> stage();

    void start();
    void dispose() override {}
};

} // namespace game
