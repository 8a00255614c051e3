// The icon view's live effect preview (driven with parameter blocks as the dialogs send them),
// the drop-shadow renderer, and the adjustment commands with their dialogs answered by the test:
// what OK, Cancel and values that mean no change leave behind, the remembered values and the
// shared Preview setting.
#include "tests/iconeditor/view/IconCommandTestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "iconeditor/IconViewEffects.h"
#include "iconeditor/dialogs/AdjustDialogs.h"
#include "resources/iconundo_ids.h"
#include "resources/iconview_ids.h"
#include <cstring>

using namespace iconviewtest;
using namespace iconcmdtest;

namespace {

// Red on the left half, blue on the right, opaque.
CIconObject* TwoColours(int depth, int size = 16)
{
    return MakeFormat(depth, size, size, [size](int x, int) { return x < size / 2 ? 0xFFC00000u : 0xFF0000C0u; });
}

LRESULT Preview(CIconView* view, int effect, std::vector<int32_t> block)
{
    return view->SendMessage(WM_QV_EFFECTPREVIEW, static_cast<WPARAM>(effect), reinterpret_cast<LPARAM>(block.data()));
}

}  // namespace

TEST(IconViewEffectPreview, WorksOnQualifyingFormatsFromTheKeptStateOnly)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* indexed = fx.Open(kIcon, {TwoColours(8)});
    CIconView* rgb = fx.Open(kIcon, {TwoColours(24)});
    ASSERT_TRUE(indexed && rgb);

    // hue on 256 colours does nothing; opacity and shadow need alpha
    CIconObject* f8 = indexed->GetCurrentFormat();
    const auto before8 = PixelsOf(f8->m_bmColor);
    f8->SavePreviewState();
    EXPECT_EQ(Preview(indexed, kEffectHueSaturation, {120, 0, 0, 0}), 0);
    EXPECT_EQ(PixelsOf(f8->m_bmColor), before8);
    f8->RestorePreviewState(TRUE);

    CIconObject* f24 = rgb->GetCurrentFormat();
    const auto color24 = PixelsOf(f24->m_bmColor);
    const auto mask24 = PixelsOf(f24->m_bmMask);
    f24->SavePreviewState();
    Preview(rgb, kEffectOpacity, {-50});
    Preview(rgb, kEffectDropShadow, {0, 80, -45, 3, 2});
    EXPECT_EQ(PixelsOf(f24->m_bmColor), color24);
    EXPECT_EQ(PixelsOf(f24->m_bmMask), mask24);
    // the hue works on 24 bits; each preview starts again from the kept state
    Preview(rgb, kEffectHueSaturation, {120, 0, 0, 0});
    const auto turned = PixelsOf(f24->m_bmColor);
    EXPECT_NE(turned, color24);
    Preview(rgb, kEffectHueSaturation, {120, 0, 0, 0});
    EXPECT_EQ(PixelsOf(f24->m_bmColor), turned);
    Preview(rgb, kEffectHueSaturation, {0, 0, 0, 0});
    EXPECT_EQ(PixelsOf(f24->m_bmColor), color24);
    Preview(rgb, kEffectBrightnessContrast, {40, 0});
    EXPECT_GT(RedOf(f24->m_bmColor, 0, 0), 0xC0);
    Preview(rgb, kEffectBrightnessContrast, {0, 0});
    EXPECT_EQ(PixelsOf(f24->m_bmColor), color24);
    f24->RestorePreviewState(TRUE);
    // previews neither mark the document nor take undo steps
    EXPECT_FALSE(rgb->GetDocument()->IsModified());
    EXPECT_FALSE(f24->CanUndo());
}

TEST(IconViewEffectPreview, ASelectedRectangleIsTheOnlyPartThatChanges)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFF808080)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    SelectRect(*format, {2, 3, 5, 9});
    format->SavePreviewState();
    Preview(view, kEffectColorLevels, {0, 128});   // 128 stretches to 255
    EXPECT_EQ(RedOf(format->m_bmColor, 2, 3), 255);
    EXPECT_EQ(RedOf(format->m_bmColor, 5, 9), 255);
    EXPECT_EQ(RedOf(format->m_bmColor, 6, 9), 0x80);
    EXPECT_EQ(RedOf(format->m_bmColor, 2, 10), 0x80);
    // the next preview starts from the kept state: the levels are gone, the alpha of the
    // rectangle alone is faded
    Preview(view, kEffectOpacity, {-100});
    EXPECT_EQ(RedOf(format->m_bmColor, 2, 3), 0x80);
    EXPECT_EQ(BlueOf(format->m_bmMask, 3, 4), 0);
    EXPECT_EQ(BlueOf(format->m_bmMask, 6, 4), 255);
    EXPECT_EQ(BlueOf(format->m_bmMask, 3, 10), 255);
    format->RestorePreviewState(TRUE);
}

TEST(IconViewDropShadow, EnlargesAFloatingPictureByTheShadowsMarginsAndReportsTheMove)
{
    // a 16 x 16 opaque picture, shadow to the right (angle 0), distance 5, size 2
    CIconObject* source = MakeSolidFormat(32, 16, 0xFF00FF00);
    HBITMAP color = static_cast<HBITMAP>(source->m_bmColor.Detach());
    HBITMAP alpha = static_cast<HBITMAP>(source->m_bmMask.Detach());
    delete source;
    POINT offset = {1, 1};
    ASSERT_TRUE(ApplyDropShadow(color, alpha, TRUE, RGB(0, 0, 0), 100, 0, 5, 2, &offset));
    int w = 0, h = 0;
    ASSERT_TRUE(iconfmt::BitmapSize(color, w, h));
    EXPECT_EQ(w, 16 + 0 + 8);    // left 0, right 8
    EXPECT_EQ(h, 16 + 2 + 3);    // top 2, bottom 3
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, -2);
    // the picture keeps its place and colour; the shadow lies to its right
    EXPECT_EQ(PixelOf(color, 5, 10) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(BlueOf(alpha, 5, 10), 255);
    EXPECT_GT(BlueOf(alpha, 19, 10), 100);
    EXPECT_EQ(PixelOf(color, 19, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(BlueOf(alpha, 0, 0), 0);
    ::DeleteObject(color);
    ::DeleteObject(alpha);

    // without enlarging the bitmaps keep their size and the offset is none
    CIconObject* flat = MakeSolidFormat(32, 8, 0xFF0000FF);
    HBITMAP c2 = static_cast<HBITMAP>(flat->m_bmColor.Detach()), a2 = static_cast<HBITMAP>(flat->m_bmMask.Detach());
    delete flat;
    ASSERT_TRUE(ApplyDropShadow(c2, a2, FALSE, RGB(0, 0, 0), 50, 45, 2, 1, &offset));
    ASSERT_TRUE(iconfmt::BitmapSize(c2, w, h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, 0);
    ::DeleteObject(c2);
    ::DeleteObject(a2);
    HBITMAP none = nullptr, other = nullptr;
    EXPECT_FALSE(ApplyDropShadow(none, other, TRUE, 0, 50, 0, 1, 1, &offset));
}

TEST(IconViewDropShadow, EachPixelIsThePictureComposedOverTheColouredShadow)
{
    // columns: transparent (x < 4), half-transparent red (4..7), opaque green (8 on); a blue
    // shadow cast to the left, so it shows beside the picture and under its half-transparent part
    CIconObject* source = MakeFormat(32, 16, 16, [](int x, int) {
        return x < 4 ? 0x00FFFFFFu : x < 8 ? 0x80C00000u : 0xFF00C000u;
    });
    HBITMAP color = static_cast<HBITMAP>(source->m_bmColor.Detach());
    HBITMAP alpha = static_cast<HBITMAP>(source->m_bmMask.Detach());
    delete source;
    ASSERT_TRUE(ApplyDropShadow(color, alpha, FALSE, RGB(0, 0, 200), 100, 180, 3, 2, nullptr));
    int shadowed = 0, under = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const uint32_t c = PixelOf(color, x, y) & 0xFFFFFF;
            const int a = BlueOf(alpha, x, y);
            if (x >= 8) {
                EXPECT_EQ(c, 0x00C000u);
                EXPECT_EQ(a, 255);
            } else if (x < 4) {
                // the shadow alone: its colour where it shows, black where nothing does
                EXPECT_EQ(c, a ? 0x0000C8u : 0u);
                shadowed += a > 0;
            } else {
                // 128 of red, the rest of the alpha the shadow's blue
                ASSERT_GE(a, 128);
                EXPECT_EQ(c, static_cast<uint32_t>(0xC0 * 128 / a) << 16 | static_cast<uint32_t>(200 * (a - 128) / a));
                under += a > 128;
            }
        }
    EXPECT_GT(shadowed, 0);
    EXPECT_GT(under, 0);
    ::DeleteObject(color);
    ::DeleteObject(alpha);
}

TEST(IconViewDropShadow, APreviewOnAFloatingSelectionShowsTheShadowAroundIt)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 48, 0x00000000)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    MakeFloating(*format, {10, 10, 25, 25}, 0xFFFF8000);
    format->SavePreviewState();
    Preview(view, kEffectDropShadow, {static_cast<int32_t>(RGB(0, 0, 128)), 80, -45, 4, 3});
    // the floating picture grew and its rectangle moved so that the picture stays in place
    int w = 0, h = 0;
    ASSERT_TRUE(iconfmt::BitmapSize(*format->m_pFloatColor, w, h));
    EXPECT_GT(w, 16);
    EXPECT_EQ(format->m_rcSelection.right - format->m_rcSelection.left + 1, w);
    const int left = 10 - format->m_rcSelection.left, top = 10 - format->m_rcSelection.top;
    EXPECT_EQ(PixelOf(*format->m_pFloatColor, left, top) & 0xFFFFFF, 0xFF8000u);
    view->UpdateWindow();
    PumpMessages(10);
    SaveWindowScreenshot(fx.frame->m_hWnd, "iconview_dropshadow_preview");
    // opacity 0 shows the selection as it was
    Preview(view, kEffectDropShadow, {0, 0, -45, 4, 3});
    EXPECT_EQ(format->m_rcSelection.left, 10);
    EXPECT_EQ(format->m_rcSelection.right, 25);
    format->RestorePreviewState(TRUE);
}

TEST(IconViewAdjustCommands, CancelLeavesEverythingAndOkAppliesOnceEvenWithoutPreview)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {TwoColours(32)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    const auto before = PixelsOf(format->m_bmColor);
    {
        // previews while the dialog is open, then Cancel
        DialogAnswers answers([view](CDialog&) {
            Preview(view, kEffectGamma, {60});
            Preview(view, kEffectGamma, {-30});
            return static_cast<INT_PTR>(IDCANCEL);
        });
        RunCommand(view, ID_GAMMA_CORRECTION);
        EXPECT_EQ(DialogAnswers::Count(), 1);
    }
    EXPECT_EQ(PixelsOf(format->m_bmColor), before);
    EXPECT_FALSE(format->CanUndo());
    EXPECT_FALSE(view->GetDocument()->IsModified());
    {
        DialogAnswers answers([](CDialog& dialog) {
            auto& gamma = dynamic_cast<CDialIconAdjustGamma&>(dialog);
            gamma.m_bPreview = 0;
            gamma.m_nGamma = 50;
            return static_cast<INT_PTR>(IDOK);
        });
        RunCommand(view, ID_GAMMA_CORRECTION);
    }
    EXPECT_GT(RedOf(format->m_bmColor, 0, 0), 0xC0);
    EXPECT_TRUE(format->CanUndo());
    EXPECT_TRUE(view->GetDocument()->IsModified());
    format->Undo();
    EXPECT_EQ(PixelsOf(format->m_bmColor), before);
}

TEST(IconViewAdjustCommands, ValuesThatMeanNoChangeTakeNoStepAndColorizeAlwaysColorizes)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {TwoColours(24)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    const auto levels = [view](int shadow, int highlight) {
        DialogAnswers answers([=](CDialog& dialog) {
            auto& d = dynamic_cast<CDialIconAdjustColorLevels&>(dialog);
            d.m_nShadow = shadow;
            d.m_nHighlight = highlight;
            return static_cast<INT_PTR>(IDOK);
        });
        RunCommand(view, ID_COLOR_LEVELS);
    };
    levels(0, 0);
    EXPECT_FALSE(format->CanUndo());
    EXPECT_EQ(g_levelsHighlight, 0);
    levels(0, 255);
    EXPECT_TRUE(format->CanUndo());
    EXPECT_EQ(RedOf(format->m_bmColor, 0, 0), 0xC0);   // the identity

    {
        DialogAnswers answers([](CDialog& dialog) {
            auto& d = dynamic_cast<CDialIconAdjustHueSaturation&>(dialog);
            d.m_nHue = d.m_nSaturation = d.m_nBrightness = 0;
            d.m_bColorize = 1;
            return static_cast<INT_PTR>(IDOK);
        });
        RunCommand(view, ID_HUE_SATURATION);
    }
    // hue 180 at saturation 50: the red half turns a muted cyan
    const uint32_t cyan = PixelOf(format->m_bmColor, 0, 0) & 0xFFFFFF;
    EXPECT_LT(static_cast<int>(cyan >> 16), static_cast<int>(cyan & 0xFF));
    EXPECT_EQ((cyan >> 8) & 0xFF, cyan & 0xFF);

    // opacity needs alpha: the message, no dialog
    MessageBoxAnswers boxes(1);
    DialogAnswers none([](CDialog&) { return static_cast<INT_PTR>(IDOK); });
    RunCommand(view, ID_OPACITY);
    EXPECT_EQ(DialogAnswers::Count(), 0);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], u"This features is available for RGB/A (32 Bpp) images only.");
    EXPECT_FALSE(MenuStateOf(view, ID_DROP_SHADOW).enabled);
}

TEST(IconViewAdjustCommands, ShadowPresetsFollowTheSizeAndThePreviewBoxIsShared)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    struct Seen {
        int opacity, angle, distance, size, preview;
    };
    static Seen seen;
    const auto openShadow = [](CIconView* view, bool confirm, Seen values) {
        DialogAnswers answers([=](CDialog& dialog) {
            auto& d = dynamic_cast<CDialIconDropShadow&>(dialog);
            seen = {d.m_nOpacity, d.m_nAngle, d.m_nDistance, d.m_nSize, d.m_bPreview};
            if (!confirm) return static_cast<INT_PTR>(IDCANCEL);
            d.m_nOpacity = values.opacity;
            d.m_nAngle = values.angle;
            d.m_nDistance = values.distance;
            d.m_nSize = values.size;
            d.m_bPreview = values.preview;
            return static_cast<INT_PTR>(IDOK);
        });
        RunCommand(view, ID_DROP_SHADOW);
    };
    const struct {
        int side;
        Seen expected;
    } presets[] = {{16, {25, -45, 1, 0, 1}}, {256, {60, -45, 6, 5, 1}}};
    int kept[7][4];
    memcpy(kept, g_dropShadowPresets, sizeof kept);
    AppSettings.filterPreview = 1;
    for (const auto& p : presets) {
        CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, p.side, 0xFF00FF00)});
        ASSERT_TRUE(view);
        EXPECT_TRUE(MenuStateOf(view, ID_DROP_SHADOW).enabled);
        openShadow(view, false, {});
        EXPECT_EQ(seen.opacity, p.expected.opacity);
        EXPECT_EQ(seen.angle, p.expected.angle);
        EXPECT_EQ(seen.distance, p.expected.distance);
        EXPECT_EQ(seen.size, p.expected.size);
    }
    // values confirmed on 48 x 48 come back for any smaller side of 33 to 48
    CIconView* big = fx.Open(kIcon, {MakeSolidFormat(32, 48, 0xFF00FF00)});
    ASSERT_TRUE(big);
    openShadow(big, true, {70, 30, 7, 2, 0});
    EXPECT_TRUE(big->GetDocument()->IsModified());
    EXPECT_EQ(AppSettings.filterPreview, 0);
    CIconView* smaller = fx.Open(kIcon, {MakeFormat(32, 33, 40, [](int, int) { return 0xFF00FF00u; })});
    ASSERT_TRUE(smaller);
    openShadow(smaller, false, {});
    EXPECT_EQ(seen.opacity, 70);
    EXPECT_EQ(seen.angle, 30);
    EXPECT_EQ(seen.distance, 7);
    EXPECT_EQ(seen.size, 2);
    // the Preview box cleared in one dialog is cleared in the others, and after a restart
    EXPECT_EQ(seen.preview, 0);
    {
        int preview = -1;
        DialogAnswers answers([&preview](CDialog& dialog) {
            preview = dynamic_cast<CDialIconAdjustBase&>(dialog).m_bPreview;
            return static_cast<INT_PTR>(IDCANCEL);
        });
        RunCommand(smaller, ID_BRIGHTNESS_CONTRAST);
        EXPECT_EQ(preview, 0);
    }
    SaveSettingsTable(fx.app, AppSettings);
    AppSettings.filterPreview = 1;
    LoadSettingsTable(fx.app, AppSettings, FALSE);
    EXPECT_EQ(AppSettings.filterPreview, 0);
    memcpy(g_dropShadowPresets, kept, sizeof kept);
}
