// Numbered renaming: the names, the skipped numbers, the digits, the refusals and the stop at a
// failed move.
#include "tests/browser/filecmds/FileCmdsTestSupport.h"
#include "common/PathUtils.h"

using namespace filecmdstest;

namespace {

// Builds the list that RenameItemsNumbered takes, in the order given, which is also the order in
// which the numbers are handed out. With create set to false, only the list is made and the disk
// is left alone.
std::vector<RenameItem> FilesIn(const u16& folder, std::initializer_list<const char16_t*> names, bool create = true)
{
    std::vector<RenameItem> items;
    for (const char16_t* name : names) {
        const u16 path = folder + u"\\" + name;
        if (create) Touch(path);
        RenameItem item;
        item.path = path.c_str();
        item.name = name;
        items.push_back(item);
    }
    return items;
}

// Each name is followed by a bar, the last one too. The names come from the list and not from the
// disk, so tests that care about the files check those separately.
std::string Names(const std::vector<RenameItem>& items)
{
    std::string all;
    for (const RenameItem& item : items) all += item.name.ToUtf8() + "|";
    return all;
}

}  // namespace

// The number runs on through the list and does not start again for another extension. In the
// second case "c" becomes Icon04, although Icon01 without an extension would be free. An item
// without an extension gets no dot.
TEST(NumberedRename, NamesTakeTheNextFreeNumbersAndKeepLowerCaseExtensions)
{
    struct Case {
        const char* name;
        std::initializer_list<const char16_t*> items;
        std::initializer_list<const char16_t*> present;   // unselected files already there
        const char* expected;
    } cases[] = {
        {"free names", {u"a.png", u"b.PNG", u"c"}, {}, "Icon01.png|Icon02.png|Icon03|"},
        {"a taken name is skipped", {u"a.png", u"b.PNG", u"c"}, {u"Icon01.png"}, "Icon02.png|Icon03.png|Icon04|"},
        {"the items' own numbers are skipped", {u"Icon01.png", u"Icon02.png"}, {}, "Icon03.png|Icon04.png|"},
    };
    for (const Case& c : cases) {
        const u16 folder = FreshFolder(u"rename");
        for (const char16_t* name : c.present) Touch(folder + u"\\" + name);
        std::vector<RenameItem> items = FilesIn(folder, c.items);
        MessageRecorder boxes;
        // The spaces around the base must be trimmed, since the expected names start with "Icon"
        // and have no gap before the number.
        EXPECT_EQ(RenameItemsNumbered(folder.c_str(), items, u"  Icon ", TRUE), kRenameDone) << c.name;
        EXPECT_EQ(Names(items), c.expected) << c.name;
        // After a successful move the item's path must point to the new file, so this checks the
        // list and the disk together.
        for (const RenameItem& item : items) EXPECT_TRUE(FileExists(item.path)) << c.name << " " << item.path.ToUtf8();
        EXPECT_TRUE(boxes.texts.empty()) << boxes.Joined();
    }
}

TEST(NumberedRename, DigitsFollowTheCountAndZerosAreOptional)
{
    EXPECT_EQ(NumberedNameDigits(99), 2);
    EXPECT_EQ(NumberedNameDigits(100), 3);
    EXPECT_EQ(NumberedNameDigits(999), 3);
    EXPECT_EQ(NumberedNameDigits(1000), 4);
    EXPECT_EQ(NumberedNameDigits(10000), 5);
    EXPECT_EQ(FormatNumberedName(u"Icon", 7, 3, TRUE), CString(u"Icon007"));
    EXPECT_EQ(FormatNumberedName(u"Icon", 7, 3, FALSE), CString(u"Icon7"));
    // The digit count is a minimum width, so 1234 is not cut to two digits.
    EXPECT_EQ(FormatNumberedName(u"Icon", 1234, 2, TRUE), CString(u"Icon1234"));

    const u16 folder = FreshFolder(u"hundred");
    std::vector<RenameItem> items;
    for (int i = 0; i < 100; ++i) {
        // Two letters give every file its own name without a number: 0 gives "faa.ico" and 99
        // gives "fdv.ico", as 99 = 3 * 26 + 21.
        const u16 name = u"f" + std::u16string(1, u'a' + i / 26) + std::u16string(1, u'a' + i % 26) + u".ico";
        Touch(folder + u"\\" + name);
        items.push_back({(folder + u"\\" + name).c_str(), name.c_str(), FALSE});
    }
    EXPECT_EQ(RenameItemsNumbered(folder.c_str(), items, u"Icon", TRUE), kRenameDone);
    EXPECT_EQ(items.front().name, CString(u"Icon001.ico"));
    EXPECT_EQ(items.back().name, CString(u"Icon100.ico"));
    // Dropping one item leaves 99, which needs two digits instead of three; the next run turns the
    // zeros off as well.
    items.pop_back();
    // Takes the names from the paths that the first run updated, so the second run starts from the
    // files as they are now.
    for (RenameItem& item : items) item.name = GetFileNamePart(item.path);
    EXPECT_EQ(RenameItemsNumbered(folder.c_str(), items, u"x", FALSE), kRenameDone);
    EXPECT_EQ(items.front().name, CString(u"x1.ico"));   // 99 items, no zeros
}

TEST(NumberedRename, TheBaseIsTextNeverAFormat)
{
    const u16 folder = FreshFolder(u"format");
    Touch(folder + u"\\%d%s1.png");
    // With the base taken literally, number 1 gives the file just created, so 2 is the first free
    // one. If the percent signs were expanded, that file would not be matched.
    EXPECT_EQ(NextFreeNumberedName(folder.c_str(), u"%d%s", 2, FALSE, u"png", 0), 2);
    std::vector<RenameItem> items = FilesIn(folder, {u"a.png"});
    EXPECT_EQ(RenameItemsNumbered(folder.c_str(), items, u"%s%d%n", TRUE), kRenameDone);
    EXPECT_EQ(items[0].name, CString(u"%s%d%n01.png"));
}

TEST(NumberedRename, RefusalsRenameNothing)
{
    const u16 folder = FreshFolder(u"refuse");
    std::vector<RenameItem> items = FilesIn(folder, {u"a.png", u"b.png"});
    MessageRecorder boxes;
    // All the refusals use the same list, so a single rename by any of them would show in the
    // names checked at the end.
    for (LPCWSTR base : {u"", u"   ", u"x\\y", u"..", u"a:b", u"*"})
        EXPECT_EQ(RenameItemsNumbered(folder.c_str(), items, base, TRUE), kRenameBadBase) << CString(base).ToUtf8();
    EXPECT_TRUE(boxes.texts.empty());   // a beep only
    CreateDirectoryW((folder + u"\\sub").c_str(), nullptr);
    // One folder among the files is enough to refuse the whole batch before anything is moved.
    items.push_back({(folder + u"\\sub").c_str(), u"sub", TRUE});
    EXPECT_EQ(RenameItemsNumbered(folder.c_str(), items, u"Icon", TRUE), kRenameMixed);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], u"Unable to rename files and folders during the same operation.");
    EXPECT_EQ(Names(items), "a.png|b.png|sub|");
    EXPECT_TRUE(FileExists(folder + u"\\a.png"));
    EXPECT_TRUE(FileExists(folder + u"\\b.png"));
}

TEST(NumberedRename, FoldersAloneAreRenamed)
{
    const u16 folder = FreshFolder(u"folders");
    std::vector<RenameItem> items;
    for (const char16_t* name : {u"one", u"two"}) {
        CreateDirectoryW((folder + u"\\" + name).c_str(), nullptr);
        items.push_back({(folder + u"\\" + name).c_str(), name, TRUE});
    }
    // The trailing backslash checks that the folder path is accepted with one as well as without.
    EXPECT_EQ(RenameItemsNumbered((folder + u"\\").c_str(), items, u"Set", TRUE), kRenameDone);
    EXPECT_EQ(Names(items), "Set01|Set02|");
    EXPECT_TRUE(FolderExists((folder + u"\\Set02").c_str()));
}

TEST(NumberedRename, AFailedMoveStopsAndKeepsTheEarlierNames)
{
    const u16 folder = FreshFolder(u"stop");
    std::vector<RenameItem> items = FilesIn(folder, {u"a.png", u"b.png", u"c.png"});
    // Only the path is changed, so the move fails while the item keeps its listed name b.png.
    items[1].path = (folder + u"\\gone.png").c_str();   // vanished since it was listed
    MessageRecorder boxes;
    EXPECT_EQ(RenameItemsNumbered(folder.c_str(), items, u"Icon", TRUE), kRenameStopped);
    // The first item has moved and is not moved back, the second fails on its way to Icon02.png,
    // and the third is not tried.
    EXPECT_EQ(Names(items), "Icon01.png|b.png|c.png|");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], u"Unknown error while renaming to '" + folder + u"\\Icon02.png'. Aborting.");
    EXPECT_TRUE(FileExists(folder + u"\\Icon01.png"));
    EXPECT_TRUE(FileExists(folder + u"\\c.png"));
}
