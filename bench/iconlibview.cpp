// The icons of the project's benchicons.dll (600 groups) opened as an icon library in a real MDI window:
// for each display size, the read (the document opened, the icons in the list) and the first
// paint of the list, then one full repaint of it. No other program shows icon libraries here, so
// the figures stand alone.
// Usage: bench_iconlibview [rounds] [dll]   (default 3 rounds); prints median times in ms.
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "fx/fx.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibView.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "shell/frame/DocumentFrames.h"
#include <windows.h>
#include <string>

extern "C" int wmain(int argc, WCHAR** argv)
{
    g_progressEnabled = FALSE;
    const int rounds = BenchRounds(argc, argv, 3);
    const std::string dll = argc > 2 ? CString(argv[2]).ToUtf8() : std::string(ORV_BINARY_DIR_U8) + "/pe-i686/benchicons.dll";
    const CString path = WinPath(dll);
    // the icons the program's reader takes from the file (its read budget may stop it early)
    int expected = 0;
    {
        CObArray icons;
        expected = ReadLibraryFileIcons(path, icons);
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
    }
    CWinApp app(u"OrvantaLibraryBench");
    auto* library = new CMultiDocTemplate(104, RUNTIME_CLASS(CFileIclDoc), RUNTIME_CLASS(CFileIclMDI), RUNTIME_CLASS(CFileIclView));
    app.AddDocTemplate(library);
    auto* frame = new CMDIFrameWnd;
    if (!frame->LoadFrame(104, WS_OVERLAPPEDWINDOW)) {
        Print("the main window cannot be made (no display?)\n");
        return 1;
    }
    app.m_pMainWnd = frame;
    frame->SetWindowPos(nullptr, 0, 0, 1000, 720, SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    Print(Format("%.0f icons read from the file as a library, median of %.0f rounds (ms)\n", expected, rounds));
    Print("display size              open+read   first paint   full repaint\n");
    const char* names[4] = {"0 (16x16 tiles)", "1 (32x32 tiles)", "2 (48x48 tiles)", "3 (all formats)"};
    int failures = 0;
    for (int size = 0; size < 4; ++size) {
        AppSettings.iclDisplaySize = size;
        AppSettings.iclShowInfo = 1;
        AppSettings.reorganiseAuto = 0;
        std::vector<double> reads, firsts, repaints;
        for (int r = 0; r < rounds; ++r) {
            double start = NowMs();
            auto* doc = dynamic_cast<CFileIclDoc*>(library->OpenDocumentFile(path));
            const double read = NowMs() - start;
            CFileIclView* view = doc ? doc->GetView() : nullptr;
            if (!view || expected == 0 || view->GetList().GetCount() != expected) {
                Print(Format("size %.0f: the library did not open with its %.0f icons\n", size, expected));
                ++failures;
                if (doc) doc->OnCloseDocument();
                break;
            }
            if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) child->MDIMaximize();
            start = NowMs();
            view->GetList().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            const double first = NowMs() - start;
            start = NowMs();
            view->GetList().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            const double repaint = NowMs() - start;
            reads.push_back(read);
            firsts.push_back(first);
            repaints.push_back(repaint);
            doc->SetModifiedFlag(FALSE);
            doc->OnCloseDocument();
            Pump();
        }
        if (reads.empty()) continue;
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        char line[160];
        snprintf(line, sizeof line, "%-24s %10.1f %13.1f %14.1f\n", names[size], median(reads), median(firsts), median(repaints));
        Print(line);
    }
    frame->DestroyWindow();
    return failures ? 1 : 0;
}
