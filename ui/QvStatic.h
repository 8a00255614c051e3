// Skinned statics: text in the theme's colours, the progress bar that replaces a "QVPROGRESS"
// static, and links ("URL|" and "HELP|" statics) that open an address, a help topic or send a
// command to the dialog.
#pragma once
#include "fx/fx.h"

class CQvStatic : public CStatic {
    DECLARE_DYNAMIC(CQvStatic)
public:
    CFont m_font;
    BOOL m_fillBackground = TRUE;   // fill the client area before drawing the text
    BOOL m_belowBand = FALSE;       // lies below the dialog's band line: footer background
    BOOL m_pathEllipsis = FALSE;    // one line, long paths shortened in the middle
    BOOL m_customColor = FALSE;     // enabled text in m_textColor instead of clrText
    COLORREF m_textColor = 0;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// A progress bar inside a static: the static owns a standard progress bar that fills it and
// tells it a new position only when the painted bar length changes.
class CQvProgress : public CStatic {
    DECLARE_DYNAMIC(CQvProgress)
public:
    CQvProgress() = default;
    ~CQvProgress() override;

    int m_max = 100;
    int m_pos = 0;
    int m_barLength = 0;         // pixels of the bar for the current position
    int m_lastBarLength = -1;    // the length the inner bar was last told about
    CProgressCtrl* m_bar = nullptr;

    // Creates the inner progress bar (control id 1001) over the whole client area.
    void CreateBar();
    void SetRange(int maximum);
    void SetPos(int position);
    void EnableBar();
    void DisableBar();

protected:
    void EnableWithoutFlicker(BOOL enable);
    void RepaintBar();
    int BarLengthFor(int position) const;
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// A link. The address "@" makes a command link that sends WM_COMMAND (its id, 0) to the
// parent; an empty address opens the link's own text.
class CQvUrl : public CStatic {
    DECLARE_DYNAMIC(CQvUrl)
public:
    // kind is the template text before the first "|": "HELP" makes a help link.
    CQvUrl(const CString& address, const CString& kind);
    ~CQvUrl() override;

    BOOL m_hover = FALSE;
    BOOL m_help = FALSE;
    CString m_address;
    BOOL m_belowBand = FALSE;
    CFont m_underlineFont;       // made at the first painting from the window's font

protected:
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
