// CToolBar: the toolbar control as a control bar: resources, buttons, sizes, layout and the
// update of its buttons.
#include "fx/ToolBar.h"
#include "fx/CommandPrompt.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "fx/Resource.h"
#include "fx/StatusBar.h"
#include <windowsx.h>
#include <algorithm>
#include <cstring>

// Runs the system toolbar control as a bar that the frame places and that measures itself from its
// buttons. The buttons live in the control and are read and written by messages; the bar keeps
// sizes, borders, the source bitmap and the image list cut from it. SetButtons, SetSizes,
// SetButtonInfo and a change of side set m_nOrientation to -1, which makes the next
// CalcFixedLayout set the row breaks again. The prompt state below is shared by all toolbars:
// mouse messages reach ShowCommandPrompt, which borrows pane 0 of a status bar and later gives its
// text back.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

// The state of one button as the update handlers set it.
class CToolCmdUI : public CCmdUI {
public:
    CToolBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        UINT nStyle = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        UINT nNew = bOn ? (nStyle & ~TBBS_DISABLED) : (nStyle | TBBS_DISABLED);
        // Pressed goes too, so a button disabled while held down does not stay sunken.
        if (!bOn) nNew &= ~TBBS_PRESSED;
        // An unchanged style is not sent, which keeps the idle pass from repainting the buttons.
        if (nNew != nStyle) m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetCheck(int nCheck) override
    {
        UINT nStyle = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        // Both bits are cleared first, so checked and indeterminate are not set together; a value
        // other than 1 or 2 leaves the button unchecked.
        UINT nNew = nStyle & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1) nNew |= TBBS_CHECKED;
        if (nCheck == 2) nNew |= TBBS_INDETERMINATE;
        if (nNew != nStyle) m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCWSTR) override {}
};

// The status bar that shows the prompt of the button under the pointer: the child of the bar's
// top-level window, or of that window's owner when the bar floats in a window of its own.
CStatusBar* PromptStatusBar(HWND hWndFrom)
{
    // The first round looks in the bar's own top-level window, the second in that window's owner;
    // a null root ends the search early.
    HWND root = hWndFrom ? ::GetAncestor(hWndFrom, GA_ROOT) : nullptr;
    for (int i = 0; i < 2 && root; ++i) {
        if (HWND status = ::GetDlgItem(root, AFX_IDW_STATUS_BAR))
            if (auto* bar = dynamic_cast<CStatusBar*>(CWnd::FromHandlePermanent(status))) return bar;
        root = ::GetWindow(root, GW_OWNER);
    }
    return nullptr;
}

// The prompt on show: its status bar, the bar whose button it belongs to, its command and the
// pane text it covers.
HWND g_hWndPromptStatus = nullptr;
HWND g_hWndPromptBar = nullptr;
// Zero means that no prompt is on show, and the covered text then has no meaning.
UINT g_nPromptCommand = 0;
CString g_strCoveredText;

}  // namespace

// Splits a command's string at its first newline: "Save the document\nSave" gives "Save the
// document" as the prompt and "Save" as the tooltip. Without a newline the whole string is the
// prompt and the tooltip is empty.
CString LoadCommandTipPart(UINT nID, BOOL bTooltip)
{
    CString text;
    if (!nID || !text.LoadString(nID)) return CString();
    const int nl = text.Find(u'\n');
    if (bTooltip) return nl >= 0 ? text.Mid(nl + 1) : CString();
    return nl >= 0 ? text.Left(nl) : text;
}

void ShowCommandPrompt(HWND hWndFrom, UINT nID)
{
    // the pointer leaving a bar whose prompt another bar has replaced already changes nothing
    if (!nID && hWndFrom != g_hWndPromptBar) return;
    CStatusBar* pStatus = PromptStatusBar(hWndFrom);
    if (!pStatus || !pStatus->m_hWnd) return;
    if (g_nPromptCommand && g_hWndPromptStatus != pStatus->m_hWnd) {
        // another window's bar had the prompt: that status bar gets its text back first
        if (auto* pOld = dynamic_cast<CStatusBar*>(CWnd::FromHandlePermanent(g_hWndPromptStatus)))
            pOld->SetPaneText(0, g_strCoveredText);
        // With no prompt on show any more, the code below saves the new status bar's own text
        // before covering it.
        g_nPromptCommand = 0;
    }
    // Mouse moves arrive in numbers over one button; the same command from the same bar needs no
    // work.
    if (nID == g_nPromptCommand && hWndFrom == g_hWndPromptBar) return;
    const CString prompt = LoadCommandTipPart(nID, FALSE);
    if (!prompt.IsEmpty()) {
        // The text is saved only when no prompt covers it. Moving from one button straight to the
        // next would otherwise save the first button's prompt as the text to restore.
        if (!g_nPromptCommand) g_strCoveredText = pStatus->GetPaneText(0);
        g_hWndPromptStatus = pStatus->m_hWnd;
        g_hWndPromptBar = hWndFrom;
        g_nPromptCommand = nID;
        pStatus->SetPaneText(0, prompt);
    } else if (g_nPromptCommand) {
        // Reached when the pointer is on no button and also when a command has no prompt text:
        // both give the pane its text back.
        pStatus->SetPaneText(0, g_strCoveredText);
        g_nPromptCommand = 0;
        g_hWndPromptStatus = g_hWndPromptBar = nullptr;
    }
}

CToolBar::CToolBar()
{
    m_cxLeftBorder = 2;
    m_cxRightBorder = 2;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 2;
}

CToolBar::~CToolBar()
{
    // the control lets go of its images before they are freed
    if (m_hWnd && ::IsWindow(m_hWnd) && CWnd::FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    if (m_hImageList) ImageList_Destroy(m_hImageList);
    if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The rectangle carries four border widths, not a position.
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    m_dwStyle = dwStyle & CBRS_ALL;
    // the frame places the bar: the control never sizes or aligns itself
    DWORD dwWndStyle = (dwStyle & ~CBRS_ALL & 0xFFFF0000) | WS_CHILD | (dwCtrlStyle & 0xFFFF) | CCS_NOPARENTALIGN |
                       CCS_NORESIZE | CCS_NODIVIDER;
    // the control makes its tooltip window only at creation: it always gets one, and the bar's
    // CBRS_TOOLTIPS style, which may be set later, decides whether it shows a text
    dwWndStyle |= TBSTYLE_TOOLTIPS;
    // The messages after this have an order: the control must know the size of TBBUTTON before it
    // is given a button, and the image and button sizes are set while it is still empty.
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEW, nullptr, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
    ::SendMessageW(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageW(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(m_sizeImage.cx, m_sizeImage.cy));
    ::SendMessageW(m_hWnd, TB_SETBUTTONSIZE, 0, MAKELPARAM(m_sizeButton.cx, m_sizeButton.cy));
    return TRUE;
}

void CToolBar::SetBarStyle(DWORD dwStyle)
{
    DWORD dwOld = m_dwStyle;
    CControlBar::SetBarStyle(dwStyle);
    // Only the alignment bits count: a change in tooltips or fly-by leaves the row breaks valid.
    if ((dwOld ^ dwStyle) & CBRS_ALIGN_ANY) m_nOrientation = -1;   // laid out again for the new side
}

BOOL CToolBar::LoadToolBar(LPCWSTR lpszResourceName)
{
    FxResourceBytes res;
    if (!AfxLoadResourceBytes(FX_RT_TOOLBAR, lpszResourceName, res) || !res.data) return FALSE;
    // version, width, height, count, then the ids: every field checked against the bytes there
    if (res.size < 8) return FALSE;
    // Reads the i-th 16-bit word. The copy needs no alignment of the resource bytes, and the size
    // must have been checked before the call.
    auto word = [&](DWORD i) {
        WORD w;
        memcpy(&w, res.data + 2 * i, 2);
        return w;
    };
    if (word(0) != 1) return FALSE;
    WORD cx = word(1), cy = word(2), count = word(3);
    if (cx == 0 || cy == 0 || cx > 256 || cy > 256) return FALSE;
    // The header takes 8 bytes and each id 2, so 5 buttons need at least 18. Extra bytes at the
    // end are accepted.
    if (res.size < 8u + 2u * count) return FALSE;
    std::vector<UINT> ids(count);
    for (WORD i = 0; i < count; i++) ids[i] = word(4u + i);
    // This has to come before LoadBitmap, which cuts the bitmap into cells of this size.
    m_sizeImage = CSize(cx, cy);
    if (!LoadBitmap(lpszResourceName)) return FALSE;
    if (!SetButtons(ids.data(), count)) return FALSE;
    // A button is 7 pixels larger than its image each way: 16 x 15 images get 23 x 22 buttons. The
    // image size is the one already set, so SetSizes does not build the list again.
    SetSizes(CSize(cx + 7, cy + 7), CSize(cx, cy));
    return TRUE;
}

BOOL CToolBar::LoadBitmap(LPCWSTR lpszResourceName)
{
    // The bitmap is looked up through the chain on its own, so it may come from a different module
    // than the button list.
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, reinterpret_cast<LPCWSTR>(RT_BITMAP));
    if (!hInst) return FALSE;
    // A DIB section keeps the bitmap's own colour depth; converted to the screen's format, its
    // depth would no longer tell BuildImageList whether it has alpha.
    auto hbm = static_cast<HBITMAP>(::LoadImageW(hInst, lpszResourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!hbm) return FALSE;
    return SetBitmap(hbm);
}

// Takes ownership of the bitmap: it is deleted when another replaces it or the bar is destroyed,
// so the caller must not delete it. It is kept because a new image size needs it cut again.
BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    if (!hbmImageWell) return FALSE;
    if (m_hbmImageWell && m_hbmImageWell != hbmImageWell) ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = hbmImageWell;
    BuildImageList();
    return m_hImageList != nullptr;
}

void CToolBar::BuildImageList()
{
    if (!m_hbmImageWell || m_sizeImage.cx <= 0 || m_sizeImage.cy <= 0) return;
    BITMAP bm = {};
    if (!::GetObjectW(m_hbmImageWell, sizeof bm, &bm)) return;
    // A 32-bit bitmap is taken to carry its own alpha; at lower depths light grey (192, 192, 192)
    // marks the transparent pixels.
    BOOL bAlpha = bm.bmBitsPixel == 32;
    HIMAGELIST hList = ImageList_Create(m_sizeImage.cx, m_sizeImage.cy, bAlpha ? ILC_COLOR32 : (ILC_COLOR24 | ILC_MASK),
                                        std::max(1, static_cast<int>(bm.bmWidth / m_sizeImage.cx)), 4);
    if (!hList) return;
    // a bitmap cell of the image width at a time, whatever the bitmap's height
    HDC hScreen = ::GetDC(nullptr);
    HDC hSrc = ::CreateCompatibleDC(hScreen), hDst = ::CreateCompatibleDC(hScreen);
    HGDIOBJ oldSrc = ::SelectObject(hSrc, m_hbmImageWell);
    // Only whole cells count: a bitmap 100 wide with images 16 wide gives 6, and the last 4
    // columns are left out.
    int n = bm.bmWidth / m_sizeImage.cx;
    for (int i = 0; i < n; i++) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = m_sizeImage.cx;
        bi.bmiHeader.biHeight = -m_sizeImage.cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = bAlpha ? 32 : 24;
        void* bits = nullptr;
        HBITMAP hCell = ::CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!hCell) continue;
        HGDIOBJ oldDst = ::SelectObject(hDst, hCell);
        RECT rc = {0, 0, m_sizeImage.cx, m_sizeImage.cy};
        HBRUSH hBack = ::CreateSolidBrush(RGB(192, 192, 192));
        // Where the bitmap is lower than a cell, the rest keeps this grey and so becomes
        // transparent through the mask.
        if (!bAlpha) ::FillRect(hDst, &rc, hBack);
        ::DeleteObject(hBack);
        ::BitBlt(hDst, 0, 0, std::min(static_cast<int>(m_sizeImage.cx), static_cast<int>(bm.bmWidth - i * m_sizeImage.cx)),
                 std::min(static_cast<int>(m_sizeImage.cy), static_cast<int>(bm.bmHeight)), hSrc, i * m_sizeImage.cx, 0,
                 SRCCOPY);
        ::SelectObject(hDst, oldDst);
        // The cell has been taken out of hDst before this, since the image list cannot use a
        // bitmap that is still selected into a DC.
        if (bAlpha)
            ImageList_Add(hList, hCell, nullptr);
        else
            ImageList_AddMasked(hList, hCell, RGB(192, 192, 192));
        ::DeleteObject(hCell);
    }
    ::SelectObject(hSrc, oldSrc);
    ::DeleteDC(hSrc);
    ::DeleteDC(hDst);
    ::ReleaseDC(nullptr, hScreen);
    // The control is switched to the new list before the old one is destroyed, so it is not left
    // with a freed handle.
    if (m_hWnd) ::SendMessageW(m_hWnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(hList));
    if (m_hImageList) ImageList_Destroy(m_hImageList);
    m_hImageList = hList;
}

// Replaces all buttons of the control, so the window must exist already. Id 0, or a null array,
// makes separators.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (!m_hWnd || nIDCount < 0) return FALSE;
    while (::SendMessageW(m_hWnd, TB_BUTTONCOUNT, 0, 0) > 0) ::SendMessageW(m_hWnd, TB_DELETEBUTTON, 0, 0);
    std::vector<TBBUTTON> buttons(static_cast<size_t>(nIDCount));
    // Images are counted apart from buttons because separators use none: ids 10, 0, 11 give images
    // 0 and 1.
    int iImage = 0;
    for (int i = 0; i < nIDCount; i++) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        UINT nID = lpIDArray ? lpIDArray[i] : 0;
        b.idCommand = static_cast<int>(nID);
        b.fsState = TBSTATE_ENABLED;
        if (nID == 0) {
            b.fsStyle = TBSTYLE_SEP;
            // For a separator this field is its width in pixels, not an image.
            b.iBitmap = 8;
        } else {
            b.fsStyle = TBSTYLE_BUTTON;
            b.iBitmap = iImage++;
        }
        b.iString = -1;
    }
    if (nIDCount > 0 &&
        !::SendMessageW(m_hWnd, TB_ADDBUTTONSW, static_cast<WPARAM>(nIDCount), reinterpret_cast<LPARAM>(buttons.data())))
        return FALSE;
    // -1 equals neither orientation, so ApplyOrientation does its work again for the new buttons.
    m_nOrientation = -1;
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    // Compared before the members are overwritten; the image list is cut again only when its cells
    // change size.
    BOOL bImageChanged = sizeImage.cx != m_sizeImage.cx || sizeImage.cy != m_sizeImage.cy;
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (bImageChanged) BuildImageList();
    if (m_hWnd) {
        ::SendMessageW(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
        ::SendMessageW(m_hWnd, TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
    }
    m_nOrientation = -1;
}

void CToolBar::SetHeight(int cyHeight)
{
    // Used by CalcFixedLayout for horizontal bars alone; 0 or less goes back to the measured
    // height.
    m_cyFixedHeight = cyHeight;
}

int CToolBar::GetCount() const
{
    return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, TB_BUTTONCOUNT, 0, 0)) : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    int n = GetCount();
    for (int i = 0; i < n; i++)
        if (GetItemID(i) == nIDFind) return i;
    return -1;
}

// Gives 0 for a separator as well as for a bad index, so looking up 0 with CommandToIndex finds
// the first separator.
UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON b = {};
    if (!m_hWnd || !::SendMessageW(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b)))
        return 0;
    return (b.fsStyle & TBSTYLE_SEP) ? 0 : static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    if (m_hWnd) ::SendMessageW(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON b = {};
    if (!m_hWnd || !::SendMessageW(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b)))
        return 0;
    // Style goes in the low word and state in the high word, with the enabled bit (0x04) flipped
    // so that a plain enabled button is 0. Enabled and checked is state 0x05 and gives 0x00010000;
    // disabled is state 0 and gives 0x00040000.
    return MAKELONG(b.fsStyle, static_cast<BYTE>(b.fsState ^ TBSTATE_ENABLED));
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (!m_hWnd) return;
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof info;
    // With TBIF_BYINDEX wParam is a position; without it the control would take the number as a
    // command id.
    info.dwMask = TBIF_BYINDEX | TBIF_STYLE | TBIF_STATE;
    info.fsStyle = LOBYTE(LOWORD(nStyle));
    // Flips the enabled bit back: 0x00040000 has 4 in its high word, 4 ^ 4 is 0, and the button is
    // disabled.
    info.fsState = static_cast<BYTE>(LOBYTE(HIWORD(nStyle)) ^ TBSTATE_ENABLED);
    ::SendMessageW(m_hWnd, TB_SETBUTTONINFOW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON b = {};
    nID = 0;
    nStyle = 0;
    iImage = 0;
    if (!m_hWnd || !::SendMessageW(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b)))
        return;
    nID = static_cast<UINT>(b.idCommand);
    nStyle = MAKELONG(b.fsStyle, static_cast<BYTE>(b.fsState ^ TBSTATE_ENABLED));
    iImage = b.iBitmap;
    if (b.fsStyle & TBSTYLE_SEP) {
        // a separator's image is its width
        RECT rc;
        GetItemRect(nIndex, &rc);
        iImage = rc.right - rc.left;
    }
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (!m_hWnd || nIndex < 0 || nIndex >= GetCount()) return;
    // the button is made again: a button may become a separator and back
    TBBUTTON b = {};
    b.idCommand = static_cast<int>(nID);
    b.fsStyle = LOBYTE(LOWORD(nStyle));
    b.fsState = static_cast<BYTE>(LOBYTE(HIWORD(nStyle)) ^ TBSTATE_ENABLED);
    // For a separator this is the width, which matches what GetButtonInfo returns for one.
    b.iBitmap = iImage;
    // The new button starts without text, so a text set earlier must be set again.
    b.iString = -1;
    ::SendMessageW(m_hWnd, TB_DELETEBUTTON, static_cast<WPARAM>(nIndex), 0);
    ::SendMessageW(m_hWnd, TB_INSERTBUTTONW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b));
    m_nOrientation = -1;
}

CString CToolBar::GetButtonText(int nIndex) const
{
    CString text;
    UINT nID = GetItemID(nIndex);
    if (!m_hWnd || !nID) return text;
    // The first call, without a buffer, only asks for the length. This message goes by command id,
    // not by index.
    LRESULT n = ::SendMessageW(m_hWnd, TB_GETBUTTONTEXTW, nID, 0);
    // An error or a length above 4096 gives an empty text, not a cut one.
    if (n <= 0 || n > 4096) return text;
    ::SendMessageW(m_hWnd, TB_GETBUTTONTEXTW, nID, reinterpret_cast<LPARAM>(text.GetBuffer(static_cast<int>(n))));
    text.ReleaseBuffer(static_cast<int>(n));
    return text;
}

BOOL CToolBar::SetButtonText(int nIndex, LPCWSTR lpszText)
{
    if (!m_hWnd || !lpszText) return FALSE;
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = const_cast<LPWSTR>(lpszText);
    return ::SendMessageW(m_hWnd, TB_SETBUTTONINFOW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info)) != 0;
}

void CToolBar::ApplyOrientation(BOOL bHorz)
{
    // m_nOrientation is 1 for horizontal, 0 for vertical and -1 for unknown, so repeated layouts
    // on the same side end here.
    int nWanted = bHorz ? 1 : 0;
    if (m_nOrientation == nWanted || !m_hWnd) return;
    m_nOrientation = nWanted;
    if (m_dwStyle & CBRS_SIZE_FIXED) return;   // the program's own rows stay
    int n = GetCount();
    for (int i = 0; i < n; i++) {
        UINT nStyle = GetButtonStyle(i);
        // In a vertical bar each button but the last ends its row, which puts them one below
        // another; a horizontal bar has all these breaks removed.
        UINT nNew = (!bHorz && i + 1 < n) ? (nStyle | TBBS_WRAPPED) : (nStyle & ~TBBS_WRAPPED);
        if (nNew != nStyle) SetButtonStyle(i, nNew);
    }
}

CRect CToolBar::ButtonsBounds() const
{
    CRect bounds(0, 0, 0, 0);
    BOOL bAny = FALSE;
    int n = GetCount();
    for (int i = 0; i < n; i++) {
        if (GetButtonStyle(i) & TBBS_HIDDEN) continue;
        CRect rc;
        GetItemRect(i, &rc);
        // Items without an area must not count towards the bounds.
        if (rc.IsRectEmpty()) continue;
        if (!bAny) {
            bounds = rc;
            bAny = TRUE;
        } else {
            ::UnionRect(&bounds, &bounds, &rc);
        }
    }
    // A bar that shows nothing is still one button in size, so it does not shrink to its borders.
    if (!bAny) return CRect(0, 0, m_sizeButton.cx, m_sizeButton.cy);
    return bounds;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // The row breaks come first because they move the buttons that are measured next.
    ApplyOrientation(bHorz);
    CSize size = ButtonsBounds().Size();
    size.cx += m_cxLeftBorder + m_cxRightBorder;
    size.cy += m_cyTopBorder + m_cyBottomBorder;
    // The fixed height replaces the sum above, so it includes the borders.
    if (m_cyFixedHeight > 0 && bHorz) size.cy = m_cyFixedHeight;
    return StretchedSize(size, bStretch, bHorz);
}

CSize CToolBar::CalcDynamicLayout(int, DWORD nMode)
{
    // The wanted length is not used: a bar is one row or one column by its mode, or keeps the
    // program's own rows.
    BOOL bHorz = (nMode & LM_HORZ) != 0 || (nMode & LM_HORZDOCK) != 0;
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, bHorz);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pBar = this;
    int n = GetCount();
    state.m_nIndexMax = static_cast<UINT>(n);
    for (int i = 0; i < n; i++) {
        UINT nID = GetItemID(i);
        // Skipped because a separator has no command to ask about; the index still counts it, as
        // the control's positions do.
        if (nID == 0) continue;   // separators
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = nID;
        // drop-down buttons are not disabled for want of a handler of their own
        BOOL bDisable = bDisableIfNoHndler && !(GetButtonStyle(i) & TBBS_DROPDOWN);
        state.DoUpdate(pTarget, bDisable);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCALCSIZE && lParam) {
        // the borders are outside the control's client area, where its buttons are
        LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
        // When wParam is TRUE lParam points to a structure whose first rectangle is the one to
        // change, otherwise to a single rectangle.
        RECT* prc = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        // the room the control keeps before its first button counts as border
        CRect bounds = ButtonsBounds();
        // Only the missing part is added: with a border of 4 and the first button already 1 pixel
        // in, the client area moves by 3.
        prc->left += std::max(0, m_cxLeftBorder - static_cast<int>(bounds.left));
        prc->top += std::max(0, m_cyTopBorder - static_cast<int>(bounds.top));
        // Keeps the rectangle from turning inside out when the window is smaller than its borders.
        prc->right = std::max(prc->left, prc->right - m_cxRightBorder);
        prc->bottom = std::max(prc->top, prc->bottom - m_cyBottomBorder);
        return lResult;
    }
    if (message == WM_NCPAINT) {
        LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
        // The borders taken off in WM_NCCALCSIZE are not client area, so they are filled here in
        // the button face colour.
        HDC hDC = ::GetWindowDC(m_hWnd);
        if (hDC) {
            CRect rcWindow, rcClient;
            ::GetWindowRect(m_hWnd, &rcWindow);
            ::GetClientRect(m_hWnd, &rcClient);
            ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
            // The window DC has its origin at the window's corner. The client rectangle must move
            // first, since the next line turns rcWindow.left and top into 0.
            rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
            rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
            ::ExcludeClipRect(hDC, rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
            ::FillRect(hDC, &rcWindow, ::GetSysColorBrush(COLOR_BTNFACE));
            ::ReleaseDC(m_hWnd, hDC);
        }
        return lResult;
    }
    if (message == WM_MOUSEMOVE && (m_dwStyle & CBRS_FLYBY)) {
        LRESULT lResult = CControlBar::WindowProc(message, wParam, lParam);
        // the prompt of the button under the pointer in the status bar, until the pointer leaves
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The control answers with a negative number when the point is on no button, and nID then
        // stays 0 and ends the prompt.
        const int nHit = static_cast<int>(::SendMessageW(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt)));
        UINT nID = 0;
        if (nHit >= 0 && nHit < GetCount() && !(GetButtonStyle(nHit) & TBBS_SEPARATOR)) nID = GetItemID(nHit);
        ShowCommandPrompt(m_hWnd, nID);
        // Windows reports the leaving once for each request, so it is asked for again with each
        // move over a button; without it the prompt would stay after the pointer has gone.
        if (nID) {
            TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
        }
        return lResult;
    }
    // There is no return here: the control still gets the message and can end its own highlight.
    if (message == WM_MOUSELEAVE && (m_dwStyle & CBRS_FLYBY)) ShowCommandPrompt(m_hWnd, 0);
    if (message == WM_NOTIFY && lParam) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (pNMHDR->code == TTN_GETDISPINFOW) {
            // a button's tooltip: the text after the newline of its command's string
            auto* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            CString text;
            // Without CBRS_TOOLTIPS the text stays empty and no tooltip appears, though the
            // tooltip window exists.
            if (m_dwStyle & CBRS_TOOLTIPS) text = LoadCommandTipPart(static_cast<UINT>(pNMHDR->idFrom), TRUE);
            // The text is copied into the structure's own buffer because the local string is gone
            // after the return. The buffer holds 80 characters, so a longer tip is cut to 79 and
            // the terminator.
            lstrcpynW(pInfo->szText, text, static_cast<int>(sizeof pInfo->szText / sizeof(WCHAR)));
            pInfo->lpszText = pInfo->szText;
            return 0;
        }
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

void CToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // a double-click on a button is two clicks; elsewhere the bar's own handling
    POINT pt = point;
    int nHit = static_cast<int>(::SendMessageW(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt)));
    if (nHit >= 0) {
        // Passes the message to the control, so the second press of a quick pair counts as well.
        Default();
        return;
    }
    CControlBar::OnLButtonDblClk(nFlags, point);
}
