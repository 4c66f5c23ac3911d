#pragma once
#include <string>

namespace game {

// The layout clutter of the publisher's policy page goes away before the page is shown: 500
// passes, each collapsing the first run of spaces to one space, removing the first tab, one
// "<br />" of the first pair and then the first "<br />"; then the text is cut from the first "<body>" to the end of the first
// "</body>" after it (to the end of the text when there is none).
std::string cleanPolicyPage(const std::string& page);

// Only the 500 passes.
std::string removeLayoutClutter(const std::string& page);
// Only the cut to the body.
std::string cutToBody(const std::string& text);

} // namespace game
