// The questions of the open routine: what to do with a picture the image host sent, which icon
// type to make of it, whether to open a detected strip as a strip, in which window to open an
// image, whether to create a missing icon file, and whether to open a cursor library in the
// external cursor editor.
#pragma once
#include "ui/QvDialog.h"

// 0 new icon project, 1 new image document, 2 paste into the current icon (disabled when the
// active view cannot take it).
class CDialAskTransferFromPhotoshopOptions : public CQvDialog {
public:
    explicit CDialAskTransferFromPhotoshopOptions(CWnd* parent = nullptr);
    int m_choice = 0;
    BOOL m_doNotPrompt = FALSE;
    BOOL m_pastePossible = FALSE;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// 0 Windows icon project, 1 Mac icon project.
class CDialAskTransferFromPhotoshopIconType : public CQvDialog {
public:
    explicit CDialAskTransferFromPhotoshopIconType(CWnd* parent = nullptr);
    int m_type = 0;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// IDOK "Yes, open as Image Strip", IDCANCEL "No".
class DialAskOpenImageStrip : public CQvDialog {
public:
    explicit DialAskOpenImageStrip(CWnd* parent = nullptr);
    CString m_path;
    BOOL m_doNotPrompt = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
};

// 0 image editor, 1 image viewer.
class CDialAskOpenBitmapWindowType : public CQvDialog {
public:
    explicit CDialAskOpenBitmapWindowType(CWnd* parent = nullptr);
    int m_type = 0;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// IDOK " Yes ", 5148 " No ".
class CDialAskToCreateDoc : public CQvDialog {
public:
    explicit CDialAskToCreateDoc(CWnd* parent = nullptr);
    CString m_path;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};

// IDOK "Yes", IDCANCEL "No".
class CDialAskForCulEdition : public CQvDialog {
public:
    explicit CDialAskForCulEdition(CWnd* parent = nullptr);
    BOOL m_doNotPrompt = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
};
