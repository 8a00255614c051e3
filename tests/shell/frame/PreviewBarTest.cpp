// The 1:1 preview bar with a fake view: where an image format or a bitmap is drawn, when it is
// shown at half size with the badge, which part of a large picture shows, the background levels
// that clicks step through and the reset command's state.
#include "tests/support/TestProfile.h"
#include "tests/support/TestSupport.h"
#include "shell/frame/PreviewBar.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/mainwin_ids.h"
#include <functional>

namespace {

// Has the preview bar draw into a bitmap in memory and compares single pixels with positions
// worked out from the box sizes. BarFixture makes the frame and the bar, and CTestPreviewBar
// overrides FindSource so that the picture comes from FakeSource. A test calls Make, fills the
// source, then builds a Drawing, whose constructor calls DrawPreview and whose At returns the
// colours. The handles in the source belong to the tests, and FreeFormat releases them. The last
// test sends mouse messages instead and follows the grey level.
const COLORREF kBack = RGB(225, 225, 225);
const COLORREF kGreen = RGB(0, 200, 0);
const COLORREF kRed = RGB(200, 0, 0);
const COLORREF kBlue = RGB(0, 0, 220);

// A 32-bit top-down DIB section whose pixels a function colours (0x00RRGGBB per pixel).
HBITMAP MakeSection(int w, int h, const std::function<COLORREF(int, int)>& color)
{
    BITMAPINFO bi = {};
    // The negative height makes row 0 the top one, and 32-bit rows need no padding, so pixel (x,
    // y) is simply px[y * w + x].
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = color(x, y);
            // A COLORREF keeps red in its lowest byte while the DIB keeps blue there, so the
            // channels are swapped. RGB(200, 0, 0) is 0x000000C8 and becomes 0xFFC80000, with full
            // alpha on top.
            px[y * w + x] = 0xFF000000 | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    return bmp;
}

// A packed bottom-up bitmap of 24 or 32 bits.
HGLOBAL MakePackedDib(int w, int h, int bits, const std::function<COLORREF(int, int)>& color)
{
    // DIB rows are padded to a multiple of four bytes. At 24 bits, a width of 5 needs 15 bytes and
    // gets 16.
    const int stride = ((w * bits / 8) + 3) & ~3;
    // GHND gives zeroed, movable memory, so the padding is 0 and GlobalLock is needed to get a
    // pointer. The pixels follow the header directly, as 24 and 32 bit BI_RGB data has no colour
    // table.
    HGLOBAL dib = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + static_cast<SIZE_T>(stride) * h);
    auto* bih = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    *bih = {sizeof(BITMAPINFOHEADER), w, h, 1, static_cast<WORD>(bits), BI_RGB};
    bih->biSizeImage = static_cast<DWORD>(stride * h);
    BYTE* rows = reinterpret_cast<BYTE*>(bih + 1);
    for (int y = 0; y < h; ++y) {
        // The rows are stored bottom-up: in an image 800 high, picture row 0 goes into stored row
        // 799.
        BYTE* row = rows + static_cast<size_t>(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const COLORREF c = color(x, y);
            BYTE* p = row + x * bits / 8;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
            if (bits == 32) p[3] = 255;
        }
    }
    GlobalUnlock(dib);
    return dib;
}

class FakeSource : public IPreviewSource {
public:
    PreviewPicture picture;
    // Hands out the handles themselves, not copies of the pictures, so they must stay alive while
    // the bar draws. It returns FALSE when there is neither a format nor a bitmap.
    BOOL GetPreviewPicture(PreviewPicture& p) override
    {
        p = picture;
        return picture.color || picture.dib;
    }
};

class CTestPreviewBar : public CToolBarApercu {
public:
    // Null until Make sets it after the bar is created, so FindSource can return null during
    // creation.
    IPreviewSource* source = nullptr;

protected:
    IPreviewSource* FindSource() override { return source; }
};

// An image format: colour from the function, opaque everywhere.
void SetFormat(FakeSource& s, int w, int h, const std::function<COLORREF(int, int)>& color)
{
    // Overwrites the old handles without freeing them; a source that already holds a picture must
    // go through FreeFormat first.
    s.picture = PreviewPicture{};
    s.picture.color = MakeSection(w, h, color);
    s.picture.mask = MakeSection(w, h, [](int, int) { return RGB(255, 255, 255); });
    s.picture.hasAlpha = TRUE;
    s.picture.width = w;
    s.picture.height = h;
}

// Empty handles are skipped and the picture is reset at the end, so a second call does nothing.
// Tests rely on this when they free a picture early and the fixture's destructor calls it again.
void FreeFormat(FakeSource& s)
{
    if (s.picture.color) DeleteObject(s.picture.color);
    if (s.picture.mask) DeleteObject(s.picture.mask);
    if (s.picture.dib) GlobalFree(s.picture.dib);
    s.picture = PreviewPicture{};
}

// The bar's drawing of its button (the bar's size less 12 and 13) into a memory picture.
struct Drawing {
    int w, h;
    HBITMAP bmp = nullptr;
    DWORD* px = nullptr;
    // For a bar of 160 the picture is 148 x 147. Four pixels of frame on each side leave the inner
    // rectangle from (4, 4) to (144, 143), which the position sums in the tests start from.
    Drawing(CToolBarApercu& bar, int barSize) : w(barSize - 12), h(barSize - 13)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
        void* bits = nullptr;
        bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        px = static_cast<DWORD*>(bits);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bmp);
        bar.DrawPreview(dc, CRect(0, 0, w, h));
        // GDI may hold drawing calls back in a batch, so they must be finished before the pixels
        // are read directly through px.
        GdiFlush();
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    ~Drawing() { DeleteObject(bmp); }
    COLORREF At(int x, int y) const
    {
        // The position is not checked; x and y must lie inside w and h. The red and blue bytes are
        // swapped back to give a COLORREF.
        const DWORD p = px[y * w + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

struct BarFixture {
    TestProfileApp profile{u"PreviewBarTest"};
    CFrameWnd* frame = new CFrameWnd;
    CTestPreviewBar bar;
    FakeSource source;
    // Read when the fixture is constructed, before Make sets its own colour, so the destructor can
    // restore the global even if Make failed.
    COLORREF savedBack = g_previewBackColor;
    BOOL Make()
    {
        g_previewBackColor = kBack;
        if (!frame->Create(nullptr, u"Preview", WS_OVERLAPPEDWINDOW, CRect(60, 60, 460, 460))) return FALSE;
        if (!bar.Create(frame)) return FALSE;
        bar.source = &source;
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        PumpMessages(20);
        return TRUE;
    }
    ~BarFixture()
    {
        FreeFormat(source);
        if (bar.m_hWnd) bar.DestroyWindow();
        if (frame->m_hWnd) frame->DestroyWindow();
        g_previewBackColor = savedBack;
    }
};

}  // namespace

TEST(PreviewBar, CreatedWithItsButtonAndDefaultSize)
{
    BarFixture f;
    ASSERT_TRUE(f.Make());
    EXPECT_EQ(f.bar.GetDlgCtrlID(), IDW_PREVIEW_BAR);
    EXPECT_EQ(f.bar.m_button.GetDlgCtrlID(), IDC_PREVIEW_BUTTON);
    EXPECT_EQ(f.bar.m_sizeDefault, CSize(160, 160));
    EXPECT_EQ(f.bar.m_nBoxWidth, 128);
    // The large box doubles the picture's side from 128 to 256 and raises the bar's default size
    // to 282 to make room for it.
    f.bar.SetBoxMode(TRUE);
    EXPECT_EQ(f.bar.m_sizeDefault, CSize(282, 282));
    EXPECT_EQ(f.bar.m_nBoxWidth, 256);
}

TEST(PreviewBar, SmallFormatAtFullSizeInTheMiddle)
{
    BarFixture f;
    ASSERT_TRUE(f.Make());
    SetFormat(f.source, 48, 48, [](int, int) { return kGreen; });
    Drawing d(f.bar, 160);   // inner rectangle (4, 4) - (144, 143)
    // Works out to x = 4 + 93 / 2 = 50 and y = 4 + 92 / 2 = 50, so the picture covers 50 to 97
    // both ways. The probes take its opposite corners and the pixels just outside.
    const int x = 4 + (140 - 48 + 1) / 2, y = 4 + (139 - 48 + 1) / 2;
    EXPECT_EQ(d.At(x, y), kGreen);
    EXPECT_EQ(d.At(x + 47, y + 47), kGreen);
    EXPECT_EQ(d.At(x - 1, y), kBack);
    EXPECT_EQ(d.At(x + 48, y + 47), kBack);
    EXPECT_EQ(d.At(x, y + 48), kBack);
    // the frames around the background
    EXPECT_EQ(d.At(0, 0), ThemeColors.clrControlBack);
    EXPECT_EQ(d.At(2, 10), ThemeColors.clrSeparator);
}

TEST(PreviewBar, LargeFormatAtHalfSizeWithTheBadgeOnlyWhenItDoesNotFit)
{
    BarFixture f;
    ASSERT_TRUE(f.Make());
    SetFormat(f.source, 256, 256, [](int, int) { return kGreen; });
    // Works only for a picture of the one colour kGreen, because any third colour in the 28 x 14
    // area is taken for the badge.
    auto badgeShows = [](const Drawing& d, int x0, int y0) {
        // some pixel of the badge's place is neither the picture nor the background
        for (int y = y0; y < y0 + 14; ++y)
            for (int x = x0; x < x0 + 28; ++x)
                if (d.At(x, y) != kGreen && d.At(x, y) != kBack) return true;
        return false;
    };
    {
        Drawing d(f.bar, 160);
        // The 256 picture is halved to 128 and starts at (10, 10), so its last row and column are
        // 137.
        const int x = 4 + (140 - 128 + 1) / 2, y = 4 + (139 - 128 + 1) / 2;
        EXPECT_EQ(d.At(x + 60, y + 60), kGreen);
        EXPECT_EQ(d.At(x + 127, y + 127), kGreen);
        EXPECT_EQ(d.At(x + 128, y + 60), kBack);
        EXPECT_EQ(d.At(x + 60, y + 128), kBack);
        EXPECT_TRUE(badgeShows(d, 5, 5));
    }
    f.bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages(20);
    {
        CRect rc;
        // Raised without moving or activating it, because the shot is taken from the screen and
        // another window could cover the bar.
        f.frame->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        PumpMessages(50);
        f.bar.GetWindowRect(&rc);
        SaveScreenScreenshot(rc, "previewbar_128");
    }
    f.bar.SetBoxMode(TRUE);
    {
        Drawing d(f.bar, 282);   // inner rectangle (4, 4) - (266, 265)
        // The larger box holds the picture at full size: it starts at (7, 7) and ends at 262, and
        // no badge may appear.
        const int x = 4 + (262 - 256 + 1) / 2, y = 4 + (261 - 256 + 1) / 2;
        EXPECT_EQ(d.At(x, y), kGreen);
        EXPECT_EQ(d.At(x + 255, y + 255), kGreen);
        EXPECT_EQ(d.At(x + 256, y + 100), kBack);
        EXPECT_FALSE(badgeShows(d, 5, 5));
    }
    // The box mode changed the bar's default size, so the frame lays itself out again before the
    // shot.
    f.frame->RecalcLayout();
    f.bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages(20);
    {
        CRect rc;
        f.frame->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        PumpMessages(50);
        f.bar.GetWindowRect(&rc);
        SaveScreenScreenshot(rc, "previewbar_256");
    }
}

TEST(PreviewBar, HugeFormatShowsItsCentreAtHalfSize)
{
    BarFixture f;
    ASSERT_TRUE(f.Make());
    // green inside the central 256 x 256, red around it
    SetFormat(f.source, 1024, 1024,
              [](int x, int y) { return x >= 384 && x < 640 && y >= 384 && y < 640 ? kGreen : kRed; });
    Drawing d(f.bar, 160);
    const int x = 4 + (140 - 128 + 1) / 2, y = 4 + (139 - 128 + 1) / 2;
    // (the badge covers the top left corner)
    const POINT probes[] = {{0, 127}, {127, 0}, {127, 127}, {64, 64}, {0, 20}, {30, 0}};
    // With x and y both 10, the probe {0, 20} reads pixel (10, 30), below the badge, and {30, 0}
    // reads (40, 10), to the right of it. Red at any probe would mean that more than the central
    // 256 x 256 was drawn, or a different part.
    for (const POINT& p : probes) EXPECT_EQ(d.At(x + p.x, y + p.y), kGreen) << p.x << "," << p.y;
    EXPECT_EQ(d.At(x - 1, y + 64), kBack);
}

TEST(PreviewBar, BitmapShowsItsCentreNeverScaled)
{
    BarFixture f;
    ASSERT_TRUE(f.Make());
    // a blue pixel at the top left of the central 128 x 128 of a 1000 x 800 image
    for (int bits : {32, 24}) {
        // Releases the bitmap of the previous pass before its handle is replaced.
        FreeFormat(f.source);
        f.source.picture.dib =
            MakePackedDib(1000, 800, bits, [](int x, int y) { return x == 436 && y == 336 ? kBlue : RGB(255, 255, 255); });
        Drawing d(f.bar, 160);
        const int x = 4 + (140 - 128 + 1) / 2, y = 4 + (139 - 128 + 1) / 2;
        // The central part starts at (1000 - 128) / 2 = 436 and (800 - 128) / 2 = 336, where the
        // blue pixel is. A shift by one pixel would miss it, and scaling would blend it or spread
        // it to the neighbours checked next.
        EXPECT_EQ(d.At(x, y), kBlue) << bits;
        EXPECT_EQ(d.At(x + 1, y), RGB(255, 255, 255)) << bits;
        EXPECT_EQ(d.At(x, y + 1), RGB(255, 255, 255)) << bits;
        EXPECT_EQ(d.At(x + 127, y + 127), RGB(255, 255, 255)) << bits;
        EXPECT_EQ(d.At(x - 1, y), kBack) << bits;
        EXPECT_EQ(d.At(x + 128, y), kBack) << bits;
    }
}

TEST(PreviewBar, ClicksStepTheBackgroundAndResetIsDisabledAtTheDefault)
{
    BarFixture f;
    ASSERT_TRUE(f.Make());
    struct RecordingCmdUI : CCmdUI {
        // Stays -1 if the bar never answers the update, which keeps that apart from a command that
        // was disabled.
        int enabled = -1;
        void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    };
    auto resetEnabled = [&]() {
        RecordingCmdUI ui;
        ui.m_nID = ID_PREVIEW_RESET_COLOR;
        ui.DoUpdate(&f.bar, FALSE);
        return ui.enabled;
    };
    EXPECT_EQ(f.bar.m_nGrayLevel, -1);
    EXPECT_EQ(resetEnabled(), 0);
    std::vector<int> levels;
    // From the default of -1 the first click goes to level 9, then 10, and then the steps wrap to
    // 1 and go on upwards. Single clicks pass over 0 here.
    for (int i = 0; i < 5; ++i) {
        f.bar.m_button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        f.bar.m_button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        levels.push_back(f.bar.m_nGrayLevel);
    }
    EXPECT_EQ(levels, (std::vector<int>{9, 10, 1, 2, 3}));
    EXPECT_EQ(resetEnabled(), 1);
    // the background is the grey of the level
    FreeFormat(f.source);
    {
        // The source is empty now, so a pixel in the middle shows the plain background.
        Drawing d(f.bar, 160);
        EXPECT_EQ(d.At(70, 70), RGB(76, 76, 76));   // level 3: 3 * 255 / 10
    }
    // a double click on the bar goes from 10 to 0
    f.bar.m_nGrayLevel = 10;
    // Goes to the bar itself, not to its button, and from 10 it must reach 0, where a click on the
    // button went to 1.
    f.bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(f.bar.m_nGrayLevel, 0);
    f.bar.SendMessage(WM_COMMAND, ID_PREVIEW_RESET_COLOR);
    EXPECT_EQ(f.bar.m_nGrayLevel, -1);
}
