// The Librarian bar docked in an MDI main window for the tests of its location loading, folder
// watch and write-back: a clock the test moves, icon libraries made for a test, and the
// resources of a written library as icoutils' wrestool lists them.
#pragma once
#include "tests/librarian/LibrarianTestSupport.h"
#include <memory>
#include <string>
#include <vector>
#include "fx/fx.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibView.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "librarian/LibrarianAdd.h"
#include "librarian/LibrarianInstall.h"
#include "librarian/LibraryBar.h"
#include "shell/frame/DocumentFrames.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/shell/DialogScript.h"
#include "ui/MessageBox.h"

namespace libloc {

// The bar's clock, moved by the tests.
inline DWORD g_now = 100000;
inline DWORD TestClock() { return g_now; }

// The main window: an MDI frame that records the commands it is sent.
class CLocationMain : public CMDIFrameWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }
};

// Message boxes answered without showing them; their texts are kept.
inline std::vector<std::u16string> g_boxes;
inline int RecordBox(LPCWSTR text, int)
{
    g_boxes.push_back(text);
    return 1;
}

struct LocationBar {
    TestProfileApp app{u"LibLoc"};
    AppSettingsValues savedSettings = AppSettings;
    DWORD (*savedClock)() = CLibraryBar::s_clock;
    MessageBoxTestHook savedHook = SetMessageBoxTestHook(RecordBox);
    CMultiDocTemplate* libraries = nullptr;
    CLocationMain* frame = nullptr;
    std::unique_ptr<CLibraryBar> bar = std::make_unique<CLibraryBar>();

    LocationBar()
    {
        g_boxes.clear();
        g_now = 100000;
        CLibraryBar::s_clock = TestClock;
        AppSettings.librarianConfirmSave = 1;
        // the links through which the icon lists and the library windows reach the bar
        InstallLibrarianBar();
        InstallLibrarianAddLinks();
        libraries = new CMultiDocTemplate(104, RUNTIME_CLASS(CFileIclDoc), RUNTIME_CLASS(CFileIclMDI), RUNTIME_CLASS(CFileIclView));
        app.app.AddDocTemplate(libraries);
    }
    BOOL Make()
    {
        frame = new CLocationMain;
        if (!frame->LoadFrame(104, WS_OVERLAPPEDWINDOW)) return FALSE;
        app.app.m_pMainWnd = frame;
        frame->SetWindowPos(nullptr, 0, 0, 1000, 680, SWP_NOZORDER);
        frame->EnableDocking(CBRS_ALIGN_ANY);
        if (!bar->Create(frame)) return FALSE;
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_LEFT);
        bar->m_dockWidth = 600;
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->UpdateWindow();
        PumpMessages(30);
        return TRUE;
    }
    ~LocationBar()
    {
        POSITION pos = libraries->GetFirstDocPosition();
        while (pos) libraries->GetNextDoc(pos)->SetModifiedFlag(FALSE);
        app.app.CloseAllDocuments(FALSE);
        if (bar->m_hWnd) {
            bar->m_libraryModified = false;
            bar->DestroyWindow();
        }
        bar.reset();
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        app.app.m_pMainWnd = nullptr;
        PumpMessages(10);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        CLibraryBar::s_clock = savedClock;
        SetMessageBoxTestHook(savedHook);
        AppSettings = savedSettings;
    }

    // One idle tick ms milliseconds after the last one.
    void Tick(DWORD ms = 50)
    {
        g_now += ms;
        bar->OnIdleUpdate();
    }
    // Selects a node's path in the tree and lets the load run.
    void Show(const CString& path)
    {
        Select(path);
        Tick(0);
        Tick(250);
    }
    void Select(const CString& path)
    {
        CLibTreeCtrl& t = bar->m_tree;
        if (t.m_trashItem && path.CompareNoCase(t.GetItemPath(t.m_trashItem)) == 0)
            t.SelectItem(t.m_trashItem);
        else if (path.IsEmpty())
            t.SelectItem(t.m_topItem);
        else
            t.SelectPath(path, FALSE);
    }
    // The names of the file list's items in list order.
    std::vector<std::u16string> ListNames() const
    {
        std::vector<std::u16string> names;
        for (int i = 0; i < bar->m_fileList.GetItemCount(); ++i)
            if (const CExplorerElement* e = bar->m_fileList.GetElement(i)) names.push_back(e->m_strName.GetString());
        return names;
    }
    bool Listed(LPCWSTR name) const
    {
        for (const auto& n : ListNames())
            if (n == name) return true;
        return false;
    }
    std::vector<std::u16string> History() const
    {
        std::vector<std::u16string> h;
        for (INT_PTR i = 0; i < bar->m_history.GetSize(); ++i) h.push_back(bar->m_history[i].GetString());
        return h;
    }
    std::u16string ColumnText(int column) const
    {
        WCHAR text[64] = {};
        LVCOLUMNW c = {};
        c.mask = LVCF_TEXT;
        c.pszText = text;
        c.cchTextMax = 64;
        bar->m_fileList.SendMessage(LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
        return text;
    }
    // Opens the file in a library window.
    CFileIclDoc* OpenInWindow(const CString& path)
    {
        CDocument* doc = libraries->OpenDocumentFile(path);
        PumpMessages(10);
        return dynamic_cast<CFileIclDoc*>(doc);
    }
};

// Writes a library of the named icons (one 16 x 16 image each) at path.
inline void WriteLibrary(const CString& path, const std::vector<const char16_t*>& names)
{
    CObArray icons;
    for (const char16_t* n : names) {
        auto* icon = new CIconGroup;
        icon->m_strName = n;
        const Bytes record = MakePatternRecord(16, 16, 4);
        CQvIcon image;
        EXPECT_TRUE(image.ReadFromMemory(record.data(), static_cast<DWORD>(record.size()), 0));
        EXPECT_TRUE(icon->AddImage(&image));
        icons.Add(icon);
    }
    EXPECT_EQ(WriteIconLibraryFile(path, icons, TRUE), kLibraryWritten);
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
}

// The names of a library file's icons (read as the bar reads them); "!" when it cannot be read.
inline std::vector<std::u16string> LibraryNames(const CString& path)
{
    CObArray icons;
    LoadIconFileGroups(path, icons);
    std::vector<std::u16string> names;
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
        auto* icon = static_cast<CIconGroup*>(icons[i]);
        names.push_back(icon->m_strName.GetString());
        delete icon;
    }
    return names;
}

using libtest::Bytes_;

// The icon list's names in order.
inline std::vector<std::u16string> IconNames(CIconListBox& list)
{
    std::vector<std::u16string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetGroup(i) ? list.GetGroup(i)->m_strName.GetString() : u"?");
    return names;
}

// Presses a dialog's button.
inline DialogScript::Step Press(int id)
{
    return [id](HWND dialog) { ::SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); };
}

}  // namespace libloc
