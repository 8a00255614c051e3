// The sheet dialogs: the kind question, the quick dialog's width (letters refused, any number
// taken), the controls each choice enables, a disabled title that keeps its text, the browsed
// background in lower case and the browse folder remembered even when cancelled; screenshots.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "browser/SnapshotDialogs.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconSnapshotDialog.h"
#include "resources/optimizers_ids.h"
#include "resources/snapshots_ids.h"
#include <functional>

namespace {

// Drives the snapshot dialogs through their real modal loop: a test fills the dialog's members,
// calls DoModal, and a ModalScript step works the controls by ID while the window is up. A working
// step ends by posting IDOK, so it returns before the dialog closes and the members take their
// final values. State that exists only while the window is open is noted in a local Seen struct
// and checked after DoModal has returned.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// For dialogs that need only one working step. The script must exist before DoModal, which does
// not return until the dialog ends.
template <class Dialog>
INT_PTR RunModal(Dialog& dialog, const std::function<void(HWND)>& step)
{
    ModalScript script({[] {}, [&] { step(FindModalDialog()); }}, CancelModalDialog);
    return dialog.DoModal();
}

// WM_COMMAND only notifies the dialog and leaves the button's own state alone, so the state is set
// by hand first; a handler that reads the buttons then sees the new choice.
void Click(HWND dialog, int id)
{
    for (int radio : {IDC_SNAP_CHECKER, IDC_SNAP_MACINTOSH, IDC_SNAP_WHITE, IDC_SNAP_BLACK, IDC_SNAP_TRANSPARENT,
                      IDC_SNAP_CUSTOM})
        if (radio == id) {
            for (int other : {IDC_SNAP_CHECKER, IDC_SNAP_MACINTOSH, IDC_SNAP_WHITE, IDC_SNAP_BLACK,
                              IDC_SNAP_TRANSPARENT, IDC_SNAP_CUSTOM})
                if (GetDlgItem(dialog, other)) CheckDlgButton(dialog, other, other == id ? BST_CHECKED : BST_UNCHECKED);
        }
    // The check boxes toggle, so the caller has to know the starting state.
    if (id == IDC_SNAP_TITLE || id == IDC_SNAP_CUSTOM_COLOR)
        CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) ? BST_UNCHECKED : BST_CHECKED);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Not the opposite of FileControlsDisabled: with a mixture both return false, so a test that
// expects either one also notices a single control in the wrong state.
bool FileControlsEnabled(HWND d)
{
    return Enabled(d, IDC_SNAP_FILE_EDIT) && Enabled(d, IDC_SNAP_BROWSE) && Enabled(d, IDC_SNAP_MODE) &&
           Enabled(d, IDC_SNAP_FILE_LABEL);
}
bool FileControlsDisabled(HWND d)
{
    return !Enabled(d, IDC_SNAP_FILE_EDIT) && !Enabled(d, IDC_SNAP_BROWSE) && !Enabled(d, IDC_SNAP_MODE) &&
           !Enabled(d, IDC_SNAP_FILE_LABEL);
}

class SnapshotDialogsTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so the hook and the changed settings do not reach the next
    // test.
    ~SnapshotDialogsTest() override
    {
        CDialIconSnapshot::s_pfnPromptBackgroundFile = nullptr;
        AppSettings = saved;
    }
    AppSettingsValues saved = AppSettings;
};

TEST_F(SnapshotDialogsTest, KindQuestionReturnsTheChosenSheet)
{
    CDialIconsSnapshotOptions dialog;
    dialog.m_nSheetKind = 0;
    EXPECT_EQ(RunModal(dialog,
                       [](HWND d) {
                           EXPECT_EQ(IsDlgButtonChecked(d, IDC_SHEET_QUICK), BST_CHECKED);
                           SaveDialogScreenshot(d, "dialog_1416_snapshot_kind");
                           // CheckDlgButton changes only the named button, so the old radio has to
                           // be cleared as well.
                           CheckDlgButton(d, IDC_SHEET_QUICK, BST_UNCHECKED);
                           CheckDlgButton(d, IDC_SHEET_DETAILED, BST_CHECKED);
                           PostMessageW(d, WM_COMMAND, IDOK, 0);
                       }),
              IDOK);
    EXPECT_EQ(dialog.m_nSheetKind, 1);
}

TEST_F(SnapshotDialogsTest, QuickWidthRefusesLettersAndTakesAnyNumber)
{
    CDialIconsQuickSnapshot dialog;
    dialog.m_nSheetWidth = 640;
    // An index into the size list, not pixels: 5 shows as 96x96.
    dialog.m_nIconSize = 5;
    dialog.m_bIconNames = 1;
    dialog.m_bMainTitle = 1;
    dialog.m_nBackground = 0;
    dialog.m_strTitle = u"Arrows";
    MessageBoxRecorder boxes;
    struct Seen {
        u16 width, size;
        int widthItems = 0, sizeItems = 0;
        // The flags start at the opposite of what is expected, so a step that never ran fails the
        // checks.
        bool stayed = false, fileAtTiles = true, fileAtCustom = false, titleDisabled = false;
    } seen;
    ModalScript script(
        {[] {},
         [&] {
             HWND d = FindModalDialog();
             WCHAR text[64] = {};
             GetDlgItemTextW(d, IDC_SHEET_WIDTH, text, 64);
             seen.width = text;
             GetDlgItemTextW(d, IDC_SHEET_ICON_SIZE, text, 64);
             seen.size = text;
             seen.widthItems = static_cast<int>(SendDlgItemMessageW(d, IDC_SHEET_WIDTH, CB_GETCOUNT, 0, 0));
             seen.sizeItems = static_cast<int>(SendDlgItemMessageW(d, IDC_SHEET_ICON_SIZE, CB_GETCOUNT, 0, 0));
             SaveDialogScreenshot(d, "dialog_1418_quick_snapshot");
             seen.fileAtTiles = !FileControlsDisabled(d);
             Click(d, IDC_SNAP_CUSTOM);
             seen.fileAtCustom = FileControlsEnabled(d);
             Click(d, IDC_SNAP_TITLE);   // cleared: the edit is disabled, its text stays
             seen.titleDisabled = !Enabled(d, IDC_SNAP_TITLE_EDIT);
             // OK is refused because of this text; the next step finds the dialog still open and
             // enters a number.
             SetDlgItemTextW(d, IDC_SHEET_WIDTH, u"wide");
             PostMessageW(d, WM_COMMAND, IDOK, 0);
         },
         [&] {
             HWND d = FindModalDialog();
             seen.stayed = d != nullptr && IsWindowVisible(d);
             SetDlgItemTextW(d, IDC_SHEET_WIDTH, u"700");
             PostMessageW(d, WM_COMMAND, IDOK, 0);
         }},
        CancelModalDialog);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen.width, u"640");
    EXPECT_EQ(seen.size, u"96x96");
    EXPECT_EQ(seen.widthItems, 11);
    EXPECT_EQ(seen.sizeItems, 16);
    EXPECT_FALSE(seen.fileAtTiles);
    EXPECT_TRUE(seen.fileAtCustom);
    EXPECT_TRUE(seen.titleDisabled);
    EXPECT_TRUE(seen.stayed);
    // One box in all: the letters caused it, and the later 700 caused none.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], u"Please enter a positive integer.");
    EXPECT_EQ(dialog.m_nSheetWidth, 700u);
    // Custom is 4 in this dialog but 5 in the detailed one.
    EXPECT_EQ(dialog.m_nBackground, 4);
    EXPECT_EQ(dialog.m_bMainTitle, 0);
    EXPECT_EQ(u16(dialog.m_strTitle.GetString()), u"Arrows");
}

TEST_F(SnapshotDialogsTest, DetailedFileControlsFollowTheCustomChoiceAndBrowseStoresLowerCase)
{
    AppSettings.iconSnapshotBackgroundImageDefDir = u"Z:\\Start";
    // Static because the hook below may not capture anything if it is to convert to a plain
    // function pointer.
    static u16 startedIn;
    static bool choose = false;
    // Takes the place of the file prompt. It changes the folder in both cases but sets a path only
    // when it returns TRUE, so the two effects can be told apart.
    CDialIconSnapshot::s_pfnPromptBackgroundFile = [](CString& path, CString& folder, CWnd*) {
        startedIn = folder.GetString();
        folder = choose ? u"Z:\\Pictures\\Back" : u"Z:\\Cancelled\\Here";
        if (!choose) return FALSE;
        path = u"Z:\\Pictures\\Back\\Stone-WALL_2.PNG";
        return TRUE;
    };
    CDialIconsDetailedSnapshot dialog;
    dialog.m_nOrder = 0;
    dialog.m_bShow32 = dialog.m_bShow8 = 1;
    dialog.m_bIconTitle = dialog.m_bMainTitle = dialog.m_bFormatCaptions = 1;
    dialog.m_nBackground = 0;
    dialog.m_strTitle = u"Set";
    struct Seen {
        bool atChecker = true, atTransparent = true, atCustom = false, colorOff = true, colorOn = false;
        u16 afterCancel, afterChoose;
    } seen;
    EXPECT_EQ(RunModal(dialog,
                       [&](HWND d) {
                           SaveDialogScreenshot(d, "dialog_1417_detailed_snapshot");
                           seen.atChecker = !FileControlsDisabled(d);
                           seen.colorOff = Enabled(d, IDC_SNAP_TEXT_COLOR);
                           Click(d, IDC_SNAP_TRANSPARENT);
                           seen.atTransparent = !FileControlsDisabled(d);
                           Click(d, IDC_SNAP_CUSTOM);
                           seen.atCustom = FileControlsEnabled(d);
                           Click(d, IDC_SNAP_CUSTOM_COLOR);
                           seen.colorOn = Enabled(d, IDC_SNAP_TEXT_COLOR);
                           choose = false;
                           // SendMessageW returns after the handler has finished, so the setting
                           // can be read on the next line.
                           SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_SNAP_BROWSE, BN_CLICKED), 0);
                           seen.afterCancel = AppSettings.iconSnapshotBackgroundImageDefDir.GetString();
                           choose = true;
                           SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_SNAP_BROWSE, BN_CLICKED), 0);
                           seen.afterChoose = AppSettings.iconSnapshotBackgroundImageDefDir.GetString();
                           PostMessageW(d, WM_COMMAND, IDOK, 0);
                       }),
              IDOK);
    EXPECT_FALSE(seen.atChecker);
    EXPECT_FALSE(seen.atTransparent);
    EXPECT_TRUE(seen.atCustom);
    EXPECT_FALSE(seen.colorOff);
    EXPECT_TRUE(seen.colorOn);
    EXPECT_EQ(seen.afterCancel, u"Z:\\Cancelled\\Here");
    // Each prompt overwrites startedIn, so this is where the second one began: in the folder left
    // by the cancelled one, not in Z:\Start.
    EXPECT_EQ(startedIn, u"Z:\\Cancelled\\Here");
    EXPECT_EQ(seen.afterChoose, u"Z:\\Pictures\\Back");
    // Only the file path is lowered; the remembered folder keeps its capitals.
    EXPECT_EQ(u16(dialog.m_strBackgroundFile.GetString()), u"z:\\pictures\\back\\stone-wall_2.png");
    EXPECT_EQ(dialog.m_nBackground, 5);
    EXPECT_EQ(dialog.m_bCustomTextColor, 1);
    EXPECT_EQ(dialog.m_bIconTitle, 1);
}

}  // namespace
