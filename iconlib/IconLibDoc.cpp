/*
 * Asks the save and rename questions of an icon library and runs its document's saving and
 * closing. Save, Save As and a direct DoSave meet in DoSave, which settles the file name, has the
 * view write its list through OnSaveDocument and then takes on the new path. The questions go
 * through the function pointers in g_iconLibPrompts, filled at program start; the code here treats
 * a null pointer as a cancelled dialog. The modified flag is cleared after a successful write, so
 * a failed save leaves the document marked as changed.
 */
#include "iconlib/IconLibDoc.h"
#include "common/PathUtils.h"
#include "fx/DocTemplate.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/IconDragState.h"
#include "iconlib/AskLibraryQuestions.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconLibView.h"
#include "resources/iconlib_ids.h"
#include "resources/imageeditor_ids.h"
#include "shell/FileDialogs.h"
#include "shell/OpenDocument.h"
#include "shell/OpenOptions.h"
#include "shell/dialogs/AskSaveChangesDialog.h"
#include "shell/dialogs/IconDialogs.h"
#include "shell/dialogs/RenameSelectDialogs.h"
#include "ui/MessageBox.h"

IMPLEMENT_DYNCREATE(CFileIclDoc, CDocument)

BEGIN_MESSAGE_MAP(CFileIclDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, CFileIclDoc::OnFileSave)
    ON_COMMAND(ID_VIEW_SAVE, CFileIclDoc::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, CFileIclDoc::OnFileSaveAs)
END_MESSAGE_MAP()

// ------------------------------------------------------------------------------------ questions

namespace {

BOOL RealPromptSaveName(CString& name, UINT titleId)
{
    return PromptFileNameWithPreview(name, titleId, IDS_LIBRARY_FILTER, u"icl");
}

// The title is a fixed text for one icon and a format filled with the number for several, so a
// count of 5 puts "5" into the second text.
BOOL RealPromptExportName(CString& name, int count)
{
    CString title;
    if (count == 1) {
        title.LoadString(IDS_EXPORT_ONE_TITLE);
    } else {
        CString format;
        format.LoadString(IDS_EXPORT_MANY_TITLE);
        title.Format(format, count);
    }
    CString filter;
    filter.LoadString(IDS_EXPORT_LIBRARY_FILTER);
    // The common file dialog expects its filter as pairs of strings ended by null characters,
    // while the resource text separates them with bars. The filter and title strings must outlive
    // DoModal, because m_ofn holds bare pointers into them.
    filter.Replace(u'|', u'\0');
    CQvFileDialog dialog(FALSE, u"icl", name, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, nullptr);
    dialog.m_ofn.lpstrFilter = filter.GetString();
    dialog.m_ofn.lpstrTitle = title.GetString();
    if (dialog.DoModal() != IDOK) return FALSE;
    name = dialog.GetPathName();
    return TRUE;
}

BOOL RealPromptOpenFiles(CStringArray& files)
{
    // The call needs a folder argument, but what it leaves there is dropped; callers work with the
    // names in files.
    CString folder;
    return PromptOpenFileNames(files, folder, IDS_IMPORTING_ICONS, 0x26FF3, u"ico", AfxGetMainWnd());
}

// The raw dialog answer goes back to DoSave, which reads IDYES as overwrite, IDNO as choose
// another name and anything else as cancel.
INT_PTR RealAskOverwriteLibrary(const CString& path)
{
    CDialAskOverwriteLibrary dialog(AfxGetMainWnd());
    dialog.SetFile(path);
    return dialog.DoModal();
}

INT_PTR RealAskSaveAllIcons(const CString& path)
{
    CDialAskSaveAllIcons dialog(AfxGetMainWnd());
    dialog.SetFile(path);
    return dialog.DoModal();
}

INT_PTR RealAskSaveChanges(const CString& name)
{
    CDialAskSaveChanges dialog(AfxGetMainWnd());
    dialog.m_documentName = name;
    return dialog.DoModal();
}

INT_PTR RealAskDeleteIcons()
{
    CDialDeleteIcons dialog(AfxGetMainWnd());
    return dialog.DoModal();
}

INT_PTR RealRenameIcon(CString& name)
{
    CDialRenameIcon dialog(AfxGetMainWnd());
    dialog.m_name = name;
    const INT_PTR answer = dialog.DoModal();
    // The name is copied back on OK alone, so a cancelled dialog leaves the caller's text as it
    // was.
    if (answer == IDOK) name = dialog.m_name;
    return answer;
}

INT_PTR RealRenameIcons(CString& base, BOOL& zeros)
{
    CDialRenameIcons dialog(AfxGetMainWnd());
    dialog.m_name = base;
    dialog.m_addZeros = zeros;
    const INT_PTR answer = dialog.DoModal();
    // Both values come back together or not at all; OnRenameIcons relies on this to keep its
    // remembered base name and setting after a cancel.
    if (answer == IDOK) {
        base = dialog.m_name;
        zeros = dialog.m_addZeros;
    }
    return answer;
}

}  // namespace

IconLibPrompts g_iconLibPrompts;

void ResetIconLibPrompts()
{
    g_iconLibPrompts.promptSaveName = RealPromptSaveName;
    g_iconLibPrompts.promptExportName = RealPromptExportName;
    g_iconLibPrompts.promptOpenFiles = RealPromptOpenFiles;
    g_iconLibPrompts.askOverwriteLibrary = RealAskOverwriteLibrary;
    g_iconLibPrompts.askSaveAllIcons = RealAskSaveAllIcons;
    g_iconLibPrompts.askSaveChanges = RealAskSaveChanges;
    g_iconLibPrompts.askDeleteIcons = RealAskDeleteIcons;
    g_iconLibPrompts.renameIcon = RealRenameIcon;
    g_iconLibPrompts.renameIcons = RealRenameIcons;
}

namespace {
// The constructor of this static object installs the real dialogs before the program's main code
// runs. It stands below g_iconLibPrompts in the same source file, so the table is initialised
// before it is filled.
struct IconLibPromptsInit {
    IconLibPromptsInit() { ResetIconLibPrompts(); }
} g_promptsInit;

// The resource text is the format and must hold one string directive. The caller's text goes in as
// an argument, so a "%" in a path is kept as it stands.
CString FormatWithText(UINT id, const CString& text)
{
    CString format, result;
    format.LoadString(id);
    result.Format(format, text.GetString());
    return result;
}
}  // namespace

BOOL EnsureSaveFolder(const CString& path)
{
    const CString folder = GetFolderPart(path);
    // A bare file name has no folder part and passes, as does an empty path; there is nothing to
    // create.
    if (folder.IsEmpty() || FolderExists(folder)) return TRUE;
    if (AppMessageBoxText(FormatWithText(IDS_FOLDER_CREATE_QUESTION, folder), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        AppMessageBoxText(FormatWithText(IDS_UNABLE_TO_SAVE_DOCUMENT, path), MB_ICONWARNING);
        return FALSE;
    }
    if (!CreateFolderPath(folder)) {
        AppMessageBoxText(FormatWithText(IDS_UNABLE_TO_CREATE_FOLDER, folder), MB_ICONWARNING);
        return FALSE;
    }
    return TRUE;
}

// ------------------------------------------------------------------------------------ document

void CreateDefaultPalette(CPalette& palette)
{
    // Has the layout of LOGPALETTE, a version and a count followed by the entries, but with room
    // for 256 of them, since LOGPALETTE itself declares one. The cast below depends on this order
    // of fields.
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[256];
    } entries = {0x300, 256, {}};
    HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    const UINT got = GetPaletteEntries(stock, 0, 256, entries.entries);
    // The count is the number of entries the system really returned. If it returned none, the
    // count becomes 1 and the palette is made from a single zeroed entry.
    entries.count = static_cast<WORD>(got ? got : 1);
    palette.CreatePalette(reinterpret_cast<LOGPALETTE*>(&entries));
}

BOOL IsLibrarianPath(const CString& path, CString& folder)
{
    const CString& root = g_librarianRoot;
    // The length test comes first so that a path shorter than the root is turned down before the
    // prefix is compared. On FALSE, folder keeps whatever the caller had in it.
    if (path.IsEmpty() || root.IsEmpty() || path.GetLength() < root.GetLength() ||
        path.Left(root.GetLength()).CompareNoCase(root) != 0)
        return FALSE;
    folder = GetFileNamePart(GetFolderPart(path));
    return TRUE;
}

CFileIclDoc::CFileIclDoc()
{
    CreateDefaultPalette(m_palette);
    // A first value taken from how the open was started; SetPathName works it out again from the
    // path itself.
    m_bLibrarian = g_openFromLibrarian;
}

CFileIclDoc::~CFileIclDoc()
{
    // If this document carries the path of the library the Librarian shows, the bar is made to
    // load that location again.
    if (g_librarianIconLink && !g_librarianPrintRequest && !m_strPathName.IsEmpty() &&
        m_strPathName == g_librarianIconLink->GetLibraryPath())
        g_librarianIconLink->SetCurrentFolder(u"@");
}

// Returns the first view of the library type and skips others. The answer can be null:
// OnSaveDocument then fails, while SaveModified lets the close go on.
CFileIclView* CFileIclDoc::GetView() const
{
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        if (auto* view = dynamic_cast<CFileIclView*>(GetNextView(pos))) return view;
    }
    return nullptr;
}

BOOL CFileIclDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument()) return FALSE;
    // The copy made for printing takes the path of the Librarian's library. SetPathName then also
    // fills the Librarian fields that the frame title uses.
    if (g_librarianPrintRequest && g_librarianIconLink) {
        const CString path = g_librarianIconLink->GetLibraryPath();
        if (!path.IsEmpty()) SetPathName(path, FALSE);
    }
    return TRUE;
}

// Opening and closing the file here is a test, so that a missing or locked file fails the open
// before a view tries to read it. Sharing for writing is allowed, so a file another program holds
// open for writing can still pass.
BOOL CFileIclDoc::OnOpenDocument(LPCWSTR path)
{
    // the file must open; the view reads the icons
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(file);
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CFileIclDoc::OnSaveDocument(LPCWSTR path)
{
    CFileIclView* view = GetView();
    if (!view) return FALSE;
    // Null indexes ask for the whole list. The path of the document is not changed here; DoSave
    // does that afterwards.
    const BOOL written = view->WriteLibraryFile(path, nullptr, 0);
    if (written) SetModifiedFlag(FALSE);
    return written;
}

void CFileIclDoc::SetPathName(LPCWSTR path, BOOL addToRecent)
{
    const CString p = path ? path : u"";
    // Both Librarian fields are set before the base call, so a frame that asks GetFrameTitleParts
    // during that call gets values for the new path. A null path counts as empty and so lies
    // outside the Librarian.
    m_bLibrarian = IsLibrarianPath(p, m_strLibrarianFolder);
    if (m_bLibrarian) addToRecent = FALSE;
    CDocument::SetPathName(path, addToRecent);
}

void CFileIclDoc::GetFrameTitleParts(FrameTitleParts& parts) const
{
    parts.fromLibrarian = m_bLibrarian;
    parts.librarianFolder = m_strLibrarianFolder;
}

void CFileIclDoc::OnFileSave() { OnSave(); }

void CFileIclDoc::OnFileSaveAs() { OnSaveAs(); }

BOOL CFileIclDoc::OnSave()
{
    if (m_strPathName.IsEmpty()) return OnSaveAs();
    // The icons came from a Mac icon file, so a plain Save does not go straight back to it but
    // leads to Save As after a Yes. A successful DoSave clears the flag, and the next Save takes
    // the normal way.
    if (m_bMacOrigin) {
        if (AppMessageBox(IDS_MAC_LIBRARY_SAVE, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
        return OnSaveAs();
    }
    return SaveToOwnPath();
}

BOOL CFileIclDoc::SaveToOwnPath()
{
    const CString path = m_strPathName;
    if (path.IsEmpty() || FileExists(path)) {
        const DWORD attributes = GetFileAttributesW(path);
        // INVALID_FILE_ATTRIBUTES has every bit set and would pass as read-only without the first
        // test. Attributes 0x21 contain the read-only bit 0x01, so DoSave gets a null path and
        // asks for a name; 0x20 saves directly.
        const BOOL readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
        return DoSave(readOnly ? nullptr : path.GetString(), TRUE);
    }
    if (!EnsureSaveFolder(path)) return FALSE;
    return DoSave(path, TRUE);
}

BOOL CFileIclDoc::OnSaveAs()
{
    // DoSave reads this flag for the title of its dialog. It is reset on success and on cancel
    // alike, or a later save that has to ask would show the wrong title.
    g_saveAsInProgress = TRUE;
    const BOOL saved = DoSave(nullptr, TRUE);
    g_saveAsInProgress = FALSE;
    return saved;
}

// A null or empty path means that the user must choose the name. With replace set, the document
// takes the written path as its own; without it, the path stays as it was.
BOOL CFileIclDoc::DoSave(LPCWSTR path, BOOL replace)
{
    CString name = path ? path : u"";
    const BOOL asked = name.IsEmpty();
    if (asked) {
        name = GetFileNamePart(m_strPathName);
        // A new library has no file name yet, so its title and the template's extension are
        // offered: "Icons1" and ".icl" give "Icons1.icl".
        if (replace && name.IsEmpty()) {
            name = m_strTitle;
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) name += ext;
        }
        // Repeats until a name is free or may be overwritten. No leads back to the dialog with the
        // refused name still in it; Cancel ends the save before anything is written.
        for (;;) {
            if (!g_iconLibPrompts.promptSaveName ||
                !g_iconLibPrompts.promptSaveName(name, g_saveAsInProgress ? IDS_SAVE_LIBRARY_AS : IDS_SAVE_LIBRARY))
                return FALSE;
            if (!FileExists(name)) break;
            MessageBeep(MB_ICONWARNING);
            const INT_PTR answer = g_iconLibPrompts.askOverwriteLibrary ? g_iconLibPrompts.askOverwriteLibrary(name) : IDCANCEL;
            if (answer == IDYES) break;
            if (answer != IDNO) return FALSE;
        }
    }
    {
        CWaitCursor wait;
        // A failed write leaves the target as it was (the writer replaces it only when the new
        // library is complete), so nothing is removed here: an existing file keeps its content
        // and a new name leaves no file behind.
        if (!OnSaveDocument(name)) return FALSE;
    }
    m_bMacOrigin = FALSE;
    if (asked) {
        AddRecentAddress(name);
        m_bLibrarian = FALSE;
        // m_strPathName is still the old path here, so this must run before SetPathName below. It
        // tells the Librarian to load again when the library being left is the one it shows.
        if (g_librarianIconLink && m_strPathName == g_librarianIconLink->GetLibraryPath()) g_librarianIconLink->SetCurrentFolder(u"@");
    }
    if (replace) SetPathName(name, TRUE);
    return TRUE;
}

// TRUE lets the close go on and FALSE stops it. Linked icon editors are dealt with first and the
// library's own changes second, each with its own question.
BOOL CFileIclDoc::SaveModified()
{
    CString display = m_strPathName;
    if (display.IsEmpty()) {
        CString title = m_strTitle;
        if (title.IsEmpty()) title = u"Untitled";
        display = FormatWithText(IDS_NEW_PROJECT_NAME, title);
    }
    CFileIclView* view = GetView();
    if (!view) return TRUE;
    BOOL save = FALSE;
    if (view->CountLinkedEditors(TRUE) != 0) {
        MessageBeep(MB_ICONWARNING);
        const INT_PTR answer = g_iconLibPrompts.askSaveAllIcons ? g_iconLibPrompts.askSaveAllIcons(display) : IDCANCEL;
        if (answer == IDCANCEL) return FALSE;
        // No still closes the editors, but drops their changes.
        save = answer == IDYES;
    }
    view->CloseLinkedEditors(save);
    // Tested after the editors are closed, so that changes they have just committed can still
    // count.
    if (!IsModified()) return TRUE;
    MessageBeep(MB_ICONWARNING);
    const INT_PTR answer = g_iconLibPrompts.askSaveChanges ? g_iconLibPrompts.askSaveChanges(display) : IDCANCEL;
    if (answer == IDCANCEL) return FALSE;
    // No closes without writing; a refused folder or a failed write below returns FALSE instead,
    // which keeps the window and its changes.
    if (answer == IDNO) return TRUE;
    if (!EnsureSaveFolder(m_strPathName)) return FALSE;
    if (!view->WriteLibraryFile(m_strPathName, nullptr, 0)) return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}
