// CFrameWnd: creation, the layout of its bars and client window, views and documents, closing,
// dropped files and command routing to the active view and the application.
#include "fx/FrameWnd.h"
#include "fx/EditBoxKeys.h"
#include "fx/CommandIds.h"
#include "fx/DocTemplate.h"
#include "fx/Document.h"
#include "fx/DockBar.h"
#include "fx/Resource.h"
#include "fx/View.h"
#include "fx/WinApp.h"
#include <algorithm>
#include <shellapi.h>

// Carries a frame window from creation to deletion and keeps its bars, client window, active view
// and title in step. Creation runs from LoadFrame through Create into OnCreate, which builds the
// client from the creation context and then lays everything out with RecalcLayout.
// InitialUpdateFrame comes after that, once a view exists to be activated. m_pViewActive is the
// shared state that routing, focus, activation, titles and closing depend on. The end runs from
// OnClose through OnDestroy to PostNcDestroy, which deletes the object, so members must not be
// used after a step that may have ended the window.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd* CWnd::GetParentFrame() const
{
    // The walk starts at the parent, so a frame is not found as its own parent frame. GetParent
    // gives the owner of a popup window, so the search also climbs out of popups. Windows without
    // a permanent CWnd object are passed over.
    for (HWND hWnd = m_hWnd ? ::GetParent(m_hWnd) : nullptr; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

CFrameWnd::CFrameWnd()
{
    m_bAutoMenuEnable = TRUE;
}

CFrameWnd::~CFrameWnd()
{
    // A table loaded from resources belongs to its module, so only a table marked as owned is
    // destroyed here.
    if (m_bOwnsAccel && m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    // A class named by the caller is kept. Otherwise a class with an arrow cursor and the window
    // colour is registered; the + 1 is the Windows convention for passing a system colour as a
    // background brush. Returning FALSE stops the creation.
    if (!cs.lpszClass) {
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                           ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        if (!cs.lpszClass) return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCWSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        hMenu = ::LoadMenuW(AfxFindResourceHandle(lpszMenuName, reinterpret_cast<LPCWSTR>(RT_MENU)), lpszMenuName);
        if (!hMenu) {
            PostNcDestroy();   // a frame that failed is gone, whatever step failed
            return FALSE;
        }
    }
    // Stored before CreateEx, because OnCreate and the layout already run inside that call.
    m_strTitle = lpszWindowName;
    int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // rectDefault carries no real size, so a default left edge makes both width and height default
    // as well.
    if (rect.left == CW_USEDEFAULT) cx = cy = CW_USEDEFAULT;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext)) {
        // a menu that no window took is ours to free
        if (hMenu && ::IsMenu(hMenu)) ::DestroyMenu(hMenu);
        // By now the frame object has been deleted, so this failure path works on local variables
        // only. The IsMenu test matters because a window that got as far as taking the menu
        // destroys it along with itself.
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strFull;
    strFull.LoadString(nIDResource);
    // The resource string holds parts separated by newlines; only the first becomes the frame's
    // title.
    AfxExtractSubString(m_strTitle, strFull, 0, u'\n');
    LPCWSTR name = MAKEINTRESOURCEW(nIDResource);
    HINSTANCE hMenuInst = AfxFindResourceHandle(name, reinterpret_cast<LPCWSTR>(RT_MENU));
    // A table set before LoadFrame is kept. Loading it before Create means it is in place as soon
    // as the window exists.
    if (!m_hAccelTable) {
        HINSTANCE hInst = AfxFindResourceHandle(name, reinterpret_cast<LPCWSTR>(RT_ACCELERATOR));
        if (hInst) {
            m_hAccelTable = ::LoadAcceleratorsW(hInst, name);
            m_bOwnsAccel = FALSE;   // loaded accelerator tables are freed with the module
        }
    }
    // Create assigns its name argument to m_strTitle, so it is given a copy rather than a pointer
    // into that same string.
    CString title = m_strTitle;
    // The menu name is passed only when the resource was found, because Create treats a named menu
    // it cannot load as a failure and deletes the frame.
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, hMenuInst ? name : nullptr, 0, pContext))
        return FALSE;   // the frame deleted itself
    // The icons need an existing window, so they follow Create. Size 0 with LR_DEFAULTSIZE takes
    // the system's large icon size, and LR_SHARED leaves the handles to the system, so nothing
    // here destroys them.
    if (HINSTANCE hIconInst = AfxFindResourceHandle(name, reinterpret_cast<LPCWSTR>(RT_GROUP_ICON))) {
        HICON hBig = static_cast<HICON>(::LoadImageW(hIconInst, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
        HICON hSmall = static_cast<HICON>(::LoadImageW(hIconInst, name, IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                       ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
        if (hBig) SetIcon(hBig, TRUE);
        if (hSmall) SetIcon(hSmall, FALSE);
    }
    // a main frame without a document gets its views' initial update now
    if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

CCreateContext* CFrameWnd::GetCreateContext(LPCREATESTRUCTW lpcs) const
{
    // This is the pContext that Create handed to CreateEx, so it arrives unchanged in WM_CREATE.
    return lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCTW lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    // Remembered only if no default menu has been set before.
    if (!m_hMenuDefault) m_hMenuDefault = ::GetMenu(m_hWnd);
    // The client must exist before RecalcLayout, which looks it up by its id to size it. Returning
    // -1 makes the window creation fail, and with it Create and LoadFrame.
    if (!OnCreateClient(lpcs, GetCreateContext(lpcs))) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTW, CCreateContext* pContext)
{
    // A missing context or view class is no error: the frame is simply made without a client
    // window.
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    if (!pObject) return nullptr;
    // An object that is not a window never gets a PostNcDestroy call to delete it, so it is
    // deleted here.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete pObject;
        return nullptr;
    }
    auto* pView = static_cast<CWnd*>(pObject);
    // a view that cannot be made deletes itself (PostNcDestroy)
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) return nullptr;
    if (pView->GetExStyle() & WS_EX_CLIENTEDGE) ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    return pView;
}

// --------------------------------------------------------------------------------------------- views and titles

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    // Activating the view that is already active tells nobody. Otherwise the old view hears first,
    // while GetActiveView gives null, and the new view hears only after it has been stored, so it
    // finds itself active during its own notification.
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld) return;
    m_pViewActive = nullptr;   // no view is active while they are told
    if (bNotify && pViewOld) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    // Without an active view, the first pane is taken if it is a view. It is stored without
    // notification, because OnActivateView is called below once the frame is visible. The initial
    // updates go out before ActivateFrame, so views have their content when they are first shown.
    CView* pView = m_pViewActive;
    if (!pView) {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = static_cast<CView*>(pWnd);
            SetActiveView(pView, FALSE);
        }
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (bMakeVisible) {
        ActivateFrame();
        if (pView) pView->OnActivateView(TRUE, pView, pView);
    }
    // The title is built last because it includes m_nWindow, the frame's number on its document.
    if (pDoc) pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // A frame that is visible and not minimized leaves nCmdShow at -1, so its present state, such
    // as maximized, is not disturbed.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) ShowWindow(nCmdShow);
    if (nCmdShow != SW_HIDE && !(GetStyle() & WS_CHILD)) {
        ::BringWindowToTop(m_hWnd);
        // A dialog owned by the frame must end up above it, so the last active popup is raised
        // after the frame.
        HWND hWndPopup = ::GetLastActivePopup(m_hWnd);
        if (hWndPopup && hWndPopup != m_hWnd) ::BringWindowToTop(hWndPopup);
    }
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCWSTR lpszDocName)
{
    CString title;
    // With the frame title "Editor", the document "Notes" and window number 2, FWS_PREFIXTITLE
    // gives "Notes:2 - Editor" and its absence gives "Editor - Notes:2". Number 0 adds no suffix,
    // and an empty document name leaves just the frame title.
    if (lpszDocName && *lpszDocName && (GetStyle() & FWS_PREFIXTITLE)) {
        title = lpszDocName;
        if (m_nWindow > 0) title.AppendFormat(u":%d", m_nWindow);
        if (!m_strTitle.IsEmpty()) title += u" - " + m_strTitle;
    } else {
        title = m_strTitle;
        if (lpszDocName && *lpszDocName) {
            if (!title.IsEmpty()) title += u" - ";
            title += lpszDocName;
            if (m_nWindow > 0) title.AppendFormat(u":%d", m_nWindow);
        }
    }
    // Setting the text only when it differs spares needless repaints of the caption.
    if (GetWindowText() != title) SetWindowText(title);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_hWnd) return;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && pDoc)
        UpdateFrameTitleForDocument(pDoc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// --------------------------------------------------------------------------------------------- layout

void CFrameWnd::RecalcLayout(BOOL)
{
    // Moving a bar can make it send WM_SIZE back to the frame, which leads here again; the flag
    // ends that nested call at once. No path between setting and clearing it may return, or all
    // later layouts would be skipped.
    if (!m_hWnd || m_bInRecalcLayout) return;
    m_bInRecalcLayout = TRUE;
    // rect is the room still free, and each bar cuts its share off one side. In an 800 by 600
    // client area, a top bar 28 high, then a bottom bar 20 high, then a left bar 60 wide leave the
    // client window 740 by 552 at (60, 28), with no border.
    CRect rect;
    GetClientRect(&rect);
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        CWnd* pWnd = FromHandlePermanent(hWndChild);
        if (!pWnd || !pWnd->IsKindOf(RUNTIME_CLASS(CControlBar))) continue;
        auto* pBar = static_cast<CControlBar*>(pWnd);
        DWORD dwStyle = pBar->GetBarStyle();
        if (dwStyle & CBRS_FLOATING) continue;
        // The bar's own style bit is read because IsWindowVisible would also be false while the
        // frame itself is still hidden, as it is during the layout in OnCreate.
        BOOL bVisible = (::GetWindowLongW(hWndChild, GWL_STYLE) & WS_VISIBLE) != 0;
        // an empty dock bar stays visible but takes no room
        if (!bVisible) continue;
        // Exactly one side is chosen even if several alignment bits are set, in the order top,
        // bottom, left, right. A bar with none of them is not placed.
        BOOL bTop = (dwStyle & CBRS_ALIGN_TOP) != 0, bBottom = !bTop && (dwStyle & CBRS_ALIGN_BOTTOM);
        BOOL bLeft = !bTop && !bBottom && (dwStyle & CBRS_ALIGN_LEFT);
        BOOL bRight = !bTop && !bBottom && !bLeft && (dwStyle & CBRS_ALIGN_RIGHT);
        if (!bTop && !bBottom && !bLeft && !bRight) continue;
        BOOL bHorz = bTop || bBottom;
        CSize size = (dwStyle & CBRS_SIZE_DYNAMIC)
                         ? pBar->CalcDynamicLayout(-1, LM_STRETCH | (bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK))
                         : pBar->CalcFixedLayout(!(dwStyle & CBRS_SIZE_FIXED), bHorz);  // a fixed-size bar keeps its own size
        // A bar never gets more than the room left: one asking for 28 pixels when 15 remain gets
        // 15. The inner max keeps the upper limit from falling below 0, which std::clamp requires.
        int cx = std::clamp(static_cast<int>(size.cx), 0, std::max(0, rect.Width()));
        int cy = std::clamp(static_cast<int>(size.cy), 0, std::max(0, rect.Height()));
        CRect rcBar;
        if (bTop) {
            rcBar.SetRect(rect.left, rect.top, rect.left + cx, rect.top + cy);
            rect.top += cy;
        } else if (bBottom) {
            rcBar.SetRect(rect.left, rect.bottom - cy, rect.left + cx, rect.bottom);
            rect.bottom -= cy;
        } else if (bLeft) {
            rcBar.SetRect(rect.left, rect.top, rect.left + cx, rect.top + cy);
            rect.left += cx;
        } else {
            rcBar.SetRect(rect.right - cx, rect.top, rect.right, rect.top + cy);
            rect.right -= cx;
        }
        AfxRepositionWindow(hWndChild, rcBar.left, rcBar.top, rcBar.Width(), rcBar.Height());
        // A dock bar arranges the bars inside it only after it has its own new size.
        if (pBar->IsDockBar()) static_cast<CDockBar*>(pBar)->LayoutBars();
    }
    rect.left += m_rectBorder.left;
    rect.top += m_rectBorder.top;
    rect.right -= m_rectBorder.right;
    rect.bottom -= m_rectBorder.bottom;
    // The client comes last because it takes whatever the bars left. Borders larger than that room
    // would give a negative size, hence the limit at 0.
    if (HWND hWndClient = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)) {
        AfxRepositionWindow(hWndClient, rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    }
    m_bInRecalcLayout = FALSE;
}

// --------------------------------------------------------------------------------------------- routing

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // the active view (then its document and template) first
    CView* pView = GetActiveView();
    // A view whose window is already gone is passed over. The first handler that returns TRUE ends
    // the routing.
    if (pView && pView->m_hWnd && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // commands and their update requests (not control notifications) go on to the application
    if (nCode != CN_COMMAND && static_cast<UINT>(nCode) != CN_UPDATE_COMMAND_UI) return FALSE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Tells PreTranslateMessage which keys go to an edit box instead of being tried as accelerators.
// In such a box Ctrl+C gives TRUE and stays with the box, while Ctrl+S, F5 and Alt combinations
// give FALSE and may run a command.
BOOL AfxKeyBelongsToEditBox(const MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN && pMsg->message != WM_CHAR) return FALSE;
    WCHAR name[16] = {};
    ::GetClassNameW(pMsg->hwnd, name, 16);
    // Only the first 8 characters are compared, ignoring case, so RichEdit20W and RICHEDIT50W both
    // match. The zeroed buffer makes 8 characters readable even when the class name is shorter.
    if (::lstrcmpiW(name, u"Edit") != 0 && ::CompareStringOrdinal(name, 8, u"RichEdit", 8, TRUE) != CSTR_EQUAL) return FALSE;
    // Must come before the key tests: wParam holds a character here, not a virtual key, and the
    // code of 'p' equals VK_F1.
    if (pMsg->message == WM_CHAR) return TRUE;
    const BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0, alt = ::GetKeyState(VK_MENU) < 0;
    const UINT key = static_cast<UINT>(pMsg->wParam);
    if (alt) return FALSE;
    // typing, the caret keys and the box's own clipboard and undo keys; function keys stay
    // the window's
    if (key >= VK_F1 && key <= VK_F24) return FALSE;
    if (!ctrl) return TRUE;
    switch (key) {
    case 'A': case 'C': case 'V': case 'X': case 'Y': case 'Z':
    case VK_INSERT: case VK_DELETE: case VK_BACK:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable && !AfxKeyBelongsToEditBox(pMsg)) {
        HWND hWndTop = m_hWnd;
        // A frame that is itself a child, such as an MDI child, climbs to its first ancestor that
        // is not one.
        while (::GetWindowLongW(hWndTop, GWL_STYLE) & WS_CHILD) {
            HWND hWndParent = ::GetParent(hWndTop);
            if (!hWndParent) break;
            hWndTop = hWndParent;
        }
        // the accelerators are this frame's; the command goes to the top-level window
        if (::TranslateAcceleratorW(hWndTop, m_hAccelTable, pMsg)) return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// --------------------------------------------------------------------------------------------- messages

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no client area, and laying it out would squeeze every bar and the
    // client to nothing.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // the focus goes on to the active view
    if (m_pViewActive && m_pViewActive->m_hWnd)
        ::SetFocus(m_pViewActive->m_hWnd);
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    if (nState == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        // Only a window inside this frame is remembered; focus anywhere else clears the old value.
        m_hWndFocusBack = focus && ::IsChild(m_hWnd, focus) ? focus : nullptr;
    }
    // the default activation gives the focus to the frame, which hands it on to its active view
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    CView* pView = GetActiveView();
    if (pView && nState != WA_INACTIVE && !bMinimized) pView->OnActivateView(TRUE, pView, pView);
    // Unlike OnActivateView above, this call reaches the view on deactivation too.
    if (pView) pView->OnActivateFrame(nState, this);
    if (nState == WA_INACTIVE) return;
    // a window that had the focus when a modal dialog or another program took it, such as a
    // list of a docked bar, gets it back rather than losing it to the frame
    HWND back = m_hWndFocusBack;
    // Cleared before use, so one deactivation restores the focus at most once. The handle may be
    // stale by now, so the window must still exist, still be inside the frame, and be visible and
    // enabled.
    m_hWndFocusBack = nullptr;
    if (!bMinimized && back && ::IsWindow(back) && ::IsChild(m_hWnd, back) && ::IsWindowVisible(back) &&
        ::IsWindowEnabled(back) && ::GetFocus() != back)
        ::SetFocus(back);
}

void CFrameWnd::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    // The main frame closes the whole program; any other frame concerns just its active document.
    // When SaveAllModified returns FALSE, nothing has been closed and the frame stays.
    if (pApp && pApp->m_pMainWnd == this) {
        // the program is closing: every modified document is asked about first
        if (!pApp->SaveAllModified()) return;
        pApp->CloseAllDocuments(FALSE);
        if (m_hWnd) DestroyWindow();
        return;
    }
    CDocument* pDoc = GetActiveDocument();
    if (pDoc) {
        if (!pDoc->CanCloseFrame(this)) return;
        // the document's last frame closes the document
        BOOL bOther = FALSE;
        // Looks for a view of the same document in another frame. With two frames on one document,
        // closing the first finds the second, so the document stays open and only this window is
        // destroyed.
        POSITION pos = pDoc->GetFirstViewPosition();
        while (pos) {
            CView* pView = pDoc->GetNextView(pos);
            if (pView && pView->m_hWnd && pView->GetParentFrame() != this) bOther = TRUE;
        }
        if (!bOther) {
            // Closing the document may destroy this frame, which then deletes itself, so the
            // method returns without touching it again.
            pDoc->OnCloseDocument();
            return;
        }
        pDoc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // floating bars live in windows of their own: they go with the frame
    std::vector<CControlBar*> bars = m_listControlBars;
    // The loop runs over a copy, so a bar that leaves m_listControlBars while its small frame is
    // destroyed does not upset the iteration.
    for (CControlBar* pBar : bars) {
        if (pBar->IsFloating() && pBar->m_hWnd) {
            HWND hWndMini = ::GetParent(pBar->m_hWnd);
            if (hWndMini && hWndMini != m_hWnd) ::DestroyWindow(hWndMini);
        }
    }
    // the main window gone, the program has nothing left to show
    CWinThread* pThread = AfxGetThread();
    // The pointer is cleared so that the thread does not keep the address of a frame about to be
    // deleted.
    if (pThread && pThread->m_pMainWnd == this) {
        pThread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    // the bars that are still registered learn that their frame is gone
    for (CControlBar* pBar : m_listControlBars) pBar->m_pDockSite = nullptr;
    // The bars are not deleted here, only detached, so none keeps a pointer to the deleted frame.
    // The deletion must remain the last statement.
    m_listControlBars.clear();
    delete this;
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    ::SetActiveWindow(m_hWnd);
    // The index 0xFFFFFFFF asks DragQueryFile for the number of files.
    UINT nFiles = ::DragQueryFileW(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    CWinApp* pApp = AfxGetApp();
    for (UINT i = 0; i < nFiles && pApp; i++) {
        UINT n = ::DragQueryFileW(hDropInfo, i, nullptr, 0);
        if (n == 0 || n > 32767) continue;
        CString path;
        // The length n leaves out the terminating null, so the buffer size passed is n + 1.
        UINT got = ::DragQueryFileW(hDropInfo, i, path.GetBuffer(static_cast<int>(n)), n + 1);
        path.ReleaseBuffer(static_cast<int>(std::min(got, n)));
        if (!path.IsEmpty()) pApp->OpenDocumentFile(path);
    }
    ::DragFinish(hDropInfo);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // floating bars live outside the frame's window tree: the frame updates them itself
    std::vector<CControlBar*> bars = m_listControlBars;
    for (CControlBar* pBar : bars) {
        // Bars docked or in place are skipped, as they lie inside the frame's own window tree.
        if (!pBar->m_hWnd || !pBar->IsFloating()) continue;
        ::SendMessageW(pBar->m_hWnd, WM_IDLEUPDATECMDUI, wParam, 0);
        pBar->CallPermanentDescendants(WM_IDLEUPDATECMDUI, wParam, 0);
    }
    return 0;
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    // FALSE lets the command go on to other handlers when this frame has no bar with that id.
    if (!pBar) return FALSE;
    ShowControlBar(pBar, !pBar->IsVisible());
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (!pBar) {
        // Leaves the menu item to a later handler instead of claiming it for a bar that does not
        // exist.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
}
