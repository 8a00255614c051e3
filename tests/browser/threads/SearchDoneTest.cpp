// The main window's handlers of the two search-done messages, with a stand-in found-files
// template in fifth place whose view notes the computer-results flag when it is made.
#include "fx/fx.h"
#include "globals/AppGlobals.h"
#include "globals/SearchState.h"
#include "resources/resource.h"
#include "resources/workers_ids.h"
#include "shell/MainFrame.h"
#include "shell/SearchDone.h"
#include "tests/browser/threads/ThreadsTestSupport.h"
#include "ui/MessageBox.h"

using namespace threads_test;

namespace {

class CStandInFoundDoc : public CDocument {
    DECLARE_DYNCREATE(CStandInFoundDoc)
};
IMPLEMENT_DYNCREATE(CStandInFoundDoc, CDocument)

class CStandInFoundView : public CView {
    DECLARE_DYNCREATE(CStandInFoundView)
public:
    // The flag has to be noted during construction. Once RunSearchDoneSteps has returned it is 0
    // for both kinds of search, so a later look could not tell them apart.
    CStandInFoundView() { s_flags.push_back(g_computerResults); }
    void OnDraw(CDC*) override {}
    // Static because the template makes the view and the test holds no pointer to it.
    // FoundFilesApp empties the list, so its size is the number of views made in one run.
    static inline std::vector<int> s_flags;   // the flag as each new view saw it
};
IMPLEMENT_DYNCREATE(CStandInFoundView, CView)

class CSearchDoneApp : public CWinApp {
public:
    CSearchDoneApp() : CWinApp(u"SearchDoneTest") {}
};

// What the message box hook was given, and the answer it hands back. In the case table 1 stands
// for Yes and 2 for No.
struct Asked {
    std::vector<std::pair<u16, int>> boxes;
    int answer = 1;
};
Asked* g_asked = nullptr;
// The hook is a plain function without a context argument, so it reaches the running test's record
// through g_asked. That pointer must be set before the hook is installed.
int AnswerBox(LPCWSTR text, int kind)
{
    g_asked->boxes.emplace_back(text, kind);
    return g_asked->answer;
}

// An application whose templates 1 to 4 are never asked and whose fifth is the stand-in.
struct FoundFilesApp {
    CSearchDoneApp app;
    CMDIFrameWnd* pMain = nullptr;
    HWND welcome = nullptr;
    FoundFilesApp()
    {
        // The order of the list fixes the places: id 111 is added last and so becomes the fifth
        // template.
        for (UINT id : {101u, 113u, 104u, 110u, 111u})
            app.AddDocTemplate(new CMultiDocTemplate(id, RUNTIME_CLASS(CStandInFoundDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                     RUNTIME_CLASS(CStandInFoundView)));
        pMain = new CMDIFrameWnd;
        if (pMain->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW)) {
            app.m_pMainWnd = pMain;
            // A visible child of the MDI client stands for the welcome window. The test later
            // reads its WS_VISIBLE bit to see whether the steps hid it.
            welcome = CreateWindowW(u"STATIC", u"welcome", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, pMain->m_hWndMDIClient,
                                    nullptr, nullptr, nullptr);
        } else {
            pMain = nullptr;
        }
        CStandInFoundView::s_flags.clear();
    }
    // Documents close while the frame still exists, then the frame goes and its remaining messages
    // are pumped.
    ~FoundFilesApp()
    {
        app.CloseAllDocuments(FALSE);
        if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd) app.m_pMainWnd->DestroyWindow();
        PumpMessages();
        MSG msg;
        // Takes out any WM_QUIT still queued on this thread. The next case builds a new fixture on
        // the same thread, and an old quit message could end its message loop.
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    int Documents() const { return app.GetOpenDocumentCount(); }
};

// Loads the expected text from the same string resource, so a reworded string does not break the
// test.
CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

}  // namespace

// Each of the five cases runs once per kind of search, ten runs in all. "Cancelled with results,
// No" with 3 results must ask once, open no document and leave the welcome window visible; "ended
// with results" opens the window without asking.
TEST(SearchDone, AsksOrTellsAndOpensTheFoundFilesWindow)
{
    const struct {
        const char* what;
        LONG cancelled;
        int results;
        int answer;
        UINT asked;      // string shown, 0 for none
        int kind;        // its kind
        bool opens;
    } cases[] = {
        {"cancelled with results, Yes", 1, 3, 1, IDS_DISPLAY_FOUND_FILES, kMessageKindQuestion, true},
        {"cancelled with results, No", 1, 3, 2, IDS_DISPLAY_FOUND_FILES, kMessageKindQuestion, false},
        {"cancelled without results", 1, 0, 1, 0, 0, false},
        {"ended with results", 0, 2, 1, 0, 0, true},
        {"ended without results", 0, 0, 1, IDS_NO_MATCH_FOUND, kMessageKindInformation, false},
    };
    Asked asked;
    g_asked = &asked;
    const MessageBoxTestHook previous = SetMessageBoxTestHook(AnswerBox);
    for (const auto& c : cases) {
        for (BOOL computer : {FALSE, TRUE}) {
            SCOPED_TRACE(std::string(c.what) + (computer ? ", computer" : ", librarian"));
            // A new application for each run, so the document count starts at 0 and the welcome
            // window starts visible.
            FoundFilesApp fixture;
            ASSERT_NE(fixture.pMain, nullptr);
            asked.boxes.clear();
            asked.answer = c.answer;
            g_searchResults.RemoveAll();
            for (int i = 0; i < c.results; ++i) g_searchResults.Add(u"C:\\found.ico");
            SearchProgress progress;
            progress.Reset(&g_searchStop);
            // Set after Reset, so that the case's value is the one the steps read.
            progress.cancelled = c.cancelled;
            // Cleared first, so that a TRUE afterwards can only come from this run.
            g_arrangePending = FALSE;

            RunSearchDoneSteps(progress, computer, fixture.welcome);

            if (c.asked) {
                ASSERT_EQ(asked.boxes.size(), 1u);
                EXPECT_EQ(Narrow(asked.boxes[0].first), Narrow(Text(c.asked).Str()));
                EXPECT_EQ(asked.boxes[0].second, c.kind);
            } else {
                EXPECT_TRUE(asked.boxes.empty());
            }
            EXPECT_EQ(fixture.Documents(), c.opens ? 1 : 0);
            if (c.opens) {
                ASSERT_EQ(CStandInFoundView::s_flags.size(), 1u);
                EXPECT_EQ(CStandInFoundView::s_flags[0], computer ? 1 : 0);
            }
            EXPECT_EQ(g_computerResults, 0) << "the flag is 1 only while the template builds the view";
            EXPECT_EQ((GetWindowLongW(fixture.welcome, GWL_STYLE) & WS_VISIBLE) != 0, !c.opens);
            EXPECT_TRUE(g_arrangePending);
        }
    }
    // The record is a local of this test, so the hook that writes to it is taken out before the
    // test ends.
    SetMessageBoxTestHook(previous);
    g_searchResults.RemoveAll();
    g_arrangePending = FALSE;
}

TEST(SearchDone, TheMainWindowRoutesBothMessagesToItsHandlers)
{
    Asked asked;
    g_asked = &asked;
    const MessageBoxTestHook previous = SetMessageBoxTestHook(AnswerBox);
    g_searchResults.RemoveAll();
    {
        // The number of boxes shows which progress a handler used. The results are empty, so the
        // librarian's normal end must give one box and the cancelled computer search none; swapped
        // handlers would give 0 and 1.
        CMainFrame frame;   // no window: the message map alone is used
        frame.m_librarianSearchProgress.Reset(&g_searchStop);
        frame.m_computerSearchProgress.Reset(&g_searchStop);
        frame.m_computerSearchProgress.cancelled = 1;
        for (UINT message : {UINT(WM_QV_LIBRARIANSEARCHDONE), UINT(WM_QV_COMPUTERSEARCHDONE)}) {
            g_arrangePending = FALSE;
            asked.boxes.clear();
            // Starts at 99 so that the 0 checked below must have been written by the message
            // handling.
            LRESULT result = 99;
            EXPECT_TRUE(frame.OnWndMsg(message, 0, 0, &result));
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(g_arrangePending);
            // the librarian search ended normally without results; the computer search was cancelled
            EXPECT_EQ(asked.boxes.size(), message == WM_QV_LIBRARIANSEARCHDONE ? 1u : 0u);
        }
    }
    SetMessageBoxTestHook(previous);
    g_arrangePending = FALSE;
}
