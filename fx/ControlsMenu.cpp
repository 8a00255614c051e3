// Menus and image lists.
#include "fx/Controls.h"
#include "fx/MenuSelect.h"
#include "fx/Resource.h"
#include "fx/WndThreadState.h"
#include <mutex>
#include <unordered_map>

// Wraps menu and image-list handles in objects that own them: destroying the object destroys the
// handle unless Detach released it first. Attached menus are also entered in a process-wide map
// under a mutex, through which a handle leads back to its object. Newly made handles pass through
// AttachNew for menus and Attach for image lists, and the two differ: a menu object refuses a
// second handle, whereas an image list replaces the one it holds. The remaining methods largely
// forward to the system call on the stored handle.
IMPLEMENT_DYNCREATE(CMenu, CObject)
IMPLEMENT_DYNCREATE(CImageList, CObject)

// --------------------------------------------------------------------------------------------- CMenu

namespace {

// Attached menus, for owner-drawn items: the owner window finds the object of a menu handle.
// never destroyed: menu objects with static lifetime may use them at exit
std::mutex& MenuMapLock()
{
    static std::mutex* s_lock = new std::mutex;
    return *s_lock;
}

// Take MenuMapLock before touching the map. The mutex is not recursive, so code that holds it must
// not call a CMenu method that locks as well.
std::unordered_map<HMENU, CMenu*>& MenuMap()
{
    static auto* s_map = new std::unordered_map<HMENU, CMenu*>;
    return *s_map;
}

// Search record for FindPopupOfMenu: menu goes in, and window comes out or stays null when no
// match is found.
struct PopupOfMenu {
    HMENU menu;
    HWND window;
};

// Window enumeration callback: TRUE goes on to the next window, FALSE stops with the match stored.
BOOL CALLBACK FindPopupOfMenu(HWND hWnd, LPARAM lParam)
{
    auto* find = reinterpret_cast<PopupOfMenu*>(lParam);
    WCHAR name[16] = {};
    ::GetClassNameW(hWnd, name, 16);
    // "#32768" is the system's window class for pop-up menus. A longer class name is cut to 15
    // characters and still cannot match.
    if (lstrcmpW(name, u"#32768") != 0 || !::IsWindowVisible(hWnd)) return TRUE;
    // Several pop-ups can be open at once, a submenu beside its parent, so the window is asked
    // which menu it shows.
    if (reinterpret_cast<HMENU>(::SendMessageW(hWnd, MN_GETHMENU, 0, 0)) != find->menu) return TRUE;
    find->window = hWnd;
    return FALSE;
}

}  // namespace

// Takes the parameters of WM_MENUSELECT and removes the highlight from a disabled item in an open
// pop-up. Returns TRUE when an item was changed.
BOOL FxUnhighlightDisabledMenuItem(WPARAM wParam, LPARAM lParam)
{
    const UINT flags = HIWORD(wParam);
    HMENU menu = reinterpret_cast<HMENU>(lParam);
    // a closing menu (flags 0xFFFF) or an enabled item: nothing to do
    if (!menu || flags == 0xFFFF || !(flags & (MF_GRAYED | MF_DISABLED))) return FALSE;
    // only an open pop-up's items: a menu bar highlights its titles in its own way
    PopupOfMenu find{menu, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindPopupOfMenu, reinterpret_cast<LPARAM>(&find));
    if (!find.window) return FALSE;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_STATE;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item)) continue;
        // Looks for the highlighted item by its state, so the loop needs no item position from the
        // message. Both bits must be present; the first match ends the search.
        if (!(item.fState & MFS_HILITE) || !(item.fState & MFS_DISABLED)) continue;
        // Clears one bit of the state just read, so checked, default and disabled marks survive
        // the write back.
        item.fState &= ~MFS_HILITE;
        ::SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
        ::RedrawWindow(find.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return TRUE;
    }
    return FALSE;
}

CMenu::~CMenu()
{
    DestroyMenu();
}

HMENU CMenu::FxSafeHmenu(const CMenu* p)
{
    return p ? p->m_hMenu : nullptr;
}

// An attached object is preferred, so callers get back the very object that owns the menu. Other
// handles go to FxTempWrapper.
CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    if (CMenu* p = FromHandlePermanent(hMenu)) return p;
    return FxTempWrapper<CMenu>(hMenu);
}

// Finds attached objects and creates none. The lock covers the lookup, not the life of the object
// returned.
CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu)
{
    if (!hMenu) return nullptr;
    std::lock_guard<std::mutex> guard(MenuMapLock());
    auto it = MenuMap().find(hMenu);
    return it == MenuMap().end() ? nullptr : it->second;
}

// Finds an attached menu containing the command; the by-command search also looks into submenus.
// If several menus contain nID, which one comes back is not fixed, because the map has no order.
CMenu* PASCAL CMenu::FindPermanentMenuOfItem(UINT nID)
{
    std::lock_guard<std::mutex> guard(MenuMapLock());
    for (auto& kv : MenuMap()) {
        if (::GetMenuState(kv.first, nID, MF_BYCOMMAND) != static_cast<UINT>(-1)) return kv.second;
    }
    return nullptr;
}

// Takes ownership on success. Fails for a null handle, when this object already holds a menu, or
// when another object has the handle; ownership then stays with the caller.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (!hMenu || m_hMenu) return FALSE;
    {
        std::lock_guard<std::mutex> guard(MenuMapLock());
        // emplace does not overwrite, so a handle maps to one object. m_hMenu is set after this
        // succeeds, so a refused object stays empty.
        if (!MenuMap().emplace(hMenu, this).second) return FALSE;
    }
    m_hMenu = hMenu;
    return TRUE;
}

// Gives the handle to the caller, who must destroy it or hand it on. An empty object returns null.
HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    if (hMenu) {
        std::lock_guard<std::mutex> guard(MenuMapLock());
        auto it = MenuMap().find(hMenu);
        // Removes the entry if it is this object's own; one that belongs to another object for the
        // same handle stays.
        if (it != MenuMap().end() && it->second == this) MenuMap().erase(it);
    }
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::DestroyMenu()
{
    // The map entry goes before the menu does, so a lookup cannot find this object under a handle
    // value the system may already have reused.
    HMENU hMenu = Detach();
    return hMenu ? ::DestroyMenu(hMenu) : FALSE;
}

// Common end of the create and load methods. A null handle, meaning the creation failed, gives
// FALSE. Calling CreateMenu on an object that has a menu keeps the old one, destroys the new one
// and returns FALSE, so call DestroyMenu first to replace it.
BOOL CMenu::AttachNew(HMENU hMenu)
{
    if (Attach(hMenu)) return TRUE;
    if (hMenu) ::DestroyMenu(hMenu);   // made for this object, which holds another one already
    return FALSE;
}

BOOL CMenu::CreateMenu()
{
    return AttachNew(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return AttachNew(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(LPCWSTR lpszResourceName)
{
    return AttachNew(::LoadMenuW(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCEW(nIDResource));
}

// A null template becomes a null handle, which AttachNew turns into FALSE.
BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate)
{
    return AttachNew(lpMenuTemplate ? ::LoadMenuIndirectW(lpMenuTemplate) : nullptr);
}

// With MF_POPUP, nIDNewItem is a submenu handle, hence the pointer-sized type. The submenu is then
// destroyed with this menu, so a CMenu that owned it must Detach it.
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

// Replacing an item that opens a submenu destroys that submenu.
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

// Takes the item out but leaves its submenu alive, so the submenu needs another owner afterwards.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

// Unlike RemoveMenu, this destroys the item's submenu as well.
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

// Returns the previous state, or -1 as a UINT (0xFFFFFFFF) when there is no such item.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
    return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
}

UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos)
{
    return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags);
}

// A null bitmap is passed on as "none". The menu does not take ownership, so the bitmaps must live
// as long as the menu uses them.
BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags,
                                pBmpUnchecked ? static_cast<HBITMAP>(pBmpUnchecked->m_hObject) : nullptr,
                                pBmpChecked ? static_cast<HBITMAP>(pBmpChecked->m_hObject) : nullptr);
}

UINT CMenu::GetMenuItemCount() const
{
    int n = ::GetMenuItemCount(m_hMenu);
    // The system reports failure as -1; without this test it would become a huge unsigned count.
    return n < 0 ? 0 : static_cast<UINT>(n);
}

// An item that opens a submenu has no command ID and gives 0xFFFFFFFF.
UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}

// 0xFFFFFFFF means no such item. For an item that opens a submenu, the low byte holds the flags
// and the high byte the number of submenu items, so mask before testing.
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, LPWSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuStringW(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

// Asks for the length first, then reads into a buffer with one extra place for the terminator:
// "Open" gives 4, so 5 are reserved. A missing item or empty text empties rString and returns 0.
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    int n = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (n <= 0) {
        rString.Empty();
        return 0;
    }
    LPWSTR p = rString.GetBuffer(n + 1);
    n = ::GetMenuStringW(m_hMenu, nIDItem, p, n + 1, nFlags);
    rString.ReleaseBuffer(n > 0 ? n : 0);
    return n;
}

// The caller must fill in cbSize and fMask before the call.
BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFOW lpMenuItemInfo, BOOL fByPos)
{
    return ::GetMenuItemInfoW(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFOW lpMenuItemInfo, BOOL fByPos)
{
    return ::SetMenuItemInfoW(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

// x and y are screen coordinates. With TPM_RETURNCMD in nFlags the result is the chosen command
// ID, or 0 for none, so do not compare it with TRUE.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT)
{
}

// Leaves the item size in the structure as it was received.
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

// --------------------------------------------------------------------------------------------- CImageList

CImageList::~CImageList()
{
    DeleteImageList();
}

HIMAGELIST CImageList::FxSafeHandle(const CImageList* p)
{
    return p ? p->m_hImageList : nullptr;
}

// There is no map for image lists, so this does not lead back to the CImageList that owns the
// handle.
CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList)
{
    return FxTempWrapper<CImageList>(hImageList);
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // Tested before the old list is deleted: when a Create method fails and passes null, the
    // object keeps the list it had.
    if (!hImageList) return FALSE;
    DeleteImageList();
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

// Detach clears the member first, so a second call, or the destructor after it, finds nothing to
// destroy and returns FALSE.
BOOL CImageList::DeleteImageList()
{
    HIMAGELIST h = Detach();
    return h ? ImageList_Destroy(h) : FALSE;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

// Cuts a bitmap resource into images cx wide, so a strip 64 wide with cx 16 gives 4. Pixels of
// colour crMask become transparent. If no module with the resource is found, the current list is
// kept.
BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCEW(nBitmapID), reinterpret_cast<LPCWSTR>(RT_BITMAP));
    if (!hInst) return FALSE;
    return Attach(ImageList_LoadImageW(hInst, MAKEINTRESOURCEW(nBitmapID), cx, nGrow, crMask, IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::Create(CImageList* pImageList)
{
    // The copy is made before Attach deletes the old list, so passing this same object works too.
    return pImageList ? Attach(ImageList_Duplicate(pImageList->m_hImageList)) : FALSE;
}

int CImageList::GetImageCount() const
{
    return m_hImageList ? ImageList_GetImageCount(m_hImageList) : 0;
}

// Images added by raising the count have no defined content until Replace fills them.
BOOL CImageList::SetImageCount(UINT uNewCount)
{
    return ImageList_SetImageCount(m_hImageList, uNewCount);
}

// Returns the index of the first new image, or -1 on failure. The pixels are copied, so the caller
// keeps its bitmaps.
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    if (!pbmImage) return -1;
    return ImageList_Add(m_hImageList, static_cast<HBITMAP>(pbmImage->m_hObject),
                         pbmMask ? static_cast<HBITMAP>(pbmMask->m_hObject) : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    if (!pbmImage) return -1;
    return ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(pbmImage->m_hObject), crMask);
}

int CImageList::Add(HICON hIcon)
{
    return ImageList_AddIcon(m_hImageList, hIcon);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    if (!pbmImage) return FALSE;
    return ImageList_Replace(m_hImageList, nImage, static_cast<HBITMAP>(pbmImage->m_hObject),
                             pbmMask ? static_cast<HBITMAP>(pbmMask->m_hObject) : nullptr);
}

// An index of -1 appends the icon instead of replacing one; the result is the index used, or -1 on
// failure.
int CImageList::Replace(int nImage, HICON hIcon)
{
    return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon);
}

// Later images move down: after removing 1 of 0 to 3, the former 2 is 1, so stored indexes need
// adjusting. An index of -1 removes all images.
BOOL CImageList::Remove(int nImage)
{
    return ImageList_Remove(m_hImageList, nImage);
}

// Source and destination are both this list; uFlags chooses between moving the image and swapping
// the two.
BOOL CImageList::Copy(int iDst, int iSrc, UINT uFlags)
{
    return ImageList_Copy(m_hImageList, iDst, m_hImageList, iSrc, uFlags);
}

// Creates a new icon, which the caller must free with DestroyIcon.
HICON CImageList::ExtractIcon(int nImage)
{
    return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL);
}

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
{
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const
{
    return ImageList_GetIconSize(m_hImageList, cx, cy);
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    return ImageList_SetBkColor(m_hImageList, cr);
}

COLORREF CImageList::GetBkColor() const
{
    return ImageList_GetBkColor(m_hImageList);
}

// nOverlay counts from 1 and is the number to pass to INDEXTOOVERLAYMASK in a drawing style.
BOOL CImageList::SetOverlayImage(int nImage, int nOverlay)
{
    return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    if (!pDC) return FALSE;
    return ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle)
{
    if (!pDC) return FALSE;
    return ImageList_DrawEx(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, sz.cx, sz.cy, clrBk, clrFg, nStyle);
}

BOOL CImageList::DrawIndirect(IMAGELISTDRAWPARAMS* pimldp)
{
    if (!pimldp) return FALSE;
    // Whatever list the caller put in the structure is replaced by this one; cbSize and the other
    // fields remain the caller's task.
    pimldp->himl = m_hImageList;
    return ImageList_DrawIndirect(pimldp);
}

// Starts a drag, followed by DragEnter, DragMove as the mouse moves, DragLeave and EndDrag. The
// drag image is held by the image-list library, not by this object, which is why the later steps
// are static and one drag can run at a time.
BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
}

void PASCAL CImageList::EndDrag()
{
    ImageList_EndDrag();
}

BOOL PASCAL CImageList::DragMove(CPoint pt)
{
    return ImageList_DragMove(pt.x, pt.y);
}

// Shows the drag image and locks updates to the window until DragLeave. The point is relative to
// the window's upper left corner, not its client area.
BOOL PASCAL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    return ImageList_DragEnter(pWndLock->GetSafeHwnd(), point.x, point.y);
}

BOOL PASCAL CImageList::DragLeave(CWnd* pWndLock)
{
    return ImageList_DragLeave(pWndLock->GetSafeHwnd());
}

// Hides or shows the image without changing the lock; hide it before repainting the window beneath
// during a drag, then show it again.
BOOL PASCAL CImageList::DragShowNolock(BOOL bShow)
{
    return ImageList_DragShowNolock(bShow);
}

// Combines the image with the current drag image, so it belongs after BeginDrag.
BOOL CImageList::SetDragCursorImage(int nDrag, CPoint ptHotSpot)
{
    return ImageList_SetDragCursorImage(m_hImageList, nDrag, ptHotSpot.x, ptHotSpot.y);
}
