// Image files written from icons and pictures merged with a fixed image.
#include "tests/batch/BatchTestSupport.h"
#include "tests/support/RadioGroup.h"
#include "batch/BatchImages.h"
#include "common/PathUtils.h"
#include "fx/WinApp.h"
#include "image/codecs/ExportOptions.h"
#include "image/codecs/ImageLibrary.h"
#include "resources/batch_ids.h"
#include "resources/shelldialogs_ids.h"
#include <algorithm>

using namespace batchtest;

namespace {

// Red opaque pixels with a transparent top-left 4x4 corner.
uint32_t RedWithHole(int x, int y) { return (x < 4 && y < 4) ? 0u : 0xFFFF0000u; }

// This writes to the profile of the current application object, so the tests that use it set up
// their TestProfileApp first.
void SetProfileInt(LPCWSTR key, int value) { AfxGetApp()->WriteProfileInt(u"specs", key, value); }

}  // namespace

// The table goes from dialog indexes to an image. Size index 9 means 32 pixels and 8 means 48,
// while depth index 2 selects the 8-bit image and 0 the 32-bit one. In gap.ico the sizes 64 and 32
// are equally far from 48, so the order inside the icon decides.
TEST(BatchImages, TheChosenSizeAndDepthPickTheNearestImage)
{
    const u16 folder = FreshFolder(u"images_pick");
    ASSERT_TRUE(WriteIcon(folder + u"\\two.ico", {{32, 32, 8}, {32, 32, 32}}));
    ASSERT_TRUE(WriteIcon(folder + u"\\gap.ico", {{64, 64, 8}, {32, 32, 8}}));
    struct Case {
        const char16_t* file;
        int sizeIndex, depthIndex;
        FormatSpec expected;
    } cases[] = {
        {u"\\two.ico", 9, 2, {32, 32, 8}},
        {u"\\two.ico", 9, 0, {32, 32, 32}},
        {u"\\gap.ico", 8, 2, {0, 0, 8}},   // 48: both 32 away, the first in the icon wins
    };
    for (const Case& c : cases) {
        CObArray icons;
        LoadIcoFile(CString((folder + c.file).c_str()), icons);
        ASSERT_EQ(icons.GetSize(), 1);
        auto* icon = static_cast<CIconGroup*>(icons.GetAt(0));
        const int index = icon->FindNearestImage(IconToImageSize(c.sizeIndex), IconToImageDepthClass(c.depthIndex));
        // A negative index would mean that nothing was found, and GetImage is called with the
        // index right below.
        ASSERT_GE(index, 0);
        // A width of 0 in the table marks the tie, where the position in the icon is checked and
        // not the width.
        if (c.expected.width) {
            EXPECT_EQ(icon->GetImage(index)->m_nWidth, c.expected.width);
        } else {
            EXPECT_EQ(index, 0);
        }
        EXPECT_EQ(DepthOf(*icon->GetImage(index)), c.expected.depth) << c.sizeIndex << "/" << c.depthIndex;
        // The array does not own the group, so it is deleted at the end of the case.
        delete icon;
    }
}

// The picture takes the icon's name without a trailing number, so "logo (3).ico" gives logo.png.
// When the name is taken, a number is added instead of overwriting. The .tbf file of three bytes
// yields no picture and must not stop the other two.
TEST(BatchImages, PicturesFromIconsTakeFreeNamesBesideTheIcon)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"images_names");
    ASSERT_TRUE(WriteIcon(folder + u"\\x.ico", {{32, 32, 32}}));
    ASSERT_TRUE(WriteIcon(folder + u"\\logo (3).ico", {{32, 32, 32}}));
    WriteFileBytes(folder + u"\\bar.tbf", "TBF", 3);
    IconToImageOptions options;
    options.sizeIndex = 9;
    Boxes boxes;
    RunBatchImagesFromIcons(Paths({folder + u"\\x.ico", folder + u"\\logo (3).ico", folder + u"\\bar.tbf"}), options);
    // The second run finds x.png from the first one and has to move on to "x (2).png".
    RunBatchImagesFromIcons(Paths({folder + u"\\x.ico"}), options);
    EXPECT_EQ(Loaded(folder + u"\\x.png").GetWidth(), 32);
    EXPECT_EQ(Loaded(folder + u"\\x (2).png").GetWidth(), 32);
    EXPECT_TRUE(FileExists(folder + u"\\logo.png"));
    EXPECT_FALSE(FileExists(folder + u"\\bar.png"));
}

TEST(BatchImages, AllSizesInAllFormatsGoIntoFormatAndSizeFolders)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchImagesAll");
    const u16 folder = FreshFolder(u"images_all");
    // (the JPEG 2000 writer cannot encode pictures below 32 pixels: its resolution levels need them)
    ASSERT_TRUE(WriteIcon(folder + u"\\name.ico", {{32, 32, 32}, {64, 64, 32}}));
    IconToImageOptions options;
    // Size index 12 is the entry for all sizes, so one picture is written per image of the icon
    // and sorted into size folders.
    options.sizeIndex = 12;
    options.allFormats = 1;
    Boxes boxes;
    RunBatchImagesFromIcons(Paths({folder + u"\\name.ico"}), options);
    int files = 0;
    for (const char16_t* format : {u"png", u"psd", u"bmp", u"gif", u"jp2"})
        for (const char16_t* size : {u"32x32", u"64x64"}) {
            // The folder carries the format's name with a capital first letter, so the path for
            // the first pair is Png\32x32\name.png.
            std::u16string sub = format;
            sub[0] = static_cast<char16_t>(sub[0] - u'a' + u'A');
            const u16 path = folder + u"\\" + sub + u"\\" + size + u"\\name." + format;
            EXPECT_TRUE(FileExists(path)) << Narrow(path);
            files += FileExists(path);
        }
    // Five formats times two sizes make ten files.
    EXPECT_EQ(files, 10);
    EXPECT_TRUE(boxes.Texts().empty());
}

// The same icon is written in four formats with the transparency removed. PNG loses its alpha
// channel and shows white in the hole, while PSD keeps 32 bits and the hole. An independent reader
// then confirms that the files can be opened outside this program.
TEST(BatchImages, RemovedTransparencyFlattensExceptInPsd)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchImagesFlat");
    const u16 folder = FreshFolder(u"images_flat");
    CObArray formats;
    auto* f = new CIconObject(32, 32, 32, 0, TRUE, FALSE);
    HGLOBAL picture = Picture(32, 32, 32, RedWithHole);
    f->SetFromDib(picture, FALSE, FALSE, -1);
    GlobalFree(picture);
    formats.Add(f);
    ASSERT_TRUE(WriteIcoFile(CString((folder + u"\\hole.ico").c_str()), formats));
    delete f;
    IconToImageOptions options;
    options.sizeIndex = 9;
    options.removeTransparency = 1;
    Boxes boxes;
    // Format 0 is PNG and 1 is PSD. The second loop further down adds 2 for BMP and 3 for GIF.
    for (int format : {0, 1}) {
        options.format = format;
        RunBatchImagesFromIcons(Paths({folder + u"\\hole.ico"}), options);
    }
    const CDIB png = Loaded(folder + u"\\hole.png");
    ASSERT_FALSE(png.IsEmpty());
    EXPECT_EQ(png.GetBitCount(), 24);
    // (1, 1) lies inside the 4x4 hole and takes the background, which is white by default. (10,
    // 10) lies outside it and must stay pure red.
    EXPECT_EQ(PixelOf(png, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(PixelOf(png, 10, 10), 0xFFFF0000u);
    const CDIB psd = Loaded(folder + u"\\hole.psd");
    ASSERT_EQ(psd.GetBitCount(), 32);
    // Just the alpha byte is checked, because the colour under a fully transparent pixel carries
    // no meaning.
    EXPECT_EQ(PixelOf(psd, 1, 1) >> 24, 0u);
    EXPECT_EQ(PixelOf(psd, 10, 10), 0xFFFF0000u);

    // Pillow reads every format with the expected size and pixels
    for (int format : {2, 3}) {
        options.format = format;
        RunBatchImagesFromIcons(Paths({folder + u"\\hole.ico"}), options);
    }
    const char script[] =
        "import sys\nfrom PIL import Image\nfor n in sys.argv[1:]:\n"
        "    im = Image.open(n).convert('RGBA')\n    print(n.rsplit('.', 1)[1], im.size[0], im.size[1], im.getpixel((10, 10)))\n";
    // The size is reduced by one so that the terminating zero of the literal does not end up in
    // the script.
    WriteFileBytes(folder + u"\\read.py", script, sizeof script - 1);
    // Dropping the drive letter and colon and turning the backslashes round makes a path the Linux
    // interpreter can open. This relies on the test folder lying on a drive that maps the Linux
    // root.
    std::string unixFolder = Narrow(folder.substr(2));
    std::replace(unixFolder.begin(), unixFolder.end(), '\\', '/');
    // Three pictures are named in the command itself, and the GIF goes in as the second argument.
    // The listing is expected to have a line for it too.
    const std::string listing = RunLinuxReader("/usr/bin/python3 " + unixFolder + "/read.py " + unixFolder + "/hole.png " + unixFolder +
                                                   "/hole.psd " + unixFolder + "/hole.bmp",
                                               folder + u"\\hole.gif");
    // A line holds the extension, the width, the height and the RGBA value at (10, 10). That pixel
    // is outside the hole, so the expected colour is the same for all four files.
    for (const char* line : {"png 32 32 (255, 0, 0, 255)", "psd 32 32 (255, 0, 0, 255)", "bmp 32 32 (255, 0, 0, 255)", "gif 32 32 (255, 0, 0, 255)"})
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
}

TEST(BatchImages, OnlyCursorsAndPicturesSayNoIconAndTheSettingsAreStored)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchImagesDialog");
    PrepareDialogLook();
    const u16 folder = FreshFolder(u"images_dialog");
    ASSERT_TRUE(SavePicture(folder + u"\\p.png", 8, 8, 24));
    WriteFileBytes(folder + u"\\c.cur", "x", 1);
    {
        Boxes boxes;
        // No dialog steps are set up here, because the message has to come before the options are
        // asked for.
        BatchImagesFromIcons(Paths({folder + u"\\p.png", folder + u"\\c.cur"}), nullptr);
        EXPECT_EQ(boxes.Texts(), std::vector<u16>{LoadString16(IDS_BATCH_NO_ICON)});
    }
    ASSERT_TRUE(WriteIcon(folder + u"\\i.ico", {{16, 16, 32}}));
    DialogSteps steps({[](HWND d) {
        SaveDialogScreenshot(d, "batch_images_from_icons_1420");
        // The depth radios start at id 5843, so adding 1 picks the entry that is stored as depth
        // index 1.
        SendDlgItemMessageW(d, 5843 + 1, BM_CLICK, 0, 0);       // 24 bits
        SendDlgItemMessageW(d, 5855, BM_CLICK, 0, 0);           // 16 pixels
        SendDlgItemMessageW(d, IDC_TOIMAGES_REMOVE, BM_CLICK, 0, 0);
        PostMessageW(d, WM_COMMAND, IDOK, 0);
    }});
    Boxes boxes;
    BatchImagesFromIcons(Paths({folder + u"\\i.ico"}), nullptr);
    IconToImageOptions stored;
    ReadIconToImageOptions(stored);
    EXPECT_EQ(stored.depthIndex, 1);
    // The stored size is the position within the group and cannot be worked out from the control
    // id: 5855 is stored as 11, although the group passed to the radio helpers below starts at
    // 5860.
    EXPECT_EQ(stored.sizeIndex, 11);
    EXPECT_EQ(stored.removeTransparency, 1);
    EXPECT_EQ(stored.background, RGB(255, 255, 255));
    // The colour is stored as decimal text in its own section, and white is 0xFFFFFF = 16777215.
    // The "?" fallback would show up if the entry were missing.
    EXPECT_EQ(u16(AfxGetApp()->GetProfileString(u"colors", u"BatchIconToImageTransparent", u"?").GetString()), u"16777215");
    EXPECT_EQ(Loaded(folder + u"\\i.png").GetBitCount(), 24);
}

// GIF options are asked for once per icon, JPEG 2000 options once for the whole run. Cancelling at
// b.ico must also leave a.ico without a file, so nothing may be written until the last question
// has been answered.
TEST(BatchImages, TheGifOptimizerComesPerIconAndItsCancelWritesNothing)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchImagesGif");
    PrepareDialogLook();
    const u16 folder = FreshFolder(u"images_gif");
    ASSERT_TRUE(WriteIcon(folder + u"\\a.ico", {{32, 32, 32}}));
    ASSERT_TRUE(WriteIcon(folder + u"\\b.ico", {{32, 32, 32}}));
    // The dialog takes its first values from the profile, so format 3 (GIF) and size index 9 (32
    // pixels) are in force when the step merely presses OK.
    SetProfileInt(u"BatchIconToImageFormat", 3);
    SetProfileInt(u"BatchIconToImageSize", 9);
    std::vector<u16> captions;
    // Both steps record the caption before they answer, so the number of captions is the number of
    // dialogs that were shown.
    auto ok = [&](HWND d) {
        captions.push_back(DialogCaption(d));
        PostMessageW(d, WM_COMMAND, IDOK, 0);
    };
    auto cancel = [&](HWND d) {
        captions.push_back(DialogCaption(d));
        PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    };
    Boxes boxes;
    {
        DialogSteps steps({ok, ok, cancel});   // options, GIF for a.ico, GIF for b.ico cancelled
        BatchImagesFromIcons(Paths({folder + u"\\a.ico", folder + u"\\b.ico"}), nullptr);
    }
    // Three dialogs came: the options, then the GIF question for a.ico and the one for b.ico.
    EXPECT_EQ(captions.size(), 3u);
    EXPECT_FALSE(FileExists(folder + u"\\a.gif"));
    // JPEG 2000: the optimizer once for both icons
    SetProfileInt(u"BatchIconToImageFormat", 4);
    // The captions of the GIF run are dropped so that the next count covers the JPEG 2000 run
    // alone.
    captions.clear();
    {
        DialogSteps steps({ok, ok});
        BatchImagesFromIcons(Paths({folder + u"\\a.ico", folder + u"\\b.ico"}), nullptr);
    }
    // One options dialog and one optimizer serve both icons, where GIF needed a question for each.
    EXPECT_EQ(captions.size(), 2u);
    EXPECT_TRUE(FileExists(folder + u"\\a.jp2"));
    EXPECT_TRUE(FileExists(folder + u"\\b.jp2"));
}

// The compression settings are read from the profile when a file is written, so they are changed
// between two writes of the same picture. The busy pattern gives the lossy coder something to
// save.
TEST(BatchImages, Jpeg2000LossyIsSmallerAndLosslessIsExact)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchImagesJp2");
    const u16 folder = FreshFolder(u"images_jp2");
    const u16 lossless = folder + u"\\lossless.jp2", lossy = folder + u"\\lossy.jp2";
    CDIB picture;
    // The masks keep red and green within a byte. Blue needs none, since y reaches 63 and 63 * 4
    // is 252.
    picture.SetDib(Picture(64, 64, 24, [](int x, int y) { return 0xFF000000u | ((x * 37 + y * 11) & 255) << 16 | ((x * y) & 255) << 8 | (y * 4); }));
    AfxGetApp()->WriteProfileInt(u"specs", u"Jp2SaveOptionLossyCompression", 0);
    ASSERT_TRUE(WriteBatchImage(picture, 4, lossless.c_str()));
    AfxGetApp()->WriteProfileInt(u"specs", u"Jp2SaveOptionLossyCompression", 1);
    AfxGetApp()->WriteProfileInt(u"specs", u"Jp2SaveOptionCompression", 10);
    // This pins the step from the stored settings to the encoder's rate: lossy with a compression
    // of 10 gives 42.
    EXPECT_DOUBLE_EQ(Jp2RateFromOptions(1, 10), 42.0);
    ASSERT_TRUE(WriteBatchImage(picture, 4, lossy.c_str()));
    std::vector<BYTE> a, b;
    ASSERT_TRUE(ReadFileBytes(lossless, a));
    ASSERT_TRUE(ReadFileBytes(lossy, b));
    // The lossy file must be smaller than a quarter of the lossless one, a margin that a setting
    // without effect would not reach.
    EXPECT_LT(b.size() * 4, a.size());
    const CDIB back = Loaded(lossless);
    ASSERT_EQ(back.GetWidth(), 64);
    // Steps of 7 and 5 sample the picture rather than compare all 4096 pixels. The alpha byte is
    // masked out, as the source has 24 bits.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5) EXPECT_EQ(PixelOf(back, x, y) & 0xFFFFFF, PixelOf(picture, x, y) & 0xFFFFFF) << x << "," << y;
}

TEST(BatchImages, Jpeg2000OfPicturesUnderThirtyTwoPixelsIsWrittenPixelForPixel)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchImagesJp2Small");
    const u16 folder = FreshFolder(u"images_jp2_small");
    // sides under 32 pixels get fewer resolution levels; 32 and more keep the usual six
    const SIZE sizes[] = {{1, 1}, {16, 16}, {31, 64}, {64, 31}, {32, 32}};
    for (const SIZE& size : sizes) {
        // The trace adds the size to failure messages in this pass, including those from checks
        // that print nothing of their own.
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        CDIB picture;
        picture.SetDib(Picture(size.cx, size.cy, 24, Gradient));
        const u16 path = folder + u"\\direct.jp2";
        // All sizes share one path. Deleting the previous file first keeps an old picture from
        // passing for the new one when a write produces nothing.
        DeleteFileW(path.c_str());
        ASSERT_TRUE(WriteBatchImage(picture, 4, path.c_str()));
        const CDIB back = Loaded(path);
        ASSERT_EQ(back.GetWidth(), size.cx);
        ASSERT_EQ(back.GetHeight(), size.cy);
        // A single wrong pixel ends the test here, which avoids thousands of failure lines for one
        // bad picture.
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) ASSERT_EQ(PixelOf(back, x, y) & 0xFFFFFF, PixelOf(picture, x, y) & 0xFFFFFF) << x << "," << y;
    }
    // through the command: every size of an icon in JPEG 2000, and no log to offer
    ASSERT_TRUE(WriteIcon(folder + u"\\name.ico", {{16, 16, 32}, {32, 32, 32}}));
    IconToImageOptions options;
    options.sizeIndex = 12;
    options.format = 4;
    Boxes boxes;
    RunBatchImagesFromIcons(Paths({folder + u"\\name.ico"}), options);
    // With one format chosen there is no format folder, just the size folder: 32x32\name.jp2
    // instead of Jp2\32x32\name.jp2.
    EXPECT_EQ(Loaded(folder + u"\\32x32\\name.jp2").GetWidth(), 32);
    EXPECT_EQ(Loaded(folder + u"\\16x16\\name.jp2").GetWidth(), 16);
    EXPECT_TRUE(boxes.LogOffers().empty());
}

// The position decides which name comes first when both are used, 0 for the fixed image and 1 for
// the source. Target 0 joins the names, 1 keeps the source's name and 2 keeps it inside a folder
// named after the fixed image. In all cases the format sets the extension.
TEST(BatchImages, MergeNamesBySideAndTarget)
{
    MergeOptions options;
    options.fixedImage = u"C:\\f\\Glass.png";
    struct Case {
        int position, target, format;
        const char16_t* expected;
    } cases[] = {
        {0, 0, 0, u"C:\\s\\Glass - Home.png"},
        {1, 0, 0, u"C:\\s\\Home - Glass.png"},
        {0, 1, 2, u"C:\\s\\Home.bmp"},
        {1, 2, 4, u"C:\\s\\Glass\\Home.jp2"},
    };
    for (const Case& c : cases) {
        options.position = c.position;
        options.target = c.target;
        options.format = c.format;
        EXPECT_EQ(u16(MergeOutputPath(u"C:\\s\\Home.png", options).GetString()), u16(c.expected));
    }
}

// The stages reuse one options object and change a few fields at a time, so a later stage depends
// on what the earlier ones left. The position also settles the size of the result, because the
// image at the back is the base.
TEST(BatchImages, MergeComposesOnTheBaseAndWrites)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchMerge");
    const u16 folder = FreshFolder(u"merge");
    const u16 glass = folder + u"\\Glass.png", home = folder + u"\\Home.png";
    // The hole here is 2x2 and the one in Home.png is 4x4. So (2, 2) is transparent in the source
    // but opaque blue in the fixed image, which makes the layer underneath visible in the check.
    ASSERT_TRUE(SavePicture(glass, 48, 48, 32, [](int x, int y) { return (x < 2 && y < 2) ? 0u : 0xFF0000FFu; }));
    ASSERT_TRUE(SavePicture(home, 32, 32, 32, RedWithHole));
    CDIB fixed = Loaded(glass);
    MergeOptions options;
    options.fixedImage = glass.c_str();
    Boxes boxes;
    // behind: the fixed image's size, the source in the top-left corner
    RunBatchMergeImages(Paths({home}), fixed, options);
    CDIB merged = Loaded(folder + u"\\Glass - Home.png");
    ASSERT_EQ(merged.GetWidth(), 48);
    EXPECT_EQ(PixelOf(merged, 2, 2), 0xFF0000FFu);   // the source's hole shows the fixed image
    EXPECT_EQ(PixelOf(merged, 10, 10), 0xFFFF0000u);
    // (40, 40) lies beyond the 32 pixels of the source, where nothing covers the fixed image.
    EXPECT_EQ(PixelOf(merged, 40, 40), 0xFF0000FFu);
    // in front: the source's size; resized to 64 x 64
    options.position = 1;
    // Without the resize the result would be 32 wide, the size of Home.png, which is now the base.
    options.resize = 1;
    options.width = options.height = 64;
    RunBatchMergeImages(Paths({home}), fixed, options);
    merged = Loaded(folder + u"\\Home - Glass.png");
    EXPECT_EQ(merged.GetWidth(), 64);
    EXPECT_EQ(merged.GetHeight(), 64);
    // removed transparency: over white, except in PSD
    options.resize = 0;
    options.removeTransparency = 1;
    options.position = 0;
    options.target = 2;
    const u16 holes = folder + u"\\Holes.png";
    // At 8x8 with a 2x2 hole, (1, 1) is transparent in both layers. That leaves the background to
    // show through, which the earlier pair was not used to check.
    ASSERT_TRUE(SavePicture(holes, 8, 8, 32, [](int x, int y) { return (x < 2 && y < 2) ? 0u : 0xFF00FF00u; }));
    CDIB holesImage = Loaded(holes);
    options.fixedImage = holes.c_str();
    RunBatchMergeImages(Paths({home}), holesImage, options);
    // The same merge is repeated as PSD, and the extension keeps it apart from Home.png in the
    // same folder.
    options.format = 1;
    RunBatchMergeImages(Paths({home}), holesImage, options);
    const CDIB flat = Loaded(folder + u"\\Holes\\Home.png");
    ASSERT_FALSE(flat.IsEmpty());
    EXPECT_EQ(flat.GetBitCount(), 24);
    EXPECT_EQ(PixelOf(flat, 1, 1), 0xFFFFFFFFu);
    const CDIB psd = Loaded(folder + u"\\Holes\\Home.psd");
    ASSERT_EQ(psd.GetBitCount(), 32);
    // The alpha must still be 0, since removing the transparency does not apply to PSD.
    EXPECT_EQ(PixelOf(psd, 1, 1) >> 24, 0u);
    // the same name replaces the source once the merged file is complete
    options = MergeOptions();
    options.fixedImage = glass.c_str();
    // With target 1 and the default PNG format, the output path is Home.png itself. Its width
    // going from 32 to 48 shows that the merged picture has taken the source's place.
    options.target = 1;
    RunBatchMergeImages(Paths({home}), fixed, options);
    EXPECT_EQ(Loaded(home).GetWidth(), 48);
    EXPECT_TRUE(boxes.Texts().empty());
}

// The dialog is confirmed with a fixed image that is either not set or present but unreadable.
// Both cases must end in the same message, without writing to the selected picture.
TEST(BatchImages, MergeWithoutAFixedImageSaysSoAndTouchesNothing)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchMergeNoFixed");
    PrepareDialogLook();
    const u16 folder = FreshFolder(u"merge_nofixed");
    ASSERT_TRUE(SavePicture(folder + u"\\Home.png", 8, 8, 32));
    WriteFileBytes(folder + u"\\broken.png", "nope", 4);
    std::vector<BYTE> before;
    // The bytes are kept for the comparison at the end, since a file written again with the same
    // picture could still differ.
    ReadFileBytes(folder + u"\\Home.png", before);
    for (const u16& fixed : {u16(), folder + u"\\broken.png"}) {
        AfxGetApp()->WriteProfileString(u"specs", u"BatchMergeImagesCommonImagePathname", fixed.c_str());
        // Target 1 is chosen on purpose: it writes to the source's own name, so a merge that went
        // ahead by mistake would alter Home.png.
        SetProfileInt(u"BatchMergeImagesTargetFilenameOption", 1);
        Boxes boxes;
        DialogSteps steps({[](HWND d) {
            SaveDialogScreenshot(d, "batch_merge_1510");
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        }});
        BatchMergeImages(Paths({folder + u"\\Home.png"}), nullptr);
        // The whole list is compared, so a second message would fail the check as well.
        EXPECT_EQ(boxes.Texts(), std::vector<u16>{LoadString16(IDS_BATCH_IMAGE_LOAD_FAILED)}) << Narrow(fixed);
    }
    std::vector<BYTE> after;
    ReadFileBytes(folder + u"\\Home.png", after);
    EXPECT_EQ(before, after);
}

namespace {

// These are the ids of the first radio button in the depth and size groups, from which the radio
// helpers find the rest.
constexpr int kDepthGroup = 5843, kSizeGroup = 5860;

}  // namespace

// Every choice of the images-from-icons dialog, each set to its last entry (the size "all
// sizes" among them), is stored by OK, read back as it was chosen and shown again by the next
// opening of the dialog.
TEST(BatchImages, EveryStoredChoiceOfTheImagesDialogComesBackAsChosen)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchImagesRoundTrip");
    PrepareDialogLook();
    const u16 folder = FreshFolder(u"images_roundtrip");
    ASSERT_TRUE(WriteIcon(folder + u"\\i.ico", {{16, 16, 32}}));
    int formats = 0;
    {
        DialogSteps steps({[&formats](HWND d) {
            ClickOtherRadio(d, kDepthGroup);
            ClickOtherRadio(d, kSizeGroup);
            // The number of formats is read from the combo box itself, so the last entry is still
            // the one chosen when the list grows.
            formats = static_cast<int>(SendDlgItemMessageW(d, IDC_TOIMAGES_FORMAT, CB_GETCOUNT, 0, 0));
            SendDlgItemMessageW(d, IDC_TOIMAGES_FORMAT, CB_SETCURSEL, formats - 1, 0);
            SendDlgItemMessageW(d, IDC_TOIMAGES_REMOVE, BM_CLICK, 0, 0);
            SendDlgItemMessageW(d, IDC_TOIMAGES_ALLFORMATS, BM_CLICK, 0, 0);
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        }});
        Boxes boxes;
        BatchImagesFromIcons(Paths({folder + u"\\i.ico"}), nullptr);
    }
    // With a single format the last entry would also be the first, and the round trip would prove
    // nothing.
    ASSERT_GT(formats, 1);
    IconToImageOptions stored;
    ReadIconToImageOptions(stored);
    EXPECT_EQ(stored.depthIndex, 4);
    EXPECT_EQ(stored.sizeIndex, 12) << "all sizes";
    // Size 0 is how "all sizes" reaches the code that picks images, as no real image has that
    // width.
    EXPECT_EQ(IconToImageSize(stored.sizeIndex), 0) << "all sizes";
    EXPECT_EQ(stored.format, formats - 1);
    EXPECT_EQ(stored.removeTransparency, 1);
    EXPECT_EQ(stored.allFormats, 1);

    // The starting values differ from all the expected ones, so the checks fail if the second
    // dialog never opens.
    int depthShown = -1, sizeShown = -1, formatShown = -1;
    UINT removeShown = 0, allShown = 0;
    {
        DialogSteps steps({[&](HWND d) {
            depthShown = CheckedRadioIndex(d, kDepthGroup);
            sizeShown = CheckedRadioIndex(d, kSizeGroup);
            formatShown = static_cast<int>(SendDlgItemMessageW(d, IDC_TOIMAGES_FORMAT, CB_GETCURSEL, 0, 0));
            removeShown = IsDlgButtonChecked(d, IDC_TOIMAGES_REMOVE);
            allShown = IsDlgButtonChecked(d, IDC_TOIMAGES_ALLFORMATS);
            // Cancelling keeps this opening a pure look at the stored values, with nothing written
            // again.
            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        }});
        Boxes boxes;
        BatchImagesFromIcons(Paths({folder + u"\\i.ico"}), nullptr);
    }
    EXPECT_EQ(depthShown, 4);
    EXPECT_EQ(sizeShown, 12);
    EXPECT_EQ(formatShown, formats - 1);
    EXPECT_EQ(removeShown, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(allShown, static_cast<UINT>(BST_CHECKED));
}

// The merge settings: every field at a value other than its default is read back as written.
TEST(BatchImages, EveryStoredMergeSettingComesBackAsWritten)
{
    TestProfileApp profile(u"BatchMergeRoundTrip");
    MergeOptions written;
    written.fixedImage = u"C:\\pictures\\frame.png";
    written.position = 1;
    written.target = 2;
    // The last valid format index follows the constant, so the test keeps using the far end of the
    // range when a format is added.
    written.format = kBatchImageFormats - 1;
    written.removeTransparency = 1;
    // Three different channel values would reveal red and blue being swapped on the way through
    // the profile.
    written.background = RGB(12, 34, 56);
    written.resize = 1;
    // Width and height differ from each other, so storing one under the other's key would be
    // noticed.
    written.width = 77;
    written.height = 55;
    written.square = 0;
    WriteMergeOptions(written);
    // A fresh object is filled, so a field that the reader skips shows its default and not the
    // value just written.
    MergeOptions read;
    ReadMergeOptions(read);
    EXPECT_EQ(u16(read.fixedImage.GetString()), u16(written.fixedImage.GetString()));
    EXPECT_EQ(read.position, written.position);
    EXPECT_EQ(read.target, written.target);
    EXPECT_EQ(read.format, written.format);
    EXPECT_EQ(read.removeTransparency, written.removeTransparency);
    EXPECT_EQ(read.background, written.background);
    EXPECT_EQ(read.resize, written.resize);
    EXPECT_EQ(read.width, written.width);
    EXPECT_EQ(read.height, written.height);
    EXPECT_EQ(read.square, written.square);
}
