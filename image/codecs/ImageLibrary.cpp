/*
 * Moves pictures between packed bitmaps in global memory and the image library's own bitmaps.
 * Loading runs format detection, the header check, the library's decoder and then a copy into a
 * new global block; saving runs the other way, with the target file written through an atomic
 * writer. Library images are intermediates: the functions that return a packed bitmap or a save
 * status unload theirs before returning. Detection, header check and decoder share one stream
 * position, so the stream must be back at its start before decoding.
 */
#include "image/codecs/ImageLibrary.h"
#include "common/AtomicFile.h"
#include "common/HandleIo.h"
#include "image/codecs/ImageHeaders.h"
#include "image/PackedDib.h"
#include "native/NativeFreeImage.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include <cstring>
#include <vector>

namespace {

// The file name's extension as UTF-8 (the library decides by extension only).
int FormatFromExtension(LPCWSTR path)
{
    LPCWSTR name = path;
    // Only a backslash ends a folder part; a path without one is taken whole as the name.
    for (LPCWSTR p = path; *p; ++p)
        if (*p == u'\\') name = p + 1;
    char utf8[520];
    // The length -1 converts the terminating null too. A name that needs more than 520 bytes makes
    // the call return 0, so the format is then unknown.
    int n = WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr);
    if (n <= 0) return -1;
    return native::FiFormatFromFileName(utf8);
}

HGLOBAL LoadWithFlags(LPCWSTR path, int flags)
{
    // The file is opened and closed once for detection, then opened again for decoding.
    int format = GetImageLibraryFormat(path);
    if (format < 0 || !native::FiSupportsReading(format)) return nullptr;
    native::FiBitmap* image = LoadLibraryImage(path, format, flags);
    if (!image) return nullptr;
    HGLOBAL dib = ConvertFreeImageToDib(image);
    native::FiUnload(image);
    return dib;
}

// The same for a file's bytes in memory, read as a file holding them and named "*.tmp" would be
// (its extension names no format: the bytes alone decide).
HGLOBAL LoadBytesWithFlags(const BYTE* data, size_t size, int flags)
{
    if (!data) return nullptr;
    MemoryIoState state;
    state.data = data;
    state.size = size;
    native::NativeIo io = MakeMemoryIo(state);
    const int format = native::FiDetectFormat(io);
    if (format < 0 || !native::FiSupportsReading(format)) return nullptr;
    // formats the library cannot read header-only: their headers are checked here first
    if (!LibraryImageHeaderAcceptable(format, MemoryHeaderReader(data, size), size, kMaxDibSide, kMaxDibPixelBytes))
        return nullptr;
    // Detection may have moved the position, and the decoder must start at the first byte.
    state.pos = 0;
    native::FiBitmap* image = native::FiLoad(io, format, flags, kMaxDibSide, kMaxDibPixelBytes);
    if (!image) return nullptr;
    HGLOBAL dib = ConvertFreeImageToDib(image);
    native::FiUnload(image);
    return dib;
}

}  // namespace

// The image stays the caller's to unload; the returned block is a separate copy that the caller
// frees.
HGLOBAL ConvertFreeImageToDib(native::FiBitmap* image)
{
    std::vector<uint8_t> bytes;
    if (!native::FiToPackedBytes(image, bytes)) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

native::FiBitmap* ConvertDibToFreeImage(HGLOBAL dib)
{
    if (!dib) return nullptr;
    const void* p = GlobalLock(dib);
    if (!p) return nullptr;
    // GlobalSize can exceed the size once requested, since the heap may round up, so it is an
    // upper limit for the data and not its exact length.
    native::FiBitmap* image = native::FiFromPackedBytes(static_cast<const uint8_t*>(p), GlobalSize(dib));
    GlobalUnlock(dib);
    return image;
}

int GetImageLibraryFormat(LPCWSTR path)
{
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return -1;
    native::NativeIo io = MakeHandleIo(f);
    int format = native::FiDetectFormat(io);
    CloseHandle(f);
    // The extension counts only when the content names no format. A file that cannot be opened
    // gives -1 whatever its name.
    return format >= 0 ? format : FormatFromExtension(path);
}

int GetImageLibraryFormatFromName(LPCWSTR path) { return path ? FormatFromExtension(path) : -1; }

native::FiBitmap* LoadLibraryImage(LPCWSTR path, int format, int flags)
{
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return nullptr;
    // formats the library cannot read header-only: their headers are checked here first
    LARGE_INTEGER size = {};
    // Each read seeks first, so the header check may ask for offsets in any order. A failed seek
    // or read counts as 0 bytes, which the caller sees as a short read.
    const HeaderReadAt readAt = [f](uint64_t offset, void* dst, size_t n) -> size_t {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        if (!SetFilePointerEx(f, to, nullptr, FILE_BEGIN) || !ReadFile(f, dst, static_cast<DWORD>(n), &got, nullptr)) return 0;
        return got;
    };
    // The header check leaves the file pointer wherever it last read. The rewind must come after
    // it, and any result but 0 means the pointer is not at the start.
    if (!GetFileSizeEx(f, &size) ||
        !LibraryImageHeaderAcceptable(format, readAt, static_cast<uint64_t>(size.QuadPart), kMaxDibSide, kMaxDibPixelBytes) ||
        SetFilePointer(f, 0, nullptr, FILE_BEGIN) != 0) {
        CloseHandle(f);
        return nullptr;
    }
    native::NativeIo io = MakeHandleIo(f);
    native::FiBitmap* image = native::FiLoad(io, format, flags, kMaxDibSide, kMaxDibPixelBytes);
    CloseHandle(f);
    return image;
}

bool SaveLibraryImage(native::FiBitmap* image, int format, int flags, LPCWSTR path)
{
    CAtomicFileWriter w;
    if (!image || !w.Begin(path)) return false;
    native::NativeIo io = MakeHandleIo(w.Handle());
    if (!native::FiSave(image, io, format, flags)) return false;   // the writer abandons the file
    return w.Commit();
}

HGLOBAL LoadImageFileToDib(LPCWSTR path) { return LoadWithFlags(path, 0); }

HGLOBAL LoadJpegFileToDib(LPCWSTR path)
{
    // JPEG_FAST with the requested size 320 in the upper 16 bits
    return LoadWithFlags(path, ReadThumbnailMode() ? 0x1400001 : 0);
}

HGLOBAL LoadImageBytesToDib(const BYTE* data, size_t size) { return LoadBytesWithFlags(data, size, 0); }

HGLOBAL LoadJpegBytesToDib(const BYTE* data, size_t size)
{
    return LoadBytesWithFlags(data, size, ReadThumbnailMode() ? 0x1400001 : 0);
}

int JpegQualityToLibraryFlags(int quality)
{
    // Without the limits the square would fold values over 100 back down: 110 would give 99, the
    // same as 90.
    if (quality < 0) quality = 0;
    if (quality > 100) quality = 100;
    // The curve lifts middle qualities and keeps the ends: 0 gives 0, 50 gives 75, 75 gives 93
    // (9375 / 100, cut off) and 100 gives 100.
    return (10000 - (100 - quality) * (100 - quality)) / 100;
}

int SaveDibAsJpeg(HGLOBAL dib, int quality, LPCWSTR path)
{
    native::FiBitmap* image = ConvertDibToFreeImage(dib);
    if (!image) return 1;
    bool ok = SaveLibraryImage(image, native::kFiJpeg, JpegQualityToLibraryFlags(quality), path);
    native::FiUnload(image);
    return ok ? 0 : 1;
}

int SaveDibAsJp2(HGLOBAL dib, double rate, LPCWSTR path)
{
    // the library reads its flag as the compression ratio X:1, 1 being lossless
    int flags = 1;
    if (rate != 0.0) {
        // Written as a negated test so that NaN is refused along with negative rates.
        if (!(rate > 0.0)) return 1;
        // Limited before the cast, so a huge rate never reaches the conversion to int. 700 gives
        // 512, 12.5 rounds to 13 and 0.4 becomes 1.
        flags = rate > 512.0 ? 512 : rate < 1.0 ? 1 : static_cast<int>(rate + 0.5);
    }
    native::FiBitmap* image = ConvertDibToFreeImage(dib);
    if (!image) return 1;
    bool ok = SaveLibraryImage(image, native::kFiJp2, flags, path);
    native::FiUnload(image);
    return ok ? 0 : 1;
}

unsigned LibraryDotsPerMeter(int dpi)
{
    int dpm = dpi * 3937;
    // An inch is 0.0254 m, so a metre has about 39.37 of them. For 96 dpi: 377952 / 10000 * 100 =
    // 3779.52, rounded to 3780.
    return static_cast<unsigned>(dpm / 10000.0 * 100.0 + 0.5);
}

int SaveDibAsPng(HGLOBAL dib, int dpi, LPCWSTR path)
{
    native::FiBitmap* image = ConvertDibToFreeImage(dib);
    if (!image) return 1;
    // 0 stands for the resolution in the settings.
    if (dpi == 0) dpi = AppSettings.defaultSaveBitmapPPI;
    unsigned dpm = LibraryDotsPerMeter(dpi);
    native::FiSetDotsPerMeter(image, dpm, dpm);
    int type = native::FiImageType(image);
    // Type 1 is the standard bitmap, which is judged by its bit depth; other types are judged by
    // the type itself.
    bool accepted = type == 1 ? native::FiSupportsWriting(native::kFiPng) &&
                                    native::FiSupportsExportBpp(native::kFiPng, native::FiBpp(image))
                              : native::FiSupportsExportType(native::kFiPng, type);
    // A refused image stops here, before a file is begun at the path.
    bool ok = accepted && SaveLibraryImage(image, native::kFiPng, 9, path);
    native::FiUnload(image);
    return ok ? 0 : 1;
}
