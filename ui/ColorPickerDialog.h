// CGTColorDialogDlg: the program's modal colour chooser. A colour field with a slider in one of
// six models (red, green, blue, hue, saturation, brightness), a well with the new and the old
// colour, number fields for RGB, HSB and CMYK and an HTML hex field, all kept in step, and the
// 48 most recently chosen colours (settings section "colors").
//
// Use:
//     CGTColorDialogDlg dlg;
//     dlg.m_initialColor = dlg.m_oldColor = current;
//     dlg.m_ownerWindow = hwnd;            // optional: live WM_QV_COLORPICKERPREVIEW
//     if (dlg.DoModal() == IDOK) current = dlg.m_resultColor;
// While it is open the dialog posts WM_QV_COLORPICKERPREVIEW (wParam = the colour, lParam 0) to
// the owner window after every change, the first one included.
#pragma once
#include "ui/QvDialog.h"
#include "ui/ColorPickerWindows.h"

class CGTColorDialogDlg : public CQvDialog {
    DECLARE_DYNAMIC(CGTColorDialogDlg)
public:
    // Template 102, no parent window.
    CGTColorDialogDlg();

    // Rewrites every number field from the field's colour; while an edit field drives the
    // colour, the field with the keyboard focus keeps the text being typed.
    void UpdateEdits();

    // ----- set by the caller before the dialog runs
    COLORREF m_initialColor = RGB(0, 0, 0);  // selected in the field when the dialog opens
    COLORREF m_oldColor = RGB(0, 0, 0);      // the well's lower half
    HWND m_ownerWindow = nullptr;            // receives the live colour, or null
    // ----- the result: the well's new colour, valid after IDOK
    COLORREF m_resultColor = RGB(0, 0, 0);

    // ----- state
    int m_model = 3;              // radio index 0-5
    GTColorSelectorWnd m_selector;
    GTColorSliderWnd m_slider;
    GTColorWellWnd m_well;
    GTColorRecentWnd m_recent;
    HCURSOR m_fieldCursor = nullptr;
    BOOL m_driving = FALSE;       // an edit field is setting the colour
    BOOL m_refreshing = FALSE;    // the edit fields are being rewritten

    // The model the dialog opens with: the one last confirmed with OK during this run (3, hue,
    // at start).
    static int s_lastModel;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // Puts field and slider into a model, keeping the colour.
    void SelectModel(int model);
    // Sets the field's colour from an edit handler (the driving flag around it).
    void DriveColor(COLORREF color);
    // Writes an edit's text unless it is the field being typed into, or already holds it.
    void SetEditText(int id, LPCWSTR text);

    afx_msg void OnModelRed();
    afx_msg void OnModelGreen();
    afx_msg void OnModelBlue();
    afx_msg void OnModelHue();
    afx_msg void OnModelSaturation();
    afx_msg void OnModelBrightness();
    afx_msg void OnChangeRgb();
    afx_msg void OnChangeHsb();
    afx_msg void OnChangeCmyk();
    afx_msg void OnChangeHtml();
    DECLARE_MESSAGE_MAP()

private:
    BOOL EditsIgnored() const;
};

// The colour of the HTML field's text: its hexadecimal digits in order (others skipped), at most
// six, filled up with "0" at the end, read as RRGGBB.
COLORREF ColorFromHtmlText(LPCWSTR text);
// The colour of cyan, magenta, yellow and black in percent (each clamped to 0-100).
COLORREF ColorFromCmyk(int cyan, int magenta, int yellow, int black);
// Cyan, magenta, yellow and black in whole percent of a colour (black gives 0, 0, 0, 100).
void CmykFromColor(COLORREF color, int& cyan, int& magenta, int& yellow, int& black);
