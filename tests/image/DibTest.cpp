// CDIB: what copies and assignments carry, the library image kept in step, the members that
// replace the image, drawing and the archive form.
#include "tests/image/ArchiveBytes.h"
#include "tests/image/PixelGrid.h"
#include "common/DisplayScale.h"
#include "fx/fx.h"
#include "image/DibAccess.h"
#include "image/Dib.h"
#include "native/NativeFreeImage.h"
#include "globals/AppSettings.h"
#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using Bytes = std::vector<BYTE>;

// An 8-bit image whose table entry i is (i, 255 - i, 2i) and whose pixel (x, y) is index fn(x, y).
HGLOBAL MakeDib8(int w, int h, const std::function<BYTE(int, int)>& fn)
{
    // At 8 bits the value handed to MakeDib is the table index of the pixel, not a colour.
    HGLOBAL dib = MakeDib(w, h, 8, [&](int x, int y) { return DWORD(fn(x, y)); });
    DibLock lock(dib);
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(DibColorTable(lock.Header()));
    // RGBQUAD lists blue, green, red. Blue wraps above entry 127: entry 200 has red 200, green 55
    // and blue 400 - 256 = 144.
    for (int i = 0; i < 256; ++i) table[i] = {BYTE(2 * i), BYTE(255 - i), BYTE(i), 0};
    return dib;
}

// Copies the whole packed block, header, colour table and rows with their padding, so comparing
// two results compares everything a bitmap holds. The copy stays valid after the lock is gone.
Bytes BlockBytes(HGLOBAL dib)
{
    DibLock lock(dib);
    const BYTE* p = static_cast<const BYTE*>(lock.Header());
    return Bytes(p, p + lock.Size());
}

// Writes v in little-endian order, as header fields and archive numbers are stored: 0xFFFFFFF0
// becomes F0 FF FF FF. The four bytes at the offset must already exist, since the vector is not
// grown.
void PutDword(Bytes& b, size_t at, DWORD v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
}

// A CDIB holding a 24-bit picture of one colour.
void Fill24(CDIB& dib, int w, int h, DWORD argb) { dib.SetDib(MakeDibFilled(w, h, 24, argb)); }

// A white 32-bit surface to draw on.
struct Canvas : SectionDc {
    Canvas(int w, int h) : SectionDc(w, h, Argb(0, 255, 255, 255)) {}
    // The bounding rectangle of the pixels that are no longer white.
    RECT Painted() const
    {
        // Starts inside out, so the first painted pixel sets all four sides. A canvas that is
        // still white returns {Width, Height, 0, 0}, which matches none of the rectangles the
        // tests expect.
        RECT r = {Width(), Height(), 0, 0};
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if (Rgb24(At(x, y)) != 0xFFFFFF) {
                    r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
                    // Right and bottom are exclusive as in any RECT, hence the + 1: a single
                    // painted pixel (5, 5) gives {5, 5, 6, 6}.
                    r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
};

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
std::string Show(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Copies

TEST(DibCopy, CopyCarriesThePictureButNotTheHints)
{
    CDIB source;
    source.SetDib(MakeDib8(5, 3, [](int x, int y) { return BYTE(x + 10 * y); }));
    source.m_nFrameDelay = 70;
    source.m_nDpi = 300;
    source.m_nTransparentIndex = 4;
    ASSERT_TRUE(source.StoreColorTable(4));
    source.m_nJpegQuality = 80;
    source.m_dJp2Ratio = 12.5;
    source.m_bPnmAscii = 1;
    source.UpdateFreeImageFromDib();
    // The update above leaves the format at -1 and the modified flag set, so both values have to
    // be given after it.
    source.m_image.SetFormat(native::kFiPng);
    source.m_image.SetModified(FALSE);

    CDIB copy(source);
    ASSERT_TRUE(copy.m_hDib != nullptr);
    EXPECT_NE(copy.m_hDib, source.m_hDib);
    EXPECT_EQ(BlockBytes(copy.m_hDib), BlockBytes(source.m_hDib));
    EXPECT_EQ(copy.m_palette.GetEntryCount(), 256);
    EXPECT_NE(copy.m_palette.GetSafeHandle(), source.m_palette.GetSafeHandle());
    EXPECT_EQ(copy.m_nFrameDelay, 70);
    EXPECT_EQ(copy.m_nTransparentIndex, 4);
    EXPECT_EQ(copy.m_nColorTableBits, 4);
    ASSERT_TRUE(copy.m_pColorTable != nullptr);
    EXPECT_NE(copy.m_pColorTable, source.m_pColorTable);
    // Four bits keep 2^4 = 16 colours of three bytes each, so 48 bytes are compared.
    EXPECT_EQ(memcmp(copy.m_pColorTable, source.m_pColorTable, 16 * 3), 0);
    ASSERT_TRUE(copy.m_image.IsValid());
    EXPECT_NE(copy.m_image.GetBitmap(), source.m_image.GetBitmap());
    EXPECT_EQ(copy.m_image.GetFormat(), native::kFiPng);
    // The source's flag was cleared above, so the copy constructor marks its own library image as
    // modified and does not take over the flag. The format, in contrast, is carried.
    EXPECT_TRUE(copy.m_image.IsModified());
    // the hints stay behind
    EXPECT_EQ(copy.m_nDpi, 0);
    // These are the values of an object on which no hint was set: -1 for the JPEG quality, 0 for
    // the others.
    EXPECT_EQ(copy.m_nJpegQuality, -1);
    EXPECT_EQ(copy.m_dJp2Ratio, 0.0);
    EXPECT_EQ(copy.m_bPnmAscii, 0);

    // assignment carries them, and replaces everything the target held
    CDIB target;
    Fill24(target, 2, 2, Argb(255, 1, 2, 3));
    // Gives the target a library image 2 pixels wide, so the width of 5 checked below can only
    // come from the source.
    target.UpdateFreeImageFromDib();
    target = source;
    EXPECT_EQ(BlockBytes(target.m_hDib), BlockBytes(source.m_hDib));
    EXPECT_EQ(target.m_nDpi, 300);
    EXPECT_EQ(target.m_nJpegQuality, 80);
    EXPECT_EQ(target.m_dJp2Ratio, 12.5);
    EXPECT_EQ(target.m_bPnmAscii, 1);
    EXPECT_EQ(target.m_nColorTableBits, 4);
    EXPECT_EQ(native::FiWidth(target.m_image.GetBitmap()), 5);

    target = target;   // self-assignment changes nothing
    EXPECT_EQ(BlockBytes(target.m_hDib), BlockBytes(source.m_hDib));
}

TEST(DibCopy, AssigningAPictureWithoutExtrasClearsTheTargetsExtras)
{
    CDIB target;
    target.SetDib(MakeDib8(4, 4, [](int, int) { return BYTE(1); }));
    ASSERT_TRUE(target.StoreColorTable(2));
    target.UpdateFreeImageFromDib();
    HPALETTE oldPalette = static_cast<HPALETTE>(target.m_palette.GetSafeHandle());
    ASSERT_TRUE(oldPalette != nullptr);

    CDIB plain;   // 24 bits: no table, no library image, no saved colours
    Fill24(plain, 3, 3, Argb(255, 9, 9, 9));
    target = plain;
    EXPECT_EQ(target.GetBitCount(), 24);
    // Assignment drops the old palette even though a 24-bit picture brings none. SetDib differs:
    // with a 32-bit image it leaves the palette in place, as the ConvertTo24Bits test below shows.
    EXPECT_EQ(target.m_palette.GetSafeHandle(), nullptr);
    EXPECT_EQ(target.m_pColorTable, nullptr);
    EXPECT_FALSE(target.m_image.IsValid());

    CDIB empty;
    // Assigning an empty object empties the target, and its width and height then read as 0
    // without an image to ask.
    target = empty;
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_EQ(target.GetWidth(), 0);
    EXPECT_EQ(target.GetHeight(), 0);
}

TEST(DibCopy, AssigningOverAPictureOfTheSameSizeReplacesEverything)
{
    // an 8-bit picture with its own colours, saved table, library image and hints
    auto picture = [](BYTE shade, BYTE first) {
        // With first = 9 the indices run from 9 to 32 and with 0 from 0 to 23, so the two pictures
        // differ in their rows as well as in their tables.
        HGLOBAL dib = MakeDib8(6, 4, [first](int x, int y) { return BYTE(first + x + 6 * y); });
        auto* table = reinterpret_cast<RGBQUAD*>(static_cast<BYTE*>(GlobalLock(dib)) + sizeof(BITMAPINFOHEADER));
        // The green value is the same in all entries, so one palette entry is enough to tell whose
        // colours are in use.
        for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), shade, BYTE(255 - i), 0};
        GlobalUnlock(dib);
        return dib;
    };
    CDIB source;
    source.SetDib(picture(40, 0));
    source.m_nFrameDelay = 30;
    source.m_nTransparentIndex = 2;
    ASSERT_TRUE(source.StoreColorTable(1));
    source.m_nDpi = 150;
    CDIB target;
    target.SetDib(picture(200, 9));
    ASSERT_TRUE(target.StoreColorTable(3));
    target.UpdateFreeImageFromDib();
    target.m_nJpegQuality = 70;
    // Taken before the assignment, so a later change to the source would show. Comparing only
    // target with source would miss a change made to both.
    const Bytes sourceBytes = BlockBytes(source.m_hDib);
    // This is the condition the test is about: blocks of equal size, where an assignment could
    // write into the old memory. The contents must be replaced and the handles must stay
    // different.
    ASSERT_EQ(GlobalSize(target.m_hDib), GlobalSize(source.m_hDib));

    target = source;
    EXPECT_EQ(BlockBytes(target.m_hDib), sourceBytes);
    EXPECT_EQ(BlockBytes(source.m_hDib), sourceBytes);   // the source is unchanged
    EXPECT_NE(target.m_hDib, source.m_hDib);
    PALETTEENTRY entry = {};
    // Entry 7 has green 40 from the source; a palette left over from the target would give 200.
    ASSERT_EQ(GetPaletteEntries(static_cast<HPALETTE>(target.m_palette.GetSafeHandle()), 7, 1, &entry), 1u);
    EXPECT_EQ(entry.peGreen, 40);   // the palette follows the source's colours
    EXPECT_EQ(target.m_nFrameDelay, 30);
    EXPECT_EQ(target.m_nTransparentIndex, 2);
    EXPECT_EQ(target.m_nColorTableBits, 1);
    ASSERT_TRUE(target.m_pColorTable != nullptr);
    EXPECT_EQ(memcmp(target.m_pColorTable, source.m_pColorTable, 2 * 3), 0);
    EXPECT_FALSE(target.m_image.IsValid());   // the source has no library image
    EXPECT_EQ(target.m_nDpi, 150);
    // The source never had a quality set, so its -1 replaces the target's 70.
    EXPECT_EQ(target.m_nJpegQuality, -1);
}

// ---------------------------------------------------------------------------------------------
// The library image

TEST(DibLibraryImage, ResolutionBetweenDpiAndDotsPerMetre)
{
    // The default resolution is a program-wide setting that the loop changes, so it is put back
    // after the loop for the tests that follow.
    const int savedDefault = AppSettings.defaultSaveBitmapPPI;
    // An image dpi of 0 falls back to the default; otherwise the default is ignored. The result is
    // rounded to the nearest: 96 / 0.0254 = 3779.5 gives 3780, and 72 / 0.0254 = 2834.6 gives
    // 2835.
    struct ToLibrary { int dpi, defaultPpi; unsigned dpm; } toLibrary[] = {
        {0, 96, 3780}, {96, 300, 3780}, {72, 96, 2835}, {0, 72, 2835}, {300, 96, 11811},
    };
    for (const auto& c : toLibrary) {
        AppSettings.defaultSaveBitmapPPI = c.defaultPpi;
        CDIB dib;
        Fill24(dib, 2, 2, 0);
        dib.m_nDpi = c.dpi;
        dib.UpdateFreeImageFromDib();
        ASSERT_TRUE(dib.m_image.IsValid());
        EXPECT_EQ(native::FiDotsPerMeterX(dib.m_image.GetBitmap()), c.dpm) << c.dpi << " / " << c.defaultPpi;
        EXPECT_EQ(native::FiDotsPerMeterY(dib.m_image.GetBitmap()), c.dpm) << c.dpi << " / " << c.defaultPpi;
        EXPECT_EQ(dib.m_image.GetFormat(), -1);
        EXPECT_TRUE(dib.m_image.IsModified());
    }
    AppSettings.defaultSaveBitmapPPI = savedDefault;

    // On the way back the fraction is dropped: 3779 dots per metre are 95.99 dpi and give 95. The
    // factor matters too: 11811 / 39.37 is 300, while 11811 * 0.0254 = 299.9994 would be cut to
    // 299.
    struct FromLibrary { unsigned dpm; int dpiAfter; } fromLibrary[] = {
        {3780, 96}, {3779, 95}, {2835, 72}, {11811, 300}, {0, 123},   // 0 leaves the dpi alone
    };
    for (const auto& c : fromLibrary) {
        CDIB dib;
        Fill24(dib, 2, 2, 0);
        dib.UpdateFreeImageFromDib();
        native::FiSetDotsPerMeter(dib.m_image.GetBitmap(), c.dpm, c.dpm);
        // A value none of the other cases yields, so the row with 0 dots per metre can show that
        // the member was not written.
        dib.m_nDpi = 123;
        dib.UpdateDibFromFreeImage();
        EXPECT_EQ(dib.m_nDpi, c.dpiAfter) << c.dpm;
    }
}

TEST(DibLibraryImage, PictureGoesToTheLibraryAndBack)
{
    CDIB dib;
    dib.SetDib(MakeDib8(7, 3, [](int x, int y) { return BYTE(3 * x + y); }));
    const Bytes original = BlockBytes(dib.m_hDib);
    ASSERT_TRUE(dib.StoreColorTable(3));
    dib.UpdateFreeImageFromDib();
    EXPECT_EQ(native::FiBpp(dib.m_image.GetBitmap()), 8);

    // The bitmap and the palette are both removed first, so what is found after the update can
    // only have come from the library image.
    dib.SetDib(nullptr);
    dib.m_palette.DeleteObject();
    dib.UpdateDibFromFreeImage();
    ASSERT_TRUE(dib.m_hDib != nullptr);
    // Bytes 24 to 31 of the block are biXPelsPerMeter and biYPelsPerMeter. They are 0 in the
    // original but filled in by the library, so they are cleared before the comparison.
    Bytes back = BlockBytes(dib.m_hDib);
    ASSERT_EQ(back.size(), original.size());
    // the library stores its resolution in the header; everything else comes back as it was
    std::fill(back.begin() + 24, back.begin() + 32, 0);
    EXPECT_EQ(back, original);
    EXPECT_EQ(dib.m_palette.GetEntryCount(), 256);
    EXPECT_EQ(dib.m_pColorTable, nullptr) << "the saved colour table is released";

    // nothing happens without a library image, or to an empty object
    CDIB empty;
    empty.UpdateDibFromFreeImage();
    empty.UpdateFreeImageFromDib();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.m_image.IsValid());
}

TEST(DibLibraryImage, NonStandardPixelTypesSurviveTheRoundTrip)
{
    // 16-bit grey as the library holds it: biCompression 255 + 2 marks the type
    HGLOBAL grey16 = CreateDib(3, 2, 16);
    {
        DibLock lock(grey16);
        lock.Info()->biCompression = 255 + 2;
        WORD* px = reinterpret_cast<WORD*>(lock.Pixels());
        // A row of 3 pixels takes 6 bytes, padded to 8, so two rows hold 8 words. The padding
        // words get values too, and the comparison at the end includes them.
        for (int i = 0; i < 8; ++i) px[i] = static_cast<WORD>(0x1111 * i);
    }
    CDIB dib;
    dib.SetDib(grey16);
    const Bytes original = BlockBytes(dib.m_hDib);
    dib.UpdateFreeImageFromDib();
    ASSERT_TRUE(dib.m_image.IsValid());
    // The marker in biCompression is 255 plus the library's image type, so 257 has to arrive as
    // type 2.
    EXPECT_EQ(native::FiImageType(dib.m_image.GetBitmap()), 2);
    dib.UpdateDibFromFreeImage();
    Bytes back = BlockBytes(dib.m_hDib);
    // The returned block may be larger than the original, so only the original's length is
    // compared.
    ASSERT_GE(back.size(), original.size());
    std::fill(back.begin() + 24, back.begin() + 32, 0);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), back.begin()));
}

// ---------------------------------------------------------------------------------------------
// Members that replace the image

TEST(DibReplace, CropClampsAndOrdersTheRectangle)
{
    CDIB dib;
    dib.SetDib(MakeDib8(48, 48, [](int x, int y) { return BYTE(x + y); }));
    // Sides outside the picture are pulled in to 0 and 47, which leaves the full 48 by 48.
    EXPECT_TRUE(dib.Crop(-5, -5, 1000, 1000));
    EXPECT_EQ(dib.GetWidth(), 48);
    EXPECT_EQ(dib.GetHeight(), 48);

    // corners given the wrong way round: columns 10..30, all rows
    EXPECT_TRUE(dib.Crop(30, 1000, 10, -5));
    // The right column is included, unlike in a RECT: columns 10 to 30 are 30 - 10 + 1 = 21.
    EXPECT_EQ(dib.GetWidth(), 21);
    EXPECT_EQ(dib.GetHeight(), 48);
    DibLock lock(dib.m_hDib);
    // Rows are stored bottom-up, so the top row is the last of the 48. One row of 21 bytes is
    // padded to 24, which puts it at 47 * 24 = 1128.
    const BYTE* topRow = lock.Pixels() + static_cast<size_t>(47) * DibStride(21, 8);
    // A pixel holds x + y of the first picture, so in row 0 the value is the old column number: 10
    // at the left edge, 30 at the right.
    EXPECT_EQ(topRow[0], 10);
    EXPECT_EQ(topRow[20], 30);
}

// Every member that replaces the image leaves it alone when its precondition fails.
TEST(DibReplace, PreconditionsLeaveTheImageAlone)
{
    CDIB mask32;
    mask32.SetDib(MakeDibFilled(4, 4, 32, Argb(255, 255, 255, 255)));
    // One column wider than the 4 by 4 test images, so at 32 bits only the size can be the reason
    // for the refusal. mask32 has the right size, so there only the depth can be.
    CDIB mask32Other;
    mask32Other.SetDib(MakeDibFilled(5, 4, 32, Argb(255, 255, 255, 255)));
    const BYTE triples[6] = {255, 0, 0, 0, 0, 255};
    struct Case {
        const char* what;
        int bits;
        std::function<BOOL(CDIB&)> call;
    } cases[] = {
        {"Crop at 4 bits", 4, [](CDIB& d) { return d.Crop(0, 0, 1, 1); }},
        {"Crop at 1 bit", 1, [](CDIB& d) { return d.Crop(0, 0, 1, 1); }},
        {"MakeSquare at 24 bits", 24, [](CDIB& d) { return d.MakeSquare(); }},
        {"PlaceOnCanvas at 8 bits", 8, [](CDIB& d) { return d.PlaceOnCanvas(9, 9, 0, 0, 0, 9, 9); }},
        {"ApplyAlphaMask at 24 bits", 24, [&](CDIB& d) { return d.ApplyAlphaMask(mask32); }},
        {"ApplyAlphaMask of another size", 32, [&](CDIB& d) { return d.ApplyAlphaMask(mask32Other); }},
        {"Resize at 8 bits", 8, [](CDIB& d) { return d.Resize(8, 8); }},
        {"ApplyTransparentIndex without an index", 8, [](CDIB& d) { return d.ApplyTransparentIndex(); }},
        {"ApplyTransparentIndex at 24 bits", 24, [](CDIB& d) { d.m_nTransparentIndex = 1; return d.ApplyTransparentIndex(); }},
        {"ConvertTo24Bits at 4 bits", 4, [](CDIB& d) { return d.ConvertTo24Bits(0xFFFFFF); }},
        {"ReduceToOptimalPalette at 8 bits", 8, [](CDIB& d) { return d.ReduceToOptimalPalette(); }},
        {"ReduceToColorTable at 8 bits", 8, [&](CDIB& d) { return d.ReduceToColorTable(triples, 2); }},
        {"StoreColorTable at 24 bits", 24, [](CDIB& d) { return d.StoreColorTable(2); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a new object, because a call may set members, as the one that sets
        // m_nTransparentIndex does.
        CDIB dib;
        dib.SetDib(CreateDib(4, 4, c.bits));
        // An unchanged handle shows that no new bitmap was put in place, even one of the same size
        // and depth.
        HGLOBAL before = dib.m_hDib;
        EXPECT_FALSE(c.call(dib)) << c.what;
        EXPECT_EQ(dib.m_hDib, before) << c.what;
        EXPECT_EQ(dib.GetBitCount(), c.bits) << c.what;
    }
    CDIB empty;
    EXPECT_FALSE(empty.Crop(0, 0, 1, 1));
    EXPECT_FALSE(empty.ConvertTo24Bits(0));
    EXPECT_FALSE(empty.BlendImageAt(mask32, 0, 0));
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(DibReplace, ConvertTo24BitsKeepsThePreviousPalette)
{
    CDIB dib;
    dib.SetDib(MakeDib8(2, 2, [](int, int) { return BYTE(0); }));
    const HGDIOBJ palette = dib.m_palette.GetSafeHandle();
    ASSERT_TRUE(palette != nullptr);
    // The left pixel is opaque blue, the right one fully transparent, so the conversion has to
    // keep the first and show the background through the second.
    dib.SetDib(MakeDib32(2, 2, [](int x, int) { return x ? Argb(0, 0, 0, 0) : Argb(255, 0, 0, 255); }));
    EXPECT_EQ(dib.m_palette.GetSafeHandle(), palette) << "a 32-bit image has no table to rebuild from";
    // The background is a COLORREF with red in the low byte, while Argb takes alpha, red, green,
    // blue. Mixing up the two orders would turn the expected red into blue.
    ASSERT_TRUE(dib.ConvertTo24Bits(RGB(255, 0, 0)));
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.m_palette.GetSafeHandle(), palette);
    EXPECT_EQ(DibPixelAt(dib.m_hDib, 0, 0), Argb(255, 0, 0, 255));
    EXPECT_EQ(DibPixelAt(dib.m_hDib, 1, 0), Argb(255, 255, 0, 0)) << "transparent over the background";
}

TEST(DibReplace, GeometryAndAlphaMembers)
{
    CDIB dib;
    dib.SetDib(MakeDib32(6, 2, [](int, int) { return Argb(255, 10, 20, 30); }));
    ASSERT_TRUE(dib.MakeSquare());
    EXPECT_EQ(dib.GetWidth(), 6);
    EXPECT_EQ(dib.GetHeight(), 6);
    EXPECT_EQ(AlphaOf(DibPixelAt(dib.m_hDib, 0, 0)), 0);
    // Six columns and two rows become 6 by 6 with (6 - 2) / 2 = 2 transparent rows above, so the
    // picture starts at row 2.
    EXPECT_EQ(DibPixelAt(dib.m_hDib, 0, 2), Argb(255, 10, 20, 30));

    ASSERT_TRUE(dib.PlaceOnCanvas(8, 8, 0xFF0000FF, 1, 1, 8, 8));
    EXPECT_EQ(dib.GetWidth(), 8);
    EXPECT_EQ(DibPixelAt(dib.m_hDib, 0, 0), Argb(255, 0, 0, 255));
    // The square is placed at (1, 1), so its first picture row moves from row 2 to row 3 and its
    // column 0 to column 1. The canvas colour is written as 0xAARRGGBB, opaque blue here.
    EXPECT_EQ(DibPixelAt(dib.m_hDib, 1, 3), Argb(255, 10, 20, 30));

    CDIB mask;
    mask.SetDib(MakeDibFilled(8, 8, 32, Argb(255, 0x80, 0x80, 0x80)));
    ASSERT_TRUE(dib.ApplyAlphaMask(mask));
    // The pixel was opaque before, so its new alpha is simply the mask's grey level, 0x80.
    EXPECT_EQ(AlphaOf(DibPixelAt(dib.m_hDib, 1, 3)), 0x80);

    ASSERT_TRUE(dib.Resize(4, 3));
    EXPECT_EQ(dib.GetWidth(), 4);
    EXPECT_EQ(dib.GetHeight(), 3);
    EXPECT_EQ(dib.GetBitCount(), 32);

    CDIB indexed;
    indexed.SetDib(MakeDib8(3, 1, [](int x, int) { return BYTE(x); }));
    indexed.m_nTransparentIndex = 1;
    ASSERT_TRUE(indexed.ApplyTransparentIndex());
    EXPECT_EQ(indexed.GetBitCount(), 32);
    EXPECT_EQ(AlphaOf(DibPixelAt(indexed.m_hDib, 0, 0)), 255);
    // Only index 1 becomes transparent; index 0 keeps full alpha.
    EXPECT_EQ(AlphaOf(DibPixelAt(indexed.m_hDib, 1, 0)), 0);
}

TEST(DibReplace, BlendingAndMaskingMakeOpaque32BitImagesFirst)
{
    CDIB over;
    over.SetDib(MakeDib32(1, 1, [](int, int) { return Argb(0, 0, 0, 0); }));   // fully transparent

    CDIB target;
    Fill24(target, 3, 1, Argb(255, 200, 100, 0));
    ASSERT_TRUE(target.BlendImageAt(over, 1, 0));
    // The blended pixel is fully transparent and changes no colour, yet the target still goes from
    // 24 to 32 bits.
    EXPECT_EQ(target.GetBitCount(), 32);
    EXPECT_EQ(DibPixelAt(target.m_hDib, 1, 0), Argb(255, 200, 100, 0));

    CDIB opaque;
    Fill24(opaque, 1, 1, Argb(255, 0, 0, 255));   // becomes opaque 32 bits on the way
    ASSERT_TRUE(target.BlendImageAt(opaque, 2, 0));
    EXPECT_EQ(DibPixelAt(target.m_hDib, 2, 0), Argb(255, 0, 0, 255));
    EXPECT_EQ(opaque.GetBitCount(), 24) << "the other image is not changed";

    ASSERT_TRUE(target.MaskWithImageAt(over, 0, 0));
    EXPECT_EQ(AlphaOf(DibPixelAt(target.m_hDib, 0, 0)), 0);
    // The mask is a single pixel placed at (0, 0). Target pixels it does not cover keep their
    // alpha instead of being cleared.
    EXPECT_EQ(AlphaOf(DibPixelAt(target.m_hDib, 1, 0)), 255);
    // Here the mask is the very object being changed, so the member must cope with its source and
    // target sharing one image.
    ASSERT_TRUE(target.MaskWithImageAt(target, 0, 0)) << "an image masked with itself";
}

TEST(DibReplace, ReductionToEightBits)
{
    const DWORD colours[3] = {Argb(255, 255, 0, 0), Argb(255, 0, 128, 0), Argb(255, 0, 0, 255)};
    CDIB dib;
    dib.SetDib(MakeDib(6, 4, 24, [&](int x, int) { return colours[x % 3]; }));
    ASSERT_TRUE(dib.ReduceToOptimalPalette());
    EXPECT_EQ(dib.GetBitCount(), 8);
    // Only three colours occur, but the table and the palette are still full size.
    EXPECT_EQ(dib.m_palette.GetEntryCount(), 256);
    for (int x = 0; x < 3; ++x) {
        BYTE r, g, b, a;
        // Reads through the colour table, because the order in which the reduction places the
        // colours is not fixed by this test.
        ASSERT_TRUE(GetDibPixel(dib.m_hDib, x, 1, &r, &g, &b, &a));
        EXPECT_EQ(Argb(255, r, g, b), colours[x]) << x;
    }

    // a 32-bit image is put on white first, then mapped onto the given colours
    CDIB alpha;
    // (250, 0, 0) is nearest to red and gets index 0. The transparent pixel becomes white before
    // the mapping and gets index 1; without that step its black would be nearer to red.
    alpha.SetDib(MakeDib32(2, 1, [](int x, int) { return x ? Argb(0, 0, 0, 0) : Argb(255, 250, 0, 0); }));
    const BYTE table[6] = {255, 0, 0, 255, 255, 255};   // red, white
    ASSERT_TRUE(alpha.ReduceToColorTable(table, 2));
    EXPECT_EQ(alpha.GetBitCount(), 8);
    DibLock lock(alpha.m_hDib);
    EXPECT_EQ(lock.Pixels()[0], 0);
    EXPECT_EQ(lock.Pixels()[1], 1);
    EXPECT_EQ(lock.TableColor(1).rgbBlue, 255);
}

TEST(DibReplace, StoreColorTableKeepsTheFirstEntries)
{
    CDIB dib;
    dib.SetDib(MakeDib8(2, 2, [](int, int) { return BYTE(0); }));
    ASSERT_TRUE(dib.StoreColorTable(2));
    EXPECT_EQ(dib.m_nColorTableBits, 2);
    const BYTE expected[12] = {0, 255, 0, 1, 254, 2, 2, 253, 4, 3, 252, 6};   // red, green, blue
    EXPECT_EQ(memcmp(dib.m_pColorTable, expected, sizeof expected), 0);

    // a table of 16 colours cannot give 32
    {
        DibLock lock(dib.m_hDib);
        // With biClrUsed set to 16 the block itself is unchanged, but only 16 entries count as
        // present: 4 bits need 2^4 = 16 and pass, 5 bits need 32 and fail.
        lock.Info()->biClrUsed = 16;
    }
    EXPECT_TRUE(dib.StoreColorTable(4));
    EXPECT_FALSE(dib.StoreColorTable(5));
    // The refused call leaves the table saved before it in force.
    EXPECT_EQ(dib.m_nColorTableBits, 4);
    // Zero bits would mean a single colour, which the 16 entries could supply, so the number of
    // bits is checked in its own right.
    EXPECT_FALSE(dib.StoreColorTable(0));
    EXPECT_FALSE(dib.StoreColorTable(9));
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST(DibDraw, FittedRectangles)
{
    // The scale is the smaller of the two side ratios and the rest is split evenly. In the third
    // case the box is 100 by 40, so 50 by 50 becomes 40 by 40, with its left side at 10 + (100 -
    // 40) / 2 = 40.
    struct Case { int w, h; RECT box; RECT expected; } cases[] = {
        {200, 100, {0, 0, 100, 100}, {0, 25, 100, 75}},
        {100, 200, {0, 0, 100, 100}, {25, 0, 75, 100}},
        {50, 50, {10, 20, 110, 60}, {40, 20, 80, 60}},
        {3, 1, {0, 0, 10, 10}, {0, 3, 10, 6}},   // 1 × 10 ÷ 3 = 3 rows, (10 − 3) ÷ 2 above
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameRect(FitRectInBox(c.box, c.w, c.h), c.expected)) << Show(FitRectInBox(c.box, c.w, c.h));
    }

    CDIB dib;
    Fill24(dib, 200, 100, Argb(255, 255, 0, 0));
    Canvas canvas(100, 100);
    dib.DrawFitted(canvas.Dc(), {0, 0, 100, 100});
    EXPECT_TRUE(SameRect(canvas.Painted(), {0, 25, 100, 75})) << Show(canvas.Painted());
    EXPECT_EQ(Rgb24(canvas.At(50, 50)), 0xFF0000u);
}

TEST(DibDraw, SmoothFittedDrawingOnDeepAndPaletteDisplays)
{
    CDIB dib;
    Fill24(dib, 40, 20, Argb(255, 255, 0, 0));
    for (int depth : {32, 8, 4}) {
        // Drawing goes by the cached depth, so palette displays can be tested on any screen. The
        // canvas itself is the same for each depth.
        SetScreenColorDepthCache(depth);
        Canvas canvas(60, 60);
        RECT drawn = {};
        dib.DrawFittedSmooth(canvas.Dc(), &drawn, {0, 0, 60, 60});
        // 40 by 20 grows to 60 by 30, which leaves (60 - 30) / 2 = 15 rows above. The rectangle
        // handed back must also match the pixels actually painted.
        EXPECT_TRUE(SameRect(drawn, {0, 15, 60, 45})) << depth << ": " << Show(drawn);
        EXPECT_TRUE(SameRect(canvas.Painted(), drawn)) << depth << ": " << Show(canvas.Painted());
        EXPECT_EQ(Rgb24(canvas.At(30, 30)), 0xFF0000u) << depth;   // pure red is in every fixed palette
    }
    // The cache outlives the test, so the last depth of the loop, 4, must not stay behind for
    // later tests.
    SetScreenColorDepthCache(0);
}

TEST(DibDraw, SourceRectanglesAndStripCells)
{
    // left half red, right half blue
    CDIB halves;
    halves.SetDib(MakeDib(20, 10, 24, [](int x, int) { return x < 10 ? Argb(255, 255, 0, 0) : Argb(255, 0, 0, 255); }));
    {
        Canvas canvas(40, 40);
        // The box comes first and the source rectangle second. The source is the square right
        // half, so it fills the whole canvas; fitting the full 20 by 10 picture would leave white
        // bands.
        halves.DrawRectFitted(canvas.Dc(), {0, 0, 40, 40}, {10, 0, 20, 10});
        EXPECT_TRUE(SameRect(canvas.Painted(), {0, 0, 40, 40})) << Show(canvas.Painted());
        EXPECT_EQ(Rgb24(canvas.At(1, 1)), 0x0000FFu);
    }
    {
        Canvas canvas(40, 40);
        halves.Draw(canvas.Dc(), {10, 0, 20, 10}, 5, 5, nullptr);   // stretched to 20 × 10
        EXPECT_TRUE(SameRect(canvas.Painted(), {5, 5, 25, 15})) << Show(canvas.Painted());
        EXPECT_EQ(Rgb24(canvas.At(6, 6)), 0x0000FFu);
    }

    // a strip of 12 cells of 3 × 6 pixels, cell i of grey level 10 × i
    CDIB strip;
    strip.SetDib(MakeDib(36, 6, 24, [](int x, int) { const int v = 10 * (x / 3); return Argb(255, v, v, v); }));
    // Indices outside the strip are held at its ends: 15 gives the last cell, 11, and -2 gives
    // cell 0.
    struct Case { int index, cell; } cases[] = {{0, 0}, {5, 5}, {11, 11}, {15, 11}, {-2, 0}};
    for (const Case& c : cases) {
        Canvas canvas(12, 12);
        strip.DrawStripFrameFitted(canvas.Dc(), {0, 0, 12, 12}, c.index);
        // A cell of 3 by 6 doubles to 6 by 12 in the 12 by 12 box, with (12 - 6) / 2 = 3 white
        // columns on each side.
        EXPECT_TRUE(SameRect(canvas.Painted(), {3, 0, 9, 12})) << c.index << ": " << Show(canvas.Painted());
        const DWORD v = 10u * c.cell;
        EXPECT_EQ(Rgb24(canvas.At(6, 6)), v << 16 | v << 8 | v) << c.index;
    }
}

// ---------------------------------------------------------------------------------------------
// Archive form

TEST(DibArchive, FormByteByByte)
{
    CDIB empty;
    // An empty object is stored as the four-byte "present" value 0 and nothing more.
    EXPECT_EQ(StoreToBytes(empty), Bytes(4, 0));

    CDIB dib;
    dib.SetDib(MakeDib(2, 2, 24, [](int x, int y) { return Argb(255, x * 100, y * 100, 7); }));
    const Bytes stored = StoreToBytes(dib);
    // Four bytes of "present" and four of size come before the block. A row of 2 pixels takes 6
    // bytes, padded to 8, so the block is 40 + 2 * 8 = 56, the 0x38 in the expected head.
    ASSERT_EQ(stored.size(), 8u + 56u);
    const Bytes head = {1, 0, 0, 0, 0x38, 0, 0, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), stored.begin()));
    const Bytes block = BlockBytes(dib.m_hDib);
    EXPECT_TRUE(std::equal(stored.begin() + 8, stored.end(), block.begin()));

    // read back into an object that held something else
    CDIB back;
    back.SetDib(MakeDib8(3, 3, [](int, int) { return BYTE(0); }));
    back.m_nTransparentIndex = 2;
    // LoadFromBytes gives -1 when the load succeeds, and the cause of the archive exception
    // otherwise.
    ASSERT_EQ(LoadFromBytes(stored, back), -1);
    EXPECT_EQ(BlockBytes(back.m_hDib), Bytes(stored.begin() + 8, stored.end()));
    EXPECT_EQ(back.m_nTransparentIndex, 2) << "only the bitmap is stored";

    // an 8-bit image keeps its table and gets its palette; "present" 0 empties the object
    CDIB indexed;
    indexed.SetDib(MakeDib8(5, 2, [](int x, int) { return BYTE(x); }));
    const Bytes form8 = StoreToBytes(indexed);
    // The block is a header of 40, a table of 256 * 4 = 1024 and two rows of 5 bytes padded to 8.
    EXPECT_EQ(form8.size(), 8u + 40 + 1024 + 16);
    CDIB back8;
    ASSERT_EQ(LoadFromBytes(form8, back8), -1);
    EXPECT_EQ(back8.m_palette.GetEntryCount(), 256);
    EXPECT_EQ(BlockBytes(back8.m_hDib), BlockBytes(indexed.m_hDib));
    // Saves a colour table first, so that the load of an empty form has one to release.
    ASSERT_TRUE(back8.StoreColorTable(1));
    ASSERT_EQ(LoadFromBytes(Bytes(4, 0), back8), -1);
    EXPECT_TRUE(back8.IsEmpty());
    EXPECT_EQ(back8.m_pColorTable, nullptr);

    // any non-zero "present" means an image follows
    Bytes seven = stored;
    seven[0] = 7;
    CDIB fromSeven;
    EXPECT_EQ(LoadFromBytes(seven, fromSeven), -1);
    EXPECT_EQ(fromSeven.GetWidth(), 2);
}

TEST(DibArchive, AsAnObjectWithItsClass)
{
    CDIB dib;
    Fill24(dib, 2, 2, Argb(255, 1, 2, 3));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Going through a CObject pointer makes MFC write the class information ahead of the
        // object's own data, which StoreToBytes does not have in its result.
        ar << static_cast<CObject*>(&dib);
        // The archive buffers its output; the file has its full length only after Close.
        ar.Close();
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    const Bytes classRef = {0xFF, 0xFF, 0, 0, 4, 0, 'C', 'D', 'I', 'B', 1, 0, 0, 0, 0x38, 0, 0, 0};
    ASSERT_GE(bytes.size(), classRef.size());
    EXPECT_TRUE(std::equal(classRef.begin(), classRef.end(), bytes.begin()));

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CDIB* back = nullptr;
    // MFC creates the object from the class name in the stream, so the caller owns it and deletes
    // it below.
    ar >> back;
    ASSERT_TRUE(back != nullptr);
    EXPECT_EQ(BlockBytes(back->m_hDib), BlockBytes(dib.m_hDib));
    delete back;
}

// A damaged document: every lie about the size is caught before memory is reserved for it, and
// the object keeps what it held.
TEST(DibArchive, TruncatedOrLyingFormsThrowWithoutAllocating)
{
    CDIB good;
    good.SetDib(MakeDib(2, 2, 24, [](int x, int) { return Argb(255, x, x, x); }));
    const Bytes form = StoreToBytes(good);   // 8 + 40 + 16 bytes
    // Works on a copy, so no case sees the damage of another. The size is at offset 4 and the
    // header starts at 8, so 8 + 4 is the width, 8 + 8 the height, 8 + 14 the bit count, 8 + 16
    // the compression and 8 + 32 the number of colours.
    auto withHeader = [&](std::function<void(Bytes&)> change) { Bytes b = form; change(b); return b; };

    // The cause tells the two kinds of damage apart: endOfFile when the stream ends before the
    // claimed size, genericException when the fields contradict each other or break a limit. The
    // large image is consistent in itself, 16000 * 3 = 48000 bytes times 16000 rows, so only the
    // missing data gives it away. The case with a size too large is padded to 8 + 64 bytes so that
    // it does not run out of data first.
    struct Case { const char* what; Bytes bytes; int cause; } cases[] = {
        {"present only", {1, 0, 0, 0}, CArchiveException::endOfFile},
        {"rows cut short", Bytes(form.begin(), form.end() - 5), CArchiveException::endOfFile},
        {"a huge size claimed by a few bytes", withHeader([](Bytes& b) { PutDword(b, 4, 0xFFFFFFF0u); }),
         CArchiveException::endOfFile},
        {"a large image claimed by a few bytes",
         withHeader([](Bytes& b) { PutDword(b, 4, 40 + 48000 * 16000); PutDword(b, 8 + 4, 16000); PutDword(b, 8 + 8, 16000); }),
         CArchiveException::endOfFile},
        {"size smaller than the header's rows", withHeader([](Bytes& b) { PutDword(b, 4, 40 + 8); b.resize(8 + 48); }),
         CArchiveException::genericException},
        {"size larger than the header's rows", withHeader([](Bytes& b) { PutDword(b, 4, 40 + 24); b.resize(8 + 64); }),
         CArchiveException::genericException},
        {"header claims more rows than stored", withHeader([](Bytes& b) { PutDword(b, 8 + 8, 50000); }),
         CArchiveException::genericException},
        {"size below a header", withHeader([](Bytes& b) { PutDword(b, 4, 12); }), CArchiveException::genericException},
        {"unknown bit count", withHeader([](Bytes& b) { b[8 + 14] = 7; }), CArchiveException::genericException},
        {"a side beyond the limit", withHeader([](Bytes& b) { PutDword(b, 8 + 4, 70000); }),
         CArchiveException::genericException},
        {"compressed rows", withHeader([](Bytes& b) { PutDword(b, 8 + 16, BI_RLE8); }), CArchiveException::genericException},
        {"a table of 300 colours", withHeader([](Bytes& b) { b[8 + 14] = 8; PutDword(b, 8 + 32, 300); }),
         CArchiveException::genericException},
    };
    for (const Case& c : cases) {
        CDIB dib;
        Fill24(dib, 3, 1, Argb(255, 1, 1, 1));
        const Bytes before = BlockBytes(dib.m_hDib);
        EXPECT_EQ(LoadFromBytes(c.bytes, dib), c.cause) << c.what;
        // The old picture must survive the exception, so a load may replace it only after the new
        // block has been read and checked in full.
        EXPECT_EQ(BlockBytes(dib.m_hDib), before) << c.what;
    }
}
