// Device-context wrapper.
#include "fx/Gdi.h"
#include "fx/WndThreadState.h"

// Wraps a GDI device context and forwards drawing, coordinate and text calls to Win32 on m_hDC. A
// handle comes in through Attach, directly or from the Create methods, and leaves through Detach
// or DeleteDC. In between, the selection methods record in m_hOriginal the first object they
// displace of each kind, so that Detach can put it back. m_bTemp marks a wrapper that doesn't own
// its handle: such a wrapper neither restores objects nor deletes the context.
IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::~CDC()
{
    // The window contexts call Detach in their own destructors, which run before this one. m_hDC
    // is then null here, so a handle owed to EndPaint or ReleaseDC never reaches ::DeleteDC.
    if (m_hDC && !m_bTemp) DeleteDC();
}

HDC CDC::FxSafeHdc(const CDC* p)
{
    // Lets callers pass an optional context: a null pointer becomes a null HDC.
    return p ? p->m_hDC : nullptr;
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    return FxTempWrapper<CDC>(hDC);
}

BOOL CDC::Attach(HDC hDC)
{
    // A null handle is refused before anything is touched, so a failed CreateDC, CreateIC or
    // CreateCompatibleDC returns FALSE and leaves the context already held in place.
    if (!hDC) return FALSE;
    // An owned context is deleted before its handle is overwritten, which would otherwise leak it.
    // A temporary one is simply dropped.
    if (m_hDC && !m_bTemp) DeleteDC();
    m_hDC = m_hAttribDC = hDC;
    m_bTemp = FALSE;
    // Detach skips the restore for a temporary wrapper, so its slots may still hold objects of the
    // previous context. Cleared here, they can't be selected into the new one.
    for (HGDIOBJ& h : m_hOriginal) h = nullptr;
    return TRUE;
}

void CDC::RememberOriginal(int kind, HGDIOBJ hPrevious)
{
    // Only the first displaced object of a kind is kept. Select pen A over the initial pen S and
    // the slot takes S; select B over A and the slot still holds S, so the restore returns to S
    // and not to A. Null and HGDI_ERROR are failed selections and must not fill the slot.
    if (!m_hOriginal[kind] && hPrevious && hPrevious != HGDI_ERROR) m_hOriginal[kind] = hPrevious;
}

// Puts back the objects displaced since Attach, so that the caller's pens, fonts or bitmaps are no
// longer selected and can be deleted. Kinds with an empty slot were not changed through the
// recording methods and are skipped.
void CDC::RestoreOriginalObjects()
{
    if (!m_hDC) return;
    for (int kind = 0; kind < kKinds; ++kind) {
        HGDIOBJ h = m_hOriginal[kind];
        if (!h) continue;
        // GDI takes palettes through SelectPalette only, not SelectObject. TRUE selects it as a
        // background palette, so the restore doesn't claim the foreground one.
        if (kind == kPalette)
            ::SelectPalette(m_hDC, static_cast<HPALETTE>(h), TRUE);
        else
            ::SelectObject(m_hDC, h);
        // An emptied slot makes a second call harmless and lets the next selection record afresh.
        m_hOriginal[kind] = nullptr;
    }
}

// Gives up the handle without deleting it; the caller becomes responsible for releasing it. The
// result is null if nothing was attached.
HDC CDC::Detach()
{
    HDC h = m_hDC;
    // Must run while m_hDC is still set, because the restore returns at once on a null handle.
    if (!m_bTemp) RestoreOriginalObjects();
    m_hDC = m_hAttribDC = nullptr;
    m_bTemp = FALSE;
    return h;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC) return FALSE;
    // Read before Detach, which resets m_bTemp to FALSE. Read afterwards, a borrowed context would
    // look owned and be deleted.
    BOOL bTemp = m_bTemp;
    HDC h = Detach();
    // For a temporary wrapper, success means only that the handle was let go; the context itself
    // lives on.
    return bTemp ? TRUE : ::DeleteDC(h);
}

BOOL CDC::CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const DEVMODEW* lpInitData)
{
    return Attach(::CreateDCW(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::CreateIC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const DEVMODEW* lpInitData)
{
    return Attach(::CreateICW(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // A null pDC asks for a memory context compatible with the screen. Such a context starts with
    // a 1x1 monochrome bitmap, which the first bitmap selection records in the kBitmap slot.
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

int CDC::SaveDC()
{
    return ::SaveDC(m_hDC);
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    // The m_hOriginal slots are not rolled back with the saved state; they keep the objects
    // recorded since Attach.
    return ::RestoreDC(m_hDC, nSavedDC);
}

int CDC::GetDeviceCaps(int nIndex) const
{
    return ::GetDeviceCaps(m_hDC, nIndex);
}

// --------------------------------------------------------------------------------------------- selection

CPen* CDC::SelectObject(CPen* pPen)
{
    if (!pPen || !m_hDC) return nullptr;
    HGDIOBJ hOld = ::SelectObject(m_hDC, pPen->m_hObject);
    RememberOriginal(kPen, hOld);
    return hOld == HGDI_ERROR ? nullptr : CPen::FromHandle(static_cast<HPEN>(hOld));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!pBrush || !m_hDC) return nullptr;
    HGDIOBJ hOld = ::SelectObject(m_hDC, pBrush->m_hObject);
    RememberOriginal(kBrush, hOld);
    return hOld == HGDI_ERROR ? nullptr : CBrush::FromHandle(static_cast<HBRUSH>(hOld));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (!pFont || !m_hDC) return nullptr;
    HGDIOBJ hOld = ::SelectObject(m_hDC, pFont->m_hObject);
    RememberOriginal(kFont, hOld);
    return hOld == HGDI_ERROR ? nullptr : CFont::FromHandle(static_cast<HFONT>(hOld));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (!pBitmap || !m_hDC) return nullptr;
    HGDIOBJ hOld = ::SelectObject(m_hDC, pBitmap->m_hObject);
    RememberOriginal(kBitmap, hOld);
    return hOld == HGDI_ERROR || !hOld ? nullptr : CBitmap::FromHandle(static_cast<HBITMAP>(hOld));
}

// Sets the clip region, so there is no previous object to return or remember. The result is a
// region kind, or ERROR without a context; a null pRgn removes the clipping.
int CDC::SelectObject(CRgn* pRgn)
{
    if (!m_hDC) return ERROR;
    return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(pRgn->m_hObject) : nullptr);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    if (!hObject || !m_hDC) return nullptr;
    HGDIOBJ hOld = nullptr;
    // The bare handle carries no static type, so GDI is asked for it in order to pick the right
    // slot and the right selection call.
    switch (::GetObjectType(hObject)) {
    case OBJ_PEN:
    // Both kinds of pen occupy the same place in a context, so they share one slot.
    case OBJ_EXTPEN:
        hOld = ::SelectObject(m_hDC, hObject);
        RememberOriginal(kPen, hOld);
        break;
    case OBJ_BRUSH:
        hOld = ::SelectObject(m_hDC, hObject);
        RememberOriginal(kBrush, hOld);
        break;
    case OBJ_FONT:
        hOld = ::SelectObject(m_hDC, hObject);
        RememberOriginal(kFont, hOld);
        break;
    case OBJ_BITMAP:
        hOld = ::SelectObject(m_hDC, hObject);
        RememberOriginal(kBitmap, hOld);
        break;
    case OBJ_REGION:
        // a region becomes the clip region; the result is its kind, not an object
        return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(::SelectClipRgn(m_hDC, static_cast<HRGN>(hObject))));
    case OBJ_PAL:
        hOld = ::SelectPalette(m_hDC, static_cast<HPALETTE>(hObject), FALSE);
        RememberOriginal(kPalette, hOld);
        break;
    default:
        // Types without a slot, or a handle GDI doesn't recognise, are passed on, but nothing is
        // recorded and Detach won't undo the selection.
        hOld = ::SelectObject(m_hDC, hObject);
        break;
    }
    return hOld == HGDI_ERROR ? nullptr : hOld;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (!pObject) return nullptr;
    // For a region the handle overload returns a number such as SIMPLEREGION (2) cast to a handle.
    // Wrapping that would produce an object around a bogus handle, so the result is dropped and
    // null returned.
    if (pObject->GetObjectType() == OBJ_REGION) {
        SelectObject(pObject->m_hObject);
        return nullptr;
    }
    return CGdiObject::FromHandle(SelectObject(pObject->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ h = ::GetStockObject(nIndex);
    // Goes through the handle overload so that the object a stock pen, brush, font or palette
    // displaces is recorded as well.
    return h ? CGdiObject::FromHandle(SelectObject(h)) : nullptr;
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    if (!pPalette || !m_hDC) return nullptr;
    // bForceBackground reaches GDI unchanged, whereas the handle overload passes FALSE. The new
    // colours take effect with RealizePalette.
    HPALETTE hOld = ::SelectPalette(m_hDC, static_cast<HPALETTE>(pPalette->m_hObject), bForceBackground);
    RememberOriginal(kPalette, hOld);
    return CPalette::FromHandle(hOld);
}

UINT CDC::RealizePalette()
{
    return ::RealizePalette(m_hDC);
}

CPen* CDC::GetCurrentPen() const
{
    // Asks GDI for the pen selected now. m_hOriginal can't answer this, since it holds displaced
    // objects; the other GetCurrent methods work the same way.
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

CPalette* CDC::GetCurrentPalette() const
{
    return CPalette::FromHandle(static_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL)));
}

// --------------------------------------------------------------------------------------------- coordinates

CPoint CDC::GetBrushOrg() const
{
    // The result of the call isn't checked here or in the other origin, extent and position
    // methods; the zeros are what the caller gets if GDI writes nothing.
    POINT pt = {0, 0};
    ::GetBrushOrgEx(m_hDC, &pt);
    return CPoint(pt);
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    // Receives the previous origin. The setters below also return the old value, which a caller
    // can pass back to undo the change.
    POINT pt = {0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &pt);
    return CPoint(pt);
}

CPoint CDC::GetViewportOrg() const
{
    POINT pt = {0, 0};
    ::GetViewportOrgEx(m_hDC, &pt);
    return CPoint(pt);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT pt = {0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &pt);
    return CPoint(pt);
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    // Holds the origin before the move: from (10, 10), an offset of (5, 0) sets (15, 10) and
    // returns (10, 10).
    POINT pt = {0, 0};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &pt);
    return CPoint(pt);
}

CSize CDC::GetViewportExt() const
{
    SIZE size = {0, 0};
    ::GetViewportExtEx(m_hDC, &size);
    return CSize(size);
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    // Extents can be changed only in the MM_ISOTROPIC and MM_ANISOTROPIC mapping modes; in the
    // others GDI ignores the call.
    SIZE size = {0, 0};
    ::SetViewportExtEx(m_hDC, cx, cy, &size);
    return CSize(size);
}

CPoint CDC::GetWindowOrg() const
{
    POINT pt = {0, 0};
    ::GetWindowOrgEx(m_hDC, &pt);
    return CPoint(pt);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT pt = {0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &pt);
    return CPoint(pt);
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    POINT pt = {0, 0};
    ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &pt);
    return CPoint(pt);
}

CSize CDC::GetWindowExt() const
{
    SIZE size = {0, 0};
    ::GetWindowExtEx(m_hDC, &size);
    return CSize(size);
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE size = {0, 0};
    ::SetWindowExtEx(m_hDC, cx, cy, &size);
    return CSize(size);
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    // GDI copies the region, so pRgn stays the caller's and may be deleted afterwards. Null
    // removes the clipping.
    return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(pRgn->m_hObject) : nullptr);
}

int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    // nMode combines the region with the current clip; a null region is valid only with RGN_COPY.
    return ::ExtSelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(pRgn->m_hObject) : nullptr, nMode);
}

// --------------------------------------------------------------------------------------------- drawing

CPoint CDC::GetCurrentPosition() const
{
    POINT pt = {0, 0};
    ::GetCurrentPositionEx(m_hDC, &pt);
    return CPoint(pt);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT pt = {0, 0};
    ::MoveToEx(m_hDC, x, y, &pt);
    return CPoint(pt);
}

BOOL CDC::Arc(LPCRECT r, POINT ptStart, POINT ptEnd)
{
    return ::Arc(m_hDC, r->left, r->top, r->right, r->bottom, ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (pBrush) ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (pBrush) ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
}

// Fills by drawing an empty string with ETO_OPAQUE, which paints the rectangle in the background
// colour, so no brush is needed. The context's background colour remains clr afterwards.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Turns a size into edges: (10, 20, 30, 5) becomes {10, 20, 40, 25}. A negative size puts the
    // right or bottom edge before its opposite, which Draw3dRect uses.
    RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left strips stop one pixel short, leaving the shared corners to the second
    // colour. With x = y = 0, cx = 10 and cy = 8, the top covers columns 0 to 8 and the left rows
    // 0 to 6.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // Width -1 measures back from the far edge: for cx = 10 the rectangle is {10, 0, 9, 8}, which
    // is column 9. The bottom strip uses height -1 in the same way.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::DrawState(POINT pt, SIZE size, HICON hIcon, UINT nFlags, HBRUSH hBrush)
{
    // The image type is added here, so callers pass only state flags such as DSS_DISABLED.
    return ::DrawStateW(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y, size.cx, size.cy,
                        nFlags | DST_ICON);
}

BOOL CDC::DrawState(POINT pt, SIZE size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawStateW(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y, size.cx, size.cy,
                        nFlags | DST_BITMAP);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    if (!pRgn || !pBrush) return FALSE;
    return ::FillRgn(m_hDC, static_cast<HRGN>(pRgn->m_hObject), static_cast<HBRUSH>(pBrush->m_hObject));
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    if (!pRgn || !pBrush) return FALSE;
    return ::FrameRgn(m_hDC, static_cast<HRGN>(pRgn->m_hObject), static_cast<HBRUSH>(pBrush->m_hObject), nWidth, nHeight);
}

BOOL CDC::InvertRgn(CRgn* pRgn)
{
    return pRgn ? ::InvertRgn(m_hDC, static_cast<HRGN>(pRgn->m_hObject)) : FALSE;
}

BOOL CDC::PaintRgn(CRgn* pRgn)
{
    return pRgn ? ::PaintRgn(m_hDC, static_cast<HRGN>(pRgn->m_hObject)) : FALSE;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // A null source is valid for raster operations that read none, such as PATCOPY.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                        nSrcHeight, dwRop);
}

BOOL CDC::MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, CBitmap& maskBitmap,
                  int xMask, int yMask, DWORD dwRop)
{
    return ::MaskBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                     static_cast<HBITMAP>(maskBitmap.m_hObject), xMask, yMask, dwRop);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
    // Unlike the plain blits, this one and AlphaBlend can't work without a source, so null fails
    // early.
    if (!pSrcDC) return FALSE;
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->m_hDC, xSrc, ySrc, nSrcWidth,
                            nSrcHeight, clrTransparent);
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    if (!pSrcDC) return FALSE;
    return ::GdiAlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->m_hDC, xSrc, ySrc, nSrcWidth,
                           nSrcHeight, blend);
}

// --------------------------------------------------------------------------------------------- text

BOOL CDC::TextOut(int x, int y, LPCWSTR lpszString, int nCount)
{
    if (!lpszString) return FALSE;
    // A negative count means a null-terminated string, measured here because TextOutW needs a real
    // length.
    if (nCount < 0) nCount = lstrlenW(lpszString);
    return ::TextOutW(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString, UINT nCount, const INT* lpDxWidths)
{
    // With a null string the count is forced to 0, so GDI reads no characters but can still fill
    // lpRect under ETO_OPAQUE.
    return ::ExtTextOutW(m_hDC, x, y, nOptions, lpRect, lpszString, lpszString ? nCount : 0, lpDxWidths);
}

CSize CDC::TabbedTextOut(int x, int y, LPCWSTR lpszString, int nCount, int nTabPositions,
                         const INT* lpnTabStopPositions, int nTabOrigin)
{
    if (!lpszString) return CSize(0, 0);
    LONG r = ::TabbedTextOutW(m_hDC, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin);
    // The extent comes packed, height above width: 0x00100064 unpacks to 100 wide and 16 high.
    return CSize(LOWORD(r), HIWORD(r));
}

int CDC::DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (!lpszString || !lpRect) return 0;
    return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    if (nFormat & DT_MODIFYSTRING) {
        // DrawText may write an ellipsis into the text: give it a private copy with room
        CString copy(str);
        // DT_MODIFYSTRING can add up to four characters, plus the terminator. The altered text is
        // discarded with the copy; str never changes.
        LPWSTR p = copy.GetBuffer(str.GetLength() + 5);
        int r = ::DrawTextW(m_hDC, p, str.GetLength(), lpRect, nFormat);
        copy.ReleaseBuffer();
        return r;
    }
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}

int CDC::DrawTextEx(LPWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams)
{
    if (!lpszString || !lpRect) return 0;
    // The text is writable and goes to GDI directly, so with DT_MODIFYSTRING the caller's own
    // buffer is edited and must have the spare room.
    return ::DrawTextExW(m_hDC, lpszString, nCount, lpRect, nFormat, lpDTParams);
}

CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const
{
    SIZE size = {0, 0};
    if (lpszString) {
        if (nCount < 0) nCount = lstrlenW(lpszString);
        ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
    }
    return CSize(size);
}

CSize CDC::GetTabbedTextExtent(LPCWSTR lpszString, int nCount, int nTabPositions, const INT* lpnTabStopPositions) const
{
    if (!lpszString) return CSize(0, 0);
    DWORD r = ::GetTabbedTextExtentW(m_hDC, lpszString, nCount, nTabPositions, lpnTabStopPositions);
    return CSize(LOWORD(r), HIWORD(r));
}

int CDC::GetTextFace(CString& rString) const
{
    // Zeroed so that a failed call yields an empty name.
    WCHAR face[LF_FACESIZE] = {};
    int n = ::GetTextFaceW(m_hDC, LF_FACESIZE, face);
    rString = face;
    return n;
}

int CDC::StartDoc(LPCWSTR lpszDocName)
{
    DOCINFOW di = {};
    // The size must be set for GDI to accept the structure. The remaining zeros leave lpszOutput
    // null, so output goes to the context's own device.
    di.cbSize = sizeof di;
    di.lpszDocName = lpszDocName;
    return ::StartDocW(m_hDC, &di);
}
