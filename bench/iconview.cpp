// The icon editor view's painting: a 256 x 256 and a 1024 x 1024 32-bit format at zoom 8 and 30
// (the whole view, and one image pixel redrawn), one tick of the marching selection frame, and
// 50 format items of the side list. Prints how often the zoom buffer was built: once per client
// size and zoom, never per paint.
// Usage: bench_iconview [rounds]   (default 10)
#include "bench/BenchTiming.h"
#include "fx/fx.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconeditor/PaneItems.h"
#include "iconmodel/IconObject.h"
#include "image/DibAccess.h"
#include "image/NewDib.h"
#include "shell/frame/DocumentFrames.h"
#include "resources/mainwin_ids.h"
#include <cstdio>
#include <memory>

namespace {

// Paints an opaque format in which neighbouring pixels differ strongly. The caller takes ownership
// of the result.
CIconObject* MakeFormat(int size)
{
    auto* format = new CIconObject(32, size, size, 0, TRUE, FALSE);
    HGLOBAL dib = CreateDib(size, size, 32);
    {
        // The inner block ends the lock before the DIB is handed to SetFromDib and freed.
        DibLock lock(dib);
        auto* p = reinterpret_cast<uint32_t*>(lock.Pixels());
        // The product is unsigned and wraps at 32 bits; the shift keeps its upper 24 bits as
        // colour, below a full alpha byte. For i = 1 the product is 0x9E3779B1, which gives the
        // pixel 0xFF9E3779.
        for (int i = 0; i < size * size; ++i) p[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    }
    format->SetFromDib(dib, 0, 0, -1);
    GlobalFree(dib);
    return format;
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 10);
    CWinApp app(u"BenchIconView");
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

    for (int size : {256, 1024}) {
        auto* doc = dynamic_cast<CIconDoc*>(tmpl->CreateNewDocument());
        // Emptied first, so the format added next is the document's only one. It has to be there
        // before the frame is created and updated, because the view is asked for its current
        // format afterwards.
        doc->DeleteContents();
        doc->m_formats.Add(MakeFormat(size));
        CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
        tmpl->InitialUpdateFrame(frame, doc, TRUE);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        Pump();
        auto* view = dynamic_cast<CIconView*>(frame->GetActiveView());
        CIconObject* format = view->GetCurrentFormat();
        for (int zoom : {8, 30}) {
            // Automatic zoom is switched off so that the zoom set by hand applies.
            view->m_bAutoZoom = 0;
            view->m_nZoom = zoom;
            view->CenterImage();
            view->SetScrollSizesForZoom();
            // A third of the way into the zoomed image: 256 * 8 / 3 asks for position 682.
            view->ScrollToPosition(CPoint(size * zoom / 3, size * zoom / 3));
            // Paints what is pending before the counter is read, so a buffer build caused by the
            // new zoom is not charged to the timed paints.
            view->UpdateWindow();
            const int builds = view->m_nZoomBufferBuilds;
            const double whole = MedianMs(rounds, [&] {
                // Invalidate only marks the area; UpdateWindow then paints at once, which brings
                // the painting inside the timed round.
                view->Invalidate(FALSE);
                view->UpdateWindow();
                return true;
            });
            const CPoint scroll = view->GetScrollPosition();
            // Picks the image pixel 50 screen pixels in from the view's corner: scroll 682 at zoom
            // 8 gives 732 / 8 = 91. The limit of size - 1 keeps the pixel inside the image.
            const int px = std::min(size - 1, (scroll.x + 50) / zoom), py = std::min(size - 1, (scroll.y + 50) / zoom);
            // Right and bottom are exclusive, so this covers exactly one pixel.
            const RECT one = {px, py, px + 1, py + 1};
            const double pixel = MedianMs(rounds * 10, [&] {
                view->RedrawImageArea(&format->m_bmColor, &format->m_bmMask, one);
                return true;
            });
            std::printf("%4d x %-4d zoom %2d: whole view %8.2f ms, one pixel %7.3f ms, buffer %ld x %ld built %d time(s) during the paints\n",
                        size, size, zoom, whole, pixel, static_cast<long>(view->m_sizeZoomBuffer.cx),
                        static_cast<long>(view->m_sizeZoomBuffer.cy), view->m_nZoomBufferBuilds - builds);
        }
        // the selection frame's tick: drawn directly on the screen
        format->m_rcSelection = {10, 10, 200, 120};
        // The zoom is still 30 from the last pass of the loop above, so the tick is measured at
        // that zoom for both sizes.
        format->m_bSelection = 1;
        const double tick = MedianMs(rounds * 10, [&] {
            // Getting and preparing the device context is part of each tick's time.
            CClientDC dc(view);
            view->OnPrepareDC(&dc);
            view->DrawSelectionFrame(&dc, FALSE, format->m_rcSelection);
            return true;
        });
        std::printf("%4d x %-4d selection-frame tick %.3f ms\n", size, size, tick);
        // The selection is taken back before the frame is destroyed.
        format->m_bSelection = 0;
        format->m_rcSelection = {-1, -1, -1, -1};
        frame->DestroyWindow();
        Pump();
    }

    // 50 items of the format list
    std::vector<std::unique_ptr<CIconObject>> formats;
    const int sizes[5] = {16, 24, 32, 48, 256};
    // Ten formats of each size, made ahead so that painting them stays out of the timing.
    for (int i = 0; i < 50; ++i) formats.emplace_back(MakeFormat(sizes[i % 5]));
    HDC screen = GetDC(main->m_hWnd);
    const double items = MedianMs(rounds, [&] {
        // All items are drawn at the same place, each over the one before, and only item 3 gets
        // true for the flag.
        for (int i = 0; i < 50; ++i)
            DrawIconFormatListItem(formats[static_cast<size_t>(i)].get(), screen, 0, 0, i == 3, 1, 1, 48, 100, 57);
        return true;
    });
    // Released while the window it belongs to still exists.
    ReleaseDC(main->m_hWnd, screen);
    std::printf("50 format items: %.2f ms\n", items);
    main->DestroyWindow();
    return 0;
}
