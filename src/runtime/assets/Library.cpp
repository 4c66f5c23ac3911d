#include "runtime/assets/Library.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/SimpleButton.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Timeline.h"
#include "runtime/render/Drawing.h"
#include "runtime/text/TextField.h"

namespace fs = std::filesystem;

namespace rt {

namespace {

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

void checkKeys(const YAML::Node& node, const std::set<std::string>& allowed, const Where& where) {
    if (!node.IsMap()) where.fail("expected a map");
    for (const auto& kv : node) {
        std::string key = kv.first.as<std::string>();
        if (!allowed.count(key)) where.fail("unknown key '" + key + "'");
    }
}

template <class T> T value(const YAML::Node& node, const std::string& key, T fallback, const Where& where) {
    const YAML::Node v = node[key];
    if (!v) return fallback;
    try {
        return v.as<T>();
    } catch (const YAML::Exception&) {
        where.fail("'" + key + "' has a bad value '" + YAML::Dump(v) + "'");
    }
}

uint32_t colorValue(const YAML::Node& node, const std::string& key, uint32_t fallback, const Where& where) {
    const YAML::Node v = node[key];
    if (!v) return fallback;
    auto c = parseColor(v.as<std::string>());
    if (!c) where.fail("'" + key + "' is not a colour \"#rrggbb\": '" + v.as<std::string>() + "'");
    return *c;
}

std::vector<double> numbers(const YAML::Node& node, const std::string& key, size_t count, const Where& where) {
    const YAML::Node v = node[key];
    if (!v.IsSequence() || v.size() != count)
        where.fail("'" + key + "' needs a list of " + std::to_string(count) + " numbers");
    std::vector<double> out;
    for (const auto& n : v) {
        try {
            out.push_back(n.as<double>());
        } catch (const YAML::Exception&) {
            where.fail("'" + key + "' needs numbers, not '" + YAML::Dump(n) + "'");
        }
    }
    return out;
}

// "M x y L x y Q cx cy x y C c1x c1y c2x c2y x y Z", absolute coordinates, commas allowed.
void parsePath(const std::string& path, Graphics& g, const Where& where) {
    std::string text = path;
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream in(text);
    std::string token;
    char command = 0;
    double startX = 0, startY = 0;
    auto need = [&](int n) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i) {
            std::string t;
            if (!(in >> t)) where.fail("path '" + path + "': command " + command + " needs " + std::to_string(n) + " numbers");
            try {
                size_t used = 0;
                v.push_back(std::stod(t, &used));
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
        case 'Z': g.lineTo(startX, startY); break;
        default: where.fail(std::string("path '") + path + "': unknown command '" + command + "'");
        }
    }
}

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

struct StateItem {
    std::shared_ptr<const ItemDef> item;
    ChildProps props;
    std::string name;
};

struct SymbolDef {
    SymbolInfo info;
    std::string file;
    bool classLinked = false; // false for an unknown class built leniently
    std::shared_ptr<Timeline> timeline;
    std::vector<int> stops; // frames from 1 where the clip comes to rest
    bool autoPlay = true;
    std::array<std::vector<StateItem>, 4> states; // up, over, down, hit
    std::vector<std::pair<std::string, Where>> references;
};

const std::set<std::string> ITEM_KEYS = {"art", "symbol", "text", "shape", "empty"};
const std::set<std::string> PROP_KEYS = {"name", "x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha", "visible"};

} // namespace

struct Library::Impl : std::enable_shared_from_this<Library::Impl> {
    std::string artDir;
    LibraryOptions options;
    std::map<std::string, SymbolDef> symbols;
    std::map<std::string, std::shared_ptr<const SvgDocument>> documents;

    void parseFile(const std::string& file, const std::string& text);
    void parseSymbol(const std::string& file, const std::string& name, const YAML::Node& node);
    void parseClip(SymbolDef& def, const YAML::Node& node, const Where& where);
    void parseButton(SymbolDef& def, const YAML::Node& node, const Where& where);
    std::shared_ptr<const ItemDef> parseItem(const YAML::Node& node, SymbolDef& def, const Where& where);
    ChildProps parseProps(const YAML::Node& node, const Where& where) const;
    std::shared_ptr<const SvgDocument> document(const std::string& relative, const Where& where);
    void checkReferences() const;

    // `prepare` runs on the new object before a linked class's constructed() (name, placement).
    using Prepare = std::function<void(DisplayObject&)>;
    std::shared_ptr<DisplayObject> build(const std::string& name, const Prepare& prepare = {}) const;
    std::shared_ptr<DisplayObject> buildItem(const ItemDef& item, const Prepare& prepare) const;
    std::shared_ptr<DisplayObject> buildItem(const ItemDef& item) const;
    std::shared_ptr<DisplayObject> buildState(const std::vector<StateItem>& items) const;
};

namespace {

struct LibrarySlot {
    std::shared_ptr<Library> library;
};

// Symbols being built on this thread, to stop a symbol that would contain itself.
thread_local std::vector<std::string> buildStack;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(path.string() + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void applyProps(DisplayObject& o, const ChildProps& p) {
    o.setX(p.x);
    o.setY(p.y);
    o.setScaleX(p.scaleX);
    o.setScaleY(p.scaleY);
    o.setRotation(p.rotation);
    o.setAlpha(p.alpha);
    o.setVisible(p.visible);
}

} // namespace

void Library::Impl::parseFile(const std::string& file, const std::string& text) {
    YAML::Node root;
    try {
        root = YAML::Load(text);
    } catch (const YAML::ParserException& e) {
        throw Error(file + ": malformed YAML at line " + std::to_string(e.mark.line + 1) + ": " + e.msg);
    }
    Where where{file, {}, {}};
    if (root.IsNull()) return; // an empty manifest
    if (!root.IsMap()) where.fail("a manifest is a map with 'symbols:'");
    checkKeys(root, {"symbols"}, where);
    const YAML::Node list = root["symbols"];
    if (!list || list.IsNull()) return;
    if (!list.IsMap()) where.fail("'symbols' must map symbol names to definitions");
    for (const auto& kv : list) parseSymbol(file, kv.first.as<std::string>(), kv.second);
}

void Library::Impl::parseSymbol(const std::string& file, const std::string& name, const YAML::Node& node) {
    Where where{file, name, {}};
    if (auto it = symbols.find(name); it != symbols.end()) where.fail("already defined in " + it->second.file);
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
    if (!def.info.className.empty()) {
        def.classLinked = ClassRegistry::has(def.info.className);
        if (!def.classLinked) {
            if (options.strictClasses) where.fail("unknown class '" + def.info.className + "' (not in rt::ClassRegistry)");
            trace("[Library] " + file + ": symbol '" + name + "': unknown class '" + def.info.className +
                  "', built as a plain MovieClip");
        }
    }
    symbols.emplace(name, std::move(def));
}

ChildProps Library::Impl::parseProps(const YAML::Node& node, const Where& where) const {
    ChildProps p;
    p.x = value<double>(node, "x", 0, where);
    p.y = value<double>(node, "y", 0, where);
    double scale = value<double>(node, "scale", 1, where);
    p.scaleX = value<double>(node, "scaleX", scale, where);
    p.scaleY = value<double>(node, "scaleY", scale, where);
    p.rotation = value<double>(node, "rotation", 0, where);
    p.alpha = value<double>(node, "alpha", 1, where);
    p.visible = value<bool>(node, "visible", true, where);
    return p;
}

std::shared_ptr<const SvgDocument> Library::Impl::document(const std::string& relative, const Where& where) {
    if (auto it = documents.find(relative); it != documents.end()) return it->second;
    fs::path path = fs::path(artDir) / relative;
    if (!fs::is_regular_file(path)) where.fail("art file '" + relative + "' not found (looked for " + path.string() + ")");
    std::shared_ptr<const SvgDocument> doc;
    try {
        doc = SvgDocument::load(path.string());
    } catch (const Error& e) {
        where.fail("art file '" + relative + "' is not a readable SVG: " + e.what());
    }
    if (!doc) where.fail("art file '" + relative + "' is not a readable SVG");
    documents[relative] = doc;
    return doc;
}

std::shared_ptr<const ItemDef> Library::Impl::parseItem(const YAML::Node& node, SymbolDef& def, const Where& where) {
    auto item = std::make_shared<ItemDef>();
    int kinds = 0;
    for (const auto& k : ITEM_KEYS) kinds += node[k] ? 1 : 0;
    if (kinds == 0) where.fail("places no item (one of art, symbol, text, shape, empty)");
    if (kinds > 1) where.fail("places more than one item (only one of art, symbol, text, shape, empty)");
    if (const YAML::Node art = node["art"]) {
        item->kind = ItemDef::Kind::Art;
        std::string ref = art.as<std::string>();
        std::string file = ref, element;
        if (auto hash = ref.find('#'); hash != std::string::npos) {
            file = ref.substr(0, hash);
            element = ref.substr(hash + 1);
            if (element.empty()) where.fail("art '" + ref + "' names an empty element id");
        }
        item->document = document(file, where);
        if (!element.empty() && !item->document->hasElement(element))
            where.fail("art file '" + file + "' has no element with id '" + element + "'");
        item->element = element;
        item->key = "art:" + ref;
    } else if (const YAML::Node sym = node["symbol"]) {
        item->kind = ItemDef::Kind::Symbol;
        item->symbol = sym.as<std::string>();
        def.references.emplace_back(item->symbol, where);
        item->key = "symbol:" + item->symbol;
    } else if (const YAML::Node text = node["text"]) {
        item->kind = ItemDef::Kind::Text;
        Where w = where.at("text");
        if (!text.IsMap()) w.fail("expected a map of text properties");
        checkKeys(text, {"text", "html", "font", "size", "color", "bold", "italic", "underline", "align", "x", "y",
                         "width", "height", "multiline", "wordWrap", "selectable", "autoSize", "lang", "border",
                         "background", "leading"},
                  w);
        TextDef& t = item->text;
        if (text["text"] && text["html"]) w.fail("give either 'text' or 'html', not both");
        t.html = static_cast<bool>(text["html"]);
        t.content = value<std::string>(text, t.html ? "html" : "text", "", w);
        if (text["font"]) t.format.font = value<std::string>(text, "font", "", w);
        if (text["size"]) t.format.size = value<double>(text, "size", 12, w);
        if (text["color"]) t.format.color = colorValue(text, "color", 0, w);
        if (text["bold"]) t.format.bold = value<bool>(text, "bold", false, w);
        if (text["italic"]) t.format.italic = value<bool>(text, "italic", false, w);
        if (text["underline"]) t.format.underline = value<bool>(text, "underline", false, w);
        if (text["leading"]) t.format.leading = value<double>(text, "leading", 0, w);
        if (text["align"]) {
            std::string a = value<std::string>(text, "align", "left", w);
            if (a == "left") t.format.align = TextAlign::Left;
            else if (a == "center") t.format.align = TextAlign::Center;
            else if (a == "right") t.format.align = TextAlign::Right;
            else if (a == "justify") t.format.align = TextAlign::Justify;
            else w.fail("align '" + a + "' is not left, center, right or justify");
        }
        std::string autoSize = value<std::string>(text, "autoSize", "none", w);
        if (autoSize == "none") t.autoSize = TextAutoSize::None;
        else if (autoSize == "left") t.autoSize = TextAutoSize::Left;
        else if (autoSize == "center") t.autoSize = TextAutoSize::Center;
        else if (autoSize == "right") t.autoSize = TextAutoSize::Right;
        else w.fail("autoSize '" + autoSize + "' is not none, left, center or right");
        t.x = value<double>(text, "x", 0, w);
        t.y = value<double>(text, "y", 0, w);
        t.width = value<double>(text, "width", 100, w);
        t.height = value<double>(text, "height", 20, w);
        t.multiline = value<bool>(text, "multiline", false, w);
        t.wordWrap = value<bool>(text, "wordWrap", false, w);
        t.selectable = value<bool>(text, "selectable", false, w);
        t.lang = value<std::string>(text, "lang", "", w);
        if (text["border"]) t.border = colorValue(text, "border", 0, w);
        if (text["background"]) t.background = colorValue(text, "background", 0xFFFFFF, w);
        item->key = "text:" + YAML::Dump(text);
    } else if (const YAML::Node shape = node["shape"]) {
        item->kind = ItemDef::Kind::Shape;
        Where w = where.at("shape");
        if (!shape.IsMap()) w.fail("expected a map with a form (rect, roundRect, circle, ellipse, path)");
        checkKeys(shape, {"rect", "roundRect", "circle", "ellipse", "path", "fill", "fillAlpha", "line"}, w);
        Graphics& g = item->graphics;
        if (const YAML::Node line = shape["line"]) {
            if (!line.IsSequence() || line.size() < 1 || line.size() > 3)
                w.fail("'line' is [thickness, \"#rrggbb\", alpha]");
            double thickness = line[0].as<double>();
            uint32_t color = 0;
            if (line.size() > 1) {
                auto c = parseColor(line[1].as<std::string>());
                if (!c) w.fail("'line' colour is not \"#rrggbb\"");
                color = *c;
            }
            g.lineStyle(thickness, color, line.size() > 2 ? line[2].as<double>() : 1.0);
        }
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
            parsePath(shape["path"].as<std::string>(), g, w);
            ++forms;
        }
        if (forms == 0) w.fail("has no form (rect, roundRect, circle, ellipse or path)");
        if (filled) g.endFill();
        item->key = "shape:" + YAML::Dump(shape);
    } else {
        item->kind = ItemDef::Kind::Empty;
        item->key = "empty";
    }
    return item;
}

void Library::Impl::parseClip(SymbolDef& def, const YAML::Node& node, const Where& where) {
    struct Key {
        int frame;
        std::optional<int> to;
        std::string name;
        ChildProps props;
        bool tween;
        std::shared_ptr<const ItemDef> item;
        Where where;
    };
    std::vector<std::vector<Key>> layers;
    int reach = 1;
    const YAML::Node layerList = node["layers"];
    if (layerList && !layerList.IsSequence()) where.fail("'layers' must be a list (bottom first)");
    int layerNo = 0;
    for (const auto& layer : layerList) {
        ++layerNo;
        Where lw = where.at("layer " + std::to_string(layerNo));
        checkKeys(layer, {"name", "keyframes"}, lw);
        const YAML::Node kfs = layer["keyframes"];
        if (!kfs || !kfs.IsSequence()) lw.fail("needs a list of 'keyframes'");
        std::vector<Key> keys;
        int keyNo = 0;
        for (const auto& kf : kfs) {
            ++keyNo;
            Where kw = lw.at("keyframe " + std::to_string(keyNo));
            std::set<std::string> allowed = ITEM_KEYS;
            allowed.insert(PROP_KEYS.begin(), PROP_KEYS.end());
            allowed.insert({"frame", "to", "tween"});
            checkKeys(kf, allowed, kw);
            Key k{value<int>(kf, "frame", 1, kw), std::nullopt, value<std::string>(kf, "name", "", kw),
                  parseProps(kf, kw), value<bool>(kf, "tween", false, kw), parseItem(kf, def, kw), kw};
            if (kf["to"]) k.to = value<int>(kf, "to", 1, kw);
            if (k.frame < 1) kw.fail("frame " + std::to_string(k.frame) + " is before frame 1");
            if (k.to && *k.to < k.frame) kw.fail("'to' " + std::to_string(*k.to) + " is before its frame " + std::to_string(k.frame));
            if (!keys.empty() && k.frame <= keys.back().frame)
                kw.fail("frame " + std::to_string(k.frame) + " does not come after the previous keyframe's frame " +
                        std::to_string(keys.back().frame));
            if (!keys.empty() && keys.back().to && *keys.back().to >= k.frame)
                kw.fail("starts at frame " + std::to_string(k.frame) + ", inside the previous keyframe's span");
            if (k.item->kind == ItemDef::Kind::Text) {
                k.props.x += k.item->text.x;
                k.props.y += k.item->text.y;
            }
            reach = std::max({reach, k.frame, k.to.value_or(0)});
            keys.push_back(std::move(k));
        }
        layers.push_back(std::move(keys));
    }
    int frames = reach;
    if (node["frames"]) {
        frames = value<int>(node, "frames", 1, where);
        if (frames < 1) where.fail("frames must be at least 1");
        if (frames < reach) where.fail("a keyframe reaches frame " + std::to_string(reach) + ", past its " + std::to_string(frames) + " frames");
    }
    auto timeline = std::make_shared<Timeline>();
    timeline->totalFrames = frames;
    if (const YAML::Node labels = node["labels"]) {
        if (!labels.IsMap()) where.fail("'labels' maps names to frames");
        for (const auto& kv : labels) {
            std::string label = kv.first.as<std::string>();
            int frame = value<int>(labels, label, 1, where);
            if (frame < 1 || frame > frames)
                where.fail("label '" + label + "' is on frame " + std::to_string(frame) + ", outside 1.." + std::to_string(frames));
            timeline->labels.push_back({label, frame});
        }
        std::sort(timeline->labels.begin(), timeline->labels.end(), [](const FrameLabel& a, const FrameLabel& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.name < b.name;
        });
    }

    std::weak_ptr<const Impl> weakSelf = shared_from_this();
    for (const auto& keys : layers) {
        std::optional<Placement> open;
        const ItemDef* openItem = nullptr;
        auto close = [&] {
            if (open) timeline->placements.push_back(std::move(*open));
            open.reset();
            openItem = nullptr;
        };
        for (size_t i = 0; i < keys.size(); ++i) {
            const Key& k = keys[i];
            int last = k.to ? *k.to : (i + 1 < keys.size() ? keys[i + 1].frame - 1 : frames);
            if (k.item->kind == ItemDef::Kind::Empty) {
                close();
                continue;
            }
            // The same item under the same name on the next frame is the same object.
            bool continues = open && openItem->key == k.item->key && open->name == k.name && open->lastFrame + 1 == k.frame;
            if (!continues) {
                close();
                open.emplace();
                open->name = k.name;
                openItem = k.item.get();
                auto item = k.item;
                open->create = [weakSelf, item]() -> std::shared_ptr<DisplayObject> {
                    auto self = weakSelf.lock();
                    if (!self) throw Error("the symbol library was unloaded while its clips still exist");
                    return self->buildItem(*item);
                };
                open->createPlaced = [weakSelf, item](const std::string& name,
                                                      const ChildProps& props) -> std::shared_ptr<DisplayObject> {
                    auto self = weakSelf.lock();
                    if (!self) throw Error("the symbol library was unloaded while its clips still exist");
                    return self->buildItem(*item, [&](DisplayObject& o) {
                        if (!name.empty()) o.setName(name);
                        applyProps(o, props);
                    });
                };
            }
            open->keyframes.push_back({k.frame, k.props, k.tween});
            open->lastFrame = last;
        }
        close();
    }
    def.timeline = timeline;
    def.info.frames = frames;
    def.autoPlay = value<bool>(node, "autoPlay", true, where);
    if (const YAML::Node stops = node["stops"]) {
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
            if (std::find(def.stops.begin(), def.stops.end(), frame) == def.stops.end()) def.stops.push_back(frame);
        }
    }
}

void Library::Impl::parseButton(SymbolDef& def, const YAML::Node& node, const Where& where) {
    if (!def.info.className.empty()) where.fail("a button cannot have a class (linked classes are clips)");
    static const std::array<const char*, 4> names = {"up", "over", "down", "hit"};
    if (!node["up"]) where.fail("a button needs an 'up' state");
    for (size_t s = 0; s < names.size(); ++s) {
        const YAML::Node state = node[names[s]];
        if (!state) continue;
        Where sw = where.at(std::string(names[s]) + " state");
        std::vector<YAML::Node> items;
        if (state.IsSequence()) {
            for (const auto& n : state) items.push_back(n);
        } else {
            items.push_back(state);
        }
        if (items.empty()) sw.fail("has no item");
        int n = 0;
        for (const auto& itemNode : items) {
            Where iw = items.size() > 1 ? sw.at("item " + std::to_string(++n)) : sw;
            std::set<std::string> allowed = ITEM_KEYS;
            allowed.insert(PROP_KEYS.begin(), PROP_KEYS.end());
            checkKeys(itemNode, allowed, iw);
            StateItem si{parseItem(itemNode, def, iw), parseProps(itemNode, iw), value<std::string>(itemNode, "name", "", iw)};
            if (si.item->kind == ItemDef::Kind::Text) {
                si.props.x += si.item->text.x;
                si.props.y += si.item->text.y;
            }
            def.states[s].push_back(std::move(si));
        }
    }
    def.info.frames = 1;
}

void Library::Impl::checkReferences() const {
    for (const auto& [name, def] : symbols)
        for (const auto& [target, where] : def.references)
            if (!symbols.count(target)) where.fail("refers to a missing symbol '" + target + "'");
    // A symbol that contains itself, directly or through others, would never finish building.
    std::map<std::string, int> state; // 1 visiting, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        state[name] = 1;
        path.push_back(name);
        const SymbolDef& def = symbols.at(name);
        for (const auto& [target, where] : def.references) {
            if (state[target] == 1) {
                std::string cycle;
                auto from = std::find(path.begin(), path.end(), target);
                for (auto it = from; it != path.end(); ++it) cycle += *it + " > ";
                where.fail("contains itself (" + cycle + target + ")");
            }
            if (state[target] == 0) visit(target);
        }
        path.pop_back();
        state[name] = 2;
    };
    for (const auto& [name, def] : symbols)
        if (state[name] == 0) visit(name);
}

std::shared_ptr<DisplayObject> Library::Impl::buildItem(const ItemDef& item, const Prepare& prepare) const {
    if (item.kind == ItemDef::Kind::Symbol) return build(item.symbol, prepare);
    auto object = buildItem(item);
    if (object && prepare) prepare(*object);
    return object;
}

std::shared_ptr<DisplayObject> Library::Impl::buildItem(const ItemDef& item) const {
    switch (item.kind) {
    case ItemDef::Kind::Art: return std::make_shared<Drawing>(item.document, item.element);
    case ItemDef::Kind::Symbol: return build(item.symbol);
    case ItemDef::Kind::Shape: {
        auto shape = std::make_shared<Shape>();
        shape->graphics() = item.graphics;
        return shape;
    }
    case ItemDef::Kind::Text: {
        const TextDef& t = item.text;
        auto field = std::make_shared<TextField>();
        field->setDefaultTextFormat(t.format);
        field->setWidth(t.width);
        field->setHeight(t.height);
        field->setMultiline(t.multiline || t.html);
        field->setWordWrap(t.wordWrap);
        field->setSelectable(t.selectable);
        field->setLang(t.lang);
        if (t.border) {
            field->setBorder(true);
            field->setBorderColor(*t.border);
        }
        if (t.background) {
            field->setBackground(true);
            field->setBackgroundColor(*t.background);
        }
        if (t.html) field->setHtmlText(t.content);
        else field->setText(t.content);
        field->setAutoSize(t.autoSize);
        return field;
    }
    case ItemDef::Kind::Empty: break;
    }
    return nullptr;
}

std::shared_ptr<DisplayObject> Library::Impl::buildState(const std::vector<StateItem>& items) const {
    if (items.empty()) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    for (const auto& si : items) {
        auto child = buildItem(*si.item);
        if (!child) continue;
        applyProps(*child, si.props);
        if (!si.name.empty()) child->setName(si.name);
        sprite->addChild(child);
    }
    return sprite;
}

std::shared_ptr<DisplayObject> Library::Impl::build(const std::string& name, const Prepare& prepare) const {
    auto it = symbols.find(name);
    if (it == symbols.end()) throw Error("the library has no symbol '" + name + "'");
    const SymbolDef& def = it->second;
    if (std::find(buildStack.begin(), buildStack.end(), name) != buildStack.end())
        throw Error(def.file + ": symbol '" + name + "': contains itself");
    buildStack.push_back(name);
    struct Pop {
        ~Pop() { buildStack.pop_back(); }
    } pop;
    if (def.info.type == "button") {
        auto up = buildState(def.states[0]);
        auto hit = def.states[3].empty() ? buildState(def.states[0]) : buildState(def.states[3]);
        auto button = std::make_shared<SimpleButton>(up, buildState(def.states[1]), buildState(def.states[2]), hit);
        if (prepare) prepare(*button);
        return button;
    }
    std::shared_ptr<MovieClip> clip;
    if (def.classLinked) {
        clip = ClassRegistry::make(def.info.className);
        if (!clip) throw Error(def.file + ": symbol '" + name + "': class '" + def.info.className + "' made no object");
    } else {
        clip = std::make_shared<MovieClip>();
    }
    // The rests are frame scripts, installed before the timeline so that frame 1's runs on arrival;
    // a script the game sets on the same frame from constructed() on replaces them. The clip owns
    // its scripts, so they may hold it by a plain pointer.
    if (prepare) prepare(*clip);
    MovieClip* raw = clip.get();
    for (int frame : def.stops) clip->addFrameScript(frame - 1, [raw] { raw->stop(); });
    // Shows frame 1 (its children exist from here) and then runs the class's constructed().
    clip->setTimeline(def.timeline);
    // Still on frame 1 and playing means constructed() sent it nowhere: it waits there.
    if (!def.autoPlay && clip->isPlaying() && clip->currentFrame() == 1) clip->stop();
    return clip;
}

Library::Library() : impl_(std::make_shared<Impl>()) {}
Library::~Library() = default;

std::shared_ptr<Library> Library::load(const std::string& libraryDir, const std::string& artDir) {
    return load(libraryDir, artDir, LibraryOptions{});
}

std::shared_ptr<Library> Library::load(const std::string& libraryDir, const std::string& artDir,
                                       const LibraryOptions& options) {
    if (!fs::is_directory(libraryDir)) throw Error(libraryDir + ": the library folder does not exist");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(libraryDir))
        if (entry.is_regular_file() && entry.path().extension() == ".yaml") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::pair<std::string, std::string>> manifests;
    for (const auto& f : files) manifests.emplace_back(f.string(), readFile(f));
    return fromText(manifests, artDir, options);
}

std::shared_ptr<Library> Library::fromText(const std::vector<std::pair<std::string, std::string>>& manifests,
                                           const std::string& artDir, const LibraryOptions& options) {
    std::shared_ptr<Library> lib(new Library());
    Impl* impl = lib->impl_.get();
    impl->artDir = artDir;
    impl->options = options;
    for (const auto& [file, text] : manifests) impl->parseFile(file, text);
    impl->checkReferences();
    return lib;
}

void Library::install(std::shared_ptr<Library> library) {
    Runtime::current().singleton<LibrarySlot>()->library = std::move(library);
}

std::shared_ptr<Library> Library::installed() {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return nullptr;
    return rt->singleton<LibrarySlot>()->library;
}

Library& Library::current() {
    auto lib = installed();
    if (!lib) throw Error("no symbol library is installed in the current runtime (rt::Library::install)");
    return *lib;
}

std::shared_ptr<DisplayObject> Library::create(const std::string& name) { return current().build(name); }

bool Library::hasSymbol(const std::string& name) {
    auto lib = installed();
    return lib && lib->has(name);
}

std::shared_ptr<DisplayObject> Library::build(const std::string& name) const { return impl_->build(name); }

bool Library::has(const std::string& name) const { return impl_->symbols.count(name) != 0; }

std::vector<SymbolInfo> Library::symbols() const {
    std::vector<SymbolInfo> out;
    for (const auto& [name, def] : impl_->symbols) out.push_back(def.info);
    return out;
}

std::optional<SymbolInfo> Library::info(const std::string& name) const {
    auto it = impl_->symbols.find(name);
    if (it == impl_->symbols.end()) return std::nullopt;
    return it->second.info;
}

} // namespace rt
