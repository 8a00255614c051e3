// The hosts of the Librarian bar's two toolbars: background, forwarding and tooltips.
#include "librarian/LibraryBar.h"
#include <algorithm>
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"

// Hosts two toolbars and passes their listed commands on to the main window, leaving other
// commands to the default handling. The second host derives from the first and brings its own
// command list. Tooltip requests are answered here too, with text taken from the string resource
// that has the command's id.
IMPLEMENT_DYNAMIC(CWndLibbarTB1, CWnd)
IMPLEMENT_DYNAMIC(CWndLibbarTB2, CWndLibbarTB1)

BEGIN_MESSAGE_MAP(CWndLibbarTB1, CWnd)
    ON_WM_ERASEBKGND()
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFFFFFF, OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFFFFFF, OnToolTipText)
END_MESSAGE_MAP()

namespace {

// The commands the tree side's buttons send to the main window (32924 as 33144).
const UINT kTreeSideCommands[] = {33022, 33345, 33023, 32839, 33244, 33123, 33110, ID_FIND_IN_LIBRARIAN};
// The list side's, in folder and in library mode.
const UINT kListSideCommands[] = {33360, 33038, 33037, 32980, 32885, 32834, 33066, 32837, 32842, 33125, 32869, 33158,
                                  32806, 32975, 32920, 32887, 33137, 33334, 33200, 32825, 33338, 33341, 33340};

// N is deduced from the array, so a list can grow without a count to keep in step.
template <size_t N>
BOOL Contains(const UINT (&ids)[N], UINT id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

}  // namespace

BOOL CWndLibbarTB1::IsForwarded(UINT id) const { return Contains(kTreeSideCommands, id); }
BOOL CWndLibbarTB2::IsForwarded(UINT id) const { return Contains(kListSideCommands, id); }

BOOL CWndLibbarTB1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (IsForwarded(id)) {
        // The high word and lParam are zero, so the command arrives like a menu choice, without
        // the button's notification code or window handle.
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, MAKEWPARAM(ForwardedId(id), 0), 0);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CWndLibbarTB1::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, ThemeColors.clrBarBack);
    return TRUE;
}

// Takes what follows the first line break: "Open a file\nOpen" gives "Open". A missing string or
// one without a break gives an empty text.
CString CWndLibbarTB1::ToolTipTextFor(UINT id)
{
    CString text;
    if (!AfxLoadString(id, text)) return CString();
    const int br = text.Find(u'\n');
    // 79 characters plus the terminator fill the 80-element szText.
    return br >= 0 ? text.Mid(br + 1).Left(79) : CString();
}

BOOL CWndLibbarTB1::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    UINT_PTR id = pNMHDR->idFrom;
    // uFlags lies behind szText, whose size differs between the two structures, so each must be
    // read through its own type.
    const UINT flags = pNMHDR->code == TTN_NEEDTEXTA ? reinterpret_cast<NMTTDISPINFOA*>(pNMHDR)->uFlags
                                                     : reinterpret_cast<NMTTDISPINFOW*>(pNMHDR)->uFlags;
    // a tool that is a window: its control id is the command
    if (flags & TTF_IDISHWND) id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    const CString text = ToolTipTextFor(static_cast<UINT>(id));
    if (pNMHDR->code == TTN_NEEDTEXTA) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
        ::WideCharToMultiByte(CP_ACP, 0, text, -1, info->szText, sizeof info->szText, nullptr, nullptr);
        // In a multibyte code page 79 characters can exceed 80 bytes, and the conversion then
        // leaves no terminator.
        info->szText[sizeof info->szText - 1] = 0;
        info->lpszText = info->szText;
    } else {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
        lstrcpynW(info->szText, text, 80);
        info->lpszText = info->szText;
    }
    *pResult = 0;
    ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    // TRUE ends the routing, so no later handler replaces the text.
    return TRUE;
}
