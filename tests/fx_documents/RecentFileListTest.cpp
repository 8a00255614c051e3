// The recent-file list: order and capacity, removal, its profile section, the shortened display
// names and the numbered menu items, and the application's standard list with its commands.
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "fx/fx.h"

namespace {

std::vector<u16> Names(CRecentFileList& list)
{
    std::vector<u16> v;
    for (int i = 0; i < list.GetSize(); i++) v.push_back(list[i].Str());
    return v;
}

// The items of a menu as "id:text" (separators "-").
std::vector<std::string> MenuItems(CMenu& menu)
{
    std::vector<std::string> v;
    for (UINT i = 0; i < menu.GetMenuItemCount(); i++) {
        UINT id = menu.GetMenuItemID(static_cast<int>(i));
        if (id == 0) {
            v.push_back("-");
            continue;
        }
        CString text;
        menu.GetMenuString(i, text, MF_BYPOSITION);
        v.push_back(std::to_string(id) + ":" + Narrow(text.Str()));
    }
    return v;
}

// A File menu: Open, the list's placeholder, a separator, Exit.
void MakeFileMenu(CMenu& menu, UINT firstId)
{
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_FILE_OPEN, u"&Open...");
    menu.AppendMenu(MF_STRING, firstId, u"Recent File");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_APP_EXIT, u"E&xit");
}

// Updates the menu the way a popup's update pass does, through the list alone.
void UpdateAt(CRecentFileList& list, CMenu& menu, UINT index)
{
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = index;
    state.m_nIndexMax = menu.GetMenuItemCount();
    state.m_nID = menu.GetMenuItemID(static_cast<int>(index));
    list.UpdateMenu(&state);
}

}  // namespace

TEST(FxRecentFileList, AddKeepsNewestFirstWithoutDuplicatesWithinCapacity)
{
    CRecentFileList list(0, u"Recent", u"File%d", 3);
    list.Add(u"C:\\a\\one.ico");
    list.Add(u"C:\\a\\two.ico");
    list.Add(u"C:\\a\\three.ico");
    EXPECT_EQ(Names(list), (std::vector<u16>{u"C:\\a\\three.ico", u"C:\\a\\two.ico", u"C:\\a\\one.ico"}));
    // the same file in other case moves up, it is not listed twice
    list.Add(u"c:\\A\\ONE.ico");
    EXPECT_EQ(Names(list), (std::vector<u16>{u"c:\\A\\ONE.ico", u"C:\\a\\three.ico", u"C:\\a\\two.ico"}));
    // a fourth file pushes the oldest out
    list.Add(u"C:\\a\\four.ico");
    EXPECT_EQ(Names(list), (std::vector<u16>{u"C:\\a\\four.ico", u"c:\\A\\ONE.ico", u"C:\\a\\three.ico"}));
    // empty paths are ignored; relative ones are kept in full
    list.Add(u"");
    list.Add(nullptr);
    EXPECT_EQ(list[0].Str(), u"C:\\a\\four.ico");
    WCHAR cur[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cur);
    list.Add(u"rel.ico");
    CString expect(cur);
    if (expect.Right(1) != u"\\") expect += u"\\";
    EXPECT_EQ(list[0].Str(), (expect + u"rel.ico").Str());

    // removal closes the gap; indices outside the list change nothing
    list.Remove(1);
    EXPECT_EQ(Names(list), (std::vector<u16>{(expect + u"rel.ico").Str(), u"c:\\A\\ONE.ico", u""}));
    list.Remove(-1);
    list.Remove(3);
    EXPECT_EQ(list[1].Str(), u"c:\\A\\ONE.ico");
    EXPECT_TRUE(list[7].IsEmpty());

    CRecentFileList none(0, u"Recent", u"File%d", 0);
    none.Add(u"C:\\x.ico");
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(FxRecentFileList, WritesAndReadsItsSectionWithoutStaleEntries)
{
    TestProfileApp profile(u"FxRecentApp");
    CWinApp& app = profile.app;
    {
        CRecentFileList list(0, u"Quelvar Recent Files", u"File%d", 4);
        list.Add(u"C:\\old.ico");
        list.Add(u"C:\\b.icl");
        list.Add(u"C:\\c.icns");
        list.WriteList();
        EXPECT_TRUE(app.GetProfileString(u"Quelvar Recent Files", u"File1") == u"C:\\c.icns");
        EXPECT_TRUE(app.GetProfileString(u"Quelvar Recent Files", u"File3") == u"C:\\old.ico");
        // a shorter list written again leaves no old entry behind
        list.Remove(2);
        list.WriteList();
        EXPECT_TRUE(app.GetProfileString(u"Quelvar Recent Files", u"File3", u"gone") == u"gone");
    }
    // entries beyond the capacity and holes are not read; empty ones are skipped
    app.WriteProfileString(u"Quelvar Recent Files", u"File2", u"");
    app.WriteProfileString(u"Quelvar Recent Files", u"File3", u"C:\\third.ico");
    app.WriteProfileString(u"Quelvar Recent Files", u"File4", u"C:\\fourth.ico");
    app.WriteProfileString(u"Quelvar Recent Files", u"File5", u"C:\\beyond.ico");
    CRecentFileList read(0, u"Quelvar Recent Files", u"File%d", 4);
    read.ReadList();
    EXPECT_EQ(Names(read), (std::vector<u16>{u"C:\\c.icns", u"C:\\third.ico", u"C:\\fourth.ico", u""}));

    // another entry format names the values differently
    CRecentFileList other(0, u"Other", u"Entry %02d", 2);
    other.Add(u"C:\\x.ico");
    other.WriteList();
    EXPECT_TRUE(app.GetProfileString(u"Other", u"Entry 01") == u"C:\\x.ico");
}

TEST(FxRecentFileList, DisplayNamesAreShortenedAroundTheRoot)
{
    struct Case {
        const char16_t* path;
        int max;
        BOOL atLeastName;
        const char16_t* shown;
    } cases[] = {
        {u"C:\\icons\\a.ico", 30, TRUE, u"C:\\icons\\a.ico"},                                   // fits
        {u"C:\\Users\\someone\\Documents\\Icons\\project\\app.ico", 30, TRUE, u"C:\\...\\Icons\\project\\app.ico"},
        {u"C:\\one\\two\\three\\four.ico", 20, TRUE, u"C:\\...\\four.ico"},
        {u"\\\\server\\share\\deep\\folder\\file.ico", 30, TRUE, u"\\\\server\\share\\...\\file.ico"},
        {u"C:\\x\\a-very-long-file-name-of-an-icon.ico", 20, TRUE, u"a-very-long-file-name-of-an-icon.ico"},
        {u"C:\\x\\a-very-long-file-name-of-an-icon.ico", 20, FALSE, u"a-very-long-file-nam"},
        {u"C:\\folder-name\\sub\\nineteen-chars.ico", 22, TRUE, u"nineteen-chars.ico"},   // root and "..." do not fit
        {u"C:\\some\\path.ico", 0, TRUE, u"C:\\some\\path.ico"},                          // no limit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRecentFileList::AbbreviateName(c.path, c.max, c.atLeastName).Str(), c.shown) << Narrow(c.path);
    }

    // a file of the current folder shows by its name; one of a sub-folder keeps its path
    CRecentFileList list(0, u"R", u"File%d", 3, 30);
    list.Add(u"D:\\work\\sub\\b.ico");
    list.Add(u"D:\\work\\a.ico");
    CString name;
    EXPECT_TRUE(list.GetDisplayName(name, 0, u"d:\\WORK\\", 8));
    EXPECT_EQ(name.Str(), u"a.ico");
    EXPECT_TRUE(list.GetDisplayName(name, 1, u"D:\\work\\", 8));
    EXPECT_EQ(name.Str(), u"D:\\work\\sub\\b.ico");
    EXPECT_FALSE(list.GetDisplayName(name, 2, u"D:\\work\\", 8));
}

TEST(FxRecentFileList, MenuItemsAreNumberedInPlaceAndThePlaceholderComesBack)
{
    struct Numbered {
        int n;
        const char16_t* name;
        const char16_t* text;
    } numbers[] = {
        {1, u"a.ico", u"&1 a.ico"}, {9, u"a.ico", u"&9 a.ico"}, {10, u"a.ico", u"1&0 a.ico"},
        {11, u"a.ico", u"11 a.ico"}, {20, u"a.ico", u"20 a.ico"}, {2, u"R&D.ico", u"&2 R&&D.ico"},
    };
    for (const Numbered& c : numbers) EXPECT_EQ(CRecentFileList::MenuText(c.n, c.name).Str(), c.text);

    const UINT first = 33900;
    CRecentFileList list(0, u"R", u"File%d", 20);
    list.m_nFirstCommandID = first;
    CMenu menu;
    MakeFileMenu(menu, first);

    // empty: the placeholder stays, disabled
    UpdateAt(list, menu, 1);
    EXPECT_EQ(MenuItems(menu), (std::vector<std::string>{"57601:&Open...", "33900:Recent File", "-", "57665:E&xit"}));
    EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);

    for (int i = 11; i >= 1; i--) {
        CString path;
        path.Format(u"E:\\f%d.ico", i);
        list.Add(path);
    }
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = 1;
    state.m_nIndexMax = menu.GetMenuItemCount();
    state.m_nID = first;
    list.UpdateMenu(&state);
    std::vector<std::string> items = MenuItems(menu);
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items[0], "57601:&Open...");
    EXPECT_EQ(items[1], "33900:&1 E:\\f1.ico");
    EXPECT_EQ(items[10], "33909:1&0 E:\\f10.ico");
    EXPECT_EQ(items[11], "33910:11 E:\\f11.ico");
    EXPECT_EQ(items[12], "-");
    EXPECT_FALSE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);
    // the update pass goes on after the last entry
    EXPECT_EQ(state.m_nIndex, 11u);
    EXPECT_EQ(state.m_nIndexMax, 14u);

    // updated again (from any of its items) it replaces its items instead of adding more
    list.Remove(0);
    UpdateAt(list, menu, 5);
    items = MenuItems(menu);
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[1], "33900:&1 E:\\f2.ico");
    EXPECT_EQ(items[10], "33909:1&0 E:\\f11.ico");

    // emptied: the placeholder comes back with its own text
    for (int i = 0; i < 20; i++) list.Remove(0);
    UpdateAt(list, menu, 1);
    EXPECT_EQ(MenuItems(menu), (std::vector<std::string>{"57601:&Open...", "33900:Recent File", "-", "57665:E&xit"}));
    EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);

    // an offset moves the numbers, not the command ids
    CRecentFileList offset(4, u"R", u"File%d", 4);
    offset.Add(u"E:\\x.ico");
    CMenu menu2;
    MakeFileMenu(menu2, ID_FILE_MRU_FIRST);
    UpdateAt(offset, menu2, 1);
    EXPECT_EQ(MenuItems(menu2)[1], "57616:&5 E:\\x.ico");
}

namespace {

// An application that records what its recent-file commands open; "missing" paths fail.
class RecentApp : public CWinApp {
public:
    explicit RecentApp(LPCWSTR name) : CWinApp(name) {}
    std::vector<u16> opened;
    CDocument* OpenDocumentFile(LPCWSTR path) override
    {
        opened.push_back(path);
        return CString(path).Find(u"missing") >= 0 ? nullptr : reinterpret_cast<CDocument*>(this);
    }
};

}  // namespace

TEST(FxRecentFileList, TheApplicationsStandardListLoadsOpensAndDropsFailures)
{
    RecentApp app(u"FxRecentStd");
    CString company;
    company.Format(u"OrvantaRecentStd%lu", GetCurrentProcessId());
    app.SetRegistryKey(company);
    app.WriteProfileString(u"Recent File List", u"File1", u"C:\\missing.ico");
    app.WriteProfileString(u"Recent File List", u"File2", u"C:\\there.ico");
    app.WriteProfileInt(u"Settings", u"PreviewPages", 2);

    app.LoadStdProfileSettings(10);
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    EXPECT_EQ(app.m_pRecentFileList->GetSize(), 10);
    EXPECT_EQ(app.m_nNumPreviewPages, 2u);
    EXPECT_EQ((*app.m_pRecentFileList)[1].Str(), u"C:\\there.ico");

    // the second entry's command opens it and keeps it; the first one fails and leaves
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FIRST + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FIRST, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(app.opened, (std::vector<u16>{u"C:\\there.ico", u"C:\\missing.ico"}));
    EXPECT_EQ((*app.m_pRecentFileList)[0].Str(), u"C:\\there.ico");
    EXPECT_TRUE((*app.m_pRecentFileList)[1].IsEmpty());
    // a command past the entries is not handled
    EXPECT_FALSE(app.OnCmdMsg(ID_FILE_MRU_FIRST + 5, CN_COMMAND, nullptr, nullptr));

    // the menu update reaches the list through the application's routing
    app.AddToRecentFileList(u"C:\\new.ico");
    CMenu menu;
    MakeFileMenu(menu, ID_FILE_MRU_FIRST);
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = 1;
    state.m_nIndexMax = menu.GetMenuItemCount();
    state.m_nID = ID_FILE_MRU_FIRST;
    state.DoUpdate(&app, TRUE);
    EXPECT_EQ(MenuItems(menu)[2], "57617:&2 C:\\there.ico");

    // leaving the application writes the list back
    app.ExitInstance();
    EXPECT_TRUE(app.GetProfileString(u"Recent File List", u"File1") == u"C:\\new.ico");
    EXPECT_TRUE(app.GetProfileString(u"Recent File List", u"File3", u"none") == u"none");

    // no list at all with 0 entries
    app.LoadStdProfileSettings(0);
    EXPECT_EQ(app.m_pRecentFileList, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, (CString(u"Software\\") + company).GetString());
}
