// The twelve drawing tools of the icon editor and the table that builds them into g_drawTools.
//
// Painting tools (pencil, brush, colour replacer) follow the mouse segment by segment; shape
// tools (rectangle, ellipse, line, 3D frame) show feedback while dragged and paint at the
// release; the flood fill acts at the press; the selection tool and the colour picker change no
// pixels by themselves.
#pragma once
#include "iconeditor/DrawTool.h"

// ---- shared drawing of the shape tools' slots
// The footprint of the brush shape at (x, y): mode 1 in formats with alpha, else mode 0.
void PlotFootprintTip(CDrawTool& tool, CDC* dc, int x, int y, RECT* out, int brushShape);
// Footprints of the brush shape from the tool's start to its end point (both included); scale
// 0 black, 1 white, 2 or more white with every coordinate multiplied by the scale.
void DrawFootprintSegment(CDrawTool& tool, CDC* dc, RECT* out, int brushShape, int scale);
// The pen width of the ellipse outline and the edge thickness of the 3D frame per brush shape.
int EllipsePenWidth(int brushShape);
int Frame3DThickness(int brushShape);

// Tool 0: a rubber band that becomes the format's selection, or a drag that moves it.
class CSelectTool : public CDrawTool {
public:
    CSelectTool();
    HCURSOR GetCursor(CIconView* view) override;
    void PlotTip(CDC*, int, int, RECT*, int) override {}
    void OnButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnButtonUp() override;

    RECT m_rcRubberBand = {-1, -1, -1, -1};
    int m_bMoving = 0;
    RECT m_rcSavedSelection = {-1, -1, -1, -1};
};

// Tool 1: reads a pixel into the colour bar and hands back to the tool used before.
class CPickTool : public CDrawTool {
public:
    CPickTool();
    void PlotTip(CDC*, int, int, RECT*, int) override {}
    void OnButtonDown(int x, int y) override;
    void OnMouseMove(int, int) override {}
    void OnButtonUp() override;
};

// Tool 2: turns pixels of the foreground colour under the brush into the background colour.
class CReplacerTool : public CDrawTool {
public:
    CReplacerTool();
    void PlotTip(CDC* dc, int x, int y, RECT* out, int brushShape) override;
    void Apply() override;
    void OnButtonDown(int x, int y) override { BeginTrack(x, y); }
    void OnMouseMove(int x, int y) override;
    // Every footprint was replaced when the pointer reached it; in formats with alpha replacing
    // the last one again would change it a second time (a replaced colour can lie within the
    // hue range of the colour it replaced), so only formats without alpha repeat it.
    void OnButtonUp() override;
    void DrawShape(CDC* dc, RECT* out, int brushShape, int scale) override;
    void ShowHoverPreview(CIconView* view) override;
    // Replaces the pixels of the pair inside r where the 1-bit shape (selected in shapeDc) is
    // black; swap replaces the background colour by the foreground.
    void ReplaceColors(CBitmap* color, CBitmap* mask, HDC shapeDc, const RECT& r, BOOL swap);
};

// Tool 3: one-pixel strokes; in formats with alpha the whole stroke is composed once.
class CPenTool : public CDrawTool {
public:
    CPenTool();
    ~CPenTool() override;
    void OnButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnButtonUp() override;
    void DrawShape(CDC* dc, RECT* out, int brushShape, int scale) override;

    CBitmap m_bmStroke;   // white stroke on black, image size (formats with alpha only)
    RECT m_rcStroke = {0, 0, 0, 0};   // the image pixels the stroke so far may cover
};

// Tool 4: strokes of the brush shape; Smooth Edges composes a supersampled stroke.
class CBrushTool : public CDrawTool {
public:
    CBrushTool();
    ~CBrushTool() override;
    void PlotTip(CDC* dc, int x, int y, RECT* out, int brushShape) override;
    void OnButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnButtonUp() override;
    void DrawShape(CDC* dc, RECT* out, int brushShape, int scale) override;

    CBitmap m_bmSmoothStroke;   // three times the image size (Smooth Edges on)
    CBitmap m_bmStroke;         // image size
    // the strokes' pixels where they are 32-bit sections the footprints are put into directly
    BYTE* m_pSmoothStrokeBits = nullptr;
    BYTE* m_pStrokeBits = nullptr;
    RECT m_rcStroke = {0, 0, 0, 0};   // the image pixels the stroke so far may cover
};

// Tool 5: fills the connected area of the clicked pixel's colour.
class CFillTool : public CDrawTool {
public:
    CFillTool();
    void OnButtonDown(int x, int y) override;
    void OnMouseMove(int, int) override {}
    void OnButtonUp() override {}

private:
    void FillWithAlpha(int x, int y);
    void FillWithoutAlpha(int x, int y);
};

// Tools 6 and 7: rectangle outline and filled rectangle.
class CRectTool : public CDrawTool {
public:
    CRectTool(int toolNumber, int filled);
    void PlotTip(CDC* dc, int x, int y, RECT* out, int brushShape) override;
    void OnButtonDown(int x, int y) override { BeginShape(x, y); }
    void OnMouseMove(int x, int y) override { TrackShape(x, y); }
    void OnButtonUp() override { CommitOnButtonUp(); }
    void DrawShape(CDC* dc, RECT* out, int brushShape, int scale) override;

    int m_bFilled = 0;
};

// Tool 8: a straight line of brush footprints.
class CLineTool : public CDrawTool {
public:
    CLineTool();
    void PlotTip(CDC* dc, int x, int y, RECT* out, int brushShape) override;
    void OnButtonDown(int x, int y) override { BeginShape(x, y); }
    void OnMouseMove(int x, int y) override;
    void OnButtonUp() override { CommitOnButtonUp(); }
    void DrawShape(CDC* dc, RECT* out, int brushShape, int scale) override;
};

// Tools 9 and 10: ellipse outline and filled ellipse.
class CEllipseTool : public CDrawTool {
public:
    CEllipseTool(int toolNumber, int filled);
    void PlotTip(CDC* dc, int x, int y, RECT* out, int brushShape) override;
    void OnButtonDown(int x, int y) override { BeginShape(x, y); }
    void OnMouseMove(int x, int y) override { TrackShape(x, y); }
    void OnButtonUp() override { CommitOnButtonUp(); }
    void DrawShape(CDC* dc, RECT* out, int brushShape, int scale) override;

    int m_bFilled = 0;
};

// Tool 11: a raised frame, light on the top and left edges, dark on the others.
class CRect3DTool : public CDrawTool {
public:
    CRect3DTool();
    void DrawFeedback() override;
    void Apply() override;
    void OnButtonDown(int x, int y) override { BeginTrack(x, y); }
    void OnMouseMove(int x, int y) override { TrackShape(x, y); }
    void OnButtonUp() override { CommitOnButtonUp(); }
    void DrawFrame3D(CDC* colorDc, CDC* maskDc, RECT* out, int brushShape, int unused) override;
    // DrawFrame3D into a colour and mask pair; out receives the painted area.
    void DrawFrameInto(CBitmap* color, CBitmap* mask, RECT* out);
};

// Builds the twelve tools of the table into g_drawTools (tools already there are kept) and
// deletes them again.
void BuildDrawingTools();
void DeleteDrawingTools();
