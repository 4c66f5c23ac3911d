#pragma once
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Object.h"
#include "runtime/platform/ads/Adverts.h"

namespace game {

// Thin wrapper around the rating prompt extension: the game's texts and conditions, launches
// fed on every return to the app, and the ask-and-count of the pet choice.
// The four numbers the extension decides by, in the order it takes them.
struct RatingConditions {
    int launches = 2, events = 1, days = 0, remindDays = 1;
};

class RatePrompt : public rt::Object {
public:

    // Construction listens to the app's focus: it needs a shared_ptr. An absent appId is not the
    // empty one: the extension is told of none.
    static std::shared_ptr<RatePrompt> create(std::optional<std::string> appId = std::nullopt,
                                              std::string title = "RATE US",
                                              std::string message = "Rate and/or Comment this game if you like it!",
                                              std::string rateLabel = "Rate Now", std::string laterLabel = "Not Now",
                                              std::string neverLabel = "Don't ask again", RatingConditions conditions = {});

    std::string Title, Message, LabelRate, AskMeLater, NeverAskAgain;

    bool isSupported() const { return _supported; }
    bool areRatingConditionsMet() const;
    bool didRateCurrentVersion() const;
    void showRatingDialog();
    void incrementEventCounter();
    void enableInlineStoreView();
    void disableInlineStoreView();
    void setAutoPrompt(bool on = true);
    void goToRatingPage();

private:
    RatePrompt() = default;
    void init(const std::optional<std::string>& appId, RatingConditions conditions);
    void onActivate();
    void onOutcome(rt::Event& event);
    rt::ads::RatingTexts texts() const;

    std::shared_ptr<rt::ads::RatingExtension> _extension;
    bool _supported = false;
};

} // namespace game
