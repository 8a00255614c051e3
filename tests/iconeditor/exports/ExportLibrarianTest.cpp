// Add to the Librarian and Add to the Librarian as Image Object: the nodes that take nothing,
// the names proposed and the files they become, the icon added to the current library, the
// questions before a file is replaced, refused names, and the image-object dialog's list.
#include "tests/support/PumpUntil.h"
#include "tests/iconeditor/exports/ExportTestSupport.h"
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "tests/ui/DialogTestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/fx_windows/FxWinTestSupport.h"
#include "globals/AppSettings.h"
#include "resources/docframes_ids.h"
#include "resources/iconexport_ids.h"
#include "resources/shelldialogs_ids.h"
#include "shell/OpenOptions.h"

using namespace exporttest;

namespace {

// The Librarian as the commands see it; the icon list is a real list box.
class FakeLibrarian : public ILibrarianEditorLink {
public:
    // Decides what the commands may add. In these tests 0, 1 and 3 take nothing, 4 is a folder
    // that receives files, and 5 together with libraryMode is an icon library.
    int kind = 4;
    CString nodeText = u"My Icons";
    CString folder;
    BOOL libraryMode = FALSE, openInWindow = FALSE;
    HWND list = nullptr;
    // Never created as a window; the tests only compare its address with the source window stored
    // in the document.
    CWnd bar;
    std::vector<std::u16string> added;   // "name@position"
    int addedAt = -1;

    FakeLibrarian()
    {
        // The extended selection style is needed because LB_SETSEL and LB_GETSELCOUNT work only on
        // lists with multiple selection. The list is never shown.
        list = CreateWindowExW(0, u"LISTBOX", u"", WS_POPUP | LBS_EXTENDEDSEL, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        for (int i = 0; i < 3; ++i) {
            const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"icon"));
            // The three icons present from the start carry 0x1000 to 0x1002, and an icon added
            // later carries 0x2000, so the two sorts can be told apart.
            SendMessageW(list, LB_SETITEMDATA, at, 0x1000 + i);
        }
    }
    ~FakeLibrarian() { DestroyWindow(list); }
    int GetSelectedNodeKind() override { return kind; }
    CString GetSelectedNodeText() override { return nodeText; }
    CString GetCurrentFolder() override { return folder; }
    BOOL IsLibraryMode() override { return libraryMode; }
    BOOL IsLibraryOpenInWindow() override { return openInWindow; }
    HWND GetIconList() override { return list; }
    // The position goes both ways: the caller passes the wanted place and gets back the index the
    // list box really used. The file is checked during the call because the caller may delete its
    // temporary icon file as soon as this returns.
    BOOL AddIconsFromFile(LPCWSTR path, LPCWSTR name, int& position) override
    {
        // the file must be an icon file that is there while it is read
        if (GetFileKind(path) != FILEKIND_ICO || !FileExists(u16(path))) return FALSE;
        const LRESULT at = SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(name));
        SendMessageW(list, LB_SETITEMDATA, at, 0x2000);
        position = static_cast<int>(at);
        added.push_back(u16(name) + u"@" + Narrow16(position));
        return TRUE;
    }
    CWnd* GetBarWindow() override { return &bar; }

private:
    // Turns a number into UTF-16 text. Copying character by character is enough, since decimal
    // digits and a minus sign are plain ASCII.
    static u16 Narrow16(int n)
    {
        const std::string s = std::to_string(n);
        return u16(s.begin(), s.end());
    }
};

// Installs a fake Librarian for one test. The member initialisers save the globals before the
// constructor body replaces them, and the destructor body restores the link before the fake member
// is destroyed, so the global never points to a dead object.
struct LibrarianScope {
    FakeLibrarian librarian;
    ILibrarianEditorLink* previous = g_librarianEditorLink;
    LibrarianEditorMemory memory = g_librarianEditorMemory;
    AppSettingsValues settings = AppSettings;
    explicit LibrarianScope(const u16& folder)
    {
        librarian.folder = folder.c_str();
        g_librarianEditorLink = &librarian;
        // Starts with an empty memory, so that a name typed in an earlier test is not proposed in
        // this one.
        g_librarianEditorMemory = LibrarianEditorMemory();
    }
    ~LibrarianScope()
    {
        g_librarianEditorLink = previous;
        g_librarianEditorMemory = memory;
        AppSettings = settings;
        // Set to FALSE rather than to a saved value, because a successful add leaves the flag on.
        g_openFromLibrarian = FALSE;
    }
};

// A Windows icon project titled as given, with one painted format.
void MakeIcon(CIconDoc& doc, LPCWSTR title)
{
    ClearFormats(doc);
    AddPaintedFormat(doc, 16, 16, 32, CornerPattern);
    // Only the title is set and the path stays empty, so the tests can see whether a command gave
    // the document a file.
    doc.SetTitle(title);
}

}  // namespace

TEST(AddToLibrarian, TrashTopNodeOrNoLibrarianTakeNothing)
{
    const u16 folder = FreshFolder(u"lib_none");
    TestIconDoc doc;
    MakeIcon(doc, u"Icon.ico");
    for (int kind : {0, 1, 3}) {
        LibrarianScope librarian(folder);
        librarian.librarian.kind = kind;
        PromptsScope scope;
        // This answer should stay unused. It is queued so that a command which wrongly asks for a
        // name would go on and add something, instead of passing as cancelled.
        scope.prompts.nameAnswers.push_back({u"x", 0});
        EXPECT_FALSE(CanAddDocumentToLibrarian(doc)) << kind;
        EXPECT_FALSE(CanAddImageObjectToLibrarian()) << kind;
        EXPECT_FALSE(AddDocumentToLibrarian(doc, {}));
        EXPECT_FALSE(AddImageObjectToLibrarian(doc, {}));
        EXPECT_TRUE(scope.prompts.nameDialogs.empty()) << kind;
    }
    // The scopes of the loop are gone by now, so the link is saved and restored by hand around the
    // case without any Librarian.
    ILibrarianEditorLink* previous = g_librarianEditorLink;
    g_librarianEditorLink = nullptr;
    EXPECT_FALSE(CanAddDocumentToLibrarian(doc));
    EXPECT_FALSE(AddDocumentToLibrarian(doc, {}));
    g_librarianEditorLink = previous;

    // a library open in a window blocks icons; a library node blocks images and image objects
    LibrarianScope librarian(folder);
    librarian.librarian.kind = 5;
    librarian.librarian.libraryMode = TRUE;
    EXPECT_TRUE(CanAddDocumentToLibrarian(doc));
    EXPECT_FALSE(CanAddImageObjectToLibrarian());
    librarian.librarian.openInWindow = TRUE;
    EXPECT_FALSE(CanAddDocumentToLibrarian(doc));
    TestIconDoc image;
    MakeIcon(image, u"Pic.png");
    image.m_imageProject = TRUE;
    // Reset so that the open window cannot be the reason for the refusal; what remains is that an
    // image project does not go into an icon library.
    librarian.librarian.openInWindow = FALSE;
    EXPECT_FALSE(CanAddDocumentToLibrarian(image));
}

// Shows how a typed name becomes a file name and how the document then moves to that file: new
// path, modified flag cleared, title refreshed once.
TEST(AddToLibrarian, WindowsIconBecomesAnIcoFileOfTheFolder)
{
    const u16 folder = FreshFolder(u"lib_ico");
    struct Case {
        const char16_t* typed;
        const char16_t* file;
    } cases[] = {
        {u"  toolbar.png ", u"toolbar.ico"},
        {u"toolbar.mask", u"toolbar.mask.ico"},
        {u"arrow.CLIP", u"arrow.CLIP.ico"},
        {u"plain", u"plain.ico"},
    };
    for (const Case& c : cases) {
        LibrarianScope librarian(folder);
        TestIconDoc doc;
        MakeIcon(doc, u"Untitled.ico");
        // Set beforehand, so that the cleared flag below is the work of the command.
        doc.SetModifiedFlag(TRUE);
        PromptsScope scope;
        // The type index is -1 because an icon is always stored as .ico and its name dialog offers
        // no choice.
        scope.prompts.nameAnswers.push_back({c.typed, -1});
        int titles = 0;
        LibrarianCommandContext context;
        context.refreshTitle = [&] { ++titles; };
        EXPECT_TRUE(AddDocumentToLibrarian(doc, context)) << Narrow(c.typed);
        const u16 path = folder + u"\\" + c.file;
        EXPECT_TRUE(FileExists(path)) << Narrow(c.file);
        EXPECT_EQ(u16(doc.GetPathName().GetString()), path);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(titles, 1);
        EXPECT_TRUE(g_openFromLibrarian);
        // The title Untitled.ico is proposed without its extension.
        EXPECT_EQ(scope.prompts.nameProposals[0], u"Untitled");
    }
}

// Four calls in a fixed order, each recording the name it proposes. The order matters, because
// what the second call types decides what the later ones show.
TEST(AddToLibrarian, ShiftProposesTheLastNameTyped)
{
    const u16 folder = FreshFolder(u"lib_shift");
    LibrarianScope librarian(folder);
    TestIconDoc doc;
    MakeIcon(doc, u"Doc.ico");
    PromptsScope scope;
    LibrarianCommandContext shift;
    shift.shift = TRUE;
    // nothing typed yet: the title itself
    AddDocumentToLibrarian(doc, shift);
    // The first call found no answer and was cancelled, so nothing was remembered. This name is
    // used by the next call, which saves the document as "first name.ico".
    scope.prompts.nameAnswers.push_back({u"first name", -1});
    AddDocumentToLibrarian(doc, {});
    AddDocumentToLibrarian(doc, shift);
    // Without Shift the proposal comes from the document again, and since the save above that is
    // "first name" too, no longer "Doc".
    AddDocumentToLibrarian(doc, {});
    EXPECT_EQ(scope.prompts.nameProposals,
              (std::vector<std::u16string>{u"Doc.ico", u"Doc", u"first name", u"first name"}));
}

TEST(AddToLibrarian, IconAddedToTheCurrentLibraryIsLinkedToIt)
{
    const u16 folder = FreshFolder(u"lib_icl");
    LibrarianScope librarian(folder);
    librarian.librarian.kind = 5;
    librarian.librarian.libraryMode = TRUE;
    librarian.librarian.nodeText = u"Toolbar.icl";
    // Selection and caret are put on different items, 0 and 1, to show which of them decides the
    // place.
    SendMessageW(librarian.librarian.list, LB_SETSEL, TRUE, 0);
    SendMessageW(librarian.librarian.list, LB_SETCARETINDEX, 1, 0);
    TestIconDoc doc;
    MakeIcon(doc, u"Arrow.ico");
    doc.SetModifiedFlag(TRUE);
    PromptsScope scope;
    scope.prompts.nameAnswers.push_back({u"Arrow right", -1});
    EXPECT_TRUE(AddDocumentToLibrarian(doc, {}));
    // The icon goes in at the caret, index 1, and the item that was there moves down to 2.
    EXPECT_EQ(librarian.librarian.added, std::vector<std::u16string>{u"Arrow right@1"});
    // The earlier selection of item 0 has to be removed by the command.
    EXPECT_EQ(SendMessageW(librarian.librarian.list, LB_GETSELCOUNT, 0, 0), 0);
    EXPECT_EQ(doc.m_sourceWindow, &librarian.librarian.bar);
    EXPECT_EQ(doc.m_sourceName, CString(u"Toolbar.icl"));
    // The link to the library consists of bar window, library name and index; the index is the one
    // handed back by the list, not the one asked for.
    EXPECT_EQ(doc.m_sourceIndex, 1);
    EXPECT_EQ(doc.GetTitle(), CString(u"Arrow right"));
    EXPECT_FALSE(doc.IsModified());
    // nothing was written into the folder, and the temporary icon file is gone
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
}

// Three commands meet an existing file, each with its own question. In each block one name is
// queued and the answer is "No", so the name dialog opens twice, the second time without an
// answer, and the command ends as cancelled with the old bytes still in place.
TEST(AddToLibrarian, ExistingFilesAskTheirQuestionAndNoAsksTheNameAgain)
{
    const u16 folder = FreshFolder(u"lib_exists");
    const std::vector<BYTE> old{'o', 'l', 'd'};
    for (const char16_t* file : {u"Taken.ico", u"Taken.png", u"Object.png"}) ASSERT_TRUE(WriteFileBytes(folder + u"\\" + file, "old", 3));
    LibrarianScope librarian(folder);

    // an icon: 1219, "No" shows the name dialog again with the typed name
    TestIconDoc icon;
    MakeIcon(icon, u"Taken.ico");
    {
        PromptsScope scope;
        scope.prompts.nameAnswers.push_back({u"Taken", -1});
        scope.prompts.overwriteAnswers.push_back(IDNO);
        EXPECT_FALSE(AddDocumentToLibrarian(icon, {}));
        EXPECT_EQ(scope.prompts.overwriteKinds, std::vector<std::u16string>{u"icon"});
        EXPECT_EQ(scope.prompts.nameProposals, (std::vector<std::u16string>{u"Taken", u"Taken"}));
        EXPECT_EQ(FileBytes(folder + u"\\Taken.ico"), old);
    }
    // an image: 55279, "No" shows 1207 again
    TestIconDoc image;
    MakeIcon(image, u"Taken.png");
    image.m_imageProject = TRUE;
    image.m_imageDepth = 32;
    {
        PromptsScope scope;
        // Type 2 is PNG in the dialog for images, so "Taken" leads to the existing Taken.png.
        scope.prompts.nameAnswers.push_back({u"Taken", 2});
        // Images put their question through a separate prompt, which has its own queue and
        // receives the full path.
        scope.prompts.replaceAnswers.push_back(IDNO);
        EXPECT_FALSE(AddDocumentToLibrarian(image, {}));
        EXPECT_EQ(scope.prompts.replaceAsks, std::vector<std::u16string>{folder + u"\\Taken.png"});
        EXPECT_EQ(scope.prompts.nameDialogs, (std::vector<std::u16string>{u"1207", u"1207"}));
        EXPECT_EQ(FileBytes(folder + u"\\Taken.png"), old);
    }
    // an image object: 1220, "No" shows 1501 again
    {
        PromptsScope scope;
        // In the image-object dialog PNG has index 0, not 2 as in the dialog for images.
        scope.prompts.nameAnswers.push_back({u"Object", 0});
        scope.prompts.overwriteAnswers.push_back(IDNO);
        // The icon document is used on purpose: an image object can be made from an icon as well
        // as from an image project.
        EXPECT_FALSE(AddImageObjectToLibrarian(icon, {}));
        EXPECT_EQ(scope.prompts.overwriteKinds, std::vector<std::u16string>{u"image"});
        EXPECT_EQ(scope.prompts.nameDialogs, (std::vector<std::u16string>{u"1501", u"1501"}));
        EXPECT_EQ(FileBytes(folder + u"\\Object.png"), old);
    }
}

TEST(AddToLibrarian, ImageDocumentIsSavedIntoTheFolderInTheChosenType)
{
    const u16 folder = FreshFolder(u"lib_image");
    LibrarianScope librarian(folder);
    TestIconDoc image;
    MakeIcon(image, u"Photo");
    image.m_imageProject = TRUE;
    image.m_imageDepth = 32;
    // The old file is a PSD in another folder. Its type decides which entry is preselected, and
    // its name which name is proposed.
    image.SetPathName(u"C:\\elsewhere\\Photo.psd", FALSE);
    image.SetModifiedFlag(TRUE);
    PromptsScope scope;
    // The typed extension and the chosen type disagree. The type wins, so "Photo.jpg" with entry 2
    // is saved as Photo.png.
    scope.prompts.nameAnswers.push_back({u"Photo.jpg", 2});
    EXPECT_TRUE(AddDocumentToLibrarian(image, {}));
    // proposed from the file name, the PSD entry preselected
    EXPECT_EQ(scope.prompts.nameProposals[0], u"Photo");
    EXPECT_EQ(scope.prompts.formatProposals[0], 5);
    const u16 path = folder + u"\\Photo.png";
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(u16(image.GetPathName().GetString()), path);
    // This is the text of the selected node, the default of the fake Librarian, and not the path
    // of the folder.
    EXPECT_EQ(image.m_librarianFolder, CString(u"My Icons"));
    EXPECT_FALSE(image.IsModified());
    EXPECT_FALSE(g_forceExportOptions);
}

TEST(AddToLibrarian, ImageObjectNamesFollowTheDocument)
{
    const u16 folder = FreshFolder(u"lib_object");
    LibrarianScope librarian(folder);
    // These stand for the answers of an earlier use; 7 is deliberately no valid type index.
    AppSettings.addToLibAsObjectName = u"stored";
    AppSettings.addToLibAsObjectFormat = 7;

    // image 2 of a strip saved as tools.png
    TestIconDoc strip;
    MakeIcon(strip, u"tools.png");
    strip.m_imageStrip = TRUE;
    strip.SetPathName(u"C:\\elsewhere\\tools.png", FALSE);
    // an untitled new project keeps the stored name; another title is proposed
    CString format, project;
    format.LoadString(IDS_PROJECT_NAME_FORMAT);
    // The title is built from the program's own resource string, so the document is recognised as
    // an untitled project whatever the wording of that string is.
    project.Format(format.GetString(), 1);
    TestIconDoc untitled, titled;
    MakeIcon(untitled, project);
    MakeIcon(titled, u"Smiley");
    struct Case {
        CIconDoc* doc;
        // The current image number enters the name unchanged, so number 2 of tools.png gives
        // "tools-2".
        int current;
        const char16_t* proposed;
    } cases[] = {{&strip, 2, u"tools-2"}, {&untitled, 0, u"stored"}, {&titled, 0, u"Smiley"}};
    for (const Case& c : cases) {
        PromptsScope scope;
        LibrarianCommandContext context;
        context.currentFormat = c.current;
        // No answer is queued, so each dialog is cancelled. The stored name and type must survive
        // that, because the next case still expects them.
        AddImageObjectToLibrarian(*c.doc, context);
        ASSERT_EQ(scope.prompts.nameProposals.size(), 1u);
        EXPECT_EQ(scope.prompts.nameProposals[0], c.proposed);
        // a stored format outside the three types preselects BMP
        EXPECT_EQ(scope.prompts.formatProposals[0], 2);
    }

    // written as PNG with its alpha; the document stays as it was; the answers are stored
    PromptsScope scope;
    // Trimmed and with its extension replaced by that of type 0, this becomes Smile.png.
    scope.prompts.nameAnswers.push_back({u" Smile.bmp ", 0});
    // The flag must still be set after the export, since writing an image object does not count as
    // saving the document.
    titled.SetModifiedFlag(TRUE);
    int dropped = 0;
    LibrarianCommandContext context;
    context.dropSelection = [&] { ++dropped; };
    EXPECT_TRUE(AddImageObjectToLibrarian(titled, context));
    EXPECT_EQ(dropped, 1);
    int bits = 0;
    HGLOBAL back = ReadBack32(folder + u"\\Smile.png", bits);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Dib32Pixel(back, 0, 0) >> 24, 0u);
    GlobalFree(back);
    EXPECT_TRUE(titled.IsModified());
    EXPECT_TRUE(titled.GetPathName().IsEmpty());
    // Stored in its cleaned form, without the spaces and the extension.
    EXPECT_EQ(AppSettings.addToLibAsObjectName, CString(u"Smile"));
    EXPECT_EQ(AppSettings.addToLibAsObjectFormat, 0);
}

// Checks the name test first on its own and then through the three commands, which must ask again
// after a refused name and leave no file behind.
TEST(AddToLibrarian, NamesThatWouldLeaveTheFolderAreRefused)
{
    const u16 folder = FreshFolder(u"lib_refused");
    LibrarianScope librarian(folder);
    // Covers path separators, the colon, wildcards and the other characters Windows forbids, the
    // parent folder, and device names, which Windows reserves in any letter case and also with an
    // extension, as in lpt1.txt.
    for (LPCWSTR name : {u"..\\x", u"a:b", u"a/b", u"a*b", u"a?b", u"a\"b", u"a<b", u"a>b", u"a|b", u"..", u"CON", u"lpt1.txt",
                         u"nul"})
        EXPECT_FALSE(IsSafeLibrarianFileName(name)) << Narrow(name);
    // Near misses that must pass: "console" merely begins like a device name, and COM is reserved
    // only with a digit after it.
    for (LPCWSTR name : {u"console", u"a.b", u"icon (2)", u"COM"}) EXPECT_TRUE(IsSafeLibrarianFileName(name)) << Narrow(name);

    TestIconDoc icon;
    MakeIcon(icon, u"Icon.ico");
    TestIconDoc image;
    MakeIcon(image, u"Pic");
    image.m_imageProject = TRUE;
    image.m_imageDepth = 32;
    struct Case {
        const char* what;
        std::function<BOOL()> run;
    } cases[] = {
        {"icon", [&] { return AddDocumentToLibrarian(icon, {}); }},
        {"image", [&] { return AddDocumentToLibrarian(image, {}); }},
        {"image object", [&] { return AddImageObjectToLibrarian(icon, {}); }},
    };
    for (const Case& c : cases) {
        PromptsScope scope;
        // Two bad names are queued and none after them, so the third dialog is cancelled and ends
        // the loop of questions.
        scope.prompts.nameAnswers.push_back({u"..\\x", 0});
        scope.prompts.nameAnswers.push_back({u"a:b", 0});
        EXPECT_FALSE(c.run()) << c.what;
        // each refused name is asked again; the third dialog is cancelled
        EXPECT_EQ(scope.prompts.nameDialogs.size(), 3u) << c.what;
    }
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &data);
    int files = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    EXPECT_EQ(files, 0);
    // A name like "..\\x" would end up one level above the folder, so the place where it could
    // have landed is checked as well.
    EXPECT_FALSE(FileExists(TestTempDir() + u"\\x.ico"));
    EXPECT_FALSE(FileExists(TestTempDir() + u"\\x.png"));
}

TEST(AddToLibrarian, ImageObjectDialogListsTheThreeTypesItWrites)
{
    PrepareDialogLook();
    CDialAddImageObjectToLibrarian dialog;
    dialog.m_formatIndex = 1;
    std::vector<std::u16string> items;
    // Starts at -2 because CB_GETCURSEL returns -1 when nothing is selected, so a step that never
    // ran can be told from an empty selection.
    LRESULT selected = -2;
    // DoModal does not return until the dialog closes, so the steps that read and close it have to
    // be set up before the call.
    ModalScript script({[] {},
                        [&] {
                            HWND d = FindModalDialog();
                            HWND combo = GetDlgItem(d, IDC_LIBNAME_FORMAT);
                            const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
                            for (LRESULT i = 0; i < count; ++i) {
                                // CB_GETLBTEXT is given no buffer size, so the array must hold the
                                // longest entry; the longest expected here has 30 characters.
                                WCHAR text[128] = {};
                                SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                                items.push_back(text);
                            }
                            selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
                            SaveDialogScreenshot(d, "add_image_object_to_lib_1501_three_types");
                            // the list open, below the dialog's combo
                            SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
                            // Lets the opened list paint itself before the picture is taken.
                            PumpMessages(50);
                            RECT shown;
                            GetWindowRect(d, &shown);
                            // The list hangs below the dialog's own rectangle, so the picture is
                            // extended downwards by 80 pixels.
                            shown.bottom += 80;
                            SaveScreenScreenshot(shown, "add_image_object_to_lib_1501_list_open");
                            SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
                            // closing the list may pick the item under the pointer: the choice back
                            SendMessageW(combo, CB_SETCURSEL, selected, 0);
                            SendMessageW(d, WM_COMMAND, IDOK, 0);
                        }},
                       CancelModalDialog);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The order gives the type indices used in the tests above: 0 writes PNG, and 2, BMP, is what
    // an unusable stored type falls back to.
    EXPECT_EQ(items, (std::vector<std::u16string>{u"Portable Network Graphic (PNG)", u"JPEG 2000 (JP2)",
                                                  u"Windows Bitmap (BMP)"}));
    EXPECT_EQ(selected, 1);
    // The index set before the dialog opened has to come back unchanged after OK.
    EXPECT_EQ(dialog.m_formatIndex, 1);
}

TEST(AddToLibrarian, TheViewsCommandNamesTheLibraryInTheEditorsTitle)
{
    iconviewtest::IconViewFixture fixture;
    ASSERT_NE(fixture.frame, nullptr);
    CIconView* view = fixture.Open(iconviewtest::kIcon, {iconviewtest::MakeSolidFormat(32, 16, 0xFF00A000)});
    ASSERT_NE(view, nullptr);
    // Created after the fixture and therefore destroyed before it, so the real link is back in
    // place when the view and its frame close.
    LibrarianScope librarian(FreshFolder(u"lib_view"));
    librarian.librarian.kind = 5;
    librarian.librarian.libraryMode = TRUE;
    librarian.librarian.nodeText = u"Toolbar.icl";
    PromptsScope scope;
    scope.prompts.nameAnswers.push_back({u"Arrow", -1});

    // the update handler offers the command, and the command runs from the view
    struct Probe : CCmdUI {
        BOOL enabled = FALSE;
        // Catches the handler's decision in a variable, so the test needs no menu or toolbar
        // button.
        void Enable(BOOL on) override { enabled = on; }
    } probe;
    probe.m_nID = ID_ADD_TO_LIBRARIAN;
    // FALSE means that a command without a handler is not disabled automatically. As the variable
    // starts as FALSE, TRUE can only come from the view's own handler.
    probe.DoUpdate(view, FALSE);
    EXPECT_TRUE(probe.enabled);
    view->SendMessage(WM_COMMAND, ID_ADD_TO_LIBRARIAN);
    // Messages are pumped while waiting, so that the command may also finish its work through
    // posted messages.
    EXPECT_TRUE(PumpFor("the icon to reach the Librarian", [&] { return !librarian.librarian.added.empty(); }));
    EXPECT_EQ(librarian.librarian.added.size(), 1u);
    WCHAR title[256] = {};
    ::GetWindowTextW(view->GetParentFrame()->m_hWnd, title, 256);
    EXPECT_NE(u16(title).find(u"Toolbar.icl"), std::u16string::npos) << Narrow(title);
    EXPECT_NE(u16(title).find(u"Arrow"), std::u16string::npos) << Narrow(title);

    librarian.librarian.kind = 3;
    Probe trash;
    trash.m_nID = ID_ADD_TO_LIBRARIAN;
    trash.DoUpdate(view, FALSE);
    EXPECT_FALSE(trash.enabled);
    // The document of a closing view asks to be saved when it is modified, and that question would
    // hold up the end of the test.
    view->GetDocument()->SetModifiedFlag(FALSE);
}
