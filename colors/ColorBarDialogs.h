// The colour bar's small dialogs: a new swatch, a gradient of swatches or of palette entries, a
// swatch's name, a slider's value, an HTML colour and the question whether loaded swatches
// replace or follow the list.
#pragma once
#include "ui/ColorButton.h"
#include "ui/QvDialog.h"

// Where new swatches go: before the edited swatch, or after the last one.
enum SwatchPlace { kSwatchInsertHere = 0, kSwatchAppendAtEnd = 1 };

class CDialAddSwatch : public CQvDialog {
public:
    CDialAddSwatch();
    COLORREF m_color = 0;
    CString m_strName;   // at most 80 characters
    int m_nPlace = kSwatchAppendAtEnd;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CQvColorButton m_colorButton;
};

class CDialAddGradient : public CQvDialog {
public:
    CDialAddGradient();
    int m_nCount = 16;   // 2 to 256
    COLORREF m_from = 0, m_to = 0xFFFFFF;
    int m_nPlace = kSwatchInsertHere;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CQvColorButton m_fromButton, m_toButton;
};

// The two ends of a gradient over palette entries, each shown with its index counted from 1.
class CDialPaletteGradient : public CQvDialog {
public:
    CDialPaletteGradient();
    COLORREF m_from = 0, m_to = 0;
    int m_nFromIndex = 0, m_nToIndex = 0;   // palette indices, from 0

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CQvColorButton m_fromButton, m_toButton;
};

class CDialSwatchName : public CQvDialog {
public:
    CDialSwatchName();
    CString m_strName;   // at most 80 characters

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CDialSliderValue : public CQvDialog {
public:
    CDialSliderValue();
    CString m_strLabel;
    int m_nValue = 0;   // an integer; the caller checks its range

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CDialHtmlValue : public CQvDialog {
public:
    CDialHtmlValue();
    CString m_strValue;   // at most 20 characters

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// Ends with IDYES (replace), 7 (append) or IDCANCEL.
class CDialAskReplaceSwatches : public CQvDialog {
public:
    CDialAskReplaceSwatches();
    CString m_strText;   // a file's path (shortened with an ellipsis) or a text

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
