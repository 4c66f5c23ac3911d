#include "corvane/ListConsumer.h"

namespace corvane {

// The panel's library replaces this body with its own controller.
std::unique_ptr<ListConsumer> makeDefaultListConsumer(const std::string&, GameClick) {
    return std::make_unique<ListKeeper>();
}

} // namespace corvane
