// The new-icon and new-format dialogs: custom sizes and their range, the square link, the
// enabling of the PNG option, storing the defaults, confirming by double click, and the proposed
// source format of a new format.
#include "tests/support/TestSupport.h"
#include "tests/support/DialogItems.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconObject.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/NewIconDialogs.h"
#include <memory>

namespace {

// A double click on a control as the mouse gives it.
void DoubleClick(HWND control)
{
    // The point is in the control's client coordinates, just inside its corner. Windows delivers
    // the second press of a double click as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN,
    // hence the four messages in this order.
    const LPARAM at = MAKELPARAM(4, 4);
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(control, WM_LBUTTONUP, 0, at);
    SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(control, WM_LBUTTONUP, 0, at);
    // Lets messages posted in answer to the clicks be handled before the caller looks at the
    // dialog.
    PumpMessages(20);
}

// Control ids of size buttons, which do not follow the order of m_sizeIndex: 6197 is the first
// button of the group, 5590 gives index 1 and 5584 gives index 5. Clicks therefore go by id, and
// the members are checked by index.
constexpr int kWin768 = 6197, kWin256 = 5590, kWin48 = 5585, kWin32 = 5584;

}  // namespace

// Both ends of the range and their outer neighbours: 8 and 1536 pass, 7 and 1537 keep the dialog
// open with one message. The square link is off, so the typed width is not copied into the height
// and is the only value under test.
TEST(NewIconDialogs, CustomSizeRangeIsCheckedWhenTheDialogReadsBack)
{
    PrepareDialogLook();
    struct Case { const char* value; bool accepted; } cases[] = {{"1536", true}, {"1537", false}, {"7", false}, {"8", true}};
    for (const Case& c : cases) {
        MessageBoxRecorder messages;
        CDialNewIconWin dialog;
        dialog.m_sizeIndex = kWindowsCustomSizeIndex;
        dialog.m_square = FALSE;
        bool stayedOpen = false;
        RunModal(dialog, [&](HWND d) {
            SetDlgItemTextA(d, IDC_NEWICON_WIDTH, c.value);
            Press(d, IDOK);
            stayedOpen = IsWindowVisible(d) != FALSE;
            if (stayedOpen) Press(d, IDCANCEL);
        });
        EXPECT_EQ(stayedOpen, !c.accepted) << c.value;
        // Has to be an ASSERT: the next check reads the first message, which would not exist if
        // none had been shown.
        ASSERT_EQ(messages.Texts().size(), c.accepted ? 0u : 1u) << c.value;
        if (!c.accepted) {
            // The message names the upper limit for a value that is too small as well, so "7" is
            // checked against the same text.
            EXPECT_NE(messages.Texts()[0].find(u"1536"), u16::npos) << Narrow(messages.Texts()[0]);
        }
        if (c.accepted) {
            EXPECT_EQ(dialog.m_customWidth, atoi(c.value));
        }
    }
}

// The link works both ways while the box is ticked: width 64 makes the height 64, then height 100
// makes the width 100. Each result is read straight after the edit is set, with no pumping of
// messages between.
TEST(NewIconDialogs, SquareCopiesOneCustomEditIntoTheOther)
{
    PrepareDialogLook();
    CDialNewIconWin dialog;
    dialog.m_sizeIndex = kWindowsCustomSizeIndex;
    dialog.m_square = TRUE;
    dialog.m_customWidth = 48;
    dialog.m_customHeight = 48;
    u16 heightAfterWidth, widthAfterHeight, heightAfterTick;
    RunModal(dialog, [&](HWND d) {
        SetDlgItemTextW(d, IDC_NEWICON_WIDTH, u"64");
        heightAfterWidth = TextOf(d, IDC_NEWICON_HEIGHT);
        SetDlgItemTextW(d, IDC_NEWICON_HEIGHT, u"100");
        widthAfterHeight = TextOf(d, IDC_NEWICON_WIDTH);
        // without the box ticked the edits are independent; ticking it copies the width
        Press(d, IDC_NEWICON_SQUARE);
        // The box is now clear, so the height stays at 100 while the width becomes 20. Ticking it
        // again takes the width as the source, and both edits end at 20.
        SetDlgItemTextW(d, IDC_NEWICON_WIDTH, u"20");
        Press(d, IDC_NEWICON_SQUARE);
        heightAfterTick = TextOf(d, IDC_NEWICON_HEIGHT);
        SaveDialogScreenshot(d, "new_icon_win_1489");
        Press(d, IDOK);
    });
    EXPECT_EQ(heightAfterWidth, u"64");
    EXPECT_EQ(widthAfterHeight, u"100");
    EXPECT_EQ(heightAfterTick, u"20");
    EXPECT_EQ(dialog.m_customWidth, 20);
    EXPECT_EQ(dialog.m_customHeight, 20);
}

// Index -1 means that no size is chosen. The option is enabled for that and for the indexes 0 and
// 1. Each row checks the state at opening and again after one click: from index 3, for example, it
// starts disabled and a click on 768 enables it. The last row goes from 768 to custom, which
// disables the option and enables the width edit.
TEST(NewIconDialogs, PngCompressionOnlyForTheLargeSizesOrNone)
{
    PrepareDialogLook();
    struct Case { int sizeIndex; int clicked; BOOL pngAfterClick; BOOL customAfterClick; } cases[] = {
        {-1, kWin256, TRUE, FALSE}, {0, kWin48, FALSE, FALSE}, {3, kWin768, TRUE, FALSE}, {0, IDC_NEWICON_CUSTOM, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        CDialNewIconWin dialog;
        dialog.m_sizeIndex = c.sizeIndex;
        BOOL pngAtOpening = FALSE, pngAfter = FALSE, customAfter = FALSE;
        RunModal(dialog, [&](HWND d) {
            pngAtOpening = IsWindowEnabled(GetDlgItem(d, IDC_NEWICON_PNG));
            Press(d, c.clicked);
            pngAfter = IsWindowEnabled(GetDlgItem(d, IDC_NEWICON_PNG));
            customAfter = IsWindowEnabled(GetDlgItem(d, IDC_NEWICON_WIDTH));
            Press(d, IDCANCEL);
        });
        EXPECT_EQ(pngAtOpening, c.sizeIndex == -1 || c.sizeIndex == 0 || c.sizeIndex == 1) << c.sizeIndex;
        EXPECT_EQ(pngAfter, c.pngAfterClick) << c.clicked;
        EXPECT_EQ(customAfter, c.customAfterClick) << c.clicked;
    }
}

TEST(NewIconDialogs, SetAsDefaultStoresTheValuesAndStaysOpen)
{
    PrepareDialogLook();
    MessageBoxAnswers answers(1);
    // Starts from default settings, so values left by an earlier test cannot satisfy the checks
    // below.
    AppSettings = AppSettingsValues();
    CDialNewIconWin dialog;
    dialog.m_sizeIndex = kWindowsCustomSizeIndex;
    dialog.m_depthIndex = 2;
    dialog.m_square = FALSE;
    dialog.m_customWidth = 100;
    dialog.m_customHeight = 50;
    bool open = false;
    EXPECT_EQ(RunModal(dialog,
                        [&](HWND d) {
                            Press(d, IDC_NEWICON_SETDEFAULT);
                            open = IsWindowVisible(d) != FALSE;
                            // Leaves by Cancel, so the values found in AppSettings can only have
                            // been stored by the button.
                            Press(d, IDCANCEL);
                        }),
              IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ(AppSettings.newIconSize, kWindowsCustomSizeIndex);
    EXPECT_EQ(AppSettings.newIconColors, 2);
    EXPECT_EQ(AppSettings.newIconWidth, 100);
    EXPECT_EQ(AppSettings.newIconHeight, 50);
    // The square box is stored as a number, 0 for the FALSE set above.
    EXPECT_EQ(AppSettings.newIconProportion, 0);
    ASSERT_EQ(answers.Texts().size(), 1u);
    EXPECT_EQ(answers.Texts()[0], u"New default settings saved.");

    // The Mac dialog stores into its own pair of settings. The same recorder is still in place, so
    // its count of two is one message from each dialog.
    CDialNewIconMac mac;
    mac.m_sizeIndex = 4;
    mac.m_depthIndex = 1;
    RunModal(mac, [&](HWND d) {
        SaveDialogScreenshot(d, "new_icon_mac_1488");
        Press(d, IDC_NEWICON_SETDEFAULT);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(AppSettings.newMacIconSize, 4);
    EXPECT_EQ(AppSettings.newMacIconColors, 1);
    EXPECT_EQ(answers.Texts().size(), 2u);
}

// A double click on a size selects it and confirms: the dialog starts at index 0 and returns with
// 5 for the 32 button. On the custom button it must not confirm, since the width and height are
// still to be typed, so the step finds the dialog open and cancels it, which gives IDCANCEL.
TEST(NewIconDialogs, DoubleClickOnASizeConfirmsExceptCustom)
{
    PrepareDialogLook();
    struct Case { int radio; INT_PTR result; } cases[] = {{kWin32, IDOK}, {IDC_NEWICON_CUSTOM, IDCANCEL}};
    for (const Case& c : cases) {
        CDialNewIconWin dialog;
        dialog.m_sizeIndex = 0;
        EXPECT_EQ(RunModal(dialog,
                            [&](HWND d) {
                                DoubleClick(GetDlgItem(d, c.radio));
                                if (IsWindowVisible(d)) Press(d, IDCANCEL);
                            }),
                  c.result)
            << c.radio;
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.m_sizeIndex, 5);
        }
    }
    CDialNewIconMac mac;
    mac.m_sizeIndex = 0;
    EXPECT_EQ(RunModal(mac, [&](HWND d) { DoubleClick(GetDlgItem(d, 5882)); }), IDOK);
    EXPECT_EQ(mac.m_sizeIndex, 2);
}

// Follows the proposed source through the dialog. Opening asks for a source at 32 bits, choosing
// 256 colours asks at 8 bits and selects row 1, and the 256 size asks again with width 256. A
// double click on row 2 then overrides the proposal and confirms.
TEST(NewIconDialogs, NewFormatProposesItsSourceAndTakesADoubleClickedOne)
{
    PrepareDialogLook();
    // The dialog's list holds plain pointers, so the formats are owned here and outlive it.
    std::vector<std::unique_ptr<CIconObject>> owned;
    for (int depth : {32, 8, 4}) {
        owned.emplace_back(new CIconObject(depth, 32, 32, 0, depth == 32, FALSE));
        owned.back()->BuildCaptions(depth);
    }
    struct Asked { int w, h, bpp; };
    std::vector<Asked> asked;
    int drawn = 0;
    CDialNewIconFormat dialog;
    for (auto& f : owned) dialog.m_formats.push_back(f.get());
    dialog.m_sizeIndex = 5;
    dialog.m_depthIndex = 0;
    dialog.m_initialSelection = 0;
    // Answers with the row of the format of that depth in the order built above: 32 bits is row 0,
    // 8 bits row 1 and 4 bits row 2. Each question is kept for the checks at the end.
    dialog.m_findSourceFormat = [&](int w, int h, int bpp) {
        asked.push_back({w, h, bpp});
        return bpp == 8 ? 1 : bpp == 4 ? 2 : 0;
    };
    dialog.m_drawFormatItem = [&](HDC, const RECT&, CIconObject*, BOOL) { ++drawn; };
    LRESULT selectedAfterDepth = -1;
    // Each flag starts at the opposite of its expected value, so a step that never ran would fail
    // the test.
    BOOL listAtOpening = TRUE, listAfterBasedOn = FALSE, ditherAfterBasedOn = FALSE, pngFor768 = FALSE;
    EXPECT_EQ(RunModal(dialog,
                        [&](HWND d) {
                            listAtOpening = IsWindowEnabled(GetDlgItem(d, IDC_NEWFORMAT_LIST));
                            Press(d, 5878);  // 256 colours
                            // Read while the list is still disabled: the proposal is selected
                            // before "based on" is ticked.
                            selectedAfterDepth = SendDlgItemMessageW(d, IDC_NEWFORMAT_LIST, LB_GETCURSEL, 0, 0);
                            Press(d, IDC_NEWFORMAT_BASEDON);
                            listAfterBasedOn = IsWindowEnabled(GetDlgItem(d, IDC_NEWFORMAT_LIST));
                            ditherAfterBasedOn = IsWindowEnabled(GetDlgItem(d, IDC_NEWFORMAT_DITHER));
                            Press(d, kWin768);
                            pngFor768 = IsWindowEnabled(GetDlgItem(d, IDC_NEWICON_PNG));
                            Press(d, 5590);
                            SaveDialogScreenshot(d, "new_icon_format_1308");
                            HWND list = GetDlgItem(d, IDC_NEWFORMAT_LIST);
                            SendMessageW(list, LB_SETCURSEL, 2, 0);
                            // LB_SETCURSEL sends no notification to the parent, so the double
                            // click is reported by hand, with the control id in the low word and
                            // the code in the high word.
                            SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_NEWFORMAT_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
                        }),
              IDOK);
    EXPECT_FALSE(listAtOpening);
    EXPECT_TRUE(listAfterBasedOn);
    EXPECT_TRUE(ditherAfterBasedOn);
    EXPECT_TRUE(pngFor768);
    EXPECT_EQ(selectedAfterDepth, 1);
    // Guards the reads of the first two questions. The later ones are checked only through the
    // last, as their number depends on how often the dialog asks.
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0].w, 32);
    EXPECT_EQ(asked[0].bpp, 32);
    EXPECT_EQ(asked[1].bpp, 8);
    EXPECT_EQ(asked.back().w, 256);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(dialog.m_sourceIndex, 2);
    EXPECT_EQ(dialog.m_sizeIndex, 1);
    EXPECT_EQ(dialog.m_depthIndex, 2);
    EXPECT_TRUE(dialog.m_basedOnImage);
}

// The source callback returns -1 throughout, for no matching format, and OK must still be
// accepted. The second half checks that the removal dialog shows the name it was given and returns
// the id of the button pressed.
TEST(NewIconDialogs, MacFormatAndRemovalQuestion)
{
    PrepareDialogLook();
    std::vector<int> depths;
    CDialNewIconFormatMac mac;
    mac.m_sizeIndex = 0;
    mac.m_depthIndex = 0;
    mac.m_findSourceFormat = [&](int w, int h, int bpp) {
        // Packs one question into a number: width times 10000, height times 10, and a last digit
        // of 0 for 32 bits or 1 for any other depth. 16 x 12 at 16 colours gives 160000 + 120 + 1
        // = 160121.
        depths.push_back(w * 10000 + h * 10 + (bpp == 32 ? 0 : 1));
        return -1;
    };
    EXPECT_EQ(RunModal(mac,
                        [&](HWND d) {
                            SaveDialogScreenshot(d, "new_icon_format_mac_1491");
                            Press(d, 5888);  // 16 x 12
                            Press(d, 5879);  // 16 colours
                            Press(d, IDOK);
                        }),
              IDOK);
    EXPECT_EQ(mac.m_sizeIndex, 4);
    EXPECT_EQ(mac.m_depthIndex, 2);
    ASSERT_FALSE(depths.empty());
    // The last question must carry both clicks, the new size and the new depth, and not one of
    // them with the opening value of the other.
    EXPECT_EQ(depths.back(), 16 * 10000 + 12 * 10 + 1);

    for (int answer : {IDYES, IDNO}) {
        CDialAskRemoveIconFormat ask(u"48x48 - 256 colors");
        u16 name;
        EXPECT_EQ(RunModal(ask,
                            [&](HWND d) {
                                if (answer == IDYES) SaveDialogScreenshot(d, "ask_remove_format_1226");
                                name = TextOf(d, IDC_REMOVEFORMAT_NAME);
                                Press(d, answer);
                            }),
                  answer);
        EXPECT_EQ(name, u"48x48 - 256 colors");
    }
}
