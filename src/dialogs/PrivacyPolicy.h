#pragma once
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/MovieClip.h"

namespace rt {
class DisplayObjectContainer;
class Event;
class Stage;
class TextField;
class URLLoader;
} // namespace rt

namespace game {

class PrivacyBottomBar;

// The consent bar's texts from the privacy server's answer; a text missing, of another type or
// too long to fit reads as empty (the bar keeps its own).
struct ConsentAnswer {
    std::string message;
    std::string learnMore;
    std::string link;
    std::string okay;
};

// The answer's bytes: nullopt unless they are an object whose "ans" is true (the bar is due).
std::optional<ConsentAnswer> parseConsentAnswer(const std::string& bytes);

// "McPolicy": the full-screen privacy policy page, centred on its origin (children "txt",
// "btnClose", the scroll mark "btnScroll"), and the cookie consent check that shows the bar.
// One per run, through INS(); creating it starts loading the policy text.
class PrivacyPolicy : public rt::MovieClip {
public:
    static constexpr const char* DIRECTORY = "privacyPolicyVarnholt";
    static constexpr const char* TEXT_URL = "privacy.mobile.html";
    static constexpr const char* CONSENT_URL = "cookie.privacy.php";
    static constexpr const char* LINK_COLOR = "#FF9715";
    static constexpr const char* POLICY_FILE = "privacypolicy.ptx";
    static constexpr const char* AGREE_FILE = "agree.ptx";
    // Where the scroll mark stands with the text at its beginning and at its end.
    static constexpr double MARK_TOP = -260;
    static constexpr double MARK_RANGE = 555;

    static std::shared_ptr<PrivacyPolicy> INS();

    void constructed() override;

    // Asks the publisher's server whether the consent bar is due and shows it over root if so.
    void EUzone(const std::shared_ptr<rt::DisplayObjectContainer>& root, int barHeight = 0);
    // Puts the page on top of the container's stage.
    void show(const std::shared_ptr<rt::DisplayObject>& container);
    void hide();
    // Takes the consent bar away for good in this run of the check.
    void hideBar();
    void saveAgree();
    // The page has a policy to show (fetched, stored from an earlier run, or drawn).
    bool hasText() const;

    bool show_EUbar = true;

    std::shared_ptr<PrivacyBottomBar> bottomBar() const { return _bottomBar; }
    int textRestY() const { return _txtYs; }
    int textEndY() const { return _txtYm; }

private:
    void init();
    void showText(const std::string& text, bool cleanUp);
    void onPolicyLoaded(rt::Event& event);
    void onPolicyError(rt::Event& event);
    void onConsentAnswer(rt::Event& event);
    void onConsentError(rt::Event& event);
    void onPress(rt::Event& event);
    void onRelease(rt::Event& event);
    void onEnterFrame();
    void placeMark();
    std::string linkAt(double stageX, double stageY) const;
    std::shared_ptr<rt::TextField> field() const;

    std::shared_ptr<PrivacyBottomBar> _bottomBar;
    bool _inited = false;
    bool _press = false;
    int _lastMouseY = 0;
    int _txtYs = 0;
    int _txtYm = 0;
    std::weak_ptr<rt::DisplayObjectContainer> _root;
    int _barHeight = 150;
    std::weak_ptr<rt::Stage> _stage;
    std::shared_ptr<rt::URLLoader> m_policyLoader;
    // A press on a link opens it when released there without scrolling the text.
    std::string m_pressedLink;
    double m_pressY = 0;
};

} // namespace game
