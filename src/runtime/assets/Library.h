#pragma once
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/DisplayObject.h"
#include "runtime/render/ArtCache.h"

namespace rt {

struct SymbolInfo {
    std::string name;
    std::string className; // empty for plain clips
    std::string type;      // "clip" or "button"
    int frames = 1;
};

struct LibraryOptions {
    // Off: a symbol whose class is not registered is built as a plain MovieClip, with a trace
    // warning (previewing art before the game's classes exist).
    bool strictClasses = true;
};

// The symbol library: every manifest under a folder (assets/library) with its art (assets/art).
// Loading checks everything up front: a malformed manifest or SVG, a missing file, a missing
// symbol or an unknown class throws rt::Error naming the file, the symbol and what is wrong.
class Library {
public:
    static std::shared_ptr<Library> load(const std::string& libraryDir, const std::string& artDir);
    static std::shared_ptr<Library> load(const std::string& libraryDir, const std::string& artDir,
                                         const LibraryOptions& options);
    // Manifests given as text (name used in errors), art from artDir; for tests and tools.
    static std::shared_ptr<Library> fromText(const std::vector<std::pair<std::string, std::string>>& manifests,
                                             const std::string& artDir, const LibraryOptions& options = {});
    // The current runtime's library.
    static void install(std::shared_ptr<Library> library);
    static Library& current(); // throws rt::Error when none is installed
    static std::shared_ptr<Library> installed(); // null when none is installed

    // Creates a symbol of the current library by name; throws rt::Error for an unknown name.
    static std::shared_ptr<DisplayObject> create(const std::string& name);
    template <class T> static std::shared_ptr<T> createAs(const std::string& name) {
        return std::dynamic_pointer_cast<T>(create(name));
    }
    static bool hasSymbol(const std::string& name);

    std::shared_ptr<DisplayObject> build(const std::string& name) const;
    bool has(const std::string& name) const;
    std::vector<SymbolInfo> symbols() const; // sorted by name
    std::optional<SymbolInfo> info(const std::string& name) const;
    // The drawings a symbol shows on a frame (from 1), with all that the symbols placed there
    // show on any frame or state, each once: what to rasterise before that frame shows, placed
    // where a keyframe puts it in the symbol's space. Empty for an unknown symbol.
    std::vector<ArtRef> drawingsOn(const std::string& name, int frame) const;

    ~Library();

private:
    struct Impl;
    Library();
    std::shared_ptr<Impl> impl_; // shared: timelines refer back to it weakly
};

} // namespace rt
