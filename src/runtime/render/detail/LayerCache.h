#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/core/Geometry.h"
#include "runtime/render/ArtCache.h"

namespace rt {

class DisplayObject;
class DisplayObjectContainer;
class Object;

} // namespace rt

namespace rt::detail {

// Rasters of containers with many children of which only a few are added, changed or taken away
// in a frame (a pile of foam, of stickers): the raster is kept, and only the pixels under the
// children that changed are cleared and drawn again, so a frame costs one blit and those few
// children instead of a blit per child or a whole re-bake. One per runtime.
class LayerCache {
public:
    // Everything a child draws, its own placement and alpha included; 0 when it draws nothing.
    using ChildSignature = std::function<uint64_t(const DisplayObject&)>;
    // How a child came out: exactly, resampled but whole, or partly (a bake stops at the first
    // drawing it would resample).
    enum class Drawn { Exact, Resampled, Partly };
    // Draws a child into the raster, `toRaster` mapping the layer's space to the raster's pixels.
    // Unless `exact`, it draws the child whole, resampled or not.
    using ChildDraw = std::function<Drawn(cairo_t*, const DisplayObject& child, const Matrix& toRaster, bool exact)>;

    static LayerCache& current();
    // Whether a container is worth a kept raster of its own.
    static bool suits(const DisplayObjectContainer& layer);

    // The layer at device transform `m`, or nothing yet (then the caller draws it itself). A
    // layer is first baked once its transform holds and most of its children stay as they are
    // for kSteadyFrames successive frames; it is dropped again when more than half its pixels
    // would have to be redrawn, or when its transform changes (but for whole pixels).
    // `tree` sums up the whole layer: while it and the transform stay, the raster is blitted as is.
    Blit draw(const DisplayObjectContainer& layer, const Matrix& m, uint64_t tree, const ChildSignature& signature,
              const ChildDraw& drawChild);

    // Piles, not the few dozen parts of a figure, a few of which move all the time.
    static constexpr int kMinChildren = 100;
    static constexpr int kSteadyFrames = 3;
    static constexpr size_t kMaxLayers = 4;
    static constexpr int kGrowMargin = 48; // pixels added around the children when the raster grows

    size_t layers() const { return layers_.size(); }
    size_t bytes() const;
    // Children redrawn into rasters since the cache was made: what incremental drawing saves.
    size_t childrenRedrawn() const { return redrawn_; }

private:
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        bool operator==(const PixelBox&) const = default;
    };
    struct Part {
        const DisplayObject* object = nullptr;
        uint64_t signature = 0;
        PixelBox box; // in the raster's space, known once the layer is baked
    };
    struct Layer {
        std::weak_ptr<const Object> owner;
        std::array<double, 6> transform{}; // linear part and sub-pixel offset
        std::vector<Part> parts;           // as last drawn
        std::unique_ptr<Raster> raster;    // pixel (0, 0) at raster->origin, whole-pixel offset aside
        std::vector<PixelBox> pending;     // boxes of children resampled last time: drawn again
        uint64_t tree = 0;                 // the layer's signature as last drawn
        int run = 0;                       // successive frames the layer was steady enough
        uint64_t lastUse = 0;
    };
    struct Diff {
        std::vector<PixelBox> dirty;
        int changed = 0;
    };

    Layer& layerFor(const DisplayObjectContainer& layer, const std::array<double, 6>& transform);
    Diff diff(Layer& state, std::vector<Part>& parts, const DisplayObjectContainer& layer, const Matrix& toLayer);
    bool bake(Layer& state, std::vector<Part>& parts, const DisplayObjectContainer& layer, const Matrix& toLayer,
              const ChildDraw& drawChild);
    bool redraw(Layer& state, const std::vector<Part>& parts, const std::vector<PixelBox>& dirty,
                const DisplayObjectContainer& layer, const Matrix& toLayer, const ChildDraw& drawChild);
    // Clears what cr's clip leaves open and draws the `selected` parts into it; resampled ones are
    // kept pending (and all drawn again if one of them came out only partly). False, with the pixels left unfinished, when more than
    // `mostResampled` were resampled.
    bool drawParts(cairo_t* cr, const Matrix& toRaster, Layer& state, const std::vector<Part>& parts,
                   const DisplayObjectContainer& layer, const std::function<bool(const PixelBox&)>& selected,
                   const ChildDraw& drawChild, size_t mostResampled);
    static PixelBox boxOf(const DisplayObject& child, const Matrix& toLayer);
    // A clear raster over `box`, whose user space `toPixels` maps onto the device.
    static std::unique_ptr<Raster> clearRaster(const PixelBox& box, const Matrix& toPixels);
    // Drops the layers of objects gone, and the least recently drawn beyond kMaxLayers.
    void evict(const DisplayObjectContainer* keep);

    std::unordered_map<const DisplayObjectContainer*, Layer> layers_;
    uint64_t uses_ = 0;
    size_t redrawn_ = 0;
};

} // namespace rt::detail
