// The batch commands through the browser view: the files selected in a listed folder reach every
// command, the view checks the enable rule again before it runs one, the size-folder command
// takes the shown folder, the nothing-found messages, and the keys of the browser windows.
// the icon model before the main window's colour-bar names
#include "tests/batch/BatchTestSupport.h"
#include "tests/browser/view/BrowserViewSupport.h"
#include "fx/CmdUI.h"
#include "resources/batch_ids.h"

using namespace browserviewtest;
using namespace batchtest;

namespace {

struct ViewBatch : BrowserFixture {
    // As a member it exists before SetUp runs and lasts until after TearDown, so it covers the
    // whole life of the browser window.
    DefaultSettings defaults;

    CExplorerView* OpenListed(const u16& folder)
    {
        // The result is null when no browser opened, so callers check it before use.
        CExplorerView* view = Open(&folder);
        if (view) ListNow(view);
        return view;
    }
    static void SelectOnly(CExplorerView* view, std::initializer_list<const char16_t*> names)
    {
        // Index -1 addresses every item, which clears the earlier selection before the new one is
        // made.
        view->m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        // A name that is not in the list is passed over silently, so a misspelt one shows up only
        // as a wrong selection later.
        for (const char16_t* n : names)
            for (int i = 0; i < view->m_list.GetItemCount(); ++i)
                if (view->m_list.GetElement(i)->m_strName == n) view->m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        // The commands go by the view's own counts, which must match the items just changed. The
        // list is also made active because the enable rule asks for it; a test that wants the tree
        // active has to clear the flag after this call.
        view->RecountSelection();
        view->m_bListActive = TRUE;
    }
    static bool Enabled(CExplorerView* view, UINT id)
    {
        // FALSE keeps DoUpdate from disabling a command merely because it has no handler, so a
        // disabled result comes from the view's update rule.
        CTestCmdUI state;
        state.m_nID = id;
        state.DoUpdate(view, FALSE);
        return state.m_bEnabled;
    }
};

// The step that confirms a command's options dialog.
void Confirm(HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); }

TEST_F(ViewBatch, TheSelectedFilesReachEveryCommandAndTheListIsNotRefreshed)
{
    const u16 folder = FreshFolder(u"viewbatch_every");
    ASSERT_TRUE(SavePicture(folder + u"\\a.png", 64, 64, 32));
    ASSERT_TRUE(SavePicture(folder + u"\\a (3).png", 64, 64, 32));
    ASSERT_TRUE(SavePicture(folder + u"\\logo.png", 64, 64, 32));
    ASSERT_TRUE(SavePicture(folder + u"\\Save.png", 24, 24, 24));
    ASSERT_TRUE(SavePicture(folder + u"\\home.png", 32, 32, 32));
    ASSERT_TRUE(SavePicture(folder + u"\\back.png", 32, 32, 32));
    ASSERT_TRUE(WriteIcon(folder + u"\\folder.icns", {{32, 32, 32}, {16, 16, 32}}, true));
    ASSERT_TRUE(WriteIcon(folder + u"\\app.ico", {{32, 32, 32}, {16, 16, 32}}));
    ASSERT_TRUE(WriteIcon(folder + u"\\tool.ico", {{48, 48, 32}, {32, 32, 32}}));
    ASSERT_TRUE(WriteIcon(folder + u"\\order.ico", {{16, 16, 32}, {32, 32, 8}}));
    ASSERT_TRUE(WriteIcon(folder + u"\\x.ico", {{32, 32, 32}}));
    ASSERT_TRUE(WriteIcon(folder + u"\\two.ico", {{32, 32, 32}}));
    // The last row of the table depends on this setting: its output, "back - home.png", joins the
    // name of this common picture with that of the selected one.
    AfxGetApp()->WriteProfileString(u"specs", u"BatchMergeImagesCommonImagePathname", (folder + u"\\back.png").c_str());

    CExplorerView* view = OpenListed(folder);
    ASSERT_NE(view, nullptr);
    // The count before any command runs. Every round compares with it, although new files are
    // being written into the listed folder.
    const int listed = view->m_list.GetItemCount();

    // dialog tells whether the command asks for options first, progress is the string expected in
    // the progress display, and outputs are paths relative to the listed folder.
    struct Case {
        UINT id;
        std::initializer_list<const char16_t*> selected;
        bool dialog;
        UINT progress;
        std::initializer_list<const char16_t*> outputs;
    };
    // In the first row "a (3).png" does not lead to "a (3).ico": the two pictures give a.ico and
    // "a (2).ico". The 33330 row names its own input as output because the file is rewritten in
    // place, so its content is checked after the loop.
    const Case cases[] = {
        {33310, {u"a.png", u"a (3).png"}, true, IDS_BATCH_CREATING_ICONS, {u"a.ico", u"a (2).ico"}},
        {33335, {u"logo.png"}, true, IDS_BATCH_CREATING_ICONS, {u"logo.icns"}},
        {33311, {u"folder.icns"}, true, IDS_BATCH_CONVERTING, {u"folder.ico"}},
        {33331, {u"app.ico"}, true, IDS_BATCH_CONVERTING, {u"app.icns"}},
        {33336, {u"tool.ico"}, true, IDS_BATCH_NORMALIZING, {u"New Folder\\tool.ico"}},
        {33330, {u"order.ico"}, false, IDS_BATCH_UPDATING_ICONS, {u"order.ico"}},
        {33312, {u"x.ico"}, true, IDS_BATCH_CREATING_IMAGES, {u"x.png"}},
        {33425, {u"Save.png"}, true, IDS_BATCH_CREATING_IMAGES, {u"Save_hot.png", u"Save_disabled.png"}},
        {33427, {u"two.ico"}, false, IDS_BATCH_CREATING_IMAGES, {u"32x32\\two.bmp"}},
        {33383, {u"home.png"}, true, IDS_BATCH_CREATING_IMAGES, {u"back - home.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SelectOnly(view, c.selected);
        EXPECT_TRUE(Enabled(view, c.id));
        // The recorders are created anew in each round, so texts and messages of one command
        // cannot be taken for those of the next.
        Boxes boxes;
        RecordingSink sink;
        std::vector<DialogSteps::Step> steps;
        if (c.dialog) steps.push_back(Confirm);
        // The answers must be in place before the command is sent, because SendMessage does not
        // return until the command has finished, its dialog included.
        DialogSteps answers(steps);
        view->SendMessage(WM_COMMAND, c.id);
        // One step for a command with a dialog and none for the others, so a command that skips
        // its options dialog fails here.
        EXPECT_EQ(answers.StepsDone(), steps.size());
        EXPECT_EQ(sink.texts, std::vector<u16>{LoadString16(c.progress)});
        for (const char16_t* output : c.outputs) EXPECT_TRUE(FileExists(folder + u"\\" + output)) << Narrow(output);
        // No message box is expected from any of these commands. One that appears is reported with
        // its text, which tells more than a failed count.
        for (const u16& text : boxes.Texts()) ADD_FAILURE() << Narrow(text);
        // the folder watch shows the new files later; the command leaves the list alone
        EXPECT_EQ(view->m_list.GetItemCount(), listed);
    }
    // the in-place rewrite put the images in the program's order
    const std::vector<ImageInfo> order = ReadIcon(folder + u"\\order.ico");
    // The file was written with the 16 pixel image first and the 32 pixel one second. After the
    // command both are still there and the 32 pixel image leads.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(IcoDirectory(folder + u"\\order.ico")[0].width, 32);
}

TEST_F(ViewBatch, ASelectionWithMoreThanFilesOrTheTreeActiveRunsNothing)
{
    const u16 folder = FreshFolder(u"viewbatch_rule");
    ASSERT_TRUE(SavePicture(folder + u"\\a.png", 32, 32, 32));
    CreateDirectoryW((folder + u"\\sub").c_str(), nullptr);
    CExplorerView* view = OpenListed(folder);
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* name;
        std::initializer_list<const char16_t*> selected;
        BOOL listActive;
    } cases[] = {
        {"a folder too", {u"a.png", u"sub"}, TRUE},
        {"the parent entry too", {u"a.png", u"Parent Folder"}, TRUE},
        {"the tree pane active", {u"a.png"}, FALSE},
        {"nothing selected", {}, TRUE},
    };
    // The same ten commands as in the test above. 33426 is left out because it works without a
    // selection and has a test of its own.
    const UINT ids[] = {33310, 33335, 33311, 33331, 33336, 33330, 33312, 33425, 33427, 33383};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectOnly(view, c.selected);
        // Set after SelectOnly, which always makes the list active; the other way round the tree
        // row would test nothing.
        view->m_bListActive = c.listActive;
        for (UINT id : ids) {
            // the command arrives although the update rule would have disabled it (a key)
            EXPECT_FALSE(Enabled(view, id)) << id;
            Boxes boxes;
            RecordingSink sink;
            DialogSteps none({});
            // Sent straight to the view, so the disabled state does not stop it and the handler
            // has to check the rule itself. No message may appear and no progress may begin.
            view->SendMessage(WM_COMMAND, id);
            EXPECT_TRUE(boxes.Texts().empty()) << id;
            EXPECT_EQ(sink.begun, 0) << id;
        }
    }
    // a.png is selected in three of the four rows and would have become a.ico under 33310, so this
    // file would show that a command ran after all.
    EXPECT_FALSE(FileExists(folder + u"\\a.ico"));
}

TEST_F(ViewBatch, FilesNoCommandAcceptsGetTheCommandsNothingFoundMessage)
{
    const u16 folder = FreshFolder(u"viewbatch_nothing");
    // a program file is listed, and no batch command takes it
    WriteFileBytes(folder + u"\\tool.exe", "MZ", 2);
    CExplorerView* view = OpenListed(folder);
    ASSERT_NE(view, nullptr);
    const std::pair<UINT, UINT> cases[] = {
        {33310, IDS_BATCH_NO_ICON_SOURCE}, {33335, IDS_BATCH_NO_ICON_SOURCE}, {33311, IDS_BATCH_NO_MAC_ICON},
        {33331, IDS_BATCH_NO_WINDOWS_ICON}, {33336, IDS_BATCH_NO_MAC_ICON},    {33330, IDS_BATCH_NO_WINDOWS_ICON},
        {33312, IDS_BATCH_NO_ICON},        {33425, IDS_BATCH_NO_ICON_SOURCE}, {33427, IDS_BATCH_NO_ICON},
        {33383, IDS_BATCH_NO_ICON_SOURCE},
    };
    SelectOnly(view, {u"tool.exe"});
    // One counted file means the selection satisfies the enable rule, so the messages below come
    // from the commands' own search for usable files.
    ASSERT_EQ(view->m_nSelectedFiles, 1);
    for (const auto& c : cases) {
        Boxes boxes;
        DialogSteps none({});
        view->SendMessage(WM_COMMAND, c.first);
        // Exactly one message is allowed. The options dialog must not come up either, which the
        // unused step list confirms.
        EXPECT_EQ(boxes.Texts(), std::vector<u16>{LoadString16(c.second)}) << c.first;
        EXPECT_EQ(none.StepsDone(), 0u);
    }
}

TEST_F(ViewBatch, TheSizeFolderCommandTakesTheShownFolderWithoutASelection)
{
    const u16 folder = FreshFolder(u"viewbatch_quick");
    // The subfolders are named after the image sizes. save.png is put into both and open.png only
    // into the 16 one, so the two icons must end up with different numbers of images.
    for (const char16_t* sub : {u"\\16", u"\\32"}) CreateDirectoryW((folder + sub).c_str(), nullptr);
    ASSERT_TRUE(SavePicture(folder + u"\\16\\save.png", 16, 16, 32));
    ASSERT_TRUE(SavePicture(folder + u"\\32\\save.png", 32, 32, 32));
    ASSERT_TRUE(SavePicture(folder + u"\\16\\open.png", 16, 16, 32));
    CExplorerView* view = OpenListed(folder);
    ASSERT_NE(view, nullptr);
    SelectOnly(view, {});
    // the list pane is all it needs
    EXPECT_TRUE(Enabled(view, 33426));
    // The refused run has to come before the successful one, because afterwards save.ico exists
    // and its absence could no longer be checked.
    view->m_bListActive = FALSE;
    EXPECT_FALSE(Enabled(view, 33426));
    view->SendMessage(WM_COMMAND, 33426);
    EXPECT_FALSE(FileExists(folder + u"\\save.ico"));

    view->m_bListActive = TRUE;
    Boxes boxes;
    RecordingSink sink;
    view->SendMessage(WM_COMMAND, 33426);
    // One icon is made for each picture name and written into the shown folder itself: save gets
    // its 16 and 32 pixel images, open just the 16 pixel one.
    EXPECT_EQ(ReadIcon(folder + u"\\save.ico").size(), 2u);
    EXPECT_EQ(ReadIcon(folder + u"\\open.ico").size(), 1u);
    EXPECT_EQ(sink.texts, std::vector<u16>{LoadString16(IDS_BATCH_CREATING_ICONS)});
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ViewBatch, BrowserWindowsCarryTheKeysOfTheBatchCommands)
{
    const u16 folder = FreshFolder(u"viewbatch_keys");
    CExplorerView* view = OpenListed(folder);
    ASSERT_NE(view, nullptr);
    CFrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->m_hAccelTable, nullptr);
    ACCEL keys[64] = {};
    // Copies at most 64 entries and returns how many were copied, which bounds the search below.
    const int count = ::CopyAcceleratorTableW(frame->m_hAccelTable, keys, 64);
    // The mask drops the other flag bits, so the modifiers must match exactly: C with Ctrl+Shift
    // gives 33310 and C with Alt gives 33427. The result is 0 when the table has no such key,
    // which equals none of the expected commands.
    auto command = [&](BYTE modifiers, WORD key) -> int {
        for (int i = 0; i < count; ++i)
            if ((keys[i].fVirt & (FCONTROL | FSHIFT | FALT)) == modifiers && keys[i].key == key) return keys[i].cmd;
        return 0;
    };
    const BYTE ctrlShift = FCONTROL | FSHIFT;
    // Capital letters serve as key values because the virtual key code of a letter equals its
    // capital in ASCII.
    EXPECT_EQ(command(ctrlShift, 'C'), 33310);
    EXPECT_EQ(command(ctrlShift, 'D'), 33335);
    EXPECT_EQ(command(FALT, 'I'), 33426);
    EXPECT_EQ(command(ctrlShift, 'W'), 33311);
    EXPECT_EQ(command(ctrlShift, 'M'), 33331);
    EXPECT_EQ(command(ctrlShift, 'N'), 33336);
    EXPECT_EQ(command(FALT, 'B'), 33330);
    EXPECT_EQ(command(ctrlShift, 'X'), 33312);
    EXPECT_EQ(command(ctrlShift, 'H'), 33425);
    EXPECT_EQ(command(FALT, 'C'), 33427);
}

}  // namespace
