// CFileDialog: the open and save dialogs, their hooks and the files they return.
#include "fx/FileDialog.h"
#include "fx/WinApp.h"
#include "fx/WndThreadState.h"
#include <cderr.h>

// Runs the system's open or save dialog and answers questions about the files picked. The
// constructor fills one OPENFILENAMEW whose pointers lead into buffers the object owns, DoModal
// hands it to the system, and HookProc turns the dialog's notifications into calls of overridable
// functions. The result stays in the buffer at m_ofn.lpstrFile: ResultPaths splits it anew for
// each query, and the path, name, extension, folder and position functions build on that list. The
// answers are meaningful once DoModal has returned IDOK; before it runs they reflect the file name
// passed to the constructor.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// The name buffer used when the caller gives none: room for a few files.
const size_t kDefaultNameBuffer = 32 * MAX_PATH;

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                         LPCWSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : m_bOpenFileDialog(bOpenFileDialog)
{
    m_pParentWnd = pParentWnd;
    m_szFileName.assign(kDefaultNameBuffer, 0);
    m_szFileTitle.assign(MAX_PATH, 0);
    // A name longer than the buffer is cut, and lstrcpynW still ends it with a null.
    if (lpszFileName) lstrcpynW(m_szFileName.data(), lpszFileName, static_cast<int>(m_szFileName.size()));
    if (lpszDefExt) m_strDefExt = lpszDefExt;
    if (lpszFilter) {
        // "A|*.a|B|*.b||" becomes the system's "A\0*.a\0B\0*.b\0\0"
        for (const WCHAR* p = lpszFilter; *p; ++p) m_filter.push_back(*p == u'|' ? u'\0' : *p);
        // Two nulls are added whatever the filter ends with, so "A|*.a" without the closing "||"
        // also gets the double null that ends the system's list.
        m_filter.push_back(0);
        m_filter.push_back(0);
    }
    m_ofn.lStructSize = sizeof m_ofn;
    // m_ofn holds bare pointers into the member buffers. They must be filled before this point and
    // not resized while m_ofn refers to them.
    m_ofn.lpstrFile = m_szFileName.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_szFileName.size());
    m_ofn.lpstrFileTitle = m_szFileTitle.data();
    m_ofn.nMaxFileTitle = static_cast<DWORD>(m_szFileTitle.size());
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.data();
    // Filter indexes count from 1, so 1 selects the first pair; 0 goes with having no filter list.
    m_ofn.nFilterIndex = m_filter.empty() ? 0 : 1;
    // With a hook installed, an Explorer-style dialog can be resized only if OFN_ENABLESIZING is
    // given.
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    m_ofn.lpfnHook = HookProc;
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
}

INT_PTR CFileDialog::DoModal()
{
    // the hook and the data passed to it are ours, whatever the caller changed
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = HookProc;
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    // An owner set by the caller wins. One found here stays in m_ofn and is used again by a later
    // DoModal of the same object.
    if (!m_ofn.hwndOwner) {
        HWND hWndOwner = CWnd::FindModalOwner(m_pParentWnd);
        m_ofn.hwndOwner = hWndOwner;
    }
    // Covers an extension put into m_strDefExt after the constructor had already set the pointer
    // to null.
    if (m_ofn.lpstrDefExt == nullptr && !m_strDefExt.IsEmpty()) m_ofn.lpstrDefExt = m_strDefExt;
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    // The window is gone by now; clearing the handle makes SetControlText do nothing until the
    // next dialog is up.
    m_hWndDialog = nullptr;
    return ok ? IDOK : IDCANCEL;
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND hDlg, UINT message, WPARAM, LPARAM lParam)
{
    try {
        if (message == WM_INITDIALOG) {
            // lCustData carries the CFileDialog pointer. Kept in DWLP_USER of the hook's window,
            // it lets this static function find its object in later messages.
            auto* pOfn = reinterpret_cast<OPENFILENAMEW*>(lParam);
            ::SetWindowLongPtrW(hDlg, DWLP_USER, pOfn ? pOfn->lCustData : 0);
            return 0;
        }
        // Messages that arrive before WM_INITDIALOG find no object here and are left to the
        // default handling.
        auto* self = reinterpret_cast<CFileDialog*>(::GetWindowLongPtrW(hDlg, DWLP_USER));
        if (!self || message != WM_NOTIFY) return 0;
        auto* pNotify = reinterpret_cast<OFNOTIFYW*>(lParam);
        switch (pNotify->hdr.code) {
        case CDN_INITDONE:
            self->m_hWndDialog = ::GetParent(hDlg);
            // the system leaves the dialog wherever its template says (the screen's top left
            // corner under Wine): it opens centred on the window that opened it
            if (CWnd* pDialog = CWnd::FromHandle(self->m_hWndDialog)) pDialog->CenterWindow();
            self->OnInitDone();
            return 0;
        case CDN_TYPECHANGE:
            // the dialog's own copy has the new index
            if (pNotify->lpOFN) self->m_ofn.nFilterIndex = pNotify->lpOFN->nFilterIndex;
            self->OnTypeChange();
            return 0;
        case CDN_SELCHANGE:
            self->OnFileNameChange();
            return 0;
        case CDN_FOLDERCHANGE:
            self->OnFolderChange();
            return 0;
        case CDN_FILEOK: {
            // the names chosen are in the dialog's structure: let the hook see them through ours
            if (pNotify->lpOFN && pNotify->lpOFN != &self->m_ofn) self->m_ofn.nFilterIndex = pNotify->lpOFN->nFilterIndex;
            // To keep the dialog open, the refusal has to be both stored in DWLP_MSGRESULT and
            // returned as nonzero.
            BOOL refuse = self->OnFileNameOK();
            ::SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, refuse ? 1 : 0);
            return refuse ? 1 : 0;
        }
        default:
            return 0;
        }
    } catch (...) {
        // Returning 0 also means that an exception thrown out of OnFileNameOK does not hold the
        // dialog open.
        return 0;   // nothing leaves a hook
    }
}

void CFileDialog::SetControlText(int nID, LPCWSTR lpszText)
{
    if (m_hWndDialog) ::SendMessageW(m_hWndDialog, CDM_SETCONTROLTEXT, nID, reinterpret_cast<LPARAM>(lpszText));
}

void CFileDialog::OnInitDone()
{
}

void CFileDialog::OnTypeChange()
{
}

void CFileDialog::OnFileNameChange()
{
}

void CFileDialog::OnFolderChange()
{
}

BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}

// Reads m_ofn.lpstrFile, which may be the caller's own buffer, and never goes past nMaxFile. With
// multiple selection, "C:\a", "x.txt", "y.txt", each ended by a null, gives "C:\a\x.txt" and
// "C:\a\y.txt". An empty or null buffer gives an empty list.
std::vector<CString> CFileDialog::ResultPaths() const
{
    std::vector<CString> paths;
    const WCHAR* buf = m_ofn.lpstrFile;
    if (!buf || !*buf) return paths;
    size_t max = m_ofn.nMaxFile;
    // one entry: a full path; several (multiple selection): the folder, then each name
    size_t first = 0;
    while (first < max && buf[first]) first++;
    CString folder(buf, static_cast<int>(first));
    // A null right after the first string means that a single file was picked, so the string is
    // already its full path.
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || first + 1 >= max || buf[first + 1] == 0) {
        paths.push_back(folder);
        return paths;
    }
    // A root folder such as "C:\" already ends in a backslash and must not get a second one.
    if (folder.Right(1) != u"\\") folder += u'\\';
    size_t i = first + 1;
    while (i < max && buf[i]) {
        size_t start = i;
        while (i < max && buf[i]) i++;
        CString name(buf + start, static_cast<int>(i - start));
        // a name may already be a full path (picked from another folder)
        if (name.GetLength() > 1 && (name[1] == u':' || (name[0] == u'\\' && name[1] == u'\\')))
            paths.push_back(name);
        else
            paths.push_back(folder + name);
        // Steps over the null that ends this name; a second null there ends the list.
        i++;
    }
    return paths;
}

CString CFileDialog::GetPathName() const
{
    std::vector<CString> paths = ResultPaths();
    return paths.empty() ? CString() : paths.front();
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    // Without a backslash ReverseFind gives -1, so Mid starts at 0 and the whole string is the
    // name.
    return path.Mid(path.ReverseFind(u'\\') + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(u'.');
    // Only the part after the last dot counts: "a.tar.gz" gives "gz" here and "a.tar" as the
    // title.
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(u'.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    CString path = GetPathName();
    int cut = path.ReverseFind(u'\\');
    return cut < 0 ? CString() : path.Left(cut);
}

POSITION CFileDialog::GetStartPosition() const
{
    // A position is the index of the next path counted from 1, held as a pointer, so that null can
    // mean the end.
    return ResultPaths().empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    std::vector<CString> paths = ResultPaths();
    auto i = static_cast<size_t>(reinterpret_cast<INT_PTR>(pos));
    // A null position, or one past the current list, ends the walk with an empty string.
    if (i == 0 || i > paths.size()) {
        pos = nullptr;
        return CString();
    }
    // With three paths, position 1 returns paths[0] and becomes 2; position 3 returns paths[2] and
    // becomes null.
    pos = i < paths.size() ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(i + 1)) : nullptr;
    return paths[i - 1];
}
