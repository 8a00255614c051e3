// Icon snapshots: the layout of the cells, the picture's size when made and when measured, the
// order, the backgrounds (tiles, black with light captions, transparent with a rule above each
// caption, a custom picture that cannot be read), drawing into a target, and the editor's
// snapshot command with its settings and the new image document it opens.
#include "tests/support/PumpUntil.h"
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "iconeditor/IconSnapshot.h"
#include "iconeditor/IconSnapshotDialog.h"
#include "iconeditor/IconViewProjectDialogs.h"
#include "image/PackedDib.h"
#include "fx/CmdUI.h"
#include "resources/iconview_ids.h"
#include "iconeditor/dialogs/IconOptionDialogs.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibPropertySheet.h"
#include "imageeditor/DibView.h"
#include "shell/NewDocumentRequest.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "resources/optimizers_ids.h"
#include <memory>

using namespace iconviewtest;

namespace {

// A list of formats that frees them.
struct FormatList {
    CObArray list;
    FormatList(std::initializer_list<CIconObject*> formats)
    {
        for (CIconObject* f : formats) list.Add(f);
    }
    ~FormatList()
    {
        // CObArray holds plain pointers and does not delete what they point to, so the formats are
        // freed here. A format must therefore sit in one FormatList only, or it would be deleted
        // twice.
        for (INT_PTR i = 0; i < list.GetSize(); ++i) delete static_cast<CIconObject*>(list[i]);
    }
};

// The three formats of the worked example: 256 and 48 with alpha, 16 at 256 colours (display
// order: depth, then size, descending).
FormatList* ExampleFormats()
{
    // The caller owns the list; the tests wrap it in a unique_ptr. They also rely on the
    // positions: entry 0 is the 256 format, entry 1 the 48, entry 2 the 8-bit 16.
    return new FormatList({MakeSolidFormat(32, 256, 0xFFFF0000), MakeSolidFormat(32, 48, 0xFF00FF00),
                           MakeSolidFormat(8, 16, 0xFF0000FF)});
}

struct Pixel {
    DWORD rgb;
    BYTE alpha;
};
// Packs the colour as 0xRRGGBB, red in the high byte, which is the reverse of a COLORREF. The
// tests pass coordinates taken straight from the layout, so y counts from the top.
Pixel At(HGLOBAL dib, int x, int y)
{
    BYTE r = 0, g = 0, b = 0, a = 0;
    GetDibPixel(dib, x, y, &r, &g, &b, &a);
    return {static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | b, a};
}

struct DibSize {
    int width, height, bits;
};
DibSize SizeOf(HGLOBAL dib)
{
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    // biHeight is negative in a top-down DIB, so its absolute value is the number of rows.
    DibSize size = {h->biWidth, std::abs(h->biHeight), h->biBitCount};
    GlobalUnlock(dib);
    return size;
}

// Renders with neither a size array nor a target bitmap, the form of the call that hands back a
// picture. The caller releases the handle with GlobalFree. The fixed TRUE lets the 32-bit formats
// in, so include8 alone decides whether the 8-bit one of the example appears.
HGLOBAL RenderSnapshot(const CObArray& formats, int background, BOOL include8 = TRUE, BOOL title = TRUE, BOOL captions = TRUE,
               BOOL reverse = FALSE, COLORREF text = kSnapshotDefaultText, LPCWSTR file = u"")
{
    return RenderIconSnapshot(formats, reverse, u"Title", TRUE, FALSE, include8, FALSE, title, captions, background,
                              nullptr, nullptr, 0, text, file, 0);
}

// How many pixels of the rectangle have exactly the colour.
int CountColor(HGLOBAL dib, const RECT& r, DWORD rgb)
{
    // The right and bottom edges are exclusive, as usual for a RECT. Only exact matches count, so
    // a blended pixel at the edge of a letter is left out; the caption checks ask for more than
    // none, or for none, and not for a fixed number.
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (At(dib, x, y).rgb == rgb) ++count;
    return count;
}

}  // namespace

TEST(IconSnapshotLayout, SizesWhenMadeAndMeasuredAndCellsInOrder)
{
    std::unique_ptr<FormatList> formats(ExampleFormats());
    // The widths are a left margin of 10 plus each cell and a gap of 10: 10 + 256 + 48 + 48 + 30 =
    // 392, where the 16 format gets a 48-wide cell because it has a caption. The heights are the
    // title's 40, an image band of 256 + 10 = 266 and 55 for the captions, 361 in all. Without
    // captions 5 remains of the 55, and the last cell shrinks to 16.
    struct Case {
        BOOL include8, title, captions, measured;
        int width, height;
    } const cases[] = {
        {TRUE, TRUE, TRUE, FALSE, 392, 361},    // cells 256, 48, 48
        {FALSE, TRUE, TRUE, FALSE, 334, 361},   // the 256-colour format left out
        {TRUE, TRUE, TRUE, TRUE, 392, 341},     // measured: the title takes 20, not 40
        {TRUE, FALSE, TRUE, FALSE, 392, 321},
        {TRUE, FALSE, FALSE, FALSE, 256 + 48 + 16 + 30 + 10, 266 + 5},
    };
    for (const Case& c : cases) {
        // Starts at a size no picture can have, so a measuring call that writes nothing fails the
        // comparison below.
        int size[2] = {-1, -1};
        if (c.measured) {
            // Passing the size array asks for the measurements; the expected height is then 20
            // less than that of the picture made with the same options.
            RenderIconSnapshot(formats->list, FALSE, u"T", TRUE, FALSE, c.include8, FALSE, c.title, c.captions, 0, size,
                               nullptr, 0, kSnapshotDefaultText, u"", 0);
        } else {
            HGLOBAL dib = RenderSnapshot(formats->list, kSnapshotWhite, c.include8, c.title, c.captions);
            ASSERT_TRUE(dib);
            const DibSize s = SizeOf(dib);
            size[0] = s.width;
            size[1] = s.height;
            EXPECT_EQ(s.bits, 24);
            GlobalFree(dib);
        }
        // The streamed flags identify the failing case, since all cases share these two lines.
        EXPECT_EQ(size[0], c.width) << c.include8 << c.title << c.captions << c.measured;
        EXPECT_EQ(size[1], c.height) << c.include8 << c.title << c.captions << c.measured;
    }

    // a 16 x 16 format alone: a 16-wide cell without captions, 48 with them
    FormatList single({MakeSolidFormat(32, 16, 0xFF000000)});
    IconSnapshotLayout layout;
    ComputeIconSnapshotLayout(single.list, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, 0, layout);
    ASSERT_EQ(layout.cells.size(), 1u);
    // One 16-wide cell and its gap of 10.
    EXPECT_EQ(layout.total, 26);
    EXPECT_EQ(layout.cells[0].cell.right - layout.cells[0].cell.left, 16);
    ComputeIconSnapshotLayout(single.list, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE, FALSE, 0, layout);
    EXPECT_EQ(layout.cells[0].cell.right - layout.cells[0].cell.left, 48);
    // The cell starts at 10, and (48 - 16) / 2 = 16 is left on each side of the image.
    EXPECT_EQ(layout.cells[0].image.x, 10 + 16);   // centred in its cell

    // increasing order starts with the smallest; cells start at x = 10
    ComputeIconSnapshotLayout(formats->list, TRUE, TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, FALSE, 0, layout);
    ASSERT_EQ(layout.cells.size(), 3u);
    // The index is the position in the list that was passed in, not the position on the sheet:
    // reversing the order puts entry 2, the 16 format, first and entry 0, the 256 format, last.
    EXPECT_EQ(layout.cells[0].index, 2);
    EXPECT_EQ(layout.cells[2].index, 0);
    EXPECT_EQ(layout.cells[0].cell.left, 10);
    // formats stand on the bottom of the image band: 256 high at 40 + 266 - 256 - 5
    EXPECT_EQ(layout.cells[2].image.y, 45);

    // nothing included: no picture, size 0 x 0
    int size[2] = {-1, -1};
    // With all the format flags off no cell remains. The size must still be written, as 0 x 0, and
    // must not keep the -1 it started with.
    EXPECT_EQ(RenderIconSnapshot(formats->list, FALSE, u"T", FALSE, FALSE, FALSE, FALSE, TRUE, TRUE, 0, size, nullptr, 0,
                                 kSnapshotDefaultText, u"", 0),
              nullptr);
    EXPECT_EQ(size[0], 0);
    EXPECT_EQ(size[1], 0);
    // The same empty selection without a size array takes the path that would make a picture, and
    // must give no handle either.
    EXPECT_EQ(RenderIconSnapshot(formats->list, FALSE, u"T", FALSE, FALSE, FALSE, FALSE, TRUE, TRUE, 0, nullptr,
                                 nullptr, 0, kSnapshotDefaultText, u"", 0),
              nullptr);
}

TEST(IconSnapshotPicture, BackgroundsFormatsAndCaptionColours)
{
    std::unique_ptr<FormatList> formats(ExampleFormats());
    IconSnapshotLayout layout;
    // The options must match those RenderSnapshot passes on, because the rectangles computed here
    // are used to find pixels in the rendered sheets. A difference in title, captions or order
    // would move every probe.
    ComputeIconSnapshotLayout(formats->list, FALSE, TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, FALSE, 0, layout);
    const IconSnapshotCell& big = layout.cells[0];

    // checkerboard tiles from the corner; the format at actual size at its place
    HGLOBAL checker = RenderSnapshot(formats->list, kSnapshotChecker);
    ASSERT_TRUE(checker);
    // White at 0, grey at 8 and white again at 16 fit tiles 8 pixels wide, starting with a white
    // one in the corner.
    EXPECT_EQ(At(checker, 0, 0).rgb, 0xFFFFFFu);
    EXPECT_EQ(At(checker, 8, 0).rgb, 0xCCCCCCu);
    EXPECT_EQ(At(checker, 16, 0).rgb, 0xFFFFFFu);
    // The first and last pixels of the 256 x 256 image are red and the one just left of it is not,
    // so the format is neither scaled nor shifted.
    EXPECT_EQ(At(checker, big.image.x, big.image.y).rgb, 0xFF0000u);
    EXPECT_EQ(At(checker, big.image.x + 255, big.image.y + 255).rgb, 0xFF0000u);
    EXPECT_NE(At(checker, big.image.x - 1, big.image.y).rgb, 0xFF0000u);
    GlobalFree(checker);

    // black: light grey captions, none in the default dark grey; a custom colour overrides
    HGLOBAL black = RenderSnapshot(formats->list, kSnapshotBlack);
    ASSERT_TRUE(black);
    EXPECT_EQ(At(black, 3, 3).rgb, 0x000000u);
    // The caption colour was left at its default here, and on black the default is replaced by
    // light grey.
    EXPECT_GT(CountColor(black, big.caption, 0xC0C0C0), 0);
    EXPECT_EQ(CountColor(black, big.caption, 0x404040), 0);
    GlobalFree(black);
    // RGB(255, 0, 0) is 0x0000FF as a COLORREF, but At puts red in the high byte, so the caption
    // pixels are looked for as 0xFF0000.
    HGLOBAL custom = RenderSnapshot(formats->list, kSnapshotBlack, TRUE, TRUE, TRUE, FALSE, RGB(255, 0, 0));
    ASSERT_TRUE(custom);
    EXPECT_GT(CountColor(custom, big.caption, 0xFF0000), 0);
    EXPECT_EQ(CountColor(custom, big.caption, 0xC0C0C0), 0);
    GlobalFree(custom);
    HGLOBAL white = RenderSnapshot(formats->list, kSnapshotWhite);
    ASSERT_TRUE(white);
    EXPECT_GT(CountColor(white, big.caption, 0x404040), 0);
    GlobalFree(white);

    // a custom picture that cannot be read leaves the sheet white
    const u16 missing = TestTempDir() + u"\\no such picture.png";
    HGLOBAL fallback = RenderSnapshot(formats->list, kSnapshotCustomImage, TRUE, TRUE, TRUE, FALSE, kSnapshotDefaultText,
                              missing.c_str());
    ASSERT_TRUE(fallback);
    EXPECT_EQ(At(fallback, 0, 0).rgb, 0xFFFFFFu);
    // The last pixel of the 392 x 361 sheet; together with the first it shows that white reaches
    // both corners.
    EXPECT_EQ(At(fallback, 391, 360).rgb, 0xFFFFFFu);
    GlobalFree(fallback);
}

TEST(IconSnapshotPicture, TransparentSheetKeepsAlphaAndRulesAboveCaptions)
{
    // The left 24 columns are opaque red and the rest fully clear, so one format tests both that
    // alpha is kept and that nothing is filled in behind it.
    FormatList formats({MakeFormat(32, 48, 48, [](int x, int) { return x < 24 ? 0xFFFF0000u : 0x00000000u; }),
                        MakeSolidFormat(8, 16, 0xFF0000FF)});
    IconSnapshotLayout layout;
    ComputeIconSnapshotLayout(formats.list, FALSE, TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, FALSE, 0, layout);
    HGLOBAL dib = RenderSnapshot(formats.list, kSnapshotTransparent);
    ASSERT_TRUE(dib);
    const DibSize size = SizeOf(dib);
    // Only a 32-bit picture can carry alpha; the white sheets of the layout test are 24-bit.
    EXPECT_EQ(size.bits, 32);
    EXPECT_EQ(size.width, layout.width);
    EXPECT_EQ(size.height, layout.height);
    EXPECT_EQ(At(dib, 0, 0).alpha, 0);
    const IconSnapshotCell& c = layout.cells[0];
    const Pixel opaque = At(dib, c.image.x + 2, c.image.y + 2);
    EXPECT_EQ(opaque.rgb, 0xFF0000u);
    EXPECT_EQ(opaque.alpha, 255);
    EXPECT_EQ(At(dib, c.image.x + 40, c.image.y + 2).alpha, 0);   // the format's own transparency
    // The rule is looked for 3 pixels inside the cell. It must be opaque grey 4 rows above the
    // caption, while 6 rows above it the sheet is still clear, which bounds its thickness upwards.
    for (const IconSnapshotCell& cell : layout.cells) {
        const Pixel rule = At(dib, cell.cell.left + 3, cell.caption.top - 4);
        EXPECT_EQ(rule.rgb, 0x808080u);
        EXPECT_EQ(rule.alpha, 255);
        EXPECT_EQ(At(dib, cell.cell.left + 3, cell.caption.top - 6).alpha, 0);
    }
    GlobalFree(dib);
}

TEST(IconSnapshotPicture, DrawsIntoATargetWithoutBackground)
{
    FormatList formats({MakeSolidFormat(32, 16, 0xFF00FF00)});
    IconSnapshotLayout layout;
    // Offset 30 is given to the layout and to the render call below, so the computed place is
    // where the image is drawn in the target.
    ComputeIconSnapshotLayout(formats.list, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, TRUE, 30, layout);
    HDC screen = GetDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(screen, 100, 100);
    ReleaseDC(nullptr, screen);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, target);
        RECT all = {0, 0, 100, 100};
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &all, blue);
        DeleteObject(blue);
        // A bitmap can be selected into only one device context at a time, so the target has to be
        // out of this one before it is handed to the renderer.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // The picture goes into the target, so no handle comes back. A white background is requested
    // on purpose: the blue pixel checked below shows that it is not painted.
    EXPECT_EQ(RenderIconSnapshot(formats.list, FALSE, u"", TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, kSnapshotWhite, nullptr,
                                 target, 30, kSnapshotDefaultText, u"", 0),
              nullptr);
    // The copy has its own memory, so the target can be deleted before the pixels are read.
    HGLOBAL dib = BitmapToDibAtDepth(target, 24, nullptr);
    DeleteObject(target);
    ASSERT_TRUE(dib);
    EXPECT_EQ(At(dib, 0, 0).rgb, 0x0000FFu);   // no background drawn
    EXPECT_EQ(At(dib, layout.cells[0].image.x, layout.cells[0].image.y).rgb, 0x00FF00u);
    // Gives 38: the offset 30, 3 above the band, the band of 16 + 10 = 26, less the image's 16 and
    // the 5 below it.
    EXPECT_EQ(layout.cells[0].image.y, 30 + 3 + 26 - 16 - 5);
    GlobalFree(dib);
}

namespace {

// The seventh template makes bitmap documents (the new-document calls count templates).
CMultiDocTemplate* AddBitmapTemplate(IconViewFixture& fx)
{
    // These two only fill places so that the bitmap template lands on the seventh. A change in the
    // number of templates the fixture registers needs a matching change in this count.
    for (int i = 0; i < 2; ++i)
        fx.app.AddDocTemplate(new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CIconDoc),
                                                    RUNTIME_CLASS(CIconDocMDI), RUNTIME_CLASS(CIconView)));
    auto* bitmaps = new CMultiDocTemplate(IDR_TEMPLATE_DIB, RUNTIME_CLASS(CDibDoc), RUNTIME_CLASS(CDibDocMDI),
                                          RUNTIME_CLASS(CDibView));
    fx.app.AddDocTemplate(bitmaps);
    return bitmaps;
}

// Gives the document only if the template has exactly one. GetNextDoc moves the position on, so a
// position left over means a second document and the result is null, as it is with no document or
// one of another class.
CDibDoc* OnlyDocument(CMultiDocTemplate* t)
{
    POSITION pos = t->GetFirstDocPosition();
    CDibDoc* doc = pos ? dynamic_cast<CDibDoc*>(t->GetNextDoc(pos)) : nullptr;
    return pos ? nullptr : doc;
}

struct ProjectDialogHook {
    // The hook is a plain function pointer and its lambda can capture nothing, so the answer lives
    // in a static that the lambda can reach. Only one hook should exist at a time, because they
    // would share it.
    static std::function<INT_PTR(CWnd&)>& Answer()
    {
        static std::function<INT_PTR(CWnd&)> answer;
        return answer;
    }
    // Until a test sets an answer, dialogs are cancelled.
    ProjectDialogHook() { g_pfnIconProjectDialog = [](CWnd& d) -> INT_PTR { return Answer() ? Answer()(d) : IDCANCEL; }; }
    ~ProjectDialogHook()
    {
        g_pfnIconProjectDialog = nullptr;
        // The answers capture locals of the test by reference, so they must not outlive it. The
        // tests declare the hook after the fixture, which means it is removed before the fixture
        // is torn down.
        Answer() = nullptr;
    }
};

}  // namespace

TEST(IconSnapshotCommand, DialogFromSettingsPictureOpensAsTitledImage)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CMultiDocTemplate* bitmaps = AddBitmapTemplate(fx);
    ProjectDialogHook hook;
    // Sets the stored values the test depends on, so that earlier tests cannot influence it: the
    // background the dialog should show first, and the 8-bit format that the expected width
    // counts.
    AppSettings.iconSnapshotBackground = 0;
    AppSettings.iconSnapshotFormat8bpp = 1;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 48, 0xFFFF0000), MakeSolidFormat(32, 16, 0xFF00FF00),
                                      MakeSolidFormat(8, 16, 0xFF0000FF)},
                              600, 500, [](CIconDoc* doc) { doc->SetTitle(u"Arrows.ico"); });
    ASSERT_TRUE(view);
    CString shownTitle;
    int shownBackground = -1;
    ProjectDialogHook::Answer() = [&](CWnd& d) -> INT_PTR {
        auto* dialog = dynamic_cast<CDialIconSnapshot*>(&d);
        // Any other project dialog is cancelled and leaves the recorded values alone, so the
        // checks on them would fail.
        if (!dialog) return IDCANCEL;
        shownTitle = dialog->m_strTitle;
        shownBackground = dialog->m_nBackground;
        dialog->m_strTitle = u"Arrow set";
        dialog->m_nBackground = kSnapshotBlack;
        dialog->m_nOrder = 1;
        dialog->m_bCustomTextColor = 1;
        dialog->m_crTextColor = RGB(1, 2, 3);
        return IDOK;
    };
    view->SendMessage(WM_COMMAND, ID_CREATE_SNAPSHOT);
    // The suggested title is the document's title without its extension: Arrows.ico becomes
    // Arrows.
    EXPECT_TRUE(PumpFor("the snapshot dialog to show its title", [&] { return Text(shownTitle) == "Arrows"; }));
    EXPECT_EQ(shownBackground, 0);
    // After OK the dialog's values are stored in the settings, while the title is kept by the
    // view.
    EXPECT_EQ(AppSettings.iconSnapshotBackground, kSnapshotBlack);
    EXPECT_EQ(AppSettings.iconSnapshotOrder, 1);
    EXPECT_EQ(AppSettings.iconSnapshotTextCustomColor, 1);
    EXPECT_EQ(AppSettings.iconSnapshotTextColor, RGB(1, 2, 3));
    EXPECT_EQ(Text(view->m_strSnapshotTitle), "Arrow set");
    CDibDoc* picture = OnlyDocument(bitmaps);
    ASSERT_TRUE(picture);
    EXPECT_EQ(Text(picture->GetTitle()), "Arrow set Snapshot");
    // 184: all three cells are 48 wide, as captions widen those of the two 16 formats, plus three
    // gaps and the left margin.
    EXPECT_EQ(picture->m_dib.GetWidth(), 48 + 48 + 48 + 30 + 10);
    // 153: the image band of 48 + 10, the captions and the title.
    EXPECT_EQ(picture->m_dib.GetHeight(), 58 + 55 + 40);
    EXPECT_FALSE(NewDocumentRequest.titleGiven);
    if (POSITION pos = picture->GetFirstViewPosition())
        if (CView* v = picture->GetNextView(pos)) SaveWindowScreenshot(v->GetParentFrame()->m_hWnd, "icon_snapshot_document");

    // cancelled: nothing stored, nothing opened
    ProjectDialogHook::Answer() = [](CWnd& d) -> INT_PTR {
        // Changes the background before cancelling, so the check that black is still stored shows
        // that a cancelled dialog's values are dropped.
        if (auto* dialog = dynamic_cast<CDialIconSnapshot*>(&d)) dialog->m_nBackground = kSnapshotWhite;
        return IDCANCEL;
    };
    view->SendMessage(WM_COMMAND, ID_CREATE_SNAPSHOT);
    EXPECT_EQ(AppSettings.iconSnapshotBackground, kSnapshotBlack);

    // disabled in a toolbar image strip
    CIconView* strip = fx.Open(kStrip, {MakeSolidFormat(24, 16, 0xFF808080)});
    ASSERT_TRUE(strip);
    // Records the state instead of changing a menu item. It starts enabled, so FALSE can only come
    // from a handler that disabled the command.
    struct Probe : CCmdUI {
        BOOL enabled = TRUE;
        void Enable(BOOL on = TRUE) override { enabled = on; }
    } probe, iconProbe;
    probe.m_nID = iconProbe.m_nID = ID_CREATE_SNAPSHOT;
    strip->OnCmdMsg(ID_CREATE_SNAPSHOT, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    view->OnCmdMsg(ID_CREATE_SNAPSHOT, CN_UPDATE_COMMAND_UI, &iconProbe, nullptr);
    EXPECT_FALSE(probe.enabled);
    EXPECT_TRUE(iconProbe.enabled);
}

TEST(IconViewProperties, IconAndImageSheetsShowTheDocument)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ProjectDialogHook hook;
    std::vector<std::string> sheets;
    u16 dimensions;
    // Reads the fields of the sheet before it runs, then runs the real sheet. The script has to
    // exist before DoModal, which does not return until the sheet is closed; its second step takes
    // a screenshot and posts OK.
    ProjectDialogHook::Answer() = [&](CWnd& d) -> INT_PTR {
        if (auto* icon = dynamic_cast<CIconPropertySheet*>(&d)) {
            sheets.push_back("icon");
            dimensions = u16(icon->m_pageImage.m_strDimensions);
            ModalScript script({[] {}, [] {
                                    HWND s = FindModalDialog();
                                    SaveDialogScreenshot(s, "icon_view_icon_properties");
                                    PostMessageW(s, WM_COMMAND, IDOK, 0);
                                }},
                               CancelModalDialog);
            return icon->DoModal();
        }
        if (auto* image = dynamic_cast<CDibPropertySheet*>(&d)) {
            sheets.push_back(Narrow(u16(image->m_page.m_strDimensions)) + " " + Narrow(u16(image->m_page.m_strPixelDepth)) +
                             " " + Narrow(u16(image->m_page.m_strFileName)));
            ModalScript script({[] {}, [] {
                                    HWND s = FindModalDialog();
                                    SaveDialogScreenshot(s, "icon_view_image_properties");
                                    PostMessageW(s, WM_COMMAND, IDOK, 0);
                                }},
                               CancelModalDialog);
            return image->DoModal();
        }
        return IDCANCEL;
    };
    CIconView* icon = fx.Open(kIcon, {MakeSolidFormat(32, 48, 0xFFFF0000), MakeSolidFormat(8, 16, 0xFF0000FF)});
    ASSERT_TRUE(icon);
    // Moves to the 16 x 16 format, so the dimensions expected below prove that the sheet describes
    // the current format and not the first one, which is 48 x 48.
    icon->SwitchToFormat(1);
    icon->SendMessage(WM_COMMAND, ID_VIEW_PROPERTIES);
    CIconView* image = fx.Open(kImageProject, {MakeSolidFormat(24, 20, 0xFF00FF00)}, 600, 500,
                               [](CIconDoc* doc) { doc->m_imageDepth = 24; });
    ASSERT_TRUE(image);
    image->SendMessage(WM_COMMAND, ID_VIEW_PROPERTIES);
    // Stops the test here if a sheet did not open, before the entries are indexed.
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0], "icon");
    EXPECT_EQ(dimensions, u"16 x 16");
    // Dimensions, depth and file name joined by spaces; the document was never given a path, so
    // the name is the placeholder.
    EXPECT_EQ(sheets[1], "20 x 20 24 Bits per pixel <untitled>");
}
