// CDlgToolBar: a program-drawn toolbar that lives inside another bar or window rather than in a
// frame's row of bars; its buttons take their states from the main window's command handlers.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "shell/frame/ToolBarEx.h"

class CDlgToolBar : public CToolBarEx {
    DECLARE_DYNAMIC(CDlgToolBar)
public:
    // Borders: 2 pixels at the top, none elsewhere.
    CDlgToolBar();
    ~CDlgToolBar() override = default;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                UINT nID = AFX_IDW_TOOLBAR) override;
    // The own images: a strip of nImageCount images side by side (grey 192 is the background);
    // used for buttons whose command has no shared image.
    BOOL LoadBitmap(UINT nIDResource, int nImageCount);
    int GetButtonCount() const { return GetCount(); }
    BOOL IsButtonEnabled(UINT nID) const;
    BOOL IsButtonChecked(UINT nID) const;
    void DrawGripper(CDC* pDC) override;

    // The host window places the bar: its size is its window's.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
