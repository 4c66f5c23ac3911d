#pragma once
#include <memory>
#include <string>

#include "runtime/core/DisplayObject.h"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class Stage;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const;
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Draws display trees with Cairo: transforms, alpha, visibility, masks, buttons' current states
// and every object's own content (paintContent). Objects that are some other object's mask are
// not drawn themselves.
class Renderer {
public:
    explicit Renderer(cairo_t* cr) : cr_(cr) {}

    // The whole stage (background colour, then its children), scaled to the target.
    void drawStage(const Stage& stage, double scaleX = 1, double scaleY = 1);
    // One object and its children; `toDevice` maps the object's parent space to the target.
    void drawObject(const DisplayObject& object, const Matrix& toDevice, double alpha = 1);

private:
    void drawWithMatrix(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    void drawMasked(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    void drawGrouped(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    void drawBody(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    void paintContentOf(const DisplayObject& object, const Matrix& objectToDevice, double alpha);
    bool clipToDeviceBounds(const DisplayObject& object, const Matrix& objectToDevice);

    cairo_t* cr_;
    bool drawingMask_ = false;
};

// The stage rendered into a new ARGB surface of stageWidth*scale by stageHeight*scale pixels.
SurfacePtr renderToSurface(const Stage& stage, double scale = 1);
// The stage as a PNG file; throws rt::Error when the file cannot be written.
void saveSnapshot(const Stage& stage, const std::string& path);
// Writes a surface as PNG; throws rt::Error naming the file on failure.
void writePng(cairo_surface_t* surface, const std::string& path);

// Largest stretch of a transform: the device scale a raster cache needs.
double deviceScaleOf(const Matrix& m);

} // namespace rt
