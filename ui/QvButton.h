// Skinned buttons that dialogs put in place of the template's standard buttons: push buttons
// (system look, dark window theme in dark mode), group boxes and separator lines, and check
// boxes and radio buttons whose captions are drawn in the theme's text colours.
#pragma once
#include "fx/fx.h"

class CQvButton : public CButton {
    DECLARE_DYNAMIC(CQvButton)
public:
    CFont m_font;   // used when the dialog sets a font of its own on the button

protected:
    DECLARE_MESSAGE_MAP()
};

// A group box: under 20 pixels high it is a one-pixel separator line, else a frame with its
// caption on a patch of the dialog colour.
class CQvRectButton : public CButton {
    DECLARE_DYNAMIC(CQvRectButton)
public:
    CFont m_font;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

// Check box: the system draws the box, the caption is drawn here in the theme's colours.
class CQvCheckButton : public CButton {
    DECLARE_DYNAMIC(CQvCheckButton)
public:
    // The reflected NM_CUSTOMDRAW of a check box or radio button (shared by both classes).
    static LRESULT DrawCaption(CWnd* button, NMCUSTOMDRAW* draw);

protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CQvRadioButton : public CButton {
    DECLARE_DYNAMIC(CQvRadioButton)
protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
