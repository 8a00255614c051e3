// The main window's commands that belong to no document: window arrangement, the librarian bar
// and its forwarded commands, the commands that go to the librarian or the active view by the
// keyboard focus, favourites, pasting an image as a new document, help and web links, one-time
// notes, document-window cycling and the new-version notice.
#include "shell/NewDocumentCommands.h"
#include "shell/MainFrame.h"
#include "shell/FocusRoutes.h"
#include "common/HelpTopic.h"
#include "common/PathUtils.h"
#include "fx/CmdUI.h"
#include "fx/Document.h"
#include "fx/View.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/StartupState.h"
#include "image/PackedDib.h"
#include "resources/mainwin_ids.h"
#include "resources/mainwincmd_ids.h"
#include "resources/shelldialogs_ids.h"
#include "shell/AppHooks.h"
#include "shell/MainFrameDialogs.h"
#include "shell/MainFrameLinks.h"
#include "shell/OnlineUpdate.h"
#include "shell/dialogs/FavoritesDialogs.h"
#include "ui/MessageBox.h"
#include <shellapi.h>

ILibrarianLink* g_librarianLink = nullptr;
FullScreenLinks g_fullScreenLinks;
HWND g_windowCycleReturn = nullptr;
HWND g_windowCycleStart = nullptr;
void (*g_newImageDocumentHook)(HGLOBAL image) = nullptr;

namespace {

// Commands that only the librarian bar carries out; while it is hidden they do nothing and are
// disabled.
const UINT kLibrarianForwarded[] = {
    33248, 32993, 33114, 33247, 33022, 33023, 33345, 33292, 32839, 33123, 33125, 33244, 33110, 32980, 33158,
    33038, 33037, 32885, 32834, 32837, 33380, 33066, 32842, 32869, 32975, 32889, 32920, 33183,
    33148, 33151, 33153, 33156, 33239, 33242, 33097, 33206, 33204, 33202, 33200, 33198, 33196,
    33187, 32825, 33306, 33309, 33338, 33341, 33340, 32887, 33137, 33334, 33012, 32812, 32926, 32912, 32819,
    32808, 33166, 33174, 33176, 33168, 33177, 33172, 33170, 33164,
};

BOOL IsLibrarianForwarded(UINT id)
{
    for (UINT f : kLibrarianForwarded)
        if (f == id) return TRUE;
    return id >= 50550 && id <= 50599;
}

struct FocusRoute {
    UINT id;
    BOOL fileList, iconList, tree;   // the librarian windows that take the command
    UINT librarianCommand;           // what the bar runs
    UINT viewCommand;                // what the active view gets otherwise
    BOOL addressBox;                 // the address box takes it when it has the focus
};
const FocusRoute kFocusRoutes[] = {
    {ID_ROUTED_COPY, TRUE, FALSE, TRUE, 32834, ID_VIEW_COPY, TRUE},
    {ID_ROUTED_CUT, TRUE, FALSE, TRUE, 32837, ID_VIEW_CUT, TRUE},
    {ID_ROUTED_PASTE, TRUE, FALSE, TRUE, 33066, ID_VIEW_PASTE, TRUE},
    {ID_ROUTED_DELETE, TRUE, TRUE, TRUE, 32842, ID_VIEW_DELETE, TRUE},
    {ID_ROUTED_REFRESH, TRUE, FALSE, TRUE, 32993, 33115, FALSE},
    {ID_ROUTED_PROPERTIES, TRUE, TRUE, TRUE, 33110, 33112, FALSE},
    {ID_ROUTED_SNAPSHOT, TRUE, TRUE, TRUE, 33306, 33303, FALSE},
    {ID_ROUTED_COMPILE, FALSE, TRUE, TRUE, 32825, 32824, FALSE},
    {ID_ROUTED_SAVE, TRUE, TRUE, TRUE, 32920, 32901, FALSE},
    {ID_ROUTED_FULL_SCREEN, TRUE, FALSE, TRUE, 33037, 33036, FALSE},
    {ID_ROUTED_BACK, TRUE, FALSE, TRUE, ID_LIBRARIAN_BACK, ID_VIEW_BACK, FALSE},
    {ID_ROUTED_FORWARD, TRUE, FALSE, TRUE, ID_LIBRARIAN_FORWARD, ID_VIEW_FORWARD, FALSE},
    {ID_ROUTED_PRINT, TRUE, TRUE, TRUE, ID_LIBRARIAN_PRINT, ID_VIEW_PRINT, FALSE},
    {ID_ROUTED_PRINT_PREVIEW, TRUE, TRUE, TRUE, 0, 57609, FALSE},
};

const FocusRoute* FindFocusRoute(UINT id)
{
    for (const FocusRoute& r : kFocusRoutes)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace

BOOL FocusRouteCarries(UINT routed, UINT target)
{
    const FocusRoute* route = FindFocusRoute(routed);
    return route && target && (route->librarianCommand == target || route->viewCommand == target);
}

namespace {

BOOL LibrarianVisible()
{
    return g_librarianLink && g_librarianLink->IsBarVisible();
}

// The focus lies in one of the librarian windows the route names.
BOOL FocusInLibrarian(const FocusRoute& route)
{
    if (!LibrarianVisible()) return FALSE;
    const HWND focus = ::GetFocus();
    if (!focus) return FALSE;
    auto in = [focus](HWND window) { return window && (focus == window || ::IsChild(window, focus)); };
    return (route.fileList && in(g_librarianLink->GetFileListWindow())) ||
           (route.iconList && in(g_librarianLink->GetIconListWindow())) ||
           (route.tree && in(g_librarianLink->GetTreeWindow()));
}

BOOL AddressBoxHasFocus()
{
    return g_recentComboEdit && ::GetFocus() == g_recentComboEdit;
}

// The address of a page of the maker's site: an https site address from the settings with the
// path appended; empty while no such address is set (the program ships no site of its own).
CString WebPathAddress(LPCWSTR path)
{
    CString site = AppSettings.webSiteAddress;
    if (site.Left(8).CompareNoCase(u"https://") != 0) return CString();
    if (site.Right(1) != u"/") site += u"/";
    return site + path;
}

void OpenWebPath(LPCWSTR path)
{
    const CString address = WebPathAddress(path);
    if (!address.IsEmpty()) ::ShellExecuteW(nullptr, u"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// The help topic of a help command.
LPCWSTR HelpCommandTopic(UINT id)
{
    if (id == ID_HELP_GETTING_STARTED) return u"Getting_Started.htm";
    if (id == ID_HELP_HOW_TO) return u"How_To.htm";
    return HELP_DEFAULT_TOPIC;
}

struct WebLink {
    UINT id;
    LPCWSTR path;
};
const WebLink kWebLinks[] = {
    {ID_WEB_HOME, u""},           {33270, u"icons/"},         {33281, u"orvanta/"},     {33283, u"customer/faq.html"},
    {33284, u"products/faq.html"}, {33271, u"tutorials/"},     {33272, u"blog/"},         {33285, u"purchase/"},
    {33286, u"free/icons/"},      {33360, u"objects/"},      {ID_WEB_CUSTOMER_SUPPORT, u"customer/"},
    {ID_WEB_CONTACT, u"contact/"},
};

// One-time notes: command, dialog template and setting.
struct OneTimeNote {
    UINT id;
    int AppSettingsValues::*setting;
};
const OneTimeNote kOneTimeNotes[] = {
    {ID_NOTE_NEW_FROM_IMAGE, &AppSettingsValues::showNewFromImageInfo},
    {ID_NOTE_IMPORT_IMAGE, &AppSettingsValues::showImportImageInfo},
    {ID_NOTE_CAPTURE_ICON, &AppSettingsValues::showCaptureIconInfo},
};

}  // namespace

// --------------------------------------------------------------------------------- favourites

BOOL FindFavoriteByName(const CString& name, int* index)
{
    for (INT_PTR i = 0; i < AppSettings.favoriteList.GetSize(); ++i) {
        CString n, p;
        SplitFavoriteText(AppSettings.favoriteList[i], n, p);
        if (n == name) {
            if (index) *index = static_cast<int>(i);
            return TRUE;
        }
    }
    return FALSE;
}

int FindFavoriteByPath(const CString& path)
{
    for (INT_PTR i = 0; i < AppSettings.favoriteList.GetSize(); ++i) {
        CString n, p;
        SplitFavoriteText(AppSettings.favoriteList[i], n, p);
        if (p == path) return static_cast<int>(i);
    }
    return -1;
}

BOOL CMainFrame::AskFavoriteName(CString& name, const CString& path, int existing)
{
    for (;;) {
        int result;
        if (existing >= 0) {
            CDialRenameFavorites dialog(name, path, this);
            result = RunFavoriteDialog(dialog, name);
        } else {
            CDialAddFavorites dialog(name, path, this);
            result = RunFavoriteDialog(dialog, name);
        }
        if (result != IDOK) return FALSE;
        if (name.IsEmpty()) {
            ::MessageBeep(static_cast<UINT>(-1));
            continue;
        }
        // a name that a favourite already has, the entry's own current name included
        if (FindFavoriteByName(name, nullptr)) {
            ::MessageBeep(MB_ICONERROR);
            CString text;
            AfxFormatString1(text, IDS_FAVORITE_NAME_TAKEN, name);
            if (AppMessageBoxText(text, MB_YESNO | MB_ICONQUESTION) == IDYES) continue;
            return FALSE;
        }
        return TRUE;
    }
}

int CMainFrame::RunFavoriteDialog(CQvDialog& dialog, CString& name)
{
    const int result = static_cast<int>(dialog.DoModal());
    if (auto* add = dynamic_cast<CDialAddFavorites*>(&dialog)) name = add->m_name;
    if (auto* rename = dynamic_cast<CDialRenameFavorites*>(&dialog)) name = rename->m_name;
    return result;
}

void CMainFrame::AddFavorite(int kind, const CString& path)
{
    if (path.IsEmpty()) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    UINT format = 0;
    switch (kind) {
    case IMainFrameView::kBrowser: format = IDS_FAVORITE_FOLDER; break;
    case IMainFrameView::kIconEditor: format = IDS_FAVORITE_ICON; break;
    case IMainFrameView::kLibrary: format = IDS_FAVORITE_LIBRARY; break;
    case IMainFrameView::kProgram: format = IDS_FAVORITE_PROGRAM; break;
    case IMainFrameView::kBitmap: format = IDS_FAVORITE_IMAGE; break;
    default: ::MessageBeep(static_cast<UINT>(-1)); return;
    }
    CString folder, base;
    SplitPath(path, folder, base);
    if (base.IsEmpty()) base = path;
    if (kind != IMainFrameView::kBrowser) {
        const int dot = base.ReverseFind(u'.');
        if (dot > 0) base = base.Left(dot);
    }
    CString name;
    AfxFormatString1(name, format, base);
    int existing = FindFavoriteByPath(path);
    if (existing >= 0) {
        CString text;
        AfxFormatString1(text, IDS_FAVORITE_PATH_EXISTS, path);
        if (AppMessageBoxText(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        CString p;
        SplitFavoriteText(AppSettings.favoriteList[existing], name, p);
    }
    if (!AskFavoriteName(name, path, existing)) return;
    const CString entry = name + u"|" + path;
    if (existing >= 0) AppSettings.favoriteList.SetAt(existing, entry);
    else AppSettings.favoriteList.Add(entry);
    CDialModifyFavorites::SortFavorites(AppSettings.favoriteList);
}

static int ActiveViewKindAndPath(CMainFrame* frame, CString& path)
{
    CMDIChildWnd* child = frame->MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    auto* kind = dynamic_cast<IMainFrameView*>(view);
    CDocument* doc = view ? view->GetDocument() : nullptr;
    if (!kind || !doc) return IMainFrameView::kOther;
    path = doc->GetPathName();
    return kind->GetMainViewKind();
}

// -------------------------------------------------------------------------- paste as an image

BOOL PasteClipboardAsNewImage()
{
    HGLOBAL image = nullptr;
    const UINT dib32 = ::RegisterClipboardFormatW(u"Quelvar DIB32 Data");
    if (!::OpenClipboard(nullptr)) return FALSE;
    auto copyOf = [](HGLOBAL source) -> HGLOBAL {
        const SIZE_T size = source ? ::GlobalSize(source) : 0;
        const void* from = size ? ::GlobalLock(source) : nullptr;
        if (!from) return nullptr;
        HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
        if (void* to = copy ? ::GlobalLock(copy) : nullptr) {
            memcpy(to, from, size);
            ::GlobalUnlock(copy);
        }
        ::GlobalUnlock(source);
        return copy;
    };
    auto to24 = [](HGLOBAL dib) -> HGLOBAL {
        if (!dib) return nullptr;
        const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib));
        const BOOL is32 = header && ::GlobalSize(dib) >= sizeof(BITMAPINFOHEADER) && header->biBitCount == 32;
        ::GlobalUnlock(dib);
        if (!is32) return dib;
        HGLOBAL converted = ConvertDibTo24BitsAnyDepth(dib);
        ::GlobalFree(dib);
        return converted;
    };
    if (::IsClipboardFormatAvailable(dib32)) {
        image = copyOf(::GetClipboardData(dib32));
    } else if (::IsClipboardFormatAvailable(CF_DIB)) {
        image = to24(copyOf(::GetClipboardData(CF_DIB)));
    } else if (::IsClipboardFormatAvailable(CF_BITMAP)) {
        auto bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
        auto palette = static_cast<HPALETTE>(::GetClipboardData(CF_PALETTE));
        image = to24(bitmap ? BitmapToDib(bitmap, palette) : nullptr);
    }
    ::CloseClipboard();
    if (!image) return FALSE;
    if (g_newImageDocumentHook) g_newImageDocumentHook(image);
    else NewImageDocumentFromImage(image);
    return TRUE;
}

// ----------------------------------------------------------------------------- the commands

void CMainFrame::OnReorganizeDesktopNow()
{
    int minimized = 0;
    if (CountOpenChildren(&minimized) + minimized == 0) return;
    BOOL maximized = FALSE;
    MDIGetActive(&maximized);
    if (!maximized) {
        for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
            if (auto* view = frame ? dynamic_cast<IMainFrameView*>(frame->GetActiveView()) : nullptr)
                view->PlaceOwnFrame();
        }
    }
    PostMessage(WM_COMMAND, ID_WINDOW_ARRANGE);
}

void CMainFrame::ToggleLibrarian()
{
    if (!g_librarianLink) return;
    const BOOL show = !g_librarianLink->IsBarVisible();
    g_librarianLink->ShowBar(show);
    AppSettings.librarianVisible = show ? 1 : 0;
    if (show && g_librarianLink->GetFileListWindow()) ::SetFocus(g_librarianLink->GetFileListWindow());
    if (AppSettings.reorganiseAuto) OnReorganizeDesktopNow();
}

void CMainFrame::ShowNote(UINT id)
{
    for (const OneTimeNote& note : kOneTimeNotes) {
        if (note.id != id) continue;
        int& setting = AppSettings.*(note.setting);
        if (setting != 1) return;
        setting = RunNoteDialog(id) ? 0 : 1;
        return;
    }
}

void CMainFrame::ShowNewVersionNotice()
{
    if (g_shellHooks.showNewVersionNotice) {
        g_shellHooks.showNewVersionNotice();
        return;
    }
    CDialNewVersionUpdate dialog(GetNewVersionText(), this);
    if (dialog.DoModal() != IDYES) return;
    if (g_shellHooks.runUpdate) g_shellHooks.runUpdate(0);
    else RunUpdate(FALSE);
}

CMDIChildWnd* CMainFrame::NextDocumentFrame(HWND from, BOOL toLast) const
{
    CMDIChildWnd* found = nullptr;
    for (HWND h = ::GetWindow(from, GW_HWNDNEXT); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == m_hWndWelcome) continue;
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        auto* frame = wnd && wnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? static_cast<CMDIChildWnd*>(wnd) : nullptr;
        if (!toLast) return frame;
        found = frame;
    }
    return found;
}

void CMainFrame::OnNextWindow(BOOL previous)
{
    CMDIChildWnd* active = MDIGetActive();
    g_windowCycleStart = active ? active->m_hWnd : nullptr;
    if (g_windowCycleReturn && g_windowCycleReturn != g_windowCycleStart && ::IsWindow(g_windowCycleReturn)) {
        ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(g_windowCycleReturn), 0);
        g_windowCycleReturn = nullptr;
    } else if (active) {
        CMDIChildWnd* target = NextDocumentFrame(active->m_hWnd, previous);
        if (!target) return;
        MDIActivate(target);
        if (previous) return;
    } else {
        return;
    }
    if (g_windowCycleStart)
        ::SetWindowPos(g_windowCycleStart, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CMainFrame::OnCtrlReleased()
{
    if (g_windowCycleStart && ::IsWindow(g_windowCycleStart)) {
        g_windowCycleReturn = g_windowCycleStart;
    } else {
        g_windowCycleReturn = nullptr;
        g_windowCycleStart = nullptr;
    }
}

BOOL CMainFrame::RunNoteDialog(UINT id)
{
    CDialShowNewFromImageInfo a(this);
    CDialShowImportImageInfo b(this);
    CDialShowCaptureIconInfo c(this);
    CDialInfoSuppress* dialog = id == ID_NOTE_NEW_FROM_IMAGE ? static_cast<CDialInfoSuppress*>(&a)
                                : id == ID_NOTE_IMPORT_IMAGE ? static_cast<CDialInfoSuppress*>(&b)
                                                             : static_cast<CDialInfoSuppress*>(&c);
    dialog->DoModal();
    return dialog->m_doNotPrompt;
}

// ------------------------------------------------------------------------------ the dispatch

BOOL CMainFrame::RouteMainCommand(UINT id, int code, void* extra)
{
    const BOOL update = code == static_cast<int>(CN_UPDATE_COMMAND_UI);
    if (code != CN_COMMAND && !update) return FALSE;
    auto* ui = update ? static_cast<CCmdUI*>(extra) : nullptr;

    // focus-routed commands: the librarian, the address box or the active view
    if (const FocusRoute* route = FindFocusRoute(id)) {
        if (id == ID_ROUTED_FULL_SCREEN && !update && m_pFullScreen) {
            CloseFullScreen();
            return TRUE;
        }
        if (FocusInLibrarian(*route)) {
            if (update) {
                if (id == ID_ROUTED_BACK) ui->Enable(g_librarianLink->GetHistoryPosition() > 0);
                else if (id == ID_ROUTED_FORWARD)
                    ui->Enable(g_librarianLink->GetHistoryPosition() < g_librarianLink->GetHistoryLength() - 1);
                else if (route->librarianCommand == 0) ui->Enable(FALSE);
                else g_librarianLink->UpdateCommand(route->librarianCommand, ui);
            } else if (route->librarianCommand) {
                g_librarianLink->RunCommand(route->librarianCommand);
            }
            return TRUE;
        }
        if (route->addressBox && AddressBoxHasFocus()) {
            if (update) ui->Enable(TRUE);
            else ::SendMessageW(g_recentComboEdit, WM_COMMAND, route->viewCommand, 0);
            return TRUE;
        }
        if (update) {
            CTestCmdUI probe;
            // a view command with a handler and no update handler is enabled; one that nobody
            // handles is disabled by the probe itself
            probe.m_nID = route->viewCommand;
            probe.m_bEnabled = TRUE;
            probe.DoUpdate(this, TRUE);
            ui->Enable(probe.m_bEnabled);
        } else {
            SendMessage(WM_COMMAND, route->viewCommand);
        }
        return TRUE;
    }

    // the librarian's view modes: only in list mode, a mode that changes
    if (id == ID_LIBRARIAN_LARGE_ICONS || id == ID_LIBRARIAN_SMALL_ICONS || id == ID_LIBRARIAN_LIST ||
        id == ID_LIBRARIAN_DETAILS) {
        const int mode = id == ID_LIBRARIAN_LARGE_ICONS ? 0 : id == ID_LIBRARIAN_SMALL_ICONS ? 1
                         : id == ID_LIBRARIAN_LIST     ? 2 : 3;
        const BOOL listMode = LibrarianVisible() && !g_librarianLink->IsIconListMode();
        if (update) {
            ui->Enable(listMode);
            ui->SetCheck(listMode && g_librarianLink->GetViewMode() == mode);
        } else if (listMode && g_librarianLink->GetViewMode() != mode) {
            g_librarianLink->ApplyViewMode(mode);
            AfxGetApp()->WriteProfileInt(u"specs", u"LibrarianThumbnailSize", mode);
            AppSettings.librarianThumbnailSize = mode;
        }
        return TRUE;
    }
    if (id == ID_LIBRARIAN_AUTO_FULL_SCREEN) {
        if (update) {
            ui->Enable(LibrarianVisible());
            ui->SetCheck(AppSettings.librarianAutoFullScreen != 0);
        } else if (LibrarianVisible()) {
            AppSettings.librarianAutoFullScreen = !AppSettings.librarianAutoFullScreen;
        }
        return TRUE;
    }
    if (id == ID_LIBRARIAN_SHOW_FOLDERS) {
        if (update) {
            ui->Enable(g_librarianLink != nullptr);
            ui->SetCheck(AppSettings.librarianAddDir != 0);
        } else if (g_librarianLink) {
            g_librarianLink->RunCommand(id);
        }
        return TRUE;
    }
    if (IsLibrarianForwarded(id)) {
        if (!LibrarianVisible()) {
            if (update) {
                ui->Enable(FALSE);
                ui->SetCheck(0);
            }
            return TRUE;
        }
        if (update) g_librarianLink->UpdateCommand(id, ui);
        else g_librarianLink->RunCommand(id);
        return TRUE;
    }

    switch (id) {
    case ID_VIEW_LIBRARIAN:
    case ID_LIBRARIAN_TOGGLE_MENU:
        if (update) {
            ui->Enable(g_librarianLink != nullptr);
            ui->SetCheck(LibrarianVisible());
        } else {
            ToggleLibrarian();
        }
        return TRUE;
    case ID_WINDOW_REORGANIZE_NOW:
    case ID_WINDOW_DISPLAY:
        if (!update) OnReorganizeDesktopNow();
        return TRUE;
    case ID_WINDOW_REORGANIZE_AUTO:
        if (update) {
            ui->SetCheck(AppSettings.reorganiseAuto != 0);
        } else {
            AppSettings.reorganiseAuto = !AppSettings.reorganiseAuto;
            g_arrangePending = AppSettings.reorganiseAuto;
        }
        return TRUE;
    case ID_WINDOW_FULL_REORGANIZATION:
    case ID_WINDOW_TILE_REORGANIZATION: {
        const int type = id == ID_WINDOW_FULL_REORGANIZATION ? 0 : 1;
        if (update) {
            ui->SetCheck(AppSettings.windowOrganizationType == type);
        } else if (AppSettings.windowOrganizationType != type) {
            AppSettings.windowOrganizationType = type;
            g_arrangePending = TRUE;
        }
        return TRUE;
    }
    case ID_FAVORITES_ADD:
    case ID_FAVORITES_TOOLBAR: {
        CString path;
        const int kind = ActiveViewKindAndPath(this, path);
        if (update) {
            ui->Enable(kind != IMainFrameView::kOther && kind != IMainFrameView::kFoundFiles && !path.IsEmpty());
        } else {
            AddFavorite(kind, path);
        }
        return TRUE;
    }
    case ID_FAVORITES_MODIFY:
        if (update) {
            ui->Enable(AppSettings.favoriteList.GetSize() > 0);
        } else {
            CDialModifyFavorites dialog(this);
            dialog.m_favorites.Copy(AppSettings.favoriteList);
            if (dialog.DoModal() == IDOK) AppSettings.favoriteList.CopyFrom(dialog.m_favorites);
        }
        return TRUE;
    case ID_PASTE_AS_NEW_IMAGE:
        // the program's own image format pastes too, so it enables the command as well
        if (update)
            ui->Enable(::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB) ||
                       ::IsClipboardFormatAvailable(::RegisterClipboardFormatW(u"Quelvar DIB32 Data")));
        else PasteClipboardAsNewImage();
        return TRUE;
    case ID_HELP_CONTENTS:
    case ID_HELP:
    case ID_HELP_GETTING_STARTED:
    case ID_HELP_HOW_TO:
        // the topics open on the help page the settings name; without one the items are greyed
        if (update) ui->Enable(!HelpTopicAddress(HelpCommandTopic(id)).IsEmpty());
        else OpenHelpTopic(HelpCommandTopic(id));
        return TRUE;
    case ID_HELP_DATA_FOLDER:
        if (!update) ::ShellExecuteW(nullptr, u"open", g_appDataFolder, nullptr, nullptr, SW_SHOWNORMAL);
        return TRUE;
    case ID_NOTE_NEW_FROM_IMAGE:
    case ID_NOTE_IMPORT_IMAGE:
    case ID_NOTE_CAPTURE_ICON:
        if (!update) ShowNote(id);
        return TRUE;
    case ID_WINDOW_NEXT:
    case ID_WINDOW_PREVIOUS:
        if (update) ui->Enable(MDIGetActive() != nullptr);
        else OnNextWindow(id == ID_WINDOW_PREVIOUS);
        return TRUE;
    case ID_WINDOW_CLOSE:
        if (update) {
            ui->Enable(MDIGetActive() != nullptr);
        } else if (CMDIChildWnd* active = MDIGetActive()) {
            active->PostMessage(WM_CLOSE);
        }
        return TRUE;
    default: break;
    }
    for (const WebLink& link : kWebLinks) {
        if (link.id != id) continue;
        // greyed while no site address is set
        if (update) ui->Enable(!WebPathAddress(link.path).IsEmpty());
        else OpenWebPath(link.path);
        return TRUE;
    }
    if (id >= ID_FAVORITE_FIRST && id <= ID_FAVORITE_LAST) {
        const INT_PTR index = id - ID_FAVORITE_FIRST;
        if (!update && index < AppSettings.favoriteList.GetSize()) {
            CString name, path;
            SplitFavoriteText(AppSettings.favoriteList[index], name, path);
            if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
        }
        return TRUE;
    }
    return FALSE;
}
