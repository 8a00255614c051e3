/*
 * Finds installed host programs, image editors and plug-in folders from the registry's App Paths
 * keys, shell open commands and Photoshop's own keys; Paint Shop Pro is looked for at fixed paths
 * below the Program Files folder. The program finders try their sources in order of preference and
 * return the first file that exists, or an empty string. ListExternalImageEditors runs four of
 * them and appends the hits to two parallel lists, where a path and its name share an index. The
 * results are not cached, so a finder called again reads its sources anew.
 */
#include "shell/HostPrograms.h"
#include "common/PathUtils.h"
#include "common/SystemInfo.h"
#include "resources/download_ids.h"
#include <shlobj.h>

CStringArray g_externalEditorPaths;
CStringArray g_externalEditorNames;

namespace {

const WCHAR kAppPaths[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

CString ReadString(HKEY root, const CString& subKey, LPCWSTR valueName)
{
    // A missing value and a failed read both end as an empty string, so callers need to test only
    // IsEmpty.
    WCHAR buffer[REGISTRY_STRING_UNITS] = {};
    if (!ReadRegistryString(root, subKey, valueName, buffer)) return CString();
    return buffer;
}

CString AppPathsValue(LPCWSTR program, LPCWSTR valueName)
{
    // App Paths keys are named after the program file, so program is a bare file name such as
    // "Design.exe". Only the machine-wide keys are read.
    return ReadString(HKEY_LOCAL_MACHINE, CString(kAppPaths) + program, valueName);
}

// The default value of the program's App Paths key when it names a file that exists.
CString ExistingAppPathsProgram(LPCWSTR program)
{
    const CString path = AppPathsValue(program, nullptr);
    // The key can outlive the program it names, so the file itself must be there too.
    return !path.IsEmpty() && FileExists(path) ? path : CString();
}

// The default value of the program's App Paths key when it is a file; otherwise its "Path"
// value joined with the default value when that file exists.
CString AppPathsProgramWithFolder(LPCWSTR program)
{
    const CString name = AppPathsValue(program, nullptr);
    if (!name.IsEmpty() && FileExists(name)) return name;
    // With the default value "Design.exe" and the Path value "C:\Tools", the file tested is
    // "C:\Tools\Design.exe".
    CString folder = AppPathsValue(program, u"Path");
    if (folder.IsEmpty()) return CString();
    if (folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
    const CString path = folder + name;
    return !name.IsEmpty() && FileExists(path) ? path : CString();
}

// The program of a shell "open" command: the text between the first two double quotes when it
// starts with one (nothing without a closing quote), else the whole text.
CString ProgramOfCommand(const CString& command)
{
    if (command.IsEmpty() || command[0] != u'"') return command;
    // In "C:\a.exe" "%1" with its quotes, the closing quote is at 9, and Mid(1, 8) gives C:\a.exe.
    const int close = command.Find(u'"', 1);
    return close < 0 ? CString() : command.Mid(1, close - 1);
}

CString OpenCommandProgram(LPCWSTR application)
{
    return ProgramOfCommand(ReadString(HKEY_CLASSES_ROOT, CString(u"Applications\\") + application + u"\\shell\\open\\command", nullptr));
}

void RemoveFinalBackslash(CString& path)
{
    // Takes off one backslash, so that the caller can append "\Plug-Ins" without doubling it.
    if (!path.IsEmpty() && path[path.GetLength() - 1] == u'\\') path = path.Left(path.GetLength() - 1);
}

// The first existing folder among the first k characters of path + "Plug-Ins", k from the
// whole length down to 11.
CString PluginFolderBelowPrefix(const CString& path)
{
    // The cut falls after every character, not just after backslashes. From "C:\Adobe\AI\Bin\" the
    // first try is "C:\Adobe\AI\Bin\Plug-Ins" and a later one "C:\Adobe\AI\Plug-Ins"; the deepest
    // folder that exists wins. A path shorter than 11 characters, the empty one included, is not
    // tried.
    for (int k = path.GetLength(); k >= 11; --k) {
        const CString folder = path.Left(k) + u"Plug-Ins";
        if (FolderExists(folder)) return folder;
    }
    return CString();
}

void AddEditor(const CString& path, UINT nameId)
{
    // Leaving before either Add keeps the two lists the same length.
    if (path.IsEmpty()) return;
    CString name;
    name.LoadString(nameId);
    g_externalEditorPaths.Add(path);
    g_externalEditorNames.Add(name);
}

}  // namespace

CString FindDravelleProgram() { return AppPathsProgramWithFolder(u"Dravelle.exe"); }

CString FindExpressionDesignProgram() { return AppPathsProgramWithFolder(u"Design.exe"); }

CString FindPhotoshopProgram()
{
    const CString command = OpenCommandProgram(u"Photoshop.exe");
    // The open command is preferred; the App Paths keys, under two spellings, are the fallback.
    if (!command.IsEmpty() && FileExists(command)) return command;
    for (LPCWSTR program : {u"Photoshop.exe", u"Photoshp.exe"}) {
        const CString path = ExistingAppPathsProgram(program);
        if (!path.IsEmpty()) return path;
    }
    return CString();
}

CString FindPaintShopProProgram()
{
    WCHAR folder[MAX_PATH] = {};
    CString root = SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, folder)) && folder[0]
                       ? CString(folder)
                       : CString(u"C:\\Program Files");
    // root cannot be empty here, because an empty shell folder was replaced above, so reading its
    // last character is valid.
    if (root[root.GetLength() - 1] != u'\\') root += u"\\";
    static const LPCWSTR kCandidates[] = {
        u"Corel\\Corel Paint Shop Pro Photo XI\\Corel Paint Shop Pro Photo.exe",
        u"Jasc Software Inc\\Paint Shop Pro 10\\Paint Shop Pro 10.exe",
        u"Jasc Software Inc\\Paint Shop Pro 9\\Paint Shop Pro 9.exe",
        u"Jasc Software Inc\\Paint Shop Pro 8\\Paint Shop Pro 8.exe",
        u"Jasc Software Inc\\Paint Shop Pro 7\\Paint Shop Pro 7.exe",
    };
    // The candidates run from the highest version down, so that one wins when several are
    // installed.
    for (LPCWSTR candidate : kCandidates) {
        const CString path = root + candidate;
        if (FileExists(path)) return path;
    }
    return CString();
}

CString FindGimpProgram()
{
    for (LPCWSTR program : {u"gimp-2.2.exe", u"gimp-2.1.exe", u"gimp-2.0.exe", u"gimp.exe"}) {
        const CString path = ExistingAppPathsProgram(program);
        if (!path.IsEmpty()) return path;
    }
    return CString();
}

void ListExternalImageEditors()
{
    // The lists are not emptied first, so a second call would enter the same editors again.
    AddEditor(FindPhotoshopProgram(), IDS_EDITOR_PHOTOSHOP);
    AddEditor(FindExpressionDesignProgram(), IDS_EDITOR_EXPRESSION_DESIGN);
    AddEditor(FindPaintShopProProgram(), IDS_EDITOR_PAINT_SHOP_PRO);
    AddEditor(FindGimpProgram(), IDS_EDITOR_GIMP);
}

CString FindPhotoshopPluginFolder()
{
    WCHAR buffer[REGISTRY_STRING_UNITS] = {};
    CString key;
    // Counts down so that the highest version wins: n = 12 reads the key ending in "\12.0". A key
    // whose folder is gone does not end the search.
    for (int n = 100; n >= 11; --n) {
        key.Format(u"SOFTWARE\\Adobe\\Photoshop\\%d.0", n);
        // Emptied before each lookup, so that text from an earlier key cannot pass for this one's.
        buffer[0] = 0;
        if (FindPluginPathKey(key, buffer)) {
            CString folder = buffer;
            RemoveFinalBackslash(folder);
            if (!folder.IsEmpty() && FolderExists(folder)) return folder;
        }
    }
    buffer[0] = 0;
    if (FindPluginPathKey(u"SOFTWARE\\Adobe\\Photoshop", buffer)) {
        CString folder = buffer;
        RemoveFinalBackslash(folder);
        if (!folder.IsEmpty() && FolderExists(folder)) return folder;
    }
    CString candidates[3];
    buffer[0] = 0;
    if (FindApplicationPathValue(u"SOFTWARE\\Adobe\\Photoshop", buffer)) candidates[0] = buffer;
    candidates[1] = AppPathsValue(u"Photoshop.exe", u"Path");
    candidates[2] = AppPathsValue(u"Photoshp.exe", u"Path");
    // The last resort is the program's install folder. That folder is what gets tested, and
    // "\Plug-Ins" is appended to it.
    for (CString& folder : candidates) {
        RemoveFinalBackslash(folder);
        if (!folder.IsEmpty() && FolderExists(folder)) return folder + u"\\Plug-Ins";
    }
    return CString();
}

CString FindIllustratorPluginFolder()
{
    const CString path = AppPathsValue(u"Illustrator.exe", u"Path");
    CString folder = PluginFolderBelowPrefix(path);
    if (!folder.IsEmpty()) return folder;
    // The second source is the program file's own path, shortened in the same way until a Plug-Ins
    // folder turns up.
    const CString program = OpenCommandProgram(u"Illustrator.exe");
    if (!program.IsEmpty() && FileExists(program)) return PluginFolderBelowPrefix(program);
    return CString();
}
