#pragma once
#include <optional>
#include <string>

namespace game {

// Small text helpers of the privacy screen and the consent bar.

// &, <, > and " as entities; line breaks as <br/>: plain text inside the field's HTML.
std::string htmlEscape(const std::string& text);
// An http or https address (the only ones the consent bar requests).
bool isWebAddress(const std::string& url);
// The address without its scheme and host, for logs: hosts are never written out.
std::string addressPath(const std::string& url);

// Headings (h1 to h6), which the text field does not know, as bold paragraphs.
std::string headingsAsBold(const std::string& html);

// The one-record files of "privacyPolicyVarnholt" in private storage. A missing or corrupt file
// reads as nullopt; a write that fails (or a text over 65,535 bytes) leaves the old file and
// returns false.
std::optional<std::string> readPrivacyFile(const std::string& name);
bool writePrivacyFile(const std::string& name, const std::string& text);

} // namespace game
