// The item-information sheet: its pages by mode and setting, the remembered page, the keys of
// the edit pages, read-only edits, the buttons it shows, and screenshots in both looks.
#include "tests/ui/DialogTestSupport.h"
#include "tests/browser/filecmds/FileCmdsTestSupport.h"
#include "tests/shell/DialogScript.h"
#include "tests/support/TestProfile.h"
#include "globals/AppGlobals.h"
#include <algorithm>
#include "browser/ItemPropertySheet.h"
#include "globals/AppSettings.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "resources/filecmds_ids.h"
#include "resources/searches_ids.h"

namespace {

// Resets the look that the whole process shares. The colours and g_darkMode are set separately, so
// code that changes one must change the other too, as TearDown and the dark pass of the screenshot
// test do.
void PrepareDialogLook()
{
    MeasureDisplayMetrics();
    CreateInterfaceFonts();
    SetLightThemeColors();
    g_darkMode = FALSE;
}

// Each test starts with the item information on, the remembered page at 0 and light colours. A
// test may change AppSettings or the theme freely, because TearDown puts both back.
class ItemSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareDialogLook();
        AppSettings.librarianItemInformation = 1;
        // The remembered page outlives the sheet that stored it, so without this reset the page
        // left by one test would decide where the next test's first sheet opens.
        s_nLastItemPropertyPage = 0;
    }
    void TearDown() override
    {
        AppSettings = saved;
        SetLightThemeColors();
        g_darkMode = FALSE;
    }
    // Members are initialised in the order they are declared, so this copy is taken before the
    // profile below is built and before SetUp changes the settings. Moving it below the profile
    // would change what TearDown restores.
    AppSettingsValues saved = AppSettings;
    TestProfileApp profile{u"ItemSheetTest"};
};

// The edit and preview controls are children of the page, not of the sheet, so GetDlgItem needs
// this window. Ask again after each change of page, since the answer is the page that is current
// at the time of the call.
HWND PageWindow(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

int ActiveIndex(HWND sheet)
{
    return static_cast<int>(SendMessageW(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETCURSEL, 0, 0));
}

// The step runs later, inside DoModal, so it holds the page number by value. The message is sent
// rather than posted, so the switch has been made when the step returns. The zero in the last
// argument means no page handle is given, and the index decides.
DialogScript::Step Select(int page)
{
    return [page](HWND sheet) { SendMessageW(sheet, PSM_SETCURSEL, page, 0); };
}

// Posts a key press to the control of the current page, with Ctrl held or not.
DialogScript::Step Key(int control, UINT key, bool ctrl)
{
    return [=](HWND sheet) {
        HWND edit = GetDlgItem(PageWindow(sheet), control);
        BYTE state[256] = {};
        // A posted key message does not change the thread's key table, so code that asks for Ctrl
        // while handling the key would miss it. The table is read first so that only the Ctrl
        // entry changes; 0x80 is the bit that marks a key as down.
        GetKeyboardState(state);
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(state);
        SetFocus(edit);
        // Posting takes the key through the sheet's message loop, where dialog keys such as Escape
        // are handled. A sent message would go straight to the edit control and bypass that loop.
        PostMessageW(edit, WM_KEYDOWN, key, 1);
        // A multi-line edit breaks the line on the carriage return character, not on the key
        // press, so plain Enter posts both. Ctrl+Enter posts no character, because it is meant to
        // close the sheet.
        if (key == VK_RETURN && !ctrl) PostMessageW(edit, WM_CHAR, u'\r', 1);
    };
}

// A Key step with ctrl set leaves Ctrl down in this thread's key table after the sheet has closed.
// Without this call, later dialogs on the same thread would still see it held.
void ReleaseCtrl()
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
}

// A picture of one colour (0x00RRGGBB), 32 bits, opaque.
void SetSolidPicture(CDIB& dib, int width, int height, DWORD rgb)
{
    // A packed DIB is the header followed directly by the pixels. At 32 bits there is no colour
    // table and no row padding, so a 30 by 20 picture takes 40 + 30 * 20 * 4 = 2440 bytes.
    HGLOBAL packed = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + width * height * 4);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(packed));
    *header = Dib32Header(width, height);
    auto* bits = reinterpret_cast<DWORD*>(header + 1);
    // The top byte is the alpha, so 0x2060C0 becomes 0xFF2060C0, fully opaque.
    for (int i = 0; i < width * height; ++i) bits[i] = 0xFF000000u | rgb;
    // The pointers into the block are not used after this. The block goes to the picture unlocked,
    // and this function does not free it.
    GlobalUnlock(packed);
    dib.SetDib(packed);
}

// Call this before DoModal, so the values are there when the pages are shown. The texts are plain
// strings and are not worked out from the picture: the preview is 30 by 20 while the dimensions
// say 32 x 32. The selection page and the read-only flags are left alone, so tests that need them
// set them themselves.
void FillOneItem(CItemPropertySheet& sheet)
{
    SetSolidPicture(sheet.m_pageImage.m_dibPreview, 30, 20, 0x2060C0);
    sheet.m_pageImage.m_strFileName = u"smile.ico";
    sheet.m_pageImage.m_strLocation = u"C:\\Librarian\\Faces";
    sheet.m_pageImage.m_strModified = u"12/03/2026 10:41";
    sheet.m_pageImage.m_strFileSize = u"4.2 Kb";
    sheet.m_pageImage.m_strFormat = u"Windows Icon";
    sheet.m_pageImage.m_strDimensions = u"32 x 32";
    sheet.m_pageImage.m_strColorInfo = u"RGB/A";
    sheet.m_pageImage.m_strMemoryUsed = u"4 Kb";
    sheet.m_pageIdentite.m_strEditAuthor = u"Ann";
    sheet.m_pageIdentite.m_strEditKeywords = u"face, smile";
    sheet.m_pageCommentaire.m_strEditDescription = u"A smiling face.";
}

TEST_F(ItemSheetTest, PagesFollowTheModeAndTheItemInformationSetting)
{
    struct Case {
        int mode;
        int information;
        int pages;
        const char* firstCaption;
    } cases[] = {{0, 1, 3, "Item Properties  "}, {1, 1, 3, "Selection  "}, {0, 0, 1, "Item Properties  "}, {1, 0, 1, "Selection  "}};
    for (const Case& c : cases) {
        AppSettings.librarianItemInformation = c.information;
        // Must be set before the sheet is shown. With three pages, index 2 is the last one; with
        // one page it lies out of range, and the sheet has to open at 0 instead.
        s_nLastItemPropertyPage = 2;
        CItemPropertySheet sheet(c.mode);
        EXPECT_EQ(sheet.GetPageCount(), c.pages) << c.mode << c.information;
        int shown = -1;
        u16 caption;
        // DoModal does not return until the sheet closes, so the script is set up first and its
        // steps run during the call. They may write to locals by reference because DoModal returns
        // before those go out of scope.
        DialogScript script({[&](HWND d) {
            shown = ActiveIndex(d);
            TCITEMW item = {};
            WCHAR text[64] = {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            // Reads the caption of tab 0 whichever page is showing, since the first page is the
            // one that differs between the modes.
            SendMessageW(reinterpret_cast<HWND>(SendMessageW(d, PSM_GETTABCONTROL, 0, 0)), TCM_GETITEMW, 0,
                         reinterpret_cast<LPARAM>(&item));
            caption = text;
            // Posted, so that this step finishes before the sheet begins to close.
            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        }});
        sheet.DoModal();
        EXPECT_EQ(Narrow(caption), c.firstCaption);
        EXPECT_EQ(shown, c.information ? 2 : 0) << c.mode << c.information;   // without the setting: the first page
    }
}

// The three sheets share the remembered page, so the blocks depend on their order: OK stores 2,
// the Cancel button leaves 2 although page 1 was showing, and Escape then stores 1.
TEST_F(ItemSheetTest, OkRemembersThePageCancelDoesNotEscapeDoes)
{
    {
        CItemPropertySheet sheet(0);
        FillOneItem(sheet);
        DialogScript script({Select(2), PressButton(IDOK)});
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(s_nLastItemPropertyPage, 2);
    }
    {
        CItemPropertySheet sheet(0);
        int shown = -1;
        DialogScript script({[&](HWND d) {
                                 shown = ActiveIndex(d);
                                 SendMessageW(d, PSM_SETCURSEL, 1, 0);
                             },
                             [](HWND d) { SendMessageW(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); }});
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(s_nLastItemPropertyPage, 2);   // the Cancel button keeps it
    }
    {
        CItemPropertySheet sheet(0);
        DialogScript script({Select(1), Key(IDC_ITEMPROP_AUTHOR, VK_ESCAPE, false)});
        // Escape and the Cancel button both return IDCANCEL, so only the remembered page tells the
        // two ways out apart.
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(s_nLastItemPropertyPage, 1);   // Escape stores it
    }
}

TEST_F(ItemSheetTest, CtrlEnterClosesWithOkEnterAddsALine)
{
    CItemPropertySheet sheet(0);
    FillOneItem(sheet);
    // The order matters. Enter is only posted, so the word is inserted from a separate later step,
    // at the caret; Ctrl+Enter comes last because it ends DoModal.
    DialogScript script({Select(1), Key(IDC_ITEMPROP_KEYWORDS, VK_RETURN, false), [](HWND d) {
                             SendDlgItemMessageW(PageWindow(d), IDC_ITEMPROP_KEYWORDS, EM_REPLACESEL, FALSE,
                                                 reinterpret_cast<LPARAM>(u"hat"));
                         },
                         Key(IDC_ITEMPROP_KEYWORDS, VK_RETURN, true)});
    const INT_PTR result = sheet.DoModal();
    ReleaseCtrl();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(s_nLastItemPropertyPage, 1);
    // The line break and the word are looked for separately, because where they land in the text
    // depends on the caret.
    EXPECT_NE(sheet.m_pageIdentite.m_strEditKeywords.Find(u"\r\n"), -1) << sheet.m_pageIdentite.m_strEditKeywords.ToUtf8();
    EXPECT_NE(sheet.m_pageIdentite.m_strEditKeywords.Find(u"hat"), -1);
    EXPECT_EQ(sheet.m_pageIdentite.m_strEditAuthor, CString(u"Ann"));
}

TEST_F(ItemSheetTest, ReadOnlyTextCanBeSelectedNotChanged)
{
    CItemPropertySheet sheet(1);
    sheet.m_pageSelection.m_strItemCount = u"3 items";
    // Each page has its own read-only flag, so both must be set.
    sheet.m_pageIdentite.m_bReadOnly = 1;
    sheet.m_pageCommentaire.m_bReadOnly = 1;
    sheet.m_pageIdentite.m_strEditAuthor = u"Ann";
    sheet.m_pageCommentaire.m_strEditDescription = u"Kept";
    std::vector<LONG> styles;
    DialogScript script({Select(1),
                         [&](HWND d) {
                             HWND page = PageWindow(d);
                             // The styles are gathered while the sheet is open, since its controls
                             // are gone once DoModal returns.
                             for (int id : {IDC_ITEMPROP_AUTHOR, IDC_ITEMPROP_KEYWORDS})
                                 styles.push_back(GetWindowLongW(GetDlgItem(page, id), GWL_STYLE));
                             HWND author = GetDlgItem(page, IDC_ITEMPROP_AUTHOR);
                             SetFocus(author);
                             // With the whole text selected, a writable edit would replace "Ann"
                             // with "Z", so even one accepted key would show in the check below.
                             SendMessageW(author, EM_SETSEL, 0, -1);
                             SendMessageW(author, WM_CHAR, u'Z', 1);
                         },
                         Select(2),
                         [&](HWND d) {
                             styles.push_back(GetWindowLongW(GetDlgItem(PageWindow(d), IDC_ITEMPROP_DESCRIPTION), GWL_STYLE));
                         },
                         PressButton(IDOK)});
    // The sheet closes with OK, not Cancel, so that text changed in a control would have the
    // chance to reach the fields checked below.
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Two styles come from page 1 and one from page 2. Without this check, steps that never ran
    // would leave the list empty and the loop below would pass without testing anything.
    ASSERT_EQ(styles.size(), 3u);
    for (LONG style : styles) EXPECT_TRUE(style & ES_READONLY);
    EXPECT_EQ(sheet.m_pageIdentite.m_strEditAuthor, CString(u"Ann"));
    EXPECT_EQ(sheet.m_pageCommentaire.m_strEditDescription, CString(u"Kept"));
}

TEST_F(ItemSheetTest, OnlyOkAndCancelShowAtTheLowerRight)
{
    // Light comes first because it relies on the colours from SetUp. Once dark is set it stays
    // until TearDown, so swapping the order would run the light pass with dark colours.
    for (int dark : {0, 1}) {
        if (dark) SetDarkThemeColors();
        g_darkMode = dark;
        for (int mode : {0, 1}) {
            CItemPropertySheet sheet(mode);
            FillOneItem(sheet);
            sheet.m_pageSelection.m_strItemCount = u"12 items";
            sheet.m_pageSelection.m_strTotalSize = u"48 Kb";
            std::vector<int> visible;
            RECT ok = {}, cancel = {}, client = {};
            DialogScript script({Select(0), [&](HWND d) {
                                     // This walks the sheet's direct children only. Buttons inside
                                     // a page belong to the page window and are not counted, and
                                     // hidden buttons of the sheet are skipped.
                                     for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                                         WCHAR cls[16] = {};
                                         GetClassNameW(c, cls, 16);
                                         if (lstrcmpiW(cls, u"Button") == 0 && IsWindowVisible(c)) visible.push_back(GetDlgCtrlID(c));
                                     }
                                     ok = ClientRectOfChild(d, IDOK);
                                     cancel = ClientRectOfChild(d, IDCANCEL);
                                     GetClientRect(d, &client);
                                     const std::string name = std::string("dialog_item_sheet_") + (mode ? "several" : "one") +
                                                              (dark ? "_dark" : "_light");
                                     SaveShownDialog(d, name.c_str());
                                     PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
                                 }});
            sheet.DoModal();
            // The windows are met in z-order, which says nothing about their place on the screen,
            // so the ids are sorted before they are compared.
            std::sort(visible.begin(), visible.end());
            EXPECT_EQ(visible, (std::vector<int>{IDOK, IDCANCEL})) << mode << dark;
            EXPECT_LT(ok.right, cancel.left);
            EXPECT_GT(cancel.right, client.right - 40);   // Cancel took the rightmost place
            // For whole pixels this means at least as wide: 75 against 75 passes as 75 > 74, while
            // 74 against 75 fails.
            EXPECT_GT(cancel.right - cancel.left, ok.right - ok.left - 1);
        }
    }
}

TEST_F(ItemSheetTest, TheOneItemPageShowsThePreviewAtItsSizeOrFitted)
{
    // probes: x offsets from the box's middle on its middle row, and whether each shows the picture
    struct Case {
        const char* name;
        int width, height;   // 0: no picture
        // At 100 percent scale the inside of the box is 63 by 52. A picture 30 wide reaches 15 to
        // each side of the middle, so 12 hits it and 22 misses. A 400 by 100 picture shrinks to
        // about 63 by 16 and reaches about 31 to each side, so both 22 and -22 hit.
        int probes[3];
        bool picture[3];
    } cases[] = {
        {"small: own size in the middle", 30, 20, {0, 12, 22}, {true, true, false}},
        {"large: fitted into the box", 400, 100, {0, 22, -22}, {true, true, true}},
        {"none: no box", 0, 0, {0, 0, 0}, {false, false, false}},
    };
    // RGB() puts red in the low byte, while the picture's pixels keep it in the third byte. This
    // is therefore the same colour as the 0xE01010 below in the other byte order.
    const COLORREF red = RGB(0xE0, 0x10, 0x10);
    for (const Case& c : cases) {
        CItemPropertySheet sheet(0);
        FillOneItem(sheet);
        // FillOneItem has just set a preview, so it must be cleared for the case without a
        // picture.
        sheet.m_pageImage.m_dibPreview.SetDib(nullptr);
        if (c.width) SetSolidPicture(sheet.m_pageImage.m_dibPreview, c.width, c.height, 0xE01010);
        bool hasBox = false;
        RECT client = {};
        COLORREF seen[3] = {};
        DialogScript script({Select(0), [&](HWND d) {
                                 HWND box = GetDlgItem(PageWindow(d), IDC_ITEMPROP_PREVIEW);
                                 hasBox = box && IsWindowVisible(box);
                                 if (!hasBox) return;
                                 GetClientRect(box, &client);
                                 // Paints the box at once. Otherwise the paint message could still
                                 // be waiting, and GetPixel would read what was on the screen
                                 // before.
                                 RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                                 HDC dc = GetDC(box);
                                 for (int i = 0; i < 3; ++i) seen[i] = GetPixel(dc, client.right / 2 + c.probes[i], client.bottom / 2);
                                 ReleaseDC(box, dc);
                             },
                             PressButton(IDCANCEL)});
        sheet.DoModal();
        EXPECT_EQ(hasBox, c.width != 0) << c.name;
        // Without a box the step returned early and the sizes and colours are still zero, so there
        // is nothing more to compare.
        if (!hasBox) continue;
        // room for the largest preview the lists make, inside a one-pixel frame
        EXPECT_EQ(client.right, ScaleByDpi(63) + 2) << c.name;
        EXPECT_EQ(client.bottom, ScaleByDpi(52) + 2) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(seen[i] == red, c.picture[i]) << c.name << " probe " << c.probes[i] << " 0x" << std::hex << seen[i];
    }
}

}  // namespace
