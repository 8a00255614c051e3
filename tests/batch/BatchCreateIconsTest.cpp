// New icons computed from pictures and icons: output names, the source picture of each kind of
// file, the formats filled by the settings, the options dialogs' settings, and icons assembled
// from size folders.
#include "tests/batch/BatchTestSupport.h"
#include "batch/BatchCreateIcons.h"
#include "fx/WaitCursor.h"
#include "iconmodel/IconObjectOps.h"
#include "resources/shelldialogs_ids.h"
#include "shell/NewDocumentRequest.h"
#include "shell/dialogs/NewIconFromImageDialogs.h"
#include <memory>

using namespace batchtest;

namespace {

// Only the given rows of the Windows (or Mac) creation table on.
void OnlyRows(bool mac, std::initializer_list<int> rows)
{
    // Points into the live settings. Rows count from 1, so {2} sets index 1; an empty list leaves
    // no row on, which the dialog test uses.
    int* checks = mac ? AppSettings.createFormatFromImageMac : AppSettings.createFormatFromImage;
    const int count = mac ? kMacFromImageCount : kWindowsFromImageCount;
    for (int i = 0; i < count; ++i) checks[i] = 0;
    for (int r : rows) checks[r - 1] = 1;
}

// Reads one pixel of a 32-bit DIB, with y counted from the top. Rows are stored bottom up, so y is
// turned round: in a 64x64 picture, (10, 16) lies in stored row 47, at byte 47 * 256 + 10 * 4 =
// 12072. Alpha is the top byte of the result, hence the shifts by 24 in the tests. Nothing checks
// that x and y lie inside the picture.
uint32_t PixelAt(const CDIB& dib, int x, int y)
{
    DibLock lock(dib.m_hDib);
    const int h = dib.GetHeight();
    const DWORD stride = DibStride(dib.GetWidth(), 32);
    uint32_t v = 0;
    memcpy(&v, lock.Pixels() + static_cast<size_t>(h - 1 - y) * stride + x * 4, 4);
    return v;
}

}  // namespace

TEST(BatchCreateIcons, OutputsTakeTheFirstFreeNameWithoutAnEarlierCounter)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"create_names");
    ASSERT_TRUE(SavePicture(folder + u"\\a.png", 16, 16, 32));
    ASSERT_TRUE(SavePicture(folder + u"\\a (3).png", 16, 16, 32));
    Boxes boxes;
    // a.png takes a.ico. For a (3).png the counter is dropped before a name is sought, so the base
    // is a again; a.ico is taken by then, and a (2).ico is the first free name.
    RunBatchCreateIcons(Paths({folder + u"\\a.png", folder + u"\\a (3).png"}), FALSE);
    EXPECT_TRUE(FileExists(folder + u"\\a.ico"));
    EXPECT_TRUE(FileExists(folder + u"\\a (2).ico"));
    EXPECT_FALSE(FileExists(folder + u"\\a (3).ico"));
}

TEST(BatchCreateIcons, RasterSourcesAreSquaredAndKeyedBySetting)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"create_sources");
    const u16 wide = folder + u"\\wide.png";
    // The picture is opaque throughout, so transparent pixels in the square come from the padding:
    // (64 - 32) / 2 = 16 rows above and 16 below, with the picture in rows 16 to 47.
    ASSERT_TRUE(SavePicture(wide, 64, 32, 32, [](int, int) { return 0xFF2080C0u; }));
    CDIB source;
    MakeBatchSourceImage(wide.c_str(), source);
    ASSERT_EQ(source.GetWidth(), 64);
    ASSERT_EQ(source.GetHeight(), 64);
    EXPECT_EQ(PixelAt(source, 10, 15) >> 24, 0u);     // 16 transparent rows above
    EXPECT_EQ(PixelAt(source, 10, 16) >> 24, 255u);
    EXPECT_EQ(PixelAt(source, 10, 47) >> 24, 255u);
    EXPECT_EQ(PixelAt(source, 10, 48) >> 24, 0u);     // and below

    // a BMP whose left half is magenta: transparent only with the setting on
    const u16 keyed = folder + u"\\keyed.bmp";
    ASSERT_TRUE(SavePicture(keyed, 16, 16, 24, [](int x, int) { return x < 8 ? 0xFFFF00FFu : 0xFF00A000u; }));
    // The same file is read with the setting off and on. Pixel (2, 5) lies in the magenta half and
    // must go from opaque to transparent; (12, 5) lies in the green half and must stay visible.
    for (int setting : {0, 1}) {
        AppSettings.useTransparentColorToCreateIconFromImage = setting;
        AppSettings.useTransparentColorToCreateIconFromImageValue = RGB(255, 0, 255);
        MakeBatchSourceImage(keyed.c_str(), source);
        // The BMP has 24 bits, but the source picture must have 32 either way; PixelAt could not
        // read it otherwise.
        ASSERT_EQ(source.GetBitCount(), 32);
        EXPECT_EQ(PixelAt(source, 2, 5) >> 24, setting ? 0u : 255u) << setting;
        // With the setting off the alpha must be 255, the one value above 254; with it on,
        // anything above 128 passes.
        EXPECT_GT(PixelAt(source, 12, 5) >> 24, setting ? 128u : 254u) << setting;
    }

    // an SVG is rendered at 1024 x 1024
    const u16 svg = folder + u"\\shape.svg";
    const char text[] = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' fill='red'/></svg>";
    // One less than the array's size keeps the closing zero byte out of the file.
    WriteFileBytes(svg, text, sizeof text - 1);
    MakeBatchSourceImage(svg.c_str(), source);
    EXPECT_EQ(source.GetWidth(), 1024);
    EXPECT_EQ(source.GetHeight(), 1024);
}

TEST(BatchCreateIcons, IconSourcesUseTheWidest32BitImageElseTheWidest)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"create_icon_sources");
    // First case: no 32-bit image, so the widest, 32, is used. Second: 16x16 is the only 32-bit
    // image and wins over the wider 8-bit one. Third: 48x48 has just 4 bits, so the wider of the
    // two 32-bit images is used, again 32.
    struct Case {
        std::vector<FormatSpec> images;
        int width;
    } cases[] = {
        {{{16, 16, 8}, {32, 32, 8}}, 32},
        {{{16, 16, 8}, {32, 32, 8}, {16, 16, 32}}, 16},
        {{{48, 48, 4}, {32, 32, 32}, {16, 16, 32}}, 32},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The digit is taken before n goes up, so the files are i0.ico to i2.ico, while the n
        // printed by a failed check below is already one higher.
        const u16 path = folder + u"\\i" + std::u16string(1, u'0' + n++) + u".ico";
        ASSERT_TRUE(WriteIcon(path, c.images));
        CDIB source;
        MakeBatchSourceImage(path.c_str(), source);
        EXPECT_EQ(source.GetWidth(), c.width) << n;
        EXPECT_EQ(source.GetBitCount(), 32) << n;
    }
}

TEST(BatchCreateIcons, AnimatedCursorsAndStripsCountButWriteNothing)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"create_unreadable_kinds");
    // Each file ends after four bytes, so neither holds a picture that an icon could be made from.
    WriteFileBytes(folder + u"\\run.ani", "RIFF", 4);
    WriteFileBytes(folder + u"\\bar.tbf", "TBF0", 4);
    Boxes boxes;
    // Set up before the batch starts, because the call below does not return while the options
    // dialog is open. The posted OK is what closes it.
    ModalScript ok({[] { PostMessageW(FindModalDialog(), WM_COMMAND, IDOK, 0); }}, CancelModalDialog);
    BatchCreateIconsFromSelection(Paths({folder + u"\\run.ani", folder + u"\\bar.tbf"}), FALSE, nullptr);
    EXPECT_EQ(ok.StepsRun(), 1u);   // the options dialog came: they passed the filter
    EXPECT_FALSE(FileExists(folder + u"\\run.ico"));
    EXPECT_FALSE(FileExists(folder + u"\\bar.ico"));
}

TEST(BatchCreateIcons, LargeWindowsRowsArePngCompressedAndReadersAgree)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"create_compress");
    const u16 source = folder + u"\\big.png";
    ASSERT_TRUE(SavePicture(source, 96, 96, 32));
    // With the Windows rows all on, a 96x96 source also has to fill the formats larger than
    // itself.
    for (int i = 0; i < kWindowsFromImageCount; ++i) AppSettings.createFormatFromImage[i] = 1;
    AppSettings.compressVista256x256NewIcon = 1;
    Boxes boxes;
    RunBatchCreateIcons(Paths({source}), FALSE);
    const std::vector<ImageInfo> images = ReadIcon(folder + u"\\big.ico");
    ASSERT_EQ(images.size(), 25u);
    int pngs = 0;
    for (const ImageInfo& image : images) {
        // Checked in both directions: a large image left uncompressed fails, and so does a PNG
        // below 256 pixels.
        EXPECT_EQ(image.png, image.width >= 256) << image.width << "x" << image.depth;
        pngs += image.png;
    }
    EXPECT_EQ(pngs, 5);   // 256 at three depths, 512 and 768

    // icoutils lists the same entries, the large ones as PNG
    const std::string listing = RunLinuxReader("icotool -l", folder + u"\\big.ico");
    ASSERT_FALSE(listing.empty());
    size_t lines = 0;
    // The ++at steps past the match just found; without it find would return the same place again
    // and the loop would not end.
    for (size_t at = 0; (at = listing.find("--icon", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 25u) << listing;
    EXPECT_NE(listing.find("--width=768 --height=768 --bit-depth=32"), std::string::npos) << listing;
    EXPECT_NE(listing.find("--width=16 --height=16 --bit-depth=4"), std::string::npos) << listing;
    // and the entries hold PNG data exactly where the directory says 256 pixels or more
    const std::vector<FormatSpec> directory = IcoDirectory(folder + u"\\big.ico");
    ASSERT_EQ(directory.size(), 25u);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(IcoEntryIsPng(folder + u"\\big.ico", i), directory[i].width >= 256) << i;
}

TEST(BatchCreateIcons, MacIconsTakeTheFileFormatOfTheSettingAndAreNeverCompressed)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"create_mac");
    const u16 source = folder + u"\\logo.png";
    ASSERT_TRUE(SavePicture(source, 64, 64, 32));
    // Four rows give four images per file. In the ICNS file they are it32 (128x128), ih32 (48x48),
    // is32 (16x16) and ic08 (256x256).
    OnlyRows(true, {1, 2, 4, 17});
    // Compression is on and one of the images is 256x256, so a png flag that stays false shows
    // that the setting does not reach Mac icons.
    AppSettings.compressVista256x256NewIcon = 1;
    struct Case {
        int format;
        const char16_t* extension;
    } cases[] = {{0, u".icns"}, {1, u".rsc"}, {2, u".bin"}};
    Boxes boxes;
    for (const Case& c : cases) {
        // The setting used by the Windows to Mac conversion also picks the file format here. The
        // three extensions differ, so the runs do not compete for a name and no counter appears.
        AppSettings.winToMacFormat = c.format;
        RunBatchCreateIcons(Paths({source}), TRUE);
        const u16 output = folder + u"\\logo" + c.extension;
        const std::vector<ImageInfo> images = ReadIcon(output, true);
        ASSERT_EQ(images.size(), 4u) << c.format;
        for (const ImageInfo& image : images) EXPECT_FALSE(image.png);
    }
    // icnsutils lists the elements of the ICNS file
    const std::string listing = RunLinuxReader("icns2png -l", folder + u"\\logo.icns");
    for (const char* element : {"it32", "ih32", "is32", "ic08"}) EXPECT_NE(listing.find(element), std::string::npos) << element << listing;
}

TEST(BatchCreateIcons, TheResizeFilterActsOnlyWhileTheBatchFillsFormats)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"create_filter");
    const u16 source = folder + u"\\detail.png";
    // Squares of 3x3 pixels in black and white: (0, 0) is black, (3, 0) white, (3, 3) black again.
    // Going from 128 to 32 puts 4 source pixels into each new one, more than a square is wide, so
    // the way of resizing shows in the result.
    ASSERT_TRUE(SavePicture(source, 128, 128, 32, [](int x, int y) { return ((x / 3 + y / 3) & 1) ? 0xFFFFFFFFu : 0xFF000000u; }));
    OnlyRows(false, {2});   // 32x32 at 32 bits
    AppSettings.applyFilterToCreateIconFromImageValue = 20;
    // Runs the batch with the filter off or on and returns the bytes of the icon. The earlier
    // output is deleted first: otherwise the second run would write detail (2).ico and the first
    // file would be read again.
    auto bytesOf = [&](int filter) {
        AppSettings.applyFilterToCreateIconFromImage = filter;
        DeleteFileW((folder + u"\\detail.ico").c_str());
        RunBatchCreateIcons(Paths({source}), FALSE);
        std::vector<BYTE> bytes;
        ReadFileBytes(folder + u"\\detail.ico", bytes);
        return bytes;
    };
    Boxes boxes;
    // The unfiltered run comes first, so the filter setting is left at 1, which the comparison
    // further down relies on.
    const std::vector<BYTE> plain = bytesOf(0), filtered = bytesOf(1);
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(plain, filtered);
    // The flag has to be down again once the batch is over, or the part below would not be testing
    // the case outside a batch.
    EXPECT_FALSE(g_makingIconFromImage);
    // outside a batch the same settings leave a format as it is
    CDIB picture;
    picture.Load(source.c_str());
    CIconObject a(32, 32, 32, 0, TRUE, FALSE), b(32, 32, 32, 0, TRUE, FALSE);
    a.SetFromDib(picture.m_hDib, FALSE, FALSE, -1);
    // a was filled with the filter setting still at 1, b is filled with it at 0. Equal pixels
    // therefore show that SetFromDib by itself takes no notice of it.
    AppSettings.applyFilterToCreateIconFromImage = 0;
    b.SetFromDib(picture.m_hDib, FALSE, FALSE, -1);
    HGLOBAL da = a.ToDib32(), db = b.ToDib32();
    ASSERT_TRUE(da && db);
    // Both pictures are 32x32 at 32 bits, so the size of one serves for both. The test owns the
    // two blocks and unlocks each before freeing it.
    EXPECT_EQ(memcmp(GlobalLock(da), GlobalLock(db), GlobalSize(da)), 0);
    GlobalUnlock(da);
    GlobalUnlock(db);
    GlobalFree(da);
    GlobalFree(db);
}

TEST(BatchCreateIcons, DialogKeepsOptionsOnCancelAndChecksOnlyOnOk)
{
    DefaultSettings settings;
    PrepareDialogLook();
    for (bool mac : {false, true}) {
        // Cancel after turning the filter on and a format off
        ResetSettingsToDefaults(AppSettings);
        // Raised beforehand, so that finding it FALSE afterwards shows the call lowered it. This
        // is asked after Cancel and after OK alike.
        NewDocumentRequest.customFormats = TRUE;
        const int firstCheck = (mac ? kMacFromImageFormats : kWindowsFromImageFormats)[0].checkId;
        ModalScript cancel({[] {},
                            [&] {
                                HWND d = FindModalDialog();
                                SaveDialogScreenshot(d, mac ? "batch_create_mac_1498" : "batch_create_windows_1419");
                                SendDlgItemMessageW(d, IDC_FROMIMAGE_FILTER, BM_CLICK, 0, 0);
                                SendDlgItemMessageW(d, firstCheck, BM_CLICK, 0, 0);
                                PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
                            }},
                           CancelModalDialog);
        EXPECT_FALSE(AskBatchCreateOptions(mac, nullptr));
        // Cancel treats the two clicks differently: the filter stays on, while the row clicked off
        // in the dialog still has 1 in the settings.
        EXPECT_EQ(AppSettings.applyFilterToCreateIconFromImage, 1) << mac;
        EXPECT_EQ(mac ? AppSettings.createFormatFromImageMac[0] : AppSettings.createFormatFromImage[0], 1) << mac;
        EXPECT_FALSE(NewDocumentRequest.customFormats);

        // OK with every row off stores the 48x48 32-bit row
        OnlyRows(mac, {});
        NewDocumentRequest.customFormats = TRUE;
        ModalScript ok({[] {}, [] { PostMessageW(FindModalDialog(), WM_COMMAND, IDOK, 0); }}, CancelModalDialog);
        EXPECT_TRUE(AskBatchCreateOptions(mac, nullptr));
        const int* checks = mac ? AppSettings.createFormatFromImageMac : AppSettings.createFormatFromImage;
        const int count = mac ? kMacFromImageCount : kWindowsFromImageCount;
        // The stored row is index 1 in the Mac table and index 0 in the Windows one; the other
        // entries must still be 0.
        for (int i = 0; i < count; ++i) EXPECT_EQ(checks[i], i == (mac ? 1 : 0) ? 1 : 0) << mac << " row " << i + 1;
        EXPECT_FALSE(NewDocumentRequest.customFormats);
    }
}

TEST(BatchCreateIcons, SizeFoldersGiveOneIconPerNameReplacingOlderFiles)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"size_folders");
    CreateDirectoryW((folder + u"\\16").c_str(), nullptr);
    CreateDirectoryW((folder + u"\\32").c_str(), nullptr);
    // The subfolder groups pictures by size and the file name decides the icon: save.png lies in
    // 16 and 32 and gives one icon with two images, open.png lies only in 16 and gives one image.
    ASSERT_TRUE(SavePicture(folder + u"\\16\\save.png", 16, 16, 32, GradientWithHole));
    ASSERT_TRUE(SavePicture(folder + u"\\32\\save.png", 32, 32, 24));
    ASSERT_TRUE(SavePicture(folder + u"\\16\\open.png", 16, 16, 32, GradientWithHole));
    // An older icon with a format that neither folder supplies. Merging would give three images,
    // and writing under another name would leave this one as it is; two images show that it was
    // replaced.
    ASSERT_TRUE(WriteIcon(folder + u"\\save.ico", {{48, 48, 4}}));
    // a picture that is not square keeps its proportions: its format is the square's size
    ASSERT_TRUE(SavePicture(folder + u"\\32\\wide.png", 32, 16, 32, GradientWithHole));
    Boxes boxes;
    BatchCreateIconsFromSizeFolders(folder.c_str());
    EXPECT_EQ(ReadIcon(folder + u"\\wide.ico"), (std::vector<ImageInfo>{{32, 32, 32, false}}));
    std::vector<ImageInfo> save = ReadIcon(folder + u"\\save.ico");
    ASSERT_EQ(save.size(), 2u);
    // Sorted by width, so the checks do not depend on the order in which the images were added.
    std::sort(save.begin(), save.end(), [](const ImageInfo& a, const ImageInfo& b) { return a.width < b.width; });
    EXPECT_EQ(save[0], (ImageInfo{16, 16, 32, false}));
    EXPECT_EQ(save[1], (ImageInfo{32, 32, 24, false}));   // a 24-bit source gives a 24-bit format
    EXPECT_EQ(ReadIcon(folder + u"\\open.ico"), (std::vector<ImageInfo>{{16, 16, 32, false}}));
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(BatchCreateIcons, SizeFoldersDoNothingWithoutSubfolders)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"size_folders_none");
    // The picture lies in the folder itself and not in a subfolder, so it must not become an icon.
    ASSERT_TRUE(SavePicture(folder + u"\\lone.png", 16, 16, 32));
    RecordingSink sink;
    // Noted before the first call. The same cursor at the end, together with an empty
    // g_hSavedCursor, shows that no wait cursor was left behind.
    HCURSOR before = GetCursor();
    BatchCreateIconsFromSizeFolders(folder.c_str());
    // The second case: there is a subfolder now, but it holds no picture.
    CreateDirectoryW((folder + u"\\empty").c_str(), nullptr);
    BatchCreateIconsFromSizeFolders(folder.c_str());
    // Counted over both calls, so neither of them may begin a batch.
    EXPECT_EQ(sink.begun, 0);
    EXPECT_EQ(GetCursor(), before);
    EXPECT_EQ(g_hSavedCursor, nullptr);
    EXPECT_FALSE(FileExists(folder + u"\\lone.ico"));
}
