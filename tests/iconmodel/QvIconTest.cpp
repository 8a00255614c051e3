// Icon images: record sizes, reading records, conversions to and from 32-bit bitmaps, PNG.
#include "tests/support/TestSupport.h"
#include "fx/File.h"
#include "iconmodel/IconImagePixels.h"
#include "iconmodel/QvIcon.h"
#include "image/codecs/PngFile.h"
#include "tests/iconmodel/IconTestImages.h"
#include <algorithm>

namespace {

// A CRC-32 of the PNG chunk type and data, for the chunk a test adds.
uint32_t Crc32(const BYTE* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

Bytes PngOf(HGLOBAL dib)
{
    std::vector<BYTE> png;
    EXPECT_TRUE(WritePngToMemory(dib, 0, png));
    return png;
}

// The PNG with a gAMA chunk of the value (in 1/100000) right after its header chunk.
Bytes WithGamma(const Bytes& png, uint32_t gamma)
{
    Bytes chunk = {0, 0, 0, 4, 'g', 'A', 'M', 'A',
                   static_cast<BYTE>(gamma >> 24), static_cast<BYTE>(gamma >> 16), static_cast<BYTE>(gamma >> 8),
                   static_cast<BYTE>(gamma)};
    const uint32_t crc = Crc32(chunk.data() + 4, 8);
    for (int i = 3; i >= 0; --i) chunk.push_back(static_cast<BYTE>(crc >> (8 * i)));
    Bytes out(png.begin(), png.begin() + 33);   // signature and IHDR
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

// Reads a record through ReadFromMemory.
bool ReadRecord(CQvIcon& image, const Bytes& record) { return image.ReadFromMemory(record.data(), static_cast<DWORD>(record.size()), 0) != FALSE; }

}  // namespace

TEST(QvIcon, CreateSizesTheRecord)
{
    const struct {
        int width, height, colors;
        BOOL is32;
        DWORD size;
    } cases[] = {
        {256, 256, 0, TRUE, 270376}, {32, 32, 16, FALSE, 744}, {16, 16, 2, FALSE, 176},
        {48, 48, 256, FALSE, 40 + 1024 + 48 * 48 + 48 * 8}, {24, 24, 0, FALSE, 40 + 24 * 72 + 24 * 4},
        // a 32-bit image with a colour count keeps its colour table in front of its rows
        {16, 16, 256, TRUE, 40 + 1024 + 16 * 64 + 16 * 4},
    };
    for (const auto& c : cases) {
        CQvIcon image;
        ASSERT_TRUE(image.Create(c.width, c.height, c.colors, c.is32));
        EXPECT_EQ(static_cast<DWORD>(image.m_nRecordSize), c.size) << c.width << "x" << c.height << "/" << c.colors;
        EXPECT_GE(GlobalSize(image.GetRecord()), c.size);
    }
    const struct {
        int width, height, colors;
    } refused[] = {{0, 16, 0}, {16, 0, 0}, {-16, 16, 0}, {kMaxIconSide + 1, 16, 0}, {16, 16, 4}, {16, 16, 65536}};
    for (const auto& c : refused) {
        CQvIcon image;
        EXPECT_FALSE(image.Create(c.width, c.height, c.colors, FALSE)) << c.width << "x" << c.height << "/" << c.colors;
        EXPECT_TRUE(image.GetRecord() == nullptr);
    }
}

TEST(QvIcon, CopyIsDeepAndDropsTheCache)
{
    CQvIcon source;
    ASSERT_TRUE(ReadRecord(source, MakePatternRecord(16, 16, 4)));
    source.m_nResId = 7;
    source.m_nResLang = 1033;
    source.m_bPngCompressed = 1;
    CQvIcon copy;
    copy.m_hCache = GlobalAlloc(GMEM_MOVEABLE, 16);
    copy.m_nCacheState = 3;
    ASSERT_TRUE(copy.Copy(source));
    EXPECT_TRUE(copy.GetRecord() != source.GetRecord());
    EXPECT_TRUE(RecordBytes(copy) == RecordBytes(source));
    EXPECT_TRUE(copy.m_hCache == nullptr);
    EXPECT_EQ(copy.m_nCacheState, 0);
    EXPECT_EQ(copy.m_nResId, 7);
    EXPECT_EQ(copy.m_nResLang, 1033);
    EXPECT_EQ(copy.m_bPngCompressed, 1);
    EXPECT_EQ(copy.GetBitDepth(), 4);
}

TEST(QvIcon, ReadHoldsTheTableTheBitCountCallsFor)
{
    // The colours-used value only says where the source's rows begin; the image is held with
    // 2^bits entries up to 8 bits and none above, the rows found where the source put them.
    const struct {
        int bits;
        DWORD used;   // written into the source header
        int colors;   // held colour count
    } cases[] = {{1, 0, 2},   {4, 0, 16},    {4, 2, 16},   {8, 0, 256},
                 {8, 16, 256}, {8, 300, 256}, {24, 256, 0}, {32, 16, 0}};
    for (const auto& c : cases) {
        Bytes full = MakePatternRecord(8, 8, c.bits);
        const int tableEntries = c.bits <= 8 ? 1 << c.bits : 0;
        // the source: header, c.used entries (the first ones of the full table, then zeros), rows
        Bytes source(full.begin(), full.begin() + 40);
        PutLE(source, 32, c.used, 4);
        const DWORD sourceEntries = c.used ? c.used : static_cast<DWORD>(tableEntries);
        for (DWORD i = 0; i < sourceEntries * 4; ++i)
            source.push_back(i < static_cast<DWORD>(tableEntries) * 4 ? full[40 + i] : 0);
        source.insert(source.end(), full.begin() + 40 + 4 * tableEntries, full.end());
        CQvIcon image;
        ASSERT_TRUE(ReadRecord(image, source)) << c.bits << "/" << c.used;
        EXPECT_EQ(image.m_nColors, c.colors) << c.bits << "/" << c.used;
        const Bytes held = RecordBytes(image);
        ASSERT_EQ(held.size(), full.size()) << c.bits << "/" << c.used;
        // rows as in the full record; the table's first min(used, 2^bits) entries kept
        EXPECT_TRUE(std::equal(held.end() - (full.size() - 40 - 4 * tableEntries), held.end(),
                               full.begin() + 40 + 4 * tableEntries))
            << c.bits << "/" << c.used;
        const DWORD kept = std::min<DWORD>(sourceEntries, tableEntries);
        EXPECT_TRUE(std::equal(held.begin() + 40, held.begin() + 40 + 4 * kept, full.begin() + 40));
        EXPECT_TRUE(std::all_of(held.begin() + 40 + 4 * kept, held.begin() + 40 + 4 * tableEntries,
                                [](BYTE b) { return b == 0; }));
        EXPECT_EQ(GetLE(held, 32, 4), sourceEntries == static_cast<DWORD>(tableEntries) ? c.used : static_cast<DWORD>(tableEntries));
    }
}

TEST(QvIcon, ReadTakesSizeFromTheRecordHeader)
{
    Bytes record = MakePatternRecord(16, 16, 8);
    PutLE(record, 8, 33, 4);   // an odd doubled height drops its remainder
    CQvIcon image;
    ASSERT_TRUE(image.ReadFromMemory(record.data(), static_cast<DWORD>(record.size()), 0));
    EXPECT_EQ(image.m_nWidth, 16);
    EXPECT_EQ(image.m_nHeight, 16);
    EXPECT_EQ(image.m_nColors, 256);
    EXPECT_FALSE(image.m_b32Bit);
    EXPECT_FALSE(image.m_bPngCompressed);

    // a refused record leaves the image as it was
    Bytes bad = record;
    PutLE(bad, 14, 16, 2);
    EXPECT_FALSE(ReadRecord(image, bad));
    EXPECT_EQ(image.m_nColors, 256);
    EXPECT_TRUE(image.GetRecord() != nullptr);
    EXPECT_FALSE(image.ReadFromMemory(nullptr, 0, 0));
}

TEST(QvIcon, ReadFromFileStopsAtTheEndOfTheFile)
{
    const Bytes record = MakePatternRecord(32, 32, 32);
    Bytes file(10, 0xAB);   // bytes before the record
    file.insert(file.end(), record.begin(), record.begin() + 600);
    CMemFile mem(file.data(), static_cast<UINT>(file.size()));
    mem.Seek(10, CFile::begin);
    CQvIcon image;
    ASSERT_TRUE(image.Read(mem, 0, 0));
    const Bytes held = RecordBytes(image);
    ASSERT_EQ(held.size(), record.size());
    EXPECT_TRUE(std::equal(held.begin(), held.begin() + 600, record.begin()));
    EXPECT_TRUE(std::all_of(held.begin() + 600, held.end(), [](BYTE b) { return b == 0; }));
}

TEST(QvIcon, ToDib32FollowsTheDepthRules)
{
    // 1 bit: black and white whatever the table holds; the AND bit gives 192,192,192,0.
    Bytes oneBit = MakeIconRecord(8, 1, 1, [](int, int i) { return static_cast<BYTE>(i == 0 ? 0xA5 : 0); },
                                  [](int, int i) { return static_cast<BYTE>(i == 0 ? 0x81 : 0); });
    CQvIcon one;
    ASSERT_TRUE(ReadRecord(one, oneBit));
    HGLOBAL dib = DecodeToDib32(one);
    ASSERT_TRUE(dib != nullptr);
    const uint32_t expectOne[8] = {0x00C0C0C0, 0xFF000000, 0xFFFFFFFF, 0xFF000000,
                                   0xFF000000, 0xFFFFFFFF, 0xFF000000, 0x00C0C0C0};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Dib32Pixel(dib, x, 0), expectOne[x]) << x;
    GlobalFree(dib);

    // 4 bits: table entries, high nibble first.
    Bytes fourBit = MakeIconRecord(2, 1, 4, [](int, int i) { return static_cast<BYTE>(i == 0 ? 0x3C : 0); },
                                   [](int, int) { return BYTE(0); });
    CQvIcon four;
    ASSERT_TRUE(ReadRecord(four, fourBit));
    dib = DecodeToDib32(four);
    EXPECT_EQ(Dib32Pixel(dib, 0, 0), 0xFF000000u | (3 * 17) << 16 | (255 - 3) << 8 | (3 * 5));
    EXPECT_EQ(Dib32Pixel(dib, 1, 0), 0xFF000000u | (12 * 17) << 16 | (255 - 12) << 8 | (12 * 5));
    GlobalFree(dib);

    // 32 bits: the four bytes as they are, the AND rows not consulted.
    Bytes thirtyTwo = MakeIconRecord(1, 1, 32, [](int, int i) { return static_cast<BYTE>(0x10 + i); },
                                     [](int, int) { return BYTE(0xFF); });
    CQvIcon full;
    ASSERT_TRUE(ReadRecord(full, thirtyTwo));
    dib = DecodeToDib32(full);
    EXPECT_EQ(Dib32Pixel(dib, 0, 0), 0x13121110u);
    GlobalFree(dib);

    // a header the program does not hold gives no bitmap
    Bytes bad = thirtyTwo;
    PutLE(bad, 14, 16, 2);
    EXPECT_TRUE(IconImageToDib32(reinterpret_cast<const BITMAPINFOHEADER*>(bad.data()), bad.size()) == nullptr);
    EXPECT_TRUE(IconImageToDib32(reinterpret_cast<const BITMAPINFOHEADER*>(thirtyTwo.data()), 40) == nullptr);
}

TEST(QvIcon, FromDib32AtEveryDepth)
{
    // top row: black, red, half-transparent green, transparent white; bottom row: near-red,
    // grey, blue, opaque white
    const uint32_t pixels[2][4] = {{0xFF000000, 0xFFFF0000, 0x8000FF00, 0x00FFFFFF},
                                   {0xFFF01010, 0xFF808080, 0xFF0000FF, 0xFFFFFFFF}};
    HGLOBAL source = MakeDib32(4, 2, [&](int x, int y) { return pixels[y][x]; });
    const struct {
        int depth;
        uint32_t expect[2][4];   // decoded again
    } cases[] = {
        {1, {{0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0x00C0C0C0}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}}},
        {4, {{0xFF000000, 0xFFFF0000, 0xFF00FF00, 0x00C0C0C0}, {0xFFFF0000, 0xFF808080, 0xFF0000FF, 0xFFFFFFFF}}},
        {24, {{0xFF000000, 0xFFFF0000, 0xFF00FF00, 0x00C0C0C0}, {0xFFF01010, 0xFF808080, 0xFF0000FF, 0xFFFFFFFF}}},
        {32, {{0xFF000000, 0xFFFF0000, 0x8000FF00, 0x00000000}, {0xFFF01010, 0xFF808080, 0xFF0000FF, 0xFFFFFFFF}}},
    };
    for (const auto& c : cases) {
        const int colors = IconColorsForDepth(c.depth);
        const DWORD size = IconRecordSize(4, 2, colors, c.depth == 32);
        Bytes record(size, 0xEE);
        ASSERT_TRUE(IconImageFromDib32(record.data(), source, c.depth, record.size())) << c.depth;
        EXPECT_EQ(GetLE(record, 14, 2), static_cast<uint32_t>(c.depth));
        EXPECT_EQ(GetLE(record, 8, 4), 4u);
        EXPECT_EQ(GetLE(record, 20, 4), size);
        EXPECT_EQ(GetLE(record, 32, 4), static_cast<uint32_t>(colors));
        // the AND bit of the transparent pixel (top row, x = 3) and only that
        const BYTE* andRows = record.data() + size - 2 * 4;
        EXPECT_EQ(andRows[4], 0x10) << c.depth;   // stored row 1 is the top row
        EXPECT_EQ(andRows[0], 0x00) << c.depth;
        HGLOBAL back = IconImageToDib32(reinterpret_cast<const BITMAPINFOHEADER*>(record.data()), record.size());
        ASSERT_TRUE(back != nullptr);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(Dib32Pixel(back, x, y), c.expect[y][x]) << c.depth << " " << x << "," << y;
        GlobalFree(back);
    }
    // 8 bits: an optimised palette holds these few colours exactly
    Bytes record(IconRecordSize(4, 2, 256, FALSE), 0);
    ASSERT_TRUE(IconImageFromDib32(record.data(), source, 8, record.size()));
    HGLOBAL back = IconImageToDib32(reinterpret_cast<const BITMAPINFOHEADER*>(record.data()), record.size());
    EXPECT_EQ(Dib32Pixel(back, 0, 1), 0xFFF01010u);
    EXPECT_EQ(Dib32Pixel(back, 3, 0), 0x00C0C0C0u);
    GlobalFree(back);
    // a record too small or a depth the format has not
    EXPECT_FALSE(IconImageFromDib32(record.data(), source, 8, 100));
    EXPECT_FALSE(IconImageFromDib32(record.data(), source, 16, record.size()));
    GlobalFree(source);
}

TEST(QvIcon, PngDataBecomesAPackedIconImage)
{
    // A 24-bit PNG (no alpha) is held as an opaque 32-bit image, or at the depth asked for.
    HGLOBAL rgb = CreateDib(3, 2, 24);
    {
        DibLock lock(rgb);
        BYTE* p = lock.Pixels();
        for (int i = 0; i < 3; ++i) p[i * 3] = 0xFF;   // bottom row blue
    }
    const Bytes png = PngOf(rgb);
    GlobalFree(rgb);
    CQvIcon image;
    ASSERT_TRUE(image.ReadFromMemory(png.data(), static_cast<DWORD>(png.size()), 0));
    EXPECT_TRUE(image.m_bPngCompressed);
    EXPECT_TRUE(image.m_b32Bit);
    EXPECT_EQ(image.m_nWidth, 3);
    EXPECT_EQ(image.m_nHeight, 2);
    HGLOBAL dib = DecodeToDib32(image);
    EXPECT_EQ(Dib32Pixel(dib, 0, 1), 0xFF0000FFu);
    EXPECT_EQ(Dib32Pixel(dib, 2, 0), 0xFF000000u);
    GlobalFree(dib);
    CQvIcon at4;
    ASSERT_TRUE(at4.ReadFromMemory(png.data(), static_cast<DWORD>(png.size()), 4));
    EXPECT_EQ(at4.GetBitDepth(), 4);
    EXPECT_EQ(at4.m_nColors, 16);
    // damaged PNG data is refused
    Bytes broken = png;
    broken[20] ^= 0xFF;
    CQvIcon refused;
    EXPECT_FALSE(refused.ReadFromMemory(broken.data(), static_cast<DWORD>(broken.size()), 0));
    EXPECT_TRUE(refused.GetRecord() == nullptr);
}

TEST(QvIcon, PngGammaIsAppliedForAScreenGammaOf22)
{
    HGLOBAL grey = MakeDib32(1, 1, [](int, int) { return 0xFF808080u; });
    const Bytes plain = PngOf(grey);
    GlobalFree(grey);
    auto decodedRed = [](const Bytes& png) {
        CQvIcon image;
        EXPECT_TRUE(image.ReadFromMemory(png.data(), static_cast<DWORD>(png.size()), 0));
        HGLOBAL dib = DecodeToDib32(image);
        const uint32_t pixel = dib ? Dib32Pixel(dib, 0, 0) : 0;
        if (dib) GlobalFree(dib);
        return static_cast<int>((pixel >> 16) & 0xFF);
    };
    EXPECT_EQ(decodedRed(plain), 128);                       // no gAMA: taken as 1/2.2, unchanged
    EXPECT_EQ(decodedRed(WithGamma(plain, 45455)), 128);     // gamma 1/2.2: unchanged
    EXPECT_NEAR(decodedRed(WithGamma(plain, 100000)), 186, 1);   // linear samples brightened
}

TEST(QvIcon, WriteDib32AsPngAppendsToTheFile)
{
    HGLOBAL dib = MakeDib32(5, 3, [](int x, int y) -> uint32_t { return 0xFF000000u | (x * 40) << 8 | (y * 60); });
    CMemFile mem;
    mem.Write("abc", 3);
    DWORD length = 0;
    ASSERT_TRUE(WriteDib32AsPng(mem, dib, &length));
    EXPECT_EQ(mem.GetLength(), 3u + length);
    Bytes png(length);
    mem.Seek(3, CFile::begin);
    mem.Read(png.data(), length);
    HGLOBAL back = ReadPngMemory(png.data(), png.size(), 64);
    ASSERT_TRUE(back != nullptr);
    EXPECT_TRUE(Dib32Pixels(back) == Dib32Pixels(dib));
    GlobalFree(back);
    GlobalFree(dib);
    HGLOBAL oneBit = CreateDib(0, 0, 1);
    EXPECT_FALSE(WriteDib32AsPng(mem, oneBit, &length));
    EXPECT_EQ(length, 0u);
    if (oneBit) GlobalFree(oneBit);
}

TEST(QvIcon, PngFormsMatchTheRouteThroughABitmap)
{
    // PNG data is read straight into a record, and a 32-bit record is written straight from its
    // rows: both give the bytes of the route through a 32-bit bitmap.
    HGLOBAL dib = MakeDib32(5, 3, [](int x, int y) -> uint32_t {
        return (x == 2 ? 0u : x == 3 ? 0x80000000u : 0xFF000000u) | (x * 50) << 16 | (y * 80) << 8 | 0x30;
    });
    const Bytes png = PngOf(dib);
    HGLOBAL decoded = ReadPngMemory(png.data(), png.size(), 64);
    ASSERT_TRUE(decoded != nullptr);
    for (int depth : {32, 24, 4, 1}) {
        CQvIcon image;
        ASSERT_TRUE(image.ReadFromMemory(png.data(), static_cast<DWORD>(png.size()), static_cast<WORD>(depth))) << depth;
        Bytes expected(IconRecordSize(5, 3, IconColorsForDepth(depth), depth == 32));
        ASSERT_TRUE(IconImageFromDib32(expected.data(), decoded, depth, expected.size()));
        EXPECT_TRUE(RecordBytes(image) == expected) << depth;
    }
    GlobalFree(decoded);
    // a 32-bit record with a colour table in front of its rows, and a 4-bit record
    CQvIcon withTable;
    ASSERT_TRUE(withTable.Create(5, 3, 256, TRUE));
    {
        BYTE* record = static_cast<BYTE*>(GlobalLock(withTable.GetRecord()));
        ASSERT_TRUE(IconImageFromDib32(record, dib, 32, 0));
        memmove(record + 40 + 1024, record + 40, withTable.m_nRecordSize - 40 - 1024);
        memset(record + 40, 0x77, 1024);
        GlobalUnlock(withTable.GetRecord());
    }
    for (const Bytes& record : {RecordBytes(withTable), MakePatternRecord(6, 4, 4)}) {
        CMemFile straight, throughBitmap;
        DWORD a = 0, b = 0;
        ASSERT_TRUE(WriteIconImageAsPng(straight, record.data(), record.size(), &a));
        HGLOBAL dib32 = IconImageToDib32(reinterpret_cast<const BITMAPINFOHEADER*>(record.data()), record.size());
        ASSERT_TRUE(dib32 != nullptr);
        ASSERT_TRUE(WriteDib32AsPng(throughBitmap, dib32, &b));
        GlobalFree(dib32);
        ASSERT_EQ(a, b);
        Bytes x(a), y(b);
        straight.SeekToBegin();
        throughBitmap.SeekToBegin();
        straight.Read(x.data(), a);
        throughBitmap.Read(y.data(), b);
        EXPECT_TRUE(x == y);
    }
    GlobalFree(dib);
}
