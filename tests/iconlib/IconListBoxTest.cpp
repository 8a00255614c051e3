// The icon list as its owners use it: items kept in order and owned, found by serial number,
// updated from an icon editor's formats; its sizes and captions; keys, right clicks and focus
// changes through real windows; the answer to the drop-target question.
#include "tests/iconlib/IconLibTestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "fx/fx.h"
#include "globals/AppGlobals.h"
#include "iconlib/IconListBox.h"
#include "iconmodel/IconObject.h"
#include <set>

namespace {

// A top-level window that owns an icon list as a given kind of owner and records the commands
// the list sends or posts to it.
class CListOwnerWnd : public CWnd, public IIconListOwner {
public:
    explicit CListOwnerWnd(int kind) : m_kind(kind) {}
    int GetIconListOwnerKind() const override { return m_kind; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Commands come without a control; the list's own notifications (LBN_SETFOCUS when the
        // window manager hands the focus over late, LBN_SELCHANGE ...) carry its handle.
        if (lParam == 0) m_commands.push_back(LOWORD(wParam));
        // Reports the command as handled; the base class is not asked, so a recorded command has
        // no further effect.
        return TRUE;
    }
    int m_kind;
    std::vector<UINT> m_commands;
};

// An icon list that records which items it drew.
class CCountingList : public CIconListBox {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        if (dis) m_drawn.push_back(static_cast<int>(dis->itemID));
        CIconListBox::DrawItem(dis);
    }
    std::vector<int> m_drawn;
};

// An owner window with its list, shown.
struct ListFixture {
    CListOwnerWnd owner;
    CCountingList list;
    explicit ListFixture(int kind, int displaySize = 1, BOOL showInfo = TRUE) : owner(kind)
    {
        owner.CreateEx(0, AfxRegisterWndClass(0), u"icon list owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 640, 420,
                       nullptr, nullptr);
        // Set before Create, so that they already hold for messages the list gets while its window
        // is being made.
        list.m_displaySize = displaySize;
        list.m_showInfo = showInfo;
        RECT r;
        owner.GetClientRect(&r);
        const DWORD common = WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL;
        // Size 3 is one scrolling column whose items differ in height; the other sizes are equal
        // tiles that fill columns and scroll sideways.
        const DWORD style = displaySize == 3 ? common | WS_VSCROLL | LBS_OWNERDRAWVARIABLE
                                             : common | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN;
        list.Create(style, r, &owner, 101);
        if (displaySize != 3) {
            // Tiles share one size, so it is computed once without an icon and given to the list
            // box after creation. The variable-height list needs no such step, since a list box
            // asks for the height of each item there.
            const SIZE tile = CIconListBox::ItemSize(nullptr, displaySize, showInfo, SIZE{0, 0});
            list.SendMessage(LB_SETITEMHEIGHT, 0, tile.cy);
            list.SendMessage(LB_SETCOLUMNWIDTH, tile.cx);
        }
    }
    ~ListFixture()
    {
        // Destroying the owner's window destroys the list's window with it, while both C++ objects
        // still exist to receive the last messages. Pumping afterwards keeps leftovers from
        // reaching the next fixture.
        if (owner.m_hWnd) owner.DestroyWindow();
        PumpMessages();
    }
};

// Makes one square 32-bit image per width, none of them flagged as PNG: {16, 32} gives 16x16 and
// 32x32. The caller owns the result and must delete it or hand it to an owner.
CIconGroup* Icon(const char16_t* name, std::initializer_list<int> widths, int kind = 0)
{
    std::vector<std::pair<Bytes, bool>> records;
    for (int w : widths) records.push_back({MakePatternRecord(w, w, 32), false});
    return MakeIcon(name, kind, records);
}

std::vector<u16> Names(CIconListBox& list)
{
    std::vector<u16> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetGroup(i)->m_strName.GetString());
    return names;
}

// Written by the timer callback and read by the test once the menu has closed. The rectangle means
// something only when s_menuSeen is true, so the test clears that flag before it opens a menu.
RECT s_menuRect;
bool s_menuSeen;
// The shown menu window of this thread. Menu windows of other test processes share the desktop
// (and the class), so a search of the whole desktop can find one of theirs, hidden or not.
BOOL CALLBACK FindOwnMenu(HWND window, LPARAM found)
{
    WCHAR name[16] = {};
    GetClassNameW(window, name, 16);
    // "#32768" is the class name Windows gives to menu windows. Returning FALSE below ends the
    // enumeration at the first match; without a match the caller's handle stays null.
    if (u16(name) == u"#32768" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}
void CALLBACK LookAtMenuAndClose(HWND, UINT, UINT_PTR, DWORD)
{
    HWND menu = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindOwnMenu, reinterpret_cast<LPARAM>(&menu));
    if (!menu) return;   // not shown yet: the next tick looks again
    GetWindowRect(menu, &s_menuRect);
    s_menuSeen = true;
    // Ends the menu's modal loop, which lets the WM_RBUTTONDOWN call that opened the menu return
    // to the test.
    EndMenu();
}

}  // namespace

TEST(IconListBox, AddGroupCopiesAndKeepsTheOrderOfAnInsertPosition)
{
    ListFixture f(IIconListOwner::kLibraryView);
    OwnedIcons mine;
    for (const char16_t* n : {u"a", u"b", u"c", u"x", u"y"}) mine.icons.Add(Icon(n, {16}));
    f.list.AddGroup(mine[0]);
    f.list.AddGroup(mine[1]);
    f.list.AddGroup(mine[2]);
    int position = 1;
    // Each insertion moves the position past the new item: x goes in at 1 and leaves 2, y goes in
    // at 2 and leaves 3. Without that step y would land before x.
    f.list.AddGroup(mine[3], &position);
    f.list.AddGroup(mine[4], &position);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(Names(f.list), (std::vector<u16>{u"a", u"x", u"y", u"b", u"c"}));
    // copies with serial numbers of their own; the caller's icons stay the caller's
    std::set<int> serials;
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(f.list.GetGroup(i), mine[0]);
        serials.insert(f.list.GetGroup(i)->m_nSerial);
    }
    for (int i = 0; i < mine.Size(); ++i) EXPECT_EQ(serials.count(mine[i]->m_nSerial), 0u);
    // Items 1 and 2 are x and y, which their insertion left selected. Later tests clear the
    // selection after AddGroup for this reason.
    EXPECT_TRUE(f.list.GetSel(1) && f.list.GetSel(2));
}

TEST(IconListBox, SetGroupsTakesTheIconsAndFindsThemBySerial)
{
    ListFixture f(IIconListOwner::kLibraryView);
    // A plain array rather than OwnedIcons, because the list becomes the owner of these icons and
    // SetGroups leaves the array empty.
    CObArray icons;
    icons.Add(Icon(u"one", {16}));
    icons.Add(Icon(u"two", {32}));
    CIconGroup* second = static_cast<CIconGroup*>(icons[1]);
    f.list.SetGroups(icons);
    EXPECT_EQ(icons.GetSize(), 0);
    ASSERT_EQ(f.list.GetCount(), 2);
    EXPECT_EQ(f.list.GetGroup(1), second);   // taken, not copied
    // A newly set list starts with its first item selected.
    EXPECT_EQ(f.list.GetSelectedIndexes(), std::vector<int>{0});
    int index = -1;
    EXPECT_EQ(f.list.GetGroupAt(second->m_nSerial, &index), second);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(f.list.GetGroupAt(-12345), nullptr);
    // removing an item frees its icon unless the owner keeps the icons
    f.list.m_keepItems = TRUE;
    f.list.DeleteString(1);
    f.list.m_keepItems = FALSE;
    EXPECT_EQ(second->m_strName, CString(u"two"));
    delete second;
}

TEST(IconListBox, UpdateGroupFromDocReplacesImagesAndNameAndMarksTheIcon)
{
    ListFixture f(IIconListOwner::kLibraryView);
    CObArray icons;
    icons.Add(Icon(u"old", {16, 32}));
    f.list.SetGroups(icons);
    CIconGroup* icon = f.list.GetGroup(0);
    // Picks the second image for display. The update leaves a single image, for which index 1
    // would be out of range, so the choice has to fall back to -1.
    icon->m_nListImage = 1;
    OwnedIcons source;
    source.icons.Add(Icon(u"", {48}));
    CObArray formats;
    formats.Add(new CIconObject(*source[0]->GetImage(0), FALSE));
    const CString name(u"new name");
    // The icon is changed in place: the pointer fetched before the call is used for the checks
    // after it.
    f.list.UpdateGroupFromDoc(icon->m_nSerial, &formats, &name);
    ASSERT_EQ(icon->GetImageCount(), 1);
    EXPECT_EQ(icon->GetImage(0)->m_nWidth, 48);
    EXPECT_EQ(icon->m_strName, name);
    EXPECT_EQ(icon->m_nListImage, -1);
    EXPECT_TRUE(icon->m_bModified);
    // an unknown serial number changes nothing
    f.list.UpdateGroupFromDoc(icon->m_nSerial + 1000, &formats, nullptr);
    EXPECT_EQ(icon->m_strName, name);
    // The update does not take over the format objects, so the test frees the one it made.
    delete static_cast<CIconObject*>(formats[0]);
}

TEST(IconListBox, AnswersTheDropTargetQuestionByOwner)
{
    // Kind 7 is none of the three named owners and stands for an unknown one, which must get 0.
    const struct {
        int kind;
        LRESULT answer;
    } cases[] = {{IIconListOwner::kLibraryView, 0x0BFBFBF0}, {IIconListOwner::kProgramView, 0x0BFBFBF1},
                 {IIconListOwner::kLibrarian, 0x0BFBFBF2}, {7, 0}};
    for (const auto& c : cases) {
        ListFixture f(c.kind);
        EXPECT_EQ(::SendMessageW(f.list.m_hWnd, 0x510, 0, 0), c.answer) << c.kind;
    }
}

TEST(IconListBox, ItemSizesFollowTheDisplaySize)
{
    if (g_dpiScale > 1.0) GTEST_SKIP() << "lengths are checked at 96 dpi";
    OwnedIcons icons;
    icons.icons.Add(Icon(u"strip", {16, 32, 256}));
    // Captions add 22 to the tile height (24 to 46, 56 to 78) and bring both widths to 66. The
    // strip has the same size with and without them. Its height would be 256 + 16 + 40 = 312, but
    // a list box item can be at most 255 high.
    const struct {
        int size;
        BOOL info;
        LONG cx, cy;
    } cases[] = {{0, FALSE, 28, 24}, {1, FALSE, 44, 40}, {2, FALSE, 56, 56}, {0, TRUE, 66, 46}, {2, TRUE, 66, 78},
                 {3, FALSE, 344, 255}, {3, TRUE, 344, 255}};
    for (const auto& c : cases) {
        const SIZE s = CIconListBox::ItemSize(icons[0], c.size, c.info, SIZE{0, 0});
        EXPECT_EQ(s.cx, c.cx) << c.size << " " << c.info;
        EXPECT_EQ(s.cy, c.cy) << c.size << " " << c.info;
    }
    // (16 + 8) + (32 + 8) + (256 + 8) + 16 = 344 for the strip of three images
    // a strip of small images is as high as its largest image and the margins
    OwnedIcons lowIcons;
    lowIcons.icons.Add(Icon(u"small", {16, 32}));
    // Gives 88, well below the limit of 255, so this case shows the height sum itself rather than
    // the cut value.
    EXPECT_EQ(CIconListBox::ItemSize(lowIcons[0], 3, TRUE, SIZE{0, 0}).cy, 32 + 16 + 40);
}

TEST(IconListBox, CaptionsNameTheIconAndItsFormats)
{
    ListFixture f(IIconListOwner::kProgramView);
    OwnedIcons icons;
    icons.icons.Add(Icon(u"", {32}));
    icons.icons.Add(Icon(u"three", {16, 32, 48}));
    // A single image is described by its size and colour depth; with several images the line gives
    // their number instead.
    EXPECT_EQ(u16(CIconListBox::FormatsLineText(icons[0]).GetString()), u"32x32 RGB/A");
    EXPECT_EQ(u16(CIconListBox::FormatsLineText(icons[1]).GetString()), u"3 Formats");
    EXPECT_EQ(u16(f.list.CaptionText(1, icons[1]).GetString()), u"three");
    f.list.m_numberedCaptions = TRUE;
    icons[0]->m_strResName = u"MAINICON";
    // The caption counts from 1 while the index counts from 0. The resource name is added in
    // quotes when there is one; the icon's own name, "three" for the second, gives way to the
    // number.
    EXPECT_EQ(u16(f.list.CaptionText(0, icons[0]).GetString()), u"Icon 1 - \"MAINICON\"");
    EXPECT_EQ(u16(f.list.CaptionText(1, icons[1]).GetString()), u"Icon 2");
}

TEST(IconListBox, KeysReachTheOwnersCommands)
{
    // Each row gives a key with its modifiers and the command expected from each kind of owner.
    // Alt+Enter must give the same commands as F6, and F6 with Ctrl must give none, so a handler
    // that ignores the modifiers fails here.
    const struct {
        UINT key;
        bool shift, ctrl, alt;
        UINT library, program, librarian;  // 0: no command
    } keys[] = {
        {VK_RETURN, false, false, false, 33010, 33010, 33038},
        {VK_RETURN, true, false, false, 33011, 33011, 33012},
        {VK_INSERT, false, false, false, 32973, 0, 0},
        {VK_DELETE, false, false, false, 32841, 0, 32842},
        {'A', false, true, false, 33149, 33149, 33151},
        {VK_F6, false, false, false, 33124, 0, 33125},
        {VK_F6, false, true, false, 0, 0, 0},
        {VK_RETURN, false, false, true, 33124, 0, 33125},
    };
    for (int kind : {IIconListOwner::kLibraryView, IIconListOwner::kProgramView, IIconListOwner::kLibrarian}) {
        ListFixture f(kind);
        OwnedIcons icons;
        icons.icons.Add(Icon(u"a", {16}));
        f.list.AddGroup(icons[0]);
        f.list.SetFocus();
        for (const auto& k : keys) {
            f.owner.m_commands.clear();
            BYTE state[256] = {};
            // A sent key message does not change the thread's key state, so the modifiers are put
            // there by hand before the key is sent.
            GetKeyboardState(state);
            state[VK_SHIFT] = k.shift ? 0x80 : 0;
            state[VK_CONTROL] = k.ctrl ? 0x80 : 0;
            state[VK_MENU] = k.alt ? 0x80 : 0;
            SetKeyboardState(state);
            // Windows reports keys pressed with Alt as WM_SYSKEYDOWN. The long parameter carries a
            // repeat count of 1, and for Alt also bit 29, which says that Alt is down.
            f.list.SendMessage(k.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, k.key, k.alt ? 0x20000001 : 1);
            // Commands may be posted instead of sent, so the queue has to be emptied before they
            // are compared.
            PumpMessages();
            // The key state belongs to the thread and outlives this row; a modifier left down
            // would change the keys that follow.
            state[VK_SHIFT] = state[VK_CONTROL] = state[VK_MENU] = 0;
            SetKeyboardState(state);
            const UINT expected = kind == IIconListOwner::kLibraryView ? k.library : kind == IIconListOwner::kProgramView ? k.program : k.librarian;
            if (expected) {
                // Compares the whole list, so a command that arrives twice or brings a second one
                // along fails too.
                EXPECT_EQ(f.owner.m_commands, std::vector<UINT>{expected}) << "owner " << kind << " key " << k.key;
            } else {
                EXPECT_TRUE(f.owner.m_commands.empty()) << "owner " << kind << " key " << k.key;
            }
        }
    }
}

TEST(IconListBox, EscapeAsksNothingOfTheMainWindow)
{
    CWinApp app(u"IconListEscape");
    ListFixture mainWindow(IIconListOwner::kLibraryView);   // stands for the main window
    // Both windows record commands, so an Escape that reached either the application's main window
    // or the list's own owner would show up.
    app.m_pMainWnd = &mainWindow.owner;
    ListFixture f(IIconListOwner::kLibraryView);
    f.list.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    // Cleared while the window still exists: the fixtures are destroyed before the application
    // object, which would otherwise point to a dead window.
    app.m_pMainWnd = nullptr;
    EXPECT_TRUE(mainWindow.owner.m_commands.empty());
    EXPECT_TRUE(f.owner.m_commands.empty());
}

TEST(IconListBox, RightClickSelectsTheItemAndOpensTheMenuBesideTheCursor)
{
    for (bool rightHalf : {false, true}) {
        ListFixture f(IIconListOwner::kLibraryView, 1, TRUE);
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        // The window lies near the left edge of the screen, or ends 40 pixels before the right
        // edge. The menu is expected to the right of the cursor in the first case and to its left
        // in the second.
        f.owner.SetWindowPos(nullptr, rightHalf ? screenWidth - 500 : 20, 100, 460, 300, SWP_NOZORDER);
        OwnedIcons icons;
        for (const char16_t* n : {u"a", u"b", u"c"}) icons.icons.Add(Icon(n, {32}));
        for (int i = 0; i < 3; ++i) f.list.AddGroup(icons[i]);
        // Index -1 addresses all items. Leaving item 0 selected afterwards makes the click on item
        // 2 prove that it replaces the selection and does not add to it.
        f.list.SendMessage(LB_SETSEL, FALSE, -1);
        f.list.SetSel(0, TRUE);
        RECT item;
        f.list.GetItemRect(2, &item);
        POINT at = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        POINT screen = at;
        f.list.ClientToScreen(&screen);
        // The real cursor is moved to the clicked point as well, so that the menu opens in the
        // same place whether the list goes by the message or by the cursor.
        SetCursorPos(screen.x, screen.y);
        s_menuSeen = false;
        // the menu runs its own loop: a timer looks at it and closes it
        const UINT_PTR timer = SetTimer(nullptr, 0, 200, LookAtMenuAndClose);
        f.list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        KillTimer(nullptr, timer);
        EXPECT_EQ(f.list.GetSelectedIndexes(), std::vector<int>{2});
        ASSERT_TRUE(s_menuSeen) << "no menu opened";
        if (rightHalf) {
            // One pixel of tolerance, for a menu edge that touches the cursor position.
            EXPECT_LE(s_menuRect.right, screen.x + 1);
        } else {
            EXPECT_GE(s_menuRect.left, screen.x - 1);
        }
        // a click beside every item keeps the selection
        f.list.SendMessage(LB_SETSEL, TRUE, 0);
        RECT client;
        f.list.GetClientRect(&client);
        const UINT_PTR again = SetTimer(nullptr, 0, 200, LookAtMenuAndClose);
        // Three pixels inside the bottom right corner of the list, beyond the three tiles.
        f.list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.right - 3, client.bottom - 3));
        KillTimer(nullptr, again);
        EXPECT_EQ(f.list.GetSelectedIndexes(), (std::vector<int>{0, 2}));
    }
}

TEST(IconListBox, AFocusChangeRepaintsOnlyTheSelectedItems)
{
    ListFixture f(IIconListOwner::kLibraryView);
    OwnedIcons icons;
    for (const char16_t* n : {u"a", u"b", u"c", u"d"}) icons.icons.Add(Icon(n, {32}));
    for (int i = 0; i < 4; ++i) f.list.AddGroup(icons[i]);
    f.list.SendMessage(LB_SETSEL, FALSE, -1);
    f.list.SetSel(1, TRUE);
    f.list.SetSel(3, TRUE);
    // The focus starts outside the list and the outstanding painting is finished, so that the
    // update region read below holds nothing but the effect of the focus change.
    f.owner.SetFocus();
    f.owner.UpdateWindow();
    f.list.UpdateWindow();
    PumpMessages(50);
    // what the focus change leaves to be painted: exactly the two selected items
    f.list.SetFocus();
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    // GetUpdateRgn fills an existing region, which is why an empty one is created first.
    ASSERT_NE(::GetUpdateRgn(f.list.m_hWnd, pending, FALSE), ERROR);
    HRGN expected = CreateRectRgn(0, 0, 0, 0);
    for (int i : {1, 3}) {
        RECT r;
        f.list.GetItemRect(i, &r);
        HRGN one = CreateRectRgnIndirect(&r);
        CombineRgn(expected, expected, one, RGN_OR);
        DeleteObject(one);
    }
    // The regions must match exactly: repainting a third item, or just a part of a selected one,
    // fails.
    EXPECT_TRUE(EqualRgn(pending, expected));
    DeleteObject(pending);
    DeleteObject(expected);
    PumpMessages(50);
}

TEST(IconListBox, TheDropOutlineStaysUntilTheItemIsRepainted)
{
    ListFixture f(IIconListOwner::kLibraryView);
    OwnedIcons icons;
    for (const char16_t* n : {u"a", u"b"}) icons.icons.Add(Icon(n, {32}));
    for (int i = 0; i < 2; ++i) f.list.AddGroup(icons[i]);
    // New items come in selected; clearing that keeps the drawing of a selection out of the count.
    f.list.SendMessage(LB_SETSEL, FALSE, -1);
    // Brings the window up to date first, since the count reads the pixels that are really on it.
    f.list.UpdateWindow();
    RECT item;
    f.list.GetItemRect(1, &item);
    // the outline as the screen shows it (a printed copy would be painted anew)
    auto accentPixels = [&]() {
        HDC dc = ::GetDC(f.list.m_hWnd);
        const COLORREF a = ThemeColors.clrAccent;
        int count = 0;
        // Counts the item's pixels in the accent colour. The masks leave the three colour bytes,
        // so the top byte cannot spoil the comparison.
        for (int y = item.top; y < item.bottom; ++y)
            for (int x = item.left; x < item.right; ++x)
                if ((GetPixel(dc, x, y) & 0xFFFFFF) == (a & 0xFFFFFF)) ++count;
        ::ReleaseDC(f.list.m_hWnd, dc);
        return count;
    };
    const int before = accentPixels();
    f.list.HighlightDropItem(1, TRUE);
    // The outline is on the window at once, yet the list keeps no record of a highlighted item.
    // That is why the next repaint removes it.
    EXPECT_EQ(f.list.m_dropHighlight, -1);
    const int outlined = accentPixels();
    EXPECT_GT(outlined, before);
    // Invalidated without erasing the background, so the item's own drawing has to cover the
    // outline completely for the count to return to its first value.
    f.list.InvalidateRect(&item, FALSE);
    f.list.UpdateWindow();
    EXPECT_EQ(accentPixels(), before);
}
