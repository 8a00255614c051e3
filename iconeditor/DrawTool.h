// CDrawTool: one painting tool of the icon editor. The program holds twelve long-lived tools in
// g_drawTools (index = the view's current-tool number: 0 selection, 1 colour picker, 2 colour
// replacer, 3 pencil, 4 brush, 5 flood fill, 6 rectangle, 7 filled rectangle, 8 line, 9 ellipse,
// 10 filled ellipse, 11 3D frame). A tool keeps no image of its own: every press binds it to the
// icon view that received it and to that view's document, and it works on the view's current
// image format. The view owns the calling order (undo steps, pixel conversion, the brushes'
// deletion at the release); the tool draws, shows feedback and commits.
#pragma once
#include <windows.h>
#include "fx/Gdi.h"
#include <functional>

class CIconView;
class CIconDoc;
class CIconObject;
class CellRuns;
struct Surface32;

// Tool numbers.
enum DrawToolIndex : int {
    kToolSelection = 0,
    kToolColorPicker = 1,
    kToolColorReplacer = 2,
    kToolPencil = 3,
    kToolBrush = 4,
    kToolFloodFill = 5,
    kToolRectangle = 6,
    kToolFilledRectangle = 7,
    kToolLine = 8,
    kToolEllipse = 9,
    kToolFilledEllipse = 10,
    kTool3DFrame = 11,
    kDrawToolCount = 12
};

class CDrawTool {
public:
    // toolNumber 0..11 loads that tool's cursor; any other number is taken as a cursor resource
    // id itself. The flags start as: modifies image, hover preview and undo at the press set,
    // gradient from shape and shows size clear.
    explicit CDrawTool(int toolNumber);
    virtual ~CDrawTool();
    CDrawTool(const CDrawTool&) = delete;
    CDrawTool& operator=(const CDrawTool&) = delete;

    // ---- fields, in this order
    HCURSOR m_hCursor = nullptr;
    CIconView* m_pView = nullptr;     // bound for one use (press to release) or one hover step
    CIconDoc* m_pDoc = nullptr;
    CBrush m_colorBrush;              // the chosen colour for the colour bitmap
    CBrush m_maskBrush;               // black opaque, white transparent or inverse, grey an alpha level
    POINT m_ptStart = {0, 0};
    POINT m_ptEnd = {0, 0};
    RECT m_rcLastFeedback = {0, 0, 0, 0};
    int m_bGradientFromShape = 0;     // the gradient spans the shape's rectangle, else the image
    int m_bShowsSize = 0;             // the status bar shows the dragged rectangle's size
    int m_bModifiesImage = 1;         // undo steps and the modified mark
    int m_bHoverPreview = 1;          // the footprint is shown under the hovering pointer
    int m_bUndoAtButtonDown = 1;      // 1: the view takes the undo step at the press, 0 at the release
    int m_bLeftButton = 1;

    // ---- virtual operations, in slot order
    // Remembers the view; the tool's cursor.
    virtual HCURSOR GetCursor(CIconView* view);
    // Plots the tip at (x, y) into dc and returns the image pixels it covers in out.
    virtual void PlotTip(CDC* dc, int x, int y, RECT* out, int brushShape);
    // The shape between the start and end points shown on copies of the format's bitmaps.
    virtual void DrawFeedback();
    // The shape painted into the format's bitmaps.
    virtual void Apply();
    virtual void OnButtonDown(int x, int y) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    virtual void OnButtonUp() = 0;
    // Draws the tool's shape into a shape bitmap (scale 0: black on white; 1 or more: white on
    // black, coordinates multiplied by the scale); out in image pixels.
    virtual void DrawShape(CDC* dc, RECT* out, int brushShape, int scale);
    // Binds the view and document; with the hover-preview flag, the view draws the footprint.
    virtual void ShowHoverPreview(CIconView* view);
    // The 3D frame tool's drawing into colour and mask device contexts.
    virtual void DrawFrame3D(CDC* colorDc, CDC* maskDc, RECT* out, int brushShape, int unused);

    // ---- called by the view
    // A press inside the image (after the view's undo step): binds the view, picks the colour
    // bar's primary (left) or secondary colour, builds both brushes for the current format,
    // calls OnButtonDown and, for tools that show their size, shows 1 x 1.
    void ButtonDown(CIconView* view, int x, int y, int secondary);
    // A move to another pixel while the button is held: OnMouseMove and the size read-out.
    void MouseMove(int x, int y);

    // The bound view's current format, or null.
    CIconObject* GetFormat() const;

    // ---- shared operations the tool classes plug into their slots
    // Start point := (x, y) and OnMouseMove there; the gradient spans the shape's own rectangle
    // (BeginShape) or the whole image (BeginTrack).
    void BeginShape(int x, int y);
    void BeginTrack(int x, int y);
    // End point := (x, y), made square while Shift is held, then DrawFeedback.
    void TrackShape(int x, int y);
    // The release of a dragged shape: Apply.
    void CommitOnButtonUp();

    // The colours of a fill in a format with alpha: the pressed button's colour first; a first
    // colour of alpha 0 in solid mode erases (black, alpha 255, erase set). fillMode is the
    // view's gradient mode plus 10 when reflected.
    struct AlphaColors {
        COLORREF color1 = 0, color2 = 0;
        int alpha1 = 255, alpha2 = 255;
        int erase = 0;
        int fillMode = 0;
    };
    AlphaColors GetAlphaColors() const;
    // Fills the white pixels of a shape bitmap (scale 1 or 3) with the colours and composes the
    // result into the colour and mask pair over the whole image; extent null: the gradient spans
    // the whole image. FALSE when the fill could not be made (the pair unchanged).
    BOOL ComposeShape(CBitmap* color, CBitmap* mask, HBITMAP shape, int scale, const RECT* extent);
    // The same with the shape given as W x H cells, row by row (CellRowSource: W bytes a row
    // from the top, non-zero inside): composed straight from the cells where the fill mode
    // allows, else through a shape bitmap made from them.
    BOOL ComposeCells(CBitmap* color, CBitmap* mask, const std::function<const BYTE*(int)>& cellRow, int W, int H,
                      int scale, const RECT* extent);
    // ComposeCells for the filled area of runs (a grid at the scale over the whole image) where
    // the fill mode allows, composed straight into the format's pixels: under holds them as the
    // pair's colour with the alpha in each fourth byte, and is used up. FALSE, the pair and
    // under unchanged, where it cannot be done that way.
    BOOL ComposeRuns(CBitmap* color, CBitmap* mask, const CellRuns& runs, int scale, Surface32& under);
    // ComposeShape for a shape at scale 1 inside part only (the pair outside it as it was); FALSE
    // when the fill mode needs the whole shape or the fill could not be made. With a scale (1 or
    // 3) the pair ends exactly as ComposeShape at that scale without an extent leaves it, for a
    // shape that is black outside the part, with the fill computed over the part alone.
    // With partPair the pair holds the part alone (its top-left pixel is the part's), as
    // CopyFormatBitmaps gives it for a part, and scale must be 0.
    BOOL ComposeShapePart(CBitmap* color, CBitmap* mask, HBITMAP shape, const RECT& part, int scale = 0,
                          BOOL partPair = FALSE);
    // Composes a fill pair (the tool takes it over) into the colour and mask pair over the whole
    // image; erase as in AlphaColors.
    void MergeFill(CBitmap* color, CBitmap* mask, HBITMAP fillColor, HBITMAP fillMask, int erase);
    // Shows a colour and mask pair in the view over out joined with the last feedback rectangle
    // (so the previous feedback disappears); the last feedback rectangle becomes out.
    // held: the part of the image a pair holds (its top-left pixel is the part's), which covers
    // out and the last feedback rectangle inside the image; the whole part is shown.
    void ShowFeedbackCopies(CBitmap* color, CBitmap* mask, const RECT& out, const RECT* held = nullptr);
    // Screen-format copies of the format's colour and mask bitmaps, or of their part only (a
    // rectangle inside the image); FALSE when they cannot be made.
    BOOL CopyFormatBitmaps(CBitmap& color, CBitmap& mask, const RECT* part = nullptr) const;
    // The view's Smooth Edges scale for the format: 3 with the option on in a format with alpha.
    int SmoothScale() const;
    // DrawShape into a fresh shape bitmap and its fill painted into the pair: composed with the
    // colours at the scale in a format with alpha, through the brushes otherwise; out receives
    // the shape's rectangle. FALSE when nothing could be painted.
    BOOL PaintShapeInto(CBitmap* color, CBitmap* mask, int scale, RECT* out);
};

// Makes the drag from start to end square (Shift): the largest square towards end whose corners
// stay inside a width x height image.
void MakeSquareEnd(POINT start, POINT* end, int width, int height);

// The colour bar's current draw colours and opacities, as the tools read them (without a colour
// bar: opaque black on opaque white).
struct ToolColors {
    DWORD foreground = 0;
    DWORD background = 0xFFFFFF;
    int foregroundAlpha = 255;
    int backgroundAlpha = 255;
};
ToolColors GetToolColors();

// The twelve tools, built at start-up and deleted at exit (null entries until then).
extern CDrawTool* g_drawTools[kDrawToolCount];
// The tool and brush shape last chosen in any editor window; new views start with them.
extern int g_defaultTool;
extern int g_defaultBrush;
