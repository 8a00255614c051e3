/*
 * Fills the application's hook tables with the download, update and host look-up routines. Small
 * adapters give those routines the signatures the hooks expect, and the install function stores
 * them after preparing the worker questions.
 */
#include "shell/DownloadHooks.h"
#include "fx/WinApp.h"
#include "shell/AppHooks.h"
#include "shell/DownloadChannel.h"
#include "shell/DownloadCommand.h"
#include "shell/HostPrograms.h"
#include "shell/NewDocumentCommands.h"
#include "shell/OnlineUpdate.h"
#include "shell/dialogs/DownloadDialog.h"

namespace {

BOOL DownloadIntoFile(LPCWSTR address, LPCWSTR target)
{
    // The dialog is modal, so the result is known when this returns: an end other than IDOK gives
    // FALSE.
    CDialDownload dialog(AfxGetMainWnd());
    dialog.m_address = address;
    dialog.m_targetPath = target;
    return dialog.DoModal() == IDOK;
}

void DownloadDocument()
{
    RunDownloadCommand([](const CString& address) {
        // Without an application object the address is dropped silently.
        if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(address);
    });
}

void RunUpdateFromCommand(int interactive) { RunUpdate(interactive != 0); }

}  // namespace

void InstallDownloadHooks()
{
    PrepareWorkerQuestions();
    g_shellHooks.checkForNewVersion = CheckForNewVersion;
    g_shellHooks.listExternalEditors = ListExternalImageEditors;
    g_shellHooks.runUpdate = RunUpdateFromCommand;
    g_shellHooks.downloadDocument = DownloadDocument;
    g_shellDocumentHooks.findPhotoshopProgram = FindPhotoshopProgram;
    g_shellDocumentHooks.findDravelleProgram = FindDravelleProgram;
    g_shellDocumentHooks.downloadAddress = DownloadIntoFile;
}
