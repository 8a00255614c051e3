// The plug-in DLL's own module handle, for its dialogs and strings.
#pragma once
#include <windows.h>

extern HINSTANCE g_pluginModule;
