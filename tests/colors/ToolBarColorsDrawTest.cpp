// The colour bar's window in a frame: its fixed size and button toolbar (states from the main
// window's handlers, commands sent on), the hit test of the grid and the marker boxes per mode,
// the tooltips, pixels of the grid and the colour squares, and screenshots of every mode in
// the light and the dark look.
#include "tests/colors/ColorBarTestSupport.h"
#include "common/DisplayScale.h"
#include "fx/FrameWnd.h"
#include "globals/AppGlobals.h"
#include "native/NativePng.h"
#include <set>

namespace {

// Stands in for the main window and answers three toolbar commands in three ways, so that the
// button states can be told apart: load has only an update handler, save only a command handler,
// and the slider switch has both.
class CColorBarFrame : public CFrameWnd {
public:
    // Counts the save commands that reach the frame, so that the window test can tell a command
    // sent on once from one lost or delivered twice.
    int savedSwatches = 0;

protected:
    afx_msg void OnUpdateLoad(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateSliders(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnSaveSwatches() { ++savedSwatches; }
    // Empty, but its map entry matters: a button whose command has no handler is disabled on the
    // idle update, and OnUpdateSliders sets only the check mark.
    afx_msg void OnSliders() {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColorBarFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(ID_SWATCHES_LOAD, OnUpdateLoad)
    ON_UPDATE_COMMAND_UI(ID_SLIDERS_SWITCH, OnUpdateSliders)
    ON_COMMAND(ID_SWATCHES_SAVE, OnSaveSwatches)
    ON_COMMAND(ID_SLIDERS_SWITCH, OnSliders)
END_MESSAGE_MAP()

// A frame with the bar docked in it; the frame is the application's main window.
struct BarWindow {
    // Not held by a smart pointer, because an MFC frame deletes itself once its window is
    // destroyed; the destructor therefore calls DestroyWindow and no delete.
    CColorBarFrame* frame = new CColorBarFrame;
    std::unique_ptr<CToolBarColors> bar;
    // Kept out of the constructor so that a failed step can be reported through ASSERT_TRUE. The
    // order counts: the bar needs the frame's window as its parent, and the frame is already the
    // main window when the bar is created.
    BOOL Make()
    {
        if (!frame->Create(nullptr, u"Colour bar", WS_OVERLAPPEDWINDOW, CRect(20, 20, 260, 420))) return FALSE;
        AfxGetApp()->m_pMainWnd = frame;
        bar = std::make_unique<CToolBarColors>();
        if (!bar->Create(frame)) return FALSE;
        frame->RecalcLayout();
        // Shows the frame without activating it, so that a test run does not take the focus from
        // the window in use.
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->UpdateWindow();
        PumpMessages(50);
        return TRUE;
    }
    ~BarWindow()
    {
        // The bar goes first, while its parent window still exists. The main window pointer is
        // cleared next, so that it does not point at the frame while that is destroyed.
        bar.reset();
        if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
        if (frame->m_hWnd) frame->DestroyWindow();
    }
    // The bar's pixels, captured after a full repaint.
    bool Capture(int& w, int& h, std::vector<DWORD>& px)
    {
        // Null rectangle and region mean the whole client area. RDW_UPDATENOW paints before the
        // call returns and RDW_ALLCHILDREN takes in the toolbar, so the capture does not read
        // pixels from an earlier state.
        bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages(20);
        return CaptureWindowPixels(bar->m_hWnd, w, h, px);
    }
};

// What the screen shows of the window, children included, as build/screenshots/<name>.png.
bool SaveScreenArea(HWND hwnd, const std::string& name)
{
    RECT rc;
    if (!GetWindowRect(hwnd, &rc)) return false;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    BITMAPINFO bi = {};
    // The negative height asks for a top-down bitmap: row 0 is the top row, so pixel (x, y) is at
    // index y * w + x. Rows of 32-bit pixels need no padding.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    // The device context of the whole screen is read, not that of the window. Child windows are
    // thus in the picture, and so is whatever else covers that area.
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp) {
        ReleaseDC(nullptr, screen);
        return false;
    }
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    // GDI may batch drawing calls; the flush makes sure the copy has reached the bitmap's memory
    // before it is read through the pointer.
    GdiFlush();
    native::RgbaImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        // Read as a DWORD, a pixel is 0x00RRGGBB, while the image wants the bytes in the order R,
        // G, B, A. 0x00C81E0A becomes 200, 30, 10, 255.
        img.rgba[i * 4 + 0] = static_cast<uint8_t>(p[i] >> 16);
        img.rgba[i * 4 + 1] = static_cast<uint8_t>(p[i] >> 8);
        img.rgba[i * 4 + 2] = static_cast<uint8_t>(p[i]);
        // The fourth byte of a BI_RGB pixel carries no alpha, so it is set to opaque here instead
        // of being copied.
        img.rgba[i * 4 + 3] = 255;
    }
    // The bitmap has to be selected out of the device context before it can be deleted. By now its
    // pixels have been copied into img, so bits is not needed again.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    ReleaseDC(nullptr, screen);
    std::vector<uint8_t> png;
    if (!native::PngEncodeRgbaToMemory(img, png)) return false;
    const u16 dir = BuildPath(u"screenshots");
    // The result is ignored because the call also fails when the folder already exists. If the
    // folder really cannot be made, the write below fails and reports it.
    CreateDirectoryW(dir.c_str(), nullptr);
    // The name is widened character by character, which is right for plain ASCII names only.
    const u16 file = dir + u"\\" + u16(name.begin(), name.end()) + u".png";
    return WriteFileBytes(file, png.data(), png.size());
}

// 0x00RRGGBB as the capture gives it, from a COLORREF.
DWORD Px(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The centre of grid cell (column, row) counted from the grid's top.
POINT CellCentre(const ColorBarLayout& l, int column, int row)
{
    // With the unscaled layout (left 8, top 32, cell 9), cell (3, 2) gives x = 8 + 27 + 4 = 39 and
    // y = 32 + 18 + 4 = 54.
    return {l.left + l.cell * column + l.cell / 2, l.top + l.cell * row + l.cell / 2};
}

}  // namespace

TEST(ColorBarWindow, FixedSizeBarWithAButtonToolbarFollowingTheMainWindow)
{
    // Declared before the window so that it is destroyed after it: the bar still writes its swatch
    // file and settings when it is destroyed.
    ColorBarEnv env(u"window");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CRect rc;
    w.bar->GetClientRect(&rc);
    // These sizes hold at a display scale of 1; at 1.25 the bar is laid out as 200 by 386.
    EXPECT_EQ(rc.Width(), 160);
    EXPECT_EQ(rc.Height(), 309);
    EXPECT_EQ(::GetDlgCtrlID(w.bar->m_hWnd), 1003);
    EXPECT_EQ(w.bar->GetBarStyle(), 0x2FB2u);
    // Without stretch the orientation makes no difference. With stretch the long side becomes
    // 32767, horizontal or vertical, and the other side is 160 in both cases.
    const struct {
        BOOL stretch, horz;
        int cx, cy;
    } sizes[] = {{FALSE, TRUE, 160, 309}, {FALSE, FALSE, 160, 309}, {TRUE, TRUE, 32767, 160}, {TRUE, FALSE, 160, 32767}};
    for (const auto& s : sizes) EXPECT_EQ(w.bar->CalcFixedLayout(s.stretch, s.horz), CSize(s.cx, s.cy));

    CDlgToolBar& tb = w.bar->m_toolbar;
    const UINT swatchSet[6] = {33007, 33140, 33019, 32840, 33162, 33317};
    // The first four buttons change with the set, the last two are shared. Mode 8 brings up this
    // set, and mode 1 goes back to the swatch set although it is not a true colour mode.
    const UINT paletteSet[6] = {33006, 33139, 32832, 32932, 33162, 33317};
    ASSERT_EQ(tb.GetButtonCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tb.GetItemID(i), swatchSet[i]);
    HPALETTE palette = MakeTestPalette();
    w.bar->SetColorMode(8, palette);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tb.GetItemID(i), paletteSet[i]);
    w.bar->SetColorMode(1, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tb.GetItemID(i), swatchSet[i]);
    DeleteObject(palette);

    // the buttons take their states from the main window's handlers
    tb.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    // The idle message was sent directly, so the test does not depend on the message loop becoming
    // idle. Its TRUE asks for buttons without a handler to be disabled.
    EXPECT_FALSE(tb.IsButtonEnabled(33007));   // its update handler disables it
    EXPECT_TRUE(tb.IsButtonEnabled(33140));    // a command handler
    EXPECT_FALSE(tb.IsButtonEnabled(33019));   // nobody handles it
    EXPECT_TRUE(tb.IsButtonChecked(33162));
    // their commands go on to the main window
    w.bar->m_toolbarHost.SendMessage(WM_COMMAND, MAKEWPARAM(33140, 0), reinterpret_cast<LPARAM>(tb.m_hWnd));
    // The command was sent to the toolbar's host window, so a count of one shows that it was
    // passed on to the frame exactly once.
    EXPECT_EQ(w.frame->savedSwatches, 1);
}

TEST(ColorBarWindow, HitTestPerMode)
{
    ColorBarEnv env(u"hittest");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CToolBarColors& bar = *w.bar;
    // Taken once for all the cases: the layout follows from the client width, which the mode
    // switches below leave alone.
    const ColorBarLayout l = bar.GetLayout();
    EXPECT_EQ(l.left, 8);
    EXPECT_EQ(l.top, 32);
    EXPECT_EQ(l.bottom, 176);
    const RECT transparent = l.ToolRect(kToolTransparentBox), inverse = l.ToolRect(kToolInverseBox);
    const POINT inTransparent = {transparent.left + 5, transparent.top + 5};
    const POINT inInverse = {inverse.right - 5, inverse.top + 5};
    HPALETTE palette = MakeTestPalette();
    // The expected item is the zero-based index of an entry or swatch, 0xFFFF for the transparent
    // box, 0xFFFE for the inverse box and -1 for a point that hits nothing.
    struct Case {
        int mode;
        int extraSwatches;
        POINT pt;
        int item;
    };
    // Without scrolling a cell's item is row * 16 + column, so (3, 2) gives 35. With 300 swatches
    // the top row holds a scroll button and the item is (row - 1 + 5) * 16 + column: (0, 1) gives
    // 80 and (11, 14) gives 299, the last swatch. One column further is past the end.
    const Case cases[] = {
        {32, 0, CellCentre(l, 0, 0), 0},
        {32, 0, CellCentre(l, 15, 15), 255},
        {32, 0, inTransparent, -1},   // the opacity slider in mode 32
        {32, 0, {l.left - 2, l.top + 2}, -1},
        {24, 0, inTransparent, 0xFFFF},
        {24, 0, inInverse, 0xFFFE},
        {8, 0, inTransparent, 0xFFFF},
        {8, 0, inInverse, 0xFFFE},
        {8, 0, CellCentre(l, 3, 2), 35},
        {4, 0, CellCentre(l, 5, 0), 5},
        {4, 0, CellCentre(l, 5, 1), -1},
        {1, 0, CellCentre(l, 1, 0), 1},
        {1, 0, CellCentre(l, 2, 0), -1},
        {1, 0, inInverse, 0xFFFE},
        // 300 swatches: rows 1-14 show swatches from row offset 5 (the offset 7 asked is limited)
        {32, 44, CellCentre(l, 0, 0), -1},
        {32, 44, CellCentre(l, 0, 1), 80},
        {32, 44, CellCentre(l, 11, 14), 299},
        {32, 44, CellCentre(l, 12, 14), -1},
        {32, 44, CellCentre(l, 0, 15), -1},
    };
    for (const Case& c : cases) {
        bar.SetColorMode(c.mode, palette);
        while (bar.m_swatches.GetSize() < 256 + c.extraSwatches) bar.m_swatches.AddSwatch(new CSwatch(1, 2, 3));
        while (bar.m_swatches.GetSize() > 256 + c.extraSwatches) {
            // The swatch is freed here because removing the entry only takes the pointer out of
            // the list. Working from the end leaves the indexes of the other swatches unchanged.
            delete bar.m_swatches.GetSwatch(bar.m_swatches.GetSize() - 1);
            bar.m_swatches.RemoveAt(bar.m_swatches.GetSize() - 1);
        }
        // Set again for each case. With 256 swatches it must have no effect, as the whole grid
        // fits: cell (0, 0) is still item 0.
        bar.m_nSwatchOffset = 7;
        EXPECT_EQ(bar.HitTestItem(c.pt.x, c.pt.y), c.item) << "mode " << c.mode << " at " << c.pt.x << "," << c.pt.y;
    }
    DeleteObject(palette);
}

TEST(ColorBarWindow, TooltipTexts)
{
    ColorBarEnv env(u"tooltips");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CToolBarColors& bar = *w.bar;
    // Tools 1 to 256 are the grid cells and the controls start at 257, which leaves 14 tools for
    // them.
    EXPECT_EQ(bar.m_tooltip.GetToolCount(), 270);
    HPALETTE palette = MakeTestPalette();
    // Tool numbers are one-based: tool n is grid cell n - 1. Tool 17 in mode 4 is therefore entry
    // 16, which that mode does not have, and its text is empty.
    struct Case {
        int mode, model, extraSwatches;
        UINT tool;
        const char* text;
    };
    // Unnamed swatches show their colour in hex, as tool 33 does. Tool 257 changes its text with
    // the mode and tools 259 to 261 with the slider model. The doubled ampersand is part of the
    // text, since a tooltip control can treat a single one as a prefix mark.
    const Case cases[] = {
        {1, 0, 0, 2, "K: 1 (01)"},
        {1, 0, 0, 3, ""},
        {8, 0, 0, 1, "Index 1 - 00FF00"},
        {8, 0, 0, 256, "Index 256 - FF007F"},
        {4, 0, 0, 17, ""},
        {32, 0, 0, 1, "Black"},
        {32, 0, 0, 33, "3F0000"},
        {32, 0, 44, 1, ""},            // the first and last rows hold the scroll buttons
        {32, 0, 44, 193, "Light Gray"},   // item 193 - 17 + 16 x 5 = 256, the first one added
        {32, 0, 0, 257, "Adjust Drawing Opacity"},
        {24, 0, 0, 257, "Transparent Color"},
        {24, 0, 0, 258, "Inverted Color"},
        {32, 0, 0, 259, "Adjust Red Component"},
        {32, 1, 0, 259, "Adjust Hue"},
        {32, 1, 0, 261, "Adjust Brightness"},
        {32, 0, 0, 269, "Switch Foreground && Background Color"},
        {32, 0, 0, 268, "Set Background Color"},
    };
    for (const Case& c : cases) {
        bar.SetColorMode(c.mode, palette);
        bar.m_nSliderModel = c.model;
        while (bar.m_swatches.GetSize() < 256 + c.extraSwatches)
            bar.m_swatches.AddSwatch(new CSwatch(192, 192, 192, u"Light Gray"));
        while (bar.m_swatches.GetSize() > 256 + c.extraSwatches) {
            delete bar.m_swatches.GetSwatch(bar.m_swatches.GetSize() - 1);
            bar.m_swatches.RemoveAt(bar.m_swatches.GetSize() - 1);
        }
        // Five is the furthest that 300 swatches can scroll, so the offset is used as it stands in
        // the cases with 44 extra ones.
        bar.m_nSwatchOffset = 5;
        EXPECT_EQ(Narrow(bar.GetToolTipText(c.tool).GetString()), c.text) << "mode " << c.mode << " tool " << c.tool;
    }
    // the tooltip control asks the bar for the text of the tool under the pointer
    bar.SetColorMode(1, nullptr);
    // Only the header is filled in. With the flags left at zero, idFrom is read as a tool number
    // and not as a window handle.
    NMTTDISPINFOW info = {};
    info.hdr.hwndFrom = bar.m_tooltip.m_hWnd;
    info.hdr.idFrom = 2;
    info.hdr.code = TTN_NEEDTEXTW;
    bar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_EQ(Narrow(info.lpszText), "K: 1 (01)");
    // texts are cut to 159 characters
    bar.SetColorMode(32, nullptr);
    bar.m_swatches.GetSwatch(0)->name = std::u16string(300, u'n').c_str();
    // Tool 1 is swatch 0 only because the last case left 256 swatches. With more, the first row
    // would hold a scroll button and the text would be empty.
    EXPECT_EQ(bar.GetToolTipText(1).GetLength(), 159);
    DeleteObject(palette);
}

TEST(ColorBarWindow, GridCellsAndColourSquaresInPixels)
{
    ColorBarEnv env(u"pixels");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CToolBarColors& bar = *w.bar;
    const ColorBarLayout l = bar.GetLayout();
    int width = 0, height = 0;
    std::vector<DWORD> px;
    // Captures px and width by reference, so it reads from the latest capture. A pixel needed for
    // a later comparison has to be copied out first, as in32 is below.
    auto at = [&](POINT p) { return px[static_cast<size_t>(p.y) * width + p.x]; };

    // mode 4 shows only the first row: the 16 standard colours
    FakeIconView view4(4);
    bar.SyncWithIconView(&view4);
    ASSERT_EQ(bar.m_nMode, 4);
    ASSERT_TRUE(w.Capture(width, height, px));
    EXPECT_EQ(at(CellCentre(l, 9, 0)), Px(RGB(255, 0, 0)));
    EXPECT_EQ(at(CellCentre(l, 12, 0)), Px(RGB(0, 0, 255)));
    // Cell (9, 1) would be entry 25, beyond the 16 colours, so the control's background shows
    // there.
    EXPECT_EQ(at(CellCentre(l, 9, 1)), Px(ThemeColors.clrControlBack));
    EXPECT_EQ(at(CellCentre(l, 0, 15)), Px(ThemeColors.clrControlBack));
    // a cell's frame is its colour lightened by a third toward white
    const POINT frame = {l.left + l.cell * 9, l.top + 2};
    // Each channel moves a third of its way to 255: green and blue go from 0 to 85, red is already
    // at 255.
    EXPECT_EQ(at(frame), Px(RGB(255, 85, 85)));

    // without an icon view the palette modes show no cells
    bar.m_pIconView = nullptr;
    ASSERT_TRUE(w.Capture(width, height, px));
    EXPECT_EQ(at(CellCentre(l, 9, 0)), Px(ThemeColors.clrControlBack));

    // true colour: the swatches; the squares show the colours, an opacity below 255 over the
    // checkerboard
    bar.SyncWithIconView(nullptr);
    ASSERT_EQ(bar.m_nMode, 32);
    // Each setter also makes its colour the one being edited, so after this order the foreground
    // is selected.
    bar.SetBackgroundColor(RGB(0, 0, 255), 255);
    bar.SetForegroundColor(RGB(255, 0, 0), 255);
    ASSERT_TRUE(w.Capture(width, height, px));
    EXPECT_EQ(at(CellCentre(l, 9, 0)), Px(RGB(255, 0, 0)));
    // At scale 1 this is (10, 257), which puts the two sample points at (26, 271) and (54, 295).
    // The second has to lie where the foreground square does not cover the background one.
    const int squaresX = l.left + 2, squaresY = l.bottom + 5 + 75 + 1;
    const POINT fgCentre = {squaresX + 16, squaresY + 14}, bkCorner = {squaresX + 44, squaresY + 38};
    EXPECT_EQ(at(fgCentre), Px(RGB(255, 0, 0)));
    EXPECT_EQ(at(bkCorner), Px(RGB(0, 0, 255)));
    bar.SetForegroundColor(RGB(255, 0, 0), 100);
    ASSERT_TRUE(w.Capture(width, height, px));
    // Collects the distinct colours of an area 20 pixels wide and 18 high inside the foreground
    // square, so the test needs no exact blend values.
    std::set<DWORD> seen;
    for (int y = squaresY + 6; y < squaresY + 24; ++y)
        for (int x = squaresX + 6; x < squaresX + 26; ++x) seen.insert(px[static_cast<size_t>(y) * width + x]);
    EXPECT_GE(seen.size(), 2u);   // two blends, one over each checker colour
    EXPECT_EQ(seen.count(Px(RGB(255, 0, 0))), 0u);
    for (DWORD c : seen) {
        // Over a grey of 200, for example, red at opacity 100 gives a red channel of about 221 and
        // a blue one of about 121, so red has to win whichever checker colour lies below.
        EXPECT_GT((c >> 16) & 0xFF, c & 0xFF);   // red over grey
    }

    // mode 24 shows the marker boxes, mode 32 the opacity slider in their place
    const RECT box = l.ToolRect(kToolTransparentBox);
    const POINT inBox = {box.left + 4, box.top + 7};
    ASSERT_TRUE(w.Capture(width, height, px));
    const DWORD in32 = at(inBox);
    bar.SetColorMode(24, nullptr);
    ASSERT_TRUE(w.Capture(width, height, px));
    EXPECT_NE(at(inBox), in32);
    std::set<DWORD> pattern;
    for (int x = box.left + 2; x < box.left + 20; ++x) pattern.insert(at({x, box.top + 8}));
    EXPECT_GE(pattern.size(), 2u);   // the checkerboard of the transparent colour
}

TEST(ColorBarWindow, ScreenshotsOfEveryModeLightAndDark)
{
    for (int dark = 0; dark < 2; ++dark) {
        if (dark) {
            // The dark colours are set before the window is created, so the bar is made and
            // painted with them from the start.
            SetDarkThemeColors();
            g_darkMode = TRUE;
        }
        {
            ColorBarEnv env(dark ? u"shotsdark" : u"shotslight");
            BarWindow w;
            ASSERT_TRUE(w.Make());
            FakeIconView view8(8);
            const struct {
                int mode;
                const char* name;
            } shots[] = {{1, "colorbar_mode1"}, {8, "colorbar_mode8"}, {24, "colorbar_mode24"}, {32, "colorbar_mode32"}};
            for (const auto& s : shots) {
                // Mode 8 needs an icon view, since without one the grid of a palette mode stays
                // empty.
                if (s.mode == 8) {
                    w.bar->SyncWithIconView(&view8);
                    w.bar->SetForegroundColor(RGB(200, 30, 30), -1);
                    w.bar->SetBackgroundColor(DRAWCOLOR_TRANSPARENT, -1);
                } else {
                    w.bar->SyncWithIconView(nullptr);
                    // The order matters: syncing without a view puts the bar into mode 32, so the
                    // wanted mode has to be set afterwards.
                    w.bar->SetColorMode(s.mode, nullptr);
                    // Only mode 32 gets a partial opacity, so that its picture shows the blend
                    // over the checkerboard.
                    w.bar->SetForegroundColor(s.mode == 1 ? RGB(0, 0, 0) : RGB(20, 110, 200), s.mode == 32 ? 160 : -1);
                }
                // In mode 8 the background was set last and is selected. The selection is written
                // straight to the field here, so the sliders have to be brought up to date by
                // hand.
                w.bar->m_nSelColor = 0;
                w.bar->UpdateSliders();
                int width = 0, height = 0;
                std::vector<DWORD> px;
                // The pixels are not used; the call is there for its full repaint, as
                // SaveScreenArea copies whatever is on the screen.
                ASSERT_TRUE(w.Capture(width, height, px));
                const std::string name = std::string(s.name) + (dark ? "_dark" : "_light");
                EXPECT_TRUE(SaveScreenArea(w.bar->m_hWnd, name)) << name;
            }
            // more than 256 swatches: the grid scrolls between its two buttons
            while (w.bar->m_swatches.GetSize() < 300) w.bar->m_swatches.AddSwatch(new CSwatch(90, 160, 90));
            // Below the limit of 5, so the grid can scroll both ways. Mode 32, left over from the
            // last shot, is needed because only true colour scrolls.
            w.bar->m_nSwatchOffset = 2;
            int width = 0, height = 0;
            std::vector<DWORD> px;
            ASSERT_TRUE(w.Capture(width, height, px));
            EXPECT_TRUE(SaveScreenArea(w.bar->m_hWnd, dark ? "colorbar_scrolling_dark" : "colorbar_scrolling_light"));
        }
        if (dark) {
            // The theme colours and the flag are global, so they are put back once the dark window
            // is gone; otherwise later tests would start in the dark look.
            SetLightThemeColors();
            g_darkMode = FALSE;
        }
    }
}
