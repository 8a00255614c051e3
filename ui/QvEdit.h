// Skinned input controls: an edit with a flat frame of its own, combo and list boxes, sliders
// on the theme's background and spin controls. Each tells its parent dialog with a posted
// WM_QV_VALUECOMMITTED when the user has finished changing a value.
#pragma once
#include "fx/fx.h"
#include "ui/SkinMessages.h"

class CQvEdit : public CEdit {
    DECLARE_DYNAMIC(CQvEdit)
public:
    BOOL m_buttonHeld = FALSE;
    BOOL m_enabled = FALSE;   // set by the dialog; kept equal to the window's enabled state

    // Enabled for painting: the window is enabled and so is the flag.
    BOOL IsEnabledLook() const;

protected:
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};

class CQvComboBox : public CComboBox {
    DECLARE_DYNAMIC(CQvComboBox)
protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
};

class CQvListBox : public CListBox {
    DECLARE_DYNAMIC(CQvListBox)
protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
};

// A trackbar on the toolbar colour when its parent is a toolbar, else on the dialog colour.
class CQvSliderCtrl : public CSliderCtrl {
    DECLARE_DYNAMIC(CQvSliderCtrl)
public:
    COLORREF BackColor() const;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CQvSpinCtrl : public CSpinButtonCtrl {
    DECLARE_DYNAMIC(CQvSpinCtrl)
protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
