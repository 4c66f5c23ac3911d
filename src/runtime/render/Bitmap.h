#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/core/DisplayObject.h"
#include "runtime/core/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

// Pixels in an ARGB32 Cairo image surface. Colours given and read as 0xAARRGGBB, unpremultiplied.
// Pictures larger than MAX_SIZE on a side are refused (rt::Error).
class BitmapData {
public:
    static constexpr int MAX_SIZE = 4096;

    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    struct Size {
        int width = 0, height = 0;
    };
    // PNG or JPEG bytes; throws rt::Error "cannot decode ..." or "... too large".
    static std::shared_ptr<BitmapData> decode(const std::string& bytes);
    // The size a PNG or JPEG header gives, read without decoding the pixels; throws rt::Error
    // "cannot decode ..." as decode does for other bytes or a broken header.
    static Size headerSize(const std::string& bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return {0, 0, static_cast<double>(width_), static_cast<double>(height_)}; }

    uint32_t getPixel32(int x, int y) const; // 0 outside
    uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, uint32_t argb);
    void fillRect(const Rectangle& rect, uint32_t argb);
    // Draws a display object and its children, in its own space mapped by `matrix` (the object's
    // own transform is not used).
    void draw(const DisplayObject& source, const Matrix& matrix = {});
    std::shared_ptr<BitmapData> clone() const;
    // A copy resampled to the given size (averaging the pixels when it shrinks).
    std::shared_ptr<BitmapData> scaled(int width, int height) const;

    cairo_surface_t* surface() const { return surface_; }
    // Changes with every change of the pixels, unique in the process (so it also tells one
    // picture from another).
    unsigned long version() const { return version_; }

private:
    explicit BitmapData(cairo_surface_t* adopted, bool transparent);
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    bool transparent_ = true;
    static unsigned long nextVersion();
    unsigned long version_ = nextVersion();
};

// PNG bytes of the picture.
std::string encodePNG(const BitmapData& data);

// A display object showing a BitmapData at (0, 0), one unit per pixel.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false);

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data) { data_ = std::move(data); }
    // On: bilinear-quality filtering when scaled; off: nearest pixel.
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v) { smoothing_ = v; }

    Rectangle contentBounds() const override;
    // A hit is a pixel that is not fully transparent.
    bool hitTestContent(const Point& local) const override;
    void paintContent(cairo_t* cr, double deviceScale) const override;
    uint64_t contentKey() const override;

private:
    std::shared_ptr<BitmapData> data_;
    bool smoothing_;
};

} // namespace rt
