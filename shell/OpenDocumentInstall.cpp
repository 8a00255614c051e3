// What connects the File commands and the open routine to the application and its main window.
#include "shell/OpenDocument.h"
#include "shell/App.h"
#include "shell/AppHooks.h"
#include "shell/FileDialogs.h"
#include "shell/MainFrame.h"
#include "shell/NewDocumentCommands.h"
#include "shell/dialogs/AskSaveChangesDialog.h"
#include "fx/Document.h"
#include "globals/StartupState.h"
#include "resources/iconmodel_ids.h"

namespace {

CMainFrame* MainFrame()
{
    CWnd* main = AfxGetMainWnd();
    return main ? dynamic_cast<CMainFrame*>(main) : nullptr;
}

int AskSaveChangesOf(CDocument* doc, LPCWSTR path)
{
    CDialAskSaveChanges dialog;
    dialog.m_documentName = path && *path ? CString(path) : doc->GetTitle();
    if (dialog.m_documentName.IsEmpty()) dialog.m_documentName.LoadString(IDS_ICON_UNTITLED);
    ::MessageBeep(MB_ICONQUESTION);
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
        if (g_shellHooks.closeSplash) g_shellHooks.closeSplash();
        if (CMainFrame* frame = MainFrame()) frame->RepaintAllViews();
    };
    g_shellDocumentHooks.addToRecentFiles = [](LPCWSTR path) {
        if (CQvApp* app = GetQvApp()) app->AddToRecentFileList(path);
    };
    g_shellDocumentHooks.appDataFolder = [] { return g_appDataFolder; };
    InstallShellFilePrompts();
}
