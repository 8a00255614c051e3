/*
 * Answers the icon library's questions from values a test sets, and runs its document and view
 * inside a real MDI window. Constructing PromptAnswers resets the static answers and points
 * g_iconLibPrompts at functions that read them, so a test constructs it first, sets answers next
 * and only then sends commands. LibraryFixture registers the template, shows the main window and
 * closes everything again at the end. The remaining functions write a small library to open and
 * read or set the list's state.
 */
#include "tests/iconlib/LibraryViewSupport.h"
#include "iconlib/IconLibraryFile.h"
#include "shell/frame/DocumentFrames.h"

namespace {

// Hands out saveNames first in, first out, and records the proposed name even when it then
// declines. With one name queued, the first call returns it and the second returns FALSE, leaving
// two entries in savePrompted.
BOOL TestSaveName(CString& name, UINT)
{
    PromptAnswers::savePrompted.push_back(name.GetString());
    if (PromptAnswers::saveNames.empty()) return FALSE;
    name = PromptAnswers::saveNames.front().c_str();
    PromptAnswers::saveNames.erase(PromptAnswers::saveNames.begin());
    return TRUE;
}

// The count goes up before the queue is looked at, so a question that falls back to IDCANCEL is
// counted too.
INT_PTR TestOverwrite(const CString&)
{
    ++PromptAnswers::overwriteAsked;
    if (PromptAnswers::overwrite.empty()) return IDCANCEL;
    const INT_PTR a = PromptAnswers::overwrite.front();
    PromptAnswers::overwrite.erase(PromptAnswers::overwrite.begin());
    return a;
}

}  // namespace

PromptAnswers::PromptAnswers()
{
    saveNames.clear();
    savePrompted.clear();
    overwrite.clear();
    overwriteAsked = 0;
    saveAll = IDNO;
    saveAllAsked = 0;
    saveChanges = IDNO;
    deleteAnswer = IDOK;
    renameAnswer = IDOK;
    renameText.clear();
    renameZeros = TRUE;
    openFiles.clear();
    exportName.clear();
    g_iconLibPrompts.promptSaveName = TestSaveName;
    g_iconLibPrompts.askOverwriteLibrary = TestOverwrite;
    // These lambdas capture nothing and read the static members when called, so an answer changed
    // between two commands takes effect at once.
    g_iconLibPrompts.askSaveAllIcons = [](const CString&) -> INT_PTR {
        ++saveAllAsked;
        return saveAll;
    };
    g_iconLibPrompts.askSaveChanges = [](const CString&) -> INT_PTR { return saveChanges; };
    g_iconLibPrompts.askDeleteIcons = []() -> INT_PTR { return deleteAnswer; };
    // The caller's name is left as it was unless the answer is IDOK, as with a cancelled dialog.
    g_iconLibPrompts.renameIcon = [](CString& name) -> INT_PTR {
        if (renameAnswer == IDOK) name = renameText.c_str();
        return renameAnswer;
    };
    g_iconLibPrompts.renameIcons = [](CString& base, BOOL& zeros) -> INT_PTR {
        if (renameAnswer == IDOK) {
            base = renameText.c_str();
            zeros = renameZeros;
        }
        return renameAnswer;
    };
    // The list is not used up: each call adds the same files until the test changes openFiles. An
    // empty list counts as cancelled.
    g_iconLibPrompts.promptOpenFiles = [](CStringArray& files) -> BOOL {
        for (const u16& f : openFiles) files.Add(CString(f.c_str()));
        return !openFiles.empty();
    };
    g_iconLibPrompts.promptExportName = [](CString& name, int) -> BOOL {
        if (exportName.empty()) return FALSE;
        name = exportName.c_str();
        return TRUE;
    };
}

PromptAnswers::~PromptAnswers() { ResetIconLibPrompts(); }

LibraryFixture::LibraryFixture()
{
    pTemplate = new CMultiDocTemplate(104, RUNTIME_CLASS(CFileIclDoc), RUNTIME_CLASS(CFileIclMDI), RUNTIME_CLASS(CFileIclView));
    app.AddDocTemplate(pTemplate);
    pMain = new CLibraryTestMain;
    if (pMain->LoadFrame(104, WS_OVERLAPPEDWINDOW)) {
        app.m_pMainWnd = pMain;
        pMain->SetWindowPos(nullptr, 20, 20, 900, 640, SWP_NOZORDER);
        pMain->ShowWindow(SW_SHOW);
        pMain->UpdateWindow();
    } else {
        // Null tells a test that there is no main window; app.m_pMainWnd is then left unset as
        // well, which the destructor checks.
        pMain = nullptr;
    }
}

LibraryFixture::~LibraryFixture()
{
    // Tests leave documents modified; clearing the flags first lets CloseAllDocuments run without
    // a save question.
    POSITION pos = pTemplate->GetFirstDocPosition();
    while (pos) pTemplate->GetNextDoc(pos)->SetModifiedFlag(FALSE);
    app.CloseAllDocuments(FALSE);
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd) app.m_pMainWnd->DestroyWindow();
    PumpMessages();
    // Destroying the main window can leave a WM_QUIT in the thread's queue, which would end the
    // message loop of the next test. Only that message is filtered out here.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

CFileIclDoc* LibraryFixture::Open(const u16* path)
{
    // A null path makes a new, untitled document. The cast also turns a failed open into null, so
    // callers test the result once.
    CDocument* doc = pTemplate->OpenDocumentFile(path ? path->c_str() : nullptr);
    PumpMessages();
    return dynamic_cast<CFileIclDoc*>(doc);
}

void WriteLibrary(const u16& path, const std::vector<const char16_t*>& names)
{
    OwnedIcons icons;
    for (const char16_t* n : names)
        icons.icons.Add(MakeIcon(n, 0, {{MakePatternRecord(16, 16, 4), false}, {MakePatternRecord(32, 32, 32), false}}));
    WriteIconLibraryFile(path.c_str(), icons.icons, TRUE);
}

std::vector<u16> ListNames(CIconListBox& list)
{
    std::vector<u16> names;
    // An item without a group yields "?", which keeps the names lined up with the list's indexes.
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetGroup(i) ? list.GetGroup(i)->m_strName.GetString() : u"?");
    return names;
}

void SelectOnly(CIconListBox& list, const std::vector<int>& indexes)
{
    // Index -1 addresses every item of a multiple-selection list box, so the old selection is
    // dropped first and an empty vector leaves nothing selected.
    list.SendMessage(LB_SETSEL, FALSE, -1);
    for (int i : indexes) list.SetSel(i, TRUE);
}
