#pragma once
#include <string>

namespace corvane {

// A picture file name from the server is used under the image base only when it is a plain
// relative name (letters, digits, '.', '_', '-', '/' between parts), so that it cannot climb out
// of the image folder or add a query to the address.
bool isPictureName(const std::string& name);

} // namespace corvane
