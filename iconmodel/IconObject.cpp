/*
 * Keeps one image of an icon in editable form: a colour bitmap and a mask bitmap, with a palette,
 * captions and selection state beside them. With m_bAlpha set the mask bitmap holds alpha values;
 * otherwise white in it marks transparent pixels. m_icon holds the same picture packed: the
 * constructor from an image unpacks it into the bitmaps, and UpdateIconImage packs the bitmaps
 * again, so changed bitmaps do not show in m_icon until then. ToDib32 reads the bitmaps directly.
 * Size, depth and the alpha and Mac flags must be set before ResetEditState and CreateBlankImage,
 * which work from them.
 */
#include "iconmodel/IconObject.h"
#include "common/TextFormats.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/AlphaMask.h"
#include "image/PackedDib.h"
#include "image/Palette.h"
#include "resources/iconformat_ids.h"
#include <cstring>
#include <memory>
#include <new>

// Creation by runtime class goes through the default constructor, so such an object starts with
// the default palette and no bitmaps.
IMPLEMENT_DYNCREATE(CIconObject, CObject)

namespace {

RGBQUAD Rgb(DWORD rrggbb)
{
    // RGBQUAD stores blue first, so the lowest byte goes first: 0xA4C8F0 gives blue 0xF0, green
    // 0xC8, red 0xA4.
    return {static_cast<BYTE>(rrggbb), static_cast<BYTE>(rrggbb >> 8), static_cast<BYTE>(rrggbb >> 16), 0};
}

HPALETTE PaletteFromTable(const RGBQUAD* colors, int count)
{
    return CreatePaletteFromColors(colors, count);
}

}  // namespace

// Fills all 256 entries by running position, so adding or removing a colour in one group shifts
// every group after it.
void GetDefaultIconPalette(RGBQUAD colors[256])
{
    static const DWORD first[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                    0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA4C8F0};
    static const DWORD last[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                   0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    static const DWORD greys[12] = {0x040404, 0x080808, 0x0C0C0C, 0x111111, 0x161616, 0x1C1C1C,
                                    0x222222, 0x292929, 0x555555, 0x4D4D4D, 0x424242, 0x393939};
    int n = 0;
    for (DWORD c : first) colors[n++] = Rgb(c);
    for (DWORD c : greys) colors[n++] = Rgb(c);
    // 22-28: more greys
    static const BYTE moreGreys[7] = {0x5F, 0x77, 0x86, 0x96, 0xB2, 0xD7, 0xE3};
    for (BYTE g : moreGreys) colors[n++] = {g, g, g, 0};
    // 29-152: the colours whose channels are multiples of 0x33 below 0xFF, red fastest, black left out
    for (int b = 0; b < 5; ++b)
        for (int g = 0; g < 5; ++g)
            for (int r = 0; r < 5; ++r)
                if (r | g | b) colors[n++] = {static_cast<BYTE>(b * 0x33), static_cast<BYTE>(g * 0x33), static_cast<BYTE>(r * 0x33), 0};
    // then the colours with a full channel, until the last ten entries
    for (int b = 0; b < 6 && n < 244; ++b)
        for (int g = 0; g < 6 && n < 244; ++g)
            for (int r = 0; r < 6 && n < 244; ++r)
                if (r == 5 || g == 5 || b == 5)
                    colors[n++] = {static_cast<BYTE>(b * 0x33), static_cast<BYTE>(g * 0x33), static_cast<BYTE>(r * 0x33), 0};
    // n is 244 here: 10 + 12 + 7 listed entries, 124 dark colours (5 × 5 × 5 less black) and 91
    // with a full channel (216 - 125). Two light greys take 244 and 245, which leaves 246-255 for
    // the last ten.
    while (n < 246) {
        const BYTE g = static_cast<BYTE>(n == 244 ? 0xEA : 0xF1);
        colors[n++] = {g, g, g, 0};
    }
    for (DWORD c : last) colors[n++] = Rgb(c);
}

// For raw storage only, before a constructor runs in it: on a live object this would wipe the
// virtual table pointer and lose the handles and pointers it owns.
void ZeroFillIconObject(void* storage)
{
    if (storage) memset(storage, 0, sizeof(CIconObject));
}

// ---------------------------------------------------------------------------------------------
// Construction

CIconObject::CIconObject()
{
    AttachDefaultPalette();
}

// Depth 0 stops after the palette and flags, leaving no size and no bitmaps. Depth 32 turns alpha
// on even when the argument is FALSE, while a lower depth keeps the alpha asked for.
CIconObject::CIconObject(int depth, int width, int height, int /*ignored*/, BOOL alpha, BOOL mac)
{
    AttachDefaultPalette();
    m_bAlpha = alpha ? 1 : 0;
    m_bMac = mac ? 1 : 0;
    if (!depth) return;
    m_nWidth = width;
    m_nHeight = height;
    SetDepth(depth);
    ResetEditState();
    CreateBlankImage();
}

CIconObject::CIconObject(const CQvIcon& image, BOOL mac)
{
    AttachDefaultPalette();
    m_icon.Copy(image);
    m_icon.GetBitmaps(m_bmColor, m_bmMask);
    // The default palette stays when the image yields none.
    if (HPALETTE palette = m_icon.CreatePalette()) {
        m_palette.DeleteObject();
        m_palette.Attach(palette);
    }
    m_nWidth = image.m_nWidth;
    m_nHeight = image.m_nHeight;
    m_bAlpha = image.m_b32Bit ? 1 : 0;
    m_bMac = mac ? 1 : 0;
    switch (image.m_nColors) {
    case 2: m_nBitCount = 1; break;
    case 16: m_nBitCount = 4; break;
    case 256: m_nBitCount = 8; break;
    // A colour count of 0 does not tell 24 from 32 bits, so the alpha flag decides.
    default: m_nBitCount = m_bAlpha ? 32 : 24; break;
    }
    m_nColors = IconColorsForDepth(m_nBitCount);
    m_bIndexed = m_nBitCount == 8;
    ResetEditState();
    m_nResId = image.m_nResId;
    m_nResLang = image.m_nResLang;
}

CIconObject::~CIconObject()
{
    DeleteFloating();
    DeletePreviewCopies();
    DiscardUndo();
    m_layers.DeleteAll();
}

void CIconObject::Serialize(CArchive& /*ar*/) {}

// The old palette is deleted first because Attach expects an empty object; if creation fails, the
// object is left without a palette.
void CIconObject::AttachDefaultPalette()
{
    RGBQUAD colors[256];
    GetDefaultIconPalette(colors);
    m_palette.DeleteObject();
    if (HPALETTE palette = PaletteFromTable(colors, 256)) m_palette.Attach(palette);
}

// Sets the three depth fields together so that they agree: 8 gives 256 colours and indexed, 24
// gives 0 colours and not indexed. Alpha is only ever switched on here, never cleared.
void CIconObject::SetDepth(int depth)
{
    m_nBitCount = depth;
    m_nColors = IconColorsForDepth(depth);
    m_bIndexed = depth == 8;
    if (depth == 32) m_bAlpha = 1;
}

// The pointers are cleared after deletion, so that a repeated call, or the destructor after
// ResetEditState, does not free them twice.
void CIconObject::DeleteFloating()
{
    delete m_pFloatColor;
    delete m_pFloatMask;
    delete m_pFloatShape;
    m_pFloatColor = m_pFloatMask = nullptr;
    m_pFloatShape = nullptr;
}

void CIconObject::DeletePreviewCopies()
{
    delete m_pPreviewColor;
    delete m_pPreviewMask;
    delete m_pPreviewFloatColor;
    delete m_pPreviewFloatMask;
    m_pPreviewColor = m_pPreviewMask = m_pPreviewFloatColor = m_pPreviewFloatMask = nullptr;
}

// Drops the selection and floating pixels and takes the working size from the image size. The
// captions are rebuilt last from size, depth and flags, and name 32 bits whenever alpha is on,
// whatever m_nBitCount says.
void CIconObject::ResetEditState()
{
    m_rcSelection = {-1, -1, -1, -1};
    m_nWorkWidth = m_nWidth;
    m_nWorkHeight = m_nHeight;
    m_bSelection = 0;
    m_nSelectionExtra = 0;
    m_bPasteBehind = 0;
    DeleteFloating();
    m_selMask = CMask();
    BuildCaptions(m_bAlpha ? 32 : m_nBitCount);
}

void CIconObject::BuildCaptions(int depth)
{
    CString format;
    format.LoadString(IDS_FORMAT_CAPTION);
    m_strCaption.Format(format, m_nWidth, m_nHeight, GetColorDepthName(depth, !m_bMac));
    format.LoadString(IDS_FORMAT_SHORT_CAPTION);
    m_strShortCaption.Format(format, m_nWidth, m_nHeight, GetColorDepthShortName(depth, !m_bMac));
}

BOOL CIconObject::CreateBlankImage()
{
    if (m_nWidth <= 0 || m_nHeight <= 0 || m_nWidth > kMaxIconSide || m_nHeight > kMaxIconSide) return FALSE;
    if (m_bIndexed) {
        HPALETTE palette = nullptr;
        if (m_bMac) {
            std::unique_ptr<RGBQUAD[]> mac(MakeMacSystemPalette(FALSE));
            if (mac) palette = PaletteFromTable(mac.get(), 256);
        } else {
            palette = CreateUniformHPalette();
        }
        if (palette) {
            m_palette.DeleteObject();
            m_palette.Attach(palette);
        }
    }
    HBITMAP color = iconfmt::NewScreenBitmap(m_nWidth, m_nHeight);
    HBITMAP mask = iconfmt::NewMaskBitmap(m_nWidth, m_nHeight, m_bAlpha);
    // every pixel transparent: white colour over black alpha, or black colour under a white mask
    if (!color || !mask || !iconfmt::FillBitmap(color, m_bAlpha ? RGB(255, 255, 255) : 0) ||
        !iconfmt::FillBitmap(mask, m_bAlpha ? 0 : RGB(255, 255, 255))) {
        if (color) DeleteObject(color);
        if (mask) DeleteObject(mask);
        return FALSE;
    }
    // The members change only once both new bitmaps exist and are filled; a failure above leaves
    // the old pair in place.
    iconfmt::ReplaceBitmap(m_bmColor, color);
    iconfmt::ReplaceBitmap(m_bmMask, mask);
    return TRUE;
}

void CIconObject::CopyFrom(const CIconObject& other)
{
    // Copying onto itself would delete the floating bitmaps before they could be cloned.
    if (&other == this) return;
    m_nColors = other.m_nColors;
    m_nBitCount = other.m_nBitCount;
    iconfmt::ReplaceBitmap(m_bmColor, other.m_bmColor.GetSafeHandle() ? CopyBitmap(other.m_bmColor) : nullptr);
    iconfmt::ReplaceBitmap(m_bmMask, other.m_bmMask.GetSafeHandle() ? CopyBitmap(other.m_bmMask) : nullptr);
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_nWorkWidth = other.m_nWorkWidth;
    m_nWorkHeight = other.m_nWorkHeight;
    m_bAlpha = other.m_bAlpha;
    m_bMac = other.m_bMac;
    m_nResId = other.m_nResId;
    m_nResLang = other.m_nResLang;
    m_rcSelection = other.m_rcSelection;
    DeleteFloating();
    m_pFloatColor = iconfmt::CloneBitmap(other.m_pFloatColor);
    m_pFloatMask = iconfmt::CloneBitmap(other.m_pFloatMask);
    if (other.m_pFloatShape) m_pFloatShape = new (std::nothrow) CMask(*other.m_pFloatShape);
    m_bSelection = other.m_bSelection;
    m_bSelectionInPlace = other.m_bSelectionInPlace;
    m_nSelectionExtra = other.m_nSelectionExtra;
    m_bPasteBehind = other.m_bPasteBehind;
    // Without a source palette, or when copying it fails, this object keeps the palette it has.
    if (other.m_palette.GetSafeHandle()) {
        if (HPALETTE copy = CopyPalette(other.m_palette)) {
            m_palette.DeleteObject();
            m_palette.Attach(copy);
        }
    }
    m_bIndexed = other.m_bIndexed;
    m_icon.Copy(other.m_icon);
    m_strCaption = other.m_strCaption;
    m_strShortCaption = other.m_strShortCaption;
}

// Computes the size from the working size, without packing anything. At 32 × 32 and 4 bits: 40 +
// 64 for the table + 16 × 32 colour bytes + 4 × 32 mask bytes = 744. At 32 bits only the header
// and colour rows are counted.
int CIconObject::GetImageDataSize() const
{
    const int w = m_nWorkWidth, h = m_nWorkHeight, d = m_nBitCount;
    switch (d) {
    case 32: return 40 + 4 * w * h;
    case 1:
    case 4:
    case 8:
    case 24: {
        const int palette = d == 24 ? 0 : 4 * (1 << d);
        return 40 + palette + ((w * d + 31) / 32) * 4 * h + ((w + 31) / 32) * 4 * h;
    }
    default: return 40;
    }
}

BOOL CIconObject::UpdateIconImage()
{
    if (!m_bmColor.GetSafeHandle() || !m_bmMask.GetSafeHandle()) return FALSE;
    // Saved and put back around Create, so the PNG choice survives whatever Create does to the
    // flag.
    const int32_t png = m_icon.m_bPngCompressed;
    // Images with alpha are created with colour count 0, whatever m_nColors holds.
    if (!m_icon.Create(m_nWidth, m_nHeight, m_bAlpha ? 0 : m_nColors, m_bAlpha)) return FALSE;
    m_icon.m_bPngCompressed = png;
    // 8-bit formats map onto their palette; a 4-bit format keeps a 16-colour palette it came
    // with, else takes the standard 16 colours
    const bool usePalette = m_nBitCount == 8 || (m_nBitCount == 4 && m_palette.GetEntryCount() == 16);
    m_icon.SetFromBitmaps(&m_bmColor, &m_bmMask, usePalette ? static_cast<HPALETTE>(m_palette.GetSafeHandle()) : nullptr);
    return TRUE;
}

// Returns a new 32-bit bitmap that the caller must free with GlobalFree, or null on failure. Its
// size comes from the colour bitmap, not from m_nWidth and m_nHeight.
HGLOBAL CIconObject::ToDib32() const
{
    int width = 0, height = 0;
    if (!iconfmt::BitmapSize(m_bmColor, width, height) || !m_bmMask.GetSafeHandle()) return nullptr;
    HGLOBAL dib = CreateDib(width, height, 32);
    if (!dib) return nullptr;
    void* buffer = GlobalLock(dib);
    BOOL ok = FALSE;
    if (buffer) {
        const SIZE_T size = GlobalSize(dib);
        // The same mask bitmap means alpha values in one case and transparent or opaque in the
        // other, so the flag must match how it was filled.
        ok = m_bAlpha ? MergeColorAndAlphaToDib32(m_bmColor, m_bmMask, buffer, size)
                      : MergeColorAndMaskToDib32(m_bmColor, m_bmMask, buffer, size);
        GlobalUnlock(dib);
    }
    if (!ok) {
        GlobalFree(dib);
        return nullptr;
    }
    return dib;
}

// Compares widths only and returns an index, or -1 when the array is empty or has two or more
// entries, all null. A single entry is returned without being looked at.
int FindBestIconObjectForSize(const CObArray& formats, int size)
{
    const INT_PTR count = formats.GetSize();
    if (count == 0) return -1;
    if (count == 1) return 0;
    int best = -1, bestDistance = 0, bestDepth = 0;
    for (INT_PTR i = 0; i < count; ++i) {
        const CIconObject* format = static_cast<const CIconObject*>(formats.GetAt(i));
        if (!format) continue;
        const int distance = abs(size - format->m_nWidth);
        const int depth = format->m_bAlpha ? 32 : format->m_nBitCount;
        // The nearest width wins, then the greater depth, then the earlier entry. For size 40,
        // widths 32 and 48 are both 8 away, so a 32-bit 48 beats an 8-bit 32.
        if (best < 0 || distance < bestDistance || (distance == bestDistance && depth > bestDepth)) {
            best = static_cast<int>(i);
            bestDistance = distance;
            bestDepth = depth;
        }
    }
    return best;
}
