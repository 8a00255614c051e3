// The tooltips and status-bar prompts of the toolbar buttons: every button of every bar has its
// "prompt\ntooltip" string, and the bars show both as the pointer rests on a button.
#include "tests/support/TestProfile.h"
#include "tests/support/TestSupport.h"
#include "colors/ToolBarColors.h"
#include "fx/CommandPrompt.h"
#include "fx/FrameWnd.h"
#include "fx/StatusBar.h"
#include "shell/frame/DlgToolBar.h"
#include "shell/frame/DrawTools.h"
#include "shell/frame/MainToolBar.h"
#include "shell/frame/ToolBarEx.h"
#include "resources/librarian_ids.h"
#include <functional>
#include <string>
#include <vector>

namespace {

// One bar's label for failure messages and the ids its buttons send. The ids may still include
// separators' zeros and ids that are no commands; the test skips those, the collector does not.
struct BarButtons {
    std::string bar;
    std::vector<UINT> commands;
};

// Called by EnumResourceNamesW once for each toolbar resource; param carries the address of the
// caller's vector. A resource that cannot be found or loaded still adds an entry, with an empty
// button list.
BOOL CALLBACK CollectToolbar(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    auto* bars = reinterpret_cast<std::vector<BarButtons>*>(param);
    HRSRC found = ::FindResourceW(module, name, FX_RT_TOOLBAR);
    const WORD* data = found ? static_cast<const WORD*>(::LockResource(::LoadResource(module, found))) : nullptr;
    // Bounds the reads below whatever count the resource states: the header takes 8 bytes and
    // button i ends at byte 8 + 2 * i + 2. A 12-byte resource that claims five buttons therefore
    // yields two.
    const DWORD size = found ? ::SizeofResource(module, found) : 0;
    BarButtons bar;
    // A name may be an integer id in place of a string pointer, so it must not be read as text
    // before this check. Resource 114 is labelled "toolbar 114".
    bar.bar = IS_INTRESOURCE(name) ? "toolbar " + std::to_string(reinterpret_cast<UINT_PTR>(name)) : "toolbar";
    // version, image width, image height, count, then the buttons
    if (data && size >= 8)
        for (DWORD i = 0; i < data[3] && 8 + 2 * i + 2 <= size; ++i) bar.commands.push_back(data[4 + i]);
    bars->push_back(bar);
    // FALSE would end the enumeration after this resource.
    return TRUE;
}

// A frame with a status bar whose message pane reads "Ready", and one bar made by `make`.
struct TipsWindow {
    // Declared first, so it is constructed before the frame and the status bar and destroyed after
    // them.
    TestProfileApp profile{u"ToolbarTipsTest"};
    CFrameWnd* frame = new CFrameWnd;
    CStatusBar status;
    // Has to succeed before a bar is created, since the bars take this frame as their parent.
    BOOL Make()
    {
        if (!frame->Create(nullptr, u"Tips", WS_OVERLAPPEDWINDOW, CRect(40, 40, 1100, 400))) return FALSE;
        AfxGetApp()->m_pMainWnd = frame;
        const UINT panes[2] = {0, 0};
        if (!status.Create(frame) || !status.SetIndicators(panes, 2)) return FALSE;
        status.SetPaneText(0, u"Ready");
        frame->EnableDocking(CBRS_ALIGN_ANY);
        ReplaceFrameDockBars(frame);
        return TRUE;
    }
    // Called once the bars exist, so that the layout places them before a test asks for button
    // rectangles.
    void Show()
    {
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->UpdateWindow();
        PumpMessages(20);
    }
    ~TipsWindow()
    {
        // Cleared before the frame's window goes, so that the application does not keep pointing
        // to it during the teardown.
        if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
        if (frame->m_hWnd) frame->DestroyWindow();
    }
};

// Asks the bar for its text as its tooltip control would, by sending the notification directly, so
// no test has to wait for a tooltip to appear. The record starts zeroed: a bar that does not
// answer leaves lpszText null, which gives an empty string.
CString TooltipOf(CToolBar& bar, UINT command)
{
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = reinterpret_cast<HWND>(::SendMessageW(bar.m_hWnd, TB_GETTOOLTIPS, 0, 0));
    info.hdr.idFrom = command;
    info.hdr.code = TTN_GETDISPINFOW;
    ::SendMessageW(bar.m_hWnd, WM_NOTIFY, command, reinterpret_cast<LPARAM>(&info));
    return info.lpszText ? CString(info.lpszText) : CString();
}

}  // namespace

TEST(ToolbarTips, EveryButtonOfEveryBarHasATooltipAndAPrompt)
{
    std::vector<BarButtons> bars;
    ::EnumResourceNamesW(::GetModuleHandleW(nullptr), FX_RT_TOOLBAR, CollectToolbar, reinterpret_cast<LONG_PTR>(&bars));
    // the document windows' nine local toolbars and the Librarian's three at least
    ASSERT_GE(bars.size(), 12u);
    // The entry counts here and below are written out, so they must change together with the
    // tables.
    bars.push_back({"drawing tools", std::vector<UINT>(g_drawToolsButtons, g_drawToolsButtons + 39)});
    bars.push_back({"color bar, swatches", std::vector<UINT>(g_colorBarSwatchButtons, g_colorBarSwatchButtons + 6)});
    bars.push_back({"color bar, palette", std::vector<UINT>(g_colorBarPaletteButtons, g_colorBarPaletteButtons + 6)});
    BarButtons main{"main toolbar", {}};
    for (const TBBUTTON& b : MainToolbarButtons)
        if (!(b.fsStyle & BTNS_SEP)) main.commands.push_back(static_cast<UINT>(b.idCommand));
    bars.push_back(main);

    // Gathers every failing button, so that one run lists them all instead of stopping at the
    // first.
    std::string missing;
    for (const BarButtons& bar : bars) {
        for (UINT command : bar.commands) {
            // 0 is a separator; ids below 0x8000 are no commands (the place of a frame's combo box)
            if (command < 0x8000) continue;
            // TRUE asks for the tooltip part and FALSE for the prompt; a button lacking either is
            // listed once.
            if (LoadCommandTipPart(command, TRUE).IsEmpty() || LoadCommandTipPart(command, FALSE).IsEmpty())
                missing += bar.bar + ": " + std::to_string(command) + "\n";
        }
    }
    EXPECT_EQ(missing, "") << "buttons without a \"prompt\\ntooltip\" string";

    // the main toolbar's tooltips are its labels
    for (const TBBUTTON& b : MainToolbarButtons) {
        if (b.fsStyle & BTNS_SEP) continue;
        CString label;
        // iString serves as an offset into the label strings: 3 means string 59003.
        EXPECT_TRUE(label.LoadString(59000 + static_cast<UINT>(b.iString)) && !label.IsEmpty()) << b.idCommand;
    }
}

TEST(ToolbarTips, BarsShowTheTooltipAndThePromptOfTheButtonUnderThePointer)
{
    struct Case {
        const char* name;
        // Gives null when creation or loading fails; otherwise a pointer to one of the bars above,
        // which the test keeps owning.
        std::function<CToolBar*(CFrameWnd*)> make;
    };
    CToolBarLocalEx local;
    CDrawTools tools;
    CDlgToolBar librarian;
    const Case cases[] = {
        // a document window's local toolbar: the tooltip style comes after creation
        {"local toolbar",
         [&](CFrameWnd* f) -> CToolBar* {
             if (!local.CreateEx(f, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP) || !local.LoadToolBar(114)) return nullptr;
             local.SetBarStyle(local.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
             return &local;
         }},
        {"drawing tools",
         [&](CFrameWnd* f) -> CToolBar* {
             const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_FIXED;
             return tools.CreateBar(f, style) ? &tools : nullptr;
         }},
        {"Librarian toolbar",
         [&](CFrameWnd* f) -> CToolBar* {
             if (!librarian.Create(f, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED) ||
                 !librarian.LoadToolBar(IDR_LIBRARIAN_TOOLBAR_FOLDER))
                 return nullptr;
             librarian.SetWindowPos(nullptr, 0, 0, 400, 30, SWP_NOZORDER | SWP_NOACTIVATE);
             return &librarian;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own frame and status bar, so the pane reads "Ready" again whatever
        // the case before did.
        TipsWindow w;
        ASSERT_TRUE(w.Make());
        CToolBar* bar = c.make(w.frame);
        ASSERT_NE(bar, nullptr);
        w.Show();
        ASSERT_NE(::SendMessageW(bar->m_hWnd, TB_GETTOOLTIPS, 0, 0), 0) << "the control has a tooltip window";

        // Separators carry no tip, so the first real button is used; a bar that opens with one
        // separator gives index 1.
        int index = 0;
        while (index < bar->GetCount() && (bar->GetButtonStyle(index) & TBBS_SEPARATOR)) ++index;
        ASSERT_LT(index, bar->GetCount());
        const UINT command = bar->GetItemID(index);
        const CString tip = LoadCommandTipPart(command, TRUE);
        // Without this check, a missing string would let the next comparison pass on two empty
        // texts.
        ASSERT_FALSE(tip.IsEmpty()) << command;
        EXPECT_EQ(TooltipOf(*bar, command), tip);

        // The move is sent to the bar with the button's centre as its position; the real pointer
        // stays where it is. Sending returns only after the bar has handled it, so the pane can be
        // read at once.
        CRect rc;
        bar->GetItemRect(index, &rc);
        ::SendMessageW(bar->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
        EXPECT_EQ(w.status.GetPaneText(0), LoadCommandTipPart(command, FALSE));
        ::SendMessageW(bar->m_hWnd, WM_MOUSELEAVE, 0, 0);
        EXPECT_EQ(w.status.GetPaneText(0), CString(u"Ready")) << "the covered text comes back";

        // without the tooltip style the bar answers no text, so no tooltip shows
        bar->SetBarStyle(bar->GetBarStyle() & ~CBRS_TOOLTIPS);
        // The same request returned the tip above, so an empty answer here comes from the style
        // change.
        EXPECT_TRUE(TooltipOf(*bar, command).IsEmpty());
        // The bar object outlives this pass but its parent frame does not, so its window is
        // destroyed first.
        bar->DestroyWindow();
    }
}

TEST(ToolbarTips, APromptStaysWhenThePointerMovesOnToAnotherBar)
{
    TipsWindow w;
    ASSERT_TRUE(w.Make());
    CToolBarLocalEx local;
    CDrawTools tools;
    ASSERT_TRUE(local.CreateEx(w.frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY));
    ASSERT_TRUE(local.LoadToolBar(114));
    ASSERT_TRUE(tools.CreateBar(w.frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_FIXED));
    w.Show();
    // Moves over item 0 and returns the prompt expected for it, not the one shown. It skips no
    // separators, so both bars must begin with a button.
    auto hover = [](CToolBar& bar) {
        CRect rc;
        bar.GetItemRect(0, &rc);
        ::SendMessageW(bar.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
        return LoadCommandTipPart(bar.GetItemID(0), FALSE);
    };
    const CString localPrompt = hover(local);
    EXPECT_EQ(w.status.GetPaneText(0), localPrompt);
    const CString toolPrompt = hover(tools);
    // With equal prompts, the checks below could not tell whose text is in the pane.
    ASSERT_NE(toolPrompt, localPrompt);
    EXPECT_EQ(w.status.GetPaneText(0), toolPrompt);
    // the first bar hears that the pointer left only now
    ::SendMessageW(local.m_hWnd, WM_MOUSELEAVE, 0, 0);
    // A late leave from the first bar must not take away the prompt the second bar has put up
    // since.
    EXPECT_EQ(w.status.GetPaneText(0), toolPrompt);
    ::SendMessageW(tools.m_hWnd, WM_MOUSELEAVE, 0, 0);
    // The text that returns is the original "Ready", not the first bar's prompt, although that was
    // in the pane when the second bar replaced it.
    EXPECT_EQ(w.status.GetPaneText(0), CString(u"Ready"));
    local.DestroyWindow();
    tools.DestroyWindow();
}
