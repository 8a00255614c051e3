/*
 * Asks whether a new file or folder may replace an existing one and turns the closing button into
 * replace, keep or cancel. Both questions take the same path: clear the cancel state, use a
 * remembered to-all answer if there is one, otherwise fill a dialog, run it and pass its result to
 * Finish. The buttons end the dialogs with their own ids, and Finish stores that id in
 * g_replaceAnswer, which files and folders share. A to-all answer given for a file therefore also
 * settles later folder questions until the variable is cleared.
 */
#include "shell/dialogs/ReplaceDialogs.h"
#include "common/PathUtils.h"
#include "common/ReplaceQuestion.h"
#include "common/ShellFiles.h"
#include "common/TextFormats.h"
#include "fx/Resource.h"
#include "resources/resource.h"
#include "resources/shelldialogs_ids.h"

int g_replaceAnswer = 0;

namespace {

// The template text of a control with its "%s" fields filled.
void FormatControlText(CWnd& dialog, int id, LPCWSTR a, LPCWSTR b = nullptr)
{
    // The control's own text is the format and is overwritten by the result, so this may run just
    // once per control: a second pass would find the fields gone and would read any percent sign
    // in a file name as a field.
    CString format;
    dialog.GetDlgItemText(id, format);
    CString text;
    if (b)
        text.Format(format, a, b);
    else
        text.Format(format, a);
    dialog.SetDlgItemText(id, text);
}

// The last-write time of a file at DOS precision, in local time; FALSE when it cannot be found.
BOOL GetDosWriteTime(LPCWSTR path, FILETIME& out)
{
    // On every FALSE return out may be unset, so callers must test the result before using it.
    if (!path || !*path) return FALSE;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(path, &data);
    if (find == INVALID_HANDLE_VALUE) return FALSE;
    FindClose(find);
    FILETIME local;
    WORD date = 0, time = 0;
    // The trip through the packed DOS date and time drops the precision that format cannot hold.
    // It also fails for years DOS dates cannot express, such as those before 1980, and then the
    // time counts as not found.
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToDosDateTime(&local, &date, &time)) return FALSE;
    return DosDateTimeToFileTime(date, time, &out);
}

// What the ending button means: 1 replace, 0 keep, -1 cancelled. "Y&es if newer" compares.
int AnswerOf(INT_PTR result, LPCWSTR newPath, LPCWSTR existingPath)
{
    switch (result) {
    case IDNO:
    case IDC_REPLACE_NOTOALL:
        return 0;
    case IDYES:
    case IDC_REPLACE_YESTOALL:
        return 1;
    case IDC_REPLACE_IFNEWER:
        // Equal times count as not newer, so the existing file is kept.
        return IsFileNewer(newPath, existingPath) ? 1 : 0;
    default:
        return -1;
    }
}

// The remembered to-all answer, or -1 when the question must be asked.
int RememberedAnswer()
{
    // Just the two to-all ids count here. After a plain yes, a plain no, "if newer" or a cancel
    // the next item is asked about again.
    if (g_replaceAnswer == IDC_REPLACE_NOTOALL) return 0;
    if (g_replaceAnswer == IDC_REPLACE_YESTOALL) return 1;
    return -1;
}

// Stores the raw button id first, so that a to-all choice answers the next question, then
// translates it for the current item.
int Finish(INT_PTR result, LPCWSTR newPath, LPCWSTR existingPath)
{
    g_replaceAnswer = static_cast<int>(result);
    const int answer = AnswerOf(result, newPath, existingPath);
    // A cancel returns 0, the same value as "keep"; the cancel flag is what lets a caller tell the
    // two apart and stop its batch.
    if (answer < 0) {
        SetReplaceCancelled(TRUE);
        return FALSE;
    }
    return answer;
}

}  // namespace

// ----- files

BEGIN_MESSAGE_MAP(CDialReplace, CQvDialog)
    ON_WM_DRAWITEM()
    ON_COMMAND_RANGE(IDYES, IDNO, OnAnswerButton)
    ON_COMMAND_RANGE(IDC_REPLACE_IFNEWER, IDC_REPLACE_YESTOALL, OnAnswerButton)
    ON_COMMAND_RANGE(IDC_REPLACE_NOTOALL, IDC_REPLACE_NOTOALL, OnAnswerButton)
END_MESSAGE_MAP()

CDialReplace::CDialReplace(CWnd* parent) : CQvDialog(IDD_REPLACE_FILE, parent) {}

CDialReplace::~CDialReplace()
{
    // The icons are the dialog's own copies, so they are released here; a null handle means no
    // picture was found.
    if (m_existingIcon) DestroyIcon(m_existingIcon);
    if (m_newIcon) DestroyIcon(m_newIcon);
}

BOOL CDialReplace::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    // The base call has already created the controls, whose template texts are read here. The
    // argument order must match the order of the fields in those texts.
    FormatControlText(*this, IDC_REPLACE_QUESTION, m_folder, m_name);
    FormatControlText(*this, IDC_REPLACE_EXISTING, m_existingSize, m_existingDate);
    FormatControlText(*this, IDC_REPLACE_NEW, m_newSize, m_newDate);
    return result;
}

void CDialReplace::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis)
{
    if (nIDCtl != IDC_REPLACE_EXISTING_ICON && nIDCtl != IDC_REPLACE_NEW_ICON) {
        CQvDialog::OnDrawItem(nIDCtl, dis);
        return;
    }
    // the file type's picture at the top left of the button, on the dialog's background
    HBRUSH back = reinterpret_cast<HBRUSH>(::SendMessageW(m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dis->hDC),
                                                          reinterpret_cast<LPARAM>(dis->hwndItem)));
    // The fill comes first because an icon's transparent pixels leave what is below them visible.
    // Without a brush from the dialog the system's button colour is used.
    FillRect(dis->hDC, &dis->rcItem, back ? back : GetSysColorBrush(COLOR_BTNFACE));
    HICON icon = nIDCtl == IDC_REPLACE_EXISTING_ICON ? m_existingIcon : m_newIcon;
    if (icon) DrawIconEx(dis->hDC, dis->rcItem.left, dis->rcItem.top, icon, 32, 32, 0, nullptr, DI_NORMAL);
}

// The id becomes the result of DoModal, which AnswerOf later switches on.
void CDialReplace::OnAnswerButton(UINT id) { EndDialog(static_cast<int>(id)); }

// ----- folders

BEGIN_MESSAGE_MAP(CDialReplaceDir, CQvDialog)
    ON_COMMAND_RANGE(IDYES, IDNO, OnAnswerButton)
    ON_COMMAND_RANGE(IDC_REPLACE_IFNEWER, IDC_REPLACE_YESTOALL, OnAnswerButton)
    ON_COMMAND_RANGE(IDC_REPLACE_NOTOALL, IDC_REPLACE_NOTOALL, OnAnswerButton)
END_MESSAGE_MAP()

CDialReplaceDir::CDialReplaceDir(CWnd* parent) : CQvDialog(IDD_REPLACE_FOLDER, parent) {}

BOOL CDialReplaceDir::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    FormatControlText(*this, IDC_REPLACEDIR_QUESTION, m_folder, m_name);
    // Folders show a date but no size, so these texts have a single field.
    FormatControlText(*this, IDC_REPLACEDIR_EXISTING, m_existingDate);
    FormatControlText(*this, IDC_REPLACEDIR_NEW, m_newDate);
    return result;
}

void CDialReplaceDir::OnAnswerButton(UINT id) { EndDialog(static_cast<int>(id)); }

// ----- the questions

BOOL IsFileNewer(LPCWSTR a, LPCWSTR b)
{
    FILETIME ta, tb;
    // Missing data on either side gives FALSE, which "if newer" turns into keeping the existing
    // file.
    if (!GetDosWriteTime(a, ta) || !GetDosWriteTime(b, tb)) return FALSE;
    return CompareFileTime(&ta, &tb) > 0;
}

int ShellAskReplaceFile(LPCWSTR newPath, LPCWSTR existingPath)
{
    // Cleared before the remembered answer is looked up, so that an early return cannot leave an
    // older cancel standing.
    SetReplaceCancelled(FALSE);
    const int remembered = RememberedAnswer();
    if (remembered >= 0) return remembered;
    CDialReplace dialog;
    SplitPath(existingPath, dialog.m_folder, dialog.m_name);
    GetFileSizeAndDateText(existingPath, dialog.m_existingSize, dialog.m_existingDate);
    GetFileSizeAndDateText(newPath, dialog.m_newSize, dialog.m_newDate);
    // GetFileTypeIcon may hand out the shared program icon: the dialog owns copies only
    HICON icon = GetFileTypeIcon(existingPath);
    if (icon) {
        // Both pictures come from the type of the existing file. Each member gets its own copy
        // because the destructor destroys the two separately.
        dialog.m_existingIcon = CopyIcon(icon);
        dialog.m_newIcon = CopyIcon(icon);
        // LoadIconW returns the same handle for a shared icon each time, so the comparison
        // recognises the program icon, which must not be destroyed. Any other handle is released
        // once copied.
        if (icon != LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_ORVANTA))) DestroyIcon(icon);
    }
    return Finish(dialog.DoModal(), newPath, existingPath);
}

int ShellAskReplaceFolder(LPCWSTR newPath, LPCWSTR existingPath)
{
    SetReplaceCancelled(FALSE);
    const int remembered = RememberedAnswer();
    if (remembered >= 0) return remembered;
    CDialReplaceDir dialog;
    SplitPath(existingPath, dialog.m_folder, dialog.m_name);
    // The call delivers size and date together; the folder dialog displays just the dates.
    GetFileSizeAndDateText(existingPath, dialog.m_existingSize, dialog.m_existingDate);
    GetFileSizeAndDateText(newPath, dialog.m_newSize, dialog.m_newDate);
    return Finish(dialog.DoModal(), newPath, existingPath);
}

void InstallReplaceDialogs()
{
    SetAskReplaceFileHandler(ShellAskReplaceFile);
    SetAskReplaceFolderHandler(ShellAskReplaceFolder);
}
