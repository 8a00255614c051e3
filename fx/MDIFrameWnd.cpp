// CMDIFrameWnd and CMDIChildWnd: the MDI client, menus per template, activation, titles and the
// Window commands.
#include "fx/MDIFrameWnd.h"
#include "fx/EditBoxKeys.h"
#include "fx/CommandIds.h"
#include "fx/DocTemplate.h"
#include "fx/Document.h"
#include "fx/Resource.h"
#include "fx/Controls.h"
#include "fx/View.h"
#include "fx/WinApp.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

// --------------------------------------------------------------------------------------------- MDI frame

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (!hMenuBar) return nullptr;
    int n = ::GetMenuItemCount(hMenuBar);
    for (int i = n - 1; i >= 0; i--) {
        HMENU hPopup = ::GetSubMenu(hMenuBar, i);
        if (!hPopup) continue;
        int m = ::GetMenuItemCount(hPopup);
        for (int j = 0; j < m; j++) {
            UINT nID = ::GetMenuItemID(hPopup, j);
            if (nID >= ID_WINDOW_NEW && nID <= ID_WINDOW_TILE_VERT) return hPopup;
        }
    }
    return nullptr;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTW lpcs, CCreateContext*)
{
    HMENU hWindowMenu = GetWindowMenuPopup(::GetMenu(m_hWnd));
    return CreateClient(lpcs, hWindowMenu ? CMenu::FromHandle(hWindowMenu) : nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCTW, CMenu* pWindowMenu)
{
    CLIENTCREATESTRUCT ccs = {};
    ccs.hWindowMenu = pWindowMenu ? pWindowMenu->m_hMenu : nullptr;
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    m_hWndMDIClient = ::CreateWindowExW(WS_EX_CLIENTEDGE, u"MDICLIENT", nullptr,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL,
                                        0, 0, 0, 0, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                        AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // the frame's class procedure is the plain default one: the MDI frame's default replaces it
    return ::DefFrameProcW(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL bMax = FALSE;
    HWND hWnd = m_hWndMDIClient
                    ? reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                            reinterpret_cast<LPARAM>(&bMax)))
                    : nullptr;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd || !pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) {
        if (pbMaximized) *pbMaximized = FALSE;
        return nullptr;
    }
    if (pbMaximized) *pbMaximized = bMax;
    return static_cast<CMDIChildWnd*>(pWnd);
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (pWndActivate && m_hWndMDIClient)
        ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->m_hWnd), 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (pWnd && m_hWndMDIClient) ::SendMessageW(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (pWnd && m_hWndMDIClient) ::SendMessageW(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext()
{
    if (m_hWndMDIClient) ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

void CMDIFrameWnd::MDIPrev()
{
    if (m_hWndMDIClient) ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 1);
}

void CMDIFrameWnd::MDICascade()
{
    if (m_hWndMDIClient) ::SendMessageW(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CMDIFrameWnd::MDITile(int nType)
{
    if (m_hWndMDIClient) ::SendMessageW(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0);
}

void CMDIFrameWnd::MDIIconArrange()
{
    if (m_hWndMDIClient) ::SendMessageW(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

HMENU CMDIFrameWnd::MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu)
{
    if (!m_hWndMDIClient) return nullptr;
    auto hOld = reinterpret_cast<HMENU>(::SendMessageW(m_hWndMDIClient, WM_MDISETMENU,
                                                       reinterpret_cast<WPARAM>(hFrameMenu),
                                                       reinterpret_cast<LPARAM>(hWindowMenu)));
    ::DrawMenuBar(m_hWnd);
    return hOld;
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    CMDIChildWnd* pActive = MDIGetActive();
    HMENU hMenu = hMenuAlt;
    if (!hMenu && pActive) hMenu = pActive->m_hMenuShared;
    if (!hMenu) hMenu = m_hMenuDefault;
    if (hMenu) MDISetMenu(hMenu, GetWindowMenuPopup(hMenu));
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActive = MDIGetActive();
    return pActive ? static_cast<CFrameWnd*>(pActive) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* pActive = MDIGetActive();
    return pActive ? pActive->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_hWnd) return;
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDoc = pActive ? pActive->GetActiveDocument() : nullptr;
    // a maximized child's own title stands beside the frame's in the caption ("Frame - [Child]"):
    // the document is named there once
    const BOOL childMaximized = pActive && pActive->m_hWnd && ::IsZoomed(pActive->m_hWnd);
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && pActive && pDoc && !childMaximized) {
        // the main title names the active document as its window does (":2" and all)
        CString name = pDoc->GetTitle();
        if (pActive->m_nWindow > 0) name.AppendFormat(u":%d", pActive->m_nWindow);
        int nSaved = m_nWindow;
        m_nWindow = 0;
        UpdateFrameTitleForDocument(name);
        m_nWindow = nSaved;
    } else {
        UpdateFrameTitleForDocument(nullptr);
    }
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // the active child (its view, document, template and itself) first
    CMDIChildWnd* pActive = MDIGetActive();
    if (pActive && pActive->m_hWnd && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // an item of the Window menu's list of children activates the child with that id (the
    // system's own handling would take the tenth child's id for its "More Windows" box)
    UINT nID = LOWORD(wParam);
    if (lParam == 0 && nID >= AFX_IDM_FIRST_MDICHILD) {
        HWND child = m_hWndMDIClient ? ::GetDlgItem(m_hWndMDIClient, static_cast<int>(nID)) : nullptr;
        if (child) {
            if (::IsIconic(child)) ::SendMessageW(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
            ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        }
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        // the accelerators: the active child's first while the key is typed in that child, the
        // frame's own first while it is typed elsewhere (a bar of the frame); an edit box keeps
        // its editing keys. The children's system keys (Ctrl+F4, Ctrl+F6) come last: the system
        // takes Ctrl+F4 with any Shift, which would close one window for Ctrl+Shift+F4
        if (AfxKeyBelongsToEditBox(pMsg)) return FALSE;
        CMDIChildWnd* pActive = MDIGetActive();
        HACCEL hChild = pActive ? pActive->m_hAccelTable : nullptr;
        const BOOL inChild = pActive && pActive->m_hWnd && (pMsg->hwnd == pActive->m_hWnd || ::IsChild(pActive->m_hWnd, pMsg->hwnd));
        const HACCEL order[2] = {inChild ? hChild : m_hAccelTable, inChild ? m_hAccelTable : hChild};
        for (HACCEL hAccel : order)
            if (hAccel && ::TranslateAcceleratorW(m_hWnd, hAccel, pMsg)) return TRUE;
        return m_hWndMDIClient && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg);
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMDIFrameWnd::OnSize(UINT nType, int, int)
{
    // The layout places the MDI client between the bars. The default frame processing is left
    // out: it would first stretch the client over the whole client area, over the bars, which
    // then have to be painted again in full once the layout has moved it back.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CMDIFrameWnd::OnDestroy()
{
    DestroyMDIChildren();
    // the window takes its own menu with it, never a template's
    if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
    CFrameWnd::OnDestroy();
}

void CMDIFrameWnd::DestroyMDIChildren()
{
    // A frame destroyed with documents still open would take its MDI client down first: the
    // client frees its list of children on WM_DESTROY, and each child then refreshes the Window
    // menu from that freed list on its own WM_DESTROY (reads of freed memory, and a crash
    // whenever the freed block has been reused). So the children go first, each through the
    // client, which keeps its list, the maximized state and the frame's menu right. The active
    // child goes last, so that no other child is activated on the way.
    if (!m_hWndMDIClient || !::IsWindow(m_hWndMDIClient)) return;
    const HWND hActive = reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if ((::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_MDICHILD) && h != hActive) children.push_back(h);
    if (hActive) children.push_back(hActive);
    for (HWND h : children)
        if (::IsWindow(h) && ::GetParent(h) == m_hWndMDIClient)
            ::SendMessageW(m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(h), 0);
}

void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDoc = pActive ? pActive->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDoc ? pDoc->GetDocTemplate() : nullptr;
    if (!pTemplate) return;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, pActive);
    if (pFrame) pTemplate->InitialUpdateFrame(pFrame, pDoc);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    default: return FALSE;
    }
    return TRUE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

// --------------------------------------------------------------------------------------------- MDI child

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!cs.lpszClass) {
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        if (!cs.lpszClass) return FALSE;
    }
    cs.style |= WS_CHILD;
    return TRUE;
}

BOOL CMDIChildWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (!pParentWnd) {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) pParentWnd = static_cast<CMDIFrameWnd*>(pMain);
    }
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient) {
        PostNcDestroy();
        return FALSE;
    }
    m_strTitle = lpszWindowName;
    CREATESTRUCTW cs = {};
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    if (rect.left == CW_USEDEFAULT) cs.cx = cs.cy = CW_USEDEFAULT;
    cs.hwndParent = pParentWnd->m_hWndMDIClient;
    cs.hInstance = AfxGetInstanceHandle();
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // a child made while the active one is maximized comes maximized too
    BOOL bMax = FALSE;
    pParentWnd->MDIGetActive(&bMax);
    BOOL bVisible = (cs.style & WS_VISIBLE) != 0;
    MDICREATESTRUCTW mcs = {};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    mcs.style = (cs.style & ~(WS_MAXIMIZE | WS_VISIBLE)) | (bMax && bVisible ? WS_MAXIMIZE : 0);
    mcs.lParam = reinterpret_cast<LPARAM>(pContext);
    AfxHookWindowCreate(this);
    HWND hWnd = reinterpret_cast<HWND>(::SendMessageW(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0,
                                                      reinterpret_cast<LPARAM>(&mcs)));
    if (!AfxUnhookWindowCreate()) {
        PostNcDestroy();
        return FALSE;
    }
    if (!hWnd) return FALSE;   // destroyed during its creation: the object went with it
    m_bShowMaximized = bMax;
    if (bVisible) {
        ::ShowWindow(hWnd, bMax ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        pParentWnd->MDIActivate(this);
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strFull;
    strFull.LoadString(nIDResource);
    AfxExtractSubString(m_strTitle, strFull, 0, u'\n');
    CMDIFrameWnd* pMDIFrame = nullptr;
    if (pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) pMDIFrame = static_cast<CMDIFrameWnd*>(pParentWnd);
    // the template's menu and accelerators (the child may be activated while it is made)
    if (pContext && pContext->m_pNewDocTemplate) {
        m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelTable = pContext->m_pNewDocTemplate->m_hAccelTable;
    }
    // made hidden: the template shows it once its views are ready
    CString title = m_strTitle;
    if (!Create(nullptr, title, dwDefaultStyle & ~WS_VISIBLE, rectDefault, pMDIFrame, pContext)) return FALSE;
    LPCWSTR name = MAKEINTRESOURCEW(nIDResource);
    if (HINSTANCE hIconInst = AfxFindResourceHandle(name, reinterpret_cast<LPCWSTR>(RT_GROUP_ICON))) {
        HICON hSmall = static_cast<HICON>(::LoadImageW(hIconInst, name, IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                       ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
        HICON hBig = static_cast<HICON>(::LoadImageW(hIconInst, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
        if (hBig) SetIcon(hBig, TRUE);
        if (hSmall) SetIcon(hSmall, FALSE);
    }
    return TRUE;
}

CCreateContext* CMDIChildWnd::GetCreateContext(LPCREATESTRUCTW lpcs) const
{
    auto* pMcs = lpcs ? static_cast<MDICREATESTRUCTW*>(lpcs->lpCreateParams) : nullptr;
    return pMcs ? reinterpret_cast<CCreateContext*>(pMcs->lParam) : nullptr;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // the child's class procedure is the plain default one: the MDI child's default replaces it
    return ::DefMDIChildProcW(m_hWnd, message, wParam, lParam);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    HWND hWndClient = ::GetParent(m_hWnd);
    CWnd* pWnd = hWndClient ? CWnd::FromHandlePermanent(::GetParent(hWndClient)) : nullptr;
    return pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(pWnd) : nullptr;
}

void CMDIChildWnd::MDIDestroy()
{
    HWND hWndClient = ::GetParent(m_hWnd);
    if (hWndClient) ::SendMessageW(hWndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    HWND hWndClient = ::GetParent(m_hWnd);
    // the MDI client takes its children away itself (menus, the maximized state, the next
    // active child)
    if (hWndClient && CWnd::FromHandlePermanent(m_hWnd) == this) {
        ::SendMessageW(hWndClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
        return TRUE;
    }
    return CFrameWnd::DestroyWindow();
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->MDIRestore(this);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    BOOL bMax = FALSE;
    CMDIChildWnd* pActive = pFrame ? pFrame->MDIGetActive(&bMax) : nullptr;
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = (m_bShowMaximized || (bMax && pActive && pActive != this)) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow == SW_HIDE) {
        ShowWindow(SW_HIDE);
        return;
    }
    if (nCmdShow != -1) ShowWindow(nCmdShow);
    if (pFrame && pFrame->MDIGetActive() != this)
        pFrame->MDIActivate(this);
    else
        OnUpdateFrameMenu(TRUE, this, nullptr);   // active already (since it was made): its menu
    // made while the active child was maximized: maximized the MDI way, once
    if (m_bShowMaximized) {
        m_bShowMaximized = FALSE;
        if (pFrame && !IsZoomed() && nCmdShow != SW_SHOWNORMAL && nCmdShow != SW_RESTORE) pFrame->MDIMaximize(this);
    }
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_hWnd) return;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc) {
        CString title = pDoc->GetTitle();
        if (m_nWindow > 0) title.AppendFormat(u":%d", m_nWindow);
        if (GetWindowText() != title) SetWindowText(title);
    } else if (!m_strTitle.IsEmpty() && GetWindowText() != m_strTitle) {
        SetWindowText(m_strTitle);
    }
    // the main title follows the active child
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->OnUpdateFrameTitle(TRUE);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    // the MDI frame translates the keys of its children (system keys and accelerators)
    return CWnd::PreTranslateMessage(pMsg);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActive, CWnd*, HMENU hMenuAlt)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame) return;
    if (bActive) {
        HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuShared;
        if (!hMenu) hMenu = pFrame->m_hMenuDefault;
        if (hMenu) pFrame->MDISetMenu(hMenu, CMDIFrameWnd::GetWindowMenuPopup(hMenu));
    } else {
        // nothing active any more: the frame's own menu
        if (pFrame->m_hMenuDefault)
            pFrame->MDISetMenu(pFrame->m_hMenuDefault, CMDIFrameWnd::GetWindowMenuPopup(pFrame->m_hMenuDefault));
    }
}

LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = Default();
    auto hWndDeactivate = reinterpret_cast<HWND>(wParam);
    auto hWndActivate = reinterpret_cast<HWND>(lParam);
    OnMDIActivate(hWndActivate == m_hWnd, CWnd::FromHandle(hWndActivate), CWnd::FromHandle(hWndDeactivate));
    return lResult;
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    // menus: the active child's; when the last one goes, the frame's own
    if (bActivate)
        OnUpdateFrameMenu(TRUE, pActivateWnd, nullptr);
    else if (!pActivateWnd)
        OnUpdateFrameMenu(FALSE, nullptr, nullptr);
    CView* pView = GetActiveView();
    if (pView) pView->OnActivateView(bActivate, pView, pView);
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) {
        if (!bActivate && !pActivateWnd)
            pFrame->UpdateFrameTitleForDocument(nullptr);   // the last child is going
        else
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    // the MDI client must see the size of its children (maximizing, the frame's title)
    CFrameWnd::OnSize(nType, cx, cy);
}
