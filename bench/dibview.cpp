// Benchmark of the bitmap view and the full-screen window: painting a 4000 x 3000 32-bit image at
// 100 % and at 2000 % (the whole client and one scroll step), one full-screen pan step (only the
// uncovered strip is drawn), one live-preview message of each adjustment on a 2000 x 1500 image,
// and the time and memory of a full undo history of the 4000 x 3000 image.
#include "bench/BenchTiming.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"
#include "globals/FullScreenHost.h"
#include "image/PackedDib.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibView.h"
#include "imageeditor/FullScreen.h"
#include <cstdint>

namespace {

HGLOBAL Picture(int w, int h)
{
    HGLOBAL dib = CreateDib(w, h, 32);
    if (auto* header = static_cast<BYTE*>(GlobalLock(dib))) {
        BYTE* p = DibPixels(header);
        for (long long i = 0; i < static_cast<long long>(w) * h; ++i, p += 4) {
            p[0] = static_cast<BYTE>(i * 7);
            p[1] = static_cast<BYTE>(i / w);
            p[2] = static_cast<BYTE>(i * 3);
            p[3] = static_cast<BYTE>((i % w) * 255 / w);
        }
        GlobalUnlock(dib);
    }
    return dib;
}

void Row(const char* what, double ms)
{
    printf("%-58s %10.2f ms\n", what, ms);
    fflush(stdout);
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 5);
    CWinApp app(u"DibViewBench");
    AppSettings.reorganiseAuto = 0;
    AppSettings.fullScreenAnimation = 0;
    auto* frame = new CFrameWnd;
    frame->Create(nullptr, u"Bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1040, 800));
    app.m_pMainWnd = frame;
    CDibDoc doc;
    doc.m_bAutoDelete = FALSE;   // on the stack: the view's end must not delete it
    CDIB image;
    image.SetDib(Picture(4000, 3000));
    doc.SetImage(image);
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    auto* view = new CDibView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 1024, 768), frame,
                 AFX_IDW_PANE_FIRST, &context);
    frame->ShowWindow(SW_SHOW);
    view->m_nZoom = 100;
    view->OnUpdate(nullptr, 0, nullptr);
    auto paintAll = [&]() {
        view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return true;
    };
    Row("4000x3000 32-bit, 100 %, whole client", MedianMs(rounds, paintAll));
    view->m_nZoom = 2000;
    view->OnUpdate(nullptr, 0, nullptr);
    view->ScrollToPosition(CPoint(20000, 20000));
    Row("4000x3000 32-bit, 2000 %, whole client", MedianMs(rounds, paintAll));
    int step = 0;
    Row("4000x3000 32-bit, 2000 %, one scroll step (40 px)", MedianMs(rounds, [&]() {
            view->OnScrollBy(CSize(0, (step++ % 2) ? -40 : 40));
            return true;
        }));

    // full screen: one pan step
    auto* window = new CDibFullScrWnd(0, 0, 0, 0);
    window->m_pImage = &doc.m_dib;
    if (window->CreateFullScreen(u"")) {
        g_pFullScreenWnd = window;
        window->ScrollTo(4000, 4000);
        window->UpdateWindow();
        int pan = 0;
        Row("full screen, 100 %, one pan step (20 px)", MedianMs(rounds, [&]() {
                window->ScrollTo(window->m_nScrollX + ((pan++ % 2) ? -20 : 20), window->m_nScrollY);
                window->UpdateWindow();
                return true;
            }));
        window->DestroyWindow();
        OnFullScreenClosed();
    }

    // live preview of the adjustments on 2000 x 1500
    CDIB medium;
    medium.SetDib(Picture(2000, 1500));
    doc.SetImage(medium);
    view->m_dibEffectBase = doc.m_dib;
    view->m_nZoom = 100;
    view->OnUpdate(nullptr, 0, nullptr);
    const char* names[3] = {"preview: hue/saturation, 2000x1500", "preview: brightness/contrast, 2000x1500",
                            "preview: opacity, 2000x1500"};
    for (int effect = 1; effect <= 3; ++effect) {
        int32_t block[4] = {20, 30, 10, 0};
        Row(names[effect - 1], MedianMs(rounds, [&]() {
                view->SendMessage(0x511, effect, reinterpret_cast<LPARAM>(block));
                return true;
            }));
    }

    // a full undo history of the large image: 40 pushes of the unchanged image, then 40 pushes
    // each after a change of a 500 x 500 area (a filter on a selection), beside 40 plain copies
    // of the image (what a history of whole snapshots costs; 5 timed, the time of 40 taken from them)
    doc.SetImage(image);
    const double copies = 8 * MedianMs(1, [&]() {
        for (int i = 0; i < 5; ++i) {
            HGLOBAL copy = CopyDibBlock(doc.m_dib.m_hDib);
            if (!copy) return false;
            GlobalFree(copy);
        }
        return true;
    });
    const double imageMb = GlobalSize(doc.m_dib.m_hDib) / (1024.0 * 1024.0);
    auto history = [&](bool change) {
        const double before = PrivateMb();
        const double start = NowMs();
        for (int i = 0; i < 40; ++i) {
            if (change) {
                BYTE* header = static_cast<BYTE*>(GlobalLock(doc.m_dib.m_hDib));
                for (int y = 0; y < 500; ++y) {
                    BYTE* row = DibPixels(header) + (static_cast<size_t>(100 + i * 60 + y) * 4000 + 100 + i * 80) * 4;
                    for (int x = 0; x < 500 * 4; ++x) row[x] = static_cast<BYTE>(~row[x]);
                }
                GlobalUnlock(doc.m_dib.m_hDib);
            }
            if (!view->PushUndo(FALSE)) return std::make_pair(-1.0, -1.0);
        }
        const double elapsed = NowMs() - start;
        printf("undo history: 40 pushes of 4000x3000 32-bit%s in %.0f ms, %d snapshots kept, %.0f MB more private memory\n",
               change ? ", each after a change of 500 x 500" : "", elapsed, view->m_undoImages.GetCount(),
               PrivateMb() - before);
        fflush(stdout);
        return std::make_pair(elapsed, PrivateMb() - before);
    };
    const double historyBefore = PrivateMb();
    const auto same = history(false);
    const auto changed = history(true);
    // the whole history at the end: the newest image and the 31 changed areas below it
    const double historyMb = PrivateMb() - historyBefore;
    printf("40 copies of the image (%.0f MB each): %.0f ms\n", imageMb, copies);
    PrintRatioRow("undo history: 40 pushes of 4000 x 3000, 32 bits", same.first, "40 copies of the image", copies, 0.5);
    PrintRatioRow("the same, each after a change of 500 x 500", changed.first, "40 copies of the image", copies, 0.5);
    printf("the whole history at the end: %.0f MB more private memory than before the first push\n", historyMb);
    PrintRatioRow("memory of that history (MB, not ms)", historyMb, "one copy of the image (MB)", imageMb, 2.0);
    frame->DestroyWindow();
    return same.first < 0 || changed.first < 0 ? 1 : 0;
}
