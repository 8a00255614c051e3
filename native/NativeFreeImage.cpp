/*
 * Loads, saves, converts and transforms pictures through FreeImage, with the caller's NativeIo
 * callbacks standing in for a file. A FiBitmap pointer is the library's own bitmap under another
 * type, so whoever receives a new one gives it back through FiUnload. Loading looks at the header
 * first, applies the size limits, and then goes either to the program's PNG reader or to the
 * library's loader. Raw pictures go in and out as a 40-byte bitmap header, a palette and rows
 * stored bottom-up. The calls that look up readable or writable formats, load, or build a picture
 * from memory start the library on demand; those working on an existing picture expect it to be
 * running.
 */
#include "native/NativeFreeImage.h"
#include "native/NativeJpeg2000.h"
#include "native/NativePngCodec.h"
#include "native/NativeLibraryMessages.h"
#include <FreeImage.h>
#include <cstring>

namespace native {

namespace {

// Follows fread's contract: the result counts whole items, not bytes. With size 4 and count 10, a
// stream that yields 22 bytes reports 22 / 4 = 5 items.
unsigned DLL_CALLCONV ReadProc(void* buf, unsigned size, unsigned count, fi_handle h)
{
    auto* io = static_cast<const NativeIo*>(h);
    // A zero item size would divide by zero below.
    if (!size) return 0;
    size_t got = io->read(io->ctx, buf, static_cast<size_t>(size) * count);
    return static_cast<unsigned>(got / size);
}
unsigned DLL_CALLCONV WriteProc(void* buf, unsigned size, unsigned count, fi_handle h)
{
    auto* io = static_cast<const NativeIo*>(h);
    // Streams opened only for reading may leave write null, as the icon window in FiLoad does; the
    // library then sees nothing written.
    if (!size || !io->write) return 0;
    size_t put = io->write(io->ctx, buf, static_cast<size_t>(size) * count);
    return static_cast<unsigned>(put / size);
}
int DLL_CALLCONV SeekProc(fi_handle h, long offset, int origin)
{
    auto* io = static_cast<const NativeIo*>(h);
    // The callback answers true for success, while the library expects fseek's 0. The origin
    // passes through unchanged, so callbacks must understand 0 as start, 1 as current position and
    // 2 as end.
    return io->seek(io->ctx, offset, origin) ? 0 : -1;
}
long DLL_CALLCONV TellProc(fi_handle h)
{
    auto* io = static_cast<const NativeIo*>(h);
    return static_cast<long>(io->tell(io->ctx));
}
FreeImageIO MakeIo() { return FreeImageIO{ReadProc, WriteProc, SeekProc, TellProc}; }

}  // namespace

namespace {
// A flag, not a count: one FiDeInitialise shuts the library down however many FiInitialise calls
// came before it.
bool g_initialised = false;

// Bits per pixel of the library's non-standard pixel types.
unsigned TypeBits(FREE_IMAGE_TYPE type)
{
    switch (type) {
    case FIT_UINT16: case FIT_INT16: return 16;
    case FIT_UINT32: case FIT_INT32: case FIT_FLOAT: return 32;
    case FIT_DOUBLE: case FIT_RGBA16: return 64;
    case FIT_RGB16: return 48;
    case FIT_RGBF: return 96;
    case FIT_COMPLEX: case FIT_RGBAF: return 128;
    // Standard bitmaps have no fixed depth and land here. Each type that FiFromPackedBytes accepts
    // by its mark has a case above.
    default: return 0;
    }
}
// Fi and Wrap change only the pointer's type. Ownership stays where it was and null stays null, so
// a failed library call can be wrapped and returned directly.
FIBITMAP* Fi(FiBitmap* image) { return reinterpret_cast<FIBITMAP*>(image); }
FiBitmap* Wrap(FIBITMAP* dib) { return reinterpret_cast<FiBitmap*>(dib); }
}  // namespace

void FiInitialise()
{
    if (!g_initialised) {
        FreeImage_Initialise(FALSE);
        RouteLibraryMessages();
        g_initialised = true;
    }
}

void FiDeInitialise()
{
    if (g_initialised) {
        FreeImage_DeInitialise();
        g_initialised = false;
    }
}

// Judges by the name alone, without opening anything. An unknown extension gives the library's
// FIF_UNKNOWN, -1, which the `format >= 0` tests elsewhere turn away.
int FiFormatFromFileName(const char* utf8Name)
{
    FiInitialise();
    return static_cast<int>(FreeImage_GetFIFFromFilename(utf8Name));
}

bool FiSupportsReading(int format)
{
    FiInitialise();
    return format >= 0 && FreeImage_FIFSupportsReading(static_cast<FREE_IMAGE_FORMAT>(format));
}

bool FiSupportsWriting(int format)
{
    FiInitialise();
    return format >= 0 && FreeImage_FIFSupportsWriting(static_cast<FREE_IMAGE_FORMAT>(format));
}

// Unlike the two queries above, this one and the next do not start the library; it must already be
// running.
bool FiSupportsExportBpp(int format, int bpp)
{
    return format >= 0 && FreeImage_FIFSupportsExportBPP(static_cast<FREE_IMAGE_FORMAT>(format), bpp);
}

bool FiSupportsExportType(int format, int type)
{
    return format >= 0 &&
           FreeImage_FIFSupportsExportType(static_cast<FREE_IMAGE_FORMAT>(format), static_cast<FREE_IMAGE_TYPE>(type));
}

namespace {

uint8_t* LibraryRowAt(void* ctx, int y)
{
    auto* dib = static_cast<FIBITMAP*>(ctx);
    return FreeImage_GetScanLine(dib, static_cast<int>(FreeImage_GetHeight(dib)) - 1 - y);
}

// The PNG of the stream read by the program's own reader into a library image: transparency
// becomes 32 bits of blue, green, red and alpha, 16-bit samples become 8-bit ones. The
// resolution is the one the library read from the header. The reader stops inflating at the
// last row, where the library's own loader inflates the compressed stream to its end: a stream
// that goes on far past the picture would cost time in proportion to what it holds.
FIBITMAP* LoadPngOwn(const NativeIo& io, int maxSide, unsigned dpmX, unsigned dpmY)
{
    PngFileReader reader;
    PngReadInfo info;
    // Begin has to come before the allocation: the width, height and depth of the bitmap are taken
    // from the info it fills.
    if (!reader.Begin(io, info, maxSide)) return nullptr;
    FIBITMAP* dib = FreeImage_Allocate(info.width, info.height, info.bitCount);
    if (!dib) return nullptr;
    // an interlaced picture is built up from zeros
    memset(FreeImage_GetBits(dib), 0, static_cast<size_t>(FreeImage_GetPitch(dib)) * FreeImage_GetHeight(dib));
    // Only depths up to 8 bits have a palette. It is filled in place in the bitmap, with 1 << 4 =
    // 16 entries for a 4-bit picture.
    if (info.bitCount <= 8)
        PngColorTable(info, 1 << info.bitCount, reinterpret_cast<uint8_t*>(FreeImage_GetPalette(dib)));
    // A picture whose rows cannot all be read is dropped, so the caller gets a complete picture or
    // null.
    if (!reader.ReadRows(LibraryRowAt, dib, nullptr, nullptr)) {
        FreeImage_Unload(dib);
        return nullptr;
    }
    FreeImage_SetDotsPerMeterX(dib, dpmX);
    FreeImage_SetDotsPerMeterY(dib, dpmY);
    return dib;
}

// A part of a stream read as a stream of its own: the PNG image stored inside an icon file.
struct WindowIo {
    // Borrowed: the outer stream must outlive the window.
    const NativeIo* io;
    // begin and end are positions in the outer stream, end being one past the last byte; pos
    // counts from begin.
    int64_t begin, end, pos;
};

// Seeks the outer stream before each read, because the window's position lives in pos and not in
// that stream. Requests are cut at the window's end: with begin 100, end 150 and pos 40, asking
// for 20 bytes reads 10 from position 140.
size_t WindowRead(void* ctx, void* buf, size_t n)
{
    auto* w = static_cast<WindowIo*>(ctx);
    const int64_t left = w->end - w->begin - w->pos;
    if (left <= 0 || !w->io->seek(w->io->ctx, w->begin + w->pos, 0)) return 0;
    if (static_cast<uint64_t>(left) < n) n = static_cast<size_t>(left);
    const size_t got = w->io->read(w->io->ctx, buf, n);
    w->pos += static_cast<int64_t>(got);
    return got;
}

bool WindowSeek(void* ctx, int64_t offset, int origin)
{
    auto* w = static_cast<WindowIo*>(ctx);
    const int64_t base = origin == 0 ? 0 : origin == 1 ? w->pos : w->end - w->begin;
    // Refuses positions before the window's start but allows those past its end, where WindowRead
    // returns 0. In a window of 50 bytes, offset -8 from the end gives pos 42, and -51 is refused.
    if (offset < -base) return false;
    w->pos = base + offset;
    return true;
}

int64_t WindowTell(void* ctx) { return static_cast<WindowIo*>(ctx)->pos; }

// Where the image the library loads from an icon file - its first - lies when that image is a
// PNG: the library hands such an image to its PNG loader, which inflates the compressed stream
// to its end however far it goes on past the last row. The directory entry's length is cut at
// the end of the file.
bool FirstIconImageIsPng(const NativeIo& io, WindowIo& window)
{
    // The 6-byte icon header plus the first 16-byte directory entry.
    uint8_t head[22];
    if (!io.seek(io.ctx, 0, 0) || io.read(io.ctx, head, sizeof head) != sizeof head) return false;
    // Icon fields are little-endian, so the bytes are put together by hand, lowest first.
    auto u32 = [&](int at) { return static_cast<uint32_t>(head[at] | head[at + 1] << 8 | head[at + 2] << 16 | head[at + 3] << 24); };
    // The first two bytes are reserved and must be zero, and bytes 4 and 5 hold the number of
    // images, which must not be.
    if (head[0] || head[1] || (head[4] | head[5] << 8) == 0) return false;
    // Within the entry, the image's length is at byte 8 and its offset from the start of the file
    // at byte 12. Both are held in 64 bits, so their sum below cannot overflow.
    const int64_t length = u32(6 + 8), offset = u32(6 + 12);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    uint8_t signature[8];
    if (!io.seek(io.ctx, offset, 0) || io.read(io.ctx, signature, sizeof signature) != sizeof signature ||
        memcmp(signature, kSignature, sizeof signature) != 0)
        return false;
    // Going to the end is how the stream's size is learnt. The position is not put back; callers
    // must seek before they read on.
    if (!io.seek(io.ctx, 0, 2)) return false;
    const int64_t size = io.tell(io.ctx);
    // With offset 22, a declared length of 1000 and a file of 500 bytes, the window ends at 500.
    window = WindowIo{&io, offset, offset + length < size ? offset + length : size, 0};
    return true;
}

}  // namespace

// Returns a picture the caller must release, or null on any failure or exceeded limit. flags
// reaches only the library's loader, not the PNG reader used for PNG files and PNG images in
// icons.
FiBitmap* FiLoad(const NativeIo& io, int format, int flags, int maxSide, uint64_t maxPixelBytes)
{
    if (!FiSupportsReading(format)) return nullptr;
    FreeImageIO fio = MakeIo();
    // The picture need not begin at position 0, and the header look moves the stream, so later
    // steps return to this point.
    int64_t start = io.tell(io.ctx);
    // look at the header first where the format allows it: the library allocates whatever size
    // a file declares
    FIBITMAP* head = !FreeImage_FIFSupportsNoPixels(static_cast<FREE_IMAGE_FORMAT>(format)) ? nullptr
                   : FreeImage_LoadFromHandle(static_cast<FREE_IMAGE_FORMAT>(format), &fio,
                                              const_cast<NativeIo*>(&io), FIF_LOAD_NOPIXELS);
    unsigned dpmX = 0, dpmY = 0;
    // Having no header look is not an error: loading goes on with a resolution of 0, and the
    // library's result is measured after the load instead.
    if (head) {
        // The byte count is worked out in 64 bits. A 24-bit picture of 40000 by 40000 has a pitch
        // of 120000 and needs 4,800,000,000 bytes, more than 32 bits hold.
        bool tooLarge = FreeImage_GetWidth(head) > static_cast<unsigned>(maxSide) ||
                        FreeImage_GetHeight(head) > static_cast<unsigned>(maxSide) ||
                        static_cast<uint64_t>(FreeImage_GetPitch(head)) * FreeImage_GetHeight(head) > maxPixelBytes;
        dpmX = FreeImage_GetDotsPerMeterX(head);
        dpmY = FreeImage_GetDotsPerMeterY(head);
        FreeImage_Unload(head);
        if (tooLarge) return nullptr;
    }
    if (!io.seek(io.ctx, start, 0)) return nullptr;
    if (format == kFiPng) return Wrap(LoadPngOwn(io, maxSide, dpmX, dpmY));
    WindowIo window{};
    // Icon offsets count from the start of the file, so the window is tried only when the stream
    // began at 0. It lives on this stack frame, which is enough because LoadPngOwn finishes
    // reading before it returns.
    if (format == kFiIco && start == 0 && FirstIconImageIsPng(io, window))
        return Wrap(LoadPngOwn(NativeIo{&window, WindowRead, nullptr, WindowSeek, WindowTell}, maxSide, dpmX, dpmY));
    // The icon check may have moved the stream.
    if (!io.seek(io.ctx, start, 0)) return nullptr;
    FIBITMAP* dib = FreeImage_LoadFromHandle(static_cast<FREE_IMAGE_FORMAT>(format), &fio,
                                             const_cast<NativeIo*>(&io), flags);
    // the limits again on what the library made, before anyone copies it
    if (dib && (FreeImage_GetWidth(dib) > static_cast<unsigned>(maxSide) ||
                FreeImage_GetHeight(dib) > static_cast<unsigned>(maxSide) ||
                static_cast<uint64_t>(FreeImage_GetPitch(dib)) * FreeImage_GetHeight(dib) > maxPixelBytes)) {
        FreeImage_Unload(dib);
        dib = nullptr;
    }
    return Wrap(dib);
}

// The picture stays the caller's, whether or not saving succeeds.
bool FiSave(FiBitmap* image, const NativeIo& io, int format, int flags)
{
    if (!image || format < 0) return false;
    // the library's JPEG 2000 writer refuses pictures under 32 pixels a side: those get fewer
    // resolution levels from the writer beside it, which codes the rest as the library does
    if ((format == kFiJp2 || format == kFiJ2k) &&
        Jp2ResolutionLevels(static_cast<int>(FreeImage_GetWidth(Fi(image))), static_cast<int>(FreeImage_GetHeight(Fi(image)))) <
            kJp2LibraryLevels)
        return Jp2SaveWithLevelsForSize(Fi(image), io, format == kFiJp2, flags);
    FreeImageIO fio = MakeIo();
    return FreeImage_SaveToHandle(static_cast<FREE_IMAGE_FORMAT>(format), Fi(image), &fio,
                                  const_cast<NativeIo*>(&io), flags) != FALSE;
}

void FiUnload(FiBitmap* image)
{
    if (image) FreeImage_Unload(Fi(image));
}

FiBitmap* FiClone(FiBitmap* image) { return image ? Wrap(FreeImage_Clone(Fi(image))) : nullptr; }

// Lays the picture out as header, palette and rows, the form FiFromPackedBytes reads. An 8-bit
// picture of 10 by 2 with 256 colours has a pitch of 12 and takes 40 + 1024 + 24 = 1088 bytes.
bool FiToPackedBytes(FiBitmap* image, std::vector<uint8_t>& packed)
{
    FIBITMAP* dib = Fi(image);
    if (!dib || !FreeImage_HasPixels(dib)) return false;
    const BITMAPINFOHEADER* info = FreeImage_GetInfoHeader(dib);
    unsigned colours = FreeImage_GetColorsUsed(dib);
    unsigned pitch = FreeImage_GetPitch(dib), height = FreeImage_GetHeight(dib);
    size_t size = 40 + static_cast<size_t>(colours) * 4 + static_cast<size_t>(pitch) * height;
    try {
        // Running out of memory is reported as false rather than thrown at the caller.
        packed.assign(size, 0);
    } catch (...) {
        return false;
    }
    memcpy(packed.data(), info, 40);
    FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
    if (type != FIT_BITMAP) {
        // Marks a non-standard pixel type in the compression field, where 0 means a plain bitmap.
        // FIT_RGBF, type 11, becomes 266.
        uint32_t mark = 255 + static_cast<uint32_t>(type);
        memcpy(packed.data() + 16, &mark, 4);   // biCompression
    }
    if (colours && FreeImage_GetPalette(dib)) memcpy(packed.data() + 40, FreeImage_GetPalette(dib), colours * 4);
    // The library keeps its rows in one block from the bottom row up, padding included, so a
    // single copy takes them all.
    memcpy(packed.data() + 40 + colours * 4, FreeImage_GetBits(dib), static_cast<size_t>(pitch) * height);
    return true;
}

// Builds a picture from header, palette and rows, checking the sizes before allocating. Bytes
// beyond the last row are ignored.
FiBitmap* FiFromPackedBytes(const uint8_t* packed, size_t size)
{
    if (!packed || size < 40) return nullptr;
    uint32_t hsize, comp, clrUsed;
    int32_t w, h;
    uint16_t bpp;
    // The fields are copied out because the buffer need not be aligned for wider types.
    memcpy(&hsize, packed, 4);
    memcpy(&w, packed + 4, 4);
    memcpy(&h, packed + 8, 4);
    memcpy(&bpp, packed + 14, 2);
    memcpy(&comp, packed + 16, 4);
    memcpy(&clrUsed, packed + 32, 4);
    // Only the 40-byte header form is accepted. A negative height means rows stored from the top
    // down; its lower bound also makes sure that -h below cannot overflow.
    if (hsize != 40 || w <= 0 || h == 0 || w > 65535 || h > 65535 || h < -65535) return nullptr;
    // biCompression 255 + type marks the pixel types of the library other than standard bitmaps
    // (16-bit grey, RGB16, float images); their rows are the library's own
    FREE_IMAGE_TYPE type = FIT_BITMAP;
    if (comp >= 255 + FIT_UINT16 && comp <= 255 + FIT_RGBAF) {
        type = static_cast<FREE_IMAGE_TYPE>(comp - 255);
        // The depth must be the one the marked type has, since the row size below is computed from
        // it.
        if (bpp != TypeBits(type)) return nullptr;
    } else if (comp != 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)) {
        return nullptr;
    }
    bool topDown = h < 0;
    int height = topDown ? -h : h;
    // A count of 0 means a full palette: 16 entries at 4 bits, 256 at 8. Above 8 bits no palette
    // is expected, whatever the header says.
    size_t colours = bpp <= 8 ? (clrUsed ? clrUsed : (1u << bpp)) : 0;
    if (colours > 256) return nullptr;
    // Rows are padded to whole groups of 4 bytes. A 24-bit row of 5 pixels has 120 bits; (120 +
    // 31) / 32 = 4 groups, or 16 bytes.
    size_t pitch = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    // Ensures that all palette and row copies below stay within the input.
    if (size < 40 + colours * 4 + pitch * height) return nullptr;
    FiInitialise();
    // 16-bit pictures get masks of five bits red, six green and five blue.
    FIBITMAP* dib = type != FIT_BITMAP ? FreeImage_AllocateT(type, w, height, bpp)
                  : bpp == 16       ? FreeImage_Allocate(w, height, 16, 0xF800, 0x07E0, 0x001F)
                                    : FreeImage_Allocate(w, height, bpp);
    if (!dib) return nullptr;
    // Rows are copied at full pitch below, so the library's row size has to equal the computed
    // one.
    if (FreeImage_GetPitch(dib) != pitch) {
        FreeImage_Unload(dib);
        return nullptr;
    }
    if (colours) {
        RGBQUAD* pal = FreeImage_GetPalette(dib);
        unsigned n = FreeImage_GetColorsUsed(dib);
        // Copies the smaller of the two counts, so that neither the input's palette nor the
        // bitmap's is overrun.
        if (pal) memcpy(pal, packed + 40, (colours < n ? colours : n) * 4);
    }
    const uint8_t* rows = packed + 40 + colours * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rows + pitch * (topDown ? height - 1 - y : y);
        memcpy(FreeImage_GetScanLine(dib, y), src, pitch);
    }
    int32_t xppm, yppm;
    memcpy(&xppm, packed + 24, 4);
    memcpy(&yppm, packed + 28, 4);
    // A zero or negative resolution leaves the value the library gave the new bitmap.
    if (xppm > 0) FreeImage_SetDotsPerMeterX(dib, xppm);
    if (yppm > 0) FreeImage_SetDotsPerMeterY(dib, yppm);
    return Wrap(dib);
}

// For null this gives 0, the library's FIT_UNKNOWN, so callers can ask without checking first.
int FiImageType(FiBitmap* image) { return image ? static_cast<int>(FreeImage_GetImageType(Fi(image))) : 0; }
int FiBpp(FiBitmap* image) { return image ? static_cast<int>(FreeImage_GetBPP(Fi(image))) : 0; }
FiBitmap* FiFromPixels32(const uint8_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0 || width > 65535 || height > 65535) return nullptr;
    FiInitialise();
    FIBITMAP* dib = FreeImage_Allocate(width, height, 32);
    if (!dib) return nullptr;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) memcpy(FreeImage_GetScanLine(dib, y), pixels + rowBytes * y, rowBytes);
    return Wrap(dib);
}

// The pointer leads into the picture itself, at its bottom row, and is valid only until the
// picture is unloaded. stride is set only on success.
const uint8_t* FiPixels32(FiBitmap* image, size_t& stride)
{
    FIBITMAP* dib = Fi(image);
    if (!dib || !FreeImage_HasPixels(dib) || FreeImage_GetImageType(dib) != FIT_BITMAP || FreeImage_GetBPP(dib) != 32)
        return nullptr;
    stride = FreeImage_GetPitch(dib);
    return FreeImage_GetBits(dib);
}

int FiWidth(FiBitmap* image) { return image ? static_cast<int>(FreeImage_GetWidth(Fi(image))) : 0; }
int FiHeight(FiBitmap* image) { return image ? static_cast<int>(FreeImage_GetHeight(Fi(image))) : 0; }
unsigned FiDotsPerMeterX(FiBitmap* image) { return image ? FreeImage_GetDotsPerMeterX(Fi(image)) : 0; }
unsigned FiDotsPerMeterY(FiBitmap* image) { return image ? FreeImage_GetDotsPerMeterY(Fi(image)) : 0; }
void FiSetDotsPerMeter(FiBitmap* image, unsigned x, unsigned y)
{
    if (!image) return;
    FreeImage_SetDotsPerMeterX(Fi(image), x);
    FreeImage_SetDotsPerMeterY(Fi(image), y);
}

// Changes the picture in place, unlike the conversions that follow: those return a new picture and
// leave the source to be unloaded separately.
bool FiInvert(FiBitmap* image) { return image && FreeImage_Invert(Fi(image)); }
FiBitmap* FiConvertTo24Bits(FiBitmap* image) { return image ? Wrap(FreeImage_ConvertTo24Bits(Fi(image))) : nullptr; }
FiBitmap* FiConvertToRgbf(FiBitmap* image) { return image ? Wrap(FreeImage_ConvertToRGBF(Fi(image))) : nullptr; }
FiBitmap* FiConvertToGreyscale(FiBitmap* image)
{
    return image ? Wrap(FreeImage_ConvertToGreyscale(Fi(image))) : nullptr;
}
FiBitmap* FiDither(FiBitmap* image, int algorithm)
{
    // The number is passed on as the library's own dither value, without translation.
    return image ? Wrap(FreeImage_Dither(Fi(image), static_cast<FREE_IMAGE_DITHER>(algorithm))) : nullptr;
}

// Turns float RGB into 8 bits a channel by plain scaling, with no tone mapping. Any other pixel
// type gives null, because the loop reads each pixel as three floats.
FiBitmap* FiRgbfToRgb24(FiBitmap* image)
{
    if (!image || !FreeImage_HasPixels(Fi(image)) || FreeImage_GetImageType(Fi(image)) != FIT_RGBF) return nullptr;
    FIBITMAP* src = Fi(image);
    const unsigned w = FreeImage_GetWidth(src), h = FreeImage_GetHeight(src);
    FIBITMAP* dst = FreeImage_Allocate(static_cast<int>(w), static_cast<int>(h), 24);
    if (!dst) return nullptr;
    // Carries the source's tags, such as comments, over to the new picture.
    FreeImage_CloneMetadata(dst, src);
    // values outside 0-1 (over-bright light of a radiance picture) saturate
    auto channel = [](float v) -> BYTE {
        // The fraction is cut off, not rounded: 0.5 gives 127.5 and is stored as 127, while 1.5
        // gives 382.5 and is stored as 255.
        float x = v * 255.0f;
        if (!(x > 0.0f)) return 0;   // also NaN
        if (x >= 255.0f) return 255;
        return static_cast<BYTE>(x);
    };
    // Both bitmaps store their rows bottom-up, so the same y means the same row in each.
    for (unsigned y = 0; y < h; ++y) {
        const FIRGBF* in = reinterpret_cast<const FIRGBF*>(FreeImage_GetScanLine(src, static_cast<int>(y)));
        BYTE* out = FreeImage_GetScanLine(dst, static_cast<int>(y));
        for (unsigned x = 0; x < w; ++x, out += 3) {
            // The library's channel offsets are used because the byte order of a pixel depends on
            // the platform.
            out[FI_RGBA_BLUE] = channel(in[x].blue);
            out[FI_RGBA_GREEN] = channel(in[x].green);
            out[FI_RGBA_RED] = channel(in[x].red);
        }
    }
    return Wrap(dst);
}

// value is left as it was when the picture has no such comment.
bool FiGetCommentTag(FiBitmap* image, const char* key, std::string& value)
{
    FITAG* tag = nullptr;
    if (!image || !FreeImage_GetMetadata(FIMD_COMMENTS, Fi(image), key, &tag) || !tag) return false;
    const char* text = FreeImage_TagToString(FIMD_COMMENTS, tag);
    if (!text) return false;
    // Copied at once, since the text belongs to the library and its buffer is reused by later
    // calls.
    value = text;
    return true;
}

const char* FiVersion() { return FreeImage_GetVersion(); }

// Judges by content and puts the stream back where it was, so the caller can load from the same
// position. The result is negative when the format is not recognised.
int FiDetectFormat(const NativeIo& io)
{
    FiInitialise();
    FreeImageIO fio = MakeIo();
    int64_t pos = io.tell(io.ctx);
    FREE_IMAGE_FORMAT f = FreeImage_GetFileTypeFromHandle(&fio, const_cast<NativeIo*>(&io), 0);
    io.seek(io.ctx, pos, 0);
    return static_cast<int>(f);
}

// Reads only what the header tells and resets info first, so no values from an earlier call
// remain. The stream is not put back afterwards.
bool FiProbe(const NativeIo& io, FiInfo& info)
{
    info = FiInfo();
    int fif = FiDetectFormat(io);
    if (fif < 0 || !FreeImage_FIFSupportsReading(static_cast<FREE_IMAGE_FORMAT>(fif))) return false;
    FreeImageIO fio = MakeIo();
    FIBITMAP* dib = FreeImage_LoadFromHandle(static_cast<FREE_IMAGE_FORMAT>(fif), &fio,
                                             const_cast<NativeIo*>(&io), FIF_LOAD_NOPIXELS);
    if (!dib) return false;
    info.format = fif;
    info.width = static_cast<int>(FreeImage_GetWidth(dib));
    info.height = static_cast<int>(FreeImage_GetHeight(dib));
    info.bpp = static_cast<int>(FreeImage_GetBPP(dib));
    FreeImage_Unload(dib);
    return info.width > 0 && info.height > 0;
}

bool FiLoadBgra32(const NativeIo& io, FiInfo& info, std::vector<uint8_t>& bgra, int maxSide)
{
    int64_t start = io.tell(io.ctx);
    if (!FiProbe(io, info)) return false;
    // Checked on the header's figures, before the library allocates the pixels.
    if (info.width > maxSide || info.height > maxSide) return false;
    // The probe has moved the stream, so loading has to start again from the saved position.
    io.seek(io.ctx, start, 0);
    FreeImageIO fio = MakeIo();
    FIBITMAP* dib = FreeImage_LoadFromHandle(static_cast<FREE_IMAGE_FORMAT>(info.format), &fio,
                                             const_cast<NativeIo*>(&io), 0);
    if (!dib) return false;
    FIBITMAP* d32 = FreeImage_ConvertTo32Bits(dib);
    // The conversion made a bitmap of its own, so the loaded one is released here, whether or not
    // the conversion succeeded.
    FreeImage_Unload(dib);
    if (!d32) return false;
    int w = static_cast<int>(FreeImage_GetWidth(d32)), h = static_cast<int>(FreeImage_GetHeight(d32));
    // The output has no row padding and starts with the top row: pixel x of row y begins at byte
    // (y * w + x) * 4.
    bgra.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)   // the library keeps rows bottom-up
        memcpy(bgra.data() + static_cast<size_t>(y) * w * 4, FreeImage_GetScanLine(d32, h - 1 - y),
               static_cast<size_t>(w) * 4);
    FreeImage_Unload(d32);
    // The size now matches the buffer exactly, even if the header said otherwise; bpp still gives
    // the depth found by the probe.
    info.width = w;
    info.height = h;
    return true;
}

FiBitmap* FiRescale(FiBitmap* image, int width, int height, FiFilter filter)
{
    if (!image || width <= 0 || height <= 0) return nullptr;
    // Any filter other than Box and Bilinear becomes Catmull-Rom.
    const FREE_IMAGE_FILTER f = filter == FiFilter::Box        ? FILTER_BOX
                                : filter == FiFilter::Bilinear ? FILTER_BILINEAR
                                                               : FILTER_CATMULLROM;
    return Wrap(FreeImage_Rescale(Fi(image), width, height, f));
}

FiBitmap* FiRotate(FiBitmap* image, double degrees, uint32_t backgroundBgra)
{
    FIBITMAP* dib = Fi(image);
    if (!dib) return nullptr;
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
    const unsigned bpp = FreeImage_GetBPP(dib);
    // Standard bitmaps of other depths, such as 4 and 16 bits, are turned away with null here.
    const bool plain = type == FIT_BITMAP && (bpp == 1 || bpp == 8 || bpp == 24 || bpp == 32);
    const bool other = type == FIT_UINT16 || type == FIT_RGB16 || type == FIT_RGBA16 || type == FIT_FLOAT ||
                       type == FIT_RGBF || type == FIT_RGBAF;
    if (!plain && !other) return nullptr;
    RGBQUAD background;
    // Blue is in the lowest byte: 0xFF102030 splits into blue 0x30, green 0x20, red 0x10 and 0xFF
    // for the reserved byte.
    background.rgbBlue = static_cast<BYTE>(backgroundBgra & 0xFF);
    background.rgbGreen = static_cast<BYTE>((backgroundBgra >> 8) & 0xFF);
    background.rgbRed = static_cast<BYTE>((backgroundBgra >> 16) & 0xFF);
    background.rgbReserved = static_cast<BYTE>((backgroundBgra >> 24) & 0xFF);
    return Wrap(FreeImage_Rotate(dib, degrees, &background));
}

// Works in place, as FiAdjustContrast does; a caller who needs the original has to FiClone it
// first.
bool FiAdjustBrightness(FiBitmap* image, double percent)
{
    return image && FreeImage_AdjustBrightness(Fi(image), percent);
}

bool FiAdjustContrast(FiBitmap* image, double percent)
{
    return image && FreeImage_AdjustContrast(Fi(image), percent);
}

}  // namespace native
