// CWnd: a window object over a Win32 window handle.
//
// A CWnd is attached to a handle in one of three ways: it creates the window (Create/CreateEx:
// the window is attached and subclassed by a creation hook before its first message, so
// WM_NCCREATE and WM_CREATE reach the message map), it subclasses an existing window
// (SubclassWindow, SubclassDlgItem, DDX_Control: the window keeps its class, id, style and
// text; messages go through this object's map first, then to the class's own procedure), or it
// merely wraps it (Attach: no messages come to it). FromHandlePermanent finds the object of a
// handle; FromHandle also makes a temporary wrapper for a window no object owns.
//
// The window procedure catches every C++ exception: none leaves it (a failed WM_CREATE then
// answers -1, a failed WM_PAINT validates the window).
//
// Reflection. The parent of a control hands the notifications it receives from the control
// (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM,
// WM_CTLCOLOR..., WM_HSCROLL, WM_VSCROLL) first to the control's own object (OnChildNotify);
// the control handles them with the _REFLECT entries. What the control handles, the parent does
// not see (except through the _EX entries that answer FALSE).
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <functional>
#include "fx/Object.h"
#include "fx/FxString.h"
#include "fx/Geometry.h"
#include "fx/MsgMap.h"
#include "fx/CmdUI.h"
#include "fx/Gdi.h"

// the system headers make GetNextWindow another name of GetWindow; here it is a member
#ifdef GetNextWindow
#undef GetNextWindow
#endif

class CMenu;
class CScrollBar;
class CFrameWnd;
class CDataExchange;
struct CCreateContext;

// CWnd::m_nFlags
#define WF_MODALLOOP 0x0008       // inside RunModalLoop
#define WF_CONTINUEMODAL 0x0010   // the modal loop goes on
#define WF_MODALDISABLE 0x0200    // the window disabled its owner for a modal run

// RunModalLoop flags
#define MLF_NOIDLEMSG 0x0001      // no WM_ENTERIDLE to the owner
#define MLF_NOKICKIDLE 0x0002     // no WM_KICKIDLE to the window
#define MLF_SHOWONIDLE 0x0004     // show the window when the loop is first idle

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    explicit CWnd(HWND hWnd);   // a plain wrapper (no subclassing); the handle is not owned
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return FxSafeHwnd(this); }   // safe through a null pointer
    static HWND FxSafeHwnd(const CWnd* p);
    BOOL operator==(const CWnd& wnd) const { return m_hWnd == wnd.m_hWnd; }
    BOOL operator!=(const CWnd& wnd) const { return m_hWnd != wnd.m_hWnd; }

    // ----- handles and objects
    // The object of a window: its permanent object, else a temporary wrapper.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    // The object attached to a window, or null.
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    // Wraps a window without subclassing it; FALSE when another object owns it.
    BOOL Attach(HWND hWndNew);
    // Gives the window up; a window this object subclassed gets its own procedure back.
    HWND Detach();
    // Routes the window's messages through this object. FALSE when the window is not valid or
    // another object already owns it.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    // Gives the window its own procedure back and detaches it.
    HWND UnsubclassWindow();

    // ----- creation
    virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                          int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    // ----- the window procedure
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Dispatches through the message map; FALSE when no entry handles the message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The window's own procedure (its class's, or the one it had before subclassing).
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled.
    LRESULT Default();
    // The message being handled by the innermost window procedure of this thread.
    static const MSG* PASCAL GetCurrentMessage();

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Offers pMsg to PreTranslateMessage of its window and each parent up to hWndStop.
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification from a child: reflects it to the child's object first.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Hands a parent's message to the object of the child window; TRUE when it handled it.
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);

    // ----- data exchange (fx/Dialog.h)
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // ----- command user interface
    // Updates the items of a popup menu through this window's command routing; items without
    // any handler are disabled when bDisableIfNoHndler.
    void UpdateMenuCommandUI(CMenu* pPopupMenu, BOOL bDisableIfNoHndler);
    // Updates this window's child controls (by their ids) through pTarget's handlers.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
    // Sends a message to every descendant (only those with objects, called directly, when
    // bOnlyPerm).
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);
    // Calls every descendant that has an object directly with the message, in the order the
    // objects were attached (not the window order), without walking the window tree: for
    // messages whose handlers do not depend on one another's order, such as the idle update of
    // the command user interface, which runs after every burst of input.
    void CallPermanentDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // ----- modal loops
    int RunModalLoop(DWORD dwFlags = 0);
    // A modal run of a window this object makes: the owner (pParentWnd or the main window, as
    // its top-level window's active popup) is disabled, create(owner) makes the window (TRUE
    // when it did), the loop runs until EndModalLoop, then the window is hidden and destroyed
    // and the owner enabled and activated again. The result is m_nModalResult, which starts
    // as nInitialResult; -1 when the window could not be made.
    int RunModalWindow(CWnd* pParentWnd, int nInitialResult, const std::function<BOOL(HWND hWndOwner)>& create);
    // The window that owns a modal run started with pParentWnd, or null.
    static HWND PASCAL FindModalOwner(CWnd* pParentWnd);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // ----- styles and state
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int nID);
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

    // ----- text and font
    void SetWindowText(LPCWSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }
    int GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    CString GetWindowText() const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    void SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // ----- geometry
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    // the special Z-order positions for SetWindowPos
    static const CWnd wndTop, wndBottom, wndTopMost, wndNoTopMost;
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }

    // ----- painting
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    void EndPaint(LPPAINTSTRUCT lpPaint);
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    void ValidateRgn(CRgn* pRgn);
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL bRedraw = TRUE) { ::SendMessageW(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
    BOOL LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
    void UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
    // Paints the window into pDC (WM_PRINT / WM_PRINTCLIENT).
    void Print(CDC* pDC, DWORD dwFlags) const;
    void PrintClient(CDC* pDC, DWORD dwFlags) const;
    BOOL PrintWindow(CDC* pDC, UINT nFlags) const;
    BOOL FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
    int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                       LPRECT lpRectUpdate, UINT flags);

    // ----- scroll bars
    int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos); }
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) { ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw); }
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    int GetScrollLimit(int nBar) const;
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
    BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, nSBFlags, nArrowFlags); }

    // ----- relations
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr; }
    CWnd* GetTopLevelParent() const;
    // The nearest parent that is a frame window (fx/FrameWnd.h), or null.
    CFrameWnd* GetParentFrame() const;
    CWnd* GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
    // The descendant with that id, searched in depth, or null.
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
    CWnd* GetTopWindow() const;
    CWnd* GetLastActivePopup() const;
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* ChildWindowFromPoint(POINT point, UINT nFlags = CWP_ALL) const;
    static CWnd* PASCAL WindowFromPoint(POINT point);
    static CWnd* PASCAL GetDesktopWindow();
    static CWnd* PASCAL FindWindow(LPCWSTR lpszClassName, LPCWSTR lpszWindowName);
    static CWnd* PASCAL GetActiveWindow();
    static CWnd* PASCAL GetForegroundWindow();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

    // ----- dialog-item helpers
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SetDlgItemText(int nID, LPCWSTR lpszString) { ::SetDlgItemTextW(m_hWnd, nID, lpszString); }
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
    UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    BOOL IsDialogMessage(LPMSG lpMsg) { return ::IsDialogMessageW(m_hWnd, lpMsg); }

    // ----- focus, capture, timers
    CWnd* SetFocus();
    static CWnd* PASCAL GetFocus();
    CWnd* SetCapture();
    static CWnd* PASCAL GetCapture();
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // ----- messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const;

    // ----- menus, carets, clipboard, files
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    CMenu* GetSystemMenu(BOOL bRevert) const;
    void DragAcceptFiles(BOOL bAccept = TRUE) { ::DragAcceptFiles(m_hWnd, bAccept); }
    BOOL OpenClipboard() { return ::OpenClipboard(m_hWnd); }
    void CreateSolidCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight); }
    void ShowCaret() { ::ShowCaret(m_hWnd); }
    void HideCaret() { ::HideCaret(m_hWnd); }
    static void PASCAL SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }

    // ----- overridables
    virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
    virtual void PreSubclassWindow();
    // Called after the window is gone and detached; self-deleting windows delete themselves.
    virtual void PostNcDestroy();
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

    // temporary-wrapper protocol (fx/WndThreadState.h)
    void FxAttachTemp(HWND h) { m_hWnd = h; }
    void FxDetachTemp() { m_hWnd = nullptr; }

    int m_nModalResult = 0;
    UINT m_nFlags = 0;
    // Popup menus: items whose command has no handler are disabled (frames turn this on).
    BOOL m_bAutoMenuEnable = FALSE;

protected:
    // ----- default handlers of the messages CWnd maps itself
    afx_msg void OnNcDestroy();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

    // ----- handlers of the usual messages: each does the default processing; a derived class
    // maps the message with the matching ON_WM_ entry and calls the base for default behaviour.
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg BOOL OnNcCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT nSide, LPRECT lpRect);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnMoving(UINT nSide, LPRECT lpRect);
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseHWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    afx_msg void OnInitMenu(CMenu* pMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnEnterMenuLoop(BOOL bIsTrackPopupMenu);
    afx_msg void OnExitMenuLoop(BOOL bIsTrackPopupMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg LRESULT OnThemeChanged();
    afx_msg void OnSettingChange(UINT uFlags, LPCWSTR lpszSection);
    afx_msg void OnSysColorChange();
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);

    // the CDC the framework hands to handlers of one message (released after it)
    HWND m_hWndOwner = nullptr;
    WNDPROC m_pfnSuper = nullptr;   // the window's own procedure while subclassed

    friend LRESULT CALLBACK FxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT FxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
    friend void FxAttachCreatingWindow(CWnd*, HWND);

    DECLARE_MESSAGE_MAP()
};

// The framework's window procedure: every window of a CWnd runs through it.
LRESULT CALLBACK FxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls pWnd's WindowProc with the current-message bookkeeping and the exception guard.
LRESULT FxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Creation hook: the next window this thread creates is attached to pWnd and subclassed
// before its first message. AfxUnhookWindowCreate returns FALSE when no window was attached.
void AfxHookWindowCreate(CWnd* pWnd);
BOOL AfxUnhookWindowCreate();

// A window class for CreateEx with the given class style, cursor, background and icon; the same
// arguments give the same class. The name stays valid for the run.
LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
// The class CWnd::Create uses when none is given (double clicks, arrow cursor, no background).
#define FX_WND_CLASS u"FxWnd"

// Message loop helpers shared by the application's run loop and modal loops.
// Takes one message and dispatches it (after PreTranslateMessage); FALSE on WM_QUIT.
BOOL AfxPumpMessage();
// Offers a message to the windows it concerns (see WalkPreTranslateTree), stopping at the main
// window; the application's PreTranslateMessage when an application object exists.
BOOL AfxPreTranslateMessage(MSG* pMsg);
// FALSE for messages that are not user input or work (WM_PAINT, timer ticks of the caret,
// mouse moves to the same place): they do not start a new idle pass.
BOOL AfxIsIdleMessage(MSG* pMsg);
// The main window: the application's, or the one set for a thread without an application
// object (tests).
CWnd* AfxGetMainWnd();

// Moves and sizes a child window to the rectangle (in its parent's client coordinates), without
// changing its place in the z-order or activating it; a window already there is left alone, so
// that a layout pass asks the window server only about what moved. TRUE when it was moved.
BOOL AfxRepositionWindow(HWND hWnd, int x, int y, int cx, int cy);

// What exception handling in a window procedure answers.
LRESULT AfxProcessWndProcException(UINT message, HWND hWnd);

// ----- window-message entries (handlers as declared in CWnd above)
LRESULT FxSig_l_w_l(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // LRESULT (WPARAM, LPARAM)
LRESULT FxSig_v_v(CCmdTarget*, AFX_PMSG, FxMsgCall&);        // void ()
LRESULT FxSig_b_v(CCmdTarget*, AFX_PMSG, FxMsgCall&);        // BOOL ()
LRESULT FxSig_l_v(CCmdTarget*, AFX_PMSG, FxMsgCall&);        // LRESULT ()
LRESULT FxSig_u_v(CCmdTarget*, AFX_PMSG, FxMsgCall&);        // UINT ()
LRESULT FxSig_i_cs(CCmdTarget*, AFX_PMSG, FxMsgCall&);       // int (LPCREATESTRUCT)
LRESULT FxSig_b_cs(CCmdTarget*, AFX_PMSG, FxMsgCall&);       // BOOL (LPCREATESTRUCT)
LRESULT FxSig_b_D(CCmdTarget*, AFX_PMSG, FxMsgCall&);        // BOOL (CDC*)
LRESULT FxSig_v_u_ii(CCmdTarget*, AFX_PMSG, FxMsgCall&);     // void (UINT, int, int)   WM_SIZE
LRESULT FxSig_v_ii(CCmdTarget*, AFX_PMSG, FxMsgCall&);       // void (int, int)         WM_MOVE
LRESULT FxSig_v_u_R(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // void (UINT, LPRECT)
LRESULT FxSig_v_tm(CCmdTarget*, AFX_PMSG, FxMsgCall&);       // void (UINT_PTR)
LRESULT FxSig_v_u_pt(CCmdTarget*, AFX_PMSG, FxMsgCall&);     // void (UINT, CPoint)
LRESULT FxSig_b_u_s_pt(CCmdTarget*, AFX_PMSG, FxMsgCall&);   // BOOL (UINT, short, CPoint)
LRESULT FxSig_v_u_s_pt(CCmdTarget*, AFX_PMSG, FxMsgCall&);   // void (UINT, short, CPoint)
LRESULT FxSig_i_W_uu(CCmdTarget*, AFX_PMSG, FxMsgCall&);     // int (CWnd*, UINT, UINT)
LRESULT FxSig_v_uuu(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // void (UINT, UINT, UINT)
LRESULT FxSig_v_W(CCmdTarget*, AFX_PMSG, FxMsgCall&);        // void (CWnd*)  wParam
LRESULT FxSig_v_W_l(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // void (CWnd*)  lParam
LRESULT FxSig_b_W_uu(CCmdTarget*, AFX_PMSG, FxMsgCall&);     // BOOL (CWnd*, UINT, UINT)  WM_SETCURSOR
LRESULT FxSig_l_pt(CCmdTarget*, AFX_PMSG, FxMsgCall&);       // LRESULT (CPoint)  WM_NCHITTEST
LRESULT FxSig_v_b_NCCALC(CCmdTarget*, AFX_PMSG, FxMsgCall&); // void (BOOL, NCCALCSIZE_PARAMS*)
LRESULT FxSig_b_b(CCmdTarget*, AFX_PMSG, FxMsgCall&);        // BOOL (BOOL)
LRESULT FxSig_v_b(CCmdTarget*, AFX_PMSG, FxMsgCall&);        // void (BOOL)
LRESULT FxSig_v_b_u(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // void (BOOL, UINT)
LRESULT FxSig_v_u_W_b(CCmdTarget*, AFX_PMSG, FxMsgCall&);    // void (UINT, CWnd*, BOOL)  WM_ACTIVATE
LRESULT FxSig_v_b_dw(CCmdTarget*, AFX_PMSG, FxMsgCall&);     // void (BOOL, DWORD)
LRESULT FxSig_v_MMI(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // void (MINMAXINFO*)
LRESULT FxSig_v_WP(CCmdTarget*, AFX_PMSG, FxMsgCall&);       // void (WINDOWPOS*)
LRESULT FxSig_v_i_SS(CCmdTarget*, AFX_PMSG, FxMsgCall&);     // void (int, LPSTYLESTRUCT)
LRESULT FxSig_v_M_u_b(CCmdTarget*, AFX_PMSG, FxMsgCall&);    // void (CMenu*, UINT, BOOL)
LRESULT FxSig_v_M(CCmdTarget*, AFX_PMSG, FxMsgCall&);        // void (CMenu*)
LRESULT FxSig_v_u_u_hm(CCmdTarget*, AFX_PMSG, FxMsgCall&);   // void (UINT, UINT, HMENU)
LRESULT FxSig_v_u_W(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // void (UINT, CWnd*)  WM_ENTERIDLE
LRESULT FxSig_v_W_pt(CCmdTarget*, AFX_PMSG, FxMsgCall&);     // void (CWnd*, CPoint)
LRESULT FxSig_v_u_l(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // void (UINT, LPARAM)
LRESULT FxSig_v_hdrop(CCmdTarget*, AFX_PMSG, FxMsgCall&);    // void (HDROP)
LRESULT FxSig_v_u_sz(CCmdTarget*, AFX_PMSG, FxMsgCall&);     // void (UINT, LPCWSTR)
LRESULT FxSig_b_W_COPY(CCmdTarget*, AFX_PMSG, FxMsgCall&);   // BOOL (CWnd*, COPYDATASTRUCT*)
LRESULT FxSig_v_PARENT(CCmdTarget*, AFX_PMSG, FxMsgCall&);   // void (UINT, LPARAM)  WM_PARENTNOTIFY
LRESULT FxSig_b_HELP(CCmdTarget*, AFX_PMSG, FxMsgCall&);     // BOOL (HELPINFO*)
LRESULT FxSig_hbr_D_W_u(CCmdTarget*, AFX_PMSG, FxMsgCall&);  // HBRUSH (CDC*, CWnd*, UINT)
LRESULT FxSig_hbr_D_u(CCmdTarget*, AFX_PMSG, FxMsgCall&);    // HBRUSH (CDC*, UINT)  reflected
LRESULT FxSig_v_i_DIS(CCmdTarget*, AFX_PMSG, FxMsgCall&);    // void (int, LPDRAWITEMSTRUCT)
LRESULT FxSig_v_i_MIS(CCmdTarget*, AFX_PMSG, FxMsgCall&);    // void (int, LPMEASUREITEMSTRUCT)
LRESULT FxSig_i_i_CIS(CCmdTarget*, AFX_PMSG, FxMsgCall&);    // int (int, LPCOMPAREITEMSTRUCT)
LRESULT FxSig_v_i_DELIS(CCmdTarget*, AFX_PMSG, FxMsgCall&);  // void (int, LPDELETEITEMSTRUCT)
LRESULT FxSig_v_DIS(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // void (LPDRAWITEMSTRUCT)  reflected
LRESULT FxSig_v_MIS(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // void (LPMEASUREITEMSTRUCT)  reflected
LRESULT FxSig_i_CIS(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // int (LPCOMPAREITEMSTRUCT)  reflected
LRESULT FxSig_v_DELIS(CCmdTarget*, AFX_PMSG, FxMsgCall&);    // void (LPDELETEITEMSTRUCT)  reflected
LRESULT FxSig_v_uu_SB(CCmdTarget*, AFX_PMSG, FxMsgCall&);    // void (UINT, UINT, CScrollBar*)
LRESULT FxSig_v_uu(CCmdTarget*, AFX_PMSG, FxMsgCall&);       // void (UINT, UINT)  reflected scroll

// Reflected WM_CTLCOLOR... data (lParam of WM_REFLECT_BASE + WM_CTLCOLOR).
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

#define FX_WM(msg, sig, type, fn) {msg, 0, 0, 0, &sig, FxPmsg(static_cast<type>(&ThisClass::fn))},

#define ON_MESSAGE(message, memberFxn) FX_WM(message, FxSig_l_w_l, LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn)

#define ON_WM_CREATE() FX_WM(WM_CREATE, FxSig_i_cs, int (CWnd::*)(LPCREATESTRUCTW), OnCreate)
#define ON_WM_NCCREATE() FX_WM(WM_NCCREATE, FxSig_b_cs, BOOL (CWnd::*)(LPCREATESTRUCTW), OnNcCreate)
#define ON_WM_DESTROY() FX_WM(WM_DESTROY, FxSig_v_v, void (CWnd::*)(), OnDestroy)
#define ON_WM_NCDESTROY() FX_WM(WM_NCDESTROY, FxSig_v_v, void (CWnd::*)(), OnNcDestroy)
#define ON_WM_PAINT() FX_WM(WM_PAINT, FxSig_v_v, void (CWnd::*)(), OnPaint)
#define ON_WM_NCPAINT() FX_WM(WM_NCPAINT, FxSig_v_v, void (CWnd::*)(), OnNcPaint)
#define ON_WM_ERASEBKGND() FX_WM(WM_ERASEBKGND, FxSig_b_D, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_SIZE() FX_WM(WM_SIZE, FxSig_v_u_ii, void (CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_SIZING() FX_WM(WM_SIZING, FxSig_v_u_R, void (CWnd::*)(UINT, LPRECT), OnSizing)
#define ON_WM_MOVE() FX_WM(WM_MOVE, FxSig_v_ii, void (CWnd::*)(int, int), OnMove)
#define ON_WM_MOVING() FX_WM(WM_MOVING, FxSig_v_u_R, void (CWnd::*)(UINT, LPRECT), OnMoving)
#define ON_WM_CLOSE() FX_WM(WM_CLOSE, FxSig_v_v, void (CWnd::*)(), OnClose)
#define ON_WM_TIMER() FX_WM(WM_TIMER, FxSig_v_tm, void (CWnd::*)(UINT_PTR), OnTimer)
#define FX_WM_MOUSE(msg, fn) FX_WM(msg, FxSig_v_u_pt, void (CWnd::*)(UINT, CPoint), fn)
#define ON_WM_LBUTTONDOWN() FX_WM_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() FX_WM_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() FX_WM_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() FX_WM_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() FX_WM_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() FX_WM_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() FX_WM_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() FX_WM_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() FX_WM_MOUSE(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEMOVE() FX_WM_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSEHOVER() FX_WM_MOUSE(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_NCLBUTTONDOWN() FX_WM_MOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() FX_WM_MOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() FX_WM_MOUSE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() FX_WM_MOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCMOUSEMOVE() FX_WM_MOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_MOUSEWHEEL() FX_WM(WM_MOUSEWHEEL, FxSig_b_u_s_pt, BOOL (CWnd::*)(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_MOUSEHWHEEL() FX_WM(WM_MOUSEHWHEEL, FxSig_v_u_s_pt, void (CWnd::*)(UINT, short, CPoint), OnMouseHWheel)
#define ON_WM_MOUSELEAVE() FX_WM(WM_MOUSELEAVE, FxSig_v_v, void (CWnd::*)(), OnMouseLeave)
#define ON_WM_MOUSEACTIVATE() FX_WM(WM_MOUSEACTIVATE, FxSig_i_W_uu, int (CWnd::*)(CWnd*, UINT, UINT), OnMouseActivate)
#define FX_WM_KEY(msg, fn) FX_WM(msg, FxSig_v_uuu, void (CWnd::*)(UINT, UINT, UINT), fn)
#define ON_WM_KEYDOWN() FX_WM_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() FX_WM_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() FX_WM_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() FX_WM_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() FX_WM_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() FX_WM_KEY(WM_SYSCHAR, OnSysChar)
#define ON_WM_SETFOCUS() FX_WM(WM_SETFOCUS, FxSig_v_W, void (CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() FX_WM(WM_KILLFOCUS, FxSig_v_W, void (CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_SETCURSOR() FX_WM(WM_SETCURSOR, FxSig_b_W_uu, BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_NCHITTEST() FX_WM(WM_NCHITTEST, FxSig_l_pt, LRESULT (CWnd::*)(CPoint), OnNcHitTest)
#define ON_WM_NCCALCSIZE() FX_WM(WM_NCCALCSIZE, FxSig_v_b_NCCALC, void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*), OnNcCalcSize)
#define ON_WM_NCACTIVATE() FX_WM(WM_NCACTIVATE, FxSig_b_b, BOOL (CWnd::*)(BOOL), OnNcActivate)
#define ON_WM_CAPTURECHANGED() FX_WM(WM_CAPTURECHANGED, FxSig_v_W_l, void (CWnd::*)(CWnd*), OnCaptureChanged)
#define ON_WM_CANCELMODE() FX_WM(WM_CANCELMODE, FxSig_v_v, void (CWnd::*)(), OnCancelMode)
#define ON_WM_ENABLE() FX_WM(WM_ENABLE, FxSig_v_b, void (CWnd::*)(BOOL), OnEnable)
#define ON_WM_SHOWWINDOW() FX_WM(WM_SHOWWINDOW, FxSig_v_b_u, void (CWnd::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_ACTIVATE() FX_WM(WM_ACTIVATE, FxSig_v_u_W_b, void (CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_ACTIVATEAPP() FX_WM(WM_ACTIVATEAPP, FxSig_v_b_dw, void (CWnd::*)(BOOL, DWORD), OnActivateApp)
#define ON_WM_GETMINMAXINFO() FX_WM(WM_GETMINMAXINFO, FxSig_v_MMI, void (CWnd::*)(MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_WINDOWPOSCHANGING() FX_WM(WM_WINDOWPOSCHANGING, FxSig_v_WP, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() FX_WM(WM_WINDOWPOSCHANGED, FxSig_v_WP, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_STYLECHANGED() FX_WM(WM_STYLECHANGED, FxSig_v_i_SS, void (CWnd::*)(int, LPSTYLESTRUCT), OnStyleChanged)
#define ON_WM_INITMENU() FX_WM(WM_INITMENU, FxSig_v_M, void (CWnd::*)(CMenu*), OnInitMenu)
#define ON_WM_INITMENUPOPUP() FX_WM(WM_INITMENUPOPUP, FxSig_v_M_u_b, void (CWnd::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_MENUSELECT() FX_WM(WM_MENUSELECT, FxSig_v_u_u_hm, void (CWnd::*)(UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_ENTERMENULOOP() FX_WM(WM_ENTERMENULOOP, FxSig_v_b, void (CWnd::*)(BOOL), OnEnterMenuLoop)
#define ON_WM_EXITMENULOOP() FX_WM(WM_EXITMENULOOP, FxSig_v_b, void (CWnd::*)(BOOL), OnExitMenuLoop)
#define ON_WM_ENTERIDLE() FX_WM(WM_ENTERIDLE, FxSig_v_u_W, void (CWnd::*)(UINT, CWnd*), OnEnterIdle)
#define ON_WM_CONTEXTMENU() FX_WM(WM_CONTEXTMENU, FxSig_v_W_pt, void (CWnd::*)(CWnd*, CPoint), OnContextMenu)
#define ON_WM_SYSCOMMAND() FX_WM(WM_SYSCOMMAND, FxSig_v_u_l, void (CWnd::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_GETDLGCODE() FX_WM(WM_GETDLGCODE, FxSig_u_v, UINT (CWnd::*)(), OnGetDlgCode)
#define ON_WM_DROPFILES() FX_WM(WM_DROPFILES, FxSig_v_hdrop, void (CWnd::*)(HDROP), OnDropFiles)
#define ON_WM_PALETTECHANGED() FX_WM(WM_PALETTECHANGED, FxSig_v_W, void (CWnd::*)(CWnd*), OnPaletteChanged)
#define ON_WM_QUERYNEWPALETTE() FX_WM(WM_QUERYNEWPALETTE, FxSig_b_v, BOOL (CWnd::*)(), OnQueryNewPalette)
#define ON_WM_THEMECHANGED() FX_WM(WM_THEMECHANGED, FxSig_l_v, LRESULT (CWnd::*)(), OnThemeChanged)
#define ON_WM_SETTINGCHANGE() FX_WM(WM_SETTINGCHANGE, FxSig_v_u_sz, void (CWnd::*)(UINT, LPCWSTR), OnSettingChange)
#define ON_WM_SYSCOLORCHANGE() FX_WM(WM_SYSCOLORCHANGE, FxSig_v_v, void (CWnd::*)(), OnSysColorChange)
#define ON_WM_COPYDATA() FX_WM(WM_COPYDATA, FxSig_b_W_COPY, BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*), OnCopyData)
#define ON_WM_PARENTNOTIFY() FX_WM(WM_PARENTNOTIFY, FxSig_v_PARENT, void (CWnd::*)(UINT, LPARAM), OnParentNotify)
#define ON_WM_HELPINFO() FX_WM(WM_HELP, FxSig_b_HELP, BOOL (CWnd::*)(HELPINFO*), OnHelpInfo)
#define ON_WM_QUERYENDSESSION() FX_WM(WM_QUERYENDSESSION, FxSig_b_v, BOOL (CWnd::*)(), OnQueryEndSession)
#define ON_WM_ENDSESSION() FX_WM(WM_ENDSESSION, FxSig_v_b, void (CWnd::*)(BOOL), OnEndSession)
#define ON_WM_CTLCOLOR() FX_WM(WM_CTLCOLOR, FxSig_hbr_D_W_u, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_DRAWITEM() FX_WM(WM_DRAWITEM, FxSig_v_i_DIS, void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM() FX_WM(WM_MEASUREITEM, FxSig_v_i_MIS, void (CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_COMPAREITEM() FX_WM(WM_COMPAREITEM, FxSig_i_i_CIS, int (CWnd::*)(int, LPCOMPAREITEMSTRUCT), OnCompareItem)
#define ON_WM_DELETEITEM() FX_WM(WM_DELETEITEM, FxSig_v_i_DELIS, void (CWnd::*)(int, LPDELETEITEMSTRUCT), OnDeleteItem)
#define ON_WM_HSCROLL() FX_WM(WM_HSCROLL, FxSig_v_uu_SB, void (CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() FX_WM(WM_VSCROLL, FxSig_v_uu_SB, void (CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)

// reflected to the control (its own virtual or handler of that name)
#define ON_WM_CTLCOLOR_REFLECT() FX_WM(WM_REFLECT_BASE + WM_CTLCOLOR, FxSig_hbr_D_u, HBRUSH (CWnd::*)(CDC*, UINT), CtlColor)
#define ON_WM_DRAWITEM_REFLECT() FX_WM(WM_REFLECT_BASE + WM_DRAWITEM, FxSig_v_DIS, void (CWnd::*)(LPDRAWITEMSTRUCT), DrawItem)
#define ON_WM_MEASUREITEM_REFLECT() FX_WM(WM_REFLECT_BASE + WM_MEASUREITEM, FxSig_v_MIS, void (CWnd::*)(LPMEASUREITEMSTRUCT), MeasureItem)
#define ON_WM_COMPAREITEM_REFLECT() FX_WM(WM_REFLECT_BASE + WM_COMPAREITEM, FxSig_i_CIS, int (CWnd::*)(LPCOMPAREITEMSTRUCT), CompareItem)
#define ON_WM_DELETEITEM_REFLECT() FX_WM(WM_REFLECT_BASE + WM_DELETEITEM, FxSig_v_DELIS, void (CWnd::*)(LPDELETEITEMSTRUCT), DeleteItem)
#define ON_WM_HSCROLL_REFLECT() FX_WM(WM_REFLECT_BASE + WM_HSCROLL, FxSig_v_uu, void (CWnd::*)(UINT, UINT), HScroll)
#define ON_WM_VSCROLL_REFLECT() FX_WM(WM_REFLECT_BASE + WM_VSCROLL, FxSig_v_uu, void (CWnd::*)(UINT, UINT), VScroll)
