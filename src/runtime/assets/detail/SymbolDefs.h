#pragma once
#ifndef PUPPY_INSIDE_RT_ASSETS
#error "runtime/assets/detail/ is internal to rt_assets"
#endif
// The library's parsed manifests: what the parser makes and the library builds from. Internal to
// runtime/assets.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/assets/Library.h"
#include "runtime/core/Error.h"
#include "runtime/core/Graphics.h"
#include "runtime/core/Timeline.h"
#include "runtime/render/Drawing.h"
#include "runtime/text/TextFormat.h"

namespace rt::detail {

// Where a problem is: every load error names the manifest file and the symbol.
struct Where {
    std::string file;
    std::string symbol;
    std::string place; // "layer 2, keyframe 1" etc.
    [[noreturn]] void fail(const std::string& problem) const {
        std::string text = file;
        if (!symbol.empty()) text += ": symbol '" + symbol + "'";
        if (!place.empty()) text += ", " + place;
        throw Error(text + ": " + problem);
    }
    Where at(const std::string& more) const {
        Where w = *this;
        w.place = place.empty() ? more : place + ", " + more;
        return w;
    }
};

struct TextDef {
    TextFormat format;
    std::string content;
    bool html = false;
    double x = 0, y = 0, width = 100, height = 20;
    bool multiline = false, wordWrap = false, selectable = false;
    TextAutoSize autoSize = TextAutoSize::None;
    std::string lang;
    std::optional<uint32_t> border, background;
};

struct ItemDef {
    enum class Kind { Art, Symbol, Text, Shape, Empty };
    Kind kind = Kind::Empty;
    std::shared_ptr<const SvgDocument> document;
    std::string element;
    std::string symbol;
    TextDef text;
    Graphics graphics;
    std::string key; // identity for instance continuity
};

// An item of a button state.
struct StateItem {
    std::shared_ptr<const ItemDef> item;
    ChildProps props;
    std::string name;
};

// A keyframe of a clip's layer, as written.
struct KeyDef {
    int frame;
    std::optional<int> to;
    std::string name;
    ChildProps props;
    bool tween;
    std::shared_ptr<const ItemDef> item;
};

struct SymbolDef {
    SymbolInfo info;
    std::string file;
    bool classLinked = false; // false for an unknown class built leniently
    std::shared_ptr<Timeline> timeline; // frames and labels from the parser, placements from the library
    std::vector<std::vector<KeyDef>> layers; // bottom first
    std::vector<int> stops; // frames from 1 where the clip comes to rest
    bool autoPlay = true;
    std::array<std::vector<StateItem>, 4> states; // up, over, down, hit
    std::vector<std::pair<std::string, Where>> references;
};

} // namespace rt::detail
