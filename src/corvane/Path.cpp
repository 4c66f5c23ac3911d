#include "corvane/Path.h"

#include "runtime/platform/Settings.h"

namespace corvane {
namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string Path::url() { return "https://" + rt::Settings::current().promoHost() + "/index.php?r="; }

std::string Path::icon(const std::string& name) {
    return "http://" + rt::Settings::current().promoImageHost() + "/images/uploads/" + name;
}

std::string Path::forLog(const std::string& text) {
    const auto& settings = rt::Settings::current();
    const std::string api = settings.promoHost(), img = settings.promoImageHost();
    std::string out = text;
    // The scheme tells the two apart when both bases share one host.
    replaceAll(out, "https://" + api, "https://<api>");
    replaceAll(out, "http://" + img, "http://<img>");
    // The longer host first, so that a host inside the other is not half replaced.
    if (img.size() > api.size()) replaceAll(out, img, "<img>");
    replaceAll(out, api, "<api>");
    replaceAll(out, img, "<img>");
    return out;
}

} // namespace corvane
