// The bitmap editor's edits on a photo-sized picture: a 32-bit image of 1024 x 1024 and of
// 4096 x 4096 (16 megapixels; a flat sky over a noisy ground with a few discs) in a bitmap view
// at a zoom that fits the picture to 1024 screen pixels. Timed as a user meets them, each through
// the view's own messages and with the view painted afterwards:
//   one move of a selection drag (the rubber band follows the mouse) and the release of the drag;
//   the click of Create Transparent Areas in the sky (the tolerance flood fill, its undo step and
//   the repaint);
//   one live-preview message of each adjustment (hue/saturation, brightness/contrast, opacity);
//   the undo history of 40 changes (Invert Colors on a 512 x 512 selection moved each time):
//   its time, and the private memory it holds beside the memory of the picture.
// The 4096 x 4096 rows join the table with their goals (a move's cost depends on its segment,
// not on the picture). A digest of the pixels after each step shows that a change kept them.
// Usage: bench_bitmapedit [rounds]   (default 5; at most 3 at 4096 x 4096)
#include "bench/BenchTiming.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"
#include "image/PackedDib.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibView.h"
#include "native/NativeHeap.h"
#include "resources/commands_ids.h"
#include "resources/dibview_ids.h"
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A photo-like picture: the upper 60 % one flat colour (a sky the fill covers), the rest noise,
// with discs of another colour in the sky.
HGLOBAL Photo(int side)
{
    HGLOBAL dib = CreateDib(side, side, 32);
    if (auto* header = static_cast<BYTE*>(GlobalLock(dib))) {
        uint32_t noise = 12345;
        for (int top = 0; top < side; ++top) {
            // bottom-up rows: row top of the picture is stored at side - 1 - top
            auto* p = reinterpret_cast<uint32_t*>(DibPixels(header) + static_cast<size_t>(side - 1 - top) * side * 4);
            for (int x = 0; x < side; ++x) {
                if (top < side * 3 / 5) {
                    const int dx = x % (side / 4) - side / 8, dy = top % (side / 4) - side / 8;
                    const bool disc = dx * dx + dy * dy < side * side / 256;
                    p[x] = disc ? 0xFFC08020u : 0xFF87B5E0u;
                } else {
                    noise = noise * 1664525u + 1013904223u;
                    p[x] = 0xFF000000u | (noise >> 8);
                }
            }
        }
        GlobalUnlock(dib);
    }
    return dib;
}

unsigned DibDigest(HGLOBAL dib)
{
    unsigned hash = 2166136261u;
    auto* header = static_cast<BYTE*>(GlobalLock(dib));
    if (!header) return 0;
    const auto* p = reinterpret_cast<const uint32_t*>(DibPixels(header));
    const size_t n = static_cast<size_t>(DibWidth(header)) * std::abs(DibHeight(header));
    for (size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 16777619u;
    GlobalUnlock(dib);
    return hash;
}

void Row(const char* what, int side, double ms, unsigned digest)
{
    printf("%-44s %4d x %-4d %9.2f ms  (pixels %08x)\n", what, side, side, ms, digest);
    fflush(stdout);
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 5);
    CWinApp app(u"BitmapEditBench");
    AppSettings.reorganiseAuto = 0;
    auto* frame = new CFrameWnd;
    frame->Create(nullptr, u"Bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 1100));
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    int failed = 0;
    for (int side : {1024, 4096}) {
        const int stepRounds = side > 1024 ? std::min(rounds, 3) : rounds;
        CDibDoc doc;
        doc.m_bAutoDelete = FALSE;   // on the stack: the view's end must not delete it
        CDIB original;
        original.SetDib(Photo(side));
        if (original.IsEmpty()) {
            printf("no %d x %d picture could be made\n", side, side);
            ++failed;
            continue;
        }
        doc.SetImage(original);
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        auto* view = new CDibView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 1060, 1060), frame,
                     AFX_IDW_PANE_FIRST, &context);
        view->m_nZoom = 100 * 1024 / side;
        view->OnUpdate(nullptr, 0, nullptr);
        view->UpdateWindow();
        Pump();
        auto at = [&](int x, int y) { return MAKELPARAM(x * 1024 / side, y * 1024 / side); };
        auto restore = [&] {
            doc.SetImage(original);
            view->m_undoImages.Clear();
            view->m_nUndoTop = view->m_nUndoCurrent = 0;
            view->ClearSelection();
            view->OnUpdate(nullptr, 0, nullptr);
            view->UpdateWindow();
        };

        // a selection drag: 49 moves, then the 50th timed; the release timed after 10 moves
        view->SendMessage(WM_COMMAND, ID_DIBVIEW_SELECTION_MODE);
        auto drag = [&](int moves) {
            view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(side / 8, side / 8));
            for (int i = 1; i <= moves; ++i) view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(side / 8 + i * side / 80, side / 8 + i * side / 90));
        };
        const double move = TimedStep(stepRounds, [&] { drag(49); }, [&] {
            view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(side / 8 + 50 * side / 80, side / 8 + 50 * side / 90));
            view->UpdateWindow();
        });
        view->SendMessage(WM_LBUTTONUP, 0, at(side / 8 + 50 * side / 80, side / 8 + 50 * side / 90));
        Row("50th move of a selection drag", side, move, DibDigest(doc.m_dib.m_hDib));
        const double release = TimedStep(stepRounds, [&] { drag(10); }, [&] {
            view->SendMessage(WM_LBUTTONUP, 0, at(side / 8 + 10 * side / 80, side / 8 + 10 * side / 90));
            view->UpdateWindow();
        });
        Row("release of a selection drag", side, release, DibDigest(doc.m_dib.m_hDib));

        // Create Transparent Areas: a click in the sky, the first change of the picture (its undo
        // step copies the whole picture) and one after an earlier change (the undo history holds
        // the picture: its step keeps what that change altered)
        view->SendMessage(WM_COMMAND, ID_DIBVIEW_TRANSPARENT_MODE);
        auto click = [&] {
            view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(side / 2, side / 20));
            view->SendMessage(WM_LBUTTONUP, 0, at(side / 2, side / 20));
            view->UpdateWindow();
        };
        const double firstFill = TimedStep(stepRounds, restore, click);
        Row("Create Transparent Areas click, first change", side, firstFill, DibDigest(doc.m_dib.m_hDib));
        const double fill = TimedStep(stepRounds, [&] {
            restore();
            // an earlier change: Invert Colors on a small selection
            view->m_rcSelection = RECT{side / 2, side - 64, side / 2 + 63, side - 1};
            view->SendMessage(WM_COMMAND, ID_INVERT_COLORS);
            view->ClearSelection();
        }, click);
        Row("Create Transparent Areas click, later change", side, fill, DibDigest(doc.m_dib.m_hDib));
        view->SendMessage(WM_COMMAND, ID_DIBVIEW_SELECTION_MODE);

        // the live preview of each adjustment, the view painted
        restore();
        view->m_dibEffectBase = doc.m_dib;
        const char* effects[3] = {"preview: hue/saturation", "preview: brightness/contrast", "preview: opacity"};
        double previews[3];
        for (int effect = 1; effect <= 3; ++effect) {
            previews[effect - 1] = TimedStep(stepRounds, [] {}, [&] {
                int32_t block[4] = {20, 30, 10, 0};
                view->SendMessage(0x511, effect, reinterpret_cast<LPARAM>(block));
                view->UpdateWindow();
            });
            Row(effects[effect - 1], side, previews[effect - 1], DibDigest(doc.m_dib.m_hDib));
        }
        view->m_dibEffectBase.SetDib(nullptr);

        // the undo history of 40 changes; the freed blocks the process keeps go back to the
        // system first, or the history's growth would hide in them
        restore();
        Pump();
        native::ReturnFreedBlocksToSystem();
        const double pictureMb = GlobalSize(doc.m_dib.m_hDib) / (1024.0 * 1024.0);
        const double before = PrivateMb();
        const double start = NowMs();
        const int area = std::min(512, side / 2);
        for (int i = 0; i < 40; ++i) {
            const int x = (i * 97) % (side - area), y = (i * 61) % (side - area);
            view->m_rcSelection = RECT{x, y, x + area - 1, y + area - 1};
            view->SendMessage(WM_COMMAND, ID_INVERT_COLORS);
        }
        view->UpdateWindow();
        const double historyMs = NowMs() - start;
        const double historyMb = PrivateMb() - before;
        printf("undo history: 40 changes of %d x %d areas of %d x %d in %.0f ms, %d steps kept, %.0f MB more private "
               "memory (the picture: %.0f MB)  (pixels %08x)\n",
               area, area, side, side, historyMs, view->m_undoImages.GetCount(), historyMb, pictureMb,
               DibDigest(doc.m_dib.m_hDib));
        fflush(stdout);

        if (side == 4096) {
            PrintGoalRow("bitmap editor: one move of a selection drag, 4096 x 4096", move, 16);
            PrintGoalRow("bitmap editor: release of a selection drag, 4096 x 4096", release, 100);
            PrintGoalRow("bitmap editor: Create Transparent Areas fill, 4096 x 4096", fill, 400);
            PrintGoalRow("the same as the picture's first change, 4096 x 4096", firstFill, 400);
            for (int e = 0; e < 3; ++e)
                PrintGoalRow(std::string("bitmap editor: ") + effects[e] + ", 4096 x 4096", previews[e], 400);
            PrintRatioRow("bitmap editor: undo history of 40 changes, 4096 x 4096 (MB)", historyMb,
                          "the picture's memory (MB)", pictureMb, 2.0);
        }
        view->m_undoImages.Clear();
        view->DestroyWindow();
        Pump();
    }
    frame->DestroyWindow();
    return failed ? 1 : 0;
}
