// The build progress dialog: its stage marks, labels and bar follow the build, "Stop" holds the
// build while it asks, and the end shows success with the test button or failure with the log.
#include "tests/packagebuilder/PackageWizardTestSupport.h"
#include "tests/support/PumpUntil.h"
#include "packagebuilder/CompileProgressDialog.h"
#include "packagebuilder/PackageBuild.h"
#include "globals/AppGlobals.h"
#include "ui/QvPicture.h"
#include "ui/QvStatic.h"

namespace {

// A build that reports the stages and percentages of a real one, one report each time the test
// releases it, and ends with the given result.
struct ScriptedBuild {
    static inline HANDLE go = nullptr;
    static inline LONG endResult = kInstallBuildOk;
    static constexpr LONG kReports[][2] = {{0, 3}, {0, 6}, {1, 25}, {1, 35}, {1, 45}, {2, 50}, {2, 60}, {2, 70}, {3, 90}, {3, 100}, {4, 100}};
    static constexpr int kCount = int(sizeof kReports / sizeof kReports[0]);

    static DWORD WINAPI Run(LPVOID p)
    {
        auto* params = static_cast<InstallBuildThreadParams*>(p);
        for (int i = 0; i < kCount; ++i) {
            WaitForSingleObject(go, INFINITE);
            InterlockedExchange(params->stage, kReports[i][0]);
            InterlockedExchange(params->percentage, kReports[i][1]);
        }
        WaitForSingleObject(go, INFINITE);
        if (endResult != kInstallBuildOk) InterlockedExchange(&params->result, endResult);
        InterlockedExchange(&params->finished, 1);
        return 0;
    }
};

// A build that reports as a real one does and, like it, waits at the dialog's hold before each
// report and stop check; it records that it is at the hold and whether it was let through while
// the test's answer to the stop question was still being given.
struct HeldBuild {
    static inline volatile LONG atHold = 0;              // waiting at a closed hold
    static inline volatile LONG answering = 0;           // the test is in its answer
    static inline volatile LONG passedWhileAnswering = 0;

    // An open hold is passed without waiting: a check followed by a separate wait could find
    // the hold open, then block on it once closed without ever saying so.
    static void Hold(InstallBuildThreadParams* params)
    {
        if (WaitForSingleObject(params->resume, 0) == WAIT_OBJECT_0) return;
        InterlockedExchange(&atHold, 1);
        WaitForSingleObject(params->resume, INFINITE);
        InterlockedExchange(&atHold, 0);
        if (InterlockedCompareExchange(&answering, 0, 0)) InterlockedIncrement(&passedWhileAnswering);
    }
    static DWORD WINAPI Run(LPVOID p)
    {
        auto* params = static_cast<InstallBuildThreadParams*>(p);
        for (LONG percentage = 1;; percentage = percentage % 99 + 1) {
            Hold(params);
            InterlockedExchange(params->percentage, percentage);
            Hold(params);
            if (InterlockedCompareExchange(params->stopRequest, 0, 0)) break;
            Sleep(1);
        }
        InterlockedExchange(&params->result, kInstallBuildStopped);
        InterlockedExchange(&params->finished, 1);
        return 0;
    }
};

bool IsBold(HWND dialog, int id)
{
    return reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0)) == g_uiFont10;
}

int FrameOf(CDialInterludeCompileInstall& dialog, int id)
{
    auto* picture = dynamic_cast<CQvPicture*>(dialog.GetSkinnedControl(id));
    return picture ? picture->m_currentFrame : -1;
}

int BarOf(CDialInterludeCompileInstall& dialog)
{
    auto* bar = dynamic_cast<CQvProgress*>(dialog.GetSkinnedControl(IDC_COMPILE_PROGRESS));
    return bar ? bar->m_pos : -1;
}

const int kMarks[4] = {IDC_COMPILE_MARK1, IDC_COMPILE_MARK2, IDC_COMPILE_MARK3, IDC_COMPILE_MARK4};
const int kLabels[4] = {IDC_COMPILE_STAGE1, IDC_COMPILE_STAGE2, IDC_COMPILE_STAGE3, IDC_COMPILE_STAGE4};

// What the stage lines show: per line "-" hidden, "C" current (bold), "D" done (normal).
std::string Lines(CDialInterludeCompileInstall& dialog, HWND d)
{
    std::string out;
    for (int i = 0; i < 4; ++i) {
        if (!IsWindowVisible(GetDlgItem(d, kMarks[i]))) out += IsBold(d, kLabels[i]) ? '?' : '-';
        else if (FrameOf(dialog, kMarks[i]) == 0 && IsBold(d, kLabels[i])) out += 'C';
        else if (FrameOf(dialog, kMarks[i]) == 1 && !IsBold(d, kLabels[i])) out += 'D';
        else out += '!';
    }
    return out;
}

} // namespace

TEST(CompileProgress, MarksLabelsAndBarFollowTheBuildAndSuccessOffersTheTest)
{
    PrepareDialogLook();
    Answers answers;
    ScriptedBuild::go = CreateSemaphoreW(nullptr, 0, 100, nullptr);
    ScriptedBuild::endResult = kInstallBuildOk;
    g_installBuildJob.outputPath = u"C:\\Packages\\Pack.exe";
    CObArray icons;
    CDialInterludeCompileInstall dialog(&icons, nullptr, ScriptedBuild::Run);
    // lines and bar after each report, as the 200 ms poll shows them
    const char* expectedLines[] = {"C---", "C---", "DC--", "DC--", "DC--", "DDC-", "DDC-", "DDC-", "DDDC", "DDDC", "DDDD"};
    std::vector<std::string> lines;
    std::vector<int> bars;
    u16 status, stopText;
    LONG defaultId = 0;
    bool testVisible = false;
    PageScript script({[&](HWND d) {
        lines.push_back(Lines(dialog, d));   // before the first report
        for (int i = 0; i < ScriptedBuild::kCount; ++i) {
            ReleaseSemaphore(ScriptedBuild::go, 1, nullptr);
            const LONG percentage = ScriptedBuild::kReports[i][1];
            const LONG stage = ScriptedBuild::kReports[i][0];
            WaitFor([&] { return dialog.m_percentageShown == percentage && dialog.m_stageShown == stage; }, 5000);
            lines.push_back(Lines(dialog, d));
            bars.push_back(BarOf(dialog));
            if (i == 4) SaveDialogScreenshot(d, "compile_progress_running");
        }
        ReleaseSemaphore(ScriptedBuild::go, 1, nullptr);
        WaitFor([&] { return ControlText(d, IDCANCEL) == u"Close"; }, 5000);
        status = ControlText(d, IDC_COMPILE_STATUS);
        stopText = ControlText(d, IDCANCEL);
        defaultId = LOWORD(SendMessageW(d, DM_GETDEFID, 0, 0));
        testVisible = IsWindowVisible(GetDlgItem(d, IDC_COMPILE_TEST));
        EXPECT_TRUE(IsBold(d, IDC_COMPILE_STATUS));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_COMPILE_PROGRESS)));
        SaveDialogScreenshot(d, "compile_progress_done");
        PressKey(d, VK_RETURN);
    }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    CloseHandle(ScriptedBuild::go);
    ASSERT_EQ(lines.size(), size_t(ScriptedBuild::kCount) + 1);
    EXPECT_EQ(lines[0], "C---");
    for (int i = 0; i < ScriptedBuild::kCount; ++i) EXPECT_EQ(lines[i + 1], expectedLines[i]) << i;
    EXPECT_EQ(bars, std::vector<int>({3, 6, 25, 35, 45, 50, 60, 70, 90, 100, 100}));
    EXPECT_EQ(status, String(IDS_COMPILE_SUCCESS));
    EXPECT_EQ(stopText, u"Close");
    EXPECT_EQ(defaultId, IDC_COMPILE_TEST);
    EXPECT_TRUE(testVisible);
    EXPECT_EQ(Answers::opened, std::vector<u16>({u"open C:\\Packages\\Pack.exe"}));
    EXPECT_TRUE(Answers::texts.empty());
}

TEST(CompileProgress, FailureBeepsAndOffersTheMessages)
{
    PrepareDialogLook();
    Answers answers;
    Answers::answer = [](const u16&) { return 2; };
    ScriptedBuild::go = CreateSemaphoreW(nullptr, 100, 100, nullptr);   // runs through
    ScriptedBuild::endResult = kInstallBuildFailed;
    ClearCompileMessages();
    AddCompileMessage(u"Can't create Install file.");
    CObArray icons;
    CDialInterludeCompileInstall dialog(&icons, nullptr, ScriptedBuild::Run);
    u16 status;
    bool testVisible = true;
    PageScript script({[&](HWND d) {
        WaitFor([&] { return ControlText(d, IDCANCEL) == u"Close"; }, 5000);
        status = ControlText(d, IDC_COMPILE_STATUS);
        testVisible = IsWindowVisible(GetDlgItem(d, IDC_COMPILE_TEST));
        SaveDialogScreenshot(d, "compile_progress_failed");
        Click(d, IDCANCEL);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    CloseHandle(ScriptedBuild::go);
    EXPECT_EQ(status, String(IDS_COMPILE_ERRORS));
    EXPECT_FALSE(testVisible);
    EXPECT_EQ(Answers::beeps, std::vector<UINT>({UINT(MB_ICONERROR)}));
    EXPECT_EQ(Answers::texts, std::vector<u16>({String(IDS_OFFER_COMPILE_MESSAGES)}));
    EXPECT_TRUE(Answers::opened.empty());
}

TEST(CompileProgress, StopHoldsTheBuildWhileAsking)
{
    PrepareDialogLook();
    Answers answers;
    HeldBuild::atHold = 0;
    HeldBuild::answering = 0;
    HeldBuild::passedWhileAnswering = 0;
    CObArray icons;
    CDialInterludeCompileInstall dialog(&icons, nullptr, HeldBuild::Run);
    bool answered = false;
    Answers::answer = [&](const u16&) {
        // the question is open: the build comes to its hold and stays there while the question
        // stays open a while longer (a hold that lets go by itself shows as a pass)
        InterlockedExchange(&HeldBuild::answering, 1);
        EXPECT_TRUE(WaitWithoutPumping("the build to wait at the dialog's hold", [] { return HeldBuild::atHold == 1; }));
        ::Sleep(400);
        answered = true;
        InterlockedExchange(&HeldBuild::answering, 0);
        return 1;
    };
    PageScript script({[&](HWND d) { Click(d, IDCANCEL); }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(answered);
    EXPECT_EQ(HeldBuild::passedWhileAnswering, 0);
    EXPECT_EQ(dialog.m_params.result, kInstallBuildStopped);
    EXPECT_EQ(dialog.m_params.finished, 1);
}

TEST(CompileProgress, StopClosesWithoutMessagesAndKeepsTheOlderPackage)
{
    PrepareDialogLook();
    Answers answers;
    // enough icons that the build is still writing them when Stop is pressed
    CObArray icons;
    std::vector<std::unique_ptr<CIconGroup>> owned;
    for (int i = 0; i < 200; ++i) {
        owned.push_back(MakeTestIcon(u"Icon", i, 128));
        icons.Add(owned.back().get());
    }
    const u16 folder = FreshFolder(u"stopping");
    const u16 package = folder + u"\\Pack.exe";
    const std::vector<BYTE> old = {'o', 'l', 'd'};
    ASSERT_TRUE(WriteFileBytes(package, old.data(), old.size()));
    g_installBuildJob = InstallBuildJob();
    g_installBuildJob.location = folder.c_str();
    g_installBuildJob.fileName = u"Pack";
    g_installBuildJob.outputPath = package.c_str();

    CDialInterludeCompileInstall dialog(&icons, nullptr);
    bool stopDisabled = false;
    PageScript script({[&](HWND d) {
        Click(d, IDCANCEL);
        stopDisabled = !IsWindowEnabled(GetDlgItem(d, IDCANCEL));
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stopDisabled);
    EXPECT_EQ(Answers::texts, std::vector<u16>({String(IDS_ASK_STOP_COMPILE)}));   // nothing after it
    EXPECT_EQ(Answers::beeps, std::vector<UINT>({UINT(MB_ICONERROR)}));
    EXPECT_EQ(dialog.m_params.result, kInstallBuildStopped);
    EXPECT_EQ(dialog.m_params.finished, 1);
    std::vector<BYTE> now;
    ASSERT_TRUE(ReadFileBytes(package, now));
    EXPECT_EQ(now, old);
}

TEST(CompileProgress, StopAnsweredNoLetsTheBuildFinish)
{
    PrepareDialogLook();
    Answers answers;
    Answers::answer = [](const u16&) { return 2; };
    CObArray icons;
    auto icon = MakeTestIcon(u"One", 1);
    icons.Add(icon.get());
    const u16 folder = FreshFolder(u"notstopped");
    g_installBuildJob = InstallBuildJob();
    g_installBuildJob.location = folder.c_str();
    g_installBuildJob.fileName = u"Pack";
    g_installBuildJob.outputPath = (folder + u"\\Pack.exe").c_str();
    CDialInterludeCompileInstall dialog(&icons, nullptr);
    bool closeShown = false;
    PageScript script({[&](HWND d) {
        Click(d, IDCANCEL);
        closeShown = WaitFor([&] { return ControlText(d, IDCANCEL) == u"Close"; });
        Click(d, IDCANCEL);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(closeShown);
    EXPECT_EQ(dialog.m_params.result, kInstallBuildOk);
    EXPECT_EQ(DumpNames(DumpPackage(folder + u"\\Pack.exe")), std::vector<std::string>({"One"}));
}
