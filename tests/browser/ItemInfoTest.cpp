// Item-information side files and the librarian's trash.
#include "tests/browser/BrowserTestSupport.h"
#include "browser/ItemInfo.h"
#include "common/PathUtils.h"
#include "common/ReplaceQuestion.h"
#include "common/TextFormats.h"
#include "ui/MessageBox.h"

namespace {

// Answers of the replace questions and the boxes shown.
int g_fileAnswer = 0, g_folderAnswer = 0;
bool g_cancel = false;
// Counts file and folder questions together, so 0 means that neither kind was asked.
int g_questions = 0;
std::vector<u16> g_boxes;

// Cancel is not a return value of its own: it is raised as a separate state while the function
// still returns the prepared answer. The cases combine it with answer 0.
int AnswerFile(LPCWSTR, LPCWSTR)
{
    ++g_questions;
    if (g_cancel) SetReplaceCancelled(TRUE);
    return g_fileAnswer;
}
int AnswerFolder(LPCWSTR, LPCWSTR)
{
    ++g_questions;
    if (g_cancel) SetReplaceCancelled(TRUE);
    return g_folderAnswer;
}
// Keeps the text for later checks and returns 1, the value of IDOK, so no real box waits for a
// click.
int RecordBox(LPCWSTR text, int)
{
    g_boxes.push_back(text);
    return 1;
}

// Installs the prepared answers for the length of a scope. The member initialisers swap the
// handlers in and keep the former ones, and the destructor puts those back, so a test that leaves
// early through an ASSERT still restores them.
struct Answers {
    AskReplaceHandler file = SetAskReplaceFileHandler(AnswerFile);
    AskReplaceHandler folder = SetAskReplaceFolderHandler(AnswerFolder);
    MessageBoxTestHook box = SetMessageBoxTestHook(RecordBox);
    Answers(int fileAnswer, int folderAnswer, bool cancel)
    {
        g_fileAnswer = fileAnswer;
        g_folderAnswer = folderAnswer;
        g_cancel = cancel;
        g_questions = 0;
        g_boxes.clear();
        // The cancel state outlives the question that raised it, and a leftover TRUE can make a
        // later restore fail. It is therefore cleared here and again in the destructor.
        SetReplaceCancelled(FALSE);
    }
    ~Answers()
    {
        SetAskReplaceFileHandler(file);
        SetAskReplaceFolderHandler(folder);
        SetMessageBoxTestHook(box);
        SetReplaceCancelled(FALSE);
    }
};

// The length comes from strlen, so the terminating zero is not written and Read gives back exactly
// the same text.
bool Write(const u16& path, const char* text) { return WriteFileBytes(path, text, strlen(text)); }

// A file that cannot be read gives "<missing>", which keeps it apart from an existing empty file.
std::string Read(const u16& path)
{
    std::vector<BYTE> b;
    if (!ReadFileBytes(path, b)) return "<missing>";
    return std::string(b.begin(), b.end());
}

// An element of the item at path, with its information.
void ElementFor(CExplorerElement& e, const u16& path, bool folder = false)
{
    // Only the path and the kind are assigned. The information fields keep what they hold until
    // the test fills them or LoadItemInfo reads them.
    e.m_strPath = path.c_str();
    e.m_nFlags = folder ? ELEMENT_FOLDER : ELEMENT_FILE;
}

// The trash entry the element went to, as the librarian lists it.
void TrashEntry(CExplorerElement& e, const ListEnvironment& env, const char16_t* name, bool folder = false)
{
    ElementFor(e, env.Trash() + u"\\" + name, folder);
}

}  // namespace

// The last dot of the name becomes an underscore and ".ii" is appended: a.b.c gives a.b_c.ii. A
// name without a dot just gets the ending, and a dot in a folder, as in My.Lib, is left alone.
TEST(ItemInfo, SideFileNames)
{
    const struct {
        const char16_t* path;
        const char16_t* side;
    } cases[] = {
        {u"C:\\Lib\\Blue.ico", u"C:\\Lib\\Blue_ico.ii"},     {u"C:\\Lib\\Arrows", u"C:\\Lib\\Arrows.ii"},
        {u"C:\\Lib\\a.b.c", u"C:\\Lib\\a.b_c.ii"},           {u"C:\\My.Lib\\Arrows", u"C:\\My.Lib\\Arrows.ii"},
        {u"T\\file0000002A.del", u"T\\file0000002A_del.ii"}, {u"Blue.ico", u"Blue_ico.ii"},
    };
    for (const auto& c : cases) EXPECT_EQ(u16(MakeItemInfoPath(c.path)), c.side) << Narrow(c.path);
}

TEST(ItemInfo, SaveAndLoadFollowTheSettingAndKeepTheOldFileOnFailure)
{
    ListEnvironment env;
    const u16 item = env.Item(u"Blue.ico");
    const u16 side = env.Item(u"Blue_ico.ii");
    CExplorerElement e;
    ElementFor(e, item);
    e.m_strDescription = u"blue";
    e.m_strKeywords = u"a,b";
    ASSERT_TRUE(e.SaveItemInfo());
    // A second element for the same path starts without the texts, so what it shows afterwards
    // came from the side file.
    CExplorerElement back;
    ElementFor(back, item);
    ASSERT_TRUE(back.LoadItemInfo());
    EXPECT_EQ(u16(back.m_strDescription), u"blue");
    EXPECT_EQ(u16(back.m_strKeywords), u"a,b");

    // setting off: nothing written, success reported
    AppSettings.librarianItemInformation = 0;
    e.m_strDescription = u"changed";
    EXPECT_TRUE(e.SaveItemInfo());
    // Loading does not follow the setting: it is still off here, and the earlier text is read all
    // the same.
    ASSERT_TRUE(back.LoadItemInfo());
    EXPECT_EQ(u16(back.m_strDescription), u"blue");
    AppSettings.librarianItemInformation = 1;

    // a write that cannot complete keeps the previous side file
    const std::string before = Read(side);
    // The handle shares reading only, so opening the side file for writing or replacing it is
    // refused until the handle is closed.
    HANDLE holder = CreateFileW(side.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // e still holds "changed", so even a partly completed write would show in the comparison with
    // the earlier bytes.
    EXPECT_FALSE(e.SaveItemInfo());
    CloseHandle(holder);
    EXPECT_EQ(Read(side), before);
    // Saving does not create a missing parent folder; it fails.
    EXPECT_FALSE(e.SaveItemInfoTo((env.items + u"\\no such folder\\x.ii").c_str()));

    // missing and damaged side files: FALSE, fields read before the damage keep their values
    CExplorerElement none;
    ElementFor(none, env.Item(u"Other.ico"));
    EXPECT_FALSE(none.LoadItemInfo());
    const std::string whole = Read(side);
    ASSERT_TRUE(WriteFileBytes(side, whole.data(), 8));   // folder and name, then the cut
    CExplorerElement cut;
    ElementFor(cut, item);
    // Set before loading, because the description lies behind the cut: its survival shows that a
    // load does not empty the fields first.
    cut.m_strDescription = u"kept";
    EXPECT_FALSE(cut.LoadItemInfo());
    EXPECT_EQ(u16(cut.m_strDescription), u"kept");
}

TEST(ItemInfo, TrashNamesTakeTheFirstFreeNumber)
{
    ListEnvironment env;
    EXPECT_EQ(u16(MakeTrashFileName()), u"file00000001");
    ASSERT_TRUE(Write(env.Trash() + u"\\file00000001.del", "f"));
    ASSERT_TRUE(CreateDirectoryW((env.Trash() + u"\\file00000002.del").c_str(), nullptr));
    // Both files and folders occupy a number: 1 is taken by a file and 2 by a folder, so 3 is the
    // first free one. The returned name has no ".del"; that is added to form the entry.
    EXPECT_EQ(u16(MakeTrashFileName()), u"file00000003");
    ASSERT_TRUE(Write(env.Trash() + u"\\file00000003.del", "f"));
    ASSERT_TRUE(DeleteFileW((env.Trash() + u"\\file00000001.del").c_str()));
    EXPECT_EQ(u16(MakeTrashFileName()), u"file00000001");   // a gap is reused
}

TEST(ItemInfo, MoveToTrashRecordsTheFormerPlaceAndTime)
{
    ListEnvironment env;
    AppSettings.librarianItemInformation = 0;   // the trash writes its side file anyway
    const u16 item = env.Item(u"Blue.ico");
    ASSERT_TRUE(Write(item, "icon"));
    CExplorerElement before;
    ElementFor(before, item);
    before.m_strAuthor = u"me";
    // SaveItemInfo writes nothing while the setting is off, so it is on just long enough to create
    // the side file and off again for the move.
    AppSettings.librarianItemInformation = 1;
    ASSERT_TRUE(before.SaveItemInfo());
    AppSettings.librarianItemInformation = 0;

    // This element is given no author, so the "me" found in the trash must come from the side file
    // written above.
    CExplorerElement e;
    ElementFor(e, item);
    SYSTEMTIME t0, t1;
    // The two readings enclose the move, so the recorded time can be checked as a range instead of
    // an exact value.
    GetLocalTime(&t0);
    ASSERT_TRUE(e.MoveToTrash());
    GetLocalTime(&t1);
    const u16 entry = env.Trash() + u"\\file00000001.del";
    EXPECT_EQ(Read(entry), "icon");
    EXPECT_FALSE(FileExists(item));
    EXPECT_FALSE(FileExists(env.Item(u"Blue_ico.ii")));

    CExplorerElement trashed;
    TrashEntry(trashed, env, u"file00000001.del");
    ASSERT_TRUE(trashed.LoadItemInfo());
    EXPECT_EQ(u16(trashed.m_strOrigFolder), env.items);
    EXPECT_EQ(u16(trashed.m_strOrigName), u"Blue.ico");
    EXPECT_EQ(u16(trashed.m_strAuthor), u"me");
    // the local time of the deletion, to the DOS time's two seconds
    auto dos = [](const SYSTEMTIME& st) {
        FILETIME ft;
        WORD d = 0, t = 0;
        SystemTimeToFileTime(&st, &ft);
        FileTimeToDosDateTime(&ft, &d, &t);
        // With the date in the high word, packed values compare in order of time. 10:30:20 packs
        // to 10 * 2048 + 30 * 32 + 10 = 21450, and a later day adds at least 65536, more than any
        // time of day.
        return (static_cast<uint32_t>(d) << 16) | t;
    };
    const uint32_t stamp = (trashed.m_dwDeletedDate << 16) | trashed.m_dwDeletedTime;
    EXPECT_GE(stamp, dos(t0));
    EXPECT_LE(stamp, dos(t1));

    // a failed move leaves everything as it was
    CExplorerElement missing;
    ElementFor(missing, env.Item(u"gone.ico"));
    EXPECT_FALSE(missing.MoveToTrash());
    // The former name is not left in the element when the move fails.
    EXPECT_TRUE(missing.m_strOrigName.IsEmpty());
}

TEST(ItemInfo, RestoreFileRecreatesFoldersAndAsksBeforeReplacing)
{
    ListEnvironment env;
    const u16 deep = env.items + u"\\a\\b";
    const u16 item = deep + u"\\Blue.ico";
    ASSERT_TRUE(CreateFolderPath((deep + u"\\").c_str()) || FolderExists(deep.c_str()));
    ASSERT_TRUE(Write(item, "icon"));
    CExplorerElement e;
    ElementFor(e, item);
    e.m_strDescription = u"blue";
    ASSERT_TRUE(e.MoveToTrash());
    // With the parent folders gone, the restore has to create both a and b before it can put the
    // file back.
    ASSERT_TRUE(DeleteFolderTree((env.items + u"\\a").c_str()));

    // The entry knows only its path in the trash; where to restore to has to come from its side
    // file.
    CExplorerElement entry;
    TrashEntry(entry, env, u"file00000001.del");
    {
        Answers answers(0, 0, false);
        EXPECT_TRUE(entry.RestoreFromTrash());
        // Nothing stands at the former place, so no question may be asked.
        EXPECT_EQ(g_questions, 0);
    }
    EXPECT_EQ(Read(item), "icon");
    EXPECT_FALSE(FileExists(env.Trash() + u"\\file00000001.del"));
    EXPECT_FALSE(FileExists(env.Trash() + u"\\file00000001_del.ii"));
    CExplorerElement restored;
    ElementFor(restored, item);
    ASSERT_TRUE(restored.LoadItemInfo());   // the side file came along, with the former place
    EXPECT_EQ(u16(restored.m_strDescription), u"blue");
    EXPECT_EQ(u16(restored.m_strOrigName), u"Blue.ico");

    // over an existing file: No and Cancel keep both and succeed; Yes replaces
    const struct {
        int answer;
        bool cancel;
        const char* left;
    } cases[] = {{0, false, "newer"}, {0, true, "newer"}, {1, false, "icon"}};
    for (const auto& c : cases) {
        // The trace numbers are 0 for No, 1 for Cancel and 10 for Yes.
        SCOPED_TRACE(c.answer * 10 + c.cancel);
        ASSERT_TRUE(Write(item, "icon"));
        CExplorerElement again;
        ElementFor(again, item);
        ASSERT_TRUE(again.MoveToTrash());
        // The new file takes the former place after the move, which is what makes the restore ask.
        ASSERT_TRUE(Write(item, "newer"));
        CExplorerElement trashed;
        TrashEntry(trashed, env, u"file00000001.del");
        // Created anew in each pass, which resets the question count; exactly one question is
        // expected per restore.
        Answers answers(c.answer, 0, c.cancel);
        EXPECT_TRUE(trashed.RestoreFromTrash());
        EXPECT_EQ(g_questions, 1);
        EXPECT_EQ(Read(item), c.left);
        EXPECT_EQ(FileExists(env.Trash() + u"\\file00000001.del"), c.answer == 0);
        // A refused entry stays in the trash and would push the next pass to file00000002, while
        // the test looks for file00000001.
        if (c.answer == 0) {
            CExplorerElement cleanup;
            TrashEntry(cleanup, env, u"file00000001.del");
            ASSERT_TRUE(cleanup.DeletePermanently());
        }
    }
}

TEST(ItemInfo, RestoreFolderAndTheCancelState)
{
    ListEnvironment env;
    const u16 folder = env.Item(u"Arrows");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(Write(folder + u"\\up.ico", "up"));
    CExplorerElement e;
    ElementFor(e, folder, true);
    ASSERT_TRUE(e.MoveToTrash());
    ASSERT_TRUE(FolderExists((env.Trash() + u"\\file00000001.del").c_str()));

    // the cancel state of an earlier question keeps the entry in the trash
    CExplorerElement entry;
    TrashEntry(entry, env, u"file00000001.del", true);
    {
        Answers answers(0, 0, false);
        // Has to follow the construction of answers, which clears the state. No folder stands in
        // the way yet, so the failure comes from this state alone.
        SetReplaceCancelled(TRUE);
        EXPECT_FALSE(entry.RestoreFromTrash());
        EXPECT_TRUE(FolderExists((env.Trash() + u"\\file00000001.del").c_str()));
    }
    // a folder in the way: No keeps both, Cancel answers FALSE, Yes replaces it
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // other.ico marks the folder in the way and up.ico the one in the trash, so the checks can
    // tell which of them is left.
    ASSERT_TRUE(Write(folder + u"\\other.ico", "other"));
    {
        Answers answers(0, 0, false);
        EXPECT_TRUE(entry.RestoreFromTrash());
        EXPECT_TRUE(FileExists(folder + u"\\other.ico"));
    }
    {
        Answers answers(0, 0, true);
        // A cancelled folder restore reports FALSE, whereas the same answer for a file reports
        // TRUE; callers cannot treat the two results alike.
        EXPECT_FALSE(entry.RestoreFromTrash());
        EXPECT_TRUE(FolderExists((env.Trash() + u"\\file00000001.del").c_str()));
    }
    {
        Answers answers(0, 1, false);
        // The same element serves for every attempt, since the refused ones left its entry in the
        // trash. Yes replaces the folder as a whole and does not merge: up.ico returns and
        // other.ico is gone.
        EXPECT_TRUE(entry.RestoreFromTrash());
        EXPECT_EQ(Read(folder + u"\\up.ico"), "up");
        EXPECT_FALSE(FileExists(folder + u"\\other.ico"));
        EXPECT_FALSE(FileExists(env.Trash() + u"\\file00000001_del.ii"));
    }
}

TEST(ItemInfo, RestoreRefusesCraftedPlacesAndReportsFailures)
{
    ListEnvironment env;
    const struct {
        const char* name;
        u16 folder;
        u16 file;
        bool folderEntry;
        // The string resource of the expected message: 55211 goes with the folder entries of the
        // table, 55212 with the file entries.
        UINT message;
    } cases[] = {
        {"relative folder", u"Lib\\Sub", u"x.ico", false, 55212},
        {"dot-dot part", env.items + u"\\..\\..", u"x.ico", false, 55212},
        {"dot part", env.items + u"\\.", u"x.ico", true, 55211},
        {"name with a separator", env.items, u"..\\x.ico", false, 55212},
        {"name with a colon", env.items, u"x.ico:stream", false, 55212},
        {"empty folder", u"", u"x.ico", true, 55211},
        {"a device path", u"\\\\?\\C:", u"x.ico", false, 55212},
        {"target folder blocked by a file", env.Item(u"blocker.txt") + u"\\sub", u"x.ico", false, 55212},
    };
    // A file stands where the last case needs a folder, so "sub" cannot be created beneath it.
    // That place is well formed and fails only because of what is on the disk.
    ASSERT_TRUE(Write(env.Item(u"blocker.txt"), "b"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const u16 entryPath = env.Trash() + u"\\file00000009.del";
        if (c.folderEntry) {
            ASSERT_TRUE(CreateDirectoryW(entryPath.c_str(), nullptr));
        }
        else ASSERT_TRUE(Write(entryPath, "payload"));
        // This element only serves to write a side file with the chosen place. The restore below
        // uses a separate element that has to read it back.
        CExplorerElement crafted;
        TrashEntry(crafted, env, u"file00000009.del", c.folderEntry);
        crafted.m_strOrigFolder = c.folder.c_str();
        crafted.m_strOrigName = c.file.c_str();
        ASSERT_TRUE(crafted.SaveItemInfoTo((env.Trash() + u"\\file00000009_del.ii").c_str()));

        CExplorerElement entry;
        TrashEntry(entry, env, u"file00000009.del", c.folderEntry);
        // Both answers are Yes, so a refusal cannot be the result of a declined replacement.
        Answers answers(1, 1, false);
        EXPECT_FALSE(entry.RestoreFromTrash());
        // An ASSERT, because the first box is read below and would not exist in an empty list.
        ASSERT_EQ(g_boxes.size(), 1u);
        CString format, expected;
        format.LoadString(c.message);
        // The message shows the recorded folder and name joined as they stand: Lib\Sub\x.ico for
        // the relative folder, and \x.ico for the empty one.
        expected.Format(format, (c.folder + u"\\" + c.file).c_str());
        EXPECT_EQ(g_boxes[0], u16(expected));
        EXPECT_TRUE(c.folderEntry ? FolderExists(entryPath.c_str()) : FileExists(entryPath));
        EXPECT_TRUE(FileExists(env.Trash() + u"\\file00000009_del.ii"));
        // The next pass may need the other kind of entry under the same name, so this one is
        // removed. The side file can stay, as the next save overwrites it.
        if (c.folderEntry) RemoveDirectoryW(entryPath.c_str());
        else DeleteFileW(entryPath.c_str());
    }
}

TEST(ItemInfo, DeletePermanentlyRemovesTheEntryAndItsSideFile)
{
    ListEnvironment env;
    const u16 folder = env.Trash() + u"\\file00000001.del";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // A folder with content inside the entry: RemoveDirectoryW alone would fail on it, so the
    // deletion has to work through the tree.
    ASSERT_TRUE(CreateDirectoryW((folder + u"\\deep").c_str(), nullptr));
    ASSERT_TRUE(Write(folder + u"\\deep\\a.ico", "a"));
    ASSERT_TRUE(Write(env.Trash() + u"\\file00000001_del.ii", "side"));
    ASSERT_TRUE(Write(env.Trash() + u"\\file00000002.del", "file"));
    ASSERT_TRUE(Write(env.Trash() + u"\\file00000002_del.ii", "side"));

    CExplorerElement folderEntry, fileEntry, missing;
    TrashEntry(folderEntry, env, u"file00000001.del", true);
    TrashEntry(fileEntry, env, u"file00000002.del");
    // Neither an entry nor a side file exists under number 3, so deleting it has to report FALSE.
    TrashEntry(missing, env, u"file00000003.del");
    EXPECT_TRUE(folderEntry.DeletePermanently());
    EXPECT_FALSE(FolderExists(folder.c_str()));
    EXPECT_FALSE(FileExists(env.Trash() + u"\\file00000001_del.ii"));
    EXPECT_TRUE(fileEntry.DeletePermanently());
    EXPECT_FALSE(FileExists(env.Trash() + u"\\file00000002.del"));
    EXPECT_FALSE(FileExists(env.Trash() + u"\\file00000002_del.ii"));
    EXPECT_FALSE(missing.DeletePermanently());
}
