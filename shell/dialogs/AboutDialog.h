// The about box (command 57664): the product name and version, links to the maker's pages and
// "Check for Update...", which ends the box so that the update check can run.
#pragma once
#include "ui/QvDialog.h"

class CAboutDlg : public CQvDialog {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // The address a link of the maker's pages opens (a setting; empty while none is set).
    CString LinkAddress(int id) const;
    // Each link is enabled only while it has something to open.
    void EnableLinks();

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnCheckForUpdate();
    afx_msg void OnLink(UINT id);
    DECLARE_MESSAGE_MAP()
};

// The version line as the box shows it: every " - " of the template's text becomes
// " (64-Bit) - " (the program is a 64-bit build).
CString AboutVersionLine(const CString& templateText);

// Command 57664: shows the about box modally; when it ends with "Check for Update..." posts the
// command "Check for Updates..." (33033) to the main window. The box's result.
INT_PTR RunAboutBox(CWnd* mainWindow);
