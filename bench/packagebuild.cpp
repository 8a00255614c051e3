// Benchmark: one installable-package build of 200 icons, each of eight images (16, 24, 32 and
// 48 pixels at 8 bits, 16, 32 and 48 pixels at 32 bits, and 256 pixels at 32 bits stored as PNG),
// run by the build thread under the progress dialog as the wizard runs it. A watcher thread
// notes when the build enters each stage; printed are the time of every stage, the whole build
// and the package's size, over a few rounds (the median and the spread).
//
//   bench_packagebuild [rounds] [icons]
#include "bench/BenchIcons.h"
#include "bench/BenchTiming.h"
#include "common/PathUtils.h"
#include "common/TempFiles.h"
#include "globals/AppGlobals.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/PackedDib.h"
#include <algorithm>
#include "packagebuilder/CompileProgressDialog.h"
#include "packagebuilder/InstallPayload.h"
#include "packagebuilder/PackageWizard.h"
#include "resources/packagebuilder_ids.h"

#include <commctrl.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

CQvIcon* MakeImage(int side, int depth, bool png)
{
    HGLOBAL dib = MakeRoundDib32(side);
    auto* image = new CQvIcon;
    if (!dib || !image->Create(side, side, IconColorsForDepth(depth), depth == 32)) {
        if (dib) GlobalFree(dib);
        delete image;
        return nullptr;
    }
    BYTE* record = static_cast<BYTE*>(GlobalLock(image->GetRecord()));
    const BOOL ok = IconImageFromDib32(record, dib, depth, image->m_nRecordSize);
    GlobalUnlock(image->GetRecord());
    GlobalFree(dib);
    image->m_bPngCompressed = png;
    if (!ok) {
        delete image;
        return nullptr;
    }
    return image;
}

// The images of one icon; every icon gets the same ones (as a library of one set would).
std::unique_ptr<CIconGroup> MakeIcon(int n)
{
    static const struct {
        int side, depth;
    } kImages[] = {{16, 8}, {24, 8}, {32, 8}, {48, 8}, {16, 32}, {32, 32}, {48, 32}, {256, 32}};
    auto icon = std::make_unique<CIconGroup>();
    icon->m_strName.Format(u"Icon %d", n);
    for (const auto& spec : kImages) {
        CQvIcon* image = MakeImage(spec.side, spec.depth, spec.side >= 256);
        if (!image) return nullptr;
        const bool added = icon->AddImage(image);
        delete image;
        if (!added) return nullptr;
    }
    return icon;
}

// Notes when the build enters each stage, by watching the dialog's stage field.
struct StageWatch {
    volatile LONG* stage = nullptr;
    volatile LONG stop = 0;
    double start = 0;
    double entered[5] = {-1, -1, -1, -1, -1};

    static DWORD WINAPI Run(LPVOID p)
    {
        auto* self = static_cast<StageWatch*>(p);
        while (!InterlockedCompareExchange(&self->stop, 0, 0)) {
            const LONG s = InterlockedCompareExchange(self->stage, 0, 0);
            if (s >= 0 && s <= 4 && self->entered[s] < 0) self->entered[s] = NowMs() - self->start;
            Sleep(0);
        }
        return 0;
    }
};

// Closes the progress dialog once the build has ended.
VOID CALLBACK CloseWhenDone(HWND, UINT, UINT_PTR, DWORD);
CDialInterludeCompileInstall* s_dialog = nullptr;
double s_finished = 0;

VOID CALLBACK CloseWhenDone(HWND, UINT, UINT_PTR, DWORD)
{
    if (!s_dialog || !s_dialog->m_hWnd) return;
    if (InterlockedCompareExchange(&s_dialog->m_params.finished, 0, 0) && s_dialog->m_finishedHandled) {
        if (s_finished == 0) s_finished = NowMs();
        ::PostMessageW(s_dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    }
}

} // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    MeasureDisplayMetrics();
    CreateInterfaceFonts();
    SetLightThemeColors();
    InitWorkFolder();
    const int rounds = BenchRounds(argc, argv, 3);
    int count = 200;
    if (argc >= 3) {
        count = 0;
        for (const WCHAR* c = argv[2]; *c >= u'0' && *c <= u'9' && count < 100000; ++c) count = count * 10 + (*c - u'0');
        count = std::max(1, count);
    }

    std::vector<std::unique_ptr<CIconGroup>> owned;
    CObArray icons;
    const double madeStart = NowMs();
    for (int i = 0; i < count; ++i) {
        owned.push_back(MakeIcon(i));
        if (!owned.back()) {
            Print("could not make the icons\n");
            return 1;
        }
        icons.Add(owned.back().get());
    }
    Print(Format("made %.0f icons of 8 images in %.0f ms\n", count, NowMs() - madeStart));

    const CString folder = g_workFolder + u"benchpackage";
    CreateDirectoryW(folder, nullptr);
    g_installBuildJob = InstallBuildJob();
    g_installBuildJob.location = folder;
    g_installBuildJob.fileName = u"Bench";
    g_installBuildJob.outputPath = MakeInstallOutputPath(folder, u"Bench");
    g_installBuildJob.title = u"Bench Icon Library";
    g_installBuildJob.licenceFlag = 1;
    g_installBuildJob.licenceText = u"Licence text";
    SetPackageBeepHook([](UINT) {});

    static const char* kStageNames[] = {"creating the library", "compressing", "writing the package", "verifying (300 ms pause)"};
    std::vector<double> stageTimes[4], totals;
    DWORD size = 0;
    for (int round = 0; round < rounds; ++round) {
        CDialInterludeCompileInstall dialog(&icons);
        s_dialog = &dialog;
        s_finished = 0;
        StageWatch watch;
        watch.stage = &dialog.m_stage;
        watch.start = NowMs();
        HANDLE watcher = CreateThread(nullptr, 0, StageWatch::Run, &watch, 0, nullptr);
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, CloseWhenDone);
        dialog.DoModal();
        KillTimer(nullptr, timer);
        InterlockedExchange(&watch.stop, 1);
        WaitForSingleObject(watcher, INFINITE);
        CloseHandle(watcher);
        s_dialog = nullptr;
        if (dialog.m_params.result != kInstallBuildOk) {
            Print("the build failed\n");
            return 1;
        }
        // the end of the build: stage 4 is written as the thread's last report
        for (int s = 0; s < 4; ++s) stageTimes[s].push_back(watch.entered[s + 1] - watch.entered[s]);
        totals.push_back(watch.entered[4] - watch.entered[0]);
        size = GetFileSizeIfExists(g_installBuildJob.outputPath);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto spread = [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
    };
    Print(Format("package build of %.0f icons, %.0f rounds (median ms, spread ms)\n", count, rounds));
    for (int s = 0; s < 4; ++s)
        Print(std::string("  stage ") + std::to_string(s) + " " + kStageNames[s] +
              Format(": %.1f ms (spread %.1f)\n", median(stageTimes[s]), spread(stageTimes[s])));
    Print(Format("  whole build: %.1f ms (spread %.1f)\n", median(totals), spread(totals)));
    Print(Format("  package size: %.0f bytes (%.2f MB)\n", size, size / 1048576.0));
    DeleteFileW(g_installBuildJob.outputPath);
    RemoveDirectoryW(folder);
    return 0;
}
