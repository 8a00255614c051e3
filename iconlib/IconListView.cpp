/*
 * Runs the common part of a view that shows icons in an owner-drawn list box filling its client
 * area less an inset. The size mode, colour filter and information flag live in the list object,
 * are loaded from the settings and are written back when a command changes them; RebuildList then
 * recreates the window around the same icon objects. Editors working on icons of this list are
 * found by walking the MDI children, get copies through LoadGroupIntoDoc and hand them back
 * through UpdateGroupFromDoc. Prompts, exports and Librarian work go through hooks that are tested
 * for null before use, and a missing prompt counts as a cancel.
 */
#include "iconlib/IconListView.h"
#include "common/PathUtils.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "fx/Gdi.h"
#include "fx/MDIFrameWnd.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "fx/CommandIds.h"
#include "resources/commands_ids.h"
#include "resources/common_ids.h"
#include "resources/iconlib_ids.h"
#include "shell/dialogs/RevertDialog.h"
#include "shell/frame/DocumentFrames.h"
#include <algorithm>

namespace {

// The display commands: size mode and colour filter per command id (-1 for none).
struct DisplayCommand {
    UINT id;
    // Each row sets either size or filter and leaves the other at -1; OnDisplaySize tells the two
    // kinds apart by the sign of size.
    int size;
    int filter;
};
const DisplayCommand kDisplayCommands[] = {
    {ID_ICONLIST_SIZE_16, 0, -1},    {ID_ICONLIST_SIZE_32, 1, -1},     {ID_ICONLIST_SIZE_48, 2, -1},
    {ID_ICONLIST_ALL_FORMATS, 3, -1}, {ID_ICONLIST_MONOCHROME, -1, 0}, {ID_ICONLIST_16_COLORS, -1, 1},
    {ID_ICONLIST_256_COLORS, -1, 2}, {ID_ICONLIST_TRUE_COLORS, -1, 3},
};

// Returns a pointer into the constant table, so it stays valid and must not be freed; an id that
// is not in the table gives null, which the callers test.
const DisplayCommand* FindDisplayCommand(UINT id)
{
    for (const DisplayCommand& c : kDisplayCommands)
        if (c.id == id) return &c;
    return nullptr;
}

// The main window when it shows the status layout.
CMainFrame* LayoutFrame(int layout)
{
    // Null when the main window shows another layout or its status bar has no window yet. This
    // keeps a view from writing into panes that currently belong to a different kind of window.
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return main && main->m_nStatusLayout == layout && main->m_wndStatusBar.m_hWnd ? main : nullptr;
}

// The MDI children of the main window, from the active one through the next windows.
std::vector<CMDIChildWnd*> ChildFrames()
{
    // The frames are gathered into a list before anyone acts on them, so the walk over the sibling
    // windows is finished before a caller closes one. The pointers are borrowed and go stale once
    // a frame is destroyed.
    std::vector<CMDIChildWnd*> frames;
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!main || !main->m_hWndMDIClient) return frames;
    // MDI children are kept in z-order, so the topmost one is the active one. Windows without a
    // permanent CWnd object, or of another class, give null in the cast and are skipped.
    for (HWND h = ::GetTopWindow(main->m_hWndMDIClient); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h))) frames.push_back(frame);
    return frames;
}

// An editor belongs to a view when the document of the frame's active view is a CIconDoc whose
// m_sourceWindow has the same window handle as the view. Other documents, and icon documents with
// no source window, give null.
CIconDoc* LinkedDocument(CMDIChildWnd* frame, const CWnd* view)
{
    CView* active = frame->GetActiveView();
    auto* doc = active ? dynamic_cast<CIconDoc*>(active->GetDocument()) : nullptr;
    if (!doc || !doc->m_sourceWindow || doc->m_sourceWindow->m_hWnd != view->m_hWnd) return nullptr;
    return doc;
}

}  // namespace

// The commands both icon-list views carry; each view's own map comes first.
BEGIN_MESSAGE_MAP(CIconListView, CView)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_CTLCOLOR()
    ON_LBN_DBLCLK(IDC_ICON_LIST, OnListDblClk)
    ON_MESSAGE(WM_USER, OnRealizePalette)
    ON_COMMAND(ID_ICONLIST_OPEN_ICON, OnOpenIcon)
    ON_COMMAND(ID_ICONLIST_OPEN_AS_NEW, OnOpenIconAsNew)
    ON_COMMAND(ID_ICONLIST_EXPORT_LIBRARY, OnSaveAsIcl)
    ON_COMMAND(ID_ICONLIST_EXPORT_ICO, OnExportIco)
    ON_COMMAND(ID_ICONLIST_EXPORT_MAC_ICON, OnExportMacIcon)
    ON_COMMAND(ID_ADD_TO_LIBRARIAN, OnAddToLibrarian)
    ON_COMMAND(ID_VIEW_SELECT_ALL, OnSelectAll)
    ON_COMMAND_RANGE(ID_ICONLIST_SIZE_16, ID_ICONLIST_SIZE_16, OnDisplaySize)
    ON_COMMAND_RANGE(ID_ICONLIST_SIZE_32, ID_ICONLIST_SIZE_32, OnDisplaySize)
    ON_COMMAND_RANGE(ID_ICONLIST_SIZE_48, ID_ICONLIST_SIZE_48, OnDisplaySize)
    ON_COMMAND_RANGE(ID_ICONLIST_ALL_FORMATS, ID_ICONLIST_ALL_FORMATS, OnDisplaySize)
    ON_COMMAND_RANGE(ID_ICONLIST_MONOCHROME, ID_ICONLIST_MONOCHROME, OnColorFilter)
    ON_COMMAND_RANGE(ID_ICONLIST_16_COLORS, ID_ICONLIST_16_COLORS, OnColorFilter)
    ON_COMMAND_RANGE(ID_ICONLIST_256_COLORS, ID_ICONLIST_256_COLORS, OnColorFilter)
    ON_COMMAND_RANGE(ID_ICONLIST_TRUE_COLORS, ID_ICONLIST_TRUE_COLORS, OnColorFilter)
    ON_COMMAND(ID_ICONLIST_ICON_INFORMATION, OnToggleInfo)
    ON_COMMAND(ID_LOCAL_TOOLBAR, OnToggleLocalToolbar)
    ON_COMMAND(ID_LOCAL_TOOLBAR_HIDE, OnToggleLocalToolbar)
    ON_COMMAND(ID_VIEW_PRINT, OnPrintCommand)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintPreviewCommand)
    ON_COMMAND(ID_FILE_PRINT, OnPrintCommand)
    ON_COMMAND(ID_FILE_REVERT, OnRevert)
    ON_UPDATE_COMMAND_UI(ID_FILE_REVERT, OnUpdateRevert)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_OPEN_ICON, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_OPEN_AS_NEW, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_EXPORT_LIBRARY, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_EXPORT_ICO, OnUpdateExports)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_EXPORT_MAC_ICON, OnUpdateExports)
    ON_UPDATE_COMMAND_UI(ID_ADD_TO_LIBRARIAN, OnUpdateAddToLibrarian)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SELECT_ALL, OnUpdateNeedsIcons)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_SIZE_16, OnUpdateDisplaySize)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_SIZE_32, OnUpdateDisplaySize)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_SIZE_48, OnUpdateDisplaySize)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_ALL_FORMATS, OnUpdateDisplaySize)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_MONOCHROME, OnUpdateColorFilter)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_16_COLORS, OnUpdateColorFilter)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_256_COLORS, OnUpdateColorFilter)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_TRUE_COLORS, OnUpdateColorFilter)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_ICON_INFORMATION, OnUpdateInfo)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PRINT, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateAlways)
END_MESSAGE_MAP()

void CIconListView::OnOpenIcon() { OpenSelected(FALSE); }

void CIconListView::OnOpenIconAsNew() { OpenSelected(TRUE); }


// ------------------------------------------------------------------------------------ the list

RECT CIconListView::ListRect()
{
    // Starts as an empty rectangle, so a view without a window yields no area apart from the
    // clamping below.
    RECT r = {0, 0, 0, 0};
    if (m_hWnd) GetClientRect(&r);
    const int inset = GetListInset();
    InflateRect(&r, -inset, -inset);
    // A client area smaller than twice the inset would turn the rectangle inside out. With an
    // inset of 8 and a width of 10, left becomes 8 and right 2; right is then raised to 8, giving
    // width 0 instead of -6.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// Creates the window from the current m_displaySize and m_showInfo, so both must be set before the
// call. The column and owner-draw styles of a list box are fixed at creation, which is why a
// change of mode needs a new window.
BOOL CIconListView::CreateList()
{
    const DWORD common = WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL;
    // Mode 3 uses rows of varying height in one column that scrolls down; modes 0 to 2 use equal
    // tiles in columns that scroll sideways. Windows does not allow a multi-column list box to
    // have variable item heights, so the two styles cannot be merged.
    const DWORD style = m_list.m_displaySize == 3 ? common | WS_VSCROLL | LBS_OWNERDRAWVARIABLE
                                                  : common | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN;
    // Only a provisional place; MoveWindow below sets the real one once the item sizes are known.
    RECT r = {10, 10, 30, 30};
    if (!m_list.Create(style, r, this, IDC_ICON_LIST)) return FALSE;
    if (m_list.m_displaySize != 3) {
        // fixed items: one height for all, and the column width of a tile
        const SIZE tile = CIconListBox::ItemSize(nullptr, m_list.m_displaySize, m_list.m_showInfo, SIZE{0, 0});
        m_list.SendMessage(LB_SETITEMHEIGHT, 0, tile.cy);
        m_list.SendMessage(LB_SETCOLUMNWIDTH, tile.cx);
    }
    const RECT placed = ListRect();
    m_list.MoveWindow(&placed);
    return TRUE;
}

// Gives 0 on success and -1 on failure, the values a WM_CREATE handler returns to go on or to stop
// the creation of the window.
int CIconListView::CreateListFromSettings()
{
    const ListSettings settings = GetListSettings();
    // The stored numbers are forced into the ranges the display table uses: a stored 7 becomes 3
    // and a stored -2 becomes 0.
    m_list.m_displaySize = std::clamp(*settings.displaySize, 0, 3);
    m_list.m_colorFilter = std::clamp(*settings.colorFilter, 0, 3);
    m_list.m_showInfo = *settings.showInfo != 0;
    m_list.m_keepItems = FALSE;
    return CreateList() ? 0 : -1;
}

void CIconListView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the view is being created, before the list has a window.
    if (m_list.m_hWnd) {
        const RECT r = ListRect();
        m_list.MoveWindow(&r);
    }
}

void CIconListView::OnSetFocus(CWnd*)
{
    // The view itself takes no keys; passing the focus on lets the list box handle the arrows,
    // selection and typing.
    if (m_list.m_hWnd) m_list.SetFocus();
}

HBRUSH CIconListView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_LISTBOX) {
        // made at first use and kept for the run
        static HBRUSH brush = nullptr;
        if (!brush) brush = CreateSolidBrush(ThemeColors.clrWindowBack);
        SetBkColor(pDC->m_hDC, ThemeColors.clrWindowBack);
        SetTextColor(pDC->m_hDC, ThemeColors.clrText);
        return brush;
    }
    return CView::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Carries the icon objects, their order and the selection over to a newly created list window.
// Pointers and selected indexes must both be read before the old window goes, because the list box
// is the only place here that holds them.
void CIconListView::RebuildList()
{
    std::vector<CIconGroup*> icons;
    const int count = m_list.m_hWnd ? m_list.GetCount() : 0;
    for (int i = 0; i < count; ++i)
        if (CIconGroup* icon = m_list.GetGroup(i)) icons.push_back(icon);
    const std::vector<int> selected = m_list.GetSelectedIndexes();
    // While this flag is set, emptying and destroying the list must leave the icon objects alive,
    // since the same pointers are added to the new window below. It is cleared before the new list
    // is created, so that the new list owns its items again.
    m_list.m_keepItems = TRUE;
    if (m_list.m_hWnd) {
        m_list.ResetContent();
        m_list.DestroyWindow();
    }
    m_list.m_keepItems = FALSE;
    CreateList();
    Invalidate();
    // Redrawing is held off while the items are added, so the list does not repaint after each
    // one; it is switched on again after the selection is restored.
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    for (CIconGroup* icon : icons) {
        // The cached images were made for the previous display mode; dropping them and resetting
        // the image index makes them be built again for the new one.
        icon->FreeImageCaches();
        icon->m_nListImage = -1;
        // The pointer itself is passed as the item. LB_ADDSTRING answers with a negative value on
        // failure; the icon then belongs to no list and is deleted here. The style has no
        // LBS_SORT, so items are appended in the order collected.
        if (m_list.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(icon)) < 0) delete icon;
    }
    // The old indexes still fit because the icons went back in their old order.
    for (INT_PTR i = 0; i < static_cast<INT_PTR>(selected.size()); ++i) m_list.SetSel(static_cast<int>(selected[i]), TRUE);
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
    if (FocusAfterRebuild()) m_list.SetFocus();
}

// ------------------------------------------------------------------------------------ status

void CIconListView::MarkModified()
{
    if (CDocument* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
    ShowModifiedState();
}

void CIconListView::ShowModifiedState()
{
    CDocument* doc = GetDocument();
    if (doc) doc->SetModifiedFlag(TRUE);
    if (CMainFrame* main = LayoutFrame(GetStatusLayout()))
        main->m_wndStatusBar.SetPaneText(3, doc && doc->IsModified() ? u"@3 " : u"   ", TRUE);
}

CString CIconListView::SelectionCaption(int, const CIconGroup* icon) const
{
    return icon ? CString(icon->GetName()) : CString();
}

void CIconListView::UpdateStatusBar()
{
    CMainFrame* main = LayoutFrame(GetStatusLayout());
    if (!main) return;
    const int count = m_list.m_hWnd ? m_list.GetCount() : 0;
    CString total;
    // Pane 1 shows the total and pane 2 the selection: with 12 icons and 3 selected, the built-in
    // texts give "Total: 12 Icons" and "Selection: 3 Icons". A single selected icon is shown by
    // its caption and format text instead.
    if (count == 0)
        total = AfxLoadText(IDS_NO_ICON, u"No Icon");
    else
        total.Format(AfxLoadText(IDS_TOTAL_ICONS, u"Total: %d Icons"), count);
    const std::vector<int> selected = m_list.GetSelectedIndexes();
    CString selection;
    if (static_cast<INT_PTR>(selected.size()) == 0) {
        selection = AfxLoadText(IDS_NO_ICON_SELECTED, u"No Icon Selected");
    } else if (static_cast<INT_PTR>(selected.size()) == 1) {
        const int index = static_cast<int>(selected[0]);
        const CIconGroup* icon = m_list.GetGroup(index);
        selection.Format(AfxLoadText(IDS_SELECTION_ONE, u"Selection: %s %s"), SelectionCaption(index, icon).GetString(),
                         icon ? icon->GetFormatCountText(0) : u"");
    } else {
        selection.Format(AfxLoadText(IDS_SELECTION_MANY, u"Selection: %d Icons"), static_cast<int>(static_cast<INT_PTR>(selected.size())));
    }
    main->m_wndStatusBar.SetPaneText(1, total, TRUE);
    main->m_wndStatusBar.SetPaneText(2, selection, TRUE);
    CDocument* doc = GetDocument();
    main->m_wndStatusBar.SetPaneText(3, doc && doc->IsModified() ? u"@3 " : u"   ", TRUE);
}

// ------------------------------------------------------------------------------------ linked editors

int CIconListView::CountLinkedEditors(BOOL modifiedOnly) const
{
    // With modifiedOnly set, only editors with unsaved changes count; otherwise every linked
    // editor does.
    int count = 0;
    for (CMDIChildWnd* frame : ChildFrames()) {
        CIconDoc* doc = LinkedDocument(frame, this);
        if (doc && (!modifiedOnly || doc->IsModified())) ++count;
    }
    return count;
}

void CIconListView::CloseLinkedEditors(BOOL save)
{
    // one editor at a time, walking the windows again after each close
    for (int guard = 0; guard < 10000; ++guard) {
        CMDIChildWnd* found = nullptr;
        CIconDoc* doc = nullptr;
        for (CMDIChildWnd* frame : ChildFrames()) {
            if ((doc = LinkedDocument(frame, this)) != nullptr) {
                found = frame;
                break;
            }
        }
        // The normal way out: no linked editor is left. The count in the loop head only ends the
        // loop if an editor refuses to close and is found again and again.
        if (!found) return;
        CView* editor = found->GetActiveView();
        // The hook does the saving or discarding when it is installed. Without it, the document is
        // saved under its own path if asked for, and then marked unmodified in either case.
        if (g_iconLibActions.commitEditor) {
            g_iconLibActions.commitEditor(editor, save);
        } else {
            if (save && doc->IsModified()) doc->OnSaveDocument(doc->GetPathName());
            doc->SetModifiedFlag(FALSE);
        }
        if (::IsWindow(found->m_hWnd) && LinkedDocument(found, this)) {
            doc->SetModifiedFlag(FALSE);
            found->SendMessage(WM_CLOSE);
        }
    }
}

// Must be called before an action that needs the list in its final state; FALSE means the user
// cancelled and the caller has to stop. With no modified editor nothing is asked, but the linked
// editors are still closed. A null view has nothing to settle and gives TRUE.
BOOL CommitLinkedEditors(CIconListView* view)
{
    if (!view) return TRUE;
    BOOL save = FALSE;
    if (view->CountLinkedEditors(TRUE) != 0) {
        CString path;
        if (CDocument* doc = view->GetDocument()) path = doc->GetPathName();
        // Without an installed prompt the answer is IDCANCEL, so changes are not dropped unasked.
        const INT_PTR answer = g_iconLibPrompts.askSaveAllIcons ? g_iconLibPrompts.askSaveAllIcons(path) : IDCANCEL;
        view->GetList().SetFocus();
        if (answer == IDCANCEL) return FALSE;
        // Any answer other than cancel goes on; only IDYES saves, so IDNO closes the editors and
        // discards their changes.
        save = answer == IDYES;
    }
    view->CloseLinkedEditors(save);
    return TRUE;
}

// Fills the caller's array with newly allocated copies of the icon's images, so editing them
// leaves the list's icon as it is until UpdateGroupFromDoc. The caller takes over the CIconObject
// instances. An unknown serial leaves both outputs untouched.
void CIconListView::LoadGroupIntoDoc(int serial, CObArray& formats, CString& name)
{
    CIconGroup* icon = m_list.GetGroupAt(serial);
    if (!icon) return;
    name = icon->m_strName;
    for (int i = 0; i < icon->GetImageCount(); ++i)
        if (CQvIcon* image = icon->GetImage(i)) formats.Add(new CIconObject(*image, icon->m_nKind == 1));
}

// Writes an editor's formats back into the icon with this serial. FALSE tells the caller that the
// icon is no longer in the list.
BOOL CIconListView::UpdateGroupFromDoc(int serial, const CString&, const CObArray& formats)
{
    if (!m_list.GetGroupAt(serial)) return FALSE;
    // the icon takes the name of the editor's document that holds these formats
    const CString* name = nullptr;
    for (CMDIChildWnd* frame : ChildFrames()) {
        CIconDoc* doc = LinkedDocument(frame, this);
        // The document is recognised by the address of its m_formats array, so the caller must
        // pass that very array and not a copy. With no match the name stays null and is passed on
        // as null.
        if (doc && &doc->m_formats == &formats) name = &doc->m_shortName;
    }
    m_list.UpdateGroupFromDoc(serial, &formats, name);
    return TRUE;
}

CString CIconListView::GetSourceName()
{
    CDocument* doc = GetDocument();
    return doc ? doc->GetTitle() : CString();
}

// ------------------------------------------------------------------------------------ activation

void CIconListView::ActivateOwnerFrame()
{
    CFrameWnd* frame = GetParentFrame();
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    // MDI activation is asked of the client window, with the child frame's handle as the
    // parameter.
    if (frame && main && main->m_hWndMDIClient) ::SendMessageW(main->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
}

void CIconListView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (bActivate) {
        if (m_list.m_hWnd) m_list.SetFocus();
        // Passing the view's own handle makes OnRealizePalette select the palette as a foreground
        // palette, so the newly active view gets its colours first.
        SendMessage(WM_USER, reinterpret_cast<WPARAM>(m_hWnd));
    }
}

LRESULT CIconListView::OnRealizePalette(WPARAM wParam, LPARAM)
{
    CDocument* doc = GetDocument();
    CPalette* palette = GetPalette();
    CWnd* main = AfxGetMainWnd();
    if (!doc || !palette || !palette->m_hObject || !main || !main->m_hWnd) return 0;
    HDC dc = ::GetDC(main->m_hWnd);
    // The message carries the handle of the view that has priority; any other view that receives
    // it selects its palette as a background palette.
    const BOOL background = reinterpret_cast<HWND>(wParam) != m_hWnd;
    HPALETTE old = SelectPalette(dc, static_cast<HPALETTE>(palette->m_hObject), background);
    const UINT changed = RealizePalette(dc);
    // RealizePalette returns how many entries were mapped differently. Only then do the views need
    // a repaint; GDI_ERROR is a failure and not a count.
    if (changed != 0 && changed != GDI_ERROR) doc->UpdateAllViews(nullptr);
    // The old palette goes back before the DC is released, so the view's palette is not left
    // selected in it.
    SelectPalette(dc, old, TRUE);
    ::ReleaseDC(main->m_hWnd, dc);
    return 0;
}

// ------------------------------------------------------------------------------------ keys

void CIconListView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CIconListView::OnListDblClk()
{
    // GetKeyState is negative while the key is down: a double click opens the icon, and Shift with
    // a double click opens it as a new one, like OnOpenIconAsNew.
    OpenSelected(GetKeyState(VK_SHIFT) < 0);
}

// ------------------------------------------------------------------------------------ select, display

void CIconListView::OnSelectAll()
{
    if (!m_list.m_hWnd || m_list.GetCount() == 0) return;
    m_list.SelectAllItems(TRUE);
}

// Serves both the size and the filter commands. ID_ICONLIST_SIZE_48 finds size 2 and sets the size
// mode; ID_ICONLIST_16_COLORS finds size -1 and filter 1, so it takes the else branch and sets the
// filter.
void CIconListView::OnDisplaySize(UINT id)
{
    const DisplayCommand* c = FindDisplayCommand(id);
    if (!c) return;
    // ListSettings holds pointers to the stored values, so assigning through them changes the
    // settings themselves.
    const ListSettings settings = GetListSettings();
    if (c->size >= 0) {
        m_list.m_displaySize = c->size;
        *settings.displaySize = c->size;
    } else {
        m_list.m_colorFilter = c->filter;
        *settings.colorFilter = c->filter;
    }
    RebuildList();
}

void CIconListView::OnColorFilter(UINT id) { OnDisplaySize(id); }

void CIconListView::OnToggleInfo()
{
    m_list.m_showInfo = !m_list.m_showInfo;
    *GetListSettings().showInfo = m_list.m_showInfo ? 1 : 0;
    // The tile size depends on the information flag, so the list has to be created again and not
    // just repainted.
    RebuildList();
}

void CIconListView::OnToggleLocalToolbar()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (!frame || !frame->m_pToolBar || !frame->m_pToolBar->m_hWnd) return;
    // The new state is taken from what is on screen and not from the setting, and the setting is
    // then made to match it.
    const BOOL show = !frame->m_pToolBar->IsWindowVisible();
    frame->ShowControlBar(frame->m_pToolBar, show, FALSE);
    *GetListSettings().showToolBar = show ? 1 : 0;
    frame->RecalcLayout();
}

// ------------------------------------------------------------------------------------ Librarian

void CIconListView::OnAddToLibrarian()
{
    ILibrarianIconLink* librarian = g_librarianIconLink;
    if (!librarian) return;
    const int node = librarian->GetSelectedNodeKind();
    // These node kinds, and a library already open in a window, take no icons.
    // OnUpdateAddToLibrarian tests the same conditions to grey the command, so the two must be
    // changed together.
    if (node == 3 || node == 1) return;
    if (librarian->IsLibraryOpenInWindow()) return;
    // Editors are settled before the selection is read, and a cancelled question ends the command
    // with nothing added.
    if (!CommitLinkedEditors(this)) return;
    if (!librarian->IsLibraryMode()) {
        if (g_iconLibActions.dropFiles) g_iconLibActions.dropFiles(&m_list, TRUE);
        m_list.SetFocus();
        return;
    }
    const std::vector<int> selected = m_list.GetSelectedIndexes();
    const int count = static_cast<int>(static_cast<INT_PTR>(selected.size()));
    int* indexes = new int[static_cast<size_t>(count) + 2];
    for (int i = 0; i < count; ++i) indexes[i] = static_cast<int>(selected[i]);
    // The hook takes no arguments, so all it needs must be in IconDragState before the call. The
    // index array lives only until the hook returns and must not be kept by it.
    IconDragState.indexes = indexes;
    IconDragState.count = count;
    IconDragState.sourceList = &m_list;
    IconDragState.dropAllowed = TRUE;
    IconDragState.kind = kDragLibrarianList;
    IconDragState.copy = TRUE;
    CIconListBox* target = librarian->GetIconList();
    // The caret position in the Librarian's list goes along as the position there; -1 stands for
    // no list window.
    IconDragState.librarianIndex = target && target->m_hWnd ? target->GetCaretIndex() : -1;
    if (g_iconLibActions.addToLibrarian) g_iconLibActions.addToLibrarian();
    m_list.SetFocus();
    // The array is freed and the state reset to no drag, so later code does not see a drag in
    // progress or a dangling pointer.
    delete[] IconDragState.indexes;
    IconDragState.indexes = nullptr;
    IconDragState.count = 0;
    IconDragState.dropAllowed = FALSE;
    IconDragState.kind = kDragNone;
    IconDragState.copy = FALSE;
    IconDragState.librarianIndex = -1;
}

// ------------------------------------------------------------------------------------ export

void CIconListView::OnSaveAsIcl()
{
    const std::vector<int> selected = m_list.GetSelectedIndexes();
    const int n = static_cast<int>(static_cast<INT_PTR>(selected.size()));
    if (n == 0) return;
    WCHAR remembered[MAX_PATH] = {};
    // The current directory belongs to the whole process. It is saved here and put back once the
    // questions are over, whether or not a name was chosen.
    GetCurrentDirectoryW(MAX_PATH, remembered);
    CString exportFolder = AppSettings.currentExportDirectory.IsEmpty() ? CString(u"C:\\") : AppSettings.currentExportDirectory;
    SetCurrentDirectoryW(exportFolder);
    CString name;
    if (!name.LoadString(IDS_UNTITLED_FILE) || name.IsEmpty()) name = u"Untitled";
    BOOL chosen = FALSE;
    // An existing file is replaced only when the user says so.
    for (;;) {
        chosen = g_iconLibPrompts.promptExportName && g_iconLibPrompts.promptExportName(name, n);
        // This test runs while the export folder is still current, so a name without a folder is
        // looked up there.
        if (!chosen || !FileExists(name)) break;
        MessageBeep(MB_ICONWARNING);
        const INT_PTR answer = g_iconLibPrompts.askOverwriteLibrary ? g_iconLibPrompts.askOverwriteLibrary(name) : IDCANCEL;
        // IDYES keeps the name and replaces the file, IDNO goes round and asks for a name again,
        // and any other answer gives up the export.
        if (answer == IDYES) break;
        if (answer != IDNO) {
            chosen = FALSE;
            break;
        }
    }
    WCHAR now[MAX_PATH] = {};
    // The folder that is current after the prompt becomes the next export folder, even if the user
    // cancelled.
    if (GetCurrentDirectoryW(MAX_PATH, now)) AppSettings.currentExportDirectory = now;
    SetCurrentDirectoryW(remembered);
    if (!chosen) return;
    std::vector<int> indexes(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i) indexes[i] = static_cast<int>(selected[i]);
    WriteExport(name, indexes.data(), n);
}

void CIconListView::OnExportIco()
{
    if (g_iconLibActions.exportIco) g_iconLibActions.exportIco(this);
}

void CIconListView::OnExportMacIcon()
{
    if (g_iconLibActions.exportMacIcon) g_iconLibActions.exportMacIcon(this);
}

void CIconListView::OnRevert()
{
    RevertDocument(this);
}

void CIconListView::OnUpdateRevert(CCmdUI* pCmdUI)
{
    UpdateRevertDocument(this, pCmdUI);
}

// ------------------------------------------------------------------------------------ update handlers

void CIconListView::OnUpdateNeedsSelection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_list.m_hWnd && m_list.GetSelCount() > 0);
}

void CIconListView::OnUpdateNeedsIcons(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_list.m_hWnd && m_list.GetCount() > 0);
}

void CIconListView::OnUpdateExports(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_list.m_hWnd && m_list.GetCount() > 0 && m_list.GetSelCount() > 0);
}

void CIconListView::OnUpdateDisplaySize(CCmdUI* pCmdUI)
{
    const DisplayCommand* c = FindDisplayCommand(pCmdUI->m_nID);
    pCmdUI->Enable(TRUE);
    // Comparing with the current mode checks one size command at a time. A filter row has size -1
    // and can never match, as the mode stays within 0 to 3.
    pCmdUI->SetCheck(c && c->size == m_list.m_displaySize);
}

void CIconListView::OnUpdateColorFilter(CCmdUI* pCmdUI)
{
    const DisplayCommand* c = FindDisplayCommand(pCmdUI->m_nID);
    // The filter commands are greyed in mode 3, the all-formats display, though the check mark
    // still shows the filter that returns with the other modes.
    pCmdUI->Enable(m_list.m_displaySize != 3);
    pCmdUI->SetCheck(c && c->filter == m_list.m_colorFilter);
}

void CIconListView::OnUpdateInfo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_list.m_showInfo);
}

// Also needs a selection, which OnAddToLibrarian itself does not test.
void CIconListView::OnUpdateAddToLibrarian(CCmdUI* pCmdUI)
{
    ILibrarianIconLink* librarian = g_librarianIconLink;
    if (!librarian) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const int node = librarian->GetSelectedNodeKind();
    if (node == 3 || node == 1 || librarian->IsLibraryOpenInWindow()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    pCmdUI->Enable(m_list.m_hWnd && m_list.GetSelCount() > 0);
}

void CIconListView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
