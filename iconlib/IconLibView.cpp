#include "iconlib/IconLibView.h"
#include "common/StatusProgress.h"
#include "common/TextFormats.h"
#include "fx/MDIFrameWnd.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "resources/iconlib_ids.h"
#include "shell/OpenOptions.h"
#include "ui/MessageBox.h"
#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CFileIclView, CView)

CFileIclView::CFileIclView()
{
    if (g_librarianPrintRequest && g_iconLibActions.printSelectedOnly) m_printSelected = g_iconLibActions.printSelectedOnly();
}

CFileIclView::~CFileIclView() = default;

CFileIclDoc* CFileIclView::GetDocument() const { return static_cast<CFileIclDoc*>(m_pDocument); }

void CFileIclView::OnDraw(CDC*) {}

// ------------------------------------------------------------------------------------ the list

BOOL CFileIclView::CreateList()
{
    const DWORD common = WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL;
    const DWORD style = m_list.m_displaySize == 3 ? common | WS_VSCROLL | LBS_OWNERDRAWVARIABLE
                                                  : common | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN;
    RECT r = {10, 10, 30, 30};
    if (!m_list.Create(style, r, this, IDC_ICON_LIST)) return FALSE;
    if (m_list.m_displaySize != 3) {
        // fixed items: one height for all, and the column width of a tile
        const SIZE tile = CIconListBox::ItemSize(nullptr, m_list.m_displaySize, m_list.m_showInfo, SIZE{0, 0});
        m_list.SendMessage(LB_SETITEMHEIGHT, 0, tile.cy);
        m_list.SendMessage(LB_SETCOLUMNWIDTH, tile.cx);
    }
    RECT client;
    GetClientRect(&client);
    m_list.MoveWindow(&client);
    return TRUE;
}

int CFileIclView::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    m_list.m_displaySize = std::clamp(AppSettings.iclDisplaySize, 0, 3);
    m_list.m_colorFilter = std::clamp(AppSettings.iclDisplayColor, 0, 3);
    m_list.m_showInfo = AppSettings.iclShowInfo != 0;
    m_list.m_keepItems = FALSE;
    return CreateList() ? 0 : -1;
}

void CFileIclView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_list.m_hWnd) m_list.MoveWindow(0, 0, cx, cy);
}

void CFileIclView::OnSetFocus(CWnd*)
{
    if (m_list.m_hWnd) m_list.SetFocus();
}

HBRUSH CFileIclView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_LISTBOX) {
        // made at first use and kept for the run
        static HBRUSH brush = nullptr;
        static COLORREF brushColor = CLR_INVALID;
        if (!brush || brushColor != ThemeColors.clrWindowBack) {
            if (!brush) {
                brush = CreateSolidBrush(ThemeColors.clrWindowBack);
                brushColor = ThemeColors.clrWindowBack;
            }
        }
        SetBkColor(pDC->m_hDC, ThemeColors.clrWindowBack);
        SetTextColor(pDC->m_hDC, ThemeColors.clrText);
        return brush;
    }
    return CView::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CFileIclView::RebuildList()
{
    std::vector<CIconGroup*> icons;
    const int count = m_list.m_hWnd ? m_list.GetCount() : 0;
    for (int i = 0; i < count; ++i)
        if (CIconGroup* icon = m_list.GetGroup(i)) icons.push_back(icon);
    const std::vector<int> selected = m_list.GetSelectedIndexes();
    m_list.m_keepItems = TRUE;
    if (m_list.m_hWnd) {
        m_list.ResetContent();
        m_list.DestroyWindow();
    }
    m_list.m_keepItems = FALSE;
    CreateList();
    Invalidate();
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    for (CIconGroup* icon : icons) {
        icon->FreeImageCaches();
        icon->m_nListImage = -1;
        if (m_list.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(icon)) < 0) delete icon;
    }
    for (INT_PTR i = 0; i < static_cast<INT_PTR>(selected.size()); ++i) m_list.SetSel(static_cast<int>(selected[i]), TRUE);
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
}

// ------------------------------------------------------------------------------------ reading

void CFileIclView::OnInitialUpdate()
{
    CFileIclDoc* doc = GetDocument();
    if (g_librarianPrintRequest) {
        // a hidden copy of the Librarian's icons, printed and closed
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetWindowPos(nullptr, -1000, -1000, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
        CIconListBox* source = g_librarianLink ? g_librarianLink->GetIconList() : nullptr;
        if (source && source->m_hWnd) {
            const std::vector<int> selected = source->GetSelectedIndexes();
            const int count = m_printSelected ? static_cast<int>(static_cast<INT_PTR>(selected.size())) : source->GetCount();
            int position = -1;
            for (int i = 0; i < count; ++i) {
                const int index = m_printSelected ? static_cast<int>(selected[i]) : i;
                if (CIconGroup* icon = source->GetGroup(index)) m_list.AddGroup(icon, &position);
            }
            if (m_printSelected && m_list.GetCount() > 0 && m_list.GetSelCount() <= 1) m_list.SelectAllItems(TRUE);
        }
        CView::OnInitialUpdate();
        PostMessage(WM_COMMAND, 32900);
        return;
    }
    if (AppSettings.reorganiseAuto) {
        m_arranging = TRUE;
        g_arrangePending = TRUE;
        m_arranging = FALSE;
    }
    if (g_newLibrarySources.GetSize() == 0) {
        const CString path = doc ? doc->GetPathName() : CString();
        if (!path.IsEmpty()) {
            CObArray icons;
            if (g_macBlockList && g_macBlockList->GetSize() >= 2) {
                // a Mac icon file of several icons: its blocks, as Mac icons named after the file
                if (doc) doc->m_bMacOrigin = TRUE;
                LoadIconFileGroups(path, icons, g_macBlockList);
                const CString title = LibraryFileTitle(path);
                for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
                    auto* icon = static_cast<CIconGroup*>(icons[i]);
                    icon->m_nKind = 1;
                    if (icon->m_strName.IsEmpty()) icon->m_strName.Format(u"%s %d", title.GetString(), static_cast<int>(i) + 1);
                }
            } else {
                ReadLibraryFileIcons(path, icons);
            }
            m_list.SetGroups(icons);
        }
        if (doc) doc->SetModifiedFlag(FALSE);
    } else {
        CStringArray files;
        files.Copy(g_newLibrarySources);
        g_newLibrarySources.RemoveAll();
        ImportFiles(files);
    }
    CView::OnInitialUpdate();
}

int CFileIclView::LoadLibraryFile(const CString& path, int* firstIndex, BOOL* deselectOnce)
{
    CObArray icons;
    const int read = ReadLibraryFileIcons(path, icons);
    if (firstIndex && *firstIndex == -1) *firstIndex = m_list.GetCount();
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
        auto* icon = static_cast<CIconGroup*>(icons[i]);
        if (deselectOnce && *deselectOnce) {
            m_list.SendMessage(LB_SETSEL, FALSE, -1);
            *deselectOnce = FALSE;
            if (firstIndex) m_list.SetCaretIndex(*firstIndex);
        }
        m_list.AddGroup(icon, firstIndex);
        ShowModifiedState();
        delete icon;
    }
    icons.RemoveAll();
    return read;
}

void CFileIclView::ImportFiles(const CStringArray& files, int* firstIndex, BOOL* deselectOnce)
{
    g_noIconFound = FALSE;
    const int n = static_cast<int>(files.GetSize());
    {
        StatusProgressScope progress(g_progressEnabled, IDS_IMPORTING);
        CWaitCursor wait;
        m_list.SendMessage(WM_SETREDRAW, FALSE);
        const BOOL readerProgress = g_progressEnabled;
        g_progressEnabled = FALSE;
        for (int i = 0; i < n; ++i) {
            progress.Step(static_cast<ULONGLONG>(i) + 1, static_cast<ULONGLONG>(n));
            LoadLibraryFile(files[i], firstIndex, deselectOnce);
        }
        g_progressEnabled = readerProgress;
        m_list.SendMessage(WM_SETREDRAW, TRUE);
        m_list.Invalidate();
    }
    if (g_noIconFound) AppMessageBox(n == 1 ? IDS_NO_ICONS_IN_FILE : IDS_SOME_FILES_WITHOUT_ICONS, MB_ICONERROR);
    g_noIconFound = FALSE;
}

BOOL CFileIclView::WriteLibraryFile(const CString& path, const int* indexes, int count)
{
    CObArray icons;
    if (!indexes) {
        const int n = m_list.GetCount();
        for (int i = 0; i < n; ++i)
            if (CIconGroup* icon = m_list.GetGroup(i)) icons.Add(icon);
    } else {
        for (int i = 0; i < count; ++i)
            if (CIconGroup* icon = m_list.GetGroup(indexes[i])) icons.Add(icon);
    }
    CWaitCursor wait;
    return WriteIconLibraryDll(path, &icons, TRUE);
}

// ------------------------------------------------------------------------------------ status

void CFileIclView::MarkModified()
{
    if (CFileIclDoc* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
    ShowModifiedState();
}

namespace {
CMainFrame* LibraryLayoutFrame()
{
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return main && main->m_nStatusLayout == 23 && main->m_wndStatusBar.m_hWnd ? main : nullptr;
}

CString LoadText(UINT id, LPCWSTR fallback)
{
    CString text;
    if (!text.LoadString(id) || text.IsEmpty()) text = fallback;
    return text;
}
}  // namespace

void CFileIclView::ShowModifiedState()
{
    CFileIclDoc* doc = GetDocument();
    if (doc) doc->SetModifiedFlag(TRUE);
    if (CMainFrame* main = LibraryLayoutFrame()) main->m_wndStatusBar.SetPaneText(3, doc && doc->IsModified() ? u"@3 " : u"   ", TRUE);
}

void CFileIclView::UpdateStatusBar()
{
    CMainFrame* main = LibraryLayoutFrame();
    if (!main) return;
    const int count = m_list.m_hWnd ? m_list.GetCount() : 0;
    CString total;
    if (count == 0)
        total = LoadText(IDS_NO_ICON, u"No Icon");
    else
        total.Format(LoadText(IDS_TOTAL_ICONS, u"Total: %d Icons"), count);
    const std::vector<int> selected = m_list.GetSelectedIndexes();
    CString selection;
    if (static_cast<INT_PTR>(selected.size()) == 0) {
        selection = LoadText(IDS_NO_ICON_SELECTED, u"No Icon Selected");
    } else if (static_cast<INT_PTR>(selected.size()) == 1) {
        const CIconGroup* icon = m_list.GetGroup(static_cast<int>(selected[0]));
        selection.Format(LoadText(IDS_SELECTION_ONE, u"Selection: %s %s"), icon ? icon->GetName() : u"",
                         icon ? icon->GetFormatCountText(0) : u"");
    } else {
        selection.Format(LoadText(IDS_SELECTION_MANY, u"Selection: %d Icons"), static_cast<int>(static_cast<INT_PTR>(selected.size())));
    }
    main->m_wndStatusBar.SetPaneText(1, total, TRUE);
    main->m_wndStatusBar.SetPaneText(2, selection, TRUE);
    CFileIclDoc* doc = GetDocument();
    main->m_wndStatusBar.SetPaneText(3, doc && doc->IsModified() ? u"@3 " : u"   ", TRUE);
}

// ------------------------------------------------------------------------------------ linked editors

namespace {
// The MDI children of the main window, from the active one through the next windows.
std::vector<CMDIChildWnd*> ChildFrames()
{
    std::vector<CMDIChildWnd*> frames;
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!main || !main->m_hWndMDIClient) return frames;
    for (HWND h = ::GetTopWindow(main->m_hWndMDIClient); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h))) frames.push_back(frame);
    return frames;
}

CIconDoc* LinkedDocument(CMDIChildWnd* frame, const CWnd* view)
{
    CView* active = frame->GetActiveView();
    auto* doc = active ? dynamic_cast<CIconDoc*>(active->GetDocument()) : nullptr;
    if (!doc || !doc->m_sourceWindow || doc->m_sourceWindow->m_hWnd != view->m_hWnd) return nullptr;
    return doc;
}
}  // namespace

int CFileIclView::CountLinkedEditors(BOOL modifiedOnly) const
{
    int count = 0;
    for (CMDIChildWnd* frame : ChildFrames()) {
        CIconDoc* doc = LinkedDocument(frame, this);
        if (doc && (!modifiedOnly || doc->IsModified())) ++count;
    }
    return count;
}

void CFileIclView::CloseLinkedEditors(BOOL save)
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
        if (!found) return;
        CView* editor = found->GetActiveView();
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

BOOL CommitLinkedEditors(CFileIclView* view)
{
    if (!view) return TRUE;
    BOOL save = FALSE;
    if (view->CountLinkedEditors(TRUE) != 0) {
        CString path;
        if (CDocument* doc = view->GetDocument()) path = doc->GetPathName();
        const INT_PTR answer = g_iconLibPrompts.askSaveAllIcons ? g_iconLibPrompts.askSaveAllIcons(path) : IDCANCEL;
        view->GetList().SetFocus();
        if (answer == IDCANCEL) return FALSE;
        save = answer == IDYES;
    }
    view->CloseLinkedEditors(save);
    return TRUE;
}

void CFileIclView::LoadGroupIntoDoc(int serial, CObArray& formats, CString& name)
{
    CIconGroup* icon = m_list.GetGroupAt(serial);
    if (!icon) return;
    name = icon->m_strName;
    for (int i = 0; i < icon->GetImageCount(); ++i)
        if (CQvIcon* image = icon->GetImage(i)) formats.Add(new CIconObject(*image, icon->m_nKind == 1));
}

BOOL CFileIclView::UpdateGroupFromDoc(int serial, const CString&, const CObArray& formats)
{
    if (!m_list.GetGroupAt(serial)) return FALSE;
    // the icon takes the name of the editor's document that holds these formats
    const CString* name = nullptr;
    for (CMDIChildWnd* frame : ChildFrames()) {
        CIconDoc* doc = LinkedDocument(frame, this);
        if (doc && &doc->m_formats == &formats) name = &doc->m_shortName;
    }
    m_list.UpdateGroupFromDoc(serial, &formats, name);
    return TRUE;
}

CString CFileIclView::GetSourceName()
{
    CFileIclDoc* doc = GetDocument();
    return doc ? doc->GetTitle() : CString();
}

// ------------------------------------------------------------------------------------ activation

void CFileIclView::ActivateOwnerFrame()
{
    CFrameWnd* frame = GetParentFrame();
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (frame && main && main->m_hWndMDIClient) ::SendMessageW(main->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
}

void CFileIclView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (bActivate) {
        if (m_list.m_hWnd) m_list.SetFocus();
        SendMessage(WM_USER, reinterpret_cast<WPARAM>(m_hWnd));
    }
}

LRESULT CFileIclView::OnRealizePalette(WPARAM wParam, LPARAM)
{
    CFileIclDoc* doc = GetDocument();
    CWnd* main = AfxGetMainWnd();
    if (!doc || !doc->m_palette.m_hObject || !main || !main->m_hWnd) return 0;
    HDC dc = ::GetDC(main->m_hWnd);
    const BOOL background = reinterpret_cast<HWND>(wParam) != m_hWnd;
    HPALETTE old = SelectPalette(dc, static_cast<HPALETTE>(doc->m_palette.m_hObject), background);
    const UINT changed = RealizePalette(dc);
    if (changed != 0 && changed != GDI_ERROR) doc->UpdateAllViews(nullptr);
    SelectPalette(dc, old, TRUE);
    ::ReleaseDC(main->m_hWnd, dc);
    return 0;
}
