/*
 * Builds the main toolbar inside a host window, lets the user rearrange it and keeps the
 * arrangement as a string of hex pairs in the profile. The host creates the control, answers its
 * notifications, paints its hot buttons and separators, and passes its commands to the main
 * window. A new host width posts one request to lay the buttons out in rows, after which the rebar
 * band is given the height those rows take. The free functions share the toolbar handle, which is
 * set when the host is created and cleared when it is destroyed, so they test it before use.
 */
#include "shell/frame/MainToolBar.h"
#include "shell/frame/MenuPopups.h"
#include "common/DisplayScale.h"
#include "common/SystemInfo.h"
#include "fx/Gdi.h"
#include "fx/WinApp.h"
#include "fx/Resource.h"
#include "fx/CommandPrompt.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "image/PackedDib.h"
#include "image/codecs/ResourceImages.h"
#include "resources/mainbar_ids.h"
#include "ui/MessageBox.h"
#include <windowsx.h>
#include <algorithm>
#include <string>

// Set in CWndToolbarContainer::OnCreate and set back to null on the host's WM_DESTROY.
HWND g_mainToolbar = nullptr;
// FitMainToolbarBand does nothing while this is null or no longer a window.
HWND g_mainRebar = nullptr;

namespace {

constexpr BYTE kA = BTNS_AUTOSIZE;
constexpr BYTE kT = BTNS_SHOWTEXT;
// The whole button opens the menu: a click arrives as TBN_DROPDOWN and sends no WM_COMMAND.
constexpr BYTE kD = BTNS_WHOLEDROPDOWN;

// iString does two jobs: it picks the label from the toolbar's string pool, and it is the number
// FormatMainToolbarLayout writes for the button.
constexpr TBBUTTON Button(int image, int command, BYTE style, int index)
{
    TBBUTTON b{};
    b.iBitmap = image;
    b.idCommand = command;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = style;
    b.dwData = 0;
    b.iString = index;
    return b;
}

// The normal, hot and disabled image lists, in that order. The toolbar control does not free its
// lists, so they are kept here until LoadMainToolbarImages replaces them.
HIMAGELIST g_mainToolbarLists[3] = {};

}  // namespace

// An entry's position must equal its last argument: parsing a layout looks entries up by position,
// while saving writes the last argument back. Moving or removing entries would change the meaning
// of layouts already stored, so new ones belong at the end. Entry 0 is the separator and may occur
// many times in a layout.
const TBBUTTON MainToolbarButtons[kMainToolbarButtonCount] = {
    Button(0, 0, BTNS_SEP, 0x00),
    Button(4, 32908, kA | kT, 0x01),
    Button(2, 57601, kA, 0x02),
    Button(12, 33145, kA | kT | kD, 0x03),
    Button(7, 33254, BTNS_CHECK | kA | kT, 0x04),
    Button(8, 32838, kA, 0x05),
    Button(9, 32835, kA, 0x06),
    Button(10, 33067, kA, 0x07),
    Button(21, 32913, kA, 0x08),
    Button(13, 32891, kA | kT | kD, 0x09),
    Button(14, 32771, kA | kT | kD, 0x0A),
    Button(15, 32982, kA | kT | kD, 0x0B),
    Button(22, 32928, kA, 0x0C),
    Button(19, 33111, kA, 0x0D),
    Button(24, 32896, kA, 0x0E),
    Button(25, 32843, kA, 0x0F),
    Button(17, 33033, kA | kT, 0x10),
    Button(28, 33116, kA, 0x11),
    Button(16, 32937, kA | kT | kD, 0x12),
    Button(3, 32921, kA, 0x13),
    Button(20, 33159, kA, 0x14),
    Button(26, 32813, kA | kT, 0x15),
    Button(27, 32927, kA, 0x16),
    Button(0, 57600, kA | kT | kD, 0x17),
    Button(1, 32909, kA, 0x18),
    Button(5, 57643, kA, 0x19),
    Button(6, 57644, kA, 0x1A),
    Button(11, 32826, kA, 0x1B),
    Button(18, 33270, kA | kT, 0x1C),
};

// Two hex digits per button, from left to right: it starts with entries 17, 18, 02, 13 and 01,
// then 00 for a separator. Entries left out, such as 08 and 0C, can still be added in the
// customise dialog.
const WCHAR kDefaultMainToolbarLayout[] = u"171802130100191A000400050607001B0003090A000B12101C000D";

// Takes capitals only, which is what the %02X in FormatMainToolbarLayout writes; a lower-case
// digit gives -1 and its pair is skipped.
static int HexDigit(WCHAR c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Reads the text pair by pair: "17" gives 1 * 16 + 7 = 23, the entry with command 57600. A pair
// that is not hex or lies past the table is dropped without disturbing the pairs after it, and a
// single last character is ignored. Null gives an empty list.
std::vector<TBBUTTON> ParseMainToolbarLayout(LPCWSTR text)
{
    std::vector<TBBUTTON> buttons;
    if (!text) return buttons;
    const size_t length = std::char_traits<char16_t>::length(text);
    for (size_t i = 0; i + 1 < length; i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) continue;
        const int index = hi * 16 + lo;
        if (index >= kMainToolbarButtonCount) continue;
        buttons.push_back(MainToolbarButtons[index]);
    }
    return buttons;
}

std::vector<TBBUTTON> LoadMainToolbarLayout(BOOL useDefault)
{
    // Without an application object there is no profile to read, so the built-in layout is used
    // then too.
    if (useDefault || !AfxGetApp()) return ParseMainToolbarLayout(kDefaultMainToolbarLayout);
    const CString text = AfxGetApp()->GetProfileString(u"specs", u"MainToolbarZV2016", kDefaultMainToolbarLayout);
    return ParseMainToolbarLayout(text);
}

CString FormatMainToolbarLayout(HWND toolbar)
{
    CString text;
    if (!toolbar || !::IsWindow(toolbar)) return text;
    const int count = static_cast<int>(::SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        if (!::SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b))) continue;
        // A separator is recognised by its style and written as 00, so its iString does not
        // matter.
        const int index = (b.fsStyle & BTNS_SEP) ? 0 : static_cast<int>(b.iString);
        CString pair;
        pair.Format(u"%02X", index);
        text += pair;
    }
    return text;
}

void SaveMainToolbarLayout()
{
    const CString text = FormatMainToolbarLayout(g_mainToolbar);
    // An empty text comes from a missing toolbar or one without buttons; it is not written, so the
    // stored layout stays.
    if (text.IsEmpty() || !AfxGetApp()) return;
    AfxGetApp()->WriteProfileString(u"specs", u"MainToolbarZV2016", text);
}

// Can be called again when the theme or the image size changes: each state gets a new list for the
// current g_darkMode and the old one is freed. If the picture cannot be loaded, the toolbar gets
// an empty list for that state.
void LoadMainToolbarImages()
{
    static const LPCWSTR kLight[3] = {u"MAIN_TOOLBAR_FLAT_NORMAL_ALPHA", u"MAIN_TOOLBAR_FLAT_HOT_ALPHA",
                                      u"MAIN_TOOLBAR_FLAT_DISABLED_ALPHA"};
    static const LPCWSTR kDark[3] = {u"MAIN_TOOLBAR_FLAT_DARK_NORMAL_ALPHA", u"MAIN_TOOLBAR_FLAT_DARK_HOT_ALPHA",
                                     u"MAIN_TOOLBAR_FLAT_DARK_DISABLED_ALPHA"};
    static const UINT kMessages[3] = {TB_SETIMAGELIST, TB_SETHOTIMAGELIST, TB_SETDISABLEDIMAGELIST};
    const int size = g_mainToolbarImageSize > 0 ? g_mainToolbarImageSize : 24;
    for (int state = 0; state < 3; ++state) {
        // The list starts with room for 14 images and grows as needed; ImageList_Add cuts the
        // bitmap into images of the list's width.
        HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, 14, 1);
        if (!list) continue;
        HGLOBAL dib = LoadPngResourceToDib(AddDpiSuffix(g_darkMode ? kDark[state] : kLight[state]));
        if (dib) {
            HBITMAP bitmap = DibToDibSection(dib);
            if (bitmap) {
                ImageList_Add(list, bitmap, nullptr);
                DeleteObject(bitmap);
            }
            GlobalFree(dib);
        }
        if (g_mainToolbar) ::SendMessageW(g_mainToolbar, kMessages[state], 0, reinterpret_cast<LPARAM>(list));
        // The old list is destroyed only after the toolbar has been given the new one, so the
        // control does not hold a dead handle in between.
        if (g_mainToolbarLists[state]) ImageList_Destroy(g_mainToolbarLists[state]);
        g_mainToolbarLists[state] = list;
    }
}

// Mode 0 shows no text, mode 1 puts one text row under the images, and mode 2 puts the text beside
// them. In mode 2 the mixed-buttons style limits the text to the buttons that have BTNS_SHOWTEXT.
static void SetLabelStyles(HWND toolbar, int mode)
{
    // The present style is read first so that only the list bit changes.
    DWORD style = static_cast<DWORD>(::SendMessageW(toolbar, TB_GETSTYLE, 0, 0));
    style = mode == 2 ? (style | TBSTYLE_LIST) : (style & ~static_cast<DWORD>(TBSTYLE_LIST));
    ::SendMessageW(toolbar, TB_SETSTYLE, 0, style);
    // With a mask of 0, TB_SETEXTENDEDSTYLE replaces the whole set, so leaving mode 2 also removes
    // the styles that only mode 2 has.
    const DWORD ex = mode == 2 ? (TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS | 0x1000) : TBSTYLE_EX_DRAWDDARROWS;
    ::SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, ex);
    if (mode == 0 || mode == 1 || mode == 2) ::SendMessageW(toolbar, TB_SETMAXTEXTROWS, mode == 0 ? 0 : 1, 0);
}

void ApplyToolbarLabelMode()
{
    if (!g_mainToolbar || !::IsWindow(g_mainToolbar)) return;
    SetLabelStyles(g_mainToolbar, AppSettings.coolBarText);
    // Horizontal and vertical padding grow with the scale but do not shrink below 12 and 10: at
    // 1.5 they are 18 and 15.
    const int s12 = g_dpiScale <= 1.0 ? 12 : static_cast<int>(g_dpiScale * 12);
    const int s10 = g_dpiScale <= 1.0 ? 10 : static_cast<int>(g_dpiScale * 10);
    ::SendMessageW(g_mainToolbar, TB_SETPADDING, 0, MAKELPARAM(s12, s10));
    ::InvalidateRect(g_mainToolbar, nullptr, TRUE);
    // Labels and padding change the button widths, so the old row breaks no longer hold.
    LayOutMainToolbarRows();
}

// Returns the index of the last visible button of each row that is followed by a break. With width
// 100 and slots of 40, 40, a separator of 8, and 40, the first three reach 88 and the fourth would
// reach 128. The search steps back over the separator, so the result is {1} and the new row starts
// at slot 3 with x = 40.
std::vector<int> MainToolbarRowBreaks(const std::vector<MainToolbarSlot>& slots, int width)
{
    // rows are filled from the left; a button that would pass the width starts a new row, and a
    // separator where a row ends is not shown
    std::vector<int> ends;
    int x = 0;
    size_t rowStart = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        // The first slot of a row is accepted even if it is wider than the row. This gives every
        // row at least one slot and also keeps i - 1 below from being taken at i = 0.
        if (x + slots[i].width <= width || i == rowStart) {
            x += slots[i].width;
            continue;
        }
        size_t last = i - 1;   // the last button of the row
        // A separator that does not fit ends the row itself and takes no room in the next one,
        // which starts empty at the slot after it.
        if (slots[i].separator) {
            ends.push_back(static_cast<int>(last));
            rowStart = i + 1;
            x = 0;
            continue;
        }
        while (last > rowStart && slots[last].separator) --last;
        if (slots[last].separator) {
            x += slots[i].width;   // nothing but separators before: they stay
            continue;
        }
        ends.push_back(static_cast<int>(last));
        rowStart = i;
        x = slots[i].width;
    }
    return ends;
}

// Clears the breaks of the last layout, measures, then sets new ones. The order matters: a
// separator left hidden has no rectangle to measure and would count as width 0.
void LayOutMainToolbarRows()
{
    if (!g_mainToolbar || !::IsWindow(g_mainToolbar)) return;
    // every button on one row first, to measure it
    const int count = static_cast<int>(::SendMessageW(g_mainToolbar, TB_BUTTONCOUNT, 0, 0));
    std::vector<MainToolbarSlot> slots;
    auto setState = [](int i, BYTE state) {
        TBBUTTONINFOW info{};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_STATE | TBIF_BYINDEX;
        info.fsState = state;
        ::SendMessageW(g_mainToolbar, TB_SETBUTTONINFOW, i, reinterpret_cast<LPARAM>(&info));
    };
    // The states without wrap and hidden bits. They are the base for the new bits below, so
    // enabled and checked buttons stay as they are.
    std::vector<BYTE> states;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        ::SendMessageW(g_mainToolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        const bool separator = (button.fsStyle & BTNS_SEP) != 0;
        // the toolbar hides no button of its own: a hidden separator is one that ended a row
        BYTE state = static_cast<BYTE>(button.fsState & ~TBSTATE_WRAP);
        if (separator) state = static_cast<BYTE>(state & ~TBSTATE_HIDDEN);
        if (state != button.fsState) setState(i, state);
        states.push_back(state);
        slots.push_back({0, separator});
    }
    ::SendMessageW(g_mainToolbar, TB_AUTOSIZE, 0, 0);
    for (int i = 0; i < count; ++i) {
        RECT item{};
        if (::SendMessageW(g_mainToolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)))
            slots[static_cast<size_t>(i)].width = item.right - item.left;
    }
    RECT client{};
    ::GetClientRect(g_mainToolbar, &client);
    // TBSTATE_WRAP goes on the last button of a row and makes the next one start a new line; a
    // separator right after the break is hidden so that it does not open the new row.
    for (int last : MainToolbarRowBreaks(slots, client.right - client.left)) {
        setState(last, static_cast<BYTE>(states[static_cast<size_t>(last)] | TBSTATE_WRAP));
        const int next = last + 1;
        if (next < count && slots[static_cast<size_t>(next)].separator)
            setState(next, static_cast<BYTE>(states[static_cast<size_t>(next)] | TBSTATE_HIDDEN));
    }
    ::SendMessageW(g_mainToolbar, TB_AUTOSIZE, 0, 0);
    // Must come after the second TB_AUTOSIZE, since it reads the final button rectangles.
    FitMainToolbarBand();
}

// Finds the toolbar's band by its id, as the bands can be reordered, and sets its height from the
// lowest button edge.
void FitMainToolbarBand()
{
    if (!g_mainToolbar || !::IsWindow(g_mainToolbar) || !g_mainRebar || !::IsWindow(g_mainRebar)) return;
    // the band is as high as the rows the buttons take
    int bottom = HIWORD(::SendMessageW(g_mainToolbar, TB_GETBUTTONSIZE, 0, 0));
    const int count = static_cast<int>(::SendMessageW(g_mainToolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        RECT item{};
        if (::SendMessageW(g_mainToolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)))
            bottom = (std::max)(bottom, static_cast<int>(item.bottom));
    }
    // The host puts the toolbar 5 units below its own top, so of these 8 units 3 remain under the
    // last row. At a scale of 1, buttons ending at 76 give a band of 84.
    const UINT height = static_cast<UINT>(bottom + ScaleByDpi(8));
    const int bands = static_cast<int>(::SendMessageW(g_mainRebar, RB_GETBANDCOUNT, 0, 0));
    for (int i = 0; i < bands; ++i) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_ID | RBBIM_CHILDSIZE | RBBIM_HEADERSIZE;
        if (!::SendMessageW(g_mainRebar, RB_GETBANDINFOW, i, reinterpret_cast<LPARAM>(&info))) continue;
        if (info.wID != ID_COOLBAR_BAND_TOOLBAR) continue;
        // Nothing is sent if the band already has these sizes, which avoids another round of
        // resizing in the rebar and the host.
        if (info.cyMinChild == height && info.cyChild == height && info.cxHeader == static_cast<UINT>(ScaleByDpi(4))) return;
        info.fMask = RBBIM_CHILDSIZE | RBBIM_HEADERSIZE;
        info.cyMinChild = height;
        info.cyChild = height;
        info.cxHeader = ScaleByDpi(4);
        ::SendMessageW(g_mainRebar, RB_SETBANDINFOW, i, reinterpret_cast<LPARAM>(&info));
    }
}

// Gives the menu number for LoadContextMenu. Of the drop-down buttons in the table only 32982 has
// no case of its own and takes the default, 10.
int MainToolbarDropDownMenu(int command)
{
    switch (command) {
    case 33145: return 20;
    case 32891: return 8;
    case 32771: return 9;
    case 32937: return 21;
    case 57600: return 24;
    default: return 10;
    }
}

// ------------------------------------------------------------------------ right-click menu

namespace {
// A window and the procedure it had; a struct, since a bare WNDPROC as a template argument
// would lose its calling convention.
struct MenuSubclass {
    HWND window;
    WNDPROC old;
};
// One entry for each window that SubclassForCoolBarMenu has changed, removed when that window gets
// WM_NCDESTROY.
std::vector<MenuSubclass> g_menuSubclasses;

// Null means the window is not subclassed; SubclassForCoolBarMenu relies on this to tell.
WNDPROC FindOldProc(HWND window)
{
    for (auto& entry : g_menuSubclasses)
        if (entry.window == window) return entry.old;
    return nullptr;
}

LRESULT CALLBACK CoolBarMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Looked up before anything else because the WM_NCDESTROY branch erases the entry, yet the
    // message must still reach the old procedure.
    WNDPROC old = FindOldProc(window);
    if (message == WM_RBUTTONDOWN) {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(window, &pt);
        ShowCoolBarContextMenu(pt);
        // The click ends here, so the window's own procedure does not see it.
        return 0;
    }
    if (message == WM_NCDESTROY) {
        for (auto it = g_menuSubclasses.begin(); it != g_menuSubclasses.end(); ++it)
            if (it->window == window) {
                g_menuSubclasses.erase(it);
                break;
            }
        if (old) ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    }
    return old ? ::CallWindowProcW(old, window, message, wParam, lParam) : ::DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace

void SubclassForCoolBarMenu(HWND window)
{
    // A second subclassing would record CoolBarMenuProc as its own old procedure, and each message
    // would then call itself without end.
    if (!window || FindOldProc(window)) return;
    auto old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
    // The entry is stored before the procedure is switched, so the first message to reach
    // CoolBarMenuProc already finds the old one.
    g_menuSubclasses.push_back({window, old});
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CoolBarMenuProc));
}

// Takes screen coordinates. The chosen command goes to the main window as WM_COMMAND, so without a
// main window no menu is shown.
void ShowCoolBarContextMenu(POINT pt)
{
    CWnd* pMain = AfxGetMainWnd();
    HMENU menu = nullptr;
    HMENU popup = LoadContextMenu(menu, 7);
    if (popup && pMain) ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, pt.x, pt.y, 0, pMain->m_hWnd, nullptr);
    if (menu) ::DestroyMenu(menu);
}

// ------------------------------------------------------------------------ the toolbar's host

BEGIN_MESSAGE_MAP(CWndToolbarContainer, CWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CWndToolbarContainer::~CWndToolbarContainer() = default;

// Returning -1 makes the creation of the host fail. The toolbar is made with size 0, because
// OnSize gives it its place.
int CWndToolbarContainer::OnCreate(LPCREATESTRUCTW lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    const int mode = AppSettings.coolBarText;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TBSTYLE_FLAT | TBSTYLE_ALTDRAG |
                  TBSTYLE_TOOLTIPS | CCS_ADJUSTABLE | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_TOP;
    if (mode == 2) style |= TBSTYLE_LIST;
    HWND toolbar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, style, 0, 0, 0, 0, m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MAIN_TOOLBAR)),
                                     AfxGetInstanceHandle(), nullptr);
    if (!toolbar) {
        AppMessageBoxText(u"Toolbar not created!", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    // Must be set before LoadMainToolbarImages, which sends the image lists to this handle.
    g_mainToolbar = toolbar;
    SubclassForCoolBarMenu(toolbar);
    ::SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SetLabelStyles(toolbar, mode == 2 ? 2 : (mode == 0 ? 0 : 1));
    const int size = g_mainToolbarImageSize > 0 ? g_mainToolbarImageSize : 24;
    ::SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(size, size));
    ::SendMessageW(toolbar, TB_SETPADDING, 0, MAKELPARAM(ScaleByDpi(12), ScaleByDpi(12)));
    LoadMainToolbarImages();
    // The labels go in before the buttons, which refer to them by their index in the string pool;
    // each label added takes the next index.
    for (UINT id = IDS_MAIN_TOOLBAR_LABEL_FIRST; id <= IDS_MAIN_TOOLBAR_LABEL_LAST; ++id) {
        CString label;
        if (!label.LoadString(id) || label.IsEmpty()) continue;
        std::u16string list(label.GetString());
        // TB_ADDSTRINGW reads a list of strings closed by an extra null, so each label is sent as
        // a list of one.
        list.push_back(u'\0');
        list.push_back(u'\0');
        ::SendMessageW(toolbar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(list.data()));
    }
    ::SendMessageW(toolbar, CCM_SETUNICODEFORMAT, TRUE, 0);
    std::vector<TBBUTTON> buttons = LoadMainToolbarLayout(FALSE);
    if (!buttons.empty())
        ::SendMessageW(toolbar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    // mode 0 no rows, 1 and 2 one row; another stored mode leaves the rows as they are
    if (mode == 0 || mode == 1 || mode == 2) ::SendMessageW(toolbar, TB_SETMAXTEXTROWS, mode == 0 ? 0 : 1, 0);
    return 0;
}

// Fills the strips the toolbar leaves free at the top and right, and the ground behind the flat
// toolbar. TRUE tells Windows that no further erasing is needed.
BOOL CWndToolbarContainer::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    HBRUSH brush = ::CreateSolidBrush(ThemeColors.clrCoolBarBack);
    ::FillRect(pDC->GetSafeHdc(), &rc, brush);
    ::DeleteObject(brush);
    return TRUE;
}

void CWndToolbarContainer::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The handle may be null or belong to another host, for instance while this one is still being
    // created.
    if (!g_mainToolbar || ::GetParent(g_mainToolbar) != m_hWnd) return;
    // At a scale of 1, a host of 800 x 60 gives a toolbar of 795 x 55 placed at (0, 5).
    const int s5 = ScaleByDpi(5);
    ::MoveWindow(g_mainToolbar, 0, s5, cx - s5, cy - s5, TRUE);
    // A new width may need more or fewer rows; a new height alone (the band fitted to the rows)
    // needs none. The rows and the band's height are set once the rebar has placed every band:
    // changing a band's height while the rebar moves its children would let the rest of that
    // move put the bands below at their old places.
    if (!m_rowsPending && cx != m_rowsWidth) {
        // Several size changes in a row share one posted message.
        m_rowsPending = TRUE;
        PostMessage(kLayOutRowsMessage);
    }
}

void CWndToolbarContainer::LayOutPendingRows()
{
    if (!m_rowsPending) return;
    // The flag and the width are both updated before the layout, because fitting the band can
    // resize the host and enter OnSize again. A change of height alone then posts nothing, while a
    // real change of width can still ask for another layout.
    m_rowsPending = FALSE;
    if (!g_mainToolbar || ::GetParent(g_mainToolbar) != m_hWnd) return;
    RECT client{};
    GetClientRect(&client);
    m_rowsWidth = client.right;
    LayOutMainToolbarRows();
}

LRESULT CWndToolbarContainer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kLayOutRowsMessage) {
        LayOutPendingRows();
        return 0;
    }
    if (message == WM_COMMAND) {
        // The toolbar sends its commands to its parent, which is this host, while the handlers are
        // reached through the main window.
        if (CWnd* pMain = AfxGetMainWnd()) ::SendMessageW(pMain->m_hWnd, WM_COMMAND, wParam, lParam);
        return 0;
    }
    if (message == WM_NOTIFY) {
        auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
        if (pHdr && pHdr->idFrom == IDC_MAIN_TOOLBAR) {
            BOOL handled = FALSE;
            const LRESULT result = OnToolbarNotify(pHdr, handled);
            if (handled) return result;
        }
    }
    // A parent gets WM_DESTROY before its children are destroyed, so the handle is dropped while
    // the toolbar still exists and later calls find null.
    if (message == WM_DESTROY && g_mainToolbar && ::GetParent(g_mainToolbar) == m_hWnd) g_mainToolbar = nullptr;
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CWndToolbarContainer::OnToolbarNotify(NMHDR* pHdr, BOOL& handled)
{
    // Assumed handled; only the default case takes it back, and WindowProc then passes the message
    // to the base class.
    handled = TRUE;
    switch (pHdr->code) {
    case TBN_GETBUTTONINFOW: {
        auto* pTb = reinterpret_cast<NMTOOLBARW*>(pHdr);
        // The customise dialog asks for items 0, 1, 2 and so on until it gets 0. It offers a
        // separator by itself, so item 0 is answered with table entry 1 and the count is one less
        // than the table.
        if (pTb->iItem < 0 || pTb->iItem >= kMainToolbarButtonCount - 1) return 0;
        pTb->tbButton = MainToolbarButtons[pTb->iItem + 1];
        return 1;
    }
    case TBN_QUERYINSERT:
    case TBN_QUERYDELETE:
        // Any button may be inserted or removed anywhere.
        return 1;
    case TBN_TOOLBARCHANGE:
        SaveMainToolbarLayout();
        return 0;
    case TBN_RESET: {
        std::vector<TBBUTTON> buttons = LoadMainToolbarLayout(TRUE);
        if (!buttons.empty()) {
            // Deletes from the end, so the indexes still to come stay valid.
            for (int i = static_cast<int>(::SendMessageW(g_mainToolbar, TB_BUTTONCOUNT, 0, 0)) - 1; i >= 0; --i)
                ::SendMessageW(g_mainToolbar, TB_DELETEBUTTON, i, 0);
            ::SendMessageW(g_mainToolbar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
        }
        SaveMainToolbarLayout();
        return 0;
    }
    case TBN_DROPDOWN:
        OnDropDown(reinterpret_cast<NMTOOLBARW*>(pHdr));
        // TBDDRET_DEFAULT tells the toolbar that the drop-down has been dealt with; the menu has
        // already closed by then.
        return TBDDRET_DEFAULT;
    case NM_CUSTOMDRAW:
        return OnCustomDraw(reinterpret_cast<NMTBCUSTOMDRAW*>(pHdr));
    case TBN_HOTITEMCHANGE: {
        // the prompt of the button under the pointer in the status bar
        auto* pHot = reinterpret_cast<NMTBHOTITEM*>(pHdr);
        // While the pointer leaves the toolbar there is no new button, so command 0 is passed.
        ShowCommandPrompt(pHdr->hwndFrom, (pHot->dwFlags & HICF_LEAVING) ? 0 : static_cast<UINT>(pHot->idNew));
        return 0;
    }
    default:
        handled = FALSE;
        return 0;
    }
}

// For this notification iItem is the command id, not the position, which is why TB_GETRECT is used
// to find the button.
void CWndToolbarContainer::OnDropDown(NMTOOLBARW* pTb)
{
    RECT rc{};
    ::SendMessageW(g_mainToolbar, TB_GETRECT, pTb->iItem, reinterpret_cast<LPARAM>(&rc));
    ::MapWindowPoints(g_mainToolbar, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    HMENU menu = nullptr;
    HMENU popup = LoadContextMenu(menu, MainToolbarDropDownMenu(pTb->iItem));
    CWnd* pMain = AfxGetMainWnd();
    if (popup && pMain) {
        // The first entry is marked as the default one, except in the menu of 57600.
        if (pTb->iItem != 57600) ::SetMenuDefaultItem(popup, 0, TRUE);
        if (pTb->iItem == 32891) AppendFavoriteItems(popup);
        TPMPARAMS params{};
        params.cbSize = sizeof(params);
        // The menu opens under the button, and where there is no room Windows places it so that it
        // does not cover this rectangle.
        params.rcExclude = rc;
        ::TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_VERTICAL, rc.left, rc.bottom, pMain->m_hWnd,
                           &params);
    }
    if (menu) ::DestroyMenu(menu);
}

// The first stage must ask for the item and post-paint stages, otherwise the toolbar would not
// send them.
LRESULT CWndToolbarContainer::OnCustomDraw(NMTBCUSTOMDRAW* pDraw)
{
    HDC dc = pDraw->nmcd.hdc;
    switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPREPAINT:
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        pDraw->clrText = ThemeColors.clrText;
        pDraw->clrTextHighlight = ThemeColors.clrTitleText;
        pDraw->clrHighlightHotTrack = ThemeColors.clrSelection;
        if (pDraw->nmcd.uItemState & (CDIS_HOT | CDIS_CHECKED)) {
            HBRUSH brush = ::CreateSolidBrush(ThemeColors.clrSelection);
            HPEN pen = ::CreatePen(PS_SOLID, 1, ThemeColors.clrSelection);
            HGDIOBJ oldBrush = ::SelectObject(dc, brush), oldPen = ::SelectObject(dc, pen);
            const RECT& rc = pDraw->nmcd.rc;
            const int corner = ScaleByDpi(7);
            ::RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, corner, corner);
            ::SelectObject(dc, oldBrush);
            ::SelectObject(dc, oldPen);
            ::DeleteObject(brush);
            ::DeleteObject(pen);
            // TBCDRF_NOBACKGROUND keeps the toolbar from painting its own highlight over the
            // rounded one just drawn.
            return TBCDRF_USECDCOLORS | TBCDRF_HILITEHOTTRACK | TBCDRF_NOBACKGROUND;
        }
        return TBCDRF_USECDCOLORS | TBCDRF_HILITEHOTTRACK;
    }
    // Runs after the buttons are painted, so the separators the control drew can be covered and
    // replaced with a theme-coloured line.
    case CDDS_POSTPAINT: {
        const int count = static_cast<int>(::SendMessageW(g_mainToolbar, TB_BUTTONCOUNT, 0, 0));
        const int width = ScaleByDpi(1);
        HBRUSH back = ::CreateSolidBrush(ThemeColors.clrCoolBarBack);
        HBRUSH line = ::CreateSolidBrush(ThemeColors.clrControlBack);
        for (int i = 0; i < count; ++i) {
            TBBUTTON b{};
            if (!::SendMessageW(g_mainToolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)) || !(b.fsStyle & BTNS_SEP))
                continue;
            RECT rc{};
            ::SendMessageW(g_mainToolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rc));
            ::FillRect(dc, &rc, back);
            // The line stands in the middle: at a scale of 1, a separator from 100 to 108 gets it
            // from 104 to 105, one pixel short at the top and bottom.
            const int x = (rc.left + rc.right) / 2;
            RECT bar = {x, rc.top + width, x + width, rc.bottom - width};
            ::FillRect(dc, &bar, line);
        }
        ::DeleteObject(back);
        ::DeleteObject(line);
        return CDRF_SKIPDEFAULT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}
