#pragma once
#include <memory>
#include <string>

#include "corvane/localization/LocalizationCorvane.h"

namespace corvane {

// The library's localisation: its 27 language entries and its three labels. One per runtime.
class LocCORVANE : public LocalizationCorvane {
public:
    static constexpr const char* IDS_TR_NEW = "IDS_TR_NEW";
    static constexpr const char* IDS_TR_INSTALL = "IDS_TR_INSTALL";
    static constexpr const char* IDS_TR_MORE_GAMES = "IDS_TR_MORE_GAMES";
    // Where the text resources are shipped, inside the assets folder.
    static constexpr const char* RESOURCE_FOLDER = "corvane/localization";

    static std::shared_ptr<LocCORVANE> current();
    static std::shared_ptr<LocCORVANE> INS() { return current(); }

    LocCORVANE();

    // The resource text of a suffix ("UK", "ARA"), empty with a logged error when it is missing.
    static std::string resource(const std::string& suffix);
};

} // namespace corvane
