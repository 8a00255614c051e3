// GDI wrappers: drawing into memory contexts, selection and restore, temporaries, palettes,
// regions.
#include "tests/support/TestSupport.h"
#include "common/DrawPrimitives.h"
#include "fx/Gdi.h"
#include "fx/WndThreadState.h"

namespace {

// A 32-bit top-down DIB section selected into a memory context, for reading pixels back.
struct Canvas {
    CDC dc;
    CBitmap bitmap;
    DWORD* bits = nullptr;
    int width, height;
    CBitmap* pOld = nullptr;

    Canvas(int w, int h) : width(w), height(h)
    {
        BITMAPINFO bi = Dib32Info(w, -h);
        void* p = nullptr;
        bitmap.Attach(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0));
        bits = static_cast<DWORD*>(p);
        dc.CreateCompatibleDC(nullptr);
        pOld = dc.SelectObject(&bitmap);
    }
    DWORD At(int x, int y) const
    {
        GdiFlush();
        return bits[y * width + x] & 0xFFFFFF;
    }
};

}  // namespace

TEST(FxWinGdi, DrawsWithPenBrushAndSolidFills)
{
    Canvas c(20, 20);
    ASSERT_TRUE(c.bits != nullptr);
    ASSERT_TRUE(c.pOld != nullptr);   // the memory context's own 1x1 bitmap

    c.dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetBkColor(), RGB(255, 255, 255));   // FillSolidRect leaves its colour as background

    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    CPen* pOldPen = c.dc.SelectObject(&pen);
    CBrush* pOldBrush = c.dc.SelectObject(&brush);
    ASSERT_TRUE(pOldPen != nullptr);
    ASSERT_TRUE(pOldBrush != nullptr);
    c.dc.Rectangle(2, 2, 10, 10);
    c.dc.SelectObject(pOldPen);
    c.dc.SelectObject(pOldBrush);

    EXPECT_EQ(c.At(2, 2), 0xFF0000u);    // outline red (0x00RRGGBB in the DIB)
    EXPECT_EQ(c.At(5, 5), 0x0000FFu);    // inside blue
    EXPECT_EQ(c.At(15, 15), 0xFFFFFFu);  // untouched

    CRect r(12, 12, 15, 15);
    c.dc.Draw3dRect(&r, RGB(0, 255, 0), RGB(0, 0, 0));
    EXPECT_EQ(c.At(12, 12), 0x00FF00u);  // top-left edge
    EXPECT_EQ(c.At(14, 14), 0x000000u);  // bottom-right edge
    EXPECT_EQ(c.At(13, 13), 0xFFFFFFu);  // inside untouched
}

TEST(FxWinGdi, ContextSelectsBackItsOriginalObjectsSoTheyCanBeDeleted)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ stockPen = GetCurrentObject(hdc, OBJ_PEN);
    HGDIOBJ stockBitmap = GetCurrentObject(hdc, OBJ_BITMAP);
    CPen pen(PS_SOLID, 3, RGB(1, 2, 3));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(4, 4, 1, 32, nullptr));
    HGDIOBJ hPen = pen.m_hObject;
    {
        CDC dc;
        dc.Attach(hdc);
        dc.SelectObject(&pen);
        dc.SelectObject(&bmp);
        CPen other(PS_SOLID, 1, RGB(9, 9, 9));
        dc.SelectObject(&other);   // the original is remembered from the first selection only
        dc.SelectObject(&pen);
        EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), hPen);
        EXPECT_EQ(dc.Detach(), hdc);   // gives the context back as it was found
    }
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), stockPen);
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_BITMAP), stockBitmap);
    EXPECT_TRUE(pen.DeleteObject());
    EXPECT_EQ(GetObjectType(hPen), 0u);
    DeleteDC(hdc);
}

TEST(FxWinGdi, TemporaryWrappersAreSharedPerHandleAndFreedWhenIdle)
{
    HGDIOBJ stock = GetStockObject(BLACK_PEN);
    CPen* a = CPen::FromHandle(static_cast<HPEN>(stock));
    CPen* b = CPen::FromHandle(static_cast<HPEN>(stock));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->m_hObject, stock);
    EXPECT_TRUE(a->IsKindOf(RUNTIME_CLASS(CPen)));
    // a wrapper of another class for the same handle is a separate object
    CGdiObject* g = CGdiObject::FromHandle(stock);
    EXPECT_NE(static_cast<CGdiObject*>(a), g);
    EXPECT_EQ(CPen::FromHandle(nullptr), nullptr);

    size_t before = FxGetThreadState()->temps.GetCount();
    EXPECT_GE(before, 2u);
    AfxDeleteTempMaps();
    EXPECT_EQ(FxGetThreadState()->temps.GetCount(), 0u);
    // the handle itself survives: temporaries never own
    EXPECT_EQ(GetObjectType(stock), static_cast<DWORD>(OBJ_PEN));

    CGdiObject* pNull = nullptr;
    EXPECT_EQ(pNull->GetSafeHandle(), nullptr);
    CDC* pNullDC = nullptr;
    EXPECT_EQ(pNullDC->GetSafeHdc(), nullptr);
}

TEST(FxWinGdi, PaletteEntriesAndNearestIndex)
{
    struct {
        WORD version, count;
        PALETTEENTRY e[3];
    } lp = {0x300, 3, {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}}};
    CPalette pal;
    ASSERT_TRUE(pal.CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp)));
    EXPECT_EQ(pal.GetEntryCount(), 3);
    EXPECT_EQ(pal.GetNearestPaletteIndex(RGB(10, 240, 20)), 1u);
    PALETTEENTRY back[3] = {};
    EXPECT_EQ(pal.GetPaletteEntries(0, 3, back), 3u);
    EXPECT_EQ(back[2].peBlue, 255);

    // selecting a palette into a context and releasing the context puts the old one back
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HGDIOBJ original = GetCurrentObject(dc.m_hDC, OBJ_PAL);
    CPalette* pOld = dc.SelectPalette(&pal, FALSE);
    ASSERT_TRUE(pOld != nullptr);
    EXPECT_EQ(pOld->m_hObject, original);
    dc.RestoreOriginalObjects();
    EXPECT_EQ(GetCurrentObject(dc.m_hDC, OBJ_PAL), original);
}

TEST(FxWinGdi, RegionsCombineAndHitTest)
{
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 5, 15, 15));
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    CRect box;
    both.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    EXPECT_TRUE(both.PtInRegion(7, 7));
    EXPECT_FALSE(both.PtInRegion(2, 2));
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(both.PtInRegion(2, 2));
    EXPECT_EQ(both.CombineRgn(&a, nullptr, RGN_AND), ERROR);   // a missing operand fails, never crashes
}
