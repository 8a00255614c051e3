// The mouse on the colour bar: marker boxes, grid items with both buttons, slider knobs dragged
// with and without Shift in both slider models, drags that lose the capture or the button, the
// value boxes, palette entries edited through the background, swatch double clicks and the
// context menus of empty space.
#include "tests/support/PumpUntil.h"
#include "tests/colors/ColorBarTestSupport.h"
#include "colors/ColorBarInput.h"
#include "common/DisplayScale.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"
#include "fx/Resource.h"

namespace {

struct BarWindow {
    CFrameWnd* frame = new CFrameWnd;
    std::unique_ptr<CToolBarColors> bar;
    BOOL Make()
    {
        if (!frame->Create(nullptr, u"Colour bar", WS_OVERLAPPEDWINDOW, CRect(20, 20, 260, 420))) return FALSE;
        AfxGetApp()->m_pMainWnd = frame;
        bar = std::make_unique<CToolBarColors>();
        if (!bar->Create(frame)) return FALSE;
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        PumpMessages(20);
        return TRUE;
    }
    ~BarWindow()
    {
        SetColorBarInputHooks(nullptr);
        // The bar was created on the frame, so it has to go before the frame's window is
        // destroyed.
        bar.reset();
        if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
        if (frame->m_hWnd) frame->DestroyWindow();
    }
    void Send(UINT message, POINT pt, WPARAM flags = 0)
    {
        bar->SendMessage(message, flags, MAKELPARAM(pt.x, pt.y));
    }
    void Post(UINT message, POINT pt, WPARAM flags = 0)
    {
        bar->PostMessage(message, flags, MAKELPARAM(pt.x, pt.y));
    }
};

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

POINT CellCentre(const ColorBarLayout& l, int item)
{
    // Items run row by row, 16 to a row: item 20 is column 4 of row 1, so its centre lies four and
    // a half cells from the left and one and a half from the top.
    return {l.left + l.cell * (item % 16) + l.cell / 2, l.top + l.cell * (item / 16) + l.cell / 2};
}

// A point on slider row r (0 the opacity slider), x from the grid's left edge.
POINT SliderPoint(const ColorBarLayout& l, int row, int dx)
{
    // In these tests a dx of 10 hits the knob of a slider at 0, 80 the track to its right and 130
    // the value box. All three are unscaled and go through ScaleByDpi here.
    const int tops[4] = {l.y0, l.y1, l.y2, l.y3};
    return {l.left + ScaleByDpi(dx), tops[row] + ScaleByDpi(7)};
}

// Nobody holds a real button while the tests run. With this answer to every poll, a drag has to
// end through the queued button-up.
BOOL ButtonHeld() { return TRUE; }

int g_typedValue = 0;
BOOL AnswerValue(HWND, LPCWSTR, int& value)
{
    // Stands for a user who types g_typedValue and confirms. The range check is left to the bar,
    // so out-of-range numbers are passed on as they are.
    value = g_typedValue;
    return TRUE;
}

class CountingView : public FakeIconView {
public:
    using FakeIconView::FakeIconView;
    // Counting the calls lets a test tell an entry that changed from one that was set to the value
    // it already had.
    void OnColorBarPaletteChanged(BOOL) override { ++changes; }
    int changes = 0;
};

}  // namespace

TEST(ColorBarInput, TheTransparentBoxInMode8MakesAMarkerForeground)
{
    // Declared before the window, so the bar is created with the test's folder in place and is
    // destroyed before that folder is reset.
    ColorBarEnv env(u"input-marker");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    w.bar->SetColorMode(8, MakeTestPalette());
    const ColorBarLayout l = w.bar->GetLayout();
    w.Send(WM_LBUTTONDOWN, Centre(l.ToolRect(kToolTransparentBox)), MK_LBUTTON);
    // A marker is no palette item: it has the item number 0xFFFF and a draw value of its own, and
    // the sliders are disabled because there is no colour to edit.
    EXPECT_EQ(w.bar->m_nFgItem, 0xFFFF);
    EXPECT_EQ(w.bar->m_fgDraw, 0xF1000000u);
    EXPECT_FALSE(w.bar->m_bSlidersEnabled);
    EXPECT_EQ(w.bar->m_nReadoutKind, 3);
    // a marker leaves the sliders inert
    w.Send(WM_LBUTTONDOWN, SliderPoint(l, 1, 10), MK_LBUTTON);
    EXPECT_EQ(w.bar->m_nFgItem, 0xFFFF);

    // a grid item with the right button becomes the edited background
    w.Send(WM_RBUTTONDOWN, CellCentre(l, 5), MK_RBUTTON);
    // The right button picks for the background and also makes it the edited colour (m_nSelColor
    // 1). The draw value is the item number with 0x01000000 set, so item 5 gives 0x01000005.
    EXPECT_EQ(w.bar->m_nBkItem, 5);
    EXPECT_EQ(w.bar->m_nSelColor, 1);
    EXPECT_EQ(w.bar->m_bkDraw, 0x01000005u);
    EXPECT_EQ(w.bar->m_n8bppBk, 5);
    EXPECT_TRUE(w.bar->m_bSlidersEnabled);
    EXPECT_EQ(w.bar->m_nReadoutKind, 2);
}

TEST(ColorBarInput, KnobDragsStepByModelAndShift)
{
    ColorBarEnv env(u"input-drag");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    SetColorBarInputHooks(nullptr);
    ColorBarInputHooks hooks;
    hooks.isLeftButtonDown = ButtonHeld;
    SetColorBarInputHooks(&hooks);
    // Each case drags the first slider from 0 by dx. 20 gives 52 (13 steps of 4) or, with Shift,
    // 64 (one step); as a hue it gives 78 (13 steps of 6) or 72 (two steps of 36). Drags past
    // either end stop at the maximum or at 0, and Control doesn't coarsen the step.
    const struct {
        int model;
        int dx;
        WPARAM keys;
        int expected;
    } cases[] = {
        {0, 20, 0, 52},           // fine steps of 4
        {0, 20, MK_SHIFT, 64},    // Shift: steps of 64
        {0, 93, MK_SHIFT, 255},   // the end is the maximum, not 256
        {0, 200, MK_CONTROL, 255},
        {1, 20, 0, 78},           // hue: steps of 6
        {1, 20, MK_SHIFT, 72},    // and 36
        {1, -30, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " dx " << c.dx << " keys " << c.keys);
        w.bar->m_nSliderModel = c.model;
        // Writing the model field directly leaves the maxima as they were, so they are set by
        // hand: 360 for the hue and 100 for the other two sliders, or 255 for all three in model
        // 0.
        w.bar->m_sliderMax[0] = c.model ? 360 : 255;
        w.bar->m_sliderMax[1] = w.bar->m_sliderMax[2] = c.model ? 100 : 255;
        w.bar->SetForegroundColor(0x000000, 255);
        const ColorBarLayout l = w.bar->GetLayout();
        // The press below finds the knob only when the slider stands at 0, which black gives in
        // both models.
        ASSERT_EQ(w.bar->m_sliderValue[0], 0);
        const POINT press = SliderPoint(l, 1, 10);
        // Move and button-up are queued before the press, because the press doesn't return until
        // the drag is over. Posted after it, they would come too late to move the knob or end the
        // drag.
        w.Post(WM_MOUSEMOVE, {press.x + ScaleByDpi(c.dx), press.y}, MK_LBUTTON | c.keys);
        w.Post(WM_LBUTTONUP, {press.x + ScaleByDpi(c.dx), press.y});
        w.Send(WM_LBUTTONDOWN, press, MK_LBUTTON);
        EXPECT_EQ(w.bar->m_sliderValue[0], c.expected);
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_TRUE(w.bar->m_bHoverTracking);
        // In model 0 the first slider is the red channel alone, so the draw value follows from the
        // expected number: 52 gives RGB(52, 0, 0).
        if (c.model == 0) {
            EXPECT_EQ(w.bar->m_fgDraw, static_cast<DWORD>(RGB(c.expected, 0, 0)));
        }
        EXPECT_EQ(w.bar->m_trueFgRgb, w.bar->m_fgRgb);
    }
}

namespace {
int g_polls = 0;
HWND g_thief = nullptr;
BOOL CaptureTakenAway()
{
    // The capture goes on the third poll, when the drag is already under way. The button still
    // reads as held, so the lost capture is the only sign that the drag is over.
    if (++g_polls == 3) ::SetCapture(g_thief);
    return TRUE;
}
// Answers TRUE twice and FALSE from the third poll on, with no button-up message to go with it.
BOOL ButtonLetGo() { return ++g_polls < 3; }
}  // namespace

TEST(ColorBarInput, ADragEndsWhenTheCaptureOrTheButtonIsLost)
{
    ColorBarEnv env(u"input-lost");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    g_thief = w.frame->m_hWnd;
    const struct {
        const char* name;
        BOOL (*poll)();
    } cases[] = {{"capture taken", CaptureTakenAway}, {"button released unseen", ButtonLetGo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColorBarInputHooks hooks;
        hooks.isLeftButtonDown = c.poll;
        SetColorBarInputHooks(&hooks);
        g_polls = 0;
        w.bar->SetForegroundColor(0x000000, 255);
        const ColorBarLayout l = w.bar->GetLayout();
        for (BOOL knob : {TRUE, FALSE}) {
            // Both poll functions count from here. Without the reset the count would already be
            // past 3 at the second press, so the capture would never be taken and the button would
            // read as released at once.
            g_polls = 0;
            // no button-up ever arrives; the knob press or the track's repeat must still end
            const POINT press = knob ? SliderPoint(l, 1, 10) : SliderPoint(l, 1, 80);
            const DWORD start = GetTickCount();
            w.Send(WM_LBUTTONDOWN, press, MK_LBUTTON);
            // The unsigned subtraction stays right even if the tick count wraps to 0 during the
            // press.
            EXPECT_LT(GetTickCount() - start, 30000u);   // ends; a busy machine stretches the clock
            // Three polls show that the press really entered its loop and didn't just return
            // early.
            EXPECT_GE(g_polls, 3);
            // The test can't ask for a null capture here: after CaptureTakenAway the frame holds
            // it. It is released below so that the next press starts without one.
            EXPECT_NE(::GetCapture(), w.bar->m_hWnd);
            EXPECT_TRUE(w.bar->m_bHoverTracking);
            ::ReleaseCapture();
        }
        // the track press stepped once at least, toward the press
        EXPECT_GE(w.bar->m_sliderValue[0], 1);
    }
}

TEST(ColorBarInput, ValueBoxesTakeValuesUpToTheirMaximum)
{
    ColorBarEnv env(u"input-box");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    ColorBarInputHooks hooks;
    hooks.askSliderValue = AnswerValue;
    SetColorBarInputHooks(&hooks);
    w.bar->SetForegroundColor(0x000000, 100);
    const ColorBarLayout l = w.bar->GetLayout();
    // The cases build on each other, because a refused value leaves what the case before it set.
    // 256 and -1 keep the opacity at 255, and the last 256 keeps red at 200. The opacity of 0 set
    // by the fourth case holds through both red rows.
    const struct {
        int row, typed, expectedOpacity, expectedRed;
    } cases[] = {
        {0, 255, 255, 0}, {0, 256, 255, 0}, {0, -1, 255, 0}, {0, 0, 0, 0},
        {1, 200, 0, 200}, {1, 256, 0, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " typed " << c.typed);
        g_typedValue = c.typed;
        w.Send(WM_LBUTTONDOWN, SliderPoint(l, c.row, 130), MK_LBUTTON);
        EXPECT_EQ(w.bar->m_opacityValue, c.expectedOpacity);
        EXPECT_EQ(w.bar->m_nFgOpacity, c.expectedOpacity);
        EXPECT_EQ(GetRValue(w.bar->m_fgDraw), c.expectedRed);
    }
}

TEST(ColorBarInput, EditingTheBackgroundEntryInMode4LeavesTheForeground)
{
    ColorBarEnv env(u"input-mode4");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CountingView view(4);
    w.bar->SyncWithIconView(&view);
    ASSERT_EQ(w.bar->m_nMode, 4);
    ColorBarInputHooks hooks;
    hooks.askSliderValue = AnswerValue;
    SetColorBarInputHooks(&hooks);
    const ColorBarLayout l = w.bar->GetLayout();
    // The order of the two picks matters: the right button comes last, so the background entry 9
    // is the one the sliders edit.
    w.Send(WM_LBUTTONDOWN, CellCentre(l, 3), MK_LBUTTON);
    w.Send(WM_RBUTTONDOWN, CellCentre(l, 9), MK_RBUTTON);
    // Taken after both picks, so any later difference comes from the slider edit alone.
    const DWORD fgDraw = w.bar->m_fgDraw;
    const PALETTEENTRY fgEntry = w.bar->m_palette[3];
    g_typedValue = 7;
    w.Send(WM_LBUTTONDOWN, SliderPoint(l, 1, 130), MK_LBUTTON);
    // Row 1 is the red slider, so the typed 7 goes into the red of entry 9, and entry 3 keeps its
    // own.
    EXPECT_EQ(w.bar->m_palette[9].peRed, 7);
    EXPECT_EQ(GetRValue(w.bar->m_bkDraw), 7);
    EXPECT_EQ(w.bar->m_fgDraw, fgDraw);
    EXPECT_EQ(w.bar->m_palette[3].peRed, fgEntry.peRed);
    EXPECT_EQ(view.changes, 1);
    // the same value again changes no entry
    w.Send(WM_LBUTTONDOWN, SliderPoint(l, 1, 130), MK_LBUTTON);
    EXPECT_EQ(view.changes, 1);
    // The view was declared after the window and is destroyed before it, so the bar must not keep
    // a pointer to it during its own teardown.
    w.bar->m_pIconView = nullptr;
}

namespace {
int g_menu = 0;
// Only notes the number. A real menu would wait for a choice and hold up the test.
void RecordMenu(int n, POINT) { g_menu = n; }
int g_renames = 0, g_picks = 0;
BOOL Rename(HWND, CString& name)
{
    ++g_renames;
    name = u"Renamed";
    return TRUE;
}
COLORREF Pick(HWND, COLORREF)
{
    ++g_picks;
    return RGB(1, 2, 3);
}
}  // namespace

TEST(ColorBarInput, EmptySpaceMenusAndSwatchDoubleClicks)
{
    ColorBarEnv env(u"input-menus");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    ColorBarInputHooks hooks;
    hooks.showContextMenu = RecordMenu;
    hooks.askSwatchName = Rename;
    hooks.pickColor = Pick;
    SetColorBarInputHooks(&hooks);
    const struct {
        int mode, menu;
    } menus[] = {{8, 29}, {4, 29}, {32, 28}, {24, 28}};
    for (const auto& m : menus) {
        // Cleared for each case, since modes 8 and 4 expect the same number and a menu that never
        // opened would otherwise pass on the old value.
        g_menu = 0;
        w.bar->SetColorMode(m.mode, m.mode == 8 ? MakeTestPalette() : nullptr);
        w.Send(WM_RBUTTONDOWN, {3, 3}, MK_RBUTTON);
        EXPECT_EQ(g_menu, m.menu) << "mode " << m.mode;
    }
    w.bar->SetColorMode(32, nullptr);
    const ColorBarLayout l = w.bar->GetLayout();
    // Control is read from the message flags: with it the double click renames the swatch, without
    // it the colour picker is asked.
    w.Send(WM_LBUTTONDBLCLK, CellCentre(l, 2), MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(g_renames, 1);
    EXPECT_EQ(g_picks, 0);
    EXPECT_EQ(CString(w.bar->m_swatches.GetSwatch(2)->name), CString(u"Renamed"));
    w.Send(WM_LBUTTONDBLCLK, CellCentre(l, 2), MK_LBUTTON);
    // The counters are not reset between the clicks, so 1 here means the second click asked for no
    // name.
    EXPECT_EQ(g_renames, 1);
    EXPECT_EQ(g_picks, 1);
    EXPECT_EQ(w.bar->m_swatches.GetSwatch(2)->GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(w.bar->m_nFgItem, 2);
    EXPECT_EQ(w.bar->m_fgDraw, static_cast<DWORD>(RGB(1, 2, 3)));
}

namespace {
CString g_shownHtml;
BOOL AnswerHtml(HWND, CString& text)
{
    // Keeps the text the box was offered, then answers with spaces around the digits, which the
    // bar has to accept.
    g_shownHtml = text;
    text = u" 00ff00 ";
    return TRUE;
}
void PutOnClipboard(HWND owner, const char16_t* text)
{
    // A failed ASSERT in a helper leaves only the helper, so the test itself would carry on.
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // Two bytes for each unit and the closing zero: "ff80" takes (4 + 1) * 2 = 10.
    const size_t bytes = (std::char_traits<char16_t>::length(text) + 1) * 2;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(mem), text, bytes);
    GlobalUnlock(mem);
    // Once this succeeds the system owns the memory, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
}
}  // namespace

TEST(ColorBarInput, HtmlZonesAndTheSliderModelCommandReachTheBar)
{
    ColorBarEnv env(u"input-html");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    ColorBarInputHooks hooks;
    hooks.askHtmlValue = AnswerHtml;
    SetColorBarInputHooks(&hooks);
    w.bar->SetForegroundColor(0x123456, 255);
    const ColorBarLayout l = w.bar->GetLayout();

    // the paste button takes the clipboard's text; text that is no colour changes nothing
    const struct {
        const char16_t* text;
        DWORD expected;
    } pastes[] = {{u"#ff8000", 0x000080FF}, {u"ff80", 0x000080FF}, {u"\t#0000FF\r\n", 0x00FF0000}};
    for (const auto& p : pastes) {
        PutOnClipboard(w.bar->m_hWnd, p.text);
        w.Send(WM_LBUTTONDOWN, Centre(l.ToolRect(kToolPasteHtml)), MK_LBUTTON);
        EXPECT_EQ(w.bar->m_fgDraw, p.expected) << Narrow(p.text);
    }
    // the copy button puts the six digits on the clipboard
    w.Send(WM_LBUTTONDOWN, Centre(l.ToolRect(kToolCopyHtml)), MK_LBUTTON);
    ASSERT_TRUE(OpenClipboard(w.bar->m_hWnd));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(u16(static_cast<const char16_t*>(GlobalLock(data))), u"0000FF");
    GlobalUnlock(data);
    CloseClipboard();

    // the value zone asks for a colour (posted, so it runs from the queue)
    w.Send(WM_LBUTTONDOWN, Centre(l.ToolRect(kToolHtmlValue)), MK_LBUTTON);
    EXPECT_TRUE(PumpFor("the posted request for a colour", [] { return g_shownHtml == CString(u"0000FF"); }));
    EXPECT_EQ(w.bar->m_fgDraw, 0x0000FF00u);

    // the toolbar's slider button switches the model and its maxima
    w.bar->SendMessage(WM_COMMAND, 33162, 0);
    EXPECT_EQ(w.bar->m_nSliderModel, 1);
    EXPECT_EQ(w.bar->m_sliderMax[0], 360);
    // The sliders are worked out again from the same green: hue 120 of 360 here, and 255 on the
    // second slider once the command has switched back.
    EXPECT_EQ(w.bar->m_sliderValue[0], 120);   // green's hue
    w.bar->SendMessage(WM_COMMAND, 33162, 0);
    EXPECT_EQ(w.bar->m_nSliderModel, 0);
    EXPECT_EQ(w.bar->m_sliderMax[0], 255);
    EXPECT_EQ(w.bar->m_sliderValue[1], 255);
}

TEST(ColorBarInput, HoverReadoutShowsTheItemUnderTheCursorOrTheEditedColour)
{
    ColorBarEnv env(u"input-hover");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    w.bar->SetColorMode(8, MakeTestPalette());
    w.bar->SetForegroundColor(0x01000000 | 7, -1);
    const ColorBarLayout l = w.bar->GetLayout();
    // Item 20 of the test palette is (20, 255 - 20, 20 / 2). A null point means the cursor is over
    // nothing, and the readout falls back to the edited foreground.
    const struct {
        bool over;
        POINT pt;
        int kind, item;
        COLORREF rgb;
    } cases[] = {
        {true, CellCentre(l, 20), 2, 20, RGB(20, 235, 10)},
        {true, Centre(l.ToolRect(kToolInverseBox)), 3, 0xFFFE, DRAWCOLOR_INVERSE},
        {false, {0, 0}, 2, w.bar->m_nFgItem, w.bar->m_fgRgb},
    };
    for (const auto& c : cases) {
        w.bar->UpdateHoverReadout(c.over ? &c.pt : nullptr);
        EXPECT_EQ(w.bar->m_nReadoutKind, c.kind);
        EXPECT_EQ(w.bar->m_nReadoutItem, c.item);
        EXPECT_EQ(w.bar->m_readoutRgb, c.rgb);
    }
}

TEST(ColorBarInput, CursorsOverKnobsZonesAndItems)
{
    ColorBarEnv env(u"input-cursors");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    w.bar->SetForegroundColor(0x000000, 255);
    const ColorBarLayout l = w.bar->GetLayout();
    const HINSTANCE module = AfxGetResourceHandle();
    // Loading a cursor resource again gives the same shared handle, so handles can be compared
    // with what the bar sets.
    const HCURSOR knob = LoadCursorW(module, MAKEINTRESOURCEW(5200));
    const HCURSOR zone = LoadCursorW(module, MAKEINTRESOURCEW(5199));
    const HCURSOR item = LoadCursorW(module, MAKEINTRESOURCEW(5222));
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(knob, item);
    const struct {
        const char* where;
        POINT pt;
        HCURSOR expected;
    } cases[] = {
        {"knob of the red slider at 0", SliderPoint(l, 1, 10), knob},
        {"track right of the knob", SliderPoint(l, 1, 80), zone},
        {"value box", SliderPoint(l, 1, 130), zone},
        {"swap icon", Centre(l.ToolRect(kToolSwap)), zone},
        {"grid item", CellCentre(l, 17), item},
        {"empty space", {2, 2}, LoadCursorW(nullptr, MAKEINTRESOURCEW(32512))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // WM_SETCURSOR carries no position, so the move goes first to tell the bar where the mouse
        // is.
        w.Send(WM_MOUSEMOVE, c.pt);
        ::SetCursor(nullptr);
        w.bar->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(w.bar->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor(), c.expected);
    }
}
