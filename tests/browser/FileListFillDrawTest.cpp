// Drawing while the file list fills: a listing in a shown window stays cheap, shows the items
// listed so far before it ends, and leaves the list drawing normally (arranged, repainted on
// change) once it is over.
#include "tests/browser/FileListTestSupport.h"
#include "tests/support/ResourceMeter.h"
#include <commctrl.h>

using namespace filelisttest;

namespace {

struct FillDrawTest : ::testing::Test {
    ListEnvironment env;
    void SetUp() override
    {
        AppSettings.explorerAddDir = 1;
        AppSettings.explorerShowImageFiles = 1;
        AppSettings.explorerShowProgramFiles = 1;
        AppSettings.explorerRemoveNoIconFiles = 0;
        AppSettings.explorerAutoPreview = 0;
        AppSettings.explorerThumbnailSize = 3;
    }
};

// The list's paints that happen while a fill runs and the list holds items.
struct PaintWatch {
    CExplorerListCtrl* list = nullptr;
    int paintsDuringFill = 0;
    int countAtFirstPaint = -1;
};

LRESULT CALLBACK WatchPaints(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    PaintWatch* watch = reinterpret_cast<PaintWatch*>(data);
    if (message == WM_PAINT && watch->list->IsFilling() && watch->list->GetItemCount() > 0) {
        if (watch->countAtFirstPaint < 0) watch->countAtFirstPaint = watch->list->GetItemCount();
        ++watch->paintsDuringFill;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

TEST_F(FillDrawTest, AListingInAShownWindowIsCheapShowsItsProgressAndEndsDrawingNormally)
{
    const int files = 400;
    for (int i = 0; i < files; ++i) {
        const std::string digits = std::to_string(1000 + i);
        WriteText(env.Item((u"f" + u16(digits.begin(), digits.end()) + u".ico").c_str()), "x");
    }
    // Details, then thumbnails arranged automatically, as the browser shows them.
    for (int mode : {3, 0}) {
        SCOPED_TRACE(mode);
        Host host(IFileListOwner::kBrowser, 760, 520);
        if (mode == 0) {
            host.list.ModifyStyle(0, LVS_AUTOARRANGE);
            ApplyViewMode(host.list, 0);
        }
        PumpMessages();
        PaintWatch watch;
        watch.list = &host.list;
        SetWindowSubclass(host.list.m_hWnd, WatchPaints, 1, reinterpret_cast<DWORD_PTR>(&watch));
        // Each appended item used to redraw the list's scroll bars: tens of milliseconds each.
        ExpectBoundedWork("listing 400 files in a shown list", [&] { host.list.ListFolder(env.items.c_str(), FALSE); }, 3000);
        RemoveWindowSubclass(host.list.m_hWnd, WatchPaints, 1);
        ASSERT_EQ(host.list.GetItemCount(), files);
        // The first page was drawn before the listing ended.
        EXPECT_GE(watch.paintsDuringFill, 1);
        EXPECT_GT(watch.countAtFirstPaint, 0);
        EXPECT_LT(watch.countAtFirstPaint, files);

        // Drawing is on again: the list was invalidated at the end, and a later change is drawn.
        EXPECT_TRUE(GetUpdateRect(host.list.m_hWnd, nullptr, FALSE));
        PumpMessages();
        EXPECT_FALSE(GetUpdateRect(host.list.m_hWnd, nullptr, FALSE));
        host.list.DeleteItem(0);
        EXPECT_TRUE(GetUpdateRect(host.list.m_hWnd, nullptr, FALSE));
        PumpMessages();
        if (mode == 0) {
            // The thumbnails were arranged in rows, not left on one spot.
            POINT first = {}, second = {};
            host.list.GetItemPosition(0, &first);
            host.list.GetItemPosition(1, &second);
            EXPECT_GT(second.x, first.x);
            EXPECT_EQ(second.y, first.y);
        }
    }
}

}  // namespace
