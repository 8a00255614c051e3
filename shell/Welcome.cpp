/*
 * Runs the start page, a dialog inside the MDI client with columns of buttons for new documents,
 * recent files and icon packs, plus a tip and links. OnInitDialog builds the columns, then greys
 * and widens them, and last records the content size on which scrolling and placement rely. A
 * button click goes through a posted message to RunAction, which sends menu commands to the
 * top-level window or calls an action directly. Button ids are a base plus a position, and that
 * position leads back to the recent file or icon pack. The functions at the end give the shell
 * access to the single dialog object.
 */
#include "shell/Welcome.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "common/DarkMode.h"
#include "common/HelpTopic.h"
#include "fx/Resource.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "image/Adjust.h"
#include "image/PackedDib.h"
#include "image/codecs/ResourceImages.h"
#include "image/codecs/SvgRender.h"
#include "resources/splash_ids.h"
#include "globals/StartupState.h"
#include "shell/App.h"
#include "shell/AppHooks.h"
#include "shell/MainFrame.h"
#include "shell/FileDialogs.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRequest.h"
#include "shell/frame/DocumentFrames.h"
#include "shell/WelcomeWhatsNew.h"
#include "ui/MessageBox.h"
#include "ui/QvStatic.h"
#include "ui/SkinShared.h"
#include <algorithm>
#include <climits>
#include <shellapi.h>
#include "fx/CommandIds.h"
#include "resources/mainwin_ids.h"

// The entries used here are optional: where a pointer is null, the built-in action runs instead,
// for example CWinApp::OpenDocumentFile in place of openDocument.
WelcomeActions g_welcomeActions;
CString g_tipText;
// Unparsed entries. Entry i belongs to the button id IDC_WELCOME_PACK_FIRST + i, and RunIconPack
// finds it again by that offset, so the order must stay as it is while the buttons exist.
CStringArray g_iconPacks;
CImageList g_startupIcons;
CQvStartupDialog g_startupDialog;

namespace {

// The direct children of a window, in z-order, listed with one enumeration.
struct ChildListing {
    HWND parent;
    std::vector<HWND> children;
};
BOOL CALLBACK ListOwnChild(HWND child, LPARAM param)
{
    auto* listing = reinterpret_cast<ChildListing*>(param);
    // EnumChildWindows also reports the children of children, so the parent is compared to keep
    // the direct ones only.
    if (::GetParent(child) == listing->parent) listing->children.push_back(child);
    return TRUE;
}

// Posted to the window itself: the action of a clicked button runs once the click is over,
// because an action that changes the recent list destroys the button that was clicked.
constexpr UINT WM_QV_WELCOMEACTION = WM_APP + 0x45;

// The "HELP|" links of the template (topics of the help page).
constexpr int kWelcomeHelpLinks[] = {6149, 6150, 6151, 6152, 6153, 6154, 6158, 6159, 6160};
constexpr int kMaxTemplateItems = 30;
// Also the width of the id range that RunAction takes for recent files. Raising it needs as many
// free ids after IDC_WELCOME_RECENT_FIRST.
constexpr int kMaxRecentButtons = 14;
constexpr int kMaxIconPacks = 8;

// Pictures of g_startupIcons.
constexpr int kPictureOpenFiles = 6;
constexpr int kPictureLibrarianPack = 13;
constexpr int kPictureMorePacks = 15;
constexpr int kPictureWebPack = 16;

// The part of a path after its last backslash (or slash, for addresses).
CString NamePart(const CString& path)
{
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == u'\\' || path[i] == u'/') cut = i;
    // Without any separator cut is still -1, so Mid(0) returns the whole text. "C:\icons\a.ico"
    // gives "a.ico".
    return path.Mid(cut + 1);
}

// Gives the control's place in the dialog's client coordinates, ready for creating buttons at the
// same spot. A missing control gives an empty rectangle at the origin.
CRect ChildRect(CWnd* dialog, int id)
{
    CRect r;
    HWND child = ::GetDlgItem(dialog->m_hWnd, id);
    if (!child) return r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The wait cursor of the buttons: shown only when no saved cursor is waiting to come back.
void ShowWaitCursor()
{
    ShowSlotWaitCursor();
}

void OpenPath(LPCWSTR path)
{
    if (g_welcomeActions.openDocument)
        g_welcomeActions.openDocument(path);
    else if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFile(path);
}

HFONT InterfaceFont()
{
    // The stock font stands in while the interface font has not been created; SmallInterfaceFont
    // does the same.
    return g_uiFont17 ? g_uiFont17 : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

HFONT SmallInterfaceFont()
{
    return g_uiFont15 ? g_uiFont15 : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace

UINT TipStringId(int index)
{
    // the three welcome tips first, then the general ones
    static const UINT head[10] = {59261, 59262, 59263, 59254, 59255, 59256, 59257, 59258, 59259, 59260};
    index = NormalizeTipIndex(index);
    // Index 2 takes the third fixed id, and index 12 becomes IDS_TIP_FIRST + 2.
    return index < 10 ? head[index] : IDS_TIP_FIRST + static_cast<UINT>(index - 10);
}

int NormalizeTipIndex(int stored)
{
    // Any value outside the tips starts again at the first one, which also keeps the table lookup
    // in TipStringId within bounds.
    return stored >= 0 && stored < kTipCount ? stored : 0;
}

IconPackEntry ParseIconPackEntry(const CString& text)
{
    IconPackEntry entry;
    const int first = text.Find(u';');
    const int second = first < 0 ? -1 : text.Find(u';', first + 1);
    entry.label = first < 0 ? text : text.Left(first);
    // "A;B;C" gives label A, middle field B and folder C. "A;B" has no second separator and counts
    // as a web entry with address B, and a plain "A" as a web entry with an empty address, whose
    // button is greyed later.
    const CString address = first < 0 ? CString() : second < 0 ? text.Mid(first + 1) : text.Mid(first + 1, second - first - 1);
    // a web page: its second field is an address; a Librarian folder comes as the third field
    if (second < 0 || address.Left(8) == CString(u"https://")) {
        entry.web = TRUE;
        entry.address = address;
    } else {
        entry.web = FALSE;
        // Everything after the second separator belongs to the folder, further semicolons
        // included.
        entry.folder = text.Mid(second + 1);
    }
    return entry;
}

BOOL IsIconPackFolderSafe(const CString& folder)
{
    // An empty folder is refused before the path check, because it would stand for the "Objects"
    // folder itself.
    return !folder.IsEmpty() && IsSafeLibrarianFolder(folder);
}

void LoadIconPackList()
{
    // A filled list is kept, so a profile value changed during the run has no effect here until
    // the list is empty again.
    if (g_iconPacks.GetSize() > 0) return;
    CWinApp* app = AfxGetApp();
    for (int n = 1; n <= kMaxIconPacks; ++n) {
        // n counts from 1 to match the profile keys "1" to "8", hence the - 1: the first pack
        // takes IDS_ICON_PACK_FIRST itself as its fallback.
        const CString fallback = AfxLoadText(IDS_ICON_PACK_FIRST - 1 + n);
        CString key;
        key.Format(u"%d", n);
        g_iconPacks.Add(app ? app->GetProfileString(u"image-objects", key, fallback) : fallback);
    }
}

// The scheme alone has 8 characters, so the text must be longer than that. The scheme may be in
// capitals, and a quote or line break anywhere refuses the address.
BOOL IsHttpsAddress(const CString& address)
{
    // only a web address goes to the shell: a setting must not be able to start a program
    return address.GetLength() > 8 && address.Left(8).CompareNoCase(u"https://") == 0 &&
           address.FindOneOf(u"\"\r\n") < 0;
}

BOOL OpenHttpsAddress(const CString& address)
{
    if (!IsHttpsAddress(address)) return FALSE;
    ::ShellExecuteW(nullptr, u"open", address, nullptr, nullptr, SW_SHOWNORMAL);
    // TRUE says that the address was handed to the shell, not that a browser has opened it.
    return TRUE;
}

// The caller owns the returned menu and has to destroy it. Null means only that no menu could be
// created; an empty template list still gives a menu.
HMENU BuildTemplateMenu()
{
    HMENU menu = ::CreatePopupMenu();
    if (!menu) return nullptr;
    // no template installed: the pop-up says so with its one greyed item, as the File menu's
    // template sub-menu does, instead of the button doing nothing
    if (g_templateNames.GetSize() == 0) {
        ::AppendMenuW(menu, MF_STRING | MF_GRAYED, ID_PHOTOSHOP_TEMPLATE_FIRST, u"(empty)");
        return menu;
    }
    // The item ids run on from ID_PHOTOSHOP_TEMPLATE_FIRST by list position, so the limit keeps
    // them within 30 consecutive ids.
    const int count = static_cast<int>(g_templateNames.GetSize()) < kMaxTemplateItems
                          ? static_cast<int>(g_templateNames.GetSize())
                          : kMaxTemplateItems;
    for (int i = 0; i < count; ++i)
        ::AppendMenuW(menu, MF_STRING, ID_PHOTOSHOP_TEMPLATE_FIRST + i, g_templateNames[i]);
    return menu;
}

void BuildStartupIcons()
{
    // The list is refilled inside the same object, because buttons are created with its address.
    g_startupIcons.DeleteImageList();
    const int size = g_uiIconSize;
    // 11 is only the starting room, and the list grows by one picture at a time. ImageList_Add
    // cuts the strip into pieces of the list's width, so using picture 16 needs a strip of at
    // least 17 pictures.
    if (!g_startupIcons.Create(size, size, ILC_COLOR32, 11, 1)) return;
    HGLOBAL strip = LoadPngResourceToDib(AddDpiSuffix(u"" IDR_STARTUP_ICONS_NAME));
    if (!strip) return;   // no pictures: the list stays empty
    if (g_darkMode) {
        // The order matters: the lightness is inverted between two corrections, and the last one
        // works on the values already inverted.
        AdjustDibBrightnessContrast(strip, -10, -10, -1, -1, -1, -1);
        InvertDibLightness(strip, -1, -1, -1, -1);
        AdjustDibBrightnessContrast(strip, 40, 5, -1, -1, -1, -1);
    }
    if (HBITMAP bitmap = DibToDibSection(strip)) {
        ::ImageList_Add(g_startupIcons.GetSafeHandle(), bitmap, nullptr);
        ::DeleteObject(bitmap);
    }
    ::GlobalFree(strip);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQvStartupDialog, CQvDialog)
    ON_MESSAGE(WM_QV_FLYOVERCLICK, OnFlyoverClick)
    ON_MESSAGE(WM_QV_WELCOMEACTION, OnRunAction)
    ON_COMMAND(IDC_WELCOME_NEXT_TIP, OnNextTip)
    ON_COMMAND(IDC_WELCOME_CLEAR_LIST, OnClearList)
    ON_BN_CLICKED(IDC_WELCOME_HIDE, OnHideWindow)
    ON_COMMAND_RANGE(IDC_WELCOME_LINK_TUTORIALS, IDC_WELCOME_LINK_COMPANION, OnMakerLink)
    ON_WM_ERASEBKGND()
    ON_WM_DRAWITEM()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CQvStartupDialog::CQvStartupDialog() : CQvDialog(IDD_WELCOME, nullptr)
{
    // the tip area is drawn by the window itself
    m_excludedIds.push_back(IDC_WELCOME_TIP);
}

CQvStartupDialog::~CQvStartupDialog()
{
    // the file-kind pictures are only borrowed
    m_fileKindImages.FxDetachTemp();
}

BOOL CQvStartupDialog::CreateInClient(CWnd* mdiClient)
{
    return Create(IDD_WELCOME, mdiClient);
}

CWnd* CQvStartupDialog::CommandWindow() const
{
    if (m_hWnd) {
        // Commands go to the top-level window above the dialog. Before the dialog exists, or when
        // it has no other window above it, the application's main window takes them.
        HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
        if (root && root != m_hWnd) return CWnd::FromHandle(root);
    }
    return AfxGetMainWnd();
}

BOOL CQvStartupDialog::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    CheckDlgButton(IDC_WELCOME_HIDE, BST_UNCHECKED);
    m_openFilesButton = nullptr;

    m_logo.SetDib(LoadSvgResourceToDib(g_darkMode ? u"" IDR_WELCOME_LOGO_DARK_NAME : u"" IDR_WELCOME_LOGO_NAME, g_dpiScale));
    // the logo is painted without blending: its transparent parts take the panel colour once
    if (m_logo.GetBitCount() == 32) m_logo.ConvertTo24Bits(ThemeColors.clrDialogBack);

    const int tip = NormalizeTipIndex(AppSettings.indexOfTheTip);
    g_tipText = AfxLoadText(TipStringId(tip));
    // The setting holds the tip to show next, not the one on screen. After the last tip the
    // remainder brings it back to 0.
    AppSettings.indexOfTheTip = (tip + 1) % kTipCount;
    if (HWND link = ::GetDlgItem(m_hWnd, IDC_WELCOME_NEXT_TIP))
        ::SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(SmallInterfaceFont()), TRUE);

    static const UINT createTexts[6] = {56143, 56144, 56145, 56146, 56147, 56148};
    static const int createPictures[6] = {0, 1, 2, 3, 4, 5};
    // Position i in these tables gives the id IDC_WELCOME_NEW_FIRST + i, and the cases of
    // RunAction follow that order. Moving a text without its case would make the button run
    // another command.
    BuildColumn(IDC_WELCOME_CREATE_ANCHOR, IDC_WELCOME_NEW_FIRST, createTexts, createPictures, 6);
    static const UINT assistTexts[5] = {IDS_WELCOME_ASSIST_WINDOWS, IDS_WELCOME_ASSIST_MAC,
                                        IDS_WELCOME_ASSIST_WINDOWS_SEVERAL, IDS_WELCOME_ASSIST_MAC_SEVERAL,
                                        IDS_WELCOME_ASSIST_STRIP};
    static const int assistPictures[5] = {0, 1, 0, 1, 3};
    BuildColumn(IDC_WELCOME_ASSIST_ANCHOR, IDC_WELCOME_ASSIST_FIRST, assistTexts, assistPictures, 5);

    // Both columns have to exist before the next steps: greying walks over m_packButtons, and
    // widening measures the labels of buttons already created.
    RebuildRecentButtons();
    BuildIconPackColumn();
    GreyLinksWithoutAddress();

    // labels show whole: the first column may take the room up to the recent-files column, the
    // icon packs the room up to the window's edge
    CRect client;
    GetClientRect(&client);
    const int gap = ScaleByDpi(8);
    std::vector<CQvFlyoverButton*> first;
    // FromHandlePermanent returns only objects attached to a window, so a button that could not be
    // created gives null and is left out.
    for (int id = IDC_WELCOME_NEW_FIRST; id < IDC_WELCOME_NEW_FIRST + 6; ++id)
        if (auto* b = dynamic_cast<CQvFlyoverButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, id)))) first.push_back(b);
    for (int id = IDC_WELCOME_ASSIST_FIRST; id < IDC_WELCOME_ASSIST_FIRST + 5; ++id)
        if (auto* b = dynamic_cast<CQvFlyoverButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, id)))) first.push_back(b);
    WidenColumn(first, ChildRect(this, IDC_WELCOME_RECENT_ANCHOR).left - gap);
    WidenColumn(m_packButtons, client.right - gap);
    WidenLinksToTheirTexts();

    CRect window;
    GetWindowRect(&window);
    // Set last on purpose. OnSize leaves the scroll bars alone while this width is 0, so size
    // messages that arrive during creation do not work with a half-built page.
    m_contentSize = client.Size();
    // What the window needs around its client area. UpdateScrollBars subtracts it from the window
    // size to get the client size as it would be without bars.
    m_frameSize = CSize(window.Width() - client.Width(), window.Height() - client.Height());
    m_scroll = CPoint(0, 0);
    return TRUE;
}

void CQvStartupDialog::WidenColumn(const std::vector<CQvFlyoverButton*>& buttons, int right)
{
    int need = 0, left = INT_MAX, width = 0;
    for (CQvFlyoverButton* button : buttons) {
        if (!button->GetSafeHwnd()) continue;
        CRect r;
        button->GetWindowRect(&r);
        ScreenToClient(&r);
        need = std::max(need, button->LabelWidth());
        left = std::min(left, static_cast<int>(r.left));
        width = std::max(width, r.Width());
    }
    // Nothing to do when the longest label already fits or when no button has a window.
    if (need <= width || left == INT_MAX) return;
    // The column grows to the longest label, but not past the limit, and never shrinks. With width
    // 200, need 260, left 20 and right 250 it becomes 230; with right 180 only 160 would be free,
    // so it stays 200.
    const int widened = std::max(width, std::min(need, right - left));
    for (CQvFlyoverButton* button : buttons)
        if (button->GetSafeHwnd()) button->SetWidth(widened);
}

void CQvStartupDialog::WidenLinksToTheirTexts()
{
    CRect client;
    GetClientRect(&client);
    const int gap = ScaleByDpi(4);
    // the window's own controls, listed once (each step of a walk over them asks the platform)
    ChildListing listing{m_hWnd, {}};
    ::EnumChildWindows(m_hWnd, ListOwnChild, reinterpret_cast<LPARAM>(&listing));
    const std::vector<HWND>& children = listing.children;
    for (HWND link : children) {
        if (!dynamic_cast<CQvUrl*>(CWnd::FromHandlePermanent(link))) continue;
        if (::GetWindowLongW(link, GWL_STYLE) & (SS_RIGHT | SS_CENTER)) continue;   // they grow the other way
        CRect r;
        ::GetWindowRect(link, &r);
        ScreenToClient(&r);
        const int length = ::GetWindowTextLengthW(link);
        // One more character than the text length, for the terminating null that GetWindowTextW
        // writes.
        std::vector<WCHAR> text(static_cast<size_t>(length) + 1);
        ::GetWindowTextW(link, text.data(), length + 1);
        const int need = MeasureTextLine(SkinWindowFont(link), text.data(), length, DT_NOPREFIX).cx + 2;
        if (need <= r.Width()) continue;
        // up to the nearest control beside it on its row, or the window's edge
        int right = client.right - gap;
        for (HWND other : children) {
            if (other == link) continue;
            CRect o;
            ::GetWindowRect(other, &o);
            ScreenToClient(&o);
            // A neighbour counts when it starts at the link's right edge or beyond, with one pixel
            // of overlap allowed, and shares some height with it. The nearest one sets the limit.
            if (o.left >= r.right - 1 && o.top < r.bottom && o.bottom > r.top) right = std::min(right, static_cast<int>(o.left) - gap);
        }
        // Without enough room the link takes what there is, but it is not made narrower than
        // before.
        const int width = std::max(static_cast<int>(r.Width()), std::min(need, right - static_cast<int>(r.left)));
        ::SetWindowPos(link, nullptr, 0, 0, width, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

CSize CQvStartupDialog::FittedSize(int cx, int cy) const
{
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL), barH = ::GetSystemMetrics(SM_CYHSCROLL);
    const int w = m_contentSize.cx + m_frameSize.cx, h = m_contentSize.cy + m_frameSize.cy;
    // a scroll bar along one side takes room from the other
    BOOL vertical = FALSE, horizontal = FALSE;
    // The second pass corrects the first. With w = 800, h = 600, bars of 17 and an area of 810 by
    // 590, pass one finds only the vertical bar; pass two sees 817 > 810 and adds the horizontal
    // one.
    for (int pass = 0; pass < 2; ++pass) {
        horizontal = w + (vertical ? bar : 0) > cx;
        vertical = h + (horizontal ? barH : 0) > cy;
    }
    // The size includes the bars that are needed but does not exceed the area, and an area of
    // negative size gives 0.
    return CSize(std::max(0, std::min(cx, w + (vertical ? bar : 0))), std::max(0, std::min(cy, h + (horizontal ? barH : 0))));
}

void CQvStartupDialog::OnSize(UINT nType, int cx, int cy)
{
    CQvDialog::OnSize(nType, cx, cy);
    if (m_contentSize.cx > 0) UpdateScrollBars();
}

void CQvStartupDialog::UpdateScrollBars()
{
    // Showing or hiding a bar changes the client size and so sends WM_SIZE, which comes back here
    // through OnSize. The flag ends that recursion.
    if (m_updatingScrollBars) return;
    m_updatingScrollBars = TRUE;
    // the client size without scroll bars; a bar along one side takes room from the other
    CRect window;
    GetWindowRect(&window);
    // Taken from the window rectangle, because the client rectangle already lacks the space of any
    // bar now visible.
    const int cx = window.Width() - m_frameSize.cx, cy = window.Height() - m_frameSize.cy;
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL), barH = ::GetSystemMetrics(SM_CYHSCROLL);
    BOOL vertical = FALSE, horizontal = FALSE;
    for (int pass = 0; pass < 2; ++pass) {
        horizontal = m_contentSize.cx > cx - (vertical ? bar : 0);
        vertical = m_contentSize.cy > cy - (horizontal ? barH : 0);
    }
    // a page as large as the contents hides its bar
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    // The range includes its last value, hence the - 1: contents 600 high have the range 0 to 599,
    // which a page of 600 covers completely.
    info.nMax = m_contentSize.cx - 1;
    info.nPage = static_cast<UINT>(std::max(0, cx - (vertical ? bar : 0)));
    ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    info.nMax = m_contentSize.cy - 1;
    info.nPage = static_cast<UINT>(std::max(0, cy - (horizontal ? barH : 0)));
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    m_updatingScrollBars = FALSE;
    // The old offset may now lie past the end. With contents of 600 and an offset of 200, a client
    // grown from 400 to 500 allows only 100, and this call moves the page there.
    ScrollContentsTo(m_scroll.x, m_scroll.y);
}

void CQvStartupDialog::ScrollContentsTo(int x, int y)
{
    CRect client;
    GetClientRect(&client);
    // When the client is larger than the contents the difference is negative, and the outer max
    // turns it into 0.
    x = std::max(0, std::min(x, static_cast<int>(m_contentSize.cx - client.Width())));
    y = std::max(0, std::min(y, static_cast<int>(m_contentSize.cy - client.Height())));
    ::SetScrollPos(m_hWnd, SB_HORZ, x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
    // Old minus new: scrolling down from 0 to 40 gives dy = -40, which moves the controls up.
    const int dx = m_scroll.x - x, dy = m_scroll.y - y;
    if (!dx && !dy) return;
    // Stored before the repaint, because OnEraseBkgnd places the logo and the footer by this
    // offset.
    m_scroll = CPoint(x, y);
    // the controls move with the contents; the background is painted again at its new offset
    ::ScrollWindowEx(m_hWnd, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

namespace {

// The new position for a scroll-bar request; FALSE for a request that does not move.
BOOL ScrollRequest(HWND window, int bar, UINT code, int line, int& position)
{
    // The position is only proposed here and may lie below 0 or past the end, as with SB_BOTTOM,
    // which gives nMax. ScrollContentsTo brings it into range.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(window, bar, &info)) return FALSE;
    const int page = static_cast<int>(info.nPage);
    switch (code) {
    case SB_LINEUP: position = info.nPos - line; return TRUE;
    case SB_LINEDOWN: position = info.nPos + line; return TRUE;
    case SB_PAGEUP: position = info.nPos - page; return TRUE;
    case SB_PAGEDOWN: position = info.nPos + page; return TRUE;
    case SB_THUMBTRACK:
    // nTrackPos carries the full 32-bit position, while the one in the scroll message has only 16
    // bits.
    case SB_THUMBPOSITION: position = info.nTrackPos; return TRUE;
    case SB_TOP: position = 0; return TRUE;
    case SB_BOTTOM: position = info.nMax; return TRUE;
    default: return FALSE;
    }
}

}  // namespace

void CQvStartupDialog::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    int y = 0;
    // A non-null pScrollBar means a scroll bar control rather than the window's own bar, so such a
    // message is ignored.
    if (!pScrollBar && ScrollRequest(m_hWnd, SB_VERT, nSBCode, ScaleByDpi(20), y)) ScrollContentsTo(m_scroll.x, y);
}

void CQvStartupDialog::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    int x = 0;
    if (!pScrollBar && ScrollRequest(m_hWnd, SB_HORZ, nSBCode, ScaleByDpi(20), x)) ScrollContentsTo(x, m_scroll.y);
}

// Turning the wheel away from the user gives a positive zDelta and moves the page up. At 96 dpi a
// notch of 120 moves 60 pixels. Multiplying before dividing keeps the small steps of fine wheels:
// 30 gives 30 * 3 * 20 / 120 = 15.
BOOL CQvStartupDialog::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // three rows of buttons a notch
    ScrollContentsTo(m_scroll.x, m_scroll.y - zDelta * 3 * ScaleByDpi(20) / WHEEL_DELTA);
    return TRUE;
}

void CQvStartupDialog::GreyLinksWithoutAddress()
{
    // the program ships neither help pages nor a web site: the help topics open on the help page
    // of the settings and the maker's pages at the addresses of the settings; a link or button
    // without its address is greyed rather than doing nothing
    auto enable = [this](int id, BOOL on) {
        if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, on);
    };
    // One lookup with an empty topic decides for all the help links together.
    const BOOL help = !HelpTopicAddress(u"").IsEmpty();
    for (int id : kWelcomeHelpLinks) enable(id, help);
    enable(IDC_WELCOME_LINK_COMPANION, IsHttpsAddress(AppSettings.companionProductAddress));
    enable(IDC_WELCOME_LINK_TUTORIALS, IsHttpsAddress(AppSettings.tutorialsAddress));
    enable(IDC_WELCOME_LINK_FAQ, IsHttpsAddress(AppSettings.faqAddress));
    for (size_t i = 0; i < m_packButtons.size(); ++i) {
        const IconPackEntry entry = ParseIconPackEntry(g_iconPacks[static_cast<INT_PTR>(i)]);
        // Only web entries are decided here. A Librarian entry stays enabled, and its folder is
        // checked when the button is clicked.
        if (entry.web && m_packButtons[i]->GetSafeHwnd()) m_packButtons[i]->EnableWindow(IsHttpsAddress(entry.address));
    }
    enable(IDC_WELCOME_MORE_PACKS, IsHttpsAddress(AppSettings.webSiteAddress));
}

// Returns null when the control could not be created; the object is then already deleted, and the
// column simply lacks that button.
CQvFlyoverButton* CQvStartupDialog::AddButton(int id, const CString& text, CImageList* images, int image,
                                              const CRect& rect)
{
    auto* button = new CQvFlyoverButton(text, ThemeColors.clrDialogBack, images, image);
    if (!button->Create(u"", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, rect, this, id)) {
        delete button;
        return nullptr;
    }
    ::SendMessageW(button->m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(InterfaceFont()), FALSE);
    return button;
}

void CQvStartupDialog::BuildColumn(int anchorId, int firstId, const UINT* stringIds, const int* pictures, int count)
{
    CRect row = ChildRect(this, anchorId);
    row.bottom = row.top + ScaleByDpi(20);
    // The row distance follows the screen scale: 20 pixels at 96 dpi, MulDiv(20, 144, 96) = 30 at
    // 144 dpi. The anchor control supplies the left edge, the width and the top of the first row.
    const int step = MulDiv(20, g_dpiX, 96);
    for (int i = 0; i < count; ++i) {
        AddButton(firstId + i, AfxLoadText(stringIds[i]), &g_startupIcons, pictures[i], row);
        row.OffsetRect(0, step);
    }
}

void CQvStartupDialog::RebuildRecentButtons()
{
    // The old windows go before new ones are made, because the new buttons use the same control
    // ids.
    for (CQvFlyoverButton* button : m_recentButtons)
        if (button->GetSafeHwnd()) button->DestroyWindow();
    m_recentButtons.clear();
    if (m_openFilesButton && m_openFilesButton->GetSafeHwnd()) m_openFilesButton->DestroyWindow();
    m_openFilesButton = nullptr;
    // Without a window only the clean-up above is done; OnInitDialog calls this again once the
    // dialog exists.
    if (!m_hWnd) return;

    // The picture list is lent, not copied, which is why the destructor detaches it instead of
    // letting it be destroyed.
    m_fileKindImages.FxAttachTemp(g_imageList16);
    CRect row = ChildRect(this, IDC_WELCOME_RECENT_ANCHOR);
    const int height = ScaleByDpi(20);
    row.bottom = row.top + height;
    for (INT_PTR i = 0; i < g_recentAddresses.GetSize() && static_cast<int>(m_recentButtons.size()) < kMaxRecentButtons; ++i) {
        const CString& path = g_recentAddresses[i];
        const int picture = g_welcomeActions.kindImageIndex ? g_welcomeActions.kindImageIndex(path)
                                                            : GetFileKindImageIndex(path);
        // A path without a picture gets neither a button nor an empty row. Ids count the buttons
        // and not the list entries: if entry 1 of 0, 1, 2 is skipped, entry 2 becomes button 1.
        if (picture == -1) continue;
        const int id = IDC_WELCOME_RECENT_FIRST + static_cast<int>(m_recentButtons.size());
        // RunAction opens the button's m_tooltip, so the part after the bar has to be the full
        // path and not just the name.
        if (CQvFlyoverButton* button = AddButton(id, NamePart(path) + u"|" + path, &m_fileKindImages, picture, row))
            m_recentButtons.push_back(button);
        row.OffsetRect(0, height);
    }

    row.OffsetRect(0, 3);
    CRect openRow = row;
    // Leaves the last 60 pixels of the row to the control that clears the list, which is placed
    // there below.
    openRow.right -= 60;
    m_openFilesButton = AddButton(IDC_WELCOME_OPEN_FILES, AfxLoadText(IDS_WELCOME_OPEN_FILES), &g_startupIcons,
                                  kPictureOpenFiles, openRow);
    if (HWND clear = ::GetDlgItem(m_hWnd, IDC_WELCOME_CLEAR_LIST)) {
        ::SetWindowPos(clear, nullptr, row.right - 60, row.top + 2, 60, height - 2, SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(clear, m_recentButtons.empty() ? SW_HIDE : SW_SHOW);
    }
}

void CQvStartupDialog::BuildIconPackColumn()
{
    LoadIconPackList();
    // The rows start at the anchor's top, and its right edge is needed again for the last button.
    CRect column = ChildRect(this, IDC_WELCOME_PACKS_ANCHOR);
    CRect row = column;
    const int height = ScaleByDpi(20);
    row.bottom = row.top + height;
    for (INT_PTR i = 0; i < g_iconPacks.GetSize() && i < kMaxIconPacks; ++i) {
        const IconPackEntry entry = ParseIconPackEntry(g_iconPacks[i]);
        const int picture = entry.web ? kPictureWebPack : kPictureLibrarianPack;
        if (CQvFlyoverButton* button = AddButton(IDC_WELCOME_PACK_FIRST + static_cast<int>(i), entry.label,
                                                 &g_startupIcons, picture, row))
            m_packButtons.push_back(button);
        row.OffsetRect(0, height);
    }
    row.OffsetRect(0, 5);
    const int width = MulDiv(220, g_dpiX, 96);
    // Aligned to the right edge of the column, with a width of 220 pixels at 96 dpi, so it may
    // start to the left of the pack buttons when the column is narrower.
    CRect more(column.right - width, row.top, column.right, row.top + height);
    AddButton(IDC_WELCOME_MORE_PACKS, AfxLoadText(IDS_MORE_ICON_PACKS), &g_startupIcons, kPictureMorePacks, more);
}

LRESULT CQvStartupDialog::OnFlyoverClick(WPARAM wParam, LPARAM)
{
    // wParam is the id of the clicked button and reaches RunAction unchanged.
    PostMessage(WM_QV_WELCOMEACTION, wParam, 0);
    return 0;
}

LRESULT CQvStartupDialog::OnRunAction(WPARAM wParam, LPARAM)
{
    RunAction(static_cast<int>(wParam));
    return 0;
}

void CQvStartupDialog::RunAction(int id)
{
    CWnd* main = CommandWindow();
    auto command = [main](UINT cmd) {
        // Zero in lParam and in the high word of wParam is the form of a menu command, so the
        // receiver treats it like a choice from its menu. SendMessage returns only after the
        // command has been handled.
        if (main && main->GetSafeHwnd()) main->SendMessage(WM_COMMAND, cmd, 0);
    };
    switch (id) {
    case IDC_WELCOME_NEW_FIRST + 0: command(ID_NEW_WINDOWS_ICON_PROJECT); return;
    case IDC_WELCOME_NEW_FIRST + 1: command(ID_NEW_MAC_ICON_PROJECT); return;
    case IDC_WELCOME_NEW_FIRST + 2: command(ID_NEW_IMAGE_PROJECT); return;
    case IDC_WELCOME_NEW_FIRST + 3: command(ID_NEW_IMAGE_STRIP); return;
    case IDC_WELCOME_NEW_FIRST + 4: command(ID_NEW_ICON_LIBRARY); return;
    case IDC_WELCOME_NEW_TEMPLATE: {
        HMENU menu = BuildTemplateMenu();
        if (!menu) return;
        POINT at = {};
        ::GetCursorPos(&at);
        // TrackPopupMenu returns when the menu has closed, and the choice goes to the main window
        // as a WM_COMMAND with the item's id. The menu itself is no longer needed then and is
        // destroyed at once.
        if (main && main->GetSafeHwnd())
            ::TrackPopupMenu(menu, TPM_LEFTALIGN, at.x - 12, at.y - 12, 0, main->m_hWnd, nullptr);
        ::DestroyMenu(menu);
        return;
    }
    case IDC_WELCOME_ASSIST_FIRST + 0:
    case IDC_WELCOME_ASSIST_FIRST + 1:
        // The offset, 0 or 1, is the argument: 0 for the button with the Windows text, 1 for the
        // one with the Mac text, as in RunSeveralImages.
        if (g_welcomeActions.newIconFromImageFile)
            g_welcomeActions.newIconFromImageFile(id - IDC_WELCOME_ASSIST_FIRST);
        else
            NewIconFromImageFile(id - IDC_WELCOME_ASSIST_FIRST);
        return;
    case IDC_WELCOME_ASSIST_FIRST + 2: RunSeveralImages(0); return;
    case IDC_WELCOME_ASSIST_FIRST + 3: RunSeveralImages(1); return;
    case IDC_WELCOME_ASSIST_FIRST + 4: command(ID_NEW_STRIP_FROM_SEVERAL_IMAGES); return;
    case IDC_WELCOME_OPEN_FILES:
        ShowWaitCursor();
        command(ID_FILE_OPEN);
        return;
    case IDC_WELCOME_MORE_PACKS:
        ShowWaitCursor();
        OpenHttpsAddress(AppSettings.webSiteAddress.IsEmpty() ? CString() : AppSettings.webSiteAddress + u"/objects");
        return;
    default:
        break;
    }
    if (id >= IDC_WELCOME_RECENT_FIRST && id < IDC_WELCOME_RECENT_FIRST + kMaxRecentButtons) {
        const size_t index = static_cast<size_t>(id - IDC_WELCOME_RECENT_FIRST);
        // The message was posted, so the list may have been rebuilt with fewer buttons since the
        // click.
        if (index >= m_recentButtons.size() || !m_recentButtons[index]->GetSafeHwnd()) return;
        // A copy, because opening the document can change the recent list and so destroy the
        // button that holds this text.
        const CString path = m_recentButtons[index]->m_tooltip;
        ShowWaitCursor();
        ShowWindow(SW_HIDE);
        OpenPath(path);
    } else if (id >= IDC_WELCOME_PACK_FIRST && id < IDC_WELCOME_PACK_FIRST + kMaxIconPacks) {
        RunIconPack(id - IDC_WELCOME_PACK_FIRST);
    }
}

void CQvStartupDialog::RunSeveralImages(int system)
{
    auto prompt = g_welcomeActions.promptOpenFileNames ? g_welcomeActions.promptOpenFileNames : PromptOpenFileNames;
    // Emptied first, so that names from an earlier request do not mix with the new choice and a
    // cancelled prompt can be told by the empty list.
    NewDocumentRequest.imageFiles.RemoveAll();
    CString folder;
    CWnd* main = CommandWindow();
    if (!prompt(NewDocumentRequest.imageFiles, folder, IDS_SEVERAL_IMAGES_TITLE, 1, u"bmp", main) ||
        NewDocumentRequest.imageFiles.GetSize() == 0)
        return;
    // The request has to be complete before the command is posted, because the message carries
    // only the command id.
    NewDocumentRequest.kind = system;
    if (main && main->GetSafeHwnd()) main->PostMessage(WM_COMMAND, ID_FILE_NEW, 0);
}

void CQvStartupDialog::RunIconPack(int index)
{
    if (index < 0 || index >= g_iconPacks.GetSize()) return;
    const IconPackEntry entry = ParseIconPackEntry(g_iconPacks[index]);
    ShowWaitCursor();
    // A web entry ends here. When its address is refused, nothing opens and there is no message.
    if (entry.web) {
        OpenHttpsAddress(entry.address);
        return;
    }
    // the folder must stay inside the Librarian's "Objects" folder
    if (!IsIconPackFolderSafe(entry.folder)) return;
    // The hook may be unset, and the readme below is still tried. Both take the same path relative
    // to the Librarian root, starting with "Objects\".
    if (g_shellHooks.librarianGoToFolder) g_shellHooks.librarianGoToFolder(u"Objects\\" + entry.folder);
    const CString readme = LibrarianReadmePath(u"Objects\\" + entry.folder);
    // A pack without a readme is normal and ends quietly after the folder was shown.
    if (::GetFileAttributesW(readme) != INVALID_FILE_ATTRIBUTES) OpenPath(readme);
}

void CQvStartupDialog::OnNextTip()
{
    // The same step as in OnInitDialog: show the stored tip, then store the one after it.
    const int tip = NormalizeTipIndex(AppSettings.indexOfTheTip);
    g_tipText = AfxLoadText(TipStringId(tip));
    AppSettings.indexOfTheTip = (tip + 1) % kTipCount;
    const CRect area = ChildRect(this, IDC_WELCOME_TIP);
    InvalidateRect(area, TRUE);
    // The text is drawn in the tip control by OnDrawItem, so the control is invalidated as well as
    // the dialog's area behind it.
    if (HWND tipArea = ::GetDlgItem(m_hWnd, IDC_WELCOME_TIP)) ::InvalidateRect(tipArea, nullptr, TRUE);
}

void CQvStartupDialog::OnClearList()
{
    // An empty list needs no question.
    if (g_recentAddresses.GetSize() == 0) return;
    if (AppMessageBox(IDS_CLEAR_RECENT_QUESTION, MB_YESNO) != IDYES) return;
    g_recentAddresses.RemoveAll();
    // The main frame refreshes its recent lists itself. Under any other window only the buttons of
    // this page are rebuilt.
    if (auto* frame = dynamic_cast<CMainFrame*>(CommandWindow()))
        frame->RefreshRecentLists();
    else
        RebuildRecentButtons();
}

void CQvStartupDialog::OnHideWindow()
{
    AppSettings.showStartupWindow = 0;
    // Hidden and not destroyed, so g_startupDialog keeps its handle and CreateWelcomeWindow can
    // return the same window again.
    ShowWindow(SW_HIDE);
}

void CQvStartupDialog::OnMakerLink(UINT id)
{
    switch (id) {
    case IDC_WELCOME_LINK_COMPANION: OpenHttpsAddress(AppSettings.companionProductAddress); break;
    case IDC_WELCOME_LINK_TUTORIALS: OpenHttpsAddress(AppSettings.tutorialsAddress); break;
    case IDC_WELCOME_LINK_FAQ: OpenHttpsAddress(AppSettings.faqAddress); break;
    default: break;
    }
}

BOOL CQvStartupDialog::OnEraseBkgnd(CDC* pDC)
{
    HDC dc = pDC ? pDC->GetSafeHdc() : nullptr;
    // TRUE tells the system that the background is done, so no default erasing follows.
    if (!dc) return TRUE;
    CRect client;
    GetClientRect(&client);
    FillSolidRect(dc, client, ThemeColors.clrDialogBack);
    // the logo and the footer move with the scrolled contents
    if (!m_logo.IsEmpty()) {
        const RECT source = {0, 0, m_logo.GetWidth(), m_logo.GetHeight()};
        // The box moves against the scroll offset while the source stays the whole picture, so a
        // scrolled logo is cut by the window edge and not rescaled.
        const RECT box = {-m_scroll.x, -m_scroll.y, m_logo.GetWidth() - m_scroll.x, m_logo.GetHeight() - m_scroll.y};
        PaintDib(dc, &box, m_logo.m_hDib, &source, static_cast<HPALETTE>(m_logo.m_palette.GetSafeHandle()));
    }
    // A negative value means that there is no footer. With the band at 500 and a scroll offset of
    // 100, y is 400: the thin line lies at 404, and the footer fills from 405 to the bottom of the
    // client area.
    if (m_bandLine >= 0) {
        const int y = m_bandLine - m_scroll.y;
        FillSolidRect(dc, CRect(client.left, y + 4, client.right, y + 5), ShadeColor(ThemeColors.clrDialogBack, 2));
        FillSolidRect(dc, CRect(client.left, y + 5, client.right, client.bottom), ThemeColors.clrHeaderBack);
    }
    return TRUE;
}

void CQvStartupDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT item)
{
    // Other owner-drawn controls keep their default handling.
    if (nIDCtl != IDC_WELCOME_TIP || !item) {
        Default();
        return;
    }
    HDC dc = item->hDC;
    FillSolidRect(dc, item->rcItem, ThemeColors.clrDialogBack);
    RECT text = item->rcItem;
    ::InflateRect(&text, -1, -1);
    // The device context belongs to the drawing request, so font, text colour and background mode
    // are put back afterwards. COLORREF keeps red in the low byte, which makes 0xBE7E32 a blue:
    // red 0x32, green 0x7E, blue 0xBE.
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, SmallInterfaceFont());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, 0xBE7E32);
    ::DrawTextW(dc, g_tipText, g_tipText.GetLength(), &text, DT_WORDBREAK | DT_NOPREFIX);
    ::RestoreDC(dc, saved);
}

// ---------------------------------------------------------------------------------------------

HWND CreateWelcomeWindow(HWND mdiClient)
{
    if (!mdiClient || !::IsWindow(mdiClient)) return nullptr;
    // An existing window is used again, so repeated calls do not build a second page.
    if (!g_startupDialog.GetSafeHwnd() && !g_startupDialog.CreateInClient(CWnd::FromHandle(mdiClient))) return nullptr;
    // Hidden in either case, also when the window existed and was visible; showing it is left to
    // the caller.
    g_startupDialog.ShowWindow(SW_HIDE);
    return g_startupDialog.m_hWnd;
}

void PlaceWelcomeWindow(HWND client, HWND welcome)
{
    if (!client || !welcome || !::IsWindow(welcome)) return;
    RECT area, own;
    ::GetClientRect(client, &area);
    ::GetWindowRect(welcome, &own);
    CSize size(own.right - own.left, own.bottom - own.top);
    // The size is left alone unless the fitted size differs, which clears SWP_NOSIZE below.
    UINT flags = SWP_NOACTIVATE | SWP_NOSIZE;
    // Only the start page knows its content size, and only once OnInitDialog has run. Any other
    // window is centred at the size it has.
    if (welcome == g_startupDialog.GetSafeHwnd() && g_startupDialog.m_contentSize.cx > 0) {
        const CSize fitted = g_startupDialog.FittedSize(area.right, area.bottom);
        if (fitted != size) flags &= ~SWP_NOSIZE;
        size = fitted;
    }
    // centred; a window larger than the area starts at its top left corner, so that its
    // headings stay in sight rather than lying beyond the area's edges
    const int x = std::max<int>(0, (area.right - size.cx) / 2);
    // An area 1000 high and a window 800 high give 100; a window 1200 high would give -100 and
    // starts at 0. HWND_BOTTOM then puts it behind the document frames.
    const int y = std::max<int>(0, (area.bottom - size.cy) / 2);
    ::SetWindowPos(welcome, HWND_BOTTOM, x, y, size.cx, size.cy, flags);
}

void HideWelcomeWindow()
{
    if (HWND welcome = g_startupDialog.GetSafeHwnd()) ::ShowWindow(welcome, SW_HIDE);
}

void RebuildWelcomeRecentButtons()
{
    // Nothing to do before the window exists, because its creation reads the recent list anyway.
    if (g_startupDialog.GetSafeHwnd()) g_startupDialog.RebuildRecentButtons();
}

void InstallWelcomeHooks()
{
    g_shellHooks.buildStartupIcons = BuildStartupIcons;
    g_shellHooks.createWelcomeWindow = CreateWelcomeWindow;
    // The lambda reads g_appDataFolder when the hook is called, so the folder may still be unset
    // while the hooks are installed.
    g_shellHooks.showWhatsNew = [] { ShowWhatsNewOnce(g_appDataFolder); };
    g_shellDocumentHooks.hideWelcomeWindow = HideWelcomeWindow;
}
