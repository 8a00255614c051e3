// The program's entry point: the application object's start-up, message loop and exit.
#include <windows.h>
#include <commctrl.h>
#include "app/ProgramHooks.h"
#include "fx/Wnd.h"
#include "shell/App.h"

namespace {
// The application object, made before start-up by static initialisation.
CQvApp theApp;
}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR cmdLine, int show)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&icc);
    // every hook, sink and link of the program, in one place
    InstallProgramHooks();

    theApp.m_hInstance = inst;
    theApp.m_lpCmdLine = cmdLine;
    theApp.m_nCmdShow = show;
    // the message loop ends with the application's exit
    if (theApp.InitInstance()) return theApp.Run();
    if (theApp.m_pMainWnd && theApp.m_pMainWnd->m_hWnd) theApp.m_pMainWnd->DestroyWindow();
    return theApp.ExitInstance();
}
