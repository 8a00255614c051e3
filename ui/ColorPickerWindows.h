// The colour picker's own child windows: the two-dimensional colour field, the slider beside it,
// the well with the new and the old colour and the row of recently chosen colours, plus the
// frame and arrow drawing they share.
//
// The field and the slider show one colour model at a time (ColorPickerMath.h): the slider holds
// the component z, the field x (left to right) and y (bottom to top). They keep each other in
// step with WM_QV_COLORPICKERUPDATE; every change of the field also reaches the well, the
// dialog's number fields and the dialog's owner window (live preview).
#pragma once
#include "fx/fx.h"
#include <vector>

// Among the picker's windows: wParam = the sender's control id, lParam = the address of a
// ColorPickerUpdate record. The receivers read the sender's state through their pointers.
#define WM_QV_COLORPICKERUPDATE 0x50E
// To the window that opened the picker: wParam = the new colour after every change (lParam 0);
// the colour button sends wParam -1 when the picker was cancelled.
#ifndef WM_QV_COLORPICKERPREVIEW
#define WM_QV_COLORPICKERPREVIEW 0x606
#endif

struct ColorPickerUpdate {
    HWND window;
    int controlId;
    int value;   // the colour (from the field) or the position (from the slider)
};

class CGTColorDialogDlg;
class GTColorSliderWnd;
class GTColorWellWnd;

// Frames and the slider's arrows.
class GTDrawHelper {
public:
    virtual ~GTDrawHelper() = default;
    // A one-pixel white frame on the rectangle (right and bottom exclusive), then a one-pixel
    // frame in the toolbar colour one pixel further out.
    virtual void DrawFrame(HDC dc, const RECT& rect);
    virtual void DrawFrame(HDC dc, int left, int top, int right, int bottom);
    // A filled five-point arrow with its tip at (x, y): direction 1 points left, 3 right, any
    // other draws nothing.
    virtual void DrawArrow(HDC dc, int x, int y, int direction, int size, COLORREF pen, COLORREF fill);
};

// A 32-bit bottom-up DIB section selected into a memory DC, the size of a window's client area.
class PickerCanvas {
public:
    ~PickerCanvas() { Release(); }
    // A new bitmap of that size (the old one released); FALSE when it cannot be made.
    BOOL Resize(int width, int height);
    void Release();
    HDC Dc() const { return m_dc; }
    // The pixel of (x, y) counted from the top-left; rows are stored bottom-up.
    DWORD* Row(int y) const { return m_bits + static_cast<size_t>(m_height - 1 - y) * m_width; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    DWORD* m_bits = nullptr;
    int m_width = 0, m_height = 0;
};

// Registers (once) the class of the picker's windows and creates one as a visible child over
// the placeholder control of that id, taking its rectangle and id; FALSE when the placeholder
// is missing or the window cannot be made.
BOOL CreatePickerWindowOver(CWnd& window, LPCWSTR name, CWnd* dialog, int placeholderId);

// What the four picker windows share: every paint covers the whole window from a memory canvas
// (no background erasing, the same picture for WM_PRINTCLIENT), system colour changes repaint,
// and the dialog leaves arrows, Tab and characters to them.
class GTPickerWnd : public CWnd {
    DECLARE_DYNAMIC(GTPickerWnd)
protected:
    // Draws the whole client area into dc.
    virtual void Paint(HDC dc) = 0;
    // The canvas at the client size (made anew when the size changed); null when it cannot be made.
    HDC PrepareCanvas();
    // Copies the canvas to dc.
    void ShowCanvas(HDC dc) const;
    // A double-click that confirms the dialog.
    void PostOkToDialog() const;

    PickerCanvas m_canvas;
    GTDrawHelper m_draw;

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()
};

class GTColorSelectorWnd : public GTPickerWnd {
    DECLARE_DYNAMIC(GTColorSelectorWnd)
public:
    GTColorSelectorWnd();

    // Model 0-5; with 0x80 the reset happens even for the current model, which otherwise
    // changes nothing. Zeroes the components.
    void SetMode(int model);
    // Takes the colour's components in the current model; when they change, recomputes the
    // colour, notifies and repaints. TRUE when something changed.
    BOOL SetColor(COLORREF color);
    COLORREF GetColor() const;
    // Tells the slider, the well, the dialog and the dialog's owner window about the colour.
    virtual void NotifyColorChanged(COLORREF color);

    int m_model = -1;
    int m_z = 0, m_x = 0, m_y = 0;
    int m_xMax = 255, m_yMax = 255;
    BOOL m_redraw = TRUE;
    BOOL m_dragging = FALSE;
    COLORREF m_color = RGB(0, 0, 0);
    HCURSOR m_cursor = nullptr;
    GTColorSliderWnd* m_slider = nullptr;
    GTColorWellWnd* m_well = nullptr;
    CGTColorDialogDlg* m_dialog = nullptr;
    RECT m_fieldRect = {};
    RECT m_clientRect = {};

protected:
    // Stores new x and y; when either changed: repaint, recompute the colour and notify.
    void MoveTo(int x, int y);
    void Paint(HDC dc) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg LRESULT OnPickerUpdate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

};

class GTColorSliderWnd : public GTPickerWnd {
    DECLARE_DYNAMIC(GTColorSliderWnd)
public:
    // The model, with 0x80 when the value grows upward (the picker's use). Sets range and
    // steps, puts the position at the value 0 and forgets the copies of the field's components.
    void SetMode(int mode);
    // Position = maximum - value (upward) or value, clamped to the range.
    void SetValue(int value);
    int GetValue() const { return (m_mode & 0x80) ? m_max - m_pos : m_pos; }
    virtual void NotifyValueChanged(int position);

    int m_mode = 0x80;
    int m_min = 0, m_max = 255, m_pos = 0;
    int m_smallStep = 1, m_largeStep = 10;
    int m_first = -1, m_second = -1;   // copies of the field's other two components
    BOOL m_vertical = TRUE;
    BOOL m_arrowsBothSides = TRUE;
    int m_arrowSize = 6;
    RECT m_trackRect = {};
    RECT m_gradientRect = {};
    BOOL m_dragging = FALSE;
    GTColorSelectorWnd* m_field = nullptr;
    std::vector<DWORD> m_gradient;   // one colour per gradient row, index 0 at the bottom

    int Model() const { return m_mode & 0x7F; }

protected:
    void Layout();
    void Paint(HDC dc) override;
    void SetPosition(int position, BOOL notify);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg LRESULT OnPickerUpdate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

};

class GTColorWellWnd : public GTPickerWnd {
    DECLARE_DYNAMIC(GTColorWellWnd)
public:
    COLORREF m_newColor = RGB(0, 0, 0);
    COLORREF m_oldColor = RGB(0, 0, 0);
    GTColorSelectorWnd* m_field = nullptr;

protected:
    void Paint(HDC dc) override;
    BOOL InLowerHalf(CPoint point) const;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnPickerUpdate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

};

class GTColorRecentWnd : public GTPickerWnd {
    DECLARE_DYNAMIC(GTColorRecentWnd)
public:
    static constexpr int kMaxColors = 48;
    static constexpr int kColumns = 24;

    // Reads the list from the settings (section "colors").
    void LoadColors();
    // Puts the colour at the front (taking it out of the list first when it is already there),
    // keeps at most 48 and saves the list.
    void AddColor(COLORREF color);
    // The swatch rectangle of entry i in client pixels.
    RECT SwatchRect(int index) const;
    // The entry under a client point, or -1.
    int HitTest(CPoint point) const;

    COLORREF m_colors[kMaxColors] = {};
    int m_count = 0;
    GTColorSelectorWnd* m_field = nullptr;

protected:
    void SaveColors() const;
    int CellSize() const;
    void Paint(HDC dc) override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

};
