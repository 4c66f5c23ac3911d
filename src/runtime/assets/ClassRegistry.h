#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/core/MovieClip.h"

namespace rt {

// Linked classes: a symbol with `class: Name` is built as that C++ class (a MovieClip subclass).
// The library installs the symbol's timeline, then calls constructed().
// Registration is process-wide (classes are code, not state); a program lists its classes once at
// start, so that nothing depends on which object files the linker keeps:
//   rt::ClassRegistry::add<Heart>("Heart");
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<MovieClip>()>;
    static bool add(const std::string& className, Factory factory);
    template <class T> static bool add(const std::string& className) {
        return add(className, [] { return std::make_shared<T>(); });
    }
    static bool has(const std::string& className);
    static std::shared_ptr<MovieClip> make(const std::string& className); // null when unknown
};

} // namespace rt
