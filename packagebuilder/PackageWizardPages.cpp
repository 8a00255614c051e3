/*
 * Shows the wizard's pages and moves their values between the controls and the shared
 * PackageWizardData. Opening a page fills its controls through DoDataExchange; Next and Previous
 * run the same function in the other direction and then end the dialog with the button's id, which
 * RunWizardPages uses to pick the following page. Each page handles its own buttons first and
 * passes other commands to its base class. Files and the default agreement are loaded into the
 * edit control only, so the data changes when the page is left with Next or Previous. Whether the
 * values make sense is checked outside the pages, after they close.
 */
#include "packagebuilder/PackageWizardPages.h"

#include "common/PathUtils.h"
#include "common/Qvzb.h"
#include "fx/FileDialog.h"
#include "fx/WinApp.h"
#include "packagebuilder/PackageTexts.h"
#include "resources/packagebuilder_ids.h"
#include "resources/download_ids.h"
#include "shell/SettingsStore.h"
#include "ui/MessageBox.h"

#include <shlobj.h>

namespace {

// What a loaded text may hold at most (characters).
constexpr int kMaxTextFileChars = 32768;

// Reads what the control holds at this moment, including typing that has not reached the data yet.
// A missing control gives an empty text.
CString EditText(HWND dialog, int id)
{
    HWND edit = ::GetDlgItem(dialog, id);
    if (!edit) return CString();
    const int length = ::GetWindowTextLengthW(edit);
    CString text;
    if (length > 0) {
        ::GetWindowTextW(edit, text.GetBufferSetLength(length + 1), length + 1);
        // The buffer was made one character longer for the terminator; this call sets the length
        // back to the text actually copied.
        text.ReleaseBuffer();
    }
    return text;
}

// The limit applies to typing and pasting only. A longer text set by the program is kept whole.
void LimitEdit(HWND dialog, int id, int characters)
{
    ::SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, characters, 0);
}

// The documents folder the text buttons and the location fall back to, without its backslash.
CString DocumentsFolderForDialogs()
{
    CString folder = GetDocumentsFolder();
    // Same rule as in LoadPackageSettings: a drive root of three characters keeps its backslash.
    if (folder.GetLength() > 3 && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

} // namespace

// ----------------------------------------------------------------------------- base

CWizCompilerPage::CWizCompilerPage(UINT templateId, PackageWizardData& data, CWnd* parent)
    : CQvDialog(templateId, parent), m_data(data)
{
}

BOOL CWizCompilerPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if ((id == IDC_WIZ_NEXT || id == IDC_WIZ_PREVIOUS) && HIWORD(wParam) == BN_CLICKED) {
        // UpdateData(TRUE) runs the page's DoDataExchange in the storing direction, and if it
        // fails the page stays open. Previous stores as well, so going back loses no typing.
        // Cancel does not come through here and leaves the data as it was.
        if (UpdateData(TRUE)) EndDialog(id);
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

// ----------------------------------------------------------------------------- page 1

CWizCompilerInstallLocation::CWizCompilerInstallLocation(PackageWizardData& data, CWnd* parent)
    : CWizCompilerPage(IDD_WIZ_INSTALL_LOCATION, data, parent)
{
}

CWizCompilerInstallLocation::~CWizCompilerInstallLocation() = default;

void CWizCompilerInstallLocation::DoDataExchange(CDataExchange* pDX)
{
    CWizCompilerPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WIZ_LOCATION, m_data.location);
    DDX_Text(pDX, IDC_WIZ_FILENAME, m_data.fileName);
    // This function serves both directions; the limits are needed only when the page is filled.
    if (!pDX->m_bSaveAndValidate) {
        LimitEdit(m_hWnd, IDC_WIZ_LOCATION, MAX_PATH);
        LimitEdit(m_hWnd, IDC_WIZ_FILENAME, MAX_PATH);
    }
}

BOOL CWizCompilerInstallLocation::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_WIZ_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return CWizCompilerPage::OnCommand(wParam, lParam);
}

// The chosen folder goes into the edit control only; the data receives it with Next.
void CWizCompilerInstallLocation::OnBrowse()
{
    CString title;
    title.LoadString(IDS_CHOOSE_DESTINATION_FOLDER);
    WCHAR name[MAX_PATH] = {};
    BROWSEINFOW info = {};
    info.hwndOwner = m_hWnd;
    info.pszDisplayName = name;
    info.lpszTitle = title;
    // Restricts the choice to folders of the file system, since others have no path to write to.
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
    // Null means that the user cancelled, and the edit keeps its text.
    if (!chosen) return;
    WCHAR path[MAX_PATH] = {};
    const BOOL ok = SHGetPathFromIDListW(chosen, path);
    // The caller owns the returned item list. It is freed before the result is tested, so both
    // ways out release it.
    CoTaskMemFree(chosen);
    if (!ok) return;
    HWND edit = ::GetDlgItem(m_hWnd, IDC_WIZ_LOCATION);
    ::SetWindowTextW(edit, path);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

// ----------------------------------------------------------------------------- page 2

CWizCompilerInstallInfo::CWizCompilerInstallInfo(PackageWizardData& data, CWnd* parent)
    : CWizCompilerPage(IDD_WIZ_INSTALL_INFO, data, parent)
{
}

CWizCompilerInstallInfo::~CWizCompilerInstallInfo() = default;

// An empty title is not refused here but in PageChecks::AfterInfo, which runs only after Next, so
// Previous works with an empty title too.
void CWizCompilerInstallInfo::DoDataExchange(CDataExchange* pDX)
{
    CWizCompilerPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WIZ_TITLE, m_data.title);
    DDX_Text(pDX, IDC_WIZ_COPYRIGHT, m_data.copyright);
    DDX_Text(pDX, IDC_WIZ_AUTHOR, m_data.author);
    DDX_Text(pDX, IDC_WIZ_WEB, m_data.web);
    DDX_Text(pDX, IDC_WIZ_COMMENT, m_data.comment);
    if (!pDX->m_bSaveAndValidate) {
        LimitEdit(m_hWnd, IDC_WIZ_TITLE, 80);
        LimitEdit(m_hWnd, IDC_WIZ_COPYRIGHT, 128);
        LimitEdit(m_hWnd, IDC_WIZ_AUTHOR, 128);
        LimitEdit(m_hWnd, IDC_WIZ_WEB, 256);
        LimitEdit(m_hWnd, IDC_WIZ_COMMENT, 1024);
    }
}

BOOL CWizCompilerInstallInfo::PreTranslateMessage(MSG* pMsg)
{
    // The key is caught before the edit control sees it, and only when the comment has the focus.
    // The bit 0x8000 of GetKeyState says that Ctrl is held down; the lowest bit is just the toggle
    // state.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && (::GetKeyState(VK_CONTROL) & 0x8000) &&
        pMsg->hwnd == ::GetDlgItem(m_hWnd, IDC_WIZ_COMMENT)) {
        ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_WIZ_NEXT, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDC_WIZ_NEXT)));
        return TRUE;
    }
    return CWizCompilerPage::PreTranslateMessage(pMsg);
}

// ----------------------------------------------------------------------------- pages 3 and 4

CWizCompilerTextPage::CWizCompilerTextPage(UINT templateId, const Texts& texts, int& flag, CString& text,
                                           PackageWizardData& data, CWnd* parent)
    : CWizCompilerPage(templateId, data, parent), m_texts(texts), m_flag(flag), m_text(text)
{
}

// m_flag and m_text are references into PackageWizardData, chosen by the derived page, so storing
// here writes infoFlag and infoText on page 3, licenceFlag and licenceText on page 4.
void CWizCompilerTextPage::DoDataExchange(CDataExchange* pDX)
{
    CWizCompilerPage::DoDataExchange(pDX);
    DDX_Check(pDX, m_texts.flagId, m_flag);
    DDX_Text(pDX, IDC_WIZ_TEXT, m_text);
    if (!pDX->m_bSaveAndValidate) {
        // 0x100000 is 1,048,576 characters, far above the 32,768 at which reading a file stops, so
        // a loaded text can still be extended by hand.
        LimitEdit(m_hWnd, IDC_WIZ_TEXT, 0x100000);
        // Has to follow DDX_Check, because it reads the state of the box from the control.
        EnableTextControls();
    }
}

BOOL CWizCompilerTextPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        if (id == m_texts.flagId) {
            EnableTextControls();
            return TRUE;
        }
        if (id == IDC_WIZ_LOAD_TEXT) {
            OnLoadText();
            return TRUE;
        }
        if (id == IDC_WIZ_SAVE_TEXT) {
            OnSaveText();
            return TRUE;
        }
    }
    return CWizCompilerPage::OnCommand(wParam, lParam);
}

void CWizCompilerTextPage::EnableTextControls()
{
    // Asks the control and not m_flag, which changes only when the page is stored. Clearing the
    // box disables the text but does not delete it.
    const BOOL on = ::IsDlgButtonChecked(m_hWnd, m_texts.flagId) == BST_CHECKED;
    // The two text pages share this list; a control that a page's dialog does not have is skipped.
    for (int id : {IDC_WIZ_TEXT, IDC_WIZ_LOAD_TEXT, IDC_WIZ_SAVE_TEXT, IDC_WIZ_LOAD_DEFAULT})
        if (HWND control = ::GetDlgItem(m_hWnd, id)) EnableControl(control, on);
}

CString CWizCompilerTextPage::ChooseTextFile(bool open)
{
    CWinApp* app = AfxGetApp();
    // Each page remembers its folder under its own key, so the information and licence texts can
    // be kept in different places.
    CString folder = app ? app->GetProfileString(u"folders", m_texts.folderKey, u"") : CString();
    if (folder.IsEmpty()) folder = DocumentsFolderForDialogs();
    WCHAR previous[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ::SetCurrentDirectoryW(folder);

    CString filter, title;
    filter.LoadString(IDS_TEXT_FILE_FILTER);
    title.LoadString(open ? m_texts.openTitle : m_texts.saveTitle);
    DWORD flags = OFN_HIDEREADONLY;
    // A page with saveNeedsExistingFile set gets this flag in its save dialog too, together with
    // the overwrite question; otherwise a new name may be typed when saving.
    if (open || m_texts.saveNeedsExistingFile) flags |= OFN_FILEMUSTEXIST;
    if (!open) flags |= OFN_OVERWRITEPROMPT;
    CFileDialog dialog(open ? TRUE : FALSE, nullptr, nullptr, flags, filter, this);
    // The structure holds only pointers, so title and folder must stay alive and unchanged until
    // DoModal has returned.
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK) return CString();   // the current folder stays as the dialog left it
    const CString path = dialog.GetPathName();
    // Stored as soon as a file is chosen, before the caller reads or writes it, so the folder is
    // remembered even if that then fails.
    if (app) app->WriteProfileString(u"folders", m_texts.folderKey, GetFolderPart(path));
    ::SetCurrentDirectoryW(previous);
    return path;
}

void CWizCompilerTextPage::OnLoadText()
{
    const CString path = ChooseTextFile(true);
    // An empty path means the dialog was cancelled, which passes without a beep.
    if (!path.IsEmpty()) LoadTextFromFile(path);
}

void CWizCompilerTextPage::OnSaveText()
{
    const CString path = ChooseTextFile(false);
    if (!path.IsEmpty()) SaveTextToFile(path);
}

// Shared by loading a file and loading the default agreement. An empty text can also stand for a
// file that could not be opened, so the user's text is kept and a beep reports it.
void CWizCompilerTextPage::PutTextIntoEdit(const CString& text)
{
    if (text.IsEmpty()) {
        PackageBeep(0xFFFFFFFF);
        return;
    }
    HWND edit = ::GetDlgItem(m_hWnd, IDC_WIZ_TEXT);
    ::SetWindowTextW(edit, text);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, 0);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

void CWizCompilerTextPage::LoadTextFromFile(LPCWSTR path)
{
    PutTextIntoEdit(ReadTextFileAnyEncoding(path, kMaxTextFileChars));
}

bool CWizCompilerTextPage::SaveTextToFile(LPCWSTR path)
{
    // Takes the text from the control and not from m_text, which still holds the state from when
    // the page was opened.
    const bool saved = WriteTextFileUtf8(path, EditText(m_hWnd, IDC_WIZ_TEXT));
    if (!saved) PackageBeep(0xFFFFFFFF);
    return saved;
}

// The base class keeps references to these two fields, so data has to outlive the page, as it does
// in RunWizardPages. The last value, false, lets the save dialog accept a new file name.
CWizCompilerInstallReadme::CWizCompilerInstallReadme(PackageWizardData& data, CWnd* parent)
    : CWizCompilerTextPage(IDD_WIZ_INSTALL_README,
                           {IDC_WIZ_README_FLAG, u"CurrentOpenReadmeDirectory", IDS_OPEN_INFO_TEXT, IDS_SAVE_INFO_TEXT, false},
                           data.infoFlag, data.infoText, data, parent)
{
}

CWizCompilerInstallReadme::~CWizCompilerInstallReadme() = default;

// Works like page 3 on the licence fields, but with true as the last value, so its save dialog
// asks for an existing file.
CWizCompilerInstallEula::CWizCompilerInstallEula(PackageWizardData& data, CWnd* parent)
    : CWizCompilerTextPage(IDD_WIZ_INSTALL_EULA,
                           {IDC_WIZ_EULA_FLAG, u"CurrentOpenEulaDirectory", IDS_OPEN_EULA_TEXT, IDS_SAVE_EULA_TEXT, true},
                           data.licenceFlag, data.licenceText, data, parent)
{
}

CWizCompilerInstallEula::~CWizCompilerInstallEula() = default;

BOOL CWizCompilerInstallEula::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // This button exists for the licence only, so it is handled here before the shared text page
    // sees the command.
    if (LOWORD(wParam) == IDC_WIZ_LOAD_DEFAULT && HIWORD(wParam) == BN_CLICKED) {
        OnLoadDefault();
        return TRUE;
    }
    return CWizCompilerTextPage::OnCommand(wParam, lParam);
}

void CWizCompilerInstallEula::OnLoadDefault()
{
    // An empty edit is filled without asking; with text in it, any answer but Yes leaves it alone.
    if (::GetWindowTextLengthW(::GetDlgItem(m_hWnd, IDC_WIZ_TEXT)) > 0 &&
        AppMessageBox(IDS_REPLACE_EULA, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    PutTextIntoEdit(LoadTextResource(u"DEFAULTEULA"));
}

// ----------------------------------------------------------------------------- page 5

CWizCompilerInstallReady::CWizCompilerInstallReady(PackageWizardData& data, CWnd* parent)
    : CWizCompilerPage(IDD_WIZ_INSTALL_READY, data, parent)
{
}

CWizCompilerInstallReady::~CWizCompilerInstallReady() = default;

// The summary is built from the data and not from other windows, which works because the earlier
// pages stored their values before they closed.
void CWizCompilerInstallReady::DoDataExchange(CDataExchange* pDX)
{
    CWizCompilerPage::DoDataExchange(pDX);
    // the summary only shows the data: what the user types there is not taken back
    if (!pDX->m_bSaveAndValidate) ::SetDlgItemTextW(m_hWnd, IDC_WIZ_SUMMARY, BuildPackageSummary(m_data));
}

BOOL CWizCompilerInstallReady::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_WIZ_COPYRIGHT_INFO && HIWORD(wParam) == BN_CLICKED) {
        // Opens on top of the page and returns to it; the page does not end, and the data stays as
        // it is.
        CDialCopyrightInfo(this).DoModal();
        return TRUE;
    }
    return CWizCompilerPage::OnCommand(wParam, lParam);
}

// Adds no handling of its own: the dialog template supplies the content and CQvDialog the
// behaviour.
CDialCopyrightInfo::CDialCopyrightInfo(CWnd* parent) : CQvDialog(IDD_COPYRIGHT_INFO, parent) {}
