// CWinApp: the application object. This part holds the application's identity, its profile
// (the settings in the registry under HKEY_CURRENT_USER\Software\<registry key>\<profile
// name>, set up by SetRegistryKey) and the hooks of its life; the message loop and the idle
// pass (Run, OnIdle, PreTranslateMessage) are defined with the window classes.
//
// Profile values: integers are REG_DWORD, strings REG_SZ, binary blocks REG_BINARY, each a
// value named by its entry in the key of its section. A missing value or one of another type
// reads as the default. Writes return FALSE on failure and callers may ignore it. Without a
// registry key the profile is the INI file named by m_pszProfileName.
#pragma once
#include <windows.h>
#include <commdlg.h>
#include "fx/Object.h"
#include "fx/FxString.h"
#include "fx/Thread.h"
#include "fx/Collections.h"
#include <vector>

class CRecentFileList;
class CDocument;
class CDocTemplate;
class CPrintDialog;
class CCmdUI;

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The application's name; null takes the program file's name without extension.
    explicit CWinApp(LPCWSTR lpszAppName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;
    // The idle pass's update of the command user interface: the main window and every framework
    // window in it enable, check and label their controls, when the main window is shown.
    void UpdateCommandUI();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Shows a framework message (AfxMessageBox); the program routes it to its own message box.
    virtual int DoMessageBox(LPCWSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // Keeps the profile in the registry under Software\<lpszRegistryKey>\<application name>.
    void SetRegistryKey(LPCWSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // Keys opened (and created when missing) for reading and writing; the caller closes them.
    // Null without a registry key or on failure.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCWSTR lpszSection);

    UINT GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue);
    CString GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault = nullptr);
    // A null entry deletes the whole section; a null value deletes the entry.
    BOOL WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue);
    // On success *ppData is a new[] block of *pBytes bytes that the caller delete[]s.
    BOOL GetProfileBinary(LPCWSTR lpszSection, LPCWSTR lpszEntry, BYTE** ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // ----- recent files and standard settings
    // Makes the standard recent-file list (section "Recent File List", entries "File%d",
    // nMaxMRU entries, commands from ID_FILE_MRU_FIRST) and reads it, and reads the number of
    // print preview pages ("Settings"/"PreviewPages"). No list with nMaxMRU 0.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    // Writes the standard list back (ExitInstance calls it).
    void SaveStdProfileSettings();
    // Puts a path first in the standard list, when there is one.
    virtual void AddToRecentFileList(LPCWSTR lpszPathName);
    // Opens a document (the program decides how); the framework's recent-file commands and
    // dropped files come here. This base opens nothing.
    virtual CDocument* OpenDocumentFile(LPCWSTR lpszFileName);

    CRecentFileList* m_pRecentFileList = nullptr;
    UINT m_nNumPreviewPages = 0;   // 0: the preview decides

    // ----- document templates and documents
    // Adds a template (the application owns and deletes it), in the order the program counts
    // them.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    int GetDocTemplateCount() const { return static_cast<int>(m_templateList.size()); }
    int GetOpenDocumentCount() const;
    // Asks every modified document whether to save it; FALSE when the user cancelled (or a
    // save failed): nothing may close then.
    virtual BOOL SaveAllModified();
    // Closes every document of every template; bEndSession: Windows is ending.
    void CloseAllDocuments(BOOL bEndSession);

    // ----- printing
    // The printer the program prints to: the one chosen in Printer Setup, else the system's
    // default. FALSE when there is none.
    BOOL GetPrinterDeviceDefaults(PRINTDLGW* pPrintDlg);
    // Shows the print dialog with the program's printer and keeps the printer chosen.
    virtual INT_PTR DoPrintDialog(CPrintDialog* pPD);
    // A device context of the program's printer, or null; the caller deletes it.
    HDC CreatePrinterDC();
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;

    // ----- help
    // Shows help: a topic (HELP_CONTEXT with its id) or the contents. The program replaces it.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    LPCWSTR m_pszHelpFilePath = nullptr;

    // ----- standard commands a program maps in its own message map
    afx_msg void OnFileNew();         // the first template's new document
    afx_msg void OnFileOpen();        // the open dialog, then OpenDocumentFile
    afx_msg void OnFilePrintSetup();  // ID_FILE_PRINT_SETUP: the printer setup dialog
    afx_msg void OnAppExit();

    HINSTANCE m_hInstance = nullptr;
    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_pszExeName = nullptr;
    LPCWSTR m_pszRegistryKey = nullptr;
    LPCWSTR m_pszProfileName = nullptr;
    LPWSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

protected:
    // the standard list's menu items and commands
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    DECLARE_MESSAGE_MAP()

    std::vector<CDocTemplate*> m_templateList;

private:
    BOOL ReadValue(LPCWSTR lpszSection, LPCWSTR lpszEntry, DWORD& type, std::vector<BYTE>& data);
    CString SectionPath(LPCWSTR lpszSection) const;

    CString m_strAppName, m_strExeName, m_strRegistryKey, m_strProfileName;
};

namespace fxinternal {
extern CWinApp* theApp;   // set by the CWinApp constructor
}

// The application object (the one CWinApp alive), or null.
CWinApp* AfxGetApp();
// The main window of the calling thread, else of the application.
CWnd* AfxGetMainWnd();
