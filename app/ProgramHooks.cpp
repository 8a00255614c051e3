#include "app/ProgramHooks.h"
#include "app/DocTemplates.h"
#include "shell/AppHooks.h"
#include "shell/Splash.h"
#include "shell/Welcome.h"

void InstallProgramHooks()
{
    g_shellHooks.registerDocTemplates = RegisterDocTemplates;
    InstallSplashHooks();
    InstallWelcomeHooks();
}
