// Icons made from picture files and pictures taken from icon files.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconFromImage.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/formats/IcoWrite.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/codecs/PngFile.h"
#include "globals/AppSettings.h"
#include "tests/iconmodel/IconObjectFixtures.h"
#include <cstring>
#include <memory>
#include <string>

namespace {

// Checks both directions between picture files and icons: LoadImageFileForIcon turns a picture or
// icon file into one CDIB, and LoadImageFileAsIcon appends a CIconGroup for a picture file to an
// array. The tests draw a bitmap with Picture, write it to a temporary file as PNG, BMP, SVG or
// ICO, load it and compare single pixels. Picture hands its bitmap to the caller, who frees it
// once the file is written.
template <class F>
HGLOBAL Picture(int w, int h, int bits, F pixel)
{
    HGLOBAL dib = CreateDib(w, h, bits);
    DibLock lock(dib);
    const DWORD stride = DibStride(w, static_cast<WORD>(bits));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = pixel(x, y);
            // Rows are stored bottom up, so y = 0 of a picture 8 high goes to stored row 7. The
            // low bytes of the value come first in memory, which gives blue, green, red and, at 32
            // bits, alpha. This works for depths of whole bytes up to 32 bits.
            memcpy(lock.Pixels() + static_cast<size_t>(h - 1 - y) * stride + x * (bits / 8), &v, bits / 8);
        }
    return dib;
}

uint32_t At(const CDIB& dib, int x, int y)
{
    BYTE r, g, b, a;
    // The value for an unreadable pixel matches no expected colour, and its top byte is not 0, so
    // it cannot pass for a transparent pixel either.
    if (!GetDibPixel(dib.m_hDib, x, y, &r, &g, &b, &a)) return 0xDEADBEEFu;
    return static_cast<uint32_t>(a) << 24 | r << 16 | g << 8 | b;
}

}  // namespace

TEST(IconFromImage, PictureFilesBecomeSquarePictures)
{
    // a PNG with alpha, 40 x 20: centred on a 40 x 40 transparent square
    HGLOBAL png = Picture(40, 20, 32, [](int x, int) { return x < 20 ? 0xFFFF0000u : 0x800000FFu; });
    std::vector<BYTE> bytes;
    ASSERT_TRUE(WritePngToMemory(png, 0, bytes));
    GlobalFree(png);
    ASSERT_TRUE(WriteFileBytes(Temp(u"wide.png"), bytes.data(), bytes.size()));
    CDIB image;
    ASSERT_TRUE(LoadImageFileForIcon(Temp(u"wide.png").c_str(), image, 0));
    EXPECT_EQ(image.GetWidth(), 40);
    EXPECT_EQ(image.GetHeight(), 40);
    // The 20 rows are centred in 40, leaving 10 empty rows above and below. Row 15 therefore lies
    // in the picture and row 2 in the transparent margin.
    EXPECT_EQ(At(image, 5, 15), 0xFFFF0000u);
    EXPECT_EQ(At(image, 30, 15), 0x800000FFu);
    EXPECT_EQ(At(image, 5, 2) >> 24, 0u);

    // a BMP whose magenta is the colour key of the settings
    const int savedMode = AppSettings.useTransparentColorToCreateIconFromImage;
    AppSettings.useTransparentColorToCreateIconFromImage = 2;
    HGLOBAL bmp = Picture(8, 8, 24, [](int x, int) { return x < 4 ? 0xFF00FFu : 0x00FF00u; });
    ASSERT_EQ(WriteBmpFile(Temp(u"keyed.bmp").c_str(), bmp, 96, FALSE), 0);
    GlobalFree(bmp);
    CDIB keyed;
    ASSERT_TRUE(LoadImageFileForIcon(Temp(u"keyed.bmp").c_str(), keyed, 0));
    AppSettings.useTransparentColorToCreateIconFromImage = savedMode;
    // A 24-bit file has no alpha of its own: the magenta columns become transparent through the
    // colour key and the green ones get full alpha.
    EXPECT_EQ(At(keyed, 1, 1) >> 24, 0u);
    EXPECT_EQ(At(keyed, 6, 1), 0xFF00FF00u);

    // an SVG rendered at 1024 x 1024
    const char svg[] = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                       "<rect x='0' y='0' width='5' height='10' fill='#0000ff'/></svg>";
    // The size leaves out the terminating zero of the string.
    ASSERT_TRUE(WriteFileBytes(Temp(u"half.svg"), svg, sizeof(svg) - 1));
    CDIB rendered;
    ASSERT_TRUE(LoadImageFileForIcon(Temp(u"half.svg").c_str(), rendered, 0));
    EXPECT_EQ(rendered.GetWidth(), 1024);
    // Ten units are scaled to 1024 pixels, so the blue half ends at column 512: 100 lies inside
    // it, 900 outside.
    EXPECT_EQ(At(rendered, 100, 500), 0xFF0000FFu);
    EXPECT_EQ(At(rendered, 900, 500) >> 24, 0u);

    // files that are no pictures
    ASSERT_TRUE(WriteFileBytes(Temp(u"broken.png"), "not a png", 9));
    CDIB none;
    EXPECT_FALSE(LoadImageFileForIcon(Temp(u"broken.png").c_str(), none, 0));
    // A failed load leaves the empty image empty.
    EXPECT_TRUE(none.IsEmpty());
    ASSERT_TRUE(WriteFileBytes(Temp(u"broken.svg"), "<svg", 4));
    EXPECT_FALSE(LoadImageFileForIcon(Temp(u"broken.svg").c_str(), none, 0));
    EXPECT_FALSE(LoadImageFileForIcon(Temp(u"missing.txt").c_str(), none, 0));
}

TEST(IconFromImage, IconFilesGiveTheChosenImage)
{
    // The pointer array does not own its objects, so this vector keeps the formats alive until the
    // file has been written.
    std::vector<std::unique_ptr<CIconObject>> owned;
    CObArray formats;
    auto add = [&](int depth, int size, uint32_t color) {
        owned.push_back(std::make_unique<CIconObject>(depth, size, size, depth, depth == 32, FALSE));
        SetFormatPixel(*owned.back(), 0, 0, color, depth == 32 ? 0xFF : 0);
        formats.Add(owned.back().get());
    };
    // The colour of pixel (0, 0) tells the images apart afterwards: blue is 48 at 8 bits, green 48
    // at 32 bits, red 16 at 32 bits.
    add(8, 48, 0x0000FF);
    add(32, 48, 0x00FF00);
    add(32, 16, 0xFF0000);
    const u16 path = Temp(u"choose.ico");
    ASSERT_TRUE(WriteIcoFile(path.c_str(), formats));
    CDIB image;
    // explorer order: 48/8, 16/32, 48/32: the last, and the last of width 48
    ASSERT_TRUE(LoadImageFileForIcon(path.c_str(), image, 48));
    EXPECT_EQ(image.GetWidth(), 48);
    EXPECT_EQ(At(image, 0, 0), 0xFF00FF00u);
    ASSERT_TRUE(LoadImageFileForIcon(path.c_str(), image, 16));
    EXPECT_EQ(At(image, 0, 0), 0xFFFF0000u);
    ASSERT_TRUE(LoadImageFileForIcon(path.c_str(), image, 0));
    EXPECT_EQ(image.GetWidth(), 48);
}

TEST(IconFromImage, PictureFileBecomesAnIcon)
{
    // Larger than 256 and not square: unlike LoadImageFileForIcon, this path keeps the picture's
    // own 300 x 260.
    HGLOBAL png = Picture(300, 260, 32, [](int x, int) { return x < 10 ? 0x00000000u : 0xFF336699u; });
    std::vector<BYTE> bytes;
    ASSERT_TRUE(WritePngToMemory(png, 0, bytes));
    GlobalFree(png);
    ASSERT_TRUE(WriteFileBytes(Temp(u"big.png"), bytes.data(), bytes.size()));
    HGLOBAL bmp = Picture(20, 10, 24, [](int, int) { return 0x123456u; });
    ASSERT_EQ(WriteBmpFile(Temp(u"plain.bmp").c_str(), bmp, 96, FALSE), 0);
    GlobalFree(bmp);

    CObArray icons;
    LoadImageFileAsIcon(icons, Temp(u"big.png").c_str());
    LoadImageFileAsIcon(icons, Temp(u"plain.bmp").c_str());
    LoadImageFileAsIcon(icons, Temp(u"missing.png").c_str());
    // The missing file adds nothing, so the two groups sit at indexes 0 and 1 in the order of the
    // calls.
    ASSERT_EQ(icons.GetSize(), 2);
    CIconGroup* big = static_cast<CIconGroup*>(icons.GetAt(0));
    ASSERT_EQ(big->GetImageCount(), 1);
    const CQvIcon* image = big->GetImage(0);
    EXPECT_EQ(image->m_nWidth, 300);
    EXPECT_EQ(image->m_nHeight, 260);
    EXPECT_EQ(image->m_b32Bit, 1);
    EXPECT_EQ(image->m_bPngCompressed, 1);
    CIconObject back(*image, FALSE);
    EXPECT_EQ(PixelAt(back.m_bmColor, 100, 100), 0x336699u);
    // The first ten columns had alpha 0, which arrives as 0 in the mask of the rebuilt format.
    EXPECT_EQ(PixelAt(back.m_bmMask, 5, 100), 0u);
    CIconGroup* plain = static_cast<CIconGroup*>(icons.GetAt(1));
    // A 24-bit picture stays 24-bit: it has no colour table, and it is neither marked as 32-bit
    // nor compressed as PNG.
    EXPECT_EQ(plain->GetImage(0)->m_nColors, 0);
    EXPECT_EQ(plain->GetImage(0)->m_b32Bit, 0);
    EXPECT_EQ(plain->GetImage(0)->m_bPngCompressed, 0);
    // The array holds plain pointers, so the groups are deleted here.
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete icons.GetAt(i);
}
