#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/DisplayObject.h"

namespace rt {

struct SymbolInfo {
    std::string name;
    std::string className; // empty for plain clips
    std::string type;      // "clip" or "button"
    int frames = 1;
};

// The symbol library: every manifest under a folder (assets/library) with its art (assets/art).
// Loading checks everything up front: a malformed manifest or SVG, a missing file, a missing
// symbol or an unknown class throws rt::Error naming the file, the symbol and what is wrong.
class Library {
public:
    static std::shared_ptr<Library> load(const std::string& libraryDir, const std::string& artDir);
    // The current runtime's library.
    static void install(std::shared_ptr<Library> library);
    static Library& current(); // throws rt::Error when none is installed

    // Creates a symbol of the current library by name; throws rt::Error for an unknown name.
    static std::shared_ptr<DisplayObject> create(const std::string& name);
    template <class T> static std::shared_ptr<T> createAs(const std::string& name) {
        return std::dynamic_pointer_cast<T>(create(name));
    }
    static bool hasSymbol(const std::string& name);

    std::shared_ptr<DisplayObject> build(const std::string& name) const;
    bool has(const std::string& name) const;
    std::vector<SymbolInfo> symbols() const;

    struct Impl;
    ~Library();

private:
    Library();
    std::unique_ptr<Impl> impl_;
};

} // namespace rt
