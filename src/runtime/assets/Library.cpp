/*
 * Turns parsed manifests into symbol definitions and builds display objects from them by name.
 * Loading reads the YAML files in sorted order, parses them, checks the references between them
 * and then gives the clips' timelines placements, whose callbacks build the children. Those
 * callbacks come back into build(), so nested symbols are made by recursion, with a per-thread
 * stack of names to stop a cycle. The library in use sits in a slot of the current runtime, and
 * the static calls go through that slot. Instances of a clip share the one timeline held in its
 * definition.
 */
#include "runtime/assets/Library.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/assets/detail/ManifestParser.h"
#include "runtime/core/Error.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/SimpleButton.h"
#include "runtime/core/Sprite.h"
#include "runtime/text/TextField.h"

namespace fs = std::filesystem;

namespace rt {

using detail::ItemDef;
using detail::KeyDef;
using detail::StateItem;
using detail::SymbolDef;
using detail::TextDef;

// Parsed symbols and the building of their instances.
struct Library::Impl : std::enable_shared_from_this<Library::Impl> {
    // Keyed by symbol name across the manifests; fromText() fills it before makeTimelines() runs.
    std::map<std::string, SymbolDef> symbols;

    // Gives every clip's timeline its placements, which build their children from this library.
    void makeTimelines();
    void placeLayer(Timeline& timeline, const std::vector<KeyDef>& keys) const;

    // `prepare` runs on the new object before a linked class's constructed() (name, placement).
    using Prepare = std::function<void(DisplayObject&)>;
    std::shared_ptr<DisplayObject> build(const std::string& name, const Prepare& prepare = {}) const;
    std::shared_ptr<DisplayObject> buildItem(const ItemDef& item, const Prepare& prepare) const;
    std::shared_ptr<DisplayObject> buildItem(const ItemDef& item) const;
    std::shared_ptr<DisplayObject> buildState(const std::vector<StateItem>& items) const;
};

namespace {

// One per runtime, reached by its type through singleton(); it holds null until install() is
// called.
struct LibrarySlot {
    std::shared_ptr<Library> library;
};

// Symbols being built on this thread, to stop a symbol that would contain itself.
thread_local std::vector<std::string> buildStack;

// Binary mode keeps the bytes as they are on disk, without newline translation.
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

// Buttons have no timeline and are skipped. Placements are appended layer by layer in manifest
// order, bottom layer first, so this runs once for a library; a second run would add each
// placement again.
void Library::Impl::makeTimelines() {
    for (auto& [name, def] : symbols)
        if (def.timeline)
            for (const auto& keys : def.layers) placeLayer(*def.timeline, keys);
}

// Turns one layer's keyframes into placements, one for each object that lives on it. Neighbouring
// keyframes are merged while they show the same item under the same name without a gap. With 10
// frames and the same art on keyframes 1 and 5, the first span ends on 4 and the second on 10,
// which gives one placement with two keyframes. If the first has a 'to' of 3, frame 4 is bare and
// a second placement begins at 5.
void Library::Impl::placeLayer(Timeline& timeline, const std::vector<KeyDef>& keys) const {
    // Weak, because the callbacks below are stored in timelines that this Impl owns: a strong
    // pointer would make a cycle and the library would never be freed. shared_from_this() needs
    // the Impl to be held by a shared_ptr already, which the Library constructor sees to.
    std::weak_ptr<const Impl> weakSelf = shared_from_this();
    std::optional<Placement> open;
    const ItemDef* openItem = nullptr;
    auto close = [&] {
        if (open) timeline.placements.push_back(std::move(*open));
        open.reset();
        openItem = nullptr;
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyDef& k = keys[i];
        int last = k.to ? *k.to : (i + 1 < keys.size() ? keys[i + 1].frame - 1 : timeline.totalFrames);
        if (k.item->kind == ItemDef::Kind::Empty) {
            // An empty keyframe ends the object before it and places nothing, so the same item
            // afterwards is a new object.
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
            // Copied into both callbacks, which keeps the item's definition alive as long as they
            // exist.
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
                // Name and properties travel as a prepare step, so that a linked class finds them
                // set when its constructed() runs.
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

// A symbol takes `prepare` along into build(), which has to run it in the middle of construction;
// other items get it once they are made. An Empty item yields null, and `prepare` is then not run.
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
        // Copies the drawing commands, so that drawing on one instance does not change the
        // definition.
        shape->graphics() = item.graphics;
        return shape;
    }
    case ItemDef::Kind::Text: {
        const TextDef& t = item.text;
        auto field = std::make_shared<TextField>();
        field->setDefaultTextFormat(t.format);
        field->setWidth(t.width);
        field->setHeight(t.height);
        // HTML text is made multiline even where the manifest does not ask for it.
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

// Wraps a state in a Sprite even for one item, so that the item's position and scale sit on the
// child and not on the state object. An empty list gives null, which is what SimpleButton receives
// for an absent 'over' or 'down'.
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

// Makes one instance; an unknown name throws. For a clip the order matters: object, `prepare`,
// stop scripts, timeline, and last the autoPlay check. Children of frame 1 are built while
// setTimeline() runs, which enters this method again through the placements with this name still
// on the stack.
std::shared_ptr<DisplayObject> Library::Impl::build(const std::string& name, const Prepare& prepare) const {
    auto it = symbols.find(name);
    if (it == symbols.end()) throw Error("the library has no symbol '" + name + "'");
    const SymbolDef& def = it->second;
    if (std::find(buildStack.begin(), buildStack.end(), name) != buildStack.end())
        throw Error(def.file + ": symbol '" + name + "': contains itself");
    // Popped by the destructor of `pop`, so the stack is restored also when a nested build throws.
    buildStack.push_back(name);
    struct Pop {
        ~Pop() { buildStack.pop_back(); }
    } pop;
    if (def.info.type == "button") {
        auto up = buildState(def.states[0]);
        // Without a 'hit' state the 'up' items serve as the hit area, built a second time so that
        // the two states are separate objects. The indexes are those parseButton() fills: 0 up, 1
        // over, 2 down, 3 hit.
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
    // Manifest frames count from 1 and frame scripts from 0: a stop on frame 5 is installed at
    // index 4.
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
    // Directory order is unspecified; sorting makes the parsing order, and so which of two errors
    // is reported first, the same on each run.
    std::sort(files.begin(), files.end());
    std::vector<std::pair<std::string, std::string>> manifests;
    for (const auto& f : files) manifests.emplace_back(f.string(), readFile(f));
    return fromText(manifests, artDir, options);
}

// The steps depend on each other. References are checked after the last file is parsed, since a
// symbol may name one from a later file. The timelines come last because their callbacks point at
// the Impl that holds the definitions.
std::shared_ptr<Library> Library::fromText(const std::vector<std::pair<std::string, std::string>>& manifests,
                                           const std::string& artDir, const LibraryOptions& options) {
    detail::ArtFiles art(artDir);
    detail::ManifestParser parser(art, options);
    for (const auto& [file, text] : manifests) parser.parseFile(file, text);
    parser.checkReferences();
    std::shared_ptr<Library> lib(new Library());
    lib->impl_->symbols = parser.take();
    lib->impl_->makeTimelines();
    return lib;
}

// Replaces the library of the current runtime; a null pointer leaves it with none.
void Library::install(std::shared_ptr<Library> library) {
    Runtime::current().singleton<LibrarySlot>()->library = std::move(library);
}

// Null also when there is no current runtime, so that callers such as prepareArtFor() can ask
// without one.
std::shared_ptr<Library> Library::installed() {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return nullptr;
    return rt->singleton<LibrarySlot>()->library;
}

// The local pointer ends with this call. The reference stays good because the runtime's slot holds
// the library, so it must not be kept past a later install().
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

// Walks the definitions without building an object. The frame filters the layers of the named
// symbol itself; symbols nested in it are taken whole, since they may play on to other frames. A
// button's states are added whatever the frame.
std::vector<ArtRef> Library::drawingsOn(const std::string& name, int frame) const {
    std::vector<ArtRef> found;
    // A drawing is told apart by document and element id; when it is placed twice, the placement
    // met first is the one returned.
    std::set<std::pair<const SvgDocument*, std::string>> seenArt;
    std::set<std::string> seenSymbols{name};
    // Each item with where its first keyframe puts it in the symbol's space.
    std::vector<std::pair<const ItemDef*, Matrix>> pending;
    // The inner placement applies first. Art at x 5 inside a symbol placed at x 10 with scale 2
    // lands at x 20.
    auto placed = [](const Matrix& outer, const ChildProps& p) {
        return outer * Matrix::compose(p.x, p.y, p.scaleX, p.scaleY, p.rotation);
    };
    auto addSymbol = [&](const SymbolDef& def, std::optional<int> onFrame, const Matrix& at) {
        for (const auto& layer : def.layers)
            for (size_t i = 0; i < layer.size(); ++i) {
                const KeyDef& key = layer[i];
                // A keyframe without an end lasts until the next one (as the timeline places it).
                const int last = key.to ? *key.to : i + 1 < layer.size() ? layer[i + 1].frame - 1 : INT_MAX;
                if (key.item && (!onFrame || (key.frame <= *onFrame && *onFrame <= last)))
                    pending.emplace_back(key.item.get(), placed(at, key.props));
            }
        for (const auto& state : def.states)
            for (const auto& part : state)
                if (part.item) pending.emplace_back(part.item.get(), placed(at, part.props));
    };
    auto root = impl_->symbols.find(name);
    if (root == impl_->symbols.end()) return found;
    addSymbol(root->second, frame, {});
    while (!pending.empty()) {
        // Copied, not referenced: pop_back() destroys the entry, and addSymbol() may reallocate
        // the vector.
        const auto [item, at] = pending.back();
        pending.pop_back();
        if (item->kind == ItemDef::Kind::Art && item->document &&
            seenArt.emplace(item->document.get(), item->element).second)
            found.push_back({item->document, item->element, at});
        // A symbol is opened once, at the first place it is met, which also ends the walk if
        // symbols refer to each other.
        if (item->kind != ItemDef::Kind::Symbol || !seenSymbols.insert(item->symbol).second) continue;
        if (auto it = impl_->symbols.find(item->symbol); it != impl_->symbols.end())
            addSymbol(it->second, std::nullopt, at);
    }
    return found;
}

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
