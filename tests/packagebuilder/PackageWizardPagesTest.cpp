// The wizard pages on their own: the text buttons of pages 3 and 4, "Load Default", the check
// boxes that enable the text controls, and pictures of every page and of the copyright note.
#include "tests/packagebuilder/PackageWizardTestSupport.h"
#include "packagebuilder/PackageWizardPages.h"
#include "common/Qvzb.h"

namespace {

// Drives single wizard pages without the wizard around them. A test fills a PackageWizardData,
// builds a page on it and runs the page modally, either through OnPage with one step or with a
// PageScript of several. Values are read from the controls inside the steps, while the window
// exists, and compared after DoModal has returned. Answers collects message texts and beeps in
// static members, so loops over several cases clear them between runs. The last test shows no
// page: it sends the kept settings from g_installBuildJob through the profile and back.
u16 Fixture(const char16_t* name, const std::vector<BYTE>& bytes)
{
    const u16 path = FreshFolder(u"texts") + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}

// Runs the page with one step acting on it, then cancels it.
void OnPage(CDialog& page, const std::function<void(HWND)>& step)
{
    PrepareDialogLook();
    // The script has to exist before DoModal, which returns only when the dialog ends. The click
    // on Cancel after the step ends it, so a step must leave the page open.
    PageScript script({[&](HWND d) {
        step(d);
        Click(d, IDCANCEL);
    }});
    page.DoModal();
}

} // namespace

TEST(PackageWizardPages, LoadReadsAnyEncodingAndAnEmptyTextOnlyBeeps)
{
    Answers answers;
    // A loaded text replaces the edit's content with line ends as CR LF: the bytes a, LF, b, LF
    // after the mark show as "a\r\nb\r\n". A one-byte file reads as an empty text, so "kept" stays
    // and one beep is recorded.
    const struct {
        const char16_t* name;
        std::vector<BYTE> bytes;
        const char16_t* shown;   // the edit afterwards
        size_t beeps;
    } cases[] = {
        {u"utf16.txt", {0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}, u"AB", 0},
        {u"utf8bom.txt", {0xEF, 0xBB, 0xBF, 'a', '\n', 'b', '\n'}, u"a\r\nb\r\n", 0},
        {u"onebyte.txt", {'x'}, u"kept", 1},
    };
    for (const auto& c : cases) {
        PackageWizardData data;
        // With the flag set the page opens with its edit enabled; a disabled edit could not take
        // the focus that is checked below.
        data.licenceFlag = 1;
        data.licenceText = u"kept";
        CWizCompilerInstallEula page(data);
        Answers::beeps.clear();
        u16 shown;
        HWND focus = nullptr, edit = nullptr;
        OnPage(page, [&](HWND d) {
            page.LoadTextFromFile(Fixture(c.name, c.bytes).c_str());
            shown = ControlText(d, IDC_WIZ_TEXT);
            focus = GetFocus();
            edit = GetDlgItem(d, IDC_WIZ_TEXT);
        });
        EXPECT_EQ(shown, c.shown) << Narrow(c.name);
        EXPECT_EQ(Answers::beeps.size(), c.beeps) << Narrow(c.name);
        // The focus is expected to move to the edit only when a text was loaded; the case that
        // beeps makes no claim about it.
        if (!c.beeps) {
            EXPECT_EQ(focus, edit) << Narrow(c.name);
        }
    }
}

TEST(PackageWizardPages, SaveWritesUtf8WithoutByteOrderMark)
{
    Answers answers;
    PackageWizardData data;
    data.infoFlag = 1;
    data.infoText = u"Caf\u00E9\r\nline";
    CWizCompilerInstallReadme page(data);
    const u16 path = FreshFolder(u"saved") + u"\\info.txt";
    // The folder "nofolder" is not created, so this save has to fail. Both paths are made before
    // the first save, so preparing the folder again cannot remove info.txt.
    const u16 blocked = FreshFolder(u"saved") + u"\\nofolder\\info.txt";
    // Both start as the opposite of what is expected, so a step that never ran fails the test.
    bool saved = false, blockedSaved = true;
    OnPage(page, [&](HWND) {
        saved = page.SaveTextToFile(path.c_str());
        blockedSaved = page.SaveTextToFile(blocked.c_str());
    });
    EXPECT_TRUE(saved);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    // The file begins directly with C, without EF BB BF, and the one character U+00E9 becomes the
    // two bytes C3 A9.
    EXPECT_EQ(bytes, std::vector<BYTE>({'C', 'a', 'f', 0xC3, 0xA9, '\r', '\n', 'l', 'i', 'n', 'e'}));
    EXPECT_FALSE(blockedSaved);
    // One entry for two saves: a beep for each of them would fail here as well as none.
    EXPECT_EQ(Answers::beeps, std::vector<UINT>({0xFFFFFFFFu}));
}

TEST(PackageWizardPages, LoadDefaultAsksBeforeReplacingAText)
{
    Answers answers;
    const CString eula = LoadTextResource(u"DEFAULTEULA");
    const struct {
        const char16_t* before;
        int answer;
        u16 after;
        size_t questions;
    } cases[] = {
        {u"Mine", 2, u"Mine", 1},                // No keeps the text
        {u"Mine", 1, eula.GetString(), 1},       // Yes replaces it
        {u"", 1, eula.GetString(), 0},           // an empty edit is filled without asking
    };
    for (const auto& c : cases) {
        Answers::texts.clear();
        // The lambda refers to the current case, so it is set again in every round. In the table 1
        // stands for Yes and 2 for No.
        Answers::answer = [&](const u16&) { return c.answer; };
        PackageWizardData data;
        data.licenceText = c.before;
        CWizCompilerInstallEula page(data);
        u16 after;
        OnPage(page, [&](HWND d) {
            Click(d, IDC_WIZ_LOAD_DEFAULT);
            after = ControlText(d, IDC_WIZ_TEXT);
        });
        EXPECT_EQ(after, c.after) << Narrow(c.before) << c.answer;
        EXPECT_EQ(Answers::texts.size(), c.questions);
        // The case with an empty edit asks nothing, so there is no first text to look at.
        if (c.questions) {
            EXPECT_EQ(Answers::texts[0], String(IDS_REPLACE_EULA));
        }
    }
}

TEST(PackageWizardPages, CheckBoxesEnableTheTextControls)
{
    Answers answers;
    PackageWizardData data;
    // The two flags start in opposite states, so the clicks below test enabling on one page and
    // disabling on the other.
    data.infoFlag = 0;
    data.licenceFlag = 1;
    CWizCompilerInstallReadme readme(data);
    std::vector<bool> states;
    OnPage(readme, [&](HWND d) {
        // Three states are taken before the click and three after it, in the same order of
        // controls, which gives the six values compared below.
        for (int id : {IDC_WIZ_TEXT, IDC_WIZ_LOAD_TEXT, IDC_WIZ_SAVE_TEXT}) states.push_back(IsWindowEnabled(GetDlgItem(d, id)));
        Click(d, IDC_WIZ_README_FLAG);
        for (int id : {IDC_WIZ_TEXT, IDC_WIZ_LOAD_TEXT, IDC_WIZ_SAVE_TEXT}) states.push_back(IsWindowEnabled(GetDlgItem(d, id)));
        SaveDialogScreenshot(d, "package_wizard_3_readme");
    });
    EXPECT_EQ(states, std::vector<bool>({false, false, false, true, true, true}));

    CWizCompilerInstallEula eula(data);
    states.clear();
    OnPage(eula, [&](HWND d) {
        SaveDialogScreenshot(d, "package_wizard_4_eula");
        Click(d, IDC_WIZ_EULA_FLAG);
        // This page has a fourth control that follows the check box, the Load Default button.
        for (int id : {IDC_WIZ_TEXT, IDC_WIZ_LOAD_TEXT, IDC_WIZ_SAVE_TEXT, IDC_WIZ_LOAD_DEFAULT})
            states.push_back(IsWindowEnabled(GetDlgItem(d, id)));
    });
    EXPECT_EQ(states, std::vector<bool>({false, false, false, false}));
}

TEST(PackageWizardPages, PicturesOfThePagesAndTheCopyrightNote)
{
    Answers answers;
    PackageWizardData data;
        // Loaded first and then overridden: loading fills the comment too, so a comment set
        // earlier would be lost.
        LoadPackageSettings(data);
        data.title = u"Flowers Icon Library";
    data.comment = u"A few flowers.";
    CWizCompilerInstallLocation location(data);
    CWizCompilerInstallInfo info(data);
    CWizCompilerInstallReady ready(data);
    struct Shot {
        CDialog* page;
        const char* name;
        const char16_t* caption;
    } shots[] = {
        {&location, "package_wizard_1_location", u"Compile an Installable Icon Library - Step 1 of 5"},
        {&info, "package_wizard_2_info", u"Compile an Installable Icon Library - Step 2 of 5"},
    };
    for (const Shot& s : shots) {
        u16 caption;
        OnPage(*s.page, [&](HWND d) {
            caption = PageScript::Caption(d);
            SaveDialogScreenshot(d, s.name);
        });
        EXPECT_EQ(caption, s.caption);
            }
    // "More Info About Copyright.." shows the note over page 5
    u16 noteCaption;
    // OnPage cancels right after its single step; here the page must stay open while the note is
    // opened, read and closed.
    PrepareDialogLook();
    PageScript script({[&](HWND d) {
                           // posted: the note runs its own loop after the step
                           PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_WIZ_COPYRIGHT_INFO, BN_CLICKED), 0);
                       },
                         [&](HWND d) {
                             // In this step the window is the note, not page 5. Its OK closes the
                             // note alone, and the next step finds the page again.
                             noteCaption = PageScript::Caption(d);
                             SaveDialogScreenshot(d, "package_wizard_copyright_1266");
                             Click(d, IDOK);
                         },
                         [&](HWND d) { Click(d, IDCANCEL); }});
    // The result IDCANCEL comes from the third step; had the note's OK ended the page too, it
    // would be another value.
    EXPECT_EQ(ready.DoModal(), IDCANCEL);
    EXPECT_EQ(noteCaption, u"More Information about Copyright");
}

TEST(PackageWizardPages, LoadAndSaveButtonsWorkInTheFolderOfTheirKey)
{
    TestProfileApp profile(u"PackageWizardPagesTest");
    Answers answers;
    const u16 loadFolder = FreshFolder(u"keyload");
    const u16 saveFolder = FreshFolder(u"keysave");
    const BYTE utf16[] = {0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00};
    ASSERT_TRUE(WriteFileBytes(loadFolder + u"\\in.txt", utf16, sizeof utf16));
    // The load folder goes in through the profile, since nothing else tells the dialog where the
    // bare name in.txt lies.
    profile.app.WriteProfileString(u"folders", u"CurrentOpenReadmeDirectory", loadFolder.c_str());
    WCHAR before[MAX_PATH] = {};
    // Windows file dialogs can change the current folder of the process, hence the comparison
    // before and after.
    GetCurrentDirectoryW(MAX_PATH, before);

    PackageWizardData data;
    data.infoFlag = 1;
    CWizCompilerInstallReadme page(data);
    u16 loaded, openCaption, saveCaption;
    // Posting lets the step return before the file dialog starts its own loop, in which the next
    // step has to run.
    auto post = [](HWND d, int id) { PostMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
    auto type = [](const u16& name) {
        // The name is captured by value because the returned step may outlive the argument.
        return [name](HWND d) {
            // SetDlgItemTextW merely fails where a dialog lacks the control, so both can be set
            // without asking which one is there.
            SetDlgItemTextW(d, 0x47C, name.c_str());   // the name combo
            SetDlgItemTextW(d, 0x480, name.c_str());   // the name edit
        };
    };
    PrepareDialogLook();
    PageScript script({[&](HWND d) { post(d, IDC_WIZ_LOAD_TEXT); },
                       [&](HWND d) {
                           openCaption = PageScript::Caption(d);
                           type(u"in.txt")(d);   // a bare name: the dialog starts in the key's folder
                       },
                       [&](HWND d) { Click(d, IDOK); },
                       [&](HWND d) {
                           loaded = ControlText(d, IDC_WIZ_TEXT);
                           post(d, IDC_WIZ_SAVE_TEXT);
                       },
                       [&](HWND d) {
                           saveCaption = PageScript::Caption(d);
                           // A full path into another folder than the load folder, so that a
                           // change of the key can be seen.
                           type(saveFolder + u"\\out.txt")(d);
                       },
                       [&](HWND d) { Click(d, IDOK); },
                       [&](HWND d) { Click(d, IDCANCEL); }});
    page.DoModal();
    EXPECT_EQ(openCaption, String(IDS_OPEN_INFO_TEXT));
    EXPECT_EQ(saveCaption, String(IDS_SAVE_INFO_TEXT));
    EXPECT_EQ(loaded, u"AB");
    std::vector<BYTE> saved;
    ASSERT_TRUE(ReadFileBytes(saveFolder + u"\\out.txt", saved));
    EXPECT_EQ(saved, std::vector<BYTE>({'A', 'B'}));
    // the key follows the last folder used, and the process's current folder is as it was
    EXPECT_EQ(u16(profile.app.GetProfileString(u"folders", u"CurrentOpenReadmeDirectory", u"").GetString()), saveFolder);
    WCHAR after[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_EQ(u16(after), u16(before));
}

// Every value the wizard keeps for the next package, each other than its default, comes back as
// it was kept (the title is proposed from the library each time and is not read back).
TEST(PackageWizardPages, EveryKeptValueComesBackForTheNextPackage)
{
    TestProfileApp profile(u"PackageWizardRoundTrip");
    const InstallBuildJob saved = g_installBuildJob;
    // A reference, not a copy: the assignments below change the global job, which
    // SavePackageSettings takes its values from.
    InstallBuildJob& job = g_installBuildJob;
    job.location = u"D:\\Packages";
    job.fileName = u"Flowers Setup";
    job.copyright = u"(c) Someone";
    job.author = u"Someone";
    job.web = u"example.org/flowers";
    job.comment = u"A few flowers.";
    job.infoTextFlag = 1;
    job.infoText = u"Read me\r\nfirst";
    job.licenceFlag = 0;
    job.licenceText = u"Use freely.";
    SavePackageSettings();
    PackageWizardData data;
    LoadPackageSettings(data);
    EXPECT_EQ(data.location, job.location);
    EXPECT_EQ(data.fileName, job.fileName);
    EXPECT_EQ(data.copyright, job.copyright);
    EXPECT_EQ(data.author, job.author);
    EXPECT_EQ(data.web, job.web);
    EXPECT_EQ(data.comment, job.comment);
    EXPECT_EQ(data.infoFlag, job.infoTextFlag);
    EXPECT_EQ(data.infoText, job.infoText);
    EXPECT_EQ(data.licenceFlag, job.licenceFlag);
    EXPECT_EQ(data.licenceText, job.licenceText);
    // Puts the shared job back for the tests that follow. The checks above are EXPECT, which do
    // not leave the test on failure, so this line is still reached.
    g_installBuildJob = saved;
}
