#include "app/ProgramHooks.h"
#include "app/DocTemplates.h"
#include "shell/AppHooks.h"

void InstallProgramHooks()
{
    g_shellHooks.registerDocTemplates = RegisterDocTemplates;
}
