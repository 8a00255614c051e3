// CDrawTools: the main window's drawing-tools bar: the drawing tools, brush shapes, fill modes
// and image transformations of the editors, on the program's own toolbar, with the bars'
// right-click menu and thin border lines on the sides its bar style asks for.
#pragma once
#include <windows.h>
#include "shell/frame/ToolBarEx.h"

#define IDW_DRAW_TOOLS 1001
#define IDB_DRAW_TOOLS 1135

// The bar's buttons in order (0 separators).
extern const UINT g_drawToolsButtons[39];

class CDrawTools : public CToolBarEx {
    DECLARE_DYNAMIC(CDrawTools)
public:
    CDrawTools();
    // Makes the bar in the frame (window id 1001) with its 39 buttons and the images of
    // bitmap 1135; dwStyle holds the window and bar styles.
    BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY);
    void DrawGripper(CDC* pDC) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
