#include "image/codecs/PngFile.h"
#include "common/AtomicFile.h"
#include "common/HandleIo.h"
#include "common/StatusProgress.h"
#include "fx/fx.h"
#include "image/DibAccess.h"
#include "image/codecs/CodecStrings.h"
#include "native/NativePngCodec.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include <cstring>

namespace {

struct Rows {
    BYTE* pixels;
    DWORD stride;
    int height;
    int bits;
    int width;
    bool clear;   // an interlaced image: rows start from zero
};

uint8_t* RowAt(void* ctx, int y)
{
    auto* r = static_cast<Rows*>(ctx);
    BYTE* row = r->pixels + static_cast<size_t>(r->stride) * (r->height - 1 - y);
    return row;
}

const uint8_t* ConstRowAt(void* ctx, int y) { return RowAt(ctx, y); }

void Progress(void*, unsigned done, unsigned total) { StepStatusProgress(done, total); }

}  // namespace

unsigned PngDotsPerMeter(int dpi) { return static_cast<unsigned>(dpi * 3937 / 100); }

namespace {

// Decodes the PNG of the stream into a new packed bitmap; sides above maxSide are refused.
HGLOBAL ReadPngFromIo(const native::NativeIo& io, int maxSide, bool showProgress)
{
    native::PngFileReader reader;
    native::PngReadInfo info;
    HGLOBAL dib = nullptr;
    if (reader.Begin(io, info, maxSide)) dib = CreateDib(info.width, info.height, info.bitCount);
    bool ok = false;
    if (dib) {
        DibLock lock(dib);
        if (lock && lock.IsValidInfo()) {
            BITMAPINFOHEADER* h = lock.Info();
            if (info.bitCount <= 8) native::PngColorTable(info, static_cast<int>(h->biClrUsed), DibColorTable(h));
            Rows rows{lock.Pixels(), DibStride(info.width, static_cast<WORD>(info.bitCount)), info.height,
                      info.bitCount, info.width, info.passes > 1};
            // CreateDib zero-fills every row, which is the start an interlaced image needs
            ok = reader.ReadRows(RowAt, &rows, showProgress ? Progress : nullptr, nullptr);
        }
    }
    if (!ok && dib) {
        GlobalFree(dib);
        dib = nullptr;
    }
    return dib;
}

bool IsWritablePng(const DibLock& lock)
{
    if (!lock || !lock.IsValidInfo()) return false;
    const BITMAPINFOHEADER* h = lock.Info();
    const int bits = h->biBitCount;
    return (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) && h->biCompression == BI_RGB &&
           h->biHeight > 0;
}

// Pictures up to this many bytes of rows are encoded in memory before the file is written.
constexpr ULONGLONG kPngInMemoryLimit = 16u << 20;

unsigned PixelsPerMeter(int dpi) { return PngDotsPerMeter(dpi ? dpi : AppSettings.defaultSaveBitmapPPI); }

// Writes a packed bitmap that IsWritablePng accepted as PNG into the stream.
bool WritePngToIo(const DibLock& lock, int dpi, const native::NativeIo& io, bool showProgress)
{
    BITMAPINFOHEADER* h = lock.Info();
    const int bits = h->biBitCount;
    native::PngWriteParams spec;
    spec.width = h->biWidth;
    spec.height = h->biHeight;
    spec.bitCount = bits;
    spec.table = bits <= 8 ? DibColorTable(h) : nullptr;
    spec.tableCount = bits <= 8 ? lock.TableCount() : 0;
    spec.pixelsPerMeter = PixelsPerMeter(dpi);
    Rows rows{lock.Pixels(), DibStride(h->biWidth, static_cast<WORD>(bits)), h->biHeight, bits, h->biWidth, false};
    return native::PngWritePacked(io, spec, ConstRowAt, &rows, showProgress ? Progress : nullptr, nullptr);
}

}  // namespace

HGLOBAL ReadPngFile(LPCWSTR path)
{
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return nullptr;
    native::NativeIo io = MakeHandleIo(f);
    StatusProgressScope progress(ReadProgressEnabled(), IDS_READING);
    HGLOBAL dib = ReadPngFromIo(io, kMaxDibSide, progress.Active());
    CloseHandle(f);
    return dib;
}

HGLOBAL ReadPngMemory(const void* data, size_t size, int maxSide)
{
    if (!data || !size) return nullptr;
    MemoryIoState state;
    state.data = static_cast<const BYTE*>(data);
    state.size = size;
    return ReadPngFromIo(MakeMemoryIo(state), maxSide, false);
}

bool ReadPngMemoryPixels32(const void* data, size_t size, int maxSide, std::vector<BYTE>& pixels, int& width,
                           int& height)
{
    if (!data || !size) return false;
    MemoryIoState state;
    state.data = static_cast<const BYTE*>(data);
    state.size = size;
    native::PngFileReader reader;
    native::PngReadInfo info;
    if (!reader.Begin(MakeMemoryIo(state), info, maxSide) || info.bitCount != 32 || info.width <= 0 ||
        info.height <= 0)
        return false;
    const size_t bytes = static_cast<size_t>(info.width) * 4 * static_cast<size_t>(info.height);
    try {
        // An interlaced image starts from zeroed rows, as a new packed bitmap does; the rows of
        // any other image are written whole, so a buffer kept from an image of the same size
        // is taken as it is.
        if (info.passes > 1) pixels.assign(bytes, 0);
        else pixels.resize(bytes);
    } catch (...) {
        return false;
    }
    Rows rows{pixels.data(), static_cast<DWORD>(info.width) * 4, info.height, 32, info.width, info.passes > 1};
    if (!reader.ReadRows(RowAt, &rows, nullptr, nullptr)) return false;
    width = info.width;
    height = info.height;
    return true;
}

PngIntoRows ReadPngMemoryIntoRows32(const void* data, size_t size, int width, int height, DWORD stride,
                                    const std::function<BYTE*()>& rows)
{
    if (!data || !size || width <= 0 || height <= 0) return PngIntoRows::Failed;
    MemoryIoState state;
    state.data = static_cast<const BYTE*>(data);
    state.size = size;
    native::PngFileReader reader;
    native::PngReadInfo info;
    if (!reader.Begin(MakeMemoryIo(state), info, width > height ? width : height)) return PngIntoRows::Failed;
    if (info.bitCount != 32 || info.width != width || info.height != height) return PngIntoRows::Other;
    BYTE* bottom = rows();
    if (!bottom) return PngIntoRows::Failed;
    Rows target{bottom, stride, height, 32, width, info.passes > 1};
    return reader.ReadRows(RowAt, &target, nullptr, nullptr) ? PngIntoRows::Decoded : PngIntoRows::Failed;
}

int WritePngFile(HGLOBAL dib, int dpi, LPCWSTR path)
{
    DibLock lock(dib);
    if (!IsWritablePng(lock)) return 1;
    const BITMAPINFOHEADER* h = lock.Info();
    const ULONGLONG rawBytes = static_cast<ULONGLONG>(DibStride(h->biWidth, h->biBitCount)) * h->biHeight;
    if (rawBytes > kPngInMemoryLimit) {
        // a large picture streams into the file, so its PNG form is never held whole in memory
        CAtomicFileWriter w;
        if (!w.Begin(path)) return 1;
        StatusProgressScope progress(g_progressEnabled, IDS_WRITING_PNG);
        if (!WritePngToIo(lock, dpi, MakeHandleIo(w.Handle()), progress.Active())) return 1;
        return w.Commit() ? 0 : 1;
    }
    // A smaller one is made in memory and written with one call: the encoder hands out every
    // chunk in small pieces, each of which would otherwise be a write of its own.
    std::vector<BYTE> png;
    {
        StatusProgressScope progress(g_progressEnabled, IDS_WRITING_PNG);
        GrowingMemoryIoState state;
        state.bytes = &png;
        if (!WritePngToIo(lock, dpi, MakeGrowingMemoryIo(state), progress.Active())) return 1;
    }
    if (png.size() > 0xFFFFFFFFu) return 1;
    CAtomicFileWriter w;
    if (!w.Begin(path) || !w.Write(png.data(), static_cast<DWORD>(png.size()))) return 1;
    return w.Commit() ? 0 : 1;
}

bool WritePngToMemory(HGLOBAL dib, int dpi, std::vector<BYTE>& out)
{
    out.clear();
    DibLock lock(dib);
    if (!IsWritablePng(lock)) return false;
    GrowingMemoryIoState state;
    state.bytes = &out;
    if (WritePngToIo(lock, dpi, MakeGrowingMemoryIo(state), false)) return true;
    out.clear();
    return false;
}

bool WritePngPixels32ToMemory(const BYTE* pixels, int width, int height, int dpi, std::vector<BYTE>& out)
{
    out.clear();
    if (!pixels || width <= 0 || height <= 0) return false;
    native::PngWriteParams spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = 32;
    spec.pixelsPerMeter = PixelsPerMeter(dpi);
    Rows rows{const_cast<BYTE*>(pixels), static_cast<DWORD>(width) * 4, height, 32, width, false};
    GrowingMemoryIoState state;
    state.bytes = &out;
    if (native::PngWritePacked(MakeGrowingMemoryIo(state), spec, ConstRowAt, &rows, nullptr, nullptr)) return true;
    out.clear();
    return false;
}
