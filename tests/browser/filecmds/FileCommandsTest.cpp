// Copy Pathname, Open With, adding files to a folder or to the Librarian, the shell's delete
// and property verbs, and new libraries and icon projects from selected files.
#include "tests/browser/filecmds/FileCmdsTestSupport.h"
#include "tests/support/TestProfile.h"
#include "browser/NewProjects.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"
#include "globals/IconDragState.h"
#include "shell/HostPrograms.h"
#include "shell/NewDocumentRequest.h"

using namespace filecmdstest;

namespace {

// Returns an empty string both when the clipboard cannot be opened and when it holds no text, so
// an empty result does not tell the two apart.
CString ClipboardText()
{
    CString text;
    if (!OpenClipboard(nullptr)) return text;
    if (HGLOBAL block = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* data = static_cast<const WCHAR*>(GlobalLock(block))) {
            text = data;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

void PutClipboardText(LPCWSTR text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const size_t bytes = (std::char_traits<char16_t>::length(text) + 1) * 2;
    // SetClipboardData needs a movable block and takes ownership of it, so it is not freed here.
    // The size includes the terminator, which readers of CF_UNICODETEXT rely on to find the end.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(block), text, bytes);
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

// The Librarian as the file commands see it.
struct FakeLibrarian : ILibrarianBrowserLink {
    // The kind decides what an add does: 1 and 3 refuse it, 4 copies the files into the folder,
    // and 5 with the icon list on hands the source window to AddToLibrarian.
    int kind = 4;
    CString folder;
    BOOL visible = FALSE, iconList = FALSE;
    // The caret is an arbitrary value that the test expects to find again as the index given to
    // AddToLibrarian.
    int caret = 7, shown = 0;
    std::vector<std::pair<CWnd*, int>> added;
    // The object is the global link for as long as it lives. The destructor sets the link to null
    // and not to an earlier one, so only one of these should exist at a time.
    FakeLibrarian() { g_librarianBrowserLink = this; }
    ~FakeLibrarian() { g_librarianBrowserLink = nullptr; }
    int GetCurrentNodeKind() override { return kind; }
    CString GetCurrentFolder() override { return folder; }
    BOOL IsBarVisible() override { return visible; }
    // The bar counts as visible from here on, so a later add that checks IsBarVisible has no
    // reason to show it again, and shown stays at 1.
    void ShowBar() override
    {
        ++shown;
        visible = TRUE;
    }
    BOOL IsIconListMode() override { return iconList; }
    int GetIconListCaret() override { return caret; }
    void AddToLibrarian(CWnd* source, int index) override { added.push_back({source, index}); }
};

}  // namespace

TEST(CopyPathname, OnePathHasNoLineBreakSeveralEndEachWithOne)
{
    EXPECT_EQ(BuildPathnameText({File(u"C:\\A\\x.png")}), CString(u"C:\\A\\x.png"));
    // With several paths the last one gets a line break too, while a single path gets none, so it
    // can be pasted straight into a name field.
    EXPECT_EQ(BuildPathnameText({File(u"C:\\A\\x.png"), File(u"C:\\A\\y.ico")}),
              CString(u"C:\\A\\x.png\r\nC:\\A\\y.ico\r\n"));
    ASSERT_TRUE(CopyPathnamesToClipboard(nullptr, {File(u"C:\\A\\x.png"), File(u"C:\\A\\y.ico")}));
    EXPECT_EQ(ClipboardText(), CString(u"C:\\A\\x.png\r\nC:\\A\\y.ico\r\n"));
    // a folder in the selection: the clipboard keeps what it had
    PutClipboardText(u"before");
    // One folder is enough to refuse the whole selection. The text put there beforehand shows that
    // the refusal comes before the clipboard is emptied.
    EXPECT_FALSE(CopyPathnamesToClipboard(nullptr, {File(u"C:\\A\\x.png"), {u"C:\\A\\sub", ELEMENT_FOLDER}}));
    EXPECT_EQ(ClipboardText(), CString(u"before"));
}

namespace {
// RecordOpen is a plain function with no object to keep its calls in, so they and the result it is
// to give live at namespace level. A test has to clear the list and set the result itself.
std::vector<std::pair<CString, CString>> s_opened;
// The values follow ShellExecute, where a result above 32 means success: 42 stands for an opened
// program and 2 for a failure.
INT_PTR s_openResult = 42;
INT_PTR RecordOpen(LPCWSTR program, LPCWSTR parameters)
{
    s_opened.push_back({program, parameters});
    return s_openResult;
}
}  // namespace

TEST(OpenWith, ImagesGoToTheEditorQuotedOtherFilesAreRefused)
{
    // The recorder takes the place of the real shell call, so no program is started. The function
    // it replaces is put back at the end of the test.
    const ShellOpenFunc previous = SetShellOpenForTests(RecordOpen);
    g_externalEditorPaths.RemoveAll();
    // The editor's path and the picture's folder both contain a space, so without the quotes
    // checked below each would fall apart into two pieces.
    g_externalEditorPaths.Add(u"C:\\Tools\\Paint It.exe");
    s_opened.clear();
    MessageRecorder boxes;
    s_openResult = 42;
    EXPECT_TRUE(OpenWithExternalEditor(File(u"C:\\My Pictures\\a.png"), 0));
    ASSERT_EQ(s_opened.size(), 1u);
    EXPECT_EQ(s_opened[0].first, CString(u"\"C:\\Tools\\Paint It.exe\""));
    EXPECT_EQ(s_opened[0].second, CString(u"\"C:\\My Pictures\\a.png\""));
    EXPECT_FALSE(OpenWithExternalEditor(File(u"C:\\a.png"), 1));   // no such editor: nothing at all
    EXPECT_FALSE(OpenWithExternalEditor(File(u"C:\\a.ico"), 0));
    s_openResult = 2;
    EXPECT_FALSE(OpenWithExternalEditor(File(u"C:\\a.png"), 0));
    // Two of the four calls show a box: the icon that is not an image, and the open that was
    // answered with 2. The missing editor adds none.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], u"The selected item is not as image. As a result it cannot be opened by the chosen application.");
    EXPECT_EQ(boxes.texts[1], u"Error while opening the document.");
    // Only the first call and the one answered with 2 reached the opener. The missing editor and
    // the icon were stopped before it.
    EXPECT_EQ(s_opened.size(), 2u);
    g_externalEditorPaths.RemoveAll();
    SetShellOpenForTests(previous);
}

TEST(AddToFolder, ProgramFilesAreRefusedTheRestIsCopied)
{
    const u16 from = FreshFolder(u"addfrom"), to = FreshFolder(u"addto");
    for (const char16_t* name : {u"a.exe", u"b.dll", u"c.png", u"d.ico"}) Touch(from + u"\\" + name);
    MessageRecorder boxes;
    // When every item is a program file there is nothing left to copy, so the call fails with one
    // message and the target folder stays as it was.
    EXPECT_FALSE(AddItemsToFolder({File(from + u"\\a.exe"), File(from + u"\\b.dll")}, to.c_str(), TRUE, TRUE, nullptr));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(u"No file added."), u16::npos);
    EXPECT_FALSE(FileExists(to + u"\\a.exe"));

    // Starts as TRUE so that the FALSE checked below must have been written by the call.
    BOOL folderAmong = TRUE;
    // A mixed selection is not refused as a whole: the program file is left out with a message,
    // the other two are copied and the result is TRUE.
    EXPECT_TRUE(AddItemsToFolder({File(from + u"\\a.exe"), File(from + u"\\c.png"), File(from + u"\\d.ico")}, to.c_str(),
                                 TRUE, TRUE, nullptr, &folderAmong));
    // The recorder keeps collecting over the whole test, so the second call's message is at index
    // 1.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[1].find(u"have been rejected"), u16::npos);
    EXPECT_FALSE(folderAmong);
    EXPECT_TRUE(FileExists(to + u"\\c.png"));
    EXPECT_TRUE(FileExists(to + u"\\d.ico"));
    EXPECT_TRUE(FileExists(from + u"\\c.png"));   // copied, not moved
    EXPECT_FALSE(FileExists(to + u"\\a.exe"));
    // The flag has to be down again once the copy is over, as it is global and would outlast this
    // test.
    EXPECT_FALSE(g_fileOpInProgress);
}

TEST(AddToLibrarian, TheNodeDecidesBetweenNothingTheLibraryAndTheFolder)
{
    const u16 from = FreshFolder(u"libfrom"), to = FreshFolder(u"libto");
    Touch(from + u"\\x.ico");
    const FileItemList items = {File(from + u"\\x.ico")};
    // This check has to come before the fake is constructed, because its constructor sets the
    // global link.
    EXPECT_FALSE(CanAddToLibrarian(items));   // no Librarian at all
    FakeLibrarian librarian;
    librarian.folder = to.c_str();
    for (int kind : {1, 3}) {
        librarian.kind = kind;
        EXPECT_FALSE(CanAddToLibrarian(items)) << kind;
        EXPECT_FALSE(AddSelectionToLibrarian(nullptr, items, nullptr)) << kind;
    }
    // A refused add must not bring up the bar either, so the node is checked before ShowBar is
    // called.
    EXPECT_EQ(librarian.shown, 0);
    librarian.kind = 4;
    // Kind 4 takes files, so it is the parent entry in the selection that makes this fail.
    EXPECT_FALSE(CanAddToLibrarian({File(from + u"\\x.ico"), {from.c_str(), ELEMENT_PARENT}}));

    // No window is created for it, as the test only compares its address with the one the link was
    // given.
    CWnd source;
    // In this mode the add goes to the link with the source window and the caret index 7, and no
    // file is copied to the folder. The bar was hidden, so it is shown once.
    librarian.kind = 5;
    librarian.iconList = TRUE;
    EXPECT_TRUE(AddSelectionToLibrarian(&source, items, nullptr));
    EXPECT_EQ(librarian.shown, 1);
    ASSERT_EQ(librarian.added.size(), 1u);
    EXPECT_EQ(librarian.added[0].first, &source);
    EXPECT_EQ(librarian.added[0].second, 7);
    EXPECT_FALSE(FileExists(to + u"\\x.ico"));

    // Now the file itself is copied into the link's folder, without a further call to
    // AddToLibrarian being needed.
    librarian.kind = 4;
    librarian.iconList = FALSE;
    EXPECT_TRUE(AddSelectionToLibrarian(&source, items, nullptr));
    EXPECT_EQ(librarian.shown, 1);   // visible already
    EXPECT_TRUE(FileExists(to + u"\\x.ico"));
}

namespace {

// A shell folder that gives no context menu, or one that records the verb it was asked for.
struct FakeMenu : IContextMenu {
    // Keeps the last verb and query flags for the test to read. The count starts at 1 for the
    // test's own reference, and Release only counts down without deleting, since the object lives
    // on the stack.
    std::string verb;
    UINT queried = 0;
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE QueryContextMenu(HMENU, UINT, UINT, UINT, UINT flags) override
    {
        // No items are added to the menu. Only the flags are kept, so the test can check how the
        // menu was asked for.
        queried = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InvokeCommand(LPCMINVOKECOMMANDINFO info) override
    {
        // A verb may be a small number stored in the pointer instead of a string. Reading that as
        // text would access an invalid address, so it is recorded as #.
        verb = IS_INTRESOURCE(info->lpVerb) ? "#" : info->lpVerb;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override { return E_NOTIMPL; }
};

// Only GetUIObjectOf does anything here. The other folder methods fail, and the reference calls
// return a constant because the object lives on the stack and is not counted.
struct FakeFolder : IShellFolder {
    FakeMenu* menu = nullptr;
    UINT asked = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, LPITEMIDLIST*, ULONG*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND, SHCONTF, IEnumIDList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToObject(LPCITEMIDLIST, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToStorage(LPCITEMIDLIST, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, LPCITEMIDLIST, LPCITEMIDLIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT, LPCITEMIDLIST*, SFGAOF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT count, LPCITEMIDLIST*, REFIID, UINT*, void** out) override
    {
        // The count is stored before the menu is checked, so it is recorded even when the call
        // fails.
        asked = count;
        if (!menu) return E_FAIL;
        *out = static_cast<IContextMenu*>(menu);
        // By COM rules the caller receives a reference of its own and has to release it. The check
        // that refs is back at 1 depends on this.
        menu->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(LPCITEMIDLIST, SHGDNF, STRRET*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND, LPCITEMIDLIST, LPCWSTR, SHGDNF, LPITEMIDLIST*) override { return E_NOTIMPL; }
};

}  // namespace

TEST(ShellVerbs, TheFolderIsAskedForTheDeleteAndPropertiesVerbs)
{
    // A zeroed ITEMIDLIST is a valid empty list. The fake folder looks only at how many were
    // passed and never at their content.
    ITEMIDLIST empty = {};
    LPCITEMIDLIST ids[2] = {&empty, &empty};
    FakeFolder folder;
    MessageRecorder boxes;
    // Without a menu the fake returns E_FAIL, which is the 80004005 in the message.
    EXPECT_FALSE(InvokeShellDelete(nullptr, &folder, ids, 2));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], u"GetUIObjectOf failed! hr = 80004005");

    FakeMenu menu;
    folder.menu = &menu;
    EXPECT_TRUE(InvokeShellDelete(nullptr, &folder, ids, 2));
    EXPECT_EQ(folder.asked, 2u);
    EXPECT_EQ(menu.verb, "delete");
    EXPECT_EQ(menu.queried, static_cast<UINT>(CMF_EXPLORE));
    EXPECT_TRUE(InvokeShellProperties(nullptr, &folder, ids, 1));
    EXPECT_EQ(menu.verb, "properties");
    EXPECT_EQ(menu.refs, 1u);   // every menu the folder gave was released
    // The one box is still that of the first, failed call, so the two successful verbs showed
    // none.
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST(ShellVerbs, DriveRootsAndBarePathsAreNeverDeleted)
{
    // A root is refused with or without its backslash, as are an empty string and a name with no
    // backslash. The check after the loop confirms that the drive is still there.
    for (LPCWSTR folder : {u"C:", u"C:\\", u"", u"no-backslash"}) EXPECT_FALSE(ShellDeleteFolder(nullptr, folder));
    EXPECT_TRUE(FolderExists(u"C:\\"));
    CStringArray paths;
    paths.Add(u"relative.png");
    EXPECT_FALSE(ShellDeletePaths(nullptr, paths));
    EXPECT_FALSE(g_fileOpInProgress);
}

TEST(NewProjects, LibrarySourcesAreTheIconCarryingFilesInOrder)
{
    const u16 folder = FreshFolder(u"newlib");
    g_newLibrarySources.RemoveAll();
    MessageRecorder boxes;
    // The test writes none of these files, so the choice is made by extension and element kind and
    // not by reading them.
    EXPECT_FALSE(NewLibraryFromItems({File(folder + u"\\a.png"), File(folder + u"\\b.jpg")}));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], u"No Macintosh or Windows Icon found in selection.");
    EXPECT_EQ(g_newLibrarySources.GetSize(), 0);

    g_arrangePending = FALSE;
    // Of the six items four remain. a.png has no icon extension, and sub.ico has one but is a
    // folder. Unlike a copy to the clipboard, a folder in the selection does not refuse the rest.
    EXPECT_TRUE(NewLibraryFromItems({File(folder + u"\\p.exe"), File(folder + u"\\a.png"), File(folder + u"\\q.dll"),
                                     {(folder + u"\\sub.ico").c_str(), ELEMENT_FOLDER}, File(folder + u"\\r.icl"),
                                     File(folder + u"\\s.ico")}));
    ASSERT_EQ(g_newLibrarySources.GetSize(), 4);
    EXPECT_EQ(GetFileNamePart(g_newLibrarySources[0]), CString(u"p.exe"));
    EXPECT_EQ(GetFileNamePart(g_newLibrarySources[1]), CString(u"q.dll"));
    EXPECT_EQ(GetFileNamePart(g_newLibrarySources[2]), CString(u"r.icl"));
    EXPECT_EQ(GetFileNamePart(g_newLibrarySources[3]), CString(u"s.ico"));
    EXPECT_TRUE(g_arrangePending);   // the new library was asked for
    EXPECT_EQ(boxes.texts.size(), 1u);
    // The list and the flag are globals, so both are reset to keep this test's entries out of
    // others.
    g_newLibrarySources.RemoveAll();
    g_arrangePending = FALSE;
}

TEST(NewProjects, AnIconProjectTakesTheFirstFilesImageAndPostsFileNew)
{
    TestProfileApp profile(u"NewProjects");
    const u16 folder = FreshFolder(u"newicon");
    ASSERT_TRUE(WriteTestImage(folder + u"\\first.png", 40, 30));
    ASSERT_TRUE(WriteTestImage(folder + u"\\second.png", 20, 20));
    Touch(folder + u"\\broken.png", "not a png");
    CWnd main;
    // The window is never shown. It exists so that messages posted to the main window have a
    // handle to go to.
    ASSERT_TRUE(main.CreateEx(0, u"STATIC", u"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    profile.app.m_pMainWnd = &main;
    // Takes every waiting WM_COMMAND off the window's queue and counts those with the id of File
    // New, 0xE100. As the queue is drained, each count covers only the calls made since the one
    // before.
    const auto takeFileNew = [&] {
        MSG msg;
        int posted = 0;
        while (PeekMessageW(&msg, main.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            if (LOWORD(msg.wParam) == 0xE100) ++posted;
        return posted;
    };
    NewDocumentRequest.ClearPresetImage();
    MessageRecorder boxes;
    // The first file alone decides: it cannot be decoded, so the call fails although first.png
    // after it could be loaded.
    EXPECT_FALSE(NewIconProjectFromItems({File(folder + u"\\broken.png"), File(folder + u"\\first.png")}, FALSE));
    EXPECT_FALSE(NewIconProjectFromItems({{(folder + u"\\sub").c_str(), ELEMENT_FOLDER}}, FALSE));
    EXPECT_EQ(takeFileNew(), 0);
    EXPECT_TRUE(NewDocumentRequest.presetImage.IsEmpty());

    EXPECT_TRUE(NewIconProjectFromItems({File(folder + u"\\first.png"), File(folder + u"\\second.png")}, TRUE));
    EXPECT_EQ(takeFileNew(), 1);
    ASSERT_FALSE(NewDocumentRequest.presetImage.IsEmpty());
    // The test images differ in width, so the width tells which file was taken: 40 is first.png
    // and 20 is second.png.
    EXPECT_EQ(NewDocumentRequest.presetImage.GetWidth(), 40);
    // The kind follows the last argument of the call: 1 for TRUE and 0 for FALSE.
    EXPECT_EQ(NewDocumentRequest.fromImageKind, 1);
    EXPECT_TRUE(NewIconProjectFromItems({File(folder + u"\\second.png")}, FALSE));
    EXPECT_EQ(takeFileNew(), 1);
    EXPECT_EQ(NewDocumentRequest.presetImage.GetWidth(), 20);
    EXPECT_EQ(NewDocumentRequest.fromImageKind, 0);
    // an icon file gives one image of its icon
    EXPECT_TRUE(NewIconProjectFromItems({File(CorpusPath(u"ico/python-pillow_Pillow__hopper.ico"))}, TRUE));
    EXPECT_EQ(takeFileNew(), 1);
    EXPECT_EQ(NewDocumentRequest.presetImage.GetWidth(), 16);
    EXPECT_EQ(NewDocumentRequest.fromImageKind, 1);
    // The two refused calls at the start are included here: they failed without showing a box.
    EXPECT_TRUE(boxes.texts.empty());
    NewDocumentRequest.ClearPresetImage();
    // The window object is local to the test, so the application must let go of the pointer before
    // it is destroyed.
    profile.app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}
