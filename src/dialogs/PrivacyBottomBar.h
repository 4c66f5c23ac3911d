#pragma once
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/MovieClip.h"
#include "runtime/text/TextFormat.h"

namespace rt {
class DisplayObjectContainer;
class Event;
class TextField;
class URLLoader;
} // namespace rt

namespace game {

// "McPrivacyBottomBar": the cookie consent strip along the bottom of the stage, origin on its top
// edge halfway across. Children "txt" (sentence and link), "btnOk" (label "txt" inside its child
// "txt"), "link" (an invisible press area over the link's words) and "bg".
class PrivacyBottomBar : public rt::MovieClip {
public:
    static constexpr int WIDTH_MARGIN = 0;
    static constexpr uint32_t LINK_COLOR = 0xFF9715;
    static constexpr const char* LINK_EVENT = "hndShowPrivacy";
    static constexpr const char* DEFAULT_MESSAGE =
        "By continuing to browse our website, you consent to use cookies. We use both internal and third party "
        "cookies to improve, analyze and share your informations in order to show ads and social medias tools. "
        "Click on Learn More to know your options.";

    // The drawn bar, or a bare one when the library has no skin.
    static std::shared_ptr<PrivacyBottomBar> create();

    void constructed() override;

    // Puts the bar at the bottom of the container's stage and lays it out. Empty message or
    // learnMore keep the texts in use; an empty okay shows "Okay"; an empty link requests nothing.
    void show(const std::shared_ptr<rt::DisplayObject>& container, int height = 150, const std::string& message = "",
              const std::string& learnMore = "", const std::string& link = "", const std::string& okay = "Okay");

    // The bar's height in its own units (not its drawn size); writing it lays the bar out.
    double height() const { return _height; }
    void setHeight(double h) override;

    // Fits text into the field at the largest size, counting down from fontSize (-1: the field's
    // own size), that needs at most maxLines lines; the field keeps the text with its breaks.
    void writeInArea(const std::shared_ptr<rt::TextField>& field, const std::string& text, int maxLines = 1,
                     int fontSize = -1, bool centre = true);
    // The lines the field's text needs; breaks it into them (a break after a word that alone is
    // too wide adds 1000).
    int claclLen(const std::shared_ptr<rt::TextField>& field, const rt::TextFormat& format);

    // The stage rectangle the bar covers while it shows.
    std::optional<rt::Rectangle> coveredArea() const;

    const std::string& message() const { return _message; }
    const std::string& learnMore() const { return _learnMore; }
    const std::string& learnMoreLink() const { return _learnMoreLink; }
    // The size the sentence was fitted at by the last layout.
    double fittedSize() const { return m_fittedSize; }

private:
    void onLink(rt::Event& event);
    void onLinkPress(rt::Event& event);
    void onOkPress(rt::Event& event);
    void onLearnMoreAnswer(rt::Event& event);
    void onLearnMoreError(rt::Event& event);
    void askToLearnMore();
    void learnMoreAction();
    void layout();
    std::shared_ptr<rt::TextField> okLabel() const;
    int countLines(const std::shared_ptr<rt::TextField>& field, const rt::TextFormat& format, int stopAbove);

    int _height = 200;
    int _stageHeight = 0;
    std::string _message = DEFAULT_MESSAGE;
    std::string _learnMore = "Learn More";
    std::string _learnMoreLink;
    double _dSclX = 1;
    double m_fittedSize = 0;
    std::shared_ptr<rt::URLLoader> m_learnMoreLoader;
};

} // namespace game
