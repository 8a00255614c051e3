// The document frames.
#include "shell/frame/DocumentFrames.h"
#include "shell/NewDocumentCommands.h"
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/TextFormats.h"
#include "fx/Document.h"
#include "fx/View.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/docframes_ids.h"
#include "shell/MainFrameLinks.h"
#include "resources/iconmodel_ids.h"
#include <windowsx.h>

// Builds the MDI child windows of the document kinds: a base frame does the common work and
// derived frames override what differs, such as toolbar, title and outline. On WM_CREATE,
// OnCreateFrame reads GetToolbarSpec, makes the toolbar and runs the side bar factory registered
// for the kind. WM_NCCALCSIZE sets the caption measures, PaintCaption draws with them and stores
// the button rectangles, and the hit test and mouse handlers act on those. RefreshTitle puts
// BuildTitle's result in the window text, and the WM_SETTEXT this causes paints the caption again.
FrameSideBarFactory g_frameSideBarFactories[kFrameKindCount] = {};
// While this is set, ActivateFrame hides the frame it activates, whatever show command it was
// given.
BOOL g_openingForPrint = FALSE;
// Each new frame takes the next number as its creation index; closing a frame does not give its
// number back.
int32_t g_frameCounter = 0;


// Returns an index into the 16-pixel image list that PaintCaption draws from. Empty paths, drive
// roots and folders share 6, and -1 means that no picture is drawn.
int GetFileKindImageIndex(LPCWSTR path)
{
    if (!path || !*path) return 6;
    const CString text = path;
    // A root such as "C:\" is known by its three characters alone, so the folder test that follows
    // is skipped for it.
    const BOOL driveRoot = text.GetLength() == 3 && text[1] == u':' && text[2] == u'\\';
    if (driveRoot || FolderExists(path)) return 6;
    int kind = 0;
    switch (GetFileKindClass(path, &kind)) {
    case FILECLASS_ICON: return kind == FILEKIND_ICO ? 7 : 8;
    case FILECLASS_IMAGE: return 9;
    case FILECLASS_LIBRARY: return 10;
    case FILECLASS_PROGRAM_OTHER:
    case FILECLASS_DLL:
    case FILECLASS_SCREENSAVER: return 11;
    case FILECLASS_PROGRAM: return 17;
    case FILECLASS_SVG: return 18;
    default: return -1;
    }
}

// ----- the toolbar with the format list

IMPLEMENT_DYNAMIC(CIconToolBar, CToolBarLocalEx)
BEGIN_MESSAGE_MAP(CIconToolBar, CToolBarLocalEx)
    ON_CBN_SELCHANGE(IDC_FRAME_TOOLBAR_COMBO, OnComboSelChange)
END_MESSAGE_MAP()

void CIconToolBar::OnComboSelChange()
{
    // Sent, not posted, so the frame has passed the change to its active view before this returns.
    // The bar itself does not read the selection.
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, WM_QV_FORMATCHANGED, 0, 0);
}

// ----- the base frame

IMPLEMENT_DYNCREATE(CQuelvarMDI, CMDIChildWnd)

CQuelvarMDI::CQuelvarMDI() : m_creationIndex(g_frameCounter++) {}

CQuelvarMDI::~CQuelvarMDI() = default;

// The border lies on the side that faces the view: right for a left bar, left for a right bar. A
// left bar is dynamically sized in both cases; a right one only when dynamicRight is set.
DWORD CQuelvarMDI::SideBarStyle(BOOL left, BOOL dynamicRight)
{
    if (left) return CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT | CBRS_SIZE_DYNAMIC;
    return CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT | (dynamicRight ? CBRS_SIZE_DYNAMIC : 0);
}

BOOL CQuelvarMDI::PreCreateWindow(CREATESTRUCTW& cs)
{
    m_rectBorder = CRect(1, 1, 1, 1);
    if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.dwExStyle |= WS_EX_DLGMODALFRAME;
    // erasing the frame leaves its bars, lists and view alone: they hold windows of their own
    // that are not repainted when only the frame is invalidated
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

void CQuelvarMDI::ActivateFrame(int nCmdShow)
{
    // a document window activated by the user ends the window-cycling memory
    g_windowCycleReturn = nullptr;
    // From here on WM_NCACTIVATE may repaint at once; before this it only invalidates.
    m_viewsShown = TRUE;
    // Printing is tested first, so it wins over the maximize setting and leaves m_firstActivation
    // set. That flag is cleared only when the maximize is applied.
    if (g_openingForPrint) {
        nCmdShow = SW_HIDE;
    } else if (AppSettings.maximizeOnOpen && m_firstActivation) {
        nCmdShow = SW_SHOWMAXIMIZED;
        m_firstActivation = FALSE;
    }
    CMDIChildWnd::ActivateFrame(nCmdShow);
}

void CQuelvarMDI::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // the explorer frame keeps the framework's title; the others build theirs (the found-files
    // frame adds where the search looked)
    if (GetFrameKind() == kFrameExplorer)
        CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    else
        RefreshTitle();
}

CString CQuelvarMDI::DocumentName()
{
    CDocument* doc = GetActiveDocument();
    CString name = doc ? doc->GetTitle() : CString();
    // Covers both a missing document and one with an empty title.
    if (name.IsEmpty()) name.LoadString(IDS_ICON_UNTITLED);
    return name;
}

BOOL CQuelvarMDI::GetTitleParts(FrameTitleParts& parts)
{
    CDocument* doc = GetActiveDocument();
    // The title data is an interface that a document class may or may not implement. Without it
    // the result is FALSE and parts stays as the caller made it; the BuildTitle overrides ignore
    // the result and format with those values.
    const IFrameTitleSource* source = doc ? dynamic_cast<const IFrameTitleSource*>(doc) : nullptr;
    if (!source) return FALSE;
    source->GetFrameTitleParts(parts);
    return TRUE;
}

CString CQuelvarMDI::FormatTitle(UINT id, const CString& a, const CString& b)
{
    CString format, text;
    format.LoadString(id);
    text.Format(format, a.GetString(), b.GetString());
    return text;
}

CString CQuelvarMDI::BuildTitle()
{
    CDocument* doc = GetActiveDocument();
    CString title = doc ? doc->GetTitle() : CString();
    // With m_nWindow = 2, "Icons" becomes "Icons:2"; at zero or below nothing is added. The
    // overrides that do not call this version show no window number.
    if (m_nWindow > 0) {
        CString number;
        number.Format(u":%d", m_nWindow);
        title += number;
    }
    return title;
}

void CQuelvarMDI::RefreshTitle()
{
    // A title change can arrive before the window exists, and then there is nothing to set.
    if (!m_hWnd) return;
    ::SetWindowTextW(m_hWnd, BuildTitle());
    // the main window's title names the active document by its current name
    if (CMDIFrameWnd* main = GetMDIFrame()) main->OnUpdateFrameTitle(TRUE);
    // Posted so that the main window handles it after the current message. The same message
    // follows a close, so its receiver can't take it as proof that a window has gone.
    if (CWnd* main = AfxGetMainWnd()) ::PostMessageW(main->GetSafeHwnd(), WM_QV_CHILDCLOSED, 0, 0);
}

CQuelvarMDI::ToolbarSpec CQuelvarMDI::GetToolbarSpec() const
{
    return ToolbarSpec{110, AppSettings.showExplorerToolBar};
}

COLORREF CQuelvarMDI::OutlineColor() const
{
    return g_darkMode ? RGB(0x0A, 0x0A, 0x0A) : RGB(0xF5, 0xF5, 0xF5);
}

void CQuelvarMDI::PaintClientExtras(HDC, const CRect&, COLORREF) {}

// The result becomes the answer to WM_CREATE: 0 goes on and -1 makes the creation fail.
int CQuelvarMDI::OnCreateFrame()
{
    // A frame without a toolbar object stops here, so it gets no side bars either.
    if (!m_pToolBar) return 0;
    const ToolbarSpec spec = GetToolbarSpec();
    if (!m_pToolBar->CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0),
                              AFX_IDW_TOOLBAR) ||
        !m_pToolBar->LoadToolBar(spec.resource))
        return -1;
    m_pToolBar->m_cyTopBorder = 5;
    m_pToolBar->m_cyBottomBorder = 3;
    DWORD style = m_pToolBar->GetBarStyle();
    style |= CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    style &= ~(CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM);
    m_pToolBar->SetBarStyle(style);
    const int w = g_frameBarButtonSize, h = g_frameBarImageSize;
    // Buttons are larger than their images by a margin that grows with the display scale. At 100%
    // and w = 24 a button is 29 wide and its image 22, which leaves 7 pixels.
    m_pToolBar->SetSizes(CSize(w + ScaleByDpi(5), h + ScaleByDpi(5)), CSize(w - 2, h - 2));
    ::SetWindowPos(m_pToolBar->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::ShowWindow(m_pToolBar->GetSafeHwnd(), spec.show ? SW_SHOW : SW_HIDE);

    if (spec.comboIndex >= 0) {
        // The cast is unchecked: a frame whose spec sets comboIndex must have made its toolbar as
        // a CIconToolBar.
        CIconToolBar* bar = static_cast<CIconToolBar*>(m_pToolBar);
        // The item at comboIndex becomes a wide separator, which keeps the room that the combo
        // window then covers.
        bar->SetButtonInfo(spec.comboIndex, IDC_FRAME_TOOLBAR_COMBO, TBBS_SEPARATOR, ScaleByDpi(spec.separatorWidth));
        CRect rc;
        // The combo starts after five button widths plus the spec's offset, which is used
        // unscaled. At 100%, w = 24 and an offset of 13 give 5 * 29 + 13 = 158, so a combo 140
        // wide ends at 298.
        rc.left = 5 * (w + ScaleByDpi(5)) + spec.comboLeftOffset;
        rc.top = spec.comboTop;
        rc.right = rc.left + ScaleByDpi(spec.comboWidth);
        // For a drop-down list this height includes the opened list, not just the closed field.
        rc.bottom = rc.top + ScaleByDpi(600);
        if (!bar->m_wndCombo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, rc, bar,
                                    IDC_FRAME_TOOLBAR_COMBO))
            return -1;
        if (g_uiFont09) ::SendMessageW(bar->m_wndCombo.GetSafeHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(g_uiFont09), TRUE);
        // in dark mode: the dark frame attribute and the dark control theme
        ApplyDarkThemeToHwnd(bar->m_wndCombo.GetSafeHwnd());
    }

    // A position setting of 0 means left. The sides are settled before the factory runs, so it can
    // read them from the frame, and PaintClientExtras uses them later. Kinds under default return
    // without reaching the factory.
    switch (GetFrameKind()) {
    case kFrameIconDoc:
    case kFrameImageDoc:
        m_formatBarOnLeft = AppSettings.posIcoFormatBar == 0;
        m_layersBarOnLeft = AppSettings.posIcoLayerBar == 0;
        break;
    case kFrameTbfDoc:
        m_layersBarOnLeft = AppSettings.posIcoLayerBar == 0;
        break;
    case kFrameDibDoc:
    case kFrameVectorDoc:
        m_layersBarOnLeft = AppSettings.posDibLayersBar == 0;
        break;
    default:
        return 0;
    }
    const FrameSideBarFactory factory = g_frameSideBarFactories[GetFrameKind()];
    // A kind with no registered factory is accepted and has no side bars; a factory that fails
    // makes the whole frame fail.
    if (factory && !factory(this, GetFrameKind())) return -1;
    return 0;
}

void CQuelvarMDI::PaintCaption()
{
    // WM_NCCALCSIZE sets the height to 31 or more, so a negative value means that it has not run
    // yet and there are no measures to draw with.
    if (!m_hWnd || m_captionHeight < 0) return;
    CRect rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    const int width = rcWindow.Width(), height = rcWindow.Height();
    HDC dc = ::GetWindowDC(m_hWnd);
    if (!dc) return;
    // the caption and borders only: the inside of the window is its views' to paint (a title
    // set between two paints must not draw over them)
    CRect inside;
    ::GetClientRect(m_hWnd, &inside);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&inside), 2);
    // The window DC counts from the window's own corner, so the screen position is taken off. With
    // the window at (100, 50), a client area that starts at (108, 81) is clipped out from (8, 31).
    inside.OffsetRect(-rcWindow.left, -rcWindow.top);
    ::ExcludeClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    const BOOL iconic = ::IsIconic(m_hWnd);
    const COLORREF frameColor = m_captionActive ? (g_darkMode ? RGB(0x46, 0x46, 0x46) : RGB(0xD7, 0xD7, 0xD7))
                                                : (g_darkMode ? RGB(0x37, 0x37, 0x37) : RGB(0xEB, 0xEB, 0xEB));
    HBRUSH brush = ::CreateSolidBrush(frameColor);
    // Caption, left, right and bottom. They overlap at the corners, which does not show because
    // one brush fills them all.
    const RECT bands[4] = {{0, 0, width, m_captionHeight},
                           {0, 0, m_borderWidth, height},
                           {width - m_borderWidth, 0, width, height},
                           {0, height - m_borderWidth, width, height}};
    for (const RECT& band : bands) ::FillRect(dc, &band, brush);
    ::DeleteObject(brush);

    // the document's picture
    if (CDocument* doc = GetActiveDocument()) {
        // A document that has no path yet gets picture 6, the same as a folder.
        const int index = doc->GetPathName().IsEmpty() ? 6 : GetFileKindImageIndex(doc->GetPathName());
        if (index >= 0 && g_imageList16)
            ImageList_Draw(g_imageList16, index, dc, ScaleByDpi(9), (m_captionHeight - g_uiIconSize) / 2, ILD_TRANSPARENT);
    }

    // the title
    const COLORREF textColor = m_captionActive ? ThemeColors.clrTitleText : ThemeColors.clrText;
    // Holds 1023 characters and the terminator; a longer title is cut before the ellipsis is
    // worked out.
    WCHAR text[1024] = {};
    ::GetWindowTextW(m_hWnd, text, 1024);
    HGDIOBJ oldFont = g_uiFont10 ? ::SelectObject(dc, g_uiFont10) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, textColor);
    // The right margin keeps the text off the buttons. At 100% the minimize area starts 93 pixels
    // from the right edge, so 100 leaves 7 free; a minimised frame has to clear only the close
    // button and needs 45.
    RECT rcText = {ScaleByDpi(33), ScaleByDpi(8), width - ScaleByDpi(iconic ? 45 : 100), ScaleByDpi(8) + m_captionHeight};
    ::DrawTextW(dc, text, -1, &rcText, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (oldFont) ::SelectObject(dc, oldFont);

    // the buttons
    HPEN pen = ::CreatePen(PS_SOLID, 1, textColor);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const int glyph = ScaleByDpi(10);
    const int top = (m_captionHeight - glyph) / 2;
    // LineTo leaves out its end point, so callers pass one pixel beyond the last one they want
    // drawn.
    auto line = [dc](int x1, int y1, int x2, int y2) {
        ::MoveToEx(dc, x1, y1, nullptr);
        ::LineTo(dc, x2, y2);
    };
    CRect cell(width - ScaleByDpi(20) - glyph, top, width - ScaleByDpi(20), top + glyph);
    // The cross is drawn twice, the second time one row lower, which makes its strokes thicker.
    for (int pass = 0; pass < 2; ++pass) {
        line(cell.left, cell.top + pass, cell.right + 1, cell.bottom + 1 + pass);
        line(cell.left, cell.bottom + pass, cell.right + 1, cell.top - 1 + pass);
    }
    m_rcClose = cell;
    // Moved down by one to centre the click area on the two passes of the cross.
    m_rcClose.OffsetRect(0, 1);
    // a minimised frame has the close button only
    m_rcMaximize.SetRectEmpty();
    // Emptied, not left from the last paint: PtInRect fails on an empty rectangle, so the hit test
    // can't find a button that is not drawn.
    m_rcMinimize.SetRectEmpty();
    m_rcClose.InflateRect(ScaleByDpi(3), ScaleByDpi(3));
    if (!iconic) {
        // Each button is placed from the enlarged click area of the one to its right, so the order
        // of these steps matters. At 100% and a width of 400 the close area spans 367 to 383, the
        // maximize box 339 to 353 with its area 336 to 356, and the minimize bar 310 to 320.
        CRect max(m_rcClose.left - ScaleByDpi(28), top, m_rcClose.left - ScaleByDpi(14), top + glyph);
        CRect outline = max;
        const int rings = ScaleByDpi(1);
        for (int i = 0; i < rings; ++i) {
            ::MoveToEx(dc, outline.left, outline.top, nullptr);
            ::LineTo(dc, outline.right, outline.top);
            ::LineTo(dc, outline.right, outline.bottom);
            ::LineTo(dc, outline.left, outline.bottom);
            ::LineTo(dc, outline.left, outline.top);
            // Not shrunk after the last ring, so that the thick top line below starts on the
            // innermost ring drawn.
            if (i + 1 < rings) outline.DeflateRect(1, 1);
        }
        for (int i = 0; i < ScaleByDpi(2); ++i) line(outline.left, outline.top + i, outline.right, outline.top + i);
        m_rcMaximize = max;
        m_rcMaximize.InflateRect(ScaleByDpi(3), ScaleByDpi(3));

        CRect min(m_rcMaximize.left - ScaleByDpi(16) - glyph, top, m_rcMaximize.left - ScaleByDpi(16), top + glyph);
        // The rows are stacked upward from the bottom of the cell, so a higher scale thickens the
        // bar without lowering it.
        for (int i = 0; i < ScaleByDpi(3); ++i) line(min.left, min.bottom - 1 - i, min.right, min.bottom - 1 - i);
        m_rcMinimize = min;
        m_rcMinimize.InflateRect(ScaleByDpi(3), ScaleByDpi(3));
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::ReleaseDC(m_hWnd, dc);
}

void CQuelvarMDI::PaintClient()
{
    PAINTSTRUCT ps;
    // BeginPaint also marks the area as painted, so it must run, and be paired with EndPaint, even
    // when the view has no window to outline.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CView* view = GetActiveView();
    if (view && view->GetSafeHwnd()) {
        CRect rc;
        ::GetWindowRect(view->GetSafeHwnd(), &rc);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        // Grown by one pixel so that the outline lies just outside the view; the frame clips its
        // child windows and could not draw inside it. PaintClientExtras gets this grown rectangle.
        rc.InflateRect(1, 1);
        const COLORREF color = OutlineColor();
        HBRUSH brush = ::CreateSolidBrush(color);
        ::FrameRect(dc, &rc, brush);
        ::DeleteObject(brush);
        PaintClientExtras(dc, rc, color);
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CQuelvarMDI::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An exception must not leave a window procedure, so any that reaches this level is answered
    // with 0.
    try {
        switch (message) {
        case WM_CREATE: {
            const LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
            // The base class goes first because the bars need a frame window that was made
            // successfully.
            if (result == -1) return -1;
            return OnCreateFrame();
        }
        case WM_MDIACTIVATE:
            // a click on a document window activates it without the MDI client's activation
            // message: the window-cycling memory ends here as well
            if (reinterpret_cast<HWND>(lParam) == m_hWnd) g_windowCycleReturn = nullptr;
            break;
        case WM_NCCALCSIZE: {
            // Scales below 1 count as 1. At 1.5 the caption is 46 high (46.5 cut down) and the
            // borders are 12 wide.
            const double scale = g_dpiScale > 1.0 ? g_dpiScale : 1.0;
            m_captionHeight = static_cast<int>(31 * scale);
            m_borderWidth = static_cast<int>(8 * scale);
            return CMDIChildWnd::WindowProc(message, wParam, lParam);
        }
        // The default handler is not called, as it would draw the system's caption and borders.
        case WM_NCPAINT:
            PaintCaption();
            return 0;
        case WM_SETTEXT: {
            // the default handler draws the system's caption over ours when the title changes:
            // ours is painted again over it, whoever set the title
            const LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
            PaintCaption();
            return result;
        }
        case WM_NCACTIVATE: {
            // Stored before painting because PaintCaption picks its colours by it.
            m_captionActive = wParam != 0;
            ::SendMessageW(m_hWnd, WM_SETREDRAW, FALSE, 0);
            // Redrawing is off around this call to keep the default handler from showing the
            // system's caption. Its result is returned unchanged, since for a deactivation it says
            // whether the change may go on.
            const LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
            ::SendMessageW(m_hWnd, WM_SETREDRAW, TRUE, 0);
            PaintCaption();
            // Switching redrawing off also drops what the window and its views were still to
            // paint, such as the whole of a window that is being brought to the front over
            // another one: the window and every window inside it paint again, at once when
            // activated. A new window is activated while it is made, before its views' first
            // update lays them out anew: it paints once that is done, not twice.
            UINT redraw = RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN;
            if (m_captionActive && m_viewsShown) redraw |= RDW_UPDATENOW;
            ::RedrawWindow(m_hWnd, nullptr, nullptr, redraw);
            return result;
        }
        case WM_NCHITTEST: {
            CRect rcWindow;
            ::GetWindowRect(m_hWnd, &rcWindow);
            // Taken to window coordinates, in which PaintCaption stored the rectangles. The GET_
            // macros keep the sign, which matters on a monitor left of or above the primary one.
            const POINT pt = {GET_X_LPARAM(lParam) - rcWindow.left, GET_Y_LPARAM(lParam) - rcWindow.top};
            if (m_rcClose.PtInRect(pt)) return HTCLOSE;
            if (m_rcMaximize.PtInRect(pt)) return HTMAXBUTTON;
            if (m_rcMinimize.PtInRect(pt)) return HTMINBUTTON;
            return CMDIChildWnd::WindowProc(message, wParam, lParam);
        }
        case WM_NCLBUTTONDOWN:
            // Acts on the press and stops there, because the default handling would track the
            // system's own buttons. The close is posted so that this mouse message is finished
            // before the frame can be destroyed.
            if (wParam == HTCLOSE) {
                ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
                return 0;
            }
            if (wParam == HTMAXBUTTON) {
                ::PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
                return 0;
            }
            if (wParam == HTMINBUTTON) {
                ::PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
                return 0;
            }
            break;
        case WM_PAINT:
            // Without an active view there is nothing to outline, and the base class has to
            // validate the window instead.
            if (GetActiveView()) {
                PaintClient();
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            // TRUE claims that the background is erased, which leaves the pixels as they are until
            // painting.
            if (!ErasesBackground()) return TRUE;
            break;
        case WM_SIZE: {
            const LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
            // A maximized frame shows its name in the main window's title, so only that is
            // updated; otherwise the frame's own text is built again too.
            if (wParam != SIZE_MAXIMIZED) RefreshTitle();
            else if (CMDIFrameWnd* main = GetMDIFrame()) main->OnUpdateFrameTitle(TRUE);
            // maximized or restored: the views and lists inside take new places and paint whole,
            // so that nothing drawn at the old size stays
            if (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED)
                ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
            return result;
        }
        case WM_CLOSE: {
            // the frame may be gone once the close handling returns
            CWnd* main = AfxGetMainWnd();
            // Read as a plain handle beforehand, so that nothing after the base call needs this
            // object. Code added below that call must keep to locals and globals.
            const HWND mainWindow = main ? main->GetSafeHwnd() : nullptr;
            const LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
            // This and the message after it happen whether the close went through or was
            // cancelled.
            g_arrangePending = TRUE;
            if (mainWindow) ::PostMessageW(mainWindow, WM_QV_CHILDCLOSED, 0, 0);
            g_windowCycleReturn = nullptr;
            return result;
        }
        case WM_ACTIVATE: {
            const LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
            // Makes the current view active again when the window itself is activated; a
            // deactivation leaves it alone.
            if (LOWORD(wParam) != WA_INACTIVE)
                if (CView* view = GetActiveView()) SetActiveView(view, TRUE);
            return result;
        }
        case WM_QV_FORMATCHANGED:
            // These are the two kinds whose toolbar spec has a format list. For them the message
            // counts as handled even when there is no view to pass it to.
            if (GetFrameKind() == kFrameIconDoc || GetFrameKind() == kFrameTbfDoc) {
                if (CView* view = GetActiveView()) ::SendMessageW(view->GetSafeHwnd(), WM_QV_FORMATCHANGED, wParam, lParam);
                return 0;
            }
            break;
        default:
            break;
        }
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

// ----- the nine frames

IMPLEMENT_DYNCREATE(CIconDocMDI, CQuelvarMDI)
IMPLEMENT_DYNCREATE(CImageDocMDI, CQuelvarMDI)
IMPLEMENT_DYNCREATE(CTbfDocMDI, CQuelvarMDI)
IMPLEMENT_DYNCREATE(CFileExeMDI, CQuelvarMDI)
IMPLEMENT_DYNCREATE(CFileIclMDI, CQuelvarMDI)
IMPLEMENT_DYNCREATE(CSearchMDI, CQuelvarMDI)
IMPLEMENT_DYNCREATE(CExplorerMDI, CQuelvarMDI)
IMPLEMENT_DYNCREATE(CDibDocMDI, CQuelvarMDI)
IMPLEMENT_DYNCREATE(CVectorDocMDI, CQuelvarMDI)

namespace {

// Icon and image-project titles: plain, embedded, from the Librarian, or both.
CString EditorTitle(const CString& name, const FrameTitleParts& parts, const UINT (&ids)[4])
{
    CString format, text;
    if (parts.fromLibrarian && parts.embedded) {
        format.LoadString(ids[3]);
        text.Format(format, name.GetString(), parts.sourceName.GetString());
    } else if (parts.fromLibrarian) {
        format.LoadString(ids[2]);
        text.Format(format, name.GetString(), parts.librarianFolder.GetString());
    } else if (parts.embedded) {
        format.LoadString(ids[1]);
        text.Format(format, name.GetString(), parts.sourceName.GetString());
    } else {
        format.LoadString(ids[0]);
        text.Format(format, name.GetString());
    }
    return text;
}

CString ImageTitle(const CString& name, const FrameTitleParts& parts)
{
    // The size text is made first from its own format and then goes into the title as one string,
    // so both title formats share it.
    CString sizeFormat, size;
    sizeFormat.LoadString(IDS_TITLE_IMAGE_SIZE);
    size.Format(sizeFormat, parts.imageWidth, parts.imageHeight, parts.imageBits, FormatColorDepth(parts.imageBits));
    CString format, text;
    if (parts.fromLibrarian) {
        format.LoadString(IDS_TITLE_BITMAP_LIBRARIAN);
        text.Format(format, name.GetString(), size.GetString(), parts.librarianFolder.GetString());
    } else {
        format.LoadString(IDS_TITLE_BITMAP);
        text.Format(format, name.GetString(), size.GetString());
    }
    return text;
}

COLORREF IconOutline()
{
    return g_darkMode ? RGB(0x0A, 0x0A, 0x0A) : RGB(0xCD, 0xCD, 0xCD);
}

// A 1-pixel vertical strip just outside the outline on a bar's side.
void FillSideStrip(HDC dc, const CRect& outline, BOOL left, int distance, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    // The distance counts from the outline's outermost pixel column. With an outline from 100 to
    // 300, distance 1 fills column 99 or 300, which touches it, and distance 2 fills 98 or 301,
    // which leaves a gap of one.
    RECT strip = left ? RECT{outline.left - distance, outline.top, outline.left - distance + 1, outline.bottom}
                      : RECT{outline.right - 1 + distance, outline.top, outline.right + distance, outline.bottom};
    ::FillRect(dc, &strip, brush);
    ::DeleteObject(brush);
}

BOOL BarVisible(CControlBar* bar)
{
    // Accepts a bar that was never made or has no window yet, so callers can pass a frame's bar
    // pointer untested.
    return bar && bar->GetSafeHwnd() && ::IsWindowVisible(bar->GetSafeHwnd());
}

// The order must match what EditorTitle expects of its ids; the same holds for the image titles.
const UINT kIconTitles[4] = {IDS_TITLE_ICON, IDS_TITLE_ICON_EMBEDDED, IDS_TITLE_ICON_LIBRARIAN,
                             IDS_TITLE_ICON_LIBRARIAN_EMBEDDED};
const UINT kImageTitles[4] = {IDS_TITLE_IMAGE, IDS_TITLE_IMAGE_EMBEDDED, IDS_TITLE_IMAGE_LIBRARIAN,
                              IDS_TITLE_IMAGE_LIBRARIAN_EMBEDDED};

CString ModifiedName(CQuelvarMDI* frame, const CString& name)
{
    CDocument* doc = frame->GetActiveDocument();
    // Adds a star to the name of a changed document, so "a.ico" becomes "a.ico*". The program,
    // library and bitmap titles do not use it.
    return doc && doc->IsModified() ? name + u"*" : name;
}

}  // namespace

CString CIconDocMDI::BuildTitle()
{
    FrameTitleParts parts;
    GetTitleParts(parts);
    return EditorTitle(ModifiedName(this, DocumentName()), parts, kIconTitles);
}

CQuelvarMDI::ToolbarSpec CIconDocMDI::GetToolbarSpec() const
{
    ToolbarSpec spec{101, AppSettings.showIcoToolBar};
    spec.comboIndex = 6;
    // The separator is 8 wider than the combo, which leaves a gap before the next button.
    // OnCreateFrame scales both widths.
    spec.separatorWidth = 148;
    spec.comboWidth = 140;
    spec.comboLeftOffset = 13;
    spec.comboTop = 0;
    return spec;
}

COLORREF CIconDocMDI::OutlineColor() const
{
    // Differs from the base colour only in light mode, where it is a darker grey.
    return IconOutline();
}

void CIconDocMDI::PaintClientExtras(HDC dc, const CRect& outline, COLORREF color)
{
    // A hidden bar gets no strip, so the outline is widened only toward bars that are on screen.
    if (BarVisible(m_pFormatBar)) FillSideStrip(dc, outline, m_formatBarOnLeft, 1, color);
    if (BarVisible(m_pLayersBar)) FillSideStrip(dc, outline, m_layersBarOnLeft, 1, color);
}

CString CImageDocMDI::BuildTitle()
{
    FrameTitleParts parts;
    GetTitleParts(parts);
    return EditorTitle(ModifiedName(this, DocumentName()), parts, kImageTitles);
}

CQuelvarMDI::ToolbarSpec CImageDocMDI::GetToolbarSpec() const
{
    return ToolbarSpec{114, AppSettings.showImageToolBar};
}

CString CTbfDocMDI::BuildTitle()
{
    FrameTitleParts parts;
    GetTitleParts(parts);
    const CString name = ModifiedName(this, DocumentName());
    CString format, text;
    format.LoadString(parts.fromLibrarian ? IDS_TITLE_STRIP_LIBRARIAN : IDS_TITLE_STRIP);
    // The Librarian format takes one more argument, the folder, after the four strip values.
    if (parts.fromLibrarian)
        text.Format(format, name.GetString(), parts.stripWidth, parts.stripHeight, parts.stripBits, parts.stripCount,
                    parts.librarianFolder.GetString());
    else
        text.Format(format, name.GetString(), parts.stripWidth, parts.stripHeight, parts.stripBits, parts.stripCount);
    return text;
}

CQuelvarMDI::ToolbarSpec CTbfDocMDI::GetToolbarSpec() const
{
    ToolbarSpec spec{121, AppSettings.showIcoToolBar};
    spec.comboIndex = 7;
    spec.separatorWidth = 88;
    spec.comboWidth = 80;
    spec.comboLeftOffset = 21;
    // Scaled here because OnCreateFrame uses comboTop as it stands, unlike the two widths.
    spec.comboTop = ScaleByDpi(1);
    return spec;
}

void CTbfDocMDI::PaintClientExtras(HDC dc, const CRect&, COLORREF color)
{
    if (!BarVisible(m_pImageBar)) return;
    CRect bar;
    ::GetWindowRect(m_pImageBar->GetSafeHwnd(), &bar);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&bar), 2);
    HBRUSH brush = ::CreateSolidBrush(color);
    RECT line = {bar.left, bar.top, bar.right, bar.top + 1};
    ::FillRect(dc, &line, brush);
    ::DeleteObject(brush);
}

CString CFileExeMDI::BuildTitle()
{
    FrameTitleParts parts;
    GetTitleParts(parts);
    CString format, text;
    format.LoadString(parts.fromLibrarian ? IDS_TITLE_PROGRAM_LIBRARIAN : IDS_TITLE_PROGRAM);
    // The folder is passed in both cases; a format with no place for it ignores the extra
    // argument.
    text.Format(format, DocumentName().GetString(), parts.librarianFolder.GetString());
    // Appended in brackets after formatting, so it goes with either title format.
    if (parts.restricted) {
        CString restricted;
        restricted.LoadString(IDS_TITLE_RESTRICTED_MODE);
        text += u" (" + restricted + u")";
    }
    return text;
}

CQuelvarMDI::ToolbarSpec CFileExeMDI::GetToolbarSpec() const
{
    return ToolbarSpec{105, AppSettings.showExeToolBar};
}

CString CFileIclMDI::BuildTitle()
{
    FrameTitleParts parts;
    GetTitleParts(parts);
    CString format, text;
    format.LoadString(parts.fromLibrarian ? IDS_TITLE_LIBRARY_LIBRARIAN : IDS_TITLE_LIBRARY);
    text.Format(format, DocumentName().GetString(), parts.librarianFolder.GetString());
    return text;
}

CQuelvarMDI::ToolbarSpec CFileIclMDI::GetToolbarSpec() const
{
    return ToolbarSpec{104, AppSettings.showIclToolBar};
}

CString CSearchMDI::BuildTitle()
{
    FrameTitleParts parts;
    GetTitleParts(parts);
    CString where;
    where.LoadString(parts.computerSearch ? IDS_TITLE_SEARCH_COMPUTER : IDS_TITLE_SEARCH_LIBRARIAN);
    // Starts from the base title, so a window number such as ":2" comes before the place searched.
    return CQuelvarMDI::BuildTitle() + u" " + where;
}

CQuelvarMDI::ToolbarSpec CSearchMDI::GetToolbarSpec() const
{
    return ToolbarSpec{111, AppSettings.showSearchToolBar};
}

CQuelvarMDI::ToolbarSpec CExplorerMDI::GetToolbarSpec() const
{
    return ToolbarSpec{110, AppSettings.showExplorerToolBar};
}

CString CDibDocMDI::BuildTitle()
{
    FrameTitleParts parts;
    GetTitleParts(parts);
    // Uses the bare document name, so unsaved changes do not show in this title.
    return ImageTitle(DocumentName(), parts);
}

CQuelvarMDI::ToolbarSpec CDibDocMDI::GetToolbarSpec() const
{
    return ToolbarSpec{109, AppSettings.showImageToolBar};
}

void CDibDocMDI::PaintClientExtras(HDC dc, const CRect& outline, COLORREF color)
{
    // Distance 2 leaves one pixel between the outline and the strip, where the icon frame's
    // distance of 1 makes them touch.
    if (BarVisible(m_pLayersBar)) FillSideStrip(dc, outline, m_layersBarOnLeft, 2, color);
}

CString CVectorDocMDI::BuildTitle()
{
    FrameTitleParts parts;
    GetTitleParts(parts);
    // Shares ImageTitle with the bitmap frame, so both show size and colour depth in the same
    // form.
    return ImageTitle(DocumentName(), parts);
}

CQuelvarMDI::ToolbarSpec CVectorDocMDI::GetToolbarSpec() const
{
    return ToolbarSpec{122, AppSettings.showImageToolBar};
}

void CVectorDocMDI::PaintClientExtras(HDC dc, const CRect& outline, COLORREF color)
{
    if (BarVisible(m_pLayersBar)) FillSideStrip(dc, outline, m_layersBarOnLeft, 2, color);
}
