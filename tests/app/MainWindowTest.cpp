// The main window: its class, the hand-over of a second instance's command line, the geometry
// the views place their frames by, what closing saves, the timer jobs, the status-bar layouts
// of the active view kind and the status-bar progress.
#include "tests/support/PumpUntil.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/PlaceholderDocs.h"
#include "fx/DocTemplate.h"
#include "fx/ToolBar.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "shell/AppHooks.h"

namespace {

// A view that tells the idle update its kind and writes pane 1.
class CKindView : public CView, public IMainFrameView {
    // A document template creates its views from a runtime class, so the view has to be creatable
    // without arguments.
    DECLARE_DYNCREATE(CKindView)
public:
    void OnDraw(CDC*) override {}
    // The kind is static because the template makes the views: a test changes what the open ones
    // report by setting one variable, without needing an instance.
    int GetMainViewKind() const override { return s_kind; }
    void UpdateStatusBar() override
    {
        // A null s_paneText leaves the pane alone. The layout test relies on this: text that is
        // still there after a later update was kept and not written again.
        if (g_mainFrame && s_paneText) g_mainFrame->m_wndStatusBar.SetPaneText(1, s_paneText);
    }
    static inline int s_kind = IMainFrameView::kIconEditor;
    static inline LPCWSTR s_paneText = nullptr;
};
IMPLEMENT_DYNCREATE(CKindView, CView)

// A librarian whose list is one child window of the main window.
class FakeLibrarian : public ILibrarianBarIdle {
public:
    HWND list = nullptr;
    BOOL previewing = FALSE;
    // While `list` is null, a null focus would count as being inside the list, so a test sets
    // `list` before it installs the fake.
    BOOL HasFocusInLists(HWND focus) const override { return focus == list; }
    BOOL ArePreviewsPending() const override { return previewing; }
    void UpdateStatusBar() override {}
    void OnIdleUpdate() override {}
};

// Registers a template that pairs the placeholder document with the given view class. The app gets
// the template, and callers use the returned pointer without deleting it.
CMultiDocTemplate* AddTemplate(CWinApp& app, CRuntimeClass* pView)
{
    auto* pTemplate = new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CPlaceholderDoc), RUNTIME_CLASS(CMDIChildWnd), pView);
    app.AddDocTemplate(pTemplate);
    return pTemplate;
}

// Opens a new document without a path and returns the frame around its first view, or null if
// there is no document or no view. Messages are pumped before returning, so the frame has handled
// what its creation posted.
CFrameWnd* NewDocumentWindow(CMultiDocTemplate* pTemplate)
{
    CDocument* pDoc = pTemplate->OpenDocumentFile(nullptr);
    if (!pDoc) return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pDoc->GetNextView(pos);
    PumpMessages(10);
    return pView ? pView->GetParentFrame() : nullptr;
}

// Sizes the main window so that its MDI client is `width` pixels wide.
void SetClientWidth(CMainFrame* frame, int width)
{
    // Each pass widens or narrows the window by what the client is off. With a window of 700 and a
    // client of 680, a wanted 500 gives 700 + 500 - 680 = 520. Laying out the bars again can
    // change the difference, hence several passes; once the client fits, a pass keeps the width.
    for (int i = 0; i < 4; ++i) {
        CRect client, window;
        ::GetClientRect(frame->m_hWndMDIClient, &client);
        frame->GetWindowRect(&window);
        const int cx = window.Width() + width - client.Width();
        frame->SetWindowPos(nullptr, 0, 0, cx, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        frame->RecalcLayout();
        PumpMessages(10);
    }
}

// Plays the second instance: one message for each UTF-16 unit, then a zero that ends the line. The
// frame acts on the text only when the zero arrives, so a line without it would stay pending.
void PostLine(HWND hWnd, const u16& text)
{
    for (char16_t c : text) PostMessageW(hWnd, WM_QV_COMMANDLINE_CHAR, c, 0);
    PostMessageW(hWnd, WM_QV_COMMANDLINE_CHAR, 0, 0);
    PumpMessages();   // posted to a window of this thread: the queue holds them all
}

}  // namespace

TEST(MainWindow, ClassMinimumSizeAndProgressSink)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    WCHAR name[64] = {};
    GetClassNameW(w.frame->m_hWnd, name, 64);
    EXPECT_EQ(u16(name), u"QVOrvantaClass");
    MINMAXINFO info = {};
    w.frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The limits are asked for first and then tried: the resize to 50 x 40 below must end at 200 x
    // 100 or more.
    EXPECT_GE(info.ptMinTrackSize.x, 200);
    EXPECT_GE(info.ptMinTrackSize.y, 100);
    w.frame->SetWindowPos(nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    CRect rc;
    w.frame->GetWindowRect(&rc);
    EXPECT_GE(rc.Width(), 200);
    EXPECT_GE(rc.Height(), 100);
    // BeginStatusProgress and its companions reach the status bar through this sink, so a frame
    // that has been made must be the one registered.
    EXPECT_EQ(GetStatusProgressSink(), static_cast<IStatusProgressSink*>(w.frame));
    EXPECT_EQ(w.frame->m_nStatusLayout, 0);
    EXPECT_EQ(w.frame->m_wndStatusBar.GetCount(), 1);
}

TEST(MainWindow, HandOverOpensTheWholeText)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    const HWND hWnd = w.frame->m_hWnd;
    PostLine(hWnd, u"  \"C:\\a\\b.ico\"  ");
    // The blanks around the text are gone but its quotes are kept: a single name is passed on as
    // it was typed.
    EXPECT_EQ(w.app.m_opened, std::vector<u16>{u"\"C:\\a\\b.ico\""});
    // an empty hand-over (a second start without arguments) opens nothing
    w.app.m_opened.clear();
    // A zero on its own is a complete, empty line.
    PostMessageW(hWnd, WM_QV_COMMANDLINE_CHAR, 0, 0);
    PumpMessages();
    EXPECT_TRUE(w.app.m_opened.empty());
    // 600 units arrive whole; a text longer than any command line is dropped whole
    const u16 long600(600, u'a');
    PostLine(hWnd, long600);
    ASSERT_EQ(w.app.m_opened.size(), 1u);
    EXPECT_EQ(w.app.m_opened[0], long600);
    w.app.m_opened.clear();
    // These are sent, not posted, because a thread's message queue holds 10,000 posted messages by
    // default and would lose the rest. The count is one above 32,767, the longest command line
    // Windows accepts.
    for (int i = 0; i < 32768; ++i) w.frame->SendMessage(WM_QV_COMMANDLINE_CHAR, u'b');
    w.frame->SendMessage(WM_QV_COMMANDLINE_CHAR, 0);
    // Checked after the closing zero, so a text that was cut short and then opened would show up
    // here.
    EXPECT_TRUE(w.app.m_opened.empty());
    // the next hand-over starts afresh
    PostLine(hWnd, u"x.ico");
    EXPECT_EQ(w.app.m_opened, std::vector<u16>{u"x.ico"});
}

// A second start with several files hands them over in one line: each is opened.
TEST(MainWindow, HandOverOfSeveralFilesOpensEach)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    // The first name contains a space and must be quoted on the line; the second goes without
    // quotes, so both forms are split in one hand-over.
    const u16 a = TestTempDir() + u"\\handover a.ico", b = TestTempDir() + u"\\handover-b.ico";
    WriteFileBytes(a, "x", 1);
    WriteFileBytes(b, "x", 1);
    PostLine(w.frame->m_hWnd, u"\"" + a + u"\" " + b);
    // Unlike the single name in the test above, the quoted one arrives here without its quotes.
    EXPECT_EQ(w.app.m_opened, (std::vector<u16>{a, b}));
}

TEST(MainWindow, HandOverOfTheLibrarianSwitch)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    // The root is a global that outlives the test, so it is kept here and put back at the end.
    const CString savedRoot = g_librarianRoot;
    const u16 root = TestTempDir() + u"\\handroot\\";
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + u"Set A").c_str(), nullptr);
    WriteFileBytes(root + u"Set A\\_Readme.html", "x", 1);
    // The root ends in a backslash, and the expected path is the root followed directly by "Set
    // A\_Readme.html".
    g_librarianRoot = root.c_str();
    CString shownFolder;
    // The hook lambda captures nothing, so it reaches this test's local string through a static
    // pointer. The hook must be cleared before the string goes away.
    static CString* s_shown;
    s_shown = &shownFolder;
    g_shellHooks.librarianGoToFolder = [](const CString& folder) { *s_shown = folder; };
    CToolBar librarian;   // stands for the bar
    // A bar object without a window is enough, as the folder change itself goes to the hook.
    w.frame->m_pLibrarianBar = &librarian;

    PostLine(w.frame->m_hWnd, u"/librarian:\"Set A\"");
    EXPECT_EQ(u16(shownFolder.GetString()), u"Set A");
    // The switch does two things: it shows the folder in the librarian and opens the folder's
    // _Readme.html.
    EXPECT_EQ(w.app.m_opened, std::vector<u16>{root + u"Set A\\_Readme.html"});
    w.app.m_opened.clear();
    // The switch is matched with its case. With a capital L the line is ordinary text and is
    // passed on whole, quotes included.
    PostLine(w.frame->m_hWnd, u"/Librarian:\"Set A\"");
    EXPECT_EQ(w.app.m_opened, std::vector<u16>{u"/Librarian:\"Set A\""});
    w.app.m_opened.clear();
    shownFolder.Empty();
    // A folder that climbs out of the librarian root is dropped altogether: nothing is opened and
    // the hook is not called.
    PostLine(w.frame->m_hWnd, u"/librarian:..\\..\\Windows");
    EXPECT_TRUE(w.app.m_opened.empty());
    EXPECT_TRUE(shownFolder.IsEmpty());

    // The local bar is destroyed before the fixture, which was declared first, so the frame must
    // let go of it here.
    w.frame->m_pLibrarianBar = nullptr;
    g_shellHooks.librarianGoToFolder = nullptr;
    g_librarianRoot = savedRoot;
}

// The main window is taken down with its three document windows still open (one maximised,
// two minimised): they go before the MDI client does.
TEST(MainWindow, ArrangeAreaAndChildRank)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CMultiDocTemplate* pTemplate = AddTemplate(w.app, RUNTIME_CLASS(CKindView));
    CFrameWnd* frames[3] = {};
    for (auto& f : frames) {
        f = NewDocumentWindow(pTemplate);
        ASSERT_NE(f, nullptr);
    }
    // The expected height of a row of minimised windows starts from the system caption height,
    // with 36 pixels as the upper limit.
    const int caption = (std::min)(GetSystemMetrics(SM_CYCAPTION), 36);
    // ranks follow the creation order among the windows of one state
    auto rankOf = [&](CFrameWnd* f) { return w.frame->GetChildRank(f->GetActiveView()); };
    EXPECT_EQ(rankOf(frames[0]), 0);
    EXPECT_EQ(rankOf(frames[1]), 1);
    EXPECT_EQ(rankOf(frames[2]), 2);
    frames[0]->ShowWindow(SW_MINIMIZE);
    frames[2]->ShowWindow(SW_MINIMIZE);
    // CountOpenChildren returns the windows that are not minimised and puts the number of
    // minimised ones into its argument. The -1 cannot pass for a count.
    int minimized = -1;
    EXPECT_TRUE(PumpFor("two of the three windows to be minimised",
                        [&] { return w.frame->CountOpenChildren(&minimized) == 1 && minimized == 2; }));
    EXPECT_EQ(w.frame->CountOpenChildren(&minimized), 1);
    EXPECT_EQ(minimized, 2);
    // Ranks are counted separately for each state: the only open window is now number 0, and the
    // third window is number 1 among the minimised ones, behind the first.
    EXPECT_EQ(rankOf(frames[1]), 0);
    EXPECT_EQ(rankOf(frames[2]), 1);

    const struct {
        // The two minimised windows fit side by side in a client 500 pixels wide, but need a row
        // each at 100.
        int width;
        int rows;
    } cases[] = {{500, 1}, {100, 2}};
    for (const auto& c : cases) {
        SetClientWidth(w.frame, c.width);
        CRect client;
        ::GetClientRect(w.frame->m_hWndMDIClient, &client);
        ASSERT_EQ(client.Width(), c.width);
        // Starts with values no client area has, so an area left unfilled cannot match by chance.
        CRect area(-1, -1, -1, -1);
        w.frame->GetArrangeArea(area);
        EXPECT_EQ(area.Width(), c.width);
        // Each row of minimised windows takes its caption plus 4 pixels off the bottom. With a
        // caption of 23, one row costs 27 pixels and two rows cost 54.
        EXPECT_EQ(area.Height(), client.Height() - c.rows * (caption + 4)) << c.width;
    }

    // one maximised window: every rank is 0
    frames[1]->ShowWindow(SW_MAXIMIZE);
    EXPECT_TRUE(PumpFor("every rank to be 0 with a window maximised", [&] {
        return std::all_of(std::begin(frames), std::end(frames), [&](CFrameWnd* f) { return rankOf(f) == 0; });
    }));
    // Repeats the condition just waited for, so that a failure prints the rank that was wrong.
    for (auto* f : frames) EXPECT_EQ(rankOf(f), 0);
    EXPECT_EQ(w.frame->GetChildRank(nullptr), 0);
}

TEST(MainWindow, ClosingSavesThePlacementAndTheBars)
{
    // The frame ends before the fixture here, so the fixture lives on the heap and is deleted by
    // hand after the frame pointer has been cleared.
    auto* w = new MainWindowFixture;
    ASSERT_TRUE(w->Make());
    w->frame->ShowWindow(SW_RESTORE);
    // Left 30, top 40, width 700 and height 500 are saved as edges: right is 30 + 700 = 730 and
    // bottom is 40 + 500 = 540, each written with four digits.
    w->frame->SetWindowPos(nullptr, 30, 40, 700, 500, SWP_NOZORDER);
    PumpMessages(20);
    CTestQvApp& app = w->app;
    w->frame->SendMessage(WM_CLOSE);   // no document: the window goes
    PumpMessages(20);
    // consume the quit message of the main window's end
    MSG msg;
    // Left in the queue, the quit message would end the next message loop on this thread, which
    // belongs to another test.
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_EQ(u16(app.GetProfileString(u"mainwin", u"Pos").GetString()), u"0030 0040 0730 0540");
    // The default of -1 tells a saved 0 from a value that was never written.
    EXPECT_EQ(app.GetProfileInt(u"mainwin", u"Maximized", -1), 0u);
    HKEY key = app.GetSectionKey(u"General695-Summary");
    EXPECT_NE(key, nullptr);
    if (key) RegCloseKey(key);
    // The window has already gone; clearing the pointer keeps the fixture's destructor from
    // reaching it.
    w->frame = nullptr;
    delete w;
}

// Calls RunTimerJobs directly and sets the frame's tick and clock by hand, so 13,000 ticks, or 650
// seconds of program time, pass without waiting. The jobs read globals and files, which are
// therefore prepared before the loop and put back after it.
TEST(MainWindow, TimerJobsByTickAndClock)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CTestMainFrame& f = *w.frame;
    const BOOL savedStartup = g_startupDone;
    const int savedNotify = AppSettings.displayOnlineUpdateNotification;
    g_startupDone = TRUE;
    AppSettings.displayOnlineUpdateNotification = 1;
    SetNewVersionText(u"");
    // Starts with no notice pending, so the loop runs with the update jobs in a known state.
    g_newVersionNoticePending.store(0);

    const CString transfer = CMainFrame::TransferFilePath();
    // Cutting the path at its last backslash gives the folder, which must exist before the file
    // can be written.
    CreateDirectoryW(transfer.Left(transfer.ReverseFind(u'\\')), nullptr);
    WriteFileBytes(transfer.GetString(), "ZVPS", 4);
    const u16 folder = TestTempDir() + u"\\pendingfolder";
    CreateDirectoryW(folder.c_str(), nullptr);
    g_pendingDeletes.RemoveAll();
    g_pendingDeletes.Add(folder.c_str());

    // start-up leaves the 32-pixel file-kind pictures to a tick a second later
    if (g_imageList32) ImageList_Destroy(g_imageList32);
    // Cleared after the list is destroyed: the pointer would otherwise dangle, and the loop tells
    // from null that the pictures are not made yet.
    g_imageList32 = nullptr;

    // 50 ms a tick: the clock is the start plus ticks / 20 seconds
    f.m_nTick = 0;
    // Zero means that nothing has been opened yet; it cannot be a real result because the loop
    // starts at tick 1.
    UINT firstOpen = 0;
    for (UINT tick = 1; tick <= 13000; ++tick) {
        // Whole-number division moves the clock once in 20 ticks: ticks 1 to 19 are still at the
        // start time, tick 20 is one second later and tick 13000 is 650 seconds later.
        f.m_now = g_startTime + static_cast<time_t>(tick / 20);
        f.RunTimerJobs();
        // Looks one tick early and then on the tick itself, which pins the moment the pictures are
        // made instead of only that they are made.
        if (tick == kLargeKindPicturesTick - 1) {
            EXPECT_EQ(g_imageList32, nullptr);
        }
        if (tick == kLargeKindPicturesTick) {
            EXPECT_EQ(g_imageList32 ? ImageList_GetImageCount(g_imageList32) : 0, 22);
        }
        if (!firstOpen && !w.app.m_opened.empty()) firstOpen = tick;
        if (tick == 40) {
            EXPECT_EQ(g_pendingDeletes.GetSize(), 0) << "a folder leaves the list after one round";
            EXPECT_EQ(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, DWORD(FILE_ATTRIBUTE_DIRECTORY));
        }
    }
    DeleteFileW(transfer);
    // Tick 40 is two seconds after the start by this clock.
    EXPECT_EQ(firstOpen, 40u);
    EXPECT_EQ(w.app.m_opened[0], u16(transfer.GetString()));
    // Comparing whole vectors also proves that each of the two jobs started exactly once in all
    // the ticks.
    EXPECT_EQ(f.m_trimStarts, std::vector<UINT>{12200});
    EXPECT_EQ(f.m_updateStarts, std::vector<UINT>{200});

    // a version found: the notice is posted once
    MSG msg;
    // Empties the queue of commands posted during the loop, so that only notices from the rounds
    // below are counted.
    while (PeekMessageW(&msg, f.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {}
    SetNewVersionText(u"Orvanta 9.0");
    // Sets the flag as the update check does when it has found a version.
    g_newVersionNoticePending.store(1);
    int notices = 0;
    for (int i = 0; i < 5; ++i) {
        f.RunTimerJobs();
        // The messages are taken out but not dispatched, so the notice is counted without its
        // dialog opening and blocking the test. Five rounds with a count of 1 show that the first
        // round used up the flag.
        while (PeekMessageW(&msg, f.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            if (LOWORD(msg.wParam) == ID_NEW_VERSION_NOTICE) ++notices;
    }
    EXPECT_EQ(notices, 1);

    g_startupDone = savedStartup;
    AppSettings.displayOnlineUpdateNotification = savedNotify;
    SetNewVersionText(u"");
}

TEST(MainWindow, NoUpdateCheckWithTheNotificationOff)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    const BOOL savedStartup = g_startupDone;
    const int savedNotify = AppSettings.displayOnlineUpdateNotification;
    g_startupDone = TRUE;
    AppSettings.displayOnlineUpdateNotification = 0;
    w.frame->m_nTick = 0;
    // Runs well past the 200 at which the test above records its update check, so an empty list
    // means the check was held back and not just still to come.
    for (UINT tick = 1; tick <= 1000; ++tick) {
        w.frame->m_now = g_startTime + static_cast<time_t>(tick / 20);
        w.frame->RunTimerJobs();
    }
    EXPECT_TRUE(w.frame->m_updateStarts.empty());
    g_startupDone = savedStartup;
    AppSettings.displayOnlineUpdateNotification = savedNotify;
}

TEST(MainWindow, UpdateCheckThreadHandsTheVersionOver)
{
    g_shellHooks.checkForNewVersion = [] { return CString(u"Orvanta 9.1"); };
    // Set as if the check had just been started; the thread procedure has to put it back to 0
    // itself when it finishes.
    g_updateCheckRunning.store(1);
    g_newVersionNoticePending.store(0);
    HANDLE thread = CreateThread(nullptr, 0, UpdateCheckThreadProc, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The wait is limited to five seconds, and the results are read after it because the thread
    // writes them.
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(u16(GetNewVersionText().GetString()), u"Orvanta 9.1");
    EXPECT_EQ(g_updateCheckRunning.load(), 0);
    EXPECT_EQ(g_newVersionNoticePending.load(), 1);
    // nothing newer: no notice
    g_shellHooks.checkForNewVersion = [] { return CString(); };
    // Called on the test's own thread this time, since only the outcome matters. The pending flag
    // is still 1 from the first run, so the 0 below shows that an empty version clears it.
    UpdateCheckThreadProc(nullptr);
    EXPECT_EQ(g_newVersionNoticePending.load(), 0);
    g_shellHooks.checkForNewVersion = nullptr;
    SetNewVersionText(u"");
}

TEST(MainWindow, StatusLayoutFollowsTheFocusAndTheViewKind)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    FakeLibrarian librarian;
    // The list is a real child of the main window because the layout is chosen by the window that
    // has the focus.
    librarian.list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, w.frame->m_hWnd, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    w.frame->m_librarian = &librarian;
    ::SetFocus(librarian.list);
    w.frame->UpdateIdleUI();
    // Focus in the librarian's lists decides the layout by itself; no document is open yet.
    EXPECT_EQ(w.frame->m_nStatusLayout, 4);
    EXPECT_EQ(w.frame->m_wndStatusBar.GetCount(), 4);

    // an icon editor gets the focus: layout 20 on the next tick
    CKindView::s_kind = IMainFrameView::kIconEditor;
    CKindView::s_paneText = u"first";
    CMultiDocTemplate* pTemplate = AddTemplate(w.app, RUNTIME_CLASS(CKindView));
    CFrameWnd* first = NewDocumentWindow(pTemplate);
    ASSERT_NE(first, nullptr);
    first->GetActiveView()->SetFocus();
    w.frame->UpdateIdleUI();
    EXPECT_EQ(w.frame->m_nStatusLayout, 20);
    EXPECT_EQ(w.frame->m_wndStatusBar.GetCount(), 8);
    // The text comes from the view's own UpdateStatusBar, called by the idle update after the
    // panes are in place.
    EXPECT_EQ(u16(w.frame->m_wndStatusBar.GetPaneText(1).GetString()), u"first");

    // a second icon editor in turn: the panes are not rebuilt (the text stays)
    CKindView::s_paneText = nullptr;
    // From here on the views write nothing, so "first" can only survive in pane 1 if moving
    // between two views of one kind leaves the panes alone.
    CFrameWnd* second = NewDocumentWindow(pTemplate);
    ASSERT_NE(second, nullptr);
    second->GetActiveView()->SetFocus();
    w.frame->UpdateIdleUI();
    w.frame->MDIActivate(first);
    w.frame->UpdateIdleUI();
    EXPECT_EQ(w.frame->m_nStatusLayout, 20);
    EXPECT_EQ(u16(w.frame->m_wndStatusBar.GetPaneText(1).GetString()), u"first");

    // a bitmap view: 8 panes in selection mode
    CKindView::s_kind = IMainFrameView::kBitmap;
    // The kind is shared by all the views, so the active one now reports a bitmap without a new
    // window being opened.
    w.frame->UpdateIdleUI();
    EXPECT_EQ(w.frame->m_nStatusLayout, 11);
    EXPECT_EQ(w.frame->m_wndStatusBar.GetCount(), 8);
    CKindView::s_kind = IMainFrameView::kIconEditor;
    // The fake was declared after the fixture and is destroyed before it, so the frame must not
    // keep the pointer.
    w.frame->m_librarian = nullptr;
}

// Counts the WM_PAINT messages of a window into the int its data points to.
LRESULT CALLBACK CountPaints(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == WM_PAINT) ++*reinterpret_cast<int*>(data);
    // The message is passed on after counting; the control has to paint, or its update region
    // would never empty.
    return DefSubclassProc(hWnd, message, wParam, lParam);
}

TEST(MainWindow, ANewStatusLayoutPaintsTheBarOnceItIsComplete)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CStatusBar& bar = w.frame->m_wndStatusBar;
    int paints = 0;
    // The counter is a local of this test, so the subclass is removed, by the same procedure and
    // id, before the test ends.
    ASSERT_TRUE(::SetWindowSubclass(bar.m_hWnd, CountPaints, 1, reinterpret_cast<DWORD_PTR>(&paints)));
    ASSERT_TRUE(w.frame->SetStatusLayout11());
    // the control paints itself inside every part and text it is given: eight panes, each
    // given several times, painted it some forty times before the layout was complete
    EXPECT_EQ(paints, 0) << "painted while the panes were being given";
    // WM_SETREDRAW takes WS_VISIBLE off a window when drawing is turned off and sets it when
    // drawing is turned on again. A layout change must therefore leave a visible bar visible and,
    // as checked below, must not reveal a hidden one.
    EXPECT_TRUE(bar.GetStyle() & WS_VISIBLE);
    ASSERT_TRUE(PumpFor("the status bar to paint its new layout", [&] {
        RECT update;
        // Waiting for an empty update region as well as for a paint gives a second paint the
        // chance to arrive and be counted.
        return paints > 0 && !::GetUpdateRect(bar.m_hWnd, &update, FALSE);
    }));
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(bar.GetCount(), 8);

    // a hidden bar stays hidden through a new layout
    bar.ShowWindow(SW_HIDE);
    ASSERT_TRUE(w.frame->SetStatusLayout0());
    EXPECT_FALSE(bar.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(bar.GetCount(), 1);
    ::RemoveWindowSubclass(bar.m_hWnd, CountPaints, 1);
}

namespace {

// The visible windows two levels below the main window with a client area, and the screen
// rectangle of that area.
std::vector<std::pair<HWND, RECT>> ViewWindows(HWND main)
{
    // Walks the children of each child of the main window from the top of the z-order down. The
    // rectangles are mapped to the screen so that windows with different parents can be compared.
    std::vector<std::pair<HWND, RECT>> views;
    for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        for (HWND grand = ::GetWindow(child, GW_CHILD); grand; grand = ::GetWindow(grand, GW_HWNDNEXT)) {
            RECT client = {};
            if (!::IsWindowVisible(grand) || !::GetClientRect(grand, &client) || ::IsRectEmpty(&client)) continue;
            ::MapWindowPoints(grand, nullptr, reinterpret_cast<POINT*>(&client), 2);
            views.push_back({grand, client});
        }
    return views;
}

}  // namespace

// Repainting the views where a window above them was (the splash) asks only the windows under
// it to paint, and only there; without an area every view paints.
TEST(MainWindow, ViewsRepaintWhereTheSplashCoveredThem)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    const HWND main = w.frame->m_hWnd;
    // Lists the windows afresh on each call. GetUpdateRect is asked not to erase, so looking does
    // not change what is still to be painted.
    auto allPainted = [&] {
        for (const auto& [view, rect] : ViewWindows(main)) {
            RECT update;
            if (::GetUpdateRect(view, &update, FALSE)) return false;
        }
        return true;
    };
    ASSERT_TRUE(PumpFor("the main window to paint", allPainted));
    const std::vector<std::pair<HWND, RECT>> views = ViewWindows(main);
    // There must be enough windows for one to lie under the area and another to lie outside it.
    ASSERT_GE(views.size(), 3u);

    // a small area in the middle of the first view
    RECT area = views.front().second;
    ::InflateRect(&area, -(area.right - area.left) / 4, -(area.bottom - area.top) / 4);
    // The area is the first view less a quarter on every side: a view of 400 x 200 leaves 200 x
    // 100 in its middle.
    ASSERT_FALSE(::IsRectEmpty(&area));
    w.frame->RepaintAllViews(&area);
    int asked = 0, left = 0;
    for (const auto& [view, rect] : views) {
        RECT part = {}, update = {};
        // What should happen is worked out from the screen rectangles and what did happen from the
        // update regions; the two must agree for each window.
        const bool under = ::IntersectRect(&part, &rect, &area) != 0;
        const bool invalid = ::GetUpdateRect(view, &update, FALSE) != 0;
        EXPECT_EQ(invalid, under) << "window " << view;
        if (invalid) {
            // only the part under the area
            ::MapWindowPoints(view, nullptr, reinterpret_cast<POINT*>(&update), 2);
            // SubtractRect leaves nothing only when the update lies wholly within the area, so a
            // window may be asked for less than the overlap but not for anything beyond it.
            RECT outside = {};
            ::SubtractRect(&outside, &update, &area);
            EXPECT_TRUE(::EqualRect(&update, &part) || ::IsRectEmpty(&outside)) << "window " << view;
        }
        (under ? asked : left) += 1;
    }
    // Without these two counts the loop would also pass if the area touched no window, or touched
    // all of them.
    EXPECT_GE(asked, 1);
    EXPECT_GE(left, 1);

    ASSERT_TRUE(PumpFor("the repainted part to paint", allPainted));
    w.frame->RepaintAllViews();
    for (const auto& [view, rect] : views) {
        RECT update;
        EXPECT_TRUE(::GetUpdateRect(view, &update, FALSE)) << "window " << view;
    }
}

TEST(MainWindow, StatusLayoutWidthsFollowTheDisplayScale)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    const double savedScale = g_dpiScale;
    // Widths of panes 1 to 7 at scale 1.0; the first pane is not checked, which is why the loop
    // below asks for pane i + 1.
    const int widths[] = {180, 80, 200, 70, 70, 60, 12};
    for (double scale : {1.0, 1.5}) {
        g_dpiScale = scale;
        // SetStatusLayout11 does nothing while its layout is installed, so without going through
        // layout 0 the second pass would still see the widths of scale 1.0.
        w.frame->SetStatusLayout0();
        ASSERT_TRUE(w.frame->SetStatusLayout11());
        EXPECT_FALSE(w.frame->SetStatusLayout11()) << "installed only when it changes";
        ASSERT_EQ(w.frame->m_wndStatusBar.GetCount(), 8);
        for (int i = 0; i < 7; ++i) {
            UINT id = 0, style = 0;
            int cx = 0;
            w.frame->m_wndStatusBar.GetPaneInfo(i + 1, id, style, cx);
            // At 1.5 the 180 becomes 270 and the 12 becomes 18.
            EXPECT_EQ(cx, static_cast<int>(widths[i] * scale)) << "pane " << i + 1 << " at " << scale;
        }
    }
    g_dpiScale = savedScale;
}

TEST(MainWindow, ProgressCells)
{
    // The count stops at 100 cells, so 530 and 930 pixels give the same number. The text takes its
    // space first: 200 pixels with text hold 17 cells, fewer than 130 without it, and 100 pixels
    // with text hold none.
    const struct {
        int width;
        BOOL text;
        int cells;
    } cases[] = {{530, TRUE, 100}, {930, TRUE, 100}, {200, TRUE, 17}, {100, TRUE, 0}, {130, FALSE, 25}};
    for (const auto& c : cases) EXPECT_EQ(CMainFrame::ProgressCellCount(c.width, c.text), c.cells) << c.width;
}

TEST(MainWindow, ProgressDrawsWhenCellsChangeAndRestoresThePane)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CMainFrame& f = *w.frame;
    f.m_wndStatusBar.SetPaneText(0, u"Ready");
    BeginStatusProgress(u"");
    // An empty text is replaced by this standard one.
    EXPECT_EQ(u16(f.m_wndStatusBar.GetPaneText(0).GetString()), u"Please Wait ...");
    CRect pane;
    f.m_wndStatusBar.GetItemRect(0, &pane);
    EXPECT_EQ(f.m_nProgressCellCount, CMainFrame::ProgressCellCount(pane.Width(), TRUE));
    // over 50 cells, 1000 steps draw once per cell
    f.m_nProgressCellCount = 50;
    // Only the difference counts, as starting the progress may already have drawn.
    const int before = f.m_nProgressDraws;
    // With 1,000 steps over 50 cells, 20 steps share a cell and 19 of them need no drawing.
    for (UINT i = 1; i <= 1000; ++i) StepStatusProgress(i, 1000);
    EXPECT_EQ(f.m_nProgressDraws - before, 50);
    EXPECT_EQ(f.m_nProgressPercent, 100);
    // the cells are filled with the accent colour
    HDC dc = GetDC(f.m_wndStatusBar.m_hWnd);
    // Reads a point 98 pixels into the pane at half its height, to the right of the text. This has
    // to come before EndStatusProgress, which gives the pane its old text back.
    const COLORREF cell = GetPixel(dc, pane.left + 90 + 4 + 4, (pane.top + pane.bottom) / 2);
    ReleaseDC(f.m_wndStatusBar.m_hWnd, dc);
    EXPECT_EQ(cell, ThemeColors.clrAccent);
    EndStatusProgress();
    EXPECT_EQ(u16(f.m_wndStatusBar.GetPaneText(0).GetString()), u"Ready");
    EXPECT_FALSE(f.m_bProgressActive);
}

TEST(MainWindow, PreviewBarModesFromTheContextMenu)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CToolBarApercu& bar = w.frame->m_wndPreviewBar;
    ASSERT_FALSE(bar.IsFloating());
    // 256 x 256 does not dock: the bar floats from then on
    w.frame->SendMessage(WM_COMMAND, ID_VIEW_PREVIEW_256);
    EXPECT_TRUE(PumpFor("the 256 x 256 preview bar to float", [&] { return bar.IsFloating() != FALSE; }));
    EXPECT_TRUE(bar.m_b256);
    EXPECT_EQ(bar.m_nBoxWidth, 256);
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_TRUE(bar.m_bFloatingOnly);
    // Each mode is saved as soon as it is chosen; the default of -1 tells a saved value from a
    // missing one.
    EXPECT_EQ(w.app.GetProfileInt(u"specs", u"PreviewWindowIs256x256", -1), 1u);
    EXPECT_EQ(w.app.GetProfileInt(u"specs", u"PreviewWindowIsFloatingOnly", -1), 1u);
    w.frame->SendMessage(WM_COMMAND, ID_VIEW_PREVIEW_128);
    EXPECT_TRUE(PumpFor("the preview bar to take the 128 x 128 box", [&] { return bar.m_nBoxWidth == 128; }));
    EXPECT_FALSE(bar.m_b256);
    EXPECT_EQ(bar.m_nBoxWidth, 128);
    EXPECT_EQ(w.app.GetProfileInt(u"specs", u"PreviewWindowIs256x256", -1), 0u);
    w.frame->SendMessage(WM_COMMAND, ID_VIEW_PREVIEW_FLOATING);
    // The 256 x 256 mode had turned this on, and going back to 128 x 128 did not take it off; the
    // command switches it off again.
    EXPECT_FALSE(bar.m_bFloatingOnly);
    EXPECT_EQ(w.app.GetProfileInt(u"specs", u"PreviewWindowIsFloatingOnly", -1), 0u);
    // the background reset reaches the bar through the main window
    bar.m_nGrayLevel = 4;
    w.frame->SendMessage(WM_COMMAND, ID_PREVIEW_RESET_COLOR);
    // -1 stands for no grey level chosen, so the 4 set above must be gone.
    EXPECT_EQ(bar.m_nGrayLevel, -1);
}

namespace {
HWND g_welcome = nullptr;
HWND MakeWelcome(HWND client)
{
    // Created without WS_VISIBLE, so the window can only appear because the main window shows it.
    // The handle is kept in a global for the test to compare.
    g_welcome = CreateWindowExW(0, u"STATIC", u"welcome", WS_CHILD, 0, 0, 200, 120, client, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    return g_welcome;
}
}  // namespace

TEST(MainWindow, WelcomeWindowShowsWhileNoDocumentIsOpen)
{
    const int savedShow = AppSettings.showStartupWindow;
    AppSettings.showStartupWindow = 1;
    // The hook must be in place before Make, which creates the welcome window along with the
    // frame.
    g_shellHooks.createWelcomeWindow = MakeWelcome;
    {
        MainWindowFixture w;
        ASSERT_TRUE(w.Make());
        ASSERT_EQ(w.frame->m_hWndWelcome, g_welcome);
        EXPECT_EQ(::GetParent(g_welcome), w.frame->m_hWndMDIClient);
        EXPECT_FALSE(IsWindowVisible(g_welcome));
        // Making the frame leaves the window hidden; the timer jobs decide whether it shows.
        w.frame->RunTimerJobs();
        EXPECT_TRUE(IsWindowVisible(g_welcome));
        // centred in the MDI client
        CRect client, welcome;
        ::GetClientRect(w.frame->m_hWndMDIClient, &client);
        ::GetWindowRect(g_welcome, &welcome);
        ::MapWindowPoints(nullptr, w.frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&welcome), 2);
        EXPECT_EQ(welcome.left, (client.Width() - 200) / 2);
        EXPECT_EQ(welcome.top, (client.Height() - 120) / 2);
        // wider and taller than the client area: its top left corner stays in sight
        for (const SIZE grow : {SIZE{100, 0}, SIZE{0, 80}, SIZE{100, 80}}) {
            ::SetWindowPos(g_welcome, nullptr, 0, 0, client.Width() + grow.cx, client.Height() + grow.cy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            CRect frame;
            w.frame->GetWindowRect(&frame);
            // One pixel more in width makes the frame lay out again, which is when the welcome
            // window is placed.
            w.frame->SetWindowPos(nullptr, 0, 0, frame.Width() + 1, frame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            PumpMessages(10);
            ::GetClientRect(w.frame->m_hWndMDIClient, &client);
            ::GetWindowRect(g_welcome, &welcome);
            ::MapWindowPoints(nullptr, w.frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&welcome), 2);
            // With 100 pixels too many, the client has since grown by one, so centring would give
            // about -99 / 2 = -49; the position stops at 0 instead.
            EXPECT_EQ(welcome.left, grow.cx ? 0 : (client.Width() - welcome.Width()) / 2) << grow.cx << "," << grow.cy;
            EXPECT_EQ(welcome.top, grow.cy ? 0 : (client.Height() - welcome.Height()) / 2) << grow.cx << "," << grow.cy;
        }
        ::SetWindowPos(g_welcome, nullptr, 0, 0, 200, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CFrameWnd* doc = NewDocumentWindow(AddTemplate(w.app, RUNTIME_CLASS(CKindView)));
        ASSERT_NE(doc, nullptr);
        w.frame->RunTimerJobs();
        EXPECT_FALSE(IsWindowVisible(g_welcome));
        doc->DestroyWindow();
        EXPECT_TRUE(PumpFor("the welcome window to come back with no document window", [&] {
            // The jobs run inside the condition because it is they that notice the last document
            // window has gone.
            w.frame->RunTimerJobs();
            return IsWindowVisible(g_welcome) != FALSE;
        }));
        // the menu command turns it off at once
        w.frame->SendMessage(WM_COMMAND, ID_VIEW_WELCOME);
        // Checked without running the timer jobs, so the command itself must hide the window.
        EXPECT_FALSE(IsWindowVisible(g_welcome));
        EXPECT_EQ(AppSettings.showStartupWindow, 0);
    }
    g_shellHooks.createWelcomeWindow = nullptr;
    AppSettings.showStartupWindow = savedShow;
}

TEST(MainWindow, DarkLookScreenshot)
{
    // The flag and the colours are set before the window is made, so it is created and painted
    // dark from the start. The inner block destroys it before the light colours come back.
    g_darkMode = TRUE;
    SetDarkThemeColors();
    {
        MainWindowFixture w;
        ASSERT_TRUE(w.Make());
        // The picture is taken from the screen, so the window goes to the top where no other
        // window covers it.
        w.frame->SetWindowPos(&CWnd::wndTop, 0, 0, 900, 640, SWP_NOACTIVATE);
        w.frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // the MDI client's background is the window colour of the dark theme
        auto middle = [&] {
            // Reads the pixel at the centre of the MDI client, which shows its background because
            // no document is open.
            CRect client;
            ::GetClientRect(w.frame->m_hWndMDIClient, &client);
            HDC dc = ::GetDC(w.frame->m_hWndMDIClient);
            const COLORREF c = GetPixel(dc, client.Width() / 2, client.Height() / 2);
            ::ReleaseDC(w.frame->m_hWndMDIClient, dc);
            return c;
        };
        EXPECT_TRUE(PumpFor("the MDI client to show the dark window colour", [&] { return middle() == ThemeColors.clrWindowBack; }));
        // Repeats the condition as a comparison so that a failure prints the colour found.
        EXPECT_EQ(middle(), ThemeColors.clrWindowBack);
        CRect rc;
        w.frame->GetWindowRect(&rc);
        SaveScreenScreenshot(rc, "mainwindow_dark");
    }
    g_darkMode = FALSE;
    SetLightThemeColors();
}
