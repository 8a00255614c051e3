// The Librarian bar's reactions to its file list: renaming items in place (what the edit box
// offers, refused names, case-only renames, the watch not reporting the rename), the
// information tips, and the status-bar panes of both modes.
#include "tests/librarian/LibrarianLocationSupport.h"
#include "browser/ItemInfo.h"
#include "common/TextFormats.h"
#include "tests/support/SentMessages.h"

using libtest::LibrarianRoot;
using namespace libloc;

namespace {

// A plain global because CLibraryBar::s_beep is a bare function pointer and CountBeep has no
// object to count in; BeepScope sets it back to zero.
int g_beeps = 0;
void CountBeep(UINT) { ++g_beeps; }

// Compares names with case, so that after a rename from a.png to A.png only the new spelling is
// found. Returns -1 when no element matches; callers must not pass that on to SetItemState, where
// -1 addresses every item.
int ItemOf(CLibraryBar& b, LPCWSTR name)
{
    for (int i = 0; i < b.m_fileList.GetItemCount(); ++i)
        if (const CExplorerElement* e = b.m_fileList.GetElement(i))
            if (e->m_strName == name) return i;
    return -1;
}

// Starts editing an item's label; the edit box, or null when the edit was refused.
HWND BeginEdit(CLibraryBar& b, LPCWSTR name)
{
    // A list view starts a label edit only while it has the focus; without this the message
    // returns null even for an item that may be edited.
    b.m_fileList.SetFocus();
    const int item = ItemOf(b, name);
    if (item < 0) return nullptr;
    auto edit = reinterpret_cast<HWND>(b.m_fileList.SendMessage(LVM_EDITLABELW, item));
    PumpMessages(10);
    return edit;
}

// Ends the edit with the text (null: Escape cancels it).
void EndEdit(HWND edit, LPCWSTR text)
{
    // The text replaces the whole content, not just the preselected part, so callers give the
    // extension too. The key is sent straight to the edit box, which ends the edit before the call
    // returns; the handle must not be used again.
    if (text) ::SetWindowTextW(edit, text);
    ::SendMessageW(edit, WM_KEYDOWN, text ? VK_RETURN : VK_ESCAPE, 0);
    PumpMessages(10);
}

// The selected range of the edit box as start and end, the end being one past the last selected
// character.
std::pair<DWORD, DWORD> Selection(HWND edit)
{
    DWORD from = 0, to = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
}

// Counts beeps instead of sounding them for as long as it lives. The member initializer reads the
// old function before the constructor body replaces it, so the destructor can put it back.
struct BeepScope {
    void (*saved)(UINT) = CLibraryBar::s_beep;
    BeepScope()
    {
        g_beeps = 0;
        CLibraryBar::s_beep = CountBeep;
    }
    ~BeepScope() { CLibraryBar::s_beep = saved; }
};

}  // namespace

TEST(LibrarianNotify, TheEditBoxOffersAFilesNameWithoutItsExtensionAndAFolderWhole)
{
    LibrarianRoot lib(u"notify_offer");
    lib.Folder(u"A");
    lib.File(u"A\\a.png");
    lib.Folder(u"A\\x.y");
    lib.Folder(u"Deleted Items");
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(lib.Path(u"A"));
    // For a.png the range 0 to 1 covers just "a". The folder x.y has a dot as well, yet all three
    // of its characters are selected: the extension is left out for files only.
    const struct {
        LPCWSTR name;
        std::pair<DWORD, DWORD> selected;
    } cases[] = {{u"a.png", {0, 1}}, {u"x.y", {0, 3}}};
    for (const auto& c : cases) {
        HWND edit = BeginEdit(b, c.name);
        ASSERT_TRUE(edit) << Narrow(c.name);
        EXPECT_EQ(Selection(edit), c.selected) << Narrow(c.name);
        EndEdit(edit, nullptr);
    }
    // the parent entry is never edited
    b.m_fileList.SetFocus();
    // The parent entry is item 0. The focus is set first because a null result for lack of focus
    // would look the same as a refusal.
    EXPECT_FALSE(b.m_fileList.SendMessage(LVM_EDITLABELW, 0)) << "the parent entry";
}

// The steps build on one another: each starts from the name the last one left, and the box and
// beep counts add up over the whole test.
TEST(LibrarianNotify, RenamingAnItem)
{
    LibrarianRoot lib(u"notify_rename");
    lib.Folder(u"A");
    lib.File(u"A\\a.png");
    // The item information of a.png: the dot of the name becomes an underscore and .ii is
    // appended. It has to follow the file when that is renamed.
    lib.File(u"A\\a_png.ii", "info");
    lib.File(u"A\\b.png");
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(lib.Path(u"A"));
    BeepScope beeps;

    // an existing name: the message, nothing changes
    EndEdit(BeginEdit(b, u"a.png"), u"B.png");
    // B.png clashes with the existing b.png because the existence check ignores letter case.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], u"A file or folder already exists with this name. Cannot rename the selected item. Please choose a different name.");
    EXPECT_TRUE(w.Listed(u"a.png"));
    // a name the name check refuses
    EndEdit(BeginEdit(b, u"a.png"), u"c:d.png");
    // The colon is not allowed in a Windows file name. This is the second box in all, and the file
    // keeps its name.
    EXPECT_EQ(g_boxes.size(), 2u);
    EXPECT_TRUE(FileExists(lib.Path(u"A\\a.png").GetString()));
    // an empty name beeps, a cancelled edit does not
    EndEdit(BeginEdit(b, u"a.png"), u"");
    EXPECT_EQ(g_beeps, 1);
    EndEdit(BeginEdit(b, u"a.png"), nullptr);
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(g_boxes.size(), 2u);

    // another letter case alone: renamed without the existence check
    EndEdit(BeginEdit(b, u"a.png"), u"A.png");
    // The file system finds the file under either spelling, so an existence test would prove
    // nothing here; the name as stored in the folder has to be compared.
    EXPECT_EQ(libtest::NameOnDisk(lib.Path(u"A\\a.png")), CString(u"A.png"));
    EXPECT_TRUE(w.Listed(u"A.png"));
    // The file would find itself under the name A.png, so running the existence check here would
    // have added a third box.
    EXPECT_EQ(g_boxes.size(), 2u);
    // a new name: the item information goes along, the list is sorted again
    EndEdit(BeginEdit(b, u"A.png"), u"zebra.png");
    EXPECT_TRUE(FileExists(lib.Path(u"A\\zebra.png").GetString()));
    EXPECT_TRUE(FileExists(lib.Path(u"A\\zebra_png.ii").GetString()));
    EXPECT_FALSE(FileExists(lib.Path(u"A\\a_png.ii").GetString()));
    const auto names = w.ListNames();
    ASSERT_FALSE(names.empty());
    // A.png stood before b.png; without a new sort the renamed item would have kept that place
    // instead of coming last.
    EXPECT_EQ(names.back(), u"zebra.png");
    const CExplorerElement* e = b.m_fileList.GetElement(ItemOf(b, u"zebra.png"));
    ASSERT_TRUE(e);
    // The element's path must change with its name, or later work on the item would go to a file
    // that is gone.
    EXPECT_EQ(e->m_strPath, lib.Path(u"A\\zebra.png"));
    EXPECT_EQ(g_beeps, 1);

    // the watch does not bring the old name back
    lib.File(u"A\\later.png");
    // The new file serves as a marker: once it is listed, the watch has delivered changes, so the
    // checks for the old names mean something. Notifications arrive in real time while the bar
    // reads the test's clock, so each round both sleeps and ticks, for about five seconds at most.
    for (int i = 0; i < 100 && !w.Listed(u"later.png"); ++i) {
        PumpMessages(1);
        Sleep(50);
        w.Tick(50);
    }
    EXPECT_TRUE(w.Listed(u"later.png"));
    EXPECT_FALSE(w.Listed(u"A.png"));
    EXPECT_FALSE(w.Listed(u"a.png"));
    int zebras = 0;
    // Each match adds one; a watch that listed the renamed file a second time would make the sum
    // 2.
    for (const auto& n : w.ListNames()) zebras += n == u"zebra.png";
    EXPECT_EQ(zebras, 1);
}

// Builds the tips from hand-made elements, with no window or files. Each variant is a copy of the
// full image element with one or two fields changed, so a missing line can be traced to that
// field.
TEST(LibrarianNotify, InformationTips)
{
    const CString root = u"C:\\Lib";
    CExplorerElement image;
    image.m_nFlags = ELEMENT_FILE;
    // In the trash a file's tip shows the original name, not this stored one. The folder variant
    // shows m_strName instead: "Dogs", although its copied original name is still cat.png.
    image.m_strName = u"file00000001.del";
    image.m_strOrigName = u"cat.png";
    image.m_strOrigFolder = u"C:\\Lib\\Animals\\Cats";
    image.m_strType = u"PNG image";
    image.m_nImageWidth = 32;
    image.m_nImageHeight = 24;
    image.m_nImageBpp = 32;
    image.m_dwSize = 1234;
    // DOS date packing: years since 1980 from bit 9, the month from bit 5, the day below; 45 gives
    // 2025.
    image.m_dwDeletedDate = (45u << 9) | (3u << 5) | 9u;   // 2025-03-09
    // DOS time packing: hours from bit 11, minutes from bit 5, seconds halved below; this is
    // 14:30:00.
    image.m_dwDeletedTime = (14u << 11) | (30u << 5);
    image.m_strPath = u"C:\\Lib\\Deleted Items\\file00000001.del";
    const CString deleted = FormatDosDateTime(static_cast<WORD>(image.m_dwDeletedDate), static_cast<WORD>(image.m_dwDeletedTime));
    const CString size = FormatByteCount(1234);
    const CString depth = GetColorDepthName(32, FALSE);

    CExplorerElement plain(image);
    // A width of zero means unknown dimensions and drops the whole line with size and color depth.
    plain.m_nImageWidth = 0;
    CExplorerElement folder(image);
    folder.m_nFlags = ELEMENT_FOLDER;
    folder.m_strName = u"Dogs";
    CExplorerElement other(image);
    // Neither file nor folder: only the name remains, without even the deletion date.
    other.m_nFlags = 0;
    CExplorerElement described(plain);
    described.m_strDescription = u"A cat";

    const struct {
        const CExplorerElement* e;
        CString expected;
    } cases[] = {
        {&image, u"cat.png\nPNG image\n32 x 24 - " + depth + u"\nDeleted " + deleted + u"\nFrom folder \"\\Animals\\Cats\"\n" + size},
        {&plain, u"cat.png\nPNG image\nDeleted " + deleted + u"\nFrom folder \"\\Animals\\Cats\"\n" + size},
        {&folder, u"Dogs\nDeleted " + deleted + u"\nFrom folder \"\\Animals\\Cats\""},
        {&other, u"cat.png"},
        {&described, u"cat.png\nPNG image\nDeleted " + deleted + u"\nFrom folder \"\\Animals\\Cats\"\n" + size + u"\nA cat"},
    };
    // The root is cut from the original folder: C:\Lib\Animals\Cats under C:\Lib is shown as
    // \Animals\Cats.
    for (const auto& c : cases) EXPECT_EQ(CLibraryBar::BuildInfoTip(*c.e, TRUE, root), c.expected) << Narrow(c.expected.GetString());

    // outside the trash
    CExplorerElement file(image);
    file.m_strName = u"cat.png";
    file.m_strPath = u"C:\\Lib\\cat.png";
    // Outside the trash the date comes from the file's own fields and has no "Deleted" before it,
    // though the deletion fields are still filled in.
    file.m_dwDosDate = image.m_dwDeletedDate;
    file.m_dwDosTime = image.m_dwDeletedTime;
    EXPECT_EQ(CLibraryBar::BuildInfoTip(file, FALSE, root),
              CString(u"cat.png\nPNG image\n32 x 24 - ") + depth + u"\n" + deleted + u"\n" + size);
    file.m_strName = u"cat.ico";
    file.m_strPath = u"C:\\Lib\\cat.ico";
    // For this icon file the number of formats takes the place of the dimensions, even though
    // width and height are still set.
    file.m_nImageCount = 3;
    EXPECT_EQ(CLibraryBar::BuildInfoTip(file, FALSE, root),
              CString(u"cat.ico\nPNG image\n") + FormatFormatCount(3) + u"\n" + deleted + u"\n" + size);
}

TEST(LibrarianNotify, TipsOffGiveNoText)
{
    LibrarianRoot lib(u"notify_tips");
    lib.Folder(u"A");
    lib.File(u"A\\a.png");
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(lib.Path(u"A"));
    auto tip = [&] {
        // The preset text tells a handler that writes nothing from one that writes an empty tip.
        WCHAR buffer[256] = u"unchanged";
        NMLVGETINFOTIPW info = {};
        info.hdr.hwndFrom = b.m_fileList.m_hWnd;
        info.hdr.idFrom = kLibFileListId;
        info.hdr.code = LVN_GETINFOTIPW;
        info.pszText = buffer;
        info.cchTextMax = 256;
        info.iItem = ItemOf(b, u"a.png");
        b.SendMessage(WM_NOTIFY, kLibFileListId, reinterpret_cast<LPARAM>(&info));
        return std::u16string(buffer);
    };
    // Only the beginning is compared, since the lines after the name depend on the file's type,
    // date and size.
    EXPECT_EQ(tip().rfind(u"a.png\n", 0), 0u);
    // Turns the tips off through the bar's own command; LocationBar restores the settings
    // afterwards.
    b.SendMessage(WM_COMMAND, 33187);
    EXPECT_EQ(AppSettings.librarianShowToolTips, 0);
    EXPECT_EQ(tip(), u"unchanged");
}

TEST(LibrarianNotify, StatusPanes)
{
    LibrarianRoot lib(u"notify_status");
    lib.Folder(u"Empty");
    lib.Folder(u"A");
    lib.File(u"A\\a.png", "12345");
    lib.File(u"A\\b.png", "1234567890");
    WriteLibrary(lib.Path(u"Stars.icl"), {u"Sun", u"Moon", u"Comet"});
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    // Layout 3 gives the four panes of a folder, layout 4 the three panes of a library. The texts
    // are copied to std::u16string so that whole vectors can be compared.
    auto panes = [&](int layout) {
        std::vector<std::u16string> texts;
        for (const CString& t : b.StatusPaneTexts(layout)) texts.push_back(t.GetString());
        return texts;
    };
    w.Show(lib.Path(u"Empty"));
    const CString zero = FormatByteSizeShort(0);
    // the parent entry alone (it is an item of the list, selected after the load)
    EXPECT_EQ(panes(3), (std::vector<std::u16string>{u" Librarian", (u"Total: 1 Items (" + zero + u")").GetString(),
                                                     (u"Selection: 1 Items (" + zero + u")").GetString(), u"%0"}));
    EXPECT_EQ(panes(4).size(), 3u);
    w.Show(lib.Path(u"A"));
    // Item -1 stands for all items; this clears the selection the load left on the parent entry.
    b.m_fileList.SetItemState(-1, 0, LVIS_SELECTED);
    b.m_fileList.SetItemState(ItemOf(b, u"b.png"), LVIS_SELECTED, LVIS_SELECTED);
    const std::vector<std::u16string> folder = panes(3);
    ASSERT_EQ(folder.size(), 4u);
    // The parent entry counts as an item but adds no bytes: three items, 5 + 10 = 15 bytes.
    EXPECT_EQ(folder[1], (u"Total: 3 Items (" + FormatByteSizeShort(15) + u")").GetString());
    EXPECT_EQ(folder[2], (u"Selection: 1 Items (" + FormatByteSizeShort(10) + u")").GetString());
    EXPECT_EQ(folder[3], u"%0") << "no preview loaded yet";
    b.m_fileList.GetElement(ItemOf(b, u"a.png"))->m_bPreviewLoaded = 1;
    // One of two files is loaded. The parent entry is left out of the share, or it would be a
    // third.
    EXPECT_EQ(panes(3)[3], u"%50");
    // the selection counters follow the list
    EXPECT_EQ(b.m_selFileCount, 1);
    b.m_fileList.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(b.m_selFileCount, 2);
    // The parent entry has a counter of its own, so selecting all three items still gives two
    // files.
    EXPECT_EQ(b.m_selParentCount, 1);

    w.Show(lib.Path(u"Stars.icl"));
    b.m_iconList.SelectAllItems(FALSE);
    EXPECT_EQ(panes(4), (std::vector<std::u16string>{u" Librarian", u"Total: 3 Icons", u"No Icon Selected"}));
    b.m_iconList.SetSel(1, TRUE);
    const CIconGroup* moon = b.m_iconList.GetGroup(1);
    EXPECT_EQ(panes(4)[2], (CString(u"Selection: Moon ") + moon->GetFormatCountText(0)).GetString());
    b.m_iconList.SetSel(2, TRUE);
    // With a single icon the pane gives its name and formats; from two on, just the number.
    EXPECT_EQ(panes(4)[2], u"Selection: 2 Icons");
    b.m_iconList.ResetContent();
    EXPECT_EQ(panes(4)[1], u"No Icon");
}

TEST(LibrarianNotify, SelectingManyItemsTakesWorkInProportionToThem)
{
    // Each item change once counted the selection over the whole list and wrote the status bar
    // (which walks every item): Select All of many items took work growing with their square.
    // The counts follow each change and the status bar is written once afterwards, so a bound
    // of a few messages per item holds.
    const int kItems = 300;
    // 4500 messages for 300 items, whereas one pass over the list per item change would already
    // take about 90000.
    const LONG kBound = 15 * kItems;
    LibrarianRoot lib(u"notify_many");
    lib.Folder(u"Many");
    lib.Folder(u"Many\\Sub");
    for (int i = 0; i < kItems; ++i) {
        CString name;
        name.Format(u"Many\\icon%03d.png", i);
        lib.File(name);
    }
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(lib.Path(u"Many"));
    ASSERT_EQ(b.m_fileList.GetItemCount(), kItems + 2) << "the parent entry, the folder and the files";
    // Empties the queue so that messages left from loading are not counted in the first step.
    PumpMessages();
    // An action with the selection counts expected after it. The order matters: the invert command
    // starts from what the Select All command left, 300 files, and so ends with the folder alone;
    // both commands pass over the parent entry.
    struct Step {
        const char* what;
        std::function<void()> run;
        int files, folders, parents;
    };
    // 33151 Select All, 33156 Invert Selection
    const Step steps[] = {
        {"select all items", [&] { b.m_fileList.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED); }, kItems, 1, 1},
        {"unselect all items", [&] { b.m_fileList.SetItemState(-1, 0, LVIS_SELECTED); }, 0, 0, 0},
        {"the Select All command", [&] { b.SendMessage(WM_COMMAND, 33151); }, kItems, 0, 0},
        {"the Invert Selection command", [&] { b.SendMessage(WM_COMMAND, 33156); }, 0, 1, 0},
        {"a new listing", [&] { b.m_fileList.ListFolder(lib.Path(u"Many"), TRUE); }, 0, 0, 0},
    };
    for (const Step& step : steps) {
        SentMessages sent;
        step.run();
        // The status bar is written after the item changes, so the queue must run before the
        // messages are counted, or that cost would be missed.
        PumpMessages();
        EXPECT_LE(sent.Count(), kBound) << step.what;
        EXPECT_EQ(b.m_selFileCount, step.files) << step.what;
        EXPECT_EQ(b.m_selFolderCount, step.folders) << step.what;
        EXPECT_EQ(b.m_selParentCount, step.parents) << step.what;
    }
}
