// Numbered renaming of several list items: base01.ext, base02.ext ... with numbers in use
// skipped.
#include "browser/FileCommands.h"
#include "common/PathUtils.h"
#include "globals/AppSettings.h"
#include "resources/filecmds_ids.h"
#include "resources/iconlib_ids.h"
#include "shell/dialogs/RenameSelectDialogs.h"
#include "ui/MessageBox.h"

namespace {

// Adds the backslash only where it is lacking, so "C:\" and "C:\Icons" both work. A null or empty
// folder gives the bare name.
CString JoinFolder(LPCWSTR folderText, const CString& name)
{
    CString folder(folderText ? folderText : u"");
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
    return folder + name;
}

CString WithExtension(const CString& name, LPCWSTR extension)
{
    return (extension && *extension) ? name + u"." + extension : name;
}

}  // namespace

// Numbers start at 1, so 99 items fit in two digits and 100 items need three.
int NumberedNameDigits(int count)
{
    if (count < 100) return 2;
    if (count < 1000) return 3;
    if (count < 10000) return 4;
    return 5;
}

CString FormatNumberedName(LPCWSTR base, int number, int digits, BOOL zeros)
{
    CString digitsText;
    digitsText.Format(u"%d", number);
    // Padding only lengthens: with 2 digits, 7 becomes "07" and 123 stays "123".
    if (zeros)
        while (digitsText.GetLength() < digits) digitsText = u"0" + digitsText;
    return CString(base ? base : u"") + digitsText;
}

int NextFreeNumberedName(LPCWSTR folder, LPCWSTR base, int digits, BOOL zeros, LPCWSTR extension, int start)
{
    // The loop has no upper limit and ends only at a free name. Files and folders are both tested
    // because either one blocks the name.
    for (int n = start + 1;; ++n) {
        const CString candidate = JoinFolder(folder, WithExtension(FormatNumberedName(base, n, digits, zeros), extension));
        if (!FolderExists(candidate) && !FileExists(candidate)) return n;
    }
}

// All checks on the items and the base come before the first move, so a refusal leaves the disk
// untouched.
NumberedRenameResult RenameItemsNumbered(LPCWSTR folder, std::vector<RenameItem>& items, CString base, BOOL zeros)
{
    int files = 0, folders = 0;
    for (const RenameItem& item : items) (item.folder ? folders : files)++;
    if (files > 0 && folders > 0) {
        AppMessageBox(IDS_RENAME_FILES_AND_FOLDERS, MB_ICONERROR);
        return kRenameMixed;
    }
    base.Trim();
    // the base becomes part of a path: a name with separators or wildcards is refused like an
    // empty one
    if (base.IsEmpty() || !IsAcceptableFileName(base)) {
        ::MessageBeep(0xFFFFFFFF);
        return kRenameBadBase;
    }
    const int digits = NumberedNameDigits(files + folders);
    int n = 0;
    for (RenameItem& item : items) {
        const CString extension = item.name.ReverseFind(u'.') >= 0 ? GetExtensionLower(item.name) : CString();
        // The last number is carried on, so none is used twice, even across extensions. With base
        // "Icon", zeros on and Icon02.ico present, three .ico files become Icon01, Icon03 and
        // Icon04.
        n = NextFreeNumberedName(folder, base, digits, zeros, extension, n);
        const CString name = WithExtension(FormatNumberedName(base, n, digits, zeros), extension);
        const CString target = JoinFolder(folder, name);
        // MoveFileW fails when the target exists, so a name taken since the test stops the run
        // instead of being overwritten.
        if (!::MoveFileW(item.path, target)) {
            CString text;
            text.LoadString(IDS_RENAME_FAILED_ABORTING);
            // Plain replacement, so a percent sign in the path is not read as a format.
            text.Replace(u"%s", target);
            AppMessageBoxText(text, MB_ICONERROR);
            return kRenameStopped;
        }
        // Updated after each move, so after a stop the list still matches the disk.
        item.path = target;
        item.name = name;
    }
    return kRenameDone;
}

BOOL AskNumberedRenameBase(CWnd* parent, CString& base, BOOL& zeros)
{
    CDialRenameItems dialog(parent);
    dialog.m_name.LoadString(IDS_RENAME_BASE);
    dialog.m_addZeros = AppSettings.renameAddZeros != 0;
    // Cancel leaves the stored setting and both output arguments unchanged.
    if (dialog.DoModal() != IDOK) return FALSE;
    AppSettings.renameAddZeros = dialog.m_addZeros ? 1 : 0;
    base = dialog.m_name;
    zeros = dialog.m_addZeros;
    return TRUE;
}
