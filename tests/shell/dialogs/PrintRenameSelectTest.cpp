// The print options (kept proportions of a poster, enabling by mode, preview caption), the
// rename limits, the selection patterns and the cursor-file question.
#include "tests/support/TestSupport.h"
#include "tests/support/DialogItems.h"
#include "globals/AppSettings.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/PrintOptionDialogs.h"
#include "shell/dialogs/RenameSelectDialogs.h"
#include <memory>

namespace {

// Types a value into an edit that has the focus and leaves it for the other edit.
void TypeAndLeave(HWND d, int id, const char16_t* value, int next)
{
    // The focus has to enter the edit before its text is set and leave it afterwards, because only
    // an edit that loses the focus sends EN_KILLFOCUS. SetDlgItemTextW alone moves no focus, so a
    // reaction tied to leaving the field would not run.
    SetFocus(GetDlgItem(d, id));
    SetDlgItemTextW(d, id, value);
    SetFocus(GetDlgItem(d, next));
}

}  // namespace

// Each case types into one edit and reads both edits after the focus has moved to the constrain
// box. This covers the recalculation on leaving a field; the test after it covers OK pressed while
// the caret is still in the field.
TEST(PrintOptions, ConstrainedPosterKeepsTheReferenceProportion)
{
    PrepareDialogLook();
    // The reference is 4 wide by 3 high. Width 8 gives 8 * 3 / 4 = 6, height 9 gives 9 * 4 / 3 =
    // 12 and height 3 gives 4. Width 1 gives 0.75, which has to show as 1 and not as 0.
    struct Case { int edited; const char16_t* typed; const char16_t* width; const char16_t* height; } cases[] = {
        {IDC_PRINT_WIDTH, u"8", u"8", u"6"},
        {IDC_PRINT_WIDTH, u"1", u"1", u"1"},
        {IDC_PRINT_HEIGHT, u"9", u"12", u"9"},
        {IDC_PRINT_HEIGHT, u"3", u"4", u"3"},
    };
    for (const Case& c : cases) {
        // A new dialog for each case makes the proportion start from 4 to 3 again instead of from
        // the numbers typed in the case before.
        CDialPrintIcon dialog;
        dialog.m_mode = 1;
        dialog.m_posterWidth = 4;
        dialog.m_posterHeight = 3;
        dialog.m_constrain = TRUE;
        u16 width, height;
        RunModal(dialog, [&](HWND d) {
            TypeAndLeave(d, c.edited, c.typed, IDC_PRINT_CONSTRAIN);
            // The texts are copied while the dialog exists, since its controls are gone once the
            // modal run returns. Cancel then ends the run, so the check is on what the edits show
            // and not on the members.
            width = TextOf(d, IDC_PRINT_WIDTH);
            height = TextOf(d, IDC_PRINT_HEIGHT);
            Press(d, IDCANCEL);
        });
        EXPECT_EQ(width, c.width) << Narrow(c.typed);
        EXPECT_EQ(height, c.height) << Narrow(c.typed);
    }
}

TEST(PrintOptions, OkAppliesTheProportionOfTheEditWithTheCaret)
{
    PrepareDialogLook();
    // With the box ticked, OK must turn the typed width 8 into a height of 6. With it clear, the
    // height keeps its starting 3, which shows that the proportion is applied only on request.
    for (bool constrained : {true, false}) {
        CDialPrintImage dialog;
        dialog.m_mode = 1;
        dialog.m_posterWidth = 4;
        dialog.m_posterHeight = 3;
        dialog.m_constrain = constrained;
        EXPECT_EQ(RunModal(dialog,
                            [&](HWND d) {
                                if (constrained) SaveDialogScreenshot(d, "print_image_1338");
                                // The focus stays in the width edit until OK arrives, so the
                                // height cannot have been corrected by leaving the field. OK
                                // itself has to find the edit with the caret and work out the
                                // other value.
                                SetFocus(GetDlgItem(d, IDC_PRINT_WIDTH));
                                SetDlgItemTextW(d, IDC_PRINT_WIDTH, u"8");
                                // Enter in the edit: the dialog's OK without leaving the field
                                SendMessageW(d, WM_COMMAND, IDOK, 0);
                            }),
                  IDOK);
        EXPECT_EQ(dialog.m_posterWidth, 8);
        EXPECT_EQ(dialog.m_posterHeight, constrained ? 6 : 3);
    }
}

TEST(PrintOptions, PosterModeDisablesHeaderAndFooter)
{
    PrepareDialogLook();
    CDialPrintIcon dialog;
    dialog.m_mode = 0;
    dialog.m_printHeaderFooter = TRUE;
    dialog.m_preview = TRUE;
    // Each flag starts as the opposite of what is expected below, so a state that was never read
    // fails its check instead of passing by luck.
    BOOL headerOnePage = FALSE, widthOnePage = TRUE, headerPoster = TRUE, checkPoster = TRUE, widthPoster = FALSE;
    BOOL headerThumbnailsUnticked = TRUE;
    u16 caption;
    RunModal(dialog, [&](HWND d) {
        SaveDialogScreenshot(d, "print_icon_1336");
        WCHAR text[128] = {};
        GetWindowTextW(d, text, 128);
        caption = text;
        headerOnePage = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_HEADER));
        widthOnePage = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_WIDTH));
        // The same header and width controls are read before and after this press, so the checks
        // show the switch made by the mode: the header goes from enabled to disabled and the width
        // the other way.
        Press(d, IDC_PRINT_POSTER);
        headerPoster = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_HEADER));
        checkPoster = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_HEADERFOOTER));
        widthPoster = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_WIDTH));
        // Poster mode disables the header and footer box, so the mode moves on to thumbnails
        // before the box is clicked. The box began ticked, so one click clears it and the footer
        // edit must follow.
        Press(d, IDC_PRINT_THUMBNAILS);
        Press(d, IDC_PRINT_HEADERFOOTER);
        headerThumbnailsUnticked = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_FOOTER));
        Press(d, IDOK);
    });
    EXPECT_EQ(caption, u"Print Options (Print Preview)");
    EXPECT_TRUE(headerOnePage);
    EXPECT_FALSE(widthOnePage);
    EXPECT_FALSE(headerPoster);
    EXPECT_FALSE(checkPoster);
    EXPECT_TRUE(widthPoster);
    EXPECT_FALSE(headerThumbnailsUnticked);
    // The dialog opened with mode 0 and passed through the poster; the 2 comes from the thumbnails
    // button, the last one pressed before OK.
    EXPECT_EQ(dialog.m_mode, 2);
    EXPECT_FALSE(dialog.m_printHeaderFooter);
}

TEST(PrintOptions, ListingAndLibraryFollowTheirHeaderFooterBox)
{
    PrepareDialogLook();
    CDialPrintDirectory listing;
    // The selection and the item size get different values so that a mix-up between the two radio
    // groups shows. Pressing the large size must raise the size from 2 to 3 and leave the
    // selection at 1.
    listing.m_selection = 1;
    listing.m_itemSize = 2;
    BOOL before = TRUE, after = FALSE;
    RunModal(listing, [&](HWND d) {
        before = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_HEADER));
        // The header and footer option is not set by the test and starts off, so this click turns
        // it on and must enable the header edit.
        Press(d, IDC_PRINT_HEADERFOOTER);
        Press(d, IDC_PRINT_LARGE);
        after = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_HEADER));
        SaveDialogScreenshot(d, "print_directory_1335");
        Press(d, IDOK);
    });
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(listing.m_itemSize, 3);
    EXPECT_EQ(listing.m_selection, 1);
    EXPECT_TRUE(listing.m_printHeaderFooter);

    CDialPrintIconLibrary library;
    // This is the reverse of the listing: the option starts on and the click turns it off. The
    // flags left by a passing listing, false and true, are again the opposite of what is expected
    // here.
    library.m_selection = 0;
    library.m_printHeaderFooter = TRUE;
    library.m_header = u"{filename}";
    u16 header;
    RunModal(library, [&](HWND d) {
        SaveDialogScreenshot(d, "print_icon_library_1337");
        header = TextOf(d, IDC_PRINT_HEADER);
        before = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_FOOTER));
        Press(d, IDC_PRINT_HEADERFOOTER);
        after = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_FOOTER));
        Press(d, IDOK);
    });
    EXPECT_EQ(header, u"{filename}");
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
}

TEST(RenameDialogs, NamesOver100CharactersAreRefused)
{
    PrepareDialogLook();
    // The three dialogs run through one pointer to CDialRenameIcon, so the two others must stay
    // derived from it and share its name edit and m_name. Deleting them through that pointer also
    // depends on a virtual destructor.
    struct Case {
        const char* shot;
        std::function<CDialRenameIcon*()> make;
    } cases[] = {
        {"rename_icon_1353", [] { return new CDialRenameIcon; }},
        {"rename_icons_1354", [] { return new CDialRenameIcons; }},
        {"rename_items_1356", [] { return new CDialRenameItems; }},
    };
    for (const Case& c : cases) {
        // The recorder lives for one case, so the count of one message checked below belongs to
        // this dialog alone.
        MessageBoxRecorder messages;
        std::unique_ptr<CDialRenameIcon> dialog(c.make());
        // One character over the limit, put in through the member before the dialog opens, so the
        // refusal has to come from OK and not from a limit on typing.
        dialog->m_name = CString(u16(101, u'x').c_str());
        bool stayed = false, focusOnName = false;
        // A start of 1 and an end of 0 cannot pass the checks below, so EM_GETSEL must really have
        // filled both. The whole name has to be selected, from 0 to 101.
        DWORD selStart = 1, selEnd = 0;
        RunModal(*dialog, [&](HWND d) {
            SaveDialogScreenshot(d, c.shot);
            focusOnName = GetFocus() == GetDlgItem(d, IDC_RENAME_NAME);
            SendDlgItemMessageW(d, IDC_RENAME_NAME, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
            // The first OK must be refused with the dialog left open, or the second name could not
            // be entered. The second name has exactly 100 characters, the longest one accepted,
            // and must close the dialog without another message.
            Press(d, IDOK);
            stayed = IsWindowVisible(d) != FALSE;
            SetDlgItemTextW(d, IDC_RENAME_NAME, u16(100, u'y').c_str());
            Press(d, IDOK);
        });
        EXPECT_TRUE(focusOnName) << c.shot;
        EXPECT_EQ(selStart, 0u);
        EXPECT_EQ(selEnd, 101u);
        EXPECT_TRUE(stayed) << c.shot;
        // An ASSERT ends the test here when no message was recorded, because the next line reads
        // the first entry.
        ASSERT_EQ(messages.Texts().size(), 1u) << c.shot;
        EXPECT_NE(messages.Texts()[0].find(u"100"), u16::npos) << Narrow(messages.Texts()[0]);
        EXPECT_EQ(dialog->m_name.GetLength(), 100);
    }
}

TEST(SelectDialogs, PatternsComeFromTheStoredLists)
{
    PrepareDialogLook();
    // AppSettings is shared by the whole program, so both lists are emptied before they are
    // filled. They get two and three entries, so the counts tell which list a dialog has read.
    AppSettings.selectFilterList.RemoveAll();
    AppSettings.selectFilterList.Add(u"*.*");
    AppSettings.selectFilterList.Add(u"*.png");
    AppSettings.unselectFilterList.RemoveAll();
    AppSettings.unselectFilterList.Add(u"*.*");
    AppSettings.unselectFilterList.Add(u"*.ico");
    AppSettings.unselectFilterList.Add(u"*.bmp");
    CDialSelect select;
    // This pattern is in neither list. The edit must show it while the list still counts 2, so
    // opening the dialog does not add it.
    select.m_pattern = u"*.gif";
    LRESULT count = 0;
    u16 edit, second;
    RunModal(select, [&](HWND d) {
        SaveDialogScreenshot(d, "select_1368");
        count = SendDlgItemMessageW(d, IDC_SELECT_PATTERN, CB_GETCOUNT, 0, 0);
        WCHAR text[64] = {};
        // CB_GETLBTEXT is given no buffer size, so the buffer has to be larger than any stored
        // pattern. Index 1 is the second entry, which also checks the order.
        SendDlgItemMessageW(d, IDC_SELECT_PATTERN, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
        second = text;
        edit = TextOf(d, IDC_SELECT_PATTERN);
        SetDlgItemTextW(d, IDC_SELECT_PATTERN, u"*.svg");
        Press(d, IDC_SELECT_REPLACE);
        Press(d, IDOK);
    });
    EXPECT_EQ(count, 2);
    EXPECT_EQ(second, u"*.png");
    EXPECT_EQ(edit, u"*.gif");
    EXPECT_EQ(select.m_pattern, CString(u"*.svg"));
    EXPECT_TRUE(select.m_replaceSelection);

    CDialUnselect unselect;
    RunModal(unselect, [&](HWND d) {
        SaveDialogScreenshot(d, "unselect_1382");
        count = SendDlgItemMessageW(d, IDC_SELECT_PATTERN, CB_GETCOUNT, 0, 0);
        SetDlgItemTextW(d, IDC_SELECT_PATTERN, u"*.ico");
        Press(d, IDOK);
    });
    EXPECT_EQ(count, 3);
    EXPECT_EQ(unselect.m_pattern, CString(u"*.ico"));
}

TEST(CursorQuestion, FocusesTheCurrentChoice)
{
    PrepareDialogLook();
    // Choice 0 must put the focus on the external button and choice 1 on the image button. The
    // script then picks the other one, so the stored choice has to become 1 - choice.
    for (int choice : {0, 1}) {
        CDialAskForCursorEdition dialog;
        dialog.m_choice = choice;
        HWND focus = nullptr, expected = nullptr;
        RunModal(dialog, [&](HWND d) {
            if (choice == 1) SaveDialogScreenshot(d, "cursor_edition_1215");
            focus = GetFocus();
            // The handle is looked up while the dialog is open; afterwards the two values are only
            // compared, never used as windows.
            expected = GetDlgItem(d, choice ? IDC_CURSOR_IMAGE : IDC_CURSOR_EXTERNAL);
            Press(d, IDC_CURSOR_NOPROMPT);
            Press(d, choice ? IDC_CURSOR_EXTERNAL : IDC_CURSOR_IMAGE);
            Press(d, IDOK);
        });
        EXPECT_EQ(focus, expected);
        EXPECT_EQ(dialog.m_choice, 1 - choice);
        EXPECT_TRUE(dialog.m_doNotPrompt);
    }
}
