// Image formats: construction, blank pictures, captions, the size estimate, copies, and the
// round trip between a format and an icon image.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconObject.h"
#include "image/AlphaMask.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/Palette.h"
#include "tests/iconmodel/IconObjectFixtures.h"
#include "tests/iconmodel/IconTestImages.h"
#include <memory>

namespace {

std::string U8(const CString& s)
{
    // Captions become narrow strings so they can be compared with plain literals.
    return Narrow(u16(static_cast<LPCWSTR>(s)));
}

// The 256 entries of a palette as 0x00RRGGBB.
std::vector<uint32_t> Entries(HPALETTE palette)
{
    PALETTEENTRY e[256] = {};
    // The count returned decides the length of the result, so a smaller palette gives a shorter
    // vector and a failed call an empty one.
    const UINT n = GetPaletteEntries(palette, 0, 256, e);
    std::vector<uint32_t> out;
    for (UINT i = 0; i < n; ++i) out.push_back(e[i].peRed << 16 | e[i].peGreen << 8 | e[i].peBlue);
    return out;
}

std::vector<uint32_t> Entries(const RGBQUAD* table)
{
    std::vector<uint32_t> out;
    // RGBQUAD keeps blue first and PALETTEENTRY red first. Reading the members by name brings both
    // to 0x00RRGGBB, so the two overloads can be compared directly. The table must have 256
    // entries.
    for (int i = 0; i < 256; ++i) out.push_back(table[i].rgbRed << 16 | table[i].rgbGreen << 8 | table[i].rgbBlue);
    return out;
}

}  // namespace

TEST(IconObject, DefaultFormatHasNoPicture)
{
    CIconObject f;
    // The default format already has a size of 32 x 32 but no depth and no bitmaps, so a valid
    // size does not mean there is a picture to read.
    EXPECT_EQ(f.m_nWidth, 32);
    EXPECT_EQ(f.m_nHeight, 32);
    EXPECT_EQ(f.m_nBitCount, 0);
    EXPECT_EQ(f.m_nColors, 0);
    EXPECT_EQ(f.m_bmColor.GetSafeHandle(), nullptr);
    EXPECT_EQ(f.m_bmMask.GetSafeHandle(), nullptr);
    EXPECT_TRUE(f.m_strCaption.IsEmpty());
    EXPECT_TRUE(f.m_strShortCaption.IsEmpty());
    EXPECT_EQ(f.m_rcSelection.left, -1);
    EXPECT_EQ(f.m_bSelectionInPlace, 1);
    EXPECT_EQ(f.m_nResId, -1);
    EXPECT_EQ(Entries(f.m_palette).size(), 256u);
    // Creation through the runtime class uses the default constructor, and the caller owns the
    // object it returns.
    CObject* made = RUNTIME_CLASS(CIconObject)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CIconObject)));
    delete made;
}

TEST(IconObject, BlankFormatsOfEveryDepthAreTransparent)
{
    struct Case {
        int depth;
        BOOL alphaArg;
        int colors, alpha, indexed;
        uint32_t color, mask;
    };
    // Formats up to 24 bits start black under a white mask; 32-bit ones start white with a mask of
    // 0, which there means alpha 0. A depth of 32 gives an alpha format even when the argument
    // says FALSE, and only 8 bits counts as indexed.
    const Case cases[] = {
        {1, FALSE, 2, 0, 0, 0x000000, 0xFFFFFF},   {4, FALSE, 16, 0, 0, 0x000000, 0xFFFFFF},
        {8, FALSE, 256, 0, 1, 0x000000, 0xFFFFFF}, {24, FALSE, 0, 0, 0, 0x000000, 0xFFFFFF},
        {32, FALSE, 0, 1, 0, 0xFFFFFF, 0x000000},  {32, TRUE, 0, 1, 0, 0xFFFFFF, 0x000000},
    };
    for (const Case& c : cases) {
        CIconObject f(c.depth, 20, 12, c.depth, c.alphaArg, FALSE);
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(f.m_nBitCount, c.depth);
        EXPECT_EQ(f.m_nColors, c.colors);
        EXPECT_EQ(f.m_bAlpha, c.alpha);
        EXPECT_EQ(f.m_bIndexed, c.indexed);
        EXPECT_EQ(iconfmt::IsMonoBitmap(f.m_bmMask), !c.alpha);
        for (int y : {0, 5, 11})
            for (int x : {0, 7, 19}) {
                EXPECT_EQ(PixelAt(f.m_bmColor, x, y), c.color);
                EXPECT_EQ(PixelAt(f.m_bmMask, x, y), c.mask);
            }
        // as a picture with alpha every pixel is fully transparent
        HGLOBAL dib = f.ToDib32();
        // The conversion to 32 bits resolves the two opposite meanings of the mask, so one check,
        // alpha 0, holds for all the depths.
        ASSERT_NE(dib, nullptr);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x) {
                BYTE r, g, b, a;
                ASSERT_TRUE(GetDibPixel(dib, x, y, &r, &g, &b, &a));
                ASSERT_EQ(a, 0) << x << "," << y;
            }
        GlobalFree(dib);
    }
}

TEST(IconObject, BlankIndexedFormatTakesTheMacOrTheUniformPalette)
{
    CIconObject mac(8, 16, 16, 8, FALSE, TRUE);
    // The function returns an array that the caller must release with delete[], hence the array
    // form of unique_ptr.
    std::unique_ptr<RGBQUAD[]> macColors(MakeMacSystemPalette(FALSE));
    EXPECT_EQ(Entries(mac.m_palette), Entries(macColors.get()));

    CIconObject win(8, 16, 16, 8, FALSE, FALSE);
    RGBQUAD uniform[256];
    GetUniformPaletteColors(uniform);
    EXPECT_EQ(Entries(win.m_palette), Entries(uniform));

    // the default palette stays for the other depths
    CIconObject rgb(24, 16, 16, 24, FALSE, FALSE);
    RGBQUAD defaults[256];
    GetDefaultIconPalette(defaults);
    EXPECT_EQ(Entries(rgb.m_palette), Entries(defaults));
    // These fixed values pin the table itself. The comparison above would still pass if
    // GetDefaultIconPalette changed, since both sides would change with it.
    EXPECT_EQ(Entries(rgb.m_palette)[29], 0x330000u);
    EXPECT_EQ(Entries(rgb.m_palette)[33], 0x003300u);
    EXPECT_EQ(Entries(rgb.m_palette)[255], 0xFFFFFFu);
}

TEST(IconObject, CaptionsNameSizeAndDepth)
{
    struct Case {
        int depth, size;
        BOOL mac;
        const char* caption;
        const char* shortCaption;
    };
    // The short caption drops the word "colors", so it differs from the long one only where a
    // number of colours is named. The Mac flag leaves no trace in the caption.
    const Case cases[] = {
        {4, 16, FALSE, "16x16 - 16 colors", "16x16 - 16"},
        {8, 32, FALSE, "32x32 - 256 colors", "32x32 - 256"},
        {32, 48, FALSE, "48x48 - RGB/A", "48x48 - RGB/A"},
        {1, 32, TRUE, "32x32 - Mono", "32x32 - Mono"},
    };
    for (const Case& c : cases) {
        CIconObject f(c.depth, c.size, c.size, c.depth, FALSE, c.mac);
        EXPECT_EQ(U8(f.m_strCaption), c.caption);
        EXPECT_EQ(U8(f.m_strShortCaption), c.shortCaption);
    }
}

TEST(IconObject, ImageDataSizeEstimate)
{
    struct Case {
        int depth, width, height, bytes;
    };
    // The estimate is 40 bytes of header, 4 per colour, then colour and mask rows, each padded to
    // 4 bytes. At 24 bits and 10 x 3 a colour row is 30 bytes, padded to 32, and a mask row of 10
    // bits takes 4. At 32 bits no mask is counted: 40 + 256 * 256 * 4 = 262184.
    const Case cases[] = {
        {8, 256, 256, 40 + 1024 + 65536 + 8192}, {32, 256, 256, 262184}, {1, 16, 16, 40 + 8 + 64 + 64},
        {4, 32, 32, 40 + 64 + 512 + 128},         {24, 10, 3, 40 + 32 * 3 + 4 * 3},
    };
    for (const Case& c : cases) {
        CIconObject f(c.depth, c.width, c.height, c.depth, FALSE, FALSE);
        EXPECT_EQ(f.GetImageDataSize(), c.bytes) << c.depth << " " << c.width;
    }
    CIconObject none;
    // Without a picture only the header remains, although the size is 32 x 32.
    EXPECT_EQ(none.GetImageDataSize(), 40);
}

TEST(IconObject, CopyFromGivesAnIndependentCopy)
{
    // The original lives on the heap so that it can be destroyed halfway through, before the
    // copy's pixels are read.
    auto original = std::make_unique<CIconObject>(32, 16, 16, 32, TRUE, FALSE);
    SetFormatPixel(*original, 3, 4, 0x123456, 0xFF);
    original->m_rcSelection = {2, 2, 5, 6};
    original->m_bSelection = 1;
    // The state is set away from its defaults, so a field that the copy missed would show.
    original->m_bSelectionInPlace = 0;
    original->m_nSelectionExtra = 7;
    original->m_pFloatColor = new CBitmap;
    original->m_pFloatColor->Attach(iconfmt::NewScreenBitmap(4, 5));
    original->m_pFloatMask = new CBitmap;
    original->m_pFloatMask->Attach(iconfmt::NewScreenBitmap(4, 5));
    ASSERT_TRUE(PaintBitmap(*original->m_pFloatColor, [](int, int) { return 0xAA5500u; }));
    ASSERT_TRUE(PaintBitmap(*original->m_pFloatMask, [](int, int) { return 0x808080u; }));
    original->m_pFloatShape = new CMask;
    ASSERT_TRUE(original->m_pFloatShape->Create(4, 5));
    original->m_pFloatShape->m_pBits[0] = 200;
    original->m_selMask.Create(16, 16);
    // One undo step is recorded so that the empty history of the copy means something.
    original->PushUndo(0);

    CIconObject copy;
    copy.CopyFrom(*original);
    EXPECT_EQ(copy.m_nBitCount, 32);
    EXPECT_EQ(copy.m_bAlpha, 1);
    EXPECT_EQ(copy.m_nSelectionExtra, 7);
    EXPECT_EQ(copy.m_bSelectionInPlace, 0);
    EXPECT_EQ(copy.m_rcSelection.bottom, 6);
    EXPECT_EQ(U8(copy.m_strCaption), "16x16 - RGB/A");
    // Different handles show that the bitmaps were duplicated. Sharing them would leave the copy
    // with dead handles once the original is deleted.
    EXPECT_NE(copy.m_bmColor.GetSafeHandle(), original->m_bmColor.GetSafeHandle());
    ASSERT_NE(copy.m_pFloatColor, nullptr);
    EXPECT_NE(copy.m_pFloatColor->GetSafeHandle(), original->m_pFloatColor->GetSafeHandle());
    // not copied: the selection mask and the history
    EXPECT_TRUE(copy.m_selMask.IsEmpty());
    EXPECT_EQ(copy.m_nUndoLast, 0);

    original.reset();   // deleting the original leaves the copy's bitmaps intact
    EXPECT_EQ(PixelAt(copy.m_bmColor, 3, 4), 0x123456u);
    EXPECT_EQ(PixelAt(*copy.m_pFloatColor, 1, 1), 0xAA5500u);
    EXPECT_EQ(PixelAt(*copy.m_pFloatMask, 3, 4), 0x808080u);
    ASSERT_NE(copy.m_pFloatShape, nullptr);
    EXPECT_EQ(copy.m_pFloatShape->m_pBits[0], 200);
}

TEST(IconObject, IconImageRoundTripsThroughAFormat)
{
    // indexed records with their own colour tables, and a 24-bit record: the format built from
    // the image gives back the same record
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        // With 32 pixels a row takes 4, 16, 32 or 96 bytes for the four depths, all multiples of
        // 4. There are no filler bytes, whose values a round trip need not keep.
        Bytes record = MakePatternRecord(32, 10, bits);   // rows without padding bits
        if (bits == 1) {   // 1-bit images are black and white
            // The colour table follows the 40-byte header, so entry 0 at 40 becomes black and
            // entry 1 at 44 white.
            PutLE(record, 40, 0, 4);
            PutLE(record, 44, 0xFFFFFF, 4);
        }
        CQvIcon icon;
        ASSERT_TRUE(icon.ReadFromMemory(record.data(), static_cast<DWORD>(record.size()), 0));
        icon.m_nResId = 7;
        CIconObject f(icon, FALSE);
        EXPECT_EQ(f.m_nBitCount, bits);
        EXPECT_EQ(f.m_nColors, IconColorsForDepth(bits));
        EXPECT_EQ(f.m_bIndexed, bits == 8);
        EXPECT_EQ(f.m_nResId, 7);
        ASSERT_NE(f.m_bmColor.GetSafeHandle(), nullptr);
        // This rebuilds the record in m_icon from the bitmaps; without it the comparison would not
        // test the way back.
        ASSERT_TRUE(f.UpdateIconImage());
        const BYTE* made = static_cast<const BYTE*>(GlobalLock(f.m_icon.GetRecord()));
        ASSERT_NE(made, nullptr);
        // The comparison starts after the header, so it covers the colour table and the rows of
        // picture and mask, and the first difference is reported by its offset.
        const auto diff = std::mismatch(record.begin() + 40, record.end(), made + 40);
        EXPECT_EQ(diff.first, record.end()) << "table and rows differ at " << (diff.first - record.begin());
        EXPECT_EQ(GlobalSize(f.m_icon.GetRecord()) >= record.size(), true);
        GlobalUnlock(f.m_icon.GetRecord());
    }
}

TEST(IconObject, AlphaImageRoundTripsThroughAFormat)
{
    // a 32-bit picture: opaque, half-transparent and fully transparent pixels
    HGLOBAL dib = CreateDib(9, 7, 32);
    {
        DibLock lock(dib);
        BYTE* p = lock.Pixels();
        for (int i = 0; i < 9 * 7; ++i, p += 4) {
            // Alpha runs 0, 128, 255 in turn. As 9 is a multiple of 3, each column has one alpha
            // value throughout.
            const BYTE a = i % 3 == 0 ? 0 : i % 3 == 1 ? 128 : 255;
            // Transparent pixels are stored as black, while the others get colours that depend on
            // their position, so swapped channels or shifted pixels would be noticed.
            p[0] = a ? static_cast<BYTE>(i * 3) : 0;
            p[1] = a ? static_cast<BYTE>(i * 5) : 0;
            p[2] = a ? static_cast<BYTE>(255 - i) : 0;
            p[3] = a;
        }
    }
    CQvIcon icon;
    ASSERT_TRUE(icon.Create(9, 7, 0, TRUE));
    {
        BYTE* record = static_cast<BYTE*>(GlobalLock(icon.GetRecord()));
        ASSERT_TRUE(IconImageFromDib32(record, dib, 32, GlobalSize(icon.GetRecord())));
        GlobalUnlock(icon.GetRecord());
    }
    CIconObject f(icon, FALSE);
    EXPECT_EQ(f.m_nBitCount, 32);
    EXPECT_EQ(f.m_bAlpha, 1);
    HGLOBAL back = f.ToDib32();
    ASSERT_NE(back, nullptr);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            BYTE r1, g1, b1, a1, r2, g2, b2, a2;
            GetDibPixel(dib, x, y, &r1, &g1, &b1, &a1);
            GetDibPixel(back, x, y, &r2, &g2, &b2, &a2);
            ASSERT_EQ(a1, a2);
            // The colour is compared only where the pixel is visible; at alpha 0 it has no
            // meaning.
            if (a1) {
                ASSERT_EQ((r1 << 16 | g1 << 8 | b1), (r2 << 16 | g2 << 8 | b2));
            }
        }
    GlobalFree(back);
    CQvIcon copy;
    // The record is copied before the update, which replaces the contents of m_icon, so the old
    // bytes are there to compare with.
    copy.Copy(f.m_icon);
    ASSERT_TRUE(f.UpdateIconImage());
    // Equal sizes must be established first, because the byte comparison takes its length from the
    // copy and reads as much from the other record.
    ASSERT_EQ(GlobalSize(f.m_icon.GetRecord()), GlobalSize(copy.GetRecord()));
    const BYTE* a = static_cast<const BYTE*>(GlobalLock(f.m_icon.GetRecord()));
    const BYTE* b = static_cast<const BYTE*>(GlobalLock(copy.GetRecord()));
    const auto diff = std::mismatch(b + 40, b + GlobalSize(copy.GetRecord()), a + 40);
    EXPECT_EQ(diff.first - b, static_cast<long>(GlobalSize(copy.GetRecord()))) << int(*diff.first) << " " << int(*diff.second);
    GlobalUnlock(f.m_icon.GetRecord());
    GlobalUnlock(copy.GetRecord());
    GlobalFree(dib);
}

TEST(IconObject, BrokenIconImageGivesAFormatWithoutBitmaps)
{
    // An icon that was never filled has no record to build from. The format is still created, and
    // its conversions report failure with FALSE or null.
    CQvIcon empty;
    CIconObject f(empty, FALSE);
    EXPECT_EQ(f.m_bmColor.GetSafeHandle(), nullptr);
    EXPECT_FALSE(f.UpdateIconImage());
    EXPECT_EQ(f.ToDib32(), nullptr);
}
