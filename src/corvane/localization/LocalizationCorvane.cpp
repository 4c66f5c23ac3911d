/*
 * Fits text into fields by trial: writeInArea lowers the font size step by step while claclLen
 * wraps the text and counts its lines, until the result fits the field's box. locText looks up a
 * key, applies the letter case and hands the text to writeInArea. Both keep weak references to
 * their fields and the settings of the first remembered write, which redrawTextFieldsText replays
 * after a language change or when a timed request falls due. A language must be chosen before
 * locText writes anything; writeInArea also works without one.
 */
#include "corvane/localization/LocalizationCorvane.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "runtime/core/Event.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/io/SharedObject.h"
#include "runtime/platform/Capabilities.h"
#include "runtime/text/TextField.h"

namespace corvane {

namespace {

// Horizontal over vertical scale through every parent: squashed fields measure wider.
double scaleRatio(const rt::DisplayObject& field) {
    // The lengths of the two transformed axes are compared, so rotation alone leaves the ratio at
    // 1.
    rt::Matrix m = field.concatenatedMatrix();
    double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    // A field flattened to zero height counts as unscaled, which avoids dividing by zero.
    return sy > 0 ? sx / sy : 1;
}

rt::TextFormat fieldFormat(const rt::TextField& field) {
    rt::TextFormat f = field.getTextFormat();
    if (!f.size) f.size = field.size();
    return f;
}

// The format becomes the field's default too, so that a later setText keeps it.
void applyFormat(rt::TextField& field, const rt::TextFormat& format) {
    field.setDefaultTextFormat(format);
    field.setTextFormat(format);
}

// Takes ownership of a GLib string: copies it, then releases it with g_free. Null becomes an empty
// string.
std::string glibString(gchar* s) {
    std::string out = s ? s : "";
    g_free(s);
    return out;
}

// The text gets a leading space so that its first word is found like the others, by the space
// before it; the output loop starts at 1 to drop it again. "new game" becomes "New Game", or "New
// game" with firstOnly. The input must be valid UTF-8, which applyCase checks first.
std::string capitaliseWords(const std::string& text, bool firstOnly) {
    std::u32string chars;
    std::string spaced = " " + text;
    for (const char* p = spaced.c_str(); *p; p = g_utf8_next_char(p)) chars.push_back(g_utf8_get_char(p));
    for (size_t i = 0; i + 1 < chars.size(); ++i) {
        if (chars[i] == U' ' && chars[i + 1] != U' ') {
            chars[i + 1] = g_unichar_toupper(chars[i + 1]);
            if (firstOnly) break;
        }
    }
    std::string out;
    for (size_t i = 1; i < chars.size(); ++i) {
        char buf[8];
        int n = g_unichar_to_utf8(chars[i], buf);
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

// The field must not be null, because an expired reference also locks to null and would match it.
template <class List>
bool listed(const List& list, const std::shared_ptr<rt::TextField>& field) {
    return std::any_of(list.begin(), list.end(), [&](const auto& w) { return w.lock() == field; });
}

} // namespace

LocalizationCorvane::LocalizationCorvane(int, const std::string&) {
    rt::trace("[LocalizationCorvane v1.73]");
    _langSizeAdditive = {{"SV", -2}, {"FR", -1}, {"PL", -1}};
    _ticker = std::make_shared<rt::EventDispatcher>();
    _ticker->addEventListener(rt::Event::ENTER_FRAME, rt::Listener::function("LocalizationCorvane", [this](rt::Event&) { onTick(); }));
}

LocalizationCorvane::~LocalizationCorvane() = default;

int LocalizationCorvane::sizeAdditive() const {
    if (!_langNow) return 0;
    auto it = _langSizeAdditive.find(_arrLang[*_langNow].short_);
    return it == _langSizeAdditive.end() ? 0 : it->second;
}

void LocalizationCorvane::addLanguage(const std::string& resource, const std::string& iconLabel,
                                      const std::string& shortCode, const std::string& longName) {
    _arrLang.push_back({resource, iconLabel, shortCode, longName});
}

// The code is cut to two letters and put in upper case to match short_, so "pt-BR" is looked up as
// "PT". The search runs from the end, so the last of several entries with the same code wins;
// without a match the first entry is used.
void LocalizationCorvane::loadCookiesOrUseOSlangOrSetDefault() {
    if (_arrLang.empty()) return;
    auto record = rt::SharedObject::getLocal(RECORD);
    std::string code;
    if (auto stored = record->get(RECORD_FIELD); stored && stored->is_string()) code = stored->get<std::string>();
    if (code.empty()) code = rt::Capabilities::current().language;
    if (code.size() > 2) code = code.substr(0, 2);
    for (auto& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    size_t chosen = 0;
    for (size_t i = _arrLang.size(); i-- > 0;) {
        if (_arrLang[i].short_ == code) {
            chosen = i;
            break;
        }
    }
    changeLanguage(chosen);
}

// The index must be valid for _arrLang. _langNow and the dictionary are set before the redraw,
// which reads both, and changeLangEvent comes last so that its handler finds the fields already
// rewritten. A failed store is only logged; the language still changes.
void LocalizationCorvane::changeLanguage(size_t index) {
    _langNow = index;
    const LocLanguage& language = _arrLang[index];
    auto record = rt::SharedObject::getLocal(RECORD);
    record->set(RECORD_FIELD, language.short_);
    if (!record->flush()) rt::trace(std::string(ERROR_PREFIX) + "the language choice could not be stored");
    parseAndFillDic(language.strFile);
    redrawTextFieldsText();
    if (changeLangEvent) changeLangEvent();
}

std::string LocalizationCorvane::applyCase(const std::string& text, const std::string& caseMode) {
    // The code below steps through the text character by character, which needs valid UTF-8; other
    // text is returned as it came.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    if (caseMode == CASE_UP) return glibString(g_utf8_strup(text.data(), static_cast<gssize>(text.size())));
    if (caseMode == CASE_LOW) return glibString(g_utf8_strdown(text.data(), static_cast<gssize>(text.size())));
    if (caseMode == CASE_UP_FIRST) return capitaliseWords(text, true);
    if (caseMode == CASE_UP_FIRST_ALL) return capitaliseWords(text, false);
    return text;
}

// The first remembered call for a field fixes its key, line limit, case, size and centre. Later
// calls reuse these whatever arguments they bring, which is how redrawTextFieldsText can pass an
// empty key and 0 lines.
void LocalizationCorvane::locText(const std::shared_ptr<rt::TextField>& field, const std::string& key, int maxLines,
                                  bool remember, const std::string& caseMode, bool centre) {
    if (!_langNow || !field) return;
    double size = fieldFormat(*field).size.value_or(12) + 1;
    if (!listed(_redrawList, field)) _redrawList.push_back(field);
    else remember = false;

    LabelParam param{key, 0, maxLines, caseMode, size, centre};
    if (remember) {
        // The middle is taken before the text changes and then kept, so repeated redraws do not
        // make the field drift.
        param.centreY = std::trunc(field->y() + field->height() / 2);
        param.maxLines = std::clamp(maxLines, 1, 999);
        _redrawListParam[field] = param;
    } else if (auto it = _redrawListParam.find(field); it != _redrawListParam.end()) {
        param = it->second;
    }

    // An absent or empty text shows up on screen as its key between exclamation marks.
    std::string text = getTxt(param.key).value_or("");
    if (text.empty()) text = "!!!" + param.key + "!!!";
    text = applyCase(text, param.caseMode);
    writeInArea(field, text, param.maxLines, param.size, false, false, true);
    if (param.centre) field->setY(-2 + param.centreY - field->textHeight() * scaleRatio(*field) / 2);
}

// Tries one font size per pass and keeps the first that meets the line, height and width limits. A
// field already listed, or one coming from locText, stores nothing here and takes over earlier
// area settings if it has any.
void LocalizationCorvane::writeInArea(const std::shared_ptr<rt::TextField>& field, const std::string& text,
                                      int maxLines, double fontSize, bool centre, bool remember, bool fromLocText) {
    if (!field) return;
    rt::TextFormat format = fieldFormat(*field);
    format.bold = true;
    if (_langNow) field->setLang(_arrLang[*_langNow].textLanguage());
    // The box is read before any text is set, and every pass is measured against these same
    // numbers.
    double w = std::trunc(field->width()), h = std::trunc(field->height());
    double centreY = field->y() + field->height() / 2;
    if (!listed(_redrawListAreas, field) && !fromLocText) _redrawListAreas.push_back(field);
    else remember = false;

    // The loop subtracts 1 before it applies a size, so 1 is added here: a 24 point field starts
    // at 25 and is first tried at 24. The stored size is this raised 25, so a redraw starts again
    // from 24 and not from the last shrunken size.
    double size = (fontSize == -1 ? format.size.value_or(12) : fontSize) + 1;
    double rememberedSize = size;
    if (!remember) {
        if (auto it = _redrawListParamAreas.find(field); it != _redrawListParamAreas.end()) {
            centreY = it->second.centreY;
            maxLines = it->second.maxLines;
            size = it->second.size;
            centre = it->second.centre;
        }
    }
    if (size < 0) size = 30;
    double r = scaleRatio(*field);
    long percent = std::lround(r * 100);
    // Fields squashed to 75 or 80 percent have their text width counted 10 percent larger.
    // claclLen reads the same factor, so it has to be set before the loop.
    _dSclX = percent == 75 || percent == 80 ? 1.1 : 1;

    // Starting above any ordinary line limit makes the loop run at least once, even if the old
    // content fits.
    int lines = 10000;
    int passes = 0;
    while (lines > maxLines || field->textHeight() + 5 > h || field->textWidth() * _dSclX + 5 > w) {
        // claclLen leaves its line breaks in the field, so each pass starts again from the
        // unwrapped text. When the pass limit is reached, that unwrapped text is what stays.
        field->setText(text);
        if (++passes > MAX_FIT_PASSES) break;
        size -= 1;
        format.size = size;
        applyFormat(*field, format);
        lines = claclLen(*field, format);
    }
    std::string fitted = field->text();
    // The language's adjustment comes after the fit and is not measured again. The table holds
    // only reductions: Swedish text that fits at 20 is drawn at 18.
    format.size = size + sizeAdditive();
    applyFormat(*field, format);

    if (remember)
        _redrawListParamAreas[field] = AreaParam{fitted, centreY, std::clamp(maxLines, 1, 999), rememberedSize, centre};
    if (centre) field->setY(-2 + centreY - field->textHeight() * r / 2);
}

// Leaves the wrapped text in the field as well as returning the count, and writeInArea depends on
// both. Only breaks inserted here are counted, not those the text already had.
int LocalizationCorvane::claclLen(rt::TextField& field, const rt::TextFormat& format) {
    std::string text = field.text();
    // The width is read while the field is empty, so that the text has no part in it.
    field.setText("");
    double width = field.width();
    field.setText(text);
    applyFormat(field, format);
    if (std::trunc(field.textWidth() * _dSclX) + WIDTH_MARGIN <= width) return 1;

    int count = 1;
    std::string partial;
    for (const char* p = text.c_str(); *p;) {
        const char* next = g_utf8_next_char(p);
        partial.append(p, static_cast<size_t>(next - p));
        p = next;
        field.setText(partial);
        applyFormat(field, format);
        if (field.textWidth() * _dSclX <= width) continue;
        // Break at the last space of the line being built; a line without one cannot fit.
        size_t lineStart = partial.rfind('\n');
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        size_t space = partial.rfind(' ');
        if (space != std::string::npos && space >= lineStart) {
            // The space becomes the break, and the letters after it open the next line: if "MORE
            // GAM" is the first part too wide, it turns into "MORE\nGAM" and the count rises to 2.
            partial[space] = '\n';
            count += 1;
        } else {
            // Steps back over UTF-8 continuation bytes to the start of the last character, which
            // gives way to the break. The added 1000 exceeds any line limit up to 999, so
            // writeInArea rejects this size and starts again from the full text.
            size_t last = partial.size() - 1;
            while (last > 0 && (static_cast<unsigned char>(partial[last]) & 0xC0) == 0x80) --last;
            partial.erase(last);
            partial += '\n';
            count += 1000;
        }
        field.setText(partial);
        applyFormat(field, format);
    }
    return count;
}

void LocalizationCorvane::redrawTextFieldsText() {
    // Running backwards keeps the remaining indices valid when an expired field is erased.
    for (size_t i = _redrawList.size(); i-- > 0;) {
        auto field = _redrawList[i].lock();
        if (!field) {
            _redrawList.erase(_redrawList.begin() + static_cast<long>(i));
            continue;
        }
        locText(field, "", 0, false);
    }
    redrawAreas();
}

void LocalizationCorvane::redrawAreas() {
    for (size_t i = _redrawListAreas.size(); i-- > 0;) {
        auto field = _redrawListAreas[i].lock();
        if (!field) {
            _redrawListAreas.erase(_redrawListAreas.begin() + static_cast<long>(i));
            continue;
        }
        // The field's current text is fitted again, not translated; the 0 and -1 give way to the
        // remembered settings.
        writeInArea(field, field->text(), 0, -1);
    }
}

// Only the writeInArea list is changed, so a field registered by locText goes on being redrawn.
// Writing to a removed area field later registers it afresh with new settings.
void LocalizationCorvane::removeTextFieldFromRedrawList(const std::shared_ptr<rt::TextField>& field) {
    std::erase_if(_redrawListAreas, [&](const FieldRef& w) { return w.expired() || w.lock() == field; });
}

void LocalizationCorvane::mcToBtn(const std::shared_ptr<rt::MovieClip>& clip) {
    if (!clip) return;
    std::erase_if(_buttons, [](const auto& w) { return w.expired(); });
    // A clip already registered is left alone, so its listeners are not added twice.
    if (std::any_of(_buttons.begin(), _buttons.end(), [&](const auto& w) { return w.lock() == clip; })) return;
    _buttons.push_back(clip);
    clip->setButtonMode(true);
    clip->setMouseChildren(false);
    // The listeners hold the clip weakly, so they do not keep it alive themselves.
    std::weak_ptr<rt::MovieClip> weak = clip;
    clip->addEventListener(rt::MouseEvent::ROLL_OVER, rt::Listener::function(clip, "mcToBtn", [weak](rt::Event&) {
        if (auto c = weak.lock()) c->gotoAndStop(2);
    }));
    clip->addEventListener(rt::MouseEvent::ROLL_OUT, rt::Listener::function(clip, "mcToBtn", [weak](rt::Event&) {
        if (auto c = weak.lock()) c->gotoAndStop(1);
    }));
}

void LocalizationCorvane::redrawEveryNseconds(double seconds, int framesPerSecond) {
    // At least one frame: 0.5 seconds at 30 frames gives 15, while 0.01 seconds would round down
    // to 0. The fixed map key means a second call replaces the first.
    long frames = std::max(1L, static_cast<long>(seconds * framesPerSecond));
    _timed["RedrawEveryNSec"] = RedrawRequest{frames, frames, 999999999};
}

// However many requests fall due on the same frame, the fields are redrawn once, after the loop. A
// request is dropped when its limit runs out.
void LocalizationCorvane::onTick() {
    bool redraw = false;
    for (auto it = _timed.begin(); it != _timed.end();) {
        auto& request = it->second;
        if (--request.left > 0) {
            ++it;
            continue;
        }
        redraw = true;
        request.left = request.frames;
        if (--request.limit <= 0) it = _timed.erase(it);
        else ++it;
    }
    if (redraw) redrawTextFieldsText();
}

} // namespace corvane
