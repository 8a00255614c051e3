/*
 * Lets the user pick a file and one of its icons, which a list box drawn here displays. A new
 * path, typed or browsed, goes through Refill, which empties the list and loads that file's icon
 * groups as item data. The list owns those groups, and OnDeleteItem frees them when items go away.
 * DoDataExchange ties path, list and index together in a fixed order, with m_refreshing separating
 * its own writes to the edit from the user's typing.
 */
#include "shell/dialogs/ChangeIconDialog.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/DialogHelpers.h"
#include "ui/MessageBox.h"

namespace {

// A 32 pixel icon with 4 pixels of margin on each side: 4 + 32 + 4.
constexpr int kItemSize = 40;

}  // namespace

BOOL FillIconListFromFile(CString path, HWND list)
{
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The path is passed by value, so trimming leaves the caller's text as it was.
    path.Trim();
    if (path.IsEmpty() || !FileExists(path)) return FALSE;
    CObArray icons;
    LoadIconFileGroups(path, icons);
    int added = 0;
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
        CObject* icon = icons[i];
        const LRESULT item = ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(icon));
        // A negative answer is LB_ERR or LB_ERRSPACE: the list did not take the group, so it must
        // be freed here or it would leak.
        if (item < 0) {
            delete icon;
            continue;
        }
        ++added;
    }
    return added > 0;
}

BEGIN_MESSAGE_MAP(CDialChangeIcon, CQvDialog)
    ON_EN_CHANGE(IDC_CHANGEICON_PATH, OnPathChanged)
    ON_BN_CLICKED(IDC_CHANGEICON_BROWSE, OnBrowse)
    ON_LBN_DBLCLK(IDC_CHANGEICON_LIST, OnListDoubleClick)
    ON_BN_CLICKED(IDC_CHANGEICON_RESTORE, OnRestoreDefault)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_DELETEITEM()
END_MESSAGE_MAP()

CDialChangeIcon::CDialChangeIcon(CWnd* parent) : CQvDialog(IDD_CHANGE_ICON, parent)
{
    m_excludedIds.push_back(IDC_CHANGEICON_LIST);  // drawn here, not by the skin
}

void CDialChangeIcon::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // Setting the edit's text raises EN_CHANGE at once. Without the flag OnPathChanged would
    // answer it and reset the icon index that is about to be selected.
    if (!pDX->m_bSaveAndValidate) m_refreshing = TRUE;
    DDX_Text(pDX, IDC_CHANGEICON_PATH, m_path);
    m_refreshing = FALSE;
    // The list is filled before the index is exchanged, since an index can only be selected among
    // existing items.
    if (!pDX->m_bSaveAndValidate) Refill();
    DDX_LBIndex(pDX, IDC_CHANGEICON_LIST, m_iconIndex);
    if (m_iconIndex < 0) m_iconIndex = 0;  // an empty list still answers its first icon
}

void CDialChangeIcon::Refill() { FillIconListFromFile(m_path, ::GetDlgItem(m_hWnd, IDC_CHANGEICON_LIST)); }

BOOL CDialChangeIcon::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    ::SendDlgItemMessageW(m_hWnd, IDC_CHANGEICON_LIST, LB_SETCOLUMNWIDTH, kItemSize, 0);
    if (m_hideRestore) ::ShowWindow(::GetDlgItem(m_hWnd, IDC_CHANGEICON_RESTORE), SW_HIDE);
    return result;
}

void CDialChangeIcon::OnPathChanged()
{
    if (m_refreshing) return;
    if (!UpdateData(TRUE)) return;
    // The index is reset after UpdateData, which has just read the selection belonging to the
    // previous file's list.
    m_iconIndex = 0;
    Refill();
    ::SendDlgItemMessageW(m_hWnd, IDC_CHANGEICON_LIST, LB_SETCURSEL, 0, 0);
}

void CDialChangeIcon::OnBrowse()
{
    CString filter;
    CString text;
    text.LoadString(IDS_FILES_WITH_ICONS);
    filter = text + u"|*.exe;*.dll;*.icl;*.ico;*.icns;*.cpl;*.ocx;*.scr|";
    text.LoadString(IDS_ALL_FILES_FILTER);   // "All Files (*.*)|*.*||", the closing pair of filters
    filter += text;
    CString title;
    title.LoadString(IDS_CHANGE_FOLDER_ICON_TITLE);
    UpdateData(TRUE);
    CString path = m_path;
    if (!PromptOpenFileForDialog(m_hWnd, title, filter, u"exe", u"C:\\", path)) return;
    m_path = path;
    m_iconIndex = 0;
    // This one call writes the path, refills the list and selects the first icon, all through
    // DoDataExchange.
    UpdateData(FALSE);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_CHANGEICON_LIST));
}

void CDialChangeIcon::OnListDoubleClick()
{
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialChangeIcon::OnRestoreDefault()
{
    // Any answer but 1 leaves the dialog open with its path and selection unchanged.
    if (ShowMessageDialogId(IDS_RESTORE_FOLDER_ICON, kMessageKindQuestion) != 1) return;
    m_iconIndex = 0;
    m_path.Empty();
    UpdateData(FALSE);
    EndDialog(IDOK);
}

void CDialChangeIcon::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT mis)
{
    if (nIDCtl != IDC_CHANGEICON_LIST) {
        CQvDialog::OnMeasureItem(nIDCtl, mis);
        return;
    }
    mis->itemWidth = kItemSize;
    mis->itemHeight = kItemSize;
}

void CDialChangeIcon::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis)
{
    if (nIDCtl != IDC_CHANGEICON_LIST) {
        CQvDialog::OnDrawItem(nIDCtl, dis);
        return;
    }
    // An empty list asks for drawing with item -1, which has no data behind it.
    if (dis->itemID == static_cast<UINT>(-1)) return;
    const BOOL focused = ::GetFocus() == dis->hwndItem;
    const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
    const COLORREF back = selected ? (focused ? ThemeColors.clrAccent : ThemeColors.clrSeparator) : ThemeColors.clrWindowBack;
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dis->hDC, &dis->rcItem, brush);
    DeleteObject(brush);
    auto* icon = reinterpret_cast<CIconGroup*>(dis->itemData);
    if (icon) {
        // A negative index means the group offers no image; the cell then shows only its
        // background.
        const int best = icon->FindBestImage(1, 2);
        if (best >= 0) {
            CDC* dc = CDC::FromHandle(dis->hDC);
            icon->GetImage(best)->DrawLarge(dc, dis->rcItem.left + 4, dis->rcItem.top + 4, nullptr);
        }
    }
    if (selected && focused) DrawFocusRect(dis->hDC, &dis->rcItem);
}

void CDialChangeIcon::OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT dis)
{
    if (nIDCtl != IDC_CHANGEICON_LIST) {
        CQvDialog::OnDeleteItem(nIDCtl, dis);
        return;
    }
    // Windows sends this for items removed by LB_RESETCONTENT and when the list is destroyed, so
    // both refilling and closing free the groups.
    delete reinterpret_cast<CIconGroup*>(dis->itemData);
}
