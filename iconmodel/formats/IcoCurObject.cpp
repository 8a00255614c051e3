/*
 * Turns the images of an icon or cursor file into system icons and 32-bit bitmaps with alpha for
 * the viewer. Loading walks the directory, cuts each image's bytes out of the file within its
 * bounds, and decodes them to a packed record. The record is split into a colour and a mask
 * bitmap, which are merged again into the 32-bit bitmap and, below 32 bits, also supply the system
 * icon. The 1- to 24-bit images go through the screen DC, while 32-bit images and PNG data keep
 * their alpha. Icons and bitmaps pass from the decoding result to the list objects, which then own
 * them.
 */
#include "iconmodel/formats/IcoCurObject.h"
#include "common/ByteCursor.h"
#include "fx/File.h"
#include "fx/Gdi.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/QvIcon.h"
#include "image/AlphaMask.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "iconmodel/IconImageLayout.h"
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CIcoCurObject, CObject, 2)

namespace {

bool IsIconDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// A packed icon image read from a block: the record as the icon model holds it (colour table of
// 2^bits entries up to 8 bits, none above) and the planes × bit count of the source.
HGLOBAL ReadViewerRecord(const BYTE* data, DWORD size, DWORD pngLength, int& bitCount)
{
    CQvIcon image;
    // The entry's length is capped at the bytes really present, so a directory naming too much
    // cannot lead the decoder past the block.
    if (IsPngRecord(data, size)) {
        // the record is wanted at once: the data is decoded once, not checked first
        if (!image.ReadFromMemory(data, pngLength < size ? pngLength : size, 32, false)) return nullptr;
        bitCount = 32;
    } else {
        if (size < kIconHeaderSize) return nullptr;
        const CByteCursor header(data, size);
        bitCount = header.U16At(12) * header.U16At(14);
        // The second test forces planes to be 1: 3 planes of 8 bits multiply to 24, an accepted
        // depth, but 8 is not 24 and the record is refused.
        if (!IsIconDepth(bitCount) || header.U16At(14) != bitCount) return nullptr;
        if (!image.ReadFromMemory(data, size, 0)) return nullptr;
    }
    return image.DetachRecord();   // taken over by the caller
}

// A 1-bit bitmap from the AND rows, drawn through a header copy with black and white entries.
HBITMAP MaskFromAndRows(HDC screen, const BITMAPINFOHEADER* header, const BYTE* andRows, int width, int height)
{
    // Laid out like a BITMAPINFO with a two-entry table, because the record's own header describes
    // the colour rows and its colours must not tint the mask.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[2];
    } info = {*header, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    // The record's height counts colour and mask rows together; here only the mask rows are
    // described.
    info.h.biHeight = height;
    info.h.biBitCount = 1;
    info.h.biPlanes = 1;
    info.h.biClrUsed = 2;
    info.h.biClrImportant = 2;
    info.h.biSizeImage = IconAndStride(width) * height;
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    if (mask && !SetDIBits(screen, mask, 0, height, andRows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS)) {
        DeleteObject(mask);
        mask = nullptr;
    }
    return mask;
}

// The colour rows of a 1- to 24-bit record as a display-compatible bitmap, with the record's
// palette selected and realised while they are set.
HBITMAP ColorFromXorRows(HDC screen, const BITMAPINFOHEADER* header, int colors, int width, int height)
{
    // Header and colour table are copied so the height can be changed without touching the record.
    // The caller must have checked that the record holds the table and all rows.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(colors));
    memcpy(info.data(), header, info.size());
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biHeight = height;
    h->biPlanes = 1;
    h->biClrUsed = static_cast<DWORD>(colors);
    HPALETTE palette = colors ? CreatePaletteFromColors(reinterpret_cast<const RGBQUAD*>(h + 1), colors) : nullptr;
    HPALETTE old = palette ? SelectPalette(screen, palette, FALSE) : nullptr;
    if (palette) RealizePalette(screen);
    // The rows are read from the record itself, right after its table; with no table they start
    // straight after the header.
    const BYTE* rows = reinterpret_cast<const BYTE*>(header) + info.size();
    HBITMAP color = CreateCompatibleBitmap(screen, width, height);
    if (color && !SetDIBits(screen, color, 0, height, rows, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS)) {
        DeleteObject(color);
        color = nullptr;
    }
    if (palette) {
        // A palette still selected into a DC cannot be deleted, so the old one goes back first.
        SelectPalette(screen, old, FALSE);
        DeleteObject(palette);
    }
    return color;
}

int TableColors(int bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// A system icon of the record: colour and AND mask below 32 bits; a 32-bit record is handed to
// the system whole so that the icon keeps its alpha.
HICON MakeSystemIcon(HGLOBAL record, int bitCount, CBitmap& color, CBitmap& mask)
{
    // TRUE with hotspot 0, 0 makes an icon even from a cursor image. CreateIconIndirect copies
    // both bitmaps, so they stay with the caller.
    if (bitCount != 32) {
        ICONINFO info = {TRUE, 0, 0, static_cast<HBITMAP>(mask), static_cast<HBITMAP>(color)};
        return CreateIconIndirect(&info);
    }
    DibLock lock(record);
    if (!lock) return nullptr;
    const int width = lock.Info()->biWidth, height = lock.Info()->biHeight / 2;
    return CreateIconFromResourceEx(static_cast<BYTE*>(lock.Header()), static_cast<DWORD>(lock.Size()), TRUE,
                                    0x00030000, width, height, LR_DEFAULTCOLOR);
}

// Orders the viewer's list: by width, then by bit count.
void InsertByWidthAndDepth(CObArray& objects, CIcoCurObject* object)
{
    // The list must hold only CIcoCurObject items and already be in order. Given 16 × 4 bits, 16 ×
    // 32 bits and 32 × 8 bits, a new 16 × 8 bits goes in at index 1. Equal images stay in the
    // order they were added.
    for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
        const auto* other = static_cast<const CIcoCurObject*>(objects.GetAt(i));
        if (other->m_nWidth > object->m_nWidth ||
            (other->m_nWidth == object->m_nWidth && other->m_nBitCount > object->m_nBitCount)) {
            objects.InsertAt(i, object);
            return;
        }
    }
    objects.Add(object);
}

// The bytes of one image of the file: the record its header describes (or the entry's PNG
// bytes), cut at the end of the file.
bool ReadEntryBytes(CFile& file, DWORD offset, DWORD pngLength, std::vector<BYTE>& bytes)
{
    const ULONGLONG length = file.GetLength();
    if (offset >= length) return false;
    BYTE head[kIconHeaderSize] = {};
    const ULONGLONG left = length - offset;
    const DWORD headBytes = left < kIconHeaderSize ? static_cast<DWORD>(left) : kIconHeaderSize;
    file.Seek(offset, CFile::begin);
    if (file.Read(head, headBytes) != headBytes) return false;
    // The directory's byte count matters only for PNG data; any other record gets its length from
    // its own header.
    ULONGLONG wanted = pngLength;
    if (!IsPngRecord(head, headBytes)) {
        if (headBytes < kIconHeaderSize) return false;
        const CByteCursor h(head, headBytes);
        const int width = static_cast<int>(h.U32At(4)), height = static_cast<int>(h.U32At(8)) / 2;
        const int bits = h.U16At(12) * h.U16At(14);
        // Checked before the size is worked out, so the int multiplication there sees only bounded
        // sides. Values above the int range turn negative and fail here too.
        if (width <= 0 || width > kMaxIconSide || height <= 0 || height > kMaxIconSide || !IsIconDepth(bits)) return false;
        wanted = static_cast<DWORD>(GetIconImageSize(width, height, bits));
    }
    // An image running past the end of the file is shortened, not refused here; the decoding
    // decides whether what is left will do.
    if (wanted > left) wanted = left;
    if (wanted == 0) return false;
    bytes.resize(static_cast<size_t>(wanted));
    file.Seek(offset, CFile::begin);
    return file.Read(bytes.data(), static_cast<UINT>(wanted)) == wanted;
}

}  // namespace

CIcoCurObject::CIcoCurObject(HICON icon, HGLOBAL dib32, int width, int height, int bits)
    : m_hIcon(icon), m_nWidth(width), m_nHeight(height), m_nBitCount(bits)
{
    m_dib.SetDib(dib32);
}

CIcoCurObject::~CIcoCurObject()
{
    if (m_hIcon) DestroyIcon(m_hIcon);
}

// Frees only what nobody took: whoever takes a handle must set the field to null.
ViewerIconImage::~ViewerIconImage()
{
    if (dib32) GlobalFree(dib32);
    if (icon) DestroyIcon(icon);
}

int GetIconImageSize(int width, int height, int bits)
{
    int colors = bits;
    if (bits == 1) colors = 2;
    else if (bits == 4) colors = 16;
    else if (bits == 8) colors = 256;
    else if (bits == 15 || bits == 16 || bits == 24 || bits == 32) colors = 0;
    // Both row lengths are rounded up to whole 32-bit words. For 32 × 32 at 4 bits: (1 + 4) × 4 ×
    // 32 = 640, plus 64 for 16 colours and 40 for the header, gives 744.
    return (((width + 31) / 32) + ((width * bits + 31) / 32)) * 4 * height + 4 * colors + 40;
}

BOOL IconImageToBitmaps(HGLOBAL record, CBitmap& color, CBitmap& mask)
{
    DibLock lock(record);
    if (!lock || lock.Size() < kIconHeaderSize) return FALSE;
    const BITMAPINFOHEADER* header = lock.Info();
    const int width = header->biWidth, height = header->biHeight / 2;
    const int bits = header->biPlanes * header->biBitCount;
    if (header->biSize != kIconHeaderSize || width <= 0 || width > kMaxIconSide || height <= 0 ||
        height > kMaxIconSide || !IsIconDepth(bits) || header->biBitCount != bits)
        return FALSE;
    // This check covers every byte the two row helpers read, as they do no bounds checks of their
    // own.
    if (lock.Size() < static_cast<SIZE_T>(GetIconImageSize(width, height, bits))) return FALSE;
    HBITMAP colorBitmap = nullptr, maskBitmap = nullptr;
    if (bits == 32) {
        if (!CreateIconBitmapsFromDib(header, &colorBitmap, &maskBitmap, FALSE)) return FALSE;
    } else {
        HDC screen = GetDC(nullptr);
        if (!screen) return FALSE;
        const int colors = TableColors(bits);
        // The mask rows follow the colour rows: for 32 × 32 at 4 bits they start at 40 + 64 + 16 ×
        // 32 = 616, leaving 128 bytes, 4 for each row.
        const BYTE* andRows = reinterpret_cast<const BYTE*>(header) + kIconHeaderSize + 4 * colors +
                              static_cast<size_t>(IconXorStride(width, bits)) * height;
        colorBitmap = ColorFromXorRows(screen, header, colors, width, height);
        maskBitmap = MaskFromAndRows(screen, header, andRows, width, height);
        ReleaseDC(nullptr, screen);
        if (!colorBitmap || !maskBitmap) {
            if (colorBitmap) DeleteObject(colorBitmap);
            if (maskBitmap) DeleteObject(maskBitmap);
            return FALSE;
        }
    }
    // Replaced only now that both new bitmaps exist, so a failure leaves the caller's bitmaps as
    // they were.
    color.DeleteObject();
    mask.DeleteObject();
    color.Attach(colorBitmap);
    mask.Attach(maskBitmap);
    return TRUE;
}

BOOL DecodeViewerIconImage(const BYTE* data, DWORD size, DWORD pngLength, BOOL makeIcon, ViewerIconImage& out)
{
    int bitCount = 0;
    HGLOBAL record = data ? ReadViewerRecord(data, size, pngLength, bitCount) : nullptr;
    if (!record) return FALSE;
    CBitmap color, mask;
    BOOL ok = IconImageToBitmaps(record, color, mask);
    int width = 0, height = 0;
    if (ok) {
        DibLock lock(record);
        width = lock.Info()->biWidth;
        height = lock.Info()->biHeight / 2;
    }
    HGLOBAL dib32 = ok ? CreateDib(width, height, 32) : nullptr;
    if (dib32) {
        DibLock lock(dib32);
        // At 32 bits the mask bitmap holds grey alpha values, below that the 1-bit AND mask, so
        // each needs its own merge. The lock ends with this block, before the bitmap is handed
        // over or freed.
        ok = lock && (bitCount == 32 ? MergeColorAndAlphaToDib32(color, mask, lock.Header(), lock.Size())
                                     : MergeColorAndMaskToDib32(color, mask, lock.Header(), lock.Size()));
    } else {
        ok = FALSE;
    }
    if (ok) {
        out.dib32 = dib32;
        out.width = width;
        out.height = height;
        out.bitCount = bitCount;
        // A failed icon does not fail the decoding: out.icon stays null and the caller decides
        // what to do.
        if (makeIcon) out.icon = MakeSystemIcon(record, bitCount, color, mask);
    } else if (dib32) {
        GlobalFree(dib32);
    }
    GlobalFree(record);
    return ok;
}

BOOL LoadIcoCurFile(CObArray& objects, CString path)
{
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
        BYTE header[kIcoHeaderSize];
        if (file.Read(header, kIcoHeaderSize) != kIcoHeaderSize) return FALSE;
        const CByteCursor head(header, sizeof header);
        const WORD type = head.U16At(2), count = head.U16At(4);
        if ((type != 1 && type != 2) || count == 0) return FALSE;
        for (WORD i = 0; i < count; ++i) {
            BYTE entry[kIcoEntrySize];
            // Reading an image moves the file position, so each entry is sought afresh; entry 2
            // lies at 6 + 2 × 16 = 38.
            file.Seek(kIcoHeaderSize + static_cast<LONGLONG>(i) * kIcoEntrySize, CFile::begin);
            if (file.Read(entry, kIcoEntrySize) != kIcoEntrySize) return FALSE;
            std::vector<BYTE> bytes;
            ViewerIconImage image;
            const CByteCursor e(entry, sizeof entry);
            if (!ReadEntryBytes(file, e.U32At(12), e.U32At(8), bytes) ||
                !DecodeViewerIconImage(bytes.data(), static_cast<DWORD>(bytes.size()), e.U32At(8), TRUE, image))
                return FALSE;
            if (!image.icon) continue;   // left out; reading goes on
            auto* object = new CIcoCurObject(image.icon, image.dib32, image.width, image.height, image.bitCount);
            // The object owns both handles now; left set, they would be freed a second time when
            // image goes out of scope.
            image.icon = nullptr;
            image.dib32 = nullptr;
            InsertByWidthAndDepth(objects, object);
        }
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return objects.GetSize() > 0;
}
