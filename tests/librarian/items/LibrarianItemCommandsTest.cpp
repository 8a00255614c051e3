// The Librarian's commands on the items of its right pane, run on the real bar: numbered
// renames, delete, the clipboard, opening, properties, import and export.
#include "tests/librarian/items/LibItemsTestSupport.h"
#include "browser/FileClipboard.h"
#include "iconlib/IconLibraryFile.h"
#include "image/codecs/PngFile.h"
#include "librarian/LibrarianTrashDialogs.h"
#include "shell/dialogs/IconDialogs.h"
#include "shell/dialogs/RenameSelectDialogs.h"
#include "browser/ItemPropertySheet.h"
#include "tests/iconmodel/IconTestImages.h"

using namespace libitems;

namespace {

// Answers the rename dialogs with a name and the add-zeros choice.
std::function<INT_PTR(CDialog&)> RenameAnswer(LPCWSTR name, BOOL zeros)
{
    // The name is copied into a CString because the returned function runs later, when the dialog
    // comes up, and must not depend on the caller's pointer.
    CString typed = name;
    // One answer serves both rename dialogs: the type of the dialog that comes up picks the
    // branch, and a dialog of another kind is cancelled, so an unexpected question shows up as a
    // rename that did not happen.
    return [typed, zeros](CDialog& d) -> INT_PTR {
        if (auto* several = dynamic_cast<CDialRenameIcons*>(&d)) {
            // Checks the name the dialog for several items proposes before the typed one replaces
            // it.
            EXPECT_EQ(several->m_name, CString(u"Icon"));
            several->m_name = typed;
            several->m_addZeros = zeros;
            return IDOK;
        }
        if (auto* one = dynamic_cast<CDialRenameIcon*>(&d)) {
            // The dialog for a single item gets no add-zeros choice, so zeros has no effect here.
            one->m_name = typed;
            return IDOK;
        }
        return IDCANCEL;
    };
}

// The names come in list order, so a comparison also checks the positions of the icons.
std::vector<std::u16string> IconNames(CIconListBox& list)
{
    std::vector<std::u16string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetGroup(i)->m_strName.GetString());
    return names;
}

// Reads a zero-terminated UTF-16 block, which suits both CF_UNICODETEXT and the file list format.
// An empty result can mean that the clipboard did not open, that the format is absent or that the
// text is empty.
std::u16string ClipboardText(UINT format)
{
    std::u16string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HGLOBAL block = GetClipboardData(format)) {
        if (auto* data = static_cast<const char16_t*>(GlobalLock(block))) {
            // The text is copied while the block is locked. The block belongs to the clipboard, so
            // it is unlocked but not freed.
            text = data;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

// Puts a raw file list on the clipboard. The text is the paths joined by "/" with an operation
// mark at the end, for example "path1/path2/COP".
void PutFileList(const std::u16string& text)
{
    // ASSERT_TRUE leaves only this helper when it fails; the calling test runs on with the
    // clipboard as it was.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Sizes are in bytes and include the closing zero: "/COP" needs (4 + 1) * 2 = 10.
    // SetClipboardData wants a movable block.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
    memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * 2);
    GlobalUnlock(block);
    // Once this succeeds the system owns the block, so it must not be freed here.
    SetClipboardData(FileListClipboardFormat(), block);
    CloseClipboard();
}

// Saves an information file for path, under the name MakeItemInfoPath derives from it. The item
// itself need not be touched.
void WriteInfo(const CString& path, LPCWSTR author, LPCWSTR keywords, LPCWSTR description)
{
    CExplorerElement e;
    e.m_strPath = path;
    e.m_strAuthor = author;
    e.m_strKeywords = keywords;
    e.m_strDescription = description;
    ASSERT_TRUE(e.SaveItemInfoTo(MakeItemInfoPath(path)));
}

// Loads into a fresh element, so the values come from the disk and not from what the list holds.
// The result of the load is not checked; a missing file shows only in the fields the caller
// compares.
CExplorerElement ReadInfo(const CString& path)
{
    CExplorerElement e;
    e.m_strPath = path;
    e.LoadItemInfo();
    return e;
}

void WritePng(const CString& path, int width, int height)
{
    // Opaque pixels whose low byte grows by 9 per column. At the widest picture used here, 12
    // pixels, the last column has 11 * 9 = 99, so the value stays within one byte.
    HGLOBAL dib = MakeDib32(width, height, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x * 9); });
    WritePngFile(dib, 96, path.GetString());
    // Writing the file leaves the picture with the caller, which has to free it.
    GlobalFree(dib);
}

// A library of count unnamed copies of a corpus icon.
void WriteUnnamedLibrary(const CString& path, int count)
{
    CObArray icons;
    // Each read appends to the same array, so count rounds over the same file give count separate
    // icon objects.
    for (int i = 0; i < count; ++i)
        ReadLibraryFileIcons(CorpusPath(u"ico/python-pillow_Pillow__hopper.ico").c_str(), icons);
    // The names are emptied before writing so that an import has to make up names for the icons.
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) static_cast<CIconGroup*>(icons.GetAt(i))->m_strName.Empty();
    ASSERT_EQ(WriteIconLibraryFile(path, icons, FALSE), kLibraryWritten);
    // CObArray holds plain pointers and deletes nothing, so the icons are freed one by one.
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
}

}  // namespace

// ------------------------------------------------------------------------------ rename

TEST(LibrarianItemCommands, NumberedRenameSkipsNamesInUseAndCarriesItemInformation)
{
    BarWindow w(u"items_rename");
    w.lib.Folder(u"F");
    // The two files to rename already occupy the numbers 1 and 2 of the name they are about to
    // get. Names in use are passed over even when they belong to the selection itself, so the
    // numbering starts at 3.
    w.lib.File(u"F\\Icon01.png");
    w.lib.File(u"F\\Icon02.PNG");
    WriteInfo(w.lib.Path(u"F\\Icon01.png"), u"Ann", u"", u"");
    ASSERT_TRUE(w.Make());
    w.ShowFolder(u"F");
    w.SelectAll();
    // The spaces around the typed name are dropped: the expected names begin with "Icon" directly.
    w.Log().dialog = RenameAnswer(u"  Icon ", TRUE);
    EXPECT_TRUE(w.Enabled(33125));
    w.Run(33125);
    // The second file had the extension in capitals and is expected with a small one.
    EXPECT_EQ(w.Files(u"F"), (std::vector<std::u16string>{u"Icon03.png", u"Icon04.png"}));
    // the information file went along with its file
    EXPECT_EQ(ReadInfo(w.lib.Path(u"F\\Icon03.png")).m_strAuthor, CString(u"Ann"));
    // The information file of Icon01.png is Icon01_png.ii: the dot becomes an underscore and ".ii"
    // is added. The old one must be gone, not merely copied.
    EXPECT_FALSE(w.Exists(u"F\\Icon01_png.ii"));
    // The choice made in the dialog is kept in the settings.
    EXPECT_EQ(AppSettings.renameAddZeros, 1);
    // the list's items follow
    EXPECT_GE(w.Index(u"Icon03.png"), 0);
    EXPECT_GE(w.Index(u"Icon04.png"), 0);
    EXPECT_EQ(w.Index(u"Icon01.png"), -1);
}

TEST(LibrarianItemCommands, NumberedRenameUsesMoreDigitsFromAHundredItems)
{
    // The two counts lie on either side of the limit: 99 items are numbered with two digits, 01 to
    // 99, and 100 items with three, 001 to 100.
    for (int count : {99, 100}) {
        BarWindow w(u"items_rename_digits");
        w.lib.Folder(u"F");
        for (int i = 0; i < count; ++i) {
            CString name;
            // None of the old names begins with "Icon", so no number is taken and the numbering
            // starts at 1.
            name.Format(u"F\\pic%03d.png", i);
            w.lib.File(name);
        }
        ASSERT_TRUE(w.Make());
        w.ShowFolder(u"F");
        w.SelectAll();
        w.Log().dialog = RenameAnswer(u"Icon", TRUE);
        w.Run(33125);
        const std::vector<std::u16string> names = w.Files(u"F");
        ASSERT_EQ(names.size(), static_cast<size_t>(count));
        // With leading zeros the order by name is also the order by number, so the first and last
        // names are enough to show the width and the range.
        EXPECT_EQ(names.front(), count == 99 ? u"Icon01.png" : u"Icon001.png");
        EXPECT_EQ(names.back(), count == 99 ? u"Icon99.png" : u"Icon100.png");
    }
}

TEST(LibrarianItemCommands, NumberedRenameRefusalsAndFailures)
{
    BarWindow w(u"items_rename_fail");
    w.lib.Folder(u"F");
    w.lib.Folder(u"F\\sub");
    w.lib.File(u"F\\a.png");
    w.lib.File(u"F\\b.png");
    w.lib.File(u"F\\c.png");
    ASSERT_TRUE(w.Make());
    w.ShowFolder(u"F");

    // files and folders together: refused before anything is asked
    w.Select({u"a.png", u"sub"});
    w.Run(33125);
    // No dialog was run, which shows that the mixed selection is checked before the name is asked
    // for.
    EXPECT_EQ(w.Log().dialogsRun, 0);
    ASSERT_EQ(w.Log().boxes.size(), 1u);
    EXPECT_EQ(w.Log().boxes[0], u"Unable to rename files and folders during the same operation.");

    // an empty name only beeps; a name with a separator is refused the same way
    for (LPCWSTR typed : {u"   ", u"..\\x"}) {
        w.Select({u"a.png", u"b.png"});
        // Three spaces are empty once trimmed, and "..\\x" would lead out of the folder. In both
        // cases all the names must stay as they were.
        w.Log().dialog = RenameAnswer(typed, TRUE);
        w.Run(33125);
        EXPECT_EQ(w.Files(u"F"), (std::vector<std::u16string>{u"a.png", u"b.png", u"c.png", u"sub"}));
    }

    // a "%" typed stays text
    w.Select({u"a.png", u"b.png"});
    // If the typed name were used as a format string, "%d" would take up the number. As plain text
    // it gives "x%d1.png" and "x%d2.png", and without the zeros choice the numbers have one digit.
    w.Log().dialog = RenameAnswer(u"x%d", FALSE);
    w.Run(33125);
    EXPECT_EQ(w.Files(u"F"), (std::vector<std::u16string>{u"c.png", u"sub", u"x%d1.png", u"x%d2.png"}));

    // a rename that fails: 55915 with the target, the items before keep their new names
    w.ShowFolder(u"F");
    w.Select({u"c.png", u"x%d1.png", u"x%d2.png"});
    // The file is deleted on disk while its item is still selected in the list, so the second of
    // the three renames has no source and fails.
    DeleteFileW(w.lib.Path(u"F\\x%d1.png"));
    w.Log().boxes.clear();
    w.Log().dialog = RenameAnswer(u"N", FALSE);
    w.Run(33125);
    ASSERT_EQ(w.Log().boxes.size(), 1u);
    EXPECT_EQ(w.Log().boxes[0], u"Unknown error while renaming to '" + std::u16string(w.lib.Path(u"F\\N2.png").GetString()) +
                                    u"'. Aborting.");
    // c.png had already become N1.png and keeps that name. The failure at N2.png ends the run, so
    // the third file is not tried and stays x%d2.png.
    EXPECT_EQ(w.Files(u"F"), (std::vector<std::u16string>{u"N1.png", u"sub", u"x%d2.png"}));
    // the folder watch, stopped for the renames, runs again
    EXPECT_TRUE(w.B().m_watchThread != nullptr);
}

TEST(LibrarianItemCommands, RenamingIconsNamesThemDirectly)
{
    BarWindow w(u"items_rename_icons");
    w.lib.File(u"Stars.icl");
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    // The library is shown with icons given by the test, so the names checked below are those of
    // the icons in the list.
    w.ShowLibrary(u"Stars.icl", {u"a", u"b", u"c"});
    b.m_iconList.SetSel(0, TRUE);
    b.m_iconList.SetSel(2, TRUE);
    w.Log().dialog = RenameAnswer(u"  Star%s", TRUE);
    w.Run(33125);
    // The numbers count the selected icons and not the positions in the list: positions 0 and 2
    // get 01 and 02. The spaces in front are dropped and "%s" stays text.
    EXPECT_EQ(IconNames(b.m_iconList), (std::vector<std::u16string>{u"Star%s01", u"b", u"Star%s02"}));
    // Renaming icons marks the open library as modified.
    EXPECT_TRUE(b.m_libraryModified);
    // an empty name empties the names
    w.Log().dialog = RenameAnswer(u"", TRUE);
    // The same two icons are still selected, so the command works on them again.
    w.Run(33125);
    // An empty name is allowed for icons, unlike for files, and no number is added to it.
    EXPECT_EQ(IconNames(b.m_iconList), (std::vector<std::u16string>{u"", u"b", u""}));
    // one icon: exactly the typed text
    b.m_iconList.SelectAllItems(FALSE);
    b.m_iconList.SetSel(1, TRUE);
    w.Log().dialog = RenameAnswer(u" Comet ", TRUE);
    w.Run(33125);
    // With a single icon the spaces at both ends stay, while the numbered rename above trims them.
    EXPECT_EQ(IconNames(b.m_iconList)[1], u" Comet ");
}

// ------------------------------------------------------------------------------ delete

TEST(LibrarianItemCommands, DeleteMovesEverySelectedItemToTheTrash)
{
    BarWindow w(u"items_delete");
    w.lib.Folder(u"F");
    for (LPCWSTR name : {u"F\\a.png", u"F\\b.png", u"F\\c.png", u"F\\d.png"}) w.lib.File(name);
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    w.ShowFolder(u"F");
    w.Select({u"a.png", u"c.png"});
    EXPECT_TRUE(w.Enabled(32842));
    w.Run(32842);
    EXPECT_EQ(w.Files(u"F"), (std::vector<std::u16string>{u"b.png", u"d.png"}));
    // Each deleted file becomes an entry of its own, numbered with eight digits in the order of
    // deletion.
    EXPECT_TRUE(w.Exists(u"Deleted Items\\file00000001.del"));
    EXPECT_TRUE(w.Exists(u"Deleted Items\\file00000002.del"));
    EXPECT_EQ(b.m_fileList.GetItemCount(), 2);
    // the item now at the first deleted position is selected
    EXPECT_EQ(b.m_fileList.GetNextItem(-1, LVNI_SELECTED), 0);
    // One notice covers the whole command, not one per file.
    EXPECT_EQ(w.Log().notices, 1);
    // The entry's name says nothing about the file, so the original name is kept in the entry's
    // information file.
    EXPECT_EQ(ReadInfo(w.lib.Path(u"Deleted Items\\file00000001.del")).m_strOrigName, CString(u"a.png"));

    // what cannot go to the trash stays listed and is named in one message; no notice
    LibrarianRoot::RemoveTree(w.lib.Path(u"Deleted Items"));
    w.SelectAll();
    w.Run(32842);
    EXPECT_EQ(b.m_fileList.GetItemCount(), 2);
    // The count is still that of the first delete.
    EXPECT_EQ(w.Log().notices, 1);
    ASSERT_EQ(w.Log().boxes.size(), 1u);
    EXPECT_NE(w.Log().boxes[0].find(w.lib.Path(u"F\\b.png").GetString()), std::u16string::npos) << Narrow(w.Log().boxes[0]);
    EXPECT_NE(w.Log().boxes[0].find(w.lib.Path(u"F\\d.png").GetString()), std::u16string::npos);
}

TEST(LibrarianItemCommands, DeleteInTheTrashPurgesAfterTheQuestion)
{
    BarWindow w(u"items_purge");
    ASSERT_TRUE(w.Make());
    // One entry is a folder with a file in it and the other a plain file, each with its
    // information file, so the purge has to handle both kinds.
    w.lib.Folder(u"Deleted Items\\file00000001.del");
    w.lib.File(u"Deleted Items\\file00000001.del\\x.png");
    w.lib.File(u"Deleted Items\\file00000001_del.ii");
    w.lib.File(u"Deleted Items\\file00000002.del");
    w.lib.File(u"Deleted Items\\file00000002_del.ii");
    w.ShowFolder(u"Deleted Items");
    w.SelectAll();
    int asked = 0;
    // The purge question is cancelled the first time and accepted after that. Other dialogs are
    // cancelled without being counted, so asked counts this question alone.
    w.Log().dialog = [&](CDialog& d) -> INT_PTR {
        if (!dynamic_cast<CDialAskToPurgeFiles*>(&d)) return IDCANCEL;
        return ++asked == 1 ? IDCANCEL : IDOK;
    };
    w.Run(32842);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w.Exists(u"Deleted Items\\file00000002.del"));
    w.Run(32842);
    // The folder entry goes with its contents and both information files go too. Only desktop.ini,
    // which is no entry, remains.
    EXPECT_EQ(w.Names(u"Deleted Items"), (std::vector<std::u16string>{u"desktop.ini"}));
}

TEST(LibrarianItemCommands, DeletingIconsAsksAndSelectsTheNextIcon)
{
    BarWindow w(u"items_delete_icons");
    w.lib.File(u"Stars.icl");
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    w.ShowLibrary(u"Stars.icl", {u"a", u"b", u"c", u"d"});
    b.m_iconList.SetSel(1, TRUE);
    b.m_iconList.SetSel(3, TRUE);
    // The delete question is cancelled and any other dialog accepted, so asking the wrong question
    // would not pass for a refusal. The second answer below is the reverse.
    w.Log().dialog = [](CDialog& d) -> INT_PTR { return dynamic_cast<CDialDeleteIcons*>(&d) ? IDCANCEL : IDOK; };
    w.Run(32842);
    EXPECT_EQ(b.m_iconList.GetCount(), 4);
    EXPECT_FALSE(b.m_libraryModified);
    w.Log().dialog = [](CDialog& d) -> INT_PTR { return dynamic_cast<CDialDeleteIcons*>(&d) ? IDOK : IDCANCEL; };
    w.Run(32842);
    EXPECT_EQ(IconNames(b.m_iconList), (std::vector<std::u16string>{u"a", u"c"}));
    // Icons 1 and 3 of four are gone. The selection is at 1, the position of the first deleted
    // icon, which "c" now holds.
    EXPECT_EQ(b.m_iconList.GetSelectedIndexes(), (std::vector<int>{1}));
    EXPECT_TRUE(b.m_libraryModified);
}

// ------------------------------------------------------------------------------ clipboard

TEST(LibrarianItemCommands, CopyPathnameCopyAndCutPutTheSelectedFiles)
{
    BarWindow w(u"items_copy");
    w.lib.Folder(u"F");
    w.lib.Folder(u"F\\sub");
    w.lib.File(u"F\\b.ico");
    // A real picture, because the copy below is also expected to offer a bitmap.
    WritePng(w.lib.Path(u"F\\a.png"), 8, 6);
    ASSERT_TRUE(w.Make());
    w.ShowFolder(u"F");
    const std::u16string a = w.lib.Path(u"F\\a.png").GetString(), bIco = w.lib.Path(u"F\\b.ico").GetString();

    w.Select({u"a.png"});
    w.Run(33380);
    // A single path is put without a line break; with several, each path ends in one, the last
    // included.
    EXPECT_EQ(ClipboardText(CF_UNICODETEXT), a);
    w.Select({u"a.png", u"b.ico"});
    w.Run(33380);
    EXPECT_EQ(ClipboardText(CF_UNICODETEXT), a + u"\r\n" + bIco + u"\r\n");

    w.Run(32834);
    // A "/" cannot occur in a Windows path name, so it can separate the paths. The last four units
    // tell a copy from a cut.
    EXPECT_EQ(ClipboardText(FileListClipboardFormat()), a + u"/" + bIco + u"/COP");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_PALETTE));   // a true-colour picture
    w.Run(32837);
    EXPECT_EQ(ClipboardText(FileListClipboardFormat()), a + u"/" + bIco + u"/CUT");

    // a folder among the items: the commands are off and do nothing
    w.Select({u"a.png", u"sub"});
    EXPECT_FALSE(w.Enabled(32834));
    // The command is run although it is disabled, to show that it checks the selection itself. The
    // list of the earlier cut must still be there.
    w.Run(32834);
    EXPECT_EQ(ClipboardText(FileListClipboardFormat()), a + u"/" + bIco + u"/CUT");
    // in the trash too
    w.ShowFolder(u"Deleted Items");
    EXPECT_FALSE(w.Enabled(33380));
}

TEST(LibrarianItemCommands, PasteBringsItemInformationOnlyFromTheLibrarian)
{
    BarWindow w(u"items_paste");
    w.lib.Folder(u"From");
    w.lib.Folder(u"To");
    w.lib.File(u"From\\a.png");
    // Both sources have an information file beside them, but only this one lies in the Librarian.
    w.lib.File(u"From\\a_png.ii", "info");
    w.lib.File(u"From\\c.png");
    const CString outside = CString(TestTempDir().c_str()) + u"\\items_paste_outside";
    // Removes what an interrupted earlier run may have left, so the folder starts empty.
    libtest::LibrarianRoot::RemoveTree(outside);
    CreateDirectoryW(outside, nullptr);
    WriteFileBytes((outside + u"\\b.png").GetString(), "x", 1);
    WriteFileBytes((outside + u"\\b_png.ii").GetString(), "i", 1);
    ASSERT_TRUE(w.Make());
    w.ShowFolder(u"To");

    // One list mixes a file of the Librarian with one from outside, so a single paste has to
    // decide for each file whether its information comes along.
    PutFileList(std::u16string(w.lib.Path(u"From\\a.png").GetString()) + u"/" + (outside + u"\\b.png").GetString() + u"/COP");
    EXPECT_TRUE(w.Enabled(33066));
    w.Run(33066);
    // a_png.ii came with its file and b_png.ii did not, though it lay right beside b.png.
    EXPECT_EQ(w.Names(u"To"), (std::vector<std::u16string>{u"a.png", u"a_png.ii", u"b.png"}));
    EXPECT_TRUE(w.Exists(u"From\\a.png"));

    // a list marked "cut" in any case is a move, and the clipboard is emptied after it
    PutFileList(std::u16string(w.lib.Path(u"From\\c.png").GetString()) + u"/cut");
    w.Run(33066);
    EXPECT_TRUE(w.Exists(u"To\\c.png"));
    EXPECT_FALSE(w.Exists(u"From\\c.png"));
    // After the move the path in the list no longer exists, so the list must not stay for another
    // paste.
    EXPECT_FALSE(ClipboardHasFileList());

    // four units or fewer: nothing
    PutFileList(u"/COP");
    w.Run(33066);
    // The four names are a.png with its information file, b.png and c.png; the last paste added
    // nothing.
    EXPECT_EQ(w.Names(u"To").size(), 4u);
    libtest::LibrarianRoot::RemoveTree(outside);
}

// ------------------------------------------------------------------------------ opening

TEST(LibrarianItemCommands, OpenItemFullScreenByKind)
{
    BarWindow w(u"items_fullscreen");
    w.lib.Folder(u"F");
    // The flag tells which way an item opens: true for the program's document opening, false for
    // the bar's full-screen view, which is logged by list index.
    const struct {
        LPCWSTR name;
        bool document;
    } cases[] = {{u"F\\a.ocx", false}, {u"F\\b.exe", true}, {u"F\\c.dll", true}, {u"F\\d.png", false},
                 {u"F\\e.ico", true}, {u"F\\f.icl", true}};
    for (const auto& c : cases) w.lib.File(c.name);
    ASSERT_TRUE(w.Make());
    w.ShowFolder(u"F");
    for (const auto& c : cases) {
        // Skips the two units of "F\\", because the list knows the items by bare name.
        const LPCWSTR name = c.name + 2;
        w.Select({name});
        w.Log().opened.clear();
        w.Log().fullScreen.clear();
        EXPECT_TRUE(w.Enabled(33037)) << Narrow(name);
        w.Run(33037);
        if (c.document) {
            EXPECT_EQ(w.Log().opened, (std::vector<std::u16string>{w.lib.Path(c.name).GetString()})) << Narrow(name);
            EXPECT_TRUE(w.Log().fullScreen.empty());
        } else {
            EXPECT_EQ(w.Log().fullScreen, (std::vector<int>{w.Index(name)})) << Narrow(name);
            EXPECT_TRUE(w.Log().opened.empty());
        }
    }
    // the tree side: nothing
    w.B().m_focusSide = 0;
    w.Log().opened.clear();
    w.Run(33037);
    EXPECT_TRUE(w.Log().opened.empty());
}

TEST(LibrarianItemCommands, OpenItemOpensFilesGoesIntoFoldersAndUpFromTheParentEntry)
{
    BarWindow w(u"items_open");
    w.lib.Folder(u"F");
    w.lib.Folder(u"F\\sub");
    w.lib.File(u"F\\a.png");
    w.lib.File(u"F\\b.ico");
    w.lib.File(u"Stars.icl");
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    // This is set before the folder is shown, because the list filled there has to contain the
    // parent entry searched for below.
    AppSettings.librarianAddDir = 1;
    w.ShowFolder(u"F", TRUE);

    w.Select({u"a.png", u"b.ico"});
    w.Run(33038);
    // Each selected file is opened, in list order.
    EXPECT_EQ(w.Log().opened, (std::vector<std::u16string>{w.lib.Path(u"F\\a.png").GetString(),
                                                           w.lib.Path(u"F\\b.ico").GetString()}));

    // the focus on the parent entry: up one folder, whatever else is selected
    int parent = -1;
    for (int i = 0; i < b.m_fileList.GetItemCount(); ++i)
        if (b.m_fileList.GetElement(i)->m_nFlags & ELEMENT_PARENT) parent = i;
    ASSERT_GE(parent, 0);
    w.Select({u"a.png"});
    // Sets the focus alone and leaves a.png selected, so the focus and the selection disagree when
    // the command runs.
    b.m_fileList.SetItemState(parent, LVIS_FOCUSED, LVIS_FOCUSED);
    w.Run(33038);
    // F lies directly below the root, so going up one folder selects the root item of the tree.
    EXPECT_EQ(b.m_tree.GetSelectedItem(), b.m_tree.m_rootItem);

    // a library: the first selected icon opens linked to the bar
    w.ShowLibrary(u"Stars.icl", {u"x", u"y"});
    b.m_iconList.SetSel(1, TRUE);
    w.Run(33038);
    ASSERT_EQ(w.Log().iconsOpened.size(), 1u);
    CString expected;
    // The icon is identified by its serial and not by its position, so the expected text is built
    // from the icon itself.
    expected.Format(u"Stars.icl|%d|0", b.m_iconList.GetGroup(1)->m_nSerial);
    EXPECT_EQ(w.Log().iconsOpened[0], std::u16string(expected.GetString()));
}

TEST(LibrarianItemCommands, AutoFullScreenFlipsItsSetting)
{
    BarWindow w(u"items_auto");
    ASSERT_TRUE(w.Make());
    // The setting gets a known value first, so the first run must turn it on and the second off.
    AppSettings.librarianAutoFullScreen = 0;
    w.Run(32806);
    // A value that is neither on nor off shows whether the command's state was really reported.
    int checked = -1;
    EXPECT_TRUE(w.Enabled(32806, &checked));
    EXPECT_EQ(checked, 1);
    w.Run(32806);
    w.Enabled(32806, &checked);
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(AppSettings.librarianAutoFullScreen, 0);
}

// ------------------------------------------------------------------------------ properties

TEST(LibrarianItemCommands, PropertiesOfOneFileFillTheSheetAndWriteItsInformation)
{
    BarWindow w(u"items_props_one");
    w.lib.Folder(u"F");
    w.lib.Folder(u"F\\sub");
    WritePng(w.lib.Path(u"F\\pic.png"), 12, 7);
    WriteInfo(w.lib.Path(u"F\\pic.png"), u"Ann", u"sun", u"A picture");
    ASSERT_TRUE(w.Make());
    w.ShowFolder(u"F");
    // The folder is selected along with the file but does not count: with a single file left, the
    // sheet opens for one item.
    w.Select({u"sub", u"pic.png"});
    w.Log().sheet = [](CPropertySheet& s) -> INT_PTR {
        // The cast to a reference throws if another sheet comes up, so the checks cannot be passed
        // over silently.
        auto& sheet = dynamic_cast<CItemPropertySheet&>(s);
        EXPECT_EQ(sheet.m_nMode, 0);
        EXPECT_EQ(sheet.m_pageImage.m_strFileName, CString(u"pic.png"));
        // The location is given relative to the Librarian's root.
        EXPECT_EQ(sheet.m_pageImage.m_strLocation, CString(u"F"));
        EXPECT_EQ(sheet.m_pageImage.m_strDimensions, CString(u"12x7 pixels"));
        EXPECT_FALSE(sheet.m_pageImage.m_strFormat.IsEmpty());
        EXPECT_FALSE(sheet.m_pageImage.m_strFileSize.IsEmpty());
        EXPECT_EQ(sheet.m_pageIdentite.m_strEditAuthor, CString(u"Ann"));
        EXPECT_EQ(sheet.m_pageIdentite.m_strEditKeywords, CString(u"sun"));
        EXPECT_EQ(sheet.m_pageCommentaire.m_strEditDescription, CString(u"A picture"));
        // the sheet shows its own copy of the item's preview picture
        EXPECT_EQ(sheet.m_pageImage.m_dibPreview.GetWidth(), 12);
        EXPECT_EQ(sheet.m_pageImage.m_dibPreview.GetHeight(), 7);
        // Only the author is changed, so the keywords checked below must come through the saving
        // unchanged.
        sheet.m_pageIdentite.m_strEditAuthor = u"Bob";
        return IDOK;
    };
    // the list keeps the item information it read; make the element carry it
    w.B().m_fileList.GetElement(w.Index(u"pic.png"))->LoadItemInfo();
    w.Run(32980);
    const CExplorerElement saved = ReadInfo(w.lib.Path(u"F\\pic.png"));
    EXPECT_EQ(saved.m_strAuthor, CString(u"Bob"));
    EXPECT_EQ(saved.m_strKeywords, CString(u"sun"));
    // The selected folder must not get an information file of its own.
    EXPECT_FALSE(w.Exists(u"F\\sub.ii"));
}

TEST(LibrarianItemCommands, PropertiesOfSeveralFilesWriteOnlyWhatChanged)
{
    BarWindow w(u"items_props_many");
    w.lib.Folder(u"F");
    w.lib.Folder(u"F\\sub");
    w.lib.File(u"F\\a.png", "aaaa");
    w.lib.File(u"F\\b.png", "bb");
    // The files share their author but not their keywords, which gives the sheet one common value
    // and one that differs.
    WriteInfo(w.lib.Path(u"F\\a.png"), u"Ann", u"sun", u"");
    WriteInfo(w.lib.Path(u"F\\b.png"), u"Ann", u"moon", u"");
    ASSERT_TRUE(w.Make());
    w.ShowFolder(u"F");
    for (LPCWSTR name : {u"a.png", u"b.png"}) w.B().m_fileList.GetElement(w.Index(name))->LoadItemInfo();
    w.Select({u"a.png", u"b.png", u"sub"});
    w.Log().sheet = [](CPropertySheet& s) -> INT_PTR {
        auto& sheet = dynamic_cast<CItemPropertySheet&>(s);
        EXPECT_EQ(sheet.m_nMode, 1);
        // The folder is left out of the count.
        EXPECT_EQ(sheet.m_pageSelection.m_strItemCount, CString(u"2 Items"));
        EXPECT_EQ(sheet.m_pageIdentite.m_strEditAuthor, CString(u"Ann"));
        // Values that differ are shown as an empty field.
        EXPECT_EQ(sheet.m_pageIdentite.m_strEditKeywords, CString(u""));
        sheet.m_pageCommentaire.m_strEditDescription = u"Sky";
        return IDOK;
    };
    w.Run(32980);
    const CExplorerElement a = ReadInfo(w.lib.Path(u"F\\a.png")), b = ReadInfo(w.lib.Path(u"F\\b.png"));
    // The empty keywords field was left alone, so it counts as unchanged and must not wipe "sun"
    // and "moon". The description was typed, so both files get it.
    EXPECT_EQ(a.m_strKeywords, CString(u"sun"));
    EXPECT_EQ(b.m_strKeywords, CString(u"moon"));
    EXPECT_EQ(a.m_strDescription, CString(u"Sky"));
    EXPECT_EQ(b.m_strDescription, CString(u"Sky"));
    EXPECT_EQ(a.m_strAuthor, CString(u"Ann"));
    // the folder's information is not written
    EXPECT_FALSE(w.Exists(u"F\\sub.ii"));
}

TEST(LibrarianItemCommands, PropertiesOfFoldersOnlyGoToTheShell)
{
    BarWindow w(u"items_props_folders");
    w.lib.Folder(u"F");
    w.lib.Folder(u"F\\one");
    w.lib.Folder(u"F\\two");
    ASSERT_TRUE(w.Make());
    w.ShowFolder(u"F");
    w.Select({u"one", u"two"});
    w.Run(32980);
    // Both folders go to the shell in a single call, so one properties request covers them
    // together.
    ASSERT_EQ(w.Log().shellProperties.size(), 1u);
    EXPECT_EQ(w.Log().shellProperties[0], (std::vector<std::u16string>{w.lib.Path(u"F\\one").GetString(),
                                                                      w.lib.Path(u"F\\two").GetString()}));
}

// ------------------------------------------------------------------------------ import, export

TEST(LibrarianItemCommands, ImportIntoALibraryNamesIconsAndReportsFilesWithoutIcons)
{
    BarWindow w(u"items_import_lib");
    w.lib.File(u"Stars.icl");
    const CString in = CString(TestTempDir().c_str()) + u"\\items_import_in";
    libtest::LibrarianRoot::RemoveTree(in);
    CreateDirectoryW(in, nullptr);
    WriteUnnamedLibrary(in + u"\\Flowers.icl", 2);
    CopyFileW(CorpusPath(u"ico/python-pillow_Pillow__hopper.ico").c_str(), in + u"\\rose.ico", FALSE);
    // A file that is all extension has no base name to offer, so its icon is expected to be called
    // "Untitled".
    CopyFileW(CorpusPath(u"ico/python-pillow_Pillow__hopper.ico").c_str(), in + u"\\.ico", FALSE);
    WriteFileBytes((in + u"\\empty.txt").GetString(), "nothing", 7);
    {
        std::vector<BYTE> bytes;
        ASSERT_TRUE(ReadFileBytes((in + u"\\Flowers.icl").GetString(), bytes));
        // Only the first third of a valid library is written, which gives a file that begins
        // properly and then breaks off.
        WriteFileBytes((in + u"\\cut.icl").GetString(), bytes.data(), bytes.size() / 3);
    }
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    w.ShowLibrary(u"Stars.icl", {});
    std::vector<CString> chosen;
    // The answer reads chosen by reference, so each case only refills the vector and the handler
    // stays installed.
    w.Log().openFiles = [&](CStringArray& files, UINT, int) {
        for (const CString& f : chosen) files.Add(f);
        return TRUE;
    };
    // An unnamed icon takes the base name of its file with a capital first letter, "rose" giving
    // "Rose". When the file holds several, a number follows: "Flowers 1", "Flowers 2". A null box
    // means that no message may appear.
    const struct {
        std::vector<LPCWSTR> files;
        std::vector<std::u16string> added;
        const char16_t* box;
    } cases[] = {
        {{u"Flowers.icl"}, {u"Flowers 1", u"Flowers 2"}, nullptr},
        {{u"rose.ico"}, {u"Rose"}, nullptr},
        {{u".ico"}, {u"Untitled"}, nullptr},
        {{u"empty.txt"}, {}, u"The specified file does not contains icons or is invalid"},
        {{u"cut.icl"}, {}, u"The specified file does not contains icons or is invalid"},
        {{u"empty.txt", u"rose.ico"}, {u"Rose"}, u"One or more selected files had no icon."},
    };
    for (const auto& c : cases) {
        // List, flag and messages are cleared before each case, so what is found afterwards comes
        // from this import alone.
        b.m_iconList.ResetContent();
        b.m_libraryModified = false;
        w.Log().boxes.clear();
        chosen.clear();
        for (LPCWSTR f : c.files) chosen.push_back(in + u"\\" + f);
        w.Run(32975);
        EXPECT_EQ(IconNames(b.m_iconList), c.added) << Narrow(c.files[0]);
        // The library counts as modified only if at least one icon was added.
        EXPECT_EQ(b.m_libraryModified, !c.added.empty()) << Narrow(c.files[0]);
        if (c.box) {
            ASSERT_EQ(w.Log().boxes.size(), 1u) << Narrow(c.files[0]);
            EXPECT_EQ(w.Log().boxes[0], c.box);
        } else {
            EXPECT_TRUE(w.Log().boxes.empty()) << Narrow(c.files[0]);
        }
    }
    // a base name given by the caller names the unnamed icons
    b.m_iconList.ResetContent();
    int at = -1;
    BOOL first = TRUE;
    // The position and the first flag are changed by the call. Starting from -1 in an empty list,
    // two icons leave the position at 2, just behind the last one added.
    EXPECT_EQ(b.AddIconsFromFile(in + u"\\Flowers.icl", at, first, u"tulip"), 2);
    EXPECT_EQ(IconNames(b.m_iconList), (std::vector<std::u16string>{u"Tulip 1", u"Tulip 2"}));
    EXPECT_EQ(at, 2);
    EXPECT_FALSE(first);
    libtest::LibrarianRoot::RemoveTree(in);
}

TEST(LibrarianItemCommands, ImportIntoAFolderKeepsKnownKindsAndExportCopiesTheSelection)
{
    BarWindow w(u"items_import_folder");
    w.lib.Folder(u"F");
    w.lib.File(u"F\\a.png");
    w.lib.File(u"F\\a_png.ii", "i");
    const CString in = CString(TestTempDir().c_str()) + u"\\items_import_files";
    libtest::LibrarianRoot::RemoveTree(in);
    CreateDirectoryW(in, nullptr);
    WriteFileBytes((in + u"\\x.png").GetString(), "x", 1);
    WriteFileBytes((in + u"\\notes.txt").GetString(), "x", 1);
    ASSERT_TRUE(w.Make());
    w.ShowFolder(u"F");
    std::vector<CString> chosen;
    w.Log().openFiles = [&](CStringArray& files, UINT, int) {
        for (const CString& f : chosen) files.Add(f);
        return TRUE;
    };
    // With no usable file in the choice there is one message. In the mixed choice that follows,
    // x.png is brought in and notes.txt stays out.
    chosen = {in + u"\\notes.txt"};
    w.Run(32975);
    ASSERT_EQ(w.Log().boxes.size(), 1u);
    EXPECT_EQ(w.Log().boxes[0], u"No file compatible with Orvanta specified.");
    chosen = {in + u"\\notes.txt", in + u"\\x.png"};
    w.Run(32975);
    EXPECT_EQ(w.Names(u"F"), (std::vector<std::u16string>{u"a.png", u"a_png.ii", u"x.png"}));

    // export: the selection copied to the chosen folder, which is remembered; no information
    // file leaves the Librarian
    const CString out = in + u"\\out";
    CreateDirectoryW(out, nullptr);
    w.Log().chooseFolder = [&](CString& folder) {
        folder = out;
        return TRUE;
    };
    w.Select({u"a.png"});
    EXPECT_TRUE(w.Enabled(32889));
    w.Run(32889);
    EXPECT_TRUE(GetFileAttributesW(out + u"\\a.png") != INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(GetFileAttributesW(out + u"\\a_png.ii") == INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(AppSettings.currentExportDirectory, out);
    // inside the Librarian the information travels along
    w.lib.Folder(u"G");
    // Called directly, because here the target is a folder of the Librarian and no folder question
    // is wanted.
    w.B().CopySelectedItemsTo(w.lib.Path(u"G"), TRUE, FALSE);
    EXPECT_EQ(w.Names(u"G"), (std::vector<std::u16string>{u"a.png", u"a_png.ii"}));
    libtest::LibrarianRoot::RemoveTree(in);
}
