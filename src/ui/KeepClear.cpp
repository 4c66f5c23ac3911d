#include "ui/KeepClear.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Stage.h"

namespace game {

namespace {

// How far (in stage units, down positive) an object whose stage extent is `home` must move to
// clear the band; 0 when the band does not reach it.
double clearance(const rt::Rectangle& home, const rt::Rectangle& band, double stageHeight) {
    // A band as wide as the object counts even when the object has no width (a bar popping in).
    if (home.right() < band.x || home.x > band.right()) return 0;
    const bool bandOnTop = band.y + band.height / 2 < stageHeight / 2;
    return bandOnTop ? std::max(0.0, band.bottom() + KeepClear::kGap - home.top())
                     : std::min(0.0, band.top() - KeepClear::kGap - home.bottom());
}

// The object's own drawn extent on the stage, moved by `dy` stage units; from its own bounds, so
// that a zero scale on one axis keeps the other.
std::optional<rt::Rectangle> stageExtent(const rt::DisplayObject& object, double dy) {
    const rt::Rectangle own = object.getBounds(&object);
    if (own.isEmpty()) return std::nullopt;
    const rt::Point a = object.localToGlobal({own.x, own.y});
    const rt::Point b = object.localToGlobal({own.right(), own.bottom()});
    return rt::Rectangle{std::min(a.x, b.x), std::min(a.y, b.y) + dy, std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

} // namespace

std::shared_ptr<KeepClear> KeepClear::make(Band band) {
    std::shared_ptr<KeepClear> helper(new KeepClear(std::move(band)));
    helper->addEventListener(rt::Event::ENTER_FRAME, rt::Listener(helper.get(), &KeepClear::update));
    return helper;
}

void KeepClear::keep(const std::shared_ptr<rt::DisplayObject>& object) {
    std::weak_ptr<rt::DisplayObject> weak = object;
    keep(Finder([weak] { return weak.lock(); }));
}

void KeepClear::keep(Finder find) {
    if (m_disposed || !find) return;
    Kept kept;
    kept.find = std::move(find);
    m_kept.push_back(std::move(kept));
    place(m_kept.back(), m_band ? m_band() : std::nullopt);
}

void KeepClear::update() {
    if (m_disposed) return;
    const auto band = m_band ? m_band() : std::nullopt;
    for (auto& kept : m_kept) place(kept, band);
}

void KeepClear::place(Kept& kept, const std::optional<rt::Rectangle>& band) {
    auto object = kept.find();
    if (!object) {
        kept.object.reset();
        return;
    }
    if (object != kept.object.lock() || object->y() != kept.placedY) {
        kept.object = object; // new, or moved by someone else: where it stands is its place
        kept.homeY = object->y();
    }
    double y = kept.homeY;
    auto stage = object->stage();
    auto parent = object->parent();
    if (band && stage && parent) {
        // Stage units per unit of the parent's y (its transforms scale, they do not turn).
        const double perUnit = parent->localToGlobal({0, 1}).y - parent->localToGlobal({0, 0}).y;
        auto home = stageExtent(*object, (kept.homeY - object->y()) * perUnit);
        if (home && perUnit > 0) y += clearance(*home, *band, stage->stageHeight()) / perUnit;
    }
    if (object->y() != y) object->setY(y);
    kept.placedY = object->y();
}

void KeepClear::dispose() {
    if (m_disposed) return;
    removeEventListener(rt::Event::ENTER_FRAME, rt::Listener(this, &KeepClear::update));
    for (auto& kept : m_kept)
        if (auto object = kept.object.lock(); object && object->y() == kept.placedY) object->setY(kept.homeY);
    m_kept.clear();
    m_disposed = true;
}

} // namespace game
