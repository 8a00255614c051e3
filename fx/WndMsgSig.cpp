// Window-message entries: the functions that unpack each message for its typed handler, and
// CWnd's handlers, which give the message its default processing.
#include "fx/Wnd.h"
#include "fx/Controls.h"

namespace {

// The downcast is unchecked, so an entry may be used only when its target really is a CWnd.
inline CWnd* W(CCmdTarget* t)
{
    return static_cast<CWnd*>(t);
}

// The type named here must be the one the handler was declared with. The compiler can't check it,
// and a mismatch garbles the arguments or the stack.
template <class PMF>
inline PMF As(AFX_PMSG pfn)
{
    return reinterpret_cast<PMF>(pfn);
}

// The object may be a temporary wrapper, deleted when the message loop goes idle, so a handler
// must not store the pointer.
inline CWnd* WndOf(WPARAM w)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(w));
}

// Some messages carry the window in lParam instead; mixing the two up would turn flags or
// coordinates into a handle.
inline CWnd* WndOfL(LPARAM l)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(l));
}

inline CDC* DcOf(WPARAM w)
{
    return CDC::FromHandle(reinterpret_cast<HDC>(w));
}

}  // namespace

// Relies on the parameter names t and pfn in the function that uses it. The outer parentheses are
// needed because a call binds tighter than ->*.
#define CALL(type) (W(t)->*As<type>(pfn))

// Nothing is unpacked or converted, so the handler decodes both parameters itself and its result
// goes back whole.
LRESULT FxSig_l_w_l(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(LRESULT (CWnd::*)(WPARAM, LPARAM))(c.wParam, c.lParam);
}

// A void handler has no say in the reply: 0 goes back whatever Default returned inside it.
LRESULT FxSig_v_v(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall&)
{
    CALL(void (CWnd::*)())();
    return 0;
}

// The handler's answer matters here: FALSE from OnQueryEndSession, for example, refuses the end of
// the session.
LRESULT FxSig_b_v(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall&)
{
    return CALL(BOOL (CWnd::*)())();
}

LRESULT FxSig_l_v(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall&)
{
    return CALL(LRESULT (CWnd::*)())();
}

// An unsigned result is widened without sign extension, so a set of flags such as the dialog code
// keeps its top bits clean.
LRESULT FxSig_u_v(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall&)
{
    return CALL(UINT (CWnd::*)())();
}

// For WM_CREATE, 0 lets creation go on and -1 destroys the window; the widening from int keeps the
// -1.
LRESULT FxSig_i_cs(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(int (CWnd::*)(LPCREATESTRUCTW))(reinterpret_cast<LPCREATESTRUCTW>(c.lParam));
}

// WM_NCCREATE has the opposite convention to WM_CREATE: here FALSE, that is 0, stops the creation.
LRESULT FxSig_b_cs(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(BOOL (CWnd::*)(LPCREATESTRUCTW))(reinterpret_cast<LPCREATESTRUCTW>(c.lParam));
}

// For WM_ERASEBKGND a nonzero result says that the background is done; 0 leaves it marked for
// erasing.
LRESULT FxSig_b_D(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(BOOL (CWnd::*)(CDC*))(DcOf(c.wParam));
}

LRESULT FxSig_v_u_ii(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    // Sizes are unsigned words: lParam 0x02580320 gives a width of 800 and a height of 600.
    CALL(void (CWnd::*)(UINT, int, int))(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
    return 0;
}

LRESULT FxSig_v_ii(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    // Positions can be negative on a monitor left of or above the main one. The cast to short
    // turns 0xFFF6 into -10; without it the handler would get 65526.
    CALL(void (CWnd::*)(int, int))(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam)));
    return 0;
}

// The handler edits the caller's rectangle in place, and TRUE tells Windows that WM_SIZING or
// WM_MOVING was processed.
LRESULT FxSig_v_u_R(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT, LPRECT))(static_cast<UINT>(c.wParam), reinterpret_cast<LPRECT>(c.lParam));
    return TRUE;
}

// A timer id is as wide as a pointer, so it must not be narrowed to UINT in a 64-bit build.
LRESULT FxSig_v_tm(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT_PTR))(static_cast<UINT_PTR>(c.wParam));
    return 0;
}

// Client mouse messages bring key flags and client coordinates, nonclient ones a hit-test code and
// screen coordinates. The entry treats both alike, so the handler must know which it has.
LRESULT FxSig_v_u_pt(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT, CPoint))(static_cast<UINT>(c.wParam), CPoint(c.lParam));
    return 0;
}

// The wheel distance is the signed high word: 0xFF88 becomes -120, one notch towards the user. The
// point is in screen coordinates.
LRESULT FxSig_b_u_s_pt(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(BOOL (CWnd::*)(UINT, short, CPoint))(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), CPoint(c.lParam));
}

// Unpacks like the wheel entry that returns BOOL, but the handler has no result to give.
LRESULT FxSig_v_u_s_pt(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT, short, CPoint))(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), CPoint(c.lParam));
    return 0;
}

// For WM_MOUSEACTIVATE the words of lParam are the hit-test code and the mouse message; the result
// is an MA_ code that decides on activation.
LRESULT FxSig_i_W_uu(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(int (CWnd::*)(CWnd*, UINT, UINT))(WndOf(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
}

// The upper half of a key message's lParam moves down 16 bits. With 0xC01E0001 the handler gets a
// repeat count of 1 and flags 0xC01E, so the previous-state bit 30 is tested as 0x4000.
LRESULT FxSig_v_uuu(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT, UINT, UINT))(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
    return 0;
}

// For the focus messages this is the other window involved, and its handle is null when there is
// none.
LRESULT FxSig_v_W(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(CWnd*))(WndOf(c.wParam));
    return 0;
}

// WM_CAPTURECHANGED names the window gaining the capture in lParam, hence the separate entry.
LRESULT FxSig_v_W_l(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(CWnd*))(WndOfL(c.lParam));
    return 0;
}

// For WM_SETCURSOR, TRUE ends the processing, so that no other window changes the cursor again.
LRESULT FxSig_b_W_uu(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(BOOL (CWnd::*)(CWnd*, UINT, UINT))(WndOf(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
}

// The full LRESULT goes back, so hit-test codes below zero, such as HTTRANSPARENT (-1), survive.
LRESULT FxSig_l_pt(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(LRESULT (CWnd::*)(CPoint))(CPoint(c.lParam));
}

// With a FALSE first argument lParam points to a single RECT, so the handler may touch only
// rgrc[0]. Its answer goes back through the structure; the result is 0, so WVR_ flags can't be
// returned.
LRESULT FxSig_v_b_NCCALC(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*))(static_cast<BOOL>(c.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam));
    return 0;
}

// For WM_NCACTIVATE, FALSE on deactivation keeps the window from being deactivated.
LRESULT FxSig_b_b(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(BOOL (CWnd::*)(BOOL))(static_cast<BOOL>(c.wParam));
}

LRESULT FxSig_v_b(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(BOOL))(static_cast<BOOL>(c.wParam));
    return 0;
}

// For WM_SHOWWINDOW the second value is 0 when the cause was a call to ShowWindow, otherwise a
// reason code.
LRESULT FxSig_v_b_u(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(BOOL, UINT))(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
    return 0;
}

// The high word of wParam is the minimized state. It is nonzero rather than exactly 1, so test it
// against zero and not against TRUE.
LRESULT FxSig_v_u_W_b(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT, CWnd*, BOOL))(LOWORD(c.wParam), WndOfL(c.lParam), HIWORD(c.wParam));
    return 0;
}

LRESULT FxSig_v_b_dw(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(BOOL, DWORD))(static_cast<BOOL>(c.wParam), static_cast<DWORD>(c.lParam));
    return 0;
}

// The limits are changed in place in the structure that Windows passed; there is no other way to
// return them.
LRESULT FxSig_v_MMI(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(MINMAXINFO*))(reinterpret_cast<MINMAXINFO*>(c.lParam));
    return 0;
}

// Changes made to the structure count while the position is changing; once it has changed they
// have no effect.
LRESULT FxSig_v_WP(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(WINDOWPOS*))(reinterpret_cast<WINDOWPOS*>(c.lParam));
    return 0;
}

// The index is signed: GWL_STYLE is -16 and GWL_EXSTYLE is -20.
LRESULT FxSig_v_i_SS(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(int, LPSTYLESTRUCT))(static_cast<int>(c.wParam), reinterpret_cast<LPSTYLESTRUCT>(c.lParam));
    return 0;
}

// The words of lParam are the submenu's position in its parent and whether it is the window menu.
LRESULT FxSig_v_M_u_b(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(CMenu*, UINT, BOOL))(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam),
                                             HIWORD(c.lParam));
    return 0;
}

LRESULT FxSig_v_M(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(CMenu*))(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)));
    return 0;
}

// The flags stay unsigned, so the closing of a menu arrives as 0xFFFF with a null menu, not as -1.
// The menu handle is passed unwrapped.
LRESULT FxSig_v_u_u_hm(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT, UINT, HMENU))(LOWORD(c.wParam), HIWORD(c.wParam), reinterpret_cast<HMENU>(c.lParam));
    return 0;
}

// RunModalLoop sends WM_ENTERIDLE in this form: MSGF_DIALOGBOX as the reason and the modal window
// in lParam.
LRESULT FxSig_v_u_W(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT, CWnd*))(static_cast<UINT>(c.wParam), WndOfL(c.lParam));
    return 0;
}

// A menu asked for from the keyboard comes with an lParam of -1, so the handler must choose the
// place itself.
LRESULT FxSig_v_W_pt(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(CWnd*, CPoint))(WndOf(c.wParam), CPoint(c.lParam));
    return 0;
}

// Windows uses the low four bits of a WM_SYSCOMMAND code itself and they are not removed here. A
// handler masks with 0xFFF0 before it compares: 0xF012 becomes 0xF010, SC_MOVE.
LRESULT FxSig_v_u_l(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT, LPARAM))(static_cast<UINT>(c.wParam), c.lParam);
    return 0;
}

// The entry does not free the drop handle after the call.
LRESULT FxSig_v_hdrop(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(HDROP))(reinterpret_cast<HDROP>(c.wParam));
    return 0;
}

// The section name of WM_SETTINGCHANGE may be null, so a handler checks it before comparing.
LRESULT FxSig_v_u_sz(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT, LPCWSTR))(static_cast<UINT>(c.wParam), reinterpret_cast<LPCWSTR>(c.lParam));
    return 0;
}

// The sender's data is valid only during the call; a handler that needs it later makes a copy.
LRESULT FxSig_b_W_COPY(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*))(WndOf(c.wParam), reinterpret_cast<COPYDATASTRUCT*>(c.lParam));
}

// lParam stays raw because its meaning depends on the event: a child's handle for creation and
// destruction, cursor coordinates for a mouse button.
LRESULT FxSig_v_PARENT(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT, LPARAM))(static_cast<UINT>(c.wParam), c.lParam);
    return 0;
}

LRESULT FxSig_b_HELP(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(BOOL (CWnd::*)(HELPINFO*))(reinterpret_cast<HELPINFO*>(c.lParam));
}

// The colour messages are numbered in a row, so the difference is the control type:
// WM_CTLCOLOREDIT (0x0133) less 0x0132 gives 1, WM_CTLCOLORSTATIC (0x0138) gives 6.
LRESULT FxSig_hbr_D_W_u(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    HBRUSH h = CALL(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT))(DcOf(c.wParam), WndOfL(c.lParam), c.message - WM_CTLCOLORMSGBOX);
    return reinterpret_cast<LRESULT>(h);
}

// lParam points to an AFX_CTLCOLOR that already holds the DC and the control type, so wParam and
// the message number are not used.
LRESULT FxSig_hbr_D_u(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    auto* ctl = reinterpret_cast<AFX_CTLCOLOR*>(c.lParam);
    HBRUSH h = CALL(HBRUSH (CWnd::*)(CDC*, UINT))(CDC::FromHandle(ctl->hDC), ctl->nCtlType);
    c.bHandled = h != nullptr;   // no brush: the parent colours the control
    return reinterpret_cast<LRESULT>(h);
}

// wParam is the control's id, or 0 when the item belongs to a menu. TRUE marks the message as
// processed.
LRESULT FxSig_v_i_DIS(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(int, LPDRAWITEMSTRUCT))(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));
    return TRUE;
}

// The handler returns the item's size by filling in the structure.
LRESULT FxSig_v_i_MIS(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(int, LPMEASUREITEMSTRUCT))(static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));
    return TRUE;
}

// The order comes back as -1, 0 or 1, and the signed widening keeps the -1.
LRESULT FxSig_i_i_CIS(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(int (CWnd::*)(int, LPCOMPAREITEMSTRUCT))(static_cast<int>(c.wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam));
}

LRESULT FxSig_v_i_DELIS(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(int, LPDELETEITEMSTRUCT))(static_cast<int>(c.wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(c.lParam));
    return TRUE;
}

// Leaves out the id that the two-argument form takes from wParam; the handler can still read CtlID
// in the structure.
LRESULT FxSig_v_DIS(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(LPDRAWITEMSTRUCT))(reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));
    return TRUE;
}

LRESULT FxSig_v_MIS(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(LPMEASUREITEMSTRUCT))(reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));
    return TRUE;
}

LRESULT FxSig_i_CIS(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    return CALL(int (CWnd::*)(LPCOMPAREITEMSTRUCT))(reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam));
}

LRESULT FxSig_v_DELIS(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(LPDELETEITEMSTRUCT))(reinterpret_cast<LPDELETEITEMSTRUCT>(c.lParam));
    return TRUE;
}

// The position is only 16 bits wide, so a range beyond 65535 needs GetScrollInfo in the handler.
LRESULT FxSig_v_uu_SB(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    // the scroll-bar control, or null for the window's own scroll bars
    auto* pScrollBar = static_cast<CScrollBar*>(WndOfL(c.lParam));
    CALL(void (CWnd::*)(UINT, UINT, CScrollBar*))(LOWORD(c.wParam), HIWORD(c.wParam), pScrollBar);
    return 0;
}

LRESULT FxSig_v_uu(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    CALL(void (CWnd::*)(UINT, UINT))(LOWORD(c.wParam), HIWORD(c.wParam));
    return 0;
}

#undef CALL

// --------------------------------------------------------------------------------------------- default handlers

int CWnd::OnCreate(LPCREATESTRUCTW) { return static_cast<int>(Default()); }
// Default takes no arguments: it works on the message the thread is handling. An override that
// passes changed values to its base handler therefore doesn't change what the default processing
// sees, except for data changed through a pointer.
BOOL CWnd::OnNcCreate(LPCREATESTRUCTW) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
// An override that doesn't call this must validate the window, usually with BeginPaint and
// EndPaint, or WM_PAINT keeps coming.
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
// For an ordinary window the default is to destroy it, so an override that returns without calling
// this keeps the window open.
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
// The default processing hands an unused wheel message on to the parent window.
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseHWheel(UINT, short, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
// Without the default, system keys such as Alt+F4 and F10 stop working in this window.
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
// WM_SIZE and WM_MOVE come from the default processing of this message, so an override that skips
// it also silences OnSize and OnMove.
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// Moving, sizing and closing from the title bar happen in the default, so an override passes on
// the commands it doesn't handle.
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnThemeChanged() { return Default(); }
void CWnd::OnSettingChange(UINT, LPCWSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
