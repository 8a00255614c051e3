// The package wizard as the user drives it: the icons it takes, the title it proposes, the
// checks of its pages, the settings it keeps and the package it builds, read back with the
// installer's own reader.
#include "tests/packagebuilder/PackageWizardTestSupport.h"
#include "packagebuilder/CompileProgressDialog.h"
#include "packagebuilder/PackageFromList.h"
#include "packagebuilder/PackageWizardPages.h"
#include "iconlib/IconListBox.h"
#include "common/PathUtils.h"
#include "common/Qvzb.h"
#include "fx/WinApp.h"

namespace {

using Step = PageScript::Step;

// Runs the whole package command from the first page to the finished build and judges it by what
// it leaves behind. A test makes a list of icons and a script of steps, and each step acts on the
// dialog that is up when its turn comes; a page that comes back after a refusal therefore uses a
// step of its own. Results are read from the package through DumpPackage, from g_installBuildJob,
// from the "compiler" section of the profile and from what Answers recorded. The profile and
// Answers are set up before the command runs, since it uses both. Setting returns "<unset>" for a
// key never written, which tells it from one saved empty.
struct WizardProfile : TestProfileApp {
    WizardProfile() : TestProfileApp(u"PackageWizardTest") {}
    CString Setting(LPCWSTR key) { return app.GetProfileString(u"compiler", key, u"<unset>"); }
};

Step FillLocation(const u16& location, const u16& fileName)
{
    // Captured by value, as the step runs long after this function has returned.
    return [=](HWND d) {
        EXPECT_EQ(PageOf(d), 1);
        SetControlText(d, IDC_WIZ_LOCATION, location);
        SetControlText(d, IDC_WIZ_FILENAME, fileName);
        Click(d, IDC_WIZ_NEXT);
    };
}

// Leaves a page without touching its controls. On page 5 the same button is "Go and Compile!", so
// NextOn(5) starts the build and the next step meets the progress dialog.
Step NextOn(int page)
{
    return [=](HWND d) {
        EXPECT_EQ(PageOf(d), page);
        Click(d, IDC_WIZ_NEXT);
    };
}

// Besides ending a run, CancelOn(1) as the last step proves that a refused input led back to page
// 1.
Step CancelOn(int page)
{
    return [=](HWND d) {
        EXPECT_EQ(PageOf(d), page);
        Click(d, IDCANCEL);
    };
}

// The progress dialog: waits for the end of the build and closes it.
Step CloseWhenBuilt(INT_PTR* testShown = nullptr)
{
    // The cancel button reads "Close" only when the build has ended, so the click waits for that
    // text. The pointer is copied into the step; what it points to must live until the command
    // returns.
    return [=](HWND d) {
        EXPECT_TRUE(WaitFor([&] { return ControlText(d, IDCANCEL) == u"Close"; }));
        if (testShown) *testShown = IsWindowVisible(GetDlgItem(d, IDC_COMPILE_TEST));
        Click(d, IDCANCEL);
    };
}

// Runs the whole command; what the script leaves open is cancelled.
void RunCommand(FakeIconList& list, const u16& titleSource, std::vector<Step> steps)
{
    PrepareDialogLook();
    // The script must be in place first, because the command shows its dialogs one after another
    // and returns when they are done.
    PageScript script(std::move(steps));
    CompileInstallPackage(list, titleSource.c_str(), nullptr);
}

// The way through without a change: five pages, then the progress dialog. It suits an existing
// folder; a question that is answered with No returns to page 1 and puts the steps out of line.
std::vector<Step> AllPages(const u16& folder, const u16& fileName)
{
    return {FillLocation(folder, fileName), NextOn(2), NextOn(3), NextOn(4), NextOn(5), CloseWhenBuilt()};
}

// The icon list control of a library window, in a window of its own, holding copies of a fake
// list's icons with the same selection: the command reads the icons and their selection from
// the control.
struct ListControl {
    CWnd owner;
    CIconListBox list;
    explicit ListControl(const FakeIconList& from)
    {
        owner.CreateEx(0, AfxRegisterWndClass(0), u"icon library", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 420, 300,
                       nullptr, nullptr);
        RECT r = {0, 0, 400, 260};
        // LBS_EXTENDEDSEL makes this a multiple-selection list, which the LB_SETSEL message below
        // requires.
        list.Create(WS_CHILD | WS_VISIBLE | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL |
                        LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN,
                    r, &owner, 101);
        for (const auto& icon : from.icons) list.AddGroup(icon.get());
        // The index -1 addresses all items, so the list starts with nothing selected and then
        // takes over exactly the marks of the fake list.
        list.SendMessage(LB_SETSEL, FALSE, -1);
        for (size_t i = 0; i < from.selected.size(); ++i)
            if (from.selected[i]) list.SetSel(int(i), TRUE);
    }
    ~ListControl()
    {
        // Destroying the owner window takes the child list's window with it while both objects
        // still exist; the members themselves are destroyed after this body.
        if (owner.m_hWnd) owner.DestroyWindow();
        PumpMessages();
    }
};

} // namespace

TEST(PackageWizard, TakesTheSelectedIconsInListOrder)
{
    WizardProfile profile;
    Answers answers;
    // A single selected icon widens to the whole list, two or more are taken as they are, and none
    // gives a package without icons. Beta alone thus packs Alpha, Beta and Gamma, while Alpha and
    // Gamma pack just those two.
    struct Case {
        const char* what;
        std::vector<bool> selection;
        std::vector<std::string> packaged;
    } cases[] = {
        {"one of several selected: all", {false, true, false}, {"Alpha", "Beta", "Gamma"}},
        {"several selected: exactly those", {true, false, true}, {"Alpha", "Gamma"}},
        {"none selected: no icons", {false, false, false}, {}},
    };
    int n = 0;
    for (const Case& c : cases)
        for (const bool control : {false, true}) {
            // the command on the icons as the list gives them, and on the list control itself
            const std::string what = std::string(c.what) + (control ? ", list control" : "");
            // A new list for every run, since the command can change the selection and a widened
            // one would spoil the next run.
            FakeIconList list = MakeList({u"Alpha", u"Beta", u"Gamma"}, {false, false, false});
            list.selected = c.selection;
            // The counter gives the six runs, three cases with two kinds of list, the folders
            // select0 to select5, so no run meets the package of another. One digit is enough for
            // up to ten runs.
            const u16 folder = FreshFolder((u"select" + std::u16string(1, char16_t(u'0' + n++))).c_str());
            if (control) {
                ListControl window(list);
                PrepareDialogLook();
                PageScript script(AllPages(folder, u"Pack"));
                CompileIconListPackage(window.list, u"C:\\Libs\\Flowers.icl", nullptr);
            } else {
                RunCommand(list, u"C:\\Libs\\Flowers.icl", AllPages(folder, u"Pack"));
            }
            const auto dump = DumpPackage(folder + u"\\Pack.exe");
            EXPECT_EQ(DumpValue(dump, "loaded"), "1") << what;
            EXPECT_EQ(DumpNames(dump), c.packaged) << what;
            // The count is compared apart from the names, so the case without icons must really
            // report items=0 and not just lack item lines.
            EXPECT_EQ(DumpValue(dump, "items"), std::to_string(c.packaged.size())) << what;
        }
}

TEST(PackageWizard, WidenedSelectionStaysAfterCancel)
{
    WizardProfile profile;
    Answers answers;
    FakeIconList list = MakeList({u"Alpha", u"Beta", u"Gamma"}, {false, true, false});
    // Cancelled on the first page: the widening from one icon to all three has happened by then
    // and is not taken back.
    RunCommand(list, u"", {CancelOn(1)});
    EXPECT_EQ(list.selected, std::vector<bool>({true, true, true}));

    // an empty list does nothing at all: no page is shown
    FakeIconList empty;
    // The command is called directly here, so that the script can be asked how many steps ran.
    // With an empty list the count has to be 0.
    PageScript script({CancelOn(1)});
    CompileInstallPackage(empty, u"", nullptr);
    EXPECT_EQ(script.StepsDone(), 0u);
}

TEST(PackageWizard, ProposesTheTitleFromTheLibrary)
{
    // The title is the name after the last backslash without its last extension, followed by "
    // Icon Library". The dot in the folder a.b is not taken for an extension, and
    // Name.with.dots.icl loses just .icl.
    const struct {
        const char16_t* source;
        const char16_t* title;
    } cases[] = {
        {u"C:\\Icons\\Flowers.icl", u"Flowers Icon Library"},   // library view: the document's path
        {u"Flowers.icl", u"Flowers Icon Library"},              // Librarian: the tree item's text
        {u"D:\\a.b\\Name.with.dots.icl", u"Name.with.dots Icon Library"},
        {u"", u"My Icon Library"},                              // a library never saved
    };
    for (const auto& c : cases) EXPECT_EQ(u16(ProposePackageTitle(c.source).GetString()), c.title) << Narrow(c.source);

    // the page shows it, and the package carries it
    WizardProfile profile;
    Answers answers;
    FakeIconList list = MakeList({u"Alpha"}, {true});
    const u16 folder = FreshFolder(u"title");
    u16 shown;
    // The title is read on page 2 and left as it is, so the package must carry the proposed one.
    RunCommand(list, u"C:\\Icons\\Flowers.icl",
               {FillLocation(folder, u"Pack"),
                [&](HWND d) {
                    shown = ControlText(d, IDC_WIZ_TITLE);
                    Click(d, IDC_WIZ_NEXT);
                },
                NextOn(3), NextOn(4), NextOn(5), CloseWhenBuilt()});
    EXPECT_EQ(shown, u"Flowers Icon Library");
    EXPECT_EQ(DumpValue(DumpPackage(folder + u"\\Pack.exe"), "title"), "Flowers Icon Library");
}

TEST(PackageWizard, FileNameAndLocationGiveThePackagePath)
{
    WizardProfile profile;
    Answers answers;
    const u16 folder = FreshFolder(u"names");
    // An extension typed by the user gives way to .exe: Setup.exe does not become Setup.exe.exe,
    // and My.Lib becomes My.exe. The three cases lead to three different files.
    const struct {
        u16 location;
        const char16_t* fileName;
        u16 output;
    } cases[] = {
        {folder, u"Setup.exe", folder + u"\\Setup.exe"},
        {folder, u"My.Lib", folder + u"\\My.exe"},
        {folder + u"\\", u"  Trailing  ", folder + u"\\Trailing.exe"},   // one backslash goes, blanks are trimmed
    };
    for (const auto& c : cases) {
        FakeIconList list = MakeList({u"Alpha"}, {true});
        RunCommand(list, u"", AllPages(c.location, c.fileName));
        EXPECT_EQ(u16(g_installBuildJob.outputPath.GetString()), c.output) << Narrow(c.fileName);
        // The job holds the folder without a final backslash, also in the case where one was
        // typed.
        EXPECT_EQ(u16(g_installBuildJob.location.GetString()), folder) << Narrow(c.fileName);
        EXPECT_TRUE(FileExists(c.output)) << Narrow(c.output);
    }
    // No overwrite question came up, because no case names a file that an earlier one has built. A
    // new case with the same output would break this.
    EXPECT_TRUE(Answers::asked.empty());
}

TEST(PackageWizard, RefusesAFileNameThatIsNoName)
{
    WizardProfile profile;
    Answers answers;
    const u16 folder = FreshFolder(u"badnames");
    const u16 refused = String(IDS_NEED_INSTALL_FILENAME);
    // each name is refused like an empty one, and page 1 comes back
    for (const char16_t* name : {u"", u"   ", u"..", u"sub\\Pack", u"a/b", u"C:Pack", u"Pa*ck", u"Pa?ck", u"\"Pack\"",
                                 u"<Pack>", u"Pa|ck", u"Pa\tck"}) {
        // The recorded texts are shared by all rounds, and the check below wants exactly one
        // message for each name.
        Answers::texts.clear();
        FakeIconList list = MakeList({u"Alpha"}, {true});
        // Two steps are enough: the name is refused when page 1 is left, and the second step finds
        // page 1 again.
        RunCommand(list, u"", {FillLocation(folder, name), CancelOn(1)});
        EXPECT_EQ(Answers::texts, std::vector<u16>({refused})) << Narrow(name);
    }
    // an empty location has its own message
    Answers::texts.clear();
    FakeIconList list = MakeList({u"Alpha"}, {true});
    // Blanks alone count as an empty location. The file name is good here, so the message can come
    // from the location only.
    RunCommand(list, u"", {FillLocation(u"  ", u"Pack"), CancelOn(1)});
    EXPECT_EQ(Answers::texts, std::vector<u16>({String(IDS_NEED_INSTALL_LOCATION)}));
}

TEST(PackageWizard, MissingFolderIsCreatedOnlyAfterGoAndCompile)
{
    WizardProfile profile;
    Answers answers;
    // Two levels are missing, so the build has to create the parent folder as well.
    const u16 folder = FreshFolder(u"create") + u"\\new\\deeper";
    bool existedBeforeGo = true;
    FakeIconList list = MakeList({u"Alpha"}, {true});
    RunCommand(list, u"",
               {FillLocation(folder + u"\\", u"Pack"), NextOn(2), NextOn(3), NextOn(4),
                [&](HWND d) {
                    // Looked up before the click, since the click on page 5 is what may create the
                    // folder.
                    existedBeforeGo = FolderExists(folder.c_str());
                    Click(d, IDC_WIZ_NEXT);
                },
                CloseWhenBuilt()});
    // The question names the folder without the backslash that was typed after it. It is also the
    // only message of the run.
    EXPECT_EQ(Answers::texts, std::vector<u16>({Formatted(IDS_ASK_CREATE_FOLDER, folder)}));
    EXPECT_FALSE(existedBeforeGo);
    EXPECT_TRUE(FileExists(folder + u"\\Pack.exe"));

    // No to the question: page 1 again, nothing created
    Answers::texts.clear();
    // From here on every question is answered with 2, which is No.
    Answers::answer = [](const u16&) { return 2; };
    const u16 other = TestTempDir() + u"\\create\\declined";
    RunCommand(list, u"", {FillLocation(other, u"Pack"), CancelOn(1)});
    EXPECT_EQ(Answers::texts.size(), 1u);
    // The refused folder must not exist afterwards, which also holds if the command had created it
    // and carried on.
    EXPECT_FALSE(FolderExists(other.c_str()));
}

TEST(PackageWizard, FolderThatCannotBeCreatedLeadsBackToPageOne)
{
    WizardProfile profile;
    Answers answers;
    // a file stands where a folder of the path should be
    const u16 blocker = FreshFolder(u"blocked") + u"\\file";
    ASSERT_TRUE(WriteFileBytes(blocker, "x", 1));
    // a drive root is not tested on page 1: the missing drive shows only after "Go and Compile!"
    for (const u16& location : {blocker + u"\\sub", u16(u"Q:\\")}) {
        Answers::texts.clear();
        FakeIconList list = MakeList({u"Alpha"}, {true});
        // Page numbers start at 1, so a 0 left here shows that the step after the failure was
        // never reached.
        int pageAfterGo = 0;
        // There is no step for a finished build: after NextOn(5) the failure is reported and the
        // sixth step should find page 1.
        RunCommand(list, u"",
                   {FillLocation(location, u"Pack"), NextOn(2), NextOn(3), NextOn(4), NextOn(5),
                    [&](HWND d) {
                        pageAfterGo = PageOf(d);
                        Click(d, IDCANCEL);
                    }});
        EXPECT_EQ(pageAfterGo, 1) << Narrow(location);
        // ASSERT, because back() on an empty vector below would be undefined.
        ASSERT_FALSE(Answers::texts.empty());
        if (location == u"Q:\\") {
            // Wine may take any drive letter for a folder: then the test file cannot be made
            EXPECT_TRUE(Answers::texts.back() == Formatted(IDS_CANT_CREATE_FOLDER, location) ||
                        Answers::texts.back() == Formatted(IDS_CANT_CREATE_OUTPUT, location + u"Pack.exe"))
                << Narrow(Answers::texts.back());
        } else {
            EXPECT_EQ(Answers::texts.back(), Formatted(IDS_CANT_CREATE_FOLDER, location));
        }
        // The location below the file is asked about on page 1 and then fails, which makes two
        // texts. The drive root is not asked about, so only the failure is recorded.
        const size_t questions = location == u"Q:\\" ? 0u : 1u;
        EXPECT_EQ(Answers::texts.size(), questions + 1) << Narrow(location);
        // Cancel after the failure saves nothing
        EXPECT_EQ(u16(profile.Setting(u"CompileInstallLocation").GetString()), u"<unset>");
    }
}

TEST(PackageWizard, ExistingPackageIsAskedForAndReplacedOnlyByTheBuild)
{
    WizardProfile profile;
    Answers answers;
    const u16 folder = FreshFolder(u"existing");
    const u16 package = folder + u"\\Pack.exe";
    const std::vector<BYTE> old = {'o', 'l', 'd', ' ', 'p', 'a', 'c', 'k', 'a', 'g', 'e'};
    ASSERT_TRUE(WriteFileBytes(package, old.data(), old.size()));
    // Compares the whole content with the old bytes. A file that cannot be read counts as changed.
    auto unchanged = [&] {
        std::vector<BYTE> now;
        return ReadFileBytes(package, now) && now == old;
    };

    FakeIconList list = MakeList({u"Alpha"}, {true});
    {
        // the question itself: the package's path, size and date; No leads back to page 1
        AskOverwritePackageFn answering = SetAskOverwritePackageHook(nullptr);
        u16 shownPath, sizeLine, dateLine, caption;
        int pageAfterNo = 0;
        RunCommand(list, u"",
                   {FillLocation(folder, u"Pack"),
                    [&](HWND d) {
                        caption = PageScript::Caption(d);
                        shownPath = ControlText(d, 5513);
                        sizeLine = ControlText(d, 5329);
                        dateLine = ControlText(d, 5331);
                        SaveDialogScreenshot(d, "package_wizard_overwrite_1221");
                        Click(d, IDNO);
                    },
                    [&](HWND d) {
                        pageAfterNo = PageOf(d);
                        Click(d, IDCANCEL);
                    }});
        SetAskOverwritePackageHook(answering);
        EXPECT_EQ(caption, u"Quelvar Orvanta");
        EXPECT_EQ(shownPath, package);
        // Only the beginnings are compared; the size and date that follow depend on formatting and
        // on the moment of the test.
        EXPECT_EQ(sizeLine.compare(0, 6, u"Size: "), 0) << Narrow(sizeLine);
        EXPECT_EQ(dateLine.compare(0, 15, u"Date Modified: "), 0) << Narrow(dateLine);
        EXPECT_EQ(pageAfterNo, 1);
        EXPECT_TRUE(unchanged());
        // The real dialog may have left beeps, and the check further down expects exactly one.
        Answers::beeps.clear();
    }

    // No: page 1 again, the file as it was
    Answers::overwrite = false;
    int pageAfterNo = 0;
    RunCommand(list, u"", {FillLocation(folder, u"Pack"), [&](HWND d) {
                               pageAfterNo = PageOf(d);
                               Click(d, IDCANCEL);
                           }});
    EXPECT_EQ(pageAfterNo, 1);
    // A single entry: the first run went past the hook and was not recorded, so this is the
    // question of the second run.
    EXPECT_EQ(Answers::asked, std::vector<u16>({package}));
    EXPECT_EQ(Answers::beeps, std::vector<UINT>({UINT(MB_ICONWARNING)}));
    EXPECT_TRUE(unchanged());

    // Yes, and a read-only package: kept byte for byte through every page, replaced by the build
    SetFileAttributesW(package.c_str(), FILE_ATTRIBUTE_READONLY);
    Answers::overwrite = true;
    bool keptOnEveryPage = true;
    auto check = [&](int page) {
        // The page number is copied, as it is gone when the step runs. The rest is taken by
        // reference and lives until the end of the test.
        return [&, page](HWND d) {
            // Once false, the flag stays false, so a change on any page is still seen after the
            // last one. On page 5 the file is compared before the click that starts the build.
            keptOnEveryPage = keptOnEveryPage && unchanged();
            NextOn(page)(d);
        };
    };
    RunCommand(list, u"", {FillLocation(folder, u"Pack"), check(2), check(3), check(4), check(5), CloseWhenBuilt()});
    EXPECT_TRUE(keptOnEveryPage);
    EXPECT_FALSE(unchanged());
    EXPECT_EQ(DumpNames(DumpPackage(package)), std::vector<std::string>({"Alpha"}));
}

TEST(PackageWizard, PagesCheckTheirTextsAndKeepTheirData)
{
    WizardProfile profile;
    Answers answers;
    const u16 folder = FreshFolder(u"pages");
    FakeIconList list = MakeList({u"Alpha"}, {true});
    u16 commentBack, infoBack, summary;
    int pageAfterEmptyInfo = 0, pageAfterCtrlEnter = 0;
    // The script goes forward to page 5, back to page 2 and forward again, so texts typed on the
    // way must survive leaving a page in both directions.
    RunCommand(
        list, u"C:\\Icons\\Flowers.icl",
        {
            FillLocation(folder, u"Pack.icl"),
            [&](HWND d) {   // page 2: texts, then Ctrl+Enter in the comment acts as Next
                SetControlText(d, IDC_WIZ_COPYRIGHT, u"(c) Me");
                SetControlText(d, IDC_WIZ_AUTHOR, u"Me");
                SetControlText(d, IDC_WIZ_WEB, u"https://example.invalid/");
                SetControlText(d, IDC_WIZ_COMMENT, u"Line one\r\nLine two");
                HWND comment = GetDlgItem(d, IDC_WIZ_COMMENT);
                SetFocus(comment);
                BYTE keys[256] = {};
                GetKeyboardState(keys);
                // The high bit marks a key as held down. SetKeyboardState changes the state for
                // this thread alone, so no real key press is needed.
                keys[VK_CONTROL] = 0x80;
                SetKeyboardState(keys);
                // the dialog's own loop takes the key (and releases Ctrl on the next page)
                PostMessageW(comment, WM_KEYDOWN, VK_RETURN, 0x001C0001);
            },
            [&](HWND d) {   // page 3: checked and empty cannot be left
                BYTE keys[256] = {};
                GetKeyboardState(keys);
                // Ctrl is released before anything else; otherwise it would count as held for the
                // remaining steps.
                keys[VK_CONTROL] = 0;
                SetKeyboardState(keys);
                pageAfterCtrlEnter = PageOf(d);
                SetCheck(d, IDC_WIZ_README_FLAG, true);
                // Blanks and a line break count as no text. Next is refused with a message, and
                // the following step meets page 3 once more.
                SetControlText(d, IDC_WIZ_TEXT, u"  \r\n ");
                Click(d, IDC_WIZ_NEXT);
            },
            [&](HWND d) {
                pageAfterEmptyInfo = PageOf(d);
                SetControlText(d, IDC_WIZ_TEXT, u"Read me first");
                Click(d, IDC_WIZ_NEXT);
            },
            [&](HWND d) {   // page 4: checked and empty can be left
                EXPECT_EQ(PageOf(d), 4);
                // Unlike the information text, an empty licence does not hold the user here; its
                // flag is cleared later, which the checks after the run show.
                SetCheck(d, IDC_WIZ_EULA_FLAG, true);
                SetControlText(d, IDC_WIZ_TEXT, u"");
                Click(d, IDC_WIZ_NEXT);
            },
            [&](HWND d) {   // page 5, then back to page 2 to see the data kept
                EXPECT_EQ(PageOf(d), 5);
                Click(d, IDC_WIZ_PREVIOUS);
            },
            [&](HWND d) {
                EXPECT_EQ(PageOf(d), 4);
                Click(d, IDC_WIZ_PREVIOUS);
            },
            [&](HWND d) {
                EXPECT_EQ(PageOf(d), 3);
                infoBack = ControlText(d, IDC_WIZ_TEXT);
                Click(d, IDC_WIZ_PREVIOUS);
            },
            [&](HWND d) {
                EXPECT_EQ(PageOf(d), 2);
                commentBack = ControlText(d, IDC_WIZ_COMMENT);
                Click(d, IDC_WIZ_NEXT);
            },
            NextOn(3),
            NextOn(4),
            [&](HWND d) {
                summary = ControlText(d, IDC_WIZ_SUMMARY);
                SaveDialogScreenshot(d, "package_wizard_5_ready");
                Click(d, IDC_WIZ_NEXT);
            },
            CloseWhenBuilt(),
        });
    EXPECT_EQ(pageAfterCtrlEnter, 3);
    EXPECT_EQ(pageAfterEmptyInfo, 3);
    // The whole run gives one message, the one for the empty information text. The empty licence
    // passes without any.
    EXPECT_EQ(Answers::texts, std::vector<u16>({String(IDS_EMPTY_INFO_TEXT)}));
    EXPECT_EQ(commentBack, u"Line one\r\nLine two");
    EXPECT_EQ(infoBack, u"Read me first");
    // The summary is compared as one string, so a change of heading, order or line end shows here.
    // The agreement still reads <Yes> although its text is empty, because page 5 shows the flags
    // as they stand before the commit.
    const u16 expected = u"--------===== File To Create =====--------\r\n"
                         u"Install Filename: \"Pack.icl.exe\"\r\n"
                         u"Location: \"" + folder + u"\"\r\n"
                         u"\r\n"
                         u"--------===== Library Description =====--------\r\n"
                         u"Title: \"Flowers Icon Library\"\r\n"
                         u"Copyright: \"(c) Me\"\r\n"
                         u"Author: \"Me\"\r\n"
                         u"Web Site: \"https://example.invalid/\"\r\n"
                         u"Comment: \"Line one\r\nLine two\"\r\n"
                         u"\r\n"
                         u"--------===== Information Text =====--------\r\n"
                         u"Display Information Text: <Yes>\r\n"
                         u"\r\n"
                         u"--------===== User Agreement Text =====--------\r\n"
                         u"Display Agreement Text: <Yes>\r\n"
                         u"\r\n";
    EXPECT_EQ(summary, expected);

    // the licence flag is cleared in the job and in the settings; the package has no licence
    EXPECT_EQ(g_installBuildJob.licenceFlag, 0);
    EXPECT_EQ(g_installBuildJob.infoTextFlag, 1);
    // The default 7 is a value the flag does not take, so a missing key cannot pass for a saved 0.
    EXPECT_EQ(profile.app.GetProfileInt(u"compiler", u"bEulaText", 7), 0u);
    const auto dump = DumpPackage(folder + u"\\Pack.exe");
    EXPECT_EQ(DumpValue(dump, "title"), "Flowers Icon Library");
    EXPECT_EQ(DumpValue(dump, "copyright"), "(c) Me");
    EXPECT_EQ(DumpValue(dump, "author"), "Me");
    EXPECT_EQ(DumpValue(dump, "web"), "https://example.invalid/");
    // The reader writes one finding a line, so the line break inside the comment comes back as the
    // visible characters \r\n.
    EXPECT_EQ(DumpValue(dump, "comment"), "Line one\\r\\nLine two");
    EXPECT_EQ(DumpValue(dump, "readme"), "Read me first");
    EXPECT_EQ(DumpValue(dump, "licence"), "");
}

TEST(PackageWizard, DefaultsReplaceTheMarkerAtEveryStartAndCancelSavesNothing)
{
    WizardProfile profile;
    Answers answers;
    profile.app.WriteProfileString(u"compiler", u"CompileCopyright", u"@");
    profile.app.WriteProfileString(u"compiler", u"CompileAuthor", u"@");
    profile.app.WriteProfileString(u"compiler", u"sEulaText", u"@");
    const CString eula = LoadTextResource(u"DEFAULTEULA");
    // The second run is the real test: had the first one stored the replaced texts, the marker
    // would be gone.
    for (int run = 0; run < 2; ++run) {
        FakeIconList list = MakeList({u"Alpha"}, {true});
        u16 copyright, author, licence, location, fileName, web;
        // IsDlgButtonChecked does not return -1, so this value remains only if the licence step
        // did not run.
        int licenceFlag = -1;
        RunCommand(list, u"",
                   {[&](HWND d) {
                        location = ControlText(d, IDC_WIZ_LOCATION);
                        fileName = ControlText(d, IDC_WIZ_FILENAME);
                        Click(d, IDC_WIZ_NEXT);
                    },
                    [&](HWND d) {
                        copyright = ControlText(d, IDC_WIZ_COPYRIGHT);
                        author = ControlText(d, IDC_WIZ_AUTHOR);
                        web = ControlText(d, IDC_WIZ_WEB);
                        Click(d, IDC_WIZ_NEXT);
                    },
                    NextOn(3),
                    [&](HWND d) {
                        licence = ControlText(d, IDC_WIZ_TEXT);
                        licenceFlag = IsDlgButtonChecked(d, IDC_WIZ_EULA_FLAG);
                        Click(d, IDC_WIZ_NEXT);
                    },
                    CancelOn(5)});
        EXPECT_EQ(copyright, u"Copyright \u00A92024  - All Rights Reserved") << run;
        EXPECT_EQ(author, u"") << run;
        EXPECT_EQ(web, u"") << run;
        // The marker in sEulaText is replaced by the same text resource that the Load Default
        // button puts in.
        EXPECT_EQ(licence, eula.GetString()) << run;
        EXPECT_EQ(licenceFlag, BST_CHECKED) << run;
        EXPECT_EQ(fileName, u"Install") << run;
        // The proposed folder differs from machine to machine, so it only has to be there.
        EXPECT_FALSE(location.empty()) << run;
        // Cancel saved nothing: the markers are still there for the next start
        EXPECT_EQ(u16(profile.Setting(u"CompileCopyright").GetString()), u"@") << run;
        // The proposed name "Install" was shown on page 1 but must not have been written by a run
        // that was cancelled on page 5.
        EXPECT_EQ(u16(profile.Setting(u"CompileInstallFilename").GetString()), u"<unset>") << run;
    }
}

TEST(PackageWizard, SettingsAreSavedAtTheCommitAndKeptWhenTheBuildFails)
{
    WizardProfile profile;
    Answers answers;
    Answers::answer = [](const u16&) { return 2; };   // the compile messages are not shown
    const u16 folder = FreshFolder(u"failing");
    const u16 package = folder + u"\\Held.exe";
    const std::vector<BYTE> old = {'k', 'e', 'e', 'p'};
    ASSERT_TRUE(WriteFileBytes(package, old.data(), old.size()));
    // another program holds the package open without sharing: the build cannot replace it
    HANDLE held = CreateFileW(package.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    FakeIconList list = MakeList({u"Alpha"}, {true});
    // IsWindowVisible gives TRUE or FALSE here, so -1 would mean that the build's end was never
    // seen.
    INT_PTR testShown = -1;
    RunCommand(list, u"",
               {FillLocation(folder, u"Held"),
                [&](HWND d) {
                    // A text that is no default, so finding it in the profile proves that this run
                    // saved it.
                    SetControlText(d, IDC_WIZ_COMMENT, u"typed");
                    Click(d, IDC_WIZ_NEXT);
                },
                NextOn(3), NextOn(4), NextOn(5), CloseWhenBuilt(&testShown)});
    // The handle shares nothing, so the package cannot be opened for the check below until it is
    // closed.
    CloseHandle(held);
    // After a failed build the progress dialog does not offer its test button.
    EXPECT_EQ(testShown, FALSE);
    EXPECT_TRUE(Answers::Asked(String(IDS_OFFER_COMPILE_MESSAGES)));
    std::vector<BYTE> now;
    ASSERT_TRUE(ReadFileBytes(package, now));
    // The failed build has left the old package byte for byte, not an empty or half-written file.
    EXPECT_EQ(now, old);
    EXPECT_EQ(u16(profile.Setting(u"CompileComment").GetString()), u"typed");
    EXPECT_EQ(u16(profile.Setting(u"CompileInstallFilename").GetString()), u"Held");
    EXPECT_EQ(u16(profile.Setting(u"CompileInstallLocation").GetString()), folder);
    // An empty string and not "<unset>": the author was written at the commit although nothing had
    // been typed.
    EXPECT_EQ(u16(profile.Setting(u"CompileAuthor").GetString()), u"");
}

TEST(PackageWizard, DefaultLicenceKeepsItsLanguageBlocks)
{
    WizardProfile profile;
    Answers answers;
    const u16 folder = FreshFolder(u"languages");
    FakeIconList list = MakeList({u"Alpha"}, {true});
    // The licence page is passed untouched, so the package gets the default text with its blocks
    // for all languages. It is built once and read again for each language below.
    RunCommand(list, u"", AllPages(folder, u"Pack"));
    const struct {
        int language;
        const char* start;
    } cases[] = {{1, "END-USER LICENCE AGREEMENT"}, {2, "CONTRAT DE LICENCE"}, {5, "ENDBENUTZER-LIZENZVERTRAG"},
                 {23, "UGOVOR O LICENCI"}, {7, "LICENTIEOVEREENKOMST"}, {12, "ЛИЦЕНЗИОННОЕ"}, {14, "最终用户许可协议"}};
    for (const auto& c : cases) {
        const std::string licence = DumpValue(DumpPackage(folder + u"\\Pack.exe", c.language), "licence");
        // The heading may stand anywhere in the text. On failure the message shows the first 80
        // bytes, enough to see which language came out instead.
        EXPECT_NE(licence.find(c.start), std::string::npos) << c.language << ": " << licence.substr(0, 80);
        // The reader has to resolve the blocks: a directive left in the text would be shown to the
        // user.
        EXPECT_EQ(licence.find("#if"), std::string::npos) << c.language;
        if (c.language == 1) {
            EXPECT_NE(licence.find("the Author"), std::string::npos);
        }
    }
}
