// Window objects: creation through the hook, handle maps, subclassing an existing control and
// giving it back, exceptions inside handlers, timers, capture, painting read back through a
// memory context, wait cursors.
#include "tests/support/PumpUntil.h"
#include "tests/fx_windows/FxWinTestSupport.h"
#include "fx/Controls.h"
#include "fx/WaitCursor.h"
#include "fx/WndThreadState.h"
#include <stdexcept>

namespace {

// A window that paints four coloured quarters and records its messages.
class CQuarterWnd : public CWnd {
public:
    // Holds only WM_NCCREATE and WM_CREATE, in order of arrival; the other handlers do not add to
    // it.
    std::vector<UINT> seen;
    std::vector<UINT_PTR> timers;
    // Read while the window is being created, so it must be set before CreatePopup.
    BOOL throwInCreate = FALSE;
    BOOL throwOnChar = FALSE;
    int destroyed = 0;

    // A pop-up without border or caption, so the client area is exactly w by h and the pixel
    // probes can use plain coordinates. WS_VISIBLE gets it painted without a separate ShowWindow.
    BOOL CreatePopup(int x, int y, int w, int h)
    {
        return CreateEx(0, nullptr, u"quarters", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr);
    }

protected:
    afx_msg BOOL OnNcCreate(LPCREATESTRUCTW cs)
    {
        seen.push_back(WM_NCCREATE);
        return CWnd::OnNcCreate(cs);
    }
    afx_msg int OnCreate(LPCREATESTRUCTW cs)
    {
        seen.push_back(WM_CREATE);
        if (throwInCreate) throw std::runtime_error("creation failed");
        return CWnd::OnCreate(cs);
    }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        // The right and lower parts take the remainder, so odd sizes leave no gap: a width of 21
        // splits into 10 and 11. At 80 by 60 the split is at (40, 30), so (39, 29) is the last red
        // pixel and (40, 30) the first yellow one.
        int mx = r.Width() / 2, my = r.Height() / 2;
        dc.FillSolidRect(0, 0, mx, my, RGB(255, 0, 0));
        dc.FillSolidRect(mx, 0, r.Width() - mx, my, RGB(0, 255, 0));
        dc.FillSolidRect(0, my, mx, r.Height() - my, RGB(0, 0, 255));
        CBrush brush(RGB(255, 255, 0));
        CBrush* pOld = dc.SelectObject(&brush);
        // Without a pen there is no outline in a foreign colour, but Rectangle then fills one
        // pixel less at the right and bottom. The + 1 on both edges below makes up for that.
        CGdiObject* pOldPen = dc.SelectStockObject(NULL_PEN);
        dc.Rectangle(mx, my, r.right + 1, r.bottom + 1);
        // The brush is declared after dc and so is destroyed before it; it has to be out of the
        // context by then.
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOld);
    }
    // Claims the background as erased, since OnPaint covers the whole client area itself.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        timers.push_back(nIDEvent);
        // Makes every timer fire once, which is why the timer test can expect exactly one entry.
        KillTimer(nIDEvent);
    }
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        // Thrown as a pointer, the framework's own style, where whoever catches the exception must
        // delete it. OnCreate above throws a standard exception by value, so the two flags cover
        // both kinds.
        if (throwOnChar) throw new CUserException;
        CWnd::OnChar(nChar, nRepCnt, nFlags);
    }
    afx_msg void OnDestroy()
    {
        ++destroyed;
        CWnd::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CQuarterWnd, CWnd)
    ON_WM_NCCREATE()
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_CHAR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

// An edit subclassed by an object that upper-cases what is typed and counts the messages.
class CUpperEdit : public CEdit {
public:
    int chars = 0;
    int presubclass = 0;
protected:
    void PreSubclassWindow() override { ++presubclass; }
    // CharUpperW takes a single character in place of a string pointer when the upper bits are
    // zero, and returns the converted character the same way: 'a' (0x61) comes back as 'A' (0x41).
    // The repeat count and flags are packed into the LPARAM again unchanged.
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        ++chars;
        // the edit's own procedure still does the typing
        DefWindowProc(WM_CHAR, reinterpret_cast<WPARAM>(::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(nChar)))),
                      MAKELPARAM(nRepCnt, nFlags));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUpperEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

// A self-deleting window, as pop-ups that own their object are.
class CSelfDeleting : public CWnd {
public:
    // Static because the object no longer exists when the test looks at the count.
    static inline int deleted = 0;
    ~CSelfDeleting() override { ++deleted; }
protected:
    // Objects of this class must come from new, and no pointer to one may be used once its window
    // is destroyed.
    void PostNcDestroy() override { delete this; }
};

}  // namespace

TEST(FxWinWnd, CreatedWindowIsAttachedBeforeItsFirstMessage)
{
    CQuarterWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup(0, 0, 60, 40));
    ASSERT_GE(wnd.seen.size(), 2u);
    EXPECT_EQ(wnd.seen[0], static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(wnd.seen[1], static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
    // Kept aside because m_hWnd is null after DestroyWindow, and the map lookup below still needs
    // the old value.
    HWND h = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.destroyed, 1);
    EXPECT_EQ(wnd.m_hWnd, nullptr);              // detached when the window went away
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

TEST(FxWinWnd, AnExceptionInAHandlerNeverLeavesTheWindowProcedure)
{
    CQuarterWnd failing;
    failing.throwInCreate = TRUE;
    EXPECT_FALSE(failing.CreatePopup(0, 0, 20, 20));   // the creation answered -1
    EXPECT_EQ(failing.m_hWnd, nullptr);

    CQuarterWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup(0, 0, 20, 20));
    // Set only after creation, so the window is alive when the handler throws and can be shown to
    // survive it.
    wnd.throwOnChar = TRUE;
    EXPECT_EQ(wnd.SendMessage(WM_CHAR, 'a', 1), 0);   // a framework exception, caught and deleted
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
    wnd.DestroyWindow();
}

TEST(FxWinWnd, SubclassedControlRoutesThroughItsObjectAndGetsItsProcedureBack)
{
    HWND hParent = ::CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument is its control id; SubclassDlgItem finds the edit by
    // this 7.
    HWND hEdit = ::CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 0, 0, 150, 20, hParent,
                                   reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_TRUE(hEdit != nullptr);
    // Read before any subclassing, to compare with what UnsubclassWindow puts back.
    auto original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hEdit, GWLP_WNDPROC));
    CWnd parent(hParent);
    {
        CUpperEdit edit;
        ASSERT_TRUE(edit.SubclassDlgItem(7, &parent));
        EXPECT_EQ(edit.presubclass, 1);
        EXPECT_EQ(edit.GetDlgCtrlID(), 7);   // id, style and class stay
        EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), &edit);
        // a second object cannot take the same window
        CEdit other;
        EXPECT_FALSE(other.SubclassWindow(hEdit));

        ::SendMessageW(hEdit, WM_CHAR, 'a', 1);
        ::SendMessageW(hEdit, WM_CHAR, 'b', 1);
        EXPECT_EQ(edit.chars, 2);
        EXPECT_EQ(edit.GetWindowText().Str(), u16(u"AB"));

        EXPECT_EQ(edit.UnsubclassWindow(), hEdit);
        EXPECT_EQ(edit.m_hWnd, nullptr);
        EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hEdit, GWLP_WNDPROC)), original);
        ::SendMessageW(hEdit, WM_CHAR, 'c', 1);
        EXPECT_EQ(edit.chars, 2);   // no longer routed through the object
        EXPECT_TRUE(edit.SubclassWindow(hEdit));
        // the object goes away first: the window it took over goes with it
    }
    EXPECT_FALSE(::IsWindow(hEdit));
    // The next call destroys the window by its plain handle, so the wrapper lets go of it first
    // and its destructor has no dead handle to deal with.
    parent.m_hWnd = nullptr;
    ::DestroyWindow(hParent);
}

TEST(FxWinWnd, TemporaryObjectsForForeignWindowsAndSelfDeletingObjects)
{
    HWND h = ::CreateWindowExW(0, u"STATIC", u"plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CWnd* pTemp = CWnd::FromHandle(h);
    ASSERT_TRUE(pTemp != nullptr);
    EXPECT_EQ(CWnd::FromHandle(h), pTemp);             // one wrapper per handle
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);  // but nobody owns the window
    EXPECT_EQ(pTemp->GetWindowText().Str(), u16(u"plain"));
    // pTemp is gone after this call; from here on the test uses only the handle.
    AfxDeleteTempMaps();
    EXPECT_TRUE(::IsWindow(h));   // a temporary never destroys its window
    ::DestroyWindow(h);

    // The counter lives as long as the process, so the test compares with its value beforehand and
    // not with a fixed number.
    int before = CSelfDeleting::deleted;
    auto* p = new CSelfDeleting;
    ASSERT_TRUE(p->CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    p->DestroyWindow();
    EXPECT_EQ(CSelfDeleting::deleted, before + 1);
    CWnd* pNull = nullptr;
    EXPECT_EQ(pNull->GetSafeHwnd(), nullptr);
}

TEST(FxWinWnd, TimersAndCaptureGoThroughTheObject)
{
    CQuarterWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup(0, 0, 20, 20));
    ASSERT_NE(wnd.SetTimer(5, 10), 0u);
    // WM_TIMER arrives only while messages are being dispatched, so the test has to pump until the
    // handler has recorded a tick.
    ASSERT_TRUE(PumpFor("the timer's first tick", [&] { return !wnd.timers.empty(); }));
    ASSERT_EQ(wnd.timers.size(), 1u);
    EXPECT_EQ(wnd.timers[0], 5u);

    wnd.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &wnd);
    ::ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    wnd.DestroyWindow();
}

TEST(FxWinWnd, WindowPixelsReadBackThroughAMemoryContext)
{
    CQuarterWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup(30, 30, 80, 60));
    // Sends the pending WM_PAINT at once; the copy below must not read the window before OnPaint
    // has filled it.
    wnd.UpdateWindow();
    PumpMessages(30);

    CClientDC dcWindow(&wnd);
    CDC dcMem;
    ASSERT_TRUE(dcMem.CreateCompatibleDC(&dcWindow));
    CBitmap bitmap;
    // Made to match the window's context and not dcMem: a fresh memory context holds a 1x1
    // monochrome bitmap, and a bitmap compatible with that would lose the colours.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dcWindow, 80, 60));
    CBitmap* pOld = dcMem.SelectObject(&bitmap);
    ASSERT_TRUE(dcMem.BitBlt(0, 0, 80, 60, &dcWindow, 0, 0, SRCCOPY));
    // One probe near each corner, then the two pixels that touch diagonally where the quarters
    // meet, which catch a split that is off by one.
    struct {
        int x, y;
        COLORREF expected;
    } probes[] = {
        {5, 5, RGB(255, 0, 0)}, {75, 5, RGB(0, 255, 0)}, {5, 55, RGB(0, 0, 255)}, {75, 55, RGB(255, 255, 0)},
        {39, 29, RGB(255, 0, 0)}, {40, 30, RGB(255, 255, 0)},
    };
    for (const auto& p : probes) EXPECT_EQ(dcMem.GetPixel(p.x, p.y), p.expected) << p.x << "," << p.y;
    // The bitmap is destroyed before dcMem, and GDI does not delete a bitmap that is still
    // selected.
    dcMem.SelectObject(pOld);
    SaveWindowScreenshot(wnd.m_hWnd, "fxwin_quarters");
    wnd.DestroyWindow();
}

TEST(FxWinWnd, SavedCursorSlotRestoresForTheOutermostCallerOnly)
{
    HCURSOR arrow = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    HCURSOR wait = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT));
    ::SetCursor(arrow);
    // The slot is global, so a value left over from earlier would spoil every check below.
    ASSERT_EQ(g_hSavedCursor, nullptr);
    EXPECT_TRUE(ShowSlotWaitCursor());
    EXPECT_EQ(g_hSavedCursor, arrow);
    EXPECT_EQ(::GetCursor(), wait);
    EXPECT_FALSE(ShowSlotWaitCursor());   // an inner operation leaves the slot alone
    // Had the inner call stored the current cursor, the slot would now hold the wait cursor and
    // restoring would bring that back.
    EXPECT_EQ(g_hSavedCursor, arrow);
    EXPECT_TRUE(RestoreSlotCursor());      // its end restores the cursor for the caller too
    EXPECT_EQ(::GetCursor(), arrow);
    EXPECT_EQ(g_hSavedCursor, nullptr);
    EXPECT_FALSE(RestoreSlotCursor());     // the caller's own end then finds the slot empty

    {
        CWaitCursor outer;
        EXPECT_TRUE(AfxIsWaitCursorShown());
        {
            CWaitCursor inner;
            EXPECT_EQ(::GetCursor(), wait);
        }
        EXPECT_TRUE(AfxIsWaitCursorShown());   // nested: still waiting
        ::SetCursor(arrow);
        // Brings the wait cursor back after other code has changed it; the wait itself is still
        // running.
        outer.Restore();
        EXPECT_EQ(::GetCursor(), wait);
    }
    EXPECT_FALSE(AfxIsWaitCursorShown());
    // The arrow was current when outer was built, and it returns only when the last of the nested
    // objects ends.
    EXPECT_EQ(::GetCursor(), arrow);
}

namespace {
// Thread entry; result points to a BOOL in the caller's frame, so the caller has to wait for the
// thread before leaving.
DWORD WINAPI RestoreFromOtherThread(void* result)
{
    *static_cast<BOOL*>(result) = RestoreSlotCursor();
    return 0;
}
}  // namespace

TEST(FxWinWnd, SavedCursorSlotIsRestoredOnlyByTheThreadThatFilledIt)
{
    HCURSOR arrow = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    ::SetCursor(arrow);
    ASSERT_EQ(g_hSavedCursor, nullptr);
    ASSERT_TRUE(ShowSlotWaitCursor());
    // a reader or writer ending on a build thread leaves the interface thread's slot alone
    BOOL restored = TRUE;
    // restored starts TRUE, so a FALSE afterwards can only have been written by the thread.
    HANDLE thread = CreateThread(nullptr, 0, RestoreFromOtherThread, &restored, 0, nullptr);
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    EXPECT_FALSE(restored);
    EXPECT_EQ(g_hSavedCursor, arrow);
    // The same call succeeds on the thread that filled the slot, and leaves it empty for whatever
    // test runs next.
    EXPECT_TRUE(RestoreSlotCursor());
    EXPECT_EQ(g_hSavedCursor, nullptr);
}
