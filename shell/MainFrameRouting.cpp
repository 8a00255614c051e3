// The main window's commands that belong to no document: window arrangement, the librarian bar
// and its forwarded commands, the commands that go to the librarian or the active view by the
// keyboard focus, favourites, pasting an image as a new document, help and web links, one-time
// notes, document-window cycling and the new-version notice.
// The routing table at the end of this file says, for each of these commands, where it goes.
#include "shell/NewDocumentCommands.h"
#include "shell/MainFrame.h"
#include "shell/MainRoutes.h"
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
#include "resources/browserview_ids.h"
#include "resources/iconlib_ids.h"
#include "resources/librarian_ids.h"
#include "fx/CommandIds.h"
#include <shellapi.h>

// Commands are dispatched from one static table: FindMainRoute looks up the command id, and
// RouteMainCommand acts on the kind of the route it finds, serving both the update pass, which
// greys and checks items, and the run pass. Focus routes go on to RouteFocusCommand, which tries
// the librarian windows, then the address box, then the view's command. Own routes call a pair of
// small update and run functions, many of which lean on CMainFrame methods such as AddFavorite or
// OnNextWindow. State is shared through AppSettings, the librarian link, which is null until
// something sets it, and two window handles that OnNextWindow and OnCtrlReleased pass between
// them.
ILibrarianLink* g_librarianLink = nullptr;
FullScreenLinks g_fullScreenLinks;
// Set when Ctrl is released after a cycling step: the window that step left, to which the next
// OnNextWindow jumps back. Null means that the next step follows the Z order instead.
HWND g_windowCycleReturn = nullptr;
// The window that was active when the last OnNextWindow began. OnCtrlReleased turns it into the
// return target.
HWND g_windowCycleStart = nullptr;
// When set, it receives the pasted image in place of NewImageDocumentFromImage.
void (*g_newImageDocumentHook)(HGLOBAL image) = nullptr;

namespace {

BOOL LibrarianVisible()
{
    // The null test comes first, so a true result also tells callers that g_librarianLink may be
    // dereferenced. Several functions below rely on that and make no test of their own.
    return g_librarianLink && g_librarianLink->IsBarVisible();
}

// The focus lies in one of the librarian windows the route names.
BOOL FocusInLibrarian(const MainRoute& route)
{
    if (!LibrarianVisible()) return FALSE;
    const HWND focus = ::GetFocus();
    // Without a focus window in this thread there is nothing to compare, and the command falls
    // through to the address box or the view.
    if (!focus) return FALSE;
    // IsChild is false for the window itself, hence the separate equality test; it does accept
    // deeper descendants, such as an edit box inside the tree. A null window handle never matches.
    auto in = [focus](HWND window) { return window && (focus == window || ::IsChild(window, focus)); };
    return ((route.librarianWindows & kRouteFileList) && in(g_librarianLink->GetFileListWindow())) ||
           ((route.librarianWindows & kRouteIconList) && in(g_librarianLink->GetIconListWindow())) ||
           ((route.librarianWindows & kRouteTree) && in(g_librarianLink->GetTreeWindow()));
}

BOOL AddressBoxHasFocus()
{
    // The null test matters: GetFocus returns null when this thread has no focus, and that would
    // equal an edit handle that is not set.
    return g_recentComboEdit && ::GetFocus() == g_recentComboEdit;
}

// The address of a page of the maker's site: an https site address from the settings with the
// path appended; empty while no such address is set (the program ships no site of its own).
CString WebPathAddress(LPCWSTR path)
{
    CString site = AppSettings.webSiteAddress;
    // The prefix is eight characters long and is compared without regard to case. An unset or
    // plain http address gives an empty result, which greys the web items in RouteMainCommand and
    // makes OpenWebPath do nothing.
    if (site.Left(8).CompareNoCase(u"https://") != 0) return CString();
    // Table paths such as "blog/" have no leading slash, so the separator must come from the site
    // address; it is added only if the setting does not already end in one.
    if (site.Right(1) != u"/") site += u"/";
    return site + path;
}

void OpenWebPath(LPCWSTR path)
{
    // The address is built anew here rather than taken from the update pass, so a web command that
    // arrives while its item is greyed opens nothing.
    const CString address = WebPathAddress(path);
    if (!address.IsEmpty()) ::ShellExecuteW(nullptr, u"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// The help topic of a help command.
LPCWSTR HelpCommandTopic(UINT id)
{
    // Only two commands have a page of their own. The others routed here, ID_HELP and
    // ID_HELP_CONTENTS, get the default topic.
    if (id == ID_HELP_GETTING_STARTED) return u"Getting_Started.htm";
    if (id == ID_HELP_HOW_TO) return u"How_To.htm";
    return HELP_DEFAULT_TOPIC;
}

// One-time notes: command, dialog template and setting.
struct OneTimeNote {
    UINT id;
    // A pointer to member, so that ShowNote can read and clear the right setting in AppSettings
    // from the table alone.
    int AppSettingsValues::*setting;
};
// A further note needs an entry here and a branch in RunNoteDialog as well, because that function
// treats every id it does not test for as the capture note.
const OneTimeNote kOneTimeNotes[] = {
    {ID_NOTE_NEW_FROM_IMAGE, &AppSettingsValues::showNewFromImageInfo},
    {ID_NOTE_IMPORT_IMAGE, &AppSettingsValues::showImportImageInfo},
    {ID_NOTE_CAPTURE_ICON, &AppSettingsValues::showCaptureIconInfo},
};

}  // namespace

// --------------------------------------------------------------------------------- favourites

BOOL FindFavoriteByName(const CString& name, int* index)
{
    // Entries are stored as one "name|path" text, so each is split before its name is compared.
    // The first match wins, and index may be null when the caller only wants to know whether the
    // name is taken.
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
    // Gives the position of the first entry with exactly this path, or -1. The position holds only
    // until the list is next sorted or edited.
    for (INT_PTR i = 0; i < AppSettings.favoriteList.GetSize(); ++i) {
        CString n, p;
        SplitFavoriteText(AppSettings.favoriteList[i], n, p);
        if (p == path) return static_cast<int>(i);
    }
    return -1;
}

BOOL CMainFrame::AskFavoriteName(CString& name, const CString& path, int existing)
{
    // Loops until a name is accepted or the user gives up. The dialog is built again on each pass
    // from name, which holds what was typed last, so a rejected name comes back for editing. FALSE
    // means cancelled, or No to the question about a taken name; the caller must then store
    // nothing.
    for (;;) {
        int result;
        // A non-negative index means that the path is already a favourite, so the rename dialog is
        // shown instead of the add dialog.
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
    // The base dialog type gives no access to the typed name, so the two concrete types are tried
    // in turn. The name is copied back whatever button closed the dialog; AskFavoriteName looks at
    // the result before it uses it.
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
    // The kind chooses the text pattern from which the suggested name is made. Kinds without a
    // pattern, including kOther and kFoundFiles, beep and add nothing, which matches the greying
    // in UpdateFavoritesAdd.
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
    // If splitting leaves no last part, the whole path stands in, so the suggested name has
    // something to show.
    if (base.IsEmpty()) base = path;
    // Files lose their extension in the suggestion, but a folder's name may contain a dot that
    // belongs to it, so browser paths are left whole. Only the last dot counts: "tools.v2.icl"
    // gives "tools.v2". A dot at position 0 is kept, since cutting there would leave nothing.
    if (kind != IMainFrameView::kBrowser) {
        const int dot = base.ReverseFind(u'.');
        if (dot > 0) base = base.Left(dot);
    }
    CString name;
    AfxFormatString1(name, format, base);
    int existing = FindFavoriteByPath(path);
    // A path is not added a second time: after a Yes the stored entry is renamed in place. Its
    // present name replaces the suggestion built above, so the rename dialog starts from what the
    // user already has.
    if (existing >= 0) {
        CString text;
        AfxFormatString1(text, IDS_FAVORITE_PATH_EXISTS, path);
        if (AppMessageBoxText(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        CString p;
        SplitFavoriteText(AppSettings.favoriteList[existing], name, p);
    }
    if (!AskFavoriteName(name, path, existing)) return;
    // The bar character separates name and path in the stored text; SplitFavoriteText takes the
    // entry apart again wherever the list is read.
    const CString entry = name + u"|" + path;
    if (existing >= 0) AppSettings.favoriteList.SetAt(existing, entry);
    else AppSettings.favoriteList.Add(entry);
    // Sorting comes last because it can move entries and so invalidates the index in existing. The
    // order also decides what the favourite commands open, since RouteMainCommand uses the
    // command's offset as a list position.
    CDialModifyFavorites::SortFavorites(AppSettings.favoriteList);
}

static int ActiveViewKindAndPath(CMainFrame* frame, CString& path)
{
    CMDIChildWnd* child = frame->MDIGetActive();
    // Every step tolerates a null from the one before: no child gives no view, and dynamic_cast of
    // a null view gives null. Whenever the view or its document is missing, the result is kOther
    // and path is left as the caller passed it.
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
    // Handles from GetClipboardData belong to the clipboard and must be neither freed nor kept
    // after it is closed, so the bytes go into a block of our own. An empty or unlockable source,
    // or a failed allocation, gives null.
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
    // Takes over the block it is given: a 32-bit image is converted and its source freed, anything
    // else is handed back as it is. The bit count is read only if the block is at least as large
    // as the header, and the result is null if the input was null or the conversion gave null.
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
    // The program's own format is tried first and keeps its 32 bits, whereas the two standard
    // formats go through to24. The first format on offer decides: if copying it fails, the later
    // ones are not tried.
    if (::IsClipboardFormatAvailable(dib32)) {
        image = copyOf(::GetClipboardData(dib32));
    } else if (::IsClipboardFormatAvailable(CF_DIB)) {
        image = to24(copyOf(::GetClipboardData(CF_DIB)));
    } else if (::IsClipboardFormatAvailable(CF_BITMAP)) {
        // Bitmap and palette stay the clipboard's property; BitmapToDib must therefore run before
        // CloseClipboard, and neither handle is deleted here. The palette may be null when the
        // clipboard has none.
        auto bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
        auto palette = static_cast<HPALETTE>(::GetClipboardData(CF_PALETTE));
        image = to24(bitmap ? BitmapToDib(bitmap, palette) : nullptr);
    }
    ::CloseClipboard();
    if (!image) return FALSE;
    // From here on the block is in the receiver's hands; this function does not touch or free it
    // again. TRUE tells only that an image was handed over, not that a document was opened.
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
    // Individual placing is skipped while the active child is maximized; the arrange command at
    // the end is still posted.
    if (!maximized) {
        // Walks the direct children of the MDI client. FromHandlePermanent finds only windows that
        // already have a C++ object and creates no temporary wrapper; windows without one, or
        // whose active view lacks the IMainFrameView interface, are passed over.
        for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
            if (auto* view = frame ? dynamic_cast<IMainFrameView*>(frame->GetActiveView()) : nullptr)
                view->PlaceOwnFrame();
        }
    }
    // Posted rather than sent, so arranging starts only after the current command has returned and
    // the frames have been placed.
    PostMessage(WM_COMMAND, ID_WINDOW_ARRANGE);
}

void CMainFrame::ToggleLibrarian()
{
    if (!g_librarianLink) return;
    // The new state is worked out before ShowBar changes the bar, and the same value then drives
    // the setting and the focus.
    const BOOL show = !g_librarianLink->IsBarVisible();
    g_librarianLink->ShowBar(show);
    AppSettings.librarianVisible = show ? 1 : 0;
    if (show && g_librarianLink->GetFileListWindow()) ::SetFocus(g_librarianLink->GetFileListWindow());
    // Showing or hiding the bar comes first, so that the automatic arrangement is asked for after
    // the change and not before it.
    if (AppSettings.reorganiseAuto) OnReorganizeDesktopNow();
}

void CMainFrame::ShowNote(UINT id)
{
    for (const OneTimeNote& note : kOneTimeNotes) {
        if (note.id != id) continue;
        // A reference into AppSettings, so the assignment below changes the setting itself. Only
        // the value 1 shows the note; ticking the box against further prompts stores 0, and later
        // calls return at once.
        int& setting = AppSettings.*(note.setting);
        if (setting != 1) return;
        setting = RunNoteDialog(id) ? 0 : 1;
        return;
    }
}

void CMainFrame::ShowNewVersionNotice()
{
    // The first hook replaces the whole notice, dialog included. The runUpdate hook further down
    // replaces only the update that follows a Yes.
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
    // GW_HWNDNEXT goes down the Z order, so the walk covers only windows below from. Without
    // toLast the first one that is not the m_hWndWelcome window decides the result, even if that
    // result is null; with toLast the walk goes on to the bottom. If nothing lies below, the
    // result is null and the caller leaves the active window alone.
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
    // Recorded before any activation, because it is both the window to send to the bottom below
    // and the one OnCtrlReleased offers as the return target.
    g_windowCycleStart = active ? active->m_hWnd : nullptr;
    // The first step after Ctrl was released goes back to the window left before, whichever
    // direction is asked for, so repeated short presses swap two windows. With A active over B and
    // C, a step shows B; release Ctrl and step again, and A returns. The handle is checked first
    // because that window may have been closed meanwhile.
    if (g_windowCycleReturn && g_windowCycleReturn != g_windowCycleStart && ::IsWindow(g_windowCycleReturn)) {
        ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(g_windowCycleReturn), 0);
        g_windowCycleReturn = nullptr;
    } else if (active) {
        CMDIChildWnd* target = NextDocumentFrame(active->m_hWnd, previous);
        if (!target) return;
        MDIActivate(target);
        // Stepping back raises the bottom window, which already completes the rotation: A B C
        // becomes C A B. Sending A to the bottom as well would spoil the order.
        if (previous) return;
    } else {
        return;
    }
    // Completes a forward step. Activating B turns A B C into B A C, and moving A to the bottom
    // gives B C A, so the next step reaches C; without this the steps would only alternate between
    // A and B.
    if (g_windowCycleStart)
        ::SetWindowPos(g_windowCycleStart, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CMainFrame::OnCtrlReleased()
{
    // The start window is kept after the hand-over. If it no longer exists, both handles are
    // cleared, so that a stale handle is not carried into the next cycle.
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
    // All three dialog objects are constructed, but only the chosen one is shown. They share a
    // base class, through which the dialog is run and its tick box read.
    CDialInfoSuppress* dialog = id == ID_NOTE_NEW_FROM_IMAGE ? static_cast<CDialInfoSuppress*>(&a)
                                : id == ID_NOTE_IMPORT_IMAGE ? static_cast<CDialInfoSuppress*>(&b)
                                                             : static_cast<CDialInfoSuppress*>(&c);
    dialog->DoModal();
    return dialog->m_doNotPrompt;
}

// ------------------------------------------------------------------- the main window's own

namespace {

using Frame = CMainFrame;

// The Librarian's view modes: only in list mode, and only a mode that changes.
int LibrarianModeOf(UINT id)
{
    // These numbers are compared with the bar's view mode and also written to the profile by
    // RunLibrarianMode, so changing them would alter the meaning of values already stored. The
    // last case, 3, serves ID_LIBRARIAN_DETAILS.
    return id == ID_LIBRARIAN_LARGE_ICONS ? 0 : id == ID_LIBRARIAN_SMALL_ICONS ? 1 : id == ID_LIBRARIAN_LIST ? 2 : 3;
}
BOOL LibrarianListMode()
{
    return LibrarianVisible() && !g_librarianLink->IsIconListMode();
}
void UpdateLibrarianMode(Frame&, UINT id, CCmdUI* ui)
{
    const BOOL listMode = LibrarianListMode();
    ui->Enable(listMode);
    ui->SetCheck(listMode && g_librarianLink->GetViewMode() == LibrarianModeOf(id));
}
void RunLibrarianMode(Frame&, UINT id)
{
    const int mode = LibrarianModeOf(id);
    // The state is tested again here and not left to the greying. LibrarianListMode must come
    // first, since it also guards the link used right after it.
    if (!LibrarianListMode() || g_librarianLink->GetViewMode() == mode) return;
    g_librarianLink->ApplyViewMode(mode);
    // The mode is kept twice, in the profile for later sessions and in AppSettings for this one;
    // both must change together.
    AfxGetApp()->WriteProfileInt(u"specs", u"LibrarianThumbnailSize", mode);
    AppSettings.librarianThumbnailSize = mode;
}

void UpdateLibrarianAutoFullScreen(Frame&, UINT, CCmdUI* ui)
{
    ui->Enable(LibrarianVisible());
    ui->SetCheck(AppSettings.librarianAutoFullScreen != 0);
}
void RunLibrarianAutoFullScreen(Frame&, UINT)
{
    if (LibrarianVisible()) AppSettings.librarianAutoFullScreen = !AppSettings.librarianAutoFullScreen;
}

// "Show Folders" is the bar's, but it is offered while the bar is hidden too.
void UpdateLibrarianShowFolders(Frame&, UINT, CCmdUI* ui)
{
    ui->Enable(g_librarianLink != nullptr);
    ui->SetCheck(AppSettings.librarianAddDir != 0);
}
void RunLibrarianShowFolders(Frame&, UINT id)
{
    if (g_librarianLink) g_librarianLink->RunCommand(id);
}

void UpdateLibrarianToggle(Frame&, UINT, CCmdUI* ui)
{
    ui->Enable(g_librarianLink != nullptr);
    ui->SetCheck(LibrarianVisible());
}
void RunLibrarianToggle(Frame& frame, UINT) { frame.ToggleLibrarian(); }

void RunReorganizeNow(Frame& frame, UINT) { frame.OnReorganizeDesktopNow(); }

void UpdateReorganizeAuto(Frame&, UINT, CCmdUI* ui) { ui->SetCheck(AppSettings.reorganiseAuto != 0); }
void RunReorganizeAuto(Frame&, UINT)
{
    AppSettings.reorganiseAuto = !AppSettings.reorganiseAuto;
    // Switching the option on asks for an arrangement; switching it off also drops one that is
    // still pending.
    g_arrangePending = AppSettings.reorganiseAuto;
}

int OrganizationTypeOf(UINT id) { return id == ID_WINDOW_FULL_REORGANIZATION ? 0 : 1; }
void UpdateOrganizationType(Frame&, UINT id, CCmdUI* ui)
{
    ui->SetCheck(AppSettings.windowOrganizationType == OrganizationTypeOf(id));
}
void RunOrganizationType(Frame&, UINT id)
{
    // Choosing the type already in force changes nothing and must not trigger an arrangement, so
    // the pending flag is set only on a real change.
    if (AppSettings.windowOrganizationType == OrganizationTypeOf(id)) return;
    AppSettings.windowOrganizationType = OrganizationTypeOf(id);
    g_arrangePending = TRUE;
}

void UpdateFavoritesAdd(Frame& frame, UINT, CCmdUI* ui)
{
    CString path;
    const int kind = ActiveViewKindAndPath(&frame, path);
    // An unsaved document has an empty path and cannot become a favourite, so the item is greyed
    // for it, as it is for views of kinds that AddFavorite would refuse.
    ui->Enable(kind != IMainFrameView::kOther && kind != IMainFrameView::kFoundFiles && !path.IsEmpty());
}
void RunFavoritesAdd(Frame& frame, UINT)
{
    CString path;
    const int kind = ActiveViewKindAndPath(&frame, path);
    frame.AddFavorite(kind, path);
}

void UpdateFavoritesModify(Frame&, UINT, CCmdUI* ui) { ui->Enable(AppSettings.favoriteList.GetSize() > 0); }
void RunFavoritesModify(Frame& frame, UINT)
{
    CDialModifyFavorites dialog(&frame);
    // The dialog edits a copy, so Cancel leaves the stored favourites untouched; only OK writes
    // the copy back.
    dialog.m_favorites.Copy(AppSettings.favoriteList);
    if (dialog.DoModal() == IDOK) AppSettings.favoriteList.CopyFrom(dialog.m_favorites);
}

// the program's own image format pastes too, so it enables the command as well
void UpdatePasteAsNewImage(Frame&, UINT, CCmdUI* ui)
{
    ui->Enable(::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB) ||
               ::IsClipboardFormatAvailable(::RegisterClipboardFormatW(u"Quelvar DIB32 Data")));
}
void RunPasteAsNewImage(Frame&, UINT) { PasteClipboardAsNewImage(); }

// the topics open on the help page the settings name; without one the items are greyed
void UpdateHelpTopic(Frame&, UINT id, CCmdUI* ui) { ui->Enable(!HelpTopicAddress(HelpCommandTopic(id)).IsEmpty()); }
void RunHelpTopic(Frame&, UINT id) { OpenHelpTopic(HelpCommandTopic(id)); }

void RunDataFolder(Frame&, UINT) { ::ShellExecuteW(nullptr, u"open", g_appDataFolder, nullptr, nullptr, SW_SHOWNORMAL); }

void RunNote(Frame& frame, UINT id) { frame.ShowNote(id); }

void UpdateWithActiveWindow(Frame& frame, UINT, CCmdUI* ui) { ui->Enable(frame.MDIGetActive() != nullptr); }
void RunNextWindow(Frame& frame, UINT id) { frame.OnNextWindow(id == ID_WINDOW_PREVIOUS); }
void RunCloseWindow(Frame& frame, UINT)
{
    // Posted, so the window closes after this command has finished and not while its handler is
    // still on the stack.
    if (CMDIChildWnd* active = frame.MDIGetActive()) active->PostMessage(WM_CLOSE);
}

// ------------------------------------------------------------------------- the routing table

// A command or range that goes where its kind says, with nothing more to say.
constexpr MainRoute Range(UINT first, UINT last, MainRouteKind kind)
{
    // The values are positional: first and last id, kind, librarian windows, librarian command,
    // view command, address box flag, update, run and web path. A field added to MainRoute or
    // moved in it must be followed in every helper here and in the one entry written out in the
    // table.
    return {first, last, kind, 0, 0, 0, FALSE, nullptr, nullptr, nullptr};
}
constexpr MainRoute ColorBar(UINT id) { return Range(id, id, MainRouteKind::kColorBar); }
constexpr MainRoute PreviewBar(UINT id) { return Range(id, id, MainRouteKind::kPreviewBar); }
// windows: the Librarian windows that take it; bar: the bar's command (0: greyed there); view:
// the active view's command; address: the address box takes it as an edit command
constexpr MainRoute Focus(UINT id, unsigned windows, UINT bar, UINT view, BOOL address = FALSE)
{
    return {id, id, MainRouteKind::kFocus, windows, bar, view, address, nullptr, nullptr, nullptr};
}
constexpr MainRoute Librarian(UINT id) { return Range(id, id, MainRouteKind::kLibrarian); }
constexpr MainRoute Own(UINT id, void (*update)(Frame&, UINT, CCmdUI*), void (*run)(Frame&, UINT))
{
    return {id, id, MainRouteKind::kOwn, 0, 0, 0, FALSE, update, run, nullptr};
}
constexpr MainRoute Web(UINT id, LPCWSTR path) { return {id, id, MainRouteKind::kWebLink, 0, 0, 0, FALSE, nullptr, nullptr, path}; }

// Leaves out the icon list: with the focus there, a route using this mask, such as ID_ROUTED_COPY,
// goes to the view's command, while one using kAll, such as ID_ROUTED_DELETE, still goes to the
// bar.
constexpr unsigned kLists = kRouteFileList | kRouteTree;
constexpr unsigned kAll = kRouteFileList | kRouteIconList | kRouteTree;

// One entry a command or range; a command is in one entry at most (the command census checks).
const MainRoute kMainRoutes[] = {
    // the colour bar's swatch, palette, HTML-colour and slider commands
    ColorBar(ID_COLORBAR_MENU), ColorBar(ID_SWATCH_NEW), ColorBar(ID_SWATCH_MODIFY), ColorBar(ID_SWATCH_RENAME),
    ColorBar(ID_SWATCH_DELETE), ColorBar(ID_PALETTE_GRADIENT), ColorBar(ID_SWATCH_GRADIENT),
    ColorBar(ID_PALETTE_SAVE), ColorBar(ID_PALETTE_LOAD), ColorBar(ID_PALETTE_MODIFY), ColorBar(ID_SWATCHES_LOAD),
    ColorBar(ID_SWATCHES_SAVE), ColorBar(ID_SWATCHES_RESET), ColorBar(ID_COLOR_COPY_HTML),
    ColorBar(ID_COLOR_PASTE_HTML), ColorBar(ID_COLOR_SPECIFY_HTML), ColorBar(ID_SLIDERS_SWITCH),
    ColorBar(ID_SLIDERS_RGB), ColorBar(ID_SLIDERS_HSB),
    // the preview bar's background, from its context menu or the main menu
    PreviewBar(ID_PREVIEW_RESET_COLOR), PreviewBar(ID_PREVIEW_SPECIFY_COLOR),

    // by the keyboard focus: the Librarian bar's command, the address box, or the view's command
    Focus(ID_ROUTED_COPY, kLists, ID_LIBRARIAN_COPY, ID_VIEW_COPY, TRUE),
    Focus(ID_ROUTED_CUT, kLists, ID_LIBRARIAN_CUT, ID_VIEW_CUT, TRUE),
    Focus(ID_ROUTED_PASTE, kLists, ID_LIBRARIAN_PASTE, ID_VIEW_PASTE, TRUE),
    Focus(ID_ROUTED_DELETE, kAll, ID_LIBRARIAN_DELETE_ITEMS, ID_VIEW_DELETE, TRUE),
    Focus(ID_ROUTED_REFRESH, kLists, ID_LIBRARIAN_REFRESH, ID_EXPLORER_REFRESH),
    Focus(ID_ROUTED_PROPERTIES, kAll, ID_LIBRARIAN_FOLDER_PROPERTIES, ID_VIEW_PROPERTIES),
    Focus(ID_ROUTED_SNAPSHOT, kAll, ID_LIBRARIAN_SNAPSHOT, ID_CREATE_SNAPSHOT),
    Focus(ID_ROUTED_COMPILE, kRouteIconList | kRouteTree, ID_LIBRARIAN_COMPILE, ID_ICONLIST_COMPILE),
    Focus(ID_ROUTED_SAVE, kAll, ID_LIBRARIAN_SAVE_NOW, ID_VIEW_SAVE),
    // an open full-screen window is closed by it instead
    Focus(ID_ROUTED_FULL_SCREEN, kLists, ID_LIBRARIAN_OPEN_FULL_SCREEN, ID_VIEW_OPEN_FULL_SCREEN),
    Focus(ID_ROUTED_BACK, kLists, ID_LIBRARIAN_BACK, ID_VIEW_BACK),
    Focus(ID_ROUTED_FORWARD, kLists, ID_LIBRARIAN_FORWARD, ID_VIEW_FORWARD),
    Focus(ID_ROUTED_PRINT, kAll, ID_LIBRARIAN_PRINT, ID_VIEW_PRINT),
    Focus(ID_ROUTED_PRINT_PREVIEW, kAll, 0, ID_FILE_PRINT_PREVIEW),

    // the main window's own handling of the Librarian's view modes and switches
    Own(ID_LIBRARIAN_LARGE_ICONS, UpdateLibrarianMode, RunLibrarianMode),
    Own(ID_LIBRARIAN_SMALL_ICONS, UpdateLibrarianMode, RunLibrarianMode),
    Own(ID_LIBRARIAN_LIST, UpdateLibrarianMode, RunLibrarianMode),
    Own(ID_LIBRARIAN_DETAILS, UpdateLibrarianMode, RunLibrarianMode),
    Own(ID_LIBRARIAN_AUTO_FULL_SCREEN, UpdateLibrarianAutoFullScreen, RunLibrarianAutoFullScreen),
    Own(ID_LIBRARIAN_SHOW_FOLDERS, UpdateLibrarianShowFolders, RunLibrarianShowFolders),

    // the Librarian bar's own commands: they do nothing and are greyed while it is hidden
    Librarian(ID_LIBRARIAN_DELETE_PERMANENTLY), Librarian(ID_LIBRARIAN_REFRESH), Librarian(ID_LIBRARIAN_RESTORE),
    Librarian(ID_LIBRARIAN_EMPTY_TRASH), Librarian(ID_LIBRARIAN_NEW_FOLDER), Librarian(ID_LIBRARIAN_NEW_LIBRARY),
    Librarian(ID_LIBRARIAN_OPEN_IN_BROWSER), Librarian(ID_LIBRARIAN_OPEN_LIBRARY),
    Librarian(ID_LIBRARIAN_DELETE_FOLDER), Librarian(ID_LIBRARIAN_RENAME_FOLDER),
    Librarian(ID_LIBRARIAN_RENAME_ITEMS), Librarian(ID_LIBRARIAN_PARENT_FOLDER),
    Librarian(ID_LIBRARIAN_FOLDER_PROPERTIES), Librarian(ID_LIBRARIAN_ITEM_PROPERTIES),
    Librarian(ID_LIBRARIAN_SELECTION_MENU), Librarian(ID_LIBRARIAN_OPEN_ITEM),
    Librarian(ID_LIBRARIAN_OPEN_FULL_SCREEN), Librarian(ID_LIBRARIAN_EDIT_WITH_PHOTOSHOP),
    Librarian(ID_LIBRARIAN_COPY), Librarian(ID_LIBRARIAN_CUT), Librarian(ID_LIBRARIAN_COPY_PATHNAME),
    Librarian(ID_LIBRARIAN_PASTE), Librarian(ID_LIBRARIAN_DELETE_ITEMS), Librarian(ID_LIBRARIAN_DISPLAY_MENU),
    Librarian(ID_LIBRARIAN_IMPORT), Librarian(ID_LIBRARIAN_EXPORT), Librarian(ID_LIBRARIAN_SAVE_NOW),
    Librarian(ID_LIBRARIAN_SHOW_GRID), Librarian(ID_LIBRARIAN_SELECT), Librarian(ID_LIBRARIAN_SELECT_ALL),
    Librarian(ID_LIBRARIAN_SELECT_ALL_CTRL_A), Librarian(ID_LIBRARIAN_INVERT_SELECTION),
    Librarian(ID_LIBRARIAN_UNSELECT), Librarian(ID_LIBRARIAN_UNSELECT_ALL), Librarian(ID_LIBRARIAN_PREVIEW),
    Librarian(ID_LIBRARIAN_SORT_ASCENDING), Librarian(ID_LIBRARIAN_SORT_DESCENDING),
    Librarian(ID_LIBRARIAN_SORT_SIZE), Librarian(ID_LIBRARIAN_SORT_NAME), Librarian(ID_LIBRARIAN_SORT_TYPE),
    Librarian(ID_LIBRARIAN_SORT_DATE), Librarian(ID_LIBRARIAN_INFO_TIPS), Librarian(ID_LIBRARIAN_COMPILE),
    Librarian(ID_LIBRARIAN_SNAPSHOT), Librarian(ID_LIBRARIAN_NEW_LIBRARY_FROM_SELECTION),
    Librarian(ID_LIBRARIAN_NEW_WINDOWS_ICON), Librarian(ID_LIBRARIAN_NEW_MAC_ICON),
    Librarian(ID_LIBRARIAN_ADD_IMAGE_TO_PROJECT), Librarian(ID_LIBRARIAN_SAVE_AS_LIBRARY),
    Librarian(ID_LIBRARIAN_SAVE_AS_ICO), Librarian(ID_LIBRARIAN_SAVE_AS_MAC_ICON),
    Librarian(ID_LIBRARIAN_OPEN_AS_NEW_ICON), Librarian(ID_LIBRARIAN_BACK), Librarian(ID_LIBRARIAN_FORWARD),
    Librarian(ID_LIBRARIAN_PRINT), Librarian(ID_LIBRARIAN_CHANGE_ICON), Librarian(ID_LIBRARIAN_AUTO_PREVIEW),
    Librarian(ID_LIBRARIAN_MONOCHROME), Librarian(ID_LIBRARIAN_16_COLORS), Librarian(ID_LIBRARIAN_256_COLORS),
    Librarian(ID_LIBRARIAN_TRUE_COLORS), Librarian(ID_LIBRARIAN_ICON_INFORMATION), Librarian(ID_LIBRARIAN_SIZE_48),
    Librarian(ID_LIBRARIAN_SIZE_32), Librarian(ID_LIBRARIAN_SIZE_16),
    Range(ID_LIBRARIAN_OPEN_WITH_FIRST, ID_LIBRARIAN_OPEN_WITH_LAST, MainRouteKind::kLibrarian),

    // the bars, window arrangement and cycling
    Own(ID_VIEW_LIBRARIAN, UpdateLibrarianToggle, RunLibrarianToggle),
    Own(ID_LIBRARIAN_TOGGLE_MENU, UpdateLibrarianToggle, RunLibrarianToggle),
    Own(ID_WINDOW_REORGANIZE_NOW, nullptr, RunReorganizeNow),
    Own(ID_WINDOW_DISPLAY, nullptr, RunReorganizeNow),
    Own(ID_WINDOW_REORGANIZE_AUTO, UpdateReorganizeAuto, RunReorganizeAuto),
    Own(ID_WINDOW_FULL_REORGANIZATION, UpdateOrganizationType, RunOrganizationType),
    Own(ID_WINDOW_TILE_REORGANIZATION, UpdateOrganizationType, RunOrganizationType),
    Own(ID_WINDOW_NEXT, UpdateWithActiveWindow, RunNextWindow),
    Own(ID_WINDOW_PREVIOUS, UpdateWithActiveWindow, RunNextWindow),
    Own(ID_WINDOW_CLOSE, UpdateWithActiveWindow, RunCloseWindow),
    // favourites, pasting, help, notes
    Own(ID_FAVORITES_ADD, UpdateFavoritesAdd, RunFavoritesAdd),
    Own(ID_FAVORITES_TOOLBAR, UpdateFavoritesAdd, RunFavoritesAdd),
    Own(ID_FAVORITES_MODIFY, UpdateFavoritesModify, RunFavoritesModify),
    Range(ID_FAVORITE_FIRST, ID_FAVORITE_LAST, MainRouteKind::kFavourite),
    Own(ID_PASTE_AS_NEW_IMAGE, UpdatePasteAsNewImage, RunPasteAsNewImage),
    // "Paste" that no document takes pastes the clipboard as a new image
    {ID_VIEW_PASTE, ID_VIEW_PASTE, MainRouteKind::kViewThenOwn, 0, 0, 0, FALSE, UpdatePasteAsNewImage,
     RunPasteAsNewImage, nullptr},
    Own(ID_HELP_CONTENTS, UpdateHelpTopic, RunHelpTopic),
    Own(ID_HELP, UpdateHelpTopic, RunHelpTopic),
    Own(ID_HELP_GETTING_STARTED, UpdateHelpTopic, RunHelpTopic),
    Own(ID_HELP_HOW_TO, UpdateHelpTopic, RunHelpTopic),
    Own(ID_HELP_DATA_FOLDER, nullptr, RunDataFolder),
    Own(ID_NOTE_NEW_FROM_IMAGE, nullptr, RunNote),
    Own(ID_NOTE_IMPORT_IMAGE, nullptr, RunNote),
    Own(ID_NOTE_CAPTURE_ICON, nullptr, RunNote),
    // the maker's web pages
    Web(ID_WEB_HOME, u""), Web(ID_WEB_ICONS, u"icons/"), Web(ID_WEB_ORVANTA_HOME, u"orvanta/"),
    Web(ID_WEB_CUSTOMER_FAQ, u"customer/faq.html"), Web(ID_WEB_PRODUCT_FAQ, u"products/faq.html"),
    Web(ID_WEB_TUTORIALS, u"tutorials/"), Web(ID_WEB_BLOG, u"blog/"), Web(ID_WEB_STORE, u"purchase/"),
    Web(ID_WEB_FREE_ICONS, u"free/icons/"), Web(ID_WEB_CONTENT_PACKS, u"objects/"),
    Web(ID_WEB_CUSTOMER_SUPPORT, u"customer/"), Web(ID_WEB_CONTACT, u"contact/"),
    // the application's recent files
    Range(ID_PROGRAM_RECENT_FIRST, ID_PROGRAM_RECENT_LAST, MainRouteKind::kApplication),
};

}  // namespace

const MainRoute* FindMainRoute(UINT id)
{
    // Both ends of a range are included, and a single command is a range whose ends are equal. The
    // first match wins, so overlapping entries would hide the later one. Null means that the table
    // does not know the command.
    for (const MainRoute& r : kMainRoutes)
        if (id >= r.first && id <= r.last) return &r;
    return nullptr;
}

const MainRoute* MainRouteTable(size_t* count)
{
    // The table is static, so the pointer stays valid for the whole run and must not be freed;
    // count may be null.
    if (count) *count = sizeof kMainRoutes / sizeof kMainRoutes[0];
    return kMainRoutes;
}

const char* MainRouteKindName(MainRouteKind kind)
{
    switch (kind) {
    case MainRouteKind::kColorBar: return "colour bar";
    case MainRouteKind::kPreviewBar: return "preview bar";
    case MainRouteKind::kFocus: return "by the focus";
    case MainRouteKind::kLibrarian: return "Librarian bar";
    case MainRouteKind::kOwn: return "main window";
    case MainRouteKind::kWebLink: return "web link";
    case MainRouteKind::kFavourite: return "favourite";
    case MainRouteKind::kApplication: return "application";
    case MainRouteKind::kViewThenOwn: return "active view, else main window";
    }
    // Reached only by a value outside the cases above. Leaving out a default label lets compilers
    // that check for it warn when a new kind has no name.
    return "?";
}

BOOL FocusRouteCarries(UINT routed, UINT target)
{
    const MainRoute* route = FindMainRoute(routed);
    // A target of 0 is refused because 0 in a route stands for no command; otherwise it would
    // match the print preview route, whose librarian command is 0.
    return route && route->kind == MainRouteKind::kFocus && target &&
           (route->librarianCommand == target || route->viewCommand == target);
}

// ------------------------------------------------------------------------------ the dispatch

BOOL CMainFrame::RouteFocusCommand(const MainRoute& route, UINT id, BOOL update, CCmdUI* ui)
{
    // Closing an open full-screen window takes precedence over the focus. Only the run pass does
    // this; the update pass goes on and takes the item's state from wherever the focus lies.
    if (id == ID_ROUTED_FULL_SCREEN && !update && m_pFullScreen) {
        CloseFullScreen();
        return TRUE;
    }
    // Once the focus is in a named librarian window the command ends here, even if the bar has no
    // command for it. Print preview is such a case: its item is greyed and running it does
    // nothing, rather than acting on a view that lacks the focus.
    if (FocusInLibrarian(route)) {
        if (!update && route.librarianCommand) g_librarianLink->RunCommand(route.librarianCommand);
        else if (update && route.librarianCommand) g_librarianLink->UpdateCommand(route.librarianCommand, ui);
        else if (update) ui->Enable(FALSE);
        return TRUE;
    }
    // Only copy, cut, paste and delete carry this flag. The edit box receives the view's command
    // id as WM_COMMAND, so the same key works on its text and not on the document.
    if (route.addressBox && AddressBoxHasFocus()) {
        if (update) ui->Enable(TRUE);
        else ::SendMessageW(g_recentComboEdit, WM_COMMAND, route.viewCommand, 0);
        return TRUE;
    }
    if (update) {
        CTestCmdUI probe;
        // a view command with a handler and no update handler is enabled; one that nobody
        // handles is disabled by the probe itself
        probe.m_nID = route.viewCommand;
        // Must start as TRUE: if a handler exists but no update handler speaks up, nothing else
        // sets the flag. The TRUE passed to DoUpdate is what disables the probe when there is no
        // handler at all.
        probe.m_bEnabled = TRUE;
        probe.DoUpdate(this, TRUE);
        ui->Enable(probe.m_bEnabled);
    } else {
        SendMessage(WM_COMMAND, route.viewCommand);
    }
    return TRUE;
}

BOOL CMainFrame::FocusRouteHandled(const MainRoute& route, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Answers whether a focus route would be carried out now, without running it. The tests stand
    // in the same order as in RouteFocusCommand and must stay so, or the answer would differ from
    // what the command does. The first two branches write to pHandlerInfo, so it must not be null.
    if (FocusInLibrarian(route)) {
        // the bar carries out its own command; the link is its only way in
        pHandlerInfo->pTarget = this;
        return route.librarianCommand != 0;
    }
    if (route.addressBox && AddressBoxHasFocus()) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    // With handler info supplied, OnCmdMsg only reports the handler it finds and does not call it,
    // so the view's command is looked up but not carried out.
    return OnCmdMsg(route.viewCommand, CN_COMMAND, nullptr, pHandlerInfo);
}

BOOL CMainFrame::RouteMainCommand(UINT id, int code, void* extra)
{
    // CN_UPDATE_COMMAND_UI is an unsigned constant while code is an int, hence the cast.
    // Notifications other than these two codes are declined, and extra is treated as a CCmdUI only
    // in the update pass.
    const BOOL update = code == static_cast<int>(CN_UPDATE_COMMAND_UI);
    if (code != CN_COMMAND && !update) return FALSE;
    auto* ui = update ? static_cast<CCmdUI*>(extra) : nullptr;
    const MainRoute* route = FindMainRoute(id);
    if (!route) return FALSE;
    switch (route->kind) {
    case MainRouteKind::kFocus:
        return RouteFocusCommand(*route, id, update, ui);
    case MainRouteKind::kLibrarian:
        // While the bar is hidden the command still counts as handled, so it does not travel on to
        // another target. The check mark is cleared too, so a greyed item does not keep an old
        // tick.
        if (!LibrarianVisible()) {
            if (update) {
                ui->Enable(FALSE);
                ui->SetCheck(0);
            }
        } else if (update) {
            g_librarianLink->UpdateCommand(id, ui);
        } else {
            g_librarianLink->RunCommand(id);
        }
        return TRUE;
    case MainRouteKind::kOwn:
        // Either function may be null. Without an update function, as for
        // ID_WINDOW_REORGANIZE_NOW, the item's state is left as it is, yet the command is reported
        // as handled.
        if (update && route->update) route->update(*this, id, ui);
        else if (!update && route->run) route->run(*this, id);
        return TRUE;
    case MainRouteKind::kWebLink:
        if (update) ui->Enable(!WebPathAddress(route->webPath).IsEmpty());
        else OpenWebPath(route->webPath);
        return TRUE;
    case MainRouteKind::kFavourite:
        // The offset in the range is the position in the favourites list: ID_FAVORITE_FIRST + 2
        // opens the third entry. An offset beyond the end, such as 2 with only two favourites,
        // does nothing but still counts as handled.
        if (!update && static_cast<INT_PTR>(id - route->first) < AppSettings.favoriteList.GetSize()) {
            CString name, path;
            SplitFavoriteText(AppSettings.favoriteList[id - route->first], name, path);
            if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
        }
        return TRUE;
    // FALSE leaves these to the normal routing. For kViewThenOwn that order matters: a view that
    // takes ID_VIEW_PASTE must get it before the main window's own paste does.
    case MainRouteKind::kColorBar:
    case MainRouteKind::kPreviewBar:
    case MainRouteKind::kApplication:
    case MainRouteKind::kViewThenOwn:
        // routed by OnCmdMsg through the targets' own message maps
        return FALSE;
    }
    return FALSE;
}
