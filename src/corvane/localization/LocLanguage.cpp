#include "corvane/localization/LocLanguage.h"

namespace corvane {

std::string LocLanguage::textLanguage() const {
    // Labels that are not language tags as they stand ("br" would be Breton).
    if (iconLabel == "br") return "pt-br";
    if (iconLabel == "zh") return "zh-cn";
    if (iconLabel == "en_uk") return "en-gb";
    std::string tag = iconLabel;
    for (auto& c : tag)
        if (c == '_') c = '-';
    return tag;
}

} // namespace corvane
