// The selection mask: copies, its picture, application to packed bitmaps and its archive form.
#include "tests/image/ArchiveBytes.h"
#include "tests/image/BmpTestUtil.h"
#include "image/Mask.h"
#include "fx/fx.h"
#include <functional>

using namespace bmptest;

namespace {

// Fills a mask through its public buffer, which is packed at w bytes a row without padding, row 0
// being the bottom of the picture. The sizes must be ones that Create accepts, as its result is
// not checked here. The callback is a plain function pointer, so the lambdas passed in cannot
// capture.
CMask MaskOf(int w, int h, BYTE (*value)(int x, int y))
{
    CMask m;
    m.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.m_pBits[y * w + x] = value(x, y);
    return m;
}

}  // namespace

TEST(MaskBasics, CreateCopyAndAssign)
{
    CMask m = MaskOf(3, 2, [](int x, int y) { return BYTE(x + 10 * y); });
    m.m_nMarker = 7;
    CMask copy(m);
    EXPECT_EQ(copy.m_nWidth, 3);
    EXPECT_EQ(copy.m_nHeight, 2);
    EXPECT_EQ(copy.m_nMarker, 7);
    // The copy must own its own buffer; equal pointers would mean that both masks share one.
    EXPECT_NE(copy.m_pBits, m.m_pBits);
    EXPECT_EQ(memcmp(copy.m_pBits, m.m_pBits, 6), 0);

    CMask empty, target = MaskOf(2, 2, [](int, int) { return BYTE(1); });
    // Assigning an empty mask has to drop the old pixels and size, not just skip the copy.
    target = empty;
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_EQ(target.m_nWidth, 0);
    target = m;
    target = target;  // self-assignment keeps the content
    // Element 5 is x = 2, y = 1 in a row of 3, so 2 + 10 = 12.
    EXPECT_EQ(target.m_pBits[5], 12);
    EXPECT_EQ(target.m_nMarker, 7);

    // A refused Create does not keep the previous mask: pixels and marker are gone afterwards.
    EXPECT_FALSE(target.Create(-1, 3));
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_EQ(target.m_nMarker, 0);
    ASSERT_TRUE(target.Create(4, 4));
    // A new mask starts with nothing selected.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(target.m_pBits[i], 0);
}

TEST(MaskBasics, PictureOfTheMask)
{
    CMask empty;
    EXPECT_TRUE(empty.ToDib() == nullptr);
    CMask m = MaskOf(2, 3, [](int x, int y) { return BYTE(x * 100 + y * 20); });
    DibHolder dib(m.ToDib());
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.Header().biBitCount, 32);
    BYTE r, g, b, a;
    GetDibPixel(dib.h, 1, 0, &r, &g, &b, &a);  // top row is stored row 2
    // x = 1 in stored row 2 is 100 + 40 = 140, shown as an opaque grey.
    EXPECT_TRUE(r == 140 && g == 140 && b == 140 && a == 255);
}

TEST(MaskApply, EveryDepth)
{
    // mask row 0 (bottom): 127 128 0 255
    CMask m = MaskOf(4, 1, [](int x, int) { const BYTE v[] = {127, 128, 0, 255}; return v[x]; });
    // Up to 8 bits a mask value below 128 sets the index to 0: the four 1-bit pixels 1111 become
    // 0101. At 24 bits each channel is scaled and cut off, 200 x 127 / 255 giving 99. At 32 bits
    // only alpha is scaled: 200 x 128 / 255 gives 100.
    struct Case { int bits; Bytes before, after; } cases[] = {
        {1, {0xF0, 0, 0, 0}, {0x50, 0, 0, 0}},
        {4, {0x57, 0x9A, 0, 0}, {0x07, 0x0A, 0, 0}},
        {8, {5, 6, 7, 8}, {0, 6, 0, 8}},
        {24, {200, 100, 50, 200, 100, 50, 9, 9, 9, 1, 2, 3}, {99, 49, 24, 100, 50, 25, 0, 0, 0, 1, 2, 3}},
        {32, {1, 2, 3, 255, 1, 2, 3, 200, 1, 2, 3, 77, 1, 2, 3, 90}, {1, 2, 3, 127, 1, 2, 3, 100, 1, 2, 3, 0, 1, 2, 3, 90}},
    };
    for (const Case& c : cases) {
        DibHolder dib(CreateDib(4, 1, c.bits));
        auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib.h));
        memcpy(DibPixels(h), c.before.data(), c.before.size());
        GlobalUnlock(dib.h);
        EXPECT_TRUE(m.ApplyToDib(dib.h)) << c.bits;
        // The block was unlocked for ApplyToDib, so the pointer is fetched again before the pixels
        // are read.
        h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib.h));
        EXPECT_EQ(Bytes(DibPixels(h), DibPixels(h) + c.after.size()), c.after) << c.bits;
        GlobalUnlock(dib.h);
    }
    DibHolder other(CreateDib(3, 1, 8)), d16(CreateDib(4, 1, 16));
    EXPECT_FALSE(m.ApplyToDib(other.h));  // another size
    EXPECT_FALSE(m.ApplyToDib(d16.h));
    EXPECT_FALSE(CMask().ApplyToDib(other.h));
}

TEST(MaskArchive, StoredAndReadBack)
{
    // The values wrap at 256: x = 15, y = 31 gives 271, stored as 15.
    CMask m = MaskOf(16, 32, [](int x, int y) { return BYTE(x * 16 + y); });
    Bytes bytes = StoreToBytes(m);
    // Two 4-byte sides, then 16 x 32 mask bytes without padding.
    ASSERT_EQ(bytes.size(), 8u + 512u);
    EXPECT_EQ(Get32(bytes, 0), 16u);
    EXPECT_EQ(Get32(bytes, 4), 32u);
    EXPECT_EQ(bytes[8 + 16 * 2 + 3], 3 * 16 + 2);
    CMask back;
    // LoadFromBytes gives -1 when no archive exception was thrown, otherwise its cause.
    EXPECT_EQ(LoadFromBytes(bytes, back), -1);
    EXPECT_EQ(back.m_nWidth, 16);
    EXPECT_EQ(back.m_nHeight, 32);
    EXPECT_EQ(memcmp(back.m_pBits, m.m_pBits, 512), 0);

    CMask empty;
    // An empty mask is stored as a zero width alone, with no height behind it, so a reader must
    // stop after those 4 bytes.
    EXPECT_EQ(StoreToBytes(empty), Bytes(4, 0));
    CMask filled = MaskOf(2, 2, [](int, int) { return BYTE(9); });
    EXPECT_EQ(LoadFromBytes(Bytes(4, 0), filled), -1);
    EXPECT_TRUE(filled.IsEmpty());
}

TEST(MaskArchive, DamagedArchivesThrowWithoutAllocating)
{
    // 60000 x 60000 is 3.6 billion bytes, more than a signed 32-bit int holds, yet only 10 follow.
    // The side 0x80000000 is negative as an int and is reported as a generic error, not as a short
    // file.
    struct Case { const char* what; Bytes bytes; int cause; } cases[] = {
        {"width only", {16, 0, 0, 0}, CArchiveException::endOfFile},
        {"bytes cut short", [] { Bytes b(8 + 100, 1); Put32(b, 0, 16); Put32(b, 4, 32); return b; }(),
         CArchiveException::endOfFile},
        {"a huge mask claimed by a few bytes", [] { Bytes b(8 + 10, 1); Put32(b, 0, 60000); Put32(b, 4, 60000); return b; }(),
         CArchiveException::endOfFile},
        {"a side no image has", [] { Bytes b(8 + 10, 1); Put32(b, 0, 0x80000000u); Put32(b, 4, 1); return b; }(),
         CArchiveException::genericException},
    };
    for (const Case& c : cases) {
        // The mask starts out filled, so the test also shows that a failed load clears the old
        // content.
        CMask m = MaskOf(2, 2, [](int, int) { return BYTE(9); });
        EXPECT_EQ(LoadFromBytes(c.bytes, m), c.cause) << c.what;
        EXPECT_TRUE(m.IsEmpty()) << c.what;
    }
}

TEST(MaskArchive, AsAnObjectWithItsClass)
{
    CMask m = MaskOf(3, 3, [](int x, int y) { return BYTE(x * y); });
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<CObject*>(&m);
        // Close flushes the buffered data into the file, which has to happen before it is rewound
        // and read.
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CMask* back = nullptr;
    // Loading through a pointer creates the object from the class recorded in the archive, and the
    // caller has to delete it.
    ar >> back;
    ASSERT_TRUE(back != nullptr);
    EXPECT_EQ(back->m_nWidth, 3);
    EXPECT_EQ(back->m_pBits[8], 4);
    EXPECT_STREQ(back->GetRuntimeClass()->m_lpszClassName, "CMask");
    delete back;
}

TEST(MaskBasics, ResizeKeepsTheSelectionShape)
{
    // left half selected, right half not
    CMask m = MaskOf(8, 4, [](int x, int) { return BYTE(x < 4 ? 255 : 0); });
    m.m_nMarker = 3;
    ASSERT_TRUE(m.Resize(16, 8));
    EXPECT_EQ(m.m_nWidth, 16);
    EXPECT_EQ(m.m_nHeight, 8);
    // Resize carries the marker over, unlike Create, which resets it.
    EXPECT_EQ(m.m_nMarker, 3);
    EXPECT_EQ(m.m_pBits[0], 255);
    EXPECT_EQ(m.m_pBits[15], 0);
    ASSERT_TRUE(m.Resize(2, 2));  // averaged over the soft edge of the enlargement
    // The bounds are loose because the averaging lets a little of the other half bleed in.
    EXPECT_GT(m.m_pBits[0], 200);
    EXPECT_LT(m.m_pBits[1], 50);
    // failures are reported and leave the mask as it was
    EXPECT_FALSE(m.Resize(0, 5));
    EXPECT_EQ(m.m_nWidth, 2);
    CMask empty;
    EXPECT_FALSE(empty.Resize(4, 4));
}
