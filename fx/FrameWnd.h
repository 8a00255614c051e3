// CFrameWnd: a top-level window that docks control bars along its edges and gives the rest of
// its client area to its client window (the child with id AFX_IDW_PANE_FIRST).
//
// The layout (RecalcLayout) runs whenever the frame is sized: the visible bars (CControlBar
// children with CBRS_ALIGN_TOP or CBRS_ALIGN_BOTTOM) are placed one after the other in the
// order of the window list (the first created is outermost), each as long as the frame is wide
// and as high as its CalcFixedLayout / CalcDynamicLayout says; a bar with CBRS_SIZE_FIXED is
// placed at the left edge at its unstretched size. A bar whose height changes on its
// own (a rebar that wraps its bands) asks for the layout again by sending the frame WM_SIZE.
//
// Commands the frame does not handle go on to the application. Items of popup menus without any
// handler are disabled. A frame is made with new and deletes itself when its window is gone;
// when it is the main window, destroying it ends the message loop.
#pragma once
#include <windows.h>
#include "fx/Wnd.h"
#include "fx/ControlBar.h"

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // The system's default position and size.
    static const CRect rectDefault;

    CFrameWnd();
    ~CFrameWnd() override = default;

    // Makes the frame window. lpszClassName null takes the framework's frame class;
    // lpszMenuName names a menu resource (or is null). On failure the frame object is deleted
    // (as when its window is destroyed).
    BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCWSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0);

    // Docks the visible control bars and sizes the client window into what is left.
    virtual void RecalcLayout();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;

protected:
    void PostNcDestroy() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bInRecalcLayout = FALSE;
};
