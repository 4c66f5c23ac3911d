#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvane/localization/LocLanguage.h"
#include "corvane/localization/LocalizationDictionary.h"
#include "runtime/text/TextFormat.h"

namespace rt {
class EventDispatcher;
class MovieClip;
class TextField;
} // namespace rt

namespace corvane {

// The localisation engine: chooses a language (stored choice, else the device's), keeps its
// dictionary, and writes labels into text fields in a letter case, shrinking the font until the
// text fits the field in a given number of lines. Fields written once are remembered and
// re-rendered with their first settings whenever the language changes.
class LocalizationCorvane : public LocalizationDictionary {
public:
    static constexpr const char* CASE_UP = "caseUp";
    static constexpr const char* CASE_LOW = "caseLow";
    static constexpr const char* CASE_NO = "caseNo";
    static constexpr const char* CASE_UP_FIRST_ALL = "caseUpFirstAll";
    static constexpr const char* CASE_UP_FIRST = "caseUpFirst";
    static constexpr const char* MENU_ALIGNMENT_LEFT = "menuAlignmentLeft";
    static constexpr const char* MENU_ALIGNMENT_CENTER = "menuAlignmentCenter";
    static constexpr double WIDTH_MARGIN = 0;
    static constexpr int MAX_FIT_PASSES = 100;
    // The named key/value record and its field that keep the player's choice.
    static constexpr const char* RECORD = "localization";
    static constexpr const char* RECORD_FIELD = "loc";

    // Both arguments are accepted for compatibility and change nothing.
    explicit LocalizationCorvane(int lines = 3, const std::string& alignment = MENU_ALIGNMENT_CENTER);
    ~LocalizationCorvane() override;

    // Stored choice, else the device's language, else the first entry; then re-renders.
    void loadCookiesOrUseOSlangOrSetDefault();

    void locText(const std::shared_ptr<rt::TextField>& field, const std::string& key, int maxLines = 3,
                 bool remember = true, const std::string& caseMode = CASE_NO, bool centre = true);
    void lcTxt(const std::shared_ptr<rt::TextField>& field, const std::string& key, int maxLines = 3,
               const std::string& caseMode = CASE_NO) {
        locText(field, key, maxLines, true, caseMode, true);
    }
    void writeInArea(const std::shared_ptr<rt::TextField>& field, const std::string& text, int maxLines = 1,
                     double fontSize = -1, bool centre = true, bool remember = true, bool fromLocText = false);

    void redrawTextFieldsText();
    void redrawAreas();
    void removeTextFieldFromRedrawList(const std::shared_ptr<rt::TextField>& field);

    // A two-frame clip becomes a hover button (frame 2 while the pointer is over it).
    void mcToBtn(const std::shared_ptr<rt::MovieClip>& clip);
    void mcComboBox() {}
    // Re-renders every registered field each `seconds` × `framesPerSecond` frames.
    void redrawEveryNseconds(double seconds, int framesPerSecond = 30);

    std::function<void()> changeLangEvent;

    const std::vector<LocLanguage>& languages() const { return _arrLang; }
    const LocLanguage* langNow() const { return _langNow ? &_arrLang[*_langNow] : nullptr; }
    // Font size adjustment of the current language.
    int sizeAdditive() const;

    // Letter case modes on UTF-8 text.
    static std::string applyCase(const std::string& text, const std::string& caseMode);

protected:
    void addLanguage(const std::string& resource, const std::string& iconLabel, const std::string& shortCode,
                     const std::string& longName);

private:
    struct LabelParam {
        std::string key;
        double centreY;
        int maxLines;
        std::string caseMode;
        double size;
        bool centre;
    };
    struct AreaParam {
        std::string text;
        double centreY;
        int maxLines;
        double size;
        bool centre;
    };
    using FieldRef = std::weak_ptr<rt::TextField>;
    template <class P>
    using ParamMap = std::map<FieldRef, P, std::owner_less<FieldRef>>;

    void changeLanguage(size_t index);
    // Wraps the field's text at spaces to its width; the line count (+1000 per unbreakable line).
    int claclLen(rt::TextField& field, const rt::TextFormat& format);
    void onTick();

    std::vector<LocLanguage> _arrLang;
    std::optional<size_t> _langNow; // index into _arrLang
    std::vector<FieldRef> _redrawList;
    ParamMap<LabelParam> _redrawListParam;
    std::vector<FieldRef> _redrawListAreas;
    ParamMap<AreaParam> _redrawListParamAreas;
    std::map<std::string, int> _langSizeAdditive;
    double _dSclX = 1;
    std::vector<std::weak_ptr<rt::MovieClip>> _buttons;
    struct RedrawRequest {
        long frames;
        long left;
        long limit;
    };
    std::map<std::string, RedrawRequest> _timed;
    std::shared_ptr<rt::EventDispatcher> _ticker;
};

} // namespace corvane
