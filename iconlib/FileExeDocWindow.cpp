// The program-file document's window side: its path with the Librarian flag, its title parts,
// the question before a program file is overwritten, the save filled from the view's list, Save
// and Save As, and the questions before it closes.
#include "iconlib/FileExeDoc.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconlib/ExeView.h"
#include "iconlib/FileExeQuestions.h"
#include "iconlib/IconLibDoc.h"
#include "iconmodel/IconGroup.h"
#include "resources/programfiles_ids.h"
#include "ui/MessageBox.h"

BEGIN_MESSAGE_MAP(CFileExeDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, CFileExeDoc::OnFileSave)
    ON_COMMAND(ID_VIEW_SAVE, CFileExeDoc::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, CFileExeDoc::OnFileSaveAs)
END_MESSAGE_MAP()

CFileExeDoc::CFileExeDoc()
{
    CreateDefaultPalette(m_palette);
}

CFileExeView* CFileExeDoc::GetView() const
{
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        if (auto* view = dynamic_cast<CFileExeView*>(GetNextView(pos))) return view;
    }
    return nullptr;
}

void CFileExeDoc::SetPathName(LPCWSTR path, BOOL addToRecent)
{
    const CString p = path ? path : u"";
    m_strLibrarianFolder.Empty();
    m_bLibrarian = IsLibrarianPath(p, m_strLibrarianFolder);
    // a file of the Librarian is not put in the recent-file list
    if (m_bLibrarian) addToRecent = FALSE;
    CDocument::SetPathName(path, addToRecent);
}

void CFileExeDoc::GetFrameTitleParts(FrameTitleParts& parts) const
{
    parts.fromLibrarian = m_bLibrarian;
    parts.librarianFolder = m_strLibrarianFolder;
    parts.restricted = m_nFileKind == kModule32Appended;
}

BOOL CFileExeDoc::ConfirmOverwrite(const CString& path)
{
    if (AppSettings.warnOverwriteProgram == 0) return TRUE;
    MessageBeep(MB_ICONWARNING);
    BOOL doNotPrompt = FALSE;
    const INT_PTR answer =
        g_programFilePrompts.askOverwriteProgram ? g_programFilePrompts.askOverwriteProgram(path, doNotPrompt) : IDNO;
    AppSettings.warnOverwriteProgram = doNotPrompt ? 0 : 1;
    return answer == IDYES;
}

void CFileExeDoc::FillGroupsForSave()
{
    CFileExeView* view = GetView();
    if (!view) return;
    // the list owns the icons: the group list only points at them while the save runs
    m_groups.RemoveAll();
    CIconListBox& list = view->GetList();
    const int count = list.m_hWnd ? list.GetCount() : 0;
    for (int i = 0; i < count; ++i)
        if (CIconGroup* icon = list.GetGroup(i)) m_groups.Add(icon);
}

BOOL CFileExeDoc::PromptSaveAsName(CString& strPathName)
{
    if (g_programFilePrompts.promptSaveAsName) return g_programFilePrompts.promptSaveAsName(strPathName);
    return CDocument::PromptSaveAsName(strPathName);
}

void CFileExeDoc::OnFileSave() { OnSave(); }

void CFileExeDoc::OnFileSaveAs() { OnSaveAs(); }

BOOL CFileExeDoc::OnSave()
{
    // a file that cannot be written in place is saved as a copy under a new name
    const DWORD attributes = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(m_strPathName);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) return OnSaveAs();
    return DoSave(m_strPathName, TRUE);
}

BOOL CFileExeDoc::OnSaveAs()
{
    // the save copies the source file to the new name and updates the copy
    g_saveAsInProgress = TRUE;
    const BOOL saved = DoSave(nullptr, TRUE);
    g_saveAsInProgress = FALSE;
    return saved;
}

BOOL CFileExeDoc::SaveModified()
{
    CFileExeView* view = GetView();
    if (!view) return TRUE;
    BOOL save = FALSE;
    if (view->CountLinkedEditors(TRUE) != 0) {
        CString format, text;
        format.LoadString(IDS_SAVE_LINKED_EDITORS);
        text.Format(format, GetTitle().GetString());
        const int answer = AppMessageBoxText(text, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return FALSE;
        save = answer == IDYES;
    }
    view->CloseLinkedEditors(save);
    if (!IsModified()) return TRUE;
    MessageBeep(MB_ICONWARNING);
    const INT_PTR answer = g_iconLibPrompts.askSaveChanges ? g_iconLibPrompts.askSaveChanges(GetTitle()) : IDCANCEL;
    if (answer == IDCANCEL) return FALSE;
    if (answer == IDNO) return TRUE;
    // a failed save has shown its message and keeps the document open and modified
    return SaveIconsToProgram(m_strPathName);
}
