// Icon images on the screen: palettes, colour and mask bitmaps both ways, drawing.
#include "tests/support/TestSupport.h"
#include "fx/Gdi.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "image/Palette.h"
#include "globals/AppGlobals.h"
#include "tests/iconmodel/IconTestImages.h"
#include <algorithm>
#include <memory>

namespace {

// An image of the depth made from a 32-bit picture (alpha 0 = transparent).
std::unique_ptr<CQvIcon> ImageFrom(HGLOBAL dib32, int depth)
{
    DibLock source(dib32);
    const int width = source.Info()->biWidth, height = source.Info()->biHeight;
    auto image = std::make_unique<CQvIcon>();
    // Create must come before the lock, because it allocates the record and sets m_nRecordSize,
    // the limit given to the conversion below.
    EXPECT_TRUE(image->Create(width, height, IconColorsForDepth(depth), depth == 32));
    BYTE* record = static_cast<BYTE*>(GlobalLock(image->GetRecord()));
    EXPECT_TRUE(IconImageFromDib32(record, dib32, depth, image->m_nRecordSize));
    GlobalUnlock(image->GetRecord());
    return image;
}

// Gives an empty list when the image does not decode, so callers check the size before they
// compare two results.
std::vector<uint32_t> Decoded(const CQvIcon& image)
{
    HGLOBAL dib = DecodeToDib32(image);
    if (!dib) return {};
    std::vector<uint32_t> pixels = Dib32Pixels(dib);
    GlobalFree(dib);
    return pixels;
}

// A white 32-bit surface to draw on, read back as 0xRRGGBB values.
struct Surface {
    explicit Surface(int w, int h, COLORREF fill = RGB(255, 255, 255)) : width(w), height(h)
    {
        BITMAPINFO info = {};
        // The negative height stores the top row first, so At can index with y * width + x. Rows
        // of 32-bit pixels need no padding.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        dc.Attach(CreateCompatibleDC(nullptr));
        old = SelectObject(dc.GetSafeHdc(), bitmap);
        RECT all = {0, 0, w, h};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(dc.GetSafeHdc(), &all, brush);
        DeleteObject(brush);
    }
    ~Surface()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first. Detach takes the handle out of the CDC, whose own destructor would otherwise
        // delete it a second time.
        SelectObject(dc.GetSafeHdc(), old);
        DeleteDC(dc.Detach());
        DeleteObject(bitmap);
    }
    uint32_t At(int x, int y)
    {
        // GDI may still hold drawing calls in its batch; they must be finished before the pixel
        // memory is read directly.
        GdiFlush();
        return bits[y * width + x] & 0xFFFFFF;
    }
    int width, height;
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;
    CDC dc;
    HGDIOBJ old = nullptr;
};

// Compares red, green and blue one by one, so differences do not add up: 0xFF7F7F and 0xFF8080 are
// near at tolerance 1 although two channels differ.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance) return false;
    return true;
}

// Left half transparent, right half opaque colours (alpha as given).
HGLOBAL HalfPicture(int side, uint32_t right)
{
    return MakeDib32(side, side, [&](int x, int) { return x < side / 2 ? 0u : right; });
}

}  // namespace

TEST(QvIconGdi, BitmapsCarryTheImageBothWays)
{
    // a picture of standard colours, a transparent corner and (for 32 bits) partial alpha
    const uint32_t colors[] = {0xFF000000, 0xFFFFFFFF, 0xFF800000, 0xFF00FF00, 0xFFC0C0C0, 0xFF0000FF};
    HGLOBAL picture = MakeDib32(13, 7, [&](int x, int y) {
        if (x < 3 && y < 2) return 0u;
        return colors[(x + 2 * y) % 6];
    });
    // Alpha grows with the column, from 3 * 19 = 57 to 12 * 19 = 228, so it fits a byte and every
    // column outside the corner is partly transparent.
    HGLOBAL translucent = MakeDib32(13, 7, [](int x, int y) { return (x < 3 && y < 2) ? 0u : (uint32_t(x * 19) << 24 | 0x204060u); });
    struct Case {
        int depth;
        HGLOBAL source;
    } cases[] = {{1, picture}, {4, picture}, {8, picture}, {24, picture}, {32, translucent}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        std::unique_ptr<CQvIcon> image = ImageFrom(c.source, c.depth);
        // Of the depths tried, only 8 bits gets a palette. The same handle must serve both
        // directions, so it is deleted at the end of the round.
        HPALETTE palette = c.depth == 8 ? image->CreatePalette() : nullptr;
        CBitmap color, mask;
        image->GetBitmaps(color, mask, palette);
        ASSERT_TRUE(color.GetSafeHandle() != nullptr);
        ASSERT_TRUE(mask.GetSafeHandle() != nullptr);

        CQvIcon back;
        // The target needs a record of the same size and depth beforehand; as the end of this test
        // shows, SetFromBitmaps writes nothing without one.
        ASSERT_TRUE(back.Create(13, 7, IconColorsForDepth(c.depth), c.depth == 32));
        back.SetFromBitmaps(&color, &mask, palette);
        // The comparison is with the decoded image, not the source picture, because a low depth
        // has already changed the colours: at 1 bit only black and white are left.
        const std::vector<uint32_t> expected = Decoded(*image);
        // Without this check, two failed decodes would give two empty lists and count as equal.
        ASSERT_EQ(expected.size(), 13u * 7u);
        EXPECT_EQ(Decoded(back), expected);
        const Bytes record = RecordBytes(back);
        EXPECT_EQ(GetLE(record, 8, 4), 14u);   // header height twice the image's
        EXPECT_EQ(GetLE(record, 14, 2), static_cast<uint32_t>(c.depth));
        if (palette) DeleteObject(palette);
    }
    GlobalFree(picture);
    GlobalFree(translucent);

    // without a record nothing is made or written
    CQvIcon empty;
    CBitmap color, mask;
    empty.GetBitmaps(color, mask);
    EXPECT_TRUE(color.GetSafeHandle() == nullptr);
    empty.SetFromBitmaps(&color, &mask, nullptr);
    EXPECT_TRUE(empty.GetRecord() == nullptr);
}

TEST(QvIconGdi, PaletteFromTheColourTable)
{
    HGLOBAL picture = MakeDib32(4, 4, [](int x, int) { return x < 2 ? 0xFF000000u : 0xFFFF0000u; });
    std::unique_ptr<CQvIcon> four = ImageFrom(picture, 4);
    HPALETTE palette = four->CreatePalette();
    ASSERT_TRUE(palette != nullptr);
    PALETTEENTRY entries[16] = {};
    EXPECT_EQ(GetPaletteEntries(palette, 0, 16, entries), 16u);
    // Asking from index 16 on gives nothing, so the palette has exactly 16 entries.
    EXPECT_EQ(GetPaletteEntries(palette, 16, 1, entries), 0u);
    EXPECT_EQ(RGB(entries[9].peRed, entries[9].peGreen, entries[9].peBlue), RGB(255, 0, 0));
    EXPECT_EQ(four->m_bStandardPalette, 1);   // only 256-entry tables are compared
    DeleteObject(palette);

    std::unique_ptr<CQvIcon> deep = ImageFrom(picture, 24);
    // A 24-bit image has no colour table to build a palette from.
    EXPECT_TRUE(deep->CreatePalette() == nullptr);

    // a 256-entry table equal to the Windows system palette keeps the flag; one changed entry clears it
    std::unique_ptr<CQvIcon> eight = ImageFrom(picture, 8);
    std::unique_ptr<RGBQUAD[]> system(MakeWindowsSystemPalette(FALSE));
    BYTE* record = static_cast<BYTE*>(GlobalLock(eight->GetRecord()));
    // The colour table starts right after the 40-byte header. Replacing it changes the colours the
    // pixels stand for, which does not matter here as only the palette is looked at.
    memcpy(record + 40, system.get(), 256 * sizeof(RGBQUAD));
    GlobalUnlock(eight->GetRecord());
    palette = eight->CreatePalette();
    // With no buffer, GetPaletteEntries returns the number of entries in the palette.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
    EXPECT_EQ(eight->m_bStandardPalette, 1);
    DeleteObject(palette);
    record = static_cast<BYTE*>(GlobalLock(eight->GetRecord()));
    // Flips the lowest bit of the blue byte of entry 200, at offset 40 + 800, so the smallest
    // possible difference must be noticed.
    record[40 + 4 * 200] ^= 1;
    GlobalUnlock(eight->GetRecord());
    // Called for its effect on the flag; the palette it returns still has to be deleted.
    DeleteObject(eight->CreatePalette());
    EXPECT_EQ(eight->m_bStandardPalette, 0);
    GlobalFree(picture);
}

TEST(QvIconGdi, DrawingThroughMaskAlphaAndRendition)
{
    HGLOBAL red = HalfPicture(16, 0xFFFF0000);
    std::unique_ptr<CQvIcon> masked = ImageFrom(red, 4);
    std::unique_ptr<CQvIcon> opaque32 = ImageFrom(red, 32);
    // Red at alpha 0x80 over white keeps red at 255, while green and blue drop to 255 - 128 = 127,
    // which gives the 0xFF7F7F expected below.
    HGLOBAL halfRed = HalfPicture(16, 0x80FF0000);
    std::unique_ptr<CQvIcon> translucent = ImageFrom(halfRed, 32);
    // The images hold their pixels in their own records, so the source pictures can go before
    // anything is drawn.
    GlobalFree(red);
    GlobalFree(halfRed);

    struct Case {
        const char* what;
        CQvIcon* image;
        // Both width and height; 0 draws at the image's own size, 16 here.
        int cx;
        BOOL smooth, dimmed;
        uint32_t right;   // colour drawn over white in the right half
        int tolerance;
    } cases[] = {
        {"mask, own size", masked.get(), 0, FALSE, FALSE, 0xFF0000, 0},
        {"mask, stretched", masked.get(), 32, FALSE, FALSE, 0xFF0000, 0},
        {"alpha", translucent.get(), 0, FALSE, FALSE, 0xFF7F7F, 2},
        {"smooth rendition", opaque32.get(), 32, TRUE, FALSE, 0xFF0000, 0},
        {"dimmed rendition", opaque32.get(), 0, FALSE, TRUE, 0xFFBDBD, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface s(40, 40);
        c.image->Draw(&s.dc, 2, 3, c.cx, c.cx, c.smooth, c.dimmed);
        const int size = c.cx ? c.cx : 16;
        // Samples the middle of each half. At size 16 drawn from (2, 3) these are x = 6 and x = 14
        // in row 11, and x = 19 is just past the right edge.
        EXPECT_EQ(s.At(2 + size / 4, 3 + size / 2), 0xFFFFFFu);   // transparent half
        EXPECT_TRUE(Near(s.At(2 + 3 * size / 4, 3 + size / 2), c.right, c.tolerance)) << std::hex << s.At(2 + 3 * size / 4, 3 + size / 2);
        EXPECT_EQ(s.At(2 + size + 1, 3 + size / 2), 0xFFFFFFu);   // nothing beyond the size
    }
    // the rendition follows the last size and goes with the record
    EXPECT_EQ(opaque32->m_nRenditionWidth, 16);
    // A draw without a device context has to be survived; the width is checked only after the real
    // draw that follows.
    opaque32->Draw(nullptr, 0, 0, 24, 24, TRUE);
    Surface s(40, 40);
    opaque32->Draw(&s.dc, 0, 0, 24, 24, TRUE);
    EXPECT_EQ(opaque32->m_nRenditionWidth, 24);
    // Creating the record anew replaces the pixels, so a rendition made from the old ones must not
    // stay.
    ASSERT_TRUE(opaque32->Create(16, 16, 0, TRUE));
    EXPECT_TRUE(opaque32->m_dibRendition.IsEmpty());

    // fixed sizes: 32 x 32 at a place with the mask copied out, 16 x 16 at the origin
    Surface large(40, 40), maskOut(40, 40, RGB(0, 0, 255));
    masked->DrawLarge(&large.dc, 4, 4, &maskOut.dc);
    EXPECT_EQ(large.At(4 + 8, 20), 0xFFFFFFu);
    EXPECT_EQ(large.At(4 + 24, 20), 0xFF0000u);
    EXPECT_EQ(maskOut.At(4 + 8, 20), 0xFFFFFFu);   // transparent: white in the mask
    EXPECT_EQ(maskOut.At(4 + 24, 20), 0u);
    EXPECT_EQ(maskOut.At(38, 20), 0x0000FFu);
    Surface corner(20, 20);
    // No mask surface is given this time. The picture covers x 0 to 15, so x = 12 lies in its red
    // half and x = 17 outside it.
    masked->DrawSmall(&corner.dc, nullptr);
    EXPECT_EQ(corner.At(12, 8), 0xFF0000u);
    EXPECT_EQ(corner.At(17, 8), 0xFFFFFFu);
}

TEST(QvIconGdi, PreviewImagesAboveTheListSizeAreShrunk)
{
    const double savedScale = g_dpiScale;
    // The scale is a global that other tests share. It is fixed at 1 so that the expected side is
    // 48 whatever the screen, and put back at the end.
    g_dpiScale = 1.0;
    HGLOBAL big = MakeDib32(256, 256, [](int x, int) { return x < 128 ? 0u : 0xFF0000FFu; });
    HGLOBAL little = MakeDib32(16, 16, [](int, int) { return 0xFF00FF00u; });
    HGLOBAL mid = MakeDib32(64, 64, [](int, int) { return 0xFF00FF00u; });

    // a single large image: shrunk to 48 x 48 at 32 bits, the picture and its mask kept
    CIconGroup single;
    // release hands the image over to the group's list, so the unique_ptr must not delete it as
    // well.
    single.m_images.Add(ImageFrom(big, 24).release());
    single.ReduceToPreviewImages();
    ASSERT_EQ(single.GetImageCount(), 1);
    const CQvIcon* image = single.GetImage(0);
    EXPECT_EQ(image->m_nWidth, 48);
    EXPECT_EQ(image->m_nHeight, 48);
    EXPECT_EQ(image->GetBitDepth(), 32);
    const std::vector<uint32_t> pixels = Decoded(*image);
    // Row 24, column 4 comes from about column 4 * 256 / 48 = 21 of the source, in the transparent
    // half; column 44 comes from about 234, in the blue half.
    EXPECT_EQ(pixels[24 * 48 + 4], 0u);
    EXPECT_EQ(pixels[24 * 48 + 44], 0xFF0000FFu);

    // with the images a list keeps: the small one stays, the large ones become 48 pixels at 32 bits
    CIconGroup icon;
    icon.m_images.Add(ImageFrom(little, 32).release());
    icon.m_images.Add(ImageFrom(mid, 32).release());
    icon.ReduceToPreviewImages();
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < icon.GetImageCount(); ++i) sizes.push_back({icon.GetImage(i)->m_nWidth, icon.GetImage(i)->GetBitDepth()});
    // Sorted so that the check does not depend on the order in which the group leaves its images.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{16, 32}, {48, 32}}));

    GlobalFree(big);
    GlobalFree(little);
    GlobalFree(mid);
    g_dpiScale = savedScale;
}
