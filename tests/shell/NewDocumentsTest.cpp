// New documents and the File commands: project names, the project-type question and what it
// changes, the first-format runners, project templates, icons of a library, Close All and Save
// All, and icons or strips from several files.
#include "tests/shell/DocumentsFixture.h"
#include "tests/shell/DialogScript.h"
#include "globals/AppSettings.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "image/PackedDib.h"
#include "shell/NewDocumentRunners.h"
#include "shell/dialogs/NewProjectDialog.h"
#include "ui/MessageBox.h"
#include "resources/docframes_ids.h"

namespace {

// Drives the commands that make, close and save documents and checks what came out. Dialogs,
// message boxes and the save question are replaced by hooks or answered by a scripted dialog. A
// command then fills the global NewDocumentRequest, a placeholder document is made from it, and
// the test reads back the events that the DocumentsFixture recorded. AppSettings, the request and
// the hooks are shared by the whole process, so scope structs set them up before a command runs
// and put them back at the end of the test. Some commands only post their work, and those tests
// must run the posted commands before looking at the events.
std::vector<u16> g_messages;
// What the recorder returns as the pressed button. In the questions asked below 1 counts as Yes
// and 2 as No.
int g_messageAnswer = 1;

// Takes the place of the message box: it keeps the text, ignores the flags and returns at once, so
// a test never waits for a button.
int RecordMessage(LPCWSTR text, int)
{
    g_messages.push_back(text);
    return g_messageAnswer;
}

// Catches messages while it is in scope. The list is emptied on construction and not on
// destruction, so a second recorder starts from zero and drops what an earlier one gathered. The
// previous hook is kept and reinstated at the end.
struct MessageRecorder {
    explicit MessageRecorder(int answer = 1)
    {
        g_messages.clear();
        g_messageAnswer = answer;
        m_previous = SetMessageBoxTestHook(RecordMessage);
    }
    ~MessageRecorder() { SetMessageBoxTestHook(m_previous); }
    MessageBoxTestHook m_previous;
};

// Loads the expected wording from the string resources, so that the Mac questions are compared
// with the resource itself and not with a copy typed into the test.
u16 StringText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.Str();
}

// The new-image and new-strip dialogs answered OK with what they were given, recorded.
NewImageChoice g_imageChoice;
NewImageStripChoice g_stripChoice;
// Lets a test change the offered choice as a user would before OK. Its own return value is not
// used: the hook reports TRUE whatever it returns. It is a plain function pointer, so the lambda
// given to it cannot capture anything.
BOOL (*g_editImageChoice)(NewImageChoice&) = nullptr;
int g_imageDialogs = 0, g_stripDialogs = 0;

// Installs both dialog replacements and clears the edit function left by an earlier test. The
// destructor sets the hooks to null instead of restoring earlier ones, so two of these must not be
// nested.
struct DialogHooks {
    DialogHooks()
    {
        g_imageDialogs = g_stripDialogs = 0;
        g_editImageChoice = nullptr;
        g_shellDocumentHooks.showNewImageDialog = [](NewImageChoice& c) -> BOOL {
            ++g_imageDialogs;
            if (g_editImageChoice) g_editImageChoice(c);
            // Copied after the edit, so the record holds what the runner gets back and not only
            // what it offered.
            g_imageChoice = c;
            return TRUE;
        };
        g_shellDocumentHooks.showNewImageStripDialog = [](NewImageStripChoice& c) -> BOOL {
            ++g_stripDialogs;
            g_stripChoice = c;
            return TRUE;
        };
    }
    ~DialogHooks()
    {
        g_shellDocumentHooks.showNewImageDialog = nullptr;
        g_shellDocumentHooks.showNewImageStripDialog = nullptr;
    }
};

// The settings these tests change, back to their defaults afterwards.
struct SettingsScope {
    // The member initializer runs before the constructor body, so the old settings are copied
    // before the body replaces them with defaults.
    AppSettingsValues saved = AppSettings;
    SettingsScope() { AppSettings = AppSettingsValues(); }
    ~SettingsScope() { AppSettings = saved; }
};

// Builds a step that presses a control. The click is posted and not sent, so the step returns
// before the dialog acts on it, even when the click closes the dialog or opens another.
DialogScript::Step ClickControl(int id)
{
    return [id](HWND dialog) {
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    };
}

// Sets the check mark directly, which sends the dialog no click notification. It therefore suits
// boxes whose state is read when the dialog ends.
DialogScript::Step Check(int id)
{
    return [id](HWND dialog) { ::CheckDlgButton(dialog, id, BST_CHECKED); };
}

}  // namespace

// Two File > New commands use up the numbers 1 and 2, and the image and strip commands must go on
// with 3 and 4. The template numbers tell the kinds apart: 1 is a Windows icon, 8 an image and 9 a
// strip.
TEST(NewDocuments, ProjectsAreNumberedAndTheImageAndStripCommandsTakeANewNumber)
{
    SettingsScope settings;
    NewDocumentState state;
    DialogHooks hooks;
    DocumentsFixture fx;
    g_askNewDocumentOptions = FALSE;
    OnFileNewCommand();
    OnFileNewCommand();
    ASSERT_EQ(fx.Events().size(), 2u);
    EXPECT_EQ(fx.Events()[0].projectName.ToUtf8(), "Project1");
    EXPECT_EQ(fx.Events()[1].projectName.ToUtf8(), "Project2");
    EXPECT_EQ(fx.Events()[0].templateNumber, 1);
    EXPECT_TRUE(fx.Events()[0].creating);
    // The event saw the flag set while the document was being made; by the time the command
    // returns it has to be clear again.
    EXPECT_FALSE(NewDocumentRequest.creating);

    // A name left in the request must not be reused. If it were, the dialogs would be offered
    // "Kept" instead of the next number.
    NewDocumentRequest.projectName = u"Kept";
    OnNewImageProject();
    NewDocumentRequest.projectName = u"Kept";
    OnNewImageStrip();
    ASSERT_EQ(fx.Events().size(), 4u);
    EXPECT_EQ(fx.Events()[2].templateNumber, 8);
    EXPECT_TRUE(fx.Events()[2].imageDocument);
    EXPECT_EQ(g_imageChoice.projectName.ToUtf8(), "Project3");
    EXPECT_EQ(fx.Events()[3].templateNumber, 9);
    EXPECT_TRUE(fx.Events()[3].strip);
    EXPECT_EQ(g_stripChoice.projectName.ToUtf8(), "Project4");
    // Both kind flags were set in the events above. Left set in the request, they would turn the
    // next new document into the wrong kind.
    EXPECT_FALSE(NewDocumentRequest.imageDocument);
    EXPECT_FALSE(NewDocumentRequest.strip);
}

// Separates two values: g_currentProjectType, which lasts for the run, and the stored newIconType.
// An answer to the question may change only the first.
TEST(NewDocuments, TheRunsProjectTypeDecidesUnaskedAndAnAnswerChangesItForTheRun)
{
    SettingsScope settings;
    NewDocumentState state;
    DialogHooks hooks;
    DocumentsFixture fx;
    // not asked: the default type of the run
    AppSettings.chooseInitialIconSystem = 0;
    // Type 2 leads to template 8, an image, and type 3 to template 9, a strip.
    for (int type : {2, 3}) {
        g_currentProjectType = type;
        OnFileNewCommand();
    }
    ASSERT_EQ(fx.Events().size(), 2u);
    EXPECT_EQ(fx.Events()[0].templateNumber, 8);
    EXPECT_EQ(fx.Events()[1].templateNumber, 9);

    // asked: the answer becomes the run's type and, with "do not prompt", the next File > New
    // makes that kind without asking; the stored default stays
    AppSettings.chooseInitialIconSystem = 1;
    AppSettings.newIconType = 0;
    g_currentProjectType = 0;
    {
        // The box is ticked first because the click on the image link already answers the
        // question; a later tick would come too late.
        DialogScript script({Check(IDC_NEWPROJECT_NOPROMPT), ClickControl(IDC_NEWPROJECT_IMAGE)});
        OnFileNewCommand();
        EXPECT_EQ(script.StepsDone(), 2u);
    }
    EXPECT_EQ(g_currentProjectType, 2);
    // Ticking the box turned this from 1 to 0. That is why the next command needs no script; a
    // question shown there would have nobody to answer it.
    EXPECT_EQ(AppSettings.chooseInitialIconSystem, 0);
    EXPECT_EQ(AppSettings.newIconType, 0);
    OnFileNewCommand();
    ASSERT_EQ(fx.Events().size(), 4u);
    EXPECT_EQ(fx.Events()[2].templateNumber, 8);
    EXPECT_EQ(fx.Events()[3].templateNumber, 8);
}

// With FALSE the runners show no dialog and translate the stored size and colour indexes straight
// into the width, height and bits per pixel of the request. Kind 0 marks a Windows format and kind
// 1 a Mac format.
TEST(NewDocuments, SilentFirstFormatsComeFromTheStoredDefaults)
{
    SettingsScope settings;
    NewDocumentState state;
    ASSERT_TRUE(RunNewWindowsIconDialog(FALSE));
    EXPECT_EQ(NewDocumentRequest.formatWidth, 768);
    EXPECT_EQ(NewDocumentRequest.formatHeight, 768);
    EXPECT_EQ(NewDocumentRequest.formatBitsPerPixel, 32);
    EXPECT_EQ(NewDocumentRequest.kind, 0);
    ASSERT_TRUE(RunNewMacIconDialog(FALSE));
    EXPECT_EQ(NewDocumentRequest.formatWidth, 128);
    EXPECT_EQ(NewDocumentRequest.formatHeight, 128);
    EXPECT_EQ(NewDocumentRequest.formatBitsPerPixel, 32);
    EXPECT_EQ(NewDocumentRequest.kind, 1);

    // a custom Windows size, and values outside the tables
    AppSettings.newIconSize = 14, AppSettings.newIconWidth = 40, AppSettings.newIconHeight = 24;
    // Colour index 9 ends as 4 bits per pixel, where the default settings gave 32 above.
    AppSettings.newIconColors = 9;
    ASSERT_TRUE(RunNewWindowsIconDialog(FALSE));
    EXPECT_EQ(NewDocumentRequest.formatWidth, 40);
    EXPECT_EQ(NewDocumentRequest.formatHeight, 24);
    EXPECT_EQ(NewDocumentRequest.formatBitsPerPixel, 4);
}

// Large Mac sizes at a depth without alpha raise a question first. Yes keeps the size and raises
// the depth to 32 bits, No goes back to the dialog.
TEST(NewDocuments, MacCombinationsWithoutAlphaAreCheckedBeforeTheFormatIsTaken)
{
    SettingsScope settings;
    NewDocumentState state;
    const struct {
        int size, depth;
        // Sizes 1024 and 512 share one question, while 256 and 128 have their own. For example,
        // size index 5 with depth index 3 asks the 256 question and ends as 256 x 256 at 32 bits.
        UINT question;
        int width, height;
    } cases[] = {
        {7, 2, IDS_MAC_512_NEEDS_RGBA, 1024, 1024},
        {6, 1, IDS_MAC_512_NEEDS_RGBA, 512, 512},
        {5, 3, IDS_MAC_256_NEEDS_RGBA, 256, 256},
        {0, 2, IDS_MAC_128_NEEDS_RGBA, 128, 128},
    };
    for (const auto& c : cases) {
        // Made anew on each pass, so that the count of one message below refers to this case
        // alone.
        MessageRecorder messages(1);   // Yes
        AppSettings.newMacIconSize = c.size, AppSettings.newMacIconColors = c.depth;
        ASSERT_TRUE(RunNewMacIconDialog(FALSE));
        ASSERT_EQ(g_messages.size(), 1u) << c.size;
        // Only the first 20 characters of the resource string are looked for, so the end of the
        // message may differ without failing the test.
        EXPECT_NE(g_messages[0].find(StringText(c.question).substr(0, 20)), u16::npos) << Narrow(g_messages[0]);
        EXPECT_EQ(NewDocumentRequest.formatBitsPerPixel, 32);
        EXPECT_EQ(NewDocumentRequest.formatWidth, c.width);
        EXPECT_EQ(NewDocumentRequest.formatHeight, c.height);
    }
    // No shows the dialog again; without one to show, the request is cancelled
    {
        MessageRecorder messages(2);
        // The same combination as the first case, now answered No. The silent call has no dialog
        // hook to return to, so it gives FALSE.
        AppSettings.newMacIconSize = 7, AppSettings.newMacIconColors = 2;
        EXPECT_FALSE(RunNewMacIconDialog(FALSE));
    }
    // 16 x 12 at 32 bits is refused with a warning and asked again
    {
        MessageRecorder messages(1);
        // Size index 4 is 16 x 12 and depth index 0 is 32 bits, the pair that gets refused.
        AppSettings.newMacIconSize = 4, AppSettings.newMacIconColors = 0;
        int shown = 0;
        // The hook's lambda captures nothing, so it reaches the local counter through this static
        // pointer.
        static int* s_shown;
        s_shown = &shown;
        g_shellDocumentHooks.showNewMacIconDialog = [](NewMacIconChoice& c) -> BOOL {
            ++*s_shown;
            c.depthIndex = 1;   // the user picks 256 colours
            return TRUE;
        };
        EXPECT_TRUE(RunNewMacIconDialog(FALSE));
        // Removed before the block ends, since the lambda writes through s_shown to a local that
        // is about to go out of scope.
        g_shellDocumentHooks.showNewMacIconDialog = nullptr;
        EXPECT_EQ(shown, 1);
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_EQ(NewDocumentRequest.formatWidth, 16);
        EXPECT_EQ(NewDocumentRequest.formatHeight, 12);
        // Depth index 1, picked in the dialog, gives 8 bits, and 16 x 12 is accepted at that depth
        // without a second warning.
        EXPECT_EQ(NewDocumentRequest.formatBitsPerPixel, 8);
    }
}

// The runners offer values taken from the settings, and after OK the image runner writes the
// choice back. The hooks record each choice, so both directions can be checked.
TEST(NewDocuments, NewImageAndStripRunnersStoreWhatTheDialogsGive)
{
    SettingsScope settings;
    NewDocumentState state;
    DialogHooks hooks;
    // a bitmap of 5 x 5 is made 8 x 8; the colour follows the depth's kind
    g_editImageChoice = [](NewImageChoice& c) -> BOOL {
        c.width = 5, c.height = 5, c.depthIndex = 3, c.color = RGB(1, 2, 3), c.presetIndex = 0;
        return TRUE;
    };
    ASSERT_TRUE(RunNewImageDialog());
    EXPECT_EQ(AppSettings.newPicWidth, 8);
    EXPECT_EQ(AppSettings.newPicHeight, 8);
    // Depth index 3 stands for 4 bits, so the chosen colour goes to the 4-bit background setting.
    // The 24-bit background keeps its default, magenta.
    EXPECT_EQ(AppSettings.newPicBpp, 4);
    EXPECT_EQ(AppSettings.newPicBackgroundColor4bpp, RGB(1, 2, 3));
    EXPECT_EQ(AppSettings.newPicBackgroundColor24bpp, COLORREF(0xFF00FF));

    // a stored strip size of 48 x 32 starts on "Other:" with the custom size
    AppSettings.newFilmstripWidth = 48, AppSettings.newFilmstripHeight = 32;
    AppSettings.newFilmstripCustomWidth = 20, AppSettings.newFilmstripCustomHeight = 4;
    ASSERT_TRUE(RunNewImageStripDialog());
    // Index 4 is the "Other:" entry, reached because 48 x 32 is not one of the listed sizes.
    EXPECT_EQ(g_stripChoice.sizeIndex, 4);
    EXPECT_EQ(g_stripChoice.customWidth, 20);
    // The stored custom height of 4 is raised to 8, while the width of 20 is offered as it is.
    EXPECT_EQ(g_stripChoice.customHeight, 8);
    EXPECT_FALSE(g_stripChoice.fixedCount);
    // given files fix the number of images
    NewDocumentRequest.imageFiles.Add(u"a.png");
    NewDocumentRequest.imageFiles.Add(u"b.png");
    // Differs from the two files on purpose: the dialog must show 2, and the stored 10 must
    // survive the OK, because a count fixed by files is no choice of the user.
    AppSettings.newFilmstripNbImages = 10;
    ASSERT_TRUE(RunNewImageStripDialog());
    EXPECT_TRUE(g_stripChoice.fixedCount);
    EXPECT_EQ(g_stripChoice.imageCount, 2);
    EXPECT_EQ(AppSettings.newFilmstripNbImages, 10);
    // The request is global, so the two names are taken out once the check is done.
    NewDocumentRequest.imageFiles.RemoveAll();
}

// A failed template must not stay in the request. The first command reports it and makes nothing,
// the second makes an ordinary Windows icon project without a message.
TEST(NewDocuments, ATemplateWithoutFormatsIsReportedOnceAndTheNextNewIsNormal)
{
    SettingsScope settings;
    NewDocumentState state;
    DocumentsFixture fx;
    g_askNewDocumentOptions = FALSE;
    // A fresh template has no formats at all, which is the condition under test. The command has
    // to take the pointer out of the request even when it refuses the template.
    NewDocumentRequest.pendingTemplate = new CZvTemplate;
    {
        MessageRecorder messages;
        OnFileNewCommand();
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_NE(g_messages[0].find(u"Template image is empty"), u16::npos);
    }
    EXPECT_EQ(NewDocumentRequest.pendingTemplate, nullptr);
    EXPECT_TRUE(fx.Events().empty());
    {
        MessageRecorder messages;
        OnFileNewCommand();
        EXPECT_TRUE(g_messages.empty());
    }
    ASSERT_EQ(fx.Events().size(), 1u);
    EXPECT_EQ(fx.Events()[0].templateNumber, 1);
    EXPECT_FALSE(fx.Events()[0].pendingTemplate);
}

// An item is known by its path, index and source window. Opening it again finds the linked
// document, while the "as new" command makes a document without that link, so it can never be
// found as the open one.
TEST(NewDocuments, AnOpenLinkedItemIsActivatedAndAsNewAlwaysOpensAnother)
{
    NewDocumentState state;
    DocumentsFixture fx;
    // any window stands for the library view that holds the item
    HWND sourceWindow = ::CreateWindowW(u"STATIC", u"", WS_CHILD, 0, 0, 10, 10, fx.pMain->GetSafeHwnd(), nullptr,
                                        nullptr, nullptr);
    CWnd source;
    source.Attach(sourceWindow);
    IconItem item{u"C:\\lib.icl", 3, &source};
    OpenIconItem(item);
    ASSERT_EQ(fx.DocumentCount(), 1);
    EXPECT_TRUE(fx.Events()[0].linkToSource);
    EXPECT_EQ(fx.Events()[0].itemIndex, 3);
    EXPECT_EQ(fx.Events()[0].sourcePath.ToUtf8(), "C:\\lib.icl");
    CQuelvarMDI* firstFrame = fx.ActiveFrame();
    ASSERT_TRUE(firstFrame);
    // A second document takes the activation away from the first. Without it, the later check that
    // the first frame becomes active would prove nothing.
    OpenMacIconItem(IconItem{u"C:\\other.icns", 1, nullptr});
    ASSERT_EQ(fx.DocumentCount(), 2);
    EXPECT_EQ(fx.Events()[1].templateNumber, 2);
    EXPECT_NE(fx.ActiveFrame(), firstFrame);

    OpenIconItem(item);   // already open: activated
    EXPECT_EQ(fx.DocumentCount(), 2);
    EXPECT_EQ(fx.ActiveFrame(), firstFrame);
    OpenIconItemAsNew(item);   // always another
    EXPECT_EQ(fx.DocumentCount(), 3);
    EXPECT_FALSE(fx.Events()[2].linkToSource);
    // The fields that described the item are emptied after the open. Otherwise the next new
    // document would claim to come from this library.
    EXPECT_EQ(NewDocumentRequest.sourcePath.GetLength(), 0);
    EXPECT_EQ(NewDocumentRequest.itemIndex, 0);
    EXPECT_EQ(NewDocumentRequest.sourceObject, nullptr);
    EXPECT_FALSE(NewDocumentRequest.linkToSource);
    // The wrapper gives up the handle before the window is destroyed directly, so that its
    // destructor has no window left to deal with.
    source.Detach();
    ::DestroyWindow(sourceWindow);
}

namespace {

// One answer to the save question and its result. Two documents are open at the start, so Cancel
// leaves 2, and No and Yes both leave 0.
struct CloseAllCase {
    int answer;
    int left;   // documents still open
};

int g_saveAnswer = IDCANCEL;
std::vector<u16> g_askedAbout;

// Replaces the save question, noting the title of each document asked about. Answer and titles are
// globals because the lambda captures nothing. The destructor sets the hook to null, so only one
// may be in scope at a time.
struct SaveQuestion {
    explicit SaveQuestion(int answer)
    {
        g_saveAnswer = answer;
        g_askedAbout.clear();
        g_shellDocumentHooks.askSaveChanges = [](CDocument* doc, LPCWSTR) -> int {
            g_askedAbout.push_back(doc->GetTitle().Str());
            return g_saveAnswer;
        };
    }
    ~SaveQuestion() { g_shellDocumentHooks.askSaveChanges = nullptr; }
};

// Writes a one-byte file, makes a Windows icon document and gives it that path and the modified
// mark. The file has to exist on disk, as Close All and Save All treat such documents by their
// files. The cast relies on the template making placeholder documents, so callers set up a
// DocumentsFixture first. FALSE keeps the path out of the recent file list.
CPlaceholderDoc* ModifiedDocumentWithFile(const CString& path)
{
    WriteFileBytes(path.Str(), "x", 1);
    auto* doc = static_cast<CPlaceholderDoc*>(NewDocumentFromTemplate(kTemplateWindowsIcon));
    doc->SetPathName(path, FALSE);
    doc->SetModifiedFlag(TRUE);
    return doc;
}

}  // namespace

// Cancel must leave even the unmodified document open, which shows that the questions are asked
// before anything is closed.
TEST(NewDocuments, CloseAllAsksAboutModifiedFilesAndCancelClosesNothing)
{
    const CString folder = CString(TestTempDir().c_str());
    for (const auto& c : {CloseAllCase{IDCANCEL, 2}, CloseAllCase{IDNO, 0}, CloseAllCase{IDYES, 0}}) {
        DocumentsFixture fx;
        ModifiedDocumentWithFile(folder + u"\\closeall.ico");
        // It must not raise a question, so just one title is expected in each case, although two
        // documents are open.
        NewDocumentFromTemplate(kTemplateWindowsIcon);   // untitled, not modified
        SaveQuestion question(c.answer);
        OnFileCloseAll();
        EXPECT_EQ(g_askedAbout.size(), 1u);
        EXPECT_EQ(fx.DocumentCount(), c.left) << c.answer;
        EXPECT_EQ(CPlaceholderDoc::s_saved.size(), c.answer == IDYES ? 1u : 0u);
    }
    // a read-only file is asked about too, and Yes saves it under another name
    {
        DocumentsFixture fx;
        const CString path = folder + u"\\readonly.ico";
        // The file is written first and marked read-only afterwards. Its attribute is set back to
        // normal after the command, so that a later run can write it again.
        ModifiedDocumentWithFile(path);
        ::SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY);
        SaveQuestion question(IDYES);
        OnFileCloseAll();
        ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(g_askedAbout.size(), 1u);
        // The save went through the "save as" path and not through the plain save, which would
        // have had to overwrite the read-only file.
        EXPECT_EQ(CPlaceholderDoc::s_savedAs.size(), 1u);
        EXPECT_TRUE(CPlaceholderDoc::s_saved.empty());
        EXPECT_EQ(fx.DocumentCount(), 0);
    }
}

// The documents are saved in the order they were made. The first succeeds, the second is made to
// fail, and the third must not be tried.
TEST(NewDocuments, SaveAllStopsAtTheFirstFailure)
{
    const CString folder = CString(TestTempDir().c_str());
    DocumentsFixture fx;
    CPlaceholderDoc* a = ModifiedDocumentWithFile(folder + u"\\save_a.ico");
    CPlaceholderDoc* b = ModifiedDocumentWithFile(folder + u"\\save_b.ico");
    CPlaceholderDoc* c = ModifiedDocumentWithFile(folder + u"\\save_c.ico");
    CPlaceholderDoc::s_failSaveOf = b->GetTitle();
    OnFileSaveAll();
    // The list holds attempts, so the failing document is in it too. The absence of the third
    // title proves the stop.
    EXPECT_EQ(CPlaceholderDoc::s_saved, (std::vector<u16>{a->GetTitle().Str(), b->GetTitle().Str()}));
    EXPECT_FALSE(a->IsModified());
    EXPECT_TRUE(b->IsModified());
    EXPECT_TRUE(c->IsModified());
}

// The file names travel from the file dialog through the request to the strip dialog, where their
// number fixes the number of images. The command itself only fills the request; the document is
// made later by a posted command.
TEST(NewDocuments, SeveralImagesAnsweredStripMakeOneStripOfThem)
{
    SettingsScope settings;
    NewDocumentState state;
    DialogHooks hooks;
    DocumentsFixture fx;
    const CString folder = CString(TestTempDir().c_str()) + u"\\several";
    ::CreateDirectoryW(folder, nullptr);
    // Two bytes are enough for each file, since this test follows names and counts and not
    // pictures.
    for (const char16_t* name : {u"s1.bmp", u"s2.bmp", u"s3.bmp"}) WriteFileBytes((folder + u"\\" + name).Str(), "BM", 2);
    // The names typed below carry no folder, so the file dialog has to start in this one.
    AppSettings.currentImportDirectory = folder;
    AppSettings.chooseInitialIconSystem = 1;
    {
        // One script serves two dialogs in turn: the quoted list and OK belong to the file dialog,
        // the click on the strip to the project-type question that follows.
        DialogScript script({TypeFileName(u"\"s1.bmp\" \"s2.bmp\" \"s3.bmp\""), PressButton(IDOK),
                            ClickControl(IDC_NEWPROJECT_STRIP)});
        OnNewIconFromSeveralImages();
    }
    // Kind 3 records the strip answer. It must still be in the request here, because the posted
    // command reads it later.
    EXPECT_EQ(NewDocumentRequest.fromImageKind, 3);
    fx.RunPostedCommands();
    ASSERT_EQ(fx.Events().size(), 1u);
    EXPECT_EQ(fx.Events()[0].templateNumber, 9);
    EXPECT_TRUE(fx.Events()[0].strip);
    EXPECT_EQ(fx.Events()[0].imageFiles, 3);
    EXPECT_TRUE(g_stripChoice.fixedCount);
    EXPECT_EQ(g_stripChoice.imageCount, 3);
    EXPECT_EQ(NewDocumentRequest.imageFiles.GetSize(), 0);

    // cancelling the type question keeps nothing for the next File > New
    {
        DialogScript script({TypeFileName(u"\"s1.bmp\" \"s2.bmp\""), PressButton(IDOK), PressButton(IDCANCEL)});
        OnNewIconFromSeveralImages();
    }
    EXPECT_EQ(NewDocumentRequest.imageFiles.GetSize(), 0);
    fx.RunPostedCommands();
    // Still the one event from the first part: after Cancel even the posted commands make nothing.
    EXPECT_EQ(fx.Events().size(), 1u);
}

// In "Set Default Type..." mode a click on a kind stores it as the default and leaves the dialog
// open. The setting is written at once, so the Cancel that follows does not take it back.
TEST(NewProjectDialog, TheDefaultKindIsTheDefaultLinkAndANewDefaultSurvivesCancel)
{
    SettingsScope settings;
    MessageRecorder messages;
    AppSettings.newIconType = 2;
    {
        CDialNewIcon_Vista dialog;
        dialog.m_kind = AppSettings.newIconType;
        bool defaultIsImage = false;
        DialogScript script({[&](HWND d) {
                                const LONG_PTR style = ::GetWindowLongPtrW(::GetDlgItem(d, IDC_NEWPROJECT_IMAGE), GWL_STYLE);
                                // The button type is a value within the mask and not a single bit,
                                // so it is masked out and then compared. The focus is checked too,
                                // because the default link should also be the one that has it.
                                defaultIsImage = (style & BS_TYPEMASK) == BS_DEFCOMMANDLINK &&
                                                 ::GetFocus() == ::GetDlgItem(d, IDC_NEWPROJECT_IMAGE);
                                SaveShownDialog(d, "dialog_new_project");
                            },
                            // "Set Default Type...": the strip becomes the default
                            ClickControl(IDC_NEWPROJECT_SETDEFAULT),
                            [](HWND d) { SaveShownDialog(d, "dialog_new_project_default"); },
                            ClickControl(IDC_NEWPROJECT_STRIP), PressButton(IDCANCEL)});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(defaultIsImage);
    }
    // Changed from 2, image, to 3, strip, although DoModal returned IDCANCEL.
    EXPECT_EQ(AppSettings.newIconType, 3);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(Narrow(g_messages[0]), "New default settings saved.");
}

namespace {

// Read by the from-image dialog hook, whose lambda captures nothing; each table case sets it
// before running the command.
int g_fromImageAnswer = 1;

void SetPresetImage(int width, int height)
{
    NewDocumentRequest.SetPresetImage(CreateDib(width, height, 32));
}

}  // namespace

// The picture is already in the request when File > New runs. Kinds 0 and 1 make Windows and Mac
// icons by way of the from-image dialog, and its answer 3 asks for custom formats. Whatever the
// outcome, the picture has to be gone from the request afterwards.
TEST(NewDocuments, AnImageInTheRequestBecomesTheKindOfProjectAsked)
{
    SettingsScope settings;
    NewDocumentState state;
    DocumentsFixture fx;
    g_shellDocumentHooks.showNewIconFromImageDialog = [](BOOL) { return g_fromImageAnswer; };
    g_askNewDocumentOptions = FALSE;
    const struct {
        int fromImageKind;
        int answer;   // of the from-image dialog: 1 OK, 0 Cancel, 3 other formats
        int templateNumber;   // 0: none made
        bool customFormats;
    } cases[] = {
        {0, 1, 1, false},
        {1, 1, 2, false},
        {0, 3, 1, true},
        {0, 0, 0, false},
        {2, 1, 8, false},   // an image project made of the picture itself
        {3, 1, 8, false},
    };
    for (const auto& c : cases) {
        // One fixture serves all the cases, so the events are emptied to let each case count from
        // zero.
        CPlaceholderDoc::s_events.clear();
        SetPresetImage(20, 10);
        NewDocumentRequest.fromImageKind = c.fromImageKind;
        g_fromImageAnswer = c.answer;
        OnFileNewCommand();
        EXPECT_TRUE(NewDocumentRequest.presetImage.IsEmpty()) << c.fromImageKind << "," << c.answer;
        EXPECT_FALSE(NewDocumentRequest.creating);
        if (!c.templateNumber) {
            EXPECT_TRUE(fx.Events().empty());
            continue;
        }
        ASSERT_EQ(fx.Events().size(), 1u) << c.fromImageKind << "," << c.answer;
        EXPECT_EQ(fx.Events()[0].templateNumber, c.templateNumber);
        EXPECT_EQ(fx.Events()[0].customFormats, c.customFormats);
        // An image project receives the picture itself, whereas an icon project sees it as the
        // preset image, 20 pixels wide.
        if (c.templateNumber == 8) {
            EXPECT_TRUE(fx.Events()[0].image);
        } else {
            EXPECT_EQ(fx.Events()[0].presetWidth, 20);
        }
    }
    g_shellDocumentHooks.showNewIconFromImageDialog = nullptr;
}

// Three stages in order: no host program found, a program but no picture beside the template, and
// finally a picture for which the script is written. Each stage adds just what the one before
// lacked, so the message shows how far the routine got.
TEST(NewDocuments, APhotoshopTemplateWritesTheScriptForItsPicture)
{
    MessageRecorder messages;
    // Static so that the hook lambdas, which capture nothing, can return them.
    static CString s_data, s_hostProgram;
    s_data = CString(TestTempDir().c_str()) + u"\\appdata\\";
    ::CreateDirectoryW(s_data, nullptr);
    ::CreateDirectoryW(s_data + u"Templates", nullptr);
    g_shellDocumentHooks.appDataFolder = [] { return s_data; };
    g_shellDocumentHooks.findPhotoshopProgram = [] { return s_hostProgram; };
    // The accented letter makes the encoding visible: it takes two bytes in UTF-8, so a script
    // written in a one-byte code page would not match.
    const CString templatePath = s_data + u"Templates\\Toolbar \u00e9.xml";

    // The variable is static and keeps its value between runs in one process, so it is emptied
    // explicitly.
    s_hostProgram.Empty();
    EXPECT_FALSE(OpenPhotoshopTemplate(templatePath));
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find(u"Unable to locate Adobe Photoshop"), u16::npos);

    s_hostProgram = u"C:\\nonexistent\\host.exe";
    g_messages.clear();
    EXPECT_FALSE(OpenPhotoshopTemplate(templatePath));
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find(u"Unable to locate the template image"), u16::npos);

    // the PNG is taken when there is no PSD; the script is UTF-8 with a byte-order mark
    WriteFileBytes((s_data + u"Templates\\Toolbar \u00e9.png").Str(), "png", 3);
    // A second candidate, so that the result shows the PNG being preferred and not merely found.
    WriteFileBytes((s_data + u"Templates\\Toolbar \u00e9.bmp").Str(), "bmp", 3);
    EXPECT_TRUE(OpenPhotoshopTemplate(templatePath));
    std::vector<BYTE> script;
    ASSERT_TRUE(ReadFileBytes((s_data + u"Templates\\OpenTemplate.jsx").Str(), script));
    const std::string text(script.begin(), script.end());
    const std::string forward = (s_data + u"Templates/Toolbar \u00e9.png").ToUtf8();
    std::string expectedPath = forward;
    // In a script string a backslash starts an escape, so the routine is expected to write the
    // path with forward slashes.
    for (char& ch : expectedPath)
        if (ch == '\\') ch = '/';
    EXPECT_EQ(text, "\xEF\xBB\xBF#target photoshop\napp.bringToFront();\nvar fileRef = new File(\"" + expectedPath +
                        "\");\nvar theDoc = open (fileRef);\nfileRef = null;\nvar newDoc = theDoc.duplicate();\n"
                        "theDoc.close();\nnewDoc.info.caption = \"Icon Project for Quelvar Orvanta\";\n");
    g_shellDocumentHooks.appDataFolder = nullptr;
    g_shellDocumentHooks.findPhotoshopProgram = nullptr;
}
