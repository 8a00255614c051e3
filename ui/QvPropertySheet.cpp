// Property sheets with the dialog look: skinned push buttons, the dialog keys, the body colour,
// and in dark mode a tab control painted by the program.
#include "ui/QvPropertySheet.h"
#include <commctrl.h>
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "common/SystemInfo.h"
#include "globals/AppGlobals.h"
#include "ui/DialogKeys.h"
#include "ui/QvButton.h"
#include "ui/QvDialog.h"

// Gives a property sheet the look of the dialogs in steps tied to the creation of its window.
// OnCreate clears the one-shot flag; OnInitDialog lets the base class build the sheet, then
// replaces the push buttons and, in dark mode, swaps the tab control's window procedure. From then
// on erase and paint messages of the tab control are answered here, and the rest go to the
// procedure kept in g_tabControlProc. Keys are first checked against the skinned kinds of the
// sheet's buttons and its pages' controls.
IMPLEMENT_DYNAMIC(CQvPropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CQvPropertySheet, CPropertySheet)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
END_MESSAGE_MAP()

namespace {

// The tab control's procedure before it was subclassed for dark mode. Sheets are modal, one at a
// time, and every tab control has the same class procedure.
WNDPROC g_tabControlProc = nullptr;

// An opaque text output without any text fills the rectangle, so no brush has to be made. The old
// background colour is put back because DrawDarkTabControl calls this between labels that rely on
// it.
void FillColor(HDC dc, const RECT& r, COLORREF color)
{
    const COLORREF old = ::SetBkColor(dc, color);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

// Right and bottom are exclusive, so all four one-pixel strips lie inside r: for 0,0,100,50 the
// right strip is column 99 and the bottom one row 49.
void FrameColor(HDC dc, const RECT& r, COLORREF color)
{
    FillColor(dc, {r.left, r.top, r.right, r.top + 1}, color);
    FillColor(dc, {r.left, r.bottom - 1, r.right, r.bottom}, color);
    FillColor(dc, {r.left, r.top, r.left + 1, r.bottom}, color);
    FillColor(dc, {r.right - 1, r.top, r.right, r.bottom}, color);
}

// Draws the whole dark tab control on its window DC, in window coordinates.
void DrawDarkTabControl(HWND tab)
{
    HDC dc = ::GetWindowDC(tab);
    if (!dc) return;
    // The restore at the end deselects the shared font before the DC is released.
    const int saved = ::SaveDC(dc);
    RECT window = {};
    ::GetWindowRect(tab, &window);
    RECT frame = {0, 0, window.right - window.left, window.bottom - window.top};
    ::InflateRect(&frame, -ScaleByDpi(3), -ScaleByDpi(3));
    // Leaves room for the tab labels above the frame. Where ScaleByDpi returns its argument
    // unchanged, the top edge is 3 + 15 = 18.
    frame.top += ScaleByDpi(15);
    // A control too small for the margins gives an inverted rectangle and gets no frame.
    if (frame.right > frame.left && frame.bottom > frame.top) FrameColor(dc, frame, ThemeColors.clrBorder);

    const int count = static_cast<int>(::SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    const int current = static_cast<int>(::SendMessageW(tab, TCM_GETCURSEL, 0, 0));
    ::SelectObject(dc, g_uiFont09);
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, ThemeColors.clrDialogBack);
    for (int i = 0; i < count; ++i) {
        WCHAR text[256] = {};
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 256;
        if (!::SendMessageW(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item))) continue;
        RECT r = {};
        if (!::SendMessageW(tab, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r))) continue;
        ::SetTextColor(dc, i == current ? ThemeColors.clrTitleText : ThemeColors.clrText);
        RECT textRect = r;
        // DT_CENTER centres only horizontally and the text starts at the top edge, so raising that
        // edge lifts the label. The copy leaves r as it was for the underline.
        textRect.top -= ScaleByDpi(4);
        ::DrawTextW(dc, text, -1, &textRect, DT_CENTER);
        // Unscaled, the underline fills rows 16 and 17 and so ends right where the frame begins at
        // 18.
        if (i == current) FillColor(dc, {r.left, ScaleByDpi(16), r.right, ScaleByDpi(16) + ScaleByDpi(2)}, ThemeColors.clrAccent);
    }
    ::RestoreDC(dc, saved);
    ::ReleaseDC(tab, dc);
}

}  // namespace

void FillQvSheetBackground(HWND window, HDC dc)
{
    if (!window || !dc) return;
    RECT client = {};
    ::GetClientRect(window, &client);
    FillColor(dc, client, ThemeColors.clrDialogBack);
}

LRESULT CALLBACK TabControlDarkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        FillQvSheetBackground(window, reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_PAINT: {
        // The empty BeginPaint/EndPaint pair validates the update region; without it Windows would
        // keep sending WM_PAINT. The drawing follows on a window DC, which is not clipped to that
        // region.
        PAINTSTRUCT ps;
        ::BeginPaint(window, &ps);
        ::EndPaint(window, &ps);
        DrawDarkTabControl(window);
        return 0;
    }
    case WM_NCPAINT:
        DrawDarkTabControl(window);
        return 0;
    default:
        break;
    }
    if (g_tabControlProc) return ::CallWindowProcW(g_tabControlProc, window, message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// ----------------------------------------------------------------------------- lifecycle

CQvPropertySheet::CQvPropertySheet(UINT captionId) : CPropertySheet(captionId, nullptr, 0) {}

CQvPropertySheet::~CQvPropertySheet()
{
    // destroy a window that is still there while the button objects exist, so that no window is
    // left subclassed by a deleted object
    if (m_hWnd && CWnd::FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    m_skinnedButtons.Release();
}

int CQvPropertySheet::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    // A new window has unskinned buttons, so OnInitDialog must do its one-shot work for it.
    m_skinned = FALSE;
    if (CPropertySheet::OnCreate(lpCreateStruct) == -1) return -1;
    CenterWindowOnDesktop(m_hWnd);
    return 0;
}

BOOL CQvPropertySheet::OnInitDialog()
{
    const BOOL result = CPropertySheet::OnInitDialog();
    // the sheet takes the size of its largest page only now, after its creation centred it at
    // the size of the bare template: centred again, so that it lies whole on a small screen
    CenterWindowOnDesktop(m_hWnd);
    if (!m_skinned) {
        m_skinned = TRUE;
        SkinButtons();
    }
    ApplyDarkThemeToWindow(this);
    if (g_darkMode) {
        ::EnumChildWindows(m_hWnd, AllowDarkChildProc, reinterpret_cast<LPARAM>(m_hWnd));
        PaintTabsDark();
    }
    return result;
}

// ----------------------------------------------------------------------------- buttons

void CQvPropertySheet::SkinButtons()
{
    // The handles are collected first, so the walk through the siblings does not depend on what
    // the virtual CreateSkinnedButton does to a window.
    std::vector<HWND> buttons;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        WCHAR className[16] = {};
        ::GetClassNameW(child, className, 16);
        if (lstrcmpiW(className, u"BUTTON") != 0) continue;
        const DWORD style = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE));
        if ((style & 0x000B) == 0x000B) continue;   // owner-drawn
        // Takes a plain push button only if its low style word is 0, but a default one whatever
        // its other button flags. An automatic check box (3) or a group box (7) passes neither
        // test.
        if ((style & 0xFFFF) == 0 || (style & 0x000F) == BS_DEFPUSHBUTTON) buttons.push_back(child);
    }
    for (HWND button : buttons) CreateSkinnedButton(button);
}

void CQvPropertySheet::CreateSkinnedButton(HWND button)
{
    const int id = ::GetDlgCtrlID(button);
    // Both values are the "no id" of static controls: -1, and the same value cut to 16 bits.
    if (id == -1 || id == 65535) return;
    auto* control = new CQvButton;
    // If subclassing fails the button keeps its standard look and the object is dropped; only a
    // subclassed one is handed to the list, which then owns it.
    if (!control->SubclassWindow(button)) {
        delete control;
        return;
    }
    m_skinnedButtons.Add(control, kSkinButton);
    // SetWindowPos needs the rectangle in the sheet's client coordinates. A button 75 pixels wide
    // becomes 71, with its left and top edges unchanged.
    RECT r = {};
    ::GetWindowRect(button, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(button, nullptr, r.left, r.top, r.right - r.left - 4, ScaleByDpi(23),
                   SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    ApplyDarkThemeToHwnd(button);
}

// ----------------------------------------------------------------------------- dark tabs

void CQvPropertySheet::PaintTabsDark()
{
    HWND tab = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETTABCONTROL, 0, 0));
    if (!tab) return;
    const auto ours = reinterpret_cast<LONG_PTR>(TabControlDarkWndProc);
    // a tab control subclassed already keeps the procedure saved for it
    if (::GetWindowLongPtrW(tab, GWLP_WNDPROC) == ours) return;
    ::SetWindowLongW(tab, GWL_STYLE, ::GetWindowLongW(tab, GWL_STYLE) | TCS_OWNERDRAWFIXED);
    // Must be saved before the padding message below, which the new procedure does not handle
    // itself and passes on through this pointer.
    g_tabControlProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(tab, GWLP_WNDPROC, ours));
    ::SendMessageW(tab, TCM_SETPADDING, 0, MAKELPARAM(15, 0));
}

// ----------------------------------------------------------------------------- keys and painting

int CQvPropertySheet::GetSkinnedKind(HWND window) const
{
    if (!window) return kSkinStandard;
    HWND parent = ::GetParent(window);
    if (parent == m_hWnd) return m_skinnedButtons.KindOf(window);
    // Only the direct parent is looked at, and only a permanent object of the page class is cast.
    // A window deeper down, such as the edit inside a combo box, counts as standard.
    CWnd* owner = CWnd::FromHandlePermanent(parent);
    if (owner && owner->IsKindOf(RUNTIME_CLASS(CQvPropertyPage)))
        return static_cast<CQvPropertyPage*>(owner)->GetSkinnedKind(window);
    return kSkinStandard;
}

BOOL CQvPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    QvKeyRules rules;
    rules.enterOnButtons = false;
    rules.arrowsOnlyInLists = true;
    // The key rules come before the base class, so a key they take never reaches its own handling.
    if (TranslateQvDialogKey(m_hWnd, *pMsg, rules, [this](HWND window) { return GetSkinnedKind(window); })) return TRUE;
    return CPropertySheet::PreTranslateMessage(pMsg);
}

BOOL CQvPropertySheet::OnEraseBkgnd(CDC* pDC)
{
    FillQvSheetBackground(m_hWnd, pDC ? pDC->GetSafeHdc() : nullptr);
    // Tells Windows that the background is done, so it is not erased again with the class brush.
    return TRUE;
}

void CQvPropertySheet::OnPaletteChanged(CWnd*)
{
    Invalidate(TRUE);
}

BOOL CQvPropertySheet::OnQueryNewPalette()
{
    Invalidate(FALSE);
    return TRUE;
}
