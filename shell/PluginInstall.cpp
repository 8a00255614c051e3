/*
 * Installs a plug-in build into a host program's folder with the help of an elevated enabler
 * program. The command finds or recalls a folder, derives a likely version from its name and shows
 * the dialog until it is cancelled or a usable folder is given. The version is one index shared by
 * the combo box, the preselection table and the resource arrays, so their orders must agree. The
 * package and the enabler are written to the work folder before the elevated start, and a failure
 * at any step removes them and shows the copy error.
 */
#include "shell/PluginInstall.h"
#include "common/PathUtils.h"
#include "common/Qvzb.h"
#include "common/SystemInfo.h"
#include "common/TempFiles.h"
#include "globals/AppGlobals.h"
#include "resources/download_ids.h"
#include "shell/HostPrograms.h"
#include "shell/PluginDialogs.h"
#include "ui/MessageBox.h"
#include <shellapi.h>
#include <iterator>

namespace {

// Indexed by version. Where 32-bit and 64-bit builds exist they are neighbours, 32-bit first,
// because the preselection adds 1 for 64-bit Windows.
const LPCWSTR kRasterResources[] = {
    u"ZVPLUGIN_8BE",         u"ZVPLUGIN_8BE_CS4_X32", u"ZVPLUGIN_8BE_CS4_X64",    u"ZVPLUGIN_8BE_CS6_X32",
    u"ZVPLUGIN_8BE_CS6_X64", u"ZVPLUGIN_8BE_CC_X32",  u"ZVPLUGIN_8BE_CC_X64",     u"ZVPLUGIN_8BE_CC2020_X64",
    u"ZVPLUGIN_8BE_CC2023_X64",
};
const LPCWSTR kVectorResources[] = {
    u"ZVPLUGIN_AIP",           u"ZVPLUGIN_AIP_CS4",        u"ZVPLUGIN_AIP_CS6_X32",   u"ZVPLUGIN_AIP_CS6_X64",
    u"ZVPLUGIN_AIP_CC_X32",    u"ZVPLUGIN_AIP_CC_X64",     u"ZVPLUGIN_AIP_CC2015_X32", u"ZVPLUGIN_AIP_CC2015_X64",
    u"ZVPLUGIN_AIP_CC2020_X64", u"ZVPLUGIN_AIP_CC2023_X64",
};

// One row of the preselection table: the texts, and the version for each host (-1: the row does
// not apply to that host); the 64-bit flag is added where the row says so.
struct PreselectRow {
    // Unused places are null and are skipped by the search.
    LPCWSTR texts[5];
    int raster;
    bool rasterAdds64;
    int vector;
    bool vectorAdds64;
};
// The first matching row wins, so "cc" must stay last. A folder named "CC 2019" on 64-bit Windows
// gives the vector editor 6 + 1 = 7 through "2019"; the "cc" row would have given 4 + 1 = 5.
const PreselectRow kPreselect[] = {
    {{u"cs4", u"cs5"}, 1, true, 1, false},
    {{u"cs6"}, 3, true, 2, true},
    {{u"2014"}, 5, true, -1, false},
    {{u"2015", u"2017", u"2018", u"2019"}, 5, true, 6, true},
    {{u"2020", u"2021", u"2022"}, 7, false, 8, false},
    {{u"2023", u"2024", u"2025"}, 8, false, 9, false},
    {{u"cc"}, 5, true, 4, true},
};

// Adapts the shell function's WINAPI calling convention to the plain function pointer of the seam.
BOOL ShellExecuteDefault(SHELLEXECUTEINFOW* info) { return ShellExecuteExW(info); }
ShellExecuteSeam g_shellExecute = ShellExecuteDefault;

void ShowCopyError(const CString& path)
{
    CString format, text;
    format.LoadString(IDS_PLUGIN_COPY_ERROR);
    text.Format(format, path.GetString());
    AppMessageBoxText(text, MB_OK | MB_ICONERROR);
}

}  // namespace

// Searches a lower-case copy of the whole path, row by row. For the raster editor, "CS6" gives 3
// on 32-bit and 4 on 64-bit Windows, while "2022" gives 7 on both.
int PreselectPluginVersion(PluginHost host, const CString& folder, BOOL is64BitWindows)
{
    CString lower = folder;
    lower.MakeLower();
    const int is64 = is64BitWindows ? 1 : 0;
    for (const PreselectRow& row : kPreselect) {
        const int base = host == kPluginRasterEditor ? row.raster : row.vector;
        // The row has no build for this host; later rows may still match, as "cc" does for a
        // vector folder named "CC 2014".
        if (base < 0) continue;
        for (LPCWSTR text : row.texts) {
            if (text && lower.Find(text) >= 0)
                return base + (((host == kPluginRasterEditor) ? row.rasterAdds64 : row.vectorAdds64) ? is64 : 0);
        }
    }
    return 0;
}

LPCWSTR PluginResourceName(PluginHost host, int version)
{
    if (host == kPluginRasterEditor)
        return version >= 0 && version < static_cast<int>(std::size(kRasterResources)) ? kRasterResources[version] : nullptr;
    return version >= 0 && version < static_cast<int>(std::size(kVectorResources)) ? kVectorResources[version] : nullptr;
}

// Expects the folder without a closing backslash: "D:\Plug-ins" with the sub-folder becomes
// "D:\Plug-ins\Quelvar\ExportToOrvanta.8be" for the raster editor.
CString PluginTargetPath(PluginHost host, const CString& folder, BOOL subFolder)
{
    CString path = folder;
    if (subFolder) path += u"\\Quelvar";
    path += host == kPluginRasterEditor ? u"\\ExportToOrvanta.8be" : u"\\ExportToOrvanta.aip";
    return path;
}

PluginInstallChoices& RememberedPluginChoices(PluginHost host)
{
    static PluginInstallChoices choices[2];
    return choices[host == kPluginRasterEditor ? 0 : 1];
}

// Returns the previous function, so that a caller can put it back afterwards.
ShellExecuteSeam SetPluginShellExecuteSeam(ShellExecuteSeam seam)
{
    ShellExecuteSeam old = g_shellExecute;
    g_shellExecute = seam ? seam : ShellExecuteDefault;
    return old;
}

BOOL InstallPlugin(PluginHost host, int version, const CString& targetPath)
{
    CString work = g_workFolder;
    if (!work.IsEmpty() && work[work.GetLength() - 1] != u'\\') work += u"\\";
    const CString package = work + u"plugin.qvzb";
    const CString enabler = work + u"Lumbrel.exe";
    LPCWSTR resource = PluginResourceName(host, version);
    // A version out of range has no resource and fails here before anything is written. The
    // deletion also clears a partly written package.
    if (!resource || !WriteResourceToFile(resource, package)) {
        DeleteFileW(package);
        ShowCopyError(package);
        return FALSE;
    }
    if (!ExtractCompressedResource(u"PLUGIN_INSTALLER", enabler)) {
        DeleteFileW(package);
        DeleteFileW(enabler);
        ShowCopyError(enabler);
        return FALSE;
    }
    // the target in double quotes, so that a folder with blanks stays one parameter
    const CString parameters = CString(u"\"") + targetPath + u"\"";
    // The structure only borrows the string pointers, so the enabler, parameter and work folder
    // strings must live until the call returns.
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.lpVerb = u"runas";
    info.lpFile = enabler;
    info.lpParameters = parameters;
    info.lpDirectory = work;
    info.nShow = SW_SHOWNORMAL;
    if (!g_shellExecute(&info)) {
        // refused elevation or a missing file: nothing will unpack the plug-in
        DeleteFileW(package);
        DeleteFileW(enabler);
        ShowCopyError(targetPath);
        return FALSE;
    }
    // The enabler may still be running, so its deletion is left to the pending list; the package
    // has to stay for it to unpack.
    g_pendingDeletes.Add(enabler);
    return TRUE;
}

void RunInstallPluginCommand(PluginHost host)
{
    const bool raster = host == kPluginRasterEditor;
    PluginInstallChoices& choices = RememberedPluginChoices(host);
    // The folder search runs only while nothing is remembered for this host. A folder it finds is
    // remembered even if the dialog is then cancelled.
    if (choices.folder.IsEmpty()) {
        choices.folder = raster ? FindPhotoshopPluginFolder() : FindIllustratorPluginFolder();
        if (choices.folder.IsEmpty()) {
            CString warning, advice;
            warning.LoadString(raster ? IDS_NO_PHOTOSHOP_FOLDER : IDS_NO_ILLUSTRATOR_FOLDER);
            advice.LoadString(IDS_SPECIFY_PLUGIN_FOLDER);
            AppMessageBoxText(warning + u"\n\n" + advice, MB_OK | MB_ICONWARNING);
        }
    }
    const int preselected = PreselectPluginVersion(host, choices.folder, Is64BitWindows());
    CString folder = choices.folder;
    BOOL subFolder = choices.subFolder;
    int version = preselected;
    for (;;) {
        // New dialog objects are built for each round and loaded from the local values, so a
        // rejected folder comes back with the user's other choices intact.
        CDialInstallPhotoshopPlugin rasterDialog;
        CDialInstallIllustratorPlugin vectorDialog;
        CDialInstallPlugin& dialog = raster ? static_cast<CDialInstallPlugin&>(rasterDialog) : vectorDialog;
        dialog.m_folder = folder;
        dialog.m_subFolder = subFolder;
        dialog.m_version = version;
        if (dialog.DoModal() != IDOK) return;
        choices.folder = folder = dialog.m_folder;
        choices.subFolder = subFolder = dialog.m_subFolder;
        choices.version = version = dialog.m_version;
        // Only the target path uses the tidied text; the remembered folder stays as entered.
        // "D:\Plug-ins\" loses its backslash, while blanks or a lone backslash end up empty and
        // bring the dialog back.
        CString tidy = folder;
        if (!tidy.IsEmpty() && tidy[tidy.GetLength() - 1] == u'\\') tidy = tidy.Left(tidy.GetLength() - 1);
        tidy.Trim();
        if (tidy.IsEmpty()) {
            AppMessageBox(IDS_INVALID_PLUGIN_FOLDER, MB_OK | MB_ICONERROR);
            continue;
        }
        InstallPlugin(host, version, PluginTargetPath(host, tidy, subFolder));
        return;
    }
}
