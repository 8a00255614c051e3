// The drawing tools on 32-bit formats with Smooth Edges: the release of a brush stroke (the
// supersampled stroke composed into the format) at 256 x 256 and 1024 x 1024 (the largest icon
// format), one move of a 50-segment brush stroke (the whole stroke recomposed over a copy for the
// preview), and the flood fill (match mask three times the side).
// Each step's time at 1024 x 1024 joins the table with its goal, and a digest of the format's
// pixels after each step shows that a change kept them. Pictures larger than an icon format are
// edited in the bitmap editor: bench_bitmapedit times its steps at 4096 x 4096.
// Usage: bench_drawtools [rounds]   (default 5)
#include "bench/BenchTiming.h"
#include "fx/fx.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconeditor/ToolClasses.h"
#include "iconmodel/IconObject.h"
#include "shell/frame/DocumentFrames.h"
#include "resources/mainwin_ids.h"
#include <algorithm>
#include <cstdio>

namespace {

// The digest of a format's colour and mask bitmaps together.
unsigned FormatDigest(CIconObject* format)
{
    return BitmapDigest(static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle())) * 31u +
           BitmapDigest(static_cast<HBITMAP>(format->m_bmMask.GetSafeHandle()));
}

// A point of a zigzag stroke across the format.
POINT StrokePoint(int i, int size)
{
    return POINT{size / 8 + i * (size * 3 / 4) / 50, i % 2 ? size / 3 : size * 2 / 3};
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 5);
    CWinApp app(u"BenchDrawTools");
    auto* tmpl = new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CIconDocMDI), RUNTIME_CLASS(CIconView));
    app.AddDocTemplate(tmpl);
    auto* main = new CMDIFrameWnd;
    if (!main->LoadFrame(IDR_MAINFRAME_MENU, WS_OVERLAPPEDWINDOW)) return 1;
    app.m_pMainWnd = main;
    main->SetWindowPos(nullptr, 0, 0, 1200, 1000, SWP_NOZORDER);
    main->ShowWindow(SW_SHOW);
    BuildDrawingTools();
    for (int size : {256, 1024}) {
        const int stepRounds = rounds;
        auto* doc = dynamic_cast<CIconDoc*>(tmpl->CreateNewDocument());
        doc->DeleteContents();
        doc->m_formats.Add(new CIconObject(32, size, size, 0, TRUE, FALSE));
        CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
        tmpl->InitialUpdateFrame(frame, doc, TRUE);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        Pump();
        auto* view = dynamic_cast<CIconView*>(frame->GetActiveView());
        view->m_bAutoZoom = 0;
        view->m_nZoom = size > 512 ? 1 : 3;
        view->CenterImage();
        view->SetScrollSizesForZoom();
        view->UpdateWindow();
        view->m_bSmoothEdges = 1;
        view->m_nBrushShape = 6;
        // a format whose bitmaps could not be made reads as no pixels at all: its steps are
        // reported as failed (-1) rather than as the time of doing nothing
        const bool made = FormatDigest(view->GetCurrentFormat()) != 0;
        if (!made) std::printf("no %d x %d format could be made\n", size, size);

        CDrawTool* brush = g_drawTools[kToolBrush];
        view->m_nCurrentTool = kToolBrush;
        auto stroke = [&](int segments) {
            const POINT first = StrokePoint(0, size);
            brush->ButtonDown(view, first.x, first.y, 0);
            for (int i = 1; i <= segments; ++i) {
                const POINT p = StrokePoint(i, size);
                brush->MouseMove(p.x, p.y);
            }
        };
        double release = TimedStep(stepRounds, [&] { stroke(10); }, [&] {
            brush->OnButtonUp();
            brush->m_colorBrush.DeleteObject();
            brush->m_maskBrush.DeleteObject();
        });
        std::printf("brush stroke release, Smooth Edges   %4d x %-4d %9.2f ms  (pixels %08x)\n", size, size, release,
                    FormatDigest(view->GetCurrentFormat()));
        const POINT last = StrokePoint(50, size);
        double move = TimedStep(stepRounds, [&] { stroke(49); }, [&] { brush->MouseMove(last.x, last.y); });
        brush->OnButtonUp();
        std::printf("50th move of a brush stroke          %4d x %-4d %9.2f ms  (pixels %08x)\n", size, size, move,
                    FormatDigest(view->GetCurrentFormat()));

        CDrawTool* fill = g_drawTools[kToolFloodFill];
        view->m_nCurrentTool = kToolFloodFill;
        double flood = TimedStep(stepRounds, [] {}, [&] { fill->ButtonDown(view, size / 2, size / 2, 0); });
        std::printf("flood fill, Smooth Edges (mask %4d) %4d x %-4d %9.2f ms  (pixels %08x)\n", size * 3, size, size, flood,
                    FormatDigest(view->GetCurrentFormat()));
        if (!made) release = move = flood = -1;
        if (size == 1024) {
            PrintGoalRow("brush stroke release, Smooth Edges, 1024 x 1024", release, 100);
            PrintGoalRow("one move of a brush stroke, 1024 x 1024", move, 16);
            // within half its former goal, so that it holds on a busy machine
            PrintGoalRow("flood fill, Smooth Edges, 1024 x 1024", flood, 50);
        }
        doc->SetModifiedFlag(FALSE);
        frame->DestroyWindow();
        Pump();
    }
    DeleteDrawingTools();
    main->DestroyWindow();
    return 0;
}
