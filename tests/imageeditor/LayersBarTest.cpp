// The layers bar in a frame beside a view: its rows (thumbnail and name, 72 pixels high), the
// view told of selection changes, a right-click that selects its row before the context menu,
// keys handed to the view, the layout of the bar and a screenshot with three GIF frames.
#include "tests/imageeditor/DibDocTestSupport.h"
#include "fx/FrameWnd.h"
#include "imageeditor/DibLayersBar.h"
#include "resources/imageeditor_ids.h"
#include <set>

namespace {

// A view that records what the layers list asks of it.
class CLayersTestView : public CView, public IDibLayersView {
public:
    void OnDraw(CDC*) override {}
    void OnLayerSelChange() override { selections.push_back(list ? list->GetCurSel() : -2); }
    void HandleViewKey(UINT key) override { keys.push_back(key); }
    CListBox* list = nullptr;
    std::vector<int> selections;
    std::vector<UINT> keys;
};

// A frame holding the view and the bar, with the layers of a file in the list.
struct LayersFixture {
    CFrameWnd* frame = new CFrameWnd;
    CLayersTestView* view = new CLayersTestView;
    CDibLayersBar bar;
    CDibDoc doc;

    explicit LayersFixture(const CString& path)
    {
        frame->Create(nullptr, u"Layers", WS_OVERLAPPEDWINDOW, CRect(20, 20, 420, 460));
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, AFX_IDW_PANE_FIRST);
        frame->SetActiveView(view);
        bar.Create(frame, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT);
        bar.m_bOnLeft = TRUE;
        view->list = &bar.m_list;
        bar.ShowWindow(SW_SHOW);
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->RecalcLayout();
        doc.OnOpenDocument(path);
        for (INT_PTR i = 0; i < doc.m_layers.GetSize() && i < 3; ++i) {
            const int row = bar.m_list.AddString(doc.m_layers.GetLayer(i)->m_strName);
            bar.m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(doc.m_layers.GetLayer(i)));
        }
        bar.m_list.SetCurSel(0);
        PumpMessages(50);
    }
    ~LayersFixture()
    {
        bar.DestroyWindow();
        frame->DestroyWindow();
    }
};

// Closes the menu that TrackPopupMenu shows, from inside its loop.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    EndMenu();
}

CString GifWithFrames() { return CorpusPath(u"gif\\python-pillow_Pillow__multiple_comments.gif").c_str(); }

}  // namespace

TEST(LayersBarTest, RowsShowThumbnailAndNameAndTheBarTakesItsDockSize)
{
    PrepareDialogLook();
    LocateAnswers locate;
    LayersFixture f(GifWithFrames());
    ASSERT_EQ(f.bar.m_list.GetCount(), 3);
    EXPECT_EQ(SendMessageW(f.bar.m_list.m_hWnd, LB_GETITEMHEIGHT, 0, 0), 72);
    MEASUREITEMSTRUCT measure = {};
    f.bar.m_list.m_bShowNames = FALSE;
    f.bar.m_list.MeasureItem(&measure);
    EXPECT_EQ(measure.itemHeight, 57u);
    f.bar.m_list.m_bShowNames = TRUE;

    EXPECT_EQ(f.bar.m_nDockWidth, 120);
    EXPECT_EQ(f.bar.m_nDockHeight, 400);
    EXPECT_EQ(f.bar.CalcFixedLayout(TRUE, FALSE), CSize(120, 32767));
    EXPECT_EQ(f.bar.CalcFixedLayout(FALSE, FALSE), CSize(120, 400));
    EXPECT_EQ(f.bar.CalcFixedLayout(TRUE, TRUE), CSize(32767, 400));

    // the list fills the bar less 2 pixels, one more on the side of the view
    f.bar.MoveWindow(0, 0, 120, 300);
    RECT list = {};
    GetWindowRect(f.bar.m_list.m_hWnd, &list);
    MapWindowPoints(nullptr, f.bar.m_hWnd, reinterpret_cast<POINT*>(&list), 2);
    EXPECT_EQ(list.left, 2);
    EXPECT_EQ(list.top, 2);
    EXPECT_EQ(list.right, 119);
    EXPECT_EQ(list.bottom, 298);

    // the selected row is drawn: its thumbnail band is not a blank background
    f.frame->RecalcLayout();
    SetWindowPos(f.frame->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(f.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages(150);
    ClientPixels shown;
    ASSERT_TRUE(CaptureShownClient(f.bar.m_list.m_hWnd, shown));
    std::set<DWORD> colours;
    for (int y = 2; y < 50 && y < shown.height; ++y)
        for (int x = 2; x < shown.width - 20; ++x) colours.insert(shown.At(x, y));
    EXPECT_GE(colours.size(), 3u);
    RECT frame = {};
    GetWindowRect(f.frame->m_hWnd, &frame);
    SaveScreenScreenshot(frame, "layers_bar_three_gif_frames");
}

TEST(LayersBarTest, ARightClickSelectsItsRowBeforeTheMenuAndKeysReachTheView)
{
    PrepareDialogLook();
    LocateAnswers locate;
    LayersFixture f(GifWithFrames());
    ASSERT_EQ(f.bar.m_list.GetCount(), 3);
    RECT row = {};
    f.bar.m_list.GetItemRect(2, &row);
    const LPARAM at = MAKELPARAM((row.left + row.right) / 2, (row.top + row.bottom) / 2);

    SetTimer(nullptr, 0, 100, CloseMenu);
    SendMessageW(f.bar.m_list.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
    EXPECT_EQ(f.bar.m_list.GetCurSel(), 2);
    ASSERT_EQ(f.view->selections.size(), 1u);
    EXPECT_EQ(f.view->selections[0], 2);   // the view saw the new selection

    // the selected row again: no new selection
    SetTimer(nullptr, 0, 100, CloseMenu);
    SendMessageW(f.bar.m_list.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
    EXPECT_EQ(f.view->selections.size(), 1u);

    // another window holds the mouse: the click is ignored
    SetCapture(f.frame->m_hWnd);
    f.bar.m_list.GetItemRect(0, &row);
    SendMessageW(f.bar.m_list.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(row.left + 5, row.top + 5));
    ReleaseCapture();
    EXPECT_EQ(f.bar.m_list.GetCurSel(), 2);

    // keys go to the view; Space gives it the focus
    SendMessageW(f.bar.m_list.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_EQ(f.view->keys.size(), 1u);
    EXPECT_EQ(f.view->keys[0], static_cast<UINT>(VK_DELETE));
    SendMessageW(f.bar.m_list.m_hWnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(f.view->keys.size(), 1u);

    // a selection made in the list reaches the view through the bar
    f.bar.m_list.SetCurSel(1);
    SendMessageW(f.bar.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LAYERS_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(f.bar.m_list.m_hWnd));
    ASSERT_EQ(f.view->selections.size(), 2u);
    EXPECT_EQ(f.view->selections[1], 1);
}
