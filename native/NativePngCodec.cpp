#include "native/NativePngCodec.h"
#include "native/NativeLibraryMessages.h"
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

void WriteIoData(png_structp png, png_bytep data, png_size_t n)
{
    auto* c = static_cast<IoCtx*>(png_get_io_ptr(png));
    if (!c->io.write || c->io.write(c->io.ctx, data, n) != n) {
        c->failed = true;
        png_error(png, "write failed");
    }
}

void FlushIoData(png_structp) {}

// Errors end the read with a failure result and warnings (extra data after the rows, a damaged
// ancillary chunk) change nothing the reader gives: neither is printed.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Bytes handed to the decoder at a time.
constexpr size_t kFeedBytes = 64 * 1024;

}  // namespace

// The state of one read: the decoder is fed the stream piece by piece, and says through its
// callbacks when the header has been read, which row it has decoded and when the end chunk
// came.
struct PngFileReader::Feed {
    NativeIo io;
    uint8_t buffer[kFeedBytes];
    PngReadInfo* info = nullptr;   // filled when the header has been read
    int maxSide = 0;
    bool haveInfo = false;
    bool rowsDone = false;
    bool ended = false;
    int height = 0, passes = 1;
    PngRowFn rowAt = nullptr;
    void* rowCtx = nullptr;
    PngProgressFn progress = nullptr;
    void* progressCtx = nullptr;
    unsigned done = 0, total = 0;

    // Hands the next piece of the stream to the decoder; false when the stream has no more.
    bool FeedMore(png_structp png, png_infop info)
    {
        const size_t n = io.read(io.ctx, buffer, sizeof buffer);
        if (!n) return false;
        png_process_data(png, info, buffer, n);
        return true;
    }

    // The header chunks have been read: the transformations are set up (the decoder sizes its
    // rows from them as it returns) and the rest of the piece waits inside the decoder until
    // the rows have somewhere to go.
    static void OnInfo(png_structp png, png_infop info)
    {
        auto* f = static_cast<Feed*>(png_get_progressive_ptr(png));
        f->SetUp(png, info);
        f->haveInfo = true;
        png_process_data_pause(png, 1);
    }

    void SetUp(png_structp png, png_infop info)
    {
        png_uint_32 width, height;
        int depth, colorType, interlace;
        png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
        if (width == 0 || height == 0 || width > static_cast<png_uint_32>(maxSide) ||
            height > static_cast<png_uint_32>(maxSide))
            png_error(png, "bad size");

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
        // grey with alpha (or grey made transparent by tRNS) has no packed-bitmap form of its
        // own: it becomes blue-green-red-alpha
        if (!(colorType & PNG_COLOR_MASK_COLOR) && (trns || (colorType & PNG_COLOR_MASK_ALPHA)))
            png_set_gray_to_rgb(png);
        passes = interlace != PNG_INTERLACE_NONE ? png_set_interlace_handling(png) : 1;
        png_read_update_info(png, info);

        PngReadInfo& out = *this->info;
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        out.bitCount = png_get_bit_depth(png, info) * png_get_channels(png, info);
        out.grey = !(png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR);
        out.passes = passes;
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
        this->height = static_cast<int>(height);
    }

    static void OnRow(png_structp png, png_bytep row, png_uint_32 y, int pass)
    {
        auto* f = static_cast<Feed*>(png_get_progressive_ptr(png));
        if (!f->rowAt || f->rowsDone || y >= static_cast<png_uint_32>(f->height)) return;
        // an interlaced pass that adds nothing to this row gives no data
        if (row) png_progressive_combine_row(png, f->rowAt(f->rowCtx, static_cast<int>(y)), row);
        ++f->done;
        if (f->progress) f->progress(f->progressCtx, f->done, f->total);
        if (pass == f->passes - 1 && y == static_cast<png_uint_32>(f->height) - 1) f->rowsDone = true;
    }

    static void OnEnd(png_structp png, png_infop)
    {
        static_cast<Feed*>(png_get_progressive_ptr(png))->ended = true;
    }
};

PngFileReader::PngFileReader() = default;

PngFileReader::~PngFileReader()
{
    if (m_png) {
        png_structp png = static_cast<png_structp>(m_png);
        png_infop info = static_cast<png_infop>(m_info);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    delete m_feed;
}

bool PngFileReader::Begin(const NativeIo& io, PngReadInfo& out, int maxSide)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, IgnoreWarning);
    if (!png) return false;
    m_png = png;
    png_infop info = png_create_info_struct(png);
    if (!info) return false;
    m_info = info;
    m_feed = new Feed;
    m_feed->io = io;
    m_feed->info = &out;
    m_feed->maxSide = maxSide;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_progressive_read_fn(png, m_feed, Feed::OnInfo, Feed::OnRow, Feed::OnEnd);
    png_set_user_limits(png, maxSide, maxSide);
    while (!m_feed->haveInfo)
        if (!m_feed->FeedMore(png, info)) return false;
    m_feed->info = nullptr;   // the header is read once
    m_height = m_feed->height;
    m_passes = m_feed->passes;
    return out.bitCount == 1 || out.bitCount == 4 || out.bitCount == 8 || out.bitCount == 24 || out.bitCount == 32;
}

bool PngFileReader::ReadRows(PngRowFn rowAt, void* ctx, PngProgressFn progress, void* progressCtx)
{
    png_structp png = static_cast<png_structp>(m_png);
    png_infop info = static_cast<png_infop>(m_info);
    if (!png || !info || !m_feed || !m_feed->haveInfo) return false;
    Feed& f = *m_feed;
    f.rowAt = rowAt;
    f.rowCtx = ctx;
    f.progress = progress;
    f.progressCtx = progressCtx;
    f.total = static_cast<unsigned>(m_passes) * static_cast<unsigned>(m_height);
    if (setjmp(png_jmpbuf(png))) return false;
    // what the header's piece held past the header first
    png_process_data(png, info, nullptr, 0);
    // Once the last row is in, the decoder inflates at most one row more of what the compressed
    // data still holds: data that goes on past the picture costs no more than its chunks' check
    // sums, which are still read up to the end chunk, as a complete file has it.
    while (!f.ended)
        if (!f.FeedMore(png, info)) return false;
    return f.rowsDone;
}

void PngColorTable(const PngReadInfo& info, int entries, uint8_t* bgrx)
{
    for (int i = 0; i < entries; ++i, bgrx += 4) {
        if (info.grey) {
            const uint8_t v = static_cast<uint8_t>(entries > 1 ? i * 255 / (entries - 1) : 0);
            bgrx[0] = bgrx[1] = bgrx[2] = v;
        } else if (i < info.paletteCount) {
            bgrx[0] = info.palette[i][2];
            bgrx[1] = info.palette[i][1];
            bgrx[2] = info.palette[i][0];
        } else {
            bgrx[0] = bgrx[1] = bgrx[2] = 0;
        }
        bgrx[3] = 0;
    }
}

bool PngWritePacked(const NativeIo& io, const PngWriteParams& spec, PngConstRowFn rowAt, void* ctx,
                    PngProgressFn progress, void* progressCtx)
{
    const int bits = spec.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    if (spec.width <= 0 || spec.height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorToSink, PngWarningToSink);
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
