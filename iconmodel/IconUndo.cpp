// The undo history of an image format: up to 31 saved states in slots 0 to 30, the position of
// the state shown and the end of the redo chain.
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/PackedDib.h"
#include <new>

namespace {

// Null when the palette has no handle or the copy fails; a slot then holds no palette, and
// restoring it leaves the current one in place.
CPalette* ClonePalette(const CPalette& palette)
{
    if (!palette.GetSafeHandle()) return nullptr;
    HPALETTE copy = CopyPalette(palette);
    if (!copy) return nullptr;
    CPalette* result = new CPalette;
    result->Attach(copy);
    return result;
}

}  // namespace

void CIconObject::FreeUndoSlot(int slot)
{
    if (slot < 0 || slot >= kIconUndoSlots) return;
    delete m_undoBitmaps[slot][0];
    delete m_undoBitmaps[slot][1];
    delete m_undoFloat[slot][0];
    delete m_undoFloat[slot][1];
    delete m_undoShape[slot];
    delete m_undoRect[slot];
    delete m_undoSelMask[slot];
    delete m_undoPalette[slot];
    ForgetUndoSlot(slot);
}

// Clears the pointers without deleting, for slots whose objects were just freed or now belong to
// another slot.
void CIconObject::ForgetUndoSlot(int slot)
{
    m_undoBitmaps[slot][0] = m_undoBitmaps[slot][1] = nullptr;
    m_undoFloat[slot][0] = m_undoFloat[slot][1] = nullptr;
    m_undoShape[slot] = nullptr;
    m_undoRect[slot] = nullptr;
    m_undoSelMask[slot] = nullptr;
    m_undoPalette[slot] = nullptr;
    m_undoDepth[slot] = 0;
}

void CIconObject::DiscardUndo()
{
    for (int slot = 0; slot <= m_nUndoLast && slot < kIconUndoSlots; ++slot) FreeUndoSlot(slot);
    m_nUndoLast = m_nUndoPos = 0;
}

// Saves a copy of the current state at the shown position. With keepPosition 0 both indices then
// advance to an empty slot; otherwise they stay on the slot just filled, which becomes the end of
// the redo chain. Returns the resulting position.
int CIconObject::PushUndo(int keepPosition)
{
    // the slot of the state shown and the redo chain above it are dropped
    for (int slot = m_nUndoPos; slot <= m_nUndoLast; ++slot) FreeUndoSlot(slot);
    m_nUndoLast = m_nUndoPos;
    if (m_nUndoLast >= kIconUndoSlots - 1) {
        // full: the oldest state goes, the others move down one slot
        FreeUndoSlot(0);
        // Slot 30 is already empty here, so only slots 1 to 29 move, into 0 to 28. Slot 29 then
        // shares its pointers with 28 and must be forgotten, not freed, or both would own the same
        // objects.
        for (int j = 0; j < kIconUndoSlots - 2; ++j) {
            m_undoBitmaps[j][0] = m_undoBitmaps[j + 1][0];
            m_undoBitmaps[j][1] = m_undoBitmaps[j + 1][1];
            m_undoFloat[j][0] = m_undoFloat[j + 1][0];
            m_undoFloat[j][1] = m_undoFloat[j + 1][1];
            m_undoShape[j] = m_undoShape[j + 1];
            m_undoRect[j] = m_undoRect[j + 1];
            m_undoSelMask[j] = m_undoSelMask[j + 1];
            m_undoPalette[j] = m_undoPalette[j + 1];
            m_undoDepth[j] = m_undoDepth[j + 1];
        }
        // The new state goes into slot 29, and a normal push advances to 30 again, so the next one
        // shifts once more.
        m_nUndoPos = m_nUndoLast = kIconUndoSlots - 2;
        // slot 30 was moved down: its pointers now live in slot 29
        ForgetUndoSlot(kIconUndoSlots - 2);
    }
    const int slot = m_nUndoLast;
    m_undoBitmaps[slot][0] = iconfmt::CloneBitmap(&m_bmColor);
    m_undoBitmaps[slot][1] = iconfmt::CloneBitmap(&m_bmMask);
    m_undoFloat[slot][0] = iconfmt::CloneBitmap(m_pFloatColor);
    m_undoFloat[slot][1] = iconfmt::CloneBitmap(m_pFloatMask);
    m_undoPalette[slot] = ClonePalette(m_palette);
    m_undoRect[slot] = new RECT(m_rcSelection);
    m_undoDepth[slot] = m_nBitCount;
    m_undoShape[slot] = m_pFloatShape ? new CMask(*m_pFloatShape) : nullptr;
    m_undoSelMask[slot] = new CMask(m_selMask);
    if (keepPosition) return slot;
    if (m_nUndoLast < kIconUndoSlots - 1) {
        ++m_nUndoLast;
        ++m_nUndoPos;
    }
    return m_nUndoPos;
}

void CIconObject::RestoreUndoSlot(int slot)
{
    // Every push stores a rectangle, so a null one marks an empty slot.
    if (slot < 0 || slot >= kIconUndoSlots || !m_undoRect[slot]) return;
    if (m_undoBitmaps[slot][0] && m_undoBitmaps[slot][1]) {
        // Copies are handed out so that the slot keeps its own bitmaps for a later undo or redo.
        iconfmt::ReplaceBitmap(m_bmColor, CopyBitmap(*m_undoBitmaps[slot][0]));
        iconfmt::ReplaceBitmap(m_bmMask, CopyBitmap(*m_undoBitmaps[slot][1]));
    }
    DeleteFloating();
    m_pFloatColor = iconfmt::CloneBitmap(m_undoFloat[slot][0]);
    m_pFloatMask = iconfmt::CloneBitmap(m_undoFloat[slot][1]);
    if (m_undoShape[slot]) m_pFloatShape = new CMask(*m_undoShape[slot]);
    if (m_undoSelMask[slot]) m_selMask = *m_undoSelMask[slot];
    if (m_undoPalette[slot]) {
        // Copied before the current palette is deleted, so a failed copy leaves that one usable.
        if (HPALETTE copy = CopyPalette(*m_undoPalette[slot])) {
            m_palette.DeleteObject();
            m_palette.Attach(copy);
        }
    }
    m_rcSelection = *m_undoRect[slot];
    // Four times -1 is the stored form of no selection.
    const bool none = m_rcSelection.left == -1 && m_rcSelection.top == -1 && m_rcSelection.right == -1 &&
                      m_rcSelection.bottom == -1;
    m_bSelection = none ? 0 : 1;
    // the selection floats exactly when floating bitmaps came back
    m_bSelectionInPlace = m_pFloatColor && m_pFloatMask ? 0 : 1;
    m_bAlpha = 0;
    SetDepth(m_undoDepth[slot]);
    // Slots don't record width and height, so both are read back from the restored bitmap.
    int width = 0, height = 0;
    if (iconfmt::BitmapSize(m_bmColor, width, height)) {
        m_nWidth = width;
        m_nHeight = height;
    }
}

// After three pushes, position and end are 3 and slots 0 to 2 are filled. Undo saves the current
// state in slot 3, steps to 2 and restores it; Redo can then return to 3.
void CIconObject::Undo()
{
    // At the oldest state with a redo chain above it, there is nothing further back.
    if (m_nUndoPos <= 0 && m_nUndoPos != m_nUndoLast) return;
    if (m_nUndoPos == m_nUndoLast) {
        if (m_nUndoPos == 0) return;   // nothing saved
        // The state on screen is in no slot that is up to date, so it is saved for Redo. In a full
        // history this shifts the slots and sets the position to 29, which is why the decrement
        // comes afterwards.
        PushUndo(1);
    }
    --m_nUndoPos;
    RestoreUndoSlot(m_nUndoPos);
}

// Needs no push: Undo stored the newest state before leaving it.
void CIconObject::Redo()
{
    if (m_nUndoPos >= m_nUndoLast) return;
    ++m_nUndoPos;
    RestoreUndoSlot(m_nUndoPos);
}
