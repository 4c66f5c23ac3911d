#include "corvane/banner/BannerText.h"

#include "corvane/localization/LocCORVANE.h"

namespace corvane {

namespace {
constexpr double NAME_SIZE = 15;
}

void labelMoreGames(const std::shared_ptr<rt::TextField>& field) {
    LocCORVANE::INS()->locText(field, LocCORVANE::IDS_TR_MORE_GAMES, 1, true, LocalizationCorvane::CASE_UP);
}

void writeGameName(const std::shared_ptr<rt::TextField>& field, const std::string& name) {
    LocCORVANE::INS()->writeInArea(field, LocalizationCorvane::applyCase(name, LocalizationCorvane::CASE_UP), 1,
                                   NAME_SIZE);
}

} // namespace corvane
