// The program's recent-file list beside the framework's standard list.
#include "tests/support/TestSupport.h"
#include "fx/CmdUI.h"
#include "fx/Controls.h"
#include "fx/WinApp.h"
#include "shell/RecentFiles.h"

namespace {

// An application whose profile belongs to this process and that "opens" existing files.
class RecentApp : public CWinApp {
public:
    // The process id gives each running test process its own registry key, so two runs at once
    // cannot see each other's lists.
    RecentApp() : CWinApp(u"RecentTest")
    {
        company.Format(u"OrvantaRecent%lu", GetCurrentProcessId());
        SetRegistryKey(company);
    }
    // Removes the whole key that the constructor named, with every value the tests wrote below it.
    ~RecentApp() override { RegDeleteTreeW(HKEY_CURRENT_USER, (CString(u"Software\\") + company).GetString()); }
    // Records the path before looking at the disk, so a failed opening also shows up in opened.
    // The result is null for a file that is not there, which is how the recent list learns to drop
    // it.
    CDocument* OpenDocumentFile(LPCWSTR path) override
    {
        opened.push_back(path);
        // Only the address of this variable is used, as a non-null result. It is no document, so
        // nothing may be read through the pointer.
        static int document;
        return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES ? reinterpret_cast<CDocument*>(&document) : nullptr;
    }
    CString company;
    std::vector<u16> opened;
};

CString MakeFile(LPCWSTR name)
{
    CString path = CString(TestTempDir().c_str()) + u"\\" + name;
    WriteFileBytes(path.GetString(), "x", 1);
    return path;
}

}  // namespace

TEST(RecentFiles, TheProgramListTakesPathsBeforeTheStandardList)
{
    RecentApp app;
    // The standard list must exist before the checks below look through m_pRecentFileList.
    app.LoadStdProfileSettings(10);
    const CString a = MakeFile(u"recent_a.ico"), b = MakeFile(u"recent_b.ico");
    {
        // The inner scope ends the manager's life before the stored list is read below.
        CMruFileManager manager(&app);
        manager.AddList(CreateProgramRecentList());
        // The manager owns the list, so this reference must not be used after the scope.
        CRecentFileList2& list = *manager.m_lists[0];
        EXPECT_EQ(list.GetSize(), 20);
        EXPECT_EQ(list.m_nFirstCommand, 33900u);
        // The newest path goes to the front: after a and then b, entry 0 is b and entry 1 is a.
        AddToRecentFiles(app, manager, a);
        AddToRecentFiles(app, manager, b);
        EXPECT_EQ(list[0].ToUtf8(), b.ToUtf8());
        EXPECT_EQ(list[1].ToUtf8(), a.ToUtf8());
        EXPECT_TRUE((*app.m_pRecentFileList)[0].IsEmpty());

        // a list that takes icons only: other paths go on to the standard list
        CMruFileManager picky(&app);
        picky.AddList(new CRecentFileList2(
            34000, [](CRecentFileList2*, LPCWSTR path) -> BOOL { return CString(path).Right(4).CompareNoCase(u".ico") == 0; },
            0, u"Picky Recent", u"File%d", 4));
        // The last four characters are ".png", so the callback returns FALSE and the standard list
        // gets the path. Neither of these two files has to exist to be added.
        AddToRecentFiles(app, picky, u"C:\\x\\photo.png");
        AddToRecentFiles(app, picky, u"C:\\x\\icon.ico");
        EXPECT_EQ((*app.m_pRecentFileList)[0].ToUtf8(), "C:\\x\\photo.png");
        EXPECT_EQ((*picky.m_lists[0])[0].ToUtf8(), "C:\\x\\icon.ico");

        // commands: entry 0 is 33900; a deleted file leaves the list when opened
        ASSERT_TRUE(DeleteFileW(b));
        // The command counts as handled although the opening fails. Entry 0 was b, so a moves up
        // and the same command number then opens a.
        EXPECT_TRUE(manager.OnCmdMsg(33900, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(app.opened.back(), u16(b.GetString()));
        EXPECT_EQ(list[0].ToUtf8(), a.ToUtf8());
        EXPECT_TRUE(manager.OnCmdMsg(33900, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(list[0].ToUtf8(), a.ToUtf8());   // opened: it stays
        // Twenty entries from 33900 take the commands 33900 to 33919, so these two are the nearest
        // numbers outside.
        EXPECT_FALSE(manager.OnCmdMsg(33920, CN_COMMAND, nullptr, nullptr));
        EXPECT_FALSE(manager.OnCmdMsg(33899, CN_COMMAND, nullptr, nullptr));
    }
    // the manager's end writes the list
    EXPECT_EQ(app.GetProfileString(u"Quelvar Recent Files", u"File1").ToUtf8(), a.ToUtf8());
    // Nothing is added to this manager, so a can only come from the stored list.
    CMruFileManager again(&app);
    again.AddList(CreateProgramRecentList());
    EXPECT_EQ((*again.m_lists[0])[0].ToUtf8(), a.ToUtf8());
}

TEST(RecentFiles, TheListFillsAPopUpWhoseFirstItemItIs)
{
    RecentApp app;
    CMruFileManager manager(&app);
    manager.AddList(CreateProgramRecentList());
    manager.AddToRecentFileList(u"C:\\Icons\\one.ico");
    manager.AddToRecentFileList(u"C:\\Icons\\two.ico");
    CMenu bar, popup;
    bar.CreateMenu();
    popup.CreatePopupMenu();
    // A placeholder item that carries the list's first command; the update replaces it with the
    // entries.
    popup.AppendMenu(MF_STRING, 33900, u"Recent Files");
    bar.AppendMenu(MF_STRING, 100, u"&Open");
    // Detach hands the menu to the bar. Without it the popup object would destroy a menu that the
    // bar still uses.
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), u"&Recent");
    CMenu* sub = bar.GetSubMenu(1);
    ASSERT_NE(sub, nullptr);
    CCmdUI cmdUI;
    // The record describes item 1 of the bar and has m_pSubMenu set, so the update concerns the
    // pop-up and not a single item.
    cmdUI.m_nID = 33900;
    cmdUI.m_pMenu = &bar;
    cmdUI.m_nIndex = 1;
    cmdUI.m_nIndexMax = 2;
    cmdUI.m_pSubMenu = sub;
    EXPECT_TRUE(manager.OnCmdMsg(33900, CN_UPDATE_COMMAND_UI, &cmdUI, nullptr));
    // Two paths give two items with consecutive commands, and the placeholder is gone.
    EXPECT_EQ(sub->GetMenuItemCount(), 2u);
    EXPECT_EQ(sub->GetMenuItemID(0), 33900u);
    EXPECT_EQ(sub->GetMenuItemID(1), 33901u);
    CString text;
    sub->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text.Left(3).ToUtf8(), "&1 ");
    // the record points at the bar again
    EXPECT_EQ(cmdUI.m_pMenu, &bar);
    // A caller that walks the bar goes on with this same record, so the position and the count
    // must come back unchanged too. The bar still has two items because the entries went into the
    // pop-up.
    EXPECT_EQ(cmdUI.m_nIndex, 1u);
    EXPECT_EQ(cmdUI.m_nIndexMax, 2u);
    EXPECT_EQ(bar.GetMenuItemCount(), 2u);
    // another command is not the manager's to update
    EXPECT_FALSE(manager.OnCmdMsg(100, CN_UPDATE_COMMAND_UI, &cmdUI, nullptr));
}
