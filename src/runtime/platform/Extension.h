#pragma once
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/core/EventDispatcher.h"

namespace rt {

// The values that cross into a native extension and back.
using ExtensionValue = std::variant<std::monostate, bool, double, std::string>;

class ExtensionContext;

// The native side of an extension, by id. Desktop implementations register a factory.
class ExtensionImplementation {
public:
    virtual ~ExtensionImplementation() = default;
    // Throws rt::Error for an unknown call name or unusable arguments.
    virtual ExtensionValue call(const std::string& name, const std::vector<ExtensionValue>& args) = 0;
    virtual void dispose() {}

    // Set by the context; implementations send "status" notices through it.
    void attach(std::weak_ptr<ExtensionContext> context) { context_ = std::move(context); }

protected:
    void status(const std::string& code, const std::string& level);

private:
    std::weak_ptr<ExtensionContext> context_;
};

// The native extensions of the current runtime: the desktop ones, plus what code adds. Scoped to
// the runtime so that what one test adds never reaches the next.
class ExtensionRegistry {
public:
    using Factory = std::function<std::unique_ptr<ExtensionImplementation>(const std::string& contextType)>;
    // Replaces an earlier factory of the same id. Throws rt::Error when there is no runtime.
    static void add(const std::string& id, Factory factory);
    static void remove(const std::string& id);
    static bool has(const std::string& id);
};

// A context of a native extension: named calls and "status" StatusEvents.
class ExtensionContext : public EventDispatcher {
public:
    // Throws rt::Error when no implementation has the id.
    static std::shared_ptr<ExtensionContext> create(const std::string& id, const std::string& type = "");
    // Null instead of throwing.
    static std::shared_ptr<ExtensionContext> tryCreate(const std::string& id, const std::string& type = "");

    ExtensionContext(std::string id, std::unique_ptr<ExtensionImplementation> impl);
    ~ExtensionContext() override;

    const std::string& id() const { return id_; }
    // Throws rt::Error when the call fails or the context was disposed.
    ExtensionValue callWith(const std::string& name, const std::vector<ExtensionValue>& args);
    template <class... A>
    ExtensionValue call(const std::string& name, A&&... args) {
        return callWith(name, std::vector<ExtensionValue>{toValue(std::forward<A>(args))...});
    }
    void dispose();

    void dispatchStatus(const std::string& code, const std::string& level);

private:
    template <class T>
    static ExtensionValue toValue(T&& v) {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, bool>) return ExtensionValue(v);
        else if constexpr (std::is_arithmetic_v<D>) return ExtensionValue(static_cast<double>(v));
        else if constexpr (std::is_same_v<D, ExtensionValue>) return v;
        else return ExtensionValue(std::string(std::forward<T>(v)));
    }
    std::string id_;
    std::unique_ptr<ExtensionImplementation> impl_;
};

// Typed reads of a call's answer; throw rt::Error when the answer has another type.
std::string extensionText(const ExtensionValue& v);
bool extensionBool(const ExtensionValue& v);
double extensionNumber(const ExtensionValue& v);

} // namespace rt
