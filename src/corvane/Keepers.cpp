/*
 * Remembers what the server sent and whether the panel counts as open, without drawing anything;
 * trace lines and the dismissed event are all that leaves here.
 */
#include "corvane/CampaignConsumer.h"
#include "corvane/Corvane.h"
#include "corvane/ListConsumer.h"
#include "runtime/core/Event.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Log.h"

namespace corvane {

void ListKeeper::newGamesListFromServer(const ListAnswer& list) {
    games_ = list.games;
    rt::trace("[corvane] more-games list: " + std::to_string(games_.size()) + " games");
}

void ListKeeper::show(const std::shared_ptr<rt::DisplayObject>&) {
    open_ = true;
    rt::trace("[corvane] more-games panel open: " + std::to_string(games_.size()) + " games");
}

bool ListKeeper::hide() {
    if (!open_) return false;
    // Cleared before the dispatch, so a listener that calls hide() again gets false and sends no
    // second event.
    open_ = false;
    Corvane::DISPACHER().dispatchEvent(rt::Event(Corvane::MOREAPPS_DISMISSED));
    return true;
}

void CampaignKeeper::onAuthorised(const AuthAnswer& answer) {
    // An answer without banners leaves an earlier next_ in place.
    if (answer.banners) next_ = answer.banners;
}

} // namespace corvane
