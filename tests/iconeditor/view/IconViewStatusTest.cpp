// The icon editor view's status panes, its format combo, its private messages and the hand-back
// of an icon to the view it was taken from; screenshots of the three document kinds.
#include "tests/support/PumpUntil.h"
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "common/TextFormats.h"
#include "shell/OpenOptions.h"
#include "resources/iconview_ids.h"

using namespace iconviewtest;

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Takes the first posted message of the kind for the window off the queue; FALSE when none.
BOOL TakePosted(HWND window, UINT message, MSG& out)
{
    // The same value as lower and upper bound filters for this one message. The call doesn't wait,
    // so the message must already have been posted, and out is only worth reading after TRUE.
    return ::PeekMessageW(&out, window, message, message, PM_REMOVE);
}

}  // namespace

TEST(IconViewStatus, PanesOfAnIconAStripAndAnImageProject)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    // The raw pointers stay usable after Open because the document's format list holds these same
    // objects; the expected sizes below and the selection edits go through them.
    CIconObject* big = MakeSolidFormat(32, 32, 0xFFFF0000);
    CIconObject* little = MakeSolidFormat(4, 16, 0xFF0000FF);
    CIconView* icon = fx.Open(kIcon, {big, little});
    ASSERT_TRUE(icon);
    // Either the switch succeeds or layout 20 is already showing. The pane checks depend on it,
    // since the view leaves the panes alone while another layout is shown.
    ASSERT_TRUE(fx.frame->SetStatusLayout20() || fx.frame->m_nStatusLayout == 20);
    icon->UpdateStatusBar();
    CString text;
    // Pane 2 adds up the data of both formats, while pane 3 further down gives the caption and
    // size of the current one alone. The cast is needed because Format takes variadic arguments.
    text.Format(u"2 Formats: %s", static_cast<LPCWSTR>(FormatKilobytes(static_cast<DWORD>(big->GetImageDataSize() + little->GetImageDataSize()))));
    EXPECT_EQ(Text(fx.Pane(1)), Text(CString(u" Test")));
    EXPECT_EQ(Text(fx.Pane(2)), Text(text));
    text.Format(u"%s (%s)", static_cast<LPCWSTR>(big->m_strCaption), static_cast<LPCWSTR>(FormatKilobytes(static_cast<DWORD>(big->GetImageDataSize()))));
    EXPECT_EQ(Text(fx.Pane(3)), Text(text));
    EXPECT_EQ(Text(fx.Pane(4)), Text(CString(u"@0 ")));
    EXPECT_EQ(Text(fx.Pane(5)), Text(CString(u"@1 ")));
    text.Format(u"@2  %d%%", icon->m_nZoom * 100);
    EXPECT_EQ(Text(fx.Pane(6)), Text(text));
    EXPECT_EQ(Text(fx.Pane(7)), Text(CString(u"   ")));
    // a hovered pixel, a selection and the modified mark (with the selection tool the
    // selection's corner takes the position pane)
    icon->m_nCurrentTool = kToolPencil;
    icon->m_ptCurrentPixel = CPoint(3, 7);
    // Right and bottom are inclusive here, unlike the usual RECT: columns 1 to 4 and rows 2 to 6
    // make the 4x5 expected in pane 5.
    big->m_rcSelection = {1, 2, 4, 6};
    big->m_bSelection = 1;
    icon->GetDocument()->SetModifiedFlag(TRUE);
    icon->UpdateStatusBar();
    EXPECT_EQ(Text(fx.Pane(4)), Text(CString(u"@0  3,7")));
    EXPECT_EQ(Text(fx.Pane(5)), Text(CString(u"@1  4x5")));
    EXPECT_EQ(Text(fx.Pane(7)), Text(CString(u"@3 ")));
    icon->m_nCurrentTool = kToolSelection;
    icon->UpdateStatusBar();
    EXPECT_EQ(Text(fx.Pane(4)), Text(CString(u"@0  1,2")));
    // a shape being drawn shows its size and far corner
    const RECT shape = {5, 3, 2, 1};
    // The rectangle runs backwards, as when dragging up and to the left. The size still comes out
    // positive and inclusive: 5 to 2 is 4 columns, 3 to 1 is 3 rows.
    icon->ShowSelectionInfo(&shape);
    EXPECT_EQ(Text(fx.Pane(5)), Text(CString(u"@1  4x3")));
    EXPECT_EQ(Text(fx.Pane(4)), Text(CString(u"@0  5,3")));
    // a handle drag shows the selection's corner and its size with a comma
    g_handleDrag.active = TRUE;
    icon->UpdateStatusBar();
    // Reset before the checks, since the flag is global and would affect every later update; the
    // panes keep the text already written.
    g_handleDrag.active = FALSE;
    EXPECT_EQ(Text(fx.Pane(4)), Text(CString(u"@0  1,2")));
    EXPECT_EQ(Text(fx.Pane(5)), Text(CString(u"@1  4,5")));
    icon->GetDocument()->SetModifiedFlag(FALSE);

    // a strip: the images counted, "Image %d" from 0 in the combo
    CIconView* strip = fx.Open(kStrip, {MakeSolidFormat(32, 16, 0xFF00FF00), MakeSolidFormat(32, 16, 0xFF0000FF),
                                        MakeSolidFormat(32, 16, 0xFFFFFF00)});
    ASSERT_TRUE(strip);
    strip->UpdateStatusBar();
    // Ten characters cover exactly the count and label, leaving out the size that follows.
    EXPECT_EQ(Text(fx.Pane(2).Left(10)), "3 Images: ");
    CComboBox* combo = strip->GetFormatCombo();
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // CB_GETLBTEXT takes no buffer length, so the array must be longer than the longest item
        // and its terminator.
        WCHAR item[32] = {};
        combo->SendMessage(CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        CString expected;
        expected.Format(u"Image %d", i);
        EXPECT_EQ(CString(item), expected);
    }
    EXPECT_EQ(combo->GetCurSel(), 0);

    // an image project: size, depth and resolution
    CIconView* image = fx.Open(kImageProject, {MakeSolidFormat(24, 40, 0xFF808080)}, 600, 500,
                               [](CIconDoc* doc) { doc->m_resolution = 96; });
    ASSERT_TRUE(image);
    image->UpdateStatusBar();
    CIconObject* f = image->GetCurrentFormat();
    // The 96 comes from the callback given to Open, which runs before the frame and view exist.
    // With a single format, pane 2 holds the bare size without a count in front.
    text.Format(u"40x40 - %s - 24 BPP - 96 PPI", GetColorDepthShortName(24, f->m_bAlpha));
    EXPECT_EQ(Text(fx.Pane(3)), Text(text));
    EXPECT_EQ(fx.Pane(2), FormatKilobytes(static_cast<DWORD>(f->GetImageDataSize())));

    // another layout shown: the view writes nothing
    fx.frame->SetStatusLayout0();
    image->UpdateStatusBar();
    // Updating the view must not switch the frame back to its own layout either.
    EXPECT_EQ(fx.frame->m_nStatusLayout, 0);
}

TEST(IconViewMessages, QueryKindAndTheImageViewerOffer)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFFFF0000)});
    ASSERT_TRUE(view);
    EXPECT_EQ(view->SendMessage(WM_QV_QUERYVIEWKIND), 0x0BFBFBF3);

    MSG msg;
    {
        MessageBoxAnswers yes(1);
        // The parameter picks the question: 1 asks about an animated GIF, 2 about a layered PSD.
        view->SendMessage(WM_QV_OFFERIMAGEVIEWER, 1);
        ASSERT_EQ(yes.Texts().size(), 1u);
        EXPECT_EQ(CString(yes.Texts()[0].c_str()), LoadText(IDS_OFFER_VIEWER_ANIMATED_GIF));
        // The accepted offer posts its command instead of running it at once. Taking it off the
        // queue undispatched keeps the reload from happening and leaves nothing behind for the
        // refusal check below.
        ASSERT_TRUE(TakePosted(view->m_hWnd, WM_COMMAND, msg));
        EXPECT_EQ(LOWORD(msg.wParam), ID_RELOAD_IN_IMAGE_VIEWER);
    }
    {
        MessageBoxAnswers no(2);
        view->SendMessage(WM_QV_OFFERIMAGEVIEWER, 2);
        ASSERT_EQ(no.Texts().size(), 1u);
        EXPECT_EQ(CString(no.Texts()[0].c_str()), LoadText(IDS_OFFER_VIEWER_LAYERED_PSD));
        EXPECT_FALSE(TakePosted(view->m_hWnd, WM_COMMAND, msg));
    }

    // an animated GIF opened as an image project offers the viewer; not after the viewer's
    // reload into the editor
    for (BOOL reload : {FALSE, TRUE}) {
        g_reloadInEditor = reload;
        // Must exist before Open, which pumps messages itself, so the question may already appear
        // during that call. A new object per pass starts the recorded texts from empty.
        MessageBoxAnswers no(2);
        CIconView* gif = fx.Open(kImageProject, {MakeSolidFormat(8, 16, 0xFF00FF00)}, 600, 500,
                                 [](CIconDoc* doc) { doc->m_animatedGif = TRUE; });
        // Cleared before the assertion, so that a failed open can't leave the global set for later
        // tests.
        g_reloadInEditor = FALSE;
        ASSERT_TRUE(gif);
        if (reload) {
            PumpMessages();   // the offer would come through this thread's queue
        } else {
            EXPECT_TRUE(PumpFor("the offer of the viewer", [&] { return !no.Texts().empty(); }));
        }
        EXPECT_EQ(no.Texts().size(), reload ? 0u : 1u);
    }
}

namespace {

// A library view that takes an icon back.
struct FakeSource : IIconSourceView {
    void LoadGroupIntoDoc(int, CObArray&, CString&) override {}
    BOOL UpdateGroupFromDoc(int index, const CString& sourceName, const CObArray& formats) override
    {
        stored = index;
        name = sourceName;
        count = static_cast<int>(formats.GetSize());
        // Moves from -1 to 0 on the first call, so a result of 0 means the formats arrived with no
        // lifted pixels, not that nothing was stored.
        floatingLeft = 0;
        for (INT_PTR i = 0; i < formats.GetSize(); ++i)
            if (static_cast<CIconObject*>(formats[i])->m_pFloatColor) ++floatingLeft;
        return TRUE;
    }
    void ShowModifiedState() override {}
    CString GetSourceName() override { return u"Library"; }
    int stored = -1, count = 0, floatingLeft = -1;
    CString name;
    static inline FakeSource* s_instance = nullptr;
    // The hook is a plain function pointer without context, hence the static instance. The window
    // argument is ignored, so any window can serve as the document's source.
    static IIconSourceView* Find(CWnd*) { return s_instance; }
};

}  // namespace

TEST(IconViewCommit, HandsTheIconBackToItsSourceAndClosesTheFrame)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    FakeSource source;
    FakeSource::s_instance = &source;
    auto* oldFinder = g_pfnIconSourceView;
    g_pfnIconSourceView = FakeSource::Find;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFFFF0000), MakeSolidFormat(32, 32, 0xFF00FF00)}, 600, 500,
                              [&](CIconDoc* doc) {
                                  doc->m_sourceWindow = fx.frame;
                                  doc->m_sourceIndex = 3;
                                  doc->m_sourceName = u"lib.icl";
                              });
    ASSERT_TRUE(view);
    CIconObject* f = view->GetCurrentFormat();
    f->m_rcSelection = {0, 0, 3, 3};
    f->m_bSelection = 1;
    // Lifts the selected pixels into the floating bitmaps. The commit has to put them back before
    // handing the formats over, which floatingLeft checks.
    f->LiftSelection(&f->m_pFloatColor, &f->m_pFloatMask, 1, 0, 0, 3, 3);
    view->GetDocument()->SetModifiedFlag(TRUE);
    // The handle is kept because closing destroys the frame; after the commit neither view nor its
    // frame may be used.
    HWND child = view->GetParentFrame()->m_hWnd;
    view->CommitToSourceAndClose(TRUE);
    EXPECT_TRUE(PumpFor("the source to store the icon", [&] { return source.stored == 3; }));
    EXPECT_EQ(source.name, CString(u"lib.icl"));
    EXPECT_EQ(source.count, 2);
    EXPECT_EQ(source.floatingLeft, 0);
    EXPECT_FALSE(::IsWindow(child));

    // a document without a source is left alone
    CIconView* plain = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFFFF0000)});
    ASSERT_TRUE(plain);
    child = plain->GetParentFrame()->m_hWnd;
    plain->CommitToSourceAndClose(TRUE);
    PumpMessages(10);
    EXPECT_TRUE(::IsWindow(child));
    g_pfnIconSourceView = oldFinder;
    // source is destroyed before fx, whose teardown still closes the remaining document, so the
    // pointer must not outlive this point.
    FakeSource::s_instance = nullptr;
}

TEST(IconViewScreens, IconStripAndImageProjectLightAndDark)
{
    for (BOOL dark : {FALSE, TRUE}) {
        IconViewFixture fx;
        ASSERT_TRUE(fx.frame);
        // Set once the main window exists but before any document is opened. The fixture's
        // destructor restores AppSettings, including the background colour, but not this flag or
        // the theme colours, so the end of the loop resets those.
        g_darkMode = dark;
        if (dark) {
            SetDarkThemeColors();
            AppSettings.backgroundColor = 0x343434;
        } else {
            SetLightThemeColors();
        }
        auto gradient = [](int x, int y) -> uint32_t {
            // Outside a circle of radius 14 around (16, 16) the pixel is fully transparent.
            // Inside, coordinates reach at most 30, so times 8 gives 240 and fits a byte: (20, 10)
            // becomes 0xFFA05080.
            if ((x - 16) * (x - 16) + (y - 16) * (y - 16) > 196) return 0;
            return 0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 8) << 8 | 0x80;
        };
        CIconView* views[3] = {
            fx.Open(kIcon, {MakeFormat(32, 32, 32, gradient), MakeFormat(4, 16, 16, gradient)}, 420, 320),
            fx.Open(kStrip, {MakeFormat(32, 32, 32, gradient), MakeFormat(32, 32, 32, gradient)}, 420, 320),
            fx.Open(kImageProject, {MakeFormat(24, 48, 32, gradient)}, 420, 320),
        };
        const char* names[3] = {"iconview_icon", "iconview_strip", "iconview_image"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(views[i]);
            CIconObject* f = views[i]->GetCurrentFormat();
            f->m_rcSelection = {2, 2, 12, 9};
            f->m_bSelection = 1;
            views[i]->GetParentFrame()->ActivateFrame();
            fx.frame->MDIActivate(views[i]->GetParentFrame());
            views[i]->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            PumpMessages(20);
            std::string name = std::string(names[i]) + (dark ? "_dark" : "_light");
            // Selected again for each view, because UpdateStatusBar writes only into this layout.
            fx.frame->SetStatusLayout20();
            views[i]->UpdateStatusBar();
            // The picture is taken from a screen rectangle, so the main window has to be in front
            // and fully painted first.
            fx.frame->SetForegroundWindow();
            fx.frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
            PumpMessages(50);
            RECT screen;
            fx.frame->GetWindowRect(&screen);
            EXPECT_TRUE(SaveScreenScreenshot(screen, name.c_str()));
        }
        g_darkMode = FALSE;
        SetLightThemeColors();
    }
}
