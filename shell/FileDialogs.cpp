// The program's file dialogs: filters by file kind, the open dialogs, the save dialog and the
// folders they remember.
#include "shell/FileDialogs.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/StringTools.h"
#include "fx/FileDialog.h"
#include "fx/Resource.h"
#include "fx/Wnd.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"
#include "globals/StartupState.h"
#include "resources/docframes_ids.h"
#include "resources/iconmodel_ids.h"
#include "resources/common_ids.h"
#include "ui/LoadErrorDialog.h"
#include <vector>

int32_t g_openFilterIndex = 1;

namespace {

// Name buffers of the dialogs that allow several files.
const DWORD kSeveralFilesBuffer = 2610001;
// Both sizes count characters, as nMaxFile does. The whole selection has to fit, or the system's
// dialog reports failure instead of the names.
const DWORD kOpenCommandBuffer = 66817;

CString Concatenate(std::initializer_list<UINT> ids)
{
    CString filter;
    for (UINT id : ids) filter += AfxLoadText(id);
    return filter;
}

// The extension of a filter pair: its first pattern without the leading "*" (".ico").
CString FilterExtension(LPCWSTR filter, int index)
{
    return GetFilterPattern(filter, index < 1 ? 1 : index);
}

// The text after the last dot of the path's file name ("" without one).
CString NameExtension(LPCWSTR path)
{
    // Searching the file name alone keeps dots in folder names out of it: "C:\a.b\file" has no
    // extension. A name ending in a dot gives an empty text too.
    CString name = GetFileNamePart(path);
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString StartFolder(const CString& path, const CString& fallback)
{
    CString folder = GetFolderPart(path);
    // A bare file name has no folder part, so it falls through to the fallback just as an empty
    // path does.
    if (!path.IsEmpty() && !folder.IsEmpty()) return folder;
    if (!fallback.IsEmpty()) return fallback;
    return AppSettings.currentOpenDirectory;
}

}  // namespace

IMPLEMENT_DYNAMIC(CQvFileDialog, CFileDialog)
BEGIN_MESSAGE_MAP(CQvFileDialog, CFileDialog)
END_MESSAGE_MAP()

BOOL CQvFileDialog::OnFileNameOK()
{
    // FALSE accepts the name and lets the dialog close; a nonzero value would keep it open.
    return FALSE;
}

void CQvFileDialog::OnTypeChange()
{
    // Later versions of the dialog change the extension in the name box themselves.
    if (g_windowsVistaOrLater || !m_ofn.lpstrFilter) return;
    std::vector<WCHAR> filter;
    // The structure holds the filter as strings separated by single NULs and ended by two. Turning
    // the separators back into "|" lets the token function count them, and the loop stops at the
    // double NUL.
    for (const WCHAR* p = m_ofn.lpstrFilter; p[0] || p[1]; ++p) filter.push_back(*p ? *p : u'|');
    filter.push_back(u'|');
    filter.push_back(0);
    // Descriptions and patterns alternate, so counted from 0 the pattern of filter n is token 2n -
    // 1: filter 1 has token 1, filter 3 has token 5.
    CString pattern = ExtractToken(filter.data(), u'|', 2 * static_cast<int>(m_ofn.nFilterIndex) - 1);
    const int semicolon = pattern.Find(u';');
    // A list such as "*.ico;*.cur" counts by its first pattern, and Mid(2) below then takes "ico"
    // from "*.ico".
    if (semicolon >= 0) pattern = pattern.Left(semicolon);
    if (pattern.GetLength() < 2) return;
    WCHAR name[MAX_PATH] = {};
    HWND dialog = GetDialogWindow();
    if (!dialog) return;
    ::SendMessageW(dialog, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(name));
    CString text = StripExtension(name) + u"." + pattern.Mid(2);
    SetControlText(1148, text);
}

CString BuildFileFilter(int type)
{
    switch (type) {
    case 0:
        // The order of these texts fixes the 1-based filter numbers. g_openFilterIndex holds such
        // a number, so a text moved or inserted here changes which filter a remembered index
        // selects.
        return Concatenate({59700, 59701, 59702, 59703, 59704, 59732, 59710, 59711, 59712, 59713, 59731, 59756, 59733,
                            59734, 59730, 59720, 59721, 59722, 59723, 59724, 59725, 59726, IDS_FILTER_ALL_FILES}) +
               u"|";
    case 1:
        return Concatenate({59710, 59711, 59712, 59713, 59720, 59721, 59722, 59723, 59724, 59725, 59726,
                            IDS_FILTER_ALL_FILES}) +
               u"|";
    case 2:
        return Concatenate({59727, 59728, 59729}) + u"|";
    default:
        break;
    }
    // From here on the type itself carries a string id: 59700 loads that text alone, 159700 loads
    // the same text followed by the all-files entry. A negative type matches no branch and gives
    // an empty filter.
    if (type >= 3 && type <= 100000) return AfxLoadText(static_cast<UINT>(type));
    if (type > 100000) return AfxLoadText(static_cast<UINT>(type - 100000)) + AfxLoadText(IDS_FILTER_ALL_FILES_END);
    return CString();
}

static void CompleteDefaultExtension(CString& path, LPCWSTR defaultExt)
{
    if (!defaultExt || !*defaultExt) return;
    const CString extension = NameExtension(path);
    // With "ico" as the default, "photo" becomes "photo.ico", "photo." gets no second dot, and
    // "notes.backup" becomes "notes.backup.ico" because its extension is longer than four
    // characters. A name that already belongs to a file stays as it is.
    if ((extension.IsEmpty() || extension.GetLength() > 4) && !FileExists(path)) {
        if (path.IsEmpty() || path[path.GetLength() - 1] != u'.') path += u".";
        path += defaultExt;
    }
}

// Offers the name with the extension of the current filter: "logo.bmp" under an ".ico" filter is
// offered as "logo.ico".
static CString OfferedSaveName(const CString& path, LPCWSTR filter, int index)
{
    CString offered = RemoveKnownExtension(path);
    if (offered.IsEmpty()) offered = AfxLoadText(IDS_ICON_UNTITLED);
    return offered + FilterExtension(filter, index);
}

static BOOL CompleteChosenSaveName(CString& path, LPCWSTR filter, int index)
{
    // A name of a known kind, or with an extension of its own, stands as typed, and so does each
    // name when there is no filter to take an extension from. FALSE is left for a name that is
    // empty once its known extension is removed.
    if (GetFileKind(path) != 0 || !filter || !*filter || !NameExtension(path).IsEmpty()) return TRUE;
    path = RemoveKnownExtension(path);
    if (path.IsEmpty()) return FALSE;
    path += FilterExtension(filter, index);
    return TRUE;
}

BOOL PromptOpenFileName(CString& path, CString& folder, UINT titleId, int filterType, LPCWSTR defaultExt, CWnd* owner)
{
    const CString filter = BuildFileFilter(filterType);
    const CString title = AfxLoadText(titleId);
    const CString start = StartFolder(path, folder);
    CFileDialog dialog(TRUE, defaultExt && *defaultExt ? defaultExt : nullptr, path,
                       OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING, filter, owner);
    // The structure stores pointers, not copies, so start, title and the name buffers of the other
    // dialogs must live until DoModal has returned.
    dialog.m_ofn.lpstrInitialDir = start;
    dialog.m_ofn.nFilterIndex = 1;
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return FALSE;
    path = dialog.GetPathName();
    folder = GetFolderPart(path);
    // The completion comes after the dialog and can change the name, so the path returned may
    // differ from the one the dialog checked.
    CompleteDefaultExtension(path, defaultExt);
    return TRUE;
}

BOOL PromptOpenFileNames(CStringArray& files, CString& /*folder*/, UINT titleId, int filterType, LPCWSTR defaultExt,
                         CWnd* owner)
{
    const CString filter = BuildFileFilter(filterType);
    const CString title = AfxLoadText(titleId);
    const CString start = AppSettings.currentImportDirectory;
    CFileDialog dialog(TRUE, defaultExt && *defaultExt ? defaultExt : nullptr, nullptr,
                       OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_ENABLESIZING,
                       filter, owner);
    // This buffer takes the place of the dialog's own. The chosen names come back through it, so
    // it must outlive the loop that reads them, not just DoModal.
    std::vector<WCHAR> names(kSeveralFilesBuffer, 0);
    dialog.m_ofn.lpstrFile = names.data();
    dialog.m_ofn.nMaxFile = kSeveralFilesBuffer;
    dialog.m_ofn.lpstrInitialDir = start.IsEmpty() ? nullptr : start.GetString();
    dialog.m_ofn.nFilterIndex = 1;
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return FALSE;
    POSITION pos = dialog.GetStartPosition();
    while (pos) {
        CString path = dialog.GetNextPathName(pos);
        CompleteDefaultExtension(path, defaultExt);
        AppSettings.currentImportDirectory = GetFolderPart(path);
        files.Add(path);
    }
    return TRUE;
}

BOOL PromptFileNameWithPreview(CString& path, UINT titleId, int filterType, LPCWSTR defaultExt, int32_t* filterIndex)
{
    const CString filter = BuildFileFilter(filterType);
    const CString title = AfxLoadText(titleId);
    const CString start = StartFolder(path, CString());
    int index = filterIndex ? *filterIndex : 1;
    // Filters count from 1; a 0 in nFilterIndex would mean the custom filter, which is not set
    // here.
    if (index < 1) index = 1;
    const CString offered = OfferedSaveName(path, filter, index);

    CQvFileDialog dialog(FALSE, defaultExt && *defaultExt ? defaultExt : nullptr, offered,
                         OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING, filter, nullptr);
    dialog.m_ofn.hwndOwner = nullptr;
    dialog.m_ofn.lpstrInitialDir = start.IsEmpty() ? nullptr : start.GetString();
    dialog.m_ofn.nFilterIndex = static_cast<DWORD>(index);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return FALSE;

    CString chosen = dialog.GetPathName();
    index = static_cast<int>(dialog.m_ofn.nFilterIndex);
    // The user may have switched filters, so the index is read back and handed to the caller
    // before the name is checked. It is updated even when the name is then refused.
    if (filterIndex) *filterIndex = index;
    // The work is done on a copy, so path keeps its old value when this returns FALSE.
    if (!CompleteChosenSaveName(chosen, filter, index)) return FALSE;
    path = chosen;
    AppSettings.currentOpenDirectory = GetFolderPart(path);
    // This second pass catches what the filter step let through: "notes.backup" has an extension
    // and was left alone there, but here it gets the default one unless such a file exists.
    CompleteDefaultExtension(path, defaultExt);
    return TRUE;
}

void RunFileOpenCommand()
{
    const CString filter = BuildFileFilter(0);
    const CString title = AfxLoadText(IDS_OPEN_FILES_TITLE);
    const CString start = AppSettings.currentOpenDirectory;
    // OFN_FILEMUSTEXIST is not among the flags, so a typed name without a file behind it can come
    // back too and is passed on to OpenDocumentFile.
    CFileDialog dialog(TRUE, u"ICO", nullptr,
                       OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING, filter, nullptr);
    std::vector<WCHAR> names(kOpenCommandBuffer, 0);
    dialog.m_ofn.lpstrFile = names.data();
    dialog.m_ofn.nMaxFile = kOpenCommandBuffer;
    dialog.m_ofn.lpstrInitialDir = start.IsEmpty() ? nullptr : start.GetString();
    dialog.m_ofn.nFilterIndex = static_cast<DWORD>(g_openFilterIndex < 1 ? 1 : g_openFilterIndex);
    dialog.m_ofn.lpstrTitle = title;
    const INT_PTR answer = dialog.DoModal();
    // Stored before the answer is checked, so a filter picked in a cancelled dialog is remembered
    // as well.
    g_openFilterIndex = static_cast<int32_t>(dialog.m_ofn.nFilterIndex);
    if (answer != IDOK) return;
    // All paths are collected before the first is opened, so the loop no longer depends on the
    // dialog while OpenDocumentFile runs.
    std::vector<CString> paths;
    POSITION pos = dialog.GetStartPosition();
    while (pos) paths.push_back(dialog.GetNextPathName(pos));
    for (const CString& path : paths) {
        if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
        AppSettings.currentOpenDirectory = GetFolderPart(path);
    }
}

static BOOL BrowseForMissingFile(HWND owner, CString& path)
{
    CString folder;
    // The string id serves as the filter type, which works because it lies in the range that
    // BuildFileFilter loads as a single text. The folder is a local variable, so the place browsed
    // to is not remembered.
    return PromptOpenFileName(path, folder, IDS_BROWSE_TITLE, IDS_FILTER_ALL_FILES, u"BMP", CWnd::FromHandle(owner));
}

void InstallShellFilePrompts()
{
    SetLoadErrorBrowsePrompt(BrowseForMissingFile);
}
