// The angle picker: an owner-drawn button showing a dial on which the user drags a needle, and
// the white-backed animation control of the file browser's folder search.
#pragma once
#include "fx/fx.h"
#include "ui/SkinMessages.h"

// Angles are degrees counter-clockwise from 3 o'clock, -179 to 180. The dialog subclasses its
// owner-drawn template button with this object, sets m_angle before the first painting and
// reads it back; it hears WM_QV_ANGLECHANGING while the needle moves and WM_QV_ANGLECHANGED
// when the drag ends.
class CSelectAngle : public CButton {
    DECLARE_DYNAMIC(CSelectAngle)
public:
    CSelectAngle();

    CBitmap m_dial;
    int m_dialWidth = 47;
    int m_dialHeight = 47;
    CPen m_needlePen;
    BOOL m_dragging = FALSE;
    int m_lastX = -1;
    int m_lastY = -1;
    int m_angle = 0;

    // The angle of the last mouse position, snapped to multiples of 15 while Shift is down.
    void ComputeAngle();
    // The same rule with the position and Shift given (the picker's arithmetic).
    static int AngleFromPoint(int x, int y, int width, int height, bool snap);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void Notify(UINT message);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

class CAnimLookInFolder : public CAnimateCtrl {
    DECLARE_DYNAMIC(CAnimLookInFolder)
protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
