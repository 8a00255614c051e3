// GDI wrappers: drawing objects (CGdiObject, CPen, CBrush, CFont, CBitmap, CPalette, CRgn) and
// device contexts (CDC and the window contexts CPaintDC, CClientDC, CWindowDC).
//
// Ownership. A wrapper that created or attached a handle owns it and deletes it when it is
// destroyed (or on DeleteObject / DeleteDC); Detach gives the handle up. FromHandle returns a
// temporary wrapper that never owns its handle and lives until the message loop is idle.
//
// Selection and restore. SelectObject returns the object that was selected before (a
// temporary wrapper), to be selected back when drawing is done. In addition a device context
// that this wrapper owns or attached remembers the pen, brush, font, bitmap and palette it held
// before the first selection of each kind, and selects them back before it is released,
// deleted or detached: an object selected into it can then always be deleted afterwards.
// SaveDC/RestoreDC remain available for whole-state saves.
#pragma once
#include <windows.h>
#include "fx/Object.h"
#include "fx/FxString.h"
#include "fx/Geometry.h"

// Declares the wrappers' interfaces along with the inline calls that go straight to GDI.
// CGdiObject carries the handle, and each derived class adds its creation functions and a
// conversion to its own handle type, so a wrapper can be passed to a plain Win32 call. The
// one-line members of CDC forward m_hDC without testing it and hand GDI's result back unchanged,
// so the context must be valid before they are used. The usual order is to create an object,
// select it, draw, select back the one returned, and then let the object go.
class CWnd;
class CDC;

// Common base of the drawing objects. It has no notion of which kind of object it holds: Attach
// accepts any HGDIOBJ, and the derived classes cast it without a check, so the caller must match
// handle and wrapper class.
class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    // Public, and read directly by other wrappers. Assigning to it bypasses the release of the old
    // object and the update of m_bStock; use Attach and Detach instead.
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    ~CGdiObject() override;
    // Copying is ruled out because two wrappers would then hold one handle and both would delete
    // it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Gives the handle without handing over ownership, so the wrapper must outlive whatever uses
    // it.
    operator HGDIOBJ() const { return m_hObject; }
    // safe to call through a null pointer (the check lives out of line, where it cannot be
    // optimised away)
    HGDIOBJ GetSafeHandle() const { return FxSafeHandle(this); }
    static HGDIOBJ FxSafeHandle(const CGdiObject* p);

    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    // Returns FALSE when there was nothing to delete, so FALSE need not mean that GDI failed.
    BOOL DeleteObject();

    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int nIndex);
    BOOL UnrealizeObject();
    // Compares handles, not contents: two pens created with equal attributes differ, and two empty
    // wrappers are equal.
    BOOL operator==(const CGdiObject& other) const { return m_hObject == other.m_hObject; }
    BOOL operator!=(const CGdiObject& other) const { return m_hObject != other.m_hObject; }

    // temporary-wrapper protocol (fx/WndThreadState.h)
    void FxAttachTemp(HGDIOBJ h) { m_hObject = h; m_bStock = TRUE; }
    // Clearing the handle keeps the wrapper's destructor from touching an object that belongs to
    // someone else.
    void FxDetachTemp() { m_hObject = nullptr; }

protected:
    BOOL m_bStock = FALSE;   // a stock object or a temporary wrapper: never deleted
};

class CPen : public CGdiObject {
    DECLARE_DYNCREATE(CPen)
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    // Builds an extended pen with ExtCreatePen, where the brush supplies colour and fill. The
    // three-argument form with a COLORREF makes a simple pen.
    CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = nullptr);
    static CPen* PASCAL FromHandle(HPEN hPen);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = nullptr);
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen);
    int GetLogPen(LOGPEN* pLogPen) const;
    int GetExtLogPen(EXTLOGPEN* pLogPen) const;
};

// Needed ahead of its definition because CBrush takes a CBitmap pointer for pattern brushes.
class CBitmap;

class CBrush : public CGdiObject {
    DECLARE_DYNCREATE(CBrush)
public:
    CBrush() = default;
    // explicit keeps a plain colour value from turning into a temporary brush where a CBrush is
    // expected.
    explicit CBrush(COLORREF crColor);
    // nIndex is a hatch style such as HS_CROSS; it comes before the colour, unlike in the solid
    // form.
    CBrush(int nIndex, COLORREF crColor);
    explicit CBrush(CBitmap* pBitmap);
    static CBrush* PASCAL FromHandle(HBRUSH hBrush);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    // lpPackedDIB: a packed bitmap (header, colour table, bits) in memory
    BOOL CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage);
    // HGLOBAL is a void*, so a non-const void* argument selects this overload and is treated as a
    // global memory handle. Pass a const void* to have it read as the bitmap itself.
    BOOL CreateDIBPatternBrush(HGLOBAL hPackedDIB, UINT nUsage);
    // the system colour's brush: shared by the system, never deleted
    BOOL CreateSysColorBrush(int nIndex);
    int GetLogBrush(LOGBRUSH* pLogBrush) const;
};

class CFont : public CGdiObject {
    DECLARE_DYNCREATE(CFont)
public:
    CFont() = default;
    static CFont* PASCAL FromHandle(HFONT hFont);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }

    BOOL CreateFontIndirect(const LOGFONTW* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename);
    // nPointSize in tenths of a point, measured on pDC (the screen when null)
    BOOL CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC = nullptr);
    // lfHeight is read as tenths of a point and its sign is ignored; the other fields are used as
    // given.
    BOOL CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC = nullptr);
    int GetLogFont(LOGFONTW* pLogFont) const;
};

class CBitmap : public CGdiObject {
    DECLARE_DYNCREATE(CBitmap)
public:
    CBitmap() = default;
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }

    // from the current resource module (see fx/Resource.h)
    BOOL LoadBitmap(LPCWSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource);
    // nIDBitmap is one of the system's OBM_ identifiers, not a resource of the program.
    BOOL LoadOEMBitmap(UINT nIDBitmap);
    // lpBits may be null, in which case the bitmap's contents are undefined until something is
    // drawn. Scan lines in lpBits must be padded to a multiple of 16 bits.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap);
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // Same behaviour as CreateCompatibleBitmap.
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);

    int GetBitmap(BITMAP* pBitMap) const;
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);
    // dwCount is in bytes, and the result is the number of bytes copied, or 0 on failure.
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
    CSize SetBitmapDimension(int nWidth, int nHeight);
    CSize GetBitmapDimension() const;
};

class CPalette : public CGdiObject {
    DECLARE_DYNCREATE(CPalette)
public:
    CPalette() = default;
    static CPalette* PASCAL FromHandle(HPALETTE hPalette);
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }

    BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
    BOOL CreateHalftonePalette(CDC* pDC);
    // Returns 0 both for an empty wrapper and for a failed query.
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const;
    UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors);
    void AnimatePalette(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors);
    // Returns CLR_INVALID on failure, so test for that before using the result as an index.
    UINT GetNearestPaletteIndex(COLORREF crColor) const;
    BOOL ResizePalette(UINT nNumEntries);
};

// Areas for clipping, filling and hit testing. The Create functions replace the handle, while
// SetRectRgn, CombineRgn, CopyRgn and OffsetRgn change the region in place and need one to exist
// already.
class CRgn : public CGdiObject {
    DECLARE_DYNCREATE(CRgn)
public:
    CRgn() = default;
    static CRgn* PASCAL FromHandle(HRGN hRgn);
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode);
    BOOL CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode);
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData);

    void SetRectRgn(int x1, int y1, int x2, int y2);
    // A null rectangle is ignored and the region keeps its shape.
    void SetRectRgn(LPCRECT lpRect);
    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY; the result kind (NULLREGION ...) or ERROR
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    // Like CombineRgn, this reports the kind of the result. ERROR is 0, so the value can be tested
    // as a failure flag.
    int CopyRgn(const CRgn* pRgnSrc);
    BOOL EqualRgn(const CRgn* pRgn) const;
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point);
    // Fills lpRect with the bounding rectangle and returns the region kind, with ERROR for an
    // empty wrapper. In that case lpRect is left unwritten.
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;
    BOOL RectInRegion(LPCRECT lpRect) const;
    int GetRegionData(LPRGNDATA lpRgnData, int nCount) const;
};

// A device context. m_hAttribDC is the same context as m_hDC (kept for familiar code).
class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

    CDC() = default;
    ~CDC() override;
    // Not copyable, since a copy would lead to two wrappers ending the same context.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return FxSafeHdc(this); }   // null-safe as GetSafeHandle
    static HDC FxSafeHdc(const CDC* p);
    static CDC* PASCAL FromHandle(HDC hDC);
    static void PASCAL DeleteTempMap() {}   // temporaries go with AfxDeleteTempMaps

    // Takes ownership of a context: it is deleted with the wrapper (DeleteDC) unless detached.
    BOOL Attach(HDC hDC);
    // Selects back the remembered objects and gives the context up.
    HDC Detach();
    // Selects back the remembered objects and deletes the context.
    BOOL DeleteDC();

    BOOL CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const DEVMODEW* lpInitData);
    // An information context answers queries about a device, such as GetDeviceCaps, without being
    // meant for drawing.
    BOOL CreateIC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const DEVMODEW* lpInitData);
    // A memory context compatible with pDC (the screen when null).
    BOOL CreateCompatibleDC(CDC* pDC);

    CWnd* GetWindow() const;
    // The returned number identifies the saved state and is what RestoreDC expects; 0 signals
    // failure. RestoreDC also takes a negative number counted back from the present, so -1 is the
    // latest save.
    int SaveDC();
    BOOL RestoreDC(int nSavedDC);
    int GetDeviceCaps(int nIndex) const;

    // selection
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    // GDI accepts a bitmap in memory contexts only, and in one context at a time, so it has to be
    // selected out before it is used elsewhere.
    CBitmap* SelectObject(CBitmap* pBitmap);
    int SelectObject(CRgn* pRgn);   // the clip region; the region kind or ERROR
    CGdiObject* SelectObject(CGdiObject* pObject);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    CGdiObject* SelectStockObject(int nIndex);
    // Selecting a palette does not yet map its colours to the device; RealizePalette must follow.
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette();
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;
    // Selects back the objects held before this wrapper's first selections (see above).
    void RestoreOriginalObjects();

    // attributes
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    // Like the other setters here, this returns the previous value, which a caller can keep and
    // set again when done. Failure is reported as CLR_INVALID.
    COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    // Returns the previous mode, or 0 on failure. With TRANSPARENT the background colour is not
    // painted behind text, hatches or broken lines.
    int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    int SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
    // After choosing HALFTONE, GDI expects the brush origin to be set again, otherwise brushes can
    // come out misaligned.
    int SetStretchBltMode(int nMode) { return ::SetStretchBltMode(m_hDC, nMode); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }
    int SetPolyFillMode(int nMode) { return ::SetPolyFillMode(m_hDC, nMode); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
    UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
    // The extra spacing is in logical units and is added to each character, so it also widens
    // measured text.
    int SetTextCharacterExtra(int nCharExtra) { return ::SetTextCharacterExtra(m_hDC, nCharExtra); }
    CPoint GetBrushOrg() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }

    // coordinates
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    // The extents set below take effect in MM_ISOTROPIC and MM_ANISOTROPIC; the other modes have
    // fixed scales, so choose the mode first.
    int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
    CPoint GetViewportOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CSize GetViewportExt() const;
    // The ratio of viewport to window extent is the scale: viewport 500 over window 1000 turns 100
    // logical units into 50 device units. In MM_ISOTROPIC set the window extent first, as GDI
    // adjusts the viewport to keep the scales equal.
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CSize GetWindowExt() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hDC, lpPoints, nCount); }
    // A RECT is laid out as two POINTs, so it is converted as its top-left and bottom-right
    // corners: (0, 0, 100, 50) goes in as (0, 0) and (100, 50). In a mapping mode where y grows
    // upwards, top may end up greater than bottom.
    void DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hDC, lpPoints, nCount); }
    void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

    // clipping
    int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
    int SelectClipRgn(CRgn* pRgn);
    int SelectClipRgn(CRgn* pRgn, int nMode);
    // Removes the rectangle from the current clip region. This and IntersectClipRect can only
    // narrow the region; SaveDC before and RestoreDC after bring back the wider one.
    int ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
    int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
    int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int OffsetClipRgn(int x, int y) { return ::OffsetClipRgn(m_hDC, x, y); }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL PtVisible(POINT point) const { return ::PtVisible(m_hDC, point.x, point.y); }
    // TRUE as soon as part of the rectangle lies inside the clip region, which makes it a cheap
    // test before costly drawing.
    BOOL RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

    // lines and shapes
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    // Draws from the current position up to, but not including, the end point, and then moves
    // there. From (0, 0) to (10, 0) it covers x from 0 to 9.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT point) { return ::LineTo(m_hDC, point.x, point.y); }
    BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
    // Starts at the current position and moves it to the last point; Polyline neither uses nor
    // changes it.
    BOOL PolylineTo(const POINT* lpPoints, int nCount) { return ::PolylineTo(m_hDC, lpPoints, nCount); }
    // The first point is the start and each curve adds three more, so nCount is 3n + 1: two joined
    // curves take 7 points.
    BOOL PolyBezier(const POINT* lpPoints, int nCount) { return ::PolyBezier(m_hDC, lpPoints, nCount); }
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4); }
    BOOL Arc(LPCRECT r, POINT ptStart, POINT ptEnd);
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4); }
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4); }
    BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
    // Outlines with the current pen and fills with the current brush. In the default graphics mode
    // the right and bottom edges are left out. The overloads taking a rectangle read through the
    // pointer, so it must not be null.
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
    BOOL RoundRect(LPCRECT r, POINT point) { return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, point.x, point.y); }
    // Closes the figure by joining the last point to the first. The polygon fill mode decides
    // which parts of a self-crossing outline are filled.
    BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount) { return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount); }

    // areas
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    // Besides a real brush, Win32 accepts a system colour index plus one cast to HBRUSH, such as
    // COLOR_WINDOW + 1. The right and bottom edges are not filled.
    void FillRect(LPCRECT lpRect, HBRUSH hBrush) { ::FillRect(m_hDC, lpRect, hBrush); }
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, HBRUSH hBrush) { ::FrameRect(m_hDC, lpRect, hBrush); }
    // Inverting the same rectangle twice restores the original pixels.
    void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
    // Fills with a colour through the background colour, which keeps the new colour afterwards.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    // The rectangle is not const because BF_ADJUST in nFlags makes the call shrink it to the area
    // inside the edge.
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
    // Drawn by exclusive or, so a second call with the same rectangle removes it. Drawing the
    // focus twice by mistake therefore leaves no mark.
    void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) { return ::DrawFrameControl(m_hDC, lpRect, nType, nState); }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }
    // With cx or cy at 0 the icon's own size is used, unless diFlags includes DI_DEFAULTSIZE. A
    // non-null hbrFlickerFree makes the system compose the icon over that brush off screen first.
    BOOL DrawIconEx(int x, int y, HICON hIcon, int cx, int cy, UINT istepIfAniCur = 0, HBRUSH hbrFlickerFree = nullptr, UINT diFlags = DI_NORMAL)
    { return ::DrawIconEx(m_hDC, x, y, hIcon, cx, cy, istepIfAniCur, hbrFlickerFree, diFlags); }
    BOOL DrawState(POINT pt, SIZE size, HICON hIcon, UINT nFlags, HBRUSH hBrush = nullptr);
    BOOL DrawState(POINT pt, SIZE size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush = nullptr);
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
    BOOL InvertRgn(CRgn* pRgn);
    BOOL PaintRgn(CRgn* pRgn);
    // crColor is the colour of the border at which filling stops, not the colour painted; the
    // current brush supplies that.
    BOOL FloodFill(int x, int y, COLORREF crColor) { return ::FloodFill(m_hDC, x, y, crColor); }
    // nFillType decides what crColor means: FLOODFILLBORDER stops at that colour, while
    // FLOODFILLSURFACE fills as long as it is found.
    BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType) { return ::ExtFloodFill(m_hDC, x, y, crColor, nFillType); }

    // pixels and blocks
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    COLORREF SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }
    // Unlike SetPixel it does not return the colour actually set, which spares GDI that work.
    BOOL SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
    // There is no source context, so dwRop must be an operation that needs none, such as PATCOPY,
    // PATINVERT or DSTINVERT.
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    // The mask must be a monochrome bitmap. dwRop combines two operations, one for mask bits of 1
    // and one for 0, as MAKEROP4 builds them.
    BOOL MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, CBitmap& maskBitmap,
                 int xMask, int yMask, DWORD dwRop);
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, UINT clrTransparent);
    // When blend uses AC_SRC_ALPHA, the source's colour values must already be multiplied by their
    // alpha.
    BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);
    int StretchDIBits(int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                      const void* lpBits, const BITMAPINFO* lpBitsInfo, UINT nUsage, DWORD dwRop)
    { return ::StretchDIBits(m_hDC, x, y, nWidth, nHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, lpBits, lpBitsInfo, nUsage, dwRop); }
    int SetDIBitsToDevice(int x, int y, DWORD dwWidth, DWORD dwHeight, int xSrc, int ySrc, UINT uStartScan,
                          UINT cScanLines, const void* lpBits, const BITMAPINFO* lpBitsInfo, UINT nUsage)
    { return ::SetDIBitsToDevice(m_hDC, x, y, dwWidth, dwHeight, xSrc, ySrc, uStartScan, cScanLines, lpBits, lpBitsInfo, nUsage); }

    // text
    BOOL TextOut(int x, int y, LPCWSTR lpszString, int nCount);
    // The length is passed explicitly, so characters after an embedded null are drawn too.
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str.GetString(), str.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString, UINT nCount, const INT* lpDxWidths);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, const INT* lpDxWidths)
    { return ExtTextOut(x, y, nOptions, lpRect, str.GetString(), str.GetLength(), lpDxWidths); }
    // With no tab positions given, tab stops fall at eight times the average character width.
    CSize TabbedTextOut(int x, int y, LPCWSTR lpszString, int nCount, int nTabPositions, const INT* lpnTabStopPositions, int nTabOrigin);
    // With DT_CALCRECT nothing is drawn and lpRect is adjusted to the size of the text, which is
    // why it is not const.
    int DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    // The string is writable because DT_MODIFYSTRING lets the system replace it with the shortened
    // text, which can add up to four characters; the buffer needs room for them.
    int DrawTextEx(LPWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams);
    CSize GetTextExtent(LPCWSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }
    // Since there is a single context behind the wrapper, the Output variants give the same result
    // as their plain counterparts.
    CSize GetOutputTextExtent(LPCWSTR lpszString, int nCount) const { return GetTextExtent(lpszString, nCount); }
    CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str); }
    CSize GetTabbedTextExtent(LPCWSTR lpszString, int nCount, int nTabPositions, const INT* lpnTabStopPositions) const;
    BOOL GetTextMetrics(LPTEXTMETRICW lpMetrics) const { return ::GetTextMetricsW(m_hDC, lpMetrics); }
    BOOL GetOutputTextMetrics(LPTEXTMETRICW lpMetrics) const { return ::GetTextMetricsW(m_hDC, lpMetrics); }
    int GetTextFace(CString& rString) const;
    // lpBuffer must hold nLastChar - nFirstChar + 1 values, as both ends are included: 'A' to 'Z'
    // needs 26.
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const { return ::GetCharWidth32W(m_hDC, nFirstChar, nLastChar, lpBuffer); }

    // metafiles and printing
    BOOL PlayMetaFile(HMETAFILE hMF) { return ::PlayMetaFile(m_hDC, hMF); }
    // Plays an enhanced metafile scaled into lpBounds. The HMETAFILE form takes no bounds and
    // depends on the current mapping.
    BOOL PlayMetaFile(HENHMETAFILE hEnhMetaFile, LPCRECT lpBounds) { return ::PlayEnhMetaFile(m_hDC, hEnhMetaFile, lpBounds); }
    // Printing runs StartDoc, then StartPage and EndPage around each page, then EndDoc. A result
    // of 0 or less means the job did not start.
    int StartDoc(LPDOCINFOW lpDocInfo) { return ::StartDocW(m_hDC, lpDocInfo); }
    int StartDoc(LPCWSTR lpszDocName);
    int StartPage() { return ::StartPage(m_hDC); }
    int EndPage() { return ::EndPage(m_hDC); }
    int EndDoc() { return ::EndDoc(m_hDC); }
    // Ends the job and discards what it can of the output, so it takes the place of EndDoc.
    int AbortDoc() { return ::AbortDoc(m_hDC); }
    // Must be called before StartDoc for the procedure to be in effect during the job.
    int SetAbortProc(ABORTPROC lpfn) { return ::SetAbortProc(m_hDC, lpfn); }
    BOOL IsPrinting() const { return m_bPrinting; }
    // Public and FALSE by default. The inline printing calls above do not change it, so IsPrinting
    // reflects whatever was last stored here.
    BOOL m_bPrinting = FALSE;

    // temporary-wrapper protocol (fx/WndThreadState.h)
    void FxAttachTemp(HDC h) { m_hDC = m_hAttribDC = h; m_bTemp = TRUE; }
    // Clears both handles, which must stay equal, so that nothing refers to a context the wrapper
    // does not own.
    void FxDetachTemp() { m_hDC = m_hAttribDC = nullptr; }

protected:
    // Indexes of m_hOriginal. kKinds comes last and sizes the array, so a new kind belongs before
    // it. Regions have no entry because selecting one copies it into the context, leaving nothing
    // to select back.
    enum { kPen, kBrush, kFont, kBitmap, kPalette, kKinds };
    void RememberOriginal(int kind, HGDIOBJ hPrevious);
    // The slots start null. They hold handles that the context had before, not objects of this
    // wrapper, so they are to be selected back rather than deleted.
    HGDIOBJ m_hOriginal[kKinds] = {};
    BOOL m_bTemp = FALSE;
};

// The context of WM_PAINT: BeginPaint at construction, EndPaint at destruction.
class CPaintDC : public CDC {
    // There is no constructor without arguments, so this class is not declared for dynamic
    // creation as CDC is. Use it only while handling WM_PAINT; elsewhere CClientDC is the fitting
    // context.
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    // Holds what BeginPaint reports, including rcPaint, the area that needs drawing. EndPaint
    // needs the same structure, so leave it unmodified.
    PAINTSTRUCT m_ps = {};
protected:
    // EndPaint must name the same window as BeginPaint, so the handle is stored with the object.
    HWND m_hWnd = nullptr;
};

// The client-area context of a window (the screen when the window is null), released at
// destruction.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    // Drawing through this context does not validate the update region, so using it in a WM_PAINT
    // handler leaves the window still marked for painting.
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;
protected:
    // ReleaseDC needs the window the context was obtained for; null stands for the screen.
    HWND m_hWnd = nullptr;
};

// The context of the whole window, non-client area included; released at destruction.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    // The origin is the window's top-left corner, not that of the client area, so client
    // coordinates need an offset before use here.
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;
protected:
    // Kept for the matching ReleaseDC, which must also run on the thread that obtained the
    // context.
    HWND m_hWnd = nullptr;
};
