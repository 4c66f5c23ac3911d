#pragma once
#include <optional>
#include <string>

namespace corvane {

// A picture file name from the server as it goes under the image base: every byte but the
// unreserved ones and the '/' between parts percent-encoded (UTF-8 as its bytes), so that a name
// with spaces, '+', '?', '#' or any letter reaches the server as written. Nothing for a name that
// could leave the image folder (a leading '/', a "." or ".." part, '\' counting as '/'), that
// holds a control character, or that is empty or longer than 255 bytes.
std::optional<std::string> picturePath(const std::string& name);

// An absolute picture address from the server (a more-games icon) as it can be requested: the
// bytes that may not stand in an address (space, non-ASCII, '"', '<', '>', '\', '^', '`', '{',
// '|', '}') percent-encoded, the rest as sent. Nothing for an address that is not http(s) or that
// holds a control character.
std::optional<std::string> pictureAddress(const std::string& url);

} // namespace corvane
