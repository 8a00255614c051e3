// Icon documents and their files: ICO writing (order, directory, PNG entries), reading ICO and
// CUR files, damaged and lying files, and image strips.
#include "tests/iconeditor/IconDocTestSupport.h"
#include "globals/AppSettings.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/MacResourceFork.h"
#include "fx/File.h"
#include "common/PathUtils.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "resources/iconeditor_ids.h"
#include "tests/iconmodel/formats/IconFileTestFiles.h"

namespace {

// Saves icon documents to temporary files and checks the raw bytes, then opens good, damaged and
// foreign files and checks the formats, flags and messages that result. The helpers parse an icon
// directory without the program's reader, dump a document's pixels for comparison, and write
// bitmaps to open. How a file is opened depends on global one-shot flags, which a test sets just
// before OnOpenDocument and expects to find cleared after it. Settings and globals that stay in
// force, such as the file order held by ExplorerOrder, are put back by the code that changed them.
struct ExplorerOrder {
    int saved = AppSettings.winExplorerCompatibleOrder;
    explicit ExplorerOrder(int value) { AppSettings.winExplorerCompatibleOrder = value; }
    ~ExplorerOrder() { AppSettings.winExplorerCompatibleOrder = saved; }
};

// Width, height and colour count are kept as the single bytes the file holds, so 256 shows up here
// as 0.
struct Entry {
    int width, height, colors, bitCount;
    uint32_t bytes, offset;
};

// Takes the entry count from the file itself, so the caller must pass a file long enough for 6 +
// 16 * count bytes.
std::vector<Entry> Directory(const Bytes& file)
{
    std::vector<Entry> entries;
    const int count = static_cast<int>(GetLE(file, 4, 2));
    for (int i = 0; i < count; ++i) {
        // The header takes 6 bytes and an entry 16, so entry 2 starts at 6 + 32 = 38, with its
        // byte count at 46 and its offset at 50.
        const size_t at = 6 + 16 * static_cast<size_t>(i);
        entries.push_back({file[at], file[at + 1], file[at + 2], static_cast<int>(GetLE(file, at + 6, 2)),
                           GetLE(file, at + 8, 4), GetLE(file, at + 12, 4)});
    }
    return entries;
}

// A document of 16x16 at 32 bits, 256x256 at 32 bits (PNG-compressed) and 32x32 at 8 bits.
void FillThreeFormats(CIconDoc& doc)
{
    // A new document already holds a blank 32x32 format at 4 bits, which would otherwise be
    // written as a fourth entry.
    ClearFormats(doc);
    AddPaintedFormat(doc, 16, 16, 32, Pattern);
    // The flag has to be on the format before saving, as it decides that this picture is stored as
    // a PNG stream.
    AddPaintedFormat(doc, 256, 256, 32, Pattern)->m_icon.m_bPngCompressed = 1;
    AddPaintedFormat(doc, 32, 32, 8, Pattern);
}

// A format that cannot be converted gives an empty vector and is not skipped, so index i here
// remains format i of the document.
std::vector<std::vector<uint32_t>> FormatPixels(const CIconDoc& doc)
{
    std::vector<std::vector<uint32_t>> all;
    for (int i = 0; i < doc.GetFormatCount(); ++i) {
        HGLOBAL dib = doc.GetFormat(i)->ToDib32();
        all.push_back(dib ? Dib32Pixels(dib) : std::vector<uint32_t>{});
        if (dib) GlobalFree(dib);
    }
    return all;
}

// The picture goes through 24 bits before it is written, so the alpha the callback returns does
// not reach the file.
u16 WriteBitmap(const char16_t* name, int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
    HGLOBAL dib = MakeDib32(width, height, pixel);
    HGLOBAL opaque = ConvertDibTo24BitsAnyDepth(dib);
    const u16 path = DocTempPath(name);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(WriteBmpFile(path.c_str(), opaque, 96, FALSE), 0);
    GlobalFree(dib);
    GlobalFree(opaque);
    return path;
}

}  // namespace

// Both orders put the 8-bit format first, so 32 leads. Within 32 bits, order 0 runs from wide to
// narrow (256 written as 0, then 16) and order 1 from narrow to wide.
TEST(IconDocIco, FormatsAreWrittenInFileOrderThenPutBackInDisplayOrder)
{
    struct Case {
        int explorerOrder;
        std::vector<int> widths;   // of the entries in the file
    } cases[] = {{0, {32, 0, 16}}, {1, {32, 16, 0}}};
    for (const Case& c : cases) {
        // Must live until SerializeToFile has run; its destructor restores the setting at the end
        // of each round.
        ExplorerOrder order(c.explorerOrder);
        TestIconDoc doc;
        FillThreeFormats(doc);
        doc.SortFormats();
        const u16 path = DocTempPath(u"order.ico");
        ASSERT_TRUE(doc.SerializeToFile(path.c_str()));
        const Bytes file = FileBytes(path);
        const std::vector<Entry> entries = Directory(file);
        ASSERT_EQ(entries.size(), 3u);
        std::vector<int> widths;
        for (const Entry& e : entries) widths.push_back(e.width);
        EXPECT_EQ(widths, c.widths) << "order " << c.explorerOrder;
        // The file order is a matter of the file alone: after saving, the document must again list
        // its formats by depth, then width, descending.
        EXPECT_EQ(FormatList(doc), (std::vector<std::string>{"256x256/32", "16x16/32", "32x32/8"}));
    }
}

TEST(IconDocIco, AnAddedFormatTakesItsPlaceInTheFileOrder)
{
    // the common sizes at 32 bits, 64x64 added last (at the end of the list, as a new format is)
    struct Case {
        int explorerOrder;
        std::vector<int> widths;   // of the entries in the file (256 is written as 0)
    } cases[] = {{0, {0, 64, 48, 32, 16}}, {1, {16, 32, 48, 64, 0}}};
    for (const Case& c : cases) {
        ExplorerOrder order(c.explorerOrder);
        TestIconDoc doc;
        ClearFormats(doc);
        for (int size : {16, 32, 48, 256}) AddPaintedFormat(doc, size, size, 32, Pattern);
        doc.SortFormats();
        // Added after the sort, so the list reads 256, 48, 32, 16, 64 when it is saved. The file
        // must still place 64 between 48 and 256.
        AddPaintedFormat(doc, 64, 64, 32, Pattern);
        const u16 path = DocTempPath(u"added.ico");
        ASSERT_TRUE(doc.SerializeToFile(path.c_str()));
        std::vector<int> widths;
        for (const Entry& e : Directory(FileBytes(path))) widths.push_back(e.width);
        EXPECT_EQ(widths, c.widths) << "order " << c.explorerOrder;
    }
}

TEST(IconDocIco, DirectoryEntriesDescribeTheRecords)
{
    TestIconDoc doc;
    FillThreeFormats(doc);
    const u16 path = DocTempPath(u"directory.ico");
    ASSERT_TRUE(doc.SerializeToFile(path.c_str()));
    const Bytes file = FileBytes(path);
    EXPECT_EQ(GetLE(file, 0, 2), 0u);
    // Type 1 marks an icon file; a cursor file has 2 here.
    EXPECT_EQ(GetLE(file, 2, 2), 1u);
    const std::vector<Entry> entries = Directory(file);
    ASSERT_EQ(entries.size(), 3u);
    // The first record follows the directory directly: 6 + 16 * 3 = 54.
    uint32_t expectedOffset = 6 + 16 * 3;
    for (const Entry& e : entries) {
        EXPECT_EQ(e.offset, expectedOffset);
        // Adding up the sizes means each record must start where the one before it ends, so
        // neither gaps nor overlaps pass.
        expectedOffset += e.bytes;
        const bool png = file[e.offset] == 0x89 && file[e.offset + 1] == 'P';
        if (e.width == 0) {
            // 256 is written as 0, and its PNG stream is counted, not the packed record
            EXPECT_EQ(e.height, 0);
            EXPECT_TRUE(png);
            EXPECT_EQ(e.bitCount, 32);
            // Raw 32-bit pixels alone would take 256 * 256 * 4 = 262144 bytes, so a smaller count
            // shows that the compressed length was written.
            EXPECT_LT(e.bytes, 256u * 256u * 4u);
        } else {
            EXPECT_FALSE(png);
            // the packed record as the format's icon image holds it
            for (int i = 0; i < doc.GetFormatCount(); ++i) {
                // The width is enough to find the format, since the three differ in it. The 256
                // entry, whose width reads 0, is handled in the other branch.
                if (doc.GetFormat(i)->m_nWidth == e.width) {
                    EXPECT_EQ(e.bytes, static_cast<uint32_t>(doc.GetFormat(i)->m_icon.m_nRecordSize));
                }
            }
            // A packed record begins with a BITMAPINFOHEADER, whose first field is its own size,
            // 40.
            EXPECT_EQ(GetLE(file, e.offset, 4), 40u);
        }
        if (e.bitCount == 8) {
            // The colour count is a single byte and cannot hold 256, so 0 stands for it.
            EXPECT_EQ(e.colors, 0);   // 256 colours
        }
    }
    // After the last record the running offset must be the file's length, so nothing trails it.
    EXPECT_EQ(expectedOffset, file.size());
}

TEST(IconDocIco, WrittenFileReadsBackPixelIdentical)
{
    TestIconDoc doc;
    FillThreeFormats(doc);
    doc.SortFormats();
    // Taken after the sort and before saving. The reopened document comes in display order, so the
    // two lists can be compared index by index.
    const auto before = FormatPixels(doc);
    const u16 path = DocTempPath(u"roundtrip.ico");
    ASSERT_TRUE(doc.SerializeToFile(path.c_str()));

    TestIconDoc reopened;
    MessageLog log;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(log.All().empty());
    EXPECT_EQ(FormatList(reopened), FormatList(doc));
    EXPECT_EQ(FormatPixels(reopened), before);
    EXPECT_EQ(reopened.m_shortName, CString(u"roundtrip"));
    // the independent reader of icon files sees the same pictures
    IconList list;
    LoadIcoFileAsSeparateIcons(path.c_str(), list.icons);
    EXPECT_EQ(list.Size(), 3);
}

TEST(IconDocIco, CursorFileOpensAsAnIconProject)
{
    // Type 2 in the header makes this a cursor file, the counterpart of type 1 for icons.
    const Bytes cursor = MakeIcoFile(2, {RecordEntry(MakePatternRecord(32, 32, 4), 32, 32, 4),
                                         RecordEntry(MakePatternRecord(16, 16, 1), 16, 16, 1)});
    const u16 path = DocTempPath(u"pointer.cur");
    ASSERT_TRUE(WriteFileBytes(path, cursor.data(), cursor.size()));
    TestIconDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_FALSE(doc.m_macIcon);
    EXPECT_EQ(FormatList(doc), (std::vector<std::string>{"32x32/4", "16x16/1"}));
}

TEST(IconDocIco, DamagedAndLyingFilesFailWithTheReadMessage)
{
    std::vector<std::pair<std::string, Bytes>> files;
    // the second record lies beyond the end of the file
    Bytes damaged = MakeIcoFile(1, {RecordEntry(MakePatternRecord(16, 16, 4), 16, 16, 4),
                                    RecordEntry(MakePatternRecord(32, 32, 4), 32, 32, 4)});
    // The offset field is the last of a directory entry, at byte 12, so for the second entry it
    // lies at 6 + 16 + 12 = 34. The first record stays readable, yet the whole open must fail.
    PutLE(damaged, 6 + 16 + 12, static_cast<uint32_t>(damaged.size() + 100), 4);
    files.push_back({"second record missing", damaged});
    // real files with a lying count, offset or type
    const Bytes real = ReadBytes(CorpusFile("ico/python-pillow_Pillow__python.ico"));
    // Guards the patches below, which write to fixed places in the header and the first entry.
    ASSERT_GT(real.size(), 100u);
    Bytes count = real, offset = real, type = real, zero = real;
    // A count of 65535 asks for a directory of 6 + 16 * 65535 = 1048566 bytes.
    PutLE(count, 4, 0xFFFF, 2);
    // An offset this near the top of 32 bits wraps if a size is added in 32-bit arithmetic:
    // 0xFFFFFFF0 + 16 is 0, which would look like a place inside the file.
    PutLE(offset, 6 + 12, 0xFFFFFFF0u, 4);
    // Type 3 is neither an icon (1) nor a cursor (2).
    PutLE(type, 2, 3, 2);
    PutLE(zero, 4, 0, 2);
    files.push_back({"count", count});
    files.push_back({"offset", offset});
    files.push_back({"type", type});
    files.push_back({"no image", zero});
    // The six bytes kept still claim the original count, but no directory follows them.
    files.push_back({"header only", Bytes(real.begin(), real.begin() + 6)});
    for (const auto& f : files) {
        const u16 path = DocTempPath(u"lying.ico");
        ASSERT_TRUE(WriteFileBytes(path, f.second.data(), f.second.size()));
        TestIconDoc doc;
        MessageLog log;
        EXPECT_FALSE(doc.OnOpenDocument(path.c_str())) << f.first;
        // Each failure must give exactly one message, and the document must be left without
        // formats, not with the blank one it was created with.
        EXPECT_EQ(log.Ids(), (std::vector<UINT>{IDS_ICON_READ_ERROR})) << f.first;
        EXPECT_EQ(doc.GetFormatCount(), 0) << f.first;
    }
}

TEST(IconDocIco, ByteCountsBeyondTheFileAreBoundByIt)
{
    // a PNG entry whose byte count claims far more than the file holds
    Bytes file = ReadBytes(CorpusFile("ico/python-pillow_Pillow__pillow.ico"));
    ASSERT_GT(file.size(), 100u);
    // The byte count is at byte 8 of an entry. 0x7FFFFFF0 still fits a signed 32-bit int, so a
    // check for negative sizes would not catch it.
    for (int i = 0; i < static_cast<int>(GetLE(file, 4, 2)); ++i) PutLE(file, 6 + 16 * i + 8, 0x7FFFFFF0u, 4);
    const u16 path = DocTempPath(u"bigcount.ico");
    ASSERT_TRUE(WriteFileBytes(path, file.data(), file.size()));
    TestIconDoc doc;
    MessageLog log;
    // Either result is accepted, since the reader may cut the count down or refuse the file. What
    // may not happen is success with no format, or failure without the read message.
    if (doc.OnOpenDocument(path.c_str())) {
        EXPECT_GT(doc.GetFormatCount(), 0);
    } else {
        EXPECT_EQ(log.Ids(), (std::vector<UINT>{IDS_ICON_READ_ERROR}));
    }
}

TEST(IconDocStrip, LayoutIsDetectedOrTakenFromTheImageCount)
{
    // ten 16x16 cells, each of its own colour
    const u16 path = WriteBitmap(u"strip.bmp", 160, 16, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x / 16 * 20) << 16 | 0x40; });
    struct Case {
        int imageCount;
        // With a count of 0 the layout is detected: 160 / 16 gives ten square images. A count of 5
        // divides the width instead, so each image is 160 / 5 = 32 wide and spans two cells.
        int formats, width, height;
    } cases[] = {{0, 10, 16, 16}, {5, 5, 32, 16}};
    for (const Case& c : cases) {
        TestIconDoc doc;
        // Both globals apply to the next open only. OnOpenDocument must reset them, or the next
        // file would be read as a strip too.
        g_stripImageCount = c.imageCount;
        g_openAsStrip = TRUE;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_FALSE(g_openAsStrip);
        EXPECT_EQ(g_stripImageCount, 0);
        EXPECT_TRUE(doc.m_imageStrip);
        ASSERT_EQ(doc.GetFormatCount(), c.formats);
        EXPECT_EQ(doc.m_stripColumns, c.formats);
        EXPECT_EQ(doc.m_stripRows, 1);
        EXPECT_EQ(doc.m_stripDepth, 24);
        for (int i = 0; i < c.formats; ++i) {
            const CIconObject* f = doc.GetFormat(i);
            EXPECT_EQ(f->m_nWidth, c.width);
            EXPECT_EQ(f->m_nHeight, c.height);
            // image i of the bitmap, left to right
            HGLOBAL dib = f->ToDib32();
            ASSERT_TRUE(dib);
            // Red gives the cell number times 20. Image 2 of the 32-wide layout starts at x = 64,
            // in cell 4, so its red is 80; the last cell gives 180, which still fits a byte.
            EXPECT_EQ((Dib32Pixel(dib, 0, 0) >> 16) & 0xFF, static_cast<uint32_t>(i * c.width / 16 * 20)) << i;
            GlobalFree(dib);
        }
    }
}

TEST(IconDocImage, ImageProjectsTakeAColourKeyFromTheirCorners)
{
    // Paints 2x2 blocks in the corners of the 40x30 picture. On the 1100x50 one the same test
    // covers more, but all four corners are still magenta.
    auto magentaCorners = [](int x, int y) {
        return (x < 2 || x > 37) && (y < 2 || y > 27) ? 0xFFFF00FFu : 0xFF2040A0u;
    };
    HGLOBAL dib32 = MakeDib32(40, 30, magentaCorners);
    HGLOBAL dib24 = ConvertDibTo24BitsAnyDepth(dib32);
    CDIB image;
    image.SetDib(dib24);
    const u16 bmp = DocTempPath(u"keyed.bmp"), jpeg = DocTempPath(u"keyed.jpg");
    ASSERT_TRUE(image.Save(bmp.c_str()));
    ASSERT_TRUE(image.Save(jpeg.c_str()));
    GlobalFree(dib32);
    HGLOBAL wide = MakeDib32(1100, 50, magentaCorners);
    const u16 big = DocTempPath(u"wide.bmp");
    ASSERT_EQ(WriteBmpFile(big.c_str(), wide, 96, TRUE), 0);
    GlobalFree(wide);
    struct Case {
        u16 path;
        BOOL opened;
        // Magenta has equal red and blue, so the value reads the same as a COLORREF and as
        // 0xRRGGBB. -1 means that there is no key.
        COLORREF key;
        std::vector<UINT> messages;
    } cases[] = {
        {bmp, TRUE, 0xFF00FF, {}},
        {jpeg, TRUE, static_cast<COLORREF>(-1), {}},   // a JPEG's corners are never taken as a key
        {big, FALSE, static_cast<COLORREF>(-1), {IDS_IMAGE_TOO_LARGE_FOR_EDITOR}},
    };
    for (const Case& c : cases) {
        TestIconDoc doc;
        MessageLog log;
        g_openingInEditor = TRUE;
        EXPECT_EQ(doc.OnOpenDocument(c.path.c_str()), c.opened) << Narrow(c.path);
        // Cleared after a refused image as well, so a failed open does not affect the next one.
        EXPECT_FALSE(g_openingInEditor);
        EXPECT_EQ(log.Ids(), c.messages) << Narrow(c.path);
        if (!c.opened) {
            EXPECT_EQ(doc.GetFormatCount(), 0);
            continue;
        }
        EXPECT_TRUE(doc.m_imageProject);
        EXPECT_EQ(doc.m_imageTransparentColor, c.key) << Narrow(c.path);
        EXPECT_EQ(doc.m_imageWidth, 40);
        EXPECT_EQ(doc.m_imageHeight, 30);
        EXPECT_EQ(doc.GetFormatCount(), 1);
    }
}

TEST(IconDocPaths, EmptyPathOpensNothingAndLibrarianFilesAreMarked)
{
    TestIconDoc doc;
    // Opening an empty path succeeds and keeps the blank format the document was created with.
    EXPECT_TRUE(doc.OnOpenDocument(u""));
    EXPECT_EQ(FormatList(doc), (std::vector<std::string>{"32x32/4"}));

    const CString savedRoot = g_librarianRoot;
    // The root is spelled with a capital L and the first path below with a small one, so the match
    // must ignore case.
    g_librarianRoot = (TestTempDir() + u"\\Librarian\\").c_str();
    struct Case {
        u16 path;
        BOOL item;
        const char16_t* folder;
    } cases[] = {
        {TestTempDir() + u"\\librarian\\Toolbar\\star.ico", TRUE, u"Toolbar"},
        {TestTempDir() + u"\\Other\\star.ico", FALSE, u""},
    };
    for (const Case& c : cases) {
        TestIconDoc named;
        named.SetPathName(c.path.c_str(), FALSE);
        EXPECT_EQ(named.m_librarianItem, c.item) << Narrow(c.path);
        EXPECT_EQ(named.m_librarianFolder, CString(c.folder));
        EXPECT_EQ(named.GetTitle(), CString(u"star.ico"));
    }
    g_librarianRoot = savedRoot;
}

TEST(IconDocGif, AnimatedGifOpensItsFirstFrameOnce)
{
    struct Case {
        const char* file;
        BOOL strip;
        BOOL animated;
        int width, height;
    } cases[] = {
        {"gif/python-pillow_Pillow__dispose_none_load_end.gif", FALSE, TRUE, 200, 150},
        {"gif/python-pillow_Pillow__dispose_none_load_end.gif", TRUE, TRUE, 200, 150},
        {"gif/python-pillow_Pillow__hopper.gif", FALSE, FALSE, 128, 128},
    };
    for (const Case& c : cases) {
        TestIconDoc doc;
        MessageLog log;
        // Exactly one of the two flags is set in each round, so the same animated file is read
        // once as a strip and once as an image project.
        g_openAsStrip = c.strip;
        g_openingInEditor = !c.strip;
        ASSERT_TRUE(doc.OnOpenDocument(CorpusFile(c.file).c_str())) << c.file;
        EXPECT_TRUE(log.All().empty());
        EXPECT_FALSE(g_openAsStrip);
        EXPECT_FALSE(g_openingInEditor);
        EXPECT_TRUE(g_preloadedImage.IsEmpty());   // taken by the strip reading
        EXPECT_TRUE(doc.m_gifFile);
        EXPECT_EQ(doc.m_animatedGif, c.animated) << c.file;
        EXPECT_EQ(doc.m_imageStrip, c.strip);
        EXPECT_EQ(doc.m_imageProject, !c.strip);
        ASSERT_EQ(doc.GetFormatCount(), 1) << c.file;   // one image: no strip layout in it
        EXPECT_EQ(doc.GetFormat(0)->m_nWidth, c.width);
        EXPECT_EQ(doc.GetFormat(0)->m_nHeight, c.height);
        EXPECT_EQ(doc.m_shortName, StripExtension(GetFileNamePart(CorpusFile(c.file).c_str())));
    }
}

// A resource fork as the program writes it begins with the bytes of an ICO file's header; named
// .rsrc it opens as a Mac project with its pictures.
TEST(IconDocMac, AResourceForkNamedRsrcOpensAsAMacProject)
{
    HGLOBAL picture = MakeDib32(32, 32, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | y * 8; });
    CMemFile file;
    ASSERT_TRUE(WriteMacResourceFork(file, std::vector<IcnsPicture>{{32, picture}}, 0));
    GlobalFree(picture);
    Bytes fork(static_cast<size_t>(file.GetLength()));
    // Writing leaves the position at the end of the memory file, where a read would return
    // nothing.
    file.SeekToBegin();
    file.Read(fork.data(), static_cast<UINT>(fork.size()));
    // In an ICO header these bytes are the reserved 0 and type 1; in a resource fork they are the
    // big-endian data offset 256. The content alone cannot tell the two apart, so the extension
    // has to.
    ASSERT_EQ(Bytes(fork.begin(), fork.begin() + 4), (Bytes{0, 0, 1, 0}));
    const u16 path = DocTempPath(u"fork.rsrc");
    ASSERT_TRUE(WriteFileBytes(path, fork.data(), fork.size()));

    TestIconDoc doc;
    MessageLog log;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(log.All().empty());
    EXPECT_TRUE(doc.m_macIcon);
    ASSERT_EQ(doc.GetFormatCount(), 1);
    EXPECT_TRUE(doc.GetFormat(0)->m_bMac);
    EXPECT_EQ(doc.GetFormat(0)->m_nWidth, 32);
    EXPECT_EQ(doc.GetFormat(0)->m_nBitCount, 32);
}

TEST(IconDocMac, MacIconFilesOpenAsMacProjects)
{
    TestIconDoc doc;
    MessageLog log;
    ASSERT_TRUE(doc.OnOpenDocument(CorpusFile("icns/python-pillow_Pillow__pillow2.icns").c_str()));
    EXPECT_TRUE(log.All().empty());
    EXPECT_TRUE(doc.m_macIcon);
    ASSERT_GE(doc.GetFormatCount(), 3);
    for (int i = 0; i < doc.GetFormatCount(); ++i) EXPECT_TRUE(doc.GetFormat(i)->m_bMac);
    // display order: depth, then width descending
    for (int i = 1; i < doc.GetFormatCount(); ++i) {
        const CIconObject* a = doc.GetFormat(i - 1);
        const CIconObject* b = doc.GetFormat(i);
        // Checks neighbours only, which is enough for the whole list. Equal widths at the same
        // depth are allowed.
        EXPECT_TRUE(a->m_nBitCount > b->m_nBitCount || (a->m_nBitCount == b->m_nBitCount && a->m_nWidth >= b->m_nWidth));
    }
    // a file without an icns block
    const u16 bad = DocTempPath(u"empty.icns");
    ASSERT_TRUE(WriteFileBytes(bad, "not an icon file at all", 23));
    TestIconDoc broken;
    EXPECT_FALSE(broken.OnOpenDocument(bad.c_str()));
    // The log has been listening since before the first open, which left it empty, so the one
    // message comes from the broken file.
    EXPECT_EQ(log.Ids(), (std::vector<UINT>{IDS_ICON_READ_ERROR}));
}
