#pragma once
#include <memory>
#include <optional>
#include <string_view>

namespace rt {

// Root of everything that owns listeners or is tweened. Always held in a std::shared_ptr:
// listeners and tweens find their owner through weak_from_this().
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // Named real properties for tweens ("x", "alpha", "volume"...). Unknown names give nullopt/false.
    virtual std::optional<double> getProperty(std::string_view name) const;
    virtual bool setProperty(std::string_view name, double value);

    template <class T>
    std::shared_ptr<T> selfAs() { return std::dynamic_pointer_cast<T>(shared_from_this()); }
};

} // namespace rt
