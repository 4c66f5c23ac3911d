#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "runtime/render/Bitmap.h"

namespace rt {

// The bytes that the pixels of kept pictures may hold together, shared by the loaders given it.
// A picture's share comes back when its pixels go. Safe from any thread.
class PictureBudget {
public:
    explicit PictureBudget(size_t bytes) : bytes_(bytes) {}
    size_t bytes() const { return bytes_; }
    size_t used() const { return used_.load(); }
    bool reserve(size_t bytes);
    void release(size_t bytes) { used_.fetch_sub(bytes); }

private:
    const size_t bytes_;
    std::atomic<size_t> used_{0};
};

// What one caller keeps of a picture: at most `width` × `height`. A picture up to twice that on
// each side is scaled down to fit (in proportion); a larger one is refused from its header,
// before its pixels are decoded, and so is one that the budget (if any) cannot hold.
struct PictureLimit {
    int width = BitmapData::MAX_SIZE;
    int height = BitmapData::MAX_SIZE;
    std::shared_ptr<PictureBudget> budget;
};

// Decodes PNG or JPEG bytes within the limit; throws rt::Error ("cannot decode ...",
// "... too large", "... over the picture budget"). Safe from any thread.
std::shared_ptr<BitmapData> decodePicture(const std::string& bytes, const PictureLimit& limit);

} // namespace rt
