// The undo history of an image format.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconObject.h"
#include "tests/iconmodel/IconObjectFixtures.h"

namespace {

// Marks the live state with a value in pixel (0, 0).
void Mark(CIconObject& f, uint32_t value)
{
    SetFormatPixel(f, 0, 0, value, 0);
}

uint32_t Shown(const CIconObject& f)
{
    return PixelAt(f.m_bmColor, 0, 0);
}

// An empty slot reads as 0xFFFFFFFF, which no mark in these tests uses, so a freed step cannot
// pass for a saved one.
uint32_t Saved(const CIconObject& f, int slot)
{
    return f.m_undoBitmaps[slot][0] ? PixelAt(*f.m_undoBitmaps[slot][0], 0, 0) : 0xFFFFFFFFu;
}

}  // namespace

TEST(IconUndo, UndoAndRedoOneChange)
{
    CIconObject f(24, 8, 8, 24, FALSE, FALSE);
    Mark(f, 0x000001);
    EXPECT_EQ(f.PushUndo(0), 1);
    Mark(f, 0x000002);
    // PushUndo stored 1 in slot 0 and moved the position to 1. Undo first stores the live 2 in
    // slot 1, since Redo could not bring it back otherwise, then restores slot 0.
    f.Undo();
    EXPECT_EQ(Shown(f), 0x000001u);
    EXPECT_EQ(f.m_nUndoPos, 0);
    EXPECT_EQ(f.m_nUndoLast, 1);
    EXPECT_EQ(Saved(f, 1), 0x000002u);   // the live state the Undo saved
    f.Redo();
    EXPECT_EQ(Shown(f), 0x000002u);
    EXPECT_EQ(f.m_nUndoPos, 1);
    EXPECT_EQ(f.m_nUndoLast, 1);
    // moving past either end does nothing
    f.Redo();
    EXPECT_EQ(f.m_nUndoPos, 1);
    f.Undo();
    f.Undo();
    EXPECT_EQ(f.m_nUndoPos, 0);
    EXPECT_EQ(Shown(f), 0x000001u);
}

TEST(IconUndo, SavingAfterUndoFreesTheRedoChain)
{
    CIconObject f(24, 8, 8, 24, FALSE, FALSE);
    Mark(f, 1);
    f.PushUndo(0);
    Mark(f, 2);
    f.PushUndo(0);
    Mark(f, 3);
    f.Undo();
    f.Undo();
    EXPECT_EQ(f.m_nUndoPos, 0);
    EXPECT_EQ(Shown(f), 1u);
    // The first Undo put the live 3 in slot 2, so slots 0 to 2 are filled here. Saving at position
    // 0 writes the shown state to slot 0 again and must free 2 and 3, which no longer follow from
    // it.
    EXPECT_EQ(f.PushUndo(0), 1);
    EXPECT_EQ(f.m_nUndoLast, 1);
    EXPECT_EQ(Saved(f, 0), 1u);
    for (int slot = 1; slot < kIconUndoSlots; ++slot) {
        EXPECT_EQ(f.m_undoBitmaps[slot][0], nullptr) << slot;
        EXPECT_EQ(f.m_undoRect[slot], nullptr) << slot;
    }
}

TEST(IconUndo, FortySavesKeepTheThirtyOneMostRecent)
{
    CIconObject f(24, 4, 4, 24, FALSE, FALSE);
    for (uint32_t i = 0; i < 40; ++i) {
        Mark(f, i);
        f.PushUndo(0);
    }
    EXPECT_EQ(f.m_nUndoPos, 31);
    EXPECT_EQ(f.m_nUndoLast, 31);
    // Of the values 0 to 39 the last 31 remain, so slot 0 holds 39 - 30 = 9 and slot 30 holds 39.
    for (int slot = 0; slot <= 30; ++slot) EXPECT_EQ(Saved(f, slot), static_cast<uint32_t>(9 + slot)) << slot;
    EXPECT_EQ(f.m_undoBitmaps[31][0], nullptr);

    // with a full history Undo saves the live state first (dropping the oldest), then restores
    // the most recent saved state; Redo brings the live state back
    Mark(f, 40);
    f.Undo();
    // Saving the live 40 pushed out 9 and moved the rest down: slots 0 to 30 now hold 10 to 40.
    // Slot 30 is the live state and slot 29, with 39, is the one restored.
    EXPECT_EQ(f.m_nUndoLast, 30);
    EXPECT_EQ(f.m_nUndoPos, 29);
    EXPECT_EQ(Shown(f), 39u);
    EXPECT_EQ(Saved(f, 0), 10u);
    f.Redo();
    EXPECT_EQ(f.m_nUndoPos, 30);
    EXPECT_EQ(Shown(f), 40u);
}

TEST(IconUndo, RestoringSetsDepthAndFlags)
{
    CIconObject f(8, 8, 8, 8, FALSE, FALSE);
    f.PushUndo(0);
    // the format became 24-bit
    f.m_nBitCount = 24;
    f.m_nColors = 0;
    f.m_bIndexed = 0;
    // Only the fields were changed, not the bitmaps, so the checks show that depth, colour count
    // and flags travel with each step. Undo stores the 24-bit values too, which is how Redo finds
    // them.
    f.Undo();
    EXPECT_EQ(f.m_nBitCount, 8);
    EXPECT_EQ(f.m_nColors, 256);
    EXPECT_EQ(f.m_bIndexed, 1);
    EXPECT_EQ(f.m_bAlpha, 0);
    f.Redo();
    EXPECT_EQ(f.m_nBitCount, 24);
    EXPECT_EQ(f.m_bIndexed, 0);
    EXPECT_EQ(f.m_nColors, 0);
}

TEST(IconUndo, FloatingSelectionComesBackAndTheSelectionFloatsExactlyThen)
{
    CIconObject f(32, 8, 8, 32, TRUE, FALSE);
    // a floating selection at (1, 1)-(3, 2)
    f.m_rcSelection = {1, 1, 3, 2};
    f.m_bSelection = 1;
    f.m_bSelectionInPlace = 0;
    f.m_pFloatColor = new CBitmap;
    // The selection's right and bottom edges count as inside: 3 - 1 + 1 = 3 wide and 2 - 1 + 1 = 2
    // high.
    f.m_pFloatColor->Attach(iconfmt::NewScreenBitmap(3, 2));
    f.m_pFloatMask = new CBitmap;
    f.m_pFloatMask->Attach(iconfmt::NewScreenBitmap(3, 2));
    ASSERT_TRUE(PaintBitmap(*f.m_pFloatColor, [](int, int) { return 0x00FF00u; }));
    f.PushUndo(0);
    // dropped: nothing floats, a marked selection stays
    delete f.m_pFloatColor;
    delete f.m_pFloatMask;
    // The format keeps plain pointers, so they must be cleared after the deletes, or the next save
    // would read freed bitmaps.
    f.m_pFloatColor = f.m_pFloatMask = nullptr;
    f.m_rcSelection = {0, 0, 1, 1};
    f.m_bSelectionInPlace = 1;
    f.PushUndo(0);
    // no selection at all
    f.m_rcSelection = {-1, -1, -1, -1};
    f.m_bSelection = 0;

    // Slot 0 holds the floating selection and slot 1 the marked one. This Undo stores the state
    // without a selection in slot 2, where the second Redo ends.
    f.Undo();
    EXPECT_EQ(f.m_pFloatColor, nullptr);
    EXPECT_EQ(f.m_bSelection, 1);
    EXPECT_EQ(f.m_bSelectionInPlace, 1);
    f.Undo();
    ASSERT_NE(f.m_pFloatColor, nullptr);
    ASSERT_NE(f.m_pFloatMask, nullptr);
    EXPECT_EQ(PixelAt(*f.m_pFloatColor, 2, 1), 0x00FF00u);
    EXPECT_EQ(f.m_rcSelection.right, 3);
    EXPECT_EQ(f.m_bSelection, 1);
    EXPECT_EQ(f.m_bSelectionInPlace, 0);
    f.Redo();
    f.Redo();
    EXPECT_EQ(f.m_pFloatColor, nullptr);
    EXPECT_EQ(f.m_bSelection, 0);
    EXPECT_EQ(f.m_bSelectionInPlace, 1);
}

TEST(IconUndo, DiscardFreesEveryStep)
{
    CIconObject f(4, 8, 8, 4, FALSE, FALSE);
    f.PushUndo(0);
    f.PushUndo(0);
    // This leaves a step on both sides of the position, so DiscardUndo has to free the redo side
    // as well as the undo side.
    f.Undo();
    f.DiscardUndo();
    EXPECT_EQ(f.m_nUndoPos, 0);
    EXPECT_EQ(f.m_nUndoLast, 0);
    for (int slot = 0; slot < kIconUndoSlots; ++slot) EXPECT_EQ(f.m_undoBitmaps[slot][0], nullptr);
    EXPECT_FALSE(f.CanUndo());
    f.Undo();   // nothing saved: nothing happens
    EXPECT_EQ(f.m_nUndoLast, 0);
}
