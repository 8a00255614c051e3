// One editable image format of an icon project: one size at one colour depth, held the way the
// editors paint on it. The picture is a colour bitmap in the screen's format and a mask bitmap:
// 1 bit per pixel (white = transparent) for formats without alpha, or the alpha channel as grey
// in the screen's format (black = fully transparent) for 32-bit formats. A format also carries
// its palette (used by 8-bit formats), a selection with an optional selection mask and an
// optional floating selection, its layers, the icon image it was built from, two captions,
// copies kept around a live effect preview, and a history of 32 undo steps.
//
// In a format without alpha a pixel whose mask is white is transparent over a black colour pixel
// and inverse (it inverts what lies behind) over a white one.
#pragma once
#include <windows.h>
#include "fx/Gdi.h"
#include "fx/Object.h"
#include "iconmodel/DrawColors.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/QveLayers.h"
#include "image/Mask.h"

class CDIB;

// Number of undo slots of one format.
constexpr int kIconUndoSlots = 32;

struct Surface32;

class CIconObject : public CObject {
    DECLARE_DYNCREATE(CIconObject)
public:
    // 32 x 32 without bitmaps, depth and colour count 0.
    CIconObject();
    // A blank (fully transparent) format; the fourth argument is not used. Depth 32 always has
    // alpha; depth 0 leaves the format without bitmaps.
    CIconObject(int depth, int width, int height, int ignored, BOOL alpha, BOOL mac);
    // A format from an icon image: its bitmaps, palette, size, depth and resource identity.
    CIconObject(const CQvIcon& image, BOOL mac);
    // A format rebuilt from a clipboard block (see CopyToClipboardBlock); a block that cannot be
    // used leaves the format without a colour bitmap. The block stays the caller's.
    explicit CIconObject(HGLOBAL block);
    ~CIconObject() override;
    CIconObject(const CIconObject&) = delete;
    CIconObject& operator=(const CIconObject&) = delete;

    // Formats never go into archives: their icon image does.
    void Serialize(CArchive& ar) override;
    // Replaces the bitmaps by a fully transparent picture of the format's size and depth; an
    // 8-bit format also gets a new palette (the Mac system palette for Mac formats, else the
    // uniform palette). FALSE when the bitmaps cannot be made.
    virtual BOOL CreateBlankImage();

    // No selection, no floating selection, the work size equal to the size; captions rebuilt.
    void ResetEditState();
    // Deep copy of the other format's picture, palette, selection, floating selection, icon image
    // and captions; the selection mask, layers, preview copies and undo history stay this
    // format's own.
    void CopyFrom(const CIconObject& other);
    // Rebuilds the long and the short caption ("32x32 - 256 colors", "32x32 - 256").
    void BuildCaptions(int depth);
    // Bytes the format takes as an image of an icon file, from the work size and the depth.
    int GetImageDataSize() const;
    // Rebuilds the embedded icon image from the bitmaps and the palette (its PNG flag kept).
    // FALSE when the format has no bitmaps or the image cannot be made.
    BOOL UpdateIconImage();
    // A new 32-bit packed bitmap with alpha of the whole picture (the floating selection not
    // included); null on failure.
    HGLOBAL ToDib32() const;

    // Undo history. PushUndo saves the live state and returns the new position, or the slot
    // written when keepPosition is set; Undo and Redo move one step and put a saved state back.
    int PushUndo(int keepPosition);
    void Undo();
    void Redo();
    // Frees every saved step; both indices become 0.
    void DiscardUndo();
    BOOL CanUndo() const { return m_nUndoPos > 0; }
    BOOL CanRedo() const { return m_nUndoPos < m_nUndoLast; }

    // The whole format as one movable block for the private clipboard format "Quelvar
    // IconFormat Data"; null on failure. The format is not changed.
    HGLOBAL CopyToClipboardBlock() const;

    // Pixel operations. Draw colours, the selection rectangle (inclusive) and the floating
    // selection follow the conventions at the top of this file.
    // Composes the source pair into the destination pair at the rectangle: copied, or with
    // transparent set only its real colours other than the key, or with behind set only where
    // the destination shows the key; alpha formats blend by alpha.
    void MergeImage(CBitmap* dstColor, CBitmap* dstMask, CBitmap* srcColor, CBitmap* srcMask, int transparent,
                    DWORD key, int alphaOption, int behind, CMask* shape, int left, int top, int right, int bottom);
    // Drops the floating selection into the picture; the selection ends.
    void DropSelection();
    // Copies the rectangle into two new bitmaps (only when both outputs are null) and, unless
    // keepSource is set or Ctrl or Alt is held down, erases it in the picture.
    void LiftSelection(CBitmap** outColor, CBitmap** outMask, int keepSource, int left, int top, int right, int bottom);
    // Fills the selection rectangle with the transparent colour.
    void EraseSelection();
    // The format (whole) or its selection as a 32-bit packed bitmap with alpha in the CDIB.
    void ExportToDib(CDIB& dib, int whole);
    // The pixels ExportToDib(dib, 1) gives, in a surface: without a packed bitmap in between
    // where no floating selection has to be dropped in. False when they cannot be read.
    bool ExportWholeToSurface(Surface32& out);
    // The format or its selection flattened onto a colour, at the format's depth (32-bit formats
    // keep their alpha).
    void ExportToDibOnBackground(CDIB& dib, COLORREF background);
    // A toolbar-button face and its 1-bit mask (nothing for pictures above 32 x 32).
    void CopyFaceAndMask(CDIB& face, CDIB& mask);
    // The other format's picture converted to this size and depth.
    void ConvertFrom(const CIconObject& other, int macPalette, int dither);
    // A packed bitmap scaled to the format's size and reduced to its depth.
    void SetFromDib(HGLOBAL dib, int macPalette, int dither, int transparentIndex);
    // One cell of a grid picture (columns a, rows b, cell c) loaded into the format.
    void SetFromDibPlaced(HGLOBAL dib, int a, int b, int c, int ignored, int transparentIndex, CPalette* palette);
    // The worker of every load and paste: the picture scaled (stretch) or cropped to width x
    // height and reduced to the format's depth into a new colour and mask pair. FALSE, with the
    // outputs unchanged, on any failure.
    BOOL LoadDibIntoBitmaps(HGLOBAL dib, CBitmap& colorOut, CBitmap& maskOut, int width, int height, int stretch,
                            int paletteMode, int ignored1, int keyTolerance, int ignored2, CPalette* palette,
                            int macPalette, int dither, int transparentIndex);
    // A new 256-entry palette for an 8-bit format, its pixels remapped (one undo step). FALSE for
    // other depths, no entries, or a palette equal to the current one.
    BOOL ApplyPalette(const PALETTEENTRY* entries);
    // Every pixel of the colour becomes transparent.
    void SetBackgroundColor(COLORREF color);
    // Transparent (alpha formats: not fully opaque) pixels are filled with (composed over) a colour.
    void FillTransparency(COLORREF color);
    // Pastes a 32-bit packed bitmap as a floating selection: placement 0 at the top-left corner,
    // 1 fitted to the picture keeping the aspect ratio, 2 into the current rectangle at 1:1, 3
    // stretched into the current rectangle.
    void PasteDib(int placement, HGLOBAL dib, int paletteMode, HGLOBAL pastedPalette, int macPalette);
    // The same for any depth, with an optional mask picture as the floating shape.
    void PasteDibWithMask(int placement, HGLOBAL dib, HGLOBAL maskDib, int paletteMode, int macPalette);
    // Uses a picture's grey levels as the alpha channel of a 32-bit format.
    void PasteMaskAsAlpha(HGLOBAL dib);
    // Copies of the bitmaps kept around a live effect preview and put back.
    void SavePreviewState();
    void RestorePreviewState(int release);

    // Rendering: a packed bitmap of the format drawn on white (the caller frees it); the format at
    // actual size or stretched onto a device context (null: the screen); the format as a 32-bit
    // picture with alpha.
    HGLOBAL RenderForDisplay() const;
    void DrawTile(CDC* dc, int x, int y) const;
    void DrawTileScaled(CDC* dc, int x, int y, int cx, int cy) const;
    void DrawAlphaAt(CDC* dc, int x, int y) const;

    int m_nColors = 0;      // 2, 16 or 256; 0 for 24 and 32 bits
    int m_nBitCount = 0;    // 1, 4, 8, 24 or 32
    CBitmap m_bmColor;
    CBitmap m_bmMask;
    int m_nWidth = 32;
    int m_nHeight = 32;
    int m_nWorkWidth = 32;
    int m_nWorkHeight = 32;
    int m_bAlpha = 0;
    int m_bMac = 0;
    int m_nResId = -1;
    int m_nResLang = -1;
    RECT m_rcSelection = {-1, -1, -1, -1};  // inclusive; all -1 = none
    CMask m_selMask;
    CBitmap* m_pFloatColor = nullptr;
    CBitmap* m_pFloatMask = nullptr;
    CMask* m_pFloatShape = nullptr;
    int m_bSelection = 0;
    int m_bSelectionInPlace = 1;
    int m_nSelectionExtra = 0;
    int m_bPasteBehind = 0;
    int m_bEditFlag = 0;
    CPalette m_palette;
    int m_bIndexed = 0;

    // Undo slots: colour-and-mask pairs, floating pairs, floating shapes, rectangles, selection
    // masks, palettes, depths.
    CBitmap* m_undoBitmaps[kIconUndoSlots][2] = {};
    CBitmap* m_undoFloat[kIconUndoSlots][2] = {};
    CMask* m_undoShape[kIconUndoSlots] = {};
    RECT* m_undoRect[kIconUndoSlots] = {};
    CMask* m_undoSelMask[kIconUndoSlots] = {};
    CPalette* m_undoPalette[kIconUndoSlots] = {};
    int m_undoDepth[kIconUndoSlots] = {};
    int m_nUndoLast = 0;
    int m_nUndoPos = 0;

    CQvIcon m_icon;
    CQveLayers m_layers;
    CString m_strCaption;
    CString m_strShortCaption;
    CBitmap* m_pPreviewColor = nullptr;
    CBitmap* m_pPreviewMask = nullptr;
    CBitmap* m_pPreviewFloatColor = nullptr;
    CBitmap* m_pPreviewFloatMask = nullptr;

private:
    void AttachDefaultPalette();
    void SetDepth(int depth);
    void DeleteFloating();
    void DeletePreviewCopies();
    void FreeUndoSlot(int slot);
    // Clears a slot's pointers without freeing what they pointed to (moved elsewhere or freed).
    void ForgetUndoSlot(int slot);
    void RestoreUndoSlot(int slot);
};

// Fills the storage of one format with zeros before a format is constructed in it.
void ZeroFillIconObject(void* storage);

// The fixed 256-entry palette every format starts with (blue, green, red, 0 per entry).
void GetDefaultIconPalette(RGBQUAD colors[256]);

// Index of the format whose width is nearest to the size (the deeper one on a tie, the earlier
// one on a full tie); 0 for a list of one, -1 for an empty list.
int FindBestIconObjectForSize(const CObArray& formats, int size);
