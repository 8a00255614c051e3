// CDlgToolBar: a flat toolbar control whose buttons show the images of one bitmap strip in order
// and follow the main window's update handlers in the idle pass.
#include "shell/frame/DlgToolBar.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"

IMPLEMENT_DYNAMIC(CDlgToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CDlgToolBar, CControlBar)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {

// Background of the button bitmaps: shown as the bar's face.
const COLORREF kBitmapMaskColor = RGB(192, 192, 192);

// A toolbar button's state as the update handlers set it.
class CToolButtonCmdUI : public CCmdUI {
public:
    HWND hWndToolBar = nullptr;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        ::SendMessageW(hWndToolBar, TB_ENABLEBUTTON, m_nID, MAKELPARAM(bOn ? TRUE : FALSE, 0));
    }
    void SetCheck(int nCheck) override
    {
        ::SendMessageW(hWndToolBar, TB_CHECKBUTTON, m_nID, MAKELPARAM(nCheck != 0, 0));
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCWSTR) override {}
};

}  // namespace

CDlgToolBar::~CDlgToolBar()
{
    if (m_hImageList) ImageList_Destroy(m_hImageList);
}

BOOL CDlgToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (!pParentWnd || !pParentWnd->m_hWnd) return FALSE;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    SetBarStyle(dwStyle & 0xFFFF);
    DWORD dwWndStyle = (dwStyle & 0xFFFF0000) | WS_CHILD | TBSTYLE_FLAT | CCS_NOPARENTALIGN | CCS_NORESIZE |
                       CCS_NODIVIDER;
    if (dwStyle & CBRS_TOOLTIPS) dwWndStyle |= TBSTYLE_TOOLTIPS;
    if (!CreateEx(0, TOOLBARCLASSNAMEW, nullptr, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return TRUE;
}

BOOL CDlgToolBar::LoadBitmap(UINT nIDResource, int nImageCount)
{
    if (!m_hWnd || nImageCount <= 0) return FALSE;
    HINSTANCE hInst = ::GetModuleHandleW(nullptr);
    HBITMAP hBitmap = static_cast<HBITMAP>(
        ::LoadImageW(hInst, MAKEINTRESOURCEW(nIDResource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!hBitmap) return FALSE;
    BITMAP bm = {};
    ::GetObjectW(hBitmap, sizeof bm, &bm);
    const int cx = bm.bmWidth / nImageCount, cy = bm.bmHeight;
    HIMAGELIST hList = cx > 0 && cy > 0 ? ImageList_Create(cx, cy, ILC_COLOR24 | ILC_MASK, nImageCount, 0) : nullptr;
    if (hList) ImageList_AddMasked(hList, hBitmap, kBitmapMaskColor);
    ::DeleteObject(hBitmap);
    if (!hList) return FALSE;
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(hList));
    if (m_hImageList) ImageList_Destroy(m_hImageList);
    m_hImageList = hList;
    return TRUE;
}

BOOL CDlgToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (!m_hWnd) return FALSE;
    while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON button = {};
        button.idCommand = lpIDArray ? static_cast<int>(lpIDArray[i]) : 0;
        if (button.idCommand == 0) {
            button.fsStyle = BTNS_SEP;
        } else {
            button.iBitmap = i;   // button i shows image i of the strip
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON;
        }
        if (!SendMessage(TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button))) return FALSE;
    }
    return TRUE;
}

void CDlgToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    if (!m_hWnd) return;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
}

int CDlgToolBar::GetButtonCount() const
{
    return m_hWnd ? static_cast<int>(SendMessage(TB_BUTTONCOUNT)) : 0;
}

UINT CDlgToolBar::GetItemID(int nIndex) const
{
    TBBUTTON button = {};
    if (!m_hWnd || !SendMessage(TB_GETBUTTON, nIndex, reinterpret_cast<LPARAM>(&button))) return 0;
    return static_cast<UINT>(button.idCommand);
}

BOOL CDlgToolBar::IsButtonEnabled(UINT nID) const
{
    return m_hWnd && SendMessage(TB_ISBUTTONENABLED, nID) != 0;
}

BOOL CDlgToolBar::IsButtonChecked(UINT nID) const
{
    return m_hWnd && SendMessage(TB_ISBUTTONCHECKED, nID) != 0;
}

CSize CDlgToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect rc;
    if (m_hWnd) GetWindowRect(&rc);
    return StretchedSize(CSize(rc.Width(), rc.Height()), bStretch, bHorz);
}

void CDlgToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget || !m_hWnd) return;
    CToolButtonCmdUI state;
    state.hWndToolBar = m_hWnd;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetButtonCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = GetItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

LRESULT CDlgToolBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // the buttons follow the main window's routing, whatever window holds the toolbar
    if (!IsWindowVisible()) return 0;
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        OnUpdateCmdUI(static_cast<CFrameWnd*>(pMain), static_cast<BOOL>(wParam));
    return 0;
}
