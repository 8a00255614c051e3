// The bitmap view under test: the application and its main window (status bar, preview bar),
// the bitmap template with the real frame and view, images written to the test's folder, and
// helpers that drive the view with sent messages.
#pragma once
#include "tests/app/AppTestSupport.h"
#include "tests/imageeditor/DibDocTestSupport.h"
#include "fx/DocTemplate.h"
#include "globals/AppSettings.h"
#include "globals/FullScreenHost.h"
#include "globals/StartupState.h"
#include "imageeditor/DibView.h"
#include "resources/dibview_ids.h"
#include "shell/frame/DocumentFrames.h"
#include <functional>

namespace dibviewtest {

// The application: reopen requests go to the bitmap template (or fail when told to).
class CViewTestApp : public CTestQvApp {
public:
    CDocument* OpenDocumentFile(LPCWSTR path) override
    {
        m_opened.push_back(path ? path : u"");
        if (failOpen || !m_template) return nullptr;
        return m_template->OpenDocumentFile(path);
    }
    CDocTemplate* m_template = nullptr;
    BOOL failOpen = FALSE;
};

// One application and main window for the whole test program, made on first use and never
// taken down (destroying the main window after a document frame was shown is not needed by any
// test); the bitmap template; Open gives the view of a file shown in its frame.
struct ViewWorld {
    CViewTestApp app;
    CTestMainFrame* main = new CTestMainFrame;
    CMultiDocTemplate* tmpl = nullptr;
    ViewWorld()
    {
        PrepareDialogLook();
        RegisterClipboardFormats();
        InstallDibViewSideBars();
        RegisterMainWindowClass();
        main->LoadFrame(IDR_MAINFRAME_MENU, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
        app.m_pMainWnd = main;
        main->SetWindowPos(nullptr, 0, 0, 1000, 760, SWP_NOZORDER | SWP_NOACTIVATE);
        main->ShowWindow(SW_SHOW);
        main->UpdateWindow();
        tmpl = new CMultiDocTemplate(IDR_TEMPLATE_DIB, RUNTIME_CLASS(CDibDoc), RUNTIME_CLASS(CDibDocMDI),
                                     RUNTIME_CLASS(CDibView));
        app.AddDocTemplate(tmpl);
        app.m_template = tmpl;
        PumpMessages(20);
    }
    static ViewWorld& Get()
    {
        static ViewWorld* world = new ViewWorld;
        return *world;
    }
};

struct ViewFixture {
    ViewWorld& world = ViewWorld::Get();
    CViewTestApp& app = world.app;
    CTestMainFrame* main = world.main;
    CMultiDocTemplate* tmpl = world.tmpl;
    AppSettingsValues savedSettings = AppSettings;

    ViewFixture()
    {
        AppSettings.reorganiseAuto = 0;
        AppSettings.defaultImageSize = 0;
        AppSettings.fullScreenAnimation = 0;
        app.failOpen = FALSE;
        main->m_nStatusLayout = -1;
    }
    ~ViewFixture()
    {
        if (g_pFullScreenWnd) OnFullScreenClosed();
        POSITION pos = tmpl->GetFirstDocPosition();
        while (pos) tmpl->GetNextDoc(pos)->SetModifiedFlag(FALSE);
        app.CloseAllDocuments(FALSE);
        PumpMessages(10);
        AppSettings = savedSettings;
    }
    // Opens the file in a frame whose client area is about cw x ch and returns its view.
    CDibView* Open(const CString& path, int cw = 600, int ch = 400)
    {
        CDocument* doc = tmpl->OpenDocumentFile(path);
        if (!doc) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        auto* view = dynamic_cast<CDibView*>(doc->GetNextView(pos));
        PumpMessages(20);
        if (view) Resize(view, cw, ch);
        return view;
    }
    // Sizes the frame so that the view's client area is cw x ch.
    static void Resize(CDibView* view, int cw, int ch)
    {
        CFrameWnd* frame = view->GetParentFrame();
        RECT client, window;
        view->GetClientRect(&client);
        frame->GetWindowRect(&window);
        const int dx = cw - client.right, dy = ch - client.bottom;
        frame->SetWindowPos(nullptr, 0, 0, window.right - window.left + dx, window.bottom - window.top + dy,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages(10);
    }
    CDibDoc* Doc(CDibView* view) { return view->GetDocument(); }
    // The status pane texts of the layout in force.
    CString Pane(int i) { return main->m_wndStatusBar.GetPaneText(i); }
    void ShowBitmapLayout(CDibView* view)
    {
        if (view->m_nMouseMode == 1)
            main->SetStatusLayout10();
        else
            main->SetStatusLayout11();
        view->UpdateStatusBar();
    }
};

// An image file of the test: a ramp of the depth written as BMP (or the type of the name).
inline CString WriteImage(LPCWSTR name, int w, int h, int bits)
{
    CDIB image;
    image.SetDib(RampDib(w, h, bits));
    if (bits == 8) image.ReduceToOptimalPalette();
    const CString path = TempPath(name);
    image.Save(path);
    return path;
}

inline void Command(CWnd* view, UINT id) { view->SendMessage(WM_COMMAND, id); }
// The command's enabled state as the view's update handler gives it.
inline BOOL Enabled(CWnd* view, UINT id)
{
    struct Probe : CCmdUI {
        BOOL enabled = FALSE;
        BOOL handled = FALSE;
        void Enable(BOOL on) override
        {
            enabled = on;
            handled = TRUE;
        }
        void SetCheck(int) override {}
        void SetText(LPCWSTR) override {}
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(view, TRUE);
    return probe.enabled;
}
inline LPARAM Pt(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace dibviewtest
