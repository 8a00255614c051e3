// CStatusBarEx: the main window's status bar, drawn in the theme's bar colours. Its owner-drawn
// panes read a prefix of their text: "@d text" shows pane image d (0 to 5) and then the text,
// "%n" a progress gauge filled to n per cent (1 to 99; any other number an empty pane), any
// other text is shown as it is.
#pragma once
#include <windows.h>
#include "fx/Gdi.h"
#include "fx/StatusBar.h"

#ifndef WM_QV_THEMECHANGED
#define WM_QV_THEMECHANGED 0x5AA
#endif

// The six pane images (one row of squares of g_statusImageSize, 32 bits with alpha), or null
// when the picture resource is missing.
extern HGLOBAL g_statusImages;
extern int g_statusImageSize;
// Loads the strip `name` (with the display-scale suffix), reprocessed for the dark look.
void LoadStatusBarImages(LPCWSTR name = u"STATUSBAR");

#define IDB_STATUSBAR_FALLBACK 1185

class CStatusBarEx : public CStatusBar {
    DECLARE_DYNCREATE(CStatusBarEx)
public:
    CStatusBarEx();
    ~CStatusBarEx() override = default;

    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Six 13 x 13 images side by side, used when g_statusImages is missing.
    CBitmap m_bmpFallback;

protected:
    // Minimum height, theme background, interface font, pane images.
    void InitBar();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnQvThemeChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    BOOL m_bFallbackRemapped = FALSE;
};
