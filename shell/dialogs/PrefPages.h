// The preferences sheet and its eight pages. Each page holds one member per value it edits;
// the Preferences command fills them from the settings before the sheet runs and reads them
// back after OK (shell/dialogs/Preferences.h). Cancel leaves the settings alone.
#pragma once
#include "ui/ColorButton.h"
#include "ui/QvPropertySheet.h"
#include <vector>

class CPropPageGeneral : public CQvPropertyPage {
    DECLARE_DYNCREATE(CPropPageGeneral)
public:
    CPropPageGeneral();

    int m_newIcoDocAtStartup = 0;
    int m_newFileBrowserAtStartup = 0;
    int m_showStartupWindow = 0;
    int m_showWarnTypes = 0;
    int m_showWarnComponents = 0;
    int m_showSplashScreen = 0;
    int m_displayOnlineUpdateNotification = 0;
    int m_chooseInitialIconSystem = 0;
    int m_chooseInitialWinIconFormat = 0;
    int m_chooseInitialMacIconFormat = 0;
    int m_maximizeOnOpen = 0;
    int m_showTransferOptions = 0;
    int m_iconOverlayType = 0;
    int m_appLanguage = 0;   // the language code; kept when the list offers no entry for it

    // The languages offered, in step: "<Automatic>" (0) and "English (default)" (1), then each
    // code 2 to 28 whose module exists in the program folder. Built when the page is made.
    CStringArray m_languageNames;
    std::vector<int> m_languageCodes;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CPropPageEditor : public CQvPropertyPage {
    DECLARE_DYNCREATE(CPropPageEditor)
public:
    CPropPageEditor();
    ~CPropPageEditor() override;

    int m_transparencyStyle = 0;
    int m_transparencyColorSheme = 0;
    COLORREF m_transparentColor1A = 0;
    COLORREF m_transparentColor2A = 0;
    int m_gridStyle = 0;
    COLORREF m_gridColorA = 0;
    int m_gridStrongerLine = 0;
    int m_gridStrongerPixelCount = 1;
    int m_showPasteOptions = 0;
    int m_showPaletteOptions = 0;
    int m_winExplorerCompatibleOrder = 0;

    // The two colours of a scheme of the colour-scheme list (2-5 and 7-13); FALSE for "Custom",
    // the separator rows and indexes outside the list.
    static BOOL SchemeColors(int index, COLORREF& first, COLORREF& second);
    static BOOL IsSchemeSeparator(int index) { return index == 1 || index == 6; }

    // The 64 x 64 checkerboard the preview tiles (built on first use).
    HBITMAP PreviewBitmap();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void RebuildPreview();
    void UpdateStrongerLineControls();
    void FillSchemeList();
    afx_msg void OnTransparencyStyleChanged();
    afx_msg void OnColorSchemeChanged();
    afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnStrongerLines();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    DECLARE_MESSAGE_MAP()

    CQvColorButton m_color1, m_color2, m_gridColor;
    HBITMAP m_preview = nullptr;

private:
    void DrawPreview(const DRAWITEMSTRUCT& item);
    void DrawSchemeItem(const DRAWITEMSTRUCT& item);
};

class CPropPageInterface : public CQvPropertyPage {
    DECLARE_DYNCREATE(CPropPageInterface)
public:
    CPropPageInterface();

    int m_showIcoToolBar = 0;
    int m_showIclToolBar = 0;
    int m_showExeToolBar = 0;
    int m_showExplorerToolBar = 0;
    int m_showSearchToolBar = 0;
    int m_showImageToolBar = 0;
    int m_showCoolBarToolbar = 0;
    int m_showCoolBarRecents = 0;
    int m_coolBarText = 0;
    int m_darkModeOption = 0;
    COLORREF m_fullScreenColor = 0;
    COLORREF m_backgroundColor = 0;
    COLORREF m_previewColor = 0;

    // Refills the main window's recently-used lists after the list was emptied; null for none.
    void (*m_refreshRecentLists)() = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateEmptyRecentsButton();
    afx_msg void OnEmptyRecents();
    DECLARE_MESSAGE_MAP()

    CQvColorButton m_fullScreenButton, m_backgroundButton, m_previewButton;
};

class CPropPageMediaFilesVista : public CQvPropertyPage {
    DECLARE_DYNCREATE(CPropPageMediaFilesVista)
public:
    CPropPageMediaFilesVista();

protected:
    afx_msg void OnSetFileAssociations();
    DECLARE_MESSAGE_MAP()
};

class CPropPageLibrarian : public CQvPropertyPage {
    DECLARE_DYNCREATE(CPropPageLibrarian)
public:
    CPropPageLibrarian();

    CString m_librarianLocation;
    int m_librarianAskDeletion = 0;
    int m_librarianConfirmSave = 0;
    int m_librarianItemInformation = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

class CPropPageImage : public CQvPropertyPage {
    DECLARE_DYNCREATE(CPropPageImage)
public:
    CPropPageImage();

    int m_defaultImageEditionWindowType = 0;
    int m_defaultImageSize = 0;
    int m_jpegQuality = 80;
    int m_defaultWmfCX = 512;
    int m_defaultWmfCY = 512;
    int m_photoCDSize = 0;
    int m_saveBmp32V4Header = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CPropPageTemporary : public CQvPropertyPage {
    DECLARE_DYNCREATE(CPropPageTemporary)
public:
    CPropPageTemporary();

    int m_useTempFiles = 0;
    int m_tempSpaceIndex = 0;   // the slider: TempSpace - 1
    int m_excludeTempFilesRemovable = 0;
    int m_excludeTempFilesNetwork = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateDependentControls();
    afx_msg void OnUseTempFiles();
    afx_msg void OnDeleteFiles();
    DECLARE_MESSAGE_MAP()
};

class CPropPageInternet : public CQvPropertyPage {
    DECLARE_DYNCREATE(CPropPageInternet)
public:
    CPropPageInternet();

    int m_useProxyAuthentication = 0;
    CString m_login;
    CString m_password;   // shown only as hidden characters

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateDependentControls();
    afx_msg void OnUseProxy();
    DECLARE_MESSAGE_MAP()
};

class CPrefsPropertySheet : public CQvPropertySheet {
    DECLARE_DYNAMIC(CPrefsPropertySheet)
public:
    // The sheet with its eight pages, opening on the page active at the last OK of the run.
    CPrefsPropertySheet();

    CPropPageGeneral m_general;
    CPropPageEditor m_editor;
    CPropPageInterface m_interface;
    CPropPageMediaFilesVista m_associations;
    CPropPageLibrarian m_librarian;
    CPropPageImage m_image;
    CPropPageTemporary m_temporary;
    CPropPageInternet m_internet;

    // The index of the page that was active when OK was last pressed in this run (0 at start).
    static int s_startPage;

    // The window that owns the sheet while it runs (null: the application's main window).
    void SetOwner(CWnd* owner) { m_pParentWnd = owner; }

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    void ApplyDarkTheme();
};

// Deletes the cache files (8 hexadecimal digits and "_" ...) in the 37 sub-folders "0".."9",
// "@", "A".."Z" of the preview cache folder; nothing unless the folder is absolute and exists.
// Folders and other files stay; files that cannot be deleted are skipped. Returns the number
// of files deleted.
int DeletePreviewCacheFiles(const CString& folder);
