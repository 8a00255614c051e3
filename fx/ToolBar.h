// CToolBar: a control bar that is the system toolbar control ("ToolbarWindow32"), with buttons
// from a toolbar resource (RT_TOOLBAR: version 1, image width and height, then the command id
// of each button, 0 for a separator) and its bitmap of the same id (the images side by side).
//
// Button styles (TBBS_) hold the button's kind in the low word and its state in the high word:
// separators (the image index of a separator is its width), check boxes and groups, drop-downs,
// and the states checked, pressed, disabled, indeterminate, hidden and wrapped (the row ends
// after the button). The buttons are enabled and checked by the frame's update handlers in the
// idle pass, and their clicks reach the frame like menu commands. The control's custom drawing
// (NM_CUSTOMDRAW) comes back to the bar itself through reflection (ON_NOTIFY_REFLECT).
//
// Layout: horizontal, the buttons in a row (rows at wrapped buttons); docked on a left or
// right side, one button per row, unless the bar has CBRS_SIZE_FIXED (it then keeps its own
// rows). The border members add room around the buttons.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "fx/ControlBar.h"
#include <vector>

#define TBBS_BUTTON MAKELONG(TBSTYLE_BUTTON, 0)
#define TBBS_SEPARATOR MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN MAKELONG(TBSTYLE_DROPDOWN, 0)
#define TBBS_AUTOSIZE MAKELONG(TBSTYLE_AUTOSIZE, 0)
#define TBBS_NOPREFIX MAKELONG(TBSTYLE_NOPREFIX, 0)
#define TBBS_CHECKED MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_PRESSED MAKELONG(0, TBSTATE_PRESSED)
#define TBBS_DISABLED MAKELONG(0, TBSTATE_ENABLED)   // the state's enabled bit, inverted
#define TBBS_INDETERMINATE MAKELONG(0, TBSTATE_INDETERMINATE)
#define TBBS_HIDDEN MAKELONG(0, TBSTATE_HIDDEN)
#define TBBS_WRAPPED MAKELONG(0, TBSTATE_WRAP)
#define TBBS_ELLIPSES MAKELONG(0, TBSTATE_ELLIPSES)
#define TBBS_MARKED MAKELONG(0, TBSTATE_MARKED)

// The resource type of toolbar resources.
#define FX_RT_TOOLBAR MAKEINTRESOURCEW(241)

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    // dwStyle holds window styles and CBRS_ bar styles; CBRS_TOOLTIPS gives tooltips.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                        UINT nID = AFX_IDW_TOOLBAR);
    // dwCtrlStyle: the toolbar control's own styles (TBSTYLE_FLAT ...); rcBorders: the border
    // members.
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                          DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                          UINT nID = AFX_IDW_TOOLBAR);

    // The buttons, sizes and bitmap of a toolbar resource; FALSE when it is missing or damaged.
    BOOL LoadToolBar(LPCWSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCEW(nIDResource)); }
    BOOL LoadBitmap(LPCWSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }
    // The images, side by side in one bitmap of the image height (the bar takes it over).
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // One button per id (0 a separator), images in order; a null array makes nIDCount
    // separators to be set with SetButtonInfo.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    // Button and image sizes (the button is larger than its image).
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);

    int GetCount() const;
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The button's rectangle in the bar's client coordinates.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    // A separator's iImage is its width.
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    CString GetButtonText(int nIndex) const;
    BOOL SetButtonText(int nIndex, LPCWSTR lpszText);
    CSize GetButtonSize() const { return m_sizeButton; }
    CSize GetImageSize() const { return m_sizeImage; }
    HIMAGELIST GetImageList() const { return m_hImageList; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void SetBarStyle(DWORD dwStyle) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Rebuilds the control's image list from the image bitmap at the image size.
    void BuildImageList();
    // Every button but the last wraps when vertical; none does when horizontal (the wraps set
    // by the program stay for CBRS_SIZE_FIXED bars).
    void ApplyOrientation(BOOL bHorz);
    // The bounding rectangle of the buttons as the control lays them out (the control keeps
    // a little room of its own before the first one).
    CRect ButtonsBounds() const;

    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CSize m_sizeButton = CSize(23, 22);
    CSize m_sizeImage = CSize(16, 15);
    HBITMAP m_hbmImageWell = nullptr;
    HIMAGELIST m_hImageList = nullptr;
    int m_cyFixedHeight = 0;
    int m_nOrientation = -1;   // 1 horizontal, 0 vertical, -1 not laid out yet
};
