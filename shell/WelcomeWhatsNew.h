// The what's-new page: after an update, start-up shows once a modal dialog with a local HTML
// page of the data folder in the web-browser control, then deletes the pages. Where the control
// cannot be created the dialog opens without it and without the program's skinned look.
#pragma once
#include "ui/QvDialog.h"

// The page name of an interface language index ("qvwn-Ger" for 5; "qvwn" for English and for
// languages without a page of their own).
CString WhatsNewPageName(int languageIndex);
// The page the dialog shows: dataFolder + name + "-dark" in dark mode + ".htm", else the same
// with "qvwn"; empty when neither exists.
CString FindWhatsNewPage(const CString& dataFolder, int languageIndex, BOOL dark);

class CDialWhatsNew : public CQvDialog {
public:
    explicit CDialWhatsNew(CWnd* parent = nullptr);
    ~CDialWhatsNew() override;

    CString m_dataFolder;   // where the pages are (with a trailing backslash)
    CString m_pagePath;     // the page navigated to, empty when none
    HWND m_browserWindow = nullptr;   // the control's host window, null when it could not be created
    IUnknown* m_browser = nullptr;    // the control

    BOOL OnInitDialog() override;
    // "Print...": the page's print command; nothing without a loaded document.
    BOOL PrintPage();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL CreateBrowser();
    void PlaceBrowser();
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPrint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// Start-up: when dataFolder + "qvwn.htm" exists, shows the dialog modally, then deletes every
// "qvwn*.htm" of the folder. TRUE when the dialog was shown.
BOOL ShowWhatsNewOnce(const CString& dataFolder);
