// Host discovery from registry entries, the plug-in install command and the enabler that puts
// the plug-in into place (run under wine64).
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "common/TempFiles.h"
#include "globals/AppGlobals.h"
#include "resources/download_ids.h"
#include "shell/HostPrograms.h"
#include "shell/PluginInstall.h"
#include "shell/PluginDialogs.h"

namespace {

// Ends in a backslash so that a program's file name can be appended directly, as in kAppPaths +
// "Dravelle.exe".
const char16_t kAppPaths[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT of this process redirected to keys of its own under
// HKEY_CURRENT_USER, so that the entries a test writes are seen by no other test program.
class FakeMachineRegistry {
public:
    // The process id in the key name keeps test programs running side by side apart, and the tree
    // is deleted first in case an earlier process with the same id left entries behind. The
    // override holds for the whole process, so the code under test reads the same keys the test
    // writes. Tests assert Ok() before writing anything.
    FakeMachineRegistry()
    {
        WCHAR name[96];
        wsprintfW(name, u"Software\\OrvantaHostTest%lu", GetCurrentProcessId());
        m_root = name;
        RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str());
        RegCreateKeyExW(HKEY_CURRENT_USER, (m_root + u"\\HKLM").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_machine, nullptr);
        RegCreateKeyExW(HKEY_CURRENT_USER, (m_root + u"\\HKCR").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_classes, nullptr);
        m_ok = RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_machine) == ERROR_SUCCESS &&
               RegOverridePredefKey(HKEY_CLASSES_ROOT, m_classes) == ERROR_SUCCESS;
    }
    // The order matters: passing null gives the predefined keys back their normal meaning, then
    // the handles are closed, and the tree under HKEY_CURRENT_USER is deleted last, when nothing
    // refers to it.
    ~FakeMachineRegistry()
    {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        RegCloseKey(m_machine);
        RegCloseKey(m_classes);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str());
    }
    bool Ok() const { return m_ok; }
    // A null value name writes the default value of the key. Writing the same value again replaces
    // it, which the tests use to change one entry step by step.
    void Machine(const u16& key, const char16_t* value, const u16& data) { Set(m_machine, key, value, data); }
    void Classes(const u16& key, const char16_t* value, const u16& data) { Set(m_classes, key, value, data); }

private:
    // RegCreateKeyExW opens an existing key or creates it together with missing parents. The size
    // is in bytes and includes the terminating null: for "abc" it is (3 + 1) * 2 = 8. If the key
    // can't be created nothing is written, and the expectation that needs the entry fails instead.
    static void Set(HKEY root, const u16& key, const char16_t* value, const u16& data)
    {
        HKEY k = nullptr;
        if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS) return;
        RegSetValueExW(k, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), (data.size() + 1) * sizeof(WCHAR));
        RegCloseKey(k);
    }
    u16 m_root;
    HKEY m_machine = nullptr, m_classes = nullptr;
    bool m_ok = false;
};

// Two bytes are enough where a program just has to exist; the file can't be started. The path is
// returned so that a test can create the file and name it in one statement.
u16 MakeFile(const u16& path)
{
    WriteFileBytes(path, "MZ", 2);
    return path;
}

// The result of CreateDirectoryW is ignored, so a folder left from before is accepted. It creates
// just the last level of the path, so parents have to be made first.
u16 MakeFolder(const u16& path)
{
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

// Takes the place of the shell's execute call. The state is static because Record is handed over
// as a plain function without an object; each test therefore calls Reset before installing the
// seam.
struct ShellRecord {
    static inline int calls = 0;
    static inline BOOL answer = TRUE;
    static inline u16 verb, file, parameters, directory;
    static inline int show = 0;
    // Copies the strings while the caller's structure is still valid and turns null pointers into
    // empty strings. The returned answer decides whether the caller sees a successful start or a
    // failed one.
    static BOOL Record(SHELLEXECUTEINFOW* info)
    {
        ++calls;
        verb = info->lpVerb ? info->lpVerb : u"";
        file = info->lpFile ? info->lpFile : u"";
        parameters = info->lpParameters ? info->lpParameters : u"";
        directory = info->lpDirectory ? info->lpDirectory : u"";
        show = info->nShow;
        return answer;
    }
    static void Reset(BOOL a)
    {
        calls = 0;
        answer = a;
        verb = file = parameters = directory = u"";
    }
};

// A work folder of its own for the install tests.
u16 UseWorkFolder(const char16_t* name)
{
    const u16 folder = MakeFolder(TestTempDir() + u"\\" + name);
    // The global gets a final backslash while the returned path has none, so tests write work +
    // "\\plugin.qvzb" but expect work + "\\" as the start directory.
    g_workFolder = (folder + u"\\").c_str();
    return folder;
}

}  // namespace

// The steps share one registry and build on each other: entries stay until they are overwritten,
// so changing the order changes what later searches find.
TEST(HostDiscovery, ProgramsFromAppPathsAndShellCommands)
{
    FakeMachineRegistry registry;
    ASSERT_TRUE(registry.Ok());
    const u16 dir = MakeFolder(TestTempDir() + u"\\hosts");
    const u16 dravelle = MakeFile(dir + u"\\Dravelle.exe");
    // The blank in the name makes the quotes of the shell command matter below: splitting at the
    // first blank would give a wrong path.
    const u16 photoshop = MakeFile(dir + u"\\Photo shop.exe");
    const u16 gimp = MakeFile(dir + u"\\gimp-2.0.exe");

    EXPECT_TRUE(FindDravelleProgram().IsEmpty());
    // the default value names the program itself
    registry.Machine(u16(kAppPaths) + u"Dravelle.exe", nullptr, dravelle);
    EXPECT_EQ(u16(FindDravelleProgram().GetString()), dravelle);
    // a bare name with the folder in "Path" (backslash added)
    registry.Machine(u16(kAppPaths) + u"Dravelle.exe", nullptr, u"Dravelle.exe");
    registry.Machine(u16(kAppPaths) + u"Dravelle.exe", u"Path", dir);
    EXPECT_EQ(u16(FindDravelleProgram().GetString()), dravelle);
    // The default value is still the bare name, so the search now points to a file in a folder
    // that doesn't exist. The result has to be empty rather than an unchecked path.
    registry.Machine(u16(kAppPaths) + u"Dravelle.exe", u"Path", dir + u"\\missing");
    EXPECT_TRUE(FindDravelleProgram().IsEmpty());

    // a quoted shell command gives the program between the quotes
    const u16 command = u"Applications\\Photoshop.exe\\shell\\open\\command";
    registry.Classes(command, nullptr, u"\"" + photoshop + u"\" \"%1\"");
    EXPECT_EQ(u16(FindPhotoshopProgram().GetString()), photoshop);
    // without the closing quote the command is dropped and App Paths decide ("Photoshp.exe" last)
    registry.Classes(command, nullptr, u"\"" + photoshop);
    // Empty because the broken command is dropped and App Paths has no Photoshop entry yet; the
    // next line adds one and the same search succeeds.
    EXPECT_TRUE(FindPhotoshopProgram().IsEmpty());
    registry.Machine(u16(kAppPaths) + u"Photoshp.exe", nullptr, photoshop);
    EXPECT_EQ(u16(FindPhotoshopProgram().GetString()), photoshop);

    registry.Machine(u16(kAppPaths) + u"gimp-2.0.exe", nullptr, gimp);
    // Both lists are globals and may hold entries from earlier calls, which would upset the counts
    // and indexes checked below.
    g_externalEditorPaths.RemoveAll();
    g_externalEditorNames.RemoveAll();
    ListExternalImageEditors();
    // The lists run in parallel: the same index gives the path and the display name of one
    // program. The sizes are asserted, not just expected, because the lines below index into both
    // lists.
    ASSERT_EQ(g_externalEditorPaths.GetSize(), 2);
    ASSERT_EQ(g_externalEditorNames.GetSize(), 2);
    EXPECT_EQ(u16(g_externalEditorPaths[0].GetString()), photoshop);
    EXPECT_EQ(u16(g_externalEditorNames[0].GetString()), u"Adobe Photoshop");
    EXPECT_EQ(u16(g_externalEditorPaths[1].GetString()), gimp);
    EXPECT_EQ(u16(g_externalEditorNames[1].GetString()), u"The GIMP");
}

namespace {

// Empty folders made for a test on drive C, removed again (last made, first removed).
class ShortFolders {
public:
    // RemoveDirectoryW removes empty folders alone, so children have to go before their parents.
    // Made as root, "Photoshop CC", "Plug-ins", they are removed as "Plug-ins", "Photoshop CC",
    // root.
    ~ShortFolders()
    {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) RemoveDirectoryW(it->c_str());
    }
    u16 Make(const u16& path)
    {
        m_made.push_back(MakeFolder(path));
        return path;
    }

private:
    std::vector<u16> m_made;
};

}  // namespace

TEST(HostDiscovery, PluginFolders)
{
    FakeMachineRegistry registry;
    ASSERT_TRUE(registry.Ok());
    // The installations sit in a short folder of drive C: the registry values naming them are
    // read only up to 128 characters, which a folder below a deep build folder can pass.
    ShortFolders folders;
    WCHAR name[32];
    wsprintfW(name, u"C:\\orvhost%lu", GetCurrentProcessId());
    const u16 root = folders.Make(name);
    const u16 cc = folders.Make(root + u"\\Photoshop CC");
    const u16 plugins = folders.Make(cc + u"\\Plug-ins");
    // The folders already exist on disk, but the registry names none of them, so nothing may be
    // found.
    EXPECT_TRUE(FindPhotoshopPluginFolder().IsEmpty());
    // the application path gives its "Plug-Ins" folder
    registry.Machine(u"SOFTWARE\\Adobe\\Photoshop\\120.0", u"ApplicationPath", cc + u"\\");
    // The expected text ends in "Plug-Ins" although the folder was made as "Plug-ins": the name is
    // appended to the application path, not read from disk, and Windows ignores the difference in
    // case. The final backslash of the registry value must not be doubled.
    EXPECT_EQ(u16(FindPhotoshopPluginFolder().GetString()), cc + u"\\Plug-Ins");
    // a "PluginPath" key of a numbered version wins, its final backslash removed
    registry.Machine(u"SOFTWARE\\Adobe\\Photoshop\\60.0\\Options\\PluginPath", nullptr, plugins + u"\\");
    EXPECT_EQ(u16(FindPhotoshopPluginFolder().GetString()), plugins);

    const u16 illustrator = folders.Make(root + u"\\Illustrator");
    folders.Make(illustrator + u"\\Plug-ins");
    folders.Make(illustrator + u"\\Support Files");
    // The value points three levels below the installation folder. The search has to cut it back
    // from "Support Files" on and append "Plug-Ins"; "Contents\\Windows" is never created, so the
    // result can't depend on it.
    registry.Machine(u16(kAppPaths) + u"Illustrator.exe", u"Path", illustrator + u"\\Support Files\\Contents\\Windows");
    EXPECT_EQ(u16(FindIllustratorPluginFolder().GetString()), illustrator + u"\\Plug-Ins");
}

TEST(PluginInstall, VersionPreselectionAndTargetPath)
{
    // The version is a position in the host's version list, so 8 is the entry that
    // RasterEditorDialog below shows as "Adobe Photoshop® CC 2023 (64-bit)". The choice comes from
    // the path text: "CS6" gives 4 for 64-bit and 3 for 32-bit, "C:\\cs6\\2020" still gives 4
    // because cs6 goes before the year, and a path without a hint gives 0. For the vector editor
    // "2014" counts with "CC" in front (5) but not alone (0).
    struct Case {
        PluginHost host;
        const char16_t* folder;
        BOOL is64;
        int version;
    } cases[] = {
        {kPluginRasterEditor, u"C:\\Adobe\\Photoshop 2023\\Plug-ins", TRUE, 8},
        {kPluginRasterEditor, u"C:\\Adobe\\Photoshop CS6\\Plug-ins", TRUE, 4},
        {kPluginRasterEditor, u"C:\\Adobe\\Photoshop CS6\\Plug-ins", FALSE, 3},
        {kPluginRasterEditor, u"C:\\cs6\\2020", TRUE, 4},
        {kPluginRasterEditor, u"C:\\Adobe\\Photoshop CC 2014", TRUE, 6},
        {kPluginRasterEditor, u"C:\\Adobe\\Photoshop CS5", TRUE, 2},
        {kPluginRasterEditor, u"C:\\Plug-ins", TRUE, 0},
        {kPluginVectorEditor, u"C:\\Adobe\\Illustrator 2014\\Plug-ins", TRUE, 0},
        {kPluginVectorEditor, u"C:\\Adobe\\Illustrator CC 2014\\Plug-ins", TRUE, 5},
        {kPluginVectorEditor, u"C:\\Adobe\\Illustrator 2024", TRUE, 9},
        {kPluginVectorEditor, u"C:\\Adobe\\Illustrator CS5", TRUE, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreselectPluginVersion(c.host, c.folder, c.is64), c.version) << Narrow(c.folder) << " " << c.is64;
    // The last argument chooses the "Quelvar" subfolder: FALSE puts the file straight into the
    // plug-in folder, TRUE one level below. The host decides the extension, .8be or .aip.
    EXPECT_EQ(u16(PluginTargetPath(kPluginRasterEditor, u"C:\\Plug-ins", FALSE).GetString()), u"C:\\Plug-ins\\ExportToOrvanta.8be");
    EXPECT_EQ(u16(PluginTargetPath(kPluginVectorEditor, u"C:\\Plug-ins", TRUE).GetString()),
              u"C:\\Plug-ins\\Quelvar\\ExportToOrvanta.aip");
}

TEST(PluginInstall, InstallWritesBothFilesAndStartsTheEnablerWithTheQuotedTarget)
{
    const u16 work = UseWorkFolder(u"work_install");
    ShellRecord::Reset(TRUE);
    ShellExecuteSeam old = SetPluginShellExecuteSeam(ShellRecord::Record);
    g_pendingDeletes.RemoveAll();
    MessageBoxAnswers boxes(1);
    const u16 target = u"C:\\Program Files\\Adobe\\Plug-ins\\Quelvar\\ExportToOrvanta.8be";
    EXPECT_TRUE(InstallPlugin(kPluginRasterEditor, 8, target.c_str()));
    // Restored before the first ASSERT, which would leave the test at once and keep the recorder
    // installed for later tests.
    SetPluginShellExecuteSeam(old);
    EXPECT_TRUE(boxes.Texts().empty());
    ASSERT_EQ(ShellRecord::calls, 1);
    EXPECT_EQ(ShellRecord::verb, u"runas");
    EXPECT_EQ(ShellRecord::file, work + u"\\Lumbrel.exe");
    // The target contains blanks, so without the quotes the enabler would receive it as several
    // arguments.
    EXPECT_EQ(ShellRecord::parameters, u"\"" + target + u"\"");
    EXPECT_EQ(ShellRecord::directory, work + u"\\");
    EXPECT_EQ(ShellRecord::show, SW_SHOWNORMAL);
    EXPECT_TRUE(FileExists(work + u"\\plugin.qvzb"));
    EXPECT_TRUE(FileExists(work + u"\\Lumbrel.exe"));
    // Both files must outlive InstallPlugin because the enabler runs after it, but just the
    // enabler program is queued for later deletion. The packed plug-in is gone once the enabler
    // has run, as the unpacking test below checks.
    ASSERT_EQ(g_pendingDeletes.GetSize(), 1);
    EXPECT_EQ(u16(g_pendingDeletes[0].GetString()), work + u"\\Lumbrel.exe");
}

TEST(PluginInstall, FailuresDeleteBothFilesAndShowTheCopyError)
{
    const u16 work = UseWorkFolder(u"work_fail");
    // The two cases fail at different points: version 0 stops before the shell is called (0
    // calls), version 8 gets as far as the start, which is then refused (1 call). Both must leave
    // the work folder and the pending list as if nothing had been tried.
    struct Case {
        int version;        // 0 has no build in this program
        BOOL startSucceeds;
    } cases[] = {{0, TRUE}, {8, FALSE}};
    for (const Case& c : cases) {
        ShellRecord::Reset(c.startSucceeds);
        ShellExecuteSeam old = SetPluginShellExecuteSeam(ShellRecord::Record);
        g_pendingDeletes.RemoveAll();
        MessageBoxAnswers boxes(1);
        EXPECT_FALSE(InstallPlugin(kPluginRasterEditor, c.version, u"C:\\Plug-ins\\ExportToOrvanta.8be"));
        SetPluginShellExecuteSeam(old);
        EXPECT_EQ(ShellRecord::calls, c.version == 0 ? 0 : 1);
        EXPECT_FALSE(FileExists(work + u"\\plugin.qvzb")) << c.version;
        EXPECT_FALSE(FileExists(work + u"\\Lumbrel.exe")) << c.version;
        EXPECT_EQ(g_pendingDeletes.GetSize(), 0);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        // A find result of 0 means that the message begins with this text; the rest, which varies,
        // is left unchecked.
        EXPECT_EQ(boxes.Texts()[0].find(u"Error while copying the plug-in file to \""), 0u) << Narrow(boxes.Texts()[0]);
        EXPECT_EQ(boxes.Kinds()[0], kMessageKindError);
    }
}

TEST(PluginInstall, TheEnablerUnpacksThePluginIntoANewFolderWithBlanks)
{
    const u16 work = UseWorkFolder(u"work enabler");
    ShellRecord::Reset(TRUE);
    ShellExecuteSeam old = SetPluginShellExecuteSeam(ShellRecord::Record);
    // Neither "Host Plug-ins" nor "Quelvar" is created here, so the enabler has to make both
    // levels itself. The blanks here and in the work folder's name test the quoting of program and
    // argument.
    const u16 target = TestTempDir() + u"\\Host Plug-ins\\Quelvar\\ExportToOrvanta.8be";
    MessageBoxAnswers boxes(1);
    ASSERT_TRUE(InstallPlugin(kPluginRasterEditor, 8, target.c_str()));
    SetPluginShellExecuteSeam(old);
    // what the shell would start, started here without elevation
    u16 line = u"\"" + ShellRecord::file + u"\" " + ShellRecord::parameters;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. With a null application name the program is taken from the first quoted part of
    // the line.
    ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, ShellRecord::directory.c_str(), &startup,
                               &process));
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    // Starts at a value other than 0 so that a failed GetExitCodeProcess can't pass for success.
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u);
    std::vector<BYTE> installed, built;
    ASSERT_TRUE(ReadFileBytes(target, installed));
    // Version 8 must install exactly this build, so the files are compared byte for byte.
    ASSERT_TRUE(ReadFileBytes(BuildPath(u"pe-x86_64\\Zodavevo_cc2023.8be"), built));
    EXPECT_TRUE(installed == built);
    EXPECT_FALSE(FileExists(work + u"\\plugin.qvzb"));
}

TEST(PluginInstall, TheCommandAsksAgainForAnEmptyFolderAndRemembersTheChoices)
{
    PrepareDialogLook();
    FakeMachineRegistry registry;   // no host installed
    ASSERT_TRUE(registry.Ok());
    const u16 work = UseWorkFolder(u"work_command");
    // The choices outlast a single command, so they are set back to their defaults; otherwise
    // those of an earlier run would show in the dialog.
    RememberedPluginChoices(kPluginVectorEditor) = PluginInstallChoices();
    ShellRecord::Reset(TRUE);
    ShellExecuteSeam old = SetPluginShellExecuteSeam(ShellRecord::Record);
    MessageBoxAnswers boxes(1);
    const u16 folder = TestTempDir() + u"\\Illustrator 2023\\Plug-ins";
    int shownVersion = -1;
    BOOL shownSubFolder = FALSE;
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = FindModalDialog();
                shownVersion = static_cast<int>(SendDlgItemMessageW(d, IDC_PLUGIN_VERSION, CB_GETCURSEL, 0, 0));
                shownSubFolder = IsDlgButtonChecked(d, IDC_PLUGIN_SUBFOLDER);
                SaveDialogScreenshot(d, "install_illustrator_plugin_1502");
                // Blanks and a backslash alone have to count as an empty folder: the command then
                // shows its second message, and the dialog is there again for the last step.
                SetDlgItemTextW(d, IDC_PLUGIN_FOLDER, u"  \\");
                SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
            },
            [] {},
            [&] {
                HWND d = FindModalDialog();
                SetDlgItemTextW(d, IDC_PLUGIN_FOLDER, (folder + u"\\").c_str());
                // The box starts checked, as shownSubFolder confirms, so one click turns the
                // subfolder off.
                SendDlgItemMessageW(d, IDC_PLUGIN_SUBFOLDER, BM_CLICK, 0, 0);
                // CB_SETCURSEL sends no selection change to the dialog, so 9 reaches the
                // remembered choices just if the dialog reads the list itself.
                SendDlgItemMessageW(d, IDC_PLUGIN_VERSION, CB_SETCURSEL, 9, 0);
                SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
            },
        },
        CancelModalDialog);
    RunInstallPluginCommand(kPluginVectorEditor);
    SetPluginShellExecuteSeam(old);
    EXPECT_EQ(shownVersion, 0);
    EXPECT_TRUE(shownSubFolder);
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[0].find(u"Warning!|Quelvar Orvanta did not find the Illustrator plug-in folder."), 0u);
    EXPECT_NE(boxes.Texts()[0].find(u"\n\nPlease specify manually the folder"), u16::npos);
    EXPECT_EQ(boxes.Kinds()[0], kMessageKindWarning);
    EXPECT_EQ(boxes.Texts()[1], u"Please specify a valid folder pathname.");
    ASSERT_EQ(ShellRecord::calls, 1);
    // The typed folder ends in a backslash, yet the target has a single one before the file name
    // and no "Quelvar" level. The remembered folder below keeps the backslash as typed.
    EXPECT_EQ(ShellRecord::parameters, u"\"" + folder + u"\\ExportToOrvanta.aip\"");
    const PluginInstallChoices& kept = RememberedPluginChoices(kPluginVectorEditor);
    EXPECT_EQ(u16(kept.folder.GetString()), folder + u"\\");
    EXPECT_FALSE(kept.subFolder);
    EXPECT_EQ(kept.version, 9);
}

TEST(PluginInstall, RasterEditorDialog)
{
    PrepareDialogLook();
    CDialInstallPhotoshopPlugin dialog;
    dialog.m_folder = u"C:\\Program Files\\Adobe\\Adobe Photoshop 2023\\Plug-ins";
    dialog.m_version = 8;
    u16 chosen;
    int count = 0;
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = FindModalDialog();
                count = static_cast<int>(SendDlgItemMessageW(d, IDC_PLUGIN_VERSION, CB_GETCOUNT, 0, 0));
                WCHAR text[200] = {};
                const LRESULT selected = SendDlgItemMessageW(d, IDC_PLUGIN_VERSION, CB_GETCURSEL, 0, 0);
                // CB_GETCURSEL gives -1 without a selection, which leaves the text empty. A length
                // below 200 leaves room for the terminating null in the buffer of 200.
                if (selected >= 0 && SendDlgItemMessageW(d, IDC_PLUGIN_VERSION, CB_GETLBTEXTLEN, selected, 0) < 200)
                    SendDlgItemMessageW(d, IDC_PLUGIN_VERSION, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
                chosen = text;
                SaveDialogScreenshot(d, "install_photoshop_plugin_1422");
                SendDlgItemMessageW(d, IDCANCEL, BM_CLICK, 0, 0);
            },
        },
        CancelModalDialog);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Nine entries have the positions 0 to 8, so the preset version 8 is the last of them.
    EXPECT_EQ(count, 9);
    EXPECT_EQ(chosen, u"Adobe Photoshop® CC 2023 (64-bit)");
}
