/*
 * Reads YAML manifests into symbol definitions and rejects what it does not understand, naming the
 * file, the symbol and the place. parseFile() runs for each manifest and adds to one shared table
 * of symbols; clips go through layers and keyframes, buttons through their states, and both end in
 * the same item and property parsing. References to other symbols are only noted on the way, so
 * checkReferences() has to run after the last file and before take() hands the table over. The
 * checks rely on Where::fail() not returning.
 */
#include "runtime/assets/detail/ManifestParser.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <type_traits>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Log.h"

namespace rt::detail {

namespace {

// parseItem() counts how many of these a placed item has and demands exactly one; placedKeys()
// allows them beside the properties.
const std::set<std::string> ITEM_KEYS = {"art", "symbol", "text", "shape", "empty"};
const std::set<std::string> PROP_KEYS = {"name", "x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha", "visible"};

// A single value as text: lists and maps where one value belongs are named, not converted.
std::string scalar(const YAML::Node& node, const std::string& what, const Where& where) {
    if (!node.IsScalar()) where.fail(what + " must be a single value, not a list or a map");
    return node.Scalar();
}

// YAML can spell infinity and not-a-number as valid doubles, so the finite check is separate from
// the conversion.
double finiteNumber(const YAML::Node& node, const std::string& what, const Where& where) {
    double d = 0;
    if (!node.IsScalar() || !YAML::convert<double>::decode(node, d))
        where.fail(what + " needs a number, not '" + YAML::Dump(node) + "'");
    if (!std::isfinite(d)) where.fail(what + " needs a finite number, not '" + YAML::Dump(node) + "'");
    return d;
}

// Refuses unknown keys, so that a misspelt property is an error instead of a silently used
// default. A node that is not a map, such as a blank entry in a list, fails too.
void checkKeys(const YAML::Node& node, const std::set<std::string>& allowed, const Where& where) {
    if (!node.IsMap()) where.fail("expected a map");
    for (const auto& kv : node) {
        std::string key = scalar(kv.first, "a key", where);
        if (!allowed.count(key)) where.fail("unknown key '" + key + "'");
    }
}

// The keys of a placed item: the item, its properties and `extra`.
std::set<std::string> placedKeys(std::initializer_list<std::string> extra = {}) {
    std::set<std::string> allowed = ITEM_KEYS;
    allowed.insert(PROP_KEYS.begin(), PROP_KEYS.end());
    allowed.insert(extra);
    return allowed;
}

// The fallback stands for a missing key only. A key written with no value is a defined null node,
// which is not a scalar and therefore fails. Doubles take the finiteNumber() path; other types go
// through the YAML conversion directly.
template <class T> T value(const YAML::Node& node, const std::string& key, T fallback, const Where& where) {
    const YAML::Node v = node[key];
    if (!v) return fallback;
    if constexpr (std::is_same_v<T, double>) {
        return finiteNumber(v, "'" + key + "'", where);
    } else {
        T out{};
        if (!v.IsScalar() || !YAML::convert<T>::decode(v, out))
            where.fail("'" + key + "' has a bad value '" + YAML::Dump(v) + "'");
        return out;
    }
}

// The colour has to be quoted in the manifest: after a space, a bare # starts a YAML comment, the
// value becomes null and scalar() refuses it.
uint32_t colorValue(const YAML::Node& node, const std::string& key, uint32_t fallback, const Where& where) {
    const YAML::Node v = node[key];
    if (!v) return fallback;
    const std::string text = scalar(v, "'" + key + "'", where);
    auto c = parseColor(text);
    if (!c) where.fail("'" + key + "' is not a colour \"#rrggbb\": '" + text + "'");
    return *c;
}

// The count must match exactly; a missing key is not a sequence and fails with the same message.
std::vector<double> numbers(const YAML::Node& node, const std::string& key, size_t count, const Where& where) {
    const YAML::Node v = node[key];
    if (!v.IsSequence() || v.size() != count)
        where.fail("'" + key + "' needs a list of " + std::to_string(count) + " numbers");
    std::vector<double> out;
    for (const auto& n : v) out.push_back(finiteNumber(n, "'" + key + "'", where));
    return out;
}

// "M x y L x y Q cx cy x y C c1x c1y c2x c2y x y Z", absolute coordinates, commas allowed.
void parsePath(const std::string& path, Graphics& g, const Where& where) {
    std::string text = path;
    // With commas turned to blanks the text splits on whitespace alone, so a command and its first
    // number need a separator: "M 10 20" is read, "M10 20" is refused.
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream in(text);
    std::string token;
    char command = 0;
    // Start of the latest M, which Z returns to.
    double startX = 0, startY = 0;
    // Reads the next `n` tokens as numbers. A command's numbers are not repeated implicitly: in "M
    // 0 0 10 10" the third number is met where a command is expected, and the path fails.
    auto need = [&](int n) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i) {
            std::string t;
            if (!(in >> t)) where.fail("path '" + path + "': command " + command + " needs " + std::to_string(n) + " numbers");
            try {
                size_t used = 0;
                v.push_back(std::stod(t, &used));
                // stod() stops at the first character it cannot use, so "10px" would pass as 10;
                // comparing the used length refuses it. The throw lands in the catch below and
                // shares its message.
                if (used != t.size()) throw std::invalid_argument(t);
            } catch (const std::exception&) {
                where.fail("path '" + path + "': '" + t + "' is not a number");
            }
        }
        return v;
    };
    while (in >> token) {
        if (token.size() != 1 || !std::isalpha(static_cast<unsigned char>(token[0])))
            where.fail("path '" + path + "': expected a command (M, L, Q, C, Z), found '" + token + "'");
        // Lower case is accepted but means the same as upper case, so "l 5 5" goes to the point
        // 5,5 and not 5 further on.
        command = static_cast<char>(std::toupper(static_cast<unsigned char>(token[0])));
        switch (command) {
        case 'M': {
            auto v = need(2);
            g.moveTo(v[0], v[1]);
            startX = v[0];
            startY = v[1];
            break;
        }
        case 'L': {
            auto v = need(2);
            g.lineTo(v[0], v[1]);
            break;
        }
        case 'Q': {
            auto v = need(4);
            g.curveTo(v[0], v[1], v[2], v[3]);
            break;
        }
        case 'C': {
            auto v = need(6);
            g.cubicCurveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        }
        // Closes with a straight line: "M 0 0 L 10 0 L 10 10 Z" draws a last side from 10,10 to
        // 0,0.
        case 'Z': g.lineTo(startX, startY); break;
        default: where.fail(std::string("path '") + path + "': unknown command '" + command + "'");
        }
    }
}

// The names are matched exactly, in lower case; a missing key reads as "left".
TextAlign alignValue(const YAML::Node& text, const Where& where) {
    std::string a = value<std::string>(text, "align", "left", where);
    if (a == "left") return TextAlign::Left;
    if (a == "center") return TextAlign::Center;
    if (a == "right") return TextAlign::Right;
    if (a == "justify") return TextAlign::Justify;
    where.fail("align '" + a + "' is not left, center, right or justify");
}

TextAutoSize autoSizeValue(const YAML::Node& text, const Where& where) {
    std::string autoSize = value<std::string>(text, "autoSize", "none", where);
    if (autoSize == "none") return TextAutoSize::None;
    if (autoSize == "left") return TextAutoSize::Left;
    if (autoSize == "center") return TextAutoSize::Center;
    if (autoSize == "right") return TextAutoSize::Right;
    where.fail("autoSize '" + autoSize + "' is not none, left, center or right");
}

// A text item's box offset moves the placed field (its props are the box's corner).
void offsetText(const ItemDef& item, ChildProps& props) {
    // An item at x 10 whose text box has x 4 is placed at x 14. This needs the item and its
    // properties parsed already, so both callers do it last.
    if (item.kind != ItemDef::Kind::Text) return;
    props.x += item.text.x;
    props.y += item.text.y;
}

} // namespace

// Adds one manifest's symbols to the table. Problems are caught from the outside in: YAML syntax,
// then the shape of the document, then each symbol.
void ManifestParser::parseFile(const std::string& file, const std::string& text) {
    YAML::Node root;
    try {
        root = YAML::Load(text);
    } catch (const YAML::ParserException& e) {
        // The parser's mark counts lines from 0, people from 1.
        throw Error(file + ": malformed YAML at line " + std::to_string(e.mark.line + 1) + ": " + e.msg);
    }
    // Knows only the file so far; parseSymbol() makes one with the symbol's name, and at() adds
    // the layer, keyframe or item.
    Where where{file, {}, {}};
    // A cut-off or blanked manifest is named itself, not the manifests that use its symbols.
    const char* empty = "the manifest is empty (it should map 'symbols:' to definitions; 'symbols: {}' if it has none)";
    // A text with nothing but blanks or comments also loads as null.
    if (root.IsNull()) where.fail(empty);
    if (!root.IsMap()) where.fail("a manifest is a map with 'symbols:'");
    checkKeys(root, {"symbols"}, where);
    const YAML::Node list = root["symbols"];
    if (!list || list.IsNull()) where.fail(empty);
    if (!list.IsMap()) where.fail("'symbols' must map symbol names to definitions");
    for (const auto& kv : list) {
        const std::string name = scalar(kv.first, "a symbol name", where);
        try {
            parseSymbol(file, name, kv.second);
        } catch (const YAML::Exception& e) {
            // The checks above name every known problem; this keeps any other one named too.
            Where{file, name, {}}.fail("unreadable value (" + e.msg + ")");
        }
    }
}

// Parses one definition and stores it only when it is complete. Names are shared by the manifests
// of a library, so a second definition is refused even from another file. The type is read first
// because it decides which keys are allowed.
void ManifestParser::parseSymbol(const std::string& file, const std::string& name, const YAML::Node& node) {
    Where where{file, name, {}};
    if (auto it = symbols_.find(name); it != symbols_.end()) where.fail("already defined in " + it->second.file);
    if (!node.IsMap()) where.fail("a symbol is a map (class, frames, labels, layers, or a button's states)");
    SymbolDef def;
    def.file = file;
    def.info.name = name;
    def.info.type = value<std::string>(node, "type", "clip", where);
    def.info.className = value<std::string>(node, "class", "", where);
    if (def.info.type == "clip") {
        checkKeys(node, {"type", "class", "frames", "labels", "layers", "stops", "autoPlay"}, where);
        parseClip(def, node, where);
    } else if (def.info.type == "button") {
        checkKeys(node, {"type", "up", "over", "down", "hit"}, where);
        parseButton(def, node, where);
    } else {
        where.fail("unknown type '" + def.info.type + "' (clip or button)");
    }
    checkClass(def, where);
    symbols_.emplace(name, std::move(def));
}

// Sets `classLinked`, which decides whether Library builds the registered class or a plain
// MovieClip. Classes therefore have to be registered before the manifests are parsed. With strict
// classes off, an unknown name stays in the symbol's info but leaves the flag false.
void ManifestParser::checkClass(SymbolDef& def, const Where& where) const {
    if (def.info.className.empty()) return;
    def.classLinked = ClassRegistry::has(def.info.className);
    if (def.classLinked) return;
    if (options_.strictClasses) where.fail("unknown class '" + def.info.className + "' (not in rt::ClassRegistry)");
    trace("[Library] " + def.file + ": symbol '" + def.info.name + "': unknown class '" + def.info.className +
          "', built as a plain MovieClip");
}

// ---- clips ------------------------------------------------------------------------------------

void ManifestParser::parseClip(SymbolDef& def, const YAML::Node& node, const Where& where) {
    // Highest frame touched by a keyframe, raised by parseLayer(). It starts at 1, so that a clip
    // without layers still has one frame.
    int reach = 1;
    const YAML::Node layerList = node["layers"];
    if (layerList && !layerList.IsSequence()) where.fail("'layers' must be a list (bottom first)");
    int layerNo = 0;
    for (const auto& layer : layerList)
        def.layers.push_back(parseLayer(def, layer, where.at("layer " + std::to_string(++layerNo)), reach));
    // Settled before labels and stops are read, because both are checked against it.
    const int frames = frameCount(node, reach, where);
    // Gets its length and labels here; its placements are added later by
    // Library::Impl::makeTimelines(), once the whole set is parsed.
    def.timeline = std::make_shared<Timeline>();
    def.timeline->totalFrames = frames;
    def.timeline->labels = parseLabels(node, frames, where);
    def.info.frames = frames;
    def.autoPlay = value<bool>(node, "autoPlay", true, where);
    def.stops = parseStops(node, frames, where);
}

// Returns the keyframes in strictly rising order with no overlap, which placeLayer() relies on
// when it takes the next keyframe's frame minus 1 as the end of a span. Gaps are allowed and show
// nothing.
std::vector<KeyDef> ManifestParser::parseLayer(SymbolDef& def, const YAML::Node& layer, const Where& where, int& reach) {
    checkKeys(layer, {"name", "keyframes"}, where);
    const YAML::Node kfs = layer["keyframes"];
    if (!kfs || !kfs.IsSequence()) where.fail("needs a list of 'keyframes'");
    std::vector<KeyDef> keys;
    int keyNo = 0;
    for (const auto& kf : kfs) {
        Where kw = where.at("keyframe " + std::to_string(++keyNo));
        KeyDef k = parseKeyframe(def, kf, kw);
        if (!keys.empty() && k.frame <= keys.back().frame)
            kw.fail("frame " + std::to_string(k.frame) + " does not come after the previous keyframe's frame " +
                    std::to_string(keys.back().frame));
        // Spans include their last frame: after a keyframe from 1 to 4, the next may start at 5
        // but not at 4.
        if (!keys.empty() && keys.back().to && *keys.back().to >= k.frame)
            kw.fail("starts at frame " + std::to_string(k.frame) + ", inside the previous keyframe's span");
        // Both ends count. Keyframes at 1 and at 5 with a 'to' of 12 give a reach of 12; without
        // the 'to' it is 5.
        reach = std::max({reach, k.frame, k.to.value_or(0)});
        keys.push_back(std::move(k));
    }
    return keys;
}

KeyDef ManifestParser::parseKeyframe(SymbolDef& def, const YAML::Node& kf, const Where& where) {
    checkKeys(kf, placedKeys({"frame", "to", "tween"}), where);
    // A missing 'frame' means 1, so it can be left out on a layer's first keyframe; on a later one
    // it fails the order check in parseLayer().
    KeyDef k{value<int>(kf, "frame", 1, where), std::nullopt, value<std::string>(kf, "name", "", where),
             parseProps(kf, where), value<bool>(kf, "tween", false, where), parseItem(kf, def, where)};
    // Left unset when absent, which means "until the next keyframe or the end of the clip" and is
    // worked out when the layer is placed.
    if (kf["to"]) k.to = value<int>(kf, "to", 1, where);
    if (k.frame < 1) where.fail("frame " + std::to_string(k.frame) + " is before frame 1");
    if (k.to && *k.to < k.frame)
        where.fail("'to' " + std::to_string(*k.to) + " is before its frame " + std::to_string(k.frame));
    offsetText(*k.item, k.props);
    return k;
}

// 'frames' can lengthen a clip past its last keyframe but not cut it. With a reach of 8, leaving
// it out gives 8, a value of 10 gives 10, and 5 is an error.
int ManifestParser::frameCount(const YAML::Node& node, int reach, const Where& where) {
    if (!node["frames"]) return reach;
    const int frames = value<int>(node, "frames", 1, where);
    if (frames < 1) where.fail("frames must be at least 1");
    if (frames < reach)
        where.fail("a keyframe reaches frame " + std::to_string(reach) + ", past its " + std::to_string(frames) + " frames");
    return frames;
}

// Labels must lie within the clip, from 1 to `frames`. Two labels may share a frame.
std::vector<FrameLabel> ManifestParser::parseLabels(const YAML::Node& node, int frames, const Where& where) {
    std::vector<FrameLabel> out;
    const YAML::Node labels = node["labels"];
    if (!labels) return out;
    if (!labels.IsMap()) where.fail("'labels' maps names to frames");
    for (const auto& kv : labels) {
        std::string label = scalar(kv.first, "a label name", where);
        int frame = value<int>(labels, label, 1, where);
        if (frame < 1 || frame > frames)
            where.fail("label '" + label + "' is on frame " + std::to_string(frame) + ", outside 1.." + std::to_string(frames));
        out.push_back({label, frame});
    }
    // A map keeps no useful order, so labels are sorted by frame; the name breaks ties and makes
    // the result definite.
    std::sort(out.begin(), out.end(), [](const FrameLabel& a, const FrameLabel& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.name < b.name;
    });
    return out;
}

std::vector<int> ManifestParser::parseStops(const YAML::Node& node, int frames, const Where& where) {
    std::vector<int> out;
    const YAML::Node stops = node["stops"];
    if (!stops) return out;
    if (!stops.IsSequence()) where.fail("'stops' must be a list of frames");
    for (const auto& n : stops) {
        int frame = 0;
        try {
            frame = n.as<int>();
        } catch (const YAML::Exception&) {
            where.fail("'stops' needs frame numbers, not '" + YAML::Dump(n) + "'");
        }
        if (frame < 1 || frame > frames)
            where.fail("stop on frame " + std::to_string(frame) + ", outside 1.." + std::to_string(frames));
        // A repeated frame is dropped, so that build() installs one stop script on it. The order
        // stays that of the manifest.
        if (std::find(out.begin(), out.end(), frame) == out.end()) out.push_back(frame);
    }
    return out;
}

// ---- buttons ----------------------------------------------------------------------------------

void ManifestParser::parseButton(SymbolDef& def, const YAML::Node& node, const Where& where) {
    if (!def.info.className.empty()) where.fail("a button cannot have a class (linked classes are clips)");
    static const std::array<const char*, 4> names = {"up", "over", "down", "hit"};
    if (!node["up"]) where.fail("a button needs an 'up' state");
    // The position in `names` is the index into `def.states`, and Library::Impl::build() reads the
    // states by number, so the order here must not change alone.
    for (size_t s = 0; s < names.size(); ++s) {
        const YAML::Node state = node[names[s]];
        if (!state) continue;
        Where sw = where.at(std::string(names[s]) + " state");
        std::vector<YAML::Node> items;
        // A state may be a list of items or, for a single item, the bare map; both become a list
        // here.
        if (state.IsSequence()) {
            for (const auto& n : state) items.push_back(n);
        } else {
            items.push_back(state);
        }
        // Leaving out 'over', 'down' or 'hit' is fine and skipped above, but a state written as an
        // empty list is an error.
        if (items.empty()) sw.fail("has no item");
        int n = 0;
        for (const auto& itemNode : items) {
            // Items are numbered in messages only when the state has more than one.
            Where iw = items.size() > 1 ? sw.at("item " + std::to_string(++n)) : sw;
            checkKeys(itemNode, placedKeys(), iw);
            StateItem si{parseItem(itemNode, def, iw), parseProps(itemNode, iw), value<std::string>(itemNode, "name", "", iw)};
            offsetText(*si.item, si.props);
            def.states[s].push_back(std::move(si));
        }
    }
    def.info.frames = 1;
}

// ---- items ------------------------------------------------------------------------------------

ChildProps ManifestParser::parseProps(const YAML::Node& node, const Where& where) {
    ChildProps p;
    p.x = value<double>(node, "x", 0, where);
    p.y = value<double>(node, "y", 0, where);
    // 'scale' is the default for both axes and either can override it: scale 2 with scaleY 3 gives
    // 2 across and 3 down.
    double scale = value<double>(node, "scale", 1, where);
    p.scaleX = value<double>(node, "scaleX", scale, where);
    p.scaleY = value<double>(node, "scaleY", scale, where);
    p.rotation = value<double>(node, "rotation", 0, where);
    p.alpha = value<double>(node, "alpha", 1, where);
    p.visible = value<bool>(node, "visible", true, where);
    return p;
}

// Parses the one thing a keyframe or button state places. Each branch also sets `key`, the
// identity placeLayer() compares to decide whether the next keyframe continues the same object;
// the prefix keeps the kinds apart. `def` is passed in to collect references to other symbols.
std::shared_ptr<const ItemDef> ManifestParser::parseItem(const YAML::Node& node, SymbolDef& def, const Where& where) {
    auto item = std::make_shared<ItemDef>();
    int kinds = 0;
    // Presence is what counts, not the value: 'empty' selects the empty item whatever is written
    // after it.
    for (const auto& k : ITEM_KEYS) kinds += node[k] ? 1 : 0;
    if (kinds == 0) where.fail("places no item (one of art, symbol, text, shape, empty)");
    if (kinds > 1) where.fail("places more than one item (only one of art, symbol, text, shape, empty)");
    if (const YAML::Node art = node["art"]) {
        parseArt(*item, art, where);
    } else if (const YAML::Node sym = node["symbol"]) {
        item->kind = ItemDef::Kind::Symbol;
        item->symbol = scalar(sym, "'symbol'", where);
        // Kept with its place, because the target may be defined in a file not yet parsed;
        // checkReferences() can then still name this spot.
        def.references.emplace_back(item->symbol, where);
        item->key = "symbol:" + item->symbol;
    } else if (const YAML::Node text = node["text"]) {
        parseText(*item, text, where.at("text"));
    } else if (const YAML::Node shape = node["shape"]) {
        parseShape(*item, shape, where.at("shape"));
    } else {
        item->kind = ItemDef::Kind::Empty;
        item->key = "empty";
    }
    return item;
}

// Splits the reference at the first '#': "pet.svg#head" is the element "head" of pet.svg. Without
// a '#' no element id is looked up. Both the file and the id are checked now, so a missing one
// fails at load and not when the symbol is first shown.
void ManifestParser::parseArt(ItemDef& item, const YAML::Node& art, const Where& where) {
    item.kind = ItemDef::Kind::Art;
    std::string ref = scalar(art, "'art'", where);
    std::string file = ref, element;
    if (auto hash = ref.find('#'); hash != std::string::npos) {
        file = ref.substr(0, hash);
        element = ref.substr(hash + 1);
        if (element.empty()) where.fail("art '" + ref + "' names an empty element id");
    }
    item.document = art_.document(file, where);
    if (!element.empty() && !item.document->hasElement(element))
        where.fail("art file '" + file + "' has no element with id '" + element + "'");
    item.element = element;
    item.key = "art:" + ref;
}

// Fills the text definition that Library::Impl::buildItem() turns into a TextField.
void ManifestParser::parseText(ItemDef& item, const YAML::Node& text, const Where& w) {
    item.kind = ItemDef::Kind::Text;
    if (!text.IsMap()) w.fail("expected a map of text properties");
    checkKeys(text, {"text", "html", "font", "size", "color", "bold", "italic", "underline", "align", "x", "y",
                     "width", "height", "multiline", "wordWrap", "selectable", "autoSize", "lang", "border",
                     "background", "leading"},
              w);
    TextDef& t = item.text;
    if (text["text"] && text["html"]) w.fail("give either 'text' or 'html', not both");
    t.html = static_cast<bool>(text["html"]);
    // With neither 'text' nor 'html' the field starts empty, which suits one that the game fills
    // later.
    t.content = value<std::string>(text, t.html ? "html" : "text", "", w);
    // Format fields are touched only when the manifest names them, so the others stay as the
    // format was constructed; the fallbacks passed in these guarded lines are not reached.
    if (text["font"]) t.format.font = value<std::string>(text, "font", "", w);
    if (text["size"]) t.format.size = value<double>(text, "size", 12, w);
    if (text["color"]) t.format.color = colorValue(text, "color", 0, w);
    if (text["bold"]) t.format.bold = value<bool>(text, "bold", false, w);
    if (text["italic"]) t.format.italic = value<bool>(text, "italic", false, w);
    if (text["underline"]) t.format.underline = value<bool>(text, "underline", false, w);
    if (text["leading"]) t.format.leading = value<double>(text, "leading", 0, w);
    if (text["align"]) t.format.align = alignValue(text, w);
    t.autoSize = autoSizeValue(text, w);
    t.x = value<double>(text, "x", 0, w);
    t.y = value<double>(text, "y", 0, w);
    t.width = value<double>(text, "width", 100, w);
    t.height = value<double>(text, "height", 20, w);
    t.multiline = value<bool>(text, "multiline", false, w);
    t.wordWrap = value<bool>(text, "wordWrap", false, w);
    t.selectable = value<bool>(text, "selectable", false, w);
    t.lang = value<std::string>(text, "lang", "", w);
    // The colour doubles as the switch: setting it turns the border on when the field is built,
    // and 'background' works the same way.
    if (text["border"]) t.border = colorValue(text, "border", 0, w);
    if (text["background"]) t.background = colorValue(text, "background", 0xFFFFFF, w);
    // The whole text map is the identity, so two keyframes keep one field only if their text
    // properties match; a change of wording makes a new field.
    item.key = "text:" + YAML::Dump(text);
}

// Records the shape's drawing commands, which each instance later copies. Line and fill come first
// because they apply to what is drawn after them. Several forms may be given together; they are
// drawn in the order of the code, rect first and path last, not in the order of the manifest.
void ManifestParser::parseShape(ItemDef& item, const YAML::Node& shape, const Where& w) {
    item.kind = ItemDef::Kind::Shape;
    if (!shape.IsMap()) w.fail("expected a map with a form (rect, roundRect, circle, ellipse, path)");
    checkKeys(shape, {"rect", "roundRect", "circle", "ellipse", "path", "fill", "fillAlpha", "line"}, w);
    Graphics& g = item.graphics;
    if (const YAML::Node line = shape["line"]) {
        // Colour and alpha may be left off the end: [2] is a line of thickness 2 in colour 0 with
        // alpha 1.
        if (!line.IsSequence() || line.size() < 1 || line.size() > 3) w.fail("'line' is [thickness, \"#rrggbb\", alpha]");
        double thickness = finiteNumber(line[0], "'line' thickness", w);
        uint32_t color = 0;
        if (line.size() > 1) {
            auto c = parseColor(scalar(line[1], "'line' colour", w));
            if (!c) w.fail("'line' colour is not \"#rrggbb\"");
            color = *c;
        }
        g.lineStyle(thickness, color, line.size() > 2 ? finiteNumber(line[2], "'line' alpha", w) : 1.0);
    }
    // 'fillAlpha' is read only when there is a 'fill'; alone it has no effect.
    bool filled = static_cast<bool>(shape["fill"]);
    if (filled) g.beginFill(colorValue(shape, "fill", 0, w), value<double>(shape, "fillAlpha", 1, w));
    int forms = 0;
    if (shape["rect"]) {
        auto v = numbers(shape, "rect", 4, w);
        g.drawRect(v[0], v[1], v[2], v[3]);
        ++forms;
    }
    if (shape["roundRect"]) {
        auto v = numbers(shape, "roundRect", 5, w);
        // The manifest gives a corner radius, while drawRoundRect() takes the full width of the
        // corner ellipse: a radius of 6 is passed as 12.
        g.drawRoundRect(v[0], v[1], v[2], v[3], v[4] * 2);
        ++forms;
    }
    if (shape["circle"]) {
        auto v = numbers(shape, "circle", 3, w);
        g.drawCircle(v[0], v[1], v[2]);
        ++forms;
    }
    if (shape["ellipse"]) {
        auto v = numbers(shape, "ellipse", 4, w);
        g.drawEllipse(v[0], v[1], v[2], v[3]);
        ++forms;
    }
    if (shape["path"]) {
        parsePath(scalar(shape["path"], "'path'", w), g, w);
        ++forms;
    }
    if (forms == 0) w.fail("has no form (rect, roundRect, circle, ellipse or path)");
    if (filled) g.endFill();
    // As for text, the identity is the whole map, so a changed number or colour makes a new object
    // on the next keyframe.
    item.key = "shape:" + YAML::Dump(shape);
}

// ---- references -------------------------------------------------------------------------------

void ManifestParser::checkReferences() const {
    // Missing targets are ruled out first, which lets the walk below use at() without a further
    // check.
    for (const auto& [name, def] : symbols_)
        for (const auto& [target, where] : def.references)
            if (!symbols_.count(target)) where.fail("refers to a missing symbol '" + target + "'");
    // A symbol that contains itself, directly or through others, would never finish building.
    std::map<std::string, int> state; // 1 visiting, 2 done
    // The chain of symbols being visited, kept to spell out a cycle in the error.
    std::vector<std::string> path;
    // Depth-first walk. A target that is still being visited lies on the current path and so
    // closes a cycle; one that is done is not entered again, so each symbol is expanded once.
    // References count on whatever frame or state they stand, so a symbol that places itself on a
    // late frame is refused too.
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        state[name] = 1;
        path.push_back(name);
        const SymbolDef& def = symbols_.at(name);
        for (const auto& [target, where] : def.references) {
            if (state[target] == 1) {
                std::string cycle;
                // Starts at the target and leaves out what led to it: on the path a, b, c with c
                // referring to b, the message shows "b > c > b".
                auto from = std::find(path.begin(), path.end(), target);
                for (auto it = from; it != path.end(); ++it) cycle += *it + " > ";
                where.fail("contains itself (" + cycle + target + ")");
            }
            if (state[target] == 0) visit(target);
        }
        path.pop_back();
        state[name] = 2;
    };
    for (const auto& [name, def] : symbols_)
        if (state[name] == 0) visit(name);
}

} // namespace rt::detail
