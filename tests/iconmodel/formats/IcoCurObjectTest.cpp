// The viewer's icon and cursor objects: order, pictures, PNG images, damaged records, the size
// formula and the system's 32 x 32 rendition.
#include "tests/support/TestSupport.h"
#include "fx/Gdi.h"
#include "image/codecs/IcoFileDib.h"
#include "iconmodel/formats/IcoCurObject.h"
#include "image/PackedDib.h"
#include "tests/iconmodel/IconTestImages.h"
#include <string>

namespace {

struct ObjectList {
    CObArray objects;
    ~ObjectList()
    {
        for (INT_PTR i = 0; i < objects.GetSize(); ++i) delete static_cast<CIcoCurObject*>(objects.GetAt(i));
    }
    int Size() const { return static_cast<int>(objects.GetSize()); }
    CIcoCurObject* operator[](int i) const { return static_cast<CIcoCurObject*>(objects.GetAt(i)); }
};

u16 WriteIcon(const char16_t* name, const Bytes& bytes)
{
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}

// A 4-bit record whose pixels are indexes 1 and 2 in turn and whose bottom-left pixel is
// transparent (AND bit set).
Bytes TwoColorRecord(int side)
{
    return MakeIconRecord(side, side, 4, [](int, int) { return BYTE(0x12); },
                          [](int y, int i) { return BYTE(y == 0 && i == 0 ? 0x80 : 0); });
}

}  // namespace

TEST(IcoCurObject, ImagesAreOrderedByWidthThenBitCount)
{
    const u16 path = WriteIcon(u"order.ico", MakeIcoFile(1, {RecordEntry(MakePatternRecord(32, 32, 8), 32, 32, 8),
                                                            RecordEntry(MakePatternRecord(16, 16, 4), 16, 16, 4),
                                                            RecordEntry(MakePatternRecord(32, 32, 4), 32, 32, 4)}));
    ObjectList list;
    ASSERT_TRUE(LoadIcoCurFile(list.objects, path.c_str()));
    ASSERT_EQ(list.Size(), 3);
    const int expected[][2] = {{16, 4}, {32, 4}, {32, 8}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i]->m_nWidth, expected[i][0]) << i;
        EXPECT_EQ(list[i]->m_nBitCount, expected[i][1]) << i;
        EXPECT_TRUE(list[i]->m_hIcon != nullptr) << i;
        EXPECT_EQ(list[i]->m_dib.GetBitCount(), 32) << i;
        EXPECT_EQ(list[i]->m_dib.GetWidth(), expected[i][0]) << i;
    }
}

TEST(IcoCurObject, PictureCarriesColoursAndTransparency)
{
    // a cursor: its hotspot fields do not matter to the viewer's objects
    IcoEntrySpec entry = RecordEntry(TwoColorRecord(16), 16, 16, 4);
    entry.planes = 7;
    entry.bitCount = 9;
    ObjectList list;
    ASSERT_TRUE(LoadIcoCurFile(list.objects, WriteIcon(u"cursor.cur", MakeIcoFile(2, {entry})).c_str()));
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list[0]->m_nBitCount, 4);
    HGLOBAL dib = list[0]->m_dib.m_hDib;
    // the bottom-left pixel is transparent; others carry their table entries (index i is red i*17,
    // green 255-i, blue i*5)
    EXPECT_EQ(Dib32Pixel(dib, 0, 15) >> 24, 0u);
    EXPECT_EQ(Dib32Pixel(dib, 0, 0), 0xFF11FE05u);
    EXPECT_EQ(Dib32Pixel(dib, 1, 0), 0xFF22FD0Au);
}

TEST(IcoCurObject, PngImageIsDecoded)
{
    Bytes png;
    ASSERT_TRUE(ReadFileBytes(TestDataPath(u"pe\\icon48.png"), png));
    IcoEntrySpec entry;
    entry.data = png;
    entry.width = entry.height = 48;
    entry.bitCount = 32;
    ObjectList list;
    ASSERT_TRUE(LoadIcoCurFile(list.objects, WriteIcon(u"png.ico", MakeIcoFile(1, {entry})).c_str()));
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list[0]->m_nWidth, 48);
    EXPECT_EQ(list[0]->m_nBitCount, 32);
    EXPECT_EQ(Dib32Pixel(list[0]->m_dib.m_hDib, 0, 0) >> 24, 0u);
    EXPECT_EQ(Dib32Pixel(list[0]->m_dib.m_hDib, 24, 24) >> 24, 255u);
}

TEST(IcoCurObject, BrokenImagesEndTheReading)
{
    const IcoEntrySpec good = RecordEntry(MakePatternRecord(16, 16, 4), 16, 16, 4);
    Bytes sixteenBits = MakePatternRecord(16, 16, 4);
    PutLE(sixteenBits, 14, 16, 2);
    Bytes twoPlanes = MakePatternRecord(16, 16, 4);
    PutLE(twoPlanes, 12, 2, 2);   // planes x bit count = 8, which the rows do not have
    struct Case {
        const char* what;
        Bytes file;
        BOOL ok;
        int objects;
    } cases[] = {
        // the image read before stays in the list
        {"16 bits per pixel after a good image", MakeIcoFile(1, {good, RecordEntry(sixteenBits, 16, 16, 16)}), FALSE, 1},
        {"two planes", MakeIcoFile(1, {RecordEntry(twoPlanes, 16, 16, 4)}), FALSE, 0},
        {"PNG without a byte count", [&] {
             Bytes png;
             ReadFileBytes(TestDataPath(u"pe\\icon48.png"), png);
             IcoEntrySpec e;
             e.data = png;
             e.bytesOverride = 0;
             return MakeIcoFile(1, {e});
         }(), FALSE, 0},
        {"offset past the end", [&] {
             Bytes f = MakeIcoFile(1, {good});
             PutLE(f, 6 + 12, 0x7FFFFFF0, 4);
             return f;
         }(), FALSE, 0},
        {"directory cut short", [&] {
             Bytes f = MakeIcoFile(1, {good});
             f.resize(12);
             return f;
         }(), FALSE, 0},
        {"no images", MakeIcoFile(1, {}), FALSE, 0},
        {"record cut by the end of the file", [&] {
             Bytes f = MakeIcoFile(1, {good});
             f.resize(f.size() - 100);
             return f;
         }(), TRUE, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const u16 name = u"broken" + std::u16string(1, char16_t(u'a' + n++)) + u".ico";
        ObjectList list;
        EXPECT_EQ(LoadIcoCurFile(list.objects, WriteIcon(name.c_str(), c.file).c_str()), c.ok) << c.what;
        EXPECT_EQ(list.Size(), c.objects) << c.what;
    }
}

TEST(IcoCurObject, IconImageSizeFormula)
{
    const int cases[][4] = {
        // width, height, bits, size
        {32, 32, 4, 744}, {16, 16, 1, 176}, {32, 32, 8, 2216}, {32, 32, 32, 4264},
        {16, 16, 16, 616},   // 15 and 16 bits have no colour table
        {16, 16, 3, 244},    // any other value counts as its own number of colours
    };
    for (const auto& c : cases) EXPECT_EQ(GetIconImageSize(c[0], c[1], c[2]), c[3]) << c[2];
}

TEST(IcoCurObject, BitmapsOfARecord)
{
    const Bytes record = TwoColorRecord(16);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, record.size());
    memcpy(GlobalLock(block), record.data(), record.size());
    GlobalUnlock(block);
    CBitmap color, mask;
    ASSERT_TRUE(IconImageToBitmaps(block, color, mask));
    BITMAP info = {};
    GetObjectW(static_cast<HBITMAP>(mask), sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // a block shorter than its header says is refused
    HGLOBAL cut = GlobalAlloc(GMEM_MOVEABLE, 100);
    memcpy(GlobalLock(cut), record.data(), 100);
    GlobalUnlock(cut);
    CBitmap c2, m2;
    EXPECT_FALSE(IconImageToBitmaps(cut, c2, m2));
    GlobalFree(cut);
    GlobalFree(block);
}

TEST(IcoCurObject, SystemRenditionIsThirtyTwoPixelsOnWhite)
{
    // the transparent pixel's colour is black (entry 0), so that the screen shows through as it is
    Bytes record = MakeIconRecord(32, 32, 4, [](int y, int i) { return BYTE(y == 0 && i == 0 ? 0x02 : 0x12); },
                                  [](int y, int i) { return BYTE(y == 0 && i == 0 ? 0x80 : 0); });
    PutLE(record, 40, 0, 4);
    const u16 path = WriteIcon(u"render.ico", MakeIcoFile(1, {RecordEntry(record, 32, 32, 4)}));
    HGLOBAL dib = LoadIcoFileAsDib(path.c_str());
    ASSERT_TRUE(dib);
    const void* header = GlobalLock(dib);
    EXPECT_EQ(DibWidth(header), 32);
    EXPECT_EQ(DibHeight(header), 32);
    GlobalUnlock(dib);
    BYTE r = 0, g = 0, b = 0, a = 0;
    ASSERT_TRUE(GetDibPixel(dib, 0, 31, &r, &g, &b, &a));   // the transparent pixel shows white
    EXPECT_EQ(r + g + b, 3 * 255);
    GlobalFree(dib);
    EXPECT_EQ(LoadIcoFileAsDib((TestTempDir() + u"\\none.ico").c_str()), nullptr);
}
