/*
 * Keeps one wrapper around the native extension context for each runtime and forwards calls to it.
 * current creates the wrapper on demand and stores it in the runtime's Instance slot; the static
 * helpers go through current, while version and uniqueId use the context directly. dispose closes
 * the context and empties the slot, after which current builds a new wrapper.
 */
#include "corvane/extension/CorvaneExtension.h"

#include "runtime/core/Error.h"
#include "runtime/core/Runtime.h"
#include "runtime/platform/Extension.h"

namespace corvane {
namespace {

struct Instance {
    std::shared_ptr<CorvaneExtension> extension;
};

// Set only while `service` constructs, so that nobody else can.
thread_local bool constructing = false;

Instance& instance() { return *rt::Runtime::current().singleton<Instance>(); }

} // namespace

CorvaneExtension::CorvaneExtension() {
    // make_shared needs a public constructor, so this flag is what keeps other callers out. It is
    // thread-local, so a construction on one thread does not open the door on another.
    if (!constructing) throw rt::Error(ERROR_SINGLETON);
    try {
        _extensionId = EXT_CONTEXT_ID;
        context_ = rt::ExtensionContext::create(EXT_CONTEXT_ID, "");
    } catch (const std::exception&) {
        throw rt::Error(ERROR_CREATION);
    }
    if (!context_) throw rt::Error(ERROR_CREATION);
}

CorvaneExtension::~CorvaneExtension() = default;

std::shared_ptr<CorvaneExtension> CorvaneExtension::current() {
    auto& slot = instance();
    if (slot.extension) return slot.extension;
    constructing = true;
    std::shared_ptr<CorvaneExtension> made;
    try {
        made = std::make_shared<CorvaneExtension>();
    } catch (...) {
        constructing = false;
        throw;
    }
    constructing = false;
    // Weakly bound: the context's notices never keep the wrapper alive.
    made->context_->addEventListener(rt::StatusEvent::STATUS, rt::Listener(made, &CorvaneExtension::onStatus));
    // Stored last, so that a throw on the way leaves the slot empty.
    slot.extension = made;
    return made;
}

void CorvaneExtension::init(const std::string&) { current(); }

// Creates the instance if there is none yet, so this can throw ERROR_CREATION instead of returning
// false.
bool CorvaneExtension::isSupported() { return rt::extensionBool(current()->context_->call("isSupported")); }

std::string CorvaneExtension::version() {
    std::string native = VERSION_DEFAULT, implementation = IMPLEMENTATION_DEFAULT;
    try {
        // The two calls are taken in turn: if this one gives "1.0" and the next one throws, the
        // result is "1.unknown.1.0".
        native = rt::extensionText(context_->call("version"));
        implementation = rt::extensionText(context_->call("implementation"));
    } catch (const std::exception&) {
        // What was not obtained keeps its default.
    }
    return std::string(VERSION) + "." + implementation + "." + native;
}

std::string CorvaneExtension::uniqueId(const std::string& type) {
    if (!context_) throw rt::Error("the native extension context is disposed");
    return rt::extensionText(context_->call("deviceUniqueId", type));
}

void CorvaneExtension::dispose() {
    if (context_) {
        context_->removeEventListener(rt::StatusEvent::STATUS, rt::Listener(this, &CorvaneExtension::onStatus));
        context_->dispose();
        context_.reset();
    }
    if (auto* runtime = rt::Runtime::currentOrNull()) {
        auto& slot = *runtime->singleton<Instance>();
        // A newer instance in the slot is left alone. The reset may drop the last reference to
        // this object, so nothing may follow it.
        if (slot.extension.get() == this) slot.extension.reset();
    }
}

void CorvaneExtension::onStatus() {}

} // namespace corvane
