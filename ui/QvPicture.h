// Interface pictures in dialogs ("IMAGE|" statics), optionally a strip of frames of which one
// is shown or which a timer animates, and the flat flyover buttons of the start-up window.
#pragma once
#include "fx/fx.h"
#include "ui/SkinMessages.h"

// Template text "IMAGE|name|fit|frames|interval|start" split into its fields; empty or missing
// numbers are 0.
struct PictureSpec {
    CString name;
    int fit = 0;
    int frames = 0;
    int interval = 0;
    int start = 0;
};
PictureSpec ParsePictureText(const CString& text);

// The resource name a picture loads and whether it is darkened and lightness-inverted after
// loading: "name_" loads "name" unchanged; "name+" loads "name_dark" in dark mode; any other
// name loads itself and is darkened in dark mode.
CString PictureResourceName(const CString& name, BOOL darkMode, BOOL* adjustForDark);

class CQvPicture : public CStatic {
    DECLARE_DYNAMIC(CQvPicture)
public:
    CQvPicture(const CString& name, int frames, int interval, int fit);
    ~CQvPicture() override;

    CString m_name;
    int m_frames = 1;
    int m_interval = 0;
    int m_fit = 0;
    CBitmap m_opaque;              // a picture without alpha (JPEG), for the screen
    HGLOBAL m_alphaPicture = nullptr;   // a 32-bit packed bitmap (PNG or SVG), owned
    int m_currentFrame = 0;
    int m_width = 0;
    int m_height = 0;
    int m_frameWidth = 0;
    BOOL m_painted = FALSE;
    UINT_PTR m_timer = 0;
    BOOL m_alpha = FALSE;
    CBitmap m_backdrop;

    // Loads the picture, sizes the control to one frame and starts the frame timer.
    void LoadPicture();
    // Shows the current frame again (after a caller changed m_currentFrame, or on a timer tick).
    void CaptureParentBackground();

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// The flags a flyover button's label is drawn with (one line, centred vertically, with an
// ellipsis where it does not fit: in the middle of a path, at the end of any other label).
UINT FlyoverLabelFlags(const CString& label);

// A flat button: an icon and a label that light up under the mouse, a tooltip, and a "New"
// badge when the label held "NEW". The caller creates the window (a static child); the object
// deletes itself after its window is destroyed.
class CQvFlyoverButton : public CStatic {
    DECLARE_DYNAMIC(CQvFlyoverButton)
public:
    // text: the label, then "|" and the tooltip.
    CQvFlyoverButton(const CString& text, COLORREF background, CImageList* imageList, int imageIndex);

    BOOL m_hover = FALSE;
    COLORREF m_background;
    CImageList* m_imageList;
    int m_imageIndex;
    CString m_label;
    CString m_tooltip;
    CToolTipCtrl m_tooltipCtrl;
    BOOL m_badge = FALSE;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The width that shows the picture, the whole label in the window's font and the badge.
    int LabelWidth() const;
    // Makes the button `cx` pixels wide; its tooltip covers the new width.
    void SetWidth(int cx);

protected:
    // Where the label starts: right of the picture when there is one.
    int LabelLeft() const;
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    void OnClick();
    DECLARE_MESSAGE_MAP()
};
