// The drawing tools' fills of formats with alpha: BuildShapeFill at scale 3 (Smooth Edges) over a
// 256 x 256 and a 1024 x 1024 format (shape bitmaps of 768 x 768 and 3072 x 3072) for each fill
// mode, and one hover-preview step of the icon view (DrawToolPreview) at 256 x 256, zoom 4.
// Usage: bench_shapefill [rounds]   (default 5)
#include "bench/BenchTiming.h"
#include "fx/LargeBlocks.h"
#include "fx/fx.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/DrawToolShapes.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconmodel/IconObject.h"
#include "shell/frame/DocumentFrames.h"
#include "resources/mainwin_ids.h"
#include <cstdio>

namespace {

// A tool with the base behaviour only: its hover preview plots one pixel.
class CPlainTool : public CDrawTool {
public:
    CPlainTool() : CDrawTool(kToolPencil) {}
    void OnButtonDown(int, int) override {}
    void OnMouseMove(int, int) override {}
    void OnButtonUp() override {}
};

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 5);
    // the allocator set up as the program's start-up sets it (the application object comes later)
    KeepLargeBlocksForReuse();
    static const char* const kModes[5] = {"solid", "vertical", "horizontal", "radial", "angle"};
    for (int size : {256, 1024}) {
        const int W = size * 3;
        HDC screen = GetDC(nullptr);
        HBITMAP shape = CreateCompatibleBitmap(screen, W, W);
        ReleaseDC(nullptr, screen);
        if (!shape) {
            std::printf("no %d x %d shape bitmap\n", W, W);
            return 1;
        }
        {
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, shape);
            PatBlt(dc, 0, 0, W, W, BLACKNESS);
            SelectObject(dc, GetStockObject(WHITE_BRUSH));
            Ellipse(dc, W / 8, W / 8, W - W / 8, W - W / 8);
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        for (int mode = 0; mode < 5; ++mode) {
            unsigned digest = 0;
            auto fill = [&](bool keepDigest) {
                HBITMAP color = nullptr, mask = nullptr;
                if (!BuildShapeFill(shape, 3, &color, &mask, RGB(200, 30, 30), 255, RGB(30, 30, 200), 128, mode, nullptr))
                    return false;
                if (keepDigest) digest = BitmapDigest(color) * 31u + BitmapDigest(mask);
                DeleteObject(color);
                DeleteObject(mask);
                return true;
            };
            const double ms = MedianMs(rounds, [&] { return fill(false); });
            fill(true);
            std::printf("BuildShapeFill %4d x %-4d (shape %d x %d) %-10s %9.2f ms  (pixels %08x)\n", size, size, W, W,
                        kModes[mode], ms, digest);
            if (size == 1024) PrintGoalRow(std::string("BuildShapeFill, 1024 x 1024, ") + kModes[mode], ms, 100);
        }
        DeleteObject(shape);
    }

    // one hover-preview step of a 256 x 256 format at zoom 4
    CWinApp app(u"BenchShapeFill");
    auto* tmpl = new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CIconDocMDI), RUNTIME_CLASS(CIconView));
    app.AddDocTemplate(tmpl);
    auto* main = new CMDIFrameWnd;
    if (!main->LoadFrame(IDR_MAINFRAME_MENU, WS_OVERLAPPEDWINDOW)) return 1;
    app.m_pMainWnd = main;
    main->SetWindowPos(nullptr, 0, 0, 1200, 1000, SWP_NOZORDER);
    main->ShowWindow(SW_SHOW);
    auto* doc = dynamic_cast<CIconDoc*>(tmpl->CreateNewDocument());
    doc->DeleteContents();
    doc->m_formats.Add(new CIconObject(32, 256, 256, 0, TRUE, FALSE));
    CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
    tmpl->InitialUpdateFrame(frame, doc, TRUE);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    Pump();
    auto* view = dynamic_cast<CIconView*>(frame->GetActiveView());
    CPlainTool tool;
    g_drawTools[kToolPencil] = &tool;
    view->m_nCurrentTool = kToolPencil;
    view->m_bAutoZoom = 0;
    view->m_nZoom = 4;
    view->CenterImage();
    view->SetScrollSizesForZoom();
    view->UpdateWindow();
    int step = 0;
    const double hover = MedianMs(rounds * 20, [&] {
        view->m_ptCurrentPixel = CPoint(40 + step % 100, 60);
        ++step;
        view->DrawToolPreview();
        return true;
    });
    std::printf("hover preview step 256 x 256 zoom 4: %.3f ms\n", hover);
    g_drawTools[kToolPencil] = nullptr;
    main->DestroyWindow();
    return 0;
}
