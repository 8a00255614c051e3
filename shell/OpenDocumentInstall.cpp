// What connects the File commands and the open routine to the application and its main window.
#include "shell/OpenDocument.h"
#include "shell/App.h"
#include "shell/AppHooks.h"
#include "shell/FileDialogs.h"
#include "shell/MainFrame.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRunners.h"
#include "shell/Welcome.h"
#include "shell/dialogs/IconDialogs.h"
#include "shell/dialogs/RenameSelectDialogs.h"
#include "shell/frame/DocumentFrames.h"
#include "fx/WinApp.h"
#include "shell/dialogs/AskSaveChangesDialog.h"
#include "fx/Document.h"
#include "globals/StartupState.h"
#include "resources/iconmodel_ids.h"
#include "iconmodel/templates/ZvTemplate.h"

namespace {

// Fills the hook tables through which the File commands, the open routine and the welcome window
// reach the dialogs, the main frame and the application. InstallDocumentShell only stores function
// pointers; the work happens when a hook is called. The main frame is therefore looked up afresh
// on each call, and hooks that need it do nothing while there is none.
CMainFrame* MainFrame()
{
    CWnd* main = AfxGetMainWnd();
    return main ? dynamic_cast<CMainFrame*>(main) : nullptr;
}

int AskSaveChangesOf(CDocument* doc, LPCWSTR path)
{
    CDialAskSaveChanges dialog;
    // The path is shown if there is one, then the document's title, then the untitled text, so the
    // question always names something.
    dialog.m_documentName = path && *path ? CString(path) : doc->GetTitle();
    if (dialog.m_documentName.IsEmpty()) dialog.m_documentName.LoadString(IDS_ICON_UNTITLED);
    ::MessageBeep(MB_ICONQUESTION);
    return static_cast<int>(dialog.DoModal());
}

BOOL AskCursorEdition(int& type, BOOL& doNotPrompt)
{
    CDialAskForCursorEdition dialog;
    dialog.m_choice = type;
    dialog.m_doNotPrompt = doNotPrompt;
    // The caller's values change only on OK. OpenCursorFile saves them to the profile afterwards,
    // so Cancel must leave them alone.
    if (dialog.DoModal() != IDOK) return FALSE;
    type = dialog.m_choice;
    doNotPrompt = dialog.m_doNotPrompt;
    return TRUE;
}

int AskCreateIconLibrary(LPCWSTR path)
{
    CDialAskToCreateIcl dialog(path);
    // The result is passed on unchanged; the open routine creates the library only on IDOK.
    return static_cast<int>(dialog.DoModal());
}

}  // namespace

void InstallDocumentShell()
{
    g_shellHooks.openDocumentFile = OpenDocumentRoutine;
    g_shellDocumentHooks.askSaveChanges = AskSaveChangesOf;
    g_shellDocumentHooks.refreshRecentLists = [] {
        if (CMainFrame* frame = MainFrame()) frame->RefreshRecentLists();
    };
    g_shellDocumentHooks.firstOpenOfRun = [] {
        // The splash closes before the views are repainted, so that the area it covered is drawn
        // again.
        if (g_shellHooks.closeSplash) g_shellHooks.closeSplash();
        if (CMainFrame* frame = MainFrame()) frame->RepaintAllViews();
    };
    g_shellDocumentHooks.addToRecentFiles = [](LPCWSTR path) {
        if (CQvApp* app = GetQvApp()) app->AddToRecentFileList(path);
    };
    // Read at each call, so a folder set after installation is still picked up.
    g_shellDocumentHooks.appDataFolder = [] { return g_appDataFolder; };
    g_shellDocumentHooks.hideWelcomeWindow = HideWelcomeWindow;
    g_openRoutineHooks.askCursorEdition = AskCursorEdition;
    g_openRoutineHooks.askCreateIconLibrary = AskCreateIconLibrary;
    // the welcome window's entries
    g_welcomeActions.kindImageIndex = [](LPCWSTR path) {
        // addresses have no picture
        return CString(path).Find(u"://") >= 0 ? -1 : GetFileKindImageIndex(path);
    };
    g_welcomeActions.openDocument = [](LPCWSTR path) {
        if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
    };
    g_welcomeActions.newIconFromImageFile = NewIconFromImageFile;
    g_welcomeActions.promptOpenFileNames = PromptOpenFileNames;
    // the project templates' commands (menus and the welcome window): template k is the k-th
    // template file found in the data folder at start-up
    g_photoshopTemplateForCommand = [](UINT id) {
        // The cast to a signed type comes before the subtraction, so an id below the first gives a
        // negative index instead of wrapping round. The first id plus 2 gives index 2, the third
        // template; an id outside the list gives an empty path.
        const INT_PTR index = static_cast<INT_PTR>(id) - ID_PHOTOSHOP_TEMPLATE_FIRST;
        return index >= 0 && index < g_templatePaths.GetSize() ? g_templatePaths[index] : CString();
    };
}
