#pragma once
#include <stdexcept>
#include <string>

namespace rt {

// Every misuse of the runtime (bad frame, unknown label, broken tree operation, bad asset)
// is reported with this type; the tree is left as it was before the call.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what) : std::runtime_error(what) {}
};

} // namespace rt
