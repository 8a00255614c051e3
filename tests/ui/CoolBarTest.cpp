// The cool bar: its background and separator colours, its layout sizes, a frame that lays out
// its bars again when the bar's height changes, band creation that fails, and the update of
// the band controls through the frame's command handlers.
#include "tests/ui/DialogTestSupport.h"
#include "fx/fx.h"
#include "globals/AppGlobals.h"
#include "ui/CoolBar.h"
#include <memory>
#include <vector>

static void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

const UINT ID_COOL_DISABLED = 28601;   // its update handler disables it
const UINT ID_COOL_HANDLED = 28602;    // a command handler only
const UINT ID_COOL_ORPHAN = 28603;     // nobody handles it
const UINT ID_COOL_COMBO = 28604;

// What one band holds: a push button or a drop-down list of a minimum width.
struct BandSpec {
    UINT id;
    int cxMin;
    bool combo;
};

class CTestCoolBar : public CCoolBar {
public:
    std::vector<BandSpec> bands;
    bool failBands = false;
    std::vector<std::unique_ptr<CWnd>> controls;

protected:
    int CreateRebarBands() override
    {
        if (failBands) return -1;
        for (const BandSpec& b : bands) {
            HWND hWndChild = nullptr;
            if (b.combo) {
                auto combo = std::make_unique<CComboBox>();
                if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, b.cxMin, 200), this, b.id))
                    return -1;
                combo->AddString(u"Z:\\icons\\sample.ico");
                combo->SetCurSel(0);
                hWndChild = combo->m_hWnd;
                controls.push_back(std::move(combo));
            } else {
                auto button = std::make_unique<CButton>();
                if (!button->Create(u"Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, b.cxMin, 24), this, b.id))
                    return -1;
                hWndChild = button->m_hWnd;
                controls.push_back(std::move(button));
            }
            REBARBANDINFOW rbbi = {};
            rbbi.cbSize = sizeof rbbi;
            rbbi.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE | RBBIM_SIZE | RBBIM_ID;
            rbbi.fStyle = RBBS_NOGRIPPER | RBBS_CHILDEDGE;
            rbbi.hwndChild = hWndChild;
            rbbi.cxMinChild = b.cxMin;
            rbbi.cyMinChild = 24;
            rbbi.cx = b.cxMin + 8;
            rbbi.wID = b.id;
            if (!SendMessage(RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&rbbi))) return -1;
        }
        return 0;
    }
};

class CCoolFrame : public CFrameWnd {
public:
    int handled = 0;
protected:
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnHandled() { ++handled; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCoolFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(ID_COOL_DISABLED, OnUpdateDisabled)
    ON_COMMAND(ID_COOL_HANDLED, OnHandled)
END_MESSAGE_MAP()

// The light or the dark colour scheme for one test; light again afterwards.
struct ThemeScope {
    explicit ThemeScope(bool dark)
    {
        g_darkMode = dark;
        if (dark)
            SetDarkThemeColors();
        else
            SetLightThemeColors();
    }
    ~ThemeScope()
    {
        g_darkMode = FALSE;
        SetLightThemeColors();
    }
};

// A frame with a cool bar and a client window, shown.
struct CoolFixture {
    CCoolFrame* pFrame = new CCoolFrame;
    CTestCoolBar bar;
    CWnd client;

    BOOL Make(std::vector<BandSpec> bands, int width = 640, int height = 300, DWORD extraStyle = 0)
    {
        bar.bands = std::move(bands);
        if (!pFrame->Create(nullptr, u"Cool bar", WS_OVERLAPPEDWINDOW, CRect(30, 30, 30 + width, 30 + height))) return FALSE;
        DWORD style = WS_VISIBLE | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_BANDBORDERS | RBS_VARHEIGHT | extraStyle;
        if (!bar.Create(pFrame, style)) return FALSE;
        if (!client.Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 1, 1), pFrame, AFX_IDW_PANE_FIRST))
            return FALSE;
        pFrame->ShowWindow(SW_SHOWNOACTIVATE);
        pFrame->RecalcLayout();
        PumpMessages();
        return TRUE;
    }
    ~CoolFixture()
    {
        if (pFrame->m_hWnd)
            pFrame->DestroyWindow();
        else
            delete pFrame;
    }
    CRect ClientRectInFrame() const
    {
        CRect rc;
        client.GetWindowRect(&rc);
        pFrame->ScreenToClient(&rc);
        return rc;
    }
};

// The bar's pixels (0x00RRGGBB; the bar's own painting, without the band controls).
struct BarPixels {
    int width = 0, height = 0;
    std::vector<DWORD> px;
    DWORD At(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

BarPixels CaptureBar(CCoolBar& bar)
{
    BarPixels p;
    EXPECT_TRUE(CaptureWindowPixels(bar.m_hWnd, p.width, p.height, p.px));
    return p;
}

// COLORREF (0x00BBGGRR) of a grey or any colour as captured pixels hold it (0x00RRGGBB).
DWORD AsPixel(COLORREF clr)
{
    return (GetRValue(clr) << 16) | (GetGValue(clr) << 8) | GetBValue(clr);
}

const std::vector<BandSpec> kTwoBands = {{ID_COOL_HANDLED, 260, false}, {ID_COOL_COMBO, 260, true}};

}  // namespace

TEST(CoolBar, ABarWithoutBandsIsAPlainCoolBarArea)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ThemeScope theme(dark);
        CoolFixture f;
        // without bands the rebar has no height of its own: it keeps the one given here
        ASSERT_TRUE(f.Make({}, 400, 200, CCS_NORESIZE));
        f.bar.SetWindowPos(nullptr, 0, 0, 10, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        f.pFrame->RecalcLayout();
        BarPixels p = CaptureBar(f.bar);
        CRect rcFrame;
        f.pFrame->GetClientRect(&rcFrame);
        ASSERT_EQ(p.width, rcFrame.Width());
        ASSERT_EQ(p.height, 30);
        const DWORD back = AsPixel(dark ? 0x343434 : 0xF3F3F3);
        int others = 0;
        for (DWORD v : p.px) others += v != back;
        EXPECT_EQ(others, 0);
        EXPECT_EQ(f.ClientRectInFrame().top, 30);
    }
}

TEST(CoolBar, EveryBandHasASeparatorLineUnderItInTheSchemesColour)
{
    struct Case {
        bool dark;
        int frameWidth;   // 350 wraps the second band to a row of its own
        COLORREF back, line;
    } cases[] = {
        {false, 640, 0xF3F3F3, 0xD8D8D8},
        {true, 640, 0x343434, 0x111111},
        {false, 350, 0xF3F3F3, 0xD8D8D8},
    };
    EXPECT_EQ(CCoolBar::SeparatorColor(0xF3F3F3, FALSE), 0xD8D8D8u);
    EXPECT_EQ(CCoolBar::SeparatorColor(0x343434, TRUE), 0x111111u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.dark ? "dark " : "light ") << c.frameWidth);
        ThemeScope theme(c.dark);
        CoolFixture f;
        ASSERT_TRUE(f.Make(kTwoBands, c.frameWidth));
        BarPixels p = CaptureBar(f.bar);
        ASSERT_GT(p.height, 2);
        std::vector<int> lineRows;
        for (int i = 0; i < 2; ++i) {
            RECT r = {}, b = {};
            ASSERT_TRUE(f.bar.SendMessage(RB_GETRECT, i, reinterpret_cast<LPARAM>(&r)));
            f.bar.SendMessage(RB_GETBANDBORDERS, i, reinterpret_cast<LPARAM>(&b));
            const int y = std::min<int>(r.bottom + b.bottom, p.height) - 1;
            const int x0 = std::max<int>(0, r.left - b.left), x1 = std::min<int>(p.width, r.right + b.right);
            ASSERT_LT(x0, x1);
            int wrong = 0;
            for (int x = x0; x < x1; ++x) wrong += p.At(x, y) != AsPixel(c.line);
            EXPECT_EQ(wrong, 0) << "band " << i << " row " << y;
            EXPECT_EQ(p.At((x0 + x1) / 2, y - 1), AsPixel(c.back));
            lineRows.push_back(y);
        }
        EXPECT_EQ(p.At(0, 0), AsPixel(c.back));
        // bands side by side share the bar's last row; a wrapped band's line is lower than the first's
        if (c.frameWidth == 640) {
            EXPECT_EQ(lineRows[0], p.height - 1);
            EXPECT_EQ(lineRows[1], p.height - 1);
        } else {
            EXPECT_LT(lineRows[0], lineRows[1]);
            EXPECT_EQ(lineRows[1], p.height - 1);
        }
    }
}

TEST(CoolBar, AHeightChangeLaysOutTheFrameAgainAndRaisesTheLayoutFlag)
{
    CoolFixture f;
    ASSERT_TRUE(f.Make(kTwoBands, 640));
    CRect rcBar;
    f.bar.GetWindowRect(&rcBar);
    const int oneRow = rcBar.Height();
    ASSERT_GT(oneRow, 0);
    EXPECT_EQ(f.ClientRectInFrame().top, oneRow);

    struct Step {
        int frameWidth;
        bool heightChanges;   // and the bands take more than one row
    } steps[] = {
        {600, false},   // narrower, but both bands still fit: nobody is told
        {350, true},    // the second band wraps: the bar grows
        {640, true},    // wide again: back to one row
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.frameWidth);
        g_desktopLayoutChanged = FALSE;
        f.pFrame->SetWindowPos(nullptr, 0, 0, step.frameWidth, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();
        EXPECT_EQ(g_desktopLayoutChanged != FALSE, step.heightChanges);
        f.bar.GetWindowRect(&rcBar);
        if (step.frameWidth < 400) {
            EXPECT_GT(rcBar.Height(), oneRow);
        } else {
            EXPECT_EQ(rcBar.Height(), oneRow);
        }
        // the frame has laid out its client window under the bar's new height
        CRect rcFrame;
        f.pFrame->GetClientRect(&rcFrame);
        EXPECT_EQ(f.ClientRectInFrame(), CRect(0, rcBar.Height(), rcFrame.right, rcFrame.bottom));
    }
    g_desktopLayoutChanged = FALSE;
}

LRESULT CALLBACK CountSizes(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == WM_SIZE) ++*reinterpret_cast<int*>(data);
    return DefSubclassProc(window, message, wParam, lParam);
}

// Height changes in a row (bands added, the window shown and sized) lay the frame out once, after
// the messages before, from its client area as it is then.
TEST(CoolBar, HeightChangesInARowLayTheFrameOutOnce)
{
    CoolFixture f;
    ASSERT_TRUE(f.Make(kTwoBands, 640));
    int sizes = 0;
    ASSERT_TRUE(::SetWindowSubclass(f.pFrame->m_hWnd, CountSizes, 1, reinterpret_cast<DWORD_PTR>(&sizes)));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        sizes = 0;
        g_desktopLayoutChanged = FALSE;
        NMHDR change = {f.bar.m_hWnd, static_cast<UINT_PTR>(f.bar.GetDlgCtrlID()), RBN_HEIGHTCHANGE};
        for (int i = 0; i < 3; ++i) f.pFrame->SendMessage(WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
        EXPECT_TRUE(g_desktopLayoutChanged);
        EXPECT_EQ(sizes, 0) << "laid out before the messages before it";
        // the client window was moved away meanwhile: the one layout puts it back under the bar
        f.client.SetWindowPos(nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();
        EXPECT_EQ(sizes, 1);
        CRect rcBar, rcFrame;
        f.bar.GetWindowRect(&rcBar);
        f.pFrame->GetClientRect(&rcFrame);
        EXPECT_EQ(f.ClientRectInFrame(), CRect(0, rcBar.Height(), rcFrame.right, rcFrame.bottom));
    }
    ::RemoveWindowSubclass(f.pFrame->m_hWnd, CountSizes, 1);
    g_desktopLayoutChanged = FALSE;
}

TEST(CoolBar, BandCreationThatFailsMakesTheWindowCreationFail)
{
    CoolFixture f;
    f.bar.failBands = true;
    EXPECT_FALSE(f.Make(kTwoBands));
    EXPECT_EQ(f.bar.m_hWnd, nullptr);
    ASSERT_NE(f.pFrame->m_hWnd, nullptr);
    EXPECT_EQ(::FindWindowExW(f.pFrame->m_hWnd, nullptr, REBARCLASSNAMEW, nullptr), nullptr);
    // and a bar without a parent is never made
    CTestCoolBar orphan;
    EXPECT_FALSE(orphan.Create(nullptr));
}

TEST(CoolBar, LayoutSizesAreTheWindowsSizeStretchedAlongTheEdge)
{
    CoolFixture f;
    ASSERT_TRUE(f.Make(kTwoBands, 500));
    CRect rc;
    f.bar.GetWindowRect(&rc);
    const LONG w = rc.Width(), h = rc.Height();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    struct Case {
        DWORD mode;
        LONG cx, cy;
    } cases[] = {
        {0, w, h},
        {LM_HORZ, w, h},
        {LM_HORZ | LM_HORZDOCK | LM_STRETCH, 32767, h},
        {LM_STRETCH, w, 32767},
        {LM_VERTDOCK | LM_STRETCH | LM_COMMIT, w, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CSize fixed = f.bar.CalcFixedLayout((c.mode & LM_STRETCH) != 0, (c.mode & LM_HORZ) != 0);
        EXPECT_EQ(fixed.cx, c.cx);
        EXPECT_EQ(fixed.cy, c.cy);
        EXPECT_TRUE(f.bar.CalcDynamicLayout(-1, c.mode) == fixed);
    }
}

TEST(CoolBar, TheIdleUpdateEnablesTheBandControlsFromTheFramesHandlers)
{
    CoolFixture f;
    ASSERT_TRUE(f.Make({{ID_COOL_DISABLED, 90, false}, {ID_COOL_HANDLED, 90, false}, {ID_COOL_ORPHAN, 90, false},
                        {ID_COOL_COMBO, 160, true}}));
    f.bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(f.bar.controls[0]->IsWindowEnabled());
    EXPECT_TRUE(f.bar.controls[1]->IsWindowEnabled());
    EXPECT_FALSE(f.bar.controls[2]->IsWindowEnabled());
    EXPECT_TRUE(f.bar.controls[3]->IsWindowEnabled());   // a list is no command button

    // without the disable flag a button nobody handles keeps its state
    f.bar.controls[2]->EnableWindow(TRUE);
    f.bar.SendMessage(WM_IDLEUPDATECMDUI, FALSE);
    EXPECT_TRUE(f.bar.controls[2]->IsWindowEnabled());
    EXPECT_FALSE(f.bar.controls[0]->IsWindowEnabled());

    // a click on a band button reaches the frame's command handler
    f.bar.controls[1]->SendMessage(BM_CLICK);
    PumpMessages();
    EXPECT_EQ(f.pFrame->handled, 1);
}

TEST(CoolBar, ScreenshotOfAFrameWithTwoBands)
{
    PrepareDialogLook();
    CoolFixture f;
    ASSERT_TRUE(f.Make(kTwoBands, 640, 240));
    for (auto& control : f.bar.controls) control->SetFont(CFont::FromHandle(g_uiFont09));
    EXPECT_TRUE(SaveDialogScreenshot(f.pFrame->m_hWnd, "coolbar_frame"));
}
