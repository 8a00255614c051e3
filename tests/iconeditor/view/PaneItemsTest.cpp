// The items of the icon editor's side lists: image formats, strip images and layers.
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "iconeditor/PaneItems.h"
#include "iconmodel/QveLayers.h"
#include "image/PackedDib.h"
#include <memory>

using namespace iconviewtest;

namespace {

constexpr int kItemWidth = 100, kItemHeight = 57;

ClientPixels FormatItem(CIconObject* format, BOOL selected, int focus, int style = 0)
{
    return Render(120, 120, [&](HDC dc) {
        DrawIconFormatListItem(format, dc, 0, 0, selected, focus, style, 48, kItemWidth, kItemHeight);
    });
}

// The bounding box of the pixels of a colour.
RECT BoxOf(const ClientPixels& p, DWORD color)
{
    RECT box = {p.width, p.height, -1, -1};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) == color) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

}  // namespace

TEST(PaneItems, FormatItemsBadgeSizesAndTheDisabledLook)
{
    SetLightThemeColors();
    g_darkMode = FALSE;
    const DWORD background = ToRgb(ThemeColors.clrWindowBack);
    // a 256 x 256 PNG-compressed format: the badge at the top right, the picture at 48 x 48
    std::unique_ptr<CIconObject> big(MakeSolidFormat(32, 256, 0xFFFF0000));
    big->m_icon.m_bPngCompressed = 1;
    ClientPixels p = FormatItem(big.get(), FALSE, 1);
    EXPECT_EQ(CRect(BoxOf(p, 0xFF0000)), CRect(26, 4, 74, 52));
    bool badge = false;
    for (int y = 1; y < 19; ++y)
        for (int x = kItemWidth - 19; x < kItemWidth - 1; ++x) badge = badge || p.At(x, y) != background;
    EXPECT_TRUE(badge);
    big->m_icon.m_bPngCompressed = 0;
    p = FormatItem(big.get(), FALSE, 1);
    EXPECT_EQ(p.At(kItemWidth - 10, 9), background);

    // 16 x 16 at its own size, centred; a 4-bit one through its mask
    for (int depth : {32, 4}) {
        std::unique_ptr<CIconObject> little(MakeSolidFormat(depth, 16, 0xFF0000FF));
        p = FormatItem(little.get(), FALSE, 1);
        EXPECT_EQ(CRect(BoxOf(p, 0x0000FF)), CRect(42, 20, 58, 36)) << depth;
    }

    // selected with and without the focus, and disabled: dimmed, never selected
    std::unique_ptr<CIconObject> little(MakeSolidFormat(32, 16, 0xFF0000FF));
    p = FormatItem(little.get(), TRUE, 1);
    EXPECT_EQ(p.At(10, 28), ToRgb(ThemeColors.clrSelection));
    p = FormatItem(little.get(), TRUE, 0);
    EXPECT_EQ(p.At(10, 28), ToRgb(GetPaneItemSelectionFill(0)));
    EXPECT_NE(GetPaneItemSelectionFill(0), ThemeColors.clrSelection);
    p = FormatItem(little.get(), TRUE, 2);
    EXPECT_EQ(p.At(10, 28), background);
    EXPECT_EQ(p.At(42, 20), background);   // the overlay's cells over the picture
    EXPECT_EQ(p.At(43, 20), 0x0000FFu);

    // a floating selection shows in place, the format unchanged
    little->m_rcSelection = {0, 0, 3, 3};
    little->m_bSelection = 1;
    little->m_pFloatColor = nullptr;
    std::unique_ptr<CIconObject> green(MakeSolidFormat(32, 4, 0xFF00FF00));
    little->m_pFloatColor = new CBitmap;
    little->m_pFloatMask = new CBitmap;
    little->m_pFloatColor->Attach(CopyBitmap(static_cast<HBITMAP>(green->m_bmColor.GetSafeHandle())));
    little->m_pFloatMask->Attach(CopyBitmap(static_cast<HBITMAP>(green->m_bmMask.GetSafeHandle())));
    p = FormatItem(little.get(), FALSE, 1);
    EXPECT_EQ(CRect(BoxOf(p, 0x00FF00)), CRect(42, 20, 46, 24));
    HGLOBAL own = little->ToDib32();
    EXPECT_EQ(Dib32Pixel(own, 1, 1), 0xFF0000FFu);
    GlobalFree(own);
}

TEST(PaneItems, StripItemSizesByTheLargerSide)
{
    int box = 0;
    const SIZE s16 = GetTbfImageItemSize(16, &box);
    EXPECT_EQ(s16.cx, 53);
    EXPECT_EQ(s16.cy, 66);
    EXPECT_EQ(box, 32);
    const SIZE s40 = GetTbfImageItemSize(40, &box);
    EXPECT_EQ(s40.cx, 63);
    EXPECT_EQ(box, 48);
    const SIZE s64 = GetTbfImageItemSize(64, &box);
    EXPECT_EQ(s64.cx, 76);
    EXPECT_EQ(s64.cy, 86);
    EXPECT_EQ(box, 64);

    // a 16 x 15 image of the smallest item: own size in the 32 box; a 64 x 64 one fills its box
    std::unique_ptr<CIconObject> little(MakeFormat(32, 16, 15, [](int, int) { return 0xFFFF0000u; }));
    ClientPixels p = Render(120, 120, [&](HDC dc) { DrawTbfImageListItem(little.get(), dc, 0, 0, FALSE, 1, 16, u"Image 0", nullptr); });
    EXPECT_EQ(CRect(BoxOf(p, 0xFF0000)), CRect(16, 15, 32, 30));
    std::unique_ptr<CIconObject> large(MakeSolidFormat(32, 64, 0xFFFF0000));
    p = Render(120, 120, [&](HDC dc) { DrawTbfImageListItem(large.get(), dc, 0, 0, FALSE, 1, 64, u"", nullptr); });
    EXPECT_EQ(CRect(BoxOf(p, 0xFF0000)), CRect(4, 7, 68, 71));
}

TEST(PaneItems, LayerItemsSelectionGlyphsAndThumbnail)
{
    SetLightThemeColors();
    CQveLayer layer;
    layer.m_strName = u"Layer 1";
    layer.SetImage(MakeDib32(100, 20, [](int, int) { return 0xFFFF0000u; }));
    auto draw = [&](BOOL selected, int focus) {
        return Render(300, 50, [&](HDC dc) { DrawLayerListItem(&layer, dc, 0, 0, selected, focus, 300, 44); });
    };
    ClientPixels p = draw(TRUE, 0);
    EXPECT_EQ(p.At(60, 1), 0xDCDCDCu);
    EXPECT_EQ(p.At(150, 38), 0xDCDCDCu);
    p = draw(TRUE, 1);
    const COLORREF a = ThemeColors.clrAccent;
    const COLORREF light = RGB((2 * GetRValue(a) + 255) / 3, (2 * GetGValue(a) + 255) / 3, (2 * GetBValue(a) + 255) / 3);
    EXPECT_EQ(p.At(150, 38), ToRgb(light));
    // a layer image of 100 x 20 is drawn 48 x 9, centred in the thumbnail frame
    EXPECT_EQ(CRect(BoxOf(p, 0xFF0000)), CRect(55, 16, 103, 25));

    // not selected: both squares show the first glyph for a hidden layer; a visible one differs
    auto squaresEqual = [](const ClientPixels& q) {
        for (int y = 13; y < 31; ++y)
            for (int x = 0; x < 18; ++x)
                if (q.At(3 + x, y) != q.At(28 + x, y)) return false;
        return true;
    };
    layer.m_bVisible = FALSE;
    EXPECT_TRUE(squaresEqual(draw(FALSE, 1)));
    layer.m_bVisible = TRUE;
    EXPECT_FALSE(squaresEqual(draw(FALSE, 1)));
}

TEST(PaneItems, FormatCaptionThatDoesNotFitTheBandGivesWayToTheShortOne)
{
    std::unique_ptr<CIconObject> format(MakeSolidFormat(8, 48, 0xFF336699));
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    RECT longSize = {0, 0, 0, 0}, shortSize = {0, 0, 0, 0};
    ::DrawTextW(dc, format->m_strCaption, -1, &longSize, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    ::DrawTextW(dc, format->m_strShortCaption, -1, &shortSize, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const int longWidth = longSize.right - longSize.left;
    // a band as wide as the long caption shows it; one pixel less (a scroll bar came) the short one,
    // which still begins with the whole size
    EXPECT_EQ(FormatListCaption(dc, *format, longWidth), format->m_strCaption);
    EXPECT_EQ(FormatListCaption(dc, *format, longWidth - 1), format->m_strShortCaption);
    EXPECT_LT(shortSize.right - shortSize.left, longWidth);
    EXPECT_EQ(format->m_strShortCaption.Left(5), CString(u"48x48"));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}
