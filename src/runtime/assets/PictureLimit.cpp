/*
 * Decodes a picture within a caller's limit and charges its pixels to a shared budget while they
 * live. The size comes from the header, so a refusal costs no decoding. The budget share is
 * reserved next, and a holder returned with the pixels gives it back.
 */
#include "runtime/assets/PictureLimit.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Error.h"

namespace rt {

bool PictureBudget::reserve(size_t bytes) {
    size_t used = used_.load();
    do {
        // Subtracts because `used + bytes` could overflow. A failed exchange reloads `used`, and
        // the test runs again.
        if (bytes > bytes_ || used > bytes_ - bytes) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes));
    return true;
}

namespace {

// A picture's share of its budget, given back with its pixels.
struct Budgeted {
    std::shared_ptr<BitmapData> data;
    std::shared_ptr<PictureBudget> budget;
    size_t bytes = 0;
    ~Budgeted() {
        if (budget) budget->release(bytes);
    }
};

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

} // namespace

std::shared_ptr<BitmapData> decodePicture(const std::string& bytes, const PictureLimit& limit) {
    const auto size = BitmapData::headerSize(bytes);
    const int most = BitmapData::MAX_SIZE;
    if (size.width > std::min(2L * limit.width, long(most)) || size.height > std::min(2L * limit.height, long(most)))
        throw Error("picture too large: " + sizeText(size.width, size.height) + " (at most " +
                    sizeText(limit.width, limit.height) + " is kept)");
    // A 400x100 picture under a 200x200 limit shrinks by 0.5 to 200x50; a smaller one is not
    // enlarged.
    const double shrink = std::min({1.0, double(limit.width) / std::max(1, size.width),
                                    double(limit.height) / std::max(1, size.height)});
    const int width = std::max(1, static_cast<int>(std::lround(size.width * shrink)));
    const int height = std::max(1, static_cast<int>(std::lround(size.height * shrink)));

    auto kept = std::make_shared<Budgeted>();
    if (limit.budget) {
        const size_t pixelBytes = size_t(width) * size_t(height) * 4;
        if (!limit.budget->reserve(pixelBytes))
            throw Error("picture of " + sizeText(width, height) + " over the picture budget (" +
                        std::to_string(limit.budget->used() >> 10) + " of " + std::to_string(limit.budget->bytes() >> 10) +
                        " KB held)");
        // From here the holder returns the share, even if decoding throws.
        kept->budget = limit.budget;
        kept->bytes = pixelBytes;
    }
    auto data = BitmapData::decode(bytes);
    kept->data = shrink < 1 ? data->scaled(width, height) : std::move(data);
    // An aliasing pointer: it points at the pixels but owns the holder, so the last copy to go
    // releases both.
    return {kept, kept->data.get()};
}

} // namespace rt
