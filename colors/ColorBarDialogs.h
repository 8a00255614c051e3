// The colour bar's small dialogs: a swatch's name, a slider's value, an HTML colour and the
// question whether loaded swatches replace or follow the list.
#pragma once
#include "ui/QvDialog.h"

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
