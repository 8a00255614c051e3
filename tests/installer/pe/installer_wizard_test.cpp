// The installer's wizard, built as the installer is (32-bit) and run in the 32-bit half of the
// test prefix: packages are built here, the pages are worked by messages from a timer while
// their modal loops run, and the files they install are read back with icoutils and icnsutils.
#include "installer/IclSetupIds.h"
#include "installer/InstallerWizard.h"
#include "tests/installer/pe/WizardTestSupport.h"
#include "tests/support/pe/PeCheck.h"
#include <commctrl.h>
#include <algorithm>
#include <array>

namespace {

// wmain fills the folder names before the first test. Everything the tests write through NewFolder
// and RunWizard lies under this one, so deleting it clears up after them.
WString g_root;          // this run's own folder
WString g_shots;         // build\screenshots
WString g_programDir;    // where the installer program lies
WString g_documents;     // what the documents-folder seam answers
// Keeps its entries from one wizard run to the next, so a test that counts them clears it first.
std::vector<WString> g_opened;   // what the "open" seam was asked to open

// Stands in for opening a web address or a folder: it notes the target and reports success, so no
// browser or folder window appears during the run.
bool TestOpen(HWND, const WCHAR* target)
{
    g_opened.push_back(target);
    return true;
}
bool TestDocuments(WString* folder)
{
    // An empty g_documents plays a system without a documents folder; folder is then left
    // untouched.
    if (g_documents.empty()) return false;
    *folder = g_documents;
    return true;
}

// ---- the driver ----

struct Driver {
    // The script, worked in order. next is the step being waited for or acted on; once it equals
    // the size, any new page is a fault.
    std::vector<PageStep> steps;
    size_t next = 0;
    // How often the current page's action has been called. It restarts at 0 with each new page,
    // which lets an action spread its work over several ticks.
    int phase = 0;
    HWND lastPage = nullptr;
    // Set while a tick is being handled. An action can run a message loop that delivers the timer
    // again, and without this flag the same step would be entered twice.
    bool acting = false;
    // A GetTickCount value. It becomes 0 once the time is up, so the fault is reported once while
    // later ticks go on closing dialogs.
    DWORD deadline = 0;
    WizardRun* run = nullptr;
};
// Set while RunWizard has a wizard running and null otherwise. The timer callback gets no pointer
// of its own and reaches the script through this.
Driver* g_driver = nullptr;

void Fault(const std::string& what)
{
    g_driver->run->faults.push_back(what);
    std::printf("  driver: %s\n", what.c_str());
}

// Ends whatever dialog is up, so that a stuck script still lets the program end.
void Abandon()
{
    // A dialog on top of the page goes first, because its modal loop runs inside the page's and
    // has to end before the page can return.
    if (HWND other = FindOtherDialog(g_wizard.currentPage)) EndDialog(other, IDCANCEL);
    if (g_wizard.currentPage) EndDialog(g_wizard.currentPage, PAGE_CANCEL);
}

// One tick of the script. It notices a new page by its window handle, records it, checks it
// against the expected step, and then calls that step's action until the action reports that it is
// done.
void CALLBACK DriverTick(HWND, UINT, UINT_PTR, DWORD)
{
    Driver& d = *g_driver;
    if (d.acting) return;
    d.acting = true;
    HWND page = g_wizard.currentPage;
    if (GetTickCount() > d.deadline) {
        if (d.deadline) Fault("the script did not finish in time");
        d.deadline = 0;
        // Ending one page may bring up another, so this is repeated on each tick until the wizard
        // has ended.
        Abandon();
    } else if (page && IsWindowVisible(page)) {
        // Runs once for each page window. Optional steps for other pages are passed over here, so
        // a copy page that was gone before a tick could see it does not upset the script.
        if (page != d.lastPage) {
            d.lastPage = page;
            d.phase = 0;
            d.run->trace.push_back(g_wizard.currentCommand);
            while (d.next < d.steps.size() && d.steps[d.next].optional && d.steps[d.next].page != g_wizard.currentCommand) ++d.next;
            if (d.next >= d.steps.size()) {
                Fault("a page came after the script ended: " + std::to_string(g_wizard.currentCommand));
                Abandon();
            } else if (d.steps[d.next].page != g_wizard.currentCommand) {
                Fault("expected page " + std::to_string(d.steps[d.next].page) + ", got " + std::to_string(g_wizard.currentCommand));
                // Marks the script as used up, so that no later step acts on a wrong page and
                // RunWizard does not add a second fault about steps left over.
                d.next = d.steps.size();
                Abandon();
            }
        }
        if (d.next < d.steps.size() && d.steps[d.next].page == g_wizard.currentCommand && d.lastPage == page) {
            PageStep& step = d.steps[d.next];
            // A step without an action is done as soon as its page is seen. An action that returns
            // false is called again on the next tick with the phase one higher; one that returns
            // true hands over to the next step.
            if (!step.act || step.act(page, d.phase++)) ++d.next;
        }
    }
    d.acting = false;
}

// Loads the package and runs the wizard under the script; the pages shown and the exit code.
WizardRun RunWizard(const Bytes& body, std::vector<PageStep> steps, const WString& target = WString())
{
    WizardRun run;
    const WString path = g_root + L"\\package.bin";
    // The 64 bytes stand for the installer program in front of the payload. The file stays in
    // g_root until the next run overwrites it, and the language test loads it once more.
    WriteBytes(path, AppendPayload(Bytes(64, 0x90), body));
    if (!LoadInstallPayloadFromFile(path.c_str())) {
        // The exit code and trace mean nothing here; callers notice through faults, which they
        // expect to be empty.
        run.faults.push_back("the package did not load");
        return run;
    }
    PrepareInstallerWizard(GetModuleHandleW(nullptr));
    // Set after the preparation, so that a given target replaces what was prepared.
    if (!target.empty()) g_wizard.target = target;
    Driver d;
    d.steps = std::move(steps);
    d.run = &run;
    // The whole script gets 30 seconds, including pages that wait over many ticks.
    d.deadline = GetTickCount() + 30000;
    g_driver = &d;
    // A timer without a window is delivered by whichever message loop runs on this thread, so it
    // also ticks inside the pages' modal loops. Windows picks the id, which KillTimer needs.
    UINT_PTR timer = SetTimer(nullptr, 0, 15, DriverTick);
    run.exitCode = RunInstallerWizard();
    // The timer must stop before d goes out of scope and g_driver is cleared, since DriverTick
    // uses both without a check.
    KillTimer(nullptr, timer);
    if (d.next < d.steps.size()) run.faults.push_back("the program ended before the script did");
    g_driver = nullptr;
    return run;
}

// Common steps.
PageStep Next(int page) { return {page, [](HWND p, int) { Press(p, IDOK); return true; }}; }
// Also used on the error page, where this command belongs to "< Try Again".
PageStep Back(int page) { return {page, [](HWND p, int) { Press(p, PAGE_BACK); return true; }}; }
// Also used on the last page, where this command belongs to "Finish".
PageStep Cancel(int page) { return {page, [](HWND p, int) { Press(p, IDCANCEL); return true; }}; }
// Without an action the page just has to appear; what happens next is left to the wizard.
PageStep Watch(int page) { return {page, nullptr}; }
// The copy page of a copy that fails at once: it may end before the driver sees it.
PageStep BriefCopy() { return {IDM_PAGE_COPY, nullptr, true}; }
// The folder page with a typed target, then Next.
PageStep TypeTarget(const WString& target)
{
    // The target is captured by value because the action runs long after this function has
    // returned.
    return {IDM_PAGE_FOLDER, [target](HWND p, int) {
                SetDlgItemTextW(p, IDC_TARGET, target.c_str());
                Press(p, IDOK);
                return true;
            }};
}

// Folder listings come in no promised order, so both sides of a comparison are sorted. The list is
// taken by value and the caller's stays as it was.
std::vector<WString> Sorted(std::vector<WString> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// With briefCopy the copy page is taken out before comparing, since it may or may not have been
// seen. The trace printed on a mismatch is the full one.
bool SameTrace(const WizardRun& run, std::vector<int> expected, bool briefCopy = false)
{
    std::vector<int> trace = run.trace;
    if (briefCopy) trace.erase(std::remove(trace.begin(), trace.end(), IDM_PAGE_COPY), trace.end());
    if (trace == expected) return true;
    std::printf("  trace:");
    for (int p : run.trace) std::printf(" %d", p);
    std::printf("\n");
    return false;
}

WString NewFolder(const WCHAR* name)
{
    // Clears what an earlier use of the name left behind, so the folder starts empty. One level is
    // created, so g_root must exist already.
    WString f = g_root + L"\\" + name;
    DeleteTree(f);
    CreateDirectoryW(f.c_str(), nullptr);
    return f;
}

PackageItem Ico(const WString& name, DWORD colour = 0xFF2040C0) { return {name, 1, MakeIco(16, 32, colour)}; }

}  // namespace

// ---- tests ----

// Three items (two icons and a Mac icon) land in "<Documents>\My Icons\<title>" as files that
// icoutils and icnsutils read; repeated runs number the names and never overwrite.
PE_TEST(InstallsIntoDocumentsAndNumbersRepeats)
{
    g_documents = NewFolder(L"docs1");
    Bytes icns;
    // mac wraps a 48 x 48 icon and its ICNS data; the ICNS part is also handed back in icns, to
    // compare with the installed file later.
    const Bytes red = MakeIco(16, 32, 0xFFFF0000), mac = MakeMacItem(MakeIco(48, 32, 0xFF00FF00), &icns);
    PackageTexts texts;
    texts.title = L"Sunny Set";
    texts.web = L"https://example.org/icons";
    const Bytes body = MakeBody(texts, {{L"Sun", 1, red}, {L"x (2)", 2, MakeIco(16, 8, 0x00FF00)}, {L"Apple", 3, mac}});
    const WString target = g_documents + L"\\My Icons\\Sunny Set";

    // The same package goes to the same folder three times, so rounds two and three meet the files
    // of the earlier ones.
    for (int round = 0; round < 3; ++round) {
        g_opened.clear();
        WString shownTarget;
        bool cellsOk = false, websiteShown = false;
        WizardRun run = RunWizard(body, {
            {IDM_PAGE_WELCOME, [&](HWND p, int) {
                 RECT first = {}, second = {};
                 HWND list = GetDlgItem(p, IDC_ICON_LIST);
                 SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
                 SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
                 // The second cell has to begin at the right edge of the first on the same row,
                 // which shows that the list runs across before it runs down.
                 cellsOk = first.right - first.left == kCellWidth && first.bottom - first.top == kCellHeight &&
                           second.left == first.right && second.top == first.top && ItemText(p, IDC_ICON_COUNT) == L"3";
                 Press(p, IDOK);
                 return true;
             }},
            {IDM_PAGE_FOLDER, [&](HWND p, int) {
                 shownTarget = ItemText(p, IDC_TARGET);
                 Press(p, IDOK);
                 return true;
             }},
            Watch(IDM_PAGE_COPY),
            {IDM_PAGE_DONE, [&](HWND p, int phase) {
                 // The first tick presses the website button and returns false; the next one
                 // finishes. The web address is thereby opened before the page closes.
                 if (phase == 0) {
                     websiteShown = IsWindowVisible(GetDlgItem(p, IDC_VISIT_WEBSITE)) != FALSE;
                     Press(p, IDC_VISIT_WEBSITE);
                     return false;
                 }
                 Press(p, IDCANCEL);   // "Finish"
                 return true;
             }},
        });
        PE_CHECK(run.faults.empty());
        PE_CHECK(SameTrace(run, {IDM_PAGE_WELCOME, IDM_PAGE_FOLDER, IDM_PAGE_COPY, IDM_PAGE_DONE}));
        PE_CHECK_EQ(run.exitCode, 0);
        PE_CHECK(cellsOk);
        PE_CHECK(shownTarget == target);
        PE_CHECK(websiteShown);
        // The website comes first, from its button; the target folder follows when the last page
        // is finished.
        PE_CHECK(g_opened.size() == 2 && g_opened[0] == L"https://example.org/icons" && g_opened[1] == target);
    }
    // "Sun" simply counts up. "x (2)" is free in round one; in round two it is taken, so the plain
    // "x" is tried and is free; in round three both are taken and "x (3)" is the next.
    const std::vector<WString> expected = Sorted({L"Sun.ico", L"Sun (2).ico", L"Sun (3).ico", L"x (2).ico", L"x.ico",
                                                  L"x (3).ico", L"Apple.icns", L"Apple (2).icns", L"Apple (3).icns"});
    const std::vector<WString> got = Sorted(ListFolder(target));
    PE_CHECK(got == expected);
    if (got != expected)
        for (const WString& n : got) std::printf("  found %s\n", Narrow(n).c_str());

    // the icon files hold the item's data; the Mac file only its ICNS bytes
    Bytes bytes;
    // The third copy is compared byte for byte, so numbering must not alter the contents.
    PE_CHECK(ReadBytes(target + L"\\Sun (3).ico", &bytes) && bytes == red);
    PE_CHECK(ReadBytes(target + L"\\Apple.icns", &bytes) && bytes == icns);
    const std::string ico = RunUnixCommand("icotool -l '" + UnixPath(target + L"\\Sun (2).ico") + "'", g_root);
    PE_CHECK(ico.find("--width=16 --height=16 --bit-depth=32") != std::string::npos);
    const std::string ico8 = RunUnixCommand("icotool -l '" + UnixPath(target + L"\\x.ico") + "'", g_root);
    PE_CHECK(ico8.find("--bit-depth=8") != std::string::npos);
    // The second copy is read by an outside program, which has to find the "ICN#" element in it.
    const std::string mac2 = RunUnixCommand("icns2png -l '" + UnixPath(target + L"\\Apple (2).icns") + "'", g_root);
    PE_CHECK(mac2.find("ICN#") != std::string::npos);
    if (mac2.find("ICN#") == std::string::npos) std::printf("  icns2png said: %s\n", mac2.c_str());
}

// Names and titles from the package never leave the target: each installs as one plain file.
PE_TEST(HostileNamesInstallAsPlainFilesInTheTarget)
{
    // Separators, colons and control characters each turn into one underscore, so "..\..\evil"
    // becomes ".._.._evil". A name made of dots has nothing left and becomes "Untitled", a device
    // name gets an underscore in front, and 300 characters are cut to 129.
    struct Case {
        WString name;
        WString file;
    } cases[] = {
        {L"..", L"Untitled.ico"},
        {L"..\\..\\evil", L".._.._evil.ico"},
        {L"C:\\Windows\\x", L"C__Windows_x.ico"},
        {L"a/b", L"a_b.ico"},
        {L"x:y", L"x_y.ico"},
        {L"CON", L"_CON.ico"},
        {WString(L"bell") + WCHAR(7) + L"name", L"bell_name.ico"},
        {WString(300, L'n'), WString(129, L'n') + L".ico"},
    };
    g_documents = NewFolder(L"docs2");
    g_opened.clear();
    std::vector<PackageItem> items;
    std::vector<WString> expected;
    for (const Case& c : cases) {
        items.push_back(Ico(c.name));
        expected.push_back(c.file);
    }
    PackageTexts texts;
    // The title names a folder under "My Icons", so it goes through the same cleaning: "..\..\x"
    // gives ".._.._x".
    texts.title = L"..\\..\\x";
    // Not an address that may be opened, so the last page should hide its website controls.
    texts.web = L"javascript:x";
    bool websiteHidden = false;
    WizardRun run = RunWizard(MakeBody(texts, items), {
        Next(IDM_PAGE_WELCOME), Next(IDM_PAGE_FOLDER), Watch(IDM_PAGE_COPY),
        {IDM_PAGE_DONE, [&](HWND p, int) {
             websiteHidden = !IsWindowVisible(GetDlgItem(p, IDC_WEBSITE_GROUP)) && !IsWindowVisible(GetDlgItem(p, IDC_WEBSITE_TEXT)) &&
                             !IsWindowVisible(GetDlgItem(p, IDC_VISIT_WEBSITE));
             Press(p, IDC_VISIT_WEBSITE);   // hidden, and would open nothing
             Press(p, IDCANCEL);
             return true;
         }},
    });
    PE_CHECK(run.faults.empty());
    PE_CHECK(websiteHidden);
    const WString target = g_documents + L"\\My Icons\\.._.._x";
    // One entry: the target, opened on finishing. The pressed but hidden website button has added
    // nothing.
    PE_CHECK(g_opened.size() == 1 && g_opened.back() == target);
    PE_CHECK(Sorted(ListFolder(target)) == Sorted(expected));
    // nothing beside the target
    PE_CHECK(ListFolder(g_documents) == std::vector<WString>{L"My Icons"});
    // Had the title been used as a path, the files would lie outside this folder or in another one
    // below it.
    PE_CHECK(ListFolder(g_documents + L"\\My Icons") == std::vector<WString>{L".._.._x"});
    PE_CHECK(ListFolder(g_root + L"\\docs2").size() == 1);
    g_opened.clear();

    // the cleaning alone, with what the installs above do not show
    struct Name {
        WString in, out;
    } names[] = {
        {L"", L"Untitled"},         {L"...", L"Untitled"},        {L"name. . ", L"name"},
        {L"lpt9.icons", L"_lpt9.icons"}, {L"COM1 ", L"_COM1"},      {L"console", L"console"},
        {L"a*b?c\"d<e>f|g", L"a_b_c_d_e_f_g"}, {L"  lead", L"  lead"},
        {WString(128, L'a') + L"\xD83D\xDE00", WString(128, L'a')},   // a character is never cut in two
    };
    for (const Name& n : names) {
        WString got = CleanInstallName(n.in.c_str());
        if (got != n.out) std::printf("  cleaning [%s] gave [%s]\n", Narrow(n.in).c_str(), Narrow(got).c_str());
        PE_CHECK(got == n.out);
    }
}

// Which pages follow which, with and without readme and licence.
PE_TEST(PagesFollowTheTextsThePackageHas)
{
    g_documents = NewFolder(L"docs3");
    const std::vector<PackageItem> items = {Ico(L"one")};
    // Each script ends with Cancel before a copy starts, so these runs install nothing. The trace
    // also lists pages reached a second time through Back.
    struct Case {
        const char* what;
        WString readme, licence;
        std::vector<PageStep> steps;
        std::vector<int> trace;
    } cases[] = {
        {"no texts: welcome, folder and back", L"", L"",
         {Next(IDM_PAGE_WELCOME), Back(IDM_PAGE_FOLDER), Next(IDM_PAGE_WELCOME), Cancel(IDM_PAGE_FOLDER)},
         {IDM_PAGE_WELCOME, IDM_PAGE_FOLDER, IDM_PAGE_WELCOME, IDM_PAGE_FOLDER}},
        {"readme only", L"Read me.", L"",
         {Next(IDM_PAGE_WELCOME), Next(IDM_PAGE_README), Back(IDM_PAGE_FOLDER), Back(IDM_PAGE_README), Cancel(IDM_PAGE_WELCOME)},
         {IDM_PAGE_WELCOME, IDM_PAGE_README, IDM_PAGE_FOLDER, IDM_PAGE_README, IDM_PAGE_WELCOME}},
        {"a readme that is empty for this language", L"#ifgerman\nNur deutsch\n#endif\n", L"",
         {Next(IDM_PAGE_WELCOME), Back(IDM_PAGE_FOLDER), Cancel(IDM_PAGE_WELCOME)},
         {IDM_PAGE_WELCOME, IDM_PAGE_FOLDER, IDM_PAGE_WELCOME}},
        {"both texts", L"Read me.", L"Terms.",
         {Next(IDM_PAGE_WELCOME), Next(IDM_PAGE_README), Back(IDM_PAGE_AGREEMENT), Cancel(IDM_PAGE_README)},
         {IDM_PAGE_WELCOME, IDM_PAGE_README, IDM_PAGE_AGREEMENT, IDM_PAGE_README}},
    };
    // The third case relies on the English set in wmain: the German block is filtered out, the
    // readme is left empty, and its page must be skipped both forwards and backwards.
    for (Case& c : cases) {
        PackageTexts texts;
        texts.readme = c.readme;
        texts.licence = c.licence;
        WizardRun run = RunWizard(MakeBody(texts, items), c.steps);
        if (!run.faults.empty()) std::printf("  case: %s\n", c.what);
        PE_CHECK(run.faults.empty());
        PE_CHECK(SameTrace(run, c.trace));
        // Cancelling is a normal end, not a failure.
        PE_CHECK_EQ(run.exitCode, 0);
    }
}

// The agreement box: "Next >" only while checked, the state kept across Back and Next.
PE_TEST(AgreementGatesNextAndIsRemembered)
{
    g_documents = NewFolder(L"docs4");
    PackageTexts texts;
    texts.licence = L"Terms:\nuse them well.";
    // Filled in by the actions while the wizard runs and checked afterwards, so a failed
    // expectation does not stop the script halfway.
    struct Seen {
        bool disabledAtFirst = false, ignoredWhileUnchecked = false, focusOnBox = false, enabledWhenChecked = false,
             keptChecked = false, keptUnchecked = false, textShown = false;
    } seen;
    WizardRun run = RunWizard(MakeBody(texts, {Ico(L"one")}), {
        Next(IDM_PAGE_WELCOME),
        {IDM_PAGE_AGREEMENT, [&](HWND p, int phase) {
             if (phase == 0) {
                 seen.disabledAtFirst = !IsWindowEnabled(GetDlgItem(p, IDOK)) && IsDlgButtonChecked(p, IDC_AGREE) == BST_UNCHECKED;
                 // While "Next >" is disabled, the box is the control the user needs first.
                 seen.focusOnBox = GetFocus() == GetDlgItem(p, IDC_AGREE);
                 // The package separates lines with "\n", while the edit control needs "\r\n".
                 seen.textShown = ItemText(p, IDC_PAGE_TEXT) == L"Terms:\r\nuse them well.";
                 // Posted straight to the page, because pressing a disabled button would send no
                 // command and the page's own check would go untested.
                 PostMessageW(p, WM_COMMAND, IDOK, 0);   // Enter: ignored while unchecked
                 return false;
             }
             // Phases 1 to 4 just wait. At 15 ms a tick that gives the posted command time to
             // close the page, if the page were to obey it.
             if (phase < 5) return false;   // give the ignored Next its time
             seen.ignoredWhileUnchecked = g_wizard.currentPage == p;
             // Sent and not posted, so the box has changed and the page has reacted before the
             // next line looks at the button.
             SendDlgItemMessageW(p, IDC_AGREE, BM_CLICK, 0, 0);
             seen.enabledWhenChecked = IsWindowEnabled(GetDlgItem(p, IDOK)) && g_wizard.agreed;
             Press(p, IDOK);
             return true;
         }},
        {IDM_PAGE_FOLDER, [](HWND p, int) { Press(p, PAGE_BACK); return true; }},
        {IDM_PAGE_AGREEMENT, [&](HWND p, int) {
             // This is a new window, so its box can be checked only if the wizard has kept the
             // state outside the page.
             seen.keptChecked = IsDlgButtonChecked(p, IDC_AGREE) == BST_CHECKED && IsWindowEnabled(GetDlgItem(p, IDOK));
             SendDlgItemMessageW(p, IDC_AGREE, BM_CLICK, 0, 0);   // unchecked again
             Press(p, PAGE_BACK);
             return true;
         }},
        Next(IDM_PAGE_WELCOME),
        {IDM_PAGE_AGREEMENT, [&](HWND p, int) {
             // The third visit shows that clearing the box is remembered just as checking it was.
             seen.keptUnchecked = IsDlgButtonChecked(p, IDC_AGREE) == BST_UNCHECKED && !IsWindowEnabled(GetDlgItem(p, IDOK));
             Press(p, IDCANCEL);
             return true;
         }},
    });
    PE_CHECK(run.faults.empty());
    PE_CHECK(SameTrace(run, {IDM_PAGE_WELCOME, IDM_PAGE_AGREEMENT, IDM_PAGE_FOLDER, IDM_PAGE_AGREEMENT, IDM_PAGE_WELCOME,
                             IDM_PAGE_AGREEMENT}));
    PE_CHECK(seen.disabledAtFirst);
    PE_CHECK(seen.focusOnBox);
    PE_CHECK(seen.textShown);
    PE_CHECK(seen.ignoredWhileUnchecked);
    PE_CHECK(seen.enabledWhenChecked);
    PE_CHECK(seen.keptChecked);
    PE_CHECK(seen.keptUnchecked);
}

// Targets: made level by level, or refused to the error page, from which "< Try Again" returns.
PE_TEST(TargetFoldersAreMadeOrRefused)
{
    g_documents = NewFolder(L"docs5");
    const WString base = NewFolder(L"targets");
    // A plain file where one of the targets wants a folder, so that target cannot be created.
    WriteBytes(base + L"\\afile", Bytes{1});
    // The refused targets have no drive, no root, a drive without a root, a file in the way, a
    // name too long for a folder, or nothing at all. The first one ends in a backslash and must
    // still work.
    struct Case {
        WString target;
        bool installs;
    } cases[] = {
        {base + L"\\one\\two\\three\\", true},
        {L"C:", false},
        {L"relative\\folder", false},
        {L"\\rooted\\only", false},
        {L"C:relative", false},
        {base + L"\\afile\\below", false},
        {base + L"\\" + WString(300, L'd') + L"\\sub", false},   // refused by the system, never cut
        {L"", false},
    };
    for (const Case& c : cases) {
        WString folderAfterRetry;
        // Both kinds of target share the first two steps. A refused one may pass its copy page too
        // quickly to be seen, so that step is optional.
        std::vector<PageStep> steps = {Next(IDM_PAGE_WELCOME), TypeTarget(c.target), c.installs ? Watch(IDM_PAGE_COPY) : BriefCopy()};
        if (c.installs) {
            steps.push_back(Cancel(IDM_PAGE_DONE));
        } else {
            steps.push_back(Back(IDM_PAGE_ERROR));   // "< Try Again"
            steps.push_back({IDM_PAGE_FOLDER, [&](HWND p, int) {
                                 // The rejected text has to be there again for correction, the
                                 // empty one included.
                                 folderAfterRetry = ItemText(p, IDC_TARGET);
                                 Press(p, IDCANCEL);
                                 return true;
                             }});
        }
        WizardRun run = RunWizard(MakeBody(PackageTexts(), {Ico(L"one")}), steps);
        if (!run.faults.empty()) std::printf("  target [%s]\n", Narrow(c.target).c_str());
        PE_CHECK(run.faults.empty());
        if (c.installs) {
            PE_CHECK(FileExists(base + L"\\one\\two\\three\\one.ico"));
        } else {
            PE_CHECK(SameTrace(run, {IDM_PAGE_WELCOME, IDM_PAGE_FOLDER, IDM_PAGE_ERROR, IDM_PAGE_FOLDER}, true));
            PE_CHECK(folderAfterRetry == c.target);
        }
    }
    PE_CHECK(!FolderExists(L"C:\\rooted") && !FolderExists(base + L"\\relative"));
    // Checked before the helper tests below, which create "m1" in the same folder.
    PE_CHECK(Sorted(ListFolder(base)) == Sorted({L"afile", L"one"}));   // nothing made of a refused target

    // the helpers alone: which targets are absolute, and the levels made
    struct Absolute {
        const WCHAR* target;
        bool absolute;
    } absolutes[] = {{L"C:\\x", true}, {L"c:\\", true}, {L"\\\\server\\share\\x", true}, {L"\\\\server", false},
                     {L"\\\\\\x", false},  {L"C:", false},  {L"C:x", false},                  {L"x\\y", false}};
    for (const Absolute& a : absolutes) PE_CHECK_EQ(IsAbsoluteTarget(a.target), a.absolute);
    std::vector<WString> made;
    PE_CHECK(CreateTargetFolders(base + L"\\m1\\m2", &made));
    // The folders created are listed from the outside in, without base, which existed before.
    // Undoing an install can remove them in reverse.
    PE_CHECK(made.size() == 2 && made[0] == base + L"\\m1" && made[1] == base + L"\\m1\\m2");
}

// The text of the item selected in a window's first tree view (empty without one).
WString SelectedTreeText(HWND window)
{
    // Stops at the first child window of the tree view's class. EnumChildWindows also visits
    // children of children, so the tree is found even when it sits inside another control.
    struct Find {
        static BOOL CALLBACK Visit(HWND h, LPARAM found)
        {
            WCHAR name[32] = {};
            GetClassNameW(h, name, 32);
            if (lstrcmpiW(name, WC_TREEVIEWW) != 0) return TRUE;
            *reinterpret_cast<HWND*>(found) = h;
            return FALSE;
        }
    };
    HWND tree = nullptr;
    EnumChildWindows(window, Find::Visit, reinterpret_cast<LPARAM>(&tree));
    HTREEITEM item = tree ? TreeView_GetSelection(tree) : nullptr;
    // Covers both a window without a tree and a tree in which nothing is selected yet.
    if (!item) return WString();
    WCHAR text[MAX_PATH] = {};
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = MAX_PATH;
    TreeView_GetItem(tree, &tv);
    return text;
}

// The tree labels a folder with its last part, so a full path has to be shortened before the two
// can be compared. Without a backslash the whole text is returned.
WString LeafName(const WString& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == WString::npos ? path : path.substr(slash + 1);
}

// "Browse..." opens the folder browser on the folder typed so far; its choice replaces the text.
// (Wine's browser does not take the starting selection the first time a process opens one, so
// the browser is opened twice and the second answer is checked.)
PE_TEST(BrowseStartsAtTheTypedFolder)
{
    g_documents = NewFolder(L"docs9");
    const WString typed = NewFolder(L"browsed");
    std::vector<WString> answers;
    // The phase in which "Browse..." was pressed, or -1 while no browser has been asked for. The
    // waits below are counted from it.
    int openedAt = -1;
    bool okSent = false;
    WizardRun run = RunWizard(MakeBody(PackageTexts(), {Ico(L"one")}), {
        Next(IDM_PAGE_WELCOME),
        {IDM_PAGE_FOLDER, [&](HWND p, int phase) {
             HWND browser = FindOtherDialog(p);
             if (openedAt < 0) {   // type the folder and browse
                 SetDlgItemTextW(p, IDC_TARGET, typed.c_str());
                 Press(p, IDC_BROWSE);
                 openedAt = phase;
                 return false;
             }
             if (browser) {
                 // OK once the browser shows the typed folder selected (it selects it after it
                 // opens), or after a while on the first opening, which never selects it
                 const bool atTyped = SelectedTreeText(browser) == LeafName(typed);
                 // Waits at least 60 ticks, about a second, and then for the right selection;
                 // after 400 ticks, about six seconds, it accepts whatever is there. okSent keeps
                 // OK from being posted more than once per browser.
                 if (!okSent && phase - openedAt >= 60 && (atTyped || phase - openedAt >= 400)) {
                     PostMessageW(browser, WM_COMMAND, IDOK, 0);
                     okSent = true;
                 }
                 return phase - openedAt > 1000;   // a browser that never closes fails the script
             }
             // No browser is up. The first ticks after the press are waited out, because it may
             // not have opened yet; after that the text field is taken as its answer.
             okSent = false;
             if (phase - openedAt < 5) return false;
             answers.push_back(ItemText(p, IDC_TARGET));
             // Arms the second opening; after the second answer the page is cancelled.
             openedAt = -1;
             if (answers.size() < 2) return false;
             Press(p, IDCANCEL);
             return true;
         }},
    });
    PE_CHECK(run.faults.empty());
    PE_CHECK(answers.size() == 2 && FolderExists(answers[0]));
    if (answers.size() == 2 && answers[1] != typed) std::printf("  the browser gave [%s]\n", Narrow(answers[1]).c_str());
    // The comparison ignores case, since the browser's spelling of the path may differ from the
    // typed one while naming the same folder.
    PE_CHECK(answers.size() == 2 && CompareStringOrdinal(answers[1].c_str(), -1, typed.c_str(), -1, TRUE) == CSTR_EQUAL);
}

// A copy that fails on the third file or is cancelled leaves the target as it was.
PE_TEST(FailedOrCancelledCopyTakesBackItsFiles)
{
    g_documents = NewFolder(L"docs6");
    const WString target = NewFolder(L"rollback");
    const Bytes old = {'o', 'l', 'd'};
    WriteBytes(target + L"\\a.ico", old);
    // A folder of that name does not count as a taken file name, so the copy still tries "c.ico"
    // and fails there, after two files were written.
    CreateDirectoryW((target + L"\\c.ico").c_str(), nullptr);   // the third file cannot be written
    const std::vector<PackageItem> items = {Ico(L"a"), Ico(L"b"), Ico(L"c"), Ico(L"d")};
    WizardRun run = RunWizard(MakeBody(PackageTexts(), items),
                              {Next(IDM_PAGE_WELCOME), TypeTarget(target), Watch(IDM_PAGE_COPY), Back(IDM_PAGE_ERROR),
                               Cancel(IDM_PAGE_FOLDER)});
    PE_CHECK(run.faults.empty());
    PE_CHECK(SameTrace(run, {IDM_PAGE_WELCOME, IDM_PAGE_FOLDER, IDM_PAGE_COPY, IDM_PAGE_ERROR, IDM_PAGE_FOLDER}));
    // "a" had to be written as "a (2).ico" beside the old file. That copy and "b.ico" must be
    // gone, while the old "a.ico" and the folder "c.ico" stay.
    PE_CHECK(Sorted(ListFolder(target)) == Sorted({L"a.ico", L"c.ico"}));
    Bytes bytes;
    PE_CHECK(ReadBytes(target + L"\\a.ico", &bytes) && bytes == old);

    // Cancel between two items: the files written so far and the folders made go, the program ends
    const WString keep = NewFolder(L"cancel");
    WriteBytes(keep + L"\\keep.ico", old);
    // Two levels that do not exist yet, so the cancelled install has folders to take back as well
    // as files.
    const WString deep = keep + L"\\new\\deeper";
    size_t writtenBeforeCancel = 0;
    WizardRun cancelled = RunWizard(MakeBody(PackageTexts(), items),
                                    {Next(IDM_PAGE_WELCOME), TypeTarget(deep),
                                     {IDM_PAGE_COPY, [&](HWND p, int) {
                                          // The file label is empty until the first item is being
                                          // copied; cancelling earlier would leave nothing to
                                          // undo.
                                          if (ItemText(p, IDC_COPY_FILE).empty()) return false;   // not copying yet
                                          writtenBeforeCancel = ListFolder(deep).size();
                                          Press(p, IDCANCEL);
                                          return true;
                                      }}});
    PE_CHECK(cancelled.faults.empty());
    PE_CHECK(SameTrace(cancelled, {IDM_PAGE_WELCOME, IDM_PAGE_FOLDER, IDM_PAGE_COPY}));
    PE_CHECK_EQ(cancelled.exitCode, 0);
    // Makes sure that files had really been written, or the empty result below would prove
    // nothing.
    PE_CHECK(writtenBeforeCancel >= 1);
    PE_CHECK(ListFolder(keep) == std::vector<WString>{L"keep.ico"});
}

// A Mac item whose stored preview length does not fit its data is never listed nor written.
PE_TEST(MacItemWithHostilePreviewLength)
{
    Bytes icns;
    Bytes good = MakeMacItem(MakeIco(16, 32, 0xFF0000FF), &icns);
    // The preview starts at byte 8. The first length makes 8 + p one more than the data's size;
    // the other two overflow a 32-bit sum, 0xFFFFFFF8 + 8 giving 0 and 0xFFFFFFFF + 8 giving 7, so
    // a bounds test that adds first would let them pass.
    for (DWORD p : std::vector<DWORD>{static_cast<DWORD>(good.size() - 7), 0xFFFFFFF8u, 0xFFFFFFFFu}) {
        Bytes bad = good;
        // Overwrites the length after the four-byte tag, lowest byte first.
        bad[4] = static_cast<unsigned char>(p);
        bad[5] = static_cast<unsigned char>(p >> 8);
        bad[6] = static_cast<unsigned char>(p >> 16);
        bad[7] = static_cast<unsigned char>(p >> 24);
        IconItem item;
        item.mac = 1;
        item.data = bad.data();
        item.dataSize = static_cast<DWORD>(bad.size());
        const BYTE* bytes = nullptr;
        DWORD size = 0;
        PE_CHECK(!ItemFileBytes(item, &bytes, &size));
        // The bytes belong to bad, so the item must not still point at them when it goes out of
        // scope.
        item.data = nullptr;
        Bytes list;
        PutU32(list, 1);
        PutText(list, L"bad");
        PutU32(list, 1);
        PutU32(list, static_cast<DWORD>(bad.size()));
        list.insert(list.end(), bad.begin(), bad.end());
        IconItem* read = ReadPayloadFileList(list.data(), static_cast<DWORD>(list.size()));
        // The bad record was the only one in the list, so dropping it leaves no list.
        PE_CHECK(read == nullptr);
    }
}

// The unique names: repeated numbers, a " (n)" ending numbered from the plain name again, and
// parentheses that are part of the name kept.
PE_TEST(UniqueNames)
{
    const WString f = NewFolder(L"unique");
    for (const WCHAR* n : {L"x (2).ico", L"x.ico", L"ab(2).ico", L"Blue (sky).ico", L"y.ico", L"y (2).ico", L"noext"})
        WriteBytes(f + L"\\" + n, Bytes{1});
    // A folder with an icon file's name, to show that only files count as taken.
    CreateDirectoryW((f + L"\\folder.ico").c_str(), nullptr);
    // "x (2)" is taken, so counting restarts at "x", also taken, and ends at "x (3)". In "ab(2)"
    // there is no space before the bracket, and "(sky)" is no number, so both keep their ending
    // and get a new " (2)". "y" skips the existing "y (2)".
    struct Case {
        const WCHAR* name;
        const WCHAR* result;
    } cases[] = {
        {L"x (2).ico", L"x (3).ico"},        {L"ab(2).ico", L"ab(2) (2).ico"}, {L"Blue (sky).ico", L"Blue (sky) (2).ico"},
        {L"y.ico", L"y (3).ico"},            {L"noext", L"noext (2)"},         {L"folder.ico", L"folder.ico"},
        {L"new.ico", L"new.ico"},
    };
    for (const Case& c : cases) {
        WString got = SplitAndMakeUniqueTargetName(f + L"\\" + c.name);
        if (got != f + L"\\" + c.result) std::printf("  %s gave %s\n", Narrow(c.name).c_str(), Narrow(got).c_str());
        PE_CHECK(got == f + L"\\" + c.result);
    }
    PE_CHECK(MakeUniqueTargetName(f, L"", L"ico") == f + L"\\Untitled.ico");
    // The last check before writing: the file has to sit immediately in the folder. "..", a
    // further level and a name ending in a dot, which Windows would drop, are all turned down.
    PE_CHECK(LiesDirectlyIn(f, f + L"\\a.ico"));
    PE_CHECK(!LiesDirectlyIn(f, f + L"\\..\\a.ico"));
    PE_CHECK(!LiesDirectlyIn(f, f + L"\\sub\\a.ico"));
    PE_CHECK(!LiesDirectlyIn(f, f + L"\\a.ico."));
}

PE_TEST(WebAddressesThatMayBeOpened)
{
    // Only the two web schemes pass, in either case, and something must follow the slashes. Quotes
    // and spaces are refused, while a query and a fragment are allowed.
    struct Case {
        const WCHAR* address;
        bool openable;
    } cases[] = {
        {nullptr, false},         {L"", false},         {L"javascript:x", false},    {L"C:\\Windows\\notepad.exe", false},
        {L"file:///C:/x", false}, {L"http://", false},  {L"https://x\" y", false},   {L"https://a b", false},
        {L"https://example.org", true}, {L"HTTP://Example.org/a?b=c#d", true},
    };
    for (const Case& c : cases) PE_CHECK_EQ(IsOpenableWebAddress(c.address), c.openable);
}

// The language table: template suffix and strings of each user language; every language has
// every page and string.
PE_TEST(LanguagesLoadTheirTemplatesAndStrings)
{
    // The strings are loaded here without PrepareInstallerWizard having run first in this test.
    g_wizard.instance = GetModuleHandleW(nullptr);
    // Italian has language blocks in the texts but no pages of its own, so it falls back to the
    // English templates and strings.
    struct Case {
        int code;
        const WCHAR* suffix;
        const WCHAR* myIcons;
    } cases[] = {
        {LANG_CODE_ENGLISH, L"", L"My Icons"},     {LANG_CODE_FRENCH, L"_FR", L"Mes icônes"},
        {LANG_CODE_DUTCH, L"_DU", L"Mijn pictogrammen"}, {LANG_CODE_GERMAN, L"_GE", L"Meine Symbole"},
        {LANG_CODE_CHINESE, L"_CN", L"我的图标"},   {LANG_CODE_SERBIAN, L"_SR", L"Moje ikone"},
        {LANG_CODE_RUSSIAN, L"_RU", L"Мои значки"}, {3 /* italian */, L"", L"My Icons"},
    };
    for (const Case& c : cases) {
        SetUserLanguageCodeForTesting(c.code);
        PE_CHECK(GetLocalizedTemplateName(L"CHOOSEFOLDER") == WString(L"CHOOSEFOLDER") + c.suffix);
        PE_CHECK(LoadLocalizedString(IDS_MY_ICONS) == c.myIcons);
        for (const WCHAR* t : {L"MAINDLG", L"INFORMATION", L"AGREEMENT", L"CHOOSEFOLDER", L"COPYPROGRESS", L"INSTALLDONE",
                               L"INSTALLERROR", L"ABOUTBOX"}) {
            // Type 5 is RT_DIALOG. A null module means this test program, so the templates checked
            // are those linked into it.
            const bool found = FindResourceW(nullptr, GetLocalizedTemplateName(t).c_str(), MAKEINTRESOURCEW(5)) != nullptr;
            if (!found) std::printf("  missing %s\n", Narrow(GetLocalizedTemplateName(t)).c_str());
            PE_CHECK(found);
        }
        for (UINT id : {501, 504, 505, 506, 507, 508, 513}) {
            const WCHAR* text = nullptr;
            // With a buffer size of 0, LoadStringW hands back a pointer to the resource itself and
            // returns the length, so a missing string gives 0.
            PE_CHECK(LoadStringW(nullptr, id + GetLanguageStringOffset(), reinterpret_cast<LPWSTR>(&text), 0) > 0);
        }
    }
    SetUserLanguageCodeForTesting(LANG_CODE_GERMAN);
    PE_CHECK_EQ(GetLanguageStringOffset(), 300);
    const WCHAR* text = nullptr;
    // German strings lie 300 above the English ones, so 507 becomes 807. The resource text has no
    // terminator, which is why its 13 characters are counted out.
    PE_CHECK(LoadStringW(nullptr, 807, reinterpret_cast<LPWSTR>(&text), 0) > 0 && WString(text, 13) == L"Meine Symbole");

    // a German run: "_GE" pages with the title in their captions, the default folder in German
    g_documents = NewFolder(L"docs7");
    PackageTexts texts;
    texts.title = L"Herbst";
    WString welcomeCaption, folderCaption, folderText;
    WizardRun run = RunWizard(MakeBody(texts, {Ico(L"Blatt")}), {
        {IDM_PAGE_WELCOME, [&](HWND p, int) {
             WCHAR buf[256] = {};
             GetWindowTextW(p, buf, 256);
             welcomeCaption = buf;
             Press(p, IDOK);
             return true;
         }},
        {IDM_PAGE_FOLDER, [&](HWND p, int) {
             WCHAR buf[256] = {};
             GetWindowTextW(p, buf, 256);
             folderCaption = buf;
             folderText = ItemText(p, IDC_TARGET);
             Press(p, IDCANCEL);
             return true;
         }},
    });
    // Put back before the checks, because the default folder further down is expected in English.
    SetUserLanguageCodeForTesting(LANG_CODE_ENGLISH);
    PE_CHECK(run.faults.empty());
    PE_CHECK(welcomeCaption == L" Herbst - Installation");
    PE_CHECK(folderCaption == L" Herbst - Zielordner");
    PE_CHECK(folderText == g_documents + L"\\Meine Symbole\\Herbst");

    // without a documents folder the default lies under "C:\My Documents"
    g_documents.clear();
    // Loads the package the run above left on disk, so its title "Herbst" is in the state again.
    LoadInstallPayloadFromFile((g_root + L"\\package.bin").c_str());
    PE_CHECK(DefaultTargetFolder() == L"C:\\My Documents\\My Icons\\Herbst");
    FreeInstallState();
}

// The preview of an item and how its cell is drawn.
PE_TEST(PreviewChoiceAndCells)
{
    // In the first case the 48 x 48 image of 32 bits wins over smaller ones and over the same size
    // at 8 bits; in the second, 24 bits win over 32 at the same size. -1 stands for no preview at
    // all.
    struct Case {
        std::vector<std::array<int, 3>> previews;   // width, height, bits
        int chosen;
    } cases[] = {
        {{{16, 16, 8}, {32, 32, 8}, {48, 48, 8}, {16, 16, 32}, {32, 32, 32}, {48, 48, 32}}, 5},
        {{{48, 48, 32}, {48, 48, 24}}, 1},
        {{{32, 32, 32}, {64, 64, 32}}, 0},   // equal scores: the first
        {{{16, 16, 1}}, 0},
        {{}, -1},
    };
    for (const Case& c : cases) {
        std::vector<PreviewImage> list(c.previews.size());
        for (size_t i = 0; i < list.size(); ++i) {
            list[i].width = c.previews[i][0];
            list[i].height = c.previews[i][1];
            list[i].bitCount = c.previews[i][2];
            // Links the vector's elements into a list. The vector already has its final size, so
            // the addresses stay good.
            list[i].next = i + 1 < list.size() ? &list[i + 1] : nullptr;
        }
        IconItem item;
        item.previews = list.empty() ? nullptr : &list[0];
        const PreviewImage* got = ChoosePreview(item);
        PE_CHECK(got == (c.chosen < 0 ? nullptr : &list[c.chosen]));
        // The images belong to the vector, so the item must not keep them when it is destroyed.
        item.previews = nullptr;
    }

    g_wizard.instance = GetModuleHandleW(nullptr);
    IconItem unnamed;
    unnamed.imageCount = 3;
    WString name, formats;
    GetCellTexts(unnamed, &name, &formats);
    PE_CHECK(name == L"(untitled)" && formats == L"(3 formats)");
    SetUserLanguageCodeForTesting(LANG_CODE_GERMAN);
    GetCellTexts(unnamed, &name, &formats);
    PE_CHECK(name == L"(ohne Namen)" && formats == L"(3 Formate)");
    SetUserLanguageCodeForTesting(LANG_CODE_ENGLISH);

    // a 48 x 48 preview fills the cell's top at 8, 6; a 16 x 16 one is centred in 64 x 60
    Bytes list;
    PutU32(list, 2);
    for (const Bytes& ico : {MakeIco(48, 32, 0xFFFF0000), MakeIco(16, 32, 0xFF00FF00)}) {
        PutText(list, L"");
        PutU32(list, 1);
        PutU32(list, static_cast<DWORD>(ico.size()));
        list.insert(list.end(), ico.begin(), ico.end());
    }
    IconItem* items = ReadPayloadFileList(list.data(), static_cast<DWORD>(list.size()));
    PE_CHECK(items && items->next);
    if (!items || !items->next) return;
    BITMAPINFO bi = {};
    // The negative height puts the top row first, and 32-bit pixels need no row padding, so pixel
    // (x, y) is simply element y * width + x.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2 * kCellWidth, -kCellHeight, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    RECT first = {0, 0, kCellWidth, kCellHeight}, second = {kCellWidth, 0, 2 * kCellWidth, kCellHeight};
    DrawPreviewCell(dc, first, *items);
    DrawPreviewCell(dc, second, *items->next);
    // GDI may hold drawing calls back; they have to be finished before the pixels are read
    // straight from memory.
    GdiFlush();
    auto at = [&](int x, int y) { return static_cast<const DWORD*>(bits)[y * 2 * kCellWidth + x] & 0xFFFFFF; };
    // GetSysColor gives red in the low byte, while the bitmap holds it in the third, so red and
    // blue change places: 0x112233 becomes 0x332211.
    const DWORD window = GetSysColor(COLOR_WINDOW), back = (window & 0xFF) << 16 | (window & 0xFF00) | (window >> 16 & 0xFF);
    // The 48 x 48 picture starts at (64 - 48) / 2 = 8 and (60 - 48) / 2 = 6 and ends at 55, 53.
    // The neighbours at 7 and 5 must still be background.
    PE_CHECK_EQ(at(8, 6), 0xFF0000);
    PE_CHECK_EQ(at(55, 53), 0xFF0000);
    PE_CHECK_EQ(at(7, 6), back);
    PE_CHECK_EQ(at(8, 5), back);
    // The 16 x 16 picture starts at (64 - 16) / 2 = 24 and (60 - 16) / 2 = 22 within the second
    // cell and ends at 39, 37.
    PE_CHECK_EQ(at(kCellWidth + 24, 22), 0x00FF00);
    PE_CHECK_EQ(at(kCellWidth + 39, 37), 0x00FF00);
    PE_CHECK_EQ(at(kCellWidth + 23, 22), back);
    // The grey line on the cell's right edge leaves two rows free at the top and at the bottom.
    PE_CHECK_EQ(at(kCellWidth - 1, 2), 0xC0C0C0);
    PE_CHECK_EQ(at(kCellWidth - 1, kCellHeight - 3), 0xC0C0C0);
    PE_CHECK_EQ(at(kCellWidth - 1, 1), back);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
    // Hands the list to the package state, so that FreeInstallState releases it together with the
    // rest.
    g_package.items = items;
    FreeInstallState();
}

// The program's pictures, menu and manifest.
PE_TEST(ProgramResources)
{
    // Looks in this test program itself. A missing resource gives null and the size 0, so callers
    // have to check before reading.
    auto resource = [](const WCHAR* name, const WCHAR* type, DWORD* size) -> const BYTE* {
        HRSRC r = FindResourceW(nullptr, name, type);
        *size = r ? SizeofResource(nullptr, r) : 0;
        return r ? static_cast<const BYTE*>(LockResource(LoadResource(nullptr, r))) : nullptr;
    };
    struct Group {
        const WCHAR* name;
        std::vector<std::pair<int, int>> images;   // side, bits
    } groups[] = {{L"ICLSETUP", {{16, 8}, {32, 8}, {16, 32}, {32, 32}, {48, 32}}}, {L"SMALL", {{16, 8}, {16, 32}}}};
    for (const Group& g : groups) {
        DWORD size = 0;
        // Type 14 is RT_GROUP_ICON: a 6-byte header with the image count at byte 4, then 14 bytes
        // for each image.
        const BYTE* dir = resource(g.name, MAKEINTRESOURCEW(14), &size);
        PE_CHECK(dir && size >= 6);
        if (!dir || size < 6) continue;
        std::vector<std::pair<int, int>> found;
        // The second condition stops at the resource's end even if the count claims more: five
        // entries need 6 + 14 * 5 = 76 bytes.
        for (int i = 0; i < (dir[4] | dir[5] << 8) && 6 + 14 * (i + 1) <= static_cast<int>(size); ++i) {
            const BYTE* e = dir + 6 + 14 * i;
            // A side of 256 does not fit its byte and is stored as 0.
            found.push_back({e[0] ? e[0] : 256, e[6] | e[7] << 8});
        }
        PE_CHECK(found == g.images);
    }
    DWORD size = 0;
    const BYTE* bmp = resource(MAKEINTRESOURCEW(IDB_HEADER_PICTURE), MAKEINTRESOURCEW(2), &size);
    PE_CHECK(bmp && size >= 40);
    if (bmp && size >= 40) {
        // A bitmap resource (type 2) begins directly with the info header; the file header of a
        // BMP is not part of it.
        const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(bmp);
        PE_CHECK(h->biWidth == 48 && h->biHeight == 48 && h->biBitCount == 24);
    }
    PE_CHECK(resource(L"ICLSETUP", MAKEINTRESOURCEW(4), &size) != nullptr);
    const BYTE* manifest = resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24), &size);
    const std::string text = manifest ? std::string(reinterpret_cast<const char*>(manifest), size) : std::string();
    // With "asInvoker" Windows starts the installer with the user's own rights and does not ask
    // for higher ones.
    PE_CHECK(text.find("level=\"asInvoker\"") != std::string::npos);
    PE_CHECK(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") != std::string::npos);
}

// The installer program itself (with a payload appended): an unreadable payload
// shows string 513 under "Installation" and ends; a good one opens the welcome page.
PE_TEST(TheProgramWithItsPayload)
{
#ifdef _WIN64
    // the 64-bit build of this test runs only where the kernel runs no 32-bit programs, and the
    // installer is one
    std::printf("left out: the installer is a 32-bit program, and this machine runs none\n");
    return;
#endif
    Bytes program;
    // The real installer has to lie beside this test program. If it is missing, the check fails
    // and the rest is left out.
    PE_CHECK(ReadBytes(g_programDir + L"\\IclSetup.exe", &program));
    if (program.empty()) return;
    PackageTexts texts;
    texts.title = L"Own Payload";
    const Bytes good = AppendPayload(program, MakeBody(texts, {Ico(L"one")}));
    // Nine bytes fewer removes the closing offset and the stream's last five bytes, so the file
    // now ends in stream data where the offset is looked for.
    Bytes cut(good.begin(), good.end() - 9);
    Bytes notZlib = good;
    // Skips the two length fields and the first four stream bytes, and leaves the last four stream
    // bytes and the offset. The payload is still found but cannot be unpacked.
    for (size_t i = program.size() + 12; i < notZlib.size() - 8; ++i) notZlib[i] ^= 0x5A;
    struct Case {
        const WCHAR* file;
        const Bytes* bytes;
        bool readable;
    } cases[] = {{L"cut.exe", &cut, false}, {L"notzlib.exe", &notZlib, false}, {L"good.exe", &good, true}};
    for (const Case& c : cases) {
        const WString path = g_root + L"\\" + c.file;
        PE_CHECK(WriteBytes(path, *c.bytes));
        STARTUPINFOW si = {sizeof si};
        PROCESS_INFORMATION pi;
        // CreateProcessW may write into the command line, so it gets a buffer of its own. The
        // quotes keep a path with spaces in one piece.
        WString line = L"\"" + path + L"\"";
        if (!CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            PE_CHECK(!"the installer did not start");
            continue;
        }
        // its first window: the message box or the welcome page
        struct Seen {
            DWORD pid;
            HWND window;
            static BOOL CALLBACK Visit(HWND hwnd, LPARAM lp)
            {
                auto* s = reinterpret_cast<Seen*>(lp);
                DWORD pid = 0;
                GetWindowThreadProcessId(hwnd, &pid);
                WCHAR cls[16] = {};
                GetClassNameW(hwnd, cls, 16);
                // "#32770" is the window class of dialogs and message boxes alike, so one search
                // serves both outcomes; the process id keeps other programs' dialogs out.
                if (pid == s->pid && IsWindowVisible(hwnd) && lstrcmpW(cls, L"#32770") == 0) s->window = hwnd;
                return !s->window;
            }
        } seen = {pi.dwProcessId, nullptr};
        // Up to 200 looks, 50 ms apart, give the program about ten seconds to show something.
        for (int i = 0; i < 200 && !seen.window; ++i) {
            Sleep(50);
            EnumWindows(Seen::Visit, reinterpret_cast<LPARAM>(&seen));
        }
        PE_CHECK(seen.window != nullptr);
        WCHAR caption[128] = {};
        if (seen.window) GetWindowTextW(seen.window, caption, 128);
        if (c.readable) {
            PE_CHECK(WString(caption) == L" Own Payload - Installation");
            // the hidden main window that runs the pages
            HWND main = FindWindowW(L"IcoSetup", L"Icon Library Installation");
            DWORD mainPid = 0;
            if (main) GetWindowThreadProcessId(main, &mainPid);
            PE_CHECK(main && mainPid == pi.dwProcessId && GetWindow(seen.window, GW_OWNER) == main);
        } else {
            PE_CHECK(WString(caption) == L"Installation");
            struct Gather {
                static BOOL CALLBACK Visit(HWND child, LPARAM lp)
                {
                    WCHAR t[512] = {};
                    GetWindowTextW(child, t, 512);
                    *reinterpret_cast<WString*>(lp) += WString(t) + L"|";
                    return TRUE;
                }
            };
            // Joins the texts of all child windows, because the message is in one of the box's
            // controls and not in its caption.
            WString texts;
            EnumChildWindows(seen.window, Gather::Visit, reinterpret_cast<LPARAM>(&texts));
            PE_CHECK(texts.find(L"Unable to initialize install.\nError reading Icon Library data. ") != WString::npos);
        }
        // Closes the welcome page by cancelling and the message box by its OK button.
        if (seen.window) PostMessageW(seen.window, WM_COMMAND, c.readable ? IDCANCEL : IDOK, 0);
        PE_CHECK(WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0);
        // Neither expected code is 99, so a failed query cannot look like a proper ending.
        DWORD code = 99;
        GetExitCodeProcess(pi.hProcess, &code);
        PE_CHECK_EQ(code, c.readable ? 0 : 1);
        // A program that is still running is ended by force, since it would otherwise keep its
        // file in g_root from being deleted.
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 2);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

// Every page and the about box, in English and in German, into build\screenshots.
PE_TEST(Screenshots)
{
    for (int language : {LANG_CODE_ENGLISH, LANG_CODE_GERMAN}) {
        SetUserLanguageCodeForTesting(language);
        const WString tag = language == LANG_CODE_GERMAN ? L"_de" : L"_en";
        auto shot = [&](HWND w, const WCHAR* name) {
            PE_CHECK(SaveWindowPng(w, g_shots + L"\\installer_" + name + tag + L".png"));
        };
        g_documents = NewFolder(L"docs8");
        PackageTexts texts;
        texts.title = L"Autumn Leaves";
        texts.copyright = L"(c) 2026 Leaf Studio";
        texts.author = L"Leaf Studio";
        texts.web = L"https://example.org/leaves";
        texts.comment = L"Twelve leaves in four colours.\nFree for any use.";
        texts.readme = L"Thank you for installing Autumn Leaves.\n\nEach icon holds 16, 32 and 48 pixel images.";
        texts.licence = L"You may use these icons in any program.\nYou may not sell them as they are.";
        std::vector<PackageItem> items;
        const DWORD colours[] = {0xFFC0392B, 0xFFE67E22, 0xFFF1C40F, 0xFF27AE60, 0xFF2980B9, 0xFF8E44AD, 0xFF7F8C8D};
        for (int i = 0; i < 7; ++i) {
            WCHAR n[16];
            wsprintfW(n, L"Leaf %d", i + 1);
            // The fourth leaf has no name, so the pictures also show the text for unnamed items;
            // the sizes alternate between 48 and 32.
            items.push_back({i == 3 ? WString() : WString(n), 3, MakeIco(i % 2 ? 32 : 48, 32, colours[i])});
        }
        WizardRun run = RunWizard(MakeBody(texts, items), {
            {IDM_PAGE_WELCOME, [&](HWND p, int phase) {
                 if (phase == 0) {
                     shot(p, L"welcome");
                     Press(p, IDC_ABOUT);
                     return false;
                 }
                 HWND about = FindOtherDialog(p);
                 // The about box needs some ticks to open. After 1000 of them the script goes on
                 // without it.
                 if (phase < 1000 && !about) return false;
                 if (about) {
                     shot(about, L"about");
                     // Closed before the page's own button is pressed, because the page cannot go
                     // on while the box is open over it.
                     EndDialog(about, IDOK);
                 }
                 Press(p, IDOK);
                 return true;
             }},
            {IDM_PAGE_README, [&](HWND p, int) { shot(p, L"readme"); Press(p, IDOK); return true; }},
            {IDM_PAGE_AGREEMENT, [&](HWND p, int) {
                 SendDlgItemMessageW(p, IDC_AGREE, BM_CLICK, 0, 0);
                 shot(p, L"agreement");
                 Press(p, IDOK);
                 return true;
             }},
            {IDM_PAGE_FOLDER, [&](HWND p, int) { shot(p, L"folder"); Press(p, IDOK); return true; }},
            {IDM_PAGE_COPY, [&](HWND p, int) {
                 // Waits until a file name is shown, so the picture has a copy in progress.
                 if (ItemText(p, IDC_COPY_FILE).empty()) return false;
                 shot(p, L"copy");
                 return true;
             }},
            {IDM_PAGE_DONE, [&](HWND p, int) { shot(p, L"done"); Press(p, IDCANCEL); return true; }},
        });
        PE_CHECK(run.faults.empty());
        // A second run with the refused target "C:", the way to bring up the error page for its
        // picture.
        WizardRun failing = RunWizard(MakeBody(texts, items), {
            Next(IDM_PAGE_WELCOME), Next(IDM_PAGE_README), {IDM_PAGE_AGREEMENT, [](HWND p, int) {
                SendDlgItemMessageW(p, IDC_AGREE, BM_CLICK, 0, 0);
                Press(p, IDOK);
                return true;
            }},
            TypeTarget(L"C:"), BriefCopy(),
            {IDM_PAGE_ERROR, [&](HWND p, int) { shot(p, L"error"); Press(p, IDCANCEL); return true; }},
        });
        PE_CHECK(failing.faults.empty());
    }
    SetUserLanguageCodeForTesting(LANG_CODE_ENGLISH);
}

int wmain(int argc, wchar_t** argv)
{
    WCHAR exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    g_programDir = exe;
    g_programDir.resize(g_programDir.rfind(L'\\'));
    // The pictures go beside the program's folder: a test in C:\build\bin writes to
    // C:\build\screenshots.
    g_shots = g_programDir.substr(0, g_programDir.rfind(L'\\')) + L"\\screenshots";
    CreateDirectoryW(g_shots.c_str(), nullptr);
    WCHAR tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    WCHAR name[64];
    // The process id in the name keeps runs at the same time out of each other's files.
    wsprintfW(name, L"iclsetup_wizard_%lu", GetCurrentProcessId());
    // No separator is added, so a folder given as argument has to end in a backslash, as the one
    // from GetTempPathW does.
    g_root = (argc > 1 ? WString(argv[1]) : WString(tmp)) + name;
    DeleteTree(g_root);
    CreateDirectoryW(g_root.c_str(), nullptr);

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);   // the folder browser
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    // Passed on by address; it lives in wmain and so outlasts every test.
    const InstallerSeams seams = {TestOpen, TestDocuments};
    SetInstallerSeamsForTesting(&seams);
    // The expected names, captions and page orders assume English, so a test that changes the
    // language sets it back to English at its end.
    SetUserLanguageCodeForTesting(LANG_CODE_ENGLISH);

    PE_RUN(InstallsIntoDocumentsAndNumbersRepeats);
    PE_RUN(HostileNamesInstallAsPlainFilesInTheTarget);
    PE_RUN(PagesFollowTheTextsThePackageHas);
    PE_RUN(AgreementGatesNextAndIsRemembered);
    PE_RUN(TargetFoldersAreMadeOrRefused);
    PE_RUN(BrowseStartsAtTheTypedFolder);
    PE_RUN(FailedOrCancelledCopyTakesBackItsFiles);
    PE_RUN(MacItemWithHostilePreviewLength);
    PE_RUN(UniqueNames);
    PE_RUN(WebAddressesThatMayBeOpened);
    PE_RUN(LanguagesLoadTheirTemplatesAndStrings);
    PE_RUN(PreviewChoiceAndCells);
    PE_RUN(ProgramResources);
    PE_RUN(TheProgramWithItsPayload);
    PE_RUN(Screenshots);
    DeleteTree(g_root);
    std::printf("%d failures\n", PeCheckFailures());
    return PeCheckFailures() ? 1 : 0;
}
