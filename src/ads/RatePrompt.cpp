/*
 * Passes the game's rating calls on to the rating extension and logs the outcomes it reports.
 * create() fetches the extension and, where it is supported, stores the texts and runs init(),
 * which configures the extension before subscribing to anything. _supported is set only in init(),
 * and the public calls test it first, so on other platforms they do nothing or answer false.
 */
#include "ads/RatePrompt.h"

#include <map>

#include "ads/Market.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"

namespace game {

namespace {
void log(const std::string& text) { rt::trace("[RatePrompt] " + text); }

// One table serves both the subscription in init() and the lookup in onOutcome(), so an outcome
// added here is listened to and logged without further changes.
const std::map<std::string, std::string>& outcomeLines() {
    using rt::ads::RatingEvent;
    static const std::map<std::string, std::string> lines{
        {RatingEvent::USER_DID_RATE, "User did rate!"},
        {RatingEvent::USER_DECLINED_TO_RATE, "user declined to rate."},
        {RatingEvent::USER_WILL_NEVER_RATE, "user will never rate!"},
        {RatingEvent::COULD_NOT_CONNECT, "Prompt could not be shown (internet connection?)"},
        {RatingEvent::PROMPT_SHOWN, "Prompt is showing"},
    };
    return lines;
}
} // namespace

// The object is owned by a shared_ptr before init() runs, because init() registers it as a
// listener. The constructor is private, which rules out make_shared.
std::shared_ptr<RatePrompt> RatePrompt::create(std::optional<std::string> appId, std::string title,
                                               std::string message, std::string rateLabel, std::string laterLabel,
                                               std::string neverLabel, RatingConditions conditions) {
    std::shared_ptr<RatePrompt> self(new RatePrompt());
    self->_extension = rt::ads::RatingExtension::current();
    if (!self->_extension->isSupported()) {
        log("rating prompt is not supported on this platform");
        // The caller still gets a usable object, never null, but its texts stay empty.
        return self;
    }
    self->Title = std::move(title);
    self->Message = std::move(message);
    self->LabelRate = std::move(rateLabel);
    self->AskMeLater = std::move(laterLabel);
    self->NeverAskAgain = std::move(neverLabel);
    self->init(appId, conditions);
    return self;
}

void RatePrompt::init(const std::optional<std::string>& appId, RatingConditions conditions) {
    _supported = true;
    // The conditions go by position: the defaults arrive as 2, 1, 0, 1.
    _extension->create(appId ? &*appId : nullptr, texts(), conditions.launches, conditions.events, conditions.days,
                       conditions.remindDays);
    _extension->setAutoPrompt(false);
    // Counts the launch that is under way; onActivate() reports the later returns to the app.
    _extension->applicationLaunched();
    rt::Application::current().addEventListener(rt::Event::ACTIVATE, rt::Listener(this, &RatePrompt::onActivate));
    if (Market::current()->getCurrentMarket() == Market::AMAZON) _extension->useAmazonStore(true);
    for (const auto& [type, line] : outcomeLines())
        _extension->addEventListener(type, rt::Listener(this, &RatePrompt::onOutcome));
}

// Built afresh for each call, so a change to the public text fields shows in the next dialog. The
// order must match the fields of RatingTexts, as nothing but position tells the five strings
// apart.
rt::ads::RatingTexts RatePrompt::texts() const { return {Title, Message, LabelRate, AskMeLater, NeverAskAgain}; }

void RatePrompt::onActivate() { _extension->applicationLaunched(); }

// A type missing from the table is ignored.
void RatePrompt::onOutcome(rt::Event& event) {
    auto line = outcomeLines().find(event.type());
    if (line != outcomeLines().end()) log(line->second);
}

bool RatePrompt::areRatingConditionsMet() const { return _supported && _extension->areRatingConditionsMet(); }

bool RatePrompt::didRateCurrentVersion() const { return _supported && _extension->didRateCurrentVersion(); }

void RatePrompt::showRatingDialog() {
    if (!_supported) return;
    log("Showing dialog...");
    _extension->showRatingDialog(texts());
}

void RatePrompt::incrementEventCounter() {
    if (!_supported) return;
    _extension->incrementEventCounter();
    log("incremented event count.");
}

void RatePrompt::enableInlineStoreView() {
    if (!_supported) return;
    log("Will use inline store view.");
    _extension->setInlineStoreView(true);
}

void RatePrompt::disableInlineStoreView() {
    if (!_supported) return;
    log("will not use inline store view.");
    _extension->setInlineStoreView(false);
}

void RatePrompt::setAutoPrompt(bool on) {
    if (_supported) _extension->setAutoPrompt(on);
}

void RatePrompt::goToRatingPage() {
    if (_supported) _extension->goToRatingPage();
}

} // namespace game
