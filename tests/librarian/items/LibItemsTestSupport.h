// Shared pieces of the tests of the Librarian's folder, item and trash commands: the real bar in a
// main window over a Librarian root of the test's own, the bar's state put in place directly,
// and the command hooks answered by the test.
#pragma once
#include "tests/librarian/LibrarianTestSupport.h"
#include "tests/support/CmdUiProbe.h"
#include "tests/librarian/DockedBarSupport.h"
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "browser/ItemInfo.h"
#include "fx/CmdUI.h"
#include "fx/Dialog.h"
#include "fx/FrameWnd.h"
#include "fx/PropSheet.h"
#include "iconmodel/IconGroup.h"
#include "librarian/LibrarianItemHooks.h"
#include "librarian/LibraryBar.h"
#include "ui/MessageBox.h"

namespace libitems {

using libtest::CloseLibraryBar;
using libtest::DockLibraryBar;
using libtest::LibrarianRoot;

// What the hooks and message boxes saw, and how they answer.
struct HookLog {
    std::vector<std::u16string> boxes;       // message-box texts
    std::vector<std::u16string> opened;      // documents opened
    std::vector<int> fullScreen;             // list indexes shown full screen
    std::vector<std::u16string> iconsOpened; // "source|serial|mac"
    std::vector<std::vector<std::u16string>> shellProperties;
    std::vector<std::u16string> folderProperties;
    int notices = 0;
    std::vector<std::pair<UINT, UINT>> popups;  // (first command of the pop-up, flags)
    std::vector<POINT> popupPoints;
    std::function<INT_PTR(CDialog&)> dialog = [](CDialog&) { return static_cast<INT_PTR>(IDCANCEL); };
    std::function<INT_PTR(CPropertySheet&)> sheet = [](CPropertySheet&) { return static_cast<INT_PTR>(IDCANCEL); };
    std::function<BOOL(CStringArray&, UINT, int)> openFiles = [](CStringArray&, UINT, int) { return FALSE; };
    std::function<BOOL(CString&)> chooseFolder = [](CString&) { return FALSE; };
    BOOL shellAnswer = FALSE;
    int dialogsRun = 0;
};

inline HookLog*& CurrentLog()
{
    static HookLog* log = nullptr;
    return log;
}

// Installs recording hooks and a message-box answer for its lifetime.
struct HookScope {
    HookLog log;
    LibrarianItemHooks saved = g_librarianItemHooks;
    MessageBoxTestHook savedBox;
    HookScope()
    {
        CurrentLog() = &log;
        LibrarianItemHooks& h = g_librarianItemHooks;
        h.runDialog = [](CDialog& d) {
            ++CurrentLog()->dialogsRun;
            return CurrentLog()->dialog(d);
        };
        h.runSheet = [](CPropertySheet& s) { return CurrentLog()->sheet(s); };
        h.promptOpenFiles = [](CStringArray& files, UINT title, int filter, CWnd*) {
            return CurrentLog()->openFiles(files, title, filter);
        };
        h.chooseFolder = [](HWND, UINT, CString& folder) { return CurrentLog()->chooseFolder(folder); };
        h.openDocument = [](const CString& path) { CurrentLog()->opened.push_back(path.GetString()); };
        h.showFullScreen = [](HWND, int index) { CurrentLog()->fullScreen.push_back(index); };
        h.openIconItem = [](const CString& source, int serial, CWnd*, BOOL mac) {
            CString text;
            text.Format(u"%s|%d|%d", source.GetString(), serial, mac ? 1 : 0);
            CurrentLog()->iconsOpened.push_back(text.GetString());
        };
        h.shellProperties = [](HWND, const CStringArray& paths) {
            std::vector<std::u16string> list;
            for (INT_PTR i = 0; i < paths.GetSize(); ++i) list.push_back(paths.GetAt(i).GetString());
            CurrentLog()->shellProperties.push_back(list);
            return CurrentLog()->shellAnswer;
        };
        h.folderProperties = [](HWND, const CString& folder) {
            CurrentLog()->folderProperties.push_back(folder.GetString());
            return CurrentLog()->shellAnswer;
        };
        h.showDeletedNotice = [] { ++CurrentLog()->notices; };
        h.trackPopup = [](HMENU popup, UINT flags, int x, int y, HWND) {
            CurrentLog()->popups.push_back({::GetMenuItemID(popup, 0), flags});
            CurrentLog()->popupPoints.push_back(POINT{x, y});
        };
        savedBox = SetMessageBoxTestHook([](LPCWSTR text, int) {
            CurrentLog()->boxes.push_back(text);
            return 1;
        });
    }
    ~HookScope()
    {
        g_librarianItemHooks = saved;
        SetMessageBoxTestHook(savedBox);
        CurrentLog() = nullptr;
    }
};

// The settings the commands change, given back afterwards.
struct SettingsScope {
    AppSettingsValues saved = AppSettings;
    ~SettingsScope() { AppSettings = saved; }
};

// The real bar docked in a main window, over a Librarian root of the test's own.
struct BarWindow {
    LibrarianRoot lib;
    TestProfileApp app{u"LibItems"};
    SettingsScope settings;
    HookScope hooks;
    CFrameWnd* frame = new CFrameWnd;
    std::unique_ptr<CLibraryBar> bar = std::make_unique<CLibraryBar>();

    explicit BarWindow(LPCWSTR name) : lib(name) {}
    // Makes the windows; folders and files the tree must show are made before.
    BOOL Make()
    {
        AppSettings.librarianItemInformation = 1;
        AppSettings.librarianAskDeletion = 1;
        if (!frame->Create(nullptr, u"Orvanta", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 640))) return FALSE;
        return DockLibraryBar(app.app, *frame, *bar, 30);
    }
    ~BarWindow() { CloseLibraryBar(app.app, frame, bar); }
    CLibraryBar& B() { return *bar; }
    HookLog& Log() { return hooks.log; }

    // Selects the tree node of a path relative to the root ("" the root itself).
    void SelectNode(LPCWSTR rel)
    {
        const CString path = *rel ? lib.Path(rel) : lib.root;
        bar->m_tree.SelectPath(path, FALSE);
    }
    // Folder mode showing a folder (relative to the root; "Deleted Items" lists the trash).
    void ShowFolder(LPCWSTR rel, BOOL addParent = FALSE)
    {
        CLibraryBar& b = *bar;
        const CString path = *rel ? lib.Path(rel) : lib.root;
        const BOOL trash = CString(rel) == u"Deleted Items";
        if (trash) b.m_tree.SelectItem(b.m_tree.m_trashItem);
        else b.m_tree.SelectPath(path, FALSE);
        b.m_libraryMode = 0;
        b.ShowListPane();
        b.m_currentFolder = path;
        b.m_fileList.m_bTrashList = trash ? 1 : 0;
        b.m_fileList.m_bAutoPreview = 0;
        b.m_fileList.m_bShowFolders = 1;
        b.m_fileList.ListFolder(path, addParent);
        b.m_fileList.SortByCurrentColumn();
        b.m_focusSide = 1;
    }
    // Library mode showing the icons of a library file (relative to the root).
    void ShowLibrary(LPCWSTR rel, const std::vector<std::u16string>& names)
    {
        CLibraryBar& b = *bar;
        const CString path = lib.Path(rel);
        b.m_tree.SelectPath(path, FALSE);
        b.m_libraryMode = 1;
        b.m_libraryPath = path;
        b.m_libraryModified = false;
        b.ShowListPane();
        b.m_iconList.ResetContent();
        for (const std::u16string& name : names) {
            CIconGroup icon;
            icon.m_strName = name.c_str();
            b.m_iconList.AddGroup(&icon);
        }
        b.m_iconList.SelectAllItems(FALSE);
        b.m_focusSide = 1;
    }
    // The list index of a name, -1 when not listed.
    int Index(LPCWSTR name)
    {
        CExplorerListCtrl& list = bar->m_fileList;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (const CExplorerElement* e = list.GetElement(i))
                if (e->m_strName.CompareNoCase(name) == 0) return i;
        return -1;
    }
    // Selects exactly the named items (the first one focused).
    void Select(const std::vector<LPCWSTR>& names)
    {
        CExplorerListCtrl& list = bar->m_fileList;
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        bool first = true;
        for (LPCWSTR name : names) {
            const int i = Index(name);
            if (i < 0) continue;
            list.SetItemState(i, LVIS_SELECTED | (first ? LVIS_FOCUSED : 0), LVIS_SELECTED | (first ? LVIS_FOCUSED : 0));
            first = false;
        }
    }
    void SelectAll() { bar->m_fileList.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED); }
    // Runs a command as the main window routes it.
    void Run(UINT id) { bar->RunOwnCommand(id, nullptr); }
    // The command's enabled state and check as the main window's update asks.
    BOOL Enabled(UINT id, int* checked = nullptr)
    {
        CmdUiProbe probe(id);
        bar->RunOwnCommand(id, &probe);
        if (checked) *checked = probe.checked;
        return probe.enabled;
    }
    // The names of the files in a folder (relative to the root), sorted.
    std::vector<std::u16string> Names(LPCWSTR rel)
    {
        std::vector<std::u16string> names;
        WIN32_FIND_DATAW e;
        HANDLE h = FindFirstFileW((*rel ? lib.Path(rel) : lib.root) + u"\\*", &e);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            const std::u16string name = e.cFileName;
            if (name != u"." && name != u"..") names.push_back(name);
        } while (FindNextFileW(h, &e));
        FindClose(h);
        std::sort(names.begin(), names.end());
        return names;
    }
    // The same without the item-information files (the Librarian's list writes one for every
    // file it lists).
    std::vector<std::u16string> Files(LPCWSTR rel)
    {
        std::vector<std::u16string> names;
        for (const std::u16string& name : Names(rel))
            if (name.size() < 3 || CString(name.c_str() + name.size() - 3).CompareNoCase(u".ii") != 0) names.push_back(name);
        return names;
    }
    BOOL Exists(LPCWSTR rel) { return GetFileAttributesW(lib.Path(rel)) != INVALID_FILE_ATTRIBUTES; }
    // Dispatches posted messages (refreshes posted by the commands).
    void Pump() { PumpMessages(20); }
};

}  // namespace libitems
