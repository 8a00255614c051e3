// The clipboard block of an image format: its layout, the round trip, and hostile blocks.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconObject.h"
#include "tests/iconmodel/IconObjectFixtures.h"
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Checks how an icon format is packed into one movable global memory block and rebuilt from it.
// The tests fill a CIconObject, let CopyToClipboardBlock write the block, and read it as bytes or
// hand it to the constructor that takes an HGLOBAL. A block begins with 29 four-byte fields, 116
// bytes, holding sizes, flags and offset and size pairs for the sections behind them. Malformed
// input is made by copying a good block, changing fields or length, and wrapping the bytes in a
// new block. The caller frees the blocks.
std::vector<BYTE> BlockBytes(HGLOBAL block)
{
    std::vector<BYTE> bytes(GlobalSize(block));
    const void* p = GlobalLock(block);
    memcpy(bytes.data(), p, bytes.size());
    GlobalUnlock(block);
    return bytes;
}

HGLOBAL BlockOf(const std::vector<BYTE>& bytes)
{
    // A movable allocation of zero bytes gives a discarded handle with no memory to lock, so the
    // empty case gets a block of one byte, still far shorter than the header.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) {
        memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

// The index counts four-byte words from the start of the block, not just header fields, so a
// section offset divided by 4 addresses the first word of that section. Copying with memcpy avoids
// reading an int through a BYTE pointer.
int32_t Field(const std::vector<BYTE>& b, int index)
{
    int32_t v;
    memcpy(&v, b.data() + 4 * index, 4);
    return v;
}

void SetField(std::vector<BYTE>& b, int index, int32_t v) { memcpy(b.data() + 4 * index, &v, 4); }

// A 12 x 10 8-bit format with a picture, a changed palette entry, a selection mask and a
// floating selection with a shape.
void BuildBusyFormat(CIconObject& f)
{
    // Gives each pixel a colour of its own, so a shifted or flipped copy shows up. The largest
    // values, 11 * 20 = 220 and 9 * 20 = 180, still fit in one byte.
    ASSERT_TRUE(PaintBitmap(f.m_bmColor, [](int x, int y) { return static_cast<uint32_t>(x * 20 << 16 | y * 20); }));
    ASSERT_TRUE(PaintBitmap(f.m_bmMask, [](int x, int) { return x < 3 ? 0xFFFFFFu : 0u; }));
    PALETTEENTRY e = {1, 2, 3, 0};
    f.m_palette.SetPaletteEntries(17, 1, &e);
    // Both ends belong to the rectangle: columns 2 to 5 and rows 3 to 4 make 4 x 2, which is the
    // size of the floating bitmaps and of the shape below.
    f.m_rcSelection = {2, 3, 5, 4};
    f.m_bSelection = 1;
    f.m_bSelectionInPlace = 0;
    f.m_nSelectionExtra = 0x55;
    f.m_bPasteBehind = 1;
    f.m_pFloatColor = new CBitmap;
    f.m_pFloatColor->Attach(iconfmt::NewScreenBitmap(4, 2));
    f.m_pFloatMask = new CBitmap;
    f.m_pFloatMask->Attach(iconfmt::NewMonoBitmap(4, 2));
    ASSERT_TRUE(PaintBitmap(*f.m_pFloatColor, [](int x, int) { return 0x102030u + x; }));
    ASSERT_TRUE(PaintBitmap(*f.m_pFloatMask, [](int x, int) { return x == 1 ? 0xFFFFFFu : 0u; }));
    f.m_pFloatShape = new CMask;
    ASSERT_TRUE(f.m_pFloatShape->Create(4, 2));
    // Shape and mask hold one byte per pixel without row padding. Index 5 is column 1 of the
    // second stored row at width 4, and index 13 is the same place at width 12.
    f.m_pFloatShape->m_pBits[5] = 99;
    ASSERT_TRUE(f.m_selMask.Create(12, 10));
    f.m_selMask.m_pBits[13] = 255;
}

}  // namespace

TEST(IconClipboard, LayoutOfASmallFourBitFormat)
{
    // The expected sizes count four bytes per colour pixel even for a 4-bit format, because the
    // colour bitmap has the depth of the screen.
    if (ScreenBitsPerPixel() != 32) GTEST_SKIP() << "measured on a 32-bit display";
    CIconObject f(4, 16, 16, 4, FALSE, FALSE);
    HGLOBAL block = f.CopyToClipboardBlock();
    ASSERT_NE(block, nullptr);
    const std::vector<BYTE> b = BlockBytes(block);
    EXPECT_EQ(b.size(), 1172u);
    const int32_t expected[29] = {16, 16, 4, 16, 0, 0, 0, -1, -1, -1, -1, 0, 1, 0, 0,
                                  116, 1024, 1140, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Fields 15 and 16 are the offset and size of the colour bits: 116 and 16 * 16 * 4 = 1024.
    // Fields 17 and 18 are those of the mask: 1140 and 16 rows of 2 bytes. Together that is 116 +
    // 1024 + 32 = 1172. The pairs after them are zero for absent sections, and fields 7 to 10 are
    // -1 when there is no selection rectangle.
    for (int i = 0; i < 29; ++i) EXPECT_EQ(Field(b, i), expected[i]) << "field " << i;
    // and it reads back
    SetFormatPixel(f, 5, 6, 0x800080, 0);
    // The first block was taken before the pixel was set, so a new one has to be made to carry it.
    GlobalFree(block);
    block = f.CopyToClipboardBlock();
    CIconObject g(block);
    EXPECT_EQ(PixelAt(g.m_bmColor, 5, 6), 0x800080u);
    // In a mask without alpha, 0 marks a painted pixel and white one that is transparent.
    EXPECT_EQ(PixelAt(g.m_bmMask, 5, 6), 0u);
    EXPECT_EQ(PixelAt(g.m_bmMask, 6, 6), 0xFFFFFFu);
    EXPECT_EQ(g.m_nBitCount, 4);
    GlobalFree(block);
}

TEST(IconClipboard, SectionsFollowEachOther)
{
    if (ScreenBitsPerPixel() != 32) GTEST_SKIP() << "measured on a 32-bit display";
    // an 8-bit format with a selection mask but nothing floating: the palette after the mask
    // bits, the selection mask after the palette
    CIconObject f(8, 16, 16, 8, FALSE, FALSE);
    ASSERT_TRUE(f.m_selMask.Create(16, 16));
    HGLOBAL block = f.CopyToClipboardBlock();
    const std::vector<BYTE> b = BlockBytes(block);
    EXPECT_EQ(Field(b, 19), 1140 + 32);   // palette offset
    // 256 palette entries of four bytes each.
    EXPECT_EQ(Field(b, 20), 1024);
    for (int i = 21; i <= 24; ++i) EXPECT_EQ(Field(b, i), 0);
    EXPECT_EQ(Field(b, 25), 1140 + 32 + 1024);
    // The selection mask starts at 2196, right after the palette. Its section is an 8-byte head,
    // whose first word is the width, plus one byte per pixel: 264 bytes, so the block ends at
    // 2460.
    EXPECT_EQ(Field(b, 26), 16 * 16 + 8);
    EXPECT_EQ(b.size(), static_cast<size_t>(1140 + 32 + 1024 + 264));
    GlobalFree(block);
}

TEST(IconClipboard, CopyAndPasteReproducesTheFormat)
{
    CIconObject f(8, 12, 10, 8, FALSE, TRUE);
    BuildBusyFormat(f);
    HGLOBAL block = f.CopyToClipboardBlock();
    ASSERT_NE(block, nullptr);
    CIconObject g(block);
    // Freed before g is examined, so the checks also show that g does not depend on the block's
    // memory.
    GlobalFree(block);
    ASSERT_NE(g.m_bmColor.GetSafeHandle(), nullptr);
    EXPECT_EQ(g.m_nWidth, 12);
    EXPECT_EQ(g.m_nHeight, 10);
    EXPECT_EQ(g.m_nWorkWidth, 12);
    EXPECT_EQ(g.m_nBitCount, 8);
    EXPECT_EQ(g.m_nColors, 256);
    EXPECT_EQ(g.m_bIndexed, 1);
    EXPECT_EQ(g.m_bMac, 1);
    EXPECT_EQ(g.m_nResId, -1);
    EXPECT_EQ(g.m_nSelectionExtra, 0x55);
    EXPECT_EQ(g.m_bPasteBehind, 1);
    EXPECT_EQ(g.m_bSelectionInPlace, 0);
    EXPECT_EQ(g.m_rcSelection.left, 2);
    EXPECT_EQ(g.m_rcSelection.bottom, 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            ASSERT_EQ(PixelAt(g.m_bmColor, x, y), PixelAt(f.m_bmColor, x, y));
            ASSERT_EQ(PixelAt(g.m_bmMask, x, y), PixelAt(f.m_bmMask, x, y));
        }
    EXPECT_TRUE(iconfmt::IsMonoBitmap(g.m_bmMask));
    PALETTEENTRY e = {};
    g.m_palette.GetPaletteEntries(17, 1, &e);
    EXPECT_EQ(e.peRed, 1);
    EXPECT_EQ(e.peBlue, 3);
    ASSERT_NE(g.m_pFloatColor, nullptr);
    ASSERT_NE(g.m_pFloatMask, nullptr);
    // Column 3 of the floating picture was painted 0x102030 + 3.
    EXPECT_EQ(PixelAt(*g.m_pFloatColor, 3, 1), 0x102033u);
    EXPECT_EQ(PixelAt(*g.m_pFloatMask, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(*g.m_pFloatMask, 2, 0), 0u);
    ASSERT_NE(g.m_pFloatShape, nullptr);
    EXPECT_EQ(g.m_pFloatShape->m_pBits[5], 99);
    ASSERT_EQ(g.m_selMask.m_nWidth, 12);
    EXPECT_EQ(g.m_selMask.m_pBits[13], 255);
    EXPECT_EQ(g.m_nUndoLast, 0);
}

TEST(IconClipboard, AlphaFormatKeepsItsAlpha)
{
    CIconObject f(32, 5, 3, 32, TRUE, FALSE);
    ASSERT_TRUE(PaintBitmap(f.m_bmMask, [](int x, int) { return static_cast<uint32_t>(x * 60 * 0x010101); }));
    HGLOBAL block = f.CopyToClipboardBlock();
    CIconObject g(block);
    GlobalFree(block);
    ASSERT_NE(g.m_bmMask.GetSafeHandle(), nullptr);
    // With alpha the mask is no longer a two-colour bitmap but holds alpha as grey: column 4 has 4
    // * 60 = 240 in all three channels.
    EXPECT_FALSE(iconfmt::IsMonoBitmap(g.m_bmMask));
    EXPECT_EQ(PixelAt(g.m_bmMask, 4, 2), 240u * 0x010101u);
    EXPECT_EQ(g.m_bAlpha, 1);
}

TEST(IconClipboard, FloatingSectionsWithoutARectangleGiveNoSelection)
{
    CIconObject f(8, 12, 10, 8, FALSE, FALSE);
    BuildBusyFormat(f);
    HGLOBAL block = f.CopyToClipboardBlock();
    std::vector<BYTE> b = BlockBytes(block);
    GlobalFree(block);
    // Fields 7 to 10 are left, top, right and bottom. With -1 in them the floating sections are
    // ignored although their offsets are still valid, and the selection flags return to their
    // defaults instead of the values stored in the block.
    for (int i = 7; i <= 10; ++i) SetField(b, i, -1);
    HGLOBAL edited = BlockOf(b);
    CIconObject g(edited);
    GlobalFree(edited);
    ASSERT_NE(g.m_bmColor.GetSafeHandle(), nullptr);
    EXPECT_EQ(g.m_pFloatColor, nullptr);
    EXPECT_EQ(g.m_rcSelection.left, -1);
    EXPECT_EQ(g.m_bSelection, 0);
    EXPECT_EQ(g.m_bPasteBehind, 0);
    EXPECT_EQ(g.m_bSelectionInPlace, 1);
}

TEST(IconClipboard, HostileBlocksGiveNoBitmap)
{
    CIconObject f(8, 12, 10, 8, FALSE, FALSE);
    BuildBusyFormat(f);
    HGLOBAL block = f.CopyToClipboardBlock();
    const std::vector<BYTE> good = BlockBytes(block);
    GlobalFree(block);
    // Taken from the good block rather than written as a number, because it depends on the display
    // depth.
    const int32_t colorSize = Field(good, 16);
    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> edit;
    };
    // Damage to an optional section, such as the selection mask or the shape, must refuse the
    // entire block, not just that section.
    const Case cases[] = {
        {"shorter than its header", [](std::vector<BYTE>& b) { b.resize(100); }},
        {"empty", [](std::vector<BYTE>& b) { b.clear(); }},
        {"colour bits cut off", [](std::vector<BYTE>& b) { b.resize(b.size() - 300); }},
        {"width 0", [](std::vector<BYTE>& b) { SetField(b, 0, 0); }},
        {"negative height", [](std::vector<BYTE>& b) { SetField(b, 1, -10); }},
        {"huge width", [](std::vector<BYTE>& b) { SetField(b, 0, 0x40000000); }},
        {"unknown bit count", [](std::vector<BYTE>& b) { SetField(b, 2, 16); }},
        {"colour section too small", [=](std::vector<BYTE>& b) { SetField(b, 16, colorSize - 1); }},
        {"colour offset inside the header", [](std::vector<BYTE>& b) { SetField(b, 15, 8); }},
        {"offset and size overflow", [](std::vector<BYTE>& b) {
             // In 32-bit signed arithmetic this offset and size add up to -32, which would pass a
             // plain comparison with the block size.
             SetField(b, 17, 0x7FFFFFF0);
             SetField(b, 18, 0x7FFFFFF0);
         }},
        {"palette outside the block", [](std::vector<BYTE>& b) { SetField(b, 19, static_cast<int32_t>(b.size())); }},
        {"selection mask bigger than its section", [](std::vector<BYTE>& b) {
             const int32_t at = Field(b, 25);
             SetField(b, at / 4, 13);   // width 13 in a 12 x 10 + 8 section (offsets are 4-aligned here)
         }},
        {"selection mask of zero width", [](std::vector<BYTE>& b) {
             const int32_t at = Field(b, 25);
             memset(b.data() + at, 0, 4);
         }},
        {"floating rectangle larger than the floating bits", [](std::vector<BYTE>& b) { SetField(b, 9, 40); }},
        {"shape size disagrees", [](std::vector<BYTE>& b) { SetField(b, 28, Field(b, 28) - 1); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the edits from adding up.
        std::vector<BYTE> b = good;
        c.edit(b);
        HGLOBAL hostile = BlockOf(b);
        CIconObject g(hostile);
        EXPECT_EQ(g.m_bmColor.GetSafeHandle(), nullptr) << c.name;
        EXPECT_EQ(g.m_pFloatColor, nullptr) << c.name;
        GlobalFree(hostile);
    }
    // The cast selects the constructor that takes a block.
    CIconObject none(static_cast<HGLOBAL>(nullptr));
    EXPECT_EQ(none.m_bmColor.GetSafeHandle(), nullptr);
}
