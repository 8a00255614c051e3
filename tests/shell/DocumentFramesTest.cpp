// The document frames: titles by frame class, the caption of a minimised frame, maximising on
// open, the side-bar sides, the toolbar combo's message and the look of each frame.
#include "tests/support/PumpUntil.h"
#include "tests/shell/DocumentsFixture.h"
#include "common/TextFormats.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "shell/frame/CommandImages.h"
#include "tests/support/ThemeLook.h"

namespace {

// Puts the scale, fonts and theme into a known state before a test makes its frames, and the light
// theme back afterwards. Tests declare it before DocumentsFixture, so the fixture is destroyed
// first and its windows are closed before the theme changes under them.
struct FrameLook {
    explicit FrameLook(BOOL dark = FALSE)
    {
        SetScaledSizes(1.0);
        CreateInterfaceFonts();
        ChooseLook(dark);
    }
    // The theme lives in globals that outlast the test. As a destructor this also runs when a
    // failed ASSERT returns early, so a dark look cannot carry over into the next test.
    ~FrameLook()
    {
        g_darkMode = FALSE;
        SetLightThemeColors();
        LoadToolbarButtonImages(TRUE);
    }
};

// The static_cast holds because the fixture registers each template with CPlaceholderDoc. The
// title is set after creation, so it replaces the one OnNewDocument may have taken from the
// request. Returns null when no document was made.
CPlaceholderDoc* NewDoc(int templateNumber, LPCWSTR title)
{
    auto* doc = static_cast<CPlaceholderDoc*>(NewDocumentFromTemplate(templateNumber));
    if (doc) doc->SetTitle(title);
    return doc;
}

// Gives the first frame only; a test that opens a second window on the document must keep that
// frame itself. The result is null when the frame is of another class.
CQuelvarMDI* FrameOf(CDocument* doc)
{
    return dynamic_cast<CQuelvarMDI*>(GetFirstFrameOfDocument(doc));
}

// Tests write m_parts directly, which tells the frame nothing, so the title is rebuilt before the
// window text is read. The frame must not be null.
u16 Title(CQuelvarMDI* frame)
{
    frame->RefreshTitle();
    WCHAR text[600] = {};
    ::GetWindowTextW(frame->GetSafeHwnd(), text, 600);
    return text;
}

}  // namespace

TEST(DocumentFrames, TitlesFollowTheRuleOfEachFrame)
{
    FrameLook look;
    DocumentsFixture fx;
    ASSERT_TRUE(fx.pMain);
    // The depth name comes from the same function the program has for it, so the expected title
    // follows its wording instead of repeating it here.
    const CString depth24 = FormatColorDepth(24);
    // Each row gives a template, a change to a fresh document and the caption that must follow.
    // Templates count from 1 in the order the fixture adds them, so 1 is an icon frame and 9 the
    // strip frame. The last row shows that the star for a modified document is not shown by
    // template 4.
    const struct {
        int templateNumber;
        // A lambda without captures converts to this plain pointer, so a row can change only the
        // document it is handed or static state.
        void (*prepare)(CPlaceholderDoc*);
        const char16_t* expected;
    } cases[] = {
        {1, [](CPlaceholderDoc*) {}, u"pic - Icon"},
        {1, [](CPlaceholderDoc* d) { d->SetModifiedFlag(TRUE); }, u"pic* - Icon"},
        {1, [](CPlaceholderDoc* d) { d->m_parts.embedded = TRUE, d->m_parts.sourceName = u"lib.icl"; },
         u"pic - Icon (embedded in \"lib.icl\")"},
        {1, [](CPlaceholderDoc* d) { d->m_parts.fromLibrarian = TRUE, d->m_parts.librarianFolder = u"Arrows"; },
         u"pic - Icon (Librarian folder \"Arrows\")"},
        {1,
         [](CPlaceholderDoc* d) {
             // Both origins are set and no folder is given, so the title must join them in one
             // pair of brackets.
             d->m_parts.fromLibrarian = TRUE, d->m_parts.embedded = TRUE, d->m_parts.sourceName = u"lib.icl";
         },
         u"pic - Icon (from Librarian, embedded in \"lib.icl\")"},
        {8, [](CPlaceholderDoc* d) { d->SetModifiedFlag(TRUE); }, u"pic* - Image"},
        {9, [](CPlaceholderDoc*) {}, u"pic - Toolbar Image Strip - 32x32 32 BPP - 0 Images"},
        {9,
         [](CPlaceholderDoc* d) {
             // The row before leaves m_parts untouched and reads 32x32, 32 BPP and 0 images. Other
             // numbers in each field here show that the caption takes them from the document.
             d->m_parts.stripWidth = 16, d->m_parts.stripHeight = 16, d->m_parts.stripBits = 8, d->m_parts.stripCount = 5;
             d->m_parts.fromLibrarian = TRUE, d->m_parts.librarianFolder = u"Bars";
         },
         u"pic - Toolbar Image Strip - 16x16 8 BPP - 5 Images (Librarian folder \"Bars\")"},
        {6, [](CPlaceholderDoc* d) { d->m_parts.restricted = TRUE; }, u"pic - Program File (Restricted Mode)"},
        {3, [](CPlaceholderDoc* d) { d->m_parts.fromLibrarian = TRUE, d->m_parts.librarianFolder = u"Sets"; },
         u"pic - Icon Library (Librarian folder \"Sets\")"},
        {5, [](CPlaceholderDoc* d) { d->m_parts.computerSearch = TRUE; }, u"pic (Computer)"},
        {5, [](CPlaceholderDoc*) {}, u"pic (Librarian)"},
        {4, [](CPlaceholderDoc* d) { d->SetModifiedFlag(TRUE); }, u"pic"},
    };
    for (const auto& c : cases) {
        CPlaceholderDoc* doc = NewDoc(c.templateNumber, u"pic");
        ASSERT_TRUE(doc);
        c.prepare(doc);
        // The title is read while the change made by prepare is still in place; the modified flag
        // is cleared only afterwards, before closing.
        EXPECT_EQ(Narrow(Title(FrameOf(doc))), Narrow(c.expected)) << "template " << c.templateNumber;
        doc->SetModifiedFlag(FALSE);
        doc->OnCloseDocument();
    }
    // bitmap and vector images: size, bit count and its depth name
    for (int templateNumber : {7, 10}) {
        CPlaceholderDoc* doc = NewDoc(templateNumber, u"pic");
        // Width and height differ so that swapped values would show: the title must read 16x8,
        // then 24 BPP with the depth name in brackets.
        doc->m_parts.imageWidth = 16, doc->m_parts.imageHeight = 8, doc->m_parts.imageBits = 24;
        EXPECT_EQ(Narrow(Title(FrameOf(doc))), Narrow((u"pic - 16x8 - 24 BPP (" + depth24 + u")").Str()));
        doc->OnCloseDocument();
    }
    // an empty title reads "Untitled"
    CPlaceholderDoc* untitled = NewDoc(1, u"");
    // This document is left open; the fixture's destructor closes it.
    EXPECT_EQ(Narrow(Title(FrameOf(untitled))), "Untitled - Icon");
}

// With two windows on one document, templates 4 and 5 add :1 and :2 right after the title, before
// any suffix such as (Librarian). Template 1 shows the same caption in both windows.
TEST(DocumentFrames, SecondWindowsAreNumberedOnlyByTheBaseAndSearchRules)
{
    FrameLook look;
    DocumentsFixture fx;
    const struct {
        int templateNumber;
        const char16_t* first;
        const char16_t* second;
    } cases[] = {
        {4, u"pic:1", u"pic:2"},
        {5, u"pic:1 (Librarian)", u"pic:2 (Librarian)"},
        {1, u"pic - Icon", u"pic - Icon"},
    };
    for (const auto& c : cases) {
        CPlaceholderDoc* doc = NewDoc(c.templateNumber, u"pic");
        CQuelvarMDI* first = FrameOf(doc);
        CDocTemplate* pTemplate = doc->GetDocTemplate();
        // Makes a second window on the same document. CreateNewFrame builds the frame and its
        // view, InitialUpdateFrame gives the view its first update and shows it, and
        // UpdateFrameCounts then numbers the frames, which needs both to exist.
        CFrameWnd* second = pTemplate->CreateNewFrame(doc, first);
        ASSERT_TRUE(second);
        pTemplate->InitialUpdateFrame(second, doc, TRUE);
        doc->UpdateFrameCounts();
        EXPECT_EQ(Narrow(Title(first)), Narrow(c.first)) << c.templateNumber;
        EXPECT_EQ(Narrow(Title(dynamic_cast<CQuelvarMDI*>(second))), Narrow(c.second)) << c.templateNumber;
        doc->OnCloseDocument();
    }
}

TEST(DocumentFrames, AMinimisedFrameHasOnlyTheCloseButton)
{
    FrameLook look;
    DocumentsFixture fx;
    CQuelvarMDI* frame = FrameOf(NewDoc(1, u"pic"));
    ASSERT_TRUE(frame);
    ::SendMessageW(frame->GetSafeHwnd(), WM_NCPAINT, 1, 0);
    // The WM_NCPAINT sent above, with 1 for the whole frame, makes the caption be drawn before its
    // button rectangles are read. Finding them filled here proves that the empty ones below come
    // from minimising.
    EXPECT_FALSE(frame->m_rcMaximize.IsRectEmpty());
    EXPECT_FALSE(frame->m_rcMinimize.IsRectEmpty());

    ::ShowWindow(frame->GetSafeHwnd(), SW_MINIMIZE);
    // Waits for the minimised state before the caption is painted again, as the rectangles would
    // otherwise still be those of the normal window.
    ASSERT_TRUE(PumpFor("the frame to be minimised", [&] { return ::IsIconic(frame->GetSafeHwnd()) != FALSE; }));
    ::SendMessageW(frame->GetSafeHwnd(), WM_NCPAINT, 1, 0);
    EXPECT_FALSE(frame->m_rcClose.IsRectEmpty());
    EXPECT_TRUE(frame->m_rcMaximize.IsRectEmpty());
    EXPECT_TRUE(frame->m_rcMinimize.IsRectEmpty());
    // the close button answers, at the right of the caption
    CRect rc;
    ::GetWindowRect(frame->GetSafeHwnd(), &rc);
    // The button rectangles are relative to the window's corner, while WM_NCHITTEST takes screen
    // coordinates, so the corner is added. With the window at 10,10 and a button centre at 100,12
    // the point sent is 110,22.
    const CPoint close = frame->m_rcClose.CenterPoint();
    EXPECT_EQ(::SendMessageW(frame->GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(rc.left + close.x, rc.top + close.y)),
              HTCLOSE);
    EXPECT_GT(close.x, rc.Width() / 2);
}

TEST(DocumentFrames, MaximizeOnOpenActsAtTheFirstActivationOnly)
{
    FrameLook look;
    DocumentsFixture fx;
    // The setting is on only while the document is made, since that is when the frame is first
    // activated. It goes off again before the ASSERT, so a failure there does not leave it on for
    // later tests.
    AppSettings.maximizeOnOpen = 1;
    CQuelvarMDI* frame = FrameOf(NewDoc(1, u"pic"));
    AppSettings.maximizeOnOpen = 0;
    ASSERT_TRUE(frame);
    EXPECT_TRUE(::IsZoomed(frame->GetSafeHwnd()));
    // The flag has been used up by the first activation, which is why the activation below must
    // leave the restored frame alone although the setting is on again.
    EXPECT_FALSE(frame->m_firstActivation);
    fx.pMain->MDIRestore(frame);
    AppSettings.maximizeOnOpen = 1;
    frame->ActivateFrame(SW_SHOWNORMAL);
    AppSettings.maximizeOnOpen = 0;
    EXPECT_FALSE(::IsZoomed(frame->GetSafeHwnd()));
}

namespace {

// The windows sent a WM_PAINT (painted at once, not from the message queue) while recording.
std::vector<HWND> g_paintedAtOnce;

// A WH_CALLWNDPROC hook sees messages sent straight to a window procedure, such as the WM_PAINT of
// UpdateWindow. Codes other than HC_ACTION are not examined, and each call is passed on so that
// other hooks keep working.
LRESULT CALLBACK RecordPaintsAtOnce(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent && sent->message == WM_PAINT) g_paintedAtOnce.push_back(sent->hwnd);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// How many of the recorded paintings were of the frame or a window inside it.
int PaintsAtOnceInside(HWND frame)
{
    // IsChild covers descendants at any depth, so views inside the frame count, but a window is
    // not its own child, hence the separate test for the frame.
    int n = 0;
    for (HWND w : g_paintedAtOnce) n += (w == frame || ::IsChild(frame, w)) ? 1 : 0;
    return n;
}

}  // namespace

TEST(DocumentFrames, ANewFramePaintsOnceItsViewsAreLaidOutAndAtOnceWhenActivatedLater)
{
    FrameLook look;
    DocumentsFixture fx;
    CQuelvarMDI* first = FrameOf(NewDoc(1, u"first"));
    ASSERT_TRUE(first);
    // Lets the first window settle, so that work left over from opening it does not mix with the
    // second.
    PumpMessages();

    // The new window is activated while it is made, before its views' first update: painting
    // then would be thrown away by the layout that update gives them.
    g_paintedAtOnce.clear();
    // The hook covers this thread only, and needs no module handle because its procedure is in
    // this process. It is removed before the ASSERT that follows, so an early return cannot leave
    // it installed.
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, RecordPaintsAtOnce, nullptr, ::GetCurrentThreadId());
    CQuelvarMDI* second = FrameOf(NewDoc(1, u"second"));
    ::UnhookWindowsHookEx(hook);
    ASSERT_TRUE(second);
    // Nothing of the new window may be painted by a sent WM_PAINT while it is being made.
    EXPECT_EQ(PaintsAtOnceInside(second->GetSafeHwnd()), 0);
    // it paints from the queue afterwards, the whole of it
    CView* view = second->GetActiveView();
    ASSERT_TRUE(view);
    // GetUpdateRect without a rectangle only tells whether something is still to paint. Once it
    // returns zero, the view's painting has come through the queue.
    EXPECT_TRUE(PumpFor("the new window's view to paint", [&] { return !::GetUpdateRect(view->GetSafeHwnd(), nullptr, FALSE); }));

    // A window made before and brought to the front paints at once, as the activation drops
    // what it was still to paint.
    g_paintedAtOnce.clear();
    hook = ::SetWindowsHookExW(WH_CALLWNDPROC, RecordPaintsAtOnce, nullptr, ::GetCurrentThreadId());
    fx.pMain->MDIActivate(first);
    ::UnhookWindowsHookEx(hook);
    // The list was emptied just before the activation, so a count above zero can only come from
    // bringing the first window forward.
    EXPECT_GT(PaintsAtOnceInside(first->GetSafeHwnd()), 0);
}

namespace {

// The frame's kind and the side of its layers bar, as they stood when the frame asked for its side
// bars.
std::vector<std::pair<FrameKind, BOOL>> g_sideBarCalls;

// Stands in for the real factories: it notes the call and reports success without making any bar.
BOOL RecordSideBars(CQuelvarMDI* frame, FrameKind kind)
{
    g_sideBarCalls.push_back({kind, frame->m_layersBarOnLeft});
    return TRUE;
}

}  // namespace

TEST(DocumentFrames, TheLayersBarSideFollowsItsSetting)
{
    FrameLook look;
    DocumentsFixture fx;
    // The factory table is global, so all entries are replaced for this test and set back to null
    // once the last frame has been made.
    for (FrameSideBarFactory& factory : g_frameSideBarFactories) factory = RecordSideBars;
    for (int setting : {1, 0}) {
        // The setting must be in place before the frames are made, because the side is recorded
        // during their creation.
        AppSettings.posIcoLayerBar = setting;
        g_sideBarCalls.clear();
        for (int templateNumber : {1, 8, 9}) NewDoc(templateNumber, u"pic");
        ASSERT_EQ(g_sideBarCalls.size(), 3u);
        // Setting 1 puts the layers bar on the right and 0 on the left, so m_layersBarOnLeft must
        // be FALSE in the first round and TRUE in the second.
        for (const auto& call : g_sideBarCalls) EXPECT_EQ(call.second, setting == 0) << call.first;
    }
    AppSettings.posIcoLayerBar = 1;
    // the explorer frame has no side bars
    g_sideBarCalls.clear();
    NewDoc(4, u"pic");
    EXPECT_TRUE(g_sideBarCalls.empty());
    for (FrameSideBarFactory& factory : g_frameSideBarFactories) factory = nullptr;

    // The border faces the view: a bar on the right has it at its left, and the other way round.
    // The second argument adds CBRS_SIZE_DYNAMIC on the right, while a bar on the left has that
    // style even without it.
    EXPECT_EQ(CQuelvarMDI::SideBarStyle(FALSE, FALSE), DWORD(CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT));
    EXPECT_EQ(CQuelvarMDI::SideBarStyle(FALSE, TRUE), DWORD(CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT | CBRS_SIZE_DYNAMIC));
    EXPECT_EQ(CQuelvarMDI::SideBarStyle(TRUE, FALSE), DWORD(CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT | CBRS_SIZE_DYNAMIC));
}

TEST(DocumentFrames, AComboPickReachesTheActiveView)
{
    FrameLook look;
    DocumentsFixture fx;
    for (int templateNumber : {1, 9}) {
        auto* frame = FrameOf(NewDoc(templateNumber, u"pic"));
        ASSERT_TRUE(frame);
        auto* bar = static_cast<CIconToolBar*>(frame->m_pToolBar);
        HWND combo = bar->m_wndCombo.GetSafeHwnd();
        // CB_SETCURSEL below sends no CBN_SELCHANGE, so the test sends that notification to the
        // toolbar itself, as a user's pick would. The message must then arrive at the active view.
        ASSERT_TRUE(combo) << templateNumber;
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"16x16"));
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"32x32"));
        ::SendMessageW(combo, CB_SETCURSEL, 1, 0);
        CPlaceholderView::s_formatChanges = 0;
        ::SendMessageW(bar->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_FRAME_TOOLBAR_COMBO, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(combo));
        // Exactly one: the counter was reset after the list was filled, so neither filling it nor
        // a doubled message may pass unnoticed.
        EXPECT_EQ(CPlaceholderView::s_formatChanges, 1) << templateNumber;
    }
    // other frames do not pass the message on
    auto* explorer = FrameOf(NewDoc(4, u"pic"));
    // The message goes straight to the explorer frame here, so a count of zero means the frame
    // kept it from its view.
    CPlaceholderView::s_formatChanges = 0;
    ::SendMessageW(explorer->GetSafeHwnd(), WM_QV_FORMATCHANGED, 0, 0);
    EXPECT_EQ(CPlaceholderView::s_formatChanges, 0);
}

// An empty path, an existing folder and a drive root share picture 6; files go by extension, and
// -1 means there is no picture. The files named here are not created by the test.
TEST(DocumentFrames, ThePictureOfAPathFollowsItsKind)
{
    const u16 folder = TestTempDir();
    const struct {
        u16 path;
        int index;
    } cases[] = {
        {u"", 6},           {folder, 6},        {u"C:\\", 6},        {u"C:\\a.ico", 7},  {u"C:\\a.icns", 8},
        {u"C:\\a.png", 9},  {u"C:\\a.icl", 10}, {u"C:\\a.dll", 11},  {u"C:\\a.exe", 17}, {u"C:\\a.svg", 18},
        {u"C:\\a.txt", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(GetFileKindImageIndex(c.path.c_str()), c.index) << Narrow(c.path);
}

TEST(DocumentFrames, ScreenshotsOfEveryFrameInBothThemes)
{
    // Look and fixture are made anew for each theme, so the frames are built under the colours
    // they are shown in.
    for (BOOL dark : {FALSE, TRUE}) {
        FrameLook look(dark);
        DocumentsFixture fx;
        // Follows the order of the templates, which count from 1, hence n - 1 below. Template 3 in
        // the dark theme is saved as docframe_library_dark.
        const char* names[] = {"icon", "macicon", "library", "browser", "search", "program", "bitmap", "image", "strip", "vector"};
        for (int n = 1; n <= 10; ++n) {
            CPlaceholderDoc* doc = NewDoc(n, u"Sample");
            ASSERT_TRUE(doc) << n;
            CQuelvarMDI* frame = FrameOf(doc);
            ::SetWindowPos(frame->GetSafeHwnd(), nullptr, 10, 10, 760, 480, SWP_NOZORDER);
            frame->RefreshTitle();
            ::SetWindowPos(fx.pMain->GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            ::RedrawWindow(fx.pMain->GetSafeHwnd(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
            ::SendMessageW(frame->GetSafeHwnd(), WM_NCPAINT, 1, 0);
            // The picture is copied from the screen, so the window was put topmost and redrawn
            // above, and painting still in the queue gets its turn here.
            PumpMessages(50);
            RECT rc;
            ::GetWindowRect(frame->GetSafeHwnd(), &rc);
            std::string name = std::string("docframe_") + names[n - 1] + (dark ? "_dark" : "_light");
            EXPECT_TRUE(SaveScreenScreenshot(rc, name.c_str()));
            ::SetWindowPos(fx.pMain->GetSafeHwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            doc->OnCloseDocument();
        }
    }
}

// The main window's caption must hold the active document's name exactly once and follow a rename,
// whether or not the child is maximised.
TEST(DocumentFrames, MainTitleNamesTheActiveDocumentOnceByItsCurrentName)
{
    FrameLook look;
    DocumentsFixture fx;
    ASSERT_TRUE(fx.pMain);
    // This style makes a frame window add the document's title to its own; without it the counts
    // below would have nothing to find.
    fx.pMain->ModifyStyle(0, FWS_ADDTOTITLE);
    // Counts how often part occurs in text. The search resumes one character after each hit, so
    // overlapping hits count too: "aa" occurs twice in "aaa".
    auto count = [](const u16& text, const u16& part) {
        int n = 0;
        for (size_t at = text.find(part); at != u16::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    const struct {
        int templateNumber;   // 7 bitmap image, 4 file browser
        bool maximized;
    } cases[] = {{7, false}, {7, true}, {4, true}};
    for (const auto& c : cases) {
        CPlaceholderDoc* doc = NewDoc(c.templateNumber, u"scene.png");
        ASSERT_TRUE(doc);
        CQuelvarMDI* frame = FrameOf(doc);
        // Windows itself adds a maximised MDI child's title to the main caption, so this is where
        // a name could appear twice.
        if (c.maximized) fx.pMain->MDIMaximize(frame);
        PumpMessages(5);
        // renamed as Save As renames it
        doc->SetTitle(u"scene_dark.bmp");
        PumpMessages(5);
        WCHAR text[600] = {};
        ::GetWindowTextW(fx.pMain->GetSafeHwnd(), text, 600);
        const u16 title = text;
        EXPECT_EQ(count(title, u"scene_dark.bmp"), 1) << Narrow(title) << " template " << c.templateNumber;
        // The new name does not contain the old one, so any hit here is a caption that was not
        // refreshed.
        EXPECT_EQ(count(title, u"scene.png"), 0) << Narrow(title);
        if (c.maximized) fx.pMain->MDIRestore(frame);
        doc->OnCloseDocument();
    }
}
