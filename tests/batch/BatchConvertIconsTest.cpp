// Icons rewritten image by image: Mac to Windows, Windows to Mac, the normalisation of image
// formats with its write options, the in-place rewrite, and the options dialogs.
#include "tests/batch/BatchTestSupport.h"
#include "batch/BatchConvertIcons.h"
#include "batch/BatchDialogs.h"
#include "common/PathUtils.h"
#include "resources/batch_ids.h"
#include <algorithm>

using namespace batchtest;

namespace {

// Orders images by width, then height, then depth, largest first, so that two readings compare
// equal whatever order the files store. The png flag takes no part in the order. The vector comes
// by value, so the caller's own copy is not reordered.
std::vector<ImageInfo> Sorted(std::vector<ImageInfo> images)
{
    std::sort(images.begin(), images.end(), [](const ImageInfo& a, const ImageInfo& b) {
        return a.width != b.width ? a.width > b.width : a.height != b.height ? a.height > b.height : a.depth > b.depth;
    });
    return images;
}

// The click is sent, not posted, so the dialog has handled it when this returns and a control's
// state can be read on the next line.
void Click(HWND dialog, int id) { SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }

// Turns on just the given rows. Rows count from 1 and the setting from 0: {2} clears the 18
// entries and then sets index 1. Rows must lie in 1 to 18; nothing checks them.
void SetMacToWinRows(std::initializer_list<int> rows)
{
    for (int i = 0; i < 18; ++i) AppSettings.macToWinSelectedFormat[i] = 0;
    for (int r : rows) AppSettings.macToWinSelectedFormat[r - 1] = 1;
}

}  // namespace

TEST(BatchConvertIcons, MacToWindowsNamesItsOutputs)
{
    // The extension is replaced whatever its case. The one dot of "._Photos" opens the name, so it
    // starts no extension and .ico is added to the whole name.
    struct Case {
        const char16_t* source;
        const char16_t* output;
    } cases[] = {
        {u"C:\\a\\folder.icns", u"C:\\a\\folder.ico"}, {u"C:\\a\\x.RSRC", u"C:\\a\\x.ico"},
        {u"C:\\a\\y.rsc", u"C:\\a\\y.ico"},            {u"C:\\a\\z.Bin", u"C:\\a\\z.ico"},
        {u"C:\\a\\._Photos", u"C:\\a\\._Photos.ico"},
    };
    for (const Case& c : cases) EXPECT_EQ(u16(MacToWindowsOutputPath(c.source).GetString()), u16(c.output)) << Narrow(c.source);
    // The second argument takes the same values as winToMacFormat: 1 gives .rsc, 2 gives .bin and
    // 0 gives .icns.
    EXPECT_EQ(u16(WindowsToMacOutputPath(u"C:\\a\\app.ICO", 1).GetString()), u"C:\\a\\app.rsc");
    EXPECT_EQ(u16(WindowsToMacOutputPath(u"C:\\a\\app.ico", 2).GetString()), u"C:\\a\\app.bin");
    EXPECT_EQ(u16(WindowsToMacOutputPath(u"C:\\a\\app.ico", 0).GetString()), u"C:\\a\\app.icns");
}

TEST(BatchConvertIcons, MacToWindowsWritesBesideWithoutOverwriting)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"mac_to_win");
    const std::vector<FormatSpec> images = {{128, 128, 32}, {32, 32, 8}, {16, 12, 8}, {256, 256, 32}};
    ASSERT_TRUE(WriteIcon(folder + u"\\folder.icns", images, true));
    ASSERT_TRUE(WriteIcon(folder + u"\\._Photos", {{32, 32, 32}}, true));
    AppSettings.macToWinFilter = 0;
    AppSettings.compressVista256x256NewIcon = 1;
    Boxes boxes;
    // The first run finds folder.ico free; the second finds it taken and writes folder (2).ico, so
    // both results can be checked afterwards.
    RunBatchConvertMacToWindows(Paths({folder + u"\\folder.icns", folder + u"\\._Photos"}));
    RunBatchConvertMacToWindows(Paths({folder + u"\\folder.icns"}));
    // every image of the Mac icon as it is, the 16x12 mini icons included, the 256x256 one
    // PNG-compressed
    std::vector<ImageInfo> expected = Sorted(ReadIcon(folder + u"\\folder.icns", true));
    // The flag is set by hand because the output's size decides on compression, not the way the
    // Mac file stored the image: 256 is compressed, 128 is not.
    for (ImageInfo& image : expected) image.png = image.width >= 256;
    // The expected list comes from reading the source back, so these two checks make sure it holds
    // the images the test is about. Otherwise both sides could lack them and still agree.
    ASSERT_TRUE(std::count(expected.begin(), expected.end(), ImageInfo{16, 12, 8, false}));
    ASSERT_TRUE(std::count(expected.begin(), expected.end(), ImageInfo{256, 256, 32, true}));
    EXPECT_EQ(Sorted(ReadIcon(folder + u"\\folder.ico")), expected);
    EXPECT_EQ(Sorted(ReadIcon(folder + u"\\folder (2).ico")), expected);
    EXPECT_EQ(ReadIcon(folder + u"\\._Photos.ico").size(), 1u);
    EXPECT_TRUE(boxes.Texts().empty());
    const std::string listing = RunLinuxReader("icotool -l", folder + u"\\folder.ico");
    EXPECT_NE(listing.find("--width=256 --height=256 --bit-depth=32 --palette-size=0"), std::string::npos) << listing;
    EXPECT_NE(listing.find("--width=16 --height=12"), std::string::npos) << listing;
}

TEST(BatchConvertIcons, OnlyCheckedRowsKeepMatchingImagesAndSkipIconsLeftEmpty)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"mac_to_win_rows");
    ASSERT_TRUE(WriteIcon(folder + u"\\a.icns", {{128, 128, 32}, {48, 48, 32}, {32, 32, 32}}, true));
    ASSERT_TRUE(WriteIcon(folder + u"\\b.icns", {{128, 128, 32}, {32, 32, 32}}, true));
    ASSERT_TRUE(WriteIcon(folder + u"\\c.icns", {{48, 48, 32}, {16, 16, 8}}, true));
    AppSettings.macToWinFilter = 1;
    // Row 2 is 48x48 at 32 bits. Of a.icns one image in three matches and of c.icns one in two;
    // b.icns has no match, so no b.ico is written, not even one without images.
    SetMacToWinRows({2});
    Boxes boxes;
    RunBatchConvertMacToWindows(Paths({folder + u"\\a.icns", folder + u"\\b.icns", folder + u"\\c.icns"}));
    EXPECT_EQ(ReadIcon(folder + u"\\a.ico"), (std::vector<ImageInfo>{{48, 48, 32, false}}));
    EXPECT_FALSE(FileExists(folder + u"\\b.ico"));
    EXPECT_EQ(ReadIcon(folder + u"\\c.ico"), (std::vector<ImageInfo>{{48, 48, 32, false}}));
    EXPECT_TRUE(boxes.Texts().empty());   // an icon left empty is the user's choice, not a failure
}

TEST(BatchConvertIcons, RowsMatchBySizeAndDepthAndNeverA24BitImage)
{
    CQvIcon image;
    struct Case {
        // A colors value of 0 means no palette, and alpha then tells 32 bits (TRUE) from 24 bits
        // (FALSE).
        int w, h, colors;
        BOOL alpha;
        int row;   // conversion row, 1-based; 0 none
    } cases[] = {
        {48, 48, 0, TRUE, 2}, {48, 48, 0, FALSE, 0}, {16, 12, 16, FALSE, 12}, {16, 12, 2, FALSE, 16},
        {32, 32, 256, FALSE, 6}, {24, 24, 256, FALSE, 0}, {512, 512, 0, TRUE, 18},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(image.Create(c.w, c.h, c.colors, c.alpha));
        // FindBatchRow returns an index from 0, and -1 for no match. Adding 1 gives the row and
        // turns no match into 0: 48x48 with alpha is index 1, so row 2.
        EXPECT_EQ(FindBatchRow(image, kConversionTable, 0, 18) + 1, c.row) << c.w << "x" << c.h << "/" << c.colors;
    }
}

TEST(BatchConvertIcons, WindowsToMacWritesTheChosenFileFormat)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"win_to_mac");
    ASSERT_TRUE(WriteIcon(folder + u"\\app.ICO", {{48, 48, 32}, {32, 32, 32}, {16, 16, 8}}));
    AppSettings.winToMacFilter = 0;
    Boxes boxes;
    // Three runs over one source: format 1 writes app.rsc, the first 0 writes app.icns, and the
    // second 0 finds that name taken and writes app (2).icns.
    for (int format : {1, 0, 0}) {
        AppSettings.winToMacFormat = format;
        RunBatchConvertWindowsToMac(Paths({folder + u"\\app.ICO"}));
    }
    for (const char16_t* name : {u"\\app.rsc", u"\\app.icns", u"\\app (2).icns"}) {
        const std::vector<ImageInfo> images = ReadIcon(folder + name, true);
        // Only the presence of these three is asked; further images in the file would not fail the
        // test.
        for (ImageInfo image : {ImageInfo{48, 48, 32, false}, ImageInfo{32, 32, 32, false}, ImageInfo{16, 16, 8, false}})
            EXPECT_TRUE(std::count(images.begin(), images.end(), image)) << Narrow(name) << " " << image.width;
    }
    const std::string listing = RunLinuxReader("icns2png -l", folder + u"\\app.icns");
    // ih32 holds the colours of the 48x48 image, il32 those of the 32x32 one, and ics8 is the
    // 16x16 image at 8 bits.
    for (const char* element : {"ih32", "il32", "ics8"}) EXPECT_NE(listing.find(element), std::string::npos) << element << listing;
}

TEST(BatchConvertIcons, NormalizeWritesBesideOrIntoANewFolder)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchNormalizeWrite");
    const u16 folder = FreshFolder(u"normalize_write");
    ASSERT_TRUE(WriteIcon(folder + u"\\tool.ico", {{32, 32, 32}, {16, 16, 8}}));
    ASSERT_TRUE(WriteIcon(folder + u"\\mac.icns", {{32, 32, 32}}, true));
    BatchNormalizeOptions options;
    // Fills the fields the test leaves alone, the rows above all. With createMissing off an image
    // stays only if its row is checked, so the rows read here have to cover 32x32 at 32 bits and
    // 16x16 at 8 bits.
    ReadBatchNormalizeOptions(options);
    options.createMissing = 0;
    Boxes boxes;
    // Option 1 writes beside the source under a free name. The source itself holds the name
    // tool.ico, so the result is tool (2).ico.
    options.writeOption = 1;
    RunBatchNormalizeIcons(Paths({folder + u"\\tool.ico"}), options);
    EXPECT_EQ(Sorted(ReadIcon(folder + u"\\tool (2).ico")), (std::vector<ImageInfo>{{32, 32, 32, false}, {16, 16, 8, false}}));
    // Option 2 makes one folder per run and puts the outputs there under their own names. Both
    // files of the first run share New Folder; the second run does not reuse it and makes New
    // Folder (2).
    options.writeOption = 2;
    RunBatchNormalizeIcons(Paths({folder + u"\\tool.ico", folder + u"\\mac.icns"}), options);
    RunBatchNormalizeIcons(Paths({folder + u"\\tool.ico"}), options);
    EXPECT_EQ(ReadIcon(folder + u"\\New Folder\\tool.ico").size(), 2u);
    EXPECT_EQ(ReadIcon(folder + u"\\New Folder\\mac.icns", true).size(), 1u);
    EXPECT_EQ(ReadIcon(folder + u"\\New Folder (2)\\tool.ico").size(), 2u);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(BatchConvertIcons, NormalizeKeepsAndCreatesTheCheckedFormats)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchNormalizeRows");
    const u16 folder = FreshFolder(u"normalize_rows");
    ASSERT_TRUE(WriteIcon(folder + u"\\big.ico", {{256, 256, 32}}));
    ASSERT_TRUE(WriteIcon(folder + u"\\mixed.ico", {{48, 48, 32}, {32, 32, 24}, {16, 16, 4}}));
    ASSERT_TRUE(WriteIcon(folder + u"\\mac.icns", {{128, 128, 32}, {32, 32, 8}}, true));
    BatchNormalizeOptions options;
    ReadBatchNormalizeOptions(options);
    // One array holds both kinds: indexes 0 to 28 are the Windows rows, 29 to 47 the Mac rows.
    // Clearing it first leaves just the three set below.
    for (int& r : options.rows) r = 0;
    options.rows[0] = options.rows[3] = 1;   // Windows 48 and 16 at 32 bits
    options.rows[29 + 2] = 1;                // Mac 32x32 at 32 bits
    options.writeOption = 0;
    Boxes boxes;
    // big.ico has no checked format, so 48x48 and 16x16 are made from its 256x256 image, which is
    // then dropped. mac.icns answers only to the Mac row: 32x32 at 32 bits is made, and its
    // 128x128 and 8-bit images go.
    options.createMissing = 1;
    RunBatchNormalizeIcons(Paths({folder + u"\\big.ico", folder + u"\\mac.icns"}), options);
    EXPECT_EQ(Sorted(ReadIcon(folder + u"\\big.ico")), (std::vector<ImageInfo>{{48, 48, 32, false}, {16, 16, 32, false}}));
    EXPECT_EQ(ReadIcon(folder + u"\\mac.icns", true), (std::vector<ImageInfo>{{32, 32, 32, false}}));
    // without creating: the 24-bit image and the unchecked ones go
    options.createMissing = 0;
    // 16x16 at 32 bits is checked but missing, and with creating off it stays missing; the 4-bit
    // image of the same size does not stand in for it.
    RunBatchNormalizeIcons(Paths({folder + u"\\mixed.ico"}), options);
    EXPECT_EQ(ReadIcon(folder + u"\\mixed.ico"), (std::vector<ImageInfo>{{48, 48, 32, false}}));
}

TEST(BatchConvertIcons, AFailedOverwriteLeavesTheSourceAndIsLogged)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchNormalizeLocked");
    const u16 folder = FreshFolder(u"normalize_locked");
    const u16 path = folder + u"\\held.ico";
    // The 24-bit image matches no row, so a rewrite that went through would drop it and change the
    // bytes. This gives the comparison of before and after its meaning.
    ASSERT_TRUE(WriteIcon(path, {{48, 48, 32}, {32, 32, 24}}));
    std::vector<BYTE> before, after;
    ASSERT_TRUE(ReadFileBytes(path, before));
    BatchNormalizeOptions options;
    ReadBatchNormalizeOptions(options);
    options.writeOption = 0;
    options.createMissing = 0;
    Boxes boxes;
    {
        // held open for reading by another program, without sharing deletion or writing
        HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        // The handle shares reading, so the batch can load the icon, but it cannot replace the
        // file while the handle is open.
        RunBatchNormalizeIcons(Paths({path}), options);
        CloseHandle(held);
    }
    ASSERT_TRUE(ReadFileBytes(path, after));
    EXPECT_EQ(before, after);
    ASSERT_EQ(boxes.LogOffers().size(), 1u);
    EXPECT_NE(boxes.LogOffers()[0].find(u"held.ico"), u16::npos);
    // no temporary file is left beside it
    CStringArray names;
    ListFileNames(folder.c_str(), u"", names);
    EXPECT_EQ(names.GetSize(), 1);
}

TEST(BatchConvertIcons, RewriteInOrderKeepsTheImages)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"rewrite_order");
    const u16 path = folder + u"\\order.ico";
    // an ICO written in an order of its own: small first, then large
    CIconGroup icon;
    for (FormatSpec s : {FormatSpec{16, 16, 32}, FormatSpec{48, 48, 8}, FormatSpec{32, 32, 32}}) {
        CIconObject f(s.depth, s.width, s.height, 0, s.depth == 32, FALSE);
        // The test owns this handle and frees it in each round, once SetFromDib has used it.
        HGLOBAL picture = Picture(s.width, s.height, 32, Gradient);
        f.SetFromDib(picture, FALSE, FALSE, -1);
        GlobalFree(picture);
        // The group is given m_icon, so UpdateIconImage has to succeed before AddImage is called.
        ASSERT_TRUE(f.UpdateIconImage());
        icon.AddImage(&f.m_icon, FALSE);
    }
    ASSERT_TRUE(icon.SaveAsIco(CString(path.c_str())));
    // Packs each entry into a two-character string, width then depth, so that lists can be
    // compared directly: 48x48 at 8 bits becomes the characters 48 and 8. The height can be left
    // out because these images are square.
    auto entries = [](const std::vector<FormatSpec>& list) {
        std::vector<std::u16string> out;
        for (const FormatSpec& s : list) out.push_back(std::u16string(1, char16_t(s.width)) + char16_t(s.depth));
        return out;
    };
    const auto original = entries(IcoDirectory(path));
    // Sorted only after SaveAsIco: the file keeps the order it was saved in, while the object in
    // memory now gives the order expected of the rewrite.
    icon.SortImages(FALSE);
    std::vector<FormatSpec> programOrder;
    for (int i = 0; i < icon.GetImageCount(); ++i)
        programOrder.push_back({icon.GetImage(i)->m_nWidth, icon.GetImage(i)->m_nHeight, DepthOf(*icon.GetImage(i))});
    // If the two orders were the same, a rewrite that did nothing would pass the last check.
    ASSERT_NE(original, entries(programOrder));
    Boxes boxes;
    RunBatchRewriteIcons(Paths({path}));
    EXPECT_EQ(entries(IcoDirectory(path)), entries(programOrder));
}

TEST(BatchConvertIcons, ConversionDialogsEnableRowsOnlyForTheCheckedChoice)
{
    DefaultSettings settings;
    PrepareDialogLook();
    for (bool toMac : {false, true}) {
        // the only-checked choice with no row: the error, then the dialog again with the values
        int* rows = toMac ? AppSettings.winToMacSelectedFormat : AppSettings.macToWinSelectedFormat;
        for (int i = 0; i < 18; ++i) rows[i] = 0;
        (toMac ? AppSettings.winToMacFilter : AppSettings.macToWinFilter) = 0;
        BOOL enabledBefore = TRUE, enabledAfter = FALSE, enabledAgain = FALSE;
        Boxes boxes;
        // The first time, the rows are disabled until the only-checked choice is clicked, and OK
        // without a row brings the message. The second time, that choice is still on, so the rows
        // are enabled from the start, and checking one lets OK through.
        DialogSteps script({
            [&](HWND d) {
                SaveDialogScreenshot(d, toMac ? "batch_win_to_mac_1497" : "batch_mac_to_win_1494");
                enabledBefore = IsWindowEnabled(GetDlgItem(d, IDC_BATCHCONV_ROW1 + 3));
                Click(d, IDC_BATCHCONV_ONLY);
                enabledAfter = IsWindowEnabled(GetDlgItem(d, IDC_BATCHCONV_ROW1 + 3));
                // Posted, so that the step returns before the dialog handles OK; if it were sent,
                // the message box would come up inside the step.
                PostMessageW(d, WM_COMMAND, IDOK, 0);
            },
            [&](HWND d) {
                enabledAgain = IsWindowEnabled(GetDlgItem(d, IDC_BATCHCONV_ROW1 + 3));
                Click(d, IDC_BATCHCONV_ROW1 + 3);
                PostMessageW(d, WM_COMMAND, IDOK, 0);
            },
        });
        EXPECT_TRUE(toMac ? AskWindowsToMacOptions(nullptr) : AskMacToWindowsOptions(nullptr));
        EXPECT_FALSE(enabledBefore);
        EXPECT_TRUE(enabledAfter);
        EXPECT_TRUE(enabledAgain);
        EXPECT_EQ(boxes.Texts(), (std::vector<u16>{LoadString16(IDS_BATCH_SELECT_ONE_FORMAT)}));
        EXPECT_EQ(toMac ? AppSettings.winToMacFilter : AppSettings.macToWinFilter, 1);
        EXPECT_EQ(rows[3], 1);
        // The neighbour stays off, which shows that the control at offset 3 belongs to index 3 and
        // not to the one before it.
        EXPECT_EQ(rows[2], 0);
    }
}

TEST(BatchConvertIcons, NormalizeDialogWantsARowOfEachKindAndStoresItsKeys)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchNormalizeDialog");
    PrepareDialogLook();
    Boxes boxes;
    // Sets count checks from index first: (0, 29) covers the Windows rows and (29, 19) the Mac
    // rows, 48 together. BM_SETCHECK changes the state without the notification a click would
    // send.
    auto setGroup = [](HWND d, int first, int count, bool on) {
        for (int i = first; i < first + count; ++i)
            SendDlgItemMessageW(d, IDC_BATCHNORM_ROW1 + i, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    };
    DialogSteps script({
        [&](HWND d) {
            SaveDialogScreenshot(d, "batch_normalize_1499");
            // No Windows row is left, so OK is refused with the first message. The new-name choice
            // made here has to survive two refusals to be stored as 1.
            setGroup(d, 0, 29, false);
            Click(d, IDC_BATCHNORM_NEWNAME);
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        },
        [&](HWND d) {
            SendDlgItemMessageW(d, IDC_BATCHNORM_ROW1 + 1, BM_SETCHECK, BST_CHECKED, 0);
            // Now a Windows row is on but no Mac row, which brings the second message.
            setGroup(d, 29, 19, false);
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        },
        [&](HWND d) {
            // Index 47 is the last Mac row. Index 1 is still checked from the step before, so each
            // kind has a row and OK is accepted.
            SendDlgItemMessageW(d, IDC_BATCHNORM_ROW1 + 47, BM_SETCHECK, BST_CHECKED, 0);
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        },
    });
    BatchNormalizeOptions options;
    EXPECT_TRUE(AskNormalizeOptions(nullptr, options));
    EXPECT_EQ(boxes.Texts(), (std::vector<u16>{LoadString16(IDS_BATCH_SELECT_WINDOWS_ROW), LoadString16(IDS_BATCH_SELECT_MAC_ROW)}));
    // A second object, filled by reading the options again, so the checks cover what OK stored and
    // not what the dialog returned in options.
    BatchNormalizeOptions stored;
    ReadBatchNormalizeOptions(stored);
    EXPECT_EQ(stored.writeOption, 1);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(stored.rows[i], i == 1 || i == 47 ? 1 : 0) << "row " << i + 1;
}
