#include "native/NativePngCodec.h"
#include <png.h>
#include <zlib.h>
#include <csetjmp>
#include <cstring>

namespace native {

namespace {

struct IoCtx {
    NativeIo io;
    bool failed = false;
};

void ReadIoData(png_structp png, png_bytep data, png_size_t n)
{
    auto* c = static_cast<IoCtx*>(png_get_io_ptr(png));
    if (c->io.read(c->io.ctx, data, n) != n) png_error(png, "short read");
}

void WriteIoData(png_structp png, png_bytep data, png_size_t n)
{
    auto* c = static_cast<IoCtx*>(png_get_io_ptr(png));
    if (!c->io.write || c->io.write(c->io.ctx, data, n) != n) {
        c->failed = true;
        png_error(png, "write failed");
    }
}

void FlushIoData(png_structp) {}

}  // namespace

PngFileReader::PngFileReader() = default;

PngFileReader::~PngFileReader()
{
    if (m_png) {
        png_structp png = static_cast<png_structp>(m_png);
        png_infop info = static_cast<png_infop>(m_info);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    delete static_cast<IoCtx*>(m_reader);
}

bool PngFileReader::Begin(const NativeIo& io, PngReadInfo& out, int maxSide)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    m_png = png;
    png_infop info = png_create_info_struct(png);
    if (!info) return false;
    m_info = info;
    auto* ctx = new IoCtx{io};
    m_reader = ctx;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, ctx, ReadIoData);
    png_set_user_limits(png, maxSide, maxSide);
    png_read_info(png, info);
    png_uint_32 width, height;
    int depth, colorType, interlace;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(maxSide) ||
        height > static_cast<png_uint_32>(maxSide))
        return false;

    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth == 2) png_set_expand(png);
    if (trns) png_set_expand(png);
    double fileGamma = 0.45455;
    int srgbIntent;
    double g;
    if (!png_get_sRGB(png, info, &srgbIntent) && png_get_gAMA(png, info, &g)) fileGamma = g;
    png_set_gamma(png, 2.2, fileGamma);
    if (depth == 2) png_set_packing(png);
    if (colorType & PNG_COLOR_MASK_COLOR) png_set_bgr(png);
    if (trns) png_set_tRNS_to_alpha(png);
    // grey with alpha (or grey made transparent by tRNS) has no packed-bitmap form of its own:
    // it becomes blue-green-red-alpha
    if (!(colorType & PNG_COLOR_MASK_COLOR) && (trns || (colorType & PNG_COLOR_MASK_ALPHA)))
        png_set_gray_to_rgb(png);
    m_passes = interlace != PNG_INTERLACE_NONE ? png_set_interlace_handling(png) : 1;
    png_read_update_info(png, info);

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.bitCount = png_get_bit_depth(png, info) * png_get_channels(png, info);
    out.grey = !(png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR);
    out.passes = m_passes;
    out.paletteCount = 0;
    png_colorp plte = nullptr;
    int n = 0;
    if (png_get_PLTE(png, info, &plte, &n) && plte) {
        if (n > 256) n = 256;
        for (int i = 0; i < n; ++i) {
            out.palette[i][0] = plte[i].red;
            out.palette[i][1] = plte[i].green;
            out.palette[i][2] = plte[i].blue;
        }
        out.paletteCount = n;
    }
    m_height = static_cast<int>(height);
    return out.bitCount == 1 || out.bitCount == 4 || out.bitCount == 8 || out.bitCount == 24 || out.bitCount == 32;
}

bool PngFileReader::ReadRows(PngRowFn rowAt, void* ctx, PngProgressFn progress, void* progressCtx)
{
    png_structp png = static_cast<png_structp>(m_png);
    png_infop info = static_cast<png_infop>(m_info);
    if (!png || !info) return false;
    if (setjmp(png_jmpbuf(png))) return false;
    const unsigned total = static_cast<unsigned>(m_passes) * static_cast<unsigned>(m_height);
    unsigned done = 0;
    for (int pass = 0; pass < m_passes; ++pass)
        for (int y = 0; y < m_height; ++y) {
            png_bytep row = rowAt(ctx, y);
            png_read_rows(png, &row, nullptr, 1);
            ++done;
            if (progress) progress(progressCtx, done, total);
        }
    png_read_end(png, nullptr);
    return true;
}

bool PngWritePacked(const NativeIo& io, const PngWriteParams& spec, PngConstRowFn rowAt, void* ctx,
                    PngProgressFn progress, void* progressCtx)
{
    const int bits = spec.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    if (spec.width <= 0 || spec.height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    IoCtx c{io};
    png_color plte[256];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &c, WriteIoData, FlushIoData);
    int colorType = bits == 24 ? PNG_COLOR_TYPE_RGB : bits == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_PALETTE;
    int depth = bits >= 24 ? 8 : bits;
    png_set_IHDR(png, info, spec.width, spec.height, depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (bits >= 24) {
        png_set_bgr(png);
        // Each row is filtered by whichever of "sub" and "up" suits it best. Trying all five
        // filters on every row, the library's default, costs about a third more time for files
        // of the same size on icon pictures; only the encoding differs, never the pixels.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
        // The filtered rows are compressed as runs only (no search for earlier repeats): two to
        // four times faster than the library's default matching, and smaller on icons with
        // shading, at a few hundred bytes more on flat ones. The pixels stay the same.
        png_set_compression_strategy(png, Z_RLE);
    }
    png_set_pHYs(png, info, spec.pixelsPerMeter, spec.pixelsPerMeter, PNG_RESOLUTION_METER);
    if (bits <= 8) {
        int n = 1 << bits;
        for (int i = 0; i < n; ++i) {
            if (spec.table && i < spec.tableCount) {
                plte[i].red = spec.table[i * 4 + 2];
                plte[i].green = spec.table[i * 4 + 1];
                plte[i].blue = spec.table[i * 4];
            } else {
                plte[i].red = plte[i].green = plte[i].blue = 0;
            }
        }
        png_set_PLTE(png, info, plte, n);
    }
    if (bits == 24) {
        png_color_8 sig{};
        sig.red = sig.green = sig.blue = 8;
        png_set_sBIT(png, info, &sig);
    }
    png_write_info(png, info);
    for (int y = 0; y < spec.height; ++y) {
        png_bytep row = const_cast<png_bytep>(rowAt(ctx, y));
        png_write_rows(png, &row, 1);
        if (progress) progress(progressCtx, static_cast<unsigned>(y + 1), static_cast<unsigned>(spec.height));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !c.failed;
}

}  // namespace native
