#include "corvane/banner/BannerText.h"

#include <glib.h>

#include "runtime/text/TextField.h"

namespace corvane {

namespace {
std::string upper(const std::string& text) {
    gchar* up = g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()));
    std::string out = up ? up : text;
    g_free(up);
    return out;
}
} // namespace

void labelMoreGames(rt::TextField& field) { field.setText("MORE GAMES"); }

void writeGameName(rt::TextField& field, const std::string& name) { field.setText(upper(name)); }

} // namespace corvane
