// The library view's status panes in the program's main window (status layout 23): the icon
// count, the selection and the modified mark.
#include "tests/iconlib/LibraryViewSupport.h"
#include "resources/mainwin_ids.h"
#include "shell/App.h"
#include "shell/MainFrame.h"

namespace {

// Keeps the application's settings under a registry key of its own, named with the process id
// (process 4711 gives OrvantaLibraryStatus4711), so two runs at the same time don't share them.
// The destructor deletes that key with its subkeys.
class CStatusTestApp : public CQvApp {
public:
    CStatusTestApp() : CQvApp(FALSE)
    {
        m_company.Format(u"OrvantaLibraryStatus%lu", GetCurrentProcessId());
        SetRegistryKey(m_company);
    }
    ~CStatusTestApp() override { RegDeleteTreeW(HKEY_CURRENT_USER, (CString(u"Software\\") + m_company).GetString()); }
    CString m_company;
};

}  // namespace

TEST(LibraryStatus, PanesShowTheCountTheSelectionAndTheModifiedMark)
{
    CStatusTestApp app;
    auto* pTemplate = new CMultiDocTemplate(104, RUNTIME_CLASS(CFileIclDoc), RUNTIME_CLASS(CFileIclMDI), RUNTIME_CLASS(CFileIclView));
    app.AddDocTemplate(pTemplate);
    RegisterMainWindowClass();
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME_MENU, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    PumpMessages(30);
    const u16 path = TestTempDir() + u"\\status.icl";
    WriteLibrary(path, {u"Alpha", u"Beta", u"Gamma"});
    auto* doc = dynamic_cast<CFileIclDoc*>(pTemplate->OpenDocumentFile(path.c_str()));
    ASSERT_TRUE(doc);
    CFileIclView* view = doc->GetView();
    frame->SetStatusLayout23();
    auto pane = [&](int i) { return u16(frame->m_wndStatusBar.GetPaneText(i).GetString()); };
    // Index 1 is Beta, and WriteLibrary puts two images into each icon, hence "2 formats". With
    // two icons selected the pane gives their number instead of a name.
    const struct {
        std::vector<int> selected;
        bool modified;
        const char16_t* selection;
    } cases[] = {
        {{}, false, u"No Icon Selected"},
        {{1}, false, u"Selection: Beta (2 formats)"},
        {{0, 2}, true, u"Selection: 2 Icons"},
    };
    for (const auto& c : cases) {
        SelectOnly(view->GetList(), c.selected);
        doc->SetModifiedFlag(c.modified);
        // Called after both the selection and the flag are set, so the panes read below describe
        // this row and not the one before.
        view->UpdateStatusBar();
        EXPECT_EQ(pane(1), u"Total: 3 Icons");
        EXPECT_EQ(pane(2), c.selection);
        EXPECT_EQ(pane(3), c.modified ? u"@3 " : u"   ");
    }
    view->GetList().ResetContent();
    view->UpdateStatusBar();
    EXPECT_EQ(pane(1), u"No Icon");
    // The last row left the document modified; the flag is cleared so that closing finds no
    // changes to ask about.
    doc->SetModifiedFlag(FALSE);
    app.CloseAllDocuments(FALSE);
    // Cleared before the frame is destroyed, so the application doesn't keep a pointer to a window
    // that is gone.
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    PumpMessages(10);
}
