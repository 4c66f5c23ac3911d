/*
 * Shows a strip along the bottom of the stage with a sentence, a link and a button, sized so that
 * the text fits. show() takes the texts and the stage's size, then setHeight() runs layout(),
 * which has writeInArea() shrink the font until countLines() reports few enough lines. The broken
 * text is then rewritten as HTML with the link at its end. writeInArea() leaves a width factor in
 * _dSclX that countLines() reads, so it has to be set before lines are counted. Presses go on to
 * PrivacyPolicy: the button stores the agreement, and the link first has to pass the runtime's
 * leave gate.
 */
#include "dialogs/PrivacyBottomBar.h"

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/assets/Library.h"
#include "runtime/core/Event.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Http.h"
#include "runtime/io/Navigate.h"
#include "runtime/text/Html.h"
#include "runtime/text/TextField.h"
#include "dialogs/PrivacyPolicy.h"
#include "dialogs/PrivacyText.h"

namespace game {

namespace {
constexpr const char* kSymbol = "McPrivacyBottomBar";
// The stage height at which the bar is drawn at scale 1; a stage 384 high gives scale 0.5.
constexpr double kDesignHeight = 768;

// The code points of a UTF-8 text, one string each, so that one can be replaced by a break.
std::vector<std::string> codePoints(const std::string& text) {
    std::vector<std::string> out;
    auto offsets = rt::codePointOffsets(text);
    for (size_t i = 0; i < offsets.size(); ++i) {
        size_t end = i + 1 < offsets.size() ? offsets[i + 1] : text.size();
        out.push_back(text.substr(offsets[i], end - offsets[i]));
    }
    return out;
}

// Joins the half-open range [begin, end). The end is clipped to the size, so npos means "to the
// last part", and a begin past the size gives an empty string.
std::string joined(const std::vector<std::string>& parts, size_t begin = 0, size_t end = std::string::npos) {
    std::string out;
    for (size_t i = begin; i < std::min(end, parts.size()); ++i) out += parts[i];
    return out;
}

} // namespace

std::shared_ptr<PrivacyBottomBar> PrivacyBottomBar::create() {
    // Both a missing symbol and a null from createAs fall through to the bare bar below.
    if (rt::Library::installed() && rt::Library::hasSymbol(kSymbol))
        if (auto bar = rt::Library::createAs<PrivacyBottomBar>(kSymbol)) return bar;
    rt::trace("PrivacyBottomBar: no drawing \"" + std::string(kSymbol) + "\"");
    auto bar = std::make_shared<PrivacyBottomBar>();
    bar->constructed();
    return bar;
}

// Any of the children may be missing, as in the bare bar; its wiring is then skipped.
void PrivacyBottomBar::constructed() {
    if (auto field = getChildAs<rt::TextField>("txt"))
        field->addEventListener(rt::TextEvent::LINK, rt::Listener(this, &PrivacyBottomBar::onLink));
    if (auto link = getChildAs<rt::Sprite>("link")) {
        link->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &PrivacyBottomBar::onLinkPress));
        link->setAlpha(0);
        link->setButtonMode(true);
    }
    if (auto ok = getChildAs<rt::Sprite>("btnOk")) {
        ok->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Listener(this, &PrivacyBottomBar::onOkPress));
        ok->setButtonMode(true);
        ok->setMouseChildren(false);
    }
}

std::shared_ptr<rt::TextField> PrivacyBottomBar::okLabel() const {
    auto ok = getChildAs<rt::DisplayObjectContainer>("btnOk");
    auto holder = ok ? ok->getChildAs<rt::DisplayObjectContainer>("txt") : nullptr;
    return holder ? holder->getChildAs<rt::TextField>("txt") : nullptr;
}

void PrivacyBottomBar::show(const std::shared_ptr<rt::DisplayObject>& container, int height,
                            const std::string& message, const std::string& learnMore, const std::string& link,
                            const std::string& okay) {
    _learnMoreLink = link;
    auto stage = container ? container->stage() : nullptr;
    if (!stage) stage = rt::Runtime::current().stagePtr();
    _stageHeight = stage->stageHeight();
    stage->addChild(selfAs<rt::DisplayObject>());
    setX(stage->stageWidth() / 2.0);
    // The scale has to be in place before setHeight(), because layout() turns the bar's own units
    // into stage units with it. On a stage 384 high, a height of 150 covers 75 and puts the top at
    // 309.
    const double scale = _stageHeight / kDesignHeight;
    setScaleX(scale);
    setScaleY(scale);
    if (!message.empty()) _message = message;
    if (!learnMore.empty()) _learnMore = learnMore;
    setHeight(height);
    // Comes after the layout, which sets the button's scale: writeInArea() reads the scale the
    // label is really drawn at.
    writeInArea(okLabel(), okay.empty() ? "Okay" : okay, 1, 28);
}

std::optional<rt::Rectangle> PrivacyBottomBar::coveredArea() const {
    auto stage = this->stage();
    if (!stage) return std::nullopt;
    return getBounds(stage.get());
}

void PrivacyBottomBar::setHeight(double h) {
    // The fraction is dropped: 150.9 becomes 150. Called before show(), this still lays out the
    // children, but the bar gets no vertical place yet.
    _height = static_cast<int>(h);
    layout();
}

void PrivacyBottomBar::layout() {
    const double h = _height;
    if (auto bg = getChildByName("bg")) bg->setHeight(h);
    auto ok = getChildByName("btnOk");
    if (ok) {
        ok->setY(h / 2);
        ok->setScaleX(1.5);
        ok->setScaleY(1.5);
        // A button taller than the strip is brought down to the strip's height plus 10, and its
        // width follows by the same scale so that it keeps its proportions.
        if (ok->height() > h) {
            ok->setHeight(h + 10);
            ok->setScaleX(ok->scaleY());
        }
    }
    auto field = getChildAs<rt::TextField>("txt");
    if (!field) return;
    field->setHeight(h);
    writeInArea(field, _message + " " + _learnMore, 3, 48);
    m_fittedSize = field->getTextFormat().size.value_or(field->size());

    // The fitted text keeps its breaks; the link's words become a link at the end of it.
    auto chars = codePoints(field->text());
    const size_t linkLength = codePoints(_learnMore).size();
    // The last linkLength characters are the link and the one before them is the separator. Breaks
    // replace characters one for one, so counting from the end still works: 10 characters of
    // message, a space and "Learn More" make 21, so the cut is 21 - 10 - 1 = 10 and the link
    // starts at 11.
    const size_t cut = chars.size() >= linkLength + 1 ? chars.size() - linkLength - 1 : 0;
    // If the fitting broke the line just before the link, the separator is now a break and has to
    // stay one.
    const std::string gap = cut < chars.size() && chars[cut] == "\n" ? "<br/>" : " ";
    // The texts can come from the consent answer, so they are escaped: a "<" in them is shown as a
    // character and not read as markup.
    field->setHtmlText(htmlEscape(joined(chars, 0, cut)) + gap + "<a href=\"event:" + LINK_EVENT + "\">" +
                       htmlEscape(joined(chars, cut + 1)) + "</a>");
    // The HTML replaced the fitted text, so the fitted size is applied again, first to the whole
    // text and then with colour and weight to the link's range.
    rt::TextFormat size;
    size.size = m_fittedSize;
    field->setTextFormat(size);
    rt::TextFormat linkFormat;
    linkFormat.size = m_fittedSize;
    linkFormat.color = LINK_COLOR;
    linkFormat.bold = true;
    const int first = static_cast<int>(cut + 1);
    field->setTextFormat(linkFormat, first, first + static_cast<int>(linkLength));

    // The press area covers the link's words.
    if (auto area = getChildByName("link")) {
        std::optional<rt::Rectangle> box;
        for (int i = first; i < first + static_cast<int>(linkLength); ++i) {
            auto b = field->getCharBoundaries(i);
            // Characters without a box or without width, such as a break inside the link, do not
            // count towards the area.
            if (!b || b->width <= 0) continue;
            if (!box) {
                box = *b;
                continue;
            }
            // Right and bottom are worked out before x and y change, because they depend on the
            // old corner. A link wrapped over two lines gets one box around both.
            const double right = std::max(box->right(), b->right()), bottom = std::max(box->bottom(), b->bottom());
            box->x = std::min(box->x, b->x);
            box->y = std::min(box->y, b->y);
            box->width = right - box->x;
            box->height = bottom - box->y;
        }
        if (box) {
            area->setScaleX(1);
            area->setScaleY(1);
            const auto own = area->getBounds(area.get());
            area->setX(field->x() + box->x - own.x);
            area->setY(field->y() + box->y - own.y);
            // An area with an empty drawing stays at scale 1, which avoids a division by zero. A
            // drawing 100 wide over words 250 wide gets scale 2.5.
            if (own.width > 0 && own.height > 0) {
                area->setScaleX(box->width / own.width);
                area->setScaleY(box->height / own.height);
            }
        }
    }

    // Until show() has stored a stage height there is no bottom edge to stand on.
    if (_stageHeight == 0) return;
    setY(_stageHeight - h * scaleY());
    if (ok) {
        // Negative when the button reaches below the stage. At scale 1 with h = 150, a button 160
        // high centred at 75 ends at 155, so the overshoot is -5 and it moves up to 70.
        const int overshoot = static_cast<int>(_stageHeight - (y() + scaleY() * (ok->y() + ok->height() / 2)));
        if (overshoot < 0) ok->setY(ok->y() + overshoot);
    }
}

// Tries one size after another, from large to small, and stops at the first that meets the line
// limit and leaves 5 units spare in both directions.
void PrivacyBottomBar::writeInArea(const std::shared_ptr<rt::TextField>& field, const std::string& text,
                                   int maxLines, int fontSize, bool centre) {
    if (!field) return;
    rt::TextFormat format = field->defaultTextFormat();
    if (field->length() > 0) format.merge(field->getTextFormat());
    format.bold = true;
    const int w = static_cast<int>(field->boxWidth());
    const int h = static_cast<int>(field->boxHeight());
    const double mid = field->boxHeight() / 2;
    // One more than the first size to try, because the loop subtracts before it measures: 28
    // starts at 29 and measures 28 first.
    double size = (fontSize == -1 ? format.size.value_or(field->size()) : fontSize) + 1;
    if (size < 0) size = 30;

    const rt::Matrix m = field->concatenatedMatrix();
    const double sy = std::hypot(m.c, m.d);
    // The ratio of horizontal to vertical scale, taken from the lengths of the matrix's axes so
    // that a rotation does not disturb it. A vertical scale of zero counts as ratio 1.
    const double k = sy > 0 ? std::hypot(m.a, m.b) / sy : 1;
    const long percent = std::lround(std::floor(k * 100 + 0.5));
    // At a ratio of 75 or 80 percent, text counts as a tenth wider, here and in countLines().
    _dSclX = percent == 75 || percent == 80 ? 1.1 : 1;

    // High enough that the first round runs whatever the field holds now.
    int lines = 10000;
    int tries = 0;
    while (lines > maxLines || field->textHeight() + 5 > h || field->textWidth() * _dSclX + 5 > w) {
        // The previous round left its breaks or a trial piece in the field, so each size starts
        // from the whole text.
        field->setText(text);
        if (++tries > 100) break;
        size -= 1;
        format.size = size;
        field->setTextFormat(format);
        lines = countLines(field, format, maxLines);
    }
    field->setTextFormat(format);
    if (centre) field->setY(-2 + mid - field->textHeight() * k / 2);
}

int PrivacyBottomBar::claclLen(const std::shared_ptr<rt::TextField>& field, const rt::TextFormat& format) {
    // With the largest int as limit the count never stops early, so the field ends with its breaks
    // in place.
    return countLines(field, format, std::numeric_limits<int>::max());
}

// Adding the text one character at a time and breaking whenever it gets wider than the field
// leaves every earlier line narrower than the field, so only the last line decides, and its
// width grows with each character: the next overflow is found by bisection instead of by
// measuring every prefix. The field ends up as the character-by-character walk leaves it.
int PrivacyBottomBar::countLines(const std::shared_ptr<rt::TextField>& field, const rt::TextFormat& format,
                                 int stopAbove) {
    const std::string text = field->text();
    field->setText("");
    const int wide = static_cast<int>(field->boxWidth());
    field->setText(text);
    field->setTextFormat(format);
    int lines = 1;
    // The width is cut to a whole number and has to exceed the field's: 300.9 in a field of 300
    // still fits.
    auto tooWide = [&] { return static_cast<int>(field->textWidth() * _dSclX) + WIDTH_MARGIN > wide; };
    if (!tooWide()) return lines;

    std::vector<std::string> partial = codePoints(text);
    const size_t count = partial.size();
    // Measures the characters from..to, both included, by writing them into the field, which is
    // scratch space until the final text is set below.
    auto lineTooWide = [&](size_t from, size_t to) {
        field->setText(joined(partial, from, to + 1));
        field->setTextFormat(format);
        return tooWide();
    };
    size_t lineStart = 0, next = 0;
    std::string shown;
    bool brokeAtEnd = false;
    // With room for 5 equal characters, "aaa bbb ccc" first overflows at index 5; the space at 3
    // becomes a break and the line starts at 4. The next overflow is at 9, the space at 7 breaks,
    // and "ccc" fits: 3 lines.
    while (next < count && lineTooWide(lineStart, count - 1)) {
        size_t lo = next, hi = count - 1; // hi overflows; find the first that does
        while (lo < hi) {
            size_t mid = lo + (hi - lo) / 2;
            if (lineTooWide(lineStart, mid)) hi = mid;
            else lo = mid + 1;
        }
        const size_t overflow = lo;
        if (overflow + 1 == count) {
            shown = joined(partial); // the walk shows the whole text before its last break
            brokeAtEnd = true;
        }
        lines += 1;
        size_t at = overflow;
        bool space = false;
        // Looks back for the nearest space, past the start of the current line if need be. A break
        // placed in an earlier line leaves lineStart alone.
        for (size_t i = overflow + 1; i-- > 0;)
            if (partial[i] == " ") {
                at = i;
                space = true;
                break;
            }
        // The extra 1000 lifts the count over the small limits writeInArea() is given, so it goes
        // on to a smaller size.
        if (!space) lines += 1000;
        partial[at] = "\n";
        if (at >= lineStart) lineStart = at + 1;
        // Moves past the overflow whatever was broken, so the loop is sure to end.
        next = overflow + 1;
        // The field is left with a trial piece here; writeInArea() writes the whole text again in
        // its next round.
        if (lines > stopAbove) return lines;
    }
    if (!brokeAtEnd) shown = joined(partial);
    field->setText(shown);
    field->setTextFormat(format);
    return lines;
}

void PrivacyBottomBar::onLink(rt::Event& event) {
    // The text of the event is what follows "event:" in the address layout() wrote; other events
    // are ignored.
    if (auto* link = dynamic_cast<rt::TextEvent*>(&event); link && link->text() == LINK_EVENT) askToLearnMore();
}

void PrivacyBottomBar::onLinkPress(rt::Event&) { askToLearnMore(); }

void PrivacyBottomBar::askToLearnMore() {
    // The gate may answer later, when the bar may be gone, so the callback holds it weakly and
    // then does nothing.
    std::weak_ptr<PrivacyBottomBar> weak = selfAs<PrivacyBottomBar>();
    rt::throughLeaveGate([weak] {
        if (auto bar = weak.lock()) bar->learnMoreAction();
    });
}

void PrivacyBottomBar::onOkPress(rt::Event& event) {
    event.stopPropagation();
    auto policy = PrivacyPolicy::INS();
    policy->saveAgree();
    // Hiding also withdraws the wish for a bar, so a consent answer still on its way cannot bring
    // it back.
    policy->hideBar();
}

void PrivacyBottomBar::learnMoreAction() {
    std::shared_ptr<rt::DisplayObject> where = parent();
    if (!where) where = rt::Runtime::current().stagePtr();
    // The policy page opens in any case; the request below is an addition whose outcome is just
    // logged.
    PrivacyPolicy::INS()->show(where);
    if (!isWebAddress(_learnMoreLink)) return; // nothing to request, and never another scheme
    // An earlier request is closed before its loader is replaced.
    if (m_learnMoreLoader) m_learnMoreLoader->close();
    m_learnMoreLoader = std::make_shared<rt::URLLoader>();
    m_learnMoreLoader->addEventListener(rt::Event::COMPLETE, rt::Listener(this, &PrivacyBottomBar::onLearnMoreAnswer));
    m_learnMoreLoader->addEventListener(rt::ErrorEvent::IO_ERROR, rt::Listener(this, &PrivacyBottomBar::onLearnMoreError));
    m_learnMoreLoader->addEventListener(rt::ErrorEvent::SECURITY_ERROR,
                                        rt::Listener(this, &PrivacyBottomBar::onLearnMoreError));
    m_learnMoreLoader->load(rt::URLRequest(_learnMoreLink));
}

void PrivacyBottomBar::onLearnMoreAnswer(rt::Event&) {
    rt::trace("[LEAR_MORE_CLICK]:" + addressPath(_learnMoreLink));
}

void PrivacyBottomBar::onLearnMoreError(rt::Event& event) {
    if (m_learnMoreLoader) m_learnMoreLoader->close();
    auto* error = dynamic_cast<rt::ErrorEvent*>(&event);
    rt::trace("[errorLEAR_MORE_CLICK]:" + (error ? error->text() : event.type()));
}

} // namespace game
