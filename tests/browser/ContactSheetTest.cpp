// The contact sheet of a file list: the grid from the printer's resolution and the cell size,
// the printable items (files only), and pages drawn into a metafile of the test printer
// (captions, type pictures, header and footer) or into a bitmap (a transparent image prints over
// white, a damaged file prints the load-error picture and the page goes on).
#include "tests/browser/FileListTestSupport.h"
#include "tests/support/EmfCapture.h"
#include "tests/support/FilePrinter.h"
#include "browser/ContactSheet.h"
#include "browser/PrintItems.h"
#include "common/DrawPrimitives.h"
#include "common/TextFormats.h"
#include "image/DibAccess.h"
#include <memory>

using namespace filelisttest;
using namespace emfcapture;

namespace {

struct SheetTest : ::testing::Test {
    ListEnvironment env;
    void SetUp() override { AppSettings.explorerAutoPreview = 0; }
};

CExplorerElement* FileElement(const u16& path, int flags = ELEMENT_FILE)
{
    auto* e = new CExplorerElement;
    const size_t slash = path.rfind(u'\\');
    e->m_strFolder = path.substr(0, slash + 1).c_str();
    e->m_strName = path.substr(slash + 1).c_str();
    e->m_strPath = path.c_str();
    e->m_nFlags = flags;
    e->m_dwDosDate = (44u << 9) | (5u << 5) | 12u;
    e->m_dwSize = 1536;
    return e;
}

// The strip cell a painted bitmap shows, -1 when it is no cell of the type strip.
int StripCell(const EmfBitmap& b)
{
    const CDIB& strip = GetPrintTypeStrip();
    if (b.sourceWidth != strip.GetWidth() || strip.GetWidth() < 12) return -1;
    return b.source.left / (strip.GetWidth() / 12);
}

// A 32-bit PNG: the left half fully transparent red, the right half opaque blue.
bool WriteHalfTransparentPng(const u16& path, int size)
{
    HGLOBAL bits = CreateDib(size, size, 32);
    if (!bits) return false;
    {
        DibLock lock(bits);
        auto* p = reinterpret_cast<uint32_t*>(lock.Pixels());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) p[y * size + x] = x < size / 2 ? 0x00FF0000u : 0xFF0000FFu;
    }
    CDIB dib;
    dib.SetDib(bits);
    return dib.Save(path.c_str()) != FALSE;
}

TEST(PrintGrid, CellsRowsAndPagesFollowThePaperAndTheCellSize)
{
    struct Case {
        const char* what;
        int horz, vert, dpi, sizeIndex;
        BOOL headerFooter;
        int items, cell, columns, rows, pages;
    } cases[] = {
        {"A4 600 dpi, 4 cm, header and footer", 4960, 7015, 600, 1, TRUE, 30, 944, 5, 6, 1},
        {"A4 600 dpi, 4 cm, no header or footer", 4960, 7015, 600, 1, FALSE, 35, 944, 5, 7, 1},
        {"70 files", 4960, 7015, 600, 1, TRUE, 70, 944, 5, 6, 3},
        {"8 cm on a 500-pixel page", 500, 500, 600, 3, TRUE, 2, 1888, 1, 1, 2},
        {"no file", 4960, 7015, 600, 0, TRUE, 0, 708, 7, 8, 0},
    };
    for (const Case& c : cases) {
        const PrintGrid g = ComputePrintGrid(c.horz, c.vert, c.dpi, c.dpi, c.sizeIndex, c.headerFooter, c.items, 1);
        EXPECT_EQ(g.cmX, 236) << c.what;
        EXPECT_EQ(g.cellWidth, c.cell) << c.what;
        EXPECT_EQ(g.cellHeight, c.cell) << c.what;
        EXPECT_EQ(g.columns, c.columns) << c.what;
        EXPECT_EQ(g.rows, c.rows) << c.what;
        EXPECT_EQ(g.pages, c.pages) << c.what;
        EXPECT_EQ(g.pageInRange, c.pages >= 1) << c.what;
    }
    EXPECT_TRUE(ComputePrintGrid(4960, 7015, 600, 600, 1, TRUE, 70, 3).pageInRange);
    EXPECT_FALSE(ComputePrintGrid(4960, 7015, 600, 600, 1, TRUE, 70, 4).pageInRange);
    // the grid is centred on the whole page
    const PrintGrid g = ComputePrintGrid(4960, 7015, 600, 600, 1, TRUE, 30, 1);
    EXPECT_EQ(g.left, (4960 - 5 * 944) / 2);
    EXPECT_EQ(g.top, (7015 - 6 * 944) / 2);
}

TEST_F(SheetTest, FoldersAndTheParentEntryNeverPrint)
{
    Host host(IFileListOwner::kBrowser);
    host.list.InsertElement(&host.list.m_parentEntry, TRUE, 0);
    host.list.InsertElement(FileElement(env.Item(u"Sub"), ELEMENT_FOLDER), FALSE, LVIS_SELECTED);
    host.list.InsertElement(FileElement(env.Item(u"a.ico")), FALSE, 0);
    host.list.InsertElement(FileElement(env.Item(u"b.png")), FALSE, LVIS_SELECTED);
    host.list.InsertElement(FileElement(env.Item(u"c.cur")), FALSE, 0);
    EXPECT_EQ(CollectPrintableItems(host.list, FALSE), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(CollectPrintableItems(host.list, TRUE), (std::vector<int>{3}));
    // only folders selected: nothing to print
    host.list.SetItemState(3, 0, LVIS_SELECTED);
    EXPECT_EQ(CountPrintableItems(host.list, TRUE), 0);
}

TEST_F(SheetTest, APreviewPageShowsCaptionsTypePicturesHeaderAndFooter)
{
    ASSERT_TRUE(printtest::EnsureFilePrinter());
    ASSERT_FALSE(GetPrintTypeStrip().IsEmpty());
    Host host(IFileListOwner::kBrowser);
    // a PNG whose thumbnail failed, an icon file, a file of no kind and an image with a picture
    CExplorerElement* failed = FileElement(env.Item(u"broken.png"));
    failed->m_bPreviewLoaded = 1;
    failed->m_bPreviewFailed = 1;
    CExplorerElement* icon = FileElement(env.Item(u"my_app-icon.ico"));
    icon->m_bPreviewLoaded = 1;
    CExplorerElement* other = FileElement(env.Item(u"notes.qqq"));
    other->m_bPreviewLoaded = 1;
    CExplorerElement* image = FileElement(env.Item(u"photo.bmp"));
    image->m_bPreviewLoaded = 1;
    image->m_nImageWidth = 640;
    image->m_nImageHeight = 480;
    image->m_nImageBpp = 24;
    auto* picture = new CDIB;
    picture->SetDib(CreateDib(64, 48, 24));
    image->m_pPreview = picture;
    for (CExplorerElement* e : {failed, icon, other, image}) host.list.InsertElement(e, FALSE, 0);

    ContactSheetJob job;
    job.list = &host.list;
    job.items = CollectPrintableItems(host.list, FALSE);
    job.cellSizeIndex = 1;
    job.headerFooter = TRUE;
    job.header = u"{filename}";
    job.footer = u"{pathname}|{date}";
    job.documentPath = u"C:\\Pictures\\Holiday";
    job.preview = TRUE;
    HDC printer = printtest::CreateTestPrinterDC();
    ASSERT_NE(printer, nullptr);
    const int horz = GetDeviceCaps(printer, HORZRES);
    HDC emf = BeginEmf(printer);
    DrawContactSheetPage(emf, job, 1);
    const EmfContent page = CloseEmf(emf);
    ::DeleteDC(printer);

    // header centred, footer split: the path at the left, the date at the right
    const EmfText* header = page.Find("Holiday");
    ASSERT_NE(header, nullptr);
    EXPECT_GT(header->x, horz / 4);
    EXPECT_LT(header->x, horz / 2);
    const EmfText* path = page.Find("C:\\Pictures\\Holiday");
    ASSERT_NE(path, nullptr);
    EXPECT_LT(path->x, horz / 4);
    WORD today = 0, now = 0;
    GetCurrentDosDateTime(&today, &now);
    const EmfText* date = page.Find(FormatDosDate(today).ToUtf8());
    ASSERT_NE(date, nullptr);
    EXPECT_GT(date->x, horz / 2);

    // the failed PNG: the load-error picture and its third line
    EXPECT_EQ(page.Count("(load error)"), 1);
    // the icon file: its words, no date or size
    EXPECT_EQ(page.Count("my app icon"), 1);
    EXPECT_EQ(page.Count("my_app-icon.ico"), 0);
    // the image: its size and depth
    EXPECT_EQ(page.Count("(640x480 - " + CString(GetColorDepthName(24, FALSE)).ToUtf8() + ")"), 1);
    // three lines for the image, the PNG and the unknown file, two of them with date and size
    const std::string detail = FormatDosDate(static_cast<WORD>(failed->m_dwDosDate)).ToUtf8() + " - " + FormatByteSizeShort(1536).ToUtf8();
    EXPECT_EQ(page.Count(detail), 3);

    std::vector<int> cells;
    for (const EmfBitmap& b : page.paints) cells.push_back(StripCell(b));
    // cell by cell: load error, the icon's type (no thumbnail), the generic file, the thumbnail
    EXPECT_EQ(cells, (std::vector<int>{kPrintLoadErrorCell, 0, kPrintGenericFileCell, -1}));
}

TEST_F(SheetTest, PrintingReloadsFilesOverWhiteAndGoesOnAfterADamagedOne)
{
    const u16 transparent = env.Item(u"half.png");
    ASSERT_TRUE(WriteHalfTransparentPng(transparent, 64));
    const u16 truncated = env.Item(u"cut.png");
    ASSERT_TRUE(WriteTestImage(truncated, 64, 64));
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(truncated, bytes));
    ASSERT_TRUE(WriteFileBytes(truncated, bytes.data(), bytes.size() / 3));
    Host host(IFileListOwner::kBrowser);
    for (const u16& p : {truncated, transparent}) {
        CExplorerElement* e = FileElement(p);
        e->m_bPreviewLoaded = 1;   // printing does not need the thumbnails
        host.list.InsertElement(e, FALSE, 0);
    }
    ContactSheetJob job;
    job.list = &host.list;
    job.items = CollectPrintableItems(host.list, FALSE);
    job.cellSizeIndex = 3;
    job.headerFooter = FALSE;
    job.preview = FALSE;

    // into a bitmap of the screen's resolution, white at first
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    const int w = GetDeviceCaps(screen, HORZRES), h = GetDeviceCaps(screen, VERTRES);
    BITMAPINFO bi = Dib32Info(w, -h);
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawContactSheetPage(dc, job, 1);
    GdiFlush();

    const PrintGrid g = ComputePrintGrid(dc, 3, FALSE, 2, 1);
    ASSERT_GE(g.columns * g.rows, 2);
    auto pixel = [&](int x, int y) { return static_cast<uint32_t*>(pixels)[y * w + x] & 0xFFFFFFu; };
    // the second cell holds the transparent image: its left half white, its right half blue
    const int column = 1 % g.columns, row = 1 / g.columns;
    const RECT cell = {g.left + column * g.cellWidth, g.top + row * g.cellHeight, g.left + (column + 1) * g.cellWidth,
                       g.top + (row + 1) * g.cellHeight};
    const RECT area = {cell.left + g.cmX / 5, cell.top, cell.right - g.cmX / 5, cell.bottom - 3 * g.cmY / 2};
    const RECT fitted = FitRectInBox(area, 64, 64);
    const int midY = (fitted.top + fitted.bottom) / 2;
    EXPECT_EQ(pixel(fitted.left + (fitted.right - fitted.left) / 4, midY), 0xFFFFFFu);
    EXPECT_EQ(pixel(fitted.right - (fitted.right - fitted.left) / 4, midY), 0x0000FFu);
    // the damaged file got a picture too (the load-error cell): the first cell is not black
    const RECT firstArea = {g.left + g.cmX / 5, g.top, g.left + g.cellWidth - g.cmX / 5, g.top + g.cellHeight - 3 * g.cmY / 2};
    const RECT firstFitted = FitRectInBox(firstArea, GetPrintTypeStrip().GetWidth() / 12, GetPrintTypeStrip().GetHeight());
    EXPECT_NE(pixel(firstFitted.left + 2, firstFitted.top + 2), 0u);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(ContactSheetCaptions, IconNamesBecomeWords)
{
    struct Case {
        const char16_t* name;
        const char* caption;
    } cases[] = {
        {u"my_app-icon.ico", "my app icon"},
        {u"Arrow.ICO", "Arrow"},
        {u"a.ico.ico", "a"},
        {u"plain.icns", "plain.icns"},
    };
    for (const Case& c : cases) EXPECT_EQ(IconFileCaption(c.name).ToUtf8(), c.caption) << Narrow(c.name);
}

}  // namespace
