// The Photo CD reader: the colour conversion, the resolutions of the setting on a real file,
// rotation and short files on small packs built here, and the luma corrections of the largest
// resolution (with damage in the correction stream) on a pack built here.
#include "tests/image/PixelGrid.h"
#include "image/codecs/PhotoCdFile.h"
#include "globals/AppSettings.h"
#include <functional>

namespace {

using Bytes = std::vector<BYTE>;
constexpr size_t kSector = 2048;

// Sets "PhotoCDSize" for one test and restores it.
struct PhotoCdSize {
    int saved;
    explicit PhotoCdSize(int value) : saved(AppSettings.photoCDSize) { AppSettings.photoCDSize = value; }
    ~PhotoCdSize() { AppSettings.photoCDSize = saved; }
};

// A pack whose image data at the sector is w × h with luma y(x, y) and the given chroma; only
// the first `groups` pairs of rows are present when groups >= 0.
Bytes MakePack(int rotation, size_t sector, int w, int h, const std::function<BYTE(int, int)>& luma, BYTE c1 = 156,
               BYTE c2 = 137, int groups = -1)
{
    Bytes file(sector * kSector, 0);
    file[kSector + 0x602] = static_cast<BYTE>(rotation);
    const int n = groups >= 0 ? groups : h / 2;
    for (int g = 0; g < n; ++g) {
        for (int r = 0; r < 2; ++r)
            for (int x = 0; x < w; ++x) file.push_back(luma(x, 2 * g + r));
        file.insert(file.end(), w / 2, c1);
        file.insert(file.end(), w / 2, c2);
    }
    return file;
}

u16 WritePack(const Bytes& bytes, const char16_t* name)
{
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}

DWORD Grey(BYTE y)
{
    BYTE r, g, b;
    PcdYccToRgb(y, 156, 137, &r, &g, &b);
    return Argb(255, r, g, b);
}

}  // namespace

TEST(PhotoCd, YccConvertsToRgb)
{
    struct Case {
        BYTE y, c1, c2, r, g, b;
    } cases[] = {
        {128, 156, 137, 174, 174, 174},   // grey
        {0, 156, 137, 0, 0, 0},           // the planes' neutral start: black
        {0, 0, 0, 0, 194, 0},             // zero chroma is green
        {255, 255, 255, 255, 194, 255},   // sums clamp at 1023
    };
    for (const Case& c : cases) {
        BYTE r, g, b;
        PcdYccToRgb(c.y, c.c1, c.c2, &r, &g, &b);
        EXPECT_EQ(c.r, r);
        EXPECT_EQ(c.g, g);
        EXPECT_EQ(c.b, b);
    }
}

TEST(PhotoCd, CorpusFileAtEverySetting)
{
    const u16 path = CorpusPath(u"pcd\\python-pillow_Pillow__hopper.pcd");
    struct Case {
        int setting, width, height;
    } cases[] = {{0, 192, 128}, {1, 384, 256}, {2, 768, 512}, {3, 1536, 1024}, {7, 768, 512}, {-1, 768, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        PhotoCdSize size(c.setting);
        DibPtr dib(ReadPcdFile(path.c_str()));
        ASSERT_TRUE(dib);
        HGLOBAL d = static_cast<HGLOBAL>(dib.get());
        EXPECT_EQ(c.width, DibW(d));
        EXPECT_EQ(c.height, DibH(d));
        EXPECT_EQ(24, DibBits(d));
    }
    // the file holds no corrections: the largest size is the Base image enlarged, which keeps
    // every Base pixel at the even positions
    DibPtr base, four;
    {
        PhotoCdSize size(2);
        base.reset(ReadPcdFile(path.c_str()));
    }
    {
        PhotoCdSize size(3);
        four.reset(ReadPcdFile(path.c_str()));
    }
    ASSERT_TRUE(base && four);
    int differing = 0;
    for (int y = 0; y < 512; y += 7)
        for (int x = 0; x < 768; x += 5) {
            const DWORD p = DibPixelAt(static_cast<HGLOBAL>(base.get()), x, y);
            ASSERT_EQ(p, DibPixelAt(static_cast<HGLOBAL>(four.get()), 2 * x, 2 * y)) << x << "," << y;
            if (p != DibPixelAt(static_cast<HGLOBAL>(base.get()), 0, 0)) ++differing;
        }
    EXPECT_GT(differing, 1000);   // a picture, not a plain area
}

TEST(PhotoCd, RotationTurnsThePicture)
{
    // the smallest size; corners of the luma plane are told apart
    auto luma = [](int x, int y) -> BYTE {
        if (x == 0 && y == 0) return 50;
        if (x == 191 && y == 0) return 100;
        if (x == 0 && y == 127) return 150;
        if (x == 191 && y == 127) return 200;
        return 20;
    };
    struct Case {
        int rotation, width, height;
        BYTE topLeft, topRight;   // luma of the output's top corners
    } cases[] = {
        {0, 192, 128, 50, 100},
        {1, 128, 192, 100, 200},   // turned counter-clockwise
        {2, 192, 128, 200, 150},
        {3, 128, 192, 150, 50},    // turned clockwise: the bottom-left comes to the top-left
    };
    PhotoCdSize size(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        DibPtr dib(ReadPcdFile(WritePack(MakePack(c.rotation, 4, 192, 128, luma), u"rot.pcd").c_str()));
        ASSERT_TRUE(dib);
        HGLOBAL d = static_cast<HGLOBAL>(dib.get());
        ASSERT_EQ(c.width, DibW(d));
        ASSERT_EQ(c.height, DibH(d));
        EXPECT_EQ(Grey(c.topLeft), DibPixelAt(d, 0, 0));
        EXPECT_EQ(Grey(c.topRight), DibPixelAt(d, c.width - 1, 0));
        EXPECT_EQ(Grey(20), DibPixelAt(d, 1, 1));
    }
}

TEST(PhotoCd, ShortAndMissingFiles)
{
    PhotoCdSize size(0);
    // 10 of 64 row pairs: the rows not in the file are black
    DibPtr dib(ReadPcdFile(WritePack(MakePack(0, 4, 192, 128, [](int, int) { return 200; }, 156, 137, 10),
                                     u"short.pcd").c_str()));
    ASSERT_TRUE(dib);
    HGLOBAL d = static_cast<HGLOBAL>(dib.get());
    EXPECT_EQ(Grey(200), DibPixelAt(d, 5, 19));
    EXPECT_EQ(Argb(255, 0, 0, 0), DibPixelAt(d, 5, 20));
    EXPECT_EQ(Argb(255, 0, 0, 0), DibPixelAt(d, 191, 127));
    // a file of two bytes still gives a black picture; a missing one gives none
    DibPtr tiny(ReadPcdFile(WritePack(Bytes{1, 2}, u"tiny.pcd").c_str()));
    ASSERT_TRUE(tiny);
    EXPECT_EQ(Argb(255, 0, 0, 0), DibPixelAt(static_cast<HGLOBAL>(tiny.get()), 100, 60));
    EXPECT_EQ(nullptr, ReadPcdFile((TestTempDir() + u"\\none.pcd").c_str()));
}

namespace {

// Bits written most significant first.
struct BitWriter {
    Bytes bytes;
    int used = 0;   // bits used in the last byte
    void Put(unsigned value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (used == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= static_cast<BYTE>(0x80 >> used);
            used = (used + 1) % 8;
        }
    }
    void Row(int plane, int row)
    {
        Put(0xFFFFFE, 24);
        Put(static_cast<unsigned>(plane << 14 | row << 1), 16);
    }
};

}  // namespace

TEST(PhotoCd, LumaCorrectionsOfTheLargestSize)
{
    // Base image of luma 100 and neutral chroma, enlarged to 1536 × 1024
    Bytes file = MakePack(0, 96, 768, 512, [](int, int) { return 100; });
    file.resize(388 * kSector, 0);
    // two codes: "10" adds 10, "110" subtracts 20
    Bytes table(kSector, 0);
    table[0] = 1;
    const BYTE entries[] = {1, 0x80, 0x00, 10, 2, 0xC0, 0x00, static_cast<BYTE>(-20)};
    memcpy(table.data() + 1, entries, sizeof entries);
    file.insert(file.end(), table.begin(), table.end());

    BitWriter s;
    s.Put(0x123400, 24);   // garbage before the first marker
    s.Row(0, 5);
    s.Put(0b10, 2);
    s.Put(0b110, 3);
    s.Put(0b10, 2);
    s.Row(0, 6);           // one code more than the row holds
    for (int i = 0; i < 1537; ++i) s.Put(0b10, 2);
    s.Row(1, 9);           // plane 1 does not exist: its codes are skipped
    s.Put(0b10, 2);
    s.Row(0, 7);
    s.Put(0b110, 3);
    s.Row(0, 1024);        // the end
    s.Row(0, 8);
    s.Put(0b10, 2);
    file.insert(file.end(), s.bytes.begin(), s.bytes.end());

    PhotoCdSize size(3);
    DibPtr dib(ReadPcdFile(WritePack(file, u"fourbase.pcd").c_str()));
    ASSERT_TRUE(dib);
    HGLOBAL d = static_cast<HGLOBAL>(dib.get());
    ASSERT_EQ(1536, DibW(d));
    ASSERT_EQ(1024, DibH(d));
    struct Expect {
        int x, y;
        BYTE luma;
    } expect[] = {
        {0, 5, 110}, {1, 5, 80}, {2, 5, 110}, {3, 5, 100},
        {0, 6, 110}, {700, 6, 110}, {1535, 6, 110},
        {0, 7, 80}, {1, 7, 100},
        {0, 8, 100}, {0, 9, 100}, {0, 4, 100}, {900, 1000, 100},
    };
    for (const Expect& e : expect) EXPECT_EQ(Grey(e.luma), DibPixelAt(d, e.x, e.y)) << e.x << "," << e.y;
}
