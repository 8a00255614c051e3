// CDIB: the object, its copy rules, the library image kept in step, the members that replace the
// image, drawing and the archive form.
#include "image/Dib.h"
#include "common/DisplayScale.h"
#include "fx/Archive.h"
#include "image/AlphaMask.h"
#include "image/Composite.h"
#include "image/DibAccess.h"
#include "image/Geometry.h"
#include "image/PackedDib.h"
#include "image/PreviewScale.h"
#include "image/Quantize.h"
#include "image/Resample.h"
#include "image/codecs/ImageLibrary.h"
#include "native/NativeFreeImage.h"
#include "globals/AppSettings.h"
#include <cstring>
#include <memory>
#include <new>
#include <utility>

IMPLEMENT_SERIAL(CDIB, CObject, 0)

namespace {

// Archived bitmaps move through the archive in pieces of this size.
constexpr UINT kArchivePiece = 32768;

int BitCountOf(HGLOBAL dib)
{
    if (!dib) return 0;
    DibLock lock(dib);
    return lock ? DibBitCount(lock.Header()) : 0;
}

// Bytes of a packed bitmap with a 40-byte info header as the archive stores it: the header, the
// bit-field masks when there are any, the colour table and the rows. 0 when the header cannot
// describe a bitmap the program holds (unknown bit count or compression, sides above the toolkit's
// limits, a colour table of more than 256 entries).
ULONGLONG ArchivedDibSize(const BITMAPINFOHEADER& h)
{
    if (h.biSize != sizeof(BITMAPINFOHEADER)) return 0;
    const LONGLONG height = h.biHeight < 0 ? -static_cast<LONGLONG>(h.biHeight) : h.biHeight;
    if (h.biWidth < 0 || h.biWidth > kMaxDibSide || height > kMaxDibSide) return 0;
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32:
    case 48: case 64: case 96: case 128:   // pixel types only the image library interprets
        break;
    default: return 0;
    }
    ULONGLONG masks = 0;
    if (h.biCompression == BI_BITFIELDS) {
        if (h.biBitCount != 16 && h.biBitCount != 32) return 0;
        masks = 12;
    } else if (h.biCompression != BI_RGB && (h.biCompression < 257 || h.biCompression > 267)) {
        return 0;   // 255 + the library's image type marks its non-standard pixel types
    }
    const ULONGLONG colors = GetDibPaletteSize(&h) / sizeof(RGBQUAD);
    if (colors > 256) return 0;
    const ULONGLONG rows = (static_cast<ULONGLONG>(h.biWidth) * h.biBitCount + 31) / 32 * 4 * static_cast<ULONGLONG>(height);
    if (rows > kMaxDibPixelBytes) return 0;
    return sizeof(BITMAPINFOHEADER) + masks + colors * sizeof(RGBQUAD) + rows;
}

[[noreturn]] void ThrowDamaged(CArchive& ar, int cause)
{
    AfxThrowArchiveException(cause, ar.m_strFileName.IsEmpty() ? nullptr : static_cast<LPCWSTR>(ar.m_strFileName));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CLibraryImage

BOOL CLibraryImage::Replace(native::FiBitmap* bitmap)
{
    if (!bitmap) return FALSE;
    native::FiUnload(m_bitmap);
    m_bitmap = bitmap;
    m_changed = TRUE;
    return TRUE;
}

BOOL CLibraryImage::CloneFrom(const CLibraryImage& other)
{
    BOOL replaced = Replace(native::FiClone(other.m_bitmap));
    m_format = other.m_format;
    return replaced;
}

void CLibraryImage::Release()
{
    native::FiUnload(m_bitmap);
    m_bitmap = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Construction and copies

CDIB::CDIB() = default;

CDIB::CDIB(const CDIB& other) : CObject() { CopyPicture(other, nullptr); }

CDIB& CDIB::operator=(const CDIB& other)
{
    if (this == &other) return *this;
    // A picture of the same byte count is copied into the block already held: assigning a
    // large image again and again (a live preview putting back the kept state) then maps and
    // faults in no new memory each time.
    HGLOBAL kept = nullptr;
    if (m_hDib && other.m_hDib && GlobalSize(m_hDib) == GlobalSize(other.m_hDib)) {
        kept = m_hDib;
        m_hDib = nullptr;
    }
    FreeDib();
    m_palette.DeleteObject();
    FreeColorTable();
    CopyPicture(other, kept);
    m_nDpi = other.m_nDpi;
    m_nJpegQuality = other.m_nJpegQuality;
    m_dJp2Ratio = other.m_dJp2Ratio;
    m_bPnmAscii = other.m_bPnmAscii;
    return *this;
}

CDIB::~CDIB()
{
    FreeDib();
    FreeColorTable();
}

void CDIB::CopyPicture(const CDIB& other, HGLOBAL into)
{
    m_hDib = nullptr;
    if (into) {
        // into has other's byte count: the bytes are copied over its own
        const void* from = other.m_hDib ? GlobalLock(other.m_hDib) : nullptr;
        void* to = from ? GlobalLock(into) : nullptr;
        if (to) {
            memcpy(to, from, GlobalSize(into));
            GlobalUnlock(into);
            m_hDib = into;
            into = nullptr;
        }
        if (from) GlobalUnlock(other.m_hDib);
        if (into) GlobalFree(into);
    }
    if (!m_hDib) m_hDib = CopyDibBlock(other.m_hDib);
    RebuildPalette();
    m_nFrameDelay = other.m_nFrameDelay;
    m_nTransparentIndex = other.m_nTransparentIndex;
    m_nColorTableBits = other.m_nColorTableBits;
    if (other.m_pColorTable && other.m_nColorTableBits > 0 && other.m_nColorTableBits <= 8) {
        const size_t bytes = (static_cast<size_t>(1) << other.m_nColorTableBits) * 3;
        m_pColorTable = new (std::nothrow) BYTE[bytes];
        if (m_pColorTable) memcpy(m_pColorTable, other.m_pColorTable, bytes);
    }
    // A target whose source has no library image keeps none either: a library image of another
    // picture must not survive the assignment.
    if (!m_image.CloneFrom(other.m_image) && !other.m_image.IsValid()) m_image.Release();
}

void CDIB::FreeDib()
{
    if (m_hDib) GlobalFree(m_hDib);
    m_hDib = nullptr;
}

void CDIB::FreeColorTable()
{
    delete[] m_pColorTable;
    m_pColorTable = nullptr;
}

void CDIB::RebuildPalette()
{
    // only an image with a colour table makes a palette; otherwise the previous one stays
    if (HPALETTE palette = CreateDibPalette(m_hDib)) m_palette.Attach(palette);
}

int CDIB::GetWidth() const
{
    if (!m_hDib) return 0;
    DibLock lock(m_hDib);
    return lock ? DibWidth(lock.Header()) : 0;
}

int CDIB::GetHeight() const
{
    if (!m_hDib) return 0;
    DibLock lock(m_hDib);
    if (!lock) return 0;
    const LONG height = DibHeight(lock.Header());
    return height < 0 ? -height : height;
}

int CDIB::GetBitCount() const { return BitCountOf(m_hDib); }

void CDIB::SetDib(HGLOBAL dib)
{
    if (dib == m_hDib) return;
    FreeDib();
    m_hDib = dib;
    RebuildPalette();
}

// ---------------------------------------------------------------------------------------------
// The library image

void CDIB::UpdateFreeImageFromDib()
{
    if (!m_hDib) return;
    if (native::FiBitmap* bitmap = ConvertDibToFreeImage(m_hDib)) {
        const unsigned dpm = LibraryDotsPerMeter(m_nDpi ? m_nDpi : AppSettings.defaultSaveBitmapPPI);
        native::FiSetDotsPerMeter(bitmap, dpm, dpm);
        m_image.Replace(bitmap);
        m_image.SetFormat(-1);   // made from the packed bitmap, not read from a file
    }
    RebuildPalette();
}

void CDIB::UpdateDibFromFreeImage()
{
    if (!m_image.IsValid()) return;
    // the new block is made first, so that a failed conversion leaves the object as it was
    HGLOBAL dib = ConvertFreeImageToDib(m_image.GetBitmap());
    if (!dib) return;
    FreeDib();
    m_palette.DeleteObject();
    FreeColorTable();
    if (const unsigned dpm = native::FiDotsPerMeterX(m_image.GetBitmap()))
        m_nDpi = static_cast<int>(dpm / 100.0 * 10000 / 3937);
    m_hDib = dib;
    RebuildPalette();
}

// ---------------------------------------------------------------------------------------------
// Members that replace the image

BOOL CDIB::ReplaceWith(HGLOBAL result)
{
    if (!result) return FALSE;
    FreeDib();
    m_hDib = result;
    RebuildPalette();
    return TRUE;
}

BOOL CDIB::Crop(int left, int top, int right, int bottom)
{
    if (GetBitCount() < 8) return FALSE;
    const int width = GetWidth(), height = GetHeight();
    if (width <= 0 || height <= 0) return FALSE;
    auto clamp = [](int v, int high) { return v < 0 ? 0 : v > high ? high : v; };
    left = clamp(left, width - 1);
    right = clamp(right, width - 1);
    top = clamp(top, height - 1);
    bottom = clamp(bottom, height - 1);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return ReplaceWith(CropDib(m_hDib, left, top, right, bottom));
}

BOOL CDIB::MakeSquare()
{
    if (GetBitCount() != 32) return FALSE;
    return ReplaceWith(SquareDib32(m_hDib));
}

BOOL CDIB::PlaceOnCanvas(int canvasWidth, int canvasHeight, DWORD fill, int left, int top, int right, int bottom)
{
    if (GetBitCount() != 32) return FALSE;
    return ReplaceWith(PlaceDib32OnCanvas(m_hDib, canvasWidth, canvasHeight, fill, left, top, right, bottom));
}

BOOL CDIB::ApplyAlphaMask(const CDIB& mask)
{
    if (GetBitCount() != 32 || mask.GetBitCount() != 32) return FALSE;
    if (GetWidth() != mask.GetWidth() || GetHeight() != mask.GetHeight()) return FALSE;
    return ReplaceWith(ApplyAlphaMaskDib32(m_hDib, mask.m_hDib));
}

BOOL CDIB::Resize(int width, int height)
{
    if (GetBitCount() < 24) return FALSE;
    return ReplaceWith(ResampleDib(m_hDib, width, height));
}

BOOL CDIB::MakeOpaque32()
{
    const int bits = GetBitCount();
    if (!bits) return FALSE;
    if (bits >= 32) return TRUE;
    return ReplaceWith(ConvertDibTo32BitsWithTransparency(m_hDib, kTransparencyKeep, kNoColor));
}

BOOL CDIB::BlendImageAt(const CDIB& other, int x, int y)
{
    CDIB source;
    source.m_hDib = CopyDibBlock(other.m_hDib);
    if (!source.MakeOpaque32() || !MakeOpaque32()) return FALSE;
    return BlendDibOverAt(m_hDib, source.m_hDib, x, y);
}

BOOL CDIB::MaskWithImageAt(const CDIB& other, int x, int y)
{
    CDIB source;
    source.m_hDib = CopyDibBlock(other.m_hDib);
    if (!source.MakeOpaque32() || !MakeOpaque32()) return FALSE;
    return MultiplyDibAlphaAt(m_hDib, source.m_hDib, x, y);
}

BOOL CDIB::ApplyTransparentIndex()
{
    if (GetBitCount() != 8 || m_nTransparentIndex == -1) return FALSE;
    return ReplaceWith(ConvertDib8To32WithTransparentIndex(m_hDib, m_nTransparentIndex));
}

BOOL CDIB::ConvertTo24Bits(COLORREF background)
{
    if (GetBitCount() < 8) return FALSE;
    return ReplaceWith(ConvertDibTo24BitsOnColor(m_hDib, background));
}

BOOL CDIB::ReduceWithColors(const RGBQUAD* fixedColors, int fixedCount)
{
    const int bits = GetBitCount();
    if (!bits || bits == 8) return FALSE;
    // quantisation works on 24-bit images: others are composed over white first
    HGLOBAL converted = bits == 24 ? nullptr : ConvertDibTo24BitsOnColor(m_hDib, RGB(255, 255, 255));
    HGLOBAL dib24 = bits == 24 ? m_hDib : converted;
    BOOL done = FALSE;
    if (dib24) {
        int count = fixedColors ? fixedCount : 256;
        std::unique_ptr<RGBQUAD[]> optimal;
        if (!fixedColors) optimal.reset(BuildOptimalPalette(dib24, &count, FALSE));
        const RGBQUAD* colors = fixedColors ? fixedColors : optimal.get();
        if (count > 256) count = 256;
        HPALETTE palette = colors ? CreatePaletteFromColors(colors, count) : nullptr;
        if (palette) {
            done = ReplaceWith(ReduceDibToPalette(dib24, palette, count, TRUE));
            DeleteObject(palette);
        }
    }
    if (converted) GlobalFree(converted);
    return done;
}

BOOL CDIB::ReduceToOptimalPalette() { return ReduceWithColors(nullptr, 0); }

BOOL CDIB::ReduceToColorTable(const BYTE* rgbTriples, int count)
{
    if (!rgbTriples || count <= 0) return FALSE;
    if (count > 256) count = 256;
    RGBQUAD colors[256] = {};
    for (int i = 0; i < count; ++i)
        colors[i] = {rgbTriples[3 * i + 2], rgbTriples[3 * i + 1], rgbTriples[3 * i], 0};
    return ReduceWithColors(colors, count);
}

BOOL CDIB::StoreColorTable(int bits)
{
    if (bits < 1 || bits > 8 || GetBitCount() != 8) return FALSE;
    const int wanted = 1 << bits;
    DibLock lock(m_hDib);
    if (!lock || lock.TableCount() < wanted) return FALSE;
    BYTE* table = new (std::nothrow) BYTE[static_cast<size_t>(wanted) * 3];
    if (!table) return FALSE;
    for (int i = 0; i < wanted; ++i) {
        const RGBQUAD c = lock.TableColor(static_cast<unsigned>(i));
        table[3 * i] = c.rgbRed;
        table[3 * i + 1] = c.rgbGreen;
        table[3 * i + 2] = c.rgbBlue;
    }
    FreeColorTable();
    m_pColorTable = table;
    m_nColorTableBits = bits;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Drawing

RECT FitRectInBox(const RECT& box, int width, int height)
{
    const LONGLONG boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    if (width <= 0 || height <= 0) return box;
    LONGLONG drawnWidth = boxWidth, drawnHeight = height * boxWidth / width;
    if (drawnHeight > boxHeight) {
        drawnHeight = boxHeight;
        drawnWidth = width * boxHeight / height;
    }
    const LONG left = box.left + static_cast<LONG>((boxWidth - drawnWidth) / 2);
    const LONG top = box.top + static_cast<LONG>((boxHeight - drawnHeight) / 2);
    return {left, top, left + static_cast<LONG>(drawnWidth), top + static_cast<LONG>(drawnHeight)};
}

namespace {

// The image scaled for the display: 8 bits over a fixed palette on displays of 8 bits or fewer
// (the eight-colour palette on 4 bits or fewer), 24 bits otherwise.
HGLOBAL ScaleForDisplay(HGLOBAL dib, int width, int height)
{
    const int depth = GetScreenColorDepth();
    if (depth <= 8) return ScaleDibTo8Bits(dib, width, height, nullptr, depth <= 4 ? SCALE8_EIGHT_COLORS : SCALE8_FIXED_PALETTE);
    return ScaleDibTo24Bits(dib, width, height);
}

// Paints a display-scaled image with a palette made from its own table (none at 24 bits).
void PaintScaled(HDC dc, const RECT& dest, HGLOBAL scaled, const RECT* source)
{
    HPALETTE palette = CreateDibPalette(scaled);
    PaintDib(dc, &dest, scaled, source, palette);
    if (palette) DeleteObject(palette);
}

}  // namespace

void CDIB::Draw(HDC dc, const RECT& source, int x, int y, HPALETTE palette) const
{
    if (!m_hDib) return;
    const RECT dest = {x, y, x + GetWidth(), y + GetHeight()};
    PaintDib(dc, &dest, m_hDib, &source, palette);
}

void CDIB::DrawFitted(HDC dc, const RECT& box) const
{
    if (!m_hDib) return;
    const RECT dest = FitRectInBox(box, GetWidth(), GetHeight());
    PaintDib(dc, &dest, m_hDib, nullptr, static_cast<HPALETTE>(m_palette.GetSafeHandle()));
}

void CDIB::DrawFittedSmooth(HDC dc, RECT* drawn, const RECT& box) const
{
    if (!m_hDib) return;
    const RECT dest = FitRectInBox(box, GetWidth(), GetHeight());
    if (drawn) *drawn = dest;
    HGLOBAL scaled = ScaleForDisplay(m_hDib, dest.right - dest.left, dest.bottom - dest.top);
    if (!scaled) return;
    PaintScaled(dc, dest, scaled, nullptr);
    GlobalFree(scaled);
}

void CDIB::DrawRectFitted(HDC dc, const RECT& box, const RECT& source) const
{
    if (!m_hDib) return;
    const RECT dest = FitRectInBox(box, source.right - source.left, source.bottom - source.top);
    HGLOBAL converted = ScaleForDisplay(m_hDib, GetWidth(), GetHeight());
    if (!converted) return;
    PaintScaled(dc, dest, converted, &source);
    GlobalFree(converted);
}

void CDIB::DrawStripFrameFitted(HDC dc, const RECT& box, int index) const
{
    if (!m_hDib) return;
    const int cell = GetWidth() / 12, height = GetHeight();
    if (index > 11) index = 11;
    if (index < 0) index = 0;
    const RECT source = {index * cell, 0, (index + 1) * cell, height};
    const RECT dest = FitRectInBox(box, cell, height);
    PaintDib(dc, &dest, m_hDib, &source, static_cast<HPALETTE>(m_palette.GetSafeHandle()));
}

// ---------------------------------------------------------------------------------------------
// Archive form

void CDIB::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        DibLock lock(m_hDib);
        if (!lock) {
            ar << static_cast<UINT>(0);
            return;
        }
        const BYTE* bytes = static_cast<const BYTE*>(lock.Header());
        const ULONGLONG size = lock.Size() >= sizeof(BITMAPINFOHEADER) ? ArchivedDibSize(*lock.Info()) : 0;
        // a block the form cannot describe, or one shorter than its header says (the program makes
        // neither), fails the store rather than vanish from the document or be stored damaged
        if (!size || size > lock.Size()) ThrowDamaged(ar, CArchiveException::genericException);
        ar << static_cast<UINT>(1) << static_cast<UINT>(size);
        for (ULONGLONG done = 0; done < size;) {
            const UINT piece = size - done > kArchivePiece ? kArchivePiece : static_cast<UINT>(size - done);
            ar.Write(bytes + done, piece);
            done += piece;
        }
        return;
    }

    UINT present = 0;
    ar >> present;
    if (!present) {
        FreeDib();
        m_palette.DeleteObject();
        FreeColorTable();
        return;
    }
    UINT size = 0;
    ar >> size;
    // The stored size must be the one the header describes, and the archive must hold it, before
    // anything is allocated: a damaged document cannot make the program reserve gigabytes.
    if (size < sizeof(BITMAPINFOHEADER)) ThrowDamaged(ar, CArchiveException::genericException);
    ar.CheckRemaining(size);
    BITMAPINFOHEADER header;
    if (ar.Read(&header, sizeof header) != sizeof header) ThrowDamaged(ar, CArchiveException::endOfFile);
    if (ArchivedDibSize(header) != size) ThrowDamaged(ar, CArchiveException::genericException);

    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, size);
    BYTE* bytes = dib ? static_cast<BYTE*>(GlobalLock(dib)) : nullptr;
    if (!bytes) {
        if (dib) GlobalFree(dib);
        AfxThrowMemoryException();
    }
    memcpy(bytes, &header, sizeof header);
    for (UINT done = sizeof header; done < size;) {
        const UINT piece = size - done > kArchivePiece ? kArchivePiece : size - done;
        if (ar.Read(bytes + done, piece) != piece) {
            GlobalUnlock(dib);
            GlobalFree(dib);
            ThrowDamaged(ar, CArchiveException::endOfFile);
        }
        done += piece;
    }
    GlobalUnlock(dib);
    FreeDib();
    m_palette.DeleteObject();
    m_hDib = dib;
    RebuildPalette();
}
