// CWnd: handle maps, attaching and subclassing, creation, the window procedure, message-map
// dispatch and reflection of notifications to controls.
#include "fx/Wnd.h"
#include "fx/Controls.h"
#include "fx/MenuSelect.h"
#include "fx/Resource.h"
#include "fx/WaitCursor.h"
#include "fx/WndThreadState.h"
#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// Ties window handles to CWnd objects and turns the messages Windows delivers into calls on them.
// A window gets its object through Attach or SubclassWindow or, while it is being created, through
// a thread hook that attaches the waiting object. FxWndProc then finds the object in a locked,
// process-wide map and passes the message through FxCallWndProc, WindowProc and OnWndMsg to the
// message maps; what stays unhandled goes to the procedure the window had before. Control
// notifications are offered to the sending child first, then to the parent's handlers. The current
// message is kept per thread, so Default and reflection can repeat it.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

// --------------------------------------------------------------------------------------------- maps

namespace {

// Window handle to the object attached to it; windows may be created on any thread, so the map
// is shared and locked.
struct PermanentWndMap {
    struct Entry {
        CWnd* pWnd;
        // The hash map has no order of its own; PermanentDescendants sorts by this number.
        unsigned long long sequence;   // the order of attachment
    };
    CRITICAL_SECTION lock;
    std::unordered_map<HWND, Entry> map;
    // Used up even when the handle already had an object. The gaps do no harm, as only the order
    // counts.
    unsigned long long nextSequence = 0;
    PermanentWndMap() { InitializeCriticalSection(&lock); }
};

// The local static is built on first use, so constructors of static objects in other files can
// already rely on it.
PermanentWndMap& WndMap()
{
    // never destroyed: window objects with static lifetime may look it up at exit
    static PermanentWndMap* s_map = new PermanentWndMap;
    return *s_map;
}

// The lock covers the lookup, not the use of the object. A caller that runs handlers in between
// must look the handle up again, as CallPermanentDescendants does.
CWnd* LookupPermanent(HWND hWnd)
{
    PermanentWndMap& m = WndMap();
    EnterCriticalSection(&m.lock);
    auto it = m.map.find(hWnd);
    CWnd* p = it == m.map.end() ? nullptr : it->second.pWnd;
    LeaveCriticalSection(&m.lock);
    return p;
}

// Adds the pair unless the handle already has an object; FALSE then.
BOOL AddPermanent(HWND hWnd, CWnd* pWnd)
{
    PermanentWndMap& m = WndMap();
    EnterCriticalSection(&m.lock);
    // emplace leaves an existing entry untouched and reports false, so the first object attached
    // keeps the handle.
    BOOL added = m.map.emplace(hWnd, PermanentWndMap::Entry{pWnd, m.nextSequence++}).second;
    LeaveCriticalSection(&m.lock);
    return added;
}

void RemovePermanent(HWND hWnd, CWnd* pWnd)
{
    PermanentWndMap& m = WndMap();
    EnterCriticalSection(&m.lock);
    auto it = m.map.find(hWnd);
    // The entry goes only if it names this object; another object attached to the same handle
    // keeps its place.
    if (it != m.map.end() && it->second.pWnd == pWnd) m.map.erase(it);
    LeaveCriticalSection(&m.lock);
}

// The windows with objects that lie below parent, in the order of attachment. The window tree
// is not walked: every step of such a walk asks the window server, while the parent chain of
// each window of this process is known locally.
std::vector<HWND> PermanentDescendants(HWND parent)
{
    std::vector<std::pair<unsigned long long, HWND>> all;
    PermanentWndMap& m = WndMap();
    // Only the copying happens under the lock; sorting and the IsChild calls work on the copy and
    // hold up no other thread.
    EnterCriticalSection(&m.lock);
    all.reserve(m.map.size());
    for (const auto& [hWnd, entry] : m.map) all.emplace_back(entry.sequence, hWnd);
    LeaveCriticalSection(&m.lock);
    // Pairs compare by their first member, and since no sequence number occurs twice the handle
    // never decides.
    std::sort(all.begin(), all.end());
    std::vector<HWND> below;
    // IsChild accepts descendants at any depth but not the parent itself.
    for (const auto& [sequence, hWnd] : all)
        if (::IsChild(parent, hWnd)) below.push_back(hWnd);
    return below;
}

}  // namespace

void CWnd::CallPermanentDescendants(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd) return;
    // The list is made before the first call, so windows that a handler creates meanwhile are not
    // visited.
    for (HWND hWnd : PermanentDescendants(m_hWnd)) {
        // an earlier handler may have destroyed the window or given it another object
        if (CWnd* pWnd = LookupPermanent(hWnd); pWnd && ::IsChild(m_hWnd, hWnd)) FxCallWndProc(pWnd, hWnd, message, wParam, lParam);
    }
}

// Stores the handle without entering the map. Such an object is a mere wrapper, and its destructor
// leaves the window alone.
CWnd::CWnd(HWND hWnd)
{
    m_hWnd = hWnd;
}

CWnd::~CWnd()
{
    // Only the object in the map owns the window. The derived parts are already gone here, so
    // virtual calls made while the window is destroyed end in CWnd's own versions; a derived class
    // that needs its handlers then must destroy the window earlier.
    if (m_hWnd && LookupPermanent(m_hWnd) == this) {
        // the object goes away before its window: the window must not outlive it
        if (::IsWindow(m_hWnd))
            DestroyWindow();
        else
            RemovePermanent(m_hWnd, this);
    }
    m_hWnd = nullptr;
}

// Accepts a null object, so callers can pass an optional window straight on.
HWND CWnd::FxSafeHwnd(const CWnd* p)
{
    return p ? p->m_hWnd : nullptr;
}

// Gives null for a window without an attached object, where FromHandle would make a temporary
// wrapper.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd ? LookupPermanent(hWnd) : nullptr;
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd) return nullptr;
    if (CWnd* p = LookupPermanent(hWnd)) return p;
    // The idle pass calls AfxDeleteTempMaps, so a pointer from here must not be kept beyond the
    // current message.
    return FxTempWrapper<CWnd>(hWnd);
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // One object holds at most one handle, and AddPermanent keeps each handle to one object.
    // m_hWnd is set only after both tests, so a failed attach changes nothing in the object.
    if (!hWndNew || m_hWnd) return FALSE;
    if (!AddPermanent(hWndNew, this)) return FALSE;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (!hWnd) return nullptr;
    // The old procedure is put back only while FxWndProc is still the window's current one. If
    // someone subclassed the window later, writing here would cut that procedure out of the chain.
    if (m_pfnSuper && ::IsWindow(hWnd) &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == FxWndProc) {
        // a window this object subclassed gets its own procedure back, else it would find no
        // object to handle its messages
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = nullptr;
    RemovePermanent(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attaching comes before the change of procedure: FxWndProc finds the object through the map
    // and would treat the window as unknown otherwise.
    if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    // Returns the previous procedure, or null when the change failed.
    auto oldProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FxWndProc)));
    if (!oldProc || oldProc == FxWndProc) {
        // not ours to subclass (another thread's or process's window), or already routed
        // through a framework object whose procedure chain is unknown
        if (oldProc) ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        RemovePermanent(hWnd, this);
        m_hWnd = nullptr;
        return FALSE;
    }
    m_pfnSuper = oldProc;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent || !pParent->m_hWnd) return FALSE;
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, nID);
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

// The window itself lives on; its handle goes back to the caller, or null if there was none.
HWND CWnd::UnsubclassWindow()
{
    return Detach();
}

// Runs when m_hWnd is already set but messages still go to the old procedure, both for subclassed
// windows and for windows being created.
void CWnd::PreSubclassWindow()
{
}

// The end of the object's tie to a window, also reached when creation fails before a window was
// attached. m_hWnd is null by then and the callers here touch no member afterwards, so an override
// may delete the object.
void CWnd::PostNcDestroy()
{
}

// --------------------------------------------------------------------------------------------- creation hook

void FxAttachCreatingWindow(CWnd* pWnd, HWND hWnd)
{
    // Fails when the object or the handle is already taken; the window is then left as it is.
    if (!pWnd->Attach(hWnd)) return;
    pWnd->PreSubclassWindow();
    auto oldProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FxWndProc)));
    // FxWndProc must not become its own super procedure: DefWindowProc would call back into the
    // dispatch without end.
    if (oldProc != FxWndProc) pWnd->m_pfnSuper = oldProc;
}

static LRESULT CALLBACK FxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    FxThreadState* pState = FxGetThreadState();
    // The hook sees every window created on this thread, but acts only while an object is waiting
    // for one.
    if (code == HCBT_CREATEWND && pState->pWndInit) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        WCHAR className[32] = {};
        ::GetClassNameW(hWnd, className, 32);
        // input-method windows the system makes on the side are not the window asked for
        if (lstrcmpiW(className, u"IME") != 0 && lstrcmpiW(className, u"MSCTFIME UI") != 0) {
            CWnd* pWndInit = pState->pWndInit;
            // Cleared before attaching, so that child windows created during this window's
            // creation do not get the same object. The null also tells AfxUnhookWindowCreate that
            // the object was taken.
            pState->pWndInit = nullptr;
            try {
                FxAttachCreatingWindow(pWndInit, hWnd);
            } catch (...) {
                // nothing may leave a hook; the window then runs without its object
            }
        }
    }
    return ::CallNextHookEx(pState->hHookCbt, code, wParam, lParam);
}

// The hook is installed once per thread and stays; each creation only names the object that waits
// for the next window.
void AfxHookWindowCreate(CWnd* pWnd)
{
    FxThreadState* pState = FxGetThreadState();
    if (!pState->hHookCbt)
        pState->hHookCbt = ::SetWindowsHookExW(WH_CBT, FxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    pState->pWndInit = pWnd;
}

// Does not remove the hook. It reports whether the hook took the waiting object, and withdraws the
// object if not, so that no later window gets it by mistake.
BOOL AfxUnhookWindowCreate()
{
    FxThreadState* pState = FxGetThreadState();
    if (pState->pWndInit) {
        pState->pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

// --------------------------------------------------------------------------------------------- creation

LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex s_lock;
    static std::set<std::u16string> s_names;   // the names handed out stay valid for the run
    HINSTANCE hInst = AfxGetInstanceHandle();
    CString name;
    // Every parameter goes into the name, so equal requests share one class and different ones
    // cannot collide.
    name.Format(u"Fx:%p:%x:%p:%p:%p", static_cast<const void*>(hInst), nClassStyle, static_cast<const void*>(hCursor),
                static_cast<const void*>(hbrBackground), static_cast<const void*>(hIcon));
    // Held through the registration too, so two threads asking for the same class do not both try
    // to register it.
    std::lock_guard<std::mutex> guard(s_lock);
    auto it = s_names.find(name.Str());
    if (it != s_names.end()) return it->c_str();
    WNDCLASSW wc = {};
    if (!::GetClassInfoW(hInst, name, &wc)) {
        wc.style = nClassStyle;
        // The class knows nothing of the framework: FxWndProc is put in place during creation, and
        // this procedure becomes m_pfnSuper.
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = hInst;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = name;
        // A failure is not remembered, so the next request tries again.
        if (!::RegisterClassW(&wc)) return nullptr;
    }
    // Elements of a set do not move when others are added, so the returned pointer stays good.
    return s_names.insert(name.Str()).first->c_str();
}

static BOOL RegisterDefaultClass(HINSTANCE hInst)
{
    WNDCLASSW wc = {};
    if (::GetClassInfoW(hInst, FX_WND_CLASS, &wc)) return TRUE;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = FX_WND_CLASS;
    // Another thread may register the class between the check above and this call; that counts as
    // success.
    return ::RegisterClassW(&wc) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// An override can change any field of cs before the window is made; returning FALSE gives up the
// creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!cs.lpszClass) {
        if (!RegisterDefaultClass(cs.hInstance)) return FALSE;
        cs.lpszClass = FX_WND_CLASS;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // Leaves without PostNcDestroy, because the object still belongs to the window it has.
    if (m_hWnd) return FALSE;
    CREATESTRUCTW cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Must come right before the creation: the next suitable window made on this thread gets the
    // object.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!AfxUnhookWindowCreate()) {
        // the window never came to exist: the object learns it as if it had been destroyed
        PostNcDestroy();
        return FALSE;
    }
    // The window may have been attached and then have failed, for instance in WM_CREATE.
    // WM_NCDESTROY has then already led to PostNcDestroy, which may have deleted the object, so
    // only the local handle is tested.
    return hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Turns edges into a size: left 10 and right 110 give x 10 and width 100. The id travels in
    // the menu parameter, as Windows expects for child windows.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

// Adds WS_CHILD whatever the caller's style says; pContext arrives in the window's creation
// messages as lpCreateParams.
BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    // a child window: the id goes where a top-level window has its menu
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    HWND hWnd = m_hWnd;
    // Read before the call, because destroying the window can delete this object through
    // PostNcDestroy. For an attached window no member is touched afterwards.
    BOOL bPermanent = LookupPermanent(hWnd) == this;
    BOOL ok = ::DestroyWindow(hWnd);
    // a plain wrapper, or a window of another thread: forget it here
    if (!bPermanent) m_hWnd = nullptr;
    return ok;
}

// --------------------------------------------------------------------------------------------- window procedure

LRESULT AfxProcessWndProcException(UINT message, HWND hWnd)
{
    ::OutputDebugStringA("fx: an exception was caught in a window procedure\n");
    // The answer must fit the message: 0 from WM_CREATE, for example, would let the creation go on
    // after the exception.
    switch (message) {
    case WM_CREATE:
        return -1;   // the creation fails
    case WM_NCCREATE:
        return FALSE;
    case WM_PAINT:
        ::ValidateRect(hWnd, nullptr);   // else the window would be asked to paint forever
        return 0;
    default:
        return 0;
    }
}

LRESULT FxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    FxThreadState* pState = FxGetThreadState();
    // Handlers can send messages that come back here on the same thread. The outer message is
    // saved and put back at the end, so a later Default in the outer handler repeats the right
    // one.
    MSG oldMsg = pState->lastSentMsg;
    pState->lastSentMsg.hwnd = hWnd;
    pState->lastSentMsg.message = message;
    pState->lastSentMsg.wParam = wParam;
    pState->lastSentMsg.lParam = lParam;
    LRESULT lResult = 0;
    try {
        if (message == WM_SETCURSOR && AfxIsWaitCursorShown()) {
            // the framework's wait cursor stays while a long operation pumps messages
            ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
            // TRUE tells Windows the cursor is set; the window's own handler is not asked.
            lResult = TRUE;
        } else {
            if (message == WM_MENUSELECT) FxUnhighlightDisabledMenuItem(wParam, lParam);
            lResult = pWnd->WindowProc(message, wParam, lParam);
        }
    } catch (CException* e) {
        // Exceptions stop here because they must not travel through the Windows code that called
        // the procedure.
        e->Delete();
        lResult = AfxProcessWndProcException(message, hWnd);
    } catch (...) {
        lResult = AfxProcessWndProcException(message, hWnd);
    }
    // Compares the pointer without using the object, which OnNcDestroy may already have let go and
    // deleted; its map entry is gone in that case.
    if (message == WM_NCDESTROY && LookupPermanent(hWnd) == pWnd) {
        // a derived OnNcDestroy that did not call the base: detach all the same
        try {
            pWnd->Detach();
            pWnd->PostNcDestroy();
        } catch (...) {
        }
    }
    pState->lastSentMsg = oldMsg;
    return lResult;
}

LRESULT CALLBACK FxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = LookupPermanent(hWnd);
    // Reached, for example, when an object was detached while another procedure sat on top of
    // FxWndProc, so that it could not be taken out.
    if (!pWnd) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    return FxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // FALSE from OnWndMsg means that no handler took the message; its result is then replaced by
    // that of the default processing.
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // For a subclassed control this is the control's own procedure, which does its painting and
    // input.
    if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Repeats the message with the parameters it arrived with; changes a handler made to its own
// arguments have no effect here.
LRESULT CWnd::Default()
{
    const MSG& m = FxGetThreadState()->lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Points to the thread's live record, which the next message overwrites; copy it to keep it.
const MSG* PASCAL CWnd::GetCurrentMessage()
{
    return &FxGetThreadState()->lastSentMsg;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // A notification without header or sender counts as unhandled, so OnNotify can use both
        // without checking.
        if (!pNMHDR || !pNMHDR->hwndFrom || !OnNotify(wParam, lParam, &lResult)) return FALSE;
    } else {
        UINT lookup = message;
        // Windows has seven colour messages, one per kind of control, but the map has a single
        // entry for them. call.message keeps the real one.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) lookup = WM_CTLCOLOR;
        const AFX_MSGMAP_ENTRY* pEntry = FindEntry(lookup, 0, 0);
        if (!pEntry) return FALSE;
        FxMsgCall call;
        call.message = message;
        call.wParam = wParam;
        call.lParam = lParam;
        lResult = pEntry->pfnSig(this, pEntry->pfn, call);
        // A handler can decline after it has run; the message then goes on to the default
        // processing.
        if (!call.bHandled) return FALSE;
    }
    if (pResult) *pResult = lResult;
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Goes from the window the message is for outwards, so the innermost window has the first say.
    // GetParent gives the owner of an owned popup, so the walk continues from a popup into its
    // owner.
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = LookupPermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        // Tested after the call, so the stop window itself still takes part.
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

// --------------------------------------------------------------------------------------------- commands and reflection

// Hands a message the parent received to the object of the child that sent it.
static BOOL ReflectToChild(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* pChild = hWndChild ? LookupPermanent(hWndChild) : nullptr;
    // A child without an attached object cannot handle its own messages; FALSE leaves them to the
    // parent.
    if (!pChild) return FALSE;
    return pChild->OnChildNotify(message, wParam, lParam, pResult);
}

// For handlers that got their parameters unpacked: the original ones are taken from the thread's
// current message.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    const MSG& m = FxGetThreadState()->lastSentMsg;
    return ReflectToChild(hWndChild, m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the id and the high word the code: 0x03000064 is id 100 with code 0x0300
    // (EN_CHANGE).
    UINT nID = LOWORD(wParam);
    auto hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        // a menu item or an accelerator: refuse a command that its update handler disables
        if (nID == 0) return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        // TRUE marks the command as dealt with, so a disabled one ends here.
        if (!state.m_bEnabled) return TRUE;
        // The high word is 0 for a menu and 1 for an accelerator; both become the same command
        // code.
        nCode = CN_COMMAND;
    } else {
        if (ReflectToChild(hWndCtrl, WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
        // controls changed by UpdateData do not report back into it
        if (FxGetThreadState()->hLockoutNotifyWindow == m_hWnd) return TRUE;
        // Tested after reflection, so a control without an id can still handle its own
        // notifications.
        if (nID == 0) return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // When the child handles the notification, the parent's map is not asked.
    if (ReflectToChild(pNMHDR->hwndFrom, WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    if (FxGetThreadState()->hLockoutNotifyWindow == m_hWnd) return TRUE;
    AFX_NOTIFY notify = {pResult, pNMHDR};
    // The high word keeps these codes apart from WM_COMMAND codes: NM_CLICK (-2) becomes
    // 0x004EFFFE.
    return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom), MAKELONG(pNMHDR->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT dummy = 0;
    // Lets handlers write a result even when the caller wants none.
    if (!pResult) pResult = &dummy;
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        // The offset lets the child's map tell a message it sent to its parent from one addressed
        // to itself.
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND:
        // The qualified call passes over any override of OnCmdMsg, so a reflected code does not
        // enter a derived class's command routing. The id is 0 because the sender is this very
        // object.
        if (CCmdTarget::OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify = {pResult, pNMHDR};
        return CCmdTarget::OnCmdMsg(0, MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            // The control type is the distance from the first colour message: WM_CTLCOLOREDIT
            // (0x0133) minus 0x0132 gives 1. The structure lives only for this call.
            AFX_CTLCOLOR ctl = {reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
            return OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
        }
        return FALSE;
    }
}

// --------------------------------------------------------------------------------------------- CWnd's own map

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

void CWnd::OnNcDestroy()
{
    // Comes first because it needs m_hWnd and m_pfnSuper, which Detach clears.
    Default();
    // messages that still come to the window find its own procedure
    Detach();
    // Must stay the last statement: an override may delete the object.
    PostNcDestroy();
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        // For a menu hwndItem holds the menu's handle, not a window's.
        CMenu* pMenu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem));
        if (pMenu) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else if (ReflectToChild(lpDrawItemStruct->hwndItem, WM_DRAWITEM, nIDCtl,
                              reinterpret_cast<LPARAM>(lpDrawItemStruct), nullptr)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // This structure carries neither a menu nor a window handle, so the menu is found by its
        // item id and a control by its control id.
        if (CMenu* pMenu = CMenu::FindPermanentMenuOfItem(lpMeasureItemStruct->itemID)) {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    } else if (HWND hWndChild = ::GetDlgItem(m_hWnd, nIDCtl)) {
        if (ReflectToChild(hWndChild, WM_MEASUREITEM, nIDCtl, reinterpret_cast<LPARAM>(lpMeasureItemStruct), nullptr))
            return;
    }
    Default();
}

int CWnd::OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    // The child's answer is the sort order of the two items, so unlike the draw and delete
    // messages this one needs a result.
    LRESULT lResult = 0;
    if (ReflectToChild(lpCompareItemStruct->hwndItem, WM_COMPAREITEM, nIDCtl,
                       reinterpret_cast<LPARAM>(lpCompareItemStruct), &lResult))
        return static_cast<int>(lResult);
    return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    if (ReflectToChild(lpDeleteItemStruct->hwndItem, WM_DELETEITEM, nIDCtl, reinterpret_cast<LPARAM>(lpDeleteItemStruct),
                       nullptr))
        return;
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    LRESULT lResult = 0;
    // A dialog is asked for its own colour as well; reflecting that would send the question back
    // to the same object. For a child the original message is rebuilt: type 1 gives
    // WM_CTLCOLOREDIT.
    if (pWnd && pWnd->m_hWnd != m_hWnd &&
        ReflectToChild(pWnd->m_hWnd, WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                       reinterpret_cast<LPARAM>(pWnd->m_hWnd), &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    const MSG& m = FxGetThreadState()->lastSentMsg;
    // pScrollBar is null for the window's own scroll bar, which has no child to reflect to. The
    // raw parameters come from the current message, since the handler gets them unpacked.
    if (pScrollBar && ReflectToChild(pScrollBar->m_hWnd, WM_HSCROLL, m.wParam, m.lParam, nullptr)) return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    const MSG& m = FxGetThreadState()->lastSentMsg;
    // Works as in OnHScroll, for the vertical message.
    if (pScrollBar && ReflectToChild(pScrollBar->m_hWnd, WM_VSCROLL, m.wParam, m.lParam, nullptr)) return;
    Default();
}

void CWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    // Updates the items before the menu appears. The window menu is left out, as Windows looks
    // after its items itself.
    if (!bSysMenu && pPopupMenu) UpdateMenuCommandUI(pPopupMenu, m_bAutoMenuEnable);
    Default();
}

void CWnd::DoDataExchange(CDataExchange*)
{
}
