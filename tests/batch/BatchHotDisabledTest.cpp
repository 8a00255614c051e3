// Hot and disabled versions of pictures and icons, and the per-size bitmaps of icon images.
#include "tests/batch/BatchTestSupport.h"
#include "batch/BatchHotDisabled.h"
#include "common/PathUtils.h"
#include "resources/batch_ids.h"
#include <algorithm>

using namespace batchtest;

namespace {

// The 32-bit image of the given width of an ICO (or Mac file), rendered with alpha.
CDIB IconImage(const u16& path, int width, bool mac, bool* png = nullptr, int depth = 32)
{
    // The loaders fill the array with groups that belong to this function, which deletes them
    // before it returns.
    CObArray icons;
    if (mac)
        LoadMacIconFile(CString(path.c_str()), icons);
    else
        LoadIcoFile(CString(path.c_str()), icons);
    // This stays empty when nothing loads or no image matches, which callers test with IsEmpty
    // before they trust a pixel.
    CDIB dib;
    if (icons.GetSize()) {
        // Just the first icon of the file is searched, although the array can hold more.
        auto* icon = static_cast<CIconGroup*>(icons.GetAt(0));
        for (int i = 0; i < icon->GetImageCount(); ++i) {
            const CQvIcon* image = icon->GetImage(i);
            // Width and depth must both match, and the first match wins. The height is not
            // compared.
            if (image->m_nWidth != width || DepthOf(*image) != depth) continue;
            // This is written on a match alone. Without one, the caller's variable keeps the value
            // it had.
            if (png) *png = image->m_bPngCompressed != 0;
            CIconObject format(*image, mac);
            format.ExportToDib(dib, TRUE);
            break;
        }
    }
    // CObArray stores bare pointers and does not delete what they point to, so the groups are
    // freed one by one.
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    return dib;
}

// Channel values in a row of pixels: grey levels v at x = index.
uint32_t Grey(int v) { return 0xFF000000u | (v << 16) | (v << 8) | v; }

}  // namespace

TEST(BatchHotDisabled, OutputPathsByOption)
{
    CString hot, disabled;
    HotDisabledOutputPaths(u"C:\\p\\Save.PNG", 0, hot, disabled);
    EXPECT_EQ(u16(hot.GetString()), u"C:\\p\\Save_hot.png");
    EXPECT_EQ(u16(disabled.GetString()), u"C:\\p\\Save_disabled.png");
    HotDisabledOutputPaths(u"C:\\p\\Save.PNG", 1, hot, disabled);
    EXPECT_EQ(u16(hot.GetString()), u"C:\\p\\Hot\\Save.PNG");
    EXPECT_EQ(u16(disabled.GetString()), u"C:\\p\\Disabled\\Save.PNG");
}

// The same source goes through both naming options, so the pixel checks below run over the
// suffixed file and the subfolder file alike. The looks must not depend on where the result is
// written.
TEST(BatchHotDisabled, PictureVersionsReplaceReadOnlyFilesWithTheLooks)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"hot_pictures");
    const u16 source = folder + u"\\Save.PNG";
    // grey levels 50, 140, 230 and black, no key colour (the first stored pixel is grey)
    const int levels[] = {50, 140, 230, 0};
    // The picture is one row of four pixels, and x picks the grey level, so the column numbers in
    // the checks below are indexes into levels.
    ASSERT_TRUE(SavePicture(source, 4, 1, 24, [&](int x, int) { return Grey(levels[x]); }));
    // This stands for an earlier result. Being read-only it would block a plain overwrite, yet the
    // run has to replace it without a message.
    WriteFileBytes(folder + u"\\Save_hot.png", "old", 3);
    SetFileAttributesW((folder + u"\\Save_hot.png").c_str(), FILE_ATTRIBUTE_READONLY);
    Boxes boxes;
    RunBatchHotDisabled(Paths({source}), 0);
    RunBatchHotDisabled(Paths({source}), 1);
    for (const char16_t* hotName : {u"\\Save_hot.png", u"\\Hot\\Save.PNG"}) {
        const CDIB hot = Loaded(folder + hotName);
        ASSERT_FALSE(hot.IsEmpty()) << Narrow(hotName);
        // The hot look pulls the greys apart: 50 falls to 0, 140 becomes 128 and 230 rises to 255.
        // The mask drops the alpha byte so that colour alone is compared.
        EXPECT_EQ(PixelOf(hot, 0, 0) & 0xFFFFFF, Grey(0) & 0xFFFFFF);
        EXPECT_EQ(PixelOf(hot, 1, 0) & 0xFFFFFF, Grey(128) & 0xFFFFFF);
        EXPECT_EQ(PixelOf(hot, 2, 0) & 0xFFFFFF, Grey(255) & 0xFFFFFF);
    }
    for (const char16_t* disabledName : {u"\\Save_disabled.png", u"\\Disabled\\Save.PNG"}) {
        const CDIB disabled = Loaded(folder + disabledName);
        ASSERT_FALSE(disabled.IsEmpty()) << Narrow(disabledName);
        // The disabled look lightens instead: the black pixel in column 3 comes out as grey 107.
        EXPECT_EQ(PixelOf(disabled, 3, 0) & 0xFFFFFF, Grey(107) & 0xFFFFFF);
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

// Magenta, green and cyan count as key colours when they fill the first stored pixel, and grey
// does not. A bottom-up bitmap stores its last row first, so that pixel is the bottom left one, at
// y = 1 in these two-row pictures.
TEST(BatchHotDisabled, AKeyColourInTheFirstStoredPixelIsKept)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"hot_key");
    struct Case {
        uint32_t bottomLeft;
        bool keyed;
    } cases[] = {{0xFFFF00FF, true}, {0xFF00FF00, true}, {0xFF00FFFF, true}, {0xFF808080, false}};
    int n = 0;
    for (const Case& c : cases) {
        // n moves on here, so the number printed by a failing check is one higher than the digit
        // in the file name: k0.bmp reports as 1.
        const u16 source = folder + u"\\k" + std::u16string(1, u'0' + n++) + u".bmp";
        // bottom row: the candidate key, then a pixel of it again and a white one (white stays
        // white in both looks, keyed or not)
        ASSERT_TRUE(SavePicture(source, 3, 2, 24, [&](int x, int y) { return y == 1 ? (x == 2 ? 0xFFFFFFFFu : c.bottomLeft) : Grey(90); }));
        Boxes boxes;
        RunBatchHotDisabled(Paths({source}), 0);
        const u16 stem = source.substr(0, source.size() - 4);
        const CDIB hot = Loaded(stem + u"_hot.bmp"), disabled = Loaded(stem + u"_disabled.bmp");
        ASSERT_FALSE(hot.IsEmpty());
        ASSERT_FALSE(disabled.IsEmpty());
        // Pixel (1, 1) repeats the candidate colour away from the corner. A key must come through
        // unchanged, while the grey 0x808080 must be altered by both looks, which is why equality
        // is compared with the flag.
        EXPECT_EQ(PixelOf(hot, 1, 1) == c.bottomLeft, c.keyed) << n;
        EXPECT_EQ(PixelOf(disabled, 1, 1) == c.bottomLeft, c.keyed) << n;
        EXPECT_EQ(PixelOf(hot, 2, 1), 0xFFFFFFFFu);
        EXPECT_EQ(PixelOf(disabled, 2, 1), 0xFFFFFFFFu);
    }
}

// An ICO and an ICNS file with the same three images go through one run. The 32-bit images must
// change, the 8-bit one must not, the 256 pixel image must stay PNG compressed and the output must
// keep the container of its source.
TEST(BatchHotDisabled, IconVersionsChangeOnlyAlphaImagesAndKeepTheMacFormat)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"hot_icons");
    // black 32-bit images at 32 and 256 pixels, and an 8-bit image
    auto writeBlack = [](const u16& path, bool mac) {
        CObArray formats;
        for (FormatSpec s : {FormatSpec{256, 256, 32}, FormatSpec{32, 32, 32}, FormatSpec{32, 32, 8}}) {
            // The alpha flag is set for the 32-bit formats alone. The 8-bit format is still filled
            // from a 32-bit picture, so SetFromDib has to bring it to the format's depth.
            auto* f = new CIconObject(s.depth, s.width, s.height, 0, s.depth == 32, mac);
            HGLOBAL picture = Picture(s.width, s.height, 32, [](int, int) { return 0xFF000000u; });
            f->SetFromDib(picture, mac, FALSE, -1);
            // The picture handle stays with the caller after SetFromDib, so it is freed once per
            // format.
            GlobalFree(picture);
            formats.Add(f);
        }
        const BOOL ok = mac ? WriteMacIconFile(CString(path.c_str()), formats) : WriteIcoFile(CString(path.c_str()), formats);
        // The writers do not take over the objects in the array, so they are deleted here whether
        // or not the write succeeded.
        for (INT_PTR i = 0; i < formats.GetSize(); ++i) delete static_cast<CIconObject*>(formats.GetAt(i));
        return ok;
    };
    ASSERT_TRUE(writeBlack(folder + u"\\tool.ico", false));
    ASSERT_TRUE(writeBlack(folder + u"\\tool.icns", true));
    Boxes boxes;
    RunBatchHotDisabled(Paths({folder + u"\\tool.ico", folder + u"\\tool.icns"}), 0);
    bool png = false;
    CDIB disabled = IconImage(folder + u"\\tool_disabled.ico", 32, false);
    ASSERT_FALSE(disabled.IsEmpty());
    // Opaque black turns into grey 127 with its alpha still 255. This differs from the 107
    // expected for a 24-bit picture, so the two paths need their own numbers.
    EXPECT_EQ(PixelOf(disabled, 5, 5), Grey(127));
    // This call is made for the png flag, and the returned bitmap is dropped.
    IconImage(folder + u"\\tool_hot.ico", 256, false, &png);
    EXPECT_TRUE(png);
    IconImage(folder + u"\\tool_disabled.ico", 256, false, &png);
    EXPECT_TRUE(png);
    // the 8-bit image is as it was
    EXPECT_EQ(PixelOf(IconImage(folder + u"\\tool_disabled.ico", 32, false, nullptr, 8), 5, 5) & 0xFFFFFF, 0u);
    // the Mac file's versions are Mac files
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(folder + u"\\tool_disabled.icns", bytes));
    // At least four bytes must be there before the signature is cut out, or the iterator would run
    // past the end.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "icns");
    EXPECT_EQ(PixelOf(IconImage(folder + u"\\tool_disabled.icns", 32, true), 5, 5), Grey(127));
    EXPECT_TRUE(boxes.Texts().empty());
}

// Neither source can be loaded, one being a picture by its extension and the other a .tbf file.
// Older results must survive, so an existing version may not be removed or emptied before its
// source has loaded. Both names belong in one log, not in a message per file.
TEST(BatchHotDisabled, ASourceThatDoesNotLoadLeavesOlderVersions)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"hot_unreadable");
    WriteFileBytes(folder + u"\\bad.png", "not a png", 9);
    WriteFileBytes(folder + u"\\bad_hot.png", "older", 5);
    WriteFileBytes(folder + u"\\bar.tbf", "TBF", 3);
    WriteFileBytes(folder + u"\\bar_hot.tbf", "older", 5);
    Boxes boxes;
    RunBatchHotDisabled(Paths({folder + u"\\bad.png", folder + u"\\bar.tbf"}), 0);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(folder + u"\\bad_hot.png", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "older");
    ASSERT_TRUE(ReadFileBytes(folder + u"\\bar_hot.tbf", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "older");
    ASSERT_EQ(boxes.LogOffers().size(), 1u);
    EXPECT_NE(boxes.LogOffers()[0].find(u"bad.png"), u16::npos);
    EXPECT_NE(boxes.LogOffers()[0].find(u"bar.tbf"), u16::npos);
}

// The shift adds a second, except at 59, where it takes one away. 10 becomes 11 and 59 becomes 58,
// so the minute never has to carry.
TEST(BatchHotDisabled, TheDisabledFileMovesItsTimeByOneSecond)
{
    const u16 path = FreshFolder(u"hot_time") + u"\\t.png";
    WriteFileBytes(path, "x", 1);
    for (WORD second : {59, 10}) {
        // The third field is the day of the week, which SystemTimeToFileTime ignores, so 0 does no
        // harm beside a real date.
        SYSTEMTIME parts = {2024, 5, 0, 17, 12, 30, second, 0};
        FILETIME t;
        SystemTimeToFileTime(&parts, &t);
        HANDLE f = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        SetFileTime(f, nullptr, nullptr, &t);
        // The handle shares reading alone, so it has to be closed before ShiftLastWriteSecond
        // opens the file for its own change.
        CloseHandle(f);
        ASSERT_TRUE(ShiftLastWriteSecond(path.c_str()));
        WIN32_FILE_ATTRIBUTE_DATA data;
        GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
        FileTimeToSystemTime(&data.ftLastWriteTime, &parts);
        EXPECT_EQ(parts.wSecond, second == 59 ? 58 : 11);
        EXPECT_EQ(parts.wMinute, 30);
    }
}

// Bitmaps go into a folder named after their size beside the icon. For an icon inside "Hot" the
// size folder goes above the state folder, so Hot\a.ico gives 32x32\Hot\a.bmp. The lower case
// "hot" is treated as an ordinary folder, which gives lower\hot\32x32\b.bmp.
TEST(BatchHotDisabled, SizeFolderBitmapsKeepTheStateFolders)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"size_bitmaps");
    CreateDirectoryW((folder + u"\\Hot").c_str(), nullptr);
    // CreateDirectoryW makes one level at a time, so "lower" has to exist before "lower\hot".
    CreateDirectoryW((folder + u"\\lower").c_str(), nullptr);
    CreateDirectoryW((folder + u"\\lower\\hot").c_str(), nullptr);
    // two 32x32 images with a transparent corner, one 16x16
    for (const char16_t* name : {u"\\a.ico", u"\\Hot\\a.ico", u"\\lower\\hot\\b.ico"})
        ASSERT_TRUE(WriteIcon(folder + name, {{32, 32, 32}, {32, 32, 8}, {16, 16, 32}}));
    Boxes boxes;
    // Each icon holds two 32x32 images that want the same name, so the second one is expected as
    // "a (2).bmp" in the same size folder.
    RunBatchSizeFolderBitmaps(Paths({folder + u"\\a.ico", folder + u"\\Hot\\a.ico", folder + u"\\lower\\hot\\b.ico"}));
    for (const char16_t* name : {u"\\32x32\\a.bmp", u"\\32x32\\a (2).bmp", u"\\16x16\\a.bmp", u"\\32x32\\Hot\\a.bmp",
                                 u"\\32x32\\Hot\\a (2).bmp", u"\\16x16\\Hot\\a.bmp", u"\\lower\\hot\\32x32\\b.bmp"}) {
        const CDIB bmp = Loaded(folder + name);
        ASSERT_FALSE(bmp.IsEmpty()) << Narrow(name);
        // The result has no alpha channel, even for images that came from 32-bit formats.
        EXPECT_EQ(bmp.GetBitCount(), 24) << Narrow(name);
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

// Transparency has to be painted into a bitmap without alpha, and the picture covers its three
// cases by column: fully transparent, half transparent and opaque.
TEST(BatchHotDisabled, SizeFolderBitmapsShowTransparencyAsMagentaOverLightGrey)
{
    DefaultSettings settings;
    const u16 folder = FreshFolder(u"size_bitmap_pixels");
    CObArray formats;
    auto* f = new CIconObject(32, 32, 32, 0, TRUE, FALSE);
    // transparent left column, half-transparent black second column, opaque red elsewhere
    HGLOBAL picture = Picture(32, 32, 32, [](int x, int) { return x == 0 ? 0u : x == 1 ? 0x80000000u : 0xFFFF0000u; });
    f->SetFromDib(picture, FALSE, FALSE, -1);
    GlobalFree(picture);
    formats.Add(f);
    ASSERT_TRUE(WriteIcoFile(CString((folder + u"\\p.ico").c_str()), formats));
    // The array held just the pointer, so the object is deleted once the file is written.
    delete f;
    Boxes boxes;
    RunBatchSizeFolderBitmaps(Paths({folder + u"\\p.ico"}));
    const CDIB bmp = Loaded(folder + u"\\32x32\\p.bmp");
    ASSERT_EQ(bmp.GetBitCount(), 24);
    EXPECT_EQ(PixelOf(bmp, 0, 4), 0xFFFF00FFu);
    // Black over grey stays grey, so the lowest channel speaks for all three. Alpha 0x80 is 128,
    // which leaves 225 * 127 / 255, about 112.
    const uint32_t half = PixelOf(bmp, 1, 4) & 0xFF;
    EXPECT_NEAR(static_cast<int>(half), 112, 3);   // black at half over 225
    EXPECT_EQ(PixelOf(bmp, 5, 4), 0xFFFF0000u);
}

TEST(BatchHotDisabled, DialogStoresTheOption)
{
    DefaultSettings settings;
    TestProfileApp profile(u"BatchHotDisabledDialog");
    PrepareDialogLook();
    WCHAR caption[80] = {};
    DialogSteps steps({[&caption](HWND d) {
        ::GetWindowTextW(d, caption, 80);
        SaveDialogScreenshot(d, "batch_hot_disabled_1583");
        // The click is sent, so the box has changed before the next line. OK is posted, so the
        // dialog closes after this step has returned.
        SendDlgItemMessageW(d, IDC_HOTDIS_SUBFOLDERS, BM_CLICK, 0, 0);
        PostMessageW(d, WM_COMMAND, IDOK, 0);
    }});
    int option = 0;
    // The variable starts at 0, so the 1 checked next can come from the click alone.
    EXPECT_TRUE(AskHotDisabledOption(nullptr, option));
    EXPECT_EQ(option, 1);
    // The choice must also reach the profile. The fallback of 0 makes a missing entry fail the
    // check.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(u"specs", u"BatchHotDisabledTargetFilenameOption", 0), 1u);
    // the caption is shown whole: its "/" is part of the title
    EXPECT_EQ(u16(caption), u"Batch Make Hot/Disabled Images...");
}
