// The image commands' small dialogs and the image properties sheet: the colour controls that
// follow the check box, the proportion rule of the resize dialogs, the limits that keep a dialog
// open, the sheet's single OK button, and screenshots of each.
#include "tests/imageeditor/ImageEditorTestSupport.h"
#include "tests/support/TestProfile.h"
#include "imageeditor/DibPropertySheet.h"
#include "imageeditor/ImageDialogs.h"
#include "resources/imageeditor_ids.h"
#include "ui/MessageBox.h"

namespace imagedialogstest {

class ImageDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareDialogLook();
        RouteFrameworkMessageBoxes();
    }
    // A member rather than a local of SetUp, so it exists before SetUp runs and lasts until the
    // test body has finished.
    TestProfileApp profile{u"ImageDialogsTest"};
};

// Text beyond 63 characters is cut off, which is enough for the short values compared here. A
// control that does not exist gives an empty string, because the buffer starts zeroed.
CString Text(HWND dialog, int id)
{
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return CString(text);
}

// Setting the text does not move the focus, so the dialog gets no EN_KILLFOCUS from this; a test
// that needs the reaction to a finished edit calls LeaveEdit afterwards.
void SetText(HWND dialog, int id, LPCWSTR text) { SetDlgItemTextW(dialog, id, text); }

// The edit loses the focus: the notification the dialog reacts to.
void LeaveEdit(HWND dialog, int id)
{
    // Sent, not posted: the dialog has handled the notification when this returns, so the edits
    // can be read on the next line.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A missing control counts as disabled, since GetDlgItem then gives null and IsWindowEnabled
// fails.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

TEST_F(ImageDialogsTest, ConvertTo32BitsEnablesTheColourWithTheCheckBox)
{
    // Covers both directions. Starting with FALSE, the label and button are disabled, the flip
    // enables the button, and OK stores TRUE; starting with TRUE, each of these is reversed.
    for (BOOL use : {FALSE, TRUE}) {
        CDialConvertDibTo32Bpp dialog;
        dialog.m_bUseTransparentColor = use;
        dialog.m_clrTransparent = RGB(10, 20, 30);
        bool labelEnabled = false, buttonEnabled = false, afterClick = false;
        DialogAnswers answers({[&](HWND d) {
            labelEnabled = Enabled(d, IDC_CONVERT_COLOR_LABEL);
            buttonEnabled = Enabled(d, IDC_CONVERT_COLOR);
            if (use) ShotDialog(d, "dialog_1264_convert_to_32bpp");
            // the user flips the box
            CheckDlgButton(d, IDC_CONVERT_USE_COLOR, use ? BST_UNCHECKED : BST_CHECKED);
            // CheckDlgButton changes the mark without notifying the parent, so the click is
            // reported by hand; otherwise the dialog would have no cue to update the colour
            // button.
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_CONVERT_USE_COLOR, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_CONVERT_USE_COLOR)));
            afterClick = Enabled(d, IDC_CONVERT_COLOR);
            Press(IDOK)(d);
        }});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(labelEnabled, use != FALSE);
        EXPECT_EQ(buttonEnabled, use != FALSE);
        EXPECT_EQ(afterClick, use == FALSE);
        EXPECT_EQ(dialog.m_bUseTransparentColor, !use);
        // The colour comes back unchanged in both passes, even when the box ends up unchecked.
        EXPECT_EQ(dialog.m_clrTransparent, RGB(10, 20, 30));
    }
}

TEST_F(ImageDialogsTest, ConvertFrom32BitsKeepsItsBackgroundColour)
{
    CDialConvertDibFrom32Bpp dialog;
    dialog.m_clrBackground = RGB(200, 100, 50);
    DialogAnswers answers({[](HWND d) {
        ShotDialog(d, "dialog_1263_convert_from_32bpp");
        Press(IDOK)(d);
    }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_clrBackground, RGB(200, 100, 50));
}

TEST_F(ImageDialogsTest, ResizeKeepsTheProportionOfTheStartingSize)
{
    // The steps run in order in one open dialog, each starting from the sizes the previous one
    // left. The ratio stays 300:200 throughout: width 150 gives 150 x 200 / 300 = 100, and width 1
    // gives 0.67, raised to 1. Height 40 gives 40 x 300 / 200 = 60; taken from the current 1 x 1
    // it would give 40.
    struct Step {
        const char* what;
        int edit;                 // the edit typed into and left
        const char16_t* typed;
        const char16_t* width;    // both edits afterwards
        const char16_t* height;
    } steps[] = {
        {"width 150", IDC_RESIZE_WIDTH, u"150", u"150", u"100"},
        {"width 1 gives at least 1", IDC_RESIZE_WIDTH, u"1", u"1", u"1"},
        {"a height that matches leaves the width", IDC_RESIZE_HEIGHT, u"1", u"1", u"1"},
        {"another height sets the width", IDC_RESIZE_HEIGHT, u"40", u"60", u"40"},
    };
    CDialResizeImage dialog;
    dialog.m_nNewWidth = 300;
    dialog.m_nNewHeight = 200;
    dialog.m_bConstrain = TRUE;
    std::vector<std::pair<CString, CString>> seen;
    DialogAnswers answers({[&](HWND d) {
        ShotDialog(d, "dialog_1362_resize_image");
        for (const Step& s : steps) {
            SetText(d, s.edit, reinterpret_cast<LPCWSTR>(s.typed));
            LeaveEdit(d, s.edit);
            // Both edits are read after every step but compared only after DoModal, when the
            // controls no longer exist.
            seen.emplace_back(Text(d, IDC_RESIZE_WIDTH), Text(d, IDC_RESIZE_HEIGHT));
        }
        // without the proportion the two sides are free
        CheckDlgButton(d, IDC_RESIZE_CONSTRAIN, BST_UNCHECKED);
        // The box was unchecked without a BN_CLICKED, so the dialog has to look at its state when
        // the edit is left. The height stays 40; with the proportion still applied, 77 would have
        // given about 51.
        SetText(d, IDC_RESIZE_WIDTH, u"77");
        LeaveEdit(d, IDC_RESIZE_WIDTH);
        Press(IDOK)(d);
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Fatal on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, CString(steps[i].width)) << steps[i].what;
        EXPECT_EQ(seen[i].second, CString(steps[i].height)) << steps[i].what;
    }
    EXPECT_EQ(dialog.m_nNewWidth, 77);
    EXPECT_EQ(dialog.m_nNewHeight, 40);
    EXPECT_FALSE(dialog.m_bConstrain);
}

TEST_F(ImageDialogsTest, EnterWhileTypingAppliesTheProportionFirst)
{
    // The proportion setting is left untouched, so the expected height depends on it being on by
    // default.
    CDialResizeCanvas dialog;
    dialog.m_nNewWidth = 300;
    dialog.m_nNewHeight = 200;
    DialogAnswers answers({[](HWND d) {
        ShotDialog(d, "dialog_1549_resize_canvas");
        SetFocus(GetDlgItem(d, IDC_RESIZE_WIDTH));
        SetText(d, IDC_RESIZE_WIDTH, u"30");
        // OK arrives while the focus is still in the width edit, as when Enter is pressed, so no
        // EN_KILLFOCUS comes before it. The dialog must apply the rule itself while handling OK:
        // 30 x 200 / 300 = 20. Otherwise the height would still be 200.
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nNewWidth, 30);
    EXPECT_EQ(dialog.m_nNewHeight, 20);
}

TEST_F(ImageDialogsTest, SizesAndCountsOutsideTheirLimitsKeepTheDialogOpen)
{
    // Each case types a refused value and then an accepted one into the same edit. The pair 1025
    // and 1024 shows that the maximum itself is allowed.
    struct Case {
        const char* what;
        int edit;
        const char16_t* refused;
        const char16_t* accepted;
    } resizeCases[] = {
        {"zero width", IDC_RESIZE_WIDTH, u"0", u"10"},
        {"width above the caller's maximum", IDC_RESIZE_WIDTH, u"1025", u"1024"},
        {"height above the caller's maximum", IDC_RESIZE_HEIGHT, u"5000", u"7"},
    };
    for (const Case& c : resizeCases) {
        MessageBoxAnswers boxes(1);
        CDialResizeImage dialog;
        dialog.m_nNewWidth = 300;
        dialog.m_nNewHeight = 200;
        // With the proportion off, the other side keeps its valid starting value, so only the edit
        // under test can cause the refusal.
        dialog.m_bConstrain = FALSE;
        dialog.m_nMaxSide = 1024;
        bool stayedOpen = false;
        DialogAnswers answers({[&](HWND d) {
            SetText(d, c.edit, reinterpret_cast<LPCWSTR>(c.refused));
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            // Visibility matters here: a modal dialog that has been ended is hidden at once but
            // destroyed only later, so IsWindow alone could still be true after an accepted OK.
            stayedOpen = IsWindow(d) && IsWindowVisible(d);
            SetText(d, c.edit, reinterpret_cast<LPCWSTR>(c.accepted));
            // The accepted value has to end the dialog, or DoModal would not return.
            Press(IDOK)(d);
        }});
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.what;
        EXPECT_TRUE(stayedOpen) << c.what;
        // One box in total: the refused value brought a message and the accepted one did not.
        EXPECT_EQ(boxes.Texts().size(), 1u) << c.what;
        const int value = c.edit == IDC_RESIZE_WIDTH ? dialog.m_nNewWidth : dialog.m_nNewHeight;
        EXPECT_EQ(value, std::stoi(Narrow(c.accepted))) << c.what;
    }
    // Unlike the resize dialogs above, no maximum is set by the test, so 0 and 1025 are refused by
    // limits the dialog has itself.
    for (const char16_t* refused : {u"0", u"1025"}) {
        MessageBoxAnswers boxes(1);
        CDialAskFilmstripImage dialog;
        bool stayedOpen = false;
        DialogAnswers answers({[&](HWND d) {
            // One screenshot is enough; it is taken in the first pass, before the count is
            // changed.
            if (refused[0] == u'0') ShotDialog(d, "dialog_1544_image_strip");
            SetText(d, IDC_FILMSTRIP_COUNT, reinterpret_cast<LPCWSTR>(refused));
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            stayedOpen = IsWindow(d) && IsWindowVisible(d);
            SetText(d, IDC_FILMSTRIP_COUNT, u"12");
            Press(IDOK)(d);
        }});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(stayedOpen) << Narrow(refused);
        EXPECT_EQ(boxes.Texts().size(), 1u) << Narrow(refused);
        EXPECT_EQ(dialog.m_nImageCount, 12);
    }
}

TEST_F(ImageDialogsTest, ThePropertiesSheetShowsOneOkButtonWhereHelpWouldBe)
{
    CDibPropertySheet sheet;
    sheet.PreparePage();
    sheet.m_page.m_strFileName = u"flower.png";
    sheet.m_page.m_strLocation = u"C:\\Pictures\\";
    sheet.m_page.m_strFileType = u"Portable Network Graphic";
    sheet.m_page.m_strDimensions = u"300 x 200";
    sheet.m_page.m_strPixelDepth = u"32 Bits per pixel";
    sheet.m_page.m_strColors = u"RGB/A";
    sheet.m_page.m_strMemoryInRam = u"234 Kb";
    sheet.m_page.m_strMemoryOnDisk = u"12 Kb";
    std::vector<int> visibleButtons;
    RECT okRect = {}, client = {};
    CString shownName, shownColors;
    DialogAnswers answers({[&](HWND d) {
        // GW_CHILD and GW_HWNDNEXT visit only the sheet's direct children, so controls inside the
        // page are not counted. Hidden buttons still exist as windows, hence the visibility test.
        for (HWND child = GetWindow(d, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            WCHAR cls[32] = {};
            GetClassNameW(child, cls, 32);
            if (lstrcmpiW(cls, u"Button") == 0 && IsWindowVisible(child)) visibleButtons.push_back(GetDlgCtrlID(child));
        }
        GetWindowRect(GetDlgItem(d, IDOK), &okRect);
        // GetWindowRect gives screen coordinates. Converting both corners, the two points of the
        // RECT, to the sheet's client area lets them be compared with its client rectangle.
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&okRect), 2);
        GetClientRect(d, &client);
        // The texts belong to the page's own window, not to the sheet, and can be read only while
        // the sheet is open.
        shownName = Text(sheet.m_page.m_hWnd, IDC_PROPDIB_FILENAME);
        shownColors = Text(sheet.m_page.m_hWnd, IDC_PROPDIB_COLORS);
        ShotDialog(d, "dialog_1339_image_properties");
        Press(IDOK)(d);
    }});
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Fatal on a mismatch, since the next check reads the first element.
    ASSERT_EQ(visibleButtons.size(), 1u);
    EXPECT_EQ(visibleButtons[0], IDOK);
    // at the lower right
    EXPECT_GT(okRect.left, client.right / 2);
    EXPECT_GT(okRect.top, client.bottom / 2);
    // The button must also lie wholly inside the client area; being in the right and lower halves
    // alone would let it be cut off at the edge.
    EXPECT_LE(okRect.right, client.right);
    EXPECT_LE(okRect.bottom, client.bottom);
    EXPECT_EQ(shownName, CString(u"flower.png"));
    EXPECT_EQ(shownColors, CString(u"RGB/A"));
}

}  // namespace imagedialogstest
