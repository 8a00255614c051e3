/*
 * Encodes and decodes whole RGBA images with libpng, whose bytes move through callbacks that adapt
 * the caller's read and write functions. The in-memory variants run the same encoder and decoder
 * over a vector or a bounded cursor. An error inside libpng, a failed callback included, jumps
 * back to the setjmp of the running call, which frees the libpng structs and returns false, so
 * setjmp has to come before the calls that can fail.
 */
#include "native/NativePng.h"
#include "native/NativeLibraryMessages.h"
#include <png.h>
#include <csetjmp>
#include <cstring>

namespace native {

namespace {

struct WriteCtx { ByteWriteFn fn; void* ctx; bool ok; };
struct ReadCtx { ByteReadFn fn; void* ctx; };
struct MemReader { const uint8_t* p; size_t n; size_t pos; };

void WriteCallbackData(png_structp png, png_bytep data, png_size_t n)
{
    auto* w = static_cast<WriteCtx*>(png_get_io_ptr(png));
    if (!w->ok || !w->fn(w->ctx, data, n)) {
        w->ok = false;
        // Does not return: control leaves for the encoder's setjmp, so the first refused write
        // ends the encoding.
        png_error(png, "write failed");
    }
}
// Passed to libpng because a null flush function would select its default one, which treats the
// context as a FILE pointer.
void FlushCallbackData(png_structp) {}

void ReadCallbackData(png_structp png, png_bytep data, png_size_t n)
{
    auto* r = static_cast<ReadCtx*>(png_get_io_ptr(png));
    if (r->fn(r->ctx, data, n) != n) png_error(png, "short read");
}

bool AppendToVector(void* ctx, const uint8_t* data, size_t n)
{
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), data, data + n);
    return true;
}

size_t ReadFromMemory(void* ctx, uint8_t* data, size_t n)
{
    auto* m = static_cast<MemReader*>(ctx);
    size_t left = m->n - m->pos;
    // A request past the end is cut: with 10 bytes, pos 8 and n 4, 2 bytes are copied, and
    // ReadCallbackData turns the short count into an error.
    if (n > left) n = left;
    memcpy(data, m->p + m->pos, n);
    m->pos += n;
    return n;
}

}  // namespace

bool PngEncodeRgba(const RgbaImage& img, unsigned ppm, ByteWriteFn write, void* ctx)
{
    if (img.width <= 0 || img.height <= 0 ||
        img.rgba.size() < static_cast<size_t>(img.width) * img.height * 4)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorToSink, PngWarningToSink);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    WriteCtx w{write, ctx, true};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &w, WriteCallbackData, FlushCallbackData);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (ppm) png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, const_cast<png_bytep>(img.rgba.data() + static_cast<size_t>(y) * img.width * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return w.ok;
}

bool PngEncodeRgbaToMemory(const RgbaImage& img, std::vector<uint8_t>& out)
{
    // AppendToVector only adds, so old content has to go first; after a failure out may hold part
    // of a stream.
    out.clear();
    return PngEncodeRgba(img, 0, AppendToVector, &out);
}

bool PngDecodeRgba(ByteReadFn read, void* ctx, RgbaImage& out, int maxSide)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorToSink, PngWarningToSink);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    ReadCtx r{read, ctx};
    // the rows vector lives outside the jump target so it is released on every path
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        // Rows may be half decoded here, so the caller gets an empty image instead.
        out = RgbaImage();
        return false;
    }
    png_set_read_fn(png, &r, ReadCallbackData);
    png_set_user_limits(png, maxSide, maxSide);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > static_cast<png_uint_32>(maxSide) || h > static_cast<png_uint_32>(maxSide))
        png_error(png, "bad size");
    // These steps bring every PNG colour type to four 8-bit channels: palettes, low-depth grey and
    // tRNS are expanded, 16-bit samples cut to 8, grey spread over three channels and opaque alpha
    // added where there is none. They must precede png_read_update_info, which fixes the row
    // layout the buffers below rely on.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    rows.resize(h);
    // Rows point straight into out.rgba, whose storage must not move until the image is read; at
    // width 3, row 2 starts at byte 24.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool PngDecodeRgbaFromMemory(const uint8_t* data, size_t n, RgbaImage& out, int maxSide)
{
    MemReader m{data, n, 0};
    return PngDecodeRgba(ReadFromMemory, &m, out, maxSide);
}

const char* PngVersion() { return png_get_libpng_ver(nullptr); }

}  // namespace native
