// The device contexts of windows: painting, client area and whole window.
#include "fx/Gdi.h"
#include "fx/Wnd.h"

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CWnd* CDC::GetWindow() const
{
    return m_hDC ? CWnd::FromHandle(::WindowFromDC(m_hDC)) : nullptr;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    HDC hDC = ::BeginPaint(m_hWnd, &m_ps);
    if (hDC) Attach(hDC);
}

CPaintDC::~CPaintDC()
{
    // the objects selected while painting go out before the context goes back
    if (m_hDC) Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    HDC hDC = ::GetDC(m_hWnd);
    if (hDC) Attach(hDC);
}

CClientDC::~CClientDC()
{
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    HDC hDC = ::GetWindowDC(m_hWnd);
    if (hDC) Attach(hDC);
}

CWindowDC::~CWindowDC()
{
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}
