/*
 * Shows the privacy policy as a draggable page over the stage and decides whether the consent bar
 * appears. INS() makes the page once per runtime; init() shows the stored text first and then
 * requests a fresh one, which showText() cleans, lays out, stores and fits to the scroll range. A
 * press starts a drag that onEnterFrame() follows, and a release that hardly moved opens the link
 * under it through the leave gate. Separately, EUzone() asks for the consent answer, and the bar
 * is shown if no agreement is stored and hideBar() has not been called since.
 */
#include "dialogs/PrivacyPolicy.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Pointer.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Http.h"
#include "runtime/io/Json.h"
#include "runtime/io/Navigate.h"
#include "runtime/platform/Settings.h"
#include "runtime/text/TextField.h"
#include "dialogs/PolicyCleanup.h"
#include "dialogs/PrivacyBottomBar.h"
#include "dialogs/PrivacyText.h"

namespace game {

namespace {
constexpr const char* kSymbol = "McPolicy";
constexpr double kDesignHeight = 768;
constexpr double kLayoutHeight = 15000;
constexpr double kTextEnd = 400; // the text's bottom + 100 stops here when scrolled to its end
constexpr double kTapSlop = 12;  // a press that moves less than this is a tap on a link
// Laying out text costs more than linear time; past this a page would freeze the game for
// seconds. Twice what the stored record holds, and several times any real policy.
constexpr size_t kMaxPageBytes = 128 * 1024;

// The slash is added here, so the path is given without a leading one.
std::string privacyAddress(const std::string& path) {
    return "http://" + rt::Settings::current().privacyHost() + "/" + path;
}

// Fitting a text into the bar lays it out many times: a sentence longer than any real one is
// dropped (the bar keeps its own) rather than freezing the game.
constexpr size_t kMaxConsentText = 1000;

// A key that is missing, is not a string or holds more than 1000 bytes gives an empty text. For
// the message and the link's words the bar then keeps its own, and an empty link requests nothing.
std::string answerText(const nlohmann::json& answer, const char* key) {
    auto it = answer.find(key);
    if (it == answer.end() || !it->is_string()) return {};
    std::string text = it->get<std::string>();
    if (text.size() <= kMaxConsentText) return text;
    rt::trace(std::string("PrivacyPolicy: consent answer's ") + key + " too long, not used");
    return {};
}

std::string errorText(rt::Event& event) {
    auto* error = dynamic_cast<rt::ErrorEvent*>(&event);
    return error ? error->text() : event.type();
}
} // namespace

std::optional<ConsentAnswer> parseConsentAnswer(const std::string& bytes) {
    const auto parsed = rt::parseOutsideJson(bytes);
    if (!parsed.value || !parsed.value->is_object()) return std::nullopt;
    const auto& answer = *parsed.value;
    auto ans = answer.find("ans");
    // Only a real boolean true counts: 1 or "true" is treated like no answer. The texts are
    // optional and may come back empty.
    if (ans == answer.end() || !ans->is_boolean() || !ans->get<bool>()) return std::nullopt;
    return ConsentAnswer{answerText(answer, "text_msg"), answerText(answer, "learn_more_msg"),
                         answerText(answer, "learn_more_link"), answerText(answer, "okay_button_msg")};
}

std::shared_ptr<PrivacyPolicy> PrivacyPolicy::INS() {
    auto& runtime = rt::Runtime::current();
    bool made = false;
    auto page = runtime.singleton<PrivacyPolicy>([&made] {
        made = true;
        if (rt::Library::installed() && rt::Library::hasSymbol(kSymbol))
            if (auto drawn = rt::Library::createAs<PrivacyPolicy>(kSymbol)) return drawn;
        rt::trace("PrivacyPolicy: no drawing \"" + std::string(kSymbol) + "\"");
        return std::make_shared<PrivacyPolicy>();
    });
    // Runs just on the call that made the page, after singleton() has returned it, so the
    // listeners and the first request are set up once.
    if (made) page->init();
    return page;
}

void PrivacyPolicy::constructed() {
    // The text scrolls behind the sheet's window.
    auto txt = field();
    auto window = getChildByName("txtMask");
    if (txt && window) txt->setMask(window);
}

std::shared_ptr<rt::TextField> PrivacyPolicy::field() const { return getChildAs<rt::TextField>("txt"); }

bool PrivacyPolicy::hasText() const {
    auto txt = field();
    return txt && !txt->text().empty();
}

void PrivacyPolicy::init() {
    _bottomBar = PrivacyBottomBar::create();
    addEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &PrivacyPolicy::onEnterFrame));
    if (auto txt = field()) {
        // The y the text is drawn at is its resting place and the upper limit of scrolling; _txtYm
        // is the lower one. While both are equal, the text cannot be dragged.
        _txtYs = static_cast<int>(txt->y());
        _txtYm = _txtYs;
        // The text is dragged by the page, not selected.
        txt->setSelectable(false);
    }
    // The stored text was cleaned before it was written, so it is not cleaned again. It fills the
    // page until the loaded one arrives, or for good if that fails.
    if (auto stored = readPrivacyFile(POLICY_FILE)) showText(*stored, false);
    placeMark();

    if (!rt::networkOn()) return; // the stored text is all there is
    m_policyLoader = std::make_shared<rt::URLLoader>();
    m_policyLoader->addEventListener(rt::Event::COMPLETE, rt::Listener(this, &PrivacyPolicy::onPolicyLoaded));
    m_policyLoader->addEventListener(rt::ErrorEvent::IO_ERROR, rt::Listener(this, &PrivacyPolicy::onPolicyError));
    m_policyLoader->addEventListener(rt::ErrorEvent::SECURITY_ERROR, rt::Listener(this, &PrivacyPolicy::onPolicyError));
    m_policyLoader->load(rt::URLRequest(privacyAddress(TEXT_URL)));
}

// Replaces the stored text on the page and in the record.
void PrivacyPolicy::onPolicyLoaded(rt::Event&) { showText(m_policyLoader->data(), true); }

void PrivacyPolicy::onPolicyError(rt::Event& event) {
    m_policyLoader->close();
    rt::trace("[errorPrivacyLoad]:" + errorText(event));
}

void PrivacyPolicy::showText(const std::string& text, bool cleanUp) {
    // An empty answer leaves the text already on the page.
    if (text.empty()) return;
    auto txt = field();
    if (!txt) return;
    const std::string html = headingsAsBold(cleanUp ? cleanPolicyPage(text) : text);
    // Measured after the clean-up, so clutter that was removed does not count. A page that is too
    // large leaves both the shown and the stored text as they were.
    if (html.size() > kMaxPageBytes) {
        rt::trace("PrivacyPolicy: policy page of " + std::to_string(html.size()) + " bytes too large to show");
        return;
    }
    // Gives the text plenty of room while it is laid out; the box is cut to the measured height
    // further down.
    txt->setHeight(kLayoutHeight);
    auto links = std::make_shared<rt::StyleSheet>();
    links->setStyle("a", {{"fontWeight", "bold"}, {"color", LINK_COLOR}});
    txt->setStyleSheet(links);
    txt->setHtmlText(html);
    const std::string shown = txt->htmlText();
    // A text too long for the record is shown but not stored: the stored one stays.
    if (!writePrivacyFile(POLICY_FILE, shown))
        rt::trace("PrivacyPolicy: policy text of " + std::to_string(shown.size()) + " bytes not stored");
    txt->setHeight(txt->textHeight() + 100);
    // A text too short to scroll rests where it is.
    _txtYm = std::min(_txtYs, static_cast<int>(kTextEnd - txt->boxHeight()));
    // Keeps the reader's place when a loaded text replaces the stored one, unless that place lies
    // outside the new range. The min above ensures that the lower limit is not over the upper one,
    // which clamp requires.
    txt->setY(std::clamp(txt->y(), static_cast<double>(_txtYm), static_cast<double>(_txtYs)));
    placeMark();
}

void PrivacyPolicy::show(const std::shared_ptr<rt::DisplayObject>& container) {
    auto stage = container ? container->stage() : nullptr;
    if (!stage) stage = rt::Runtime::current().stagePtr();
    // show() can run many times, but the listeners are added once. The release is heard on the
    // stage, because the pointer may have left the page by then.
    if (!_inited) {
        _inited = true;
        addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &PrivacyPolicy::onPress));
        stage->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Listener(this, &PrivacyPolicy::onRelease));
    }
    _stage = stage;
    stage->addChild(selfAs<rt::DisplayObject>());
    setX(stage->stageWidth() / 2.0);
    setY(stage->stageHeight() / 2.0);
    // The page's origin goes to the middle of the stage, and its size follows the stage's height:
    // 1536 gives scale 2.
    const double scale = stage->stageHeight() / kDesignHeight;
    setScaleX(scale);
    setScaleY(scale);
}

void PrivacyPolicy::hide() {
    // Ends a drag in progress, so the release that follows opens no link.
    _press = false;
    if (auto holder = parent()) holder->removeChild(selfAs<rt::DisplayObject>());
}

void PrivacyPolicy::hideBar() {
    // onConsentAnswer() checks this flag, so an answer that arrives after the bar was hidden does
    // not show it.
    show_EUbar = false;
    if (_bottomBar)
        if (auto holder = _bottomBar->parent()) holder->removeChild(_bottomBar);
}

void PrivacyPolicy::saveAgree() {
    // onConsentAnswer() reads this back as a number, and anything but zero means agreed. If the
    // write fails, the question comes up again with a later answer.
    if (!writePrivacyFile(AGREE_FILE, "1")) rt::trace("PrivacyPolicy: agreement not stored");
}

void PrivacyPolicy::onPress(rt::Event& event) {
    // The page is modal: nothing beneath it hears the press.
    event.stopPropagation();
    auto* mouse = dynamic_cast<rt::MouseEvent*>(&event);
    if (!mouse) return;
    _lastMouseY = static_cast<int>(mouse->stageY());
    auto close = getChildByName("btnClose");
    auto target = event.targetAs<rt::DisplayObject>();
    // Walks up from the pressed object, so a press on something inside the close button counts
    // too. Without a close button the loop is skipped.
    for (auto t = target; t && close; t = t->parent())
        if (t == close) {
            hide();
            return;
        }
    _press = true;
    m_pressY = mouse->stageY();
    // The link is noted now and compared on release, so a press beside a link that ends on one
    // opens nothing.
    m_pressedLink = linkAt(mouse->stageX(), mouse->stageY());
}

void PrivacyPolicy::onRelease(rt::Event& event) {
    if (!_press) return;
    _press = false;
    auto* mouse = dynamic_cast<rt::MouseEvent*>(&event);
    std::string link;
    // Taking the link out of the member leaves none behind for a later release.
    link.swap(m_pressedLink);
    // Only vertical movement is measured, in stage units: 12 is still a tap, 13 is a drag.
    // Sideways movement is covered by the check that the same address lies under the release.
    if (!mouse || link.empty() || std::abs(mouse->stageY() - m_pressY) > kTapSlop) return;
    // Only the runtime's opener, which takes web and store addresses and nothing else.
    if (linkAt(mouse->stageX(), mouse->stageY()) == link) rt::throughLeaveGate([link] { rt::navigateToURL(link); });
}

// Returns an empty string when there is no text on a stage, no character at the point, or no
// address on that character.
std::string PrivacyPolicy::linkAt(double stageX, double stageY) const {
    auto txt = field();
    if (!txt || !txt->stage()) return {};
    const rt::Point local = txt->globalToLocal({stageX, stageY});
    const int c = txt->getCharIndexAtPoint(local.x, local.y);
    if (c < 0) return {};
    return txt->getTextFormat(c, c + 1).url.value_or("");
}

void PrivacyPolicy::onEnterFrame() {
    // While the press lasts, the pointer is read once a frame and the text moves by the difference
    // since the last reading.
    if (!_press) return;
    auto txt = field();
    if (!txt) return;
    const int pointerY = static_cast<int>(rt::Runtime::current().pointer().position().y);
    const int dy = pointerY - _lastMouseY;
    _lastMouseY = pointerY;
    // The pointer moves in stage units, the text in the page's.
    double y = txt->y() + (scaleY() != 0 ? dy / scaleY() : dy);
    // The limits are those showText() worked out; a text too short to scroll has both the same and
    // is put back to its resting place.
    if (y > _txtYs) y = _txtYs;
    if (y < _txtYm) y = _txtYm;
    txt->setY(y);
    placeMark();
}

void PrivacyPolicy::placeMark() {
    auto mark = getChildByName("btnScroll");
    auto txt = field();
    if (!mark || !txt) return;
    // Zero or negative, as the text moves up to scroll. Resting at -250 with its end at -600, the
    // span is -350; at y = -425 the quotient is -175 / -350 = 0.5, so the mark stands halfway down
    // its range. A span of zero leaves it at the top.
    const double span = static_cast<double>(_txtYm) - _txtYs;
    mark->setY(span == 0 ? MARK_TOP : MARK_TOP + MARK_RANGE * (txt->y() - _txtYs) / span);
}

void PrivacyPolicy::EUzone(const std::shared_ptr<rt::DisplayObjectContainer>& root, int barHeight) {
    _root = root;
    // Set before the request goes out, so that a hideBar() during the wait can still take it back.
    show_EUbar = true;
    // Zero keeps the height in use.
    if (barHeight != 0) _barHeight = barHeight;
    if (!rt::networkOn()) return; // no answer, no bar
    auto loader = std::make_shared<rt::URLLoader>();
    loader->addEventListener(rt::Event::COMPLETE, rt::Listener(this, &PrivacyPolicy::onConsentAnswer));
    loader->addEventListener(rt::ErrorEvent::IO_ERROR, rt::Listener(this, &PrivacyPolicy::onConsentError));
    loader->addEventListener(rt::ErrorEvent::SECURITY_ERROR, rt::Listener(this, &PrivacyPolicy::onConsentError));
    loader->load(rt::URLRequest(privacyAddress(CONSENT_URL)));
}

void PrivacyPolicy::onConsentAnswer(rt::Event& event) {
    auto loader = event.targetAs<rt::URLLoader>();
    if (!loader) return;
    // No stored agreement reads as an empty text, which counts as 0, so the bar may still be
    // shown.
    const auto agreed = readPrivacyFile(AGREE_FILE).value_or("");
    if (std::atoi(agreed.c_str()) != 0) return;
    const auto answer = parseConsentAnswer(loader->data());
    if (!answer || !show_EUbar || !_bottomBar) return;
    // If the root is gone by now this is null, and the bar uses the runtime's stage.
    std::shared_ptr<rt::DisplayObject> root = _root.lock();
    _bottomBar->show(root, _barHeight, answer->message, answer->learnMore, answer->link, answer->okay);
}

// A failed request shows no bar; it is closed and logged.
void PrivacyPolicy::onConsentError(rt::Event& event) {
    if (auto loader = event.targetAs<rt::URLLoader>()) loader->close();
    rt::trace("[errorPrivacyEUzone]:" + errorText(event));
}

} // namespace game
