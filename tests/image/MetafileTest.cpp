// Metafiles: placeable and plain WMF and EMF opened as enhanced metafiles, rendered fitted into
// the settings' box (or at their own size for previews) with the undrawn area transparent;
// damaged record chains and real files load or fail cleanly.
#include "tests/image/PixelGrid.h"
#include "image/codecs/Metafile.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"

namespace {

using Bytes = std::vector<BYTE>;

struct LittleEndian {
    Bytes b;
    LittleEndian& U16(int v) { b.push_back(static_cast<BYTE>(v)), b.push_back(static_cast<BYTE>(v >> 8)); return *this; }
    LittleEndian& U32(DWORD v) { return U16(static_cast<int>(v & 0xFFFF)).U16(static_cast<int>(v >> 16)); }
    LittleEndian& Record(int function, std::initializer_list<int> params)
    {
        U32(static_cast<DWORD>(3 + params.size())).U16(function);
        for (int p : params) U16(p);
        return *this;
    }
};

// A classic metafile with a window of width x height units whose left half is a red rectangle
// without outline; with a placeable header of unitsPerInch when that is not 0.
Bytes MakeWmf(int width, int height, int unitsPerInch)
{
    LittleEndian records;
    records.Record(0x020B, {0, 0});                         // SETWINDOWORG y, x
    records.Record(0x020C, {height, width});                // SETWINDOWEXT y, x
    records.Record(0x02FC, {0 /*BS_SOLID*/, 0x00FF, 0x0000, 0});  // CREATEBRUSHINDIRECT red
    records.Record(0x012D, {0});                            // SELECTOBJECT brush
    records.Record(0x02FA, {5 /*PS_NULL*/, 0, 0, 0, 0});     // CREATEPENINDIRECT null pen
    records.Record(0x012D, {1});                            // SELECTOBJECT pen
    records.Record(0x041B, {height, width / 2, 0, 0});       // RECTANGLE bottom, right, top, left
    records.Record(0x0000, {});                             // end
    LittleEndian wmf;
    const DWORD words = static_cast<DWORD>((18 + records.b.size()) / 2);
    wmf.U16(1).U16(9).U16(0x300).U32(words).U16(2).U32(8).U16(0);
    wmf.b.insert(wmf.b.end(), records.b.begin(), records.b.end());
    if (!unitsPerInch) return wmf.b;
    LittleEndian placeable;
    placeable.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(width).U16(height).U16(unitsPerInch).U32(0);
    WORD sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= static_cast<WORD>(placeable.b[i] | (placeable.b[i + 1] << 8));
    placeable.U16(sum);
    placeable.b.insert(placeable.b.end(), wmf.b.begin(), wmf.b.end());
    return placeable.b;
}

// Restores the preview flag at the end of a test.
struct ThumbnailMode {
    explicit ThumbnailMode(BOOL on) : saved(g_thumbnailLoad) { g_thumbnailLoad = on; }
    ~ThumbnailMode() { g_thumbnailLoad = saved; }
    BOOL saved;
};

}  // namespace

TEST(Metafile, PlaceableHeaderGivesTheFrame)
{
    HENHMETAFILE emf = OpenMetafile(WriteTemp(u"frame.wmf", MakeWmf(2880, 1440, 1440)).c_str());
    ASSERT_NE(nullptr, emf);
    ENHMETAHEADER header = {};
    ASSERT_TRUE(GetEnhMetaFileHeader(emf, sizeof header, &header));
    EXPECT_NEAR(5080, header.rclFrame.right - header.rclFrame.left, 1);
    EXPECT_NEAR(2540, header.rclFrame.bottom - header.rclFrame.top, 1);
    DeleteEnhMetaFile(emf);
}

TEST(Metafile, FourToThreeFitsTheBoxWithTheUndrawnAreaTransparent)
{
    ThumbnailMode off(FALSE);
    ASSERT_EQ(512, AppSettings.defaultWmfCX);
    ASSERT_EQ(512, AppSettings.defaultWmfCY);
    DibPtr dib(LoadMetafileToDib(WriteTemp(u"43.wmf", MakeWmf(2880, 2160, 1440)).c_str()));
    ASSERT_TRUE(dib);
    EXPECT_EQ(512, DibW(dib.get()));
    EXPECT_EQ(384, DibH(dib.get()));
    EXPECT_EQ(32, DibBits(dib.get()));
    EXPECT_EQ(Argb(255, 255, 0, 0), DibPixelAt(dib.get(), 100, 200));  // drawn: opaque
    EXPECT_EQ(0, AlphaOf(DibPixelAt(dib.get(), 400, 200)));            // undrawn: transparent
}

TEST(Metafile, PreviewsUseTheirOwnSize)
{
    HENHMETAFILE emf = OpenMetafile(WriteTemp(u"own.wmf", MakeWmf(2880, 2160, 1440)).c_str());
    ASSERT_NE(nullptr, emf);
    ENHMETAHEADER h = {};
    GetEnhMetaFileHeader(emf, sizeof h, &h);
    DeleteEnhMetaFile(emf);
    const int w = MulDiv(h.rclFrame.right - h.rclFrame.left, h.szlDevice.cx, h.szlMillimeters.cx * 100);
    ThumbnailMode on(TRUE);
    DibPtr dib(LoadMetafileToDib(WriteTemp(u"own.wmf", MakeWmf(2880, 2160, 1440)).c_str()));
    ASSERT_TRUE(dib);
    EXPECT_EQ(w, DibW(dib.get()));
    EXPECT_NE(512, DibW(dib.get()));
}

TEST(Metafile, EnhancedAndPlainFiles)
{
    ThumbnailMode off(FALSE);
    // an enhanced metafile of 40 x 20 mm drawn by the system, a blue bar over its top half
    const u16 emfPath = TestTempDir() + u"\\drawn.emf";
    DeleteFileW(emfPath.c_str());
    RECT frame = {0, 0, 4000, 2000};
    HDC rec = CreateEnhMetaFileW(nullptr, emfPath.c_str(), &frame, nullptr);
    ASSERT_NE(nullptr, rec);
    const int pxW = GetDeviceCaps(rec, HORZRES) * 40 / GetDeviceCaps(rec, HORZSIZE);
    const int pxH = GetDeviceCaps(rec, VERTRES) * 20 / GetDeviceCaps(rec, VERTSIZE);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT bar = {0, 0, pxW, pxH / 2};
    FillRect(rec, &bar, blue);
    DeleteObject(blue);
    DeleteEnhMetaFile(CloseEnhMetaFile(rec));
    DibPtr dib(LoadMetafileToDib(emfPath.c_str()));
    ASSERT_TRUE(dib);
    EXPECT_EQ(512, DibW(dib.get()));
    EXPECT_NEAR(256, DibH(dib.get()), 2);
    EXPECT_EQ(Argb(255, 0, 0, 255), DibPixelAt(dib.get(), 256, 20));
    EXPECT_EQ(0, AlphaOf(DibPixelAt(dib.get(), 256, DibH(dib.get()) - 20)));

    // a classic metafile without the placeable header opens too
    HENHMETAFILE plain = OpenMetafile(WriteTemp(u"plain.wmf", MakeWmf(200, 100, 0)).c_str());
    EXPECT_NE(nullptr, plain);
    if (plain) DeleteEnhMetaFile(plain);
}

TEST(Metafile, DamagedFilesFailOrLoadCleanly)
{
    ThumbnailMode off(FALSE);
    const Bytes good = MakeWmf(2880, 2160, 1440);
    // a record whose size is 0 (a chain that never moves), one that runs past the file, and a
    // file cut in the middle of a record: the records before the damage are played
    Bytes zero = good, past = good, cut = good;
    zero[22 + 18] = 0;
    past[22 + 18 + 3] = 0x7F;
    cut.resize(cut.size() - 9);
    for (const Bytes* damaged : {&zero, &past, &cut}) {
        DibPtr dib(LoadMetafileToDib(WriteTemp(u"damaged.wmf", *damaged).c_str()));
        if (dib) {
            EXPECT_EQ(512, DibW(dib.get()));
        }
    }
    Bytes noUnits = good;
    noUnits[14] = noUnits[15] = 0;
    EXPECT_EQ(nullptr, OpenMetafile(WriteTemp(u"nounits.wmf", noUnits).c_str()));
    EXPECT_EQ(nullptr, LoadMetafileToDib(WriteTemp(u"junk.wmf", Bytes(100, 0x41)).c_str()));
    EXPECT_EQ(nullptr, LoadMetafileToDib(WriteTemp(u"empty.wmf", Bytes()).c_str()));
    EXPECT_EQ(nullptr, LoadMetafileToDib((TestTempDir() + u"\\missing.wmf").c_str()));
    // an enhanced header whose size field points past the file
    Bytes emf(100, 0);
    emf[0] = 1;
    emf[4] = 200;
    emf[40] = 0x20, emf[41] = 0x45, emf[42] = 0x4D, emf[43] = 0x46;
    EXPECT_EQ(nullptr, OpenMetafile(WriteTemp(u"bad.emf", emf).c_str()));
}

TEST(Metafile, DamagedRecordsAreLeftOut)
{
    ThumbnailMode off(FALSE);
    // the brush selection points past the object table: it is left out, the rectangle is still
    // drawn (with the default white brush)
    Bytes wmf = MakeWmf(2880, 2160, 1440);
    const size_t selectBrush = 22 + 18 + 10 + 10 + 14;  // after the window records and the brush
    ASSERT_EQ(0x2D, wmf[selectBrush + 4]);
    wmf[selectBrush + 6] = 200;
    DibPtr dib(LoadMetafileToDib(WriteTemp(u"select.wmf", wmf).c_str()));
    ASSERT_TRUE(dib);
    EXPECT_EQ(Argb(255, 255, 255, 255), DibPixelAt(dib.get(), 100, 200));
    EXPECT_EQ(0, AlphaOf(DibPixelAt(dib.get(), 400, 200)));

    // an enhanced metafile whose text record points its string far outside the record, followed
    // by a green fill: the text is left out and the fill drawn
    const u16 path = TestTempDir() + u"\\text.emf";
    DeleteFileW(path.c_str());
    RECT frame = {0, 0, 4000, 3000};
    HDC rec = CreateEnhMetaFileW(nullptr, path.c_str(), &frame, nullptr);
    ASSERT_NE(nullptr, rec);
    ExtTextOutW(rec, 0, 0, 0, nullptr, u"Text", 4, nullptr);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT all = {0, 0, 10000, 10000};
    FillRect(rec, &all, green);
    DeleteObject(green);
    DeleteEnhMetaFile(CloseEnhMetaFile(rec));
    Bytes emf;
    ASSERT_TRUE(ReadFileBytes(path, emf));
    bool found = false;
    for (size_t pos = 0; pos + 8 <= emf.size();) {
        const DWORD type = emf[pos] | (emf[pos + 1] << 8), size = emf[pos + 4] | (emf[pos + 5] << 8) | (emf[pos + 6] << 16);
        if (type == EMR_EXTTEXTOUTW) {
            emf[pos + 48 + 3] = 0xAE;  // offString
            found = true;
        }
        if (!size) break;
        pos += size;
    }
    ASSERT_TRUE(found);
    DibPtr text(LoadMetafileToDib(WriteTemp(u"text.emf", emf).c_str()));
    ASSERT_TRUE(text);
    EXPECT_EQ(Argb(255, 0, 255, 0), DibPixelAt(text.get(), DibW(text.get()) / 2, DibH(text.get()) / 2));
}

TEST(MetafileCorpus, RealFilesRenderOrFailCleanly)
{
    ThumbnailMode off(FALSE);
    for (const char16_t* folder : {u"wmf", u"emf"}) {
        WIN32_FIND_DATAW fd;
        const u16 pattern = CorpusPath(u16(folder) + u"\\*.*");
        HANDLE find = FindFirstFileW(pattern.c_str(), &fd);
        ASSERT_NE(INVALID_HANDLE_VALUE, find);
        int loaded = 0, total = 0;
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            ++total;
            const u16 path = CorpusPath(u16(folder) + u"\\" + fd.cFileName);
            DibPtr dib(LoadMetafileToDib(path.c_str()));
            if (!dib) {
                printf("not rendered: %s\n", Narrow(fd.cFileName).c_str());
                continue;
            }
            ++loaded;
            EXPECT_TRUE(DibW(dib.get()) == 512 || DibH(dib.get()) == 512) << Narrow(fd.cFileName);
        } while (FindNextFileW(find, &fd));
        FindClose(find);
        printf("%s: %d of %d rendered\n", Narrow(folder).c_str(), loaded, total);
        EXPECT_GT(loaded, 0);
    }
}
