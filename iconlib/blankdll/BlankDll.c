/* The empty icon-library template: a DLL that holds no code of interest and no resources.
 * Icon libraries are this file with icon, icon-group and name resources added. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE inst, DWORD reason, LPVOID reserved)
{
    (void)inst; (void)reason; (void)reserved;
    return TRUE;
}
