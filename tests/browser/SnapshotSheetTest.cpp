// Snapshot sheets: the quick sheet's layout in both forms (with a width too narrow for one cell),
// icons shrunk or standing on the bottom of their box, text colours, names with "_" and "-",
// the browser's guide lines, and the detailed sheet's rows, filtered entries and backgrounds.
#include "tests/browser/SnapshotTestSupport.h"
#include "browser/SnapshotDialogs.h"
#include "browser/SnapshotSheet.h"
#include "iconeditor/IconSnapshot.h"

using namespace snapshottest;

namespace {

// Renders sheets from small solid-colour icons and checks them by counting exact colours or
// reading single pixels. Most quick sheet tests call ComputeQuickSheetLayout with the values that
// RenderQuickSheet is given, then look inside the rectangles it returns. The detailed sheet's rows
// are measured with RenderIconSnapshot instead. A rendered sheet is a global memory handle that
// the test frees.
SnapshotEntryList Entries(int count, int size = 32)
{
    SnapshotEntryList list;
    for (int i = 0; i < count; ++i) list.push_back(Entry(u"icon", {{32, size, 0xFF2040A0}}));
    return list;
}

// Icons alone at 96 pixels (index 5) on a white sheet; tests turn on single features from here. A
// layout computed beside it must use the same values, or its rectangles would miss what was drawn.
QuickSheetOptions Plain(SnapshotSheetForm form, int background = 2)
{
    QuickSheetOptions o;
    o.form = form;
    o.width = 640;
    o.sizeIndex = 5;
    o.names = FALSE;
    o.mainTitle = FALSE;
    o.background = background;
    return o;
}

}  // namespace

TEST(SnapshotSheetLayout, BrowserAndLibraryFormsPlaceTheCells)
{
    // The numbers of a case depend on each other. In the first, a cell is 96 + 2 * 24 = 144 wide
    // and four fit, so ten icons need three rows and the height is 45 + 3 * 179 + 5 = 587. A full
    // row starts at (640 - 4 * 144) / 2 = 32.
    struct Case {
        SnapshotSheetForm form;
        int width, size, count;
        BOOL names, title;
        // Names make a cell higher than it is wide, by 20 to 35 pixels here. A title moves top
        // down by 40: from 5 to 45, or from 15 to 55.
        int margin, cellWidth, cellHeight, columns, rows, sheetWidth, sheetHeight, top;
        // lastRowIndex is the first cell of the last row, which is centred on its own: two cells
        // start at (640 - 2 * 144) / 2 = 176.
        int firstX, lastRowIndex, lastRowX;
    } const cases[] = {
        {kBrowserSheetForm, 640, 96, 10, TRUE, TRUE, 24, 144, 179, 4, 3, 640, 587, 45, 32, 8, 176},
        {kLibrarySheetForm, 640, 96, 7, TRUE, TRUE, 8, 112, 137, 5, 2, 640, 344, 55, 40, 5, 208},
        {kBrowserSheetForm, 640, 24, 3, TRUE, FALSE, 8, 40, 65, 15, 1, 640, 75, 5, 260, 0, 260},
        {kLibrarySheetForm, 640, 48, 3, TRUE, FALSE, 8, 64, 84, 9, 1, 640, 114, 15, 224, 0, 224},
        {kLibrarySheetForm, 640, 48, 3, FALSE, FALSE, 8, 64, 64, 9, 1, 640, 94, 15, 224, 0, 224},
        // too narrow for one cell: one column, and the sheet as wide as that column needs
        {kBrowserSheetForm, 100, 96, 3, FALSE, FALSE, 24, 144, 144, 1, 3, 154, 442, 5, 5, 2, 5},
        {kLibrarySheetForm, 100, 96, 2, FALSE, FALSE, 8, 112, 112, 1, 2, 172, 254, 15, 30, 1, 30},
    };
    for (const Case& c : cases) {
        const QuickSheetLayout l = ComputeQuickSheetLayout(c.form, c.width, c.size, c.count, c.names, c.title);
        SCOPED_TRACE(testing::Message() << c.form << " " << c.width << " " << c.size << " " << c.count);
        EXPECT_EQ(l.margin, c.margin);
        EXPECT_EQ(l.cellWidth, c.cellWidth);
        EXPECT_EQ(l.cellHeight, c.cellHeight);
        // The expected counts fit a strip kept free at the sides, 10 pixels in the browser form
        // and 60 in the library form: 630 / 40 gives 15 columns, not 16, and 580 / 64 gives 9, not
        // 10.
        EXPECT_EQ(l.columns, c.columns);
        EXPECT_EQ(l.rows, c.rows);
        EXPECT_EQ(l.width, c.sheetWidth);
        EXPECT_EQ(l.height, c.sheetHeight);
        EXPECT_EQ(l.top, c.top);
        EXPECT_EQ(l.CellOrigin(0).x, c.firstX);
        EXPECT_EQ(l.CellOrigin(0).y, c.top);
        EXPECT_EQ(l.CellOrigin(c.lastRowIndex).x, c.lastRowX);
    }
    const QuickSheetLayout browser = ComputeQuickSheetLayout(kBrowserSheetForm, 640, 96, 10, TRUE, TRUE);
    // The box lies one margin inside its cell: 32 + 24 = 56 across and 45 + 24 = 69 down.
    const RECT box = browser.IconBox(0);
    EXPECT_EQ(box.left, 56);
    EXPECT_EQ(box.top, 69);
    EXPECT_EQ(box.right, 152);
    EXPECT_EQ(box.bottom, 165);
    EXPECT_EQ(browser.CellOrigin(4).x, 32);   // the second row is full
    EXPECT_EQ(browser.CellOrigin(9).x, 176 + 144);
}

TEST(SnapshotQuickSheet, LargeIconsShrinkSmallOnesStandOnTheBoxBottom)
{
    SnapshotEntryList entries;
    entries.push_back(Entry(u"big", {{32, 128, 0xFFFF0000}}));
    entries.push_back(Entry(u"little", {{32, 16, 0xFF00FF00}}));
    for (SnapshotSheetForm form : {kBrowserSheetForm, kLibrarySheetForm}) {
        const QuickSheetLayout l = ComputeQuickSheetLayout(form, 640, 96, 2, FALSE, FALSE);
        HGLOBAL sheet = RenderQuickSheet(entries, Plain(form));
        ASSERT_TRUE(sheet);
        const DibInfo info = InfoOf(sheet);
        EXPECT_EQ(info.bits, 24);
        EXPECT_EQ(info.width, l.width);
        EXPECT_EQ(info.height, l.height);
        const RECT big = l.IconBox(0);
        EXPECT_EQ(CountRgb(sheet, big, 0xFF0000), 96 * 96) << form;
        EXPECT_EQ(Rgb(sheet, big.right, big.top + 10), 0xFFFFFFu);
        const RECT little = l.IconBox(1);
        EXPECT_EQ(CountRgb(sheet, little, 0x00FF00), 16 * 16);
        // The small icon is centred across, at (96 - 16) / 2 = 40, so it covers columns 40 to 55
        // and the lowest 16 rows. The green checks are two opposite corners; the white ones lie
        // one pixel outside.
        EXPECT_EQ(Rgb(sheet, little.left + 40, little.bottom - 1), 0x00FF00u);
        EXPECT_EQ(Rgb(sheet, little.left + 55, little.bottom - 16), 0x00FF00u);
        EXPECT_EQ(Rgb(sheet, little.left + 39, little.bottom - 1), 0xFFFFFFu);
        EXPECT_EQ(Rgb(sheet, little.left + 40, little.bottom - 17), 0xFFFFFFu);
        GlobalFree(sheet);
    }
}

TEST(SnapshotQuickSheet, TitleAndCaptionColoursFollowTheBackground)
{
    SnapshotEntryList entries;
    entries.push_back(Entry(u"Folder", {{32, 32, 0xFF808000}}));
    entries.push_back(Entry(u"Document", {{32, 32, 0xFF008080}}));
    struct Case {
        int background;
        // -1 leaves the colours to the background. A COLORREF has red in its low byte, while the
        // pixel values beside it are written 0xRRGGBB.
        COLORREF custom;
        // absent is what a wrong choice would leave: the other background's title colour or, in
        // the last case, the default that the custom colour replaces.
        DWORD title, caption, absent;
    } const cases[] = {
        {3, static_cast<COLORREF>(-1), 0xC0C0C0, 0xC0C0C0, 0x404040},
        {2, static_cast<COLORREF>(-1), 0x404040, 0x000000, 0xC0C0C0},
        {3, RGB(255, 0, 0), 0xFF0000, 0xFF0000, 0xC0C0C0},
    };
    for (SnapshotSheetForm form : {kBrowserSheetForm, kLibrarySheetForm})
        for (const Case& c : cases) {
            QuickSheetOptions o = Plain(form, c.background);
            o.names = o.mainTitle = TRUE;
            o.title = u"Sheet Title";
            o.textColor = c.custom;
            const QuickSheetLayout l = ComputeQuickSheetLayout(form, 640, 96, 2, TRUE, TRUE);
            HGLOBAL sheet = RenderQuickSheet(entries, o);
            ASSERT_TRUE(sheet);
            SCOPED_TRACE(testing::Message() << form << " background " << c.background);
            EXPECT_GT(CountRgb(sheet, l.TitleRect(), c.title), 0);
            EXPECT_GT(CountRgb(sheet, l.CaptionRect(0), c.caption), 0);
            EXPECT_EQ(CountRgb(sheet, l.TitleRect(), c.absent), 0);
            EXPECT_EQ(CountRgb(sheet, l.CaptionRect(1), c.absent), 0);
            if (c.background == 3 && c.custom == static_cast<COLORREF>(-1))
                SaveSheetScreenshot(sheet, form == kBrowserSheetForm ? "quick_sheet_browser_black"
                                                                     : "quick_sheet_library_black");
            GlobalFree(sheet);
        }
}

TEST(SnapshotQuickSheet, BrowserNamesShowUnderscoresAndHyphensAsBlanks)
{
    // Two sheets of the same form differ only in the caption, so comparing all pixels compares the
    // names as drawn.
    auto render = [](SnapshotSheetForm form, const char16_t* name) {
        SnapshotEntryList entries;
        entries.push_back(Entry(name, {{32, 32, 0xFF0000FF}}));
        QuickSheetOptions o = Plain(form);
        o.names = TRUE;
        return RenderQuickSheet(entries, o);
    };
    HGLOBAL browserMarked = render(kBrowserSheetForm, u"arrow_left-little");
    HGLOBAL browserBlank = render(kBrowserSheetForm, u"arrow left little");
    HGLOBAL libraryMarked = render(kLibrarySheetForm, u"arrow_left-little");
    HGLOBAL libraryBlank = render(kLibrarySheetForm, u"arrow left little");
    ASSERT_TRUE(browserMarked && browserBlank && libraryMarked && libraryBlank);
    EXPECT_TRUE(SamePixels(browserMarked, browserBlank));
    EXPECT_FALSE(SamePixels(libraryMarked, libraryBlank));
    for (HGLOBAL h : {browserMarked, browserBlank, libraryMarked, libraryBlank}) GlobalFree(h);
}

TEST(SnapshotQuickSheet, GuideLinesBlendRedIntoEachBrowserRow)
{
    // white blended with a quarter of red: 64 + 255 * 191 / 255, 191, 191
    constexpr DWORD kGuide = 0xFFBFBF;
    struct Case {
        // The counts are just enough for a second row: four 96 pixel icons fill a row, so five are
        // needed, while 256 pixel icons stand one to a row.
        int sizeIndex, count;
        // The lines lie evenly around the sum noted beside each case: 5 + 24 + 48 = 77 is midway
        // between 72 and 82, and 5 + 64 + 128 = 197 between 187 and 207.
        std::vector<int> lines;   // the rows of the first cell row's lines
        bool doubled;
    } const cases[] = {
        {5, 5, {62, 72, 82, 92}, false},                  // 96: base 5 + 24 + 48
        {1, 2, {147, 167, 187, 207, 227, 247}, true},     // 256: base 5 + 64 + 128, two pixels high
    };
    for (const Case& c : cases) {
        SnapshotEntryList entries = Entries(c.count);
        QuickSheetOptions o = Plain(kBrowserSheetForm);
        o.sizeIndex = c.sizeIndex;
        o.names = o.mainTitle = TRUE;
        o.guides = TRUE;
        HGLOBAL sheet = RenderQuickSheet(entries, o);
        ASSERT_TRUE(sheet);
        const QuickSheetLayout l = ComputeQuickSheetLayout(kBrowserSheetForm, 640, QuickSnapshotIconSize(c.sizeIndex),
                                                           c.count, TRUE, TRUE);
        ASSERT_GE(l.rows, 2);
        for (int row = 0; row < 2; ++row)
            for (int y : c.lines) {
                // The second row repeats the lines one cell height lower: at size 96 that is 179,
                // so 62 comes back at 241.
                const int at = y + row * l.cellHeight;
                SCOPED_TRACE(testing::Message() << "size " << c.sizeIndex << " y " << at);
                // A line covers columns 35 to width - 36, which is 604 on a 640 sheet; the pixels
                // just beyond both ends stay white.
                EXPECT_EQ(Rgb(sheet, 35, at), kGuide);
                EXPECT_EQ(Rgb(sheet, l.width - 36, at), kGuide);
                EXPECT_EQ(Rgb(sheet, 34, at), 0xFFFFFFu);
                EXPECT_EQ(Rgb(sheet, l.width - 35, at), 0xFFFFFFu);
                EXPECT_EQ(Rgb(sheet, 35, at + 1), c.doubled ? kGuide : 0xFFFFFFu);
            }
        if (c.sizeIndex == 5) SaveSheetScreenshot(sheet, "quick_sheet_browser_guides");
        GlobalFree(sheet);

        // the library form never draws them
        o.form = kLibrarySheetForm;
        HGLOBAL library = RenderQuickSheet(entries, o);
        ASSERT_TRUE(library);
        EXPECT_EQ(Rgb(library, 35, c.lines[0]), 0xFFFFFFu);
        GlobalFree(library);
    }
}

TEST(SnapshotDetailedSheet, RowsStackUnderTheTitleAndFilteredIconsTakeNoRoom)
{
    SnapshotEntryList entries;
    entries.push_back(Entry(u"First", {{32, 48, 0xFFFF0000}, {8, 16, 0xFF0000FF}}));
    entries.push_back(Entry(u"Old", {{4, 32, 0xFF000000}}));   // no included format
    entries.push_back(Entry(u"Last", {{32, 32, 0xFF00FF00}}));
    DetailedSheetOptions o;
    o.background = 2;
    o.title = u"Set";
    int first[2] = {0, 0}, last[2] = {0, 0};
    // Drawn alone to learn the row's width and height, which come back in the int pair. The flags
    // have to match how the detailed sheet draws its rows, or the sums below would not agree.
    RenderIconSnapshot(entries[0]->formats, FALSE, u"Set", TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, 2, first, nullptr, 0,
                       kSnapshotDefaultText, u"", 0);
    RenderIconSnapshot(entries[2]->formats, FALSE, u"Set", TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, 2, last, nullptr, 0,
                       kSnapshotDefaultText, u"", 0);
    HGLOBAL sheet = RenderDetailedSheet(entries, o);
    ASSERT_TRUE(sheet);
    const DibInfo info = InfoOf(sheet);
    EXPECT_EQ(info.bits, 24);
    EXPECT_EQ(info.width, (std::max)(first[0], last[0]));
    // 35 is the height above the first row, where the title goes. The middle entry adds nothing to
    // the sum.
    EXPECT_EQ(info.height, 35 + first[1] + last[1]);
    // the second row (the third entry) starts right below the first
    EXPECT_GT(CountRgb(sheet, RECT{0, 35, info.width, 35 + first[1]}, 0xFF0000), 0);
    EXPECT_EQ(CountRgb(sheet, RECT{0, 35 + first[1], info.width, info.height}, 0xFF0000), 0);
    EXPECT_EQ(CountRgb(sheet, RECT{0, 35 + first[1], info.width, info.height}, 0x00FF00), 32 * 32);
    SaveSheetScreenshot(sheet, "detailed_sheet");
    GlobalFree(sheet);

    // nothing included at all: no sheet
    o.show32 = o.show8 = FALSE;
    // With no row to draw the result is null, so a caller has to test the handle before reading
    // it.
    EXPECT_EQ(RenderDetailedSheet(entries, o), nullptr);
}

TEST(SnapshotDetailedSheet, PageBackgroundOfEachChoice)
{
    SnapshotEntryList entries;
    entries.push_back(Entry(u"One", {{32, 32, 0xFFFF0000}}));
    // One colour throughout, so it does not matter which part of the picture a page pixel comes
    // from. The string must outlive the table, which holds only its c_str pointer.
    const u16 picture = WritePng(TestTempDir() + u"\\back.png", 8, 8, 0xFF0000C0);
    struct Case {
        int background;
        const char16_t* file;
        DWORD corner;
    } const cases[] = {
        {2, u"", 0xFFFFFF},
        {3, u"", 0x000000},
        {4, u"", 0xFFFFFF},                  // transparent has no meaning on a 24-bit sheet
        {5, picture.c_str(), 0x0000C0},
        {5, u"Z:\\no\\such\\picture.png", 0xFFFFFF},
    };
    for (const Case& c : cases) {
        DetailedSheetOptions o;
        o.mainTitle = FALSE;
        o.background = c.background;
        o.backgroundFile = c.file;
        HGLOBAL sheet = RenderDetailedSheet(entries, o);
        ASSERT_TRUE(sheet);
        const DibInfo info = InfoOf(sheet);
        // With the title off, the top right corner shows the page itself. It lies beyond the
        // picture's 8 columns, since the sheet holds a 32 pixel icon, so the picture has to cover
        // the whole width.
        EXPECT_EQ(Rgb(sheet, info.width - 1, 0), c.corner) << c.background;
        GlobalFree(sheet);
    }
}
