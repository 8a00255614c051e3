// The General page: start-up options, the interface language, miscellaneous options and the
// file browser's overlay pictures.
#include "shell/dialogs/PrefPages.h"
#include "fx/Resource.h"
#include "resources/prefs_ids.h"
#include "resources/settings_ids.h"
#include "shell/LanguageModules.h"

IMPLEMENT_DYNCREATE(CPropPageGeneral, CQvPropertyPage)

CPropPageGeneral::CPropPageGeneral() : CQvPropertyPage(IDD_PREF_GENERAL)
{
    // the list is decided once, when the page is made: a language is offered only when its
    // module is in the program folder
    for (int code = 0; code <= 28; ++code) {
        // Codes 0 and 1 need no module and are offered without a test. For the others a missing
        // file or a folder of that name skips the code, so rows and codes can drift apart: with
        // module 2 missing and 3 present, row 2 stands for code 3.
        if (code >= 2) {
            const CString path = GetLanguageDllName(code);
            if (path.IsEmpty()) continue;
            const DWORD attributes = ::GetFileAttributesW(path);
            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        }
        CString name;
        // The name strings must have consecutive ids in the order of the codes; code 5 takes the
        // first id plus 5.
        AfxLoadString(IDS_LANGUAGE_NAME_FIRST + code, name);
        m_languageNames.Add(name);
        m_languageCodes.push_back(code);
    }
}

void CPropPageGeneral::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        FillComboFromStringId(IDC_PREF_OVERLAY, IDS_PREF_OVERLAY_TYPES);
        HWND languages = ::GetDlgItem(m_hWnd, IDC_PREF_LANGUAGE);
        ::SendMessageW(languages, CB_RESETCONTENT, 0, 0);
        // Row i is read back as m_languageCodes[i], so the rows must stay in the order of the
        // array and the list must not sort them.
        for (INT_PTR i = 0; i < m_languageNames.GetSize(); ++i)
            ::SendMessageW(languages, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(m_languageNames[i])));
    }
    DDX_Check(pDX, IDC_PREF_NEW_ICO_DOC, m_newIcoDocAtStartup);
    DDX_Check(pDX, IDC_PREF_NEW_BROWSER, m_newFileBrowserAtStartup);
    DDX_Check(pDX, IDC_PREF_SHOW_STARTUP, m_showStartupWindow);
    DDX_Check(pDX, IDC_PREF_WARN_TYPES, m_showWarnTypes);
    DDX_Check(pDX, IDC_PREF_WARN_COMPONENTS, m_showWarnComponents);
    DDX_Check(pDX, IDC_PREF_SPLASH, m_showSplashScreen);
    DDX_Check(pDX, IDC_PREF_UPDATE_NOTICE, m_displayOnlineUpdateNotification);
    DDX_Check(pDX, IDC_PREF_CHOOSE_SYSTEM, m_chooseInitialIconSystem);
    DDX_Check(pDX, IDC_PREF_CHOOSE_WIN_FORMAT, m_chooseInitialWinIconFormat);
    DDX_Check(pDX, IDC_PREF_CHOOSE_MAC_FORMAT, m_chooseInitialMacIconFormat);
    DDX_Check(pDX, IDC_PREF_MAXIMIZE, m_maximizeOnOpen);
    DDX_Check(pDX, IDC_PREF_TRANSFER_OPTIONS, m_showTransferOptions);
    // Works by row index, so the overlay list had to be filled above before this selects its row.
    DDX_CBIndex(pDX, IDC_PREF_OVERLAY, m_iconOverlayType);

    // the language list exchanges codes: a code without an entry selects nothing and is kept
    HWND languages = ::GetDlgItem(m_hWnd, IDC_PREF_LANGUAGE);
    if (pDX->m_bSaveAndValidate) {
        const LRESULT index = ::SendMessageW(languages, CB_GETCURSEL, 0, 0);
        if (index >= 0 && static_cast<size_t>(index) < m_languageCodes.size()) m_appLanguage = m_languageCodes[index];
    } else {
        // CB_SETCURSEL with -1 clears the selection. On saving, CB_GETCURSEL then gives -1 and the
        // range test leaves m_appLanguage alone, so a setting of 7 whose module is gone is still 7
        // after OK.
        int selected = -1;
        for (size_t i = 0; i < m_languageCodes.size(); ++i)
            if (m_languageCodes[i] == m_appLanguage) selected = static_cast<int>(i);
        ::SendMessageW(languages, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    }
}
