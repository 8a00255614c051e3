/*
 * Shows icon groups as the items of a multiple-selection list box, drawn by the control itself,
 * and turns keys and right clicks into commands for the window that holds it. Each item's data is
 * a CIconGroup pointer owned by the list: AddGroup stores a copy, SetGroups takes the caller's
 * objects over, and DeleteItem frees them when items go. m_displaySize and m_showInfo steer both
 * ItemSize and the drawing, so measured and painted layouts have to be changed together. OwnerKind
 * tells which kind of parent holds the list and selects the commands and the menu.
 */
#include "iconlib/IconListBox.h"
#include "common/DisplayScale.h"
#include "fx/CancelDrag.h"
#include "iconlib/IconLibHooks.h"
#include "image/Composite.h"
#include "common/SystemInfo.h"
#include "common/TextFormats.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QvIcon.h"
#include "image/codecs/ResourceImages.h"
#include "resources/iconlib_ids.h"
#include <algorithm>

IMPLEMENT_DYNCREATE(CIconListBox, CListBox)

BEGIN_MESSAGE_MAP(CIconListBox, CListBox)
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_QV_QUERYICONLISTKIND, CIconListBox::OnQueryIconListKind)
    // icon drag and drop
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_WM_KEYUP()
    ON_WM_CAPTURECHANGED()
    ON_MESSAGE(WM_CANCELDRAG, OnCancelDrag)
END_MESSAGE_MAP()

namespace {

// One pane of the command table of the keys: the key, whether Shift selects it, the command
// per owner kind (0 none) and whether it is posted instead of sent.
struct KeyCommand {
    UINT key;
    int shift;  // -1 either, 0 without, 1 with
    // Indexed by the value of OwnerKind, so the kinds must keep this order, and a kind of -1 has
    // to be ruled out before the lookup.
    UINT command[3];  // library view, program view, Librarian
    BOOL post;
};
// The first row that fits both the key and the Shift state decides. In the Librarian, Return sends
// 33038 and Shift+Return 33012.
const KeyCommand kKeyCommands[] = {
    {VK_RETURN, 1, {33011, 33011, 33012}, FALSE},
    {VK_RETURN, 0, {33010, 33010, 33038}, FALSE},
    {VK_INSERT, -1, {32973, 0, 0}, FALSE},
    {VK_DELETE, -1, {32841, 0, 32842}, FALSE},
    {VK_F6, -1, {33124, 0, 33125}, TRUE},
};
const UINT kSelectAllCommand[3] = {33149, 33149, 33151};
// Sent for Alt+Enter by OnSysKeyDown; the numbers are the same as in the F6 row above.
const UINT kRenameCommand[3] = {33124, 0, 33125};

// Scales each colour channel and rounds down. Mix(c, 2, 255, 3) moves a colour a third of the way
// to white, so 100 becomes (200 + 255) / 3 = 151; Mix(c, 8, 0, 9) darkens it, so 90 becomes 80.
// Callers must choose factors that keep the result within 0 to 255.
COLORREF Mix(COLORREF c, int mul, int add, int div)
{
    return RGB((GetRValue(c) * mul + add) / div, (GetGValue(c) * mul + add) / div, (GetBValue(c) * mul + add) / div);
}

void FillRectColor(HDC dc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void RoundFrame(HDC dc, const RECT& r, COLORREF fill, COLORREF border)
{
    HPEN pen = CreatePen(PS_SOLID, 1, border);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    const int corner = ScaleByDpi(7);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, corner, corner);
    // The old pen and brush go back first, because a GDI object must not be deleted while it is
    // selected into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// LineTo leaves out its end point, so a line from x 0 to x 10 paints the pixels 0 to 9.
void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// DT_NOPREFIX keeps an ampersand in an icon's name from being taken as an underline mark.
void DrawTextLine(HDC dc, const CString& text, RECT r, UINT format)
{
    DrawTextW(dc, text.GetString(), text.GetLength(), &r, format | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// Bits per pixel shown for an image: 2 colours 1, 16 colours 4, 256 colours 8, true colour 32
// with alpha else 24; any other count 4.
int ShownBitDepth(const CQvIcon* image)
{
    switch (image->m_nColors) {
    case 2: return 1;
    case 16: return 4;
    case 256: return 8;
    case 0: return image->m_b32Bit ? 32 : 24;
    default: return 4;
    }
}

// Shared by all lists of the program. The drawing code tests each handle and leaves the badge out
// when it is null.
HGLOBAL g_overlayBadges = nullptr;
HGLOBAL g_compressedBadge = nullptr;
BOOL g_badgesLoaded = FALSE;

// Blends a badge glyph of width x height from column sourceX of the picture, fully opaque.
void AlphaBlendDibMark(HDC dc, int x, int y, int width, int height, HGLOBAL dib, int sourceX)
{
    AlphaBlendDib(dc, x, y, width, height, dib, sourceX, 0, width, height, 255);
}

void LoadBadges()
{
    if (g_badgesLoaded) return;
    // Set before loading, so a picture that fails to load is not tried again at every paint.
    g_badgesLoaded = TRUE;
    g_overlayBadges = LoadPngResourceToDib(u"ICONOVERLAYSMALL");
    g_compressedBadge = LoadPngResourceToDib(u"VISTACOMPRESSED");
}

}  // namespace

HGLOBAL IconListOverlayBadges()
{
    LoadBadges();
    return g_overlayBadges;
}

HGLOBAL IconListCompressedBadge()
{
    LoadBadges();
    return g_compressedBadge;
}

CIconListBox::CIconListBox()
{
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    // The negative height asks for a character height in pixels instead of a cell height: 9 at 96
    // dpi, 18 at 192 dpi.
    m_font.CreateFont(-MulDiv(9, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, u"Arial");
}

CIconListBox::~CIconListBox() = default;

// Gives -1 when there is no parent or the parent does not implement IIconListOwner. Callers must
// test for that before they use the result as a table index.
int CIconListBox::OwnerKind() const
{
    CWnd* parent = GetParent();
    const IIconListOwner* owner = parent ? dynamic_cast<const IIconListOwner*>(parent) : nullptr;
    return owner ? owner->GetIconListOwnerKind() : -1;
}

// ------------------------------------------------------------------------------------ items

void CIconListBox::AddGroup(const CIconGroup* icon, int* position)
{
    if (!icon || !m_hWnd) return;
    auto* copy = new CIconGroup(icon);
    // A position other than -1 inserts there and is moved on by one, so repeated calls keep their
    // order: starting at 4, three icons land at 4, 5 and 6 and the position ends at 7. With null
    // or -1 the icon is appended and scrolled into view.
    if (position && *position != -1) {
        // The pointer travels in place of a string. An owner-drawn list box without LBS_HASSTRINGS
        // keeps it as the item's data, which is where GetGroup and DeleteItem find it.
        const int index = static_cast<int>(SendMessage(LB_INSERTSTRING, *position, reinterpret_cast<LPARAM>(copy)));
        // LB_ERR and LB_ERRSPACE are both negative; in either case no item holds the copy, so it
        // has to be deleted here.
        if (index < 0) {
            delete copy;
            return;
        }
        SetSel(index, TRUE);
        *position = index + 1;
        return;
    }
    const int index = static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy)));
    if (index < 0) {
        delete copy;
        return;
    }
    SetSel(index, TRUE);
    SetTopIndex(index);
}

// Takes over the groups themselves and empties the array, so the caller must not delete them
// afterwards. When the list has no window the array is left as it was and the caller still owns
// its contents.
void CIconListBox::SetGroups(CObArray& icons)
{
    if (!m_hWnd) return;
    SendMessage(WM_SETREDRAW, FALSE);
    // Removing the old items makes DeleteItem free their groups unless m_keepItems is set, so the
    // array must not contain groups that the list still owns.
    ResetContent();
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
        auto* icon = static_cast<CIconGroup*>(icons[i]);
        if (!icon) continue;
        if (SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(icon)) < 0) delete icon;
    }
    icons.RemoveAll();
    if (GetCount() > 0) SetSel(0, TRUE);
    SendMessage(WM_SETREDRAW, TRUE);
    // Switching redraw on again does not repaint what changed while it was off, so the whole list
    // is invalidated.
    Invalidate();
}

CIconGroup* CIconListBox::GetGroup(int index) const
{
    if (!m_hWnd || index < 0 || index >= GetCount()) return nullptr;
    const DWORD_PTR data = GetItemData(index);
    if (data == 0 || data == static_cast<DWORD_PTR>(LB_ERR)) return nullptr;
    return reinterpret_cast<CIconGroup*>(data);
}

// Finds a group by its serial number, which, unlike its index, does not change when items are
// inserted or removed before it. The index is written only when the group is found.
CIconGroup* CIconListBox::GetGroupAt(int serial, int* index) const
{
    if (!m_hWnd) return nullptr;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        CIconGroup* icon = GetGroup(i);
        if (icon && icon->m_nSerial == serial) {
            if (index) *index = i;
            return icon;
        }
    }
    return nullptr;
}

// Replaces the images of the group with copies of the given formats. Without formats the item is
// only repainted, and a name passed along is not applied either.
void CIconListBox::UpdateGroupFromDoc(int serial, const CObArray* formats, const CString* name)
{
    int index = -1;
    CIconGroup* icon = GetGroupAt(serial, &index);
    if (!icon) return;
    if (formats) {
        icon->RemoveAll();
        for (INT_PTR i = 0; i < formats->GetSize(); ++i) {
            auto* format = static_cast<const CIconObject*>(formats->GetAt(i));
            if (!format) continue;
            auto* image = new CQvIcon;
            // A successful copy is handed over to the group; a failed one has no owner and is
            // deleted, and the group goes on without that image.
            if (image->Copy(format->m_icon))
                icon->AdoptImage(image, FALSE);
            else
                delete image;
        }
        icon->SortImages(FALSE);
        if (name) icon->m_strName = *name;
        // The cached index referred to the old images; -1 makes DrawItemDetailed choose again.
        icon->m_nListImage = -1;
        icon->m_bModified = TRUE;
    }
    RECT r;
    if (GetItemRect(index, &r) != LB_ERR) InvalidateRect(&r, FALSE);
}

int CIconListBox::ItemFromPoint(POINT point) const
{
    if (!m_hWnd) return -1;
    const int count = GetCount();
    // Items above the top index are scrolled out of view and cannot be under the point, so the
    // search starts there.
    for (int i = std::max(0, GetTopIndex()); i < count; ++i) {
        RECT r;
        if (GetItemRect(i, &r) == LB_ERR) continue;
        if (PtInRect(&r, point)) return i;
    }
    return -1;
}

void CIconListBox::HighlightDropItem(int index, BOOL on)
{
    if (index == -1 || !m_hWnd) return;
    // The mark is set only for the length of this call: UpdateWindow paints the item at once,
    // while DrawItem can still compare its index with m_dropHighlight. Any later repaint draws the
    // item without the mark, and passing FALSE for on repaints it that way immediately.
    m_dropHighlight = on ? index : -1;
    RECT r;
    if (GetItemRect(index, &r) != LB_ERR) {
        InvalidateRect(&r, FALSE);
        UpdateWindow();
    }
    m_dropHighlight = -1;
}

std::vector<int> CIconListBox::GetSelectedIndexes() const
{
    std::vector<int> result;
    if (!m_hWnd) return result;
    const int n = GetSelCount();
    if (n <= 0) return result;
    std::vector<int> buffer(static_cast<size_t>(n) + 1);
    const int got = GetSelItems(n, buffer.data());
    // A failed GetSelItems returns a negative count, which is raised to 0 so that the range is
    // empty. The indexes are handed out in ascending order.
    std::sort(buffer.begin(), buffer.begin() + std::max(0, got));
    result.assign(buffer.begin(), buffer.begin() + std::max(0, got));
    return result;
}

void CIconListBox::SelectAllItems(BOOL select)
{
    if (!m_hWnd || GetCount() == 0) return;
    // LB_SELITEMRANGEEX selects when the first index is not above the last and deselects when it
    // is. With five items, 0 to 4 selects all of them and 4 to 0 clears them.
    SendMessage(LB_SELITEMRANGEEX, select ? 0 : GetCount() - 1, select ? GetCount() - 1 : 0);
    // With a single item both ends are 0 and the range call would select it even here; index -1
    // clears every item in any case.
    if (!select) SendMessage(LB_SETSEL, FALSE, -1);
}

void CIconListBox::DeleteItem(LPDELETEITEMSTRUCT dis)
{
    // m_keepItems allows items to be removed while their groups live on; whoever sets it is then
    // responsible for those groups.
    if (m_keepItems || !dis) return;
    if (dis->itemData == 0 || dis->itemData == static_cast<ULONG_PTR>(LB_ERR)) return;
    if (dis->itemID == static_cast<UINT>(-1)) return;
    delete reinterpret_cast<CIconGroup*>(dis->itemData);
}

// ------------------------------------------------------------------------------------ measuring

SIZE CIconListBox::ItemSize(const CIconGroup* icon, int displaySize, BOOL showInfo, SIZE current)
{
    SIZE size = current;
    // Tiles have a fixed size that does not depend on the icon. With captions all three sizes
    // share one width: size 1 at 96 dpi measures 66 by 40 + 22 = 62 pixels.
    if (displaySize >= 0 && displaySize <= 2) {
        static const int kTiles[3][2] = {{28, 24}, {44, 40}, {56, 56}};
        size.cx = ScaleByDpi(kTiles[displaySize][0]);
        size.cy = ScaleByDpi(kTiles[displaySize][1]);
        if (showInfo) {
            size.cx = ScaleByDpi(66);
            size.cy += ScaleByDpi(22);
        }
        return size;
    }
    // The compact layout puts all images side by side. Images of 16, 32 and 48 pixels add up to 24
    // + 40 + 56 = 120, so at 96 dpi the item is 136 wide and 64 high, or 104 high with captions.
    // Without an icon the incoming size is kept as the base.
    if (icon) {
        int width = 0, height = 0;
        for (int i = 0; i < icon->GetImageCount(); ++i) {
            const CQvIcon* image = icon->GetImage(i);
            if (!image) continue;
            width += image->m_nWidth + 8;
            height = std::max<int>(height, image->m_nHeight);
        }
        size.cx = width + ScaleByDpi(16);
        size.cy = height + ScaleByDpi(16);
    }
    if (showInfo) size.cy += ScaleByDpi(40);
    // A list box cannot hold an item taller than 255 pixels.
    size.cy = std::min<LONG>(size.cy, 255);
    return size;
}

void CIconListBox::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (!mis) return;
    const CIconGroup* icon = nullptr;
    if (mis->itemData && mis->itemData != static_cast<ULONG_PTR>(LB_ERR))
        icon = reinterpret_cast<const CIconGroup*>(mis->itemData);
    SIZE current = {static_cast<LONG>(mis->itemWidth), static_cast<LONG>(mis->itemHeight)};
    const SIZE size = ItemSize(icon, m_displaySize, m_showInfo, current);
    mis->itemWidth = static_cast<UINT>(size.cx);
    mis->itemHeight = static_cast<UINT>(std::max<LONG>(1, size.cy));
}

// ------------------------------------------------------------------------------------ captions

CString CIconListBox::CaptionText(int index, const CIconGroup* icon) const
{
    if (!icon) return CString();
    if (!m_numberedCaptions) return CString(icon->GetName());
    CString format, text;
    // The item index counts from 0 and the caption from 1: with the fallback text, index 2 and the
    // resource name MAIN give Icon 3 - "MAIN".
    if (!format.LoadString(IDS_ICON_NUMBER) || format.IsEmpty()) format = u"Icon %d";
    text.Format(format, index + 1);
    if (!icon->m_strResName.IsEmpty()) text += u" - \"" + icon->m_strResName + u"\"";
    return text;
}

CString CIconListBox::FormatsLineText(const CIconGroup* icon)
{
    if (!icon) return CString();
    if (icon->GetImageCount() == 1 && icon->GetImage(0)) {
        const CQvIcon* image = icon->GetImage(0);
        CString text;
        text.Format(u"%dx%d %s", image->m_nWidth, image->m_nHeight,
                    GetColorDepthShortName(ShownBitDepth(image), TRUE));
        return text;
    }
    return FormatFormatCount(icon->GetImageCount());
}

// ------------------------------------------------------------------------------------ drawing

void CIconListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // An item id of -1 is sent for an empty list, where there is no group to draw.
    if (!dis || dis->itemID == static_cast<UINT>(-1)) return;
    LoadBadges();
    if (m_displaySize == 3)
        DrawItemCompact(dis);
    else
        DrawItemDetailed(dis);
}

void CIconListBox::DrawItemDetailed(LPDRAWITEMSTRUCT dis)
{
    const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
    const int look = !IsWindowEnabled() ? 2 : (::GetFocus() == m_hWnd ? 1 : 0);
    // No focus rectangle is drawn, so a pure focus change matters only for selected items, whose
    // border colour depends on look.
    if (dis->itemAction == ODA_FOCUS && !selected) return;
    CIconGroup* icon = GetGroup(static_cast<int>(dis->itemID));
    if (!icon) return;
    HDC dc = dis->hDC;
    const COLORREF back = ThemeColors.clrWindowBack;
    const BOOL dropped = static_cast<int>(dis->itemID) == m_dropHighlight;
    // The choice is kept in the group and depends on m_displaySize and m_colorFilter, so a change
    // of either must set m_nListImage back to -1 to take effect.
    if (icon->m_nListImage == -1) icon->m_nListImage = icon->FindBestImage(m_displaySize, m_colorFilter);
    CQvIcon* image = icon->m_nListImage >= 0 && icon->m_nListImage < icon->GetImageCount() ? icon->GetImage(icon->m_nListImage)
                                                                                          : nullptr;
    RECT full = dis->rcItem;
    RECT r = full;
    RECT strip = {r.right - 2, r.top, r.right, r.bottom};
    FillRectColor(dc, strip, back);
    r.right -= 2;
    if (selected && look == 2) {
        FillRectColor(dc, r, back);
    } else if (selected) {
        RECT frame = r;
        frame.bottom -= 2;
        const COLORREF sel = ThemeColors.clrSelection;
        const COLORREF fill = g_darkMode ? Mix(sel, 8, 0, 9) : sel;
        // With the focus, the border is a lighter shade of the selection, or a darker one in dark
        // mode. Without it the border equals the fill and disappears. A drop target overrides
        // both.
        COLORREF border = look == 1 ? (g_darkMode ? Mix(sel, 2, 0, 3) : Mix(sel, 2, 255, 3)) : fill;
        if (dropped) border = ThemeColors.clrAccent;
        RoundFrame(dc, frame, fill, border);
        RECT band = {frame.left, frame.bottom, frame.right, frame.bottom + 2};
        FillRectColor(dc, band, back);
        if (r.top != 0) {
            RECT above = {r.left, r.top - 1, r.right, r.top};
            FillRectColor(dc, above, back);
        }
    } else {
        FillRectColor(dc, r, back);
        RoundFrame(dc, r, back, dropped ? ThemeColors.clrAccent : back);
    }
    if (image) {
        static const int kSizes[3] = {16, 32, 48};
        const int s = kSizes[std::clamp(m_displaySize, 0, 2)];
        // Larger images are shrunk to the tile's size, but smaller ones are never enlarged: at
        // size 1 a 256-pixel image is drawn at 32 and a 16-pixel one at 16.
        const int d = std::min<int>(s, image->m_nWidth);
        const int x = r.left + (r.right - r.left - d) / 2;
        // Centres the image in the space above the captions, which take 25 pixels. In an item 62
        // high, a 32-pixel image starts (62 - 25 - 32) / 2 = 2 pixels below the top.
        const int y = r.top + (r.bottom - r.top - (m_showInfo ? 25 : 0) - d) / 2;
        CDC* cdc = CDC::FromHandle(dc);
        if (d == image->m_nWidth)
            image->Draw(cdc, x, y, 0, 0, FALSE, look == 2);
        else
            image->Draw(cdc, x, y, d, d, FALSE, look == 2);
    }
    if (m_showInfo && m_displaySize >= 1 && look != 2 && g_overlayBadges) {
        // Both marks sit side by side in one picture: the one for Windows icons takes columns 0 to
        // 10, the one for Mac icons the 10 columns from 11 on.
        if (icon->m_nKind == 1)
            AlphaBlendDibMark(dc, full.right - 14, full.bottom - 34, 10, 11, g_overlayBadges, 11);
        else
            AlphaBlendDibMark(dc, full.right - 14, full.bottom - 34, 11, 11, g_overlayBadges, 0);
    }
    if (!m_showInfo) return;
    HGDIOBJ oldFont = SelectObject(dc, m_font.m_hObject);
    // The two caption lines are 15 units high but only 10 apart, so their boxes overlap; an opaque
    // background would wipe out part of the first line.
    SetBkMode(dc, TRANSPARENT);
    RECT line = {r.left + 3, r.bottom - ScaleByDpi(26), r.right - 5, r.bottom - ScaleByDpi(26) + ScaleByDpi(15)};
    const COLORREF text = ThemeColors.clrText;
    SetTextColor(dc, look == 2 ? RGB(0x80, 0x80, 0x80) : text);
    DrawTextLine(dc, CaptionText(static_cast<int>(dis->itemID), icon), line, DT_CENTER);
    OffsetRect(&line, 0, ScaleByDpi(10));
    SetTextColor(dc, look == 2 ? RGB(0x80, 0x80, 0x80) : (g_darkMode ? Mix(text, 8, 0, 9) : Mix(text, 8, 255, 9)));
    DrawTextLine(dc, FormatsLineText(icon), line, DT_CENTER);
    SelectObject(dc, oldFont);
}

void CIconListBox::DrawItemCompact(LPDRAWITEMSTRUCT dis)
{
    // Nothing in this layout depends on the focus, so a focus change needs no drawing.
    if (dis->itemAction == ODA_FOCUS) return;
    CIconGroup* icon = GetGroup(static_cast<int>(dis->itemID));
    if (!icon) return;
    HDC dc = dis->hDC;
    const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
    const BOOL dropped = static_cast<int>(dis->itemID) == m_dropHighlight;
    const COLORREF back = ThemeColors.clrWindowBack;
    RECT r = dis->rcItem;
    FillRectColor(dc, r, back);
    RECT frame = r;
    frame.right -= 2;
    const COLORREF sel = g_darkMode ? Mix(ThemeColors.clrSelection, 8, 0, 9) : ThemeColors.clrSelection;
    const COLORREF fill = selected ? sel : back;
    RoundFrame(dc, frame, fill, dropped ? ThemeColors.clrAccent : fill);
    DrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, ThemeColors.clrSeparator);

    // Rebuilt at each paint so that it follows changes to the images. Its entries are indexes into
    // the group's images and are checked against the count before use.
    icon->BuildDisplayOrder();
    const COLORREF textColor = selected ? ThemeColors.clrText : ThemeColors.clrTitleText;
    const COLORREF lineBase = selected ? ThemeColors.clrTitleText : ThemeColors.clrText;
    const COLORREF lineColor = g_darkMode ? Mix(lineBase, 2, 0, 3) : Mix(lineBase, 2, 255, 3);
    HGDIOBJ oldFont = SelectObject(dc, m_font.m_hObject);
    SetBkMode(dc, TRANSPARENT);
    const int bottom = m_showInfo ? r.bottom - 20 : r.bottom;
    CDC* cdc = CDC::FromHandle(dc);
    int offset = 0;
    for (INT_PTR k = 0; k < icon->m_displayOrder.GetSize(); ++k) {
        const int at = static_cast<int>(icon->m_displayOrder[k]);
        CQvIcon* image = at >= 0 && at < icon->GetImageCount() ? icon->GetImage(at) : nullptr;
        if (!image) continue;
        // w is the width of the cell and v the size drawn. With captions a 16-pixel image gets a
        // cell of 44 to make room for its text and is centred 14 pixels in; a 256-pixel one is
        // reduced to 200. The next cell starts w + 16 further right.
        const int w = m_showInfo ? std::clamp<int>(image->m_nWidth, 44, 200) : std::clamp<int>(image->m_nWidth, 16, 240);
        const int v = std::min<int>(image->m_nWidth, m_showInfo ? 200 : 240);
        const int x0 = r.left + 8 + offset;
        const int ix = x0 + (w - v) / 2;
        // Images are aligned at the bottom, so different sizes stand on one line.
        const int iy = bottom - 8 - v;
        if (v == image->m_nWidth)
            image->Draw(cdc, ix, iy, 0, 0);
        else
            image->Draw(cdc, ix, iy, v, v);
        if (g_compressedBadge && (image->m_bPngCompressed || (icon->m_nKind == 1 && image->m_nWidth >= 256)))
            AlphaBlendDibMark(dc, x0 + 1, bottom - 27, 18, 18, g_compressedBadge, 0);
        if (m_showInfo) {
            CString caption;
            caption.Format(u"%dx%d %d", image->m_nWidth, image->m_nHeight, ShownBitDepth(image));
            SetTextColor(dc, textColor);
            RECT cell = {x0, bottom, x0 + w, bottom + 16};
            DrawTextLine(dc, caption, cell, DT_CENTER);
            DrawLine(dc, x0 + 2, bottom - 4, x0 + w - 2, bottom - 4, lineColor);
        }
        offset += w + 16;
    }
    if (m_showInfo) {
        SelectObject(dc, g_uiFont09 ? static_cast<HGDIOBJ>(g_uiFont09) : m_font.m_hObject);
        SetTextColor(dc, textColor);
        RECT caption = {10, r.top + 6, r.right, r.bottom};
        DrawTextLine(dc, CaptionText(static_cast<int>(dis->itemID), icon), caption, DT_LEFT);
    }
    // oldFont comes from the first SelectObject, so this one call restores the context even after
    // the caption font was selected in between.
    SelectObject(dc, oldFont);
}

// ------------------------------------------------------------------------------------ input

LRESULT CIconListBox::OnQueryIconListKind(WPARAM, LPARAM)
{
    switch (OwnerKind()) {
    case IIconListOwner::kLibraryView: return kIconListOfLibraryView;
    case IIconListOwner::kProgramView: return kIconListOfProgramView;
    case IIconListOwner::kLibrarian: return kIconListOfLibrarian;
    default: return 0;
    }
}

void CIconListBox::OnRButtonDown(UINT, CPoint point)
{
    // While some window of this thread has the mouse captured, as during a drag, the right button
    // is ignored.
    if (::GetCapture()) return;
    SetFocus();
    const int index = ItemFromPoint(point);
    // A click on an unselected item makes it the only selection. A click on a selected one leaves
    // the selection alone, so the menu can act on several icons.
    if (index >= 0 && !GetSel(index)) {
        SendMessage(LB_SETSEL, FALSE, -1);
        SetSel(index, TRUE);
        UpdateWindow();
    }
    OpenContextMenu(point);
}

void CIconListBox::OpenContextMenu(POINT client)
{
    const int kind = OwnerKind();
    if (kind < 0) return;
    CWnd* parent = GetParent();
    if (kind != IIconListOwner::kLibrarian) {
        if (auto* owner = dynamic_cast<IIconListOwner*>(parent)) owner->ActivateOwnerFrame();
    }
    // the library view's menu is context menu 25, the Librarian's 26, the program view's 3
    const int number = kind == IIconListOwner::kLibrarian ? 26 : kind == IIconListOwner::kLibraryView ? 25 : 3;
    HMENU menu = nullptr;
    HMENU popup = LoadContextMenu(menu, number);
    if (!popup) {
        if (menu) DestroyMenu(menu);
        return;
    }
    SetMenuDefaultItem(popup, 0, TRUE);
    POINT screen = client;
    ::GetCursorPos(&screen);
    // The menu opens towards the middle of the screen: on a screen 1920 wide, a cursor at x 1500
    // puts the menu to its left.
    const UINT align = screen.x < GetSystemMetrics(SM_CXSCREEN) / 2 ? TPM_LEFTALIGN : TPM_RIGHTALIGN;
    CWnd* main = AfxGetMainWnd();
    HWND target = main && main->m_hWnd ? main->m_hWnd : (parent ? parent->m_hWnd : m_hWnd);
    TrackPopupMenu(popup, align | TPM_RIGHTBUTTON, screen.x, screen.y, 0, target, nullptr);
    // Destroying the loaded menu also destroys the popup, which is one of its submenus.
    DestroyMenu(menu);
}

void CIconListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // icon drag and drop: Ctrl during a drag
    if (OnDragCtrlKey(nChar, TRUE)) return;
    const int kind = OwnerKind();
    CWnd* parent = GetParent();
    const BOOL shift = GetKeyState(VK_SHIFT) < 0;
    const BOOL ctrl = GetKeyState(VK_CONTROL) < 0;
    if (kind >= 0 && parent) {
        // Space moves the focus across: from the Librarian's list to the active MDI child, found
        // through the main window's child of class MDIClient, and from a view's list to the
        // Librarian's bar if that is visible.
        if (nChar == VK_SPACE) {
            if (kind == IIconListOwner::kLibrarian) {
                if (CWnd* main = AfxGetMainWnd()) {
                    HWND client = ::GetWindow(main->m_hWnd, GW_CHILD);
                    HWND active = nullptr;
                    for (; client; client = ::GetWindow(client, GW_HWNDNEXT)) {
                        WCHAR name[32] = {};
                        ::GetClassNameW(client, name, 32);
                        if (CString(name).CompareNoCase(u"MDIClient") == 0) {
                            active = reinterpret_cast<HWND>(::SendMessageW(client, WM_MDIGETACTIVE, 0, 0));
                            break;
                        }
                    }
                    if (active) ::SetFocus(active);
                }
            } else if (CWnd* bar = g_librarianIconLink ? g_librarianIconLink->GetBarWindow() : nullptr) {
                if (bar->m_hWnd && ::IsWindowVisible(bar->m_hWnd)) ::SetFocus(bar->m_hWnd);
            }
        } else if (nChar == 'A' && ctrl) {
            if (kSelectAllCommand[kind]) parent->SendMessage(WM_COMMAND, kSelectAllCommand[kind]);
        } else if (!(nChar == VK_F6 && ctrl)) {
            // Ctrl+F6 does not get here, as it is the standard MDI key for switching windows. A
            // command of 0 ends the search, so Delete does nothing in a program view.
            for (const KeyCommand& k : kKeyCommands) {
                if (k.key != nChar) continue;
                if (k.shift != -1 && (k.shift == 1) != (shift != FALSE)) continue;
                const UINT command = k.command[kind];
                if (!command) break;
                if (k.post)
                    parent->PostMessage(WM_COMMAND, command);
                else
                    parent->SendMessage(WM_COMMAND, command);
                break;
            }
        }
    }
    // A sent command has run to its end by now and may have destroyed this window, so the handle
    // is tested before the default handling.
    if (m_hWnd) CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CIconListBox::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int kind = OwnerKind();
    // Alt+Enter arrives as a system key and therefore never reaches OnKeyDown.
    if (nChar == VK_RETURN && kind >= 0 && kRenameCommand[kind])
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, kRenameCommand[kind]);
    if (m_hWnd) CListBox::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

// Needed when the focus comes or goes, because the detailed layout gives selected items another
// border then and the list box does not know about it.
void CIconListBox::InvalidateSelectedItems()
{
    const std::vector<int> selected = GetSelectedIndexes();
    for (INT_PTR i = 0; i < static_cast<INT_PTR>(selected.size()); ++i) {
        RECT r;
        if (GetItemRect(static_cast<int>(selected[i]), &r) != LB_ERR) InvalidateRect(&r, FALSE);
    }
}

void CIconListBox::OnSetFocus(CWnd* pOldWnd)
{
    CListBox::OnSetFocus(pOldWnd);
    InvalidateSelectedItems();
    if (OwnerKind() == IIconListOwner::kLibrarian && g_librarianIconLink) g_librarianIconLink->OnIconListFocus();
}

void CIconListBox::OnKillFocus(CWnd* pNewWnd)
{
    CListBox::OnKillFocus(pNewWnd);
    InvalidateSelectedItems();
}

void CIconListBox::OnDestroy()
{
    // The timer belongs to the window and is stopped while the handle is still valid.
    if (m_dragTimer) {
        KillTimer(m_dragTimer);
        m_dragTimer = 0;
    }
    CListBox::OnDestroy();
}

BOOL CIconListBox::OnEraseBkgnd(CDC* pDC)
{
    RECT r;
    GetClientRect(&r);
    FillRectColor(pDC->m_hDC, r, ThemeColors.clrWindowBack);
    // TRUE tells Windows that the background is done, so the area outside the items keeps the
    // theme colour instead of the class brush.
    return TRUE;
}
