// Windows metafiles opened as enhanced metafiles and rendered into 32-bit packed bitmaps.
//
// Before GDI sees a file, its record chain is walked: the metafile handed on holds only the
// records that lie completely inside the file and whose counts, offsets and object indices stay
// inside them (MetafileRecords.h), and ends with an end record, so that playing it never follows
// a size past the data.
#include "image/codecs/Metafile.h"
#include "image/codecs/MetafileRecords.h"
#include "common/ByteCursor.h"
#include "fx/Gdi.h"
#include "image/AlphaMask.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/Palette.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include <algorithm>
#include <vector>

namespace {

constexpr DWORD kEmfSignature = 0x464D4520;        // " EMF" at offset 40
constexpr DWORD kPlaceableSignature = 0x9AC6CDD7;  // placeable header at offset 0
constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kEmfHeaderMinSize = 88;
constexpr size_t kWmfHeaderSize = 18;
constexpr LONGLONG kMaxMetafileBytes = 0x40000000;

bool ReadMetafileBytes(LPCWSTR path, std::vector<BYTE>& bytes)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= kMaxMetafileBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    }
    CloseHandle(file);
    return ok;
}

// The enhanced metafile's header and the records after it that lie within the file (and within
// the size its header gives) and pass the record checks, up to and with its end record; an end
// record without palette is added when none was found. False when the header is damaged.
bool TrimEnhancedRecords(const BYTE* p, size_t n, std::vector<BYTE>& out)
{
    const CByteCursor file(p, n);
    if (n < kEmfHeaderMinSize || file.U32At(0) != EMR_HEADER) return false;
    const size_t headerSize = file.U32At(4);
    const size_t limit = std::min<size_t>(n, file.U32At(48));
    if (headerSize < kEmfHeaderMinSize || headerSize > limit || headerSize % 4) return false;
    const unsigned handles = file.U16At(56);
    out.assign(p, p + headerSize);
    size_t pos = headerSize, records = 1;
    DWORD paletteEntries = 0;
    bool ended = false;
    while (pos + 8 <= limit) {
        const BYTE* record = p + pos;
        const CByteCursor rec(record, limit - pos);
        const DWORD type = rec.U32At(0);
        const size_t size = rec.U32At(4);
        if (size < 8 || size % 4 || size > limit - pos) break;
        pos += size;
        if (type == EMR_EOF) {
            if (size < sizeof(EMREOF)) break;
            // the palette the end record carries, when it fits inside that record
            const DWORD count = rec.U32At(8), offset = rec.U32At(12);
            if (count && offset >= 16 && offset <= size && count <= (size - offset) / 4) paletteEntries = count;
            out.insert(out.end(), record, record + size);
            ++records;
            ended = true;
            break;
        }
        if (!IsPlayableEnhancedRecord(record, size, handles)) continue;
        out.insert(out.end(), record, record + size);
        ++records;
    }
    if (!ended) {
        const BYTE eof[20] = {EMR_EOF, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 20, 0, 0, 0};
        out.insert(out.end(), eof, eof + sizeof eof);
        ++records;
    }
    PutLe32(out.data() + 48, static_cast<DWORD>(out.size()));   // nBytes
    PutLe32(out.data() + 52, static_cast<DWORD>(records));      // nRecords
    PutLe32(out.data() + 68, paletteEntries);                   // nPalEntries
    return true;
}

// The classic metafile's header and the records that lie within the data and pass the record
// checks (a damaged object's record gives way to a null pen), up to and with its end record
// (added when missing); the header's size fields follow. False when the header is damaged.
bool TrimClassicRecords(const BYTE* p, size_t n, std::vector<BYTE>& out)
{
    if (n < kWmfHeaderSize) return false;
    const CByteCursor file(p, n);
    const WORD type = file.U16At(0), headerWords = file.U16At(2);
    if ((type != 1 && type != 2) || headerWords != 9) return false;
    const unsigned objects = file.U16At(10);
    out.assign(p, p + kWmfHeaderSize);
    size_t pos = kWmfHeaderSize;
    DWORD largest = 3;
    while (pos + 6 <= n) {
        const BYTE* record = p + pos;
        const CByteCursor rec(record, n - pos);
        const uint64_t size = static_cast<uint64_t>(rec.U32At(0)) * 2;
        const WORD function = rec.U16At(4);
        if (size < 6 || size > n - pos) break;
        pos += static_cast<size_t>(size);
        if (function == 0) break;  // the end record, written below
        switch (CheckClassicRecord(function, record + 6, static_cast<size_t>(size) - 6, objects)) {
        case ClassicRecordCheck::kPlay:
            out.insert(out.end(), record, record + size);
            largest = std::max(largest, static_cast<DWORD>(size / 2));
            break;
        case ClassicRecordCheck::kReplaceByObject: {
            // CREATEPENINDIRECT: style PS_NULL, width 0, colour 0
            const BYTE pen[16] = {8, 0, 0, 0, 0xFA, 0x02, PS_NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            out.insert(out.end(), pen, pen + sizeof pen);
            largest = std::max<DWORD>(largest, 8);
            break;
        }
        case ClassicRecordCheck::kDrop:
            break;
        }
    }
    const BYTE eof[6] = {3, 0, 0, 0, 0, 0};
    out.insert(out.end(), eof, eof + sizeof eof);
    PutLe32(out.data() + 6, static_cast<DWORD>(out.size() / 2));  // mtSize in words
    PutLe32(out.data() + 12, largest);                            // mtMaxRecord
    return true;
}

HENHMETAFILE ClassicToEnhanced(const BYTE* p, size_t n, HDC reference, const METAFILEPICT* picture)
{
    std::vector<BYTE> records;
    if (!TrimClassicRecords(p, n, records)) return nullptr;
    return SetWinMetaFileBits(static_cast<UINT>(records.size()), records.data(), reference, picture);
}

HPALETTE MakeMetafilePalette(HENHMETAFILE emf)
{
    const UINT count = GetEnhMetaFilePaletteEntries(emf, 0, nullptr);
    if (count > 0 && count != GDI_ERROR && count <= 65535) {
        std::vector<BYTE> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
        LOGPALETTE* pal = reinterpret_cast<LOGPALETTE*>(block.data());
        pal->palVersion = 0x300;
        pal->palNumEntries = static_cast<WORD>(count);
        if (GetEnhMetaFilePaletteEntries(emf, count, pal->palPalEntry) == count) {
            if (HPALETTE palette = CreatePalette(pal)) return palette;
        }
    }
    CPalette fixed;
    if (!CreateFixedColorPalette(&fixed)) return nullptr;
    return static_cast<HPALETTE>(fixed.Detach());
}

// The picture's size: its own in thumbnail mode, else fitted into the box of the settings.
bool RenderSize(int w, int h, int& width, int& height)
{
    if (w <= 0 || h <= 0) return false;
    long long rw = w, rh = h;
    if (!ReadThumbnailMode()) {
        const long long cx = AppSettings.defaultWmfCX, cy = AppSettings.defaultWmfCY;
        const long long d = rh * cx / rw;
        if (d <= cy) rw = cx, rh = d;
        else rw = rw * cy / rh, rh = cy;
    }
    if (rw <= 0 || rh <= 0 || rw > kMaxDibSide || rh > kMaxDibSide || rw * rh * 4 > kMaxDibPixelBytes) return false;
    width = static_cast<int>(rw), height = static_cast<int>(rh);
    return true;
}

void PlayOnBackground(HDC dc, HBITMAP bitmap, HENHMETAFILE emf, const RECT& rect, int stockBrush)
{
    SelectObject(dc, bitmap);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(stockBrush)));
    PlayEnhMetaFile(dc, emf, &rect);
}

}  // namespace

HENHMETAFILE OpenMetafile(LPCWSTR path)
{
    std::vector<BYTE> bytes;
    if (!ReadMetafileBytes(path, bytes)) return nullptr;
    const BYTE* p = bytes.data();
    const size_t n = bytes.size();
    const CByteCursor file(p, n);
    if (n >= 44 && file.U32At(40) == kEmfSignature) {
        std::vector<BYTE> records;
        if (!TrimEnhancedRecords(p, n, records)) return nullptr;
        return SetEnhMetaFileBits(static_cast<UINT>(records.size()), records.data());
    }
    if (n >= 4 && file.U32At(0) == kPlaceableSignature) {
        if (n < kPlaceableHeaderSize + kWmfHeaderSize) return nullptr;
        const int left = static_cast<short>(file.U16At(6)), top = static_cast<short>(file.U16At(8));
        const int right = static_cast<short>(file.U16At(10)), bottom = static_cast<short>(file.U16At(12));
        const int unitsPerInch = file.U16At(14);
        if (!unitsPerInch) return nullptr;
        METAFILEPICT picture = {};
        picture.mm = MM_ANISOTROPIC;
        picture.xExt = MulDiv(right - left, 2540, unitsPerInch);   // hundredths of a millimetre
        picture.yExt = MulDiv(bottom - top, 2540, unitsPerInch);
        const size_t available = n - kPlaceableHeaderSize;
        const size_t declared = static_cast<size_t>(file.U32At(kPlaceableHeaderSize + 6)) * 2;
        HDC screen = GetDC(nullptr);
        HENHMETAFILE emf = ClassicToEnhanced(p + kPlaceableHeaderSize, std::min(declared, available), screen, &picture);
        ReleaseDC(nullptr, screen);
        return emf;
    }
    return ClassicToEnhanced(p, n, nullptr, nullptr);
}

HGLOBAL LoadMetafileToDib(LPCWSTR path)
{
    HENHMETAFILE emf = OpenMetafile(path);
    if (!emf) return nullptr;
    int w = 0, h = 0;
    ENHMETAHEADER header = {};
    if (GetEnhMetaFileHeader(emf, sizeof header, &header) >= sizeof header && header.szlMillimeters.cx > 0 &&
        header.szlMillimeters.cy > 0) {
        w = MulDiv(header.rclFrame.right - header.rclFrame.left, header.szlDevice.cx, header.szlMillimeters.cx * 100);
        h = MulDiv(header.rclFrame.bottom - header.rclFrame.top, header.szlDevice.cy, header.szlMillimeters.cy * 100);
    }
    int width = 0, height = 0;
    if (!RenderSize(w, h, width, height)) {
        DeleteEnhMetaFile(emf);
        return nullptr;
    }
    HPALETTE palette = MakeMetafilePalette(emf);
    HDC screen = GetDC(nullptr);
    HBITMAP onWhite = CreateCompatibleBitmap(screen, width, height);
    HBITMAP onBlack = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGLOBAL dib = nullptr;
    if (onWhite && onBlack && dc) {
        HGDIOBJ oldBitmap = SelectObject(dc, onWhite);
        HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
        if (palette) RealizePalette(dc);
        const RECT rect = {0, 0, width, height};
        PlayOnBackground(dc, onWhite, emf, rect, WHITE_BRUSH);
        PlayOnBackground(dc, onBlack, emf, rect, BLACK_BRUSH);
        if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
        SelectObject(dc, oldBitmap);
        dib = CreateDib(width, height, 32);
        bool merged = false;
        if (dib) {
            DibLock lock(dib);
            merged = lock && MergeMetafileLayersToDib32(onWhite, onBlack, lock.Header(), lock.Size());
        }
        if (dib && !merged) {
            GlobalFree(dib);
            dib = nullptr;
        }
    }
    DeleteEnhMetaFile(emf);
    if (dc) DeleteDC(dc);
    if (onWhite) DeleteObject(onWhite);
    if (onBlack) DeleteObject(onBlack);
    if (palette) DeleteObject(palette);
    return dib;
}
