/*
 * Maps class names to factories under one mutex, so that symbols can be built as their linked
 * classes.
 */
#include "runtime/assets/ClassRegistry.h"

#include <mutex>

namespace rt {

namespace {
// Filled by static initialisers of linked classes, before main.
std::map<std::string, ClassRegistry::Factory>& factories() {
    // Local to the function, so the map exists whichever static initialiser calls add first.
    static std::map<std::string, ClassRegistry::Factory> map;
    return map;
}
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
} // namespace

bool ClassRegistry::add(const std::string& className, Factory factory) {
    std::lock_guard lock(registryMutex());
    factories()[className] = std::move(factory);
    return true;
}

bool ClassRegistry::has(const std::string& className) {
    std::lock_guard lock(registryMutex());
    return factories().count(className) != 0;
}

std::shared_ptr<MovieClip> ClassRegistry::make(const std::string& className) {
    Factory factory;
    {
        std::lock_guard lock(registryMutex());
        auto it = factories().find(className);
        if (it == factories().end()) return nullptr;
        // Copied out and called after the lock is gone, so a constructor may use the registry
        // without a deadlock.
        factory = it->second;
    }
    return factory();
}

} // namespace rt
