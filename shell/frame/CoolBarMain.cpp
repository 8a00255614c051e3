/*
 * Builds the main window's cool bar from a menu bar, the main toolbar and a recently-used box, and
 * carries out the commands that show, hide or relabel its bands. CMyCoolBar::CreateRebarBands
 * creates each child, inserts its band, and finally hides the bands that the settings switch off.
 * CWndRecentlyUsed creates an extended combo box and replaces the window procedures of the
 * control, its inner combo box and its edit field; their handles and former procedures are
 * file-wide variables, so the code serves one such bar at a time. Typed text goes from the Enter
 * key through OpenTypedEntry and ResolveTypedEntry to OpenThrough, and a row picked from the list
 * gets there through OpenRecentEntry.
 */
#include "shell/frame/CoolBarMain.h"
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "fx/Gdi.h"
#include "fx/WinApp.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/docframes_ids.h"
#include "resources/mainbar_ids.h"
#include "resources/mainwin_ids.h"
#include "shell/MainFrame.h"
#include "shell/frame/DocumentFrames.h"
#include "ui/MessageBox.h"
#include <shellapi.h>
#include <windowsx.h>
#include <algorithm>
#include <string>

// The outer extended combo box; list messages and the size go to this window.
HWND g_recentCombo = nullptr;
// The edit field inside the combo box. ResolveTypedEntry writes the completed path back through it
// and skips that step while it is null.
HWND g_recentComboEdit = nullptr;
HWND g_recentInnerCombo = nullptr;
// TRUE while the list has an extra row at the top that is not in g_recentAddresses, which shifts
// the row numbers by one.
BOOL g_recentComboTemporaryItem = FALSE;
// When set, this opens paths in place of the application object's OpenDocumentFile; its result is
// not used.
CDocument* (*g_recentlyUsedOpenHook)(LPCWSTR path) = nullptr;

namespace {

// The procedures that were in place before OnCreate installed its own. Unhandled messages must be
// passed on to them, or the controls stop working.
WNDPROC g_oldEditProc = nullptr;
WNDPROC g_oldComboExProc = nullptr;
HBRUSH g_fieldBrush = nullptr;

// Made on first use and then kept, because the colour-message handlers return it to the system,
// which goes on using it after the handler ends. Callers must not delete it.
HBRUSH FieldBrush()
{
    if (!g_fieldBrush) g_fieldBrush = ::CreateSolidBrush(ThemeColors.clrWindowBack);
    return g_fieldBrush;
}

// The common end of both ways to open something. The hook takes precedence over the application
// object, and with neither present nothing is opened.
void OpenThrough(LPCWSTR path)
{
    HCURSOR old = ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    if (g_recentlyUsedOpenHook)
        g_recentlyUsedOpenHook(path);
    else if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFile(path);
    ::SetCursor(old);
}

CString GetEditText(HWND edit)
{
    const int length = ::GetWindowTextLengthW(edit);
    // One character more than the text length, to leave room for the terminating null.
    std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
    ::GetWindowTextW(edit, buffer.data(), length + 1);
    return CString(buffer.c_str());
}

// Adds editing commands, theme colours and the Enter key to the edit field. Apart from the two
// early returns, messages still reach the former procedure after the handling here.
LRESULT CALLBACK RecentEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        // Menu commands sent to the field become the standard edit messages, so they act on its
        // own selection and text.
        switch (LOWORD(wParam)) {
        case 32833: ::SendMessageW(window, WM_COPY, 0, 0); break;
        case 32836: ::SendMessageW(window, WM_CUT, 0, 0); break;
        case 32841: ::SendMessageW(window, WM_CLEAR, 0, 0); break;
        case 33065: ::SendMessageW(window, WM_PASTE, 0, 0); break;
        default: break;
        }
    } else if (message == WM_CTLCOLORLISTBOX) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, ThemeColors.clrText);
        ::SetBkColor(dc, ThemeColors.clrWindowBack);
        return reinterpret_cast<LRESULT>(FieldBrush());
    } else if (message == WM_CHAR && wParam == VK_RETURN) {
        return 0;   // the multi-line edit keeps its one line
    } else if (message == WM_KEYUP && wParam == VK_RETURN) {
        // Opening waits for the key to be released; the character message of the same key press
        // was swallowed above and never changes the text.
        OpenTypedEntry(GetEditText(window));
    }
    return ::CallWindowProcW(g_oldEditProc, window, message, wParam, lParam);
}

// One row of the drop-down list: the selected row on the selection colour, the others on the
// field colour; the picture of the entry's file kind, then its text.
void DrawRecentItem(HWND comboEx, const DRAWITEMSTRUCT& draw)
{
    // The buffer takes at most 255 characters and the null, so a longer entry is drawn cut off. It
    // starts out empty, so a failed query is treated as an empty row.
    WCHAR text[256] = {};
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = static_cast<INT_PTR>(draw.itemID);
    item.pszText = text;
    item.cchTextMax = 256;
    ::SendMessageW(comboEx, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    HDC dc = draw.hDC;
    const RECT& rc = draw.rcItem;
    // A row without text is not highlighted; it only gets the field colour.
    const BOOL selected = (draw.itemState & ODS_SELECTED) && text[0];
    HBRUSH brush = ::CreateSolidBrush(selected ? ThemeColors.clrSelection : ThemeColors.clrWindowBack);
    ::FillRect(dc, &rc, brush);
    ::DeleteObject(brush);
    if (!text[0]) return;
    // Falls back to 16 pixels when no icon size has been set, so the picture stays centred and the
    // text keeps its indent.
    const int iconSize = g_uiIconSize > 0 ? g_uiIconSize : 16;
    const int image = GetFileKindImageIndex(text);
    if (image >= 0 && g_imageList16)
        ImageList_Draw(g_imageList16, image, dc, rc.left + ScaleByDpi(4), rc.top + (rc.bottom - rc.top - iconSize) / 2,
                       ILD_TRANSPARENT);
    RECT textRect = rc;
    // Leaves room for the picture and the gaps around it: unscaled, with a 16 pixel icon, the text
    // starts 8 + 5 + 16 = 29 pixels from the left edge.
    textRect.left += ScaleByDpi(8) + ScaleByDpi(5) + iconSize;
    // Moving both edges keeps the height and lowers the centred text by one pixel.
    textRect.top += 1;
    textRect.bottom += 1;
    HGDIOBJ old = ::SelectObject(dc, g_uiFont09);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, selected ? ThemeColors.clrTitleText : ThemeColors.clrText);
    ::DrawTextW(dc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc, old);
}

WNDPROC g_oldInnerComboProc = nullptr;

// Paints the inner combo box entirely by itself and colours its edit field and list. Those colour
// messages go to the direct parent of a control, which is why this inner window needs its own
// procedure.
LRESULT CALLBACK RecentInnerComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, ThemeColors.clrText);
        ::SetBkColor(dc, ThemeColors.clrWindowBack);
        return reinterpret_cast<LRESULT>(FieldBrush());
    }
    if (message == WM_PAINT) {
        // the field in the theme's colour and the drop-down mark drawn here: a chevron two
        // pixels thick in the text colour
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint mark the area as painted. The former procedure is not called for
        // this message, since it would draw the standard look over the result.
        HDC dc = ::BeginPaint(window, &ps);
        ::FillRect(dc, &ps.rcPaint, FieldBrush());
        RECT rc;
        ::GetClientRect(window, &rc);
        HPEN pen = ::CreatePen(PS_SOLID, 1, ThemeColors.clrText);
        HGDIOBJ old = ::SelectObject(dc, pen);
        // Unscaled and with the right edge at 200, the chevron runs from (182, 10) down to (189,
        // 17) and up towards (197, 9). LineTo leaves out its end point, so the last pixel is (196,
        // 10), level with the first.
        const int x = rc.right - ScaleByDpi(18), y = rc.top + ScaleByDpi(10);
        // The second pass repeats the line one pixel lower, which gives the thickness with a
        // one-pixel pen.
        for (int dy = 0; dy < 2; ++dy) {
            ::MoveToEx(dc, x, y + dy, nullptr);
            ::LineTo(dc, x + 7, y + 7 + dy);
            ::LineTo(dc, x + 15, y - 1 + dy);
        }
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
        ::EndPaint(window, &ps);
        return 0;
    }
    return ::CallWindowProcW(g_oldInnerComboProc, window, message, wParam, lParam);
}

// Handles the outer control: the context menu, the drawing of list rows, the colours, and the
// opening of an entry when the selection changes.
LRESULT CALLBACK RecentComboExProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RBUTTONDOWN) {
        // The mouse position is relative to this window, while the menu is given a screen
        // position.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(window, &pt);
        ShowCoolBarContextMenu(pt);
        return 0;
    }
    if (message == WM_DRAWITEM) {
        auto* pDraw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // An item number of -1 means there is no row to draw, and the edit flag marks the closed
        // field rather than a list row. Both are left to the former procedure.
        if (pDraw && pDraw->CtlType == ODT_COMBOBOX && pDraw->itemID != static_cast<UINT>(-1) &&
            !(pDraw->itemState & ODS_COMBOBOXEDIT)) {
            DrawRecentItem(window, *pDraw);
            return TRUE;
        }
    }
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, ThemeColors.clrText);
        ::SetBkColor(dc, ThemeColors.clrWindowBack);
        return reinterpret_cast<LRESULT>(FieldBrush());
    }
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && g_mainFrame) {
        // The control processes the change first and its result is kept, so the selected row is
        // read afterwards and the answer does not depend on what opening the entry does.
        const LRESULT result = ::CallWindowProcW(g_oldComboExProc, window, message, wParam, lParam);
        int row = static_cast<int>(::SendMessageW(window, CB_GETCURSEL, 0, 0));
        // With the extra row present, list row 3 is entry 2, and the extra row itself becomes -1.
        // That and the -1 for no selection are both skipped below.
        if (g_recentComboTemporaryItem) --row;
        if (row >= 0) OpenRecentEntry(row);
        return result;
    }
    return ::CallWindowProcW(g_oldComboExProc, window, message, wParam, lParam);
}

}  // namespace

BOOL IsAddressText(const CString& text)
{
    static const LPCWSTR kPrefixes[] = {u"http:", u"ftp:", u"www.", u"ftp.", u"https:"};
    for (LPCWSTR prefix : kPrefixes) {
        const int n = lstrlenW(prefix);
        if (text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0) return TRUE;
    }
    return FALSE;
}

// Decides what typed text means without opening anything. It does have side effects: for a
// recognised file kind it can change the current open folder and rewrite the edit field.
TypedEntryAction ResolveTypedEntry(const CString& typed, CString& target)
{
    CString text = typed;
    text.Trim();
    // Set early so that the returns before the end still hand back the trimmed text.
    target = text;
    if (IsAddressText(text)) {
        // Addresses of these two kinds go to the system's browser; the rest are opened like
        // documents.
        const int kind = GetFileKind(text);
        return (kind == 24 || kind == 25) ? TypedEntryAction::kOpenWebPage : TypedEntryAction::kOpen;
    }
    text.Replace(u'/', u'\\');
    if (text.IsEmpty()) return TypedEntryAction::kNothing;
    // A path with backslashes must start with a drive letter: "C:\a.txt" passes, while
    // "docs\a.txt" and "\\server\a.txt" are rejected. A bare name has no backslash and goes on to
    // be completed.
    const BOOL hasDrive = text.GetLength() >= 2 && IsCharAlphaW(text[0]) && text[1] == u':';
    if (text.Find(u'\\') >= 0 && !hasDrive) return TypedEntryAction::kBadPath;
    // Text of kind 0 skips the completion and is opened as typed, apart from its converted
    // slashes.
    if (GetFileKind(text) != 0) {
        if (text.Find(u'\\') < 0) {
            CString folder = AppSettings.currentOpenDirectory;
            // Adds the separator only where it is missing: both "D:\Work" and "D:\Work\" turn
            // "a.txt" into "D:\Work\a.txt". With no current folder, the name stays as it is.
            if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
            text = folder + text;
        }
        TidyPathCase(text);
        const int slash = text.ReverseFind(u'\\');
        // A last part without a dot may be a folder. If it exists it becomes the current open
        // folder, otherwise its parent does; a name with a dot leaves the setting alone.
        if (text.Mid(slash + 1).Find(u'.') < 0)
            AppSettings.currentOpenDirectory = FolderExists(text) ? text : GetParentFolder(text);
        if (g_recentComboEdit) ::SetWindowTextW(g_recentComboEdit, text);
    }
    target = text;
    return TypedEntryAction::kOpen;
}

// Acts on the decision of ResolveTypedEntry. Empty text is ignored silently, while an incomplete
// path is reported and nothing is opened.
void OpenTypedEntry(const CString& typed)
{
    CString target;
    switch (ResolveTypedEntry(typed, target)) {
    case TypedEntryAction::kNothing:
        return;
    case TypedEntryAction::kBadPath:
        AppMessageBox(IDS_NOT_A_FULL_PATH, MB_OK | MB_ICONEXCLAMATION);
        return;
    case TypedEntryAction::kOpenWebPage:
        ::ShellExecuteW(nullptr, u"open", target, nullptr, nullptr, SW_SHOWNORMAL);
        return;
    case TypedEntryAction::kOpen:
        OpenThrough(target);
        return;
    }
}

// The row counts entries of g_recentAddresses, not rows of the drop-down list; a value out of
// range is ignored.
void OpenRecentEntry(int row)
{
    if (row < 0 || row >= g_recentAddresses.GetSize()) return;
    // A copy, so the text stays valid when the list changes through the removal below or through
    // opening the entry.
    const CString entry = g_recentAddresses[row];
    // Addresses skip the disk checks, which would report them as missing.
    if (!IsAddressText(entry) && !FileExists(entry) && !FolderExists(entry)) {
        CString format, text;
        format.LoadString(IDS_REMOVE_MISSING_FROM_RECENT);
        text.Format(format, entry.GetString());
        if (AppMessageBoxText(text, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            g_recentAddresses.RemoveAt(row);
            // Rebuilds the visible lists so that their row numbers match the shortened array
            // again.
            if (g_mainFrame) g_mainFrame->RefreshRecentLists();
        }
        return;
    }
    OpenThrough(entry);
}

// ------------------------------------------------------------------------ recently-used bar

BEGIN_MESSAGE_MAP(CWndRecentlyUsed, CWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_RBUTTONDOWN()
    ON_WM_THEMECHANGED()
END_MESSAGE_MAP()

CWndRecentlyUsed::~CWndRecentlyUsed() = default;

// Returning -1 makes the creation of the window fail. The label is measured before the combo box
// exists because OnSize places the box by that width.
int CWndRecentlyUsed::OnCreate(LPCREATESTRUCTW lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    m_strLabel.LoadString(IDS_RECENTLY_USED_LABEL);
    {
        HDC dc = ::GetDC(m_hWnd);
        // Measured with the font that OnEraseBkgnd paints with; a different one would make the
        // width wrong.
        HGDIOBJ old = ::SelectObject(dc, g_uiFont09);
        RECT rc = {0, 0, 0, 0};
        ::DrawTextW(dc, m_strLabel, -1, &rc, DT_CALCRECT | DT_SINGLELINE);
        ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
        // The label is painted 5 units from the left, so 15 leaves a gap of 10 before the box.
        // Unscaled, a 60 pixel label puts the box at 75.
        m_nLabelWidth = rc.right + ScaleByDpi(15);
    }
    // The height includes the opened list, not just the closed field: unscaled it is 20 * 22 - 12
    // = 428 pixels.
    HWND combo = ::CreateWindowExW(0, WC_COMBOBOXEXW, nullptr,
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL |
                                       CBS_AUTOHSCROLL | CBS_OWNERDRAWFIXED | CBS_DROPDOWN,
                                   0, 1, 18, 20 * ScaleByDpi(22) - ScaleByDpi(12), m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_RECENT_COMBO)),
                                   AfxGetInstanceHandle(), nullptr);
    if (!combo) return -1;
    ::SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(g_uiFont09), FALSE);
    ::SendMessageW(combo, CB_SETITEMHEIGHT, 0, ScaleByDpi(25));
    if (g_imageList16) ::SendMessageW(combo, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(g_imageList16));
    // From here on OnSize moves the box; before this it returned early.
    g_recentCombo = combo;
    g_oldComboExProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecentComboExProc)));
    // The extended combo box is a wrapper around an ordinary one, which in turn holds the edit
    // field. Each of them is asked for and hooked separately.
    HWND inner = reinterpret_cast<HWND>(::SendMessageW(combo, CBEM_GETCOMBOCONTROL, 0, 0));
    if (inner) {
        g_recentInnerCombo = inner;
        g_oldInnerComboProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(inner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecentInnerComboProc)));
    }
    HWND edit = reinterpret_cast<HWND>(::SendMessageW(combo, CBEM_GETEDITCONTROL, 0, 0));
    if (edit) {
        g_recentComboEdit = edit;
        g_oldEditProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecentEditProc)));
    }
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The box starts with no row selected and an empty field.
    if (edit) ::SetWindowTextW(edit, u"");
    return 0;
}

// Fills the bar and draws the label in the same step, then returns TRUE so that the background is
// not erased again.
BOOL CWndRecentlyUsed::OnEraseBkgnd(CDC* pDC)
{
    HDC dc = pDC->GetSafeHdc();
    CRect rc;
    GetClientRect(&rc);
    HBRUSH brush = ::CreateSolidBrush(ThemeColors.clrCoolBarBack);
    ::FillRect(dc, &rc, brush);
    ::DeleteObject(brush);
    RECT text = {ScaleByDpi(5), rc.top, rc.right - 200, rc.bottom};
    HGDIOBJ old = ::SelectObject(dc, g_uiFont09);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ThemeColors.clrText);
    ::DrawTextW(dc, m_strLabel, -1, &text, DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(dc, old);
    return TRUE;
}

void CWndRecentlyUsed::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Size messages can arrive during creation, before the combo box exists. The parent test keeps
    // this window from moving a box that belongs to another one.
    if (!g_recentCombo || ::GetParent(g_recentCombo) != m_hWnd) return;
    // Unscaled, with a bar 1000 wide and the box at 75, the box gets a width of 1000 - 75 - 5 =
    // 920, which leaves the same margin at the right as at the top.
    const int s5 = ScaleByDpi(5);
    ::MoveWindow(g_recentCombo, m_nLabelWidth, s5, cx - m_nLabelWidth - s5, cy - s5, TRUE);
}

LRESULT CWndRecentlyUsed::OnThemeChanged()
{
    // the dark look reaches the combo box, its list and its edit; the light one needs nothing
    if (g_darkMode) {
        // The entry point is a function pointer that can be null, so it is tested before the call.
        if (g_darkModeApi.allowDarkModeForWindow) g_darkModeApi.allowDarkModeForWindow(m_hWnd, true);
        ::EnumChildWindows(m_hWnd, DarkThemeChildProc, reinterpret_cast<LPARAM>(m_hWnd));
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    return CWnd::OnThemeChanged();
}

void CWndRecentlyUsed::OnRButtonDown(UINT, CPoint point)
{
    // Gives the bar's own background the same menu as a right click on the combo box.
    POINT pt = {point.x, point.y};
    ::ClientToScreen(m_hWnd, &pt);
    ShowCoolBarContextMenu(pt);
}

// ------------------------------------------------------------------------ the cool bar

IMPLEMENT_DYNAMIC(CMyCoolBar, CCoolBar)

BEGIN_MESSAGE_MAP(CMyCoolBar, CCoolBar)
END_MESSAGE_MAP()

CMyCoolBar::~CMyCoolBar()
{
    // Cleared only when it refers to this bar, so that another bar's handle is left alone.
    if (g_mainRebar == m_hWnd) g_mainRebar = nullptr;
    delete m_pToolbarHost;
    delete m_pRecentBar;
}

static BOOL InsertBand(HWND rebar, int position, UINT id, HWND child, UINT style, int minWidth, int minHeight,
                       COLORREF back)
{
    REBARBANDINFOW band{};
    band.cbSize = sizeof(band);
    // The mask tells the control which fields to read; a field filled in below without its flag
    // here would be ignored.
    band.fMask = RBBIM_STYLE | RBBIM_COLORS | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID;
    band.fStyle = style;
    band.clrFore = ThemeColors.clrText;
    band.clrBack = back;
    band.hwndChild = child;
    band.cxMinChild = minWidth;
    band.cyMinChild = minHeight;
    band.cx = 2047;
    band.wID = id;
    return ::SendMessageW(rebar, RB_INSERTBANDW, position, reinterpret_cast<LPARAM>(&band)) != 0;
}

// Returns 0 on success and -1 at the first step that fails. Children made before a failure are not
// removed here but left to the destructor.
int CMyCoolBar::CreateRebarBands()
{
    g_mainRebar = m_hWnd;
    LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)),
                                      reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    const CRect rc(0, 0, 200, 20);
    // the menu bar, showing the frame's menu (resource 1 when the frame has none)
    if (!m_wndMenuBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM |
                                   CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                               CRect(0, 0, 0, 0), ID_COOLBAR_MENUBAR))
        return -1;
    m_wndMenuBar.ModifyStyle(0, TBSTYLE_TRANSPARENT);
    HWND frame = m_wndMenuBar.OwnerFrame();
    if (HMENU frameMenu = frame ? ::GetMenu(frame) : nullptr)
        m_wndMenuBar.LoadMenu(frameMenu, CMDIFrameWnd::GetWindowMenuPopup(frameMenu));
    else
        m_wndMenuBar.LoadMenu(IDR_MAINFRAME_MENU);
    {
        // The first button's height sets the height of the band, so it is measured after the menu
        // has been loaded. If the query fails the rectangle stays empty and the minimum of 1
        // applies.
        RECT first = {};
        ::SendMessageW(m_wndMenuBar.m_hWnd, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        const CSize size = m_wndMenuBar.CalcDynamicLayout(-1, LM_HORZ | LM_COMMIT);
        REBARBANDINFOW band{};
        band.cbSize = sizeof(band);
        band.fMask = RBBIM_STYLE | RBBIM_COLORS | RBBIM_TEXT | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID;
        band.fStyle = RBBS_BREAK | RBBS_CHILDEDGE | RBBS_NOVERT | RBBS_NOGRIPPER;
        band.clrFore = ThemeColors.clrText;
        band.clrBack = ThemeColors.clrCoolBarBack;
        band.lpText = nullptr;
        band.hwndChild = m_wndMenuBar.m_hWnd;
        band.cxMinChild = 29;
        band.cyMinChild = std::max<int>(first.bottom - first.top, 1);
        band.cx = 2047;
        band.wID = ID_COOLBAR_BAND_MENUBAR;
        (void)size;
        if (!::SendMessageW(m_hWnd, RB_INSERTBANDW, 0, reinterpret_cast<LPARAM>(&band))) return -1;
        SubclassForCoolBarMenu(m_wndMenuBar.m_hWnd);
    }
    // the main toolbar
    m_pToolbarHost = new CWndToolbarContainer;
    if (!m_pToolbarHost->Create(cls, nullptr, WS_CHILD | WS_VISIBLE, rc, this, 101)) {
        AppMessageBoxText(u"Could not create the ToolBar", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    // The button height is in the high word of the answer. Unscaled, buttons 38 high give a band
    // of 38 + 8 = 46; without a toolbar only the padding remains.
    const int buttonHeight = g_mainToolbar ? HIWORD(::SendMessageW(g_mainToolbar, TB_GETBUTTONSIZE, 0, 0)) : 0;
    if (!InsertBand(m_hWnd, 1, ID_COOLBAR_BAND_TOOLBAR, m_pToolbarHost->m_hWnd,
                    RBBS_BREAK | RBBS_NOVERT | RBBS_FIXEDBMP | RBBS_NOGRIPPER, ScaleByDpi(200),
                    buttonHeight + ScaleByDpi(8), ThemeColors.clrDialogBack))
        return -1;
    // the recently-used bar
    m_pRecentBar = new CWndRecentlyUsed;
    // its background is filled without painting over the combo box, which repaints only itself
    if (!m_pRecentBar->Create(cls, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, this, 101)) {
        AppMessageBoxText(u"Could not create the ComboBox", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    if (!InsertBand(m_hWnd, 2, ID_COOLBAR_BAND_RECENTS, m_pRecentBar->m_hWnd, RBBS_BREAK | RBBS_NOVERT | RBBS_NOGRIPPER,
                    180, ScaleByDpi(34), ThemeColors.clrCoolBarBack))
        return -1;
    SubclassForCoolBarMenu(m_hWnd);
    // The bands are inserted even when switched off and hidden only now, so that ToggleCoolBarBand
    // can show them later without creating anything. A position with no band makes the query fail
    // and is skipped.
    for (int i = 0; i < 4; ++i) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_STYLE | RBBIM_ID;
        if (!::SendMessageW(m_hWnd, RB_GETBANDINFOW, i, reinterpret_cast<LPARAM>(&info))) continue;
        if ((info.wID == ID_COOLBAR_BAND_TOOLBAR && AppSettings.showCoolBarToolbar == 0) ||
            (info.wID == ID_COOLBAR_BAND_RECENTS && AppSettings.showCoolBarRecents == 0))
            ::SendMessageW(m_hWnd, RB_SHOWBAND, i, FALSE);
    }
    return 0;
}

// ------------------------------------------------------------------------ bar commands

int FindCoolBarBand(UINT bandId)
{
    // The stored handle may belong to a window that has since been destroyed, so it is checked
    // before messages are sent to it.
    if (!g_mainRebar || !::IsWindow(g_mainRebar)) return -1;
    // Showing a band needs its position, whereas callers know its id, so the position is looked up
    // on each call.
    for (int i = 0; i < 4; ++i) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_ID;
        if (::SendMessageW(g_mainRebar, RB_GETBANDINFOW, i, reinterpret_cast<LPARAM>(&info)) && info.wID == bandId)
            return i;
    }
    return -1;
}

// Returns a pointer so that callers can both read and change the setting. The menu bar's band has
// none, which is why it cannot be toggled.
static int* BandSetting(UINT bandId)
{
    if (bandId == ID_COOLBAR_BAND_TOOLBAR) return &AppSettings.showCoolBarToolbar;
    if (bandId == ID_COOLBAR_BAND_RECENTS) return &AppSettings.showCoolBarRecents;
    return nullptr;
}

// Reports the stored setting, not what the window shows; a band without a setting counts as off.
BOOL IsCoolBarBandOn(UINT bandId)
{
    const int* setting = BandSetting(bandId);
    return setting && *setting != 0;
}

void ToggleCoolBarBand(UINT bandId)
{
    const int position = FindCoolBarBand(bandId);
    int* setting = BandSetting(bandId);
    // Both lookups must succeed before anything changes, so the setting and the visible band stay
    // in step.
    if (position < 0 || !setting) return;
    *setting = *setting ? 0 : 1;
    ::SendMessageW(g_mainRebar, RB_SHOWBAND, position, *setting ? TRUE : FALSE);
    // Only marks the frame's layout as outdated; it is not rearranged here.
    g_arrangePending = TRUE;
}

void SetToolbarLabelModeCommand(int mode)
{
    // With the toolbar switched off the command is ignored, and the stored mode stays as it was.
    if (!AppSettings.showCoolBarToolbar) return;
    const int old = AppSettings.coolBarText;
    AppSettings.coolBarText = mode;
    // The mode is stored even when the bar does not exist, but the buttons are only relabelled
    // when there is a bar and the mode really changed.
    if (g_mainRebar && old != mode) ApplyToolbarLabelMode();
}
