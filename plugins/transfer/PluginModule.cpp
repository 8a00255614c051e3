/*
 * Keeps the DLL's module handle at process attach and turns off thread notifications.
 */
#include "plugins/transfer/PluginModule.h"

HINSTANCE g_pluginModule;

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_pluginModule = module;
        DisableThreadLibraryCalls(module);
    }
    return TRUE;
}
