#pragma once
#ifndef PUPPY_INSIDE_RT_ASSETS
#error "runtime/assets/detail/ is internal to rt_assets"
#endif
#include <map>
#include <string>

#include <yaml-cpp/yaml.h>

#include "runtime/assets/detail/ArtFiles.h"
#include "runtime/assets/detail/SymbolDefs.h"

namespace rt::detail {

// Reads library manifests (YAML) into symbol definitions, checking everything: a malformed
// manifest, a missing art file or element, an unknown class or a missing or self-containing
// symbol throws rt::Error naming the file, the symbol and what is wrong.
class ManifestParser {
public:
    ManifestParser(ArtFiles& art, const LibraryOptions& options) : art_(art), options_(options) {}

    void parseFile(const std::string& file, const std::string& text);
    // Once every file is parsed: each referred symbol exists and none contains itself.
    void checkReferences() const;
    std::map<std::string, SymbolDef> take() { return std::move(symbols_); }

private:
    void parseSymbol(const std::string& file, const std::string& name, const YAML::Node& node);
    void checkClass(SymbolDef& def, const Where& where) const;

    void parseClip(SymbolDef& def, const YAML::Node& node, const Where& where);
    std::vector<KeyDef> parseLayer(SymbolDef& def, const YAML::Node& layer, const Where& where, int& reach);
    KeyDef parseKeyframe(SymbolDef& def, const YAML::Node& node, const Where& where);
    static int frameCount(const YAML::Node& node, int reach, const Where& where);
    static std::vector<FrameLabel> parseLabels(const YAML::Node& node, int frames, const Where& where);
    static std::vector<int> parseStops(const YAML::Node& node, int frames, const Where& where);

    void parseButton(SymbolDef& def, const YAML::Node& node, const Where& where);

    std::shared_ptr<const ItemDef> parseItem(const YAML::Node& node, SymbolDef& def, const Where& where);
    void parseArt(ItemDef& item, const YAML::Node& art, const Where& where);
    static void parseText(ItemDef& item, const YAML::Node& text, const Where& where);
    static void parseShape(ItemDef& item, const YAML::Node& shape, const Where& where);
    static ChildProps parseProps(const YAML::Node& node, const Where& where);

    ArtFiles& art_;
    LibraryOptions options_;
    std::map<std::string, SymbolDef> symbols_;
};

} // namespace rt::detail
