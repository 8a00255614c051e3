// The icon view's undo, redo, select all, erase and front/back commands through its window.
#include "tests/iconeditor/view/IconCommandTestSupport.h"
#include "resources/iconundo_ids.h"
#include "resources/iconview_ids.h"
#include "iconmodel/IconObjectOps.h"
#include "image/codecs/ImageLibrary.h"
#include "shell/OpenOptions.h"

using namespace iconviewtest;
using namespace iconcmdtest;

// The depth lives in two places, the format's m_nBitCount and the document's m_imageDepth. One
// undo step pushed on the format has to bring back both, and redo has to set both to 8 again.
TEST(IconViewUndo, UndoOfADepthConversionInAnImageProjectBringsBackTheProjectsDepth)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kImageProject, {MakeSolidFormat(32, 16, 0x80FF0000)},
                              600, 500, [](CIconDoc* doc) { doc->m_imageDepth = 32; });
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    CIconObject* format = view->GetCurrentFormat();
    EXPECT_FALSE(MenuStateOf(view, ID_EDIT_UNDO).enabled);
    EXPECT_FALSE(MenuStateOf(view, ID_EDIT_REDO).enabled);

    // the conversion as the project command does it: one step, then 8 bits
    format->PushUndo(0);
    CIconObject eight(8, 16, 16, 0, FALSE, FALSE);
    eight.ConvertFrom(*format, 0, 0);
    // Detach gives up the handle, so the destructor of eight does not delete a bitmap that format
    // now uses.
    iconfmt::ReplaceBitmap(format->m_bmColor, static_cast<HBITMAP>(eight.m_bmColor.Detach()));
    iconfmt::ReplaceBitmap(format->m_bmMask, static_cast<HBITMAP>(eight.m_bmMask.Detach()));
    // The old palette has to go first: Attach expects an empty object and would otherwise lose the
    // old handle.
    format->m_palette.DeleteObject();
    format->m_palette.Attach(eight.m_palette.Detach());
    format->m_nBitCount = 8;
    format->m_bAlpha = 0;
    doc->m_imageDepth = 8;

    EXPECT_TRUE(MenuStateOf(view, ID_EDIT_UNDO).enabled);
    RunCommand(view, ID_EDIT_UNDO);
    EXPECT_EQ(format->m_nBitCount, 32);
    EXPECT_EQ(doc->m_imageDepth, 32);
    // The mask of a 32-bit format carries its alpha, so the 0x80 of 0x80FF0000 shows that the
    // pixels came back and not just the depth numbers.
    EXPECT_EQ(PixelOf(format->m_bmMask, 3, 3) & 0xFF, 0x80u);
    EXPECT_TRUE(MenuStateOf(view, ID_EDIT_REDO).enabled);
    RunCommand(view, ID_EDIT_REDO);
    EXPECT_EQ(format->m_nBitCount, 8);
    EXPECT_EQ(doc->m_imageDepth, 8);
    EXPECT_FALSE(MenuStateOf(view, ID_EDIT_REDO).enabled);
    // undo and redo leave the modified flag alone
    EXPECT_FALSE(doc->IsModified());
}

// Erase has two paths. With a floating selection it throws the floating pixels away and leaves
// picture and mask alone; with a plain rectangle it clears the mask inside it. Each path pushes
// its own undo step.
TEST(IconViewUndo, EraseDiscardsAFloatingSelectionOrClearsTheRectangleAndBothUndo)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFF0000FF)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    EXPECT_FALSE(MenuStateOf(view, ID_EDIT_ERASE).enabled);

    MakeFloating(*format, {2, 2, 5, 5}, 0xFFFF0000);
    EXPECT_TRUE(MenuStateOf(view, ID_EDIT_ERASE).enabled);
    RunCommand(view, ID_EDIT_ERASE);
    EXPECT_FALSE(format->m_pFloatColor);
    EXPECT_FALSE(format->m_bSelection);
    // A left edge of -1 stands for no selection rectangle.
    EXPECT_EQ(format->m_rcSelection.left, -1);
    EXPECT_EQ(PixelOf(format->m_bmColor, 3, 3) & 0xFFFFFF, 0x0000FFu);   // the picture under it stays
    EXPECT_EQ(BlueOf(format->m_bmMask, 3, 3), 255);
    EXPECT_TRUE(view->GetDocument()->IsModified());
    RunCommand(view, ID_EDIT_UNDO);
    ASSERT_TRUE(format->m_pFloatColor);
    EXPECT_EQ(format->m_rcSelection.left, 2);

    // Undo has just brought the floating selection back. It must end here, or the next erase would
    // discard it instead of clearing the rectangle.
    format->DropSelection();
    SelectRect(*format, {8, 8, 11, 11});
    RunCommand(view, ID_EDIT_ERASE);
    // Mask 0 is transparent and 255 opaque. The rectangle runs from 8 to 11, so (9, 9) is cleared
    // while (12, 9), just past its right edge, stays.
    EXPECT_EQ(BlueOf(format->m_bmMask, 9, 9), 0);
    EXPECT_EQ(BlueOf(format->m_bmMask, 12, 9), 255);
    RunCommand(view, ID_EDIT_UNDO);
    EXPECT_EQ(BlueOf(format->m_bmMask, 9, 9), 255);
}

// The red floating pixels over a blue picture tell whether select all merged them or threw them
// away: after it (3, 3) must be red.
TEST(IconViewUndo, SelectAllMergesTheFloatingSelectionAndBackgroundTogglesItsPlace)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFF0000FF)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    EXPECT_FALSE(MenuStateOf(view, ID_FLOATING_TO_BACKGROUND).enabled);
    MakeFloating(*format, {2, 2, 5, 5}, 0xFFFF0000);
    EXPECT_TRUE(MenuStateOf(view, ID_FLOATING_TO_BACKGROUND).enabled);
    EXPECT_EQ(MenuStateOf(view, ID_FLOATING_TO_BACKGROUND).checked, 0);
    RunCommand(view, ID_FLOATING_TO_BACKGROUND);
    EXPECT_TRUE(format->m_bPasteBehind);
    EXPECT_EQ(MenuStateOf(view, ID_FLOATING_TO_BACKGROUND).checked, 1);
    // The second run clears the flag again, so the merge below happens with m_bPasteBehind off.
    RunCommand(view, ID_FLOATING_TO_BACKGROUND);
    EXPECT_FALSE(format->m_bPasteBehind);

    RunCommand(view, ID_EDIT_SELECT_ALL_ICON);
    EXPECT_FALSE(format->m_pFloatColor);
    EXPECT_EQ(PixelOf(format->m_bmColor, 3, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(format->m_bSelection);
    EXPECT_EQ(format->m_rcSelection.left, 0);
    EXPECT_EQ(format->m_rcSelection.top, 0);
    // The rectangle's right and bottom edges are inclusive, so 16 pixels end at 15.
    EXPECT_EQ(format->m_rcSelection.right, 15);
    EXPECT_EQ(format->m_rcSelection.bottom, 15);
    // no undo step, no modified mark
    EXPECT_FALSE(format->CanUndo());
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

// The merge must ask for the background by the format's own depth. For 24 it gets green, which
// matches the floating pixels, so they are skipped and (3, 3) stays red. Any other depth would
// give blue, and the green would land in the picture.
TEST(IconViewUndo, SavingDropsEachFloatingSelectionWithTheColourBarBackgroundOfItsDepth)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    AppSettings.transparentCopy = 1;
    // the colour bar's background: green for 24-bit formats, blue as the current draw colour
    const auto oldBackground = g_pfnColorBarBackground;
    g_pfnColorBarBackground = [](int depth) -> DWORD { return depth == 24 ? RGB(0, 255, 0) : RGB(0, 0, 255); };
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(24, 16, 0xFFFF0000)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    // green pixels of the floating selection are the 24-bit background: they leave the image alone
    MakeFloating(*format, {2, 2, 5, 5}, 0xFF00FF00);
    view->GetDocument()->PrepareForSave();
    // The callback is global and outlives the test, so the old one goes back as soon as the merge
    // is done.
    g_pfnColorBarBackground = oldBackground;
    EXPECT_FALSE(format->m_pFloatColor);
    EXPECT_EQ(PixelOf(format->m_bmColor, 3, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_FALSE(format->CanUndo());
}

TEST(IconViewUndo, AnImageJustOpenedOffersNeitherUndoNorRedo)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    // The factors keep each channel within its byte: x reaches 63 * 4 = 252 in red, y 47 * 5 = 235
    // in green.
    HGLOBAL dib = MakeDib32(64, 48, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 5); });
    const u16 path = TestTempDir() + u"\\opened.png";
    ASSERT_EQ(SaveDibAsPng(dib, 96, path.c_str()), 0);
    GlobalFree(dib);
    // The flag is global, so it is set only around this one open and does not affect later ones.
    g_openAsImageProject = TRUE;
    CDocument* doc = fx.templates[kImageProject]->OpenDocumentFile(path.c_str());
    g_openAsImageProject = FALSE;
    ASSERT_TRUE(doc);
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CIconView*>(doc->GetNextView(pos));
    ASSERT_TRUE(view);
    // The main window routes commands to its active child frame, so this frame has to be active
    // before the menu state is asked through fx.frame below.
    view->GetParentFrame()->ActivateFrame();
    PumpMessages(10);
    for (UINT id : {ID_EDIT_UNDO, ID_EDIT_REDO}) {
        EXPECT_FALSE(MenuStateOf(view, id).enabled) << id;
        // as the Edit menu asks: through the main window's routing
        CMenuStateUI ui;
        ui.m_nID = id;
        // TRUE also disables a command that no handler answers.
        ui.DoUpdate(fx.frame, TRUE);
        EXPECT_FALSE(ui.state.enabled) << id;
    }
}
