// The 1:1 preview bar and its button.
#include "shell/frame/PreviewBar.h"
#include "common/DisplayScale.h"
#include "common/SystemInfo.h"
#include "fx/FrameWnd.h"
#include "fx/MDIFrameWnd.h"
#include "fx/View.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "image/Composite.h"
#include "image/DibAccess.h"
#include "image/codecs/ResourceImages.h"
#include "resources/mainwin_ids.h"
#include "ui/ColorPickerDialog.h"
#include <algorithm>

// Paints the picture of the active view over an adjustable background and handles the mouse input
// that changes that background. Clicks on the bar or its button end in StepGrayLevel, which stores
// a level and invalidates both windows. The button's WM_DRAWITEM then reaches the bar, and
// DrawPreview looks up the view, borrows its picture, draws it and hands it back. The level and
// g_previewBackColor together decide the background, a negative level selecting the colour. Create
// has to run first, since it links the button to the bar.
HGLOBAL g_halfSizeBadge = nullptr;

namespace {

// Shrinks rc by one pixel a side after drawing, so successive calls with the same rectangle nest
// inside each other.
void Frame(HDC dc, CRect& rc, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &rc, brush);
    DeleteObject(brush);
    rc.DeflateRect(1, 1);
}

void Fill(HDC dc, const CRect& rc, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// One image format: whole, or its central part at half size with the badge.
void DrawFormat(HDC dc, const CRect& inner, const PreviewPicture& p, int boxW, int boxH)
{
    // One side over the box is enough to halve both, which keeps the proportions. A 300 x 100
    // picture in a 128 box takes 256 x 100 source pixels from x = 22 and draws them at 128 x 50;
    // the max keeps the start of the shorter side at 0 instead of -78.
    const BOOL half = p.width > boxW || p.height > boxH;
    int srcW = p.width, srcH = p.height, srcX = 0, srcY = 0, dstW = p.width, dstH = p.height;
    if (half) {
        srcW = std::min(2 * boxW, p.width);
        srcH = std::min(2 * boxH, p.height);
        srcX = std::max(0, (p.width - 2 * boxW) / 2);
        srcY = std::max(0, (p.height - 2 * boxH) / 2);
        dstW = srcW / 2;
        dstH = srcH / 2;
    }
    // The + 1 puts the odd spare pixel on the left and top.
    const int x = inner.left + (inner.Width() - dstW + 1) / 2;
    const int y = inner.top + (inner.Height() - dstH + 1) / 2;
    HDC colorDc = CreateCompatibleDC(dc), maskDc = CreateCompatibleDC(dc);
    HGDIOBJ oldColor = SelectObject(colorDc, p.color);
    HGDIOBJ oldMask = SelectObject(maskDc, p.mask);
    if (p.hasAlpha) {
        AlphaBlendBitmapStretched(dc, x, y, dstW, dstH, colorDc, maskDc, srcX, srcY, srcW, srcH);
    } else {
        HPALETTE oldPal = nullptr;
        if (p.palette) {
            oldPal = SelectPalette(dc, p.palette, FALSE);
            RealizePalette(dc);
        }
        // COLORONCOLOR drops the surplus rows and columns when halving; the default mode would AND
        // them into their neighbours and darken the picture.
        const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        // The order matters: the AND keeps the background where the mask is white and blackens it
        // where the mask is black, then the XOR puts the colours into the blackened places.
        StretchBlt(dc, x, y, dstW, dstH, maskDc, srcX, srcY, srcW, srcH, SRCAND);
        StretchBlt(dc, x, y, dstW, dstH, colorDc, srcX, srcY, srcW, srcH, SRCINVERT);
        SetStretchBltMode(dc, oldMode);
        if (oldPal) SelectPalette(dc, oldPal, FALSE);
    }
    // The bitmaps belong to the source, which may delete them in ReleasePreviewPicture, and GDI
    // does not delete a bitmap still selected into a DC.
    SelectObject(colorDc, oldColor);
    SelectObject(maskDc, oldMask);
    DeleteDC(colorDc);
    DeleteDC(maskDc);
    if (half) {
        // After a failed load the handle stays null, so the next half-size draw tries again and
        // this one goes without the badge.
        if (!g_halfSizeBadge) g_halfSizeBadge = LoadPngResourceToDib(u"50PERCENTS");
        if (g_halfSizeBadge) AlphaBlendDib(dc, inner.left + 1, inner.top + 1, 0, 0, g_halfSizeBadge, 0, 0, 0, 0, 255);
    }
}

// A bitmap view's image: its central part of at most the box, never scaled.
void DrawBitmap(HDC dc, const CRect& inner, HGLOBAL dib, int boxW, int boxH)
{
    int width = 0, height = 0, bits = 0;
    {
        DibLock lock(dib);
        if (!lock || !lock.IsValidInfo()) return;
        width = DibWidth(lock.Header());
        height = DibHeight(lock.Header());
        bits = DibBitCount(lock.Header());
    }
    if (width <= 0 || height <= 0) return;
    // A 1000 x 100 bitmap in a 128 box shows 128 columns from x = 436 and all 100 rows from 0.
    const int w = std::min(boxW, width), h = std::min(boxH, height);
    const int srcX = std::max(0, (width - boxW) / 2), srcY = std::max(0, (height - boxH) / 2);
    const int x = inner.left + (inner.Width() - w + 1) / 2;
    const int y = inner.top + (inner.Height() - h + 1) / 2;
    // For 301 rows and a 128 box, srcY is 86 from the top, and the same band starts at 301 - 86 -
    // 128 = 87 from the bottom. The other branch passes srcY unchanged.
    if (bits == 32) {
        // stored rows count from the bottom
        AlphaBlendDib(dc, x, y, w, h, dib, srcX, height - srcY - h, w, h, 255);
    } else {
        const RECT dest = {x, y, x + w, y + h};
        const RECT source = {srcX, srcY, srcX + w, srcY + h};
        PaintDib(dc, &dest, dib, &source, nullptr);
    }
}

}  // namespace

// ------------------------------------------------------------------------------------------ button

IMPLEMENT_DYNAMIC(CPreviewButton, CButton)

BEGIN_MESSAGE_MAP(CPreviewButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CPreviewButton::OnLButtonDown(UINT, CPoint)
{
    if (m_pBar) m_pBar->StepGrayLevel(FALSE);
    Default();
}

// The first press has already arrived as OnLButtonDown, so a double click moves two levels in all,
// for example from the default colour through 9 to 10.
void CPreviewButton::OnLButtonDblClk(UINT, CPoint)
{
    // a double click on the button counts as one more click
    if (m_pBar) m_pBar->StepGrayLevel(FALSE);
    Default();
}

void CPreviewButton::OnRButtonDown(UINT, CPoint point)
{
    ClientToScreen(&point);
    if (m_pBar) m_pBar->ShowContextMenu(point);
}

// ------------------------------------------------------------------------------------------ bar

IMPLEMENT_DYNAMIC(CToolBarApercu, CDialogBar)

BEGIN_MESSAGE_MAP(CToolBarApercu, CDialogBar)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DRAWITEM()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFFFFFF, OnToolTipText)
    ON_COMMAND(ID_PREVIEW_RESET_COLOR, OnResetColor)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_RESET_COLOR, OnUpdateResetColor)
    ON_COMMAND(ID_PREVIEW_SPECIFY_COLOR, OnSpecifyColor)
END_MESSAGE_MAP()

BOOL CToolBarApercu::Create(CWnd* pParentFrame)
{
    CWinApp* app = AfxGetApp();
    m_b256 = app ? app->GetProfileInt(u"specs", u"PreviewWindowIs256x256", 0) != 0 : FALSE;
    m_bFloatingOnly = app ? app->GetProfileInt(u"specs", u"PreviewWindowIsFloatingOnly", 0) != 0 : FALSE;
    const UINT style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_FIXED;
    if (!CDialogBar::Create(pParentFrame, IDD_PREVIEW_BAR, style, IDW_PREVIEW_BAR)) return FALSE;
    // Comes after the base Create so that the size of the box mode is the one that stands.
    SetBoxMode(m_b256);
    m_nGrayLevel = -1;
    if (m_toolTip.Create(this)) {
        const CRect tool(5, 5, 160, 160);
        // The text is asked for through OnToolTipText; the tool is registered by control id, not
        // by window handle.
        m_toolTip.AddTool(this, LPSTR_TEXTCALLBACKW, &tool, IDC_PREVIEW_BUTTON);
        m_toolTip.Activate(TRUE);
    }
    if (m_button.SubclassDlgItem(IDC_PREVIEW_BUTTON, this)) m_button.m_pBar = this;
    return TRUE;
}

// Only sets the numbers; no window is resized or redrawn here. Just the bar's side is scaled, the
// box stays in real pixels. At 100 % a side of 160 leaves 140 x 139 inside the button's margins
// and the four frames, enough for the 128 box; 282 leaves 262 x 261 for 256.
void CToolBarApercu::SetBoxMode(BOOL b256)
{
    m_b256 = b256;
    m_nBoxWidth = m_nBoxHeight = b256 ? 256 : 128;
    const int side = ScaleByDpi(b256 ? 282 : 160);
    m_sizeDefault = CSize(side, side);
}

// Half of 160 is 80, which leaves 59 rows inside the frames; DrawPreview then limits the box
// height to that.
int CToolBarApercu::GetShortestDockedLength(BOOL bHorz) const
{
    return (bHorz ? m_sizeDefault.cx : m_sizeDefault.cy) / 2;
}

BOOL CToolBarApercu::PreTranslateMessage(MSG* pMsg)
{
    // The tool tip sees the mouse only through relayed messages, so it gets them before the base
    // class can consume one.
    if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
    return CDialogBar::PreTranslateMessage(pMsg);
}

int CToolBarApercu::NextGrayLevelClick(int level)
{
    if (level < 0) return 9;
    return level >= 10 ? 1 : level + 1;
}

// On the bar this follows the step of the first press: starting at 9, the press gives 10 and the
// double click 0 (black), while starting at 10 gives 1 and then 2. Single clicks never reach 0.
int CToolBarApercu::NextGrayLevelDoubleClick(int level)
{
    if (level < 0) return 9;
    return level >= 10 ? 0 : level + 1;
}

void CToolBarApercu::StepGrayLevel(BOOL bDoubleClickOnBar)
{
    m_nGrayLevel = bDoubleClickOnBar ? NextGrayLevelDoubleClick(m_nGrayLevel) : NextGrayLevelClick(m_nGrayLevel);
    Invalidate();
    // The picture is painted in the button's own window, so invalidating the bar alone would not
    // be sure to refresh it.
    if (m_button.m_hWnd) m_button.Invalidate();
}

COLORREF CToolBarApercu::BackgroundColor() const
{
    if (m_nGrayLevel < 0) return g_previewBackColor;
    // Tenths of full brightness, rounded down: 1 gives 25, 9 gives 229, 10 gives 255.
    const int grey = m_nGrayLevel * 255 / 10;
    return RGB(grey, grey, grey);
}

// Looked up anew for each draw, so no pointer to a closed view is kept. The result is null without
// an MDI main window, an active child or a view that implements IPreviewSource.
IPreviewSource* CToolBarApercu::FindSource()
{
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* pChild = pMain ? pMain->MDIGetActive() : nullptr;
    CView* pView = pChild ? pChild->GetActiveView() : nullptr;
    return dynamic_cast<IPreviewSource*>(pView);
}

void CToolBarApercu::DrawPreview(HDC dc, const CRect& rcItem)
{
    CRect rc = rcItem;
    // Four one-pixel frames take 8 pixels from each dimension; what remains in rc is the area for
    // background and picture.
    Frame(dc, rc, ThemeColors.clrControlBack);
    Frame(dc, rc, ThemeColors.clrControlBack);
    Frame(dc, rc, ThemeColors.clrSeparator);
    Frame(dc, rc, ThemeColors.clrControlBack);
    Fill(dc, rc, BackgroundColor());
    IPreviewSource* source = FindSource();
    if (!source) return;
    PreviewPicture picture;
    // A source that returns FALSE gets no ReleasePreviewPicture call, so it must not leave
    // anything waiting to be freed there.
    if (!source->GetPreviewPicture(picture)) return;
    const int saved = SaveDC(dc);
    // Keeps the picture and the badge off the frames when the bar is small; RestoreDC lifts the
    // clip again.
    IntersectClipRect(dc, rc.left, rc.top, rc.right, rc.bottom);
    // the box, or less of it where the bar was shortened to fit its dock
    const int boxW = std::min(m_nBoxWidth, rc.Width()), boxH = std::min(m_nBoxHeight, rc.Height());
    // The image format wins if a source fills in both kinds; with neither, the plain background
    // stays.
    if (picture.color && picture.mask && picture.width > 0 && picture.height > 0)
        DrawFormat(dc, rc, picture, boxW, boxH);
    else if (picture.dib)
        DrawBitmap(dc, rc, picture.dib, boxW, boxH);
    RestoreDC(dc, saved);
    source->ReleasePreviewPicture(picture);
}

void CToolBarApercu::ShowContextMenu(CPoint pt)
{
    HMENU menu = nullptr;
    HMENU popup = LoadContextMenu(menu, 36);
    if (popup) {
        // The menu opens towards the middle of the screen: on a 1920-pixel screen a click at x
        // below 960 opens it to the right.
        const UINT align = pt.x < GetSystemMetrics(SM_CXSCREEN) / 2 ? TPM_LEFTALIGN : TPM_RIGHTALIGN;
        CWnd* pMain = AfxGetMainWnd();
        // The main window owns the menu and so receives the chosen command; the bar does so only
        // when there is no main window.
        TrackPopupMenu(popup, align | TPM_RIGHTBUTTON, pt.x, pt.y, 0, pMain ? pMain->m_hWnd : m_hWnd, nullptr);
    }
    if (menu) DestroyMenu(menu);
}

BOOL CToolBarApercu::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    Fill(pDC->m_hDC, rc, ThemeColors.clrControlBack);
    return TRUE;
}

void CToolBarApercu::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect rc;
    GetClientRect(&rc);
    // Draws just the border lines the current bar style asks for, inside the client area; the
    // picture comes through OnDrawItem.
    const DWORD borders = GetBarStyle() & CBRS_BORDER_ANY;
    if (borders & CBRS_BORDER_TOP) Fill(dc, CRect(rc.left, rc.top, rc.right, rc.top + 1), ThemeColors.clrSeparator);
    if (borders & CBRS_BORDER_RIGHT) Fill(dc, CRect(rc.right - 1, rc.top, rc.right, rc.bottom), ThemeColors.clrSeparator);
    if (borders & CBRS_BORDER_BOTTOM) Fill(dc, CRect(rc.left, rc.bottom - 1, rc.right, rc.bottom), ThemeColors.clrSeparator);
    if (borders & CBRS_BORDER_LEFT) Fill(dc, CRect(rc.left, rc.top, rc.left + 1, rc.bottom), ThemeColors.clrSeparator);
    ::EndPaint(m_hWnd, &ps);
}

void CToolBarApercu::OnSize(UINT, int cx, int cy)
{
    Default();
    // Leaves 6 pixels left, right and below and 7 above, so 160 x 160 gives a button of 148 x 147.
    // Sizes that arrive before Create has attached the button are skipped.
    if (m_button.m_hWnd) m_button.MoveWindow(6, 7, std::max(0, cx - 12), std::max(0, cy - 13));
}

void CToolBarApercu::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl != IDC_PREVIEW_BUTTON || !lpDrawItemStruct) {
        Default();
        return;
    }
    DrawPreview(lpDrawItemStruct->hDC, CRect(lpDrawItemStruct->rcItem));
}

void CToolBarApercu::OnLButtonDown(UINT, CPoint)
{
    Default();
    StepGrayLevel(FALSE);
}

void CToolBarApercu::OnLButtonDblClk(UINT, CPoint)
{
    Default();
    StepGrayLevel(TRUE);
}

void CToolBarApercu::OnRButtonDown(UINT, CPoint point)
{
    Default();
    ClientToScreen(&point);
    ShowContextMenu(point);
}

BOOL CToolBarApercu::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    return TRUE;
}

BOOL CToolBarApercu::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
    const UINT_PTR id = pNMHDR->idFrom;
    // idFrom holds a window handle or a control id depending on this flag.
    const BOOL isWindow = (info->uFlags & TTF_IDISHWND) != 0;
    const int control = isWindow ? ::GetDlgCtrlID(reinterpret_cast<HWND>(id)) : static_cast<int>(id);
    if (control == 0) return FALSE;
    CString text;
    text.LoadString(IDS_PREVIEW_TOOLTIP);
    lstrcpynW(info->szText, text, 80);
    // Static because the tool tip reads the text through lpszText after this handler has returned.
    // The copy is cut at 159 characters plus the terminator.
    static WCHAR s_text[160];
    lstrcpynW(s_text, text, 160);
    info->lpszText = s_text;
    if (pResult) *pResult = 0;
    return TRUE;
}

void CToolBarApercu::OnResetColor()
{
    m_nGrayLevel = -1;
    Invalidate();
    if (m_button.m_hWnd) m_button.Invalidate();
}

void CToolBarApercu::OnUpdateResetColor(CCmdUI* pCmdUI)
{
    // Grey whenever the chosen colour is already the background.
    pCmdUI->Enable(m_nGrayLevel != -1);
}

void CToolBarApercu::OnSpecifyColor()
{
    CGTColorDialogDlg dlg;
    dlg.m_initialColor = g_previewBackColor;
    dlg.m_oldColor = g_previewBackColor;
    if (dlg.DoModal() != IDOK) return;
    g_previewBackColor = dlg.m_resultColor;
    // Without this a grey level would go on hiding the newly chosen colour. Cancelling the dialog
    // leaves both level and colour as they were.
    m_nGrayLevel = -1;
    Invalidate();
    if (m_button.m_hWnd) m_button.Invalidate();
}
