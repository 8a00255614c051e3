// GDI drawing-object wrappers.
#include "fx/Gdi.h"
#include "fx/Resource.h"
#include "fx/WndThreadState.h"

// Wraps the Win32 GDI drawing objects in classes that hold one handle in m_hObject. A creation
// method calls the matching GDI function and passes the result to CGdiObject::Attach, which
// refuses null and otherwise releases what the wrapper held before. Stock objects and system
// colour brushes skip Attach and set the handle and m_bStock themselves after the same release
// step. Methods that work on an existing object test m_hObject first and return a failure value,
// or do nothing, when it is null. The :: prefix matters throughout: members share their names with
// GDI functions, and an unqualified call would find the member.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNCREATE(CPen, CGdiObject)
IMPLEMENT_DYNCREATE(CBrush, CGdiObject)
IMPLEMENT_DYNCREATE(CFont, CGdiObject)
IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)
IMPLEMENT_DYNCREATE(CPalette, CGdiObject)
IMPLEMENT_DYNCREATE(CRgn, CGdiObject)

// ---------------------------------------------------------------------------------------------
// CGdiObject

CGdiObject::~CGdiObject()
{
    // The handle lives in the base class, so this one call serves the derived wrappers too. With
    // an empty wrapper it does nothing.
    DeleteObject();
}

HGDIOBJ CGdiObject::FxSafeHandle(const CGdiObject* p)
{
    return p ? p->m_hObject : nullptr;
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return FxTempWrapper<CGdiObject>(hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // Null is refused before anything is released. That lets the Create methods pass a GDI result
    // straight in: after a failed creation they return FALSE and the wrapper still holds its
    // previous object.
    if (!hObject) return FALSE;
    // The new object already exists here, so reusing a wrapper briefly keeps both alive. The old
    // one must not still be selected into a device context when it is released.
    DeleteObject();
    m_hObject = hObject;
    m_bStock = FALSE;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    // The handle is copied out before the member is cleared, so the wrapper is empty on return and
    // its destructor finds nothing to delete. Deleting the object is now the caller's job.
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    m_bStock = FALSE;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    // Emptying the wrapper first means a second call finds null and returns FALSE, rather than
    // handing the same handle to GDI twice.
    HGDIOBJ h = Detach();
    if (!h) return FALSE;
    if (m_bStock) return TRUE;
    return ::DeleteObject(h);
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    // The result is the number of bytes GDI stored, so 0 stands for an empty wrapper as well as a
    // failed query. The typed getters such as GetLogPen and GetBitmap come through here. The W
    // form matches the LOGFONTW that GetLogFont asks for.
    return m_hObject ? ::GetObjectW(m_hObject, nCount, lpObject) : 0;
}

UINT CGdiObject::GetObjectType() const
{
    return m_hObject ? ::GetObjectType(m_hObject) : 0;
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // The lookup comes before the release, so an invalid index returns FALSE and leaves the
    // current object untouched.
    HGDIOBJ h = ::GetStockObject(nIndex);
    if (!h) return FALSE;
    DeleteObject();
    m_hObject = h;
    m_bStock = TRUE;   // stock objects are never deleted
    return TRUE;
}

BOOL CGdiObject::UnrealizeObject()
{
    // This matters for palettes: GDI forgets the earlier mapping and maps the palette afresh the
    // next time it is realized.
    return m_hObject ? ::UnrealizeObject(m_hObject) : FALSE;
}

// ---------------------------------------------------------------------------------------------
// CPen

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // A constructor has no result to return, so a failed creation shows only as a null m_hObject.
    // The same holds for the other creating constructors of CPen and CBrush.
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle);
}

CPen* PASCAL CPen::FromHandle(HPEN hPen)
{
    return FxTempWrapper<CPen>(static_cast<HGDIOBJ>(hPen));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // A width of 0 gives a line one pixel wide whatever the mapping mode. GDI draws the dashed and
    // dotted styles only at a width of one device unit or less.
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    if (!pLogBrush) return FALSE;
    // nPenStyle carries a pen type as well as a style here, for instance PS_GEOMETRIC | PS_DASH.
    // lpStyle lists nStyleCount dash and gap lengths for PS_USERSTYLE; other styles use the
    // defaults 0 and nullptr.
    return Attach(::ExtCreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen)
{
    return lpLogPen ? Attach(::CreatePenIndirect(lpLogPen)) : FALSE;
}

int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    return GetObject(sizeof(LOGPEN), pLogPen);
}

int CPen::GetExtLogPen(EXTLOGPEN* pLogPen) const
{
    return GetObject(sizeof(EXTLOGPEN), pLogPen);
}

// ---------------------------------------------------------------------------------------------
// CBrush

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    CreateHatchBrush(nIndex, crColor);
}

CBrush::CBrush(CBitmap* pBitmap)
{
    CreatePatternBrush(pBitmap);
}

CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush)
{
    return FxTempWrapper<CBrush>(static_cast<HGDIOBJ>(hBrush));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    return Attach(::CreateHatchBrush(nIndex, crColor));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    return lpLogBrush ? Attach(::CreateBrushIndirect(lpLogBrush)) : FALSE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    // The handle is tested as well as the pointer, so a CBitmap that holds no bitmap is refused in
    // the same way as a null pointer.
    if (!pBitmap || !pBitmap->m_hObject) return FALSE;
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject)));
}

BOOL CBrush::CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage)
{
    return lpPackedDIB ? Attach(::CreateDIBPatternBrushPt(lpPackedDIB, nUsage)) : FALSE;
}

BOOL CBrush::CreateDIBPatternBrush(HGLOBAL hPackedDIB, UINT nUsage)
{
    if (!hPackedDIB) return FALSE;
    // The pointer must stay const void*. HGLOBAL is itself a void*, so a non-const pointer would
    // make the call below choose this same overload and recurse instead of reaching the one that
    // takes memory.
    const void* p = ::GlobalLock(hPackedDIB);
    // A failed lock gives null, which the called overload turns into FALSE. The result is kept so
    // that the memory can be unlocked before returning.
    BOOL ok = CreateDIBPatternBrush(p, nUsage);
    ::GlobalUnlock(hPackedDIB);
    return ok;
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    // As with CreateStockObject, the lookup precedes the release, so a bad index keeps the current
    // brush.
    HBRUSH h = ::GetSysColorBrush(nIndex);
    if (!h) return FALSE;
    DeleteObject();
    m_hObject = h;
    m_bStock = TRUE;   // owned by the system
    return TRUE;
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    return GetObject(sizeof(LOGBRUSH), pLogBrush);
}

// ---------------------------------------------------------------------------------------------
// CFont

CFont* PASCAL CFont::FromHandle(HFONT hFont)
{
    return FxTempWrapper<CFont>(static_cast<HGDIOBJ>(hFont));
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont)
{
    return lpLogFont ? Attach(::CreateFontIndirectW(lpLogFont)) : FALSE;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename)
{
    // The sign of nHeight selects its meaning: positive is the cell height, negative the character
    // height without internal leading, and 0 asks for a default size.
    return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC)
{
    LOGFONTW lf = {};
    // The zeroed structure would otherwise mean ANSI_CHARSET, which has the value 0.
    lf.lfCharSet = DEFAULT_CHARSET;
    // lfHeight carries tenths of a point for the moment; CreatePointFontIndirect replaces it with
    // the real height.
    lf.lfHeight = nPointSize;
    // Longer names are cut to LF_FACESIZE - 1 characters, and the terminating null is written in
    // either case.
    if (lpszFaceName) lstrcpynW(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC)
{
    if (!lpLogFont) return FALSE;
    // Without a usable context the screen's is borrowed. The same test is repeated below, so a
    // context passed in by the caller is not released here.
    HDC hDC = pDC && pDC->m_hDC ? pDC->m_hDC : ::GetDC(nullptr);
    // The height is rewritten in a copy, which leaves the caller's structure in tenths of a point.
    LOGFONTW lf = *lpLogFont;
    // tenths of a point to device units, then to logical units of the context
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
    // The origin is converted too, because DPtoLP also applies origin offsets. For 12 points (120)
    // at 96 dpi, pt.y is 96 * 120 / 720 = 16. With MM_TEXT and a viewport origin at y = 10, the
    // two points become 6 and -10, and their difference is again 16.
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &pt, 1);
    ::DPtoLP(hDC, &ptOrg, 1);
    // A negative height asks for character height, which is what a point size measures. abs makes
    // the sign independent of the direction of the y axis.
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    if (!(pDC && pDC->m_hDC)) ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTW* pLogFont) const
{
    return GetObject(sizeof(LOGFONTW), pLogFont);
}

// ---------------------------------------------------------------------------------------------
// CBitmap

CBitmap* PASCAL CBitmap::FromHandle(HBITMAP hBitmap)
{
    return FxTempWrapper<CBitmap>(static_cast<HGDIOBJ>(hBitmap));
}

BOOL CBitmap::LoadBitmap(LPCWSTR lpszResourceName)
{
    // RT_BITMAP is an integer resource type whose pointer type depends on the UNICODE setting; the
    // cast gives the wide form in both cases.
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, reinterpret_cast<LPCWSTR>(RT_BITMAP));
    if (!hInst) return FALSE;
    return Attach(::LoadBitmapW(hInst, lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // The identifier travels in the low word of the pointer, so it must fit in 16 bits.
    return LoadBitmap(MAKEINTRESOURCEW(nIDResource));
}

BOOL CBitmap::LoadOEMBitmap(UINT nIDBitmap)
{
    // A null instance makes GDI look among the predefined system bitmaps (OBM_ values) rather than
    // in a module.
    return Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(nIDBitmap)));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap)
{
    return lpBitmap ? Attach(::CreateBitmapIndirect(lpBitmap)) : FALSE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // The bitmap takes its colour format from this context. A fresh memory context holds a
    // monochrome bitmap, so passing one yields a monochrome result; pass the window or screen
    // context for colour.
    HDC hDC = pDC && pDC->m_hDC ? pDC->m_hDC : ::GetDC(nullptr);
    BOOL ok = Attach(::CreateCompatibleBitmap(hDC, nWidth, nHeight));
    if (!(pDC && pDC->m_hDC)) ::ReleaseDC(nullptr, hDC);
    return ok;
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // Nothing discardable is made: the result is an ordinary compatible bitmap, with the same
    // fallback to the screen.
    return CreateCompatibleBitmap(pDC, nWidth, nHeight);
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return GetObject(sizeof(BITMAP), pBitMap);
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    return m_hObject ? ::SetBitmapBits(static_cast<HBITMAP>(m_hObject), dwCount, lpBits) : 0;
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    return m_hObject ? ::GetBitmapBits(static_cast<HBITMAP>(m_hObject), dwCount, lpBits) : 0;
}

CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    // Starts at zero so that an empty wrapper, or a failed call, reports 0 by 0. The dimensions
    // are a note in tenths of a millimetre kept with the bitmap and do not alter its pixels.
    SIZE old = {0, 0};
    if (m_hObject) ::SetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), nWidth, nHeight, &old);
    return CSize(old);
}

CSize CBitmap::GetBitmapDimension() const
{
    SIZE size = {0, 0};
    if (m_hObject) ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &size);
    return CSize(size);
}

// ---------------------------------------------------------------------------------------------
// CPalette

CPalette* PASCAL CPalette::FromHandle(HPALETTE hPalette)
{
    return FxTempWrapper<CPalette>(static_cast<HGDIOBJ>(hPalette));
}

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette)
{
    return lpLogPalette ? Attach(::CreatePalette(lpLogPalette)) : FALSE;
}

BOOL CPalette::CreateHalftonePalette(CDC* pDC)
{
    HDC hDC = pDC && pDC->m_hDC ? pDC->m_hDC : ::GetDC(nullptr);
    BOOL ok = Attach(::CreateHalftonePalette(hDC));
    if (!(pDC && pDC->m_hDC)) ::ReleaseDC(nullptr, hDC);
    return ok;
}

int CPalette::GetEntryCount() const
{
    // For a palette GetObject yields just a WORD holding the number of entries, not a LOGPALETTE.
    WORD nEntries = 0;
    if (!m_hObject || !::GetObjectW(m_hObject, sizeof(WORD), &nEntries)) return 0;
    return nEntries;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const
{
    // With a null lpPaletteColors GDI returns the number of entries in the palette instead of
    // copying them.
    return m_hObject ? ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries, lpPaletteColors) : 0;
}

UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors)
{
    return m_hObject ? ::SetPaletteEntries(static_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries, lpPaletteColors) : 0;
}

void CPalette::AnimatePalette(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors)
{
    // GDI changes only entries whose flags include PC_RESERVED; others in the range are left as
    // they are.
    if (m_hObject) ::AnimatePalette(static_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries, lpPaletteColors);
}

UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const
{
    // CLR_INVALID is also what GDI returns on failure, so callers have one value to test. Index 0
    // is a valid answer.
    return m_hObject ? ::GetNearestPaletteIndex(static_cast<HPALETTE>(m_hObject), crColor) : CLR_INVALID;
}

BOOL CPalette::ResizePalette(UINT nNumEntries)
{
    return m_hObject ? ::ResizePalette(static_cast<HPALETTE>(m_hObject), nNumEntries) : FALSE;
}

// ---------------------------------------------------------------------------------------------
// CRgn

CRgn* PASCAL CRgn::FromHandle(HRGN hRgn)
{
    return FxTempWrapper<CRgn>(static_cast<HGDIOBJ>(hRgn));
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    // The right and bottom edges lie outside the region: (0, 0, 10, 10) covers 0 to 9 on both
    // axes, so PtInRegion(10, 5) is FALSE.
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    return lpRect ? Attach(::CreateRectRgnIndirect(lpRect)) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect)
{
    return lpRect ? Attach(::CreateEllipticRgnIndirect(lpRect)) : FALSE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
{
    return lpPoints ? Attach(::CreatePolygonRgn(lpPoints, nCount, nMode)) : FALSE;
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode)
{
    // nCount is the number of polygons, not of points. With lpPolyCounts {3, 4} and nCount 2, GDI
    // reads seven points from lpPoints.
    return lpPoints && lpPolyCounts ? Attach(::CreatePolyPolygonRgn(lpPoints, lpPolyCounts, nCount, nPolyFillMode)) : FALSE;
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    // x3 and y3 are the width and height of the ellipse that rounds the corners, not a third
    // point.
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

BOOL CRgn::CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData)
{
    // nCount is the size of pRgnData in bytes, as GetRegionData reports it. A null lpXForm is
    // allowed and means no transformation.
    return pRgnData ? Attach(::ExtCreateRegion(lpXForm, nCount, pRgnData)) : FALSE;
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    // Reshapes the existing region and keeps its handle, whereas CreateRectRgn replaces the
    // handle. An empty wrapper stays empty.
    if (m_hObject) ::SetRectRgn(static_cast<HRGN>(m_hObject), x1, y1, x2, y2);
}

void CRgn::SetRectRgn(LPCRECT lpRect)
{
    if (lpRect) SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    // GDI writes the result into a region that already exists, so this wrapper must have been
    // created first, for example with CreateRectRgn(0, 0, 0, 0).
    if (!m_hObject || !pRgn1) return ERROR;
    return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn1->m_hObject),
                        pRgn2 ? static_cast<HRGN>(pRgn2->m_hObject) : nullptr, nCombineMode);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    if (!m_hObject || !pRgnSrc) return ERROR;
    // RGN_COPY reads just the first source, hence the null second one. This region takes on the
    // shape and keeps its own handle.
    return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgnSrc->m_hObject), nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    if (!m_hObject || !pRgn) return FALSE;
    return ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn->m_hObject));
}

int CRgn::OffsetRgn(int x, int y)
{
    return m_hObject ? ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y) : ERROR;
}

int CRgn::OffsetRgn(POINT point)
{
    return OffsetRgn(point.x, point.y);
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    return m_hObject ? ::GetRgnBox(static_cast<HRGN>(m_hObject), lpRect) : ERROR;
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return m_hObject ? ::PtInRegion(static_cast<HRGN>(m_hObject), x, y) : FALSE;
}

BOOL CRgn::PtInRegion(POINT point) const
{
    return PtInRegion(point.x, point.y);
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const
{
    // TRUE means that some part of the rectangle overlaps the region, not that the whole rectangle
    // lies inside.
    return m_hObject && lpRect ? ::RectInRegion(static_cast<HRGN>(m_hObject), lpRect) : FALSE;
}

int CRgn::GetRegionData(LPRGNDATA lpRgnData, int nCount) const
{
    // The parameters are in a different order from the GDI function, which takes the size before
    // the buffer. Passing a null buffer returns the size needed in bytes.
    return m_hObject ? static_cast<int>(::GetRegionData(static_cast<HRGN>(m_hObject), nCount, lpRgnData)) : 0;
}
