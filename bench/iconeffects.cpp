// The icon editor view's live effect preview: one preview message (the kept state put back, the
// effect applied, the view repainted) on a 256 x 256 and a 1024 x 1024 32-bit format for the
// Gaussian blur at radius 50, the drop shadow of size 100 and hue/saturation (1024 x 1024 is the
// largest icon format; bench_bitmapedit times the bitmap editor's previews at 4096 x 4096).
// Usage: bench_iconeffects [rounds]   (default 5); prints the median time of each in ms and a
// digest of the previewed pixels; the previews at 1024 x 1024 join the table with their goal.
#include "bench/BenchTiming.h"
#include "fx/fx.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconeditor/IconViewEffects.h"
#include "iconeditor/dialogs/AdjustDialogs.h"
#include "iconmodel/IconObject.h"
#include "image/DibAccess.h"
#include "image/NewDib.h"
#include "shell/frame/DocumentFrames.h"
#include "resources/mainwin_ids.h"
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A 32-bit format with mixed colours and a round opaque area on transparency.
CIconObject* MakeFormat(int size)
{
    auto* format = new CIconObject(32, size, size, 0, TRUE, FALSE);
    HGLOBAL dib = CreateDib(size, size, 32);
    {
        DibLock lock(dib);
        auto* p = reinterpret_cast<uint32_t*>(lock.Pixels());
        const int r = size * 2 / 5;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int dx = x - size / 2, dy = y - size / 2;
                const uint32_t alpha = dx * dx + dy * dy <= r * r ? 0xFF000000u : 0;
                p[y * size + x] = alpha | (static_cast<uint32_t>(y * size + x) * 2654435761u >> 8);
            }
    }
    format->SetFromDib(dib, 0, 0, -1);
    GlobalFree(dib);
    return format;
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 5);
    CWinApp app(u"BenchIconEffects");
    auto* tmpl = new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CIconDocMDI), RUNTIME_CLASS(CIconView));
    app.AddDocTemplate(tmpl);
    auto* main = new CMDIFrameWnd;
    if (!main->LoadFrame(IDR_MAINFRAME_MENU, WS_OVERLAPPEDWINDOW)) {
        std::printf("no main window\n");
        return 1;
    }
    app.m_pMainWnd = main;
    main->SetWindowPos(nullptr, 0, 0, 1100, 900, SWP_NOZORDER);
    main->ShowWindow(SW_SHOW);
    Pump();

    const struct {
        const char* name;
        int effect;
        std::vector<int32_t> block;
    } effects[] = {
        {"Gaussian blur radius 50", kEffectGaussianBlur, {50}},
        {"drop shadow size 100", kEffectDropShadow, {0, 60, -45, 6, 100}},
        {"hue/saturation", kEffectHueSaturation, {60, 30, 10, 0}},
    };
    for (int size : {256, 1024}) {
        const int stepRounds = rounds;
        auto* doc = dynamic_cast<CIconDoc*>(tmpl->CreateNewDocument());
        doc->DeleteContents();
        doc->m_formats.Add(MakeFormat(size));
        CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
        tmpl->InitialUpdateFrame(frame, doc, TRUE);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        Pump();
        auto* view = dynamic_cast<CIconView*>(frame->GetActiveView());
        CIconObject* format = view->GetCurrentFormat();
        // a format whose bitmaps could not be made reads as no pixels: its previews show as failed
        const bool made = BitmapDigest(static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle())) != 0;
        if (!made) std::printf("no %d x %d format could be made\n", size, size);
        format->SavePreviewState();
        for (const auto& e : effects) {
            std::vector<int32_t> block = e.block;
            const double ms = !made ? -1 : MedianMs(stepRounds, [&] {
                view->SendMessage(WM_QV_EFFECTPREVIEW, static_cast<WPARAM>(e.effect), reinterpret_cast<LPARAM>(block.data()));
                view->UpdateWindow();
                return true;
            });
            const unsigned digest = BitmapDigest(static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle())) * 31u +
                                    BitmapDigest(static_cast<HBITMAP>(format->m_bmMask.GetSafeHandle()));
            std::printf("%4d x %-4d %-24s one preview %9.2f ms  (pixels %08x)\n", size, size, e.name, ms, digest);
            if (size == 1024) PrintGoalRow(std::string(e.name) + " preview, 1024 x 1024", ms, 100);
        }
        format->RestorePreviewState(TRUE);
        doc->SetModifiedFlag(FALSE);
        frame->DestroyWindow();
        Pump();
    }
    main->DestroyWindow();
    return 0;
}
