/*
 * Creates extension contexts by id from factories kept per runtime, and passes calls on to the
 * implementation each context owns. Status messages go the other way, from the implementation
 * through a weak reference to its context, which dispatches them as events. Disposing a context
 * destroys its implementation, after which calls throw.
 */
#include "runtime/platform/Extension.h"

#include <map>

#include "runtime/core/Error.h"
#include "runtime/core/Runtime.h"
#include "runtime/platform/DeviceId.h"

namespace rt {
namespace {

// The desktop's device-id extension: a random id made once and kept in private storage.
class DesktopDeviceIdExtension : public ExtensionImplementation {
public:
    ExtensionValue call(const std::string& name, const std::vector<ExtensionValue>& args) override {
        if (name == "isSupported") return true;
        if (name == "version") return std::string("1");
        if (name == "implementation") return std::string("desktop");
        // The first argument names the kind of id, "vendor" when absent; each kind has its own
        // stored id. An argument that is not text throws.
        if (name == "deviceUniqueId") return storedDeviceId(args.empty() ? "vendor" : extensionText(args[0]));
        throw Error("com.corvane.Plugin: unknown call " + name);
    }
};

// Created with the runtime's singleton, so the built-in factory is present from the first lookup
// and add() can replace it under the same id.
struct Registry {
    std::map<std::string, ExtensionRegistry::Factory> factories;
    Registry() {
        factories["com.corvane.Plugin"] = [](const std::string&) { return std::make_unique<DesktopDeviceIdExtension>(); };
    }
};

std::map<std::string, ExtensionRegistry::Factory>& factories() {
    return Runtime::current().singleton<Registry>()->factories;
}

} // namespace

void ExtensionImplementation::status(const std::string& code, const std::string& level) {
    if (auto c = context_.lock()) c->dispatchStatus(code, level);
}

void ExtensionRegistry::add(const std::string& id, Factory factory) { factories()[id] = std::move(factory); }

// Without a runtime there is nothing registered: nothing to remove, nothing to have.
void ExtensionRegistry::remove(const std::string& id) {
    if (Runtime::currentOrNull()) factories().erase(id);
}

// The runtime is checked first because factories() needs a current one.
bool ExtensionRegistry::has(const std::string& id) { return Runtime::currentOrNull() && factories().count(id) > 0; }

std::shared_ptr<ExtensionContext> ExtensionContext::create(const std::string& id, const std::string& type) {
    ExtensionRegistry::Factory factory;
    {
        auto& known = factories();
        auto it = known.find(id);
        if (it == known.end()) throw Error("no native extension with id " + id);
        // Copied out of the map, so a factory that adds or removes extensions while it runs cannot
        // destroy itself.
        factory = it->second;
    }
    auto impl = factory(type);
    if (!impl) throw Error("native extension " + id + " has no context of type " + type);
    auto context = std::make_shared<ExtensionContext>(id, std::move(impl));
    // Attached only now, since the implementation needs a shared pointer to its context and none
    // exists inside the constructor.
    context->impl_->attach(context);
    return context;
}

// Turns only rt::Error into null: an unknown id, a refused type or an Error from the factory
// itself. Other exceptions pass through.
std::shared_ptr<ExtensionContext> ExtensionContext::tryCreate(const std::string& id, const std::string& type) {
    try {
        return create(id, type);
    } catch (const Error&) {
        return nullptr;
    }
}

ExtensionContext::ExtensionContext(std::string id, std::unique_ptr<ExtensionImplementation> impl)
    : id_(std::move(id)), impl_(std::move(impl)) {}

ExtensionContext::~ExtensionContext() { dispose(); }

ExtensionValue ExtensionContext::callWith(const std::string& name, const std::vector<ExtensionValue>& args) {
    if (!impl_) throw Error("native extension " + id_ + " was disposed");
    return impl_->call(name, args);
}

// Repeated calls do nothing, so the destructor can call it after an explicit dispose.
void ExtensionContext::dispose() {
    if (!impl_) return;
    impl_->dispose();
    impl_.reset();
}

void ExtensionContext::dispatchStatus(const std::string& code, const std::string& level) {
    StatusEvent e(StatusEvent::STATUS, code, level);
    dispatchEvent(e);
}

// This and the two readers below demand the exact type and convert nothing: the number 1 is
// neither text nor true.
std::string extensionText(const ExtensionValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    throw Error("native extension answer is not text");
}

bool extensionBool(const ExtensionValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    throw Error("native extension answer is not true/false");
}

double extensionNumber(const ExtensionValue& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    throw Error("native extension answer is not a number");
}

} // namespace rt
