/*
 * Moves search criteria between dialog controls and public members, which the caller fills before
 * DoModal and reads after IDOK. DoDataExchange does the work in both directions: on loading it
 * fills the lists before it selects in them, on saving it reads and checks the entries. The Browse
 * handlers save the controls first, then ask BrowseForSearchFolder and write the chosen folder
 * straight into the edit. That function and its replaceable g_browser pointer are shared by the
 * computer and the Librarian dialog.
 */
#include "search/SearchDialogs.h"
#include "common/PathUtils.h"
#include "common/SystemInfo.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "resources/searches_ids.h"
#include <commctrl.h>
#include <shlobj.h>

namespace {

// Null means the shell's browser; otherwise this function answers every BrowseForSearchFolder
// call.
SearchFolderBrowser g_browser = nullptr;

// Limit for the text fields that go through DDX_LimitedText; the look-in path is exchanged without
// it.
const int kMaxTextChars = 100;

void EnsureDateControls()
{
    // Registers the date picker's window class. A dialog template naming an unregistered class
    // cannot be created, so this has to run before the dialog's window is made.
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&init);
}

// Seconds since 1970 (UTC) and the local date and time a date picker shows.
BOOL SecondsToLocalTime(int64_t seconds, SYSTEMTIME& local)
{
    ULARGE_INTEGER ticks;
    // A FILETIME counts 100-nanosecond ticks from 1601, and 11644473600 is the number of seconds
    // from there to 1970. So 0 seconds becomes 116444736000000000 ticks.
    ticks.QuadPart = static_cast<ULONGLONG>(seconds + 11644473600LL) * 10000000ULL;
    FILETIME utc = {ticks.LowPart, ticks.HighPart}, localFile;
    return ::FileTimeToLocalFileTime(&utc, &localFile) && ::FileTimeToSystemTime(&localFile, &local);
}

// Reverses SecondsToLocalTime; seconds is left untouched when a conversion fails.
BOOL LocalTimeToSeconds(const SYSTEMTIME& local, int64_t& seconds)
{
    FILETIME localFile, utc;
    if (!::SystemTimeToFileTime(&local, &localFile) || !::LocalFileTimeToFileTime(&localFile, &utc)) return FALSE;
    ULARGE_INTEGER ticks;
    ticks.LowPart = utc.dwLowDateTime;
    ticks.HighPart = utc.dwHighDateTime;
    // The division drops fractions of a second before the shift back to 1970.
    seconds = static_cast<int64_t>(ticks.QuadPart / 10000000ULL) - 11644473600LL;
    return TRUE;
}

// A date picker's value: the date and the time of day it was set with.
void DDX_DatePicker(CDataExchange* pDX, int id, int64_t& seconds)
{
    HWND picker = pDX->PrepareCtrl(id);
    SYSTEMTIME local = {};
    if (pDX->m_bSaveAndValidate) {
        // When the picker reports no valid date, seconds keeps the value it had.
        if (::SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&local)) == GDT_VALID)
            LocalTimeToSeconds(local, seconds);
    } else if (SecondsToLocalTime(seconds, local)) {
        ::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&local));
    }
}

void DDX_LimitedText(CDataExchange* pDX, int id, CString& value)
{
    DDX_Text(pDX, id, value);
    DDV_MaxChars(pDX, value, kMaxTextChars);
}

// Expects a path without a trailing backslash; SetLookIn strips it first.
CString LastComponent(const CString& path)
{
    CString folder, name;
    SplitPath(path.GetString(), folder, name);
    return name;
}

// "C:\Icons\\" becomes "C:\Icons". The length test keeps at least one character, so a lone
// backslash stays and an empty path is never indexed.
CString WithoutTrailingBackslashes(CString path)
{
    while (path.GetLength() > 1 && path[path.GetLength() - 1] == u'\\') path = path.Left(path.GetLength() - 1);
    return path;
}

}  // namespace

// ------------------------------------------------------------------------------- folder browser

BOOL BrowseForSearchFolder(HWND owner, const CString& root, const CString& title, const CString& preselect,
                           BOOL newStyle, CString& folder)
{
    if (g_browser) return g_browser(owner, root, title, preselect, newStyle, folder);
    PIDLIST_ABSOLUTE rootList = nullptr;
    // An empty root, or one the shell cannot parse, leaves the list null, and the browser then
    // starts at the desktop.
    if (!root.IsEmpty() && FAILED(::SHParseDisplayName(root.GetString(), nullptr, &rootList, 0, nullptr))) rootList = nullptr;
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.pidlRoot = rootList;
    info.lpszTitle = title.GetString();
    info.ulFlags = BIF_RETURNONLYFSDIRS | (newStyle ? (BIF_EDITBOX | BIF_NEWDIALOGSTYLE) : 0);
    if (!preselect.IsEmpty()) {
        // The callback receives a pointer into preselect's own buffer. That holds because
        // SHBrowseForFolderW returns only after the window has closed, while preselect still
        // exists.
        info.lpfn = BrowseFolderInitCallback;
        info.lParam = reinterpret_cast<LPARAM>(preselect.GetString());
    }
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&info);
    BOOL ok = FALSE;
    // Null means the user cancelled. A chosen item without a file-system path also gives FALSE,
    // and in both cases folder keeps its old content. The ID lists belong to the caller and are
    // released here.
    if (chosen) {
        WCHAR path[MAX_PATH] = {};
        if (::SHGetPathFromIDListW(chosen, path) && path[0]) {
            folder = path;
            ok = TRUE;
        }
        ::CoTaskMemFree(chosen);
    }
    if (rootList) ::CoTaskMemFree(rootList);
    return ok;
}

SearchFolderBrowser SetSearchFolderBrowser(SearchFolderBrowser browser)
{
    SearchFolderBrowser previous = g_browser;
    g_browser = browser;
    return previous;
}

// ------------------------------------------------------------------------------ computer search

CDialSearchComputer::CDialSearchComputer(CWnd* parent) : CQvDialog(IDD_SEARCH_COMPUTER, parent)
{
    // Done in the constructor, which is before DoModal can create the pickers.
    EnsureDateControls();
}

void CDialSearchComputer::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // The lists are filled only when loading, and ahead of DDX_CBIndex, which can select an entry
    // only if it is already there.
    if (!pDX->m_bSaveAndValidate) {
        FillComboFromStringIds(IDC_SEARCH_TYPE, IDS_SEARCH_TYPE_ITEMS, 1);
        FillComboFromStringIds(IDC_SEARCH_SIZE_MODE, IDS_SEARCH_SIZE_MODES, 1);
    }
    DDX_LimitedText(pDX, IDC_SEARCH_PATTERN, m_pattern);
    DDX_CBIndex(pDX, IDC_SEARCH_TYPE, m_fileType);
    DDX_Text(pDX, IDC_SEARCH_LOOK_IN, m_lookIn);
    DDX_Check(pDX, IDC_SEARCH_SUBFOLDERS, m_includeSubfolders);
    DDX_Check(pDX, IDC_SEARCH_USE_DATE, m_useDate);
    DDX_DatePicker(pDX, IDC_SEARCH_DATE_FROM, m_dateFrom);
    DDX_DatePicker(pDX, IDC_SEARCH_DATE_TO, m_dateTo);
    DDX_Check(pDX, IDC_SEARCH_USE_SIZE, m_useSize);
    DDX_CBIndex(pDX, IDC_SEARCH_SIZE_MODE, m_sizeMode);
    DDX_Text(pDX, IDC_SEARCH_SIZE_KB, m_sizeKB);
    // Comes last because it follows m_useDate and m_useSize, not the boxes themselves.
    if (!pDX->m_bSaveAndValidate) EnableDateSizeControls();
}

void CDialSearchComputer::EnableDateSizeControls()
{
    static const int kDateIds[] = {IDC_SEARCH_DATE_FROM_LABEL, IDC_SEARCH_DATE_FROM, IDC_SEARCH_DATE_TO_LABEL,
                                   IDC_SEARCH_DATE_TO};
    static const int kSizeIds[] = {IDC_SEARCH_SIZE_MODE, IDC_SEARCH_SIZE_KB, IDC_SEARCH_KB_LABEL};
    for (int id : kDateIds)
        if (HWND w = ::GetDlgItem(m_hWnd, id)) EnableControl(w, m_useDate != 0);
    for (int id : kSizeIds)
        if (HWND w = ::GetDlgItem(m_hWnd, id)) EnableControl(w, m_useSize != 0);
}

BOOL CDialSearchComputer::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_SEARCH_USE_DATE:
        case IDC_SEARCH_USE_SIZE:
            OnDateOrSizeCheck();
            return TRUE;
        case IDC_SEARCH_BROWSE:
            OnBrowse();
            return TRUE;
        default:
            break;
        }
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

void CDialSearchComputer::OnOK()
{
    if (!UpdateData(TRUE)) return;   // a check failed: the dialog stays, on the faulty control
    // The members now hold the checked entries and the window still exists. RunFindInComputer uses
    // this moment to start its worker; EndDialog then lets DoModal return.
    if (m_onAccept) m_onAccept(*this);
    EndDialog(IDOK);
}

void CDialSearchComputer::OnDateOrSizeCheck()
{
    // The result is not tested: both boxes are exchanged before the size edit, so their members
    // are up to date even if the KB text is refused.
    UpdateData(TRUE);
    EnableDateSizeControls();
}

void CDialSearchComputer::OnBrowse()
{
    if (!UpdateData(TRUE)) return;
    CString folder;
    if (!BrowseForSearchFolder(m_hWnd, CString(), AfxLoadText(IDS_SEARCH_PICK_FOLDER), CString(), FALSE, folder)) return;
    // Only the edit is written. A full UpdateData(FALSE) would run the loading pass again and
    // refill the combo lists.
    m_lookIn = folder;
    HWND edit = ::GetDlgItem(m_hWnd, IDC_SEARCH_LOOK_IN);
    if (!edit) return;
    ::SetWindowTextW(edit, m_lookIn.GetString());
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

// ----------------------------------------------------------------------------- librarian search

CDialSearchLibrarian::CDialSearchLibrarian(CWnd* parent) : CQvDialog(IDD_SEARCH_LIBRARIAN, parent) {}

BOOL CDialSearchLibrarian::OnInitDialog()
{
    // Has to precede the base class call, which loads the controls: m_lookInName must be ready by
    // then.
    SetLookIn(m_lookIn);
    return CQvDialog::OnInitDialog();
}

// Keeps the pair in step: "C:\Icons\Apps\" gives m_lookIn "C:\Icons\Apps" and m_lookInName "Apps".
void CDialSearchLibrarian::SetLookIn(const CString& folder)
{
    m_lookIn = WithoutTrailingBackslashes(folder);
    m_lookInName = LastComponent(m_lookIn);
}

void CDialSearchLibrarian::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) FillComboFromStringIds(IDC_SEARCH_TYPE, IDS_SEARCH_TYPE_ITEMS, 1);
    DDX_LimitedText(pDX, IDC_SEARCH_AUTHOR, m_author);
    DDX_LimitedText(pDX, IDC_SEARCH_DESCRIPTION, m_description);
    DDX_LimitedText(pDX, IDC_SEARCH_KEYWORD, m_keyword);
    DDX_LimitedText(pDX, IDC_SEARCH_PATTERN, m_name);
    DDX_CBIndex(pDX, IDC_SEARCH_TYPE, m_fileType);
    // Only the short name passes through the control. Saving never touches m_lookIn, which changes
    // through SetLookIn alone, so callers must read the full path from there.
    DDX_Text(pDX, IDC_SEARCH_LOOK_IN, m_lookInName);
    DDX_Check(pDX, IDC_SEARCH_SUBFOLDERS, m_includeSubfolders);
}

BOOL CDialSearchLibrarian::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_SEARCH_BROWSE) {
        OnBrowse();
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

void CDialSearchLibrarian::OnBrowse()
{
    // A failed check ends the browse before the folder window appears.
    if (!UpdateData(TRUE)) return;
    CString folder;
    // rooted at the Librarian: no folder outside it can be chosen
    if (!BrowseForSearchFolder(m_hWnd, g_librarianFolder, AfxLoadText(IDS_SEARCH_PICK_FOLDER), m_lookIn, TRUE, folder))
        return;
    SetLookIn(folder);
    if (HWND edit = ::GetDlgItem(m_hWnd, IDC_SEARCH_LOOK_IN)) ::SetWindowTextW(edit, m_lookInName.GetString());
}

// ------------------------------------------------------------------------------ Internet search

CDialSearchInternet::CDialSearchInternet(CWnd* parent) : CQvDialog(IDD_SEARCH_INTERNET, parent) {}

void CDialSearchInternet::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_LimitedText(pDX, IDC_SEARCH_PATTERN, m_query);
    // The member is the zero-based position in the radio group, so the buttons must stand in the
    // order of the engine numbers MakeImageSearchUrl uses. With no button chosen the value is -1,
    // for which that function returns an empty address.
    DDX_Radio(pDX, IDC_SEARCH_ENGINE_0, m_engine);
}
