#include "shell/frame/MenuBar.h"
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "globals/AppGlobals.h"
#include "globals/StartupState.h"
#include "ui/MessageBox.h"
#include <windowsx.h>
#include <algorithm>

IMPLEMENT_DYNAMIC(CFixMFCToolBar, CToolBar)
IMPLEMENT_DYNAMIC(CFlatToolBar, CFixMFCToolBar)
IMPLEMENT_DYNAMIC(CMenuBar, CFlatToolBar)

namespace {

int S(int n) { return ScaleByDpi(n); }

// The bar whose pop-up is being tracked, and the message filter installed for it.
CMenuBar* g_trackingBar = nullptr;
HHOOK g_menuFilterHook = nullptr;

void FillRectColor(HDC dc, const RECT& rc, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &rc, brush);
    ::DeleteObject(brush);
}

}  // namespace

// ------------------------------------------------------------------------------------------- CFixMFCToolBar

CSize CFixMFCToolBar::GetButtonSize(int index) const
{
    RECT rc = {};
    if (!::SendMessageW(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc)))
        return CSize(0, 0);
    return CSize(rc.right - rc.left, rc.bottom - rc.top);
}

LRESULT CFixMFCToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TB_SETBUTTONSIZE:
    case TB_SETBITMAPSIZE: {
        const LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
        const bool flat = g_comctl32Version > 470;
        if (flat) ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT);
        const LRESULT result = CToolBar::WindowProc(message, wParam, lParam);
        if (flat) ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
        if (result) {
            const CSize size(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            if (message == TB_SETBUTTONSIZE)
                m_sizeButton = size;
            else
                m_sizeImage = size;
        }
        return result;
    }
    case WM_SETTINGCHANGE:
    case WM_SETFONT:
        // the control keeps its own font
        return 0;
    default:
        return CToolBar::WindowProc(message, wParam, lParam);
    }
}

// ------------------------------------------------------------------------------------------- CFlatToolBar

CSize CFlatToolBar::AdjustSize(CSize size, BOOL) { return size; }

CSize CFlatToolBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    const BOOL horizontal = (nMode & (LM_HORZ | LM_HORZDOCK)) != 0;
    return AdjustSize(CFixMFCToolBar::CalcDynamicLayout(nLength, nMode), horizontal);
}

CSize CFlatToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return AdjustSize(CFixMFCToolBar::CalcFixedLayout(bStretch, bHorz), bHorz);
}

LRESULT CFlatToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
    case WM_CREATE: {
        if (HWND parent = ::GetParent(m_hWnd)) {
            WCHAR name[32] = {};
            ::GetClassNameW(parent, name, 32);
            m_bInReBar = lstrcmpW(name, u"ReBarWindow32") == 0;
        }
        const LRESULT result = CFixMFCToolBar::WindowProc(message, wParam, lParam);
        if (message == WM_CREATE && result != -1)
            ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) | TBSTYLE_FLAT);
        return result;
    }
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
        // in a rebar the control does its own non-client work and the rebar places it
        if (m_bInReBar) return DefWindowProc(message, wParam, lParam);
        return CFixMFCToolBar::WindowProc(message, wParam, lParam);
    default:
        return CFixMFCToolBar::WindowProc(message, wParam, lParam);
    }
}

BOOL CFlatToolBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY && lParam) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == m_hWnd && header->code == static_cast<UINT>(NM_CUSTOMDRAW) &&
            (::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & TBSTYLE_FLAT)) {
            auto* draw = reinterpret_cast<NMTBCUSTOMDRAW*>(lParam);
            LRESULT result = CDRF_DODEFAULT;
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
                result = CDRF_NOTIFYITEMDRAW;
            else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && DrawItem(draw->nmcd.hdc, *draw))
                result = CDRF_SKIPDEFAULT;
            if (pResult) *pResult = result;
            return TRUE;
        }
    }
    return CFixMFCToolBar::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CFlatToolBar::DrawItem(HDC dc, const NMTBCUSTOMDRAW& item)
{
    if (m_bNoRecurse) return TRUE;
    const UINT id = static_cast<UINT>(item.nmcd.dwItemSpec);
    const LRESULT state = ::SendMessageW(m_hWnd, TB_GETSTATE, id, 0);
    WCHAR text[64] = {};
    const LRESULT length = ::SendMessageW(m_hWnd, TB_GETBUTTONTEXTW, id, 0);
    if (length > 0 && length < 64) ::SendMessageW(m_hWnd, TB_GETBUTTONTEXTW, id, reinterpret_cast<LPARAM>(text));
    const RECT rc = item.nmcd.rc;
    // the corners show the band's background in a rebar, the frame's outside one
    FillRectColor(dc, rc, m_bInReBar ? ThemeColors.clrCoolBarBack : ThemeColors.clrControlBack);
    const bool hot = (item.nmcd.uItemState & CDIS_HOT) != 0 || (state != -1 && (state & TBSTATE_PRESSED));
    const COLORREF fill = hot ? ThemeColors.clrSelection : ThemeColors.clrCoolBarBack;
    const COLORREF ink = hot ? ThemeColors.clrTitleText : ThemeColors.clrText;
    HBRUSH brush = ::CreateSolidBrush(fill);
    HPEN pen = ::CreatePen(PS_SOLID, 1, fill);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, S(7), S(7));
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
    if (text[0]) {
        HGDIOBJ oldFont = ::SelectObject(dc, g_uiFont09 ? g_uiFont09 : ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetTextColor(dc, ink);
        ::SetBkColor(dc, fill);
        ::SetBkMode(dc, TRANSPARENT);
        RECT box = rc;
        ::DrawTextW(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SelectObject(dc, oldFont);
    }
    return TRUE;
}

// ------------------------------------------------------------------------------------------- CMDIMenuMgr

HWND CMDIMenuMgr::ActiveChild(BOOL* maximized) const
{
    BOOL max = FALSE;
    HWND child = nullptr;
    if (m_pOwner->m_hWndMDIClient)
        child = reinterpret_cast<HWND>(::SendMessageW(m_pOwner->m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max)));
    if (maximized) *maximized = child && max;
    return child;
}

void CMDIMenuMgr::AdjustClientRect(RECT& client) const
{
    const int width = client.right - client.left;
    client.left += ::GetSystemMetrics(SM_CXSMICON) + 4;
    client.right -= 3 * S(20) + S(6);
    // the titles keep their room
    if (client.right - client.left < m_nTitleExtent) client.right = client.left + std::min(m_nTitleExtent, width);
}

void CMDIMenuMgr::Layout(const RECT& client)
{
    const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
    const int middle = (client.top + client.bottom) / 2;
    m_rects[0] = {client.left - 2 - cx, middle - cy / 2, client.left - 2, middle - cy / 2 + cy};
    const int closeRight = std::max<int>(client.right, client.left + m_nTitleExtent) + 3 * S(20);
    const int top = m_rects[0].top;
    for (int i = 3; i >= 1; --i) {
        const int right = closeRight - (3 - i) * S(20);
        m_rects[i] = {right - S(20), top, right - 2, top + S(13) - 2};
        // the buttons lose two pixels at their top as well
        m_rects[i].top += 2;
    }
}

int CMDIMenuMgr::HitTest(POINT point) const
{
    for (int i = 0; i < 4; ++i)
        if (::PtInRect(&m_rects[i], point)) return i;
    return -1;
}

void CMDIMenuMgr::DrawControl(HDC dc, int control, BOOL pressed)
{
    const RECT& r = m_rects[control];
    if (control == 0) {
        HWND child = ActiveChild();
        HICON icon = child ? reinterpret_cast<HICON>(::GetClassLongPtrW(child, GCLP_HICONSM)) : nullptr;
        if (!icon && child) icon = reinterpret_cast<HICON>(::SendMessageW(child, WM_GETICON, ICON_SMALL, 0));
        if (!icon && child) icon = reinterpret_cast<HICON>(::GetClassLongPtrW(child, GCLP_HICON));
        if (icon) ::DrawIconEx(dc, r.left, r.top, icon, r.right - r.left, r.bottom - r.top, 0, nullptr, DI_NORMAL);
        return;
    }
    const COLORREF color = pressed ? ThemeColors.clrAccent : (g_darkMode ? ThemeColors.clrTitleText : RGB(0, 0, 0));
    HBRUSH brush = ::CreateSolidBrush(color);
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const int x = r.left, y = r.top;
    auto bar = [&](int left, int top, int width, int height) {
        const RECT piece = {left, top, left + width, top + height};
        ::FillRect(dc, &piece, brush);
    };
    auto frame = [&](int left, int top, int right, int bottom) {
        const RECT box = {left, top, right, bottom};
        ::FrameRect(dc, &box, brush);
    };
    if (control == 1) {
        bar(x + S(2), y + S(8), S(9) - S(2), 2);
    } else if (control == 2) {
        frame(x + S(1), y + S(4), x + S(9), y + S(4) + S(7));
        frame(x + S(1), y + S(4) + 1, x + S(9), y + S(4) + S(7));
        bar(x + S(4), y + S(1), S(8), S(2));
        bar(x + S(4) + S(8) - S(1), y + S(1), S(1), S(7));
        bar(x + S(4) + S(8) - S(2), y + S(1) + S(7), S(2), S(1));
    } else {
        for (int shift = 0; shift < 2; ++shift) {
            const int left = x + S(3) + shift, top = y + S(2);
            ::MoveToEx(dc, left, top, nullptr);
            ::LineTo(dc, left + S(7), top + S(7));
            ::MoveToEx(dc, left + S(7) - 1, top, nullptr);
            ::LineTo(dc, left - 1, top + S(7));
        }
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

BOOL CMDIMenuMgr::OnMouse(UINT message, UINT, POINT point)
{
    if (!m_pOwner->m_bMDIMaximized) {
        m_nPressed = 0;
        return FALSE;
    }
    // client to window coordinates of the bar
    RECT window, client;
    ::GetWindowRect(m_pOwner->m_hWnd, &window);
    POINT origin = {0, 0};
    ::ClientToScreen(m_pOwner->m_hWnd, &origin);
    point.x += origin.x - window.left;
    point.y += origin.y - window.top;
    (void)client;
    const int hit = HitTest(point);
    auto redraw = [&](int control, BOOL pressed) {
        HDC dc = ::GetWindowDC(m_pOwner->m_hWnd);
        FillRectColor(dc, m_rects[control], ThemeColors.clrCoolBarBack);
        DrawControl(dc, control, pressed);
        ::ReleaseDC(m_pOwner->m_hWnd, dc);
    };
    switch (message) {
    case WM_LBUTTONDOWN:
        if (hit >= 1) {
            m_nPressed = hit + 1;
            m_bOverPressed = TRUE;
            redraw(hit, TRUE);
            ::SetCapture(m_pOwner->m_hWnd);
            return TRUE;
        }
        if (hit == 0) {
            HWND child = ActiveChild();
            HMENU system = child ? ::GetSystemMenu(child, FALSE) : nullptr;
            if (system) {
                POINT corner = {m_rects[0].left, m_rects[0].bottom};
                corner.x += window.left;
                corner.y += window.top;
                ::TrackPopupMenuEx(system, TPM_VERTICAL, corner.x, corner.y, m_pOwner->OwnerFrame(), nullptr);
            }
            return TRUE;
        }
        return FALSE;
    case WM_MOUSEMOVE:
        if (m_nPressed) {
            const BOOL over = hit == m_nPressed - 1;
            if (over != m_bOverPressed) {
                m_bOverPressed = over;
                redraw(m_nPressed - 1, over);
            }
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONUP:
        if (m_nPressed) {
            const int control = m_nPressed - 1;
            m_nPressed = 0;
            ::ReleaseCapture();
            if (hit == control) {
                redraw(control, FALSE);
                static const UINT commands[4] = {0, SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
                if (HWND child = ActiveChild()) ::SendMessageW(child, WM_SYSCOMMAND, commands[control], 0);
            }
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDBLCLK:
        if (hit == 0) {
            if (HWND child = ActiveChild()) ::SendMessageW(child, WM_SYSCOMMAND, SC_CLOSE, 0);
            return TRUE;
        }
        if (hit >= 1) {
            // the button-up that follows acts as after a press
            m_nPressed = hit + 1;
            m_bOverPressed = TRUE;
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void CMDIMenuMgr::UpdateWindowMenu()
{
    HMENU menu = m_pOwner->m_hWindowMenu;
    HWND client = m_pOwner->m_hWndMDIClient;
    if (!menu || !client) return;
    int count = ::GetMenuItemCount(menu);
    int first = -1;
    for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        if (id != static_cast<UINT>(-1) && id > 65279) {
            first = i;
            break;
        }
    }
    if (first >= 0) {
        while (::GetMenuItemCount(menu) > first) ::RemoveMenu(menu, first, MF_BYPOSITION);
    } else {
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    HWND active = ActiveChild();
    int number = 0;
    for (HWND child = ::GetWindow(client, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        WCHAR title[256] = {};
        ::GetWindowTextW(child, title, 256);
        if (!title[0]) continue;
        CString item;
        item.Format(u"&%d  %s", ++number, title);
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        ::AppendMenuW(menu, MF_STRING | (child == active ? MF_CHECKED : 0), id, item);
    }
}

CSize CMDIMenuMgr::AdjustSize(CSize size, BOOL) const
{
    size.cx += 3 * S(16) + ::GetSystemMetrics(SM_CXSMICON) + 4;
    return size;
}

POINT CMDIMenuMgr::GetPopupPosition(const RECT& button, TPMPARAMS& params) const
{
    params.cbSize = sizeof params;
    // the pop-up keeps clear of its title button
    params.rcExclude = button;
    return POINT{button.left, button.bottom};
}

void FitPopupBesideTitle(HMENU popup, const RECT& title)
{
    if (!popup) return;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoW(::MonitorFromRect(&title, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    // A pop-up taller than the screen would be pushed up over its own title, where the release
    // of the click that opened it would choose an item: it scrolls within the larger room below
    // or above the title instead.
    const LONG below = monitor.rcWork.bottom - title.bottom, above = title.top - monitor.rcWork.top;
    MENUINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = MIM_MAXHEIGHT;
    info.cyMax = static_cast<UINT>((std::max)(LONG{0}, (std::max)(below, above)));
    ::SetMenuInfo(popup, &info);
}

// ------------------------------------------------------------------------------------------- hooks

LRESULT CMenuBarFrameHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CMenuBar* bar = m_pBar;
    const bool onClient = GetHookedWindow() == bar->m_hWndMDIClient && bar->m_hWndMDIClient;
    if (onClient) {
        switch (message) {
        case WM_PAINT:
            bar->CheckMaximized();
            break;
        case WM_MDIMAXIMIZE:
        case WM_MDIRESTORE:
        case WM_MDIACTIVATE:
        case WM_MDIDESTROY:
        case WM_MDICREATE:
        case WM_MDINEXT: {
            // the state may change without the client painting (a maximized window covers it)
            const LRESULT result = Default(message, wParam, lParam);
            bar->CheckMaximized();
            return result;
        }
        case WM_MDISETMENU:
            if (wParam && bar->m_hWnd) {
                bar->LoadMenu(reinterpret_cast<HMENU>(wParam), reinterpret_cast<HMENU>(lParam));
                if (HWND frame = bar->OwnerFrame())
                    if (::GetMenu(frame)) ::SetMenu(frame, nullptr);
            }
            return 0;
        case WM_MDIREFRESHMENU:
            return 0;
        default:
            break;
        }
        return Default(message, wParam, lParam);
    }
    switch (message) {
    case WM_INITMENUPOPUP:
        if (!HIWORD(lParam) && reinterpret_cast<HMENU>(wParam) == bar->m_hWindowMenu && bar->m_hWindowMenu)
            bar->m_mdiMenuMgr.UpdateWindowMenu();
        break;
    case WM_MENUSELECT:
        if (bar->m_nState >= 1) {
            const UINT flags = HIWORD(wParam);
            bar->m_bCanMoveRight = !(flags & MF_POPUP);
            bar->m_bCanMoveLeft = reinterpret_cast<HMENU>(lParam) == bar->m_hPopup;
        }
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

// ------------------------------------------------------------------------------------------- CMenuBar

CMenuBar::CMenuBar() : m_mdiMenuMgr(this), m_frameHook(this), m_mdiClientHook(this)
{
    if (g_comctl32Version > 0 && g_comctl32Version <= 470)
        AppMessageBoxText(u"Warning: This program requires comctl32.dll version 4.71 or greater.", MB_OK);
}

CMenuBar::~CMenuBar()
{
    m_frameHook.HookWindow(nullptr);
    m_mdiClientHook.HookWindow(nullptr);
    if (g_trackingBar == this) g_trackingBar = nullptr;
}

HWND CMenuBar::OwnerFrame() const
{
    if (!m_hWnd) return nullptr;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner) return owner;
    HWND parent = ::GetParent(m_hWnd);
    while (parent && (::GetWindowLongPtrW(parent, GWL_STYLE) & WS_CHILD)) parent = ::GetParent(parent);
    return parent;
}

int CMenuBar::TitleCount() const
{
    return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, TB_BUTTONCOUNT, 0, 0)) : 0;
}

HMENU CMenuBar::LoadMenu(UINT resourceId)
{
    HMENU menu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(resourceId));
    return menu ? LoadMenu(menu, CMDIFrameWnd::GetWindowMenuPopup(menu)) : nullptr;
}

BOOL CMenuBar::RemoveFrameMenu()
{
    HWND frame = m_hWnd ? OwnerFrame() : nullptr;
    if (!m_bAutoRemoveFrameMenu || !frame || !::GetMenu(frame)) return FALSE;
    return ::SetMenu(frame, nullptr);
}

HMENU CMenuBar::LoadMenu(HMENU menu, HMENU windowMenu)
{
    if (!m_hWnd) return nullptr;
    if (m_bAutoRemoveFrameMenu) {
        HWND frame = OwnerFrame();
        if (frame && ::GetMenu(frame)) ::PostMessageW(m_hWnd, WM_QV_REMOVEFRAMEMENU, reinterpret_cast<WPARAM>(frame), 0);
    }
    HMENU previous = m_hMenu;
    m_hMenu = menu;
    const LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TRANSPARENT);
    for (int i = static_cast<int>(::SendMessageW(m_hWnd, TB_BUTTONCOUNT, 0, 0)) - 1; i >= 0; --i)
        ::SendMessageW(m_hWnd, TB_DELETEBUTTON, static_cast<WPARAM>(i), 0);
    ::SendMessageW(m_hWnd, TB_SETIMAGELIST, 0, 0);
    const int items = menu ? ::GetMenuItemCount(menu) : 0;
    for (int p = 0; p < items; ++p) {
        WCHAR text[64] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 63;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(p), TRUE, &info)) continue;
        if (info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP)) continue;
        if (!text[0]) continue;
        const CString title(text);
        int pool = -1;
        for (size_t i = 0; i < m_arrTitles.size(); ++i)
            if (m_arrTitles[i] == title) {
                pool = static_cast<int>(i);
                break;
            }
        if (pool < 0) {
            // the pool takes strings ending with an empty one
            std::vector<WCHAR> both(title.GetLength() + 2, 0);
            memcpy(both.data(), title.GetString(), title.GetLength() * sizeof(WCHAR));
            pool = static_cast<int>(::SendMessageW(m_hWnd, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(both.data())));
            if (pool < 0) continue;
            if (static_cast<size_t>(pool) >= m_arrTitles.size()) m_arrTitles.resize(pool + 1);
            m_arrTitles[pool] = title;
        }
        TBBUTTON button = {};
        button.iBitmap = -1;
        button.idCommand = p;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_AUTOSIZE;
        button.iString = pool;
        ::SendMessageW(m_hWnd, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    }
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
    if (menu) {
        m_hWindowMenu = windowMenu;
        ::SendMessageW(m_hWnd, TB_AUTOSIZE, 0, 0);
    }
    ApplySizes();
    return previous;
}

void CMenuBar::ApplySizes()
{
    if (!m_hWnd) return;
    ::SendMessageW(m_hWnd, TB_SETBUTTONSIZE, 0, MAKELPARAM(S(20), S(24)));
    ::SendMessageW(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0xFFFF));
    ::SendMessageW(m_hWnd, TB_SETPADDING, 0, MAKELPARAM(S(14), S(8)));
    ::SendMessageW(m_hWnd, TB_SETMAXTEXTROWS, 1, 0);
    const int count = TitleCount();
    // The control measures the titles in its own font and may leave the padding out, while the
    // titles are drawn in the interface font: every title button is at least as wide as its
    // title in that font plus the horizontal padding, so that neighbouring titles stand apart.
    if (HDC dc = ::GetDC(m_hWnd)) {
        HGDIOBJ oldFont = ::SelectObject(dc, g_uiFont09 ? g_uiFont09 : ::GetStockObject(DEFAULT_GUI_FONT));
        for (int i = 0; i < count; ++i) {
            WCHAR text[64] = {};
            const LRESULT length = ::SendMessageW(m_hWnd, TB_GETBUTTONTEXTW, i, 0);
            if (length <= 0 || length >= 64) continue;
            ::SendMessageW(m_hWnd, TB_GETBUTTONTEXTW, i, reinterpret_cast<LPARAM>(text));
            RECT extent = {0, 0, 0, 0};
            ::DrawTextW(dc, text, -1, &extent, DT_CALCRECT | DT_SINGLELINE);
            RECT item = {};
            ::SendMessageW(m_hWnd, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
            const int wanted = (extent.right - extent.left) + S(14);
            if (item.right - item.left >= wanted) continue;
            TBBUTTONINFOW info = {};
            info.cbSize = sizeof info;
            info.dwMask = TBIF_SIZE | TBIF_BYINDEX;
            info.cx = static_cast<WORD>(wanted);
            ::SendMessageW(m_hWnd, TB_SETBUTTONINFOW, i, reinterpret_cast<LPARAM>(&info));
        }
        ::SelectObject(dc, oldFont);
        ::ReleaseDC(m_hWnd, dc);
    }
    ::SendMessageW(m_hWnd, TB_AUTOSIZE, 0, 0);
    RECT last = {};
    if (count > 0 && ::SendMessageW(m_hWnd, TB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last)))
        m_mdiMenuMgr.m_nTitleExtent = last.right + 2;
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

CSize CMenuBar::AdjustSize(CSize size, BOOL horizontal)
{
    return m_hWndMDIClient ? m_mdiMenuMgr.AdjustSize(size, horizontal) : size;
}

void CMenuBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // titles are never disabled; the idle pass also catches a document window that was
    // maximized or restored from its own caption
    CheckMaximized();
}

void CMenuBar::CheckMaximized()
{
    if (!m_hWnd || !m_hWndMDIClient || !::IsWindow(m_hWndMDIClient)) return;
    BOOL maximized = FALSE;
    const HWND active =
        reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
    maximized = active && maximized;
    if (!!maximized == !!m_bMDIMaximized) return;
    m_bMDIMaximized = maximized;
    ApplySizes();
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CMenuBar::SetState(int state, int hot)
{
    m_nState = state;
    ::SendMessageW(m_hWnd, TB_SETHOTITEM, static_cast<WPARAM>(hot), 0);
}

BOOL CMenuBar::TranslateFrameMessage(MSG* pMsg)
{
    if (!pMsg || !m_hWnd || !::IsWindowVisible(m_hWnd)) return FALSE;
    const UINT message = pMsg->message;
    const WPARAM key = pMsg->wParam;
    const int count = TitleCount();
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP) {
        const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool altDown = (pMsg->lParam & (1 << 29)) != 0 || (::GetKeyState(VK_MENU) & 0x8000) != 0;
        // Alt, or F10 alone: the key-down is eaten, the key-up switches keyboard selection
        const bool menuKey = key == VK_MENU || (key == VK_F10 && !shift && !ctrl && !altDown);
        if (menuKey) {
            if (message == WM_SYSKEYUP) {
                if (m_nState == 0 && count > 0)
                    SetState(1, 0);
                else if (m_nState == 1)
                    SetState(0, -1);
            }
            return TRUE;
        }
        if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return FALSE;
        if (m_nState == 1) {
            const int hot = static_cast<int>(::SendMessageW(m_hWnd, TB_GETHOTITEM, 0, 0));
            switch (key) {
            case VK_ESCAPE:
                SetState(0, -1);
                return TRUE;
            case VK_SPACE:
            case VK_UP:
            case VK_DOWN:
                if (hot >= 0) TrackPopup(hot);
                return TRUE;
            case VK_LEFT:
            case VK_RIGHT:
                if (count > 0) {
                    const int next = key == VK_LEFT ? (hot <= 0 ? count - 1 : hot - 1) : (hot + 1) % count;
                    ::SendMessageW(m_hWnd, TB_SETHOTITEM, static_cast<WPARAM>(next), 0);
                }
                return TRUE;
            default:
                break;
            }
        }
        const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
        if (letter && (altDown || m_nState == 1)) {
            UINT id = 0;
            if (::SendMessageW(m_hWnd, TB_MAPACCELERATORW, static_cast<WPARAM>(key), reinterpret_cast<LPARAM>(&id)) ||
                ::SendMessageW(m_hWnd, TB_MAPACCELERATORW, static_cast<WPARAM>(key + 32), reinterpret_cast<LPARAM>(&id))) {
                const int index = static_cast<int>(::SendMessageW(m_hWnd, TB_COMMANDTOINDEX, id, 0));
                if (index >= 0) {
                    TrackPopup(index);
                    return TRUE;
                }
            }
            if (m_nState == 1 && !altDown) {
                ::MessageBeep(0);
                return TRUE;
            }
        }
        if (m_nState > 0) SetState(0, -1);
        return FALSE;
    }
    if (message >= WM_LBUTTONDOWN && message <= WM_MOUSEHWHEEL && message != WM_MOUSEMOVE && pMsg->hwnd != m_hWnd &&
        m_nState > 0)
        SetState(0, -1);
    return FALSE;
}

LRESULT CALLBACK CMenuBar::MenuInputFilter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_MENU && g_trackingBar && lParam) {
        if (g_trackingBar->OnMenuInput(*reinterpret_cast<MSG*>(lParam))) return TRUE;
    }
    return ::CallNextHookEx(g_menuFilterHook, code, wParam, lParam);
}

BOOL CMenuBar::OnMenuInput(const MSG& msg)
{
    const int count = TitleCount();
    HWND frame = OwnerFrame();
    if (msg.message == WM_KEYDOWN) {
        if ((msg.wParam == VK_LEFT && m_bCanMoveLeft) || (msg.wParam == VK_RIGHT && m_bCanMoveRight)) {
            if (count <= 0) return FALSE;
            const int target = msg.wParam == VK_LEFT ? (m_nPopupButton <= 0 ? count - 1 : m_nPopupButton - 1)
                                                     : (m_nPopupButton + 1) % count;
            if (target == m_nPopupButton) return TRUE;
            ::PostMessageW(frame, WM_CANCELMODE, 0, 0);
            m_nNextPopup = target;
            return TRUE;
        }
        if (msg.wParam == VK_ESCAPE) m_bEscaped = TRUE;
        return FALSE;
    }
    if (msg.message == WM_MOUSEMOVE) {
        POINT pt = msg.pt;
        ::ScreenToClient(m_hWnd, &pt);
        if (pt.x != m_ptLastMouse.x || pt.y != m_ptLastMouse.y) {
            const int hit = static_cast<int>(::SendMessageW(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt)));
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            if (hit >= 0 && hit < count && hit != m_nPopupButton && ::PtInRect(&client, pt)) {
                ::PostMessageW(frame, WM_CANCELMODE, 0, 0);
                m_nNextPopup = hit;
            }
            m_ptLastMouse = pt;
        }
        return FALSE;
    }
    if (msg.message == WM_LBUTTONDOWN) {
        POINT pt = msg.pt;
        ::ScreenToClient(m_hWnd, &pt);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        const int hit = static_cast<int>(::SendMessageW(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt)));
        if (::PtInRect(&client, pt) && hit == m_nPopupButton) {
            ::PostMessageW(frame, WM_CANCELMODE, 0, 0);
            m_nNextPopup = -1;
            return TRUE;
        }
    }
    return FALSE;
}

void CMenuBar::TrackPopup(int button)
{
    if (!m_hMenu || !m_hWnd || g_trackingBar) return;
    HWND frame = OwnerFrame();
    m_nNextPopup = button;
    while (m_nNextPopup >= 0) {
        const int index = m_nNextPopup;
        m_nNextPopup = -1;
        TBBUTTON info = {};
        if (!::SendMessageW(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info))) break;
        const UINT id = static_cast<UINT>(info.idCommand);
        ::SendMessageW(m_hWnd, TB_PRESSBUTTON, id, MAKELPARAM(TRUE, 0));
        ::UpdateWindow(m_hWnd);
        // the pop-up opens with its first item selected
        ::PostMessageW(frame, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageW(frame, WM_KEYUP, VK_DOWN, 0xC0000000);
        ::SendMessageW(m_hWnd, TB_SETHOTITEM, static_cast<WPARAM>(index), 0);
        m_bEscaped = FALSE;
        m_bCanMoveLeft = m_bCanMoveRight = TRUE;
        m_nPopupButton = index;
        m_nState = 2;
        g_trackingBar = this;
        g_menuFilterHook = ::SetWindowsHookExW(WH_MSGFILTER, MenuInputFilter, nullptr, ::GetCurrentThreadId());
        RECT rc = {};
        ::SendMessageW(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc));
        ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        TPMPARAMS params = {};
        const POINT at = m_mdiMenuMgr.GetPopupPosition(rc, params);
        m_hPopup = ::GetSubMenu(m_hMenu, static_cast<int>(id));
        FitPopupBesideTitle(m_hPopup, rc);
        if (m_hPopup) ::TrackPopupMenuEx(m_hPopup, TPM_VERTICAL, at.x, at.y, frame, &params);
        if (g_menuFilterHook) ::UnhookWindowsHookEx(g_menuFilterHook);
        g_menuFilterHook = nullptr;
        g_trackingBar = nullptr;
        m_hPopup = nullptr;
        if (!::IsWindow(m_hWnd)) return;
        ::SendMessageW(m_hWnd, TB_PRESSBUTTON, id, MAKELPARAM(FALSE, 0));
        ::UpdateWindow(m_hWnd);
        // drop what is left of the posted Down key when the pop-up never ran
        MSG stray;
        while (::PeekMessageW(&stray, frame, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE) && stray.wParam == VK_DOWN && stray.lParam == 0)
            ::PeekMessageW(&stray, frame, stray.message, stray.message, PM_REMOVE);
        if (m_bEscaped)
            SetState(1, index);
        else
            SetState(0, -1);
    }
}

void CMenuBar::PaintMdiControls()
{
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    if (width <= 0 || height <= 0) return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    POINT origin = {0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    ::OffsetRect(&client, origin.x - window.left, origin.y - window.top);
    HDC dc = ::GetWindowDC(m_hWnd);
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const RECT all = {0, 0, width, height};
    FillRectColor(memory, all, ThemeColors.clrCoolBarBack);
    if (m_bMDIMaximized)
        for (int i = 0; i < 4; ++i) m_mdiMenuMgr.DrawControl(memory, i, FALSE);
    ::ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    ::BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT CMenuBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CFlatToolBar::WindowProc(message, wParam, lParam);
        if (result == -1) return result;
        ::SendMessageW(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        HWND frame = OwnerFrame();
        if (frame) {
            m_frameHook.HookWindow(frame);
            if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(frame))) {
                m_hWndMDIClient = mdi->m_hWndMDIClient;
                if (m_hWndMDIClient) m_mdiClientHook.HookWindow(m_hWndMDIClient);
            }
        }
        return result;
    }
    case WM_DESTROY:
        m_frameHook.HookWindow(nullptr);
        m_mdiClientHook.HookWindow(nullptr);
        return CFlatToolBar::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (m_mdiMenuMgr.OnMouse(message, static_cast<UINT>(wParam), pt)) return 0;
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        POINT hitPoint = pt;
        const int hit = static_cast<int>(::SendMessageW(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&hitPoint)));
        if (::PtInRect(&client, pt) && hit >= 0 && hit < TitleCount()) {
            TrackPopup(hit);
            return 0;
        }
        return CFlatToolBar::WindowProc(message, wParam, lParam);
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
        const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (m_mdiMenuMgr.OnMouse(message, static_cast<UINT>(wParam), pt)) return 0;
        return CFlatToolBar::WindowProc(message, wParam, lParam);
    }
    case WM_MOUSEMOVE: {
        const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (m_mdiMenuMgr.OnMouse(message, static_cast<UINT>(wParam), pt)) return 0;
        if (m_nState == 1) {
            if (pt.x != m_ptLastMouse.x || pt.y != m_ptLastMouse.y) {
                POINT hitPoint = pt;
                const int hit = static_cast<int>(::SendMessageW(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&hitPoint)));
                if (hit >= 0 && hit < TitleCount()) ::SendMessageW(m_hWnd, TB_SETHOTITEM, static_cast<WPARAM>(hit), 0);
                m_ptLastMouse = pt;
            }
            return 0;
        }
        m_ptLastMouse = pt;
        return CFlatToolBar::WindowProc(message, wParam, lParam);
    }
    case WM_NCCALCSIZE: {
        const RECT before = lParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : RECT{};
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        if (lParam && m_hWndMDIClient && m_bMDIMaximized) {
            RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
            m_mdiMenuMgr.AdjustClientRect(client);
            RECT inWindow = client;
            ::OffsetRect(&inWindow, -before.left, -before.top);
            m_mdiMenuMgr.Layout(inWindow);
        }
        return result;
    }
    case WM_NCPAINT: {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        if (m_hWndMDIClient) PaintMdiControls();
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CFlatToolBar::WindowProc(message, wParam, lParam);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        return result;
    }
    case WM_QV_REMOVEFRAMEMENU:
        // nothing when the menu was taken off before (a frame without a menu would still be
        // laid out anew)
        if (wParam && ::IsWindow(reinterpret_cast<HWND>(wParam)) && ::GetMenu(reinterpret_cast<HWND>(wParam)))
            ::SetMenu(reinterpret_cast<HWND>(wParam), nullptr);
        return 0;
    default:
        return CFlatToolBar::WindowProc(message, wParam, lParam);
    }
}
