/*
 * Decodes PNG and JPEG bytes into Cairo image surfaces, edits and resamples their pixels, writes
 * them back as PNG, and shows them as a display object. Bytes are recognised by their leading
 * signature, decoded by a format-specific helper into a raw surface, and handed to a BitmapData
 * that owns that surface from then on. Cairo stores colours multiplied by alpha while callers use
 * plain 0xAARRGGBB, so direct pixel access converts on the way in and out. Code that touches
 * surface memory flushes before access and marks the surface dirty after writing. Each edit also
 * takes a fresh version number, from which Bitmap builds the key that tells a renderer its content
 * changed.
 */
#include "runtime/render/Bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "runtime/core/Error.h"
#include "runtime/render/Renderer.h"

namespace rt {

namespace {

// Scales each colour channel by alpha, and adding 127 before the division rounds to nearest. For
// 0x80FF0000, alpha is 128 and red becomes (255 * 128 + 127) / 255 = 128, giving 0x80800000. Low
// alpha loses colour: with alpha 1, a channel of 100 becomes 227 / 255 = 0 and cannot be
// recovered.
uint32_t premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    auto ch = [a](uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (ch((argb >> 16) & 0xFF) << 16) | (ch((argb >> 8) & 0xFF) << 8) | ch(argb & 0xFF);
}

uint32_t unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    // Alpha 0 would divide by zero below, and a premultiplied pixel with no alpha holds no colour
    // to recover.
    if (a == 0) return 0;
    // Adding a / 2 rounds to nearest: 128 at alpha 128 gives (32640 + 64) / 128 = 255. The clamp
    // matters for a channel larger than its alpha, such as 200 at alpha 100, which gives 510 and
    // would spill into the neighbouring channel.
    auto ch = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

void checkSize(long width, long height) {
    if (width <= 0 || height <= 0) throw Error("picture has no pixels (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    if (width > BitmapData::MAX_SIZE || height > BitmapData::MAX_SIZE)
        throw Error("picture too large: " + std::to_string(width) + "x" + std::to_string(height) + " (at most " +
                    std::to_string(BitmapData::MAX_SIZE) + " on a side)");
}

bool isPng(const std::string& b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool isJpeg(const std::string& b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8;
}

// The caller must make sure that at + 3 is inside the string. The inner cast to unsigned char
// stops bytes of 0x80 and up from being sign-extended where char is signed.
uint32_t bigEndian32(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

struct ReadCursor {
    const std::string* bytes;
    size_t at = 0;
};

// Feeds Cairo from the string and moves the cursor along. Since at never passes the size, the
// subtraction cannot wrap, and a request for more than is left fails instead of giving a partial
// read.
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* c = static_cast<ReadCursor*>(closure);
    if (c->bytes->size() - c->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, c->bytes->data() + c->at, length);
    c->at += length;
    return CAIRO_STATUS_SUCCESS;
}

BitmapData::Size pngSize(const std::string& bytes) {
    // 24 bytes cover the 8-byte signature, the chunk length, the IHDR tag at 12, the width at 16
    // and the height at 20.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        throw Error("cannot decode picture: broken PNG header");
    const uint32_t width = bigEndian32(bytes, 16), height = bigEndian32(bytes, 20);
    constexpr uint32_t most = 1u << 30; // far beyond any limit, and still an int
    // A width of 0xFFFFFFFF would turn negative as an int. Clamped to 1 << 30, it still reaches
    // checkSize as too large rather than as a picture without pixels.
    return {static_cast<int>(std::min(width, most)), static_cast<int>(std::min(height, most))};
}

cairo_surface_t* decodePng(const std::string& bytes) {
    // The header gives the size: refuse big pictures before allocating them.
    const auto size = pngSize(bytes);
    checkSize(size.width, size.height);
    ReadCursor cursor{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &cursor);
    // A junk stream is reported as anything from "read error" to "out of memory".
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Cairo reports failure through an error surface, not a null pointer, so there is an
        // object to release here too.
        cairo_surface_destroy(s);
        throw Error("cannot decode picture: broken PNG data");
    }
    return s;
}

// mgr must stay the first member: libjpeg hands back a pointer to it, and jpegFail casts that
// pointer to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires error_exit not to return. The message is formatted first, because the code
// after setjmp reads it from the same struct.
void jpegFail(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Drops warnings and trace messages, which libjpeg would otherwise print to stderr. Decoding goes
// on after them; fatal errors go through jpegFail instead.
void jpegQuiet(j_common_ptr, int) {}

// Decodes into a fresh surface; returns null with `problem` set on failure (no C++ objects live
// across the longjmp).
cairo_surface_t* decodeJpegRaw(const std::string& bytes, char* problem, size_t problemSize, long* outW, long* outH) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    // Assigned after setjmp and read after a longjmp, so it must be volatile, or its value there
    // would be indeterminate and the surface might not be released.
    cairo_surface_t* volatile surface = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
        std::snprintf(problem, problemSize, "%s", err.message);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    *outW = info.image_width;
    *outH = info.image_height;
    // Checked between reading the header and starting the decompressor, before memory for the full
    // picture is taken.
    if (info.image_width > static_cast<unsigned>(BitmapData::MAX_SIZE) ||
        info.image_height > static_cast<unsigned>(BitmapData::MAX_SIZE)) {
        jpeg_destroy_decompress(&info);
        // Null with an empty message means "too large" to decodeJpeg, as opposed to broken data.
        problem[0] = 0;
        return nullptr;
    }
    // Cairo's ARGB32 on a little-endian machine is B, G, R, A in memory.
    info.out_color_space = JCS_EXT_BGRA;
    // Fixes output_width and output_height, so the output colour space has to be chosen before it.
    jpeg_start_decompress(&info);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(info.output_width),
                                         static_cast<int>(info.output_height));
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // jpeg_read_scanlines advances output_scanline itself, which both picks the next row and ends
    // the loop.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = data + static_cast<ptrdiff_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Reads only the header; false with `problem` set when it is broken.
bool jpegSizeRaw(const std::string& bytes, char* problem, size_t problemSize, long* outW, long* outH) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(problem, problemSize, "%s", err.message);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    *outW = info.image_width;
    *outH = info.image_height;
    jpeg_destroy_decompress(&info);
    return true;
}

cairo_surface_t* decodeJpeg(const std::string& bytes) {
    char problem[JMSG_LENGTH_MAX] = {0};
    long w = 0, h = 0;
    cairo_surface_t* s = decodeJpegRaw(bytes, problem, sizeof problem, &w, &h);
    // With an empty message the size was over the limit, so checkSize throws the exact reason, for
    // example for 5000x10. Otherwise the line below reports the libjpeg message.
    if (!s && problem[0] == 0) checkSize(w, h);
    if (!s) throw Error(std::string("cannot decode picture: broken JPEG data (") + problem + ")");
    return s;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor) : transparent_(transparent) {
    checkSize(width, height);
    width_ = width;
    height_ = height;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        // The destructor does not run when a constructor throws, so the surface is released by
        // hand.
        cairo_surface_destroy(surface_);
        throw Error("cannot create a picture of " + std::to_string(width) + "x" + std::to_string(height));
    }
    // fillRect reads transparent_, already set by the initialiser list, so an opaque picture gets
    // alpha 255 whatever fillColor holds.
    fillRect(rect(), fillColor);
}

// Takes over the caller's reference: an ARGB32 surface is kept as it is, another format is copied
// and then released.
BitmapData::BitmapData(cairo_surface_t* adopted, bool transparent) : transparent_(transparent) {
    width_ = cairo_image_surface_get_width(adopted);
    height_ = cairo_image_surface_get_height(adopted);
    if (cairo_image_surface_get_format(adopted) == CAIRO_FORMAT_ARGB32) {
        surface_ = adopted;
        return;
    }
    // Opaque PNGs come as RGB24: keep every picture in one format.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_surface(cr, adopted, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(adopted);
}

BitmapData::~BitmapData() {
    if (surface_) cairo_surface_destroy(surface_);
}

std::shared_ptr<BitmapData> BitmapData::decode(const std::string& bytes) {
    cairo_surface_t* s = nullptr;
    if (isPng(bytes)) s = decodePng(bytes);
    else if (isJpeg(bytes)) s = decodeJpeg(bytes);
    else throw Error("cannot decode picture: neither PNG nor JPEG (" + std::to_string(bytes.size()) + " bytes)");
    // Decoded JPEGs are ARGB32 as well, so the format alone would mark them transparent. This must
    // be read before the constructor, which may destroy s.
    bool transparent = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32 && isPng(bytes);
    return std::shared_ptr<BitmapData>(new BitmapData(s, transparent));
}

// Applies no MAX_SIZE check, so a size returned here may still be refused by decode.
BitmapData::Size BitmapData::headerSize(const std::string& bytes) {
    if (isPng(bytes)) return pngSize(bytes);
    if (!isJpeg(bytes))
        throw Error("cannot decode picture: neither PNG nor JPEG (" + std::to_string(bytes.size()) + " bytes)");
    char problem[JMSG_LENGTH_MAX] = {0};
    long w = 0, h = 0;
    if (!jpegSizeRaw(bytes, problem, sizeof problem, &w, &h))
        throw Error(std::string("cannot decode picture: broken JPEG header (") + problem + ")");
    return {static_cast<int>(w), static_cast<int>(h)};
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    uint32_t p;
    // Rows are stride bytes apart: with a stride of 400, pixel (3, 2) starts at byte 2 * 400 + 3 *
    // 4 = 812.
    std::memcpy(&p, data + static_cast<ptrdiff_t>(y) * stride + x * 4, 4);
    return unpremultiply(p);
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    // A write outside the picture is ignored and leaves the version unchanged.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!transparent_) argb |= 0xFF000000;
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    uint32_t p = premultiply(argb);
    std::memcpy(data + static_cast<ptrdiff_t>(y) * stride + x * 4, &p, 4);
    cairo_surface_mark_dirty(surface_);
    version_ = nextVersion();
}

void BitmapData::fillRect(const Rectangle& r, uint32_t argb) {
    if (!transparent_) argb |= 0xFF000000;
    cairo_t* cr = cairo_create(surface_);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    // SOURCE replaces the pixels instead of blending, so filling with alpha 0 clears. Cairo takes
    // plain components here and premultiplies them itself.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
    cairo_fill(cr);
    cairo_destroy(cr);
    version_ = nextVersion();
}

void BitmapData::draw(const DisplayObject& source, const Matrix& matrix) {
    cairo_t* cr = cairo_create(surface_);
    // The renderer applies the object's own matrix: undo it so that only `matrix` places it.
    Renderer(cr).drawObject(source, matrix * source.matrix().inverted());
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    version_ = nextVersion();
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    // The constructor gives the copy its own version, so it counts as a different picture from its
    // source even though the pixels match.
    auto copy = std::make_shared<BitmapData>(width_, height_, transparent_, 0);
    cairo_t* cr = cairo_create(copy->surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

std::shared_ptr<BitmapData> BitmapData::scaled(int width, int height) const {
    auto copy = std::make_shared<BitmapData>(width, height, transparent_, 0);
    cairo_surface_flush(surface_);
    cairo_t* cr = cairo_create(copy->surface_);
    // Scaling 200 pixels to 50 gives a factor of 0.25. It must come before the source is set,
    // because Cairo ties a pattern to the transform in force at that moment.
    cairo_scale(cr, double(width) / width_, double(height) / height_);
    cairo_set_source_surface(cr, surface_, 0, 0);
    // GOOD averages the covered pixels when shrinking; PAD keeps the edges from fading.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy->surface_);
    return copy;
}

std::string encodePNG(const BitmapData& data) {
    std::string out;
    cairo_surface_flush(data.surface());
    if (cairo_surface_write_to_png_stream(data.surface(), appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        throw Error("cannot encode picture as PNG");
    return out;
}

// The first value is 1, and the atomic increment gives threads distinct numbers.
unsigned long BitmapData::nextVersion() {
    static std::atomic<unsigned long> last{0};
    return ++last;
}

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing)
    : DisplayObject(DisplayKind::Bitmap), data_(std::move(data)), smoothing_(smoothing) {}

// The lowest bit holds smoothing: version 5 gives 11 with it and 10 without. Versions start at 1,
// so a picture's key differs from the 0 of an empty Bitmap, which the display list takes as
// content it cannot vouch for.
uint64_t Bitmap::contentKey() const { return data_ ? uint64_t{data_->version()} << 1 | smoothing_ : 0; }

Rectangle Bitmap::contentBounds() const { return data_ ? data_->rect() : Rectangle{}; }

bool Bitmap::hitTestContent(const Point& local) const {
    if (!data_ || !data_->rect().contains(local.x, local.y)) return false;
    // Truncation picks the pixel under the point: (3.7, 2.2) tests pixel (3, 2). An alpha of 1 is
    // already a hit, and a point on the far edge reads 0 and misses.
    return (data_->getPixel32(static_cast<int>(local.x), static_cast<int>(local.y)) >> 24) != 0;
}

void Bitmap::paintContent(cairo_t* cr, double) const {
    if (!data_) return;
    // Saving and restoring keeps the source pattern set here from leaking into what the caller
    // paints next.
    cairo_save(cr);
    cairo_set_source_surface(cr, data_->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, data_->width(), data_->height());
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace rt
