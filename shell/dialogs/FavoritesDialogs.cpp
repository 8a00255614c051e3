/*
 * Renames, deletes and sorts favourites held as "name|path" strings, and shows notices that can be
 * switched off. The handlers of CDialModifyFavorites take list box row i for element i of
 * m_favorites, so a change of the array must be followed by the same change of the list box. A
 * rename runs its dialog in a loop until a name is accepted or given up, then sorts the array and
 * refills the list.
 */
#include "shell/dialogs/FavoritesDialogs.h"
#include "globals/AppSettings.h"
#include "resources/shelldialogs_ids.h"
#include "ui/MessageBox.h"

void SplitFavoriteText(const CString& entry, CString& name, CString& path)
{
    // The search runs from the end because a name may hold a bar itself: "a|b|C:\x.ico" gives the
    // name "a|b" and the path "C:\x.ico".
    const int bar = entry.ReverseFind(u'|');
    if (bar < 0) {
        name.Empty();
        path.Empty();
        return;
    }
    // entry must not be the same object as name, since name is overwritten before the path is read
    // from entry.
    name = entry.Left(bar);
    path = entry.Mid(bar + 1);
}

namespace {

// A favourite of the program-wide list already has exactly this name.
BOOL IsTakenFavoriteName(const CString& name)
{
    for (INT_PTR i = 0; i < AppSettings.favoriteList.GetSize(); ++i) {
        CString n, p;
        SplitFavoriteText(AppSettings.favoriteList[i], n, p);
        if (n == name) return TRUE;
    }
    return FALSE;
}

// An entry without a bar gives an empty name, so it sorts before the named ones.
CString NameOf(const CString& entry)
{
    CString name, path;
    SplitFavoriteText(entry, name, path);
    return name;
}

}  // namespace

// ----- rename one

CDialRenameFavorites::CDialRenameFavorites(LPCWSTR name, LPCWSTR path, CWnd* parent)
    : CQvDialog(IDD_RENAME_FAVORITE, parent), m_name(name), m_path(path)
{
}

void CDialRenameFavorites::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RENAMEFAV_NAME, m_name);
    // DDV_MaxChars works on the control of the DDX call just before it, so the two lines stay
    // together.
    DDV_MaxChars(pDX, m_name, kFavoriteNameMaxChars);
}

BOOL CDialRenameFavorites::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    CString format;
    GetDlgItemText(IDC_RENAMEFAV_TEXT, format);
    CString lower = m_path;
    if (!lower.IsEmpty()) {
        // CharLowerBuffW changes the text in place, so it gets a copy. The copy includes the
        // terminating zero, by which the result is read back.
        std::vector<WCHAR> buffer(lower.GetString(), lower.GetString() + lower.GetLength() + 1);
        CharLowerBuffW(buffer.data(), static_cast<DWORD>(lower.GetLength()));
        lower = buffer.data();
    }
    // the path is data: it goes in place of the field, never into the format
    format.Replace(u"%s", lower);
    SetDlgItemText(IDC_RENAMEFAV_TEXT, format);
    return result;
}

// ----- modify the list

BEGIN_MESSAGE_MAP(CDialModifyFavorites, CQvDialog)
    ON_BN_CLICKED(IDC_FAVORITES_RENAME, OnRename)
    ON_BN_CLICKED(IDC_FAVORITES_DELETE, OnDelete)
END_MESSAGE_MAP()

CDialModifyFavorites::CDialModifyFavorites(CWnd* parent) : CQvDialog(IDD_MODIFY_FAVORITES, parent) {}

// Bubble sort: passes repeat until one makes no swap. Only a strictly greater name moves, so equal
// names keep their order; swapping them too would never end. By code unit "Zoo" (0x5A) comes
// before "apple" (0x61).
void CDialModifyFavorites::SortFavorites(CStringArray& favorites)
{
    BOOL swapped = TRUE;
    while (swapped) {
        swapped = FALSE;
        for (INT_PTR i = 0; i + 1 < favorites.GetSize(); ++i) {
            const CString a = NameOf(favorites[i]), b = NameOf(favorites[i + 1]);
            if (std::u16string_view(a.GetString(), a.GetLength()) > std::u16string_view(b.GetString(), b.GetLength())) {
                const CString t = favorites[i];
                favorites[i] = favorites[i + 1];
                favorites[i + 1] = t;
                swapped = TRUE;
            }
        }
    }
}

void CDialModifyFavorites::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // Filled on the first exchange towards the controls only; a later UpdateData(FALSE) would
    // otherwise rebuild the list and move the selection to row 0.
    if (!pDX->m_bSaveAndValidate && !m_filled) {
        Refill(0);
        m_filled = TRUE;
    }
}

void CDialModifyFavorites::Refill(int selection)
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_FAVORITES_LIST);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (INT_PTR i = 0; i < m_favorites.GetSize(); ++i) {
        const CString name = NameOf(m_favorites[i]);
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    }
    ::SendMessageW(list, LB_SETCURSEL, selection, 0);
    UpdateButtons();
}

void CDialModifyFavorites::UpdateButtons()
{
    const BOOL any = m_favorites.GetSize() > 0;
    for (int id : {IDC_FAVORITES_RENAME, IDC_FAVORITES_DELETE})
        if (HWND button = ::GetDlgItem(m_hWnd, id)) EnableControl(button, any);
}

void CDialModifyFavorites::OnRename()
{
    if (m_favorites.GetSize() == 0) return;
    const int i = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_FAVORITES_LIST, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives -1 when no row is selected.
    if (i < 0 || i >= m_favorites.GetSize()) return;
    CString name, path;
    SplitFavoriteText(m_favorites[i], name, path);
    CDialRenameFavorites dialog(name, path, this);
    for (;;) {
        // The same dialog object is shown again after a refusal, so the user goes on editing the
        // refused name.
        if (dialog.DoModal() != IDOK) return;
        // Tested before the search for taken names, which would report this favourite's own name
        // if it stands in the program-wide list.
        if (dialog.m_name == name) return;
        if (dialog.m_name.IsEmpty()) {
            MessageBeep(0xFFFFFFFF);
            continue;
        }
        if (IsTakenFavoriteName(dialog.m_name)) {
            MessageBeep(MB_ICONERROR);
            CString text;
            AfxFormatString1(text, IDS_FAVORITE_NAME_TAKEN, dialog.m_name);
            if (AppMessageBoxText(text, MB_YESNO) == IDYES) continue;
            return;
        }
        break;
    }
    // path follows the last bar and so holds none itself; the new entry splits correctly even if
    // the new name contains a bar.
    m_favorites[i] = dialog.m_name + u"|" + path;
    SortFavorites(m_favorites);
    Refill(i);
}

void CDialModifyFavorites::OnDelete()
{
    if (m_favorites.GetSize() == 0) return;
    const int i = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_FAVORITES_LIST, LB_GETCURSEL, 0, 0));
    if (i < 0 || i >= m_favorites.GetSize()) return;
    CString name, path;
    SplitFavoriteText(m_favorites[i], name, path);
    CString text;
    AfxFormatString2(text, IDS_DELETE_FAVORITE, name, path);
    if (AppMessageBoxText(text, MB_YESNO) != IDYES) return;
    m_favorites.RemoveAt(i);
    HWND list = ::GetDlgItem(m_hWnd, IDC_FAVORITES_LIST);
    ::SendMessageW(list, LB_DELETESTRING, i, 0);
    const int count = static_cast<int>(m_favorites.GetSize());
    // The entry that moves up into row i is selected, or the new last one: of 3 rows, deleting row
    // 1 selects row 1 and deleting row 2 also selects row 1.
    if (count > 0) ::SendMessageW(list, LB_SETCURSEL, i < count ? i : count - 1, 0);
    UpdateButtons();
}

// ----- notices

CDialInfoSuppress::CDialInfoSuppress(UINT templateId, CWnd* parent) : CQvDialog(templateId, parent) {}

void CDialInfoSuppress::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_INFO_NOPROMPT, m_doNotPrompt);
}

CDialShowCaptureIconInfo::CDialShowCaptureIconInfo(CWnd* parent) : CDialInfoSuppress(IDD_INFO_CAPTURE_ICON, parent) {}
CDialShowImportImageInfo::CDialShowImportImageInfo(CWnd* parent) : CDialInfoSuppress(IDD_INFO_IMPORT_IMAGE, parent) {}
CDialShowNewFromImageInfo::CDialShowNewFromImageInfo(CWnd* parent) : CDialInfoSuppress(IDD_INFO_NEW_FROM_IMAGE, parent) {}

void ShowDeletedItemsNotice()
{
    if (!AppSettings.librarianAskDeletion) return;
    CDialInfoSuppress notice(IDD_INFO_DELETED_ITEMS);
    notice.DoModal();
    // The result of DoModal is not looked at; the box decides, as far as the data exchange has
    // read it.
    if (notice.m_doNotPrompt) AppSettings.librarianAskDeletion = 0;
}
