// What a dialog takes from its template: caption options, style characters, the substitution of
// standard controls by skinned kinds, the factory's size rules, the marker boxes and the combo
// fillers.
#include "tests/ui/DialogTestSupport.h"
#include "fx/Collections.h"
#include "ui/QvEdit.h"
#include "ui/QvPicture.h"
#include "ui/QvStatic.h"

namespace {

class DialogTemplateTest : public testing::Test {
protected:
    // The fonts and colours are globals that have to be in place before a dialog opens. The
    // caption and substitution tests open no window and therefore use plain TEST.
    void SetUp() override { PrepareDialogLook(); }
};

// The title ends at the first "/". After it a piece counts when it begins with a known lower-case
// letter and a colon. "Open/Save Images/d:2" gives the title "Open", drops "Save Images" and still
// takes the decoration 2. "a//t:x" stops at the empty piece, so the header stays empty.
TEST(DialogCaption, OptionsAfterSlashes)
{
    struct Case {
        const char16_t* caption;
        const char16_t* title;
        const char16_t* background;
        const char16_t* logo;
        const char16_t* header;
        int decoration;
    } cases[] = {
        {u"Add Swatch/d:2", u"Add Swatch", u"", u"", u"", 2},
        {u"Add Color Gradient/d:1", u"Add Color Gradient", u"", u"", u"", 1},
        {u"Compile an Installable Icon Library - Step 1 of 6/l:COMPILEEXE/d:1/t:Installation Package",
         u"Compile an Installable Icon Library - Step 1 of 6", u"", u"COMPILEEXE", u"Installation Package", 1},
        {u"Welcome/b:WELCOMEBACK", u"Welcome", u"WELCOMEBACK", u"", u"", 0},
        // two "/" in a row end the options
        {u"a//t:x", u"a", u"", u"", u"", 0},
        // a "/" inside the title: the rest is ignored unless it is an option
        {u"Open/Save Images", u"Open", u"", u"", u"", 0},
        {u"Open/Save Images/d:2", u"Open", u"", u"", u"", 2},
        // a decoration value other than 1 or 2, an upper-case letter, an unknown letter
        {u"Plain/d:3", u"Plain", u"", u"", u"", 0},
        {u"Plain/d:", u"Plain", u"", u"", u"", 0},
        {u"Plain/D:2/T:Big", u"Plain", u"", u"", u"", 0},
        {u"Plain/x:1/d:2", u"Plain", u"", u"", u"", 2},
        {u"Plain/t:", u"Plain", u"", u"", u"", 0},
        {u"", u"", u"", u"", u"", 0},
        {u"/d:1", u"", u"", u"", u"", 1},
        {u"Trailing/", u"Trailing", u"", u"", u"", 0},
    };
    for (const Case& c : cases) {
        QvCaptionOptions options;
        ParseQvCaption(c.caption, options);
        SCOPED_TRACE(Narrow(c.caption));
        EXPECT_EQ(u16(options.title), c.title);
        EXPECT_EQ(u16(options.background), c.background);
        EXPECT_EQ(u16(options.logo), c.logo);
        EXPECT_EQ(u16(options.header), c.header);
        EXPECT_EQ(options.decoration, c.decoration);
    }
    // a caption without a decoration option keeps the one set before
    QvCaptionOptions kept;
    kept.decoration = 2;
    // The value 9 is refused, and refusing has to mean leaving the field alone, not setting it
    // back to 0.
    ParseQvCaption(u"Again/d:9", kept);
    EXPECT_EQ(kept.decoration, 2);
}

// For statics a marker in the text outranks the style: "HELP|Topic|" is a link even with
// SS_NOTIFY, while the same style with plain text stays standard. "URL" without a bar is ordinary
// text, and QVPROGRESS has to be the whole text. A push button must have no further button style,
// whereas a check box may also have BS_MULTILINE. Class names, like the URL and QVPROGRESS
// markers, are compared without regard to case.
TEST(DialogSubstitution, KindByClassStyleAndText)
{
    // The first row carries WS_CHILD and WS_TABSTOP to show that general window styles, which lie
    // in the high word, don't disturb the match on the control's own low bits.
    struct Case {
        const char16_t* className;
        DWORD style;
        const char16_t* text;
        int kind;
    } cases[] = {
        {u"Button", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, u"Push", kSkinButton},
        {u"BUTTON", BS_DEFPUSHBUTTON, u"OK", kSkinButton},
        {u"button", BS_CHECKBOX, u"", kSkinCheck},
        {u"Button", BS_AUTOCHECKBOX | BS_MULTILINE, u"", kSkinCheck},
        {u"Button", BS_RADIOBUTTON, u"", kSkinRadio},
        {u"Button", BS_AUTORADIOBUTTON, u"", kSkinRadio},
        {u"Button", BS_GROUPBOX, u"", kSkinGroup},
        // owner-drawn (and 0x000F), three-state, push buttons with further styles stay standard
        {u"Button", BS_OWNERDRAW, u"", kSkinStandard},
        {u"Button", 0x000F, u"", kSkinStandard},
        {u"Button", BS_AUTO3STATE, u"", kSkinStandard},
        {u"Button", BS_3STATE, u"", kSkinStandard},
        {u"Button", BS_PUSHBUTTON | BS_MULTILINE, u"Two\nlines", kSkinStandard},
        {u"Button", BS_PUSHBUTTON | BS_CENTER, u"", kSkinStandard},
        {u"Button", BS_USERBUTTON, u"", kSkinStandard},
        {u"msctls_trackbar32", TBS_HORZ | TBS_NOTICKS, u"", kSkinSlider},
        {u"msctls_trackbar32", TBS_AUTOTICKS | TBS_VERT | TBS_BOTH, u"", kSkinStandard},
        {u"msctls_updown32", UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_AUTOBUDDY, u"", kSkinSpin},
        {u"msctls_updown32", UDS_WRAP | UDS_SETBUDDYINT | UDS_ALIGNLEFT, u"", kSkinStandard},
        {u"Static", SS_LEFT, u"Text", kSkinStatic},
        {u"Static", SS_CENTER, u"Text", kSkinStatic},
        {u"Static", SS_RIGHT, u"Text", kSkinStatic},
        {u"Static", SS_LEFT | SS_NOTIFY, u"Text", kSkinStandard},
        {u"Static", SS_LEFT | SS_NOPREFIX, u"Text", kSkinStandard},
        {u"Static", SS_ICON, u"", kSkinStandard},
        {u"Static", SS_ETCHEDHORZ, u"", kSkinStandard},
        {u"Static", SS_LEFT, u"URL|Home|https://example.org/", kSkinUrl},
        {u"Static", SS_LEFT, u"url|Home", kSkinUrl},
        {u"Static", SS_NOTIFY, u"HELP|Topic|", kSkinUrl},
        {u"Static", SS_LEFT, u"IMAGE|symbols|0|6|0|3", kSkinPicture},
        {u"Static", SS_LEFT, u"QVPROGRESS", kSkinProgress},
        {u"Static", SS_SUNKEN, u"qvProgress", kSkinProgress},
        {u"Static", SS_LEFT, u"QVPROGRESS bar", kSkinStatic},
        {u"Static", SS_LEFT, u"URL", kSkinStatic},
        {u"Edit", ES_AUTOHSCROLL, u"", kSkinEdit},
        {u"Edit", ES_MULTILINE | ES_WANTRETURN, u"", kSkinEdit},
        {u"ComboBox", CBS_DROPDOWNLIST, u"", kSkinCombo},
        {u"ListBox", LBS_NOTIFY, u"", kSkinList},
        {u"SysListView32", LVS_REPORT, u"", kSkinStandard},
        {u"SysDateTimePick32", 0, u"", kSkinStandard},
        {u"RichEdit20W", 0, u"", kSkinStandard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.className) + " " + std::to_string(c.style) + " " + Narrow(c.text));
        EXPECT_EQ(QvSkinKindFor(c.className, c.style, c.text), c.kind);
    }
}

TEST_F(DialogTemplateTest, TemplateControlsBecomeTheirKinds)
{
    CTestQvDialog dlg(IDD_DLGTEST_CONTROLS);
    ASSERT_TRUE(dlg.Open());
    const struct {
        int id;
        int kind;
    } expected[] = {
        {IDC_DT_PUSH, kSkinButton},           {IDC_DT_DEFPUSH, kSkinButton},        {IDCANCEL, kSkinButton},
        {IDC_DT_RADIO, kSkinRadio},           {IDC_DT_AUTORADIO, kSkinRadio},       {IDC_DT_CHECK, kSkinCheck},
        {IDC_DT_AUTOCHECK, kSkinCheck},       {IDC_DT_GROUP, kSkinGroup},           {9999, kSkinGroup},
        {IDC_DT_STATIC_LEFT, kSkinStatic},    {IDC_DT_STATIC_CENTER, kSkinStatic},  {IDC_DT_STATIC_RIGHT, kSkinStatic},
        {IDC_DT_PROGRESS, kSkinProgress},     {IDC_DT_URL, kSkinUrl},               {IDC_DT_HELP, kSkinUrl},
        {IDC_DT_IMAGE, kSkinPicture},         {IDC_DT_EDIT, kSkinEdit},             {IDC_DT_LIST, kSkinList},
        {IDC_DT_COMBO, kSkinCombo},           {IDC_DT_SLIDER, kSkinSlider},         {IDC_DT_SPIN, kSkinSpin},
        {IDC_DT_PATH, kSkinStatic},           {IDC_DT_BOLD, kSkinStatic},
        // standard: owner-drawn, multiline and centred push buttons, three states, notifying
        // static, "QVPROGRESS" with more text is a plain static, a list view, an owner-bit slider
        {IDC_DT_OWNERDRAW, kSkinStandard},    {IDC_DT_MULTILINE, kSkinStandard},    {IDC_DT_CENTERPUSH, kSkinStandard},
        {IDC_DT_TRISTATE, kSkinStandard},     {IDC_DT_NOTIFY_STATIC, kSkinStandard}, {IDC_DT_PROGRESS_MORE, kSkinStatic},
        {IDC_DT_LISTVIEW, kSkinStandard},     {IDC_DT_OWNERSLIDER, kSkinStandard},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        HWND child = GetDlgItem(dlg, e.id);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(dlg.GetSkinnedKind(child), e.kind);
        // The two lookups have to agree: GetSkinnedKind goes by window and GetSkinnedControl by
        // id, and the latter returns null exactly for the controls left standard.
        EXPECT_EQ(dlg.GetSkinnedControl(e.id) != nullptr, e.kind != kSkinStandard);
    }
    // the static without an id (65535 in the template) keeps its standard control but still
    // loses its style character and gets the bold font
    HWND noId = nullptr;
    // GetDlgItem is no help without an id, so the walk compares the text. A match already shows
    // that the style character is gone, as the text is compared in full.
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR text[64] = {};
        GetWindowTextW(c, text, 64);
        if (u16(text) == u"No id keeps its control") noId = c;
    }
    ASSERT_NE(noId, nullptr);
    EXPECT_EQ(dlg.GetSkinnedKind(noId), kSkinStandard);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(noId, WM_GETFONT, 0, 0)), g_uiFont10);
    // links show their second field
    WCHAR text[128] = {};
    GetDlgItemTextW(dlg, IDC_DT_URL, text, 128);
    EXPECT_EQ(u16(text), u"Quelvar home page");
    GetDlgItemTextW(dlg, IDC_DT_HELP, text, 128);
    EXPECT_EQ(u16(text), u"Help on controls");
    // the title loses its options
    GetWindowTextW(dlg, text, 128);
    EXPECT_EQ(u16(text), u"Skinned Controls");
    SaveDialogScreenshot(dlg, "dialog_controls_light");
    dlg.DestroyWindow();
}

TEST_F(DialogTemplateTest, ExcludedIdsKeepTheirStandardControl)
{
    CTestQvDialog dlg(IDD_DLGTEST_CONTROLS);
    // The list has to be filled before Open, because the controls are replaced while the dialog is
    // being opened.
    dlg.m_excludedIds = {IDC_DT_EDIT, IDC_DT_COMBO};
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.GetSkinnedKind(GetDlgItem(dlg, IDC_DT_EDIT)), kSkinStandard);
    EXPECT_EQ(dlg.GetSkinnedKind(GetDlgItem(dlg, IDC_DT_COMBO)), kSkinStandard);
    EXPECT_TRUE(dlg.IsControlExcluded(IDC_DT_COMBO));
    EXPECT_FALSE(dlg.IsControlExcluded(IDC_DT_LIST));
    EXPECT_EQ(dlg.GetSkinnedKind(GetDlgItem(dlg, IDC_DT_LIST)), kSkinList);
    dlg.DestroyWindow();
}

TEST_F(DialogTemplateTest, StyleCharactersPickTheSharedFonts)
{
    CTestQvDialog dlg(IDD_DLGTEST_CONTROLS);
    ASSERT_TRUE(dlg.Open());
    // One leading style character is removed and chooses the font. The "@" still shown by
    // IDC_DT_AT is ordinary text, and its bold font comes from the character taken off before it.
    const struct {
        int id;
        const char16_t* text;
        HFONT font;
    } expected[] = {
        {IDC_DT_BOLD, u"Learn more...", g_uiFont10},       {IDC_DT_BIG, u"Sixteen bold", g_uiFont08},
        {IDC_DT_HEAD15, u"Heading fifteen", g_uiFont04},   {IDC_DT_HEAD17, u"Heading seventeen", g_uiFont03},
        {IDC_DT_TITLE21, u"Title", g_uiFont01},            {IDC_DT_TITLE25, u"Title", g_uiFont02},
        {IDC_DT_SMALL, u"Eleven pixels", g_uiFont15},      {IDC_DT_AT, u"@Two at signs", g_uiFont10},
        // no style character: the body font
        {IDC_DT_STATIC_LEFT, u"Left text", g_uiFont09},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        WCHAR text[128] = {};
        GetDlgItemTextW(dlg, e.id, text, 128);
        EXPECT_EQ(u16(text), e.text);
        EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageW(dlg, e.id, WM_GETFONT, 0, 0)), e.font);
    }
    dlg.DestroyWindow();
}

// A style character is markup: it leaves the text even while the font it selects is not made
// (a heading then keeps the body font instead of showing "$Learn more...").
TEST_F(DialogTemplateTest, StyleCharactersLeaveTheTextWhileTheirFontIsNotMade)
{
    const HFONT bold = g_uiFont10;
    g_uiFont10 = nullptr;
    CTestQvDialog dlg(IDD_DLGTEST_CONTROLS);
    const BOOL opened = dlg.Open();
    // The font goes back before the first ASSERT, since a failure there leaves the function at
    // once and would take the bold font away from later tests. It has to be missing only while
    // Open runs.
    g_uiFont10 = bold;
    ASSERT_TRUE(opened);
    WCHAR text[128] = {};
    GetDlgItemTextW(dlg, IDC_DT_BOLD, text, 128);
    EXPECT_EQ(u16(text), u"Learn more...");
    GetDlgItemTextW(dlg, IDC_DT_AT, text, 128);
    EXPECT_EQ(u16(text), u"@Two at signs");
    dlg.DestroyWindow();
}

// In a client 300 pixels high, a button whose top is at 250 stays and one at 251 moves down to
// 266, or to 268 with a decoration. The band has one fixed row for buttons, so a button can also
// move up: with decoration 2, a top at 280 becomes 268.
TEST_F(DialogTemplateTest, ButtonsNearTheBottomMoveIntoTheButtonBand)
{
    struct Case {
        int offsetFromBottom;   // top of the button = client bottom - offset
        int decoration;
        int expectedOffset;     // top after the factory = client bottom - this
    } cases[] = {
        {50, 0, 50},   // exactly at the limit: stays
        {49, 0, 34},   // one pixel lower: into the band
        {49, 1, 32},   // with a decoration
        {20, 2, 32},
        {80, 1, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetFromBottom * 10 + c.decoration);
        CTestQvDialog dlg(IDD_DLGTEST_EMPTY);
        ASSERT_TRUE(dlg.Open());
        // The factory uses the decoration to choose the row in the band, so the value goes in
        // before the control is made.
        dlg.m_decoration = c.decoration;
        RECT client;
        GetClientRect(dlg, &client);
        HWND button = CreateWindowExW(0, u"Button", u"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 40,
                                      client.bottom - c.offsetFromBottom, 60, 20, dlg, reinterpret_cast<HMENU>(20900),
                                      nullptr, nullptr);
        ASSERT_NE(button, nullptr);
        dlg.CreateSkinnedControl(button, 20900, kSkinButton);
        const RECT r = ClientRectOfChild(dlg, 20900);
        EXPECT_EQ(r.top, client.bottom - c.expectedOffset);
        // The horizontal place and the size come out the same in each row: a push button moves 3
        // pixels right, loses 4 of its width and gains 3 in height. So 40, 60 and 20 become 43, 56
        // and 23, whether or not the button moves vertically.
        EXPECT_EQ(r.left, 43);
        EXPECT_EQ(r.right - r.left, 56);
        EXPECT_EQ(r.bottom - r.top, 23);
        dlg.DestroyWindow();
    }
}

// A picture box of 16 by 16 moves down one pixel and grows to 17, but one already in that place
// and size is left alone, so the adjustment doesn't add up. A text 13 pixels high grows to 16 as a
// static and to 15 as a link, and a progress bar goes from 9 to 18. The group box keeps its place
// and size.
TEST_F(DialogTemplateTest, FactoryAdjustsSizesByKind)
{
    CTestQvDialog dlg(IDD_DLGTEST_EMPTY);
    ASSERT_TRUE(dlg.Open());
    struct Case {
        const char16_t* className;
        const char16_t* text;
        int kind;
        RECT before;     // x, y, width, height
        RECT expected;   // x, y, width, height
    } cases[] = {
        {u"Static", u"IMAGE|symbols|0|6|0|3", kSkinPicture, {10, 10, 16, 16}, {10, 11, 16, 17}},
        {u"Static", u"IMAGE|symbols", kSkinPicture, {10, 11, 16, 17}, {10, 11, 16, 17}},
        {u"Static", u"Plain words", kSkinStatic, {10, 40, 80, 13}, {10, 40, 80, 16}},
        {u"Static", u"URL|Shown|", kSkinUrl, {10, 60, 80, 13}, {10, 60, 80, 15}},
        {u"Static", u"QVPROGRESS", kSkinProgress, {10, 80, 100, 9}, {10, 80, 100, 18}},
        {u"Button", u"Frame", kSkinGroup, {5, 100, 150, 30}, {5, 100, 150, 30}},
    };
    int id = 20910;
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        HWND child = CreateWindowExW(0, c.className, c.text, WS_CHILD | WS_VISIBLE | (c.kind == kSkinGroup ? BS_GROUPBOX : 0),
                                     c.before.left, c.before.top, c.before.right, c.before.bottom, dlg,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        ASSERT_NE(child, nullptr);
        dlg.CreateSkinnedControl(child, id, c.kind);
        const RECT r = ClientRectOfChild(dlg, id);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right - r.left, c.expected.right);
        EXPECT_EQ(r.bottom - r.top, c.expected.bottom);
        EXPECT_EQ(dlg.GetSkinnedKind(child), c.kind);
        ++id;
    }
    // an edit loses its sunken edges; controls without an id are never skinned
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, u"Edit", u"", WS_CHILD | WS_VISIBLE, 10, 140, 60, 20, dlg,
                                reinterpret_cast<HMENU>(20930), nullptr, nullptr);
    dlg.CreateSkinnedControl(edit, 20930, kSkinEdit);
    EXPECT_EQ(GetWindowLongW(edit, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE), 0);
    // A missing id can read as -1 or, in 16 bits, as 65535. The factory has to refuse both forms,
    // because such controls can't be told apart by id.
    for (int noId : {-1, 65535}) {
        HWND s = CreateWindowExW(0, u"Static", u"x", WS_CHILD, 0, 0, 10, 10, dlg,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(noId)), nullptr, nullptr);
        dlg.CreateSkinnedControl(s, noId, kSkinStatic);
        EXPECT_EQ(dlg.GetSkinnedKind(s), kSkinStandard);
    }
    dlg.DestroyWindow();
}

TEST_F(DialogTemplateTest, MarkerBoxesSetTheLinesAndHide)
{
    CTestQvDialog band(IDD_DLGTEST_BAND);
    ASSERT_TRUE(band.Open());
    const RECT bandBox = ClientRectOfChild(band, 9998);
    // The line is one pixel below the top of the marker box. The box is hidden, not destroyed, so
    // its rectangle can still be read.
    EXPECT_EQ(band.m_bandLine, bandBox.top + 1);
    EXPECT_EQ(band.m_footerLine, -1);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(band, 9998)));
    EXPECT_EQ(band.m_decoration, 2);
    WCHAR title[64] = {};
    GetWindowTextW(band, title, 64);
    EXPECT_EQ(u16(title), u"Add Swatch");
    band.DestroyWindow();

    CTestQvDialog logo(IDD_DLGTEST_LOGO);
    ASSERT_TRUE(logo.Open());
    EXPECT_EQ(logo.m_footerLine, ClientRectOfChild(logo, 9997).top + 1);
    // Box 9997 does two jobs: it sets the footer line and asks for the maker logo. Box 9998 above
    // sets only the band line.
    EXPECT_TRUE(logo.m_makerLogoFooter);
    EXPECT_EQ(logo.m_bandLine, -1);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(logo, 9997)));
    EXPECT_FALSE(logo.m_makerLogo.IsEmpty());   // footer 9997 and decoration 1 both ask for it
    EXPECT_FALSE(logo.m_logoImage.IsEmpty());   // "l:" falls back to the SVG resource
    EXPECT_EQ(u16(logo.m_headerTitle), u"Installation Package");
    logo.DestroyWindow();
}

TEST_F(DialogTemplateTest, SecondWindowOfTheSameObjectIsSkinnedAgain)
{
    // One object serves both runs, so anything the first window left behind would show in the
    // second.
    CTestQvDialog dlg(IDD_DLGTEST_BAND);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(dlg.Open());
        EXPECT_EQ(dlg.GetSkinnedKind(GetDlgItem(dlg, IDC_DT_VALUE)), kSkinEdit);
        EXPECT_EQ(dlg.GetSkinnedKind(GetDlgItem(dlg, IDC_DT_VALUE_SPIN)), kSkinSpin);
        WCHAR title[64] = {};
        GetWindowTextW(dlg, title, 64);
        EXPECT_EQ(u16(title), u"Add Swatch");
        dlg.DestroyWindow();
        // Controls are forgotten along with the window. An entry left in the lookup would name a
        // window that no longer exists and could pass for a control of the next one.
        EXPECT_EQ(dlg.GetSkinnedControl(IDC_DT_VALUE), nullptr);
    }
}

std::vector<u16> ComboItems(HWND combo)
{
    std::vector<u16> items;
    const int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // CB_GETLBTEXT takes no buffer size, so the array must hold the longest item with its
        // closing zero. The longest one expected here is the separator with 22 characters.
        WCHAR text[64] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

TEST_F(DialogTemplateTest, CombosFillFromSemicolonTexts)
{
    CTestQvDialog dlg(IDD_DLGTEST_BAND);
    ASSERT_TRUE(dlg.Open());
    // A separator in a combo box is an ordinary item made of 22 horizontal bars, so it counts as
    // an entry and has an index.
    const u16 separator(22, u'\u2015');
    HWND combo = GetDlgItem(dlg, IDC_DT_SHAPE);
    // This item has to be gone after the next call, which shows that filling replaces the list and
    // doesn't add to it.
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"old item"));
    // the third string is missing: the filling stops there and never reaches the fourth
    dlg.FillComboFromStringIds(IDC_DT_SHAPE, IDS_DT_COMBO_FIRST, 4);
    EXPECT_EQ(ComboItems(combo), (std::vector<u16>{u"Circle", u"Square", separator, u"Triangle", u"Star"}));

    // The text splits into "One", two empty pieces and "Two". Each empty piece becomes a
    // separator, while the semicolon at the very end adds nothing. The earlier five items are
    // replaced here too.
    dlg.FillComboFromText(IDC_DT_SHAPE, u"One;;;Two;");
    EXPECT_EQ(ComboItems(combo), (std::vector<u16>{u"One", separator, separator, u"Two"}));

    // only skinned combo boxes are filled
    HWND list = GetDlgItem(dlg, IDC_DT_SHAPE_LIST);
    dlg.FillComboFromText(IDC_DT_SHAPE_LIST, u"A;B");
    // The id belongs to a list box, so its count stays 0. The call after it with the id 12345 just
    // has to return.
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
    dlg.FillComboFromText(12345, u"A;B");
    dlg.DestroyWindow();
}

TEST_F(DialogTemplateTest, ServicesActOnSkinnedChildren)
{
    CTestQvDialog dlg(IDD_DLGTEST_BAND);
    ASSERT_TRUE(dlg.Open());
    dlg.SetControlText(IDC_DT_BAND_NOTE, u"Changed note");
    WCHAR text[64] = {};
    GetDlgItemTextW(dlg, IDC_DT_BAND_NOTE, text, 64);
    EXPECT_EQ(u16(text), u"Changed note");
    // edits are not among the controls whose text the dialog sets
    dlg.SetControlText(IDC_DT_VALUE, u"99");
    GetDlgItemTextW(dlg, IDC_DT_VALUE, text, 64);
    // The call has no effect on an edit, so code that must change the field has to write to the
    // window itself.
    EXPECT_NE(u16(text), u"99");

    HWND apply = GetDlgItem(dlg, IDC_DT_APPLY);
    // The service takes a window handle rather than an id, and so also reaches a control made
    // later without an id, like the one below.
    dlg.EnableControl(apply, FALSE);
    EXPECT_FALSE(IsWindowEnabled(apply));
    dlg.EnableControl(apply, TRUE);
    EXPECT_TRUE(IsWindowEnabled(apply));
    // a hidden standard control that is disabled stays hidden
    HWND hidden = CreateWindowExW(0, u"Static", u"", WS_CHILD | SS_ICON, 0, 0, 16, 16, dlg, nullptr, nullptr, nullptr);
    // The window is made without WS_VISIBLE, so it is hidden from the start. This has to hold
    // before the next step, or the last check would prove nothing.
    ASSERT_FALSE(IsWindowVisible(hidden));
    dlg.EnableControl(hidden, FALSE);
    EXPECT_FALSE(IsWindowEnabled(hidden));
    EXPECT_FALSE(IsWindowVisible(hidden));
    dlg.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(DialogTemplateTest, DialogOpensCentredOnTheDesktop)
{
    CTestQvDialog dlg(IDD_DLGTEST_BAND);
    ASSERT_TRUE(dlg.Open());
    RECT w, d;
    GetWindowRect(dlg, &w);
    GetWindowRect(GetDesktopWindow(), &d);
    // Centres are compared, not edges. Halving whole numbers can lose half a pixel: a window 301
    // wide at 809 on a desktop 1920 wide gives 959 against 960, hence the tolerance of 1.
    EXPECT_NEAR((w.left + w.right) / 2, (d.left + d.right) / 2, 1);
    EXPECT_NEAR((w.top + w.bottom) / 2, (d.top + d.bottom) / 2, 1);
    dlg.DestroyWindow();
}

}  // namespace

// What the factory sets on the skinned controls themselves.

namespace {

TEST_F(DialogTemplateTest, StaticsBelowTheMarkerPaintOnTheBand)
{
    CTestQvDialog dlg(IDD_DLGTEST_BAND);
    ASSERT_TRUE(dlg.Open());
    // dynamic_cast gives null both for a control that isn't skinned and for one of another class,
    // so the assertion below covers both before a member is read.
    auto* note = dynamic_cast<CQvStatic*>(dlg.GetSkinnedControl(IDC_DT_BAND_NOTE));
    auto* link = dynamic_cast<CQvUrl*>(dlg.GetSkinnedControl(IDC_DT_BAND_LINK));
    auto* body = dynamic_cast<CQvStatic*>(dlg.GetSkinnedControl(IDC_DT_BODY_NOTE));
    ASSERT_TRUE(note && link && body);
    // A note and a link on the band set against a text in the body show that the flag follows the
    // position, for links as well as for plain statics.
    EXPECT_TRUE(note->m_belowBand);
    EXPECT_TRUE(link->m_belowBand);
    EXPECT_FALSE(body->m_belowBand);
    dlg.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(DialogTemplateTest, TemplateTextsConfigureTheSkinnedControls)
{
    CTestQvDialog dlg(IDD_DLGTEST_CONTROLS);
    ASSERT_TRUE(dlg.Open());
    auto* path = dynamic_cast<CQvStatic*>(dlg.GetSkinnedControl(IDC_DT_PATH));
    auto* plain = dynamic_cast<CQvStatic*>(dlg.GetSkinnedControl(IDC_DT_STATIC_LEFT));
    ASSERT_TRUE(path && plain);
    // The flag differs between two controls of the same kind, so it comes from the template entry
    // and not from the class.
    EXPECT_TRUE(path->m_pathEllipsis);
    EXPECT_FALSE(plain->m_pathEllipsis);
    auto* picture = dynamic_cast<CQvPicture*>(dlg.GetSkinnedControl(IDC_DT_IMAGE));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_currentFrame, 3);
    // the progress static holds its inner bar
    EXPECT_NE(GetDlgItem(GetDlgItem(dlg, IDC_DT_PROGRESS), 1001), nullptr);
    // links: the third field is the address, else the text shown
    auto* url = dynamic_cast<CQvUrl*>(dlg.GetSkinnedControl(IDC_DT_URL));
    auto* help = dynamic_cast<CQvUrl*>(dlg.GetSkinnedControl(IDC_DT_HELP));
    ASSERT_TRUE(url && help);
    EXPECT_EQ(u16(url->m_address), u"https://www.quelvar.example/");
    EXPECT_FALSE(url->m_help);
    // Without an address of its own the link uses the visible text, so "Help on controls" serves
    // as label and address alike; m_help separates the two sorts of links.
    EXPECT_EQ(u16(help->m_address), u"Help on controls");
    EXPECT_TRUE(help->m_help);
    // an edit keeps its own enabled flag in step with the dialog's service
    auto* edit = dynamic_cast<CQvEdit*>(dlg.GetSkinnedControl(IDC_DT_EDIT));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->m_enabled);
    // Two states have to change together: the flag inside the edit and the enabled state Windows
    // keeps for the window. If they drifted apart, the field could look one way and react in
    // another.
    dlg.EnableControl(edit->m_hWnd, FALSE);
    EXPECT_FALSE(edit->m_enabled);
    EXPECT_FALSE(IsWindowEnabled(edit->m_hWnd));
    dlg.DestroyWindow();
}

}  // namespace
