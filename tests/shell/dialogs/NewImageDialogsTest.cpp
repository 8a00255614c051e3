// The new-image and new-strip dialogs: presets following the size and setting it, separators,
// the remembered colours of the depths, and the enabling of the strip's custom size and count.
#include "tests/support/TestSupport.h"
#include "tests/support/DialogItems.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/NewImageDialogs.h"
#include "ui/ColorButton.h"

namespace {

// Selects a combo item as the user does: the selection, then the notification.
void Choose(HWND dialog, int id, int item)
{
    HWND combo = GetDlgItem(dialog, id);
    // CB_SETCURSEL sends no CBN_SELCHANGE by itself, so without the WM_COMMAND below the dialog
    // would not react to the new row.
    SendMessageW(combo, CB_SETCURSEL, item, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Gives CB_ERR, which is -1, when no row is selected.
LRESULT Selected(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0); }

COLORREF ButtonColor(HWND dialog, int id)
{
    // The permanent map holds only windows attached to a lasting MFC object. For others the lookup
    // gives null, and the cast passes null on.
    auto* button = dynamic_cast<CQvColorButton*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id)));
    // The mask drops the high byte, so a real colour can never equal CLR_INVALID, which has all
    // bits set.
    return button ? button->m_color & 0xFFFFFF : CLR_INVALID;
}

}  // namespace

TEST(NewImageDialogs, PresetsFollowTheSizeAndSetIt)
{
    PrepareDialogLook();
    CDialNewImage dialog;
    dialog.m_width = 100;
    dialog.m_height = 100;
    dialog.m_skipPreset = TRUE;
    // The stored preset 3 disagrees with 100 x 100 on purpose: the size must win, and the list
    // must open on row 0.
    dialog.m_presetIndex = 3;
    LRESULT count = 0, atOpening = -1, after48 = -1, afterTabBar = -1, afterSeparator = -1;
    u16 item17, width, height;
    EXPECT_EQ(RunModal(dialog,
                        [&](HWND d) {
                            HWND combo = GetDlgItem(d, IDC_NEWIMAGE_PRESET);
                            count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
                            WCHAR text[128] = {};
                            SendMessageW(combo, CB_GETLBTEXT, 17, reinterpret_cast<LPARAM>(text));
                            item17 = text;
                            atOpening = Selected(d, IDC_NEWIMAGE_PRESET);
                            // Setting the text of an edit field sends EN_CHANGE, so the list
                            // follows without a notification by hand. Between the two lines the
                            // size is 48 x 100; only after both does it match row 17.
                            SetDlgItemTextW(d, IDC_NEWIMAGE_WIDTH, u"48");
                            SetDlgItemTextW(d, IDC_NEWIMAGE_HEIGHT, u"48");
                            after48 = Selected(d, IDC_NEWIMAGE_PRESET);
                            // The other direction: choosing row 9 must write 96 and 64 into the
                            // fields, and the changes of the fields must not move the list away
                            // from row 9.
                            Choose(d, IDC_NEWIMAGE_PRESET, 9);
                            afterTabBar = Selected(d, IDC_NEWIMAGE_PRESET);
                            width = TextOf(d, IDC_NEWIMAGE_WIDTH);
                            height = TextOf(d, IDC_NEWIMAGE_HEIGHT);
                            // Row 21 is a separator. It cannot stay selected, so the list goes
                            // back to row 9 and the size stays as it was.
                            Choose(d, IDC_NEWIMAGE_PRESET, 21);
                            afterSeparator = Selected(d, IDC_NEWIMAGE_PRESET);
                            SaveDialogScreenshot(d, "new_image_1500");
                            Press(d, IDOK);
                        }),
              IDOK);
    EXPECT_EQ(count, 39);
    EXPECT_EQ(item17, u"48x48 (Android MDPI Launcher Icon)");
    EXPECT_EQ(atOpening, 0);  // 100 x 100 is no preset: "Custom"
    EXPECT_EQ(after48, 17);
    EXPECT_EQ(afterTabBar, 9);
    EXPECT_EQ(width, u"96");
    EXPECT_EQ(height, u"64");
    EXPECT_EQ(afterSeparator, 9);
    // The index handed back is the row finally shown, not the 3 given before the dialog opened.
    EXPECT_EQ(dialog.m_presetIndex, 9);
    EXPECT_EQ(dialog.m_width, 96);
    EXPECT_EQ(dialog.m_height, 64);
}

TEST(NewImageDialogs, PresetTableFindsTheFirstMatch)
{
    // Row 0 is the answer for a size without a preset. 96 x 48 shows that the width alone is no
    // match, and 1024 x 768 is the last of the 39 rows, index 38.
    struct Case { int w, h, preset; } cases[] = {{48, 48, 17}, {96, 48, 0}, {96, 64, 9}, {8, 8, 32}, {0, 0, 0}, {1024, 768, 38}};
    for (const Case& c : cases) EXPECT_EQ(FindImagePreset(c.w, c.h), c.preset) << c.w << "x" << c.h;
}

TEST(NewImageDialogs, DepthChangeShowsTheRememberedColourOfItsKind)
{
    PrepareDialogLook();
    CDialNewImage dialog;
    dialog.m_depthIndex = 1;
    // Two colours are remembered, one for the 4-bit depth and one for the others. The current
    // colour starts equal to the second because depth 1 is selected.
    dialog.m_color = RGB(10, 20, 30);
    dialog.m_colorOther = RGB(10, 20, 30);
    dialog.m_color4Bits = RGB(0xC0, 0xC0, 0xC0);
    COLORREF at4 = 0, back = 0;
    BOOL enabled24 = FALSE, enabled32 = TRUE, enabled1 = TRUE;
    RunModal(dialog, [&](HWND d) {
        enabled24 = IsWindowEnabled(GetDlgItem(d, IDC_NEWIMAGE_COLOR));
        // The walk through the depths is 1, 3, 1, 0, 4. Row 3 is the 4-bit depth, so the button
        // must switch to the silver colour.
        Choose(d, IDC_NEWIMAGE_DEPTH, 3);
        at4 = ButtonColor(d, IDC_NEWIMAGE_COLOR);
        // Returning must bring back RGB(10, 20, 30); if the two memories were mixed, silver would
        // still show.
        Choose(d, IDC_NEWIMAGE_DEPTH, 1);
        back = ButtonColor(d, IDC_NEWIMAGE_COLOR);
        // Rows 0 and 4, 32 bits and 1 bit, take no colour choice, so the button must be disabled
        // in both.
        Choose(d, IDC_NEWIMAGE_DEPTH, 0);
        enabled32 = IsWindowEnabled(GetDlgItem(d, IDC_NEWIMAGE_COLOR));
        Choose(d, IDC_NEWIMAGE_DEPTH, 4);
        enabled1 = IsWindowEnabled(GetDlgItem(d, IDC_NEWIMAGE_COLOR));
        Press(d, IDOK);
    });
    EXPECT_EQ(at4, RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(back, RGB(10, 20, 30));
    EXPECT_TRUE(enabled24);
    EXPECT_FALSE(enabled32);
    EXPECT_FALSE(enabled1);
    EXPECT_EQ(dialog.m_depthIndex, 4);
}

TEST(NewImageDialogs, StripEnablesCustomSizeForOtherAndCountWithoutFixedCount)
{
    PrepareDialogLook();
    // A fixed count of 0 means that the user chooses the count, and any other value locks it.
    for (int fixed : {0, 7}) {
        CDialNewFilmstrip dialog;
        dialog.m_sizeIndex = 2;
        dialog.m_depthIndex = 1;
        dialog.m_color4Bits = RGB(0xC0, 0xC0, 0xC0);
        dialog.m_colorOther = RGB(1, 2, 3);
        dialog.m_color = RGB(1, 2, 3);
        dialog.m_fixedCount = fixed;
        // With 0 fixed the field shows this 10 and is enabled; with 7 fixed it shows 7 and is
        // disabled.
        dialog.m_imageCount = 10;
        BOOL customAtOpening = TRUE, customForOther = FALSE, countEnabled = FALSE;
        u16 count, heightAfterTyping;
        COLORREF colorAt16 = 0;
        RunModal(dialog, [&](HWND d) {
            customAtOpening = IsWindowEnabled(GetDlgItem(d, IDC_NEWICON_WIDTH));
            countEnabled = IsWindowEnabled(GetDlgItem(d, IDC_STRIP_COUNT));
            count = TextOf(d, IDC_STRIP_COUNT);
            // The custom width and height belong to this choice alone. It is stored as size index
            // 4, and the index 2 set above leaves both fields disabled at opening.
            Press(d, IDC_STRIP_OTHER);
            customForOther = IsWindowEnabled(GetDlgItem(d, IDC_NEWICON_WIDTH));
            SetDlgItemTextW(d, IDC_NEWICON_WIDTH, u"40");
            heightAfterTyping = TextOf(d, IDC_NEWICON_HEIGHT);
            // Sixteen colours is depth index 3, so the button must change from RGB(1, 2, 3) to the
            // remembered 4-bit colour.
            Press(d, IDC_STRIP_16COLORS);
            colorAt16 = ButtonColor(d, IDC_NEWIMAGE_COLOR);
            if (fixed) SaveDialogScreenshot(d, "new_filmstrip_1545");
            Press(d, IDOK);
        });
        EXPECT_FALSE(customAtOpening);
        EXPECT_TRUE(customForOther);
        EXPECT_EQ(countEnabled, fixed == 0);
        EXPECT_EQ(count, fixed ? u"7" : u"10");
        EXPECT_EQ(heightAfterTyping, u"40");  // square is on by default
        EXPECT_EQ(colorAt16, RGB(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(dialog.m_sizeIndex, 4);
        // Only the width was typed; the height of 40 comes from the square option and must reach
        // the result as well.
        EXPECT_EQ(dialog.m_customWidth, 40);
        EXPECT_EQ(dialog.m_customHeight, 40);
        EXPECT_EQ(dialog.m_depthIndex, 3);
    }
}
