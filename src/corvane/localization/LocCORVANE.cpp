/*
 * Fills the localisation engine with the library's languages. The constructor walks the table,
 * reads each entry's text from the assets and adds it, then lets the base class choose a language
 * and gives it a reserve text. current keeps one such object in the runtime.
 */
#include "corvane/localization/LocCORVANE.h"

#include "runtime/assets/AssetFiles.h"
#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"

namespace corvane {

namespace {

// The text is found through `file`: the entry "AR" reads LocCORVANE_MX.txt but is listed under the
// label "es_ar".
struct Entry {
    const char* suffix;    // names the entry's resource, LocCORVANE_ + suffix
    const char* file;      // the shipped text it uses: some entries share one
    const char* iconLabel;
    const char* shortCode;
    const char* longName;
};

// In the order of adding: where two entries share a code, the later one is chosen.
constexpr Entry TABLE[] = {
    {"EN", "UK", "en_us", "EN", "english"},
    {"UK", "UK", "en_uk", "EN", "english"},
    {"RU", "RU", "ru", "RU", "русский"},
    {"FR", "FR", "fr", "FR", "français"},
    {"AR", "MX", "es_ar", "AR", "español"},
    {"MX", "MX", "es_mx", "MX", "español"},
    {"BR", "BR", "br", "BR", "português"},
    {"PT", "BR", "pt", "PT", "português"},
    {"NL", "NL", "nl", "NL", "nederlands"},
    {"ZH", "ZH", "zh", "ZH", "中文"},
    {"DE", "DE", "de", "DE", "deutsch"},
    {"ES", "MX", "es", "ES", "español"},
    {"IT", "IT", "it", "IT", "italiano"},
    {"JA", "JA", "ja", "JA", "日本語"},
    {"PL", "PL", "pl", "PL", "język polsk"},
    {"SV", "SV", "sv", "SV", "svenska"},
    {"TR", "TR", "tr", "TR", "türkçe"},
    {"KO", "KO", "ko", "KO", "한국어"},
    {"ARA", "ARA", "ar", "AR", "العربية"},
    {"MS", "MS", "ms", "MS", "bahasa Melayu"},
    {"TH", "TH", "th", "TH", "ไทย"},
    {"DA", "DA", "da", "DA", "dansk"},
    {"FI", "FI", "fi", "FI", "suomi"},
    {"HU", "HU", "hu", "HU", "magyar"},
    {"NB", "NB", "nb", "NB", "norsk bokmål"},
    {"HI", "HI", "hi", "HI", "हिन्दी, हिंदी"},
    {"CS", "CS", "cs", "CS", "čeština"},
};

} // namespace

std::string LocCORVANE::resource(const std::string& suffix) {
    std::string name = std::string(RESOURCE_FOLDER) + "/LocCORVANE_" + suffix + ".txt";
    auto text = rt::readAssetFile(name);
    if (!text) {
        rt::trace(std::string(ERROR_PREFIX) + "missing text resource LocCORVANE_" + suffix);
        // The caller still adds the entry, with an empty text, so a missing file does not shift
        // the entries after it.
        return {};
    }
    return *text;
}

LocCORVANE::LocCORVANE() {
    for (const auto& e : TABLE) addLanguage(resource(e.file), e.iconLabel, e.shortCode, e.longName);
    // Needs the filled list, because the choice is made among the languages added above.
    loadCookiesOrUseOSlangOrSetDefault();
    // The reserve comes from the first table row whichever language was chosen, so reordering the
    // table changes it. Today that row is "EN", which uses the "UK" text. front() also relies on
    // the table not being empty.
    reserveDictionary(languages().front().strFile);
}

std::shared_ptr<LocCORVANE> LocCORVANE::current() { return rt::Runtime::current().singleton<LocCORVANE>(); }

} // namespace corvane
