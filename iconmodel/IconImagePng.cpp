// PNG-compressed icon images: decoding PNG data into a packed icon image of a given depth, and
// appending the PNG form of a 32-bit bitmap to an icon file. Both go through the program's own
// PNG reader and writer in memory (libpng with the icon transformations: 16-bit samples
// stripped, low grey depths and tRNS expanded, gamma for a screen gamma of 2.2, blue-green-red
// order).
#include "iconmodel/QvIcon.h"
#include "iconmodel/IconImagePixels.h"
#include "iconmodel/BigEndian.h"
#include "common/AtomicFile.h"
#include "common/ParallelWork.h"
#include "fx/File.h"
#include "globals/AppSettings.h"
#include "image/DibAccess.h"
#include "image/codecs/PngFile.h"
#include "native/NativeZlib.h"
#include <atomic>
#include <cstring>
#include <vector>

namespace {

// Icon depths the directory can ask a PNG to be held at; anything else (a cursor's hotspot
// row, 0, 16) means 32.
int PngRecordDepth(WORD depth)
{
    return depth == 1 || depth == 4 || depth == 8 || depth == 24 ? depth : 32;
}

// A 32-bit copy of a decoded PNG of 1, 4, 8 or 24 bits: opaque pixels of its colours.
HGLOBAL OpaqueDib32(HGLOBAL dib)
{
    DibLock src(dib);
    if (!src || !src.IsValidInfo()) return nullptr;
    const BITMAPINFOHEADER* h = src.Info();
    const int width = h->biWidth, height = h->biHeight;
    const WORD bits = h->biBitCount;
    if (height <= 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return nullptr;
    HGLOBAL out = CreateDib(width, height, 32);
    if (!out) return nullptr;
    DibLock dst(out);
    if (!dst) {
        GlobalFree(out);
        return nullptr;
    }
    RGBQUAD table[256];
    src.CopyTable(table);
    const DWORD inStride = DibStride(width, bits), outStride = DibStride(width, 32);
    for (int y = 0; y < height; ++y) {
        const BYTE* in = src.Pixels() + static_cast<size_t>(y) * inStride;
        BYTE* o = dst.Pixels() + static_cast<size_t>(y) * outStride;
        for (int x = 0; x < width; ++x, o += 4) {
            if (bits == 24) {
                memcpy(o, in + x * 3, 3);
            } else {
                const RGBQUAD& c = table[DibIndexAt(in, x, bits)];
                o[0] = c.rgbBlue;
                o[1] = c.rgbGreen;
                o[2] = c.rgbRed;
            }
            o[3] = 255;
        }
    }
    return out;
}

// The PNG form of a packed icon image of recordSize bytes, as WriteDib32AsPng makes it of the
// image's 32-bit bitmap (IconImageToDib32). A 32-bit record's colour rows are the rows of that
// bitmap (its AND rows are not consulted), so they are encoded as they are held: no bitmap is
// made around them. Any colour table lies between the header and the rows.
bool IconImagePngBytes(const BYTE* record, SIZE_T recordSize, std::vector<BYTE>& png)
{
    png.clear();
    if (!record || recordSize < kIconHeaderSize) return false;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(record);
    const int width = header->biWidth, height = header->biHeight / 2;
    if (header->biSize != kIconHeaderSize || header->biBitCount != 32 || width <= 0 || width > kMaxIconSide ||
        height <= 0 || height > kMaxIconSide) {
        HGLOBAL dib32 = IconImageToDib32(header, recordSize);
        const bool ok = dib32 && WritePngToMemory(dib32, 0, png) && !png.empty() && png.size() <= 0x7FFFFFFF;
        if (dib32) GlobalFree(dib32);
        return ok;
    }
    const SIZE_T rowBytes = static_cast<SIZE_T>(width) * 4 * height + static_cast<SIZE_T>(IconAndStride(width)) * height;
    if (recordSize < kIconHeaderSize + rowBytes) return false;
    SIZE_T tableBytes = (recordSize - kIconHeaderSize - rowBytes) / 4 * 4;
    if (tableBytes > 1024) tableBytes = 1024;
    return WritePngPixels32ToMemory(record + kIconHeaderSize + tableBytes, width, height, 0, png) && !png.empty() &&
           png.size() <= 0x7FFFFFFF;
}

}  // namespace

std::shared_ptr<const std::vector<BYTE>> KeepablePngParts(const BYTE* data, size_t length)
{
    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data || length < sizeof kSignature || memcmp(data, kSignature, sizeof kSignature) != 0) return nullptr;
    std::shared_ptr<std::vector<BYTE>> parts;
    try {
        parts = std::make_shared<std::vector<BYTE>>(data, data + sizeof kSignature);
        parts->reserve(length);
    } catch (...) {
        return nullptr;
    }
    size_t pos = sizeof kSignature;
    bool header = false, pixels = false, afterPixels = false;
    while (pos + 12 <= length) {
        const DWORD size = GetU32BE(data + pos);
        if (size > 0x7FFFFFFF || size > length - pos - 12) return nullptr;
        const BYTE* type = data + pos + 4;
        const BYTE* body = type + 4;
        const size_t next = pos + 12 + size;
        const bool ancillary = (type[0] & 0x20) != 0;
        if (memcmp(type, "IEND", 4) == 0) {
            if (!pixels) return nullptr;
            return parts;
        }
        if (!header) {
            // 8-bit colour or grey with alpha, the standard compression and filtering; either
            // interlacing, which changes only the order the rows are stored in
            if (memcmp(type, "IHDR", 4) != 0 || size != 13 || body[8] != 8 || (body[9] != 6 && body[9] != 4) ||
                body[10] != 0 || body[11] != 0 || body[12] > 1)
                return nullptr;
            header = true;
        } else if (memcmp(type, "IDAT", 4) == 0) {
            if (afterPixels) return nullptr;   // the compressed rows are one run of chunks
            pixels = true;
        } else if (!ancillary || (memcmp(type, "gAMA", 4) == 0 && (size != 4 || GetU32BE(body) != 45455))) {
            // another critical chunk, or a gamma other than the 1/2.2 this program decodes for
            // (and that a PNG without one is taken to have), which it would apply
            return nullptr;
        } else {
            afterPixels = pixels;
            pos = next;
            continue;   // left out
        }
        // what is passed on is exactly what was checked
        if (native::Crc32(type, size + 4) != GetU32BE(body + size)) return nullptr;
        parts->insert(parts->end(), data + pos, data + next);
        pos = next;
    }
    return nullptr;
}

bool CQvIcon::GetSourcePng(std::vector<BYTE>& out) const
{
    const std::vector<BYTE>* parts = KeptPngParts();
    constexpr size_t kHeadBytes = 8 + 25;   // signature and image header chunk
    if (!parts || parts->size() <= kHeadBytes) return false;
    // the resolution chunk WritePngFile writes for a 32-bit bitmap, and the end chunk
    BYTE phys[21] = {0, 0, 0, 9, 'p', 'H', 'Y', 's'};
    const DWORD ppm = PngDotsPerMeter(AppSettings.defaultSaveBitmapPPI);
    PutU32BE(phys + 8, ppm);
    PutU32BE(phys + 12, ppm);
    phys[16] = 1;   // per metre
    PutU32BE(phys + 17, native::Crc32(phys + 4, 13));
    static const BYTE kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    try {
        out.clear();
        out.reserve(parts->size() + sizeof phys + sizeof kEnd);
        out.insert(out.end(), parts->begin(), parts->begin() + kHeadBytes);
        out.insert(out.end(), phys, phys + sizeof phys);
        out.insert(out.end(), parts->begin() + kHeadBytes, parts->end());
        out.insert(out.end(), kEnd, kEnd + sizeof kEnd);
    } catch (...) {
        out.clear();
        return false;
    }
    return true;
}

namespace {

thread_local std::vector<BYTE> t_rows32;
std::atomic<uint64_t> g_pngDecodes{0};

// PNG data with alpha decoded into 32-bit rows (bottom row first); counted.
bool DecodeRows32Into(const BYTE* data, DWORD length, std::vector<BYTE>& rows, int& width, int& height)
{
    g_pngDecodes.fetch_add(1, std::memory_order_relaxed);
    return ReadPngMemoryPixels32(data, length, kMaxIconSide, rows, width, height);
}

// PNG data with alpha, the usual kind, decoded into 32-bit rows (bottom row first) kept from one
// image to the next: under Wine every new large block costs a page fault per 4 KB touched. Null
// when the data does not decode so.
const std::vector<BYTE>* DecodeRows32(const BYTE* data, DWORD length, int& width, int& height)
{
    return DecodeRows32Into(data, length, t_rows32, width, height) ? &t_rows32 : nullptr;
}

// Done with the rows: more than 4 MB is not kept.
void ReleaseRows32()
{
    if (t_rows32.size() > (1u << 22)) std::vector<BYTE>().swap(t_rows32);
}

// The rows of the PNG data checked last (CheckPngAsIconImage32 with a ticket), a few sets of
// them, each under the ticket of the image it was checked for: an image shown soon after it was
// read (a file opened, a preview made) makes its record from its rows instead of decoding its
// data again. The set filled longest ago is reused for the next check; the buffers stay, so
// checking costs no new memory once they have grown.
struct CheckedRows {
    uint64_t ticket = 0;   // 0: holds no image's rows
    uint64_t filled = 0;   // when, on g_checkedClock
    bool busy = false;     // being filled or taken
    int width = 0, height = 0;
    std::vector<BYTE> rows;
};
constexpr int kCheckedRowSets = 16;
constexpr size_t kMaxCheckedRowBytes = 1u << 20;   // rows of larger images are not kept
SRWLOCK g_checkedLock = SRWLOCK_INIT;
CheckedRows g_checked[kCheckedRowSets];   // under g_checkedLock, but the rows of a busy set
uint64_t g_checkedClock = 0;
std::atomic<uint64_t> g_nextTicket{1};

// A set to fill, marked busy; null when every set is busy.
CheckedRows* TakeSetToFill()
{
    AcquireSRWLockExclusive(&g_checkedLock);
    CheckedRows* oldest = nullptr;
    for (CheckedRows& set : g_checked)
        if (!set.busy && (!oldest || set.filled < oldest->filled)) oldest = &set;
    if (oldest) {
        oldest->busy = true;
        oldest->ticket = 0;
    }
    ReleaseSRWLockExclusive(&g_checkedLock);
    return oldest;
}

// Ends the use of a set: it keeps the rows under the ticket (0: keeps none).
void PutSetBack(CheckedRows& set, uint64_t ticket)
{
    if (!ticket && set.rows.capacity() > kMaxCheckedRowBytes) std::vector<BYTE>().swap(set.rows);
    AcquireSRWLockExclusive(&g_checkedLock);
    set.ticket = ticket;
    set.filled = ++g_checkedClock;
    set.busy = false;
    ReleaseSRWLockExclusive(&g_checkedLock);
}

}  // namespace

uint64_t IconPngDecodeCount()
{
    return g_pngDecodes.load(std::memory_order_relaxed);
}

uint64_t NewCheckedRowsTicket()
{
    return g_nextTicket.fetch_add(1, std::memory_order_relaxed);
}

bool CheckPngAsIconImage32(const BYTE* data, DWORD length, WORD depth, int* width, int* height, DWORD* recordSize,
                           bool* sameAsPng, uint64_t keepTicket)
{
    if (sameAsPng) *sameAsPng = false;
    if (!data || !length || PngRecordDepth(depth) != 32) return false;
    int w = 0, h = 0;
    CheckedRows* set = keepTicket ? TakeSetToFill() : nullptr;
    const std::vector<BYTE>* rows = nullptr;
    if (set) rows = DecodeRows32Into(data, length, set->rows, w, h) ? &set->rows : nullptr;
    else rows = DecodeRows32(data, length, w, h);
    const DWORD size = rows ? IconRecordSize(w, h, 0, TRUE) : 0;
    // Making the record clears the colour of every fully transparent pixel and keeps the rest:
    // its colour rows are the decoded ones when no such pixel has any colour.
    if (size && sameAsPng) {
        const BYTE* p = rows->data();
        const size_t pixels = static_cast<size_t>(w) * h;
        bool same = true;
        for (size_t i = 0; i < pixels && same; ++i, p += 4) same = p[3] != 0 || (p[0] | p[1] | p[2]) == 0;
        *sameAsPng = same;
    }
    if (set) {
        set->width = w;
        set->height = h;
        PutSetBack(*set, size && set->rows.size() <= kMaxCheckedRowBytes ? keepTicket : 0);
    } else {
        ReleaseRows32();
    }
    if (!size) return false;
    if (width) *width = w;
    if (height) *height = h;
    if (recordSize) *recordSize = size;
    return true;
}

namespace {

// The record of the depth made from decoded 32-bit rows; null when it cannot be made.
HGLOBAL RecordFromRows32(const std::vector<BYTE>& rows, int w, int h, int recordDepth, DWORD* recordSize, bool* sameAsPng)
{
    const DWORD size = IconRecordSize(w, h, IconColorsForDepth(recordDepth), recordDepth == 32);
    HGLOBAL record = size ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    BYTE* bytes = record ? static_cast<BYTE*>(GlobalLock(record)) : nullptr;
    const BOOL ok = bytes && IconImageFromPixels32(bytes, rows.data(), w, h, recordDepth, size);
    // the record's colour rows follow its header (no table at 32 bits), bottom row first as the
    // decoded rows are
    if (ok && sameAsPng && recordDepth == 32)
        *sameAsPng = memcmp(bytes + kIconHeaderSize, rows.data(), static_cast<size_t>(w) * h * 4) == 0;
    if (bytes) GlobalUnlock(record);
    if (!ok) {
        if (record) GlobalFree(record);
        return nullptr;
    }
    if (recordSize) *recordSize = size;
    return record;
}

}  // namespace

HGLOBAL TakeCheckedRowsAsIconImage(uint64_t ticket, int* width, int* height, DWORD* recordSize)
{
    if (!ticket) return nullptr;
    CheckedRows* found = nullptr;
    AcquireSRWLockExclusive(&g_checkedLock);
    for (CheckedRows& set : g_checked)
        if (!set.busy && set.ticket == ticket) {
            found = &set;
            found->busy = true;
            break;
        }
    ReleaseSRWLockExclusive(&g_checkedLock);
    if (!found) return nullptr;
    HGLOBAL record = RecordFromRows32(found->rows, found->width, found->height, 32, recordSize, nullptr);
    if (record) {
        if (width) *width = found->width;
        if (height) *height = found->height;
    }
    PutSetBack(*found, 0);   // taken once: the image holds its record from now on
    return record;
}

HGLOBAL ReadPngMemoryAsIconImage(const BYTE* data, DWORD length, WORD depth, int* width, int* height,
                                 DWORD* recordSize, bool* sameAsPng)
{
    if (sameAsPng) *sameAsPng = false;
    if (!data || !length) return nullptr;
    const int recordDepth = PngRecordDepth(depth);
    if (recordDepth != 8) {
        int w = 0, h = 0;
        if (const std::vector<BYTE>* decoded = DecodeRows32(data, length, w, h)) {
            HGLOBAL record = RecordFromRows32(*decoded, w, h, recordDepth, recordSize, sameAsPng);
            ReleaseRows32();
            if (!record) return nullptr;
            if (width) *width = w;
            if (height) *height = h;
            return record;
        }
    }
    g_pngDecodes.fetch_add(1, std::memory_order_relaxed);
    HGLOBAL decoded = ReadPngMemory(data, length, kMaxIconSide);
    if (!decoded) return nullptr;
    // Every decoded PNG becomes 32 bits first: the icon record is made from 32-bit pixels.
    int bits = 0, w = 0, h = 0;
    {
        DibLock lock(decoded);
        if (lock && lock.IsValidInfo()) {
            bits = lock.Info()->biBitCount;
            w = lock.Info()->biWidth;
            h = lock.Info()->biHeight;
        }
    }
    if (bits && bits != 32) {
        HGLOBAL dib32 = OpaqueDib32(decoded);
        GlobalFree(decoded);
        decoded = dib32;
    }
    if (!decoded || !bits) {
        if (decoded) GlobalFree(decoded);
        return nullptr;
    }
    const DWORD size = IconRecordSize(w, h, IconColorsForDepth(recordDepth), recordDepth == 32);
    HGLOBAL record = size ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : nullptr;
    BOOL ok = FALSE;
    if (record) {
        BYTE* bytes = static_cast<BYTE*>(GlobalLock(record));
        if (bytes) {
            ok = IconImageFromDib32(bytes, decoded, recordDepth, size);
            GlobalUnlock(record);
        }
    }
    GlobalFree(decoded);
    if (!ok) {
        if (record) GlobalFree(record);
        return nullptr;
    }
    if (width) *width = w;
    if (height) *height = h;
    if (recordSize) *recordSize = size;
    return record;
}

HGLOBAL ReadPngFileAsIconImage(LPCWSTR path, WORD depth, int* width, int* height, DWORD* recordSize)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER size{};
    std::vector<BYTE> bytes;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x40000000;
    if (ok) {
        try {
            bytes.resize(static_cast<size_t>(size.QuadPart));
        } catch (...) {
            ok = false;
        }
    }
    DWORD got = 0;
    if (ok) ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
    CloseHandle(file);
    if (!ok) return nullptr;
    return ReadPngMemoryAsIconImage(bytes.data(), static_cast<DWORD>(bytes.size()), depth, width, height, recordSize);
}

bool GetIconImagePng(const CQvIcon& image, std::vector<BYTE>& png, SIZE_T recordSize)
{
    if (image.GetSourcePng(png)) return png.size() <= 0x7FFFFFFF;
    if (!image.GetRecord()) return false;
    const SIZE_T blockSize = GlobalSize(image.GetRecord());
    if (!recordSize) recordSize = blockSize;
    if (recordSize > blockSize) return false;
    const auto* record = static_cast<const BYTE*>(GlobalLock(image.GetRecord()));
    const bool made = record && IconImagePngBytes(record, recordSize, png);
    if (record) GlobalUnlock(image.GetRecord());
    return made;
}

BOOL WriteIconImagePngFile(const CQvIcon& image, LPCWSTR path)
{
    std::vector<BYTE> png;
    if (!GetIconImagePng(image, png)) return FALSE;
    CAtomicFileWriter w;
    return w.Begin(path) && w.Write(png.data(), static_cast<DWORD>(png.size())) && w.Commit();
}

std::vector<BOOL> WriteIconImagePngFiles(const std::vector<std::pair<const CQvIcon*, CString>>& files)
{
    // Encoded several at once and written as one batch: files that replace others are made
    // durable together at the end, then moved over them.
    std::vector<BOOL> written(files.size(), FALSE);
    CAtomicFileBatch batch;
    ForEachInParallel(files.size(), [&](size_t i) {
        std::vector<BYTE> png;
        written[i] = files[i].first && GetIconImagePng(*files[i].first, png) && png.size() <= 0xFFFFFFFFu &&
                     batch.Write(i, files[i].second, png.data(), static_cast<DWORD>(png.size()));
    });
    for (size_t i : batch.Finish()) written[i] = FALSE;
    return written;
}

BOOL WriteDib32AsPng(CFile& out, HGLOBAL dib32, DWORD* bytesWritten)
{
    if (bytesWritten) *bytesWritten = 0;
    std::vector<BYTE> png;
    if (!WritePngToMemory(dib32, 0, png) || png.empty() || png.size() > 0x7FFFFFFF) return FALSE;
    try {
        out.Write(png.data(), static_cast<UINT>(png.size()));
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    if (bytesWritten) *bytesWritten = static_cast<DWORD>(png.size());
    return TRUE;
}

BOOL WriteIconImageAsPng(CFile& out, const BYTE* record, SIZE_T recordSize, DWORD* bytesWritten)
{
    if (bytesWritten) *bytesWritten = 0;
    std::vector<BYTE> png;
    if (!IconImagePngBytes(record, recordSize, png)) return FALSE;
    try {
        out.Write(png.data(), static_cast<UINT>(png.size()));
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    if (bytesWritten) *bytesWritten = static_cast<DWORD>(png.size());
    return TRUE;
}
