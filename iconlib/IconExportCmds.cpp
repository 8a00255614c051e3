// The ICO and Mac exports of the library and program views. A single export asks before it
// replaces a file and reports a failed write; several icons go into a folder under free
// numbered names, so nothing is overwritten there and nothing is asked.
#include "iconlib/IconExportCmds.h"
#include "common/PathUtils.h"
#include "common/SafeFileName.h"
#include "common/StatusProgress.h"
#include "common/UserMessages.h"
#include "fx/Document.h"
#include "fx/Resource.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/AskOverwriteIcon.h"
#include "iconlib/ExeView.h"
#include "iconlib/FileExeDoc.h"
#include "iconlib/IconListView.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "resources/common_ids.h"
#include "resources/icns_ids.h"
#include "resources/iconeditor_ids.h"
#include "resources/iconlib_ids.h"
#include "resources/printing_ids.h"
#include "shell/FileDialogs.h"
#include "shell/dialogs/IconDialogs.h"
#include "ui/MessageBox.h"
#include <shlobj.h>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Not owned: nothing here deletes it, so an installed object has to outlive the exports that use
// it.
IIconListExportPrompts* g_iconListExportPrompts = nullptr;

namespace {

// The folder browser starts at the folder its data names.
int CALLBACK StartInFolder(HWND window, UINT message, LPARAM, LPARAM data)
{
    // With TRUE as the third argument the shell reads the data as a path string; FALSE would make
    // it an item-id list. The selection can be set only once the browser reports itself
    // initialized.
    if (message == BFFM_INITIALIZED && data) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

class CProgramPrompts : public IIconListExportPrompts {
public:
    BOOL PromptFileName(CString& path, BOOL mac) override
    {
        return mac ? PromptFileNameWithPreview(path, IDS_SAVE_AS_MAC_TITLE, IDS_MAC_ICON_FILTERS, u"icns")
                   : PromptFileNameWithPreview(path, IDS_SAVE_AS_ICO_TITLE, IDS_WIN_ICON_FILTERS, u"ico");
    }
    int AskOverwrite(const CString& path, BOOL mac) override
    {
        MessageBeep(MB_ICONWARNING);
        CDialAskOverwriteIconProjectMac macDialog;
        CDialAskOverwriteIconProject icoDialog;
        // The Mac dialog derives from the ICO one, so a single reference lets the same code fill
        // and run either. Both objects are built, but only the chosen one is shown.
        CDialAskOverwriteIconProject& dialog = mac ? static_cast<CDialAskOverwriteIconProject&>(macDialog) : icoDialog;
        FillOverwriteTexts(path, dialog.m_path, dialog.m_sizeText, dialog.m_dateText);
        return static_cast<int>(dialog.DoModal());
    }
    BOOL AskMacFormat(int& format) override
    {
        CDialExportMacIconsFormat dialog;
        dialog.m_formatIndex = format;
        if (dialog.DoModal() != IDOK) return FALSE;
        // Written only after OK, so a cancel leaves the caller's format as it was.
        format = dialog.m_formatIndex;
        return TRUE;
    }
    BOOL BrowseFolder(CWnd* owner, CString& folder) override
    {
        const CString text = AfxLoadText(IDS_EXPORT_ICONS_FOLDER, u"Please select the destination folder:");
        BROWSEINFOW bi = {};
        bi.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
        bi.lpszTitle = text;
        bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
        bi.lpfn = StartInFolder;
        // The browser borrows the string's own buffer, so the folder must not be changed until
        // SHBrowseForFolderW returns.
        bi.lParam = reinterpret_cast<LPARAM>(folder.GetString());
        LPITEMIDLIST chosen = SHBrowseForFolderW(&bi);
        if (!chosen) return FALSE;
        WCHAR path[MAX_PATH] = {};
        // An item without a file-system path gives FALSE here and leaves the folder alone. The
        // item-id list belongs to the caller of the shell function and is freed in both cases.
        const BOOL ok = SHGetPathFromIDListW(chosen, path) && path[0];
        CoTaskMemFree(chosen);
        if (ok) folder = path;
        return ok;
    }
};

IIconListExportPrompts& Prompts()
{
    return g_iconListExportPrompts ? *g_iconListExportPrompts : ProgramIconListExportPrompts();
}

CString MacExtension(int format)
{
    // WriteIcon has no format argument; the extension put into the path carries the choice to it.
    // Format 0 and any unknown number give .icns.
    switch (format) {
    case 1: return CString(u".rsc");
    case 2: return CString(u".bin");
    default: return CString(u".icns");
    }
}

// Writes one icon; a Mac export without any image the Mac formats take says so (55226) when
// report is set. FALSE when nothing was written.
BOOL WriteIcon(CIconGroup* icon, const CString& path, BOOL mac, BOOL report)
{
    if (!mac) return icon->SaveAsIco(path);
    return icon->SaveAsMacIcon(path, report ? 1 : 0);
}

// Whether the icon gives a Mac file at all: written once into the temporary folder.
BOOL HasMacImages(CIconGroup* icon, const CString& path)
{
    WCHAR folder[MAX_PATH] = {}, probe[MAX_PATH] = {};
    // Without a temporary file nothing can be tested, so TRUE makes the caller report a plain
    // write failure instead of blaming the images. GetTempFileNameW with 0 also creates the file
    // it names, which is why two files are deleted below: for a path ending in .rsc, something
    // like orv1A2B.tmp and orv1A2B.tmp.rsc.
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, u"orv", 0, probe)) return TRUE;
    const CString extension = GetExtensionLower(path);
    const CString probePath = CString(probe) + (extension.IsEmpty() ? CString() : CString(u".") + extension);
    const BOOL ok = icon->SaveAsMacIcon(probePath, 0);
    DeleteFileW(probePath);
    DeleteFileW(probe);
    return ok;
}

// The name from nameOf is only the first suggestion. Cancelling either question ends the export
// without a message.
void ExportOne(CIconListBox& list, int index, BOOL mac, const std::function<CString(int)>& nameOf)
{
    CIconGroup* icon = list.GetGroup(index);
    if (!icon) return;
    CString path = nameOf(index);
    IIconListExportPrompts& prompts = Prompts();
    for (;;) {
        if (!prompts.PromptFileName(path, mac)) return;
        if (!FileExists(path)) break;
        const int answer = prompts.AskOverwrite(path, mac);
        if (answer == IDYES) break;
        // No goes back to the save dialog with the rejected path still filled in; any answer other
        // than Yes or No gives up.
        if (answer != IDNO) return;
    }
    // Reporting is off because the reason for a failure is worked out below, so that one message
    // at most comes from here.
    if (WriteIcon(icon, path, mac, FALSE)) return;
    // a Mac export of an icon without any image for the Mac formats says so; any other failure
    // is a failed write, which leaves the old file as it was
    if (mac && !HasMacImages(icon, path)) {
        ReportUserMessage(IDS_MAC_ICON_NO_COMPATIBLE_IMAGES, MB_OK | MB_ICONSTOP);
        return;
    }
    CString text;
    text.Format(AfxLoadText(IDS_UNABLE_TO_SAVE_FILE, u"Unable to save changes to file \"%s\"."), path.GetString());
    AppMessageBoxText(text, MB_OK | MB_ICONERROR);
}

void ExportSeveral(CIconListBox& list, CWnd* owner, const std::vector<int>& selected, BOOL mac,
                   const std::function<CString(int)>& nameOf)
{
    IIconListExportPrompts& prompts = Prompts();
    int format = AppSettings.exportIconMacFormat;
    if (mac) {
        if (!prompts.AskMacFormat(format)) return;
        // Stored before the folder is asked for, so the new format is remembered even if the
        // folder browser is then cancelled.
        AppSettings.exportIconMacFormat = format;
    }
    CString folder = AppSettings.currentOpenDirectory;
    if (!prompts.BrowseFolder(owner, folder)) return;
    AppSettings.currentOpenDirectory = folder;
    StatusProgressScope progress(g_progressEnabled, IDS_EXPORTING);
    CWaitCursor wait;
    const CString extension = mac ? MacExtension(format) : CString(u".ico");
    CString base = folder;
    if (base.IsEmpty() || base[base.GetLength() - 1] != u'\\') base += u"\\";
    // Every icon gets a name no file has and no other icon of the batch gets, before any is
    // written; ICO files are then written several at once.
    std::vector<std::pair<CIconGroup*, CString>> files;
    // Windows file names normally ignore case, so Disk.ico and disk.ico have to count as the same
    // name.
    std::set<std::u16string> promised;   // lower case
    const auto key = [](const CString& path) {
        CString lower = path;
        lower.MakeLower();
        return std::u16string(lower.GetString());
    };
    const NameTaken taken = [&](const CString& candidate) { return promised.count(key(candidate)) != 0; };
    for (int index : selected) {
        CIconGroup* icon = list.GetGroup(index);
        if (!icon) continue;
        CString path = base + nameOf(index) + extension;
        // The disk alone cannot show a clash inside the batch, since nothing has been written yet.
        // With two icons named Folder and an empty destination, the first is promised Folder.ico;
        // the second finds no such file but is caught by the promised set and gets another name.
        if (FileExists(path) || taken(path)) MakeUniqueCopyName(path, nullptr, taken);
        // An empty path means no name is available, and that icon is left out while the others go
        // on.
        if (path.IsEmpty()) continue;
        promised.insert(key(path));
        files.emplace_back(icon, path);
    }
    const auto step = [&progress](size_t done, size_t total) {
        progress.Step(static_cast<ULONGLONG>(done), static_cast<ULONGLONG>(total));
    };
    if (!mac) {
        SaveIconsAsIcoFiles(files, step);
        return;
    }
    for (size_t k = 0; k < files.size(); ++k) {
        // Progress moves before the write, so the first of three icons shows as 1 of 3 while it is
        // being written.
        step(k + 1, files.size());
        WriteIcon(files[k].first, files[k].second, mac, FALSE);
    }
}

}  // namespace

IIconListExportPrompts& ProgramIconListExportPrompts()
{
    // Built on the first call and shared by later ones; the class holds no state, so nothing
    // carries over between exports.
    static CProgramPrompts prompts;
    return prompts;
}

CString IconExportName(CIconListView* view, int index)
{
    CString name;
    CIconGroup* icon = view ? view->GetList().GetGroup(index) : nullptr;
    if (view && view->GetIconListOwnerKind() == IIconListOwner::kProgramView) {
        CDocument* doc = view->GetDocument();
        CString base = doc ? StripExtension(doc->GetTitle()) : CString();
        if (base.IsEmpty()) base = AfxLoadText(IDS_UNTITLED_FILE, u"Untitled");
        // The three digits are a minimum width: index 0 gives 001, while index 1233 gives 1234 in
        // full. The position keeps the names of one program's icons apart.
        name.Format(u"%s %03d", base.GetString(), index + 1);
    } else {
        name = icon && !icon->m_strName.IsEmpty() ? icon->m_strName : AfxLoadText(IDS_UNTITLED_FILE, u"Untitled");
    }
    return MakeSafeFileName(name);
}

void ExportSelectedIcons(CView* view, BOOL mac)
{
    auto* listView = dynamic_cast<CIconListView*>(view);
    if (!listView) return;
    // The lambda holds a bare view pointer, which is enough because the names are asked for only
    // while this call runs.
    ExportSelectedListIcons(listView->GetList(), listView, mac,
                            [listView](int index) { return IconExportName(listView, index); });
}

void ExportSelectedListIcons(CIconListBox& list, CWnd* owner, BOOL mac, const std::function<CString(int)>& nameOf)
{
    // A list whose window does not exist yet has no selection to read.
    if (!list.m_hWnd) return;
    const std::vector<int> selected = list.GetSelectedIndexes();
    if (selected.empty()) return;
    // A single icon gets the save dialog and the overwrite question; two or more go to a folder
    // under free names.
    if (selected.size() == 1)
        ExportOne(list, selected[0], mac, nameOf);
    else
        ExportSeveral(list, owner, selected, mac, nameOf);
}
