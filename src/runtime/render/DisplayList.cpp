#include "runtime/render/DisplayList.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

#include <cairo.h>

#include "runtime/core/SimpleButton.h"
#include "runtime/core/Sprite.h"
#include "runtime/render/ArtCache.h"
#include "runtime/render/Drawing.h"
#include "runtime/render/detail/Hasher.h"
#include "runtime/render/Renderer.h"

namespace rt {

namespace {

// Anti-aliasing and strokes just outside the measured bounds (the renderer's group clips use the same).
constexpr double kPad = 2;
// Drawings this large are worth reading where they are opaque.
constexpr long long kBackdropPixels = 128 * 128;
// Merging two rectangles is worth this many extra pixels redrawn.
constexpr long long kMergeSlack = 64 * 64;

// A large rectangle of wholly opaque pixels of an ARGB or A8 raster: the largest made of whole
// kOpaqueBlock-pixel squares. Read in blocks, a backdrop at a wide screen's size costs a
// millisecond or two rather than a frame, and a rectangle a few pixels short covers as well.
constexpr int kOpaqueBlock = 4;
PixelRect largestOpaqueRect(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool a8 = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int columns = w / kOpaqueBlock, rows = h / kOpaqueBlock;
    if (!data || columns <= 0 || rows <= 0) return {};
    std::vector<int> run(static_cast<size_t>(columns) + 1, 0); // opaque blocks straight up from this row
    std::vector<unsigned char> opaque(static_cast<size_t>(columns) * kOpaqueBlock);
    std::vector<int> stack;
    PixelRect best;
    for (int by = 0; by < rows; ++by) {
        std::fill(opaque.begin(), opaque.end(), 255);
        for (int y = by * kOpaqueBlock; y < (by + 1) * kOpaqueBlock; ++y) {
            const unsigned char* row = data + static_cast<ptrdiff_t>(y) * stride;
            if (a8)
                for (size_t x = 0; x < opaque.size(); ++x) opaque[x] &= row[x];
            else
                for (size_t x = 0; x < opaque.size(); ++x)
                    opaque[x] &= static_cast<unsigned char>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
        }
        for (int bx = 0; bx < columns; ++bx) {
            unsigned char all = 255;
            for (int i = 0; i < kOpaqueBlock; ++i) all &= opaque[static_cast<size_t>(bx * kOpaqueBlock + i)];
            run[static_cast<size_t>(bx)] = all == 255 ? run[static_cast<size_t>(bx)] + 1 : 0;
        }
        // The largest rectangle under this row's histogram of runs.
        stack.clear();
        for (int x = 0; x <= columns; ++x) {
            while (!stack.empty() && run[stack.back()] >= run[x]) {
                int height = run[stack.back()];
                stack.pop_back();
                int left = stack.empty() ? 0 : stack.back() + 1;
                const PixelRect found{left * kOpaqueBlock, (by - height + 1) * kOpaqueBlock, (x - left) * kOpaqueBlock,
                                      height * kOpaqueBlock};
                if (found.area() > best.area()) best = found;
            }
            stack.push_back(x);
        }
    }
    return best;
}

// Where a drawing is opaque in its own coordinates, read once off a raster the art cache already
// holds (null when it has none or is opaque nowhere worth knowing).
std::optional<Rectangle> opaqueAreaOf(const Drawing& drawing) {
    struct Known {
        std::string elementId;
        std::optional<Rectangle> area;
    };
    static std::unordered_map<uint64_t, Known> known; // by document serial and element hash
    detail::Hasher h;
    h.add(uint64_t{drawing.document()->serial()});
    h.add(uint64_t{drawing.elementHash()});
    auto found = known.find(h.h);
    if (found != known.end() && found->second.elementId == drawing.elementId()) return found->second.area;
    if (known.size() > 4096) known.clear();
    std::optional<Rectangle> area;
    const Raster* raster = ArtCache::current().hitRaster(*drawing.document(), drawing.elementId());
    if (raster && raster->surface && raster->userToPixel.b == 0 && raster->userToPixel.c == 0) {
        PixelRect px = largestOpaqueRect(raster->surface);
        // A raster pixel in from each side: other scales put the edges elsewhere.
        if (px.width > 2 && px.height > 2)
            area = raster->userToPixel.inverted().transformRect(
                {double(px.x + 1), double(px.y + 1), double(px.width - 2), double(px.height - 2)});
    }
    known[h.h] = {drawing.elementId(), area};
    return area;
}

// The rectangle a graphics paints opaquely: a single opaque filled rectangle and nothing else.
std::optional<Rectangle> opaqueRectOf(const Graphics& g) {
    using Kind = Graphics::Command::Kind;
    const auto& c = g.commands();
    if (c.size() < 2 || c.size() > 3) return std::nullopt;
    if (c[0].kind != Kind::BeginFill || c[0].alpha < 1 || c[1].kind != Kind::Rect) return std::nullopt;
    if (c.size() == 3 && c[2].kind != Kind::EndFill) return std::nullopt;
    Rectangle r{c[1].v[0], c[1].v[1], c[1].v[2], c[1].v[3]};
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r;
}

} // namespace

bool PixelRect::intersects(const PixelRect& o) const {
    return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
}

bool PixelRect::contains(const PixelRect& o) const {
    return !empty() && x <= o.x && y <= o.y && right() >= o.right() && bottom() >= o.bottom();
}

PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    return {x0, y0, std::max(right(), o.right()) - x0, std::max(bottom(), o.bottom()) - y0};
}

PixelRect PixelRect::intersected(const PixelRect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(right(), o.right()), y1 = std::min(bottom(), o.bottom());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
// Far off any target: coordinates are clamped here so that they stay ints.
constexpr double kFar = 1 << 28;

PixelRect fromEdges(double left, double top, double right, double bottom) {
    left = std::clamp(left, -kFar, kFar), right = std::clamp(right, -kFar, kFar);
    top = std::clamp(top, -kFar, kFar), bottom = std::clamp(bottom, -kFar, kFar);
    if (right <= left || bottom <= top) return {};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

bool finite(const Rectangle& r) { return std::isfinite(r.x + r.y + r.width + r.height); }
} // namespace

PixelRect PixelRect::around(const Rectangle& r, double pad) {
    if (r.isEmpty() || !finite(r)) return {};
    return fromEdges(std::floor(r.x - pad), std::floor(r.y - pad), std::ceil(r.right() + pad),
                     std::ceil(r.bottom() + pad));
}

PixelRect PixelRect::inside(const Rectangle& r) {
    if (r.isEmpty() || !finite(r)) return {};
    return fromEdges(std::ceil(r.x), std::ceil(r.y), std::floor(r.right()), std::floor(r.bottom()));
}

void DamageRegion::add(const PixelRect& given) {
    PixelRect r = given.intersected(target_);
    if (r.empty() || whole()) return;
    for (size_t i = 0; i < rects_.size();) {
        PixelRect u = rects_[i].united(r);
        if (u.area() <= rects_[i].area() + r.area() + kMergeSlack) {
            r = u;
            rects_.erase(rects_.begin() + static_cast<long>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    rects_.push_back(r);
    while (rects_.size() > kMaxRects) {
        size_t bestI = 0, bestJ = 1;
        long long bestWaste = -1;
        for (size_t i = 0; i < rects_.size(); ++i)
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                long long waste = rects_[i].united(rects_[j]).area() - rects_[i].area() - rects_[j].area();
                if (bestWaste < 0 || waste < bestWaste) bestWaste = waste, bestI = i, bestJ = j;
            }
        rects_[bestI] = rects_[bestI].united(rects_[bestJ]);
        rects_.erase(rects_.begin() + static_cast<long>(bestJ));
    }
    if (area() > kWholeShare * target_.area()) addWhole();
}

bool DamageRegion::covers(const PixelRect& r) const {
    const PixelRect shown = r.intersected(target_);
    if (shown.empty()) return true;
    for (const auto& d : rects_)
        if (d.contains(shown)) return true;
    return false;
}

bool DamageRegion::intersects(const PixelRect& r) const {
    for (const auto& d : rects_)
        if (d.intersects(r)) return true;
    return false;
}

long long DamageRegion::area() const {
    long long sum = 0;
    for (const auto& r : rects_) sum += r.area();
    return sum;
}

// Walks a tree the way the renderer's drawChild draws it, one item per painted object; an object
// drawn through a mask is one item summing up its subtree and its mask.
class DisplayListRecorder {
public:
    DisplayListRecorder(DisplayList& list, bool maskMode = false) : list_(list), maskMode_(maskMode) {}

    void child(const DisplayObject& o, const Matrix& toDevice, double alpha, uint64_t context) {
        if (maskMode_) {
            if (!o.visible()) return;
            body(o, toDevice * o.matrix(), 1, context);
            return;
        }
        if (!o.visible() || o.isMask()) return;
        double a = alpha * o.alpha();
        if (a <= 0) return;
        a = std::min(a, 1.0);
        Matrix m = toDevice * o.matrix();
        if (flattened(m)) return;
        const DisplayObject* fadedBy = fadedBy_;
        if (o.alpha() < 1) {
            if (context == 0) fadedBy_ = &o;
            context = fadeContext(context, o); // faded as a group (or not): its items then depend on it
        }
        if (o.mask())
            masked(o, m, a, context);
        else
            content(o, m, a, context);
        fadedBy_ = fadedBy;
    }

    void body(const DisplayObject& o, const Matrix& m, double alpha, uint64_t context) {
        if (flattened(m)) return;
        content(o, m, alpha, context);
    }

private:
    static uint64_t fadeContext(uint64_t around, const DisplayObject& o) {
        detail::Hasher h;
        h.add(around);
        h.add(&o);
        h.add(o.alpha());
        return h.h;
    }

    void content(const DisplayObject& o, const Matrix& m, double alpha, uint64_t context) {
        detail::Hasher h;
        h.add(uint64_t(o.kind()));
        switch (o.kind()) {
        case DisplayKind::Button:
            if (auto state = static_cast<const SimpleButton&>(o).currentStateObject()) child(*state, m, alpha, context);
            return;
        case DisplayKind::Drawing: {
            const auto& d = static_cast<const Drawing&>(o);
            h.add(uint64_t{d.document()->serial()});
            h.add(uint64_t{d.elementHash()});
            DisplayItem& item = push(o, h, o.contentBounds(), m, alpha, context, true);
            item.toDevice = m;
            if (!maskMode_ && alpha >= 1 && context == 0 && m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0 &&
                item.bounds.area() >= kBackdropPixels) {
                item.backdrop = &d;
            }
            return;
        }
        case DisplayKind::Shape:
            graphics(o, static_cast<const Shape&>(o).graphics(), h, m, alpha, context);
            return;
        case DisplayKind::Sprite:
            graphics(o, static_cast<const Sprite&>(o).graphics(), h, m, alpha, context);
            break;
        case DisplayKind::Text:
        case DisplayKind::Bitmap:
        case DisplayKind::Container:
        case DisplayKind::Other:
            // Content only the object itself knows: it tells what it draws, if it can.
            if (Rectangle own = o.contentBounds(); !own.isEmpty()) {
                const uint64_t key = o.contentKey();
                h.add(key);
                push(o, h, own, m, alpha, context, key != 0);
            }
            break;
        }
        if (o.isContainer())
            for (const auto& c : static_cast<const DisplayObjectContainer&>(o).children())
                child(*c, m, alpha, context);
    }

    void graphics(const DisplayObject& o, const Graphics& g, detail::Hasher& h, const Matrix& m, double alpha,
                  uint64_t context) {
        if (g.empty()) return;
        h.add(g);
        DisplayItem& item = push(o, h, g.bounds(), m, alpha, context, true);
        // Opaque only where nothing fades it and it lands on whole pixels; a baked layer may
        // shift it by a fraction of a pixel, hence a pixel off each side.
        if (maskMode_ || alpha < 1 || context != 0 || m.b != 0 || m.c != 0) return;
        if (auto r = opaqueRectOf(g)) {
            PixelRect in = PixelRect::inside(m.transformRect(*r));
            if (in.width > 2 && in.height > 2) item.opaque = {in.x + 1, in.y + 1, in.width - 2, in.height - 2};
        }
    }

    void masked(const DisplayObject& o, const Matrix& m, double alpha, uint64_t context) {
        list_.hasMasks_ = true;
        // The subtree drawn whole, then the mask from wherever it is in the tree.
        DisplayList inner;
        DisplayListRecorder(inner).content(o, m, 1, 0);
        auto mask = o.mask();
        Matrix maskToDevice = m * o.concatenatedMatrix().inverted() * mask->concatenatedMatrix();
        DisplayList shape;
        DisplayListRecorder(shape, true).body(*mask, maskToDevice, 1, 0);
        detail::Hasher h;
        h.add(uint64_t{0x6d61736b});
        bool vouched = true;
        for (const auto* part : {&inner, &shape}) {
            h.add(uint64_t{part->items_.size()});
            for (const auto& item : part->items_) {
                h.add(item.key);
                h.add(uint64_t(uint32_t(item.bounds.x)) << 32 | uint32_t(item.bounds.y));
                h.add(uint64_t(uint32_t(item.bounds.width)) << 32 | uint32_t(item.bounds.height));
                vouched = vouched && item.vouched;
            }
        }
        push(o, h, o.getBounds(&o), m, alpha, context, vouched);
    }

    DisplayItem& push(const DisplayObject& o, detail::Hasher& h, const Rectangle& local, const Matrix& m, double alpha,
                      uint64_t context, bool vouched) {
        h.add(m);
        h.add(alpha);
        h.add(context);
        DisplayItem item;
        item.id = &o;
        item.key = h.h;
        item.bounds = PixelRect::around(m.transformRect(local), kPad);
        item.vouched = vouched;
        item.fadedBy = fadedBy_;
        list_.items_.push_back(item);
        return list_.items_.back();
    }

    DisplayList& list_;
    bool maskMode_;
    const DisplayObject* fadedBy_ = nullptr;
};

void DisplayList::record(const DisplayObject& object, const Matrix& toDevice) {
    DisplayListRecorder(*this).child(object, toDevice, 1, 0);
}

void DisplayList::unsettle(const DisplayObject* object, uint64_t standIn, const DamageRegion* damage) {
    for (auto& item : items_) {
        if (item.id != object) continue;
        if (item.carried) {
            // Partly drawn again: the same raster keeps its pixels whole, another does not.
            if (item.standIn != standIn) item.standIn = 0;
        } else {
            item.standIn = !damage || damage->covers(item.bounds) ? standIn : 0;
        }
        item.settled = false;
    }
}

void DisplayList::drawnExactly(const DisplayObject* object) {
    if (!hasCarried_) return;
    for (auto& item : items_)
        if (item.id == object && item.carried) item.standIn = 0; // the rest of it still a stand-in
}

size_t DisplayList::washAt(const PixelRect& target) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        const DisplayObject* faded = items_[i].fadedBy;
        if (!faded || !items_[i].bounds.contains(target)) continue;
        while (i > 0 && items_[i - 1].fadedBy == faded) --i; // its items are painted one after another
        return i;
    }
    return items_.size();
}

DisplayList DisplayList::front(size_t count) const {
    DisplayList part;
    part.items_.assign(items_.begin(), items_.begin() + static_cast<long>(std::min(count, items_.size())));
    part.hasMasks_ = hasMasks_;
    return part;
}

void DisplayList::unsettleAsIn(const DisplayList& front) {
    for (size_t i = 0; i < front.items_.size() && i < items_.size(); ++i) {
        const DisplayItem& drawn = front.items_[i];
        if (drawn.settled) continue;
        items_[i].settled = false;
        items_[i].standIn = drawn.standIn;
        items_[i].carried = drawn.carried;
    }
}

DamageRegion DisplayList::damageSince(const DisplayList& before, const PixelRect& target) {
    DamageRegion damage(target);
    hasCarried_ = false;
    for (auto& item : items_) item.settled = true, item.standIn = 0, item.carried = false; // as front() copied them
    std::unordered_map<const DisplayObject*, size_t> old;
    old.reserve(before.items_.size());
    for (size_t i = 0; i < before.items_.size(); ++i) old.emplace(before.items_[i].id, i); // the first of twins
    std::vector<char> matched(before.items_.size(), 0);
    // An item drawn earlier than one it followed is damaged: of any two that swapped, one is.
    size_t latest = 0;
    bool anyMatched = false;
    for (auto& item : items_) {
        auto found = old.find(item.id);
        if (found == old.end() || matched[found->second]) {
            damage.add(item.bounds);
            continue;
        }
        const size_t i = found->second;
        matched[i] = 1;
        const DisplayItem& was = before.items_[i];
        const bool inOrder = !anyMatched || i > latest;
        if (inOrder) latest = i, anyMatched = true;
        const bool same = inOrder && item.vouched && was.key == item.key && was.bounds == item.bounds;
        if (same && !was.settled && was.standIn != 0 && item.id->kind() == DisplayKind::Drawing &&
            !static_cast<const Drawing*>(item.id)->standInChanged(item.toDevice, was.standIn)) {
            // The same raster would stand in again: the target holds its pixels already.
            item.settled = false;
            item.standIn = was.standIn;
            item.carried = hasCarried_ = true;
        } else if (!same || !was.settled) {
            damage.add(was.bounds);
            damage.add(item.bounds);
        } else {
            item.steady = true;
            if (item.id->kind() == DisplayKind::Drawing) static_cast<const Drawing*>(item.id)->keptShown(item.toDevice);
        }
    }
    for (size_t i = 0; i < before.items_.size(); ++i)
        if (!matched[i]) damage.add(before.items_[i].bounds);
    return damage;
}

PixelRect DisplayList::opaqueCover(const PixelRect& r) const {
    for (const auto& item : items_) {
        if (!item.bounds.intersects(r)) continue;
        if (!item.opaque.empty()) return item.opaque.intersected(r);
        // Only art drawn before: its raster is there to read, none is made for this.
        if (item.backdrop && item.steady) {
            if (auto user = opaqueAreaOf(*item.backdrop)) {
                PixelRect in = PixelRect::inside(item.toDevice.transformRect(*user));
                // A pixel off each side: a baked raster may sit a fraction of a pixel away.
                if (in.width > 2 && in.height > 2) return PixelRect{in.x + 1, in.y + 1, in.width - 2, in.height - 2}.intersected(r);
            }
        }
        return {};
    }
    return {};
}

} // namespace rt
