// Property sheets and pages with the dialog look: the sheet's skinned buttons, the pages'
// substitution, fonts and colours, the sheet's keys, and the dark tab control.
#include "tests/ui/DialogTestSupport.h"
#include <commctrl.h>
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "tests/ui/PropertySheetTestIds.h"
#include "tests/support/ScreenLight.h"
#include "resources/filecmds_ids.h"
#include "resources/icondialogs_ids.h"
#include "resources/imageeditor_ids.h"
#include "ui/DialogPaint.h"
#include "ui/QvButton.h"
#include "ui/QvEdit.h"
#include "ui/QvPropertySheet.h"

namespace {

constexpr int kApplyButtonId = 0x3021;   // the sheet's Apply button

// The two test pages in a sheet, opened modeless and shown.
template <class Sheet, class Page>
struct TwoPageSheet {
    Page general{IDD_PSTEST_GENERAL};
    Page details{IDD_PSTEST_DETAILS};
    Sheet sheet;
    template <class... Args>
    explicit TwoPageSheet(Args... args) : sheet(args...)
    {
        sheet.AddPage(&general);
        sheet.AddPage(&details);
    }
    bool Open()
    {
        if (!sheet.Create()) return false;
        sheet.ShowWindow(SW_SHOW);
        sheet.UpdateWindow();
        PumpMessages();
        return true;
    }
    ~TwoPageSheet()
    {
        if (sheet.m_hWnd) sheet.DestroyWindow();
    }
};
using QvSheet = TwoPageSheet<CQvPropertySheet, CQvPropertyPage>;
using PlainSheet = TwoPageSheet<CPropertySheet, CPropertyPage>;

HWND FindChildById(HWND parent, int id, LPCWSTR className)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[32] = {};
        GetClassNameW(child, name, 32);
        if (GetDlgCtrlID(child) == id && lstrcmpiW(name, className) == 0) return child;
    }
    return nullptr;
}

HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)); }

u16 TextOf(HWND window)
{
    WCHAR text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

// What the tab control shows, read from its window DC (the frame is outside its client area).
struct WindowPixels {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
bool CaptureWindowDc(HWND window, WindowPixels& out)
{
    RECT r = {};
    GetWindowRect(window, &r);
    out.width = r.right - r.left;
    out.height = r.bottom - r.top;
    HDC source = GetWindowDC(window);
    HDC mem = CreateCompatibleDC(source);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), out.width, -out.height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        ok = BitBlt(mem, 0, 0, out.width, out.height, source, 0, 0, SRCCOPY) != FALSE;
        GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(bits);
        out.pixels.assign(p, p + static_cast<size_t>(out.width) * out.height);
        for (DWORD& px : out.pixels) px &= 0xFFFFFF;
        SelectObject(mem, old);
        DeleteObject(bitmap);
    }
    DeleteDC(mem);
    ReleaseDC(window, source);
    return ok;
}

class PropertySheetTest : public testing::Test {
protected:
    void SetUp() override { PrepareDialogLook(); }
    void TearDown() override
    {
        g_darkMode = FALSE;
        SetLightThemeColors();
    }
};

TEST_F(PropertySheetTest, SheetButtonsAreSkinnedNarrowerAndLower)
{
    // the system's sheet of the same pages tells where the buttons were
    struct Button {
        int id;
        RECT plain;
    } buttons[] = {{IDOK, {}}, {IDCANCEL, {}}, {kApplyButtonId, {}}};
    {
        PlainSheet plain(u"Plain");
        ASSERT_TRUE(plain.Open());
        for (Button& b : buttons) {
            ASSERT_NE(GetDlgItem(plain.sheet, b.id), nullptr) << b.id;
            b.plain = ClientRectOfChild(plain.sheet, b.id);
        }
    }
    QvSheet qv(IDS_PSTEST_CAPTION);
    ASSERT_TRUE(qv.Open());
    EXPECT_EQ(TextOf(qv.sheet), u"Icon Properties");
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.id);
        HWND button = GetDlgItem(qv.sheet, b.id);
        CWnd* object = CWnd::FromHandlePermanent(button);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CQvButton)));
        EXPECT_EQ(qv.sheet.GetSkinnedKind(button), kSkinButton);
        const RECT r = ClientRectOfChild(qv.sheet, b.id);
        EXPECT_EQ(r.left, b.plain.left);
        EXPECT_EQ(r.top, b.plain.top);
        EXPECT_EQ(r.right - r.left, b.plain.right - b.plain.left - 4);
        EXPECT_EQ(r.bottom - r.top, ScaleByDpi(23));
    }
    // nothing else of the sheet is substituted
    HWND tab = reinterpret_cast<HWND>(SendMessageW(qv.sheet, PSM_GETTABCONTROL, 0, 0));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(tab), nullptr);
    // in light mode the tab control keeps the system's look
    EXPECT_NE(GetWindowLongPtrW(tab, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(TabControlDarkWndProc));
    EXPECT_EQ(GetWindowLongW(tab, GWL_STYLE) & TCS_OWNERDRAWFIXED, 0);
    // the body colour beside the buttons
    ClientPixels px;
    ASSERT_TRUE(CaptureClient(qv.sheet, px));
    EXPECT_EQ(px.At(2, px.height - 3), Rgb(ThemeColors.clrDialogBack));

    // the second page is skinned when its tab is first shown
    ASSERT_TRUE(qv.sheet.SetActivePage(1));
    PumpMessages();
    HWND note = GetDlgItem(qv.details, IDC_PS_NOTE);
    EXPECT_EQ(FontOf(note), g_uiFont15);
    EXPECT_EQ(TextOf(note), u"Notes about the icon");
    EXPECT_EQ(qv.details.GetSkinnedKind(GetDlgItem(qv.details, IDC_PS_DETAIL_EDIT)), kSkinEdit);
    ASSERT_TRUE(qv.sheet.SetActivePage(0));
    PumpMessages();
    SaveDialogScreenshot(qv.sheet, "propertysheet_light");
}

TEST_F(PropertySheetTest, PageControlsBecomeSkinnedWithTheSharedFonts)
{
    RECT plainPush = {};
    {
        PlainSheet plain(u"Plain");
        ASSERT_TRUE(plain.Open());
        plainPush = ClientRectOfChild(plain.general, IDC_PS_PUSH);
    }
    QvSheet qv(IDS_PSTEST_CAPTION);
    qv.general.m_excludedIds = {IDC_PS_KEPT};
    ASSERT_TRUE(qv.Open());
    CQvPropertyPage& page = qv.general;
    const struct {
        int id;
        int kind;
    } kinds[] = {
        {IDC_PS_NAME_LABEL, kSkinStatic}, {IDC_PS_NAME, kSkinEdit},     {IDC_PS_SIZE, kSkinEdit},
        {IDC_PS_SIZE_SPIN, kSkinSpin},    {IDC_PS_SHAPE, kSkinCombo},   {IDC_PS_GROUP, kSkinGroup},
        {IDC_PS_CHECK, kSkinCheck},       {IDC_PS_RADIO, kSkinRadio},   {IDC_PS_SLIDER, kSkinSlider},
        {IDC_PS_LIST, kSkinList},         {IDC_PS_BOLD, kSkinStatic},   {IDC_PS_HEADING, kSkinStatic},
        {IDC_PS_LINK, kSkinUrl},          {IDC_PS_PUSH, kSkinButton},   {IDC_PS_KEPT, kSkinStandard},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.id);
        HWND child = GetDlgItem(page, k.id);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(page.GetSkinnedKind(child), k.kind);
        EXPECT_EQ(page.GetSkinnedControl(k.id) != nullptr, k.kind != kSkinStandard);
    }
    // an edit without an id is skinned on a page (a dialog keeps it standard)
    HWND noId = FindChildById(page, 0, u"Edit");
    ASSERT_NE(noId, nullptr);
    EXPECT_EQ(page.GetSkinnedKind(noId), kSkinEdit);
    EXPECT_TRUE(CWnd::FromHandlePermanent(noId)->IsKindOf(RUNTIME_CLASS(CQvEdit)));

    // the body font, and the fonts the style characters select without the characters
    EXPECT_EQ(FontOf(GetDlgItem(page, IDC_PS_NAME_LABEL)), g_uiFont09);
    EXPECT_EQ(FontOf(GetDlgItem(page, IDC_PS_KEPT)), g_uiFont09);
    EXPECT_EQ(FontOf(GetDlgItem(page, IDC_PS_BOLD)), g_uiFont10);
    EXPECT_EQ(TextOf(GetDlgItem(page, IDC_PS_BOLD)), u"Bold note");
    EXPECT_EQ(FontOf(GetDlgItem(page, IDC_PS_HEADING)), g_uiFont03);
    EXPECT_EQ(TextOf(GetDlgItem(page, IDC_PS_HEADING)), u"Heading");
    EXPECT_EQ(TextOf(GetDlgItem(page, IDC_PS_LINK)), u"Quelvar home page");

    // a page's push button moves 3 pixels right, not into a band, even at the page's bottom
    const RECT push = ClientRectOfChild(page, IDC_PS_PUSH);
    EXPECT_EQ(push.left, plainPush.left + 3);
    EXPECT_EQ(push.top, plainPush.top);
    EXPECT_EQ(push.right - push.left, plainPush.right - plainPush.left - 4);
    EXPECT_EQ(push.bottom - push.top, ScaleByDpi(23));

    // children are coloured by the dialog rules; the body is the dialog colour
    HDC dc = CreateCompatibleDC(nullptr);
    const struct {
        UINT message;
        int id;
        HBRUSH brush;
        COLORREF text;
    } colours[] = {
        {WM_CTLCOLOREDIT, IDC_PS_NAME, GetQvFieldBrush(), ThemeColors.clrText},
        {WM_CTLCOLORSTATIC, IDC_PS_KEPT, GetQvDialogBrush(), ThemeColors.clrText},
        {WM_CTLCOLORSTATIC, IDC_PS_BOLD, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), ThemeColors.clrTitleText},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.id);
        const LRESULT brush = SendMessageW(page, c.message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(GetDlgItem(page, c.id)));
        EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), c.brush);
        EXPECT_EQ(GetTextColor(dc), c.text);
    }
    DeleteDC(dc);
    ClientPixels px;
    ASSERT_TRUE(CaptureClient(page, px));
    EXPECT_EQ(px.At(px.width - 2, 2), Rgb(ThemeColors.clrDialogBack));
}

TEST_F(PropertySheetTest, ComboFillingAndEnablingOnAPage)
{
    QvSheet qv(IDS_PSTEST_CAPTION);
    ASSERT_TRUE(qv.Open());
    CQvPropertyPage& page = qv.general;
    HWND combo = GetDlgItem(page, IDC_PS_SHAPE);
    page.FillComboFromStringId(IDC_PS_SHAPE, IDS_PSTEST_SHAPES);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
    WCHAR item[64] = {};
    SendMessageW(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(u16(item), u16(22, u'\u2015'));
    SendMessageW(combo, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(u16(item), u"Triangle");
    // an empty or missing text empties the box and adds nothing
    for (UINT id : {static_cast<UINT>(IDS_PSTEST_EMPTY), 21699u}) {
        page.FillComboFromStringId(IDC_PS_SHAPE, IDS_PSTEST_SHAPES);
        page.FillComboFromStringId(IDC_PS_SHAPE, id);
        EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0) << id;
    }
    // a control that is not a skinned combo box is left alone
    page.FillComboFromStringId(IDC_PS_KEPT, IDS_PSTEST_SHAPES);

    HWND edit = GetDlgItem(page, IDC_PS_NAME);
    page.EnableControl(edit, FALSE);
    EXPECT_FALSE(IsWindowEnabled(edit));
    EXPECT_FALSE(static_cast<CQvEdit*>(page.GetSkinnedControl(IDC_PS_NAME))->m_enabled);
    page.EnableControl(edit, TRUE);
    EXPECT_TRUE(IsWindowEnabled(edit));
}

// A sheet that presses one of its buttons as soon as it is shown.
class SelfClosingSheet : public CQvPropertySheet {
public:
    SelfClosingSheet(int button) : CQvPropertySheet(IDS_PSTEST_CAPTION), m_button(button) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CQvPropertySheet::OnInitDialog();
        auto* first = static_cast<CQvPropertyPage*>(GetPage(0));
        m_firstPageSkinned = first->GetSkinnedKind(::GetDlgItem(first->m_hWnd, IDC_PS_NAME)) == kSkinEdit;
        PostMessage(PSM_PRESSBUTTON, m_button, 0);
        return result;
    }
    int m_button;
    bool m_firstPageSkinned = false;
};

TEST_F(PropertySheetTest, ModalRunEndsAndReleasesTheSkinnedControls)
{
    for (int button : {PSBTN_OK, PSBTN_CANCEL}) {
        SCOPED_TRACE(button);
        CQvPropertyPage general(IDD_PSTEST_GENERAL), details(IDD_PSTEST_DETAILS);
        {
            SelfClosingSheet sheet(button);
            sheet.AddPage(&general);
            sheet.AddPage(&details);
            EXPECT_EQ(sheet.DoModal(), button == PSBTN_OK ? IDOK : IDCANCEL);
            EXPECT_EQ(sheet.m_hWnd, nullptr);
            EXPECT_TRUE(sheet.m_firstPageSkinned);
        }
        // the page's controls were released with its window; a page never shown has none
        EXPECT_EQ(general.m_hWnd, nullptr);
        EXPECT_EQ(general.GetSkinnedControl(IDC_PS_NAME), nullptr);
        EXPECT_EQ(details.GetSkinnedControl(IDC_PS_DETAIL_EDIT), nullptr);
        // a second run skins the new windows again
        SelfClosingSheet again(PSBTN_CANCEL);
        again.AddPage(&general);
        EXPECT_EQ(again.DoModal(), IDCANCEL);
        EXPECT_TRUE(again.m_firstPageSkinned);
    }
}

class PropertySheetKeysTest : public PropertySheetTest {
protected:
    void SetUp() override
    {
        PropertySheetTest::SetUp();
        ASSERT_TRUE(m_qv.Open());
        m_page = m_qv.general.m_hWnd;
        SendMessageW(Item(IDC_PS_SIZE_SPIN), UDM_SETRANGE32, 0, 100);
        for (LPCWSTR text : {u"one", u"two", u"three"}) {
            SendMessageW(Item(IDC_PS_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            SendMessageW(Item(IDC_PS_SHAPE), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        SendMessageW(Item(IDC_PS_LIST), LB_SETCURSEL, 0, 0);
        SendMessageW(Item(IDC_PS_SHAPE), CB_SETCURSEL, 0, 0);
        SendMessageW(Item(IDC_PS_SLIDER), TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        SendMessageW(Item(IDC_PS_SLIDER), TBM_SETPOS, TRUE, 5);
        PumpMessages();
    }
    HWND Item(int id) { return GetDlgItem(m_page, id); }
    // Offers a key-down for the focused window to the sheet as the message loop would.
    BOOL Key(UINT key)
    {
        MSG msg = {GetFocus(), WM_KEYDOWN, key, 0};
        return m_qv.sheet.PreTranslateMessage(&msg);
    }
    int Committed()
    {
        int n = 0;
        MSG msg;
        while (PeekMessageW(&msg, m_page, WM_QV_VALUECOMMITTED, WM_QV_VALUECOMMITTED, PM_REMOVE)) ++n;
        return n;
    }

    QvSheet m_qv{IDS_PSTEST_CAPTION};
    HWND m_page = nullptr;
};

TEST_F(PropertySheetKeysTest, ArrowsAreSwallowedExceptInListsAndSpinEdits)
{
    // the list box takes its arrow keys
    SetFocus(Item(IDC_PS_LIST));
    Key(VK_DOWN);
    PumpMessages();
    EXPECT_EQ(SendMessageW(Item(IDC_PS_LIST), LB_GETCURSEL, 0, 0), 1);

    // on a radio button, check box, combo box or slider they change nothing
    for (int id : {IDC_PS_RADIO, IDC_PS_CHECK, IDC_PS_SHAPE, IDC_PS_SLIDER}) {
        SCOPED_TRACE(id);
        SetFocus(Item(id));
        for (UINT key : {VK_DOWN, VK_RIGHT, VK_UP, VK_NEXT, VK_PRIOR}) EXPECT_TRUE(Key(key)) << key;
        PumpMessages();
        EXPECT_EQ(GetFocus(), Item(id));
    }
    EXPECT_EQ(SendMessageW(Item(IDC_PS_SHAPE), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(Item(IDC_PS_SLIDER), TBM_GETPOS, 0, 0), 5);
    EXPECT_EQ(SendMessageW(Item(IDC_PS_CHECK), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // in an edit followed by a spin control, arrows and page keys step the number
    SendMessageW(Item(IDC_PS_SIZE_SPIN), UDM_SETPOS, 0, 15);
    SetFocus(Item(IDC_PS_SIZE));
    Committed();
    const struct {
        UINT key;
        const char16_t* text;
    } steps[] = {{VK_UP, u"16"}, {VK_PRIOR, u"20"}, {VK_NEXT, u"10"}, {VK_DOWN, u"9"}};
    for (const auto& s : steps) {
        EXPECT_TRUE(Key(s.key));
        EXPECT_EQ(TextOf(Item(IDC_PS_SIZE)), s.text);
        EXPECT_EQ(Committed(), 1);
    }
}

TEST_F(PropertySheetKeysTest, TabSelectsTheTextOfTheNextSkinnedEdit)
{
    SetWindowTextW(Item(IDC_PS_SIZE), u"42");
    SetFocus(Item(IDC_PS_NAME));
    EXPECT_TRUE(Key(VK_TAB));
    ASSERT_EQ(GetFocus(), Item(IDC_PS_SIZE));
    DWORD start = 0, end = 0;
    SendMessageW(Item(IDC_PS_SIZE), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u);
}

TEST_F(PropertySheetTest, DarkModePaintsTheTabControl)
{
    g_darkMode = TRUE;
    SetDarkThemeColors();
    QvSheet qv(IDS_PSTEST_CAPTION);
    ASSERT_TRUE(qv.Open());
    HWND tab = reinterpret_cast<HWND>(SendMessageW(qv.sheet, PSM_GETTABCONTROL, 0, 0));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(tab, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(TabControlDarkWndProc));
    EXPECT_NE(GetWindowLongW(tab, GWL_STYLE) & TCS_OWNERDRAWFIXED, 0);
    RedrawWindow(tab, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    PumpMessages();
    WindowPixels px;
    ASSERT_TRUE(CaptureWindowDc(tab, px));
    RECT first = {}, second = {};
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    const int underline = ScaleByDpi(16);
    // the current tab is underlined in the accent colour, the other tab is not
    for (int y = underline; y < underline + ScaleByDpi(2); ++y) {
        EXPECT_EQ(px.At(first.left + 1, y), Rgb(ThemeColors.clrAccent));
        EXPECT_EQ(px.At(first.right - 2, y), Rgb(ThemeColors.clrAccent));
        EXPECT_EQ(px.At(second.right - 2, y), Rgb(ThemeColors.clrDialogBack));
    }
    // the frame: 3 pixels in from the sides, its top 15 lower, beyond the tabs
    const int frameTop = ScaleByDpi(3) + ScaleByDpi(15);
    EXPECT_EQ(px.At(px.width - 10, frameTop), Rgb(ThemeColors.clrBorder));
    EXPECT_EQ(px.At(px.width - 10, frameTop - 1), Rgb(ThemeColors.clrDialogBack));
    EXPECT_EQ(px.At(px.width - 1 - ScaleByDpi(3), frameTop + 2), Rgb(ThemeColors.clrBorder));
    EXPECT_EQ(px.At(px.width - ScaleByDpi(3), frameTop + 2), Rgb(ThemeColors.clrDialogBack));

    // another tab chosen: the underline follows it
    ASSERT_TRUE(qv.sheet.SetActivePage(1));
    RedrawWindow(tab, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    PumpMessages();
    ASSERT_TRUE(CaptureWindowDc(tab, px));
    EXPECT_EQ(px.At(second.right - 2, underline), Rgb(ThemeColors.clrAccent));
    EXPECT_EQ(px.At(first.left + 1, underline), Rgb(ThemeColors.clrDialogBack));
    SaveDialogScreenshot(qv.sheet, "propertysheet_dark");
}

// The pages of the item-information and icon property sheets in the dark look: no label,
// whether it has an id or not, paints a light box on the dark page.
TEST_F(PropertySheetTest, DarkPagesPaintEveryLabelOnTheDarkBackground)
{
    g_darkMode = TRUE;
    SetDarkThemeColors();
    // the Preferences pages are checked in the program's own Preferences sheet (PreferencesTest)
    const UINT pages[] = {IDD_ITEMPROP_IMAGE, IDD_ITEMPROP_SELECTION,  IDD_ITEMPROP_IDENTITY, IDD_ITEMPROP_DESCRIPTION,
                          IDD_PROPPAGE_ICON,  IDD_PROPPAGE_ICON_IMAGE, IDD_PROPPAGE_DIB};
    for (UINT id : pages) {
        CQvPropertyPage page(id);
        CQvPropertySheet sheet(IDS_PSTEST_CAPTION);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create()) << id;
        sheet.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        sheet.UpdateWindow();
        PumpMessages(50);
        HWND pageWindow = page.GetSafeHwnd();
        ASSERT_NE(pageWindow, nullptr) << id;
        for (HWND child = GetWindow(pageWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            WCHAR name[32] = {};
            GetClassNameW(child, name, 32);
            if (lstrcmpiW(name, u"Static") != 0 || !IsWindowVisible(child)) continue;
            RECT r;
            GetWindowRect(child, &r);
            const double light = LightShareOfScreen(r);
            ASSERT_GE(light, 0.0);
            EXPECT_LT(light, 0.5) << "page " << id << ", label " << GetDlgCtrlID(child) << " \""
                                            << Narrow(TextOf(child)) << "\" paints a light box";
        }
        if (id == IDD_PROPPAGE_DIB) SaveScreenScreenshot([&] {
                RECT r;
                sheet.GetWindowRect(&r);
                return r;
            }(), "propertypage_dark_dib");
        sheet.DestroyWindow();
    }
}

}  // namespace
