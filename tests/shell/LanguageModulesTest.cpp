// Choosing and loading the language module, with test modules of versions 6.9.5 and 6.9.4.
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "shell/LanguageModules.h"

namespace languagemodulestest {

// Tests how a language code or the user's Windows language leads to a module file, and what
// remains set after a load. The fixture gives each test an empty program folder, into which test
// modules are copied under the names the program looks for. LoadLanguageDll then reports through
// globals: the language in use, the module handle, and the outdated flag with the language's name,
// which ReportOutdatedLanguageModule later turns into a message.
const LANGID kGerman = 0x0407, kCzech = 0x0405, kEnglish = 0x0409;

class LanguageModules : public ::testing::Test {
protected:
    // Taken when the fixture is constructed, so it holds the real folder before SetUp replaces the
    // global.
    CString savedFolder = g_programFolder;
    CString folder;   // the program folder of the test
    WCHAR savedCurrent[MAX_PATH] = {};

    void SetUp() override
    {
        // Counts on through all tests of the fixture, giving program1, program2 and so on, so a
        // module copied by one test is not found by the next.
        static int n = 0;
        // The closing backslash is needed: file names are appended to the folder directly, here
        // and in Place.
        folder.Format(u"%s\\program%d\\", TestTempDir().c_str(), ++n);
        CreateDirectoryW(folder, nullptr);
        g_programFolder = folder;
        GetCurrentDirectoryW(MAX_PATH, savedCurrent);
    }
    void TearDown() override
    {
        // The module is freed and the flag and name cleared, since these globals would otherwise
        // carry over into the next test.
        FreeLanguageDll();
        g_languageDllOutdated = FALSE;
        g_languageName.Empty();
        g_programFolder = savedFolder;
        SetCurrentDirectoryW(savedCurrent);
    }
    // Puts the test module of that version into the folder under the name.
    static void Place(const CString& dir, LPCWSTR name, int version)
    {
        CString source;
        source.Format(u"%s\\pe-x86_64\\langtest%d.dll", BuildPath(u"").c_str(), version);
        ASSERT_TRUE(CopyFileW(source, dir + name, FALSE)) << Narrow(source.GetString());
    }
    // Reads text 1, which both the program and the test module have, so the result shows whose
    // texts are in use.
    static CString String1()
    {
        CString text;
        AfxLoadString(1, text);
        return text;
    }
};

TEST_F(LanguageModules, AMatchingModuleIsLoadedFromTheProgramFolder)
{
    Place(folder, u"ResGer.dll", 695);
    EXPECT_TRUE(GetLanguageDllVersion(folder + u"ResGer.dll"));
    // Code 0 leaves the choice to the user's language: German leads to code 5 and ResGer.dll.
    LoadLanguageDll(0, kGerman);
    EXPECT_EQ(g_uiLanguage, 5);
    EXPECT_NE(g_resourceModule, nullptr);
    EXPECT_FALSE(g_languageDllOutdated);
    EXPECT_EQ(String1().ToUtf8(), "Quelvar Orvanta (Deutsch)");   // the module's texts come first
    FreeLanguageDll();
    EXPECT_EQ(g_uiLanguage, 1);
    EXPECT_EQ(String1().ToUtf8(), "Quelvar Orvanta");
}

TEST_F(LanguageModules, AnOutdatedModuleGivesEnglishAndTheMessageOnce)
{
    Place(folder, u"ResGer.dll", 694);
    EXPECT_FALSE(GetLanguageDllVersion(folder + u"ResGer.dll"));
    // German is chosen outright here with an English user, so the failure concerns a choice and is
    // to be reported.
    LoadLanguageDll(5, kEnglish);
    EXPECT_EQ(g_uiLanguage, 1);
    EXPECT_EQ(g_resourceModule, nullptr);
    EXPECT_TRUE(g_languageDllOutdated);
    EXPECT_EQ(g_languageName.ToUtf8(), "Deutsch (ResGer.dll)");

    // Static because the hook below captures nothing and so can reach only static or global data;
    // cleared because it outlives the test body.
    static std::vector<std::string> shown;
    shown.clear();
    LanguageErrorHook old = SetLanguageErrorHook([](const CString& name, const CString& version) {
        shown.push_back(name.ToUtf8() + "|" + version.ToUtf8());
    });
    TestProfileApp profile(u"LanguageTest");
    // The stored choice is 5, so reading 1 afterwards shows that the report itself reset the
    // preference to English.
    profile.app.WriteProfileInt(u"prefs", u"AppLanguage", 5);
    ReportOutdatedLanguageModule(profile.app, nullptr);
    ReportOutdatedLanguageModule(profile.app, nullptr);   // once only
    SetLanguageErrorHook(old);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Deutsch (ResGer.dll)|6.95");
    EXPECT_EQ(profile.app.GetProfileInt(u"prefs", u"AppLanguage", 0), 1u);
    EXPECT_EQ(AppSettings.appLanguage, 1);
    // The report changed the global settings, so they go back to their defaults.
    AppSettings = AppSettingsValues{};
}

TEST_F(LanguageModules, ChoicesThatEndSilently)
{
    // Simplified Chinese without its module takes the Traditional Chinese one
    Place(folder, u"ResCht.dll", 695);
    // Code 14 finds no ResChs.dll in the folder and goes on to ResCht.dll, and the language in use
    // becomes 27, the one really loaded.
    LoadLanguageDll(14, kEnglish);
    EXPECT_EQ(g_uiLanguage, 27);
    EXPECT_FALSE(g_languageDllOutdated);
    FreeLanguageDll();
    // Czech has no module: English without a message, chosen or as the user's language
    for (int code : {6, 0}) {
        LoadLanguageDll(code, kCzech);
        EXPECT_EQ(g_uiLanguage, 1) << code;
        EXPECT_FALSE(g_languageDllOutdated) << code;
    }
    // Code 1 is English by choice, and the German user language does not override it.
    LoadLanguageDll(1, kGerman);
    EXPECT_EQ(g_uiLanguage, 1);
    EXPECT_FALSE(g_languageDllOutdated);
}

TEST_F(LanguageModules, AModuleOutsideTheProgramFolderIsNeverLoaded)
{
    CString elsewhere = folder + u"current\\";
    CreateDirectoryW(elsewhere, nullptr);
    // This copy has the matching version and would load, so its place is the only reason to refuse
    // it.
    Place(elsewhere, u"ResGer.dll", 695);
    // Windows may search the current directory for a library named without a path, so a load by
    // bare name could find this copy.
    SetCurrentDirectoryW(elsewhere);
    LoadLanguageDll(5, kEnglish);
    EXPECT_EQ(g_uiLanguage, 1);
    EXPECT_EQ(g_resourceModule, nullptr);
    // Asks Windows itself whether the module is in the process, beyond what the program's own
    // handle says.
    EXPECT_EQ(GetModuleHandleW(u"ResGer.dll"), nullptr);
    EXPECT_TRUE(g_languageDllOutdated);   // missing beside the program: the user is told
}

TEST(LanguageNames, CodesModulesAndFolders)
{
    const CString saved = g_programFolder;
    // The folder need not exist, as only the path text is built. Codes without a module give an
    // empty path, among them 6 and the out-of-range -1.
    g_programFolder = u"C:\\Program Files\\Orvanta\\";
    struct Case { int code; const char* path; } cases[] = {
        {0, ""}, {1, ""}, {6, ""}, {29, ""}, {-1, ""},
        {2, "C:\\Program Files\\Orvanta\\ResFra.dll"}, {5, "C:\\Program Files\\Orvanta\\ResGer.dll"},
        {14, "C:\\Program Files\\Orvanta\\ResChs.dll"}, {27, "C:\\Program Files\\Orvanta\\ResCht.dll"},
        {28, "C:\\Program Files\\Orvanta\\ResAra.dll"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetLanguageDllName(c.code).ToUtf8(), c.path) << c.code;
    g_programFolder = saved;

    // Regional variants share a code: 0x0407 and 0x0807 have the same low ten bits, the primary
    // language, and both give 5. Both Chinese ids give 14, and languages not offered, such as
    // 0x0425, fall back to 1.
    struct User { LANGID id; int code; } users[] = {
        {0x0407, 5}, {0x0807, 5}, {0x0804, 14}, {0x0404, 14}, {0x041A, 23}, {0x081A, 23},
        {0x0401, 28}, {0x0405, 6}, {0x0409, 1}, {0x0425, 1}, {0x0422, 26}, {0x0424, 25},
    };
    for (const User& u : users) EXPECT_EQ(LanguageCodeForUserLanguage(u.id), u.code) << std::hex << u.id;

    EXPECT_EQ(ProgramFolderFromModulePath(u"C:\\Apps\\Orvanta.exe").ToUtf8(), "C:\\Apps\\");
    // Without a backslash there is no folder to cut out, and the text comes back unchanged.
    EXPECT_EQ(ProgramFolderFromModulePath(u"Orvanta.exe").ToUtf8(), "Orvanta.exe");
}

}  // namespace languagemodulestest
