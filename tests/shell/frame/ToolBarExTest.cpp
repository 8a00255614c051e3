// The program's own toolbar: the command image table, the button faces, the painting of normal,
// hot, checked and disabled buttons against a reference drawing, hover tracking, the sizes kept
// on setting changes, the dark look of the images, and the dock bars' layout and background.
#include "tests/support/PumpUntil.h"
#include "tests/support/TestProfile.h"
#include "tests/support/TestSupport.h"
#include "shell/frame/CommandImages.h"
#include "tests/support/ThemeLook.h"
#include "shell/frame/ToolBarEx.h"
#include "shell/frame/DlgToolBar.h"
#include "common/DisplayScale.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "globals/AppGlobals.h"
#include "image/Adjust.h"
#include <cstring>
#include <set>

namespace {

const UINT kCmdNormal = 33059;     // cell 79
const UINT kCmdChecked = 33035;    // cell 3
const UINT kCmdDisabled = 32811;   // cell 0
// This id shares cell 3 with kCmdChecked, so the hot and the checked button show the same picture
// and differ in face, image set and one pixel of shift.
const UINT kCmdHot = 57601;        // cell 3
const UINT kCmdOwnImage = 40001;   // not in the table: drawn from the bar's own images
const COLORREF kOwnImageColor = RGB(220, 20, 60);

// The frame supplies the button states that the tests expect. The idle update asks it about the
// commands on the bar, and a command with no handler here would be greyed.
class CBarTestFrame : public CFrameWnd {
protected:
    afx_msg void OnCommandAny() {}
    // Sets the check mark and leaves the enabled state alone, so kCmdChecked also needs its
    // ON_COMMAND entry to stay enabled.
    afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

// kCmdDisabled has an update entry but no command entry; its handler greys the button explicitly.
BEGIN_MESSAGE_MAP(CBarTestFrame, CFrameWnd)
    ON_COMMAND(kCmdNormal, OnCommandAny)
    ON_COMMAND(kCmdChecked, OnCommandAny)
    ON_COMMAND(kCmdHot, OnCommandAny)
    ON_COMMAND(kCmdOwnImage, OnCommandAny)
    ON_UPDATE_COMMAND_UI(kCmdChecked, OnUpdateChecked)
    ON_UPDATE_COMMAND_UI(kCmdDisabled, OnUpdateDisabled)
END_MESSAGE_MAP()

// A strip of `count` images of the image size, all one solid colour.
HBITMAP MakeOwnImages(int count, CSize image)
{
    HDC screen = GetDC(nullptr);
    // The bitmap is made for the screen DC, because a new memory DC holds a one-pixel monochrome
    // bitmap and would give a monochrome strip.
    HBITMAP bmp = CreateCompatibleBitmap(screen, image.cx * count, image.cy);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT rc = {0, 0, image.cx * count, image.cy};
    HBRUSH brush = CreateSolidBrush(kOwnImageColor);
    FillRect(mem, &rc, brush);
    DeleteObject(brush);
    // A bitmap can be selected into one DC at a time, so it has to leave this one before it is
    // handed to a toolbar. The caller receives the handle.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bmp;
}

// A frame (the main window) with the themed dock bars and one local toolbar docked on top:
// buttons normal, checked, disabled, hot-to-be, own-image, a separator and a last button.
struct BarWindow {
    // Declared first, so the profile is set up before the frame, the bar and the sizes below, and
    // is torn down after the destructor has destroyed the windows.
    TestProfileApp profile{u"ToolBarExTest"};
    // Allocated with new and not deleted here: as in MFC, a frame object frees itself when its
    // window is destroyed.
    CBarTestFrame* frame = new CBarTestFrame;
    CToolBarLocalEx bar;
    // Four pixels more than the image in both directions, which leaves a margin of 4 / 2 = 2
    // pixels on each side. The expected image offsets of 2 come from this.
    const CSize button = CSize(g_frameBarButtonSize + 4, g_frameBarImageSize + 4);
    const CSize image = CSize(g_frameBarButtonSize, g_frameBarImageSize);
    // Builds the windows in the order docking needs and returns FALSE at the first window or
    // button step that fails. Tests assert on the result before they touch the bar.
    BOOL Make()
    {
        if (!frame->Create(nullptr, u"Bars", WS_OVERLAPPEDWINDOW, CRect(40, 40, 440, 240))) return FALSE;
        AfxGetApp()->m_pMainWnd = frame;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        // EnableDocking creates the standard dock bars, so the replacement comes after it, and
        // before DockControlBar puts the toolbar into the top one.
        ReplaceFrameDockBars(frame);
        if (!bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(6, 5, 6, 3))) return FALSE;
        // The tests address buttons by their position in this list: 0 normal, 1 checked, 2
        // disabled, 3 hot, 4 own image. The 0 at position 5 makes the separator. A new entry
        // belongs at the end, with the counts of 7 below changed to match.
        const UINT ids[] = {kCmdNormal, kCmdChecked, kCmdDisabled, kCmdHot, kCmdOwnImage, 0, kCmdNormal};
        if (!bar.SetButtons(ids, 7)) return FALSE;
        bar.SetSizes(button, image);
        bar.SetBitmap(MakeOwnImages(7, image));
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->UpdateWindow();
        // Sent by hand so that the checked and disabled states are in place before a test looks at
        // the buttons. TRUE asks for buttons without a command handler to be disabled.
        bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        PumpMessages(50);
        return TRUE;
    }
    ~BarWindow()
    {
        // Cleared before the frame is destroyed, so that the application does not keep a pointer
        // to a frame object that has freed itself.
        if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
        // The bar goes before the frame because its window sits inside the frame's, while the bar
        // object itself is a member and outlives both windows.
        if (bar.m_hWnd) bar.DestroyWindow();
        if (frame->m_hWnd) frame->DestroyWindow();
    }
    CRect ItemRect(int i) const
    {
        CRect rc;
        bar.GetItemRect(i, &rc);
        return rc;
    }
    // The bar's client pixels after a full repaint (0x00RRGGBB, top-down, client coordinates).
    bool Capture(std::vector<DWORD>& px, int& w, int& h)
    {
        // RDW_UPDATENOW makes the repaint happen inside this call, so the pixels read below show
        // the current button states.
        bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        PumpMessages(20);
        HDC dc = GetDC(bar.m_hWnd);
        CRect rc;
        bar.GetClientRect(&rc);
        w = rc.Width();
        h = rc.Height();
        px.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = Rgb(GetPixel(dc, x, y));
        ReleaseDC(bar.m_hWnd, dc);
        return w > 0 && h > 0;
    }
    void MovePointerTo(POINT ptClient)
    {
        POINT pt = ptClient;
        ClientToScreen(bar.m_hWnd, &pt);
        // Both the real pointer and the message are needed. The sent message updates the hot
        // button at once, and the real position keeps the hover timer from finding the pointer
        // outside the bar. SetCursorPos takes screen coordinates, the message client ones.
        SetCursorPos(pt.x, pt.y);
        bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptClient.x, ptClient.y));
    }
};

// What one button should look like: the erased face, the button face of its kind (or none),
// and its image from the set, as a separate drawing of the button's size. The image is centred
// across the button's own width (the toolbar control may make a button wider than the size
// asked for) and placed down by the bar's vertical image offset.
std::vector<DWORD> ReferenceButton(const CToolBarEx& bar, CSize size, int imageWidth, int kind, HGLOBAL set, int cell,
                                   int shift)
{
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    // The negative height makes the rows run from the top down, like those of Capture. At 32 bits
    // a pixel the rows have no padding, so the bits can be copied as size.cx * size.cy values.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    RECT rc = {0, 0, size.cx, size.cy};
    HBRUSH brush = CreateSolidBrush(bar.m_clrFace);
    FillRect(mem, &rc, brush);
    DeleteObject(brush);
    // A kind of -1 stands for no face, which leaves the plain erased background behind the image.
    if (kind >= 0) DrawToolbarButtonFace(mem, rc, kind);
    // A table image sits one pixel up and left of the centred position, and a shift of 1 brings it
    // back. With a button 4 pixels wider than its image, x is 4 / 2 + 0 - 1 = 1 for a normal
    // button and 2 for a checked one.
    DrawCommandImageCell(mem, set, cell, (size.cx - imageWidth) / 2 + shift - 1, bar.m_nImageOffsetY + shift - 1);
    // GDI may still hold drawing calls in its batch; they must be finished before the bitmap's
    // memory is read directly.
    GdiFlush();
    std::vector<DWORD> px(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + size.cx * size.cy);
    // The drawing may leave something in the fourth byte, whereas the captured pixels have 0
    // there, so it is masked out before the comparison.
    for (DWORD& p : px) p &= 0xFFFFFF;
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return px;
}

// Pixels of the bar capture that differ from the reference drawing of the button at rc.
int CountDifferences(const std::vector<DWORD>& px, int w, const CRect& rc, const std::vector<DWORD>& ref)
{
    // There is no range check here: rc must lie inside the capture, and ref must be exactly as
    // wide and high as rc. The caller checks the right and bottom edges first.
    int differences = 0;
    for (int y = 0; y < rc.Height(); ++y)
        for (int x = 0; x < rc.Width(); ++x)
            if (px[static_cast<size_t>(rc.top + y) * w + rc.left + x] != ref[static_cast<size_t>(y) * rc.Width() + x])
                ++differences;
    return differences;
}

// Mean of R+G+B over the pixels of a 32-bit packed bitmap with any alpha.
double MeanLevel(HGLOBAL dib)
{
    // The result runs from 0 to 765, since the three channels are added and not averaged: a single
    // pixel of 10, 20 and 30 gives 60. It is -1 when the memory cannot be locked or no pixel has
    // alpha.
    auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!info) return -1;
    // In this packed layout the pixels follow the header directly, four bytes each, with alpha in
    // the last.
    const BYTE* p = reinterpret_cast<const BYTE*>(info) + info->biSize;
    const size_t n = static_cast<size_t>(info->biWidth) * std::abs(info->biHeight);
    double sum = 0;
    size_t count = 0;
    // Fully transparent pixels are left out, so the empty ground around the pictures does not pull
    // the mean down.
    for (size_t i = 0; i < n; ++i, p += 4)
        if (p[3]) {
            sum += p[0] + p[1] + p[2];
            ++count;
        }
    GlobalUnlock(dib);
    return count ? sum / count : -1;
}

// The look is held in globals that the bars and the drawing functions share. The end of the scope
// goes to the light look, not to the one before it, so a scope nested in a dark one would leave
// the light look behind.
struct ThemeScope {
    explicit ThemeScope(BOOL dark)
    {
        ChooseLook(dark);
    }
    ~ThemeScope()
    {
        g_darkMode = FALSE;
        SetLightThemeColors();
        LoadToolbarButtonImages(TRUE);
    }
};

}  // namespace

TEST(CommandImageTable, EachCommandOnceWithItsCell)
{
    EXPECT_EQ(CommandImageTableSize, 255);
    std::set<UINT> commands;
    for (int i = 0; i < CommandImageTableSize; ++i) {
        // insert reports false in second when the command is already in the set, so a duplicate
        // entry fails here with its number.
        EXPECT_TRUE(commands.insert(CommandImageTable[i].command).second) << CommandImageTable[i].command;
        EXPECT_GE(CommandImageTable[i].cell, 0);
        EXPECT_LT(CommandImageTable[i].cell, 230);
    }
    const struct {
        UINT command;
        int cell;
    } cases[] = {{33059, 79}, {32868, 79}, {57601, 3}, {32811, 0}, {32431, 219}, {33417, 215}, {40001, -1}, {0, -1}};
    // Two commands may share a cell, as 33059 and 32868 share 79. A command that is not in the
    // table gives -1, and so does 0, the id of separators.
    for (const auto& c : cases) EXPECT_EQ(FindCommandImageCell(c.command), c.cell) << c.command;
}

TEST(ToolbarButtonFace, FillAndFramePerKindAndTheme)
{
    struct Case {
        BOOL dark;
        int kind;
        COLORREF fill;   // 0xFFFFFFFF: the theme's colour named by the kind
        COLORREF frame;  // CLR_NONE: no frame, the fill reaches the edge
    };
    const Case cases[] = {
        {FALSE, kFaceHot, 0xFFFFFFFF, RGB(161, 161, 161)},
        {FALSE, kFaceChecked, RGB(226, 226, 226), RGB(161, 161, 161)},
        {FALSE, kFaceNormal, 0xFFFFFFFF, CLR_NONE},
        {TRUE, kFaceHot, 0xFFFFFFFF, RGB(117, 117, 117)},
        {TRUE, kFaceChecked, RGB(26, 26, 26), RGB(117, 117, 117)},
        {TRUE, kFaceNormal, 0xFFFFFFFF, CLR_NONE},
    };
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = SelectObject(mem, bmp);
    for (const Case& c : cases) {
        // A new scope for each case, so the expected colours below are read while that case's
        // theme is in force.
        ThemeScope theme(c.dark);
        RECT all = {0, 0, 20, 20};
        FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The right and bottom edges are exclusive, so the face covers pixels 2 to 17 and leaves a
        // black border of two pixels to show drawing outside it.
        RECT rc = {2, 2, 18, 18};
        DrawToolbarButtonFace(mem, rc, c.kind);
        COLORREF fill = c.fill != 0xFFFFFFFF ? c.fill
                        : c.kind == kFaceHot ? ThemeColors.clrDoubleFrameInner
                                             : ThemeColors.clrBarBack;
        COLORREF edge = c.frame == CLR_NONE ? fill : c.frame;
        EXPECT_EQ(GetPixel(mem, 10, 10), fill) << c.dark << " " << c.kind;
        // One pixel in from the corner is already fill, which holds the frame to a width of one
        // pixel.
        EXPECT_EQ(GetPixel(mem, 3, 3), fill) << c.dark << " " << c.kind;
        EXPECT_EQ(GetPixel(mem, 2, 10), edge) << c.dark << " " << c.kind;
        EXPECT_EQ(GetPixel(mem, 17, 17), edge) << c.dark << " " << c.kind;
        EXPECT_EQ(GetPixel(mem, 1, 1), RGB(0, 0, 0)) << "outside the rectangle";
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

TEST(ToolBarEx, ButtonsPaintedLikeTheReferenceInBothThemes)
{
    for (BOOL dark : {FALSE, TRUE}) {
        // Declared before the window, so the look is chosen before the bar is built and reset
        // after the bar has been destroyed.
        ThemeScope theme(dark);
        BarWindow w;
        ASSERT_TRUE(w.Make());
        w.bar.SendMessage(WM_QV_THEMECHANGED);
        ASSERT_NE(g_barImageNormal, nullptr) << "the picture resource loads";
        EXPECT_EQ(w.bar.m_clrFace, ThemeColors.clrBarBack);
        EXPECT_TRUE(w.bar.IsKindOf(RUNTIME_CLASS(CToolBarEx)));
        // pointer on the fourth button: it is hot
        w.MovePointerTo(w.ItemRect(3).CenterPoint());
        EXPECT_EQ(w.bar.m_nHotButton, 3);
        std::vector<DWORD> px;
        int cw = 0, ch = 0;
        ASSERT_TRUE(w.Capture(px, cw, ch));
        // The list is built after the theme is set, because it copies the image handles of the
        // current look. Button 1 is the one with a shift: a checked picture moves one pixel right
        // and down.
        const struct {
            int index;
            int kind;
            HGLOBAL set;
            int cell;
            int shift;
        } cases[] = {
            {0, kFaceNormal, g_barImageNormal, 79, 0},
            {1, kFaceChecked, g_barImageNormal, 3, 1},
            {2, -1, g_barImageDisabled, 0, 0},   // no face of its own
            {3, kFaceHot, g_barImageHot, 3, 0},
        };
        for (const auto& c : cases) {
            const CRect rc = w.ItemRect(c.index);
            ASSERT_LE(rc.right, cw);
            ASSERT_LE(rc.bottom, ch);
            EXPECT_EQ(CountDifferences(px, cw, rc, ReferenceButton(w.bar, rc.Size(), w.image.cx, c.kind, c.set, c.cell, c.shift)), 0)
                << "button " << c.index << (dark ? " dark" : " light");
        }
        // the own image: one pixel further right and down than a table image would be
        const CRect own = w.ItemRect(4);
        // This is the top left pixel of the centred image. With the margin of 2 the own image
        // starts at 2, where a table image would start at 1; the pixel diagonally before it must
        // therefore have another colour.
        const int x = own.left + (own.Width() - w.image.cx) / 2, y = own.top + w.bar.m_nImageOffsetY;
        EXPECT_EQ(px[static_cast<size_t>(y) * cw + x], Rgb(kOwnImageColor));
        EXPECT_NE(px[static_cast<size_t>(y - 1) * cw + x - 1], Rgb(kOwnImageColor));
        CRect rcShot;
        w.frame->GetWindowRect(&rcShot);
        SaveScreenScreenshot(rcShot, dark ? "toolbarex_dark" : "toolbarex_light");

        // a disabled button never becomes hot
        w.MovePointerTo(w.ItemRect(2).CenterPoint());
        EXPECT_EQ(w.bar.m_nHotButton, -1);
    }
}

TEST(ToolBarEx, HoverLookGoneAfterThePointerLeaves)
{
    BarWindow w;
    ASSERT_TRUE(w.Make());
    const CRect rc = w.ItemRect(0);
    w.MovePointerTo(rc.CenterPoint());
    ASSERT_EQ(w.bar.m_nHotButton, 0);
    std::vector<DWORD> px;
    int cw = 0, ch = 0;
    ASSERT_TRUE(w.Capture(px, cw, ch));
    // The corner pixel of the button tells the two looks apart: it has the frame colour while the
    // button is hot and the bar's background once the hover look is gone.
    EXPECT_EQ(px[static_cast<size_t>(rc.top) * cw + rc.left], Rgb(ToolbarButtonFrameColor()));
    // the pointer leaves the bar without another move inside it
    SetCursorPos(5, 5);
    // No mouse message tells the bar about this jump, so the change depends on the timer, which
    // needs messages pumped to run. It must also stop itself, hence the wait for both values.
    EXPECT_TRUE(PumpFor("the hover timer to see the pointer gone and end",
                        [&] { return w.bar.m_nHotButton == -1 && w.bar.m_nHoverTimer == 0u; }));
    EXPECT_EQ(w.bar.m_nHotButton, -1);
    EXPECT_EQ(w.bar.m_nHoverTimer, 0u);
    ASSERT_TRUE(w.Capture(px, cw, ch));
    EXPECT_EQ(px[static_cast<size_t>(rc.top) * cw + rc.left], Rgb(ThemeColors.clrBarBack));
}

TEST(ToolBarEx, SettingChangeKeepsTheSizes)
{
    BarWindow w;
    ASSERT_TRUE(w.Make());
    std::vector<CRect> before;
    for (int i = 0; i < w.bar.GetCount(); ++i) before.push_back(w.ItemRect(i));
    // Sent once without details and once as a change of the window metrics; neither may make the
    // bar recompute its button sizes or positions.
    w.bar.SendMessage(WM_SETTINGCHANGE, 0, 0);
    w.bar.SendMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, reinterpret_cast<LPARAM>(u"WindowMetrics"));
    PumpMessages(20);
    for (int i = 0; i < w.bar.GetCount(); ++i) EXPECT_EQ(w.ItemRect(i), before[i]) << i;
    EXPECT_EQ(w.bar.GetButtonSize(), w.button);
    // Half of the 4 pixels by which the button exceeds the image, in both directions.
    EXPECT_EQ(w.bar.m_nImageOffsetX, 2);
    EXPECT_EQ(w.bar.m_nImageOffsetY, 2);
}

TEST(ToolBarEx, DarkThemeReprocessesTheImagesAndDarkensDisabledOnes)
{
    // The levels are kept as numbers outside the scopes because the image sets behind the handles
    // change with the look.
    double normalLight = 0, normalDark = 0, disabledDark = 0, greyedDark = 0;
    {
        ThemeScope theme(FALSE);
        ASSERT_NE(g_barImageNormal, nullptr);
        normalLight = MeanLevel(g_barImageNormal);
    }
    {
        ThemeScope theme(TRUE);
        ASSERT_NE(g_barImageNormal, nullptr);
        normalDark = MeanLevel(g_barImageNormal);
        disabledDark = MeanLevel(g_barImageDisabled);
        // the dark set greyed out as the light theme greys it, for comparison
        const SIZE_T size = GlobalSize(g_barImageNormal);
        // GrayOutDib32 changes the bitmap it is given, so it gets a copy; the shared normal set
        // has to stay as it is for later drawing.
        HGLOBAL greyed = GlobalAlloc(GMEM_MOVEABLE, size);
        ASSERT_NE(greyed, nullptr);
        memcpy(GlobalLock(greyed), GlobalLock(g_barImageNormal), size);
        GlobalUnlock(g_barImageNormal);
        GlobalUnlock(greyed);
        GrayOutDib32(greyed);
        greyedDark = MeanLevel(greyed);
        GlobalFree(greyed);
    }
    EXPECT_NE(normalDark, normalLight);
    EXPECT_LT(disabledDark, greyedDark) << "disabled pictures are darker still on the dark theme";
}

TEST(DockBarEx, FlatBarsTouchOtherBarsOverlapByTwo)
{
    struct Case {
        const char* what;
        bool ex;     // a CToolBarEx (else the framework's toolbar)
        bool flat;   // the control has TBSTYLE_FLAT
        int overlap;
    };
    // The overlap goes away only when both conditions hold: the bar is a CToolBarEx and its
    // control is flat. The other two cases each miss one of them.
    const Case cases[] = {
        {"flat own toolbar", true, true, 0},
        {"own toolbar without flat style", true, false, 2},
        {"framework toolbar", false, true, 2},
    };
    for (const Case& c : cases) {
        TestProfileApp profile{u"DockBarExTest"};
        CFrameWnd* frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, u"Dock", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 300)));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        ReplaceFrameDockBars(frame);
        CControlBar* top = frame->GetControlBar(AFX_IDW_DOCKBAR_TOP);
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->IsKindOf(RUNTIME_CLASS(CDockBarEx)));
        for (UINT id : {AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
            EXPECT_TRUE(frame->GetControlBar(id)->IsKindOf(RUNTIME_CLASS(CDockBarEx))) << id;
        CToolBarEx first;
        std::unique_ptr<CToolBar> second(c.ex ? new CToolBarEx : new CToolBar);
        const UINT ids[] = {kCmdNormal, kCmdHot};
        ASSERT_TRUE(first.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(6, 0, 6, 0), 0xE900));
        ASSERT_TRUE(second->CreateEx(frame, c.flat ? TBSTYLE_FLAT : 0, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                                     CRect(6, 0, 6, 0), 0xE901));
        for (CToolBar* b : {static_cast<CToolBar*>(&first), second.get()}) {
            b->SetButtons(ids, 2);
            b->SetSizes(CSize(23, 22), CSize(19, 18));
            b->EnableDocking(CBRS_ALIGN_ANY);
        }
        frame->DockControlBar(&first, AFX_IDW_DOCKBAR_TOP);
        // The layout gives the first bar its final place, which the drop rectangle below is
        // computed from.
        frame->RecalcLayout();
        CRect a, b, dock;
        first.GetWindowRect(&a);
        // the second bar is dropped onto the first one's row, just after its start: it goes
        // after the first bar, as close as the dock bar lets it
        CRect rcWanted(a.left + 10, a.top, a.left + 50, a.bottom);
        frame->DockControlBar(second.get(), static_cast<CDockBar*>(top), &rcWanted);
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        frame->RecalcLayout();
        PumpMessages(30);
        top->GetWindowRect(&dock);
        first.GetWindowRect(&a);
        second->GetWindowRect(&b);
        EXPECT_EQ(a.left - dock.left, -2) << c.what << ": a row starts at -2";
        EXPECT_EQ(a.top, b.top) << c.what << ": one row";
        // With the first bar's right edge at 100, a flat own toolbar starts at 100 and the other
        // two kinds start at 98.
        EXPECT_EQ(b.left, a.right - c.overlap) << c.what;

        // the dock bar's own background
        top->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        CRect client;
        top->GetClientRect(&client);
        HDC dc = GetDC(top->m_hWnd);
        // The sample lies three pixels from the right end. Two bars of two 23-pixel buttons leave
        // that part of the 600-pixel frame free, so the dock bar's own paint shows there.
        EXPECT_TRUE(PumpFor("the dock bar to paint its background",
                            [&] { return GetPixel(dc, client.right - 3, client.bottom / 2) == ThemeColors.clrControlBack; }))
            << c.what;
        EXPECT_EQ(GetPixel(dc, client.right - 3, client.bottom / 2), ThemeColors.clrControlBack) << c.what;
        ReleaseDC(top->m_hWnd, dc);
        // The window is destroyed while its frame still exists; the unique_ptr then frees the
        // object at the end of the pass.
        second->DestroyWindow();
        first.DestroyWindow();
        frame->DestroyWindow();
    }
}

TEST(DlgToolBar, ThemedToolbarInsideAnotherWindow)
{
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CDlgToolBar inner;
    ASSERT_TRUE(inner.Create(w.frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS));
    EXPECT_TRUE(inner.IsKindOf(RUNTIME_CLASS(CToolBarEx)));
    const UINT ids[] = {kCmdNormal, kCmdChecked, kCmdDisabled};
    ASSERT_TRUE(inner.SetButtons(ids, 3));
    inner.SetSizes(w.button, w.image);
    inner.SetWindowPos(nullptr, 10, 80, 200, 30, SWP_NOZORDER);
    // the buttons follow the main window's handlers
    inner.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(inner.IsButtonEnabled(kCmdNormal));
    EXPECT_TRUE(inner.IsButtonChecked(kCmdChecked));
    EXPECT_FALSE(inner.IsButtonEnabled(kCmdDisabled));
    // The borders are not passed to Create, so these values are the class's own, unlike the 6, 5,
    // 6, 3 given to the docked bar.
    EXPECT_EQ(inner.m_cyTopBorder, 2);
    EXPECT_EQ(inner.m_cyBottomBorder, 0);
    EXPECT_EQ(inner.m_cxLeftBorder, 0);
    // drawn by the program: the face colour behind the buttons
    inner.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(inner.m_hWnd);
    // The point (195, 25) is near the bottom right corner of the 200 by 30 bar, away from the
    // three buttons at its left, so it shows bare background.
    EXPECT_TRUE(PumpFor("the bar to paint its face colour", [&] { return GetPixel(dc, 195, 25) == inner.m_clrFace; }));
    EXPECT_EQ(GetPixel(dc, 195, 25), inner.m_clrFace);
    ReleaseDC(inner.m_hWnd, dc);
    inner.DestroyWindow();
}
