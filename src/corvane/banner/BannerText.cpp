/*
 * Prepares the banner's two texts, the more-games label and the upper-cased game name, and has the
 * current localisation object fit them into their fields.
 */
#include "corvane/banner/BannerText.h"

#include <glib.h>

#include "corvane/localization/LocCORVANE.h"

namespace corvane {

namespace {
constexpr double NAME_SIZE = 15;

// Fitting costs grow fast with the length; no game's name needs more on one line.
std::string shortened(const std::string& text) {
    // Repairing the bytes first matters because the length and offset calls below walk the text as
    // valid UTF-8; the returned copy must be freed.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string name = valid;
    g_free(valid);
    if (g_utf8_strlen(name.data(), static_cast<gssize>(name.size())) <= LONGEST_NAME) return name;
    // Cuts between characters, never inside one: 60 characters become 48 plus the ellipsis.
    const char* cut = g_utf8_offset_to_pointer(name.data(), LONGEST_NAME);
    return name.substr(0, static_cast<size_t>(cut - name.data())) + "\u2026";
}
} // namespace

void labelMoreGames(const std::shared_ptr<rt::TextField>& field) {
    LocCORVANE::current()->locText(field, LocCORVANE::IDS_TR_MORE_GAMES, 1, true, LocalizationCorvane::CASE_UP);
}

void writeGameName(const std::shared_ptr<rt::TextField>& field, const std::string& name) {
    const std::string upper = LocalizationCorvane::applyCase(shortened(name), LocalizationCorvane::CASE_UP);
    LocCORVANE::current()->writeInArea(field, upper, 1, NAME_SIZE);
}

} // namespace corvane
