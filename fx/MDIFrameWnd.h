// CMDIFrameWnd: the main window of a multiple-document program: its client window is the MDI
// client (class "MDIClient", id AFX_IDW_PANE_FIRST), which holds the document frames
// (CMDIChildWnd). CMDIChildWnd: the frame of one view of a document inside the MDI client.
//
// Menus: the frame shows its own menu (m_hMenuDefault) while no child is active; an active
// child asks for its template's menu. The switch is a WM_MDISETMENU sent to the MDI client
// with the menu and its Window popup (the popup holding the Window commands), so a menu bar
// that watches the MDI client may take the menu over. The Window popup lists the children
// (ids from AFX_IDM_FIRST_MDICHILD).
//
// Commands go to the active child (its view, document and template, then the child frame),
// then to the MDI frame, then to the application. The MDI frame's title is its own title and,
// with FWS_ADDTOTITLE, the active child's document title; a child's title is its document's
// title, with ":n" when several children show one document.
#pragma once
#include <windows.h>
#include "fx/FrameWnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd() = default;
    ~CMDIFrameWnd() override = default;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    // Makes the MDI client with the Window popup of the frame's menu (may be null).
    virtual BOOL CreateClient(LPCREATESTRUCTW lpCreateStruct, CMenu* pWindowMenu);
    // The Window popup of a menu: the popup that holds a Window command (ID_WINDOW_NEW to
    // ID_WINDOW_TILE_VERT), or null.
    static HMENU GetWindowMenuPopup(HMENU hMenuBar);

    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDINext();
    void MDIPrev();
    void MDICascade();
    void MDITile(int nType = MDITILE_HORIZONTAL);
    void MDIIconArrange();
    // Sends WM_MDISETMENU (null keeps a part) and returns the menu that was shown.
    HMENU MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu);
    // Shows the active child's menu, or hMenuAlt, or the frame's own.
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND m_hWndMDIClient = nullptr;

protected:
    BOOL OnCreateClient(LPCREATESTRUCTW lpcs, CCreateContext* pContext) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Destroys the MDI children still open, through the MDI client, before the client goes.
    void DestroyMDIChildren();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnWindowNew();
    afx_msg BOOL OnMDIWindowCmd(UINT nID);
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd() = default;
    ~CMDIChildWnd() override = default;

    // Makes the child inside pParentWnd's MDI client (the main window when null). It is made
    // hidden unless dwStyle has WS_VISIBLE.
    virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();

    BOOL DestroyWindow() override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The template's menu shown while this child is active (not owned).
    HMENU m_hMenuShared = nullptr;
    // Made while the active child was maximized: shown maximized too.
    BOOL m_bShowMaximized = FALSE;

protected:
    CCreateContext* GetCreateContext(LPCREATESTRUCTW lpcs) const override;
    // Switches the frame's menu when the child gets or loses the activation.
    virtual void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt);

    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg LRESULT OnMDIActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
