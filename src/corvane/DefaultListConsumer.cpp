#include "corvane/ListConsumer.h"
#include "corvane/moregames/MoreGamesApp.h"

namespace corvane {

// The library's panel: the more-games controller with its view and shared cache.
std::unique_ptr<ListConsumer> makeDefaultListConsumer(const std::string& key, GameClick click) {
    return makeMoreGamesApp(key, std::move(click));
}

} // namespace corvane
