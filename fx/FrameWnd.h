// CFrameWnd: a top-level window (or an MDI child, fx/MDIFrameWnd.h) that docks control bars
// along its edges and gives the rest of its client area to its client window (the child with
// id AFX_IDW_PANE_FIRST: a view, or the MDI client).
//
// Layout (RecalcLayout, whenever the frame is sized): the visible bars that are children of
// the frame (bars made with the frame as parent, and the dock bars that EnableDocking makes)
// are placed one after the other in the order of the window list (the first created is
// outermost), each along its side (CBRS_ALIGN_TOP, _BOTTOM, _LEFT, _RIGHT) as long as what is
// left of the frame and as thick as CalcFixedLayout / CalcDynamicLayout says (a bar
// with CBRS_SIZE_FIXED keeps its unstretched length). The client
// window gets the rest, less m_rectBorder on each side. A bar whose size changes on its own (a
// rebar that wraps its bands) asks for the layout again by sending the frame WM_SIZE.
//
// Docking: EnableDocking makes a dock bar on each side asked for (ids AFX_IDW_DOCKBAR_TOP,
// _BOTTOM, _LEFT, _RIGHT; a frame may replace one by a dock bar of its own with the same id);
// DockControlBar moves a bar into the dock bar of a side, in a row of its own or into the row
// and place of a screen rectangle; FloatControlBar puts it into a small frame of its own.
// SaveBarState and LoadBarState keep where each bar is (side, row, place or floating position)
// and whether it shows, in sections "<section>-Bar<n>" and "<section>-Summary" of the profile.
//
// Documents: LoadFrame makes the frame from a resource id (title from the string's first part,
// menu, icon, accelerators) and, given a creation context, its view. The active view gets the
// frame's commands first (then its document and template), then the frame, then the
// application. The title follows the active document (FWS_ADDTOTITLE). Closing the main frame
// asks every modified document whether to save it (Cancel keeps everything open) and closes
// them; closing a document's last frame asks that document. Files dropped on a frame that
// accepts them (DragAcceptFiles) are opened one by one by the application's OpenDocumentFile.
//
// Items of popup menus without any handler are disabled. A frame is made with new and deletes
// itself when its window is gone; when it is the main window, destroying it ends the message
// loop.
#pragma once
#include <windows.h>
#include "fx/Wnd.h"
#include "fx/ControlBar.h"
#include <vector>

class CView;
class CDocument;
class CDockBar;
struct CCreateContext;

// Frame styles, kept in the low word of the frame's window style.
#define FWS_ADDTOTITLE 0x00008000L   // the title shows the active document's title
#define FWS_PREFIXTITLE 0x00004000L  // the document's title comes first
#define FWS_SNAPTOBARS 0x00002000L

// The default style of a view the frame creates.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // The system's default position and size.
    static const CRect rectDefault;

    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the frame window. lpszClassName null takes the framework's frame class;
    // lpszMenuName names a menu resource (or is null). On failure the frame object is deleted
    // (as when its window is destroyed).
    BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCWSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Makes the frame from resource nIDResource: the title is the first part of its string,
    // the menu, icon and accelerators of that id when they exist. On failure the frame object
    // is deleted.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    // Docks the visible control bars and sizes the client window into what is left.
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    // ----- views and documents
    CView* GetActiveView() const { return m_pViewActive; }
    // Makes pViewNew the active view (telling both views when bNotify).
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The active frame: this one, or an MDI frame's active child.
    virtual CFrameWnd* GetActiveFrame();
    // Makes a view from the context (its class and document) with the given id.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // The view becomes active, every view gets its initial update, and with bMakeVisible the
    // frame shows.
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // Shows the frame (nCmdShow -1: as it is, or normally when hidden) and brings it up.
    virtual void ActivateFrame(int nCmdShow = -1);
    // Sets the window title from the frame's title and, with FWS_ADDTOTITLE and bAddToTitle,
    // the active document's.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCWSTR lpszDocName);
    void SetTitle(LPCWSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }

    // ----- control bars
    void EnableDocking(DWORD dwDockStyle);
    // Docks pBar into the dock bar with id nDockBarID (0: the first side the bar allows, in
    // the order top, bottom, left, right), at lpRect (screen) when given.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    // Floats the bar in a small frame whose top left is point (screen); dwStyle says whether it
    // lies horizontally (CBRS_ALIGN_TOP) or vertically (CBRS_ALIGN_LEFT).
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay = FALSE);
    // The bar (or dock bar) of this frame with that id, or null.
    CControlBar* GetControlBar(UINT nID);
    void SaveBarState(LPCWSTR lpszProfileName) const;
    void LoadBarState(LPCWSTR lpszProfileName);
    // Bars of this frame (docked, floating or in place), in the order they were made.
    const std::vector<CControlBar*>& GetControlBars() const { return m_listControlBars; }
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The frame's own menu (shown when no document asks for another).
    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    // The MDI window number of this frame on its document (0: the only one).
    int m_nWindow = 0;

protected:
    void PostNcDestroy() override;
    // Makes the client window: the view of the context when there is one.
    virtual BOOL OnCreateClient(LPCREATESTRUCTW lpcs, CCreateContext* pContext);
    // The creation context passed to CreateWindow, or null.
    virtual CCreateContext* GetCreateContext(LPCREATESTRUCTW lpcs) const;

    afx_msg int OnCreate(LPCREATESTRUCTW lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    CString m_strTitle;
    CView* m_pViewActive = nullptr;
    // Space left around the client window, in pixels.
    CRect m_rectBorder;
    std::vector<CControlBar*> m_listControlBars;

private:
    BOOL m_bInRecalcLayout = FALSE;
    BOOL m_bOwnsAccel = FALSE;
    // The window inside the frame that had the keyboard focus when the frame was deactivated
    // (a modal dialog, another program): it gets the focus back when the frame is activated.
    HWND m_hWndFocusBack = nullptr;
};
