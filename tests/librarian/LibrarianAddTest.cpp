// Add to the Librarian and the commands of a shown library, on a Librarian bar in a main window
// whose state the tests set directly: icons copied and moved onto the icon list and onto library
// nodes of the tree, files imported into the shown library and into library files, the
// browser's Add to the Librarian, the display toggles, the library export, the new projects
// from an image, Add Image's choice of image and companion mask, a new library from files and
// the external editors.
#include "tests/support/PumpUntil.h"
#include "tests/librarian/LibrarianTestSupport.h"
#include "tests/support/CmdUiProbe.h"
#include "tests/browser/SnapshotTestSupport.h"
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "browser/FileCommands.h"
#include "common/StatusProgress.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "globals/IconDragState.h"
#include "iconeditor/IconDoc.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconFromImage.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "image/Dib.h"
#include "librarian/LibrarianAdd.h"
#include "librarian/LibraryBar.h"
#include "shell/HostPrograms.h"
#include "shell/NewDocumentRequest.h"
#include "ui/MessageBox.h"

using libtest::Bytes_;
using libtest::Count;
using libtest::LibrarianRoot;
using libtest::ListResources;

namespace {

// ------------------------------------------------------------------------------ fixtures

class CAddMainFrame : public CFrameWnd {
public:
    // Low words of the WM_COMMAND parameters in the order received; tests count File New here to
    // see that a library command asked for a new document.
    std::vector<UINT> commands;

protected:
    // The base class is not called and TRUE marks the command as handled, so a File New sent to
    // this window is only recorded and no document is created.
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// The copy is taken when the member is initialised and written back in the destructor. In AddBar
// it is declared before the bar, so the settings come back after the bar is destroyed, and
// whatever the bar stores in them on its way out is undone too.
struct SettingsKeeper {
    AppSettingsValues saved = AppSettings;
    ~SettingsKeeper() { AppSettings = saved; }
};

// The boxes shown, answered with OK / Yes.
struct BoxRecorder {
    // The hook lambda captures nothing, so it cannot reach a member of the recorder; the texts
    // live in a static that every recorder shares.
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    MessageBoxTestHook previous;
    BoxRecorder()
    {
        // The static list outlives the recorder, so without this the boxes of an earlier test
        // would still be in it.
        Texts().clear();
        previous = SetMessageBoxTestHook([](LPCWSTR text, int) {
            Texts().push_back(Narrow(u16(text)));
            return 1;
        });
    }
    ~BoxRecorder() { SetMessageBoxTestHook(previous); }
};

// The texts of the status progress begun meanwhile.
class CProgressRecorder : public IStatusProgressSink {
public:
    std::vector<std::string> begun;
    // Member initialisers run before the constructor body, so this reads the sink that was
    // installed before SetStatusProgressSink replaces it. The destructor puts that one back, which
    // lets a recorder be limited to a single block of a test.
    IStatusProgressSink* previous = GetStatusProgressSink();
    CProgressRecorder() { SetStatusProgressSink(this); }
    ~CProgressRecorder() override { SetStatusProgressSink(previous); }
    void BeginStatusProgress(LPCWSTR text) override { begun.push_back(Narrow(u16(text))); }
    void StepStatusProgress(UINT, UINT) override {}
    void EndStatusProgress() override {}
};

// The Librarian link of the icon lists, answering the linked-editor question as told.
class CFakeIconLink : public ILibrarianIconLink {
public:
    // The answer given to the linked-editor question: FALSE plays the user cancelling.
    BOOL commit = TRUE;
    // Counts every question, those answered with FALSE as well, so a test can tell a step that was
    // refused at the question from one that ended before it.
    int commitAsked = 0;
    // Read before the constructor body installs this object as the link, and restored by the
    // destructor.
    ILibrarianIconLink* previous = g_librarianIconLink;
    CFakeIconLink() { g_librarianIconLink = this; }
    ~CFakeIconLink() { g_librarianIconLink = previous; }
    CWnd* GetBarWindow() override { return g_libraryBar; }
    int GetSelectedNodeKind() override { return 5; }
    BOOL IsLibraryOpenInWindow() override { return FALSE; }
    // Mode 1 is the library mode set by ShowLibrary. The bar is looked up through the global on
    // every call, so the link also answers while there is no bar.
    BOOL IsLibraryMode() override { return g_libraryBar && g_libraryBar->m_libraryMode == 1; }
    CIconListBox* GetIconList() override { return g_libraryBar ? &g_libraryBar->m_iconList : nullptr; }
    CString GetLibraryPath() override { return CString(); }
    void SetCurrentFolder(const CString&) override {}
    void SetLibraryModified(BOOL modified) override
    {
        // The flag goes straight to the bar's own field, so tests read m_libraryModified no matter
        // whether the code sets it directly or through the link.
        if (g_libraryBar) g_libraryBar->m_libraryModified = modified != FALSE;
    }
    BOOL CommitLinkedEditors() override
    {
        ++commitAsked;
        return commit;
    }
    void OnIconListFocus() override {}
};

// Builds an icon with one 8-bit pattern image for each size, in the order given. The icon is
// allocated with new and belongs to the caller, who deletes it or hands it to a list. A failed
// image is reported as a test failure, but the icon is still returned.
CIconGroup* MakeIcon(const char16_t* name, std::initializer_list<int> sizes)
{
    auto* icon = new CIconGroup;
    icon->m_strName = name;
    for (int size : sizes) {
        const Bytes record = MakePatternRecord(size, size, 8);
        CQvIcon image;
        EXPECT_TRUE(image.ReadFromMemory(record.data(), static_cast<DWORD>(record.size()), 0));
        EXPECT_TRUE(icon->AddImage(&image));
    }
    return icon;
}

// Reads the names by list position, so one comparison checks contents and order together.
std::vector<std::string> Names(CIconListBox& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(Narrow(u16(list.GetGroup(i)->m_strName.GetString())));
    return names;
}

// The cast is unchecked: the array may hold nothing but CIconGroup objects.
std::vector<std::string> NamesOf(const CObArray& icons)
{
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < icons.GetSize(); ++i)
        names.push_back(Narrow(u16(static_cast<CIconGroup*>(icons[i])->m_strName.GetString())));
    return names;
}

// The names of the icons a library file holds, in order.
std::vector<std::string> LibraryNames(const CString& path)
{
    // CObArray holds plain pointers and deletes nothing, so the icons that were read have to be
    // deleted here. NamesOf copies the names into strings first, which is why the result can
    // outlive the icons.
    CObArray icons;
    ReadIconsOfFile(path, icons);
    std::vector<std::string> names = NamesOf(icons);
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
    return names;
}

// Writes a library of icons with the names.
void WriteLibrary(const CString& path, std::initializer_list<const char16_t*> names)
{
    CObArray icons;
    // One 32 pixel image for each icon, so the file has as many icon groups as there are names.
    for (const char16_t* name : names) icons.Add(MakeIcon(name, {32}));
    EXPECT_TRUE(WriteIconLibraryDll(path, &icons, TRUE));
    // The array frees only its own storage; the icons made for the write are released here once
    // the file is written.
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
}

// A window owning an icon list, of the owner kind given.
class CIconSourceHost : public CWnd, public IIconListOwner {
public:
    // Returned by GetIconListOwnerKind; the tests choose it to make the same list act as a program
    // view or as a library view.
    int kind;
    CIconListBox list;
    explicit CIconSourceHost(int ownerKind) : kind(ownerKind)
    {
        // A popup without WS_VISIBLE: the host never appears on the screen, but its list has a
        // real window to work with.
        CreateEx(0, AfxRegisterWndClass(0), u"source", WS_POPUP, 600, 40, 300, 300, nullptr, nullptr);
        // The owner-draw style without LBS_HASSTRINGS makes the list box keep the pointer given to
        // AddString as the item's data instead of copying text. Add depends on this.
        list.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN,
                    CRect(0, 0, 300, 300), this, 101);
    }
    ~CIconSourceHost() override
    {
        // The window is destroyed here, while the list member and the overrides of this class
        // still exist. The base class destructor runs only after both are gone, and the list's
        // child window has to disappear before its object does.
        if (m_hWnd) DestroyWindow();
    }
    int GetIconListOwnerKind() const override { return kind; }
    void Add(CIconGroup* icon)
    {
        // The icon pointer is passed in place of a string and becomes the item itself. Callers
        // pass a new icon and do not delete it afterwards.
        list.AddString(reinterpret_cast<LPCWSTR>(icon));
    }
};

// A window owning a file list that lists a folder.
class CFileSourceHost : public CWnd {
public:
    CExplorerListCtrl list;
    explicit CFileSourceHost(const CString& folder)
    {
        CreateEx(0, AfxRegisterWndClass(0), u"files", WS_POPUP, 600, 40, 300, 300, nullptr, nullptr);
        list.m_nViewMode = 2;
        list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, CRect(0, 0, 300, 300), this, 100);
        // The folder is passed with a closing backslash, the form m_currentFolder has in the tests
        // as well. Files must be written before the host is made, because the folder is listed
        // only once.
        list.ListFolder(folder + u"\\", FALSE);
        PumpMessages();
    }
    ~CFileSourceHost() override
    {
        if (m_hWnd) DestroyWindow();
    }
    void Select(std::initializer_list<const char16_t*> names)
    {
        // Clears the whole selection first, so a call replaces the previous selection. Names are
        // compared exactly, case included, and a name that is not listed selects nothing without a
        // failure; the order of the names has no effect.
        for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
        for (const char16_t* name : names)
            for (int i = 0; i < list.GetItemCount(); ++i)
                if (list.GetElement(i) && list.GetElement(i)->m_strName == name) list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }
};

// Puts the drag record back to idle after each test.
struct DragRecordReset {
    ~DragRecordReset()
    {
        // The pointer refers to AddBar's indexes vector, which is declared after this member and
        // so is already destroyed at this point. It is dropped without being read before the whole
        // record is replaced by a fresh one.
        IconDragState.indexes = nullptr;
        IconDragState = IconDragRecord();
    }
};

// The order of the members matters: the application comes first and so is destroyed last, and the
// settings and the drag record are restored only after the destructor body has taken down the bar
// and the frame. A test calls Make before it uses the bar.
struct AddBar {
    TestProfileApp app{u"LibAdd"};
    SettingsKeeper settings;
    DragRecordReset dragReset;
    // A raw pointer, as is usual for an MFC frame window, which deletes itself once its window is
    // destroyed; the destructor therefore destroys the window and does not delete the object.
    CAddMainFrame* frame = new CAddMainFrame;
    std::unique_ptr<CLibraryBar> bar = std::make_unique<CLibraryBar>();
    // Storage behind IconDragState.indexes. The record keeps only a pointer, so the numbers must
    // stay alive until AddToLibrarianBar has run.
    std::vector<int> indexes;

    // Each step needs the one before it: the bar is created inside the frame's window, and the
    // frame must allow docking before the bar can be docked. The first failure returns FALSE, so
    // tests assert on the result.
    BOOL Make()
    {
        if (!frame->Create(nullptr, u"Orvanta", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 640))) return FALSE;
        app.app.m_pMainWnd = frame;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        if (!bar->Create(frame)) return FALSE;
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_LEFT);
        frame->RecalcLayout();
        // Shows the window without activating it, so a test run does not take the focus from the
        // program in use.
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        PumpMessages(30);
        return TRUE;
    }
    ~AddBar()
    {
        // the shown library's changes are the test's own: nothing is written back
        bar->m_libraryModified = false;
        // The tests use 1 for a library and 0 for a folder; with -1 the bar is destroyed while in
        // neither of these modes.
        bar->m_libraryMode = -1;
        if (bar->m_hWnd) bar->DestroyWindow();
        // The bar is a child of the frame, so its window and its object go first, while the parent
        // still exists.
        bar.reset();
        // Cleared before the frame is destroyed, so the application never points to a deleted main
        // window.
        app.app.m_pMainWnd = nullptr;
        if (frame->m_hWnd) frame->DestroyWindow();
    }
    // Library mode with icons of the names in the icon list, none selected.
    void ShowLibrary(std::initializer_list<const char16_t*> names)
    {
        // The mode is set before ShowListPane is called, the same order the folder tests use with
        // mode 0.
        bar->m_libraryMode = 1;
        bar->ShowListPane();
        bar->m_iconList.ResetContent();
        for (const char16_t* name : names) {
            // The icon is deleted at the end of each pass, while the list's icons are read long
            // after, so the list must have an icon of its own. Two images for each icon give the
            // two formats the new-document test expects.
            std::unique_ptr<CIconGroup> icon(MakeIcon(name, {16, 32}));
            bar->m_iconList.AddGroup(icon.get());
        }
        bar->m_iconList.SelectAllItems(FALSE);
        // Filling the list may itself set the flag. With it cleared here, a later check that it is
        // true proves that the add under test set it.
        bar->m_libraryModified = false;
    }
    std::vector<int> Selected() { return bar->m_iconList.GetSelectedIndexes(); }
    // The drag record for icons of a list.
    void Carry(CIconListBox& source, std::vector<int> items, int kind, BOOL copy)
    {
        // The record stores a pointer, so the numbers are copied from the parameter, which ends
        // with this call, into the member. The place to drop on is not set here: a test sets
        // librarianIndex or treeNode after Carry and before AddToLibrarianBar.
        indexes = items;
        // Two zeros follow the real indexes and are left out of the count: the items 0, 2 and 3
        // give the buffer 0, 2, 3, 0, 0 with a count of 3.
        indexes.push_back(0);
        indexes.push_back(0);
        IconDragState.sourceList = &source;
        IconDragState.indexes = indexes.data();
        IconDragState.count = static_cast<int>(items.size());
        IconDragState.kind = kind;
        IconDragState.copy = copy;
    }
    // The tree node of a path below the Librarian root (the tree's selection goes back to
    // the node selected before).
    HTREEITEM Node(const CString& path)
    {
        // The node can only be read by selecting it, so the selection is remembered and restored.
        // If nothing was selected before, the new node stays selected.
        HTREEITEM before = bar->m_tree.GetSelectedItem();
        bar->m_tree.SelectPath(path, FALSE);
        HTREEITEM node = bar->m_tree.GetSelectedItem();
        if (before) bar->m_tree.SelectItem(before);
        return node;
    }
    BOOL Enabled(UINT id)
    {
        // With a probe, RunOwnCommand reports the state of the command instead of carrying it out;
        // the tests pass null to run it. FALSE is returned both for a disabled command and for one
        // the bar does not handle.
        CmdUiProbe probe(id);
        return bar->RunOwnCommand(id, &probe) && probe.enabled;
    }
    int Checked(UINT id)
    {
        struct Probe : CCmdUI {
            // Starts at 0, so the result is also 0 when the command is not handled or sets no
            // check mark.
            int checked = 0;
            void Enable(BOOL) override {}
            void SetCheck(int check) override { checked = check; }
            void SetText(LPCWSTR) override {}
        } probe;
        probe.m_nID = id;
        bar->RunOwnCommand(id, &probe);
        return probe.checked;
    }
};

}  // namespace

// ------------------------------------------------------------------------------ kind 1

TEST(LibrarianAdd, IconsCopiedOntoTheIconListLandAtTheIndexInSourceOrderAndSelected)
{
    LibrarianRoot lib(u"add_kind1");
    AddBar b;
    ASSERT_TRUE(b.Make());
    b.ShowLibrary({u"A", u"B", u"C", u"D"});
    // Item 0 is selected beforehand to show that the add replaces the selection: afterwards only
    // the new items 2, 3 and 4 are selected.
    b.bar->m_iconList.SetSel(0, TRUE);
    CIconSourceHost source(IIconListOwner::kLibraryView);
    for (const char16_t* name : {u"S0", u"S1", u"S2", u"S3"}) source.Add(MakeIcon(name, {32}));

    b.Carry(source.list, {0, 2, 3}, kDragLibrarianList, TRUE);
    // Index 2 lies between B and C. The carried icons S0, S2 and S3 take places 2, 3 and 4 and
    // push C and D to 5 and 6; S1 is not carried and is skipped.
    IconDragState.librarianIndex = 2;
    AddToLibrarianBar(b.bar.get());
    EXPECT_EQ(Names(b.bar->m_iconList), (std::vector<std::string>{"A", "B", "S0", "S2", "S3", "C", "D"}));
    EXPECT_EQ(b.Selected(), (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(b.bar->m_libraryModified);
    // A copy leaves the source as it was, with all four icons.
    EXPECT_EQ(source.list.GetCount(), 4);
    // copies are icons of their own
    EXPECT_NE(b.bar->m_iconList.GetGroup(2)->m_nSerial, source.list.GetGroup(0)->m_nSerial);

    // an index past the end appends
    b.Carry(source.list, {1}, kDragLibrarianList, TRUE);
    // The list now has seven items, so 40 is beyond its end and the new icon becomes item 7.
    IconDragState.librarianIndex = 40;
    AddToLibrarianBar(b.bar.get());
    EXPECT_EQ(Names(b.bar->m_iconList).back(), "S1");
    EXPECT_EQ(b.Selected(), (std::vector<int>{7}));
}

TEST(LibrarianAdd, UnnamedProgramIconsTakeTheBaseNameAndAMoveKeepsSerialNumbers)
{
    LibrarianRoot lib(u"add_kind1b");
    AddBar b;
    ASSERT_TRUE(b.Make());
    struct Case {
        int count;
        std::vector<std::string> names;
    };
    // Two unnamed icons are told apart by a number after the base name, while a single one takes
    // the base name alone.
    for (const Case& c : {Case{2, {"base 1", "base 2"}}, Case{1, {"base"}}}) {
        b.ShowLibrary({});
        CIconSourceHost program(IIconListOwner::kProgramView);
        // Three icons are always made although only one or two are carried, so a count of 3 after
        // the drop shows that none of them was moved out.
        for (int i = 0; i < 3; ++i) program.Add(MakeIcon(u"", {32}));
        std::vector<int> items;
        for (int i = 0; i < c.count; ++i) items.push_back(i);
        // a program view's icons are copied even when the drag asks for a move
        b.Carry(program.list, items, kDragLibrarianList, FALSE);
        IconDragState.librarianIndex = -1;
        IconDragState.baseName = u"base";
        AddToLibrarianBar(b.bar.get());
        EXPECT_EQ(Names(b.bar->m_iconList), c.names);
        EXPECT_EQ(program.list.GetCount(), 3);
        // The add uses up the base name, so it cannot name the icons of the next drag.
        EXPECT_TRUE(IconDragState.baseName.IsEmpty());
    }

    // a move from a library view: the icons leave it, keep their serial numbers and the
    // view's document is not involved (no document here); the Librarian's library is modified
    b.ShowLibrary({u"A"});
    // An owner kind different from the Librarian's own, so the drop is a transfer between two
    // lists and not a move inside one.
    CIconSourceHost view(IIconListOwner::kLibrarian + 10);
    for (const char16_t* name : {u"M0", u"M1", u"M2"}) view.Add(MakeIcon(name, {32}));
    // Read before the move, because afterwards the icons are no longer at these places in the
    // source.
    const int serial1 = view.list.GetGroup(1)->m_nSerial, serial2 = view.list.GetGroup(2)->m_nSerial;
    b.Carry(view.list, {1, 2}, kDragLibrarianList, FALSE);
    IconDragState.librarianIndex = 0;
    AddToLibrarianBar(b.bar.get());
    EXPECT_EQ(Names(b.bar->m_iconList), (std::vector<std::string>{"M1", "M2", "A"}));
    EXPECT_EQ(b.bar->m_iconList.GetGroup(0)->m_nSerial, serial1);
    EXPECT_EQ(b.bar->m_iconList.GetGroup(1)->m_nSerial, serial2);
    EXPECT_EQ(Names(view.list), std::vector<std::string>{"M0"});
    EXPECT_TRUE(b.bar->m_libraryModified);

    // a move inside the Librarian's list puts the icons before the item dropped on
    b.ShowLibrary({u"A", u"B", u"C", u"D"});
    // The drop index counts the items as they stood before the move: 3 is D. Taking A and B out
    // leaves C and D with D at 1, so the icons go in at 1 and the list becomes C, A, B, D with
    // items 1 and 2 selected. Inserting at 3 in the shortened list would put them after D.
    b.Carry(b.bar->m_iconList, {0, 1}, kDragLibrarianList, FALSE);
    IconDragState.librarianIndex = 3;
    AddToLibrarianBar(b.bar.get());
    EXPECT_EQ(Names(b.bar->m_iconList), (std::vector<std::string>{"C", "A", "B", "D"}));
    EXPECT_EQ(b.Selected(), (std::vector<int>{1, 2}));
}

// ------------------------------------------------------------------------------ kind 2

TEST(LibrarianAdd, IconsMovedOntoALibraryNodeAreWrittenFirstThenLeaveTheList)
{
    LibrarianRoot lib(u"add_kind2");
    const CString shown = lib.Path(u"Shown.icl"), other = lib.Path(u"Other.icl"), bad = lib.Path(u"Bad.icl");
    // The file holds the same names as the list will, and its bytes are compared at the end:
    // moving icons out of the shown list changes only the list and its modified flag, not this
    // file.
    WriteLibrary(shown, {u"A", u"B", u"C", u"D"});
    WriteLibrary(other, {u"O1", u"O2"});
    lib.File(u"Bad.icl", "not a library at all");
    AddBar b;
    ASSERT_TRUE(b.Make());
    CFakeIconLink link;
    BoxRecorder boxes;
    b.bar->m_tree.SelectPath(shown, FALSE);
    const HTREEITEM shownNode = b.bar->m_tree.GetSelectedItem();
    // Node returns the selection to the shown library's node, which must be the selected one for
    // the first drop below to count as a drop on the library itself.
    const HTREEITEM otherNode = b.Node(other), badNode = b.Node(bad);
    ASSERT_TRUE(shownNode && otherNode && badNode);
    ASSERT_EQ(b.bar->m_tree.GetSelectedItem(), shownNode);
    b.ShowLibrary({u"A", u"B", u"C", u"D"});

    // onto the node of the shown library: nothing happens
    const std::vector<BYTE> shownBytes = Bytes_(shown);
    b.Carry(b.bar->m_iconList, {1}, kDragLibrarianTree, FALSE);
    IconDragState.treeNode = shownNode;
    AddToLibrarianBar(b.bar.get());
    EXPECT_EQ(Bytes_(shown), shownBytes);
    EXPECT_EQ(b.bar->m_iconList.GetCount(), 4);

    // a file that is no library stops the transfer and stays as it was
    b.Carry(b.bar->m_iconList, {1}, kDragLibrarianTree, FALSE);
    IconDragState.treeNode = badNode;
    AddToLibrarianBar(b.bar.get());
    EXPECT_EQ(Bytes_(bad).size(), strlen("not a library at all"));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The specified file does not contains icons or is invalid"});
    EXPECT_EQ(b.bar->m_iconList.GetCount(), 4);

    // a cancelled question about the linked editors keeps the source icons (the write is done)
    link.commit = FALSE;
    // The steps run in the order write, question, removal. Cancelling at the question therefore
    // leaves B and C in both places: at the front of the target file and still in the list.
    b.Carry(b.bar->m_iconList, {1, 2}, kDragLibrarianTree, FALSE);
    IconDragState.treeNode = otherNode;
    AddToLibrarianBar(b.bar.get());
    // Just one question so far: the drop on the shown library and the one on the invalid file both
    // ended before asking.
    EXPECT_EQ(link.commitAsked, 1);
    EXPECT_EQ(b.bar->m_iconList.GetCount(), 4);
    EXPECT_EQ(LibraryNames(other), (std::vector<std::string>{"B", "C", "O1", "O2"}));

    // the target held open by another program: the write fails, nothing moves
    WriteLibrary(other, {u"O1", u"O2"});
    // Taken after the library was written again with only O1 and O2, since the cancelled move had
    // already put B and C into it.
    const std::vector<BYTE> otherBytes = Bytes_(other);
    // Sharing only for reading lets others read the library but not open it for writing. The
    // transfer can still load the old icons and fails at the write.
    HANDLE held = CreateFileW(other, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    link.commit = TRUE;
    boxes.Texts().clear();
    b.Carry(b.bar->m_iconList, {1, 2}, kDragLibrarianTree, FALSE);
    IconDragState.treeNode = otherNode;
    AddToLibrarianBar(b.bar.get());
    // The handle must be closed before the last step, which has to write to the same file.
    CloseHandle(held);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("Unable to save changes"), std::string::npos);
    EXPECT_EQ(Bytes_(other), otherBytes);
    EXPECT_EQ(b.bar->m_iconList.GetCount(), 4);

    // the move: the library holds the moved icons first, then they leave the list and the item
    // at the first one's place is selected
    b.bar->m_libraryModified = false;
    // Taking items 1 and 2 out of A, B, C, D leaves A and D. The first moved icon was at place 1,
    // where D now stands, so D is the item selected.
    b.Carry(b.bar->m_iconList, {1, 2}, kDragLibrarianTree, FALSE);
    IconDragState.treeNode = otherNode;
    AddToLibrarianBar(b.bar.get());
    EXPECT_EQ(LibraryNames(other), (std::vector<std::string>{"B", "C", "O1", "O2"}));
    const std::string listing = ListResources(other);
    // Resource type 14 is the icon group, and each icon has one: two moved and two already there
    // give four.
    EXPECT_EQ(Count(listing, "--type=14"), 4u) << listing;
    EXPECT_EQ(Names(b.bar->m_iconList), (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(b.Selected(), std::vector<int>{1});
    EXPECT_TRUE(b.bar->m_libraryModified);
    EXPECT_EQ(Bytes_(shown), shownBytes);
}

// ------------------------------------------------------------------------------ kinds 10 and 15

TEST(LibrarianAdd, FilesImportIntoTheShownLibraryAndIntoALibraryFile)
{
    LibrarianRoot lib(u"add_files");
    lib.Folder(u"in");
    // The sizes and colours in the braces become the images of one file. two.ico has two images
    // but is a single icon, so it adds one name to the list.
    snapshottest::WriteIcoFile(u16(lib.Path(u"in\\one.ico").GetString()), {{32, 0xFF0000FF}});
    snapshottest::WriteIcoFile(u16(lib.Path(u"in\\two.ico").GetString()), {{16, 0xFF00FF00}, {32, 0xFF00FF00}});
    // Named like an icon file but without an icon, so it takes part in the import and causes the
    // message at the end.
    lib.File(u"in\\empty.ico", "no icon in here");
    lib.File(u"in\\notes.txt", "text");
    const CString target = lib.Path(u"in\\Target.icl");
    // The target lies in the folder that is the source, so it can be selected together with the
    // files to import.
    WriteLibrary(target, {u"T1", u"T2"});
    AddBar b;
    ASSERT_TRUE(b.Make());
    CFakeIconLink link;
    BoxRecorder boxes;
    CFileSourceHost files(lib.Path(u"in"));

    // kind 10: two files with icons and one without, at index 1; the text file is no icon file
    b.ShowLibrary({u"A", u"B"});
    files.Select({u"one.ico", u"empty.ico", u"notes.txt", u"two.ico"});
    {
        // The recorder lives only in this block, so it collects the progress of this import alone
        // and the former sink is back before the next step.
        CProgressRecorder progress;
        // Carry fills the record for icon lists; a drag of files uses fileList instead of the
        // indexes, so its fields are set one by one.
        IconDragState.kind = kDragFilesIntoLibrarian;
        IconDragState.fileList = &files.list;
        IconDragState.librarianIndex = 1;
        AddToLibrarianBar(b.bar.get());
        EXPECT_EQ(progress.begun, std::vector<std::string>{"Importing ..."});
    }
    // The icons are named after their files with a capital first letter: one.ico becomes One.
    // Index 1 puts both of them between A and B.
    EXPECT_EQ(Names(b.bar->m_iconList), (std::vector<std::string>{"A", "One", "Two", "B"}));
    EXPECT_EQ(b.Selected(), (std::vector<int>{1, 2}));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"One or more selected files had no icon."});
    // AddToLibrarianBar itself returns the record to idle; DragRecordReset runs only when the test
    // ends.
    EXPECT_EQ(IconDragState.kind, kDragNone);
    EXPECT_EQ(IconDragState.fileList, nullptr);
    EXPECT_EQ(IconDragState.librarianIndex, -1);
    EXPECT_TRUE(b.bar->m_libraryModified);
    // The question is asked once for the whole import, not once for each file.
    EXPECT_EQ(link.commitAsked, 1);

    // a cancelled question about the linked editors imports nothing
    link.commit = FALSE;
    // The kind and the file list have to be set again because the previous add cleared them; the
    // index stays at -1.
    IconDragState.kind = kDragFilesIntoLibrarian;
    IconDragState.fileList = &files.list;
    AddToLibrarianBar(b.bar.get());
    EXPECT_EQ(b.bar->m_iconList.GetCount(), 4);

    // kind 15: the new icons come first, the target among the files is left out
    boxes.Texts().clear();
    files.Select({u"Target.icl", u"two.ico", u"one.ico"});
    IconDragState.kind = kDragFilesIntoLibraryNode;
    IconDragState.fileList = &files.list;
    IconDragState.libraryPath = target;
    // The link still answers FALSE from the step before, yet the icons are written: an import into
    // a library file does not depend on the linked-editor question.
    AddToLibrarianBar(b.bar.get());
    const std::vector<std::string> names = LibraryNames(target);
    // Two new icons and the two old ones make four; had the target been read as a source as well,
    // its own two would have come in again. The order of the two new icons is not checked, only
    // that T1 and T2 follow them.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[2], "T1");
    EXPECT_EQ(names[3], "T2");
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(IconDragState.kind, kDragNone);

    // a missing target or one that is no library is left alone
    for (const char16_t* name : {u"in\\Missing.icl", u"in\\notes.txt"}) {
        const CString path = lib.Path(name);
        const std::vector<BYTE> before = Bytes_(path);
        files.Select({u"one.ico"});
        IconDragState.kind = kDragFilesIntoLibraryNode;
        IconDragState.fileList = &files.list;
        IconDragState.libraryPath = path;
        AddToLibrarianBar(b.bar.get());
        EXPECT_EQ(Bytes_(path), before);
    }
    // The two passes together show one box, so one of these targets is refused without a message.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The specified file does not contains icons or is invalid"});
}

TEST(LibrarianAdd, TheBrowsersAddAddsIconsToAShownLibraryAndCopiesFilesIntoAFolder)
{
    LibrarianRoot lib(u"add_browser");
    lib.Folder(u"in");
    lib.Folder(u"Icons");
    snapshottest::WriteIcoFile(u16(lib.Path(u"in\\one.ico").GetString()), {{32, 0xFF0000FF}});
    // The destination already has a file of this name, with an image of another size, so the copy
    // below meets a name that is in use.
    snapshottest::WriteIcoFile(u16(lib.Path(u"Icons\\one.ico").GetString()), {{16, 0xFF0000FF}});
    AddBar b;
    ASSERT_TRUE(b.Make());
    CFakeIconLink link;
    BoxRecorder boxes;
    // Saved before InstallLibrarianAddLinks sets the link, and restored at the end so that other
    // tests do not reach the installed one.
    ILibrarianBrowserLink* previous = g_librarianBrowserLink;
    InstallLibrarianAddLinks();
    ASSERT_TRUE(g_librarianBrowserLink);
    b.bar->m_tree.SelectPath(lib.Path(u"Icons"), FALSE);
    CFileSourceHost files(lib.Path(u"in"));
    files.Select({u"one.ico"});
    // The same file as the one selected in the list; the call takes both the list and the file
    // items.
    const FileItemList items = {{lib.Path(u"in\\one.ico"), ELEMENT_FILE}};

    b.ShowLibrary({u"A", u"B"});
    // The browser's add has no drop position, and the new icon goes in at the caret: with the
    // caret on item 1 it lands between A and B.
    b.bar->m_iconList.SetCaretIndex(1);
    EXPECT_TRUE(AddSelectionToLibrarian(&files.list, items, files.m_hWnd));
    EXPECT_EQ(Names(b.bar->m_iconList), (std::vector<std::string>{"A", "One", "B"}));

    // From here on the bar shows a folder, so the same call copies the file instead of adding an
    // icon to the list.
    b.bar->m_libraryMode = 0;
    b.bar->ShowListPane();
    b.bar->m_currentFolder = lib.Path(u"Icons") + u"\\";
    EXPECT_TRUE(AddSelectionToLibrarian(&files.list, items, files.m_hWnd));
    int icoFiles = 0;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(lib.Path(u"Icons\\*.ico"), &found);
    if (h != INVALID_HANDLE_VALUE) {
        // FindFirstFileW has already delivered the first match, so counting starts before the
        // first FindNextFileW.
        do ++icoFiles;
        while (FindNextFileW(h, &found));
        FindClose(h);
    }
    // Two files: the one that was there and the copy beside it. An overwritten file would leave
    // one.
    EXPECT_EQ(icoFiles, 2);
    g_librarianBrowserLink = previous;
}

// ------------------------------------------------------------------------------ library commands

TEST(LibrarianLibraryCommands, DisplayTogglesRebuildTheListKeepTheSelectionAndTheSettings)
{
    LibrarianRoot lib(u"cmd_display");
    AddBar b;
    ASSERT_TRUE(b.Make());
    b.ShowLibrary({u"A", u"B", u"C"});
    b.bar->m_iconList.SetSel(1, TRUE);
    struct Case {
        UINT id;
        int size, color, info;
    };
    // Each row holds the command and the whole state expected after it, and the rows build on one
    // another, so their order matters. The size commands change only the size, the colour commands
    // only the colour: 33166 sets the colour to 0 while the size stays 2 from the row before.
    // 33177 is a switch, so running it twice takes the info from 1 to 0 and back to 1.
    const Case cases[] = {
        {33164, 0, 3, 1}, {33172, 2, 3, 1}, {33166, 2, 0, 1}, {33176, 2, 2, 1}, {33177, 2, 2, 0}, {33177, 2, 2, 1},
    };
    for (const Case& c : cases) {
        b.bar->RunOwnCommand(c.id, nullptr);
        EXPECT_EQ(b.bar->m_iconList.m_displaySize, c.size) << c.id;
        EXPECT_EQ(b.bar->m_iconList.m_colorFilter, c.color) << c.id;
        EXPECT_EQ(b.bar->m_iconList.m_showInfo ? 1 : 0, c.info) << c.id;
        EXPECT_EQ(AppSettings.librarianDisplaySize, c.size);
        EXPECT_EQ(AppSettings.librarianDisplayColor, c.color);
        EXPECT_EQ(AppSettings.librarianShowInfo, c.info);
        // The rebuild must select the item again; a list that was merely refilled would have no
        // selection.
        EXPECT_EQ(b.Selected(), std::vector<int>{1}) << c.id;
        EXPECT_EQ(b.bar->m_iconList.GetCount(), 3);
    }
    EXPECT_EQ(b.Checked(33172), 1);
    EXPECT_EQ(b.Checked(33164), 0);
    EXPECT_EQ(b.Checked(33176), 1);
    EXPECT_EQ(b.Checked(33177), 1);

    // the settings are stored and read back by the next run's bar
    SaveSettingsTable(b.app.app, AppSettings);
    // Values different from the stored ones, so that the 2 and 2 read back can come only from the
    // saved settings and not from what was still in memory.
    AppSettings.librarianDisplaySize = 1;
    AppSettings.librarianDisplayColor = 3;
    LoadSettingsTable(b.app.app, AppSettings, FALSE);
    EXPECT_EQ(AppSettings.librarianDisplaySize, 2);
    EXPECT_EQ(AppSettings.librarianDisplayColor, 2);

    // with the library open in a library window (the list disabled) every library-mode
    // command is off and does nothing
    b.bar->m_iconList.EnableWindow(FALSE);
    for (UINT id : {33164u, 33170u, 33172u, 33166u, 33174u, 33176u, 33168u, 33177u, 32887u, 33137u, 33334u, 33012u})
        EXPECT_FALSE(b.Enabled(id)) << id;
    b.bar->RunOwnCommand(33164, nullptr);
    // The command would have set the size to 0, as in the first row above; the unchanged 2 shows
    // that it did not run.
    EXPECT_EQ(b.bar->m_iconList.m_displaySize, 2);
}

TEST(LibrarianLibraryCommands, SaveAsLibraryWritesTheSelectedIconsInListOrder)
{
    LibrarianRoot lib(u"cmd_saveas");
    lib.Folder(u"out");
    lib.Folder(u"elsewhere");
    AddBar b;
    ASSERT_TRUE(b.Make());
    BoxRecorder boxes;
    b.ShowLibrary({u"A", u"B", u"C", u"D", u"E"});
    // Selected in the order 4, 0, 2 on purpose: the library must come out as A, C, E, by place in
    // the list and not by time of selection.
    for (int i : {4, 0, 2}) b.bar->m_iconList.SetSel(i, TRUE);
    EXPECT_TRUE(b.Enabled(32887));

    // The prompt is replaced by lambdas without captures, which can reach only static variables;
    // the test passes its values in and out through these.
    static int s_count;
    static CString s_path, s_dialogFolder, s_moveTo;
    s_path = lib.Path(u"out\\Three.icl");
    s_moveTo = lib.Path(u"elsewhere");
    const IconLibPrompts savedPrompts = g_iconLibPrompts;
    AppSettings.currentExportDirectory = lib.Path(u"out");
    // The current folder belongs to the whole process. It is read before the first export so that
    // the end of the test can show it was restored.
    const CString before = [] {
        WCHAR dir[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, dir);
        return CString(dir);
    }();
    // Stands in for the file dialog. It notes the current folder at the moment of the prompt,
    // which shows that the export folder is made current before the dialog opens.
    g_iconLibPrompts.promptExportName = [](CString& name, int count) -> BOOL {
        s_count = count;
        WCHAR dir[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, dir);
        s_dialogFolder = dir;
        name = s_path;
        return TRUE;
    };
    b.bar->RunOwnCommand(32887, nullptr);
    EXPECT_EQ(s_count, 3);
    EXPECT_EQ(s_dialogFolder.CompareNoCase(lib.Path(u"out")), 0) << Narrow(u16(s_dialogFolder.GetString()));
    EXPECT_EQ(LibraryNames(s_path), (std::vector<std::string>{"A", "C", "E"}));
    EXPECT_EQ(Count(ListResources(s_path), "--type=14"), 3u);

    // Cancel after moving to another folder: that folder is the next export folder; the
    // program's own current folder comes back
    g_iconLibPrompts.promptExportName = [](CString&, int) -> BOOL {
        // Plays a user who browses to another folder in the dialog, which changes the current
        // folder of the process, and then cancels.
        SetCurrentDirectoryW(s_moveTo);
        return FALSE;
    };
    b.bar->RunOwnCommand(32887, nullptr);
    EXPECT_EQ(AppSettings.currentExportDirectory.CompareNoCase(s_moveTo), 0);
    WCHAR after[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_EQ(before.CompareNoCase(after), 0);
    EXPECT_TRUE(boxes.Texts().empty());
    // The prompts are global; the lambdas would otherwise answer later tests.
    g_iconLibPrompts = savedPrompts;
}

TEST(LibrarianLibraryCommands, FolderImagesMakeNewProjectsLibrariesAndOpenInEditors)
{
    LibrarianRoot lib(u"cmd_folder");
    lib.Folder(u"f");
    // Wider than high, so that the enlargement to a square can be seen in the result.
    snapshottest::WritePng(u16(lib.Path(u"f\\star.png").GetString()), 24, 12, 0xFF336699);
    snapshottest::WriteIcoFile(u16(lib.Path(u"f\\arrow.ico").GetString()), {{32, 0xFF0000FF}});
    AddBar b;
    ASSERT_TRUE(b.Make());
    BoxRecorder boxes;
    b.bar->m_libraryMode = 0;
    b.bar->ShowListPane();
    b.bar->m_currentFolder = lib.Path(u"f") + u"\\";
    b.bar->m_fileList.ListFolder(b.bar->m_currentFolder, FALSE);
    PumpMessages();
    // Selects the named file and clears every other item, then writes the bar's selection counts
    // and focus side directly. The library commands are thus tested against a known state,
    // whatever the selection messages did.
    auto select = [&](const char16_t* name) {
        for (int i = 0; i < b.bar->m_fileList.GetItemCount(); ++i) {
            const CExplorerElement* e = b.bar->m_fileList.GetElement(i);
            b.bar->m_fileList.SetItemState(i, e && e->m_strName == name ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
        b.bar->m_selFileCount = 1;
        b.bar->m_selFolderCount = b.bar->m_selParentCount = 0;
        b.bar->m_focusSide = 1;
    };
    select(u"star.png");
    EXPECT_TRUE(b.Enabled(33341));
    EXPECT_TRUE(b.Enabled(33309));

    // a new Windows or Mac project from the image: the request holds the picture centred on a
    // square, with the kind of project, and File New is asked
    struct FromImage {
        UINT id;
        int kind;
    };
    for (const FromImage& c : {FromImage{33338, 0}, FromImage{33341, 1}}) {
        NewDocumentRequest.presetImage = CDIB();
        // Preset to the opposite kind, 1 for the Windows case and 0 for the Mac case, so a command
        // that leaves the field alone fails the check.
        NewDocumentRequest.fromImageKind = 1 - c.kind;
        b.frame->commands.clear();
        b.bar->RunOwnCommand(c.id, nullptr);
        // File New arrives as a posted message, so messages are pumped until both the picture and
        // the command are there.
        ASSERT_TRUE(PumpFor("the new document's preset image and the posted File New", [&] {
            return !NewDocumentRequest.presetImage.IsEmpty() &&
                   std::count(b.frame->commands.begin(), b.frame->commands.end(), 57600u) > 0;
        })) << c.id;
        EXPECT_EQ(NewDocumentRequest.presetImage.GetWidth(), 24) << c.id;
        // The picture is 24 by 12; the longer side sets the square, so the height grows to 24.
        EXPECT_EQ(NewDocumentRequest.presetImage.GetHeight(), 24) << c.id;
        EXPECT_EQ(NewDocumentRequest.presetImage.GetBitCount(), 32) << c.id;
        EXPECT_EQ(NewDocumentRequest.fromImageKind, c.kind) << c.id;
        // The wait ends with at least one File New; this makes sure that there is not a second
        // one.
        EXPECT_EQ(std::count(b.frame->commands.begin(), b.frame->commands.end(), 57600u), 1) << c.id;
    }
    // The request is global and is emptied, so no later new document starts from this picture.
    NewDocumentRequest.presetImage = CDIB();
    NewDocumentRequest.fromImageKind = 0;

    // a library from raster images only: the message, nothing listed
    g_newLibrarySources.RemoveAll();
    b.bar->RunOwnCommand(33309, nullptr);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"No Macintosh or Windows Icon found in selection."});
    EXPECT_EQ(g_newLibrarySources.GetSize(), 0);

    // the editor commands with an image selected: each greyed while its editor is not listed
    // (with none, the menu's greyed "(empty)" item carries the first editor's command)
    select(u"star.png");
    struct EditorCase {
        int listed;
        UINT id;
        bool enabled;
    };
    for (const EditorCase& c : {EditorCase{0, 50550, false}, EditorCase{0, 32885, false}, EditorCase{1, 50550, true},
                                EditorCase{1, 32885, true}, EditorCase{1, 50551, false}}) {
        // The list is built anew for each row. With one editor listed, 50550 and 32885 are both
        // enabled because they open the first editor, while 50551 needs a second one and stays
        // off.
        g_externalEditorPaths.RemoveAll();
        for (int i = 0; i < c.listed; ++i) g_externalEditorPaths.Add(u"C:\\Editors\\paint.exe");
        EXPECT_EQ(b.Enabled(c.id) != FALSE, c.enabled) << c.id << " with " << c.listed << " editors listed";
    }

    // the first external editor: the program and the file, each quoted; a file that is no
    // image is refused
    static std::vector<std::string> s_opened;
    // The static list keeps its contents between runs of the test in one process, so it is emptied
    // first.
    s_opened.clear();
    g_externalEditorPaths.RemoveAll();
    g_externalEditorNames.RemoveAll();
    g_externalEditorPaths.Add(u"C:\\Editors\\paint.exe");
    g_externalEditorNames.Add(u"Paint");
    // Records the call instead of starting a program. ShellExecute reports success with a value
    // above 32, so 42 counts as a successful start.
    ShellOpenFunc savedOpen = SetShellOpenForTests([](LPCWSTR program, LPCWSTR parameters) -> INT_PTR {
        s_opened.push_back(Narrow(u16(program)) + " " + Narrow(u16(parameters)));
        return 42;
    });
    b.bar->RunOwnCommand(32885, nullptr);
    ASSERT_EQ(s_opened.size(), 1u);
    // Both parts are quoted on their own, so a space in either path does not split it.
    EXPECT_EQ(s_opened[0], "\"C:\\Editors\\paint.exe\" \"" + Narrow(u16(lib.Path(u"f\\star.png").GetString())) + "\"");
    b.bar->RunOwnCommand(50551, nullptr);   // no second editor
    EXPECT_EQ(s_opened.size(), 1u);
    boxes.Texts().clear();
    select(u"arrow.ico");
    b.bar->RunOwnCommand(50550, nullptr);
    // The count is still 1: the icon file was refused before the program was called.
    EXPECT_EQ(s_opened.size(), 1u);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                 "The selected item is not as image. As a result it cannot be opened by the chosen application."});
    // The hook and the editor lists are global and are put back for the tests that follow.
    SetShellOpenForTests(savedOpen);
    g_externalEditorPaths.RemoveAll();
    g_externalEditorNames.RemoveAll();
}

TEST(LibrarianLibraryCommands, AddImagePicksTheImageOfTheFormatsWidthAndTheCompanionMask)
{
    // the image of an icon for a format: the last one of its width, else the last
    std::unique_ptr<CIconGroup> icon(MakeIcon(u"i", {16, 32, 48}));
    // Works on a sorted copy and leaves the first icon as it was. The rows below take the width of
    // the last image from this copy, so they do not depend on the direction of the sort.
    CIconGroup sorted(icon.get());
    sorted.SortImages(TRUE);
    struct Case {
        int width, height, expectedWidth;
    };
    // The fallback rows: 24 by 24 matches no image and takes the last one, and so does 0 by 0. 32
    // by 0 also takes the last although there is an image 32 wide, so a width without a height is
    // not treated as a match.
    for (const Case& c : {Case{32, 32, 32}, Case{16, 16, 16}, Case{0, 0, sorted.GetImage(2)->m_nWidth},
                          Case{24, 24, sorted.GetImage(2)->m_nWidth}, Case{32, 0, sorted.GetImage(2)->m_nWidth}}) {
        const int pick = PickImageForFormat(sorted, c.width, c.height);
        // An assertion, because the next line uses the result as an index; -1 is the answer for an
        // icon without images.
        ASSERT_GE(pick, 0);
        EXPECT_EQ(sorted.GetImage(pick)->m_nWidth, c.expectedWidth) << c.width << "x" << c.height;
    }
    CIconGroup empty;
    EXPECT_EQ(PickImageForFormat(empty, 32, 32), -1);

    // companions: the mask; a mask that does not load stops the search; a clip's alpha turns
    LibrarianRoot lib(u"cmd_addimage");
    auto path = [&](const char16_t* name) { return u16(lib.Path(name).GetString()); };
    snapshottest::WritePng(path(u"star.png"), 8, 8, 0xFF112233);
    snapshottest::WritePng(path(u"star.mask.png"), 8, 8, 0x80FFFFFF);
    CDIB image, companion;
    ASSERT_TRUE(LoadImageWithCompanion(lib.Path(u"star.png"), 0, image, companion));
    ASSERT_FALSE(companion.IsEmpty());
    // The top byte of a 32-bit pixel is its alpha; a mask file's alpha of 0x80 arrives unchanged.
    EXPECT_EQ(Dib32Pixel(companion.m_hDib, 3, 3) >> 24, 0x80u);

    lib.File(u"star.mask.png", "broken");
    snapshottest::WritePng(path(u"star.clip.png"), 8, 8, 0x00FFFFFF);
    ASSERT_TRUE(LoadImageWithCompanion(lib.Path(u"star.png"), 0, image, companion));
    // A valid clip file is there, but the broken mask comes first and the search goes no further.
    // The image itself still loads, so the call returns TRUE with an empty companion.
    EXPECT_TRUE(companion.IsEmpty());

    DeleteFileW(lib.Path(u"star.mask.png"));
    ASSERT_TRUE(LoadImageWithCompanion(lib.Path(u"star.png"), 0, image, companion));
    ASSERT_FALSE(companion.IsEmpty());
    // With the mask gone the clip file is used, and its alpha is inverted: 0x00 in the file
    // becomes 0xFF. Opposite corners are checked to show that this reaches the whole picture.
    EXPECT_EQ(Dib32Pixel(companion.m_hDib, 0, 0) >> 24, 0xFFu);
    EXPECT_EQ(Dib32Pixel(companion.m_hDib, 7, 7) >> 24, 0xFFu);

    // A missing main image fails the call, unlike a companion that is missing or broken.
    EXPECT_FALSE(LoadImageWithCompanion(lib.Path(u"none.png"), 0, image, companion));
}

TEST(LibrarianLibraryCommands, AnIconOfTheListGivesItsImagesAndNameToANewDocument)
{
    LibrarianRoot lib(u"cmd_loadgroup");
    AddBar b;
    ASSERT_TRUE(b.Make());
    b.ShowLibrary({u"A", u"B"});
    // The icon is asked for by serial number and not by its place in the list.
    const int serial = b.bar->m_iconList.GetGroup(1)->m_nSerial;
    CObArray formats;
    CString name;
    b.bar->LoadGroupIntoDoc(serial, formats, name);
    EXPECT_EQ(Narrow(u16(name.GetString())), "B");
    ASSERT_EQ(formats.GetSize(), 2);
    // The format objects belong to the caller, and CObArray does not delete them. The array is
    // then emptied so that the next call does not start with pointers to deleted objects.
    for (INT_PTR i = 0; i < formats.GetSize(); ++i) delete static_cast<CIconObject*>(formats[i]);
    formats.RemoveAll();
    name = u"kept";
    // No icon has this serial number: nothing is added and the name passed in stays as it was.
    b.bar->LoadGroupIntoDoc(serial + 1000, formats, name);
    EXPECT_EQ(formats.GetSize(), 0);
    EXPECT_EQ(Narrow(u16(name.GetString())), "kept");
    // the icon editor reaches the bar through the source-view lookup
    IIconSourceView* (*saved)(CWnd*) = g_pfnIconSourceView;
    InstallLibrarianAddLinks();
    IIconSourceView* source = g_pfnIconSourceView ? g_pfnIconSourceView(b.bar.get()) : nullptr;
    ASSERT_TRUE(source);
    // The same request through the interface must give the same two images, 16 and 32, as the
    // direct call on the bar.
    source->LoadGroupIntoDoc(serial, formats, name);
    EXPECT_EQ(formats.GetSize(), 2);
    for (INT_PTR i = 0; i < formats.GetSize(); ++i) delete static_cast<CIconObject*>(formats[i]);
    // The lookup is a global function pointer that InstallLibrarianAddLinks set; the former one is
    // put back.
    g_pfnIconSourceView = saved;
}
