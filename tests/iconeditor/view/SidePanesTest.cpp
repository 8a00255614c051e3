// The side panes of the icon editor's frames: the format list's context menu, the layer list's
// drop-target answer and hand cursor, the strip bar's height, the strip list's drag (driven
// with sent mouse and key messages, Esc ending it) and the reordering it hands to the view.
#include "tests/support/PumpUntil.h"
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "common/DisplayScale.h"
#include "iconeditor/SidePanes.h"
#include "iconmodel/QveLayers.h"
#include "resources/iconview_ids.h"
#include "resources/sidepanes_ids.h"
#include "resources/skin_ids.h"
#include "tests/support/KeyInput.h"
#include <algorithm>

using namespace iconviewtest;

namespace {

// The icon frames get their side bars for the test's life, and a strip drag left behind goes.
struct SideBarsInstalled : IconSideBarsInstalled {
    ~SideBarsInstalled() { g_stripDrag = StripDragState{}; }
};

CQuelvarMDI* FrameOf(CIconView* view) { return dynamic_cast<CQuelvarMDI*>(view->GetParentFrame()); }

// A picture of the icon frame as the screen shows it.
void Shot(CIconView* view, const char* name)
{
    HWND frame = view->GetParentFrame()->m_hWnd;
    ::RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    RECT r = {};
    ::GetWindowRect(frame, &r);
    SaveScreenScreenshot(r, name);
}

std::vector<UINT> MenuIds(HMENU popup)
{
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) ids.push_back(GetMenuItemID(popup, i));
    return ids;
}

bool Contains(const std::vector<UINT>& ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The strip's images as the document holds them, by the painted colour of their pixel (0, 0).
std::vector<uint32_t> StripOrder(CIconDoc* doc)
{
    std::vector<uint32_t> order;
    for (int i = 0; i < doc->GetFormatCount(); ++i) {
        HGLOBAL dib = doc->GetFormat(i)->ToDib32();
        order.push_back(dib ? Dib32Pixel(dib, 0, 0) & 0xFFFFFF : 0);
        if (dib) GlobalFree(dib);
    }
    return order;
}

// A strip of count 16 x 16 images, image i painted in colour 0x10 * (i + 1).
CIconView* OpenStrip(IconViewFixture& fx, int count, int side = 16)
{
    std::vector<CIconObject*> images;
    for (int i = 0; i < count; ++i) images.push_back(MakeSolidFormat(32, side, 0xFF000000u | static_cast<uint32_t>(0x10 * (i + 1))));
    return fx.Open(kStrip, images, 500, 300);
}

CPoint ItemCenter(CListBox* list, int index)
{
    RECT r = {};
    list->GetItemRect(index, &r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void Mouse(CListBox* list, UINT message, CPoint point, WPARAM keys = 0)
{
    list->SendMessage(message, keys, MAKELPARAM(point.x, point.y));
}

void SetCtrl(bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

bool g_menuSeen = false;
void CALLBACK CloseOpenMenu(HWND, UINT, UINT_PTR, DWORD)
{
    if (FindWindowW(u"#32768", nullptr)) {
        g_menuSeen = true;
        EndMenu();
    }
}

// Opens through a right click at the point and records whether a menu came up, then closes it.
bool RightClickOpensMenu(CListBox* list, CPoint point)
{
    bool& seen = g_menuSeen;
    seen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseOpenMenu);
    Mouse(list, WM_RBUTTONDOWN, point, MK_RBUTTON);
    KillTimer(nullptr, timer);
    Mouse(list, WM_RBUTTONUP, point);
    return seen;
}

}  // namespace

TEST(SidePanes, FormatListMenuFollowsTheProjectAndARightClickBelowTheItemsKeepsTheSelection)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    SideBarsInstalled bars;
    AppSettings.showIcoFormatBar = 1;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0xFFFF0000), MakeSolidFormat(32, 16, 0xFF00FF00)});
    ASSERT_TRUE(view);
    auto* bar = dynamic_cast<CFormatBar*>(FrameOf(view)->m_pFormatBar);
    ASSERT_TRUE(bar);
    CIconFormatListBox& list = bar->m_list;
    ASSERT_EQ(list.GetCount(), 2);
    list.SetCurSel(1);
    view->OnFormatListSelChange();
    ASSERT_EQ(view->m_nCurrentFormat, 1);

    // below the last item: the selection stays and the menu still opens
    RECT last = {};
    list.GetItemRect(1, &last);
    EXPECT_TRUE(RightClickOpensMenu(&list, CPoint(20, last.bottom + 5)));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(view->m_nCurrentFormat, 1);
    // on the first item: it is selected and the view follows
    EXPECT_TRUE(RightClickOpensMenu(&list, ItemCenter(&list, 0)));
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(view->m_nCurrentFormat, 0);

    // a Windows project lacking 256 x 256 RGB/A offers it, with the PNG entry
    HMENU menu = nullptr;
    HMENU popup = list.BuildContextMenu(menu);
    ASSERT_TRUE(popup);
    std::vector<UINT> ids = MenuIds(popup);
    EXPECT_TRUE(Contains(ids, ID_PNG_COMPRESSED_FORMAT));
    ASSERT_TRUE(Contains(ids, ID_CREATE_PROPOSED_FORMAT));
    EXPECT_EQ(ids[1], static_cast<UINT>(ID_CREATE_PROPOSED_FORMAT));
    WCHAR text[128] = {};
    GetMenuStringW(popup, ID_CREATE_PROPOSED_FORMAT, text, 128, MF_BYCOMMAND);
    EXPECT_NE(u16(text).find(u"256x256"), u16::npos) << Narrow(text);
    DestroyMenu(menu);

    // a Mac project with every proposed format: neither the proposal nor PNG compression
    std::vector<CIconObject*> all;
    for (const IconFormatRow& row : proposedFormatsMac) all.push_back(MakeSolidFormat(row.depth, row.size, 0xFF0000FF));
    CIconView* mac = fx.Open(kMacIcon, all);
    ASSERT_TRUE(mac);
    auto* macBar = dynamic_cast<CFormatBar*>(FrameOf(mac)->m_pFormatBar);
    ASSERT_TRUE(macBar);
    popup = macBar->m_list.BuildContextMenu(menu);
    ASSERT_TRUE(popup);
    ids = MenuIds(popup);
    EXPECT_FALSE(Contains(ids, ID_CREATE_PROPOSED_FORMAT));
    EXPECT_FALSE(Contains(ids, ID_PNG_COMPRESSED_FORMAT));
    // and no two separators left side by side
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_FALSE(ids[i] == 0 && ids[i - 1] == 0) << i;
    DestroyMenu(menu);
}

TEST(SidePanes, LayerListAnswersAsDropTargetAndShowsTheHandOverItsIcons)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    SideBarsInstalled bars;
    AppSettings.showIcoLayerBar = 1;
    CIconObject* format = MakeSolidFormat(32, 32, 0xFFFF0000);
    for (int i = 0; i < 2; ++i) {
        auto* layer = new CQveLayer;
        layer->m_strName.Format(u"Layer %d", i);
        layer->SetImage(MakeDib32(32, 32, [](int, int) { return 0xFF00FF00u; }));
        format->m_layers.Add(layer);
    }
    CIconView* view = fx.Open(kIcon, {format}, 360, 360);
    ASSERT_TRUE(view);
    auto* bar = dynamic_cast<CQveLayersBar*>(FrameOf(view)->m_pLayersBar);
    ASSERT_TRUE(bar);
    // the bar has the view list the current format's layers
    bar->OnUpdateCmdUI(FrameOf(view), FALSE);
    CQveLayersListBox& list = bar->m_list;
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.SendMessage(WM_QV_QUERYLAYERLISTKIND), kLayerListKindAnswer);

    // the top layer is listed first: selecting the second entry makes layer 0 current
    list.SetCurSel(1);
    view->OnLayerListSelChange();
    EXPECT_EQ(view->m_nCurrentLayer, 0);

    HCURSOR hand = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_QV_HAND));
    ASSERT_TRUE(hand);
    RECT item = {};
    list.GetItemRect(1, &item);
    const struct {
        int x, y;
        bool hand;
    } cases[] = {{3, 13, true}, {20, 30, true}, {28, 13, true}, {45, 30, true}, {24, 20, false}, {2, 20, false},
                 {10, 5, false}, {60, 20, false}};
    for (const auto& c : cases) {
        Mouse(&list, WM_MOUSEMOVE, CPoint(item.left + c.x, item.top + c.y));
        EXPECT_EQ(GetCursor() == hand, c.hand) << c.x << "," << c.y;
    }
    PumpMessages(20);
    Shot(view, "sidepanes_layers_bar");
}

TEST(SidePanes, StripBarHeightFollowsTheFirstImage)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    SideBarsInstalled bars;
    const struct {
        int side;
        int itemHeight;
    } cases[] = {{16, 66}, {32, 66}, {48, 75}, {64, 86}};
    for (const auto& c : cases) {
        CIconView* view = OpenStrip(fx, 3, c.side);
        ASSERT_TRUE(view);
        auto* bar = dynamic_cast<CTbfImageBar*>(FrameOf(view)->m_pImageBar);
        ASSERT_TRUE(bar);
        bar->RecreateList();
        EXPECT_EQ(bar->m_nFixedHeight, GetSystemMetrics(SM_CYHSCROLL) + ScaleByDpi(c.itemHeight)) << c.side;
        EXPECT_EQ(bar->m_list.GetCount(), 3) << c.side;
        EXPECT_EQ(bar->CalcFixedLayout(FALSE, TRUE).cy, bar->m_nFixedHeight);
        FrameOf(view)->SendMessage(WM_CLOSE);
        PumpMessages(10);
    }
}

TEST(SidePanes, StripDragMovesDuplicatesAndLeavesAnImageOverItselfAlone)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    SideBarsInstalled bars;
    CIconView* view = OpenStrip(fx, 5);
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    auto* bar = dynamic_cast<CTbfImageBar*>(FrameOf(view)->m_pImageBar);
    ASSERT_TRUE(bar);
    bar->RecreateList();
    CTbfImageListBox& list = bar->m_list;
    ASSERT_TRUE(PumpFor("the strip list to hold the five images", [&] { return list.GetCount() == 5; }));
    const std::vector<uint32_t> start = StripOrder(doc);
    SetCtrl(false);

    // the only selected image dragged over its own left half: no mark, nothing changes
    RECT one = {};
    list.GetItemRect(1, &one);
    Mouse(&list, WM_LBUTTONDOWN, CPoint(one.left + 12, one.top + 10), MK_LBUTTON);
    EXPECT_EQ(g_stripDrag.phase, 1);
    Mouse(&list, WM_MOUSEMOVE, CPoint(one.left + 14, one.top + 12), MK_LBUTTON);
    EXPECT_EQ(g_stripDrag.phase, 1);   // within 5 pixels
    Mouse(&list, WM_MOUSEMOVE, CPoint(one.left + 2, one.top + 20), MK_LBUTTON);
    EXPECT_EQ(g_stripDrag.phase, 2);
    EXPECT_EQ(g_stripDrag.dropIndex, -1);
    EXPECT_EQ(list.m_nDropMark, -1);
    Mouse(&list, WM_LBUTTONUP, CPoint(one.left + 2, one.top + 20));
    EXPECT_EQ(g_stripDrag.phase, 0);
    EXPECT_EQ(StripOrder(doc), start);
    EXPECT_FALSE(doc->IsModified());

    // Esc during a drag, typed while the view has the focus: it ends without a drop
    Mouse(&list, WM_LBUTTONDOWN, ItemCenter(&list, 0), MK_LBUTTON);
    Mouse(&list, WM_MOUSEMOVE, ItemCenter(&list, 3), MK_LBUTTON);
    ASSERT_EQ(g_stripDrag.phase, 2);
    ::PostMessageW(view->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    keyinput::PumpThrough(fx.app, 2);
    EXPECT_EQ(g_stripDrag.phase, 0);
    EXPECT_NE(::GetCapture(), list.m_hWnd);
    EXPECT_EQ(list.m_nDropMark, -1);
    Mouse(&list, WM_LBUTTONUP, ItemCenter(&list, 3));
    EXPECT_EQ(StripOrder(doc), start);
    EXPECT_FALSE(doc->IsModified());

    // image 0 dragged past the last image goes to the end
    RECT last = {};
    list.GetItemRect(4, &last);
    Mouse(&list, WM_LBUTTONDOWN, ItemCenter(&list, 0), MK_LBUTTON);
    Mouse(&list, WM_MOUSEMOVE, ItemCenter(&list, 2), MK_LBUTTON);
    EXPECT_GE(g_stripDrag.dropIndex, 0);
    Mouse(&list, WM_MOUSEMOVE, CPoint(last.right + 10, last.top + 10), MK_LBUTTON);
    EXPECT_EQ(g_stripDrag.dropIndex, 5);
    // the drop mark during the drag, for the eye
    list.m_nDropMark = 5;
    Shot(view, "sidepanes_strip_drag_mark");
    list.m_nDropMark = -1;
    Mouse(&list, WM_LBUTTONUP, CPoint(last.right + 10, last.top + 10));
    const std::vector<uint32_t> moved = {start[1], start[2], start[3], start[4], start[0]};
    EXPECT_EQ(StripOrder(doc), moved);
    EXPECT_EQ(view->m_nCurrentFormat, 4);
    EXPECT_EQ(list.GetCurSel(), 4);
    EXPECT_TRUE(doc->IsModified());

    // with Ctrl the dragged image is duplicated before the image it is dropped on
    RECT two = {};
    list.GetItemRect(2, &two);
    const CPoint onTwo(two.left + 5, two.top + 10);
    Mouse(&list, WM_LBUTTONDOWN, ItemCenter(&list, 0), MK_LBUTTON);
    Mouse(&list, WM_MOUSEMOVE, onTwo, MK_LBUTTON);
    EXPECT_EQ(g_stripDrag.dropIndex, 2);
    SetCtrl(true);
    list.SendMessage(WM_KEYDOWN, VK_CONTROL);
    EXPECT_TRUE(g_stripDrag.copy);
    Mouse(&list, WM_LBUTTONUP, onTwo, MK_CONTROL);
    SetCtrl(false);
    ASSERT_EQ(doc->GetFormatCount(), 6);
    const std::vector<uint32_t> copied = {moved[0], moved[1], moved[0], moved[2], moved[3], moved[4]};
    EXPECT_EQ(StripOrder(doc), copied);
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_NE(doc->GetFormat(0), doc->GetFormat(2));
}

TEST(SidePanes, StripDragHeldLeftOfTheListScrollsItLeft)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    SideBarsInstalled bars;
    CIconView* view = OpenStrip(fx, 30);
    ASSERT_TRUE(view);
    auto* bar = dynamic_cast<CTbfImageBar*>(FrameOf(view)->m_pImageBar);
    ASSERT_TRUE(bar);
    CTbfImageListBox& list = bar->m_list;
    list.SetTopIndex(20);
    PumpMessages(20);
    const int top = list.GetTopIndex();
    ASSERT_GT(top, 0);
    const CPoint press = ItemCenter(&list, top);
    Mouse(&list, WM_LBUTTONDOWN, press, MK_LBUTTON);
    Mouse(&list, WM_MOUSEMOVE, CPoint(press.x + 20, press.y), MK_LBUTTON);
    ASSERT_EQ(g_stripDrag.phase, 2);
    RECT screen = {};
    list.GetWindowRect(&screen);
    SetCursorPos(screen.left - 3, (screen.top + screen.bottom) / 2);
    // the drag's 200 ms ticks scroll the list up while the cursor is outside
    EXPECT_TRUE(PumpFor("the list to scroll up by two rows", [&] { return list.GetTopIndex() <= top - 2; }));
    const int scrolled = list.GetTopIndex();
    EXPECT_LE(scrolled, top - 2);
    Mouse(&list, WM_LBUTTONUP, CPoint(-3, press.y));
    EXPECT_EQ(g_stripDrag.phase, 0);
    // released outside the list: nothing moved
    EXPECT_FALSE(view->GetDocument()->IsModified());
    PumpMessages(300);
    EXPECT_EQ(list.GetTopIndex(), scrolled);   // the timer is gone with the drag
}

TEST(SidePanes, DropOnStripListMovesSeveralImagesBeforeTheDropPosition)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    SideBarsInstalled bars;
    CIconView* view = OpenStrip(fx, 5);
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    const std::vector<uint32_t> start = StripOrder(doc);
    const struct {
        std::vector<int> dragged;
        int drop;
        BOOL copy;
        std::vector<int> order;   // indexes of the starting images
        int current;
    } cases[] = {
        {{0, 1}, 3, FALSE, {2, 0, 1, 3, 4}, 2},
        {{3, 4}, 0, FALSE, {3, 4, 0, 1, 2}, 1},
        {{1, 3}, 5, FALSE, {0, 2, 4, 1, 3}, 4},
        {{0, 4}, 2, TRUE, {0, 1, 0, 4, 2, 3, 4}, 3},
        {{2}, 9, TRUE, {0, 1, 2, 3, 4, 2}, 5},
    };
    for (const auto& c : cases) {
        // back to the starting order
        CIconView* v = OpenStrip(fx, 5);
        ASSERT_TRUE(v);
        CIconDoc* d = v->GetDocument();
        g_stripDrag.dragged = c.dragged;
        g_stripDrag.count = static_cast<int>(c.dragged.size());
        g_stripDrag.dropIndex = c.drop;
        g_stripDrag.copy = c.copy;
        v->DropOnStripList();
        std::vector<uint32_t> expected;
        for (int i : c.order) expected.push_back(start[static_cast<size_t>(i)]);
        EXPECT_EQ(StripOrder(d), expected) << c.drop;
        EXPECT_EQ(v->m_nCurrentFormat, c.current) << c.drop;
        EXPECT_EQ(v->GetStripListBox()->GetCount(), d->GetFormatCount());
        d->SetModifiedFlag(FALSE);
        FrameOf(v)->SendMessage(WM_CLOSE);
        PumpMessages(10);
    }
    (void)doc;
}

TEST(SidePanes, FormatBarDocksLeftAndRight)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    SideBarsInstalled bars;
    AppSettings.showIcoFormatBar = 1;
    AppSettings.posIcoFormatBar = 0;
    AppSettings.showIcoLayerBar = 0;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 48, 0xFFFF0000), MakeSolidFormat(32, 32, 0xFF00FF00),
                                      MakeSolidFormat(8, 16, 0xFF0000FF)});
    ASSERT_TRUE(view);
    CQuelvarMDI* frame = FrameOf(view);
    ASSERT_TRUE(frame->m_pFormatBar);
    auto sideOf = [&]() {
        RECT bar = {}, client = {};
        frame->m_pFormatBar->GetWindowRect(&bar);
        view->GetWindowRect(&client);
        return bar.right <= client.left ? -1 : bar.left >= client.right ? 1 : 0;
    };
    EXPECT_TRUE(PumpFor("the format bar to dock on the left", [&] { return sideOf() == -1; }));
    Shot(view, "sidepanes_format_bar_left");
    view->SendMessage(WM_COMMAND, ID_FORMATS_FORMAT_BAR_RIGHT);
    EXPECT_TRUE(PumpFor("the format bar to dock on the right", [&] { return sideOf() == 1; }));
    EXPECT_EQ(AppSettings.posIcoFormatBar, 1);
    Shot(view, "sidepanes_format_bar_right");
    // hidden and shown again by its command
    view->SendMessage(WM_COMMAND, ID_FORMATS_SHOW_FORMAT_BAR);
    EXPECT_FALSE(frame->m_pFormatBar->IsWindowVisible());
    EXPECT_EQ(AppSettings.showIcoFormatBar, 0);
    view->SendMessage(WM_COMMAND, ID_FORMATS_SHOW_FORMAT_BAR);
    EXPECT_TRUE(frame->m_pFormatBar->IsWindowVisible());
}

TEST(SidePanes, TheRoomBelowTheFormatsTakesTheThemesListColour)
{
    // in both themes the list's empty room below its one format shows the list colour of the
    // theme (the system's white was a block in the dark editor)
    for (BOOL dark : {FALSE, TRUE}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        IconViewFixture fx;
        ASSERT_TRUE(fx.frame);
        SideBarsInstalled bars;
        g_darkMode = dark;
        dark ? SetDarkThemeColors() : SetLightThemeColors();
        AppSettings.showIcoFormatBar = 1;
        AppSettings.showIcoLayerBar = 0;
        CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFFFF0000)}, 420, 420);
        ASSERT_TRUE(view);
        auto* bar = dynamic_cast<CFormatBar*>(FrameOf(view)->m_pFormatBar);
        ASSERT_TRUE(bar && bar->m_list.m_hWnd);
        CRect item, client;
        ASSERT_NE(bar->m_list.GetItemRect(0, &item), LB_ERR);
        bar->m_list.GetClientRect(&client);
        ASSERT_GT(client.bottom, item.bottom + 20) << "no room below the format";
        bar->m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpMessages(20);
        int w = 0, h = 0;
        std::vector<DWORD> px;
        ASSERT_TRUE(CaptureClientPaint(bar->m_list.m_hWnd, w, h, px));
        ASSERT_EQ(h, client.Height());
        const int y = (item.bottom + client.bottom) / 2;
        for (int x : {2, client.Width() / 2, client.Width() - 3})
            EXPECT_EQ(px[static_cast<size_t>(y * w + x)], Rgb(ThemeColors.clrWindowBack)) << "at " << x << "," << y;
        if (dark) Shot(view, "sidepanes_format_list_dark");
        g_darkMode = FALSE;
        SetLightThemeColors();
    }
}
