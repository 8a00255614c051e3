// The main window's cool bar: it is built with the window, the preferences reach it, and the
// recently-used combo follows the recently-used list and the active document.
#include "tests/app/AppTestSupport.h"
#include "common/DisplayScale.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "shell/dialogs/Preferences.h"
#include "shell/frame/CoolBarMain.h"
#include "fx/DocTemplate.h"
#include "shell/OpenDocument.h"
#include "resources/mainbar_ids.h"

namespace {

// A document whose path the test sets as it stands (a browser's path is the folder it shows).
class CAddressDoc : public CDocument {
    DECLARE_DYNCREATE(CAddressDoc)
public:
    void Show(const CString& path) { m_strPathName = path; }
};
IMPLEMENT_DYNCREATE(CAddressDoc, CDocument)

// A document window's view of the kind the test sets (a file browser or an editor).
class CAddressView : public CView, public IMainFrameView {
    DECLARE_DYNCREATE(CAddressView)
public:
    void OnDraw(CDC*) override {}
    int GetMainViewKind() const override { return s_kind; }
    static inline int s_kind = IMainFrameView::kBrowser;
};
IMPLEMENT_DYNCREATE(CAddressView, CView)

struct ComboRow {
    u16 text;
    int image;
};

std::vector<ComboRow> ComboRows()
{
    std::vector<ComboRow> rows;
    const int count = static_cast<int>(::SendMessageW(g_recentCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        WCHAR text[300] = {};
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE;
        item.iItem = i;
        item.pszText = text;
        item.cchTextMax = 300;
        ::SendMessageW(g_recentCombo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        rows.push_back({text, item.iImage});
    }
    return rows;
}

}  // namespace

TEST(MainCoolBar, BuiltWithTheMainWindowAboveTheDocuments)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(g_mainRebar, nullptr);
    EXPECT_EQ(::GetParent(g_mainRebar), w.frame->m_hWnd);
    // the bar sits above the document area
    CRect bar, client;
    ::GetWindowRect(g_mainRebar, &bar);
    ::GetWindowRect(w.frame->m_hWndMDIClient, &client);
    EXPECT_LE(bar.bottom, client.top);
}

TEST(MainCoolBar, RecentListFillsTheComboWithFolderAndFilePictures)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(g_recentCombo, nullptr);
    const CString folder = CString(TestTempDir().c_str());
    g_recentAddresses.RemoveAll();
    g_recentAddresses.Add(folder);
    g_recentAddresses.Add(u"C:\\nowhere\\Plain");
    w.frame->RefreshRecentLists();
    ASSERT_EQ(SendMessageW(g_recentCombo, CB_GETCOUNT, 0, 0), 2);
    const int expectedImages[] = {16, 1};   // an existing folder; a name without an extension
    for (int i = 0; i < 2; ++i) {
        WCHAR text[300] = {};
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE;
        item.iItem = i;
        item.pszText = text;
        item.cchTextMax = 300;
        ASSERT_TRUE(SendMessageW(g_recentCombo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(CString(text), g_recentAddresses[i]);
        EXPECT_EQ(item.iImage, expectedImages[i]) << i;
    }
    // no document open: nothing is selected
    EXPECT_EQ(SendMessageW(g_recentCombo, CB_GETCURSEL, 0, 0), CB_ERR);
    g_recentAddresses.RemoveAll();
    w.frame->RefreshRecentLists();
    EXPECT_EQ(SendMessageW(g_recentCombo, CB_GETCOUNT, 0, 0), 0);
}

TEST(MainCoolBar, RecentComboDrawsItsFieldAndChevronInTheThemeColours)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(g_recentInnerCombo, nullptr);
    ::RedrawWindow(g_recentInnerCombo, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpMessages(10);
    RECT rc;
    ::GetClientRect(g_recentInnerCombo, &rc);
    const int x = rc.right - ScaleByDpi(18), y = rc.top + ScaleByDpi(10);
    HDC dc = ::GetDC(g_recentInnerCombo);
    // the chevron's lowest point, two pixels thick, and the field above it
    EXPECT_EQ(::GetPixel(dc, x + 7, y + 7), ThemeColors.clrText);
    EXPECT_EQ(::GetPixel(dc, x + 7, y + 8), ThemeColors.clrText);
    EXPECT_EQ(::GetPixel(dc, x + 7, y + 2), ThemeColors.clrWindowBack);
    ::ReleaseDC(g_recentInnerCombo, dc);
}

TEST(MainCoolBar, TheComboFollowsTheActiveDocumentsAddress)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(g_recentCombo, nullptr);
    auto* pTemplate = new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CAddressDoc), RUNTIME_CLASS(CMDIChildWnd),
                                            RUNTIME_CLASS(CAddressView));
    w.app.AddDocTemplate(pTemplate);
    const CString listed = CString(TestTempDir().c_str());
    const CString other = listed + u"\\elsewhere";
    ::CreateDirectoryW(other, nullptr);
    g_recentAddresses.RemoveAll();
    g_recentAddresses.Add(listed);
    g_recentAddresses.Add(u"C:\\nowhere\\gone.ico");
    w.frame->RefreshRecentLists();

    CAddressView::s_kind = IMainFrameView::kBrowser;
    auto* browser = static_cast<CAddressDoc*>(pTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(browser, nullptr);
    PumpMessages(5);
    // a browser showing a listed folder selects its entry
    browser->Show(listed);
    w.frame->UpdateAddressCombo(FALSE);
    EXPECT_EQ(::SendMessageW(g_recentCombo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(g_recentComboTemporaryItem);
    // a folder the list lacks stands at the top with the browser picture while it is shown
    browser->Show(other);
    w.frame->UpdateAddressCombo(FALSE);
    std::vector<ComboRow> rows = ComboRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, u16(other.GetString()));
    EXPECT_EQ(rows[0].image, CMainFrame::kTemporaryAddressPicture);
    EXPECT_EQ(::SendMessageW(g_recentCombo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(g_recentComboTemporaryItem);
    // picking a row below it opens that row's entry of the list; the top row opens nothing
    HWND inner = reinterpret_cast<HWND>(::SendMessageW(g_recentCombo, CBEM_GETCOMBOCONTROL, 0, 0));
    auto pick = [&](int row) {
        ::SendMessageW(g_recentCombo, CB_SETCURSEL, row, 0);
        ::SendMessageW(g_recentCombo, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(inner), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(inner));
    };
    w.app.m_opened.clear();
    pick(1);
    pick(0);
    EXPECT_EQ(w.app.m_opened, std::vector<u16>{u16(listed.GetString())});
    // the same address again changes nothing; another one takes the temporary row away
    w.frame->UpdateAddressCombo(FALSE);
    EXPECT_EQ(ComboRows().size(), 3u);
    browser->Show(listed);
    w.frame->UpdateAddressCombo(FALSE);
    EXPECT_EQ(ComboRows().size(), 2u);
    EXPECT_FALSE(g_recentComboTemporaryItem);
    EXPECT_EQ(::SendMessageW(g_recentCombo, CB_GETCURSEL, 0, 0), 0);
    // the browser's "@" is never shown
    browser->Show(u"@");
    w.frame->UpdateAddressCombo(FALSE);
    EXPECT_EQ(ComboRows().size(), 2u);
    EXPECT_EQ(::SendMessageW(g_recentCombo, CB_GETCURSEL, 0, 0), CB_ERR);

    // a document that is no browser: its download address when it has one, else its path; an
    // address the list lacks selects nothing and adds no row
    CAddressView::s_kind = IMainFrameView::kIconEditor;
    auto* editor = static_cast<CAddressDoc*>(pTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(editor, nullptr);
    PumpMessages(5);
    CMDIChildWnd* editorFrame = w.frame->MDIGetActive();
    ASSERT_NE(editorFrame, nullptr);
    editor->Show(other);
    w.frame->UpdateAddressCombo(FALSE);
    EXPECT_EQ(ComboRows().size(), 2u);
    EXPECT_EQ(::SendMessageW(g_recentCombo, CB_GETCURSEL, 0, 0), CB_ERR);
    SetFrameAddress(editorFrame->m_hWnd, u"C:\\nowhere\\gone.ico");
    w.frame->UpdateAddressCombo(FALSE);
    EXPECT_EQ(::SendMessageW(g_recentCombo, CB_GETCURSEL, 0, 0), 1);
    SetFrameAddress(editorFrame->m_hWnd, u"");
    w.app.CloseAllDocuments(FALSE);
    PumpMessages(5);
    g_recentAddresses.RemoveAll();
    w.frame->RefreshRecentLists();
}

namespace {

// The customise dialog of the main toolbar, once it shows: screenshot, then closed.
struct CustomiseDialogShot {
    static inline BOOL s_seen = FALSE;
    static inline int s_available = -1;
    static BOOL CALLBACK FindDialog(HWND window, LPARAM found)
    {
        WCHAR cls[16] = {};
        ::GetClassNameW(window, cls, 16);
        if (u16(cls) != u"#32770" || !::IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND dialog = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) return;
        if (!s_seen) {
            s_seen = TRUE;
            ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            RECT rc;
            ::GetWindowRect(dialog, &rc);
            SaveScreenScreenshot(rc, "main_toolbar_customise_dialog");
            // the list of buttons that can be added: those of the table not on the toolbar, and
            // the separator the dialog always offers
            for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                WCHAR childClass[16] = {};
                ::GetClassNameW(child, childClass, 16);
                if (u16(childClass) == u"ListBox") {
                    s_available = static_cast<int>(::SendMessageW(child, LB_GETCOUNT, 0, 0));
                    break;
                }
            }
        }
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
};

}  // namespace

TEST(MainCoolBar, ScreenshotsOfTheLabelModesAndTheCustomiseDialog)
{
    const int savedMode = AppSettings.coolBarText;
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(g_mainToolbar, nullptr);
    static const char* const kShots[] = {"mainwindow_coolbar_no_labels", "mainwindow_coolbar_all_labels",
                                         "mainwindow_coolbar_selective_labels"};
    for (int mode = 0; mode < 3; ++mode) {
        w.frame->SendMessage(WM_COMMAND, ID_TOOLBAR_NO_LABELS + mode);
        EXPECT_EQ(AppSettings.coolBarText, mode);
        w.frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages(50);
        RECT rc;
        w.frame->GetWindowRect(&rc);
        rc.bottom = rc.top + 220;
        SaveScreenScreenshot(rc, kShots[mode]);
    }
    // the customise dialog, opened by the bars' menu command
    w.frame->SendMessage(WM_COMMAND, ID_TOOLBAR_NO_LABELS + 1);
    const int onToolbar = static_cast<int>(::SendMessageW(g_mainToolbar, TB_BUTTONCOUNT, 0, 0));
    int buttonsOnToolbar = 0;
    for (int i = 0; i < onToolbar; ++i) {
        TBBUTTON b{};
        ::SendMessageW(g_mainToolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
        if (!(b.fsStyle & BTNS_SEP)) ++buttonsOnToolbar;
    }
    CustomiseDialogShot::s_seen = FALSE;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 150, CustomiseDialogShot::Tick);
    w.frame->SendMessage(WM_COMMAND, ID_TOOLBAR_CUSTOMIZE);
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(CustomiseDialogShot::s_seen);
    // every one of the 28 buttons of the table that the toolbar does not show can be added
    EXPECT_GE(CustomiseDialogShot::s_available, 28 - buttonsOnToolbar);
    EXPECT_EQ(::SendMessageW(g_mainToolbar, TB_BUTTONCOUNT, 0, 0), onToolbar);
    AppSettings.coolBarText = savedMode;
}

TEST(MainCoolBar, RowBreaksFillEachRowAndLeaveOutTheSeparatorWhereARowEnds)
{
    const MainToolbarSlot b = {30, false}, wide = {70, false}, s = {8, true};
    const struct {
        const char* name;
        std::vector<MainToolbarSlot> slots;
        int width;
        std::vector<int> ends;
    } cases[] = {
        {"all on one row", {b, b, s, b}, 100, {}},
        {"exactly the width", {b, b, b}, 90, {}},
        {"a button past the width starts a row", {b, b, b, b}, 100, {2}},
        {"a separator past the width ends the row", {b, b, b, s, b}, 95, {2}},
        {"a separator before the break is left out", {b, b, s, b, b}, 75, {1}},
        {"several rows", {b, b, b, b, b, b, b}, 65, {1, 3, 5}},
        {"a button wider than the width stands alone", {b, wide, b}, 50, {0, 1}},
        {"nothing to lay", {}, 100, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(MainToolbarRowBreaks(c.slots, c.width), c.ends) << c.name;
}

TEST(MainCoolBar, EveryBandKeepsItsBarAndTheRowsFollowTheWidth)
{
    // The main window opens narrow and is then widened (as a start restores a small normal
    // placement and then maximises): the toolbar needs fewer rows, and each bar below it must
    // move up with its band instead of staying below the cool bar's edge.
    const int savedMode = AppSettings.coolBarText;
    AppSettings.coolBarText = 2;
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(g_mainToolbar, nullptr);
    ASSERT_NE(g_recentCombo, nullptr);
    // the rows of shown buttons; a row's `gap` is the width of the separator left out where the
    // row before it ended (0 when none was)
    struct Row {
        std::vector<RECT> items;
        int gap = 0;
    };
    auto rows = [] {
        std::vector<Row> rows;
        const int count = static_cast<int>(::SendMessageW(g_mainToolbar, TB_BUTTONCOUNT, 0, 0));
        int separatorWidth = 8, leftOut = 0;
        for (int i = 0; i < count; ++i) {
            TBBUTTON button{};
            ::SendMessageW(g_mainToolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
            RECT item{};
            if (button.fsState & TBSTATE_HIDDEN) {
                leftOut = separatorWidth;
                continue;
            }
            if (!::SendMessageW(g_mainToolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item))) continue;
            if (button.fsStyle & BTNS_SEP) separatorWidth = item.right - item.left;
            if (rows.empty() || item.top != rows.back().items.back().top) {
                rows.emplace_back();
                rows.back().gap = leftOut;
            }
            leftOut = 0;
            rows.back().items.push_back(item);
        }
        return rows;
    };
    const struct { int width; const char* shot; } widths[] = {
        {640, "mainwindow_coolbar_640"}, {1250, "mainwindow_coolbar_1250"}, {900, "mainwindow_coolbar_900"}};
    size_t rowsBefore = 0;
    for (const auto& c : widths) {
        w.frame->SetWindowPos(nullptr, 0, 0, c.width, 700, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        PumpMessages(80);
        // no button past the toolbar's right edge, and no row that could have taken the first
        // button of the next one
        RECT toolbar;
        ::GetClientRect(g_mainToolbar, &toolbar);
        const auto laid = rows();
        ASSERT_FALSE(laid.empty()) << c.width;
        for (size_t r = 0; r < laid.size(); ++r) {
            EXPECT_LE(laid[r].items.back().right, toolbar.right) << c.width << " row " << r;
            if (r + 1 < laid.size()) {
                const RECT& next = laid[r + 1].items.front();
                EXPECT_GT(laid[r].items.back().right + laid[r + 1].gap + (next.right - next.left), toolbar.right)
                    << c.width << " row " << r;
            }
        }
        if (c.width == 1250) {
            EXPECT_LT(laid.size(), rowsBefore);
        }
        rowsBefore = laid.size();
        // each band's bar inside its band, and the bars inside the cool bar
        RECT bar;
        ::GetClientRect(g_mainRebar, &bar);
        const int bands = static_cast<int>(::SendMessageW(g_mainRebar, RB_GETBANDCOUNT, 0, 0));
        for (int i = 0; i < bands; ++i) {
            REBARBANDINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = RBBIM_CHILD | RBBIM_ID;
            ::SendMessageW(g_mainRebar, RB_GETBANDINFOW, i, reinterpret_cast<LPARAM>(&info));
            RECT band{}, child{};
            ::SendMessageW(g_mainRebar, RB_GETRECT, i, reinterpret_cast<LPARAM>(&band));
            ::GetWindowRect(info.hwndChild, &child);
            ::MapWindowPoints(nullptr, g_mainRebar, reinterpret_cast<POINT*>(&child), 2);
            EXPECT_GE(child.top, band.top) << c.width << " band " << info.wID;
            EXPECT_LE(child.bottom, band.bottom) << c.width << " band " << info.wID;
            EXPECT_LE(child.bottom, bar.bottom) << c.width << " band " << info.wID;
        }
        RECT rc;
        w.frame->GetWindowRect(&rc);
        rc.bottom = rc.top + 260;
        SaveScreenScreenshot(rc, c.shot);
    }
    AppSettings.coolBarText = savedMode;
}
