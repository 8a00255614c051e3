// Wrappers of the standard and common controls, image lists and menus.
//
// Each control class is a CWnd over the control's window; its members send the control's
// messages. A control object is either created (Create) or subclasses a control of a dialog
// template (DDX_Control, SubclassDlgItem). Owner-drawn controls get their WM_DRAWITEM,
// WM_MEASUREITEM, WM_COMPAREITEM and WM_DELETEITEM back from the parent as calls of the
// virtual DrawItem, MeasureItem, CompareItem and DeleteItem.
//
// Image lists and menus own their handle like the GDI wrappers (fx/Gdi.h): the handle is
// destroyed with the object unless detached; FromHandle gives temporary wrappers.
#pragma once
#include "fx/Wnd.h"
#include "fx/Collections.h"

// --------------------------------------------------------------------------------------------- image list

class CImageList : public CObject {
    // The handle starts null, so a default-constructed object is empty until one of the Create
    // overloads or Attach gives it an image list.
    DECLARE_DYNCREATE(CImageList)
public:
    HIMAGELIST m_hImageList = nullptr;

    CImageList() = default;
    ~CImageList() override;
    // Copying is deleted because the object destroys its handle: two objects holding the same
    // HIMAGELIST would both destroy it.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    operator HIMAGELIST() const { return m_hImageList; }
    // Hands the object to a static function as an ordinary pointer. A null test written on `this`
    // itself could be dropped by the compiler, which may assume `this` is non-null.
    HIMAGELIST GetSafeHandle() const { return FxSafeHandle(this); }
    static HIMAGELIST FxSafeHandle(const CImageList* p);
    static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
    BOOL Attach(HIMAGELIST hImageList);
    // Gives up ownership. The caller has to destroy the returned handle or attach it to another
    // object.
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // from a bitmap resource of the current resource module, crMask the transparent colour
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Create(CImageList* pImageList);   // a copy

    int GetImageCount() const;
    // Images added by growing the count have undefined content until Replace fills them, so set
    // them before drawing.
    BOOL SetImageCount(UINT uNewCount);
    // The result is the index of the first new image, or -1 on failure. A wide bitmap is cut into
    // images of the list's width: with 16-pixel images, a 64-pixel strip adds four. The list
    // copies the pixels, so the caller keeps both bitmaps.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    // Builds the mask from the pixels equal to crMask. Those pixels are turned black in the passed
    // bitmap as well, so don't reuse it expecting the original colours.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon);
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    // An index of -1 appends the icon instead of replacing an image. The return value is the
    // image's index, or -1 on failure, so it can't be tested as a BOOL.
    int Replace(int nImage, HICON hIcon);
    // Later images move down by one, which invalidates stored indices: after Remove(2), the former
    // image 3 is image 2. An index of -1 removes the whole content.
    BOOL Remove(int nImage);
    // With ILCF_MOVE the source image is copied over the destination and stays where it was;
    // ILCF_SWAP exchanges the two. Both indices refer to this same list.
    BOOL Copy(int iDst, int iSrc, UINT uFlags = ILCF_MOVE);
    // Creates a new icon that the caller owns and must release with DestroyIcon.
    HICON ExtractIcon(int nImage);
    // The bitmap handles returned in the IMAGEINFO still belong to the image list and must not be
    // deleted. rcImage locates the image inside them.
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;
    BOOL GetIconSize(int* cx, int* cy) const;
    // Returns the previous colour. CLR_NONE makes the images draw transparently through their
    // mask; another colour fills the masked area.
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;
    // Overlay numbers are one-based. The image is later drawn on top of another one by putting
    // INDEXTOOVERLAYMASK(nOverlay) into the draw style.
    BOOL SetOverlayImage(int nImage, int nOverlay);
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle);
    BOOL DrawIndirect(IMAGELISTDRAWPARAMS* pimldp);

    // dragging
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    // The remaining drag calls are static because the system keeps the current drag image outside
    // this object, one at a time. The order is BeginDrag, DragEnter, DragMove for the mouse moves,
    // DragLeave and then EndDrag, which releases the temporary drag image.
    static void PASCAL EndDrag();
    // The point is relative to the upper-left corner of the window given to DragEnter, including
    // its border and caption. A client point must first be shifted by the size of the non-client
    // area.
    static BOOL PASCAL DragMove(CPoint pt);
    // Locks updates of pWndLock and shows the drag image there, so pair it with DragLeave on the
    // same window.
    static BOOL PASCAL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL PASCAL DragLeave(CWnd* pWndLock);
    // Hides or shows the image without ending the lock. Hide it before repainting something under
    // the image and show it again afterwards, or the repaint leaves traces.
    static BOOL PASCAL DragShowNolock(BOOL bShow);
    BOOL SetDragCursorImage(int nDrag, CPoint ptHotSpot);

    // Sets the handle directly for a temporary wrapper. Such a wrapper doesn't own the handle, so
    // FxDetachTemp must clear it before the object is destroyed; otherwise the destructor would
    // take it for an owned one.
    void FxAttachTemp(HIMAGELIST h) { m_hImageList = h; }
    void FxDetachTemp() { m_hImageList = nullptr; }
};

// --------------------------------------------------------------------------------------------- menu

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    ~CMenu() override;
    // As with image lists, a copied menu object would lead to the same HMENU being destroyed
    // twice.
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    operator HMENU() const { return m_hMenu; }
    // Goes through a static function with the object as a parameter, as CImageList::GetSafeHandle
    // does.
    HMENU GetSafeHmenu() const { return FxSafeHmenu(this); }
    static HMENU FxSafeHmenu(const CMenu* p);
    static CMenu* PASCAL FromHandle(HMENU hMenu);
    // The object a menu is attached to (for owner-drawn items), or null.
    static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
    // The attached menu that holds an item with that command id, or null.
    static CMenu* PASCAL FindPermanentMenuOfItem(UINT nID);
    BOOL Attach(HMENU hMenu);
    // Needed when something else takes over the menu, for example when it becomes a window's menu
    // bar or a submenu. The system destroys it along with that window or parent menu, so this
    // object must let go of it first.
    HMENU Detach();
    // Destroying a menu also destroys its submenus. An object still attached to one of those
    // submenus would be left with a dead handle, so detach it beforehand.
    BOOL DestroyMenu();

    BOOL CreateMenu();
    // Creates an empty drop-down menu, the kind that TrackPopupMenu shows or that AppendMenu
    // inserts with MF_POPUP. CreateMenu makes a menu bar instead.
    BOOL CreatePopupMenu();
    // from the current resource module
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCWSTR lpszResourceName);
    // Takes a menu template already in memory, where the LoadMenu overloads look one up in the
    // resources.
    BOOL LoadMenuIndirect(const void* lpMenuTemplate);

    // The flags decide what the other arguments mean. With MF_POPUP, nIDNewItem is the HMENU of a
    // submenu, which then belongs to this menu. With MF_OWNERDRAW, lpszNewItem is a caller-defined
    // value that comes back as itemData in DrawItem and MeasureItem.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
    // nPosition is a command id unless nFlags contains MF_BYPOSITION, because MF_BYCOMMAND is zero
    // and so the default. The new item goes in front of the one found.
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
    // Replaces the item as a whole, so flags that are not passed again, such as a check mark, are
    // lost. If the item opened a submenu, that submenu is destroyed.
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
    // Takes out the item but leaves its submenu alive, so the caller must keep that handle to
    // reuse or destroy it. DeleteMenu destroys the submenu too.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // Returns the previous check state, or 0xFFFFFFFF when the item doesn't exist. Zero therefore
    // means that it was unchecked, not that the call failed.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    // Checks nIDItem with a bullet and clears the others between nIDFirst and nIDLast. The ids are
    // positions when nFlags contains MF_BYPOSITION.
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    // Returns the previous state, or -1 cast to UINT for an item that doesn't exist. MF_ENABLED is
    // zero, so zero is a valid result.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
    UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE);
    // The menu doesn't take ownership of the bitmaps. They have to outlive their use by the menu
    // and be deleted by the caller.
    BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked);
    // Failure is reported as -1, which is 0xFFFFFFFF in the unsigned result. Check for it before
    // using the count as a loop limit.
    UINT GetMenuItemCount() const;
    // An item that opens a submenu has no command id and yields 0xFFFFFFFF.
    UINT GetMenuItemID(int nPos) const;
    // For an item that opens a submenu, the low byte holds the flags and the high byte the
    // submenu's item count. Mask the result before testing flags. 0xFFFFFFFF means that the item
    // doesn't exist.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    // nMaxCount includes the terminating null, and longer text is cut to fit. The CString overload
    // needs no buffer size from the caller.
    int GetMenuString(UINT nIDItem, LPWSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFOW lpMenuItemInfo, BOOL fByPos = FALSE);
    BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFOW lpMenuItemInfo, BOOL fByPos = FALSE);
    // The submenu remains the property of this menu and disappears with it, so the result must not
    // be destroyed separately.
    CMenu* GetSubMenu(int nPos) const;
    // Shows the menu as a popup; with TPM_RETURNCMD the chosen command is returned instead of
    // sent to pWnd.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // owner-drawn items
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Fill in itemWidth and itemHeight here. The system asks for the size before the item is first
    // shown and doesn't ask again at each drawing.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    void FxAttachTemp(HMENU h) { m_hMenu = h; }
    void FxDetachTemp() { m_hMenu = nullptr; }

protected:
    // attaches a menu made for this object, destroying it when it cannot be attached
    BOOL AttachNew(HMENU hMenu);
};

// --------------------------------------------------------------------------------------------- simple controls

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // SB_CTL tells the API that m_hWnd is itself the scroll bar. SB_HORZ or SB_VERT would address
    // a bar in the frame of a window.
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    // Returns the previous position. A position outside the range is limited to it, so set the
    // range before the position.
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw); }
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    // SIF_ALL includes SIF_TRACKPOS, the thumb's live position during a drag. That value is a full
    // 32 bits, while the position sent with a WM_HSCROLL or WM_VSCROLL message has 16.
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
};

// A push button, check box, radio button or group box, depending on the BS_ style passed at
// creation. Most members are a single message; DrawItem comes into play for BS_OWNERDRAW.
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // A set of BST_ bits combining check state, highlight and focus. Mask the result instead of
    // comparing it whole; GetCheck returns just the check state.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    // Takes BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE (0, 1, 2). The last one needs a
    // three-state style. Setting the check from code sends no BN_CLICKED to the parent.
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, nCheck); }
    // The BS_ styles lie in the low 16 bits of the window style. The mask removes the general WS_
    // bits above them.
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
    // Returns the icon shown before, or null. The button doesn't destroy icons, so the caller
    // remains responsible for the old and the new one.
    HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon))); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
    HBITMAP SetBitmap(HBITMAP hBitmap) { return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap))); }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
    // Simulates a mouse press and release, so the parent receives BN_CLICKED as for a real click.
    // The handler runs before this call returns.
    void Click() { SendMessage(BM_CLICK); }

    // An owner-drawn button (BS_OWNERDRAW) draws itself here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A label, icon, bitmap or frame, chosen by the SS_ style. An image can be shown only under the
// matching style, SS_ICON or SS_BITMAP.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    // The default id 0xFFFF is the 16-bit form of -1, the usual id of labels that no code looks
    // up. Pass a distinct id if the control must be found or must send notifications.
    BOOL Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon))); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    // Returns the previous bitmap handle. The control doesn't delete the bitmap it was given, so
    // the caller must keep it alive while shown and delete it afterwards.
    HBITMAP SetBitmap(HBITMAP hBitmap) { return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap))); }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }

    // An owner-drawn static (SS_OWNERDRAW) draws itself here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A single-line or multi-line text field. Character positions count from 0 across the whole text,
// line breaks included, and the line functions translate between positions and lines.
class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
    // This is the formatting rectangle in which the text is laid out, not the window rectangle.
    // Setting it has an effect in multi-line edits.
    void GetRect(LPRECT lpRect) const { SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
    void SetRect(LPCRECT lpRect) { SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
    // Packs the start into the low word and the end, one past the last selected character, into
    // the high word. Selecting characters 2 to 4 gives 0x00050002. Positions above 65535 don't fit
    // in this form.
    DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
    void GetSel(int& nStartChar, int& nEndChar) const;
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    // The range 0 to -1 selects the whole text, and a start of -1 removes the selection. The caret
    // is scrolled into view unless bNoScroll is set.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    // Without a selection the text is inserted at the caret. By default the change can't be undone
    // by the user; pass TRUE to allow it.
    void ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo = FALSE) { SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText)); }
    // Use the returned count to find the end of the text, because EM_GETLINE itself writes no
    // terminating null.
    int GetLine(int nIndex, LPWSTR lpszBuffer, int nMaxLength) const;
    // Zero stands for the control's largest limit, not for an empty field. The limit applies to
    // user input: text already present or set by code may be longer.
    void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, nChars); }
    void SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    // With -1 the result is the line holding the caret, or the line where the selection starts if
    // there is one.
    int LineFromChar(int nIndex = -1) const { return static_cast<int>(SendMessage(EM_LINEFROMCHAR, nIndex)); }
    // Gives the position of the line's first character, with -1 meaning the caret's line. The
    // result is -1 when there are fewer lines than asked for.
    int LineIndex(int nLine = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, nLine)); }
    int LineLength(int nLine = -1) const { return static_cast<int>(SendMessage(EM_LINELENGTH, nLine)); }
    // The message takes the horizontal amount first, so the arguments are swapped here. The
    // amounts are relative, and negative values scroll back.
    void LineScroll(int nLines, int nChars = 0) { SendMessage(EM_LINESCROLL, nChars, nLines); }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    void ScrollCaret() { SendMessage(EM_SCROLLCARET); }
    // Zero turns masking off and shows the text. The control doesn't repaint by itself, so
    // invalidate it after the change.
    void SetPasswordChar(WCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, ch); }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    // Both margins are set together, in pixels, the left in the low word and the right in the high
    // word. GetMargins returns the same layout: margins of 4 and 6 come back as 0x00060004.
    void SetMargins(UINT nLeft, UINT nRight) { SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight)); }
    DWORD GetMargins() const { return static_cast<DWORD>(SendMessage(EM_GETMARGINS)); }
    // The FALSE makes the hint disappear as soon as the field gets the focus, not at the first
    // typed character. It works for single-line edits.
    BOOL SetCueBanner(LPCWSTR lpszText) { return static_cast<BOOL>(SendMessage(EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(lpszText))); }
    // Takes a client point and returns two numbers: the character index in the low word and the
    // line in the high word. Split them with LOWORD and HIWORD.
    int CharFromPos(CPoint pt) const { return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y))); }
    // The reply packs client coordinates as two 16-bit values, x low and y high. They can be
    // negative for a character scrolled out to the left or above.
    CPoint PosFromChar(UINT nChar) const { return CPoint(static_cast<LPARAM>(SendMessage(EM_POSFROMCHAR, nChar))); }
};

// An edit or static field with a drop-down list. Item indices start at 0, and calls returning an
// index or a count report failure with negative values, CB_ERR (-1) or CB_ERRSPACE (-2).
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // Passing -1 clears the selection and returns CB_ERR although nothing went wrong. Selecting
    // from code sends no CBN_SELCHANGE, so the caller must run any dependent update itself.
    int SetCurSel(int nSelect) { return static_cast<int>(SendMessage(CB_SETCURSEL, nSelect)); }
    // In a sorted combo box the item lands at its sorted place. Use the returned index, not the
    // old count, for a following SetItemData.
    int AddString(LPCWSTR lpszString) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString))); }
    // Ignores CBS_SORT and inserts exactly at nIndex. An index of -1 appends.
    int InsertString(int nIndex, LPCWSTR lpszString) { return static_cast<int>(SendMessage(CB_INSERTSTRING, nIndex, reinterpret_cast<LPARAM>(lpszString))); }
    int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    // The buffer must hold GetLBTextLen(nIndex) + 1 characters; the message has no size argument
    // to limit the copy. The CString overload avoids that calculation.
    int GetLBText(int nIndex, LPWSTR lpszText) const { return static_cast<int>(SendMessage(CB_GETLBTEXT, nIndex, reinterpret_cast<LPARAM>(lpszText))); }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, nIndex)); }
    // Matches items that begin with the text, ignoring case. The search starts after nStartAfter
    // and wraps around to the top; -1 searches from the first item. FindStringExact requires the
    // whole text to match.
    int FindString(int nStartAfter, LPCWSTR lpszString) const { return static_cast<int>(SendMessage(CB_FINDSTRING, nStartAfter, reinterpret_cast<LPARAM>(lpszString))); }
    int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const { return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, nIndexStart, reinterpret_cast<LPARAM>(lpszFind))); }
    int SelectString(int nStartAfter, LPCWSTR lpszString) { return static_cast<int>(SendMessage(CB_SELECTSTRING, nStartAfter, reinterpret_cast<LPARAM>(lpszString))); }
    // Failure yields CB_ERR, that is -1, which can't be told apart from a stored -1. The control
    // doesn't free what a stored pointer refers to.
    DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, nIndex)); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) { return static_cast<int>(SendMessage(CB_SETITEMDATA, nIndex, static_cast<LPARAM>(dwItemData))); }
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
    int GetItemHeight(int nIndex) const { return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, nIndex)); }
    // An index of -1 sets the height of the selection field instead of the list items. Without
    // CBS_OWNERDRAWVARIABLE, use index 0 for the items' common height.
    int SetItemHeight(int nIndex, UINT cyItemHeight) { return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, nIndex, cyItemHeight)); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
    // Sets a minimum width: the list is still at least as wide as the control. A larger value
    // makes room for long items.
    int SetDroppedWidth(UINT nWidth) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth)); }
    int GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    // Packs both positions into one argument. SetEditSel(0, -1) becomes 0xFFFF0000 and selects
    // everything; a start of -1 removes the selection.
    BOOL SetEditSel(int nStartChar, int nEndChar) { return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar))); }
    BOOL LimitText(int nMaxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, nMaxChars)); }
    int SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(CB_SETTOPINDEX, nIndex)); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(CB_GETTOPINDEX)); }
    BOOL GetComboBoxInfo(PCOMBOBOXINFO pcbi) const { return ::GetComboBoxInfo(m_hWnd, pcbi); }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    // Called for sorted owner-drawn boxes that don't keep strings, to find an item's place. Return
    // -1, 0 or 1 as item 1 sorts before, equal to or after item 2.
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    // The place to free memory referred to by the item data, since it is called as an owner-drawn
    // item is removed.
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A list with single or multiple selection. GetCurSel and SetCurSel are meant for single
// selection; SetSel, GetSelCount and GetSelItems work with the multiple-selection styles and
// return LB_ERR otherwise.
class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // As in the combo box, -1 clears the selection and returns LB_ERR without that being a
    // failure.
    int SetCurSel(int nSelect) { return static_cast<int>(SendMessage(LB_SETCURSEL, nSelect)); }
    int GetSel(int nIndex) const { return static_cast<int>(SendMessage(LB_GETSEL, nIndex)); }
    // The message takes the flag first and the index second. An index of -1 selects or clears all
    // items.
    int SetSel(int nIndex, BOOL bSelect = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, bSelect, nIndex)); }
    int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
    // Fills rgIndex with at most nMaxItems indices and returns how many were written. Size the
    // array with GetSelCount. When deleting these items, go from the highest index down, because a
    // deletion shifts the later ones.
    int GetSelItems(int nMaxItems, LPINT rgIndex) const { return static_cast<int>(SendMessage(LB_GETSELITEMS, nMaxItems, reinterpret_cast<LPARAM>(rgIndex))); }
    int AddString(LPCWSTR lpszItem) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem))); }
    int InsertString(int nIndex, LPCWSTR lpszItem) { return static_cast<int>(SendMessage(LB_INSERTSTRING, nIndex, reinterpret_cast<LPARAM>(lpszItem))); }
    int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    // The buffer needs GetTextLen(nIndex) + 1 characters, since the message can't check its size.
    int GetText(int nIndex, LPWSTR lpszBuffer) const { return static_cast<int>(SendMessage(LB_GETTEXT, nIndex, reinterpret_cast<LPARAM>(lpszBuffer))); }
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, nIndex)); }
    int FindString(int nStartAfter, LPCWSTR lpszItem) const { return static_cast<int>(SendMessage(LB_FINDSTRING, nStartAfter, reinterpret_cast<LPARAM>(lpszItem))); }
    int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const { return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, nIndexStart, reinterpret_cast<LPARAM>(lpszFind))); }
    int SelectString(int nStartAfter, LPCWSTR lpszItem) { return static_cast<int>(SendMessage(LB_SELECTSTRING, nStartAfter, reinterpret_cast<LPARAM>(lpszItem))); }
    DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, nIndex)); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) { return static_cast<int>(SendMessage(LB_SETITEMDATA, nIndex, static_cast<LPARAM>(dwItemData))); }
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
    int GetItemRect(int nIndex, LPRECT lpRect) const { return static_cast<int>(SendMessage(LB_GETITEMRECT, nIndex, reinterpret_cast<LPARAM>(lpRect))); }
    int GetItemHeight(int nIndex) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, nIndex)); }
    // The height travels in the low word. Under a fixed-height style, the index has to be 0 and
    // the height applies to the whole list.
    int SetItemHeight(int nIndex, UINT cyItemHeight) { return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, nIndex, MAKELONG(cyItemHeight, 0))); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, nIndex)); }
    int GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
    // bScroll doesn't turn scrolling on or off: with TRUE it is enough that the item becomes
    // partly visible, with FALSE it is scrolled until fully visible.
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) { return static_cast<int>(SendMessage(LB_SETCARETINDEX, nIndex, MAKELONG(bScroll, 0))); }
    // The list box doesn't measure its strings, so the caller supplies the widest text in pixels.
    // A horizontal bar also requires WS_HSCROLL.
    void SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, cxExtent); }
    // the item under a client point; bOutside set when the point lies beyond the last item
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// --------------------------------------------------------------------------------------------- common controls

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
    // Returns the previous step, the distance moved by an arrow key. SetPageSize does the same for
    // Page Up, Page Down and clicks on the channel.
    int SetLineSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize)); }
    int GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
    int SetPageSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    void GetRange(int& nMin, int& nMax) const { nMin = GetRangeMin(); nMax = GetRangeMax(); }
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMIN, bRedraw, nMin); }
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMAX, bRedraw, nMax); }
    // The first message suppresses the redraw, so the slider is painted at most once, with both
    // limits in place.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE) { SetRangeMin(nMin, FALSE); SetRangeMax(nMax, bRedraw); }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
    // Has an effect under TBS_AUTOTICKS: a frequency of 10 over a range of 0 to 100 puts a mark at
    // every tenth position. Without that style, place marks with SetTic.
    void SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, nFreq); }
    BOOL SetTic(int nTic) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, nTic)); }
    void ClearTics(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARTICS, bRedraw); }
    int GetNumTics() const { return static_cast<int>(SendMessage(TBM_GETNUMTICS)); }
    void GetThumbRect(LPRECT lprc) const { SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(lprc)); }
    void GetChannelRect(LPRECT lprc) const { SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(lprc)); }
    // Marks a range on a slider that has TBS_ENABLESELRANGE. Both ends are packed as 16-bit
    // values, and the FALSE leaves the repaint to the caller.
    void SetSelection(int nMin, int nMax) { SendMessage(TBM_SETSEL, FALSE, MAKELONG(nMin, nMax)); }
    void ClearSel(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARSEL, bRedraw); }
    CWnd* SetBuddy(CWnd* pWndBuddy, BOOL fLocation = TRUE);
    void SetToolTips(CWnd* pWndTip) { SendMessage(TBM_SETTOOLTIPS, reinterpret_cast<WPARAM>(pWndTip->GetSafeHwnd())); }
    int SetTipSide(int nLocation) { return static_cast<int>(SendMessage(TBM_SETTIPSIDE, nLocation)); }
};

// A pair of arrows, usually tied to a buddy window whose text shows the number. The functions
// ending in 32 carry full integers; the others pack 16-bit values.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL SetAccel(int nAccel, UDACCEL* pAccel) { return static_cast<BOOL>(SendMessage(UDM_SETACCEL, nAccel, reinterpret_cast<LPARAM>(pAccel))); }
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const { return static_cast<UINT>(SendMessage(UDM_GETACCEL, nAccel, reinterpret_cast<LPARAM>(pAccel))); }
    // Accepts 10 or 16 and returns the previous base, or zero if the value is rejected. Base 16
    // shows the buddy's number in hexadecimal.
    int SetBase(int nBase) { return static_cast<int>(SendMessage(UDM_SETBASE, nBase)); }
    UINT GetBase() const { return static_cast<UINT>(SendMessage(UDM_GETBASE)); }
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    // the position in the low word, 16 bits (the high word is non-zero on error)
    int SetPos(int nPos) { return static_cast<short>(LOWORD(SendMessage(UDM_SETPOS, 0, MAKELONG(static_cast<short>(nPos), 0)))); }
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
    int SetPos32(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
    // The error flag is set to non-zero when the position couldn't be read, for example because
    // the buddy's text is not a valid number.
    int GetPos32(LPBOOL lpbError = nullptr) const { return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError))); }
    // The upper limit goes into the low word, so the arguments are swapped when packed:
    // SetRange(0, 100) sends 0x00000064. SetRange32 passes lower and upper in their natural order.
    void SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELONG(nUpper, nLower)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, nLower, nUpper); }
    // Returned as packed by the message: the upper limit in the low word, the lower one in the
    // high word.
    DWORD GetRange() const { return static_cast<DWORD>(SendMessage(UDM_GETRANGE)); }
    void GetRange(int& lower, int& upper) const;
    void GetRange32(int& lower, int& upper) const { SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper)); }
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, nLower, nUpper); }
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, nPos)); }
    // Moves by a relative amount and returns the position before the move, as SetPos and StepIt
    // do.
    int OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, nPos)); }
    int SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, nStep)); }
    // Advances by the SetStep amount, 10 unless changed. Passing the upper limit wraps around to
    // the start instead of stopping there.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
    COLORREF SetBarColor(COLORREF clrBar) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, clrBar)); }
    COLORREF SetBkColor(COLORREF clrNew) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, clrNew)); }
    // Runs an endless animation for work of unknown length. The bar needs the PBS_MARQUEE style,
    // and nInterval is the time between updates in milliseconds.
    BOOL SetMarquee(BOOL fMarqueeMode, int nInterval) { return static_cast<BOOL>(SendMessage(PBM_SETMARQUEE, fMarqueeMode, nInterval)); }
};

class CAnimateCtrl : public CWnd {
    DECLARE_DYNAMIC(CAnimateCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // an AVI resource of the current resource module, or a file
    BOOL Open(LPCWSTR lpszFileName);
    BOOL Open(UINT nID);
    // Frame numbers are packed into 16 bits and start at 0. An nTo of -1 means the last frame, and
    // an nRep of -1 repeats until Stop.
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep) { return static_cast<BOOL>(SendMessage(ACM_PLAY, nRep, MAKELPARAM(nFrom, nTo))); }
    BOOL Stop() { return static_cast<BOOL>(SendMessage(ACM_STOP)); }
    // Opening with no clip name makes the control close the current clip.
    BOOL Close() { return static_cast<BOOL>(SendMessage(ACM_OPENW)); }
    // Playing from a frame to the same frame once displays just that frame.
    BOOL Seek(UINT nTo) { return Play(nTo, nTo, 1); }
    BOOL IsPlaying() const { return static_cast<BOOL>(SendMessage(ACM_ISPLAYING)); }
};

// Shows short texts for registered tools. A tool is identified by the pair of window and id, so
// later calls such as DelTool and UpdateTipText must pass the same pair as AddTool did.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // A tool: the whole window pWnd (id 0), or the rectangle lpRectTool of pWnd with the id
    // nIDTool. LPSTR_TEXTCALLBACKW asks the parent for the text when it is shown. The caller
    // relays the mouse messages (RelayEvent).
    BOOL AddTool(CWnd* pWnd, LPCWSTR lpszText = LPSTR_TEXTCALLBACKW, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
    void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
    // Besides limiting the width, this enables several lines, so line breaks in the text take
    // effect. A width of -1 removes the limit; the result is the previous value.
    int SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
    // Sets all three delays in their default proportions: 500 gives an initial delay of 500 ms, a
    // display time of 5000 ms and a reshow delay of 100 ms.
    void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, nDelay); }
    // Despite its name, dwDuration selects the delay to set (TTDT_INITIAL, TTDT_AUTOPOP or
    // TTDT_RESHOW); iTime is the time in milliseconds.
    void SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, iTime); }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    void Pop() { SendMessage(TTM_POP); }
    void Update() { SendMessage(TTM_UPDATE); }
    // The tooltip messages take the colour as the first argument, unlike the progress, list and
    // tree messages, which take it as the second.
    void SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, clr); }
    void SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, clr); }

protected:
    static void FillInToolInfo(TTTOOLINFOW& ti, CWnd* pWnd, UINT_PTR nIDTool);
};

// A list view with icon, list and report views. Items are addressed by row index and sub-item,
// where sub-item 0 is the item itself. Inserting, deleting and sorting change the indices, so use
// the item data as a lasting identity.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // columns
    int InsertColumn(int nCol, const LVCOLUMNW* pColumn);
    int InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, nCol)); }
    BOOL GetColumn(int nCol, LVCOLUMNW* pColumn) const { return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNW, nCol, reinterpret_cast<LPARAM>(pColumn))); }
    BOOL SetColumn(int nCol, const LVCOLUMNW* pColumn) { return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNW, nCol, reinterpret_cast<LPARAM>(pColumn))); }
    int GetColumnWidth(int nCol) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, nCol)); }
    // The width also accepts LVSCW_AUTOSIZE (-1) to fit the items and LVSCW_AUTOSIZE_USEHEADER
    // (-2) to fit the header text as well.
    BOOL SetColumnWidth(int nCol, int cx) { return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, nCol, MAKELPARAM(cx, 0))); }
    CWnd* GetHeaderCtrl() const;

    // items
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    // In an ordinary list this just reserves memory for later insertions. With LVS_OWNERDATA it
    // sets the real number of rows, whose content the parent supplies on request.
    BOOL SetItemCount(int nItems) { return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, nItems)); }
    BOOL SetItemCountEx(int iCount, DWORD dwFlags = LVSICF_NOINVALIDATEALL) { return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, iCount, dwFlags)); }
    // Inserts a row, so iSubItem must be 0; fill the other columns afterwards. In a sorted list
    // the returned index can differ from the requested one.
    int InsertItem(const LVITEMW* pItem) { return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(pItem))); }
    int InsertItem(int nItem, LPCWSTR lpszItem);
    int InsertItem(int nItem, LPCWSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCWSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, nItem)); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    // The caller sets mask, iItem and iSubItem first, and for text also a buffer and its size.
    // Read the text through pszText afterwards, because the control may point it at another
    // buffer.
    BOOL GetItem(LVITEMW* pItem) const { return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem))); }
    BOOL SetItem(const LVITEMW* pItem) { return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pItem))); }
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCWSTR lpszItem, int nImage, UINT nState, UINT nStateMask, LPARAM lParam);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPWSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCWSTR lpszText);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    UINT GetItemState(int nItem, UINT nMask) const { return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, nItem, nMask)); }
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    BOOL SetItemState(int nItem, const LVITEMW* pItem) { return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, nItem, reinterpret_cast<LPARAM>(pItem))); }
    // Finds the next item having the LVNI_ properties, leaving out nItem itself. Start with -1 to
    // include the first row; -1 as the result means that there is none.
    int GetNextItem(int nItem, int nFlags) const { return static_cast<int>(SendMessage(LVM_GETNEXTITEM, nItem, MAKELPARAM(nFlags, 0))); }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    // walking the selection: pos is the item index + 1, null at the end
    POSITION GetFirstSelectedItemPosition() const;
    // Because a null position means the end, row 0 is represented as 1: selected rows 0 and 4
    // correspond to positions 1 and 5. A position is just an index, so deleting rows during the
    // walk shifts what it refers to.
    int GetNextSelectedItem(POSITION& pos) const;
    int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
    int SetSelectionMark(int iIndex) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, iIndex)); }
    int GetHotItem() const { return static_cast<int>(SendMessage(LVM_GETHOTITEM)); }
    int SetHotItem(int iIndex) { return static_cast<int>(SendMessage(LVM_SETHOTITEM, iIndex)); }
    int FindItem(LVFINDINFOW* pFindInfo, int nStart = -1) const { return static_cast<int>(SendMessage(LVM_FINDITEMW, nStart, reinterpret_cast<LPARAM>(pFindInfo))); }

    // geometry and hit testing
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const { return static_cast<BOOL>(SendMessage(LVM_GETITEMPOSITION, nItem, reinterpret_cast<LPARAM>(lpPoint))); }
    // Uses the message with 32-bit coordinates, which takes a pointer. Passing the address of the
    // local pt is sound because SendMessage returns after the control has handled it.
    BOOL SetItemPosition(int nItem, POINT pt) { return static_cast<BOOL>(SendMessage(LVM_SETITEMPOSITION32, nItem, reinterpret_cast<LPARAM>(&pt))); }
    // Set pt in client coordinates before the call. The control adds flags and the item index, and
    // returns that index or -1.
    int HitTest(LVHITTESTINFO* pHitTestInfo) const { return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo))); }
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* pInfo) { return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo))); }
    BOOL EnsureVisible(int nItem, BOOL bPartialOK) { return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, nItem, MAKELPARAM(bPartialOK, 0))); }
    BOOL Scroll(CSize size) { return static_cast<BOOL>(SendMessage(LVM_SCROLL, size.cx, size.cy)); }
    // Marks the rows for repainting without drawing at once; UpdateWindow forces the paint.
    BOOL RedrawItems(int nFirst, int nLast) { return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, nFirst, nLast)); }
    BOOL Update(int nItem) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, nItem)); }
    BOOL Arrange(UINT nCode) { return static_cast<BOOL>(SendMessage(LVM_ARRANGE, nCode)); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
    BOOL GetOrigin(LPPOINT lpPoint) const { return static_cast<BOOL>(SendMessage(LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(lpPoint))); }
    BOOL GetViewRect(LPRECT lpRect) const { return static_cast<BOOL>(SendMessage(LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(lpRect))); }
    // Measures the bare text. A column needs some extra pixels for padding, or the text is cut
    // off.
    int GetStringWidth(LPCWSTR lpsz) const { return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(lpsz))); }
    CSize SetIconSpacing(int cx, int cy);
    CSize ApproximateViewRect(CSize sz = CSize(-1, -1), int iCount = -1) const;

    // look
    CImageList* GetImageList(int nImageList) const;
    // Unless the list has LVS_SHAREIMAGELISTS, it destroys its assigned image lists when it is
    // destroyed itself. A CImageList that keeps owning the handle therefore needs that style, or
    // must be detached.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    // No mask is sent, so dwNewStyle replaces the whole set and omitted styles are switched off.
    // To add one, combine it with GetExtendedStyle() first. Returns the previous set.
    DWORD SetExtendedStyle(DWORD dwNewStyle) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle)); }
    DWORD GetView() const { return static_cast<DWORD>(SendMessage(LVM_GETVIEW)); }
    // Returns 1 on success and -1 on failure, so testing the result for non-zero doesn't tell them
    // apart.
    int SetView(int iView) { return static_cast<int>(SendMessage(LVM_SETVIEW, iView)); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
    BOOL SetBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, cr)); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
    BOOL SetTextColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, cr)); }
    COLORREF GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
    BOOL SetTextBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, cr)); }
    CToolTipCtrl* GetToolTips() const;

    // editing and sorting
    CEdit* EditLabel(int nItem);
    // The edit control exists just while a label is being edited; don't keep the pointer beyond
    // that.
    CEdit* GetEditControl() const;
    // pfnCompare(lParam1, lParam2, dwData) over the items' data; an exception in it ends the
    // sort (never leaves through the control)
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
    // the same over the item indices
    BOOL SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);

    // an owner-drawn report list (LVS_OWNERDRAWFIXED) draws its items here
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A tree of items named by HTREEITEM handles, which remain valid until the item is deleted,
// whatever is inserted or sorted around it. Navigation goes through GetNextItem and selection
// through Select, with codes choosing the relation or the kind of selection.
class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    HTREEITEM InsertItem(LPTVINSERTSTRUCTW lpInsertStruct);
    HTREEITEM InsertItem(UINT nMask, LPCWSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    // The defaults append a top-level item. Keep the returned handle to insert children under it;
    // null means failure.
    HTREEITEM InsertItem(LPCWSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCWSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    // Deletes the item's whole subtree too, so handles to its descendants become invalid. The
    // parent gets TVN_DELETEITEM for the removed items, where their data can be freed.
    BOOL DeleteItem(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem))); }
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    // Counts the items that fit fully into the window, not those present, so it can exceed
    // GetCount.
    UINT GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }

    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    // Gives the first top-level item; a tree may have several, reached with GetNextSiblingItem.
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    // Visible here means that no parent is collapsed; the item may still lie outside the window.
    // The starting item must be visible as well.
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    BOOL ItemHasChildren(HTREEITEM hItem) const;

    BOOL Select(HTREEITEM hItem, UINT nCode) { return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(hItem))); }
    BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
    // Highlights a drop target without changing the real selection. Call it with null when the
    // drag ends to remove the highlight.
    BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }
    // nCode is a TVE_ action. TVE_COLLAPSE with TVE_COLLAPSERESET also deletes the children, which
    // makes their handles invalid.
    BOOL Expand(HTREEITEM hItem, UINT nCode) { return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem))); }
    // Expands parents and scrolls as needed. Zero doesn't signal an error: it is also returned
    // when parents had to be expanded.
    BOOL EnsureVisible(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem))); }

    BOOL GetItem(TVITEMW* pItem) const { return static_cast<BOOL>(SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem))); }
    BOOL SetItem(TVITEMW* pItem) { return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pItem))); }
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCWSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    // Changes just the bits in nStateMask: to clear bold, pass 0 as the state and TVIS_BOLD as the
    // mask.
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    // The rectangle is in client coordinates. The call fails for an item hidden below a collapsed
    // parent, leaving no usable rectangle.
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;

    CImageList* GetImageList(int nImageList) const;
    // Unlike the list view, a tree doesn't destroy its image lists. The caller must keep the list
    // alive while the tree uses it and destroy it afterwards.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    UINT GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
    void SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }
    SHORT GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
    // Sets the height of all items and returns the previous one; -1 restores the default. Odd
    // heights are rounded down to even ones unless the tree has TVS_NONEVENHEIGHT.
    SHORT SetItemHeight(SHORT cyHeight) { return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, cyHeight)); }
    COLORREF SetBkColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, clr)); }
    COLORREF SetTextColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, clr)); }
    // Draws the insertion line after the item, or before it with fAfter FALSE. A null item removes
    // the line.
    BOOL SetInsertMark(HTREEITEM hItem, BOOL fAfter = TRUE) { return static_cast<BOOL>(SendMessage(TVM_SETINSERTMARK, fAfter, reinterpret_cast<LPARAM>(hItem))); }
    CEdit* EditLabel(HTREEITEM hItem);
    CEdit* GetEditControl() const;
    // Sorts the direct children of hItem by text and leaves deeper levels as they are. To sort a
    // whole tree, call it for each parent.
    BOOL SortChildren(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem))); }
    // pfnCompare(lParam1, lParam2, lParamSort) over the items' data; guarded like CListCtrl's
    BOOL SortChildrenCB(LPTVSORTCB pSort);
};
