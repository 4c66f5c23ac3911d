#pragma once
#include <string>

namespace corvane {

// Base addresses on the cross-promotion server; hosts come from the settings `promoHost` and
// `promoImageHost` (which defaults to `promoHost`), each may carry a port.
class Path {
public:
    // "https://<api host>/index.php?r=": a route and its "&key=value" pairs follow.
    static std::string url();
    // "http://<image host>/images/uploads/" + name.
    static std::string icon(const std::string& name);
    // The address with the API and image hosts written as "<api>" and "<img>", for debug lines.
    static std::string forLog(const std::string& text);
};

} // namespace corvane
