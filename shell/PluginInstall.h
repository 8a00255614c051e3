// Installing the program's plug-in into the raster editor (export module ".8be") or the vector
// editor (plug-in ".aip"): the user picks the host version and the plug-in folder, the plug-in
// build is written still compressed to the work folder as "plugin.qvzb", and the enabler
// "Lumbrel.exe" is started elevated to unpack it into the (usually protected) folder.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

enum PluginHost { kPluginRasterEditor = 0, kPluginVectorEditor = 1 };

// The host version a plug-in folder suggests (the first text of the table found in the folder's
// lower-case copy decides), 0 when none.
int PreselectPluginVersion(PluginHost host, const CString& folder, BOOL is64BitWindows);
// The resource carrying the plug-in build of a host version, null for an index out of range.
LPCWSTR PluginResourceName(PluginHost host, int version);
// folder + "\Quelvar" (with the sub-folder) + "\ExportToOrvanta.8be" or ".aip".
CString PluginTargetPath(PluginHost host, const CString& folder, BOOL subFolder);

// The install commands of the main window (33313 raster editor, 33367 vector editor).
void RunInstallPluginCommand(PluginHost host);
// Writes the plug-in of the version and the enabler into the work folder and starts the enabler
// with the quoted target path. FALSE after showing the copy error; both files are then deleted.
BOOL InstallPlugin(PluginHost host, int version, const CString& targetPath);

// The remembered choices of the run (folder, sub-folder flag, version), per host.
struct PluginInstallChoices {
    CString folder;
    BOOL subFolder = TRUE;
    int version = 0;
};
PluginInstallChoices& RememberedPluginChoices(PluginHost host);

// Test seam: starts a program as ShellExecuteExW would (null restores the shell).
typedef BOOL (*ShellExecuteSeam)(SHELLEXECUTEINFOW* info);
ShellExecuteSeam SetPluginShellExecuteSeam(ShellExecuteSeam seam);
