/*
 * Lets the user correct the path of a file that failed to load, by typing or by browsing. OnBrowse
 * works on the edit's text rather than on m_path, so a path typed but not yet committed is where
 * the prompt starts. The picked path goes back into the edit, and m_path receives it through
 * DoDataExchange when the dialog is accepted.
 */
#include "ui/LoadErrorDialog.h"
#include <commdlg.h>
#include "fx/Resource.h"
#include "resources/common_ids.h"
#include "resources/messages_ids.h"

namespace {

// The open-file dialog for any file, with the title "Browse..." and ".BMP" as the extension
// added to a name typed without one.
BOOL PromptOpenAnyFile(HWND owner, CString& path)
{
    WCHAR file[MAX_PATH] = {};
    // Copies at most MAX_PATH - 1 characters and always terminates, so a longer path is cut rather
    // than overrunning the buffer.
    lstrcpynW(file, path, MAX_PATH);
    CString title;
    AfxLoadString(IDS_BROWSE_TITLE, title);
    // The filter list must end in two nulls: one is written out, the other is the literal's own
    // terminator.
    static const WCHAR kFilter[] = u"All Files (*.*)\0*.*\0";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title.IsEmpty() ? nullptr : static_cast<LPCWSTR>(title);
    ofn.lpstrDefExt = u"BMP";
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&ofn)) return FALSE;
    path = file;
    return TRUE;
}

LoadErrorBrowsePrompt s_browsePrompt = nullptr;

}  // namespace

LoadErrorBrowsePrompt SetLoadErrorBrowsePrompt(LoadErrorBrowsePrompt prompt)
{
    LoadErrorBrowsePrompt old = s_browsePrompt;
    s_browsePrompt = prompt;
    return old;
}

BEGIN_MESSAGE_MAP(CDialLoadError, CQvDialog)
    ON_BN_CLICKED(IDC_LOADERROR_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CDialLoadError::CDialLoadError(const CString& path) : CQvDialog(IDD_MESSAGE_LOAD_ERROR), m_path(path) {}

void CDialLoadError::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOADERROR_PATH, m_path);
}

BOOL CDialLoadError::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    ::MessageBeep(MB_ICONINFORMATION);
    return result;
}

void CDialLoadError::OnBrowse()
{
    HWND edit = ::GetDlgItem(m_hWnd, IDC_LOADERROR_PATH);
    if (!edit) return;
    const int length = ::GetWindowTextLengthW(edit);
    CString path;
    if (length > 0) {
        // One more than the length, for the terminator that GetWindowTextW writes; ReleaseBuffer
        // then sets the string's length from it.
        LPWSTR buffer = path.GetBuffer(length + 1);
        ::GetWindowTextW(edit, buffer, length + 1);
        path.ReleaseBuffer();
    }
    const BOOL picked = s_browsePrompt ? s_browsePrompt(m_hWnd, path) : PromptOpenAnyFile(m_hWnd, path);
    // On cancel the edit keeps its text and the default button is unchanged.
    if (!picked) return;
    path.MakeLower();
    ::SetWindowTextW(edit, path);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    // Makes OK the default button again after the click on Browse, so that Enter accepts the new
    // path.
    SetDefID(IDOK);
}
