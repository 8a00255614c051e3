// The option dialogs of the three searches: find in the computer, find in the Librarian and
// find images on the Internet. Each edits its own copy of the criteria; the commands
// (search/SearchCommands.h) copy them in and out.
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include "fx/FxString.h"
#include "ui/QvDialog.h"

// The folder browser of the dialogs' Browse buttons: owner, the root folder (empty: none),
// the title, the folder to pre-select (empty: none). TRUE with the chosen folder in folder.
typedef BOOL (*SearchFolderBrowser)(HWND owner, const CString& root, const CString& title, const CString& preselect,
                                    BOOL newStyle, CString& folder);
// The shell's folder browser (file-system folders only).
BOOL BrowseForSearchFolder(HWND owner, const CString& root, const CString& title, const CString& preselect,
                           BOOL newStyle, CString& folder);
// Test seam: the browser the dialogs use (null: the shell's). Returns the previous one.
SearchFolderBrowser SetSearchFolderBrowser(SearchFolderBrowser browser);

class CDialSearchComputer : public CQvDialog {
public:
    explicit CDialSearchComputer(CWnd* parent = nullptr);

    CString m_pattern;
    int m_fileType = 0;
    CString m_lookIn;
    int m_includeSubfolders = 1;
    int m_useDate = 0;
    int64_t m_dateFrom = 0;   // seconds since 1970-01-01 00:00 UTC
    int64_t m_dateTo = 0;
    int m_useSize = 0;
    int m_sizeMode = 0;
    int m_sizeKB = 0;

    // Called once OK has read the controls, before the dialog goes (empty: nothing): the find
    // command starts the search there, so that it runs while the dialog closes.
    std::function<void(CDialSearchComputer&)> m_onAccept;

    // The date labels and pickers follow the Date box, the size list, edit and label the Size box.
    void EnableDateSizeControls();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnDateOrSizeCheck();
    void OnBrowse();
};

class CDialSearchLibrarian : public CQvDialog {
public:
    explicit CDialSearchLibrarian(CWnd* parent = nullptr);

    CString m_author;
    CString m_description;
    CString m_keyword;
    CString m_name;
    int m_fileType = 0;
    CString m_lookIn;       // full path; the caller sets it
    CString m_lookInName;   // its last component, shown
    int m_includeSubfolders = 1;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnBrowse();
    // lookIn without a trailing backslash, lookInName its last component.
    void SetLookIn(const CString& folder);
};

class CDialSearchInternet : public CQvDialog {
public:
    explicit CDialSearchInternet(CWnd* parent = nullptr);

    CString m_query;
    int m_engine = 0;   // 0 to 3; another value checks no site

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
