#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/DisplayObject.h"

namespace rt {

class SvgDocument;
struct Raster;

// A display object showing an SVG drawing (a whole file or one element of it, "#id").
// The drawing's user coordinates are the object's coordinates: SVG (0, 0) is the registration
// point. Rasterised once per scale bucket and kept in the runtime's bounded art cache.
// Shape hit tests use the drawn pixels: a point inside the box but off the paint is a miss.
class Drawing : public DisplayObject {
public:
    Drawing(std::shared_ptr<const SvgDocument> document, std::string elementId = {});

    const std::shared_ptr<const SvgDocument>& document() const { return document_; }
    const std::string& elementId() const { return elementId_; }
    // The element id hashed once, for keys built every frame.
    size_t elementHash() const { return elementHash_; }

    Rectangle contentBounds() const override;
    bool hitTestContent(const Point& local) const override;
    void paintContent(cairo_t* cr, double deviceScale) const override;
    // The same with a uniform alpha (the renderer uses it instead of a group for a lone drawing).
    void paintWithAlpha(cairo_t* cr, double deviceScale, double alpha) const;
    // Paints with `toDevice` mapping the drawing's coordinates to cr's device pixels (cr's own
    // matrix is ignored). A drawing held still is baked at its transform and blitted pixel for
    // pixel; one in motion is blitted from a raster of its rotation and scale steps, or resampled
    // from its scale bucket's raster. True when blitted exactly (or nothing to paint). Otherwise
    // `standIn` (when given) is the serial of the raster resampled, 0 when none was or a motion
    // raster stood in.
    bool paintToDevice(cairo_t* cr, const Matrix& toDevice, double alpha, uint64_t* standIn = nullptr) const;
    // Whether painting again at the same `toDevice`, held still, would show other pixels than
    // resampling raster `standIn` did: a bake of it is there now, or another raster would stand in.
    // Asks the art cache as a paint would (so what is missing gets made) and counts as one.
    bool standInChanged(const Matrix& toDevice, uint64_t standIn) const;
    // Its pixels stay on a target at `toDevice` without a paint: its bake counts as used, so that
    // it is still there once something over it changes.
    void keptShown(const Matrix& toDevice) const;

private:
    // The raster resampled at cr's matrix, or null when there is none.
    const Raster* paintResampled(cairo_t* cr, double deviceScale, double alpha) const;

    std::shared_ptr<const SvgDocument> document_;
    std::string elementId_;
    size_t elementHash_ = 0;
    // What paintToDevice saw last: a drawing whose transform changed twice running is in motion
    // (one that moves once, to stand still, is baked there and needs no motion rasters).
    mutable Matrix lastToDevice_{0, 0, 0, 0, 0, 0};
    mutable bool changedBefore_ = false;
};

// A parsed SVG file, shared by every Drawing of it. Loading a broken file throws rt::Error
// naming the file.
class SvgDocument {
public:
    // `listed` documents are what loadedFiles() gives.
    static std::shared_ptr<const SvgDocument> load(const std::string& path, bool listed = true);
    // The listed documents loaded from files that are still alive, oldest first.
    static std::vector<std::shared_ptr<const SvgDocument>> loadedFiles();
    static std::shared_ptr<const SvgDocument> fromData(const std::string& svgText, const std::string& nameForErrors);
    ~SvgDocument();

    const std::string& path() const { return path_; }
    bool hasElement(const std::string& id) const;
    // Ink bounds of the whole drawing or of one element, in user coordinates.
    Rectangle bounds(const std::string& elementId = {}) const;
    // Bounds measured on another copy of the same file, so that this one need not measure them.
    void knowBounds(const std::string& elementId, const Rectangle& measured) const;
    // Renders into cr in user coordinates (the caller sets the transform).
    void render(cairo_t* cr, const std::string& elementId = {}) const;
    // Unique per loaded document for the life of the process (keys of the art cache).
    unsigned long serial() const;

private:
    SvgDocument() = default;
    static std::shared_ptr<const SvgDocument> parse(const std::string& text, const std::string& name, bool report);
    struct Impl;
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

} // namespace rt
