// CDlgToolBar: the program's own toolbar inside another window, its buttons following the main
// window's update handlers in the idle pass.
#include "shell/frame/DlgToolBar.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"

// Lets a toolbar live in a host window instead of a frame's docking layout. Create makes a flat
// bar with the constructor's borders, and LoadBitmap then swaps in an image list of the bar's own,
// which needs the window to exist. Layout questions are answered from the window's current size,
// and the idle message takes button states from the main frame.
IMPLEMENT_DYNAMIC(CDlgToolBar, CToolBarEx)

BEGIN_MESSAGE_MAP(CDlgToolBar, CToolBarEx)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {

// Background of the own button bitmaps: shown as the bar's face.
const COLORREF kBitmapMaskColor = RGB(192, 192, 192);

}  // namespace

CDlgToolBar::CDlgToolBar()
{
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 0;
}

BOOL CDlgToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (!pParentWnd || !pParentWnd->m_hWnd) return FALSE;
    // The rectangle carries border thicknesses, not a position: with the constructor's values it
    // is (0, 2, 0, 0).
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                    nID);
}

BOOL CDlgToolBar::LoadBitmap(UINT nIDResource, int nImageCount)
{
    // A count of zero or less is refused here because the strip's width is divided by it below.
    if (!m_hWnd || nImageCount <= 0) return FALSE;
    HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nIDResource),
                                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!hBitmap) return FALSE;
    BITMAP bm = {};
    ::GetObjectW(hBitmap, sizeof bm, &bm);
    // A 96-pixel strip of 6 images gives cx = 16. A strip with fewer pixels than images gives 0,
    // so no list is made and the call fails.
    const int cx = bm.bmWidth / nImageCount, cy = bm.bmHeight;
    HIMAGELIST hList = cx > 0 && cy > 0 ? ImageList_Create(cx, cy, ILC_COLOR24 | ILC_MASK, nImageCount, 0) : nullptr;
    if (hList) ImageList_AddMasked(hList, hBitmap, kBitmapMaskColor);
    ::DeleteObject(hBitmap);
    if (!hList) return FALSE;
    // The old list goes only after the new one exists, so a failed load leaves the former images
    // in use.
    if (m_hImageList) ImageList_Destroy(m_hImageList);
    m_hImageList = hList;
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(hList));
    return TRUE;
}

BOOL CDlgToolBar::IsButtonEnabled(UINT nID) const
{
    return m_hWnd && SendMessage(TB_ISBUTTONENABLED, nID) != 0;
}

BOOL CDlgToolBar::IsButtonChecked(UINT nID) const
{
    return m_hWnd && SendMessage(TB_ISBUTTONCHECKED, nID) != 0;
}

void CDlgToolBar::DrawGripper(CDC*)
{
}

CSize CDlgToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect rc;
    if (m_hWnd) GetWindowRect(&rc);
    return StretchedSize(CSize(rc.Width(), rc.Height()), bStretch, bHorz);
}

CSize CDlgToolBar::CalcDynamicLayout(int, DWORD nMode)
{
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

LRESULT CDlgToolBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // the buttons follow the main window's routing, whatever window holds the toolbar
    if (!IsWindowVisible()) return 0;
    CWnd* pMain = AfxGetMainWnd();
    // The kind is checked first because the cast below is unchecked; with no main frame the
    // buttons keep their states.
    if (pMain && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        OnUpdateCmdUI(static_cast<CFrameWnd*>(pMain), static_cast<BOOL>(wParam));
    return 0;
}
