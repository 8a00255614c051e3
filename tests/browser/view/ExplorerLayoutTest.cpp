// The browser's panes: creation spacings, the splitter driven by the mouse, the separator's
// colours, frame placement, and the hidden browser of a Librarian print request.
#include "tests/support/PumpUntil.h"
#include "tests/browser/view/BrowserViewSupport.h"
#include "globals/IconDragState.h"
#include "resources/browserview_ids.h"
#include <set>

using namespace browserviewtest;

namespace {

using ExplorerLayout = BrowserFixture;

// Each case writes the mode and the scale before it opens a browser, because the spacing checked
// here is the one the list gets at creation.
TEST_F(ExplorerLayout, CreationSpacingsOfTheTwoIconModesFollowTheDisplayScale)
{
    const double savedScale = g_dpiScale;
    struct Case {
        int mode;
        double scale;
        int cx, cy;
    };
    // The expected sizes grow in proportion to the scale: at 1.5, 88 by 126 becomes 132 by 189,
    // and 76 by 74 becomes 114 by 111.
    const Case cases[] = {{0, 1.0, 88, 126}, {1, 1.0, 76, 74}, {0, 1.5, 132, 189}, {1, 1.5, 114, 111}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " scale " << c.scale);
        AppSettings.explorerThumbnailSize = c.mode;
        g_dpiScale = c.scale;
        CExplorerView* view = Open();
        ASSERT_NE(view, nullptr);
        // FALSE asks for the spacing of the large icon view; the answer packs the width in the low
        // word and the height in the high word.
        const DWORD spacing = static_cast<DWORD>(view->m_list.SendMessage(LVM_GETITEMSPACING, FALSE));
        EXPECT_EQ(LOWORD(spacing), c.cx);
        EXPECT_EQ(HIWORD(spacing), c.cy);
        EXPECT_EQ(view->m_list.m_bThumbImageList, c.mode == 0 ? 1 : 0);
        // The browser is closed so that the next case creates a new one under its own settings.
        w.app.CloseAllDocuments(FALSE);
        PumpMessages(5);
    }
    g_dpiScale = savedScale;
}

// The browser's toolbar at several widths of its frame: every button lies inside the frame, in
// one row where the frame is wide enough, in more rows otherwise, and the panes start below it.
TEST_F(ExplorerLayout, TheToolbarWrapsItsButtonsIntoTheWidthOfItsFrame)
{
    CExplorerView* view = Open();
    ASSERT_NE(view, nullptr);
    // The main window is made wider than the widest case, 1300, so the browser's frame fits inside
    // it.
    w.frame->SetWindowPos(nullptr, 0, 0, 1400, 900, SWP_NOZORDER);
    auto* frame = dynamic_cast<CQuelvarMDI*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->m_pToolBar, nullptr);
    CToolBar* bar = frame->m_pToolBar;
    struct Case {
        int width;
        bool oneRow;
    };
    // The wide case comes again after the narrow ones, so the toolbar must also go back from
    // several rows to one.
    for (const Case c : {Case{1300, true}, Case{560, false}, Case{300, false}, Case{1300, true}}) {
        SCOPED_TRACE(testing::Message() << "frame width " << c.width);
        frame->SetWindowPos(nullptr, 0, 0, c.width, 450, SWP_NOZORDER);
        PumpMessages(10);
        CRect client, barRect, viewRect;
        frame->GetClientRect(&client);
        bar->GetWindowRect(&barRect);
        view->GetWindowRect(&viewRect);
        // All rectangles are brought into the frame's client coordinates, as only then can their
        // edges be compared.
        frame->ScreenToClient(&barRect);
        frame->ScreenToClient(&viewRect);
        // Buttons of one row share their top edge, so the number of different tops is the number
        // of rows.
        std::set<LONG> rows;
        for (int i = 0; i < bar->GetCount(); ++i) {
            if (bar->GetButtonStyle(i) & (TBBS_HIDDEN | TBBS_SEPARATOR)) continue;
            CRect item;
            bar->GetItemRect(i, &item);
            // GetItemRect answers in the toolbar's own coordinates, so the rectangle goes through
            // screen coordinates into the frame's.
            bar->ClientToScreen(&item);
            frame->ScreenToClient(&item);
            EXPECT_LE(item.right, client.right) << "button " << i;
            EXPECT_LE(item.bottom, barRect.bottom) << "button " << i;
            rows.insert(item.top);
        }
        // Two truth values are compared: a narrow frame passes with any row count other than one,
        // since the exact number is not fixed here.
        EXPECT_EQ(rows.size() == 1, c.oneRow) << rows.size() << " rows";
        EXPECT_GE(viewRect.top, barRect.bottom);
    }
}

// Moves the real cursor, then injects the mouse event given by the flags and pumps messages so the
// windows handle it. With flags 0 the cursor only moves. The event carries no offset of its own,
// so the position comes from SetCursorPos alone, even with MOUSEEVENTF_MOVE.
void MouseAt(const POINT& screen, DWORD flags)
{
    ::SetCursorPos(screen.x, screen.y);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags) ::SendInput(1, &in, sizeof(INPUT));
    PumpMessages(20);
}

TEST_F(ExplorerLayout, TheSplitterIsDraggedWithinLimitsAndStoredOnRelease)
{
    // Set before Open, as the new view takes its splitter position from the setting; the cursor
    // checks and the first drag count on 250.
    AppSettings.explorerSeparatorPos = 250;
    CExplorerView* view = Open();
    ASSERT_NE(view, nullptr);
    // the frame well inside the main window's client area, clear of its bars
    w.frame->SetWindowPos(nullptr, 0, 0, 1200, 900, SWP_NOZORDER);
    CFrameWnd* frame = view->GetParentFrame();
    frame->SetWindowPos(nullptr, 0, 0, 700, 450, SWP_NOZORDER);
    ::SetForegroundWindow(w.frame->m_hWnd);
    PumpMessages(20);
    CRect client;
    view->GetClientRect(&client);
    auto screen = [&](int x, int y) {
        POINT p = {x, y};
        view->ClientToScreen(&p);
        return p;
    };
    // System cursors are shared, so loading one again gives the same handle and the handles can be
    // compared directly.
    const HCURSOR sizing = ::LoadCursorW(nullptr, IDC_SIZEWE);
    // the sizing cursor over the band 248..252 only
    for (int x : {248, 252}) {
        MouseAt(screen(x, 100), 0);
        // The message is sent by hand with a client-area hit, so the answer does not depend on
        // when the system would ask for a cursor.
        view->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(view->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor(), sizing) << x;
    }
    // Both positions lie just outside the band. The cursor is cleared before each, since the
    // sizing cursor left by the loop above could otherwise still be the current one.
    for (int x : {246, 254}) {
        ::SetCursor(nullptr);
        MouseAt(screen(x, 100), 0);
        view->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(view->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_NE(::GetCursor(), sizing) << x;
    }

    struct Drag {
        int from, to;
        int expected;
    };
    // Each drag starts where the one before ended. The first aims at 10 and stops at 50, the
    // second aims 20 short of the right edge and stops 50 short of it, and the third lands at 300,
    // within both limits.
    const Drag drags[] = {{250, 10, 50}, {50, client.Width() - 20, client.Width() - 50}, {client.Width() - 50, 300, 300}};
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.to);
        MouseAt(screen(d.from, 120), MOUSEEVENTF_LEFTDOWN);
        EXPECT_TRUE(view->m_bSplitterDragging);
        MouseAt(screen(d.to, 140), MOUSEEVENTF_MOVE);
        EXPECT_EQ(view->m_nDragPos, d.expected);
        // During the drag the panes already follow the mouse, while the setting still holds the
        // position the drag began at.
        EXPECT_EQ(AppSettings.explorerSeparatorPos, d.from) << "written only on release";
        CRect tree;
        view->m_tree.GetWindowRect(&tree);
        view->ScreenToClient(&tree);
        // A rectangle's right edge is exclusive: with the splitter at 300 the tree's last column
        // is 298 and the list begins at 302, which leaves columns 299 to 301 for the separator.
        EXPECT_EQ(tree.right, d.expected - 1);
        MouseAt(screen(d.to, 140), MOUSEEVENTF_LEFTUP);
        EXPECT_FALSE(view->m_bSplitterDragging);
        EXPECT_EQ(view->m_nSeparatorPos, d.expected);
        EXPECT_EQ(AppSettings.explorerSeparatorPos, d.expected);
        CRect list;
        view->m_list.GetWindowRect(&list);
        view->ScreenToClient(&list);
        EXPECT_EQ(list.left, d.expected + 2);
        EXPECT_EQ(list.right, client.right);
    }
}

TEST_F(ExplorerLayout, TheSeparatorHasTheThemeColoursAndScreenshotsShowDriveCExpanded)
{
    // The theme is global state shared with other tests, so it is copied here and put back at the
    // end.
    const ThemeColorSet savedColors = ThemeColors;
    const BOOL savedDark = g_darkMode;
    w.frame->SetWindowPos(nullptr, 0, 0, 1200, 900, SWP_NOZORDER);
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        g_darkMode = dark;
        if (dark)
            SetDarkThemeColors();
        else
            SetLightThemeColors();
        CExplorerView* view = Open();
        ASSERT_NE(view, nullptr);
        view->GetParentFrame()->SetWindowPos(nullptr, 0, 0, 760, 500, SWP_NOZORDER);
        ListNow(view);
        view->m_tree.Expand(view->m_tree.GetSelectedItem(), TVE_EXPAND);
        view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
        PumpMessages(50);
        int width = 0, height = 0;
        std::vector<DWORD> pixels;
        ASSERT_TRUE(CaptureWindowPixels(view->m_hWnd, width, height, pixels));
        CRect list;
        view->m_list.GetWindowRect(&list);
        view->ScreenToClient(&list);
        // A COLORREF keeps red in its low byte, the captured pixels keep blue there, so the bytes
        // are swapped: RGB(10, 20, 30) becomes 0x0A141E.
        auto rgb = [](COLORREF c) { return static_cast<DWORD>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
        const COLORREF outer = dark ? RGB(10, 10, 10) : RGB(245, 245, 245);
        const int y = height / 2;
        // The pixels are stored row by row, so y * width + x finds one. The three columns left of
        // the list are an outer line, the separator line and another outer line.
        EXPECT_EQ(pixels[y * width + list.left - 3], rgb(outer));
        EXPECT_EQ(pixels[y * width + list.left - 2], rgb(ThemeColors.clrSeparator));
        EXPECT_EQ(pixels[y * width + list.left - 1], rgb(outer));
        // the tree's selected item in the theme's selection colours
        view->m_tree.SetFocus();
        view->m_tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        CRect label;
        ASSERT_TRUE(view->m_tree.GetItemRect(view->m_tree.GetSelectedItem(), &label, TRUE));
        int treeWidth = 0, treeHeight = 0;
        std::vector<DWORD> treePixels;
        // Captures the tree afresh on each call and reads a pixel just inside the label's top left
        // corner. A failed capture gives 0xFFFFFFFF, which no converted colour can equal because
        // their top byte is zero.
        auto selectionPixel = [&] {
            if (!CaptureWindowPixels(view->m_tree.m_hWnd, treeWidth, treeHeight, treePixels)) return DWORD(0xFFFFFFFF);
            return treePixels[(label.top + 1) * treeWidth + label.left + 1];
        };
        EXPECT_TRUE(PumpFor("the tree to paint its selected label in the selection colour",
                            [&] { return selectionPixel() == rgb(ThemeColors.clrSelection); }));
        // Checked once more after the wait, as this comparison prints both colours when they
        // differ.
        EXPECT_EQ(selectionPixel(), rgb(ThemeColors.clrSelection));
        ::SetForegroundWindow(w.frame->m_hWnd);
        w.frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_FRAME);
        PumpMessages(100);
        CRect shot;
        view->GetParentFrame()->GetWindowRect(&shot);
        SaveScreenScreenshot(shot, dark ? "browser_dark" : "browser_light");
        w.app.CloseAllDocuments(FALSE);
        PumpMessages(5);
    }
    ThemeColors = savedColors;
    g_darkMode = savedDark;
}

TEST_F(ExplorerLayout, FramesArePlacedInTheDesktopGridUnlessArrangingIsOff)
{
    w.frame->SetWindowPos(nullptr, 0, 0, 1000, 500, SWP_NOZORDER);
    PumpMessages(10);
    AppSettings.windowOrganizationType = 1;
    CExplorerView* views[3] = {};
    for (auto& v : views) {
        v = Open();
        ASSERT_NE(v, nullptr);
    }
    CRect area;
    w.frame->GetArrangeArea(area);
    // Gives a frame's rectangle relative to its parent window, the coordinates the expected grid
    // is written in; GetWindowRect alone answers in screen coordinates.
    auto placed = [&](int i) {
        CRect r;
        views[i]->GetParentFrame()->GetWindowRect(&r);
        ::MapWindowPoints(nullptr, views[i]->GetParentFrame()->GetParent()->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // the third browser's initial update placed it; place the others again as Reorganize does
    views[0]->PlaceOwnFrame();
    views[1]->PlaceOwnFrame();
    const int half = area.Width() / 2;
    // The first frame takes the left half and the other two share the right half. In an area of
    // 1000 by 400 they would be (0, 0, 500, 400), (500, 0, 1000, 200) and (500, 200, 1000, 400).
    EXPECT_EQ(placed(0), CRect(0, 0, half, area.Height()));
    EXPECT_EQ(placed(1), CRect(half, 0, area.Width(), area.Height() / 2));
    EXPECT_EQ(placed(2), CRect(half, area.Height() / 2, area.Width(), area.Height()));

    // a minimised frame is left alone
    views[2]->GetParentFrame()->ShowWindow(SW_MINIMIZE);
    PumpMessages(5);
    CRect before;
    views[2]->GetParentFrame()->GetWindowRect(&before);
    views[2]->PlaceOwnFrame();
    CRect after;
    views[2]->GetParentFrame()->GetWindowRect(&after);
    EXPECT_EQ(before, after);
    w.app.CloseAllDocuments(FALSE);
    PumpMessages(5);

    // with arranging off, the initial update leaves the frame where the frame put it
    AppSettings.reorganiseAuto = 0;
    // Both settings are cleared before Open, because the initial update that would place the frame
    // runs while the browser opens.
    AppSettings.windowOrganizationType = 0;
    CExplorerView* loose = Open();
    ASSERT_NE(loose, nullptr);
    CRect r;
    loose->GetParentFrame()->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, loose->GetParentFrame()->GetParent()->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // Only a frame filling the whole arrange area is ruled out; no exact position is expected.
    EXPECT_NE(r, CRect(0, 0, area.Width(), area.Height()));
}

// The hook takes no arguments, so the test passes its folder through the first entry of
// Recorded::opened; with no entry the folder is empty.
CString LibrarianFolder()
{
    return CString(Recorded::opened.empty() ? u"" : Recorded::opened.front().c_str());
}
// Fixed values that the test later finds again in the list's sort fields, which shows that the
// view asked this hook.
void LibrarianSort(int& sortBy, int& sortOrder)
{
    sortBy = 2;
    sortOrder = 1;
}

TEST_F(ExplorerLayout, ABrowserOfALibrarianPrintRequestListsHiddenSelectsTheNamesAndPrints)
{
    const u16 folder = MakeFolderTree(u"print", {u"a.png", u"B.png", u"c.png", u"d.png", u"sub\\"});
    Recorded::opened = {folder};   // the Librarian's folder for the hook
    g_explorerLibrarianHooks.currentFolder = LibrarianFolder;
    g_explorerLibrarianHooks.listSort = LibrarianSort;
    g_librarianPrintRequest = TRUE;
    // This flag is set only around Open, while the request flag stays set until the end of the
    // test.
    g_openingForPrint = TRUE;
    g_librarianPrintNames.RemoveAll();
    // Written in another case than the file B.png on disk, so the selection must match names
    // without regard to case.
    g_librarianPrintNames.Add(u"b.PNG");
    g_librarianPrintNames.Add(u"d.png");
    // A marker value: an ordinary listing writes the shown folder's key here, and the last check
    // expects this text to have survived.
    g_lastBrowserKey = u"untouched";
    CExplorerView* view = Open();
    g_openingForPrint = FALSE;
    ASSERT_NE(view, nullptr);
    CFrameWnd* frame = view->GetParentFrame();
    EXPECT_FALSE(frame->IsWindowVisible());
    CRect r;
    frame->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, frame->GetParent()->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.TopLeft(), CPoint(-1000, -1000));
    EXPECT_EQ(view->m_list.m_nSortBy, 2);
    EXPECT_EQ(view->m_list.m_nSortOrder, 1);
    EXPECT_EQ(view->m_list.m_bLibrarianList, 1);

    // the first pass lists at once
    view->OnIdleUpdate();
    EXPECT_EQ(Narrow(view->m_strShownFolder.GetString()), Narrow(folder));
    std::vector<u16> selected;
    // Walks the selected items from the start and keeps only files, so a selected folder entry
    // would not count.
    for (int i = view->m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = view->m_list.GetNextItem(i, LVNI_SELECTED))
        if (view->m_list.GetElement(i)->m_nFlags & ELEMENT_FILE) selected.push_back(view->m_list.GetElement(i)->m_strName.GetString());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<u16>{u"B.png", u"d.png"}));
    // The names are used up by the listing, so a later one does not select them again.
    EXPECT_EQ(g_librarianPrintNames.GetSize(), 0);
    MSG msg;
    // The print command was posted, not run at once. PM_REMOVE takes it out of the queue, so this
    // message never reaches the view and no printing starts from it.
    EXPECT_TRUE(::PeekMessageW(&msg, view->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), ID_VIEW_PRINT);
    EXPECT_EQ(Narrow(g_lastBrowserKey.GetString()), "untouched");

    // The request flag and the hooks are global, so they are reset to keep later browsers from
    // opening as print requests.
    g_librarianPrintRequest = FALSE;
    g_explorerLibrarianHooks = ExplorerLibrarianHooks();
}

}  // namespace
