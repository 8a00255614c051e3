#include "app/ProgramHooks.h"
#include "app/DocTemplates.h"
#include "shell/AppHooks.h"
#include "shell/OpenDocument.h"

void InstallProgramHooks()
{
    g_shellHooks.registerDocTemplates = RegisterDocTemplates;
    InstallDocumentShell();
}
