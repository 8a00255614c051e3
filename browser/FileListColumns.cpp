// The detail columns and the sort order of the three file-list kinds: the Librarian's (with its
// trash), the found files' and the browser's.
#include "browser/FileListCtrl.h"
#include "browser/ExplorerElement.h"
#include "common/FileKinds.h"
#include "common/TextFormats.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "resources/docframes_ids.h"
#include "resources/filelist_ids.h"
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Supplies the text of each detail column and the matching sort order for three kinds of list,
// where the same column number can mean different fields. GetColumnText chooses the layout from
// the list's flags, and CompareItems packs those flags into a SortKind so that CompareElements
// needs nothing else from the list. SortElementOrder sorts element indexes by that comparison, or
// by text keys prepared in advance for found files. A column added or moved in one place has to be
// changed in the others as well.
enum ListKind { kLibrarianKind, kSearchKind, kBrowserKind };

// Compares instead of subtracting, since an unsigned difference would wrap: 1 minus 3000000000
// comes out positive and would order the sizes wrongly.
int Compare(uint32_t a, uint32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareText(const CString& a, const CString& b)
{
    const int r = a.CompareNoCase(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Joins the DOS date and time into one number with the date in the upper 16 bits, so the time
// decides only between equal dates: date 2, time 0 gives 131072, above date 1, time 65535 with
// 131071. Each part must fit in 16 bits.
uint32_t DateKey(uint32_t date, uint32_t time)
{
    return date * 65536u + time;
}

// The folder part of a path (with its backslash), without the librarian root when it begins
// with it.
CString FolderPartBelowLibrarianRoot(const CString& path, const CString& root = g_librarianRoot)
{
    const int slash = path.ReverseFind(u'\\');
    CString folder = slash >= 0 ? path.Left(slash + 1) : CString();
    // With the root "D:\Lib\", the path "D:\Lib\Set\a.ico" gives "Set\". The length test comes
    // first so that a folder shorter than the root is left whole, as is one outside it.
    if (!root.IsEmpty() && folder.GetLength() >= root.GetLength() &&
        folder.Left(root.GetLength()).CompareNoCase(root) == 0)
        folder = folder.Mid(root.GetLength());
    return folder;
}

CString DateText(const CExplorerElement* e)
{
    if (e->m_dwDateKey == 0) return CString();
    return FormatDosDateTime(static_cast<WORD>(e->m_dwDosDate), static_cast<WORD>(e->m_dwDosTime));
}

// Describes the contents of a file by its class. The text stays empty until the preview has been
// loaded, because the counts and sizes are read from the element and not from the file.
CString InformationText(const CExplorerElement* e)
{
    if (!e->m_bPreviewLoaded) return CString();
    int kind = 0;
    const int cls = GetFileKindClass(e->m_strPath, &kind);
    switch (cls) {
    case FILECLASS_ICON: return FormatFormatCount(e->m_nImageCount);
    case FILECLASS_CURSOR: {
        // The cursor class is split further by the name: a CUR file is described by its number of
        // formats, an ANI file by its number of frames.
        const int nameKind = GetFileKind(e->m_strName);
        if (nameKind == FILEKIND_CUR) return FormatFormatCount(e->m_nImageCount);
        if (nameKind == FILEKIND_ANI) return FormatFrameCount(e->m_nImageCount);
        return CString();
    }
    case FILECLASS_IMAGE: {
        // A failed image has no dimensions to show, so the error text takes the place of the size.
        if (e->m_bPreviewFailed) return AfxLoadText(IDS_FILELIST_LOAD_ERROR);
        CString text;
        text.Format(AfxLoadText(IDS_TITLE_IMAGE_SIZE), e->m_nImageWidth, e->m_nImageHeight, e->m_nImageBpp,
                    GetColorDepthName(e->m_nImageBpp, FALSE));
        return text;
    }
    case FILECLASS_PROGRAM_OTHER:
    case FILECLASS_LIBRARY:
    case FILECLASS_DLL:
    case FILECLASS_PROGRAM:
    case FILECLASS_SCREENSAVER: return FormatIconCount(e->m_nImageCount);
    default: return CString();
    }
}

CString FolderText(const CExplorerElement* e)
{
    return AfxLoadText((e->m_nFlags & ELEMENT_PARENT) ? IDS_FILELIST_PARENT_TYPE : IDS_FILELIST_FOLDER);
}

}  // namespace

// Fills the text for one cell; a null element or a column the list does not have leaves it empty.
// FindItemByNamePrefix also reads column 0 from here, so typing in a trash list searches the
// original names.
void CExplorerListCtrl::GetColumnText(CString& text, const CExplorerElement* e, int column)
{
    text.Empty();
    if (!e) return;
    const bool folder = IsFolderItem(e);
    const CString& name = m_bTrashList ? e->m_strOrigName : e->m_strName;

    if (m_bLibrarianList) {
        switch (column) {
        case 0: text = name; break;
        case 1:
            if (!folder) text = FormatByteSizeShort(e->m_dwSize);
            break;
        case 2:
            // In the trash this column shows the time of deletion, with 0 meaning none; elsewhere
            // it shows the file's own date.
            if (m_bTrashList) {
                if (e->m_dwDeletedDate != 0)
                    text = FormatDosDateTime(static_cast<WORD>(e->m_dwDeletedDate), static_cast<WORD>(e->m_dwDeletedTime));
            } else {
                text = DateText(e);
            }
            break;
        case 3:
            // Cuts as many characters as the root has, which relies on the original folder lying
            // below it: with "D:\Lib\", "D:\Lib\Old\" becomes "Old\". The smaller of the two
            // lengths keeps the cut inside a shorter string.
            if (m_bTrashList) text = e->m_strOrigFolder.Mid(std::min(g_librarianRoot.GetLength(), e->m_strOrigFolder.GetLength()));
            else if (!folder) text = InformationText(e);
            break;
        default: break;
        }
        return;
    }

    const bool search = m_bSearchList != 0;
    switch (column) {
    case 0: text = name; break;
    case 1:
        if (!folder) text = e->m_strExt;
        break;
    case 2:
        if (!folder) text = FormatByteSizeShort(e->m_dwSize);
        break;
    case 3: text = DateText(e); break;
    case 4:
        if (!folder) text = InformationText(e);
        break;
    case 5: text = folder ? FolderText(e) : e->m_strType; break;
    case 6:
        // Only found files can come from different folders within one list, so the other kinds
        // leave this column empty.
        if (search && !folder) text = FolderPartBelowLibrarianRoot(e->m_strPath);
        break;
    default: break;
    }
}

namespace {

// A character as CString::CompareNoCase compares it.
char16_t FoldedForCompare(char16_t c)
{
    // ASCII letters are folded by adding 32, as 'A' (65) to 'a' (97), without a call to the
    // system. Other characters go to CharLowerW, which treats a value with a zero upper part as a
    // single character instead of a string pointer.
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    return static_cast<char16_t>(reinterpret_cast<UINT_PTR>(CharLowerW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(c)))));
}

std::u16string FoldedForCompare(const CString& text)
{
    std::u16string folded(text.GetString());   // up to a NUL, as the comparison reads it
    for (char16_t& c : folded) c = FoldedForCompare(c);
    return folded;
}

}  // namespace

// Leaves the elements in place and returns the order as indexes: after the call, indexes[0] is the
// position in elements of the entry to show first. Both routes sort stably, so entries that
// compare equal keep their former order.
void CExplorerListCtrl::SortElementOrder(const std::vector<std::unique_ptr<CExplorerElement>>& elements,
                                         std::vector<size_t>& indexes, int sortBy, int order, const SortKind& kind)
{
    indexes.resize(elements.size());
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
    auto slow = [&](size_t a, size_t b) {
        return CompareElements(elements[a].get(), elements[b].get(), sortBy, order, kind) < 0;
    };
    // Lists of found files sorted by a text column compare each element's text folded once
    // (folding it at every comparison was most of a sort of many elements): the same order,
    // as each character is folded alike either way.
    const bool textColumn = sortBy == 0 || sortBy == 1 || sortBy == 4 || sortBy == 5;
    // The keys are built by reading every element, so a single null sends the whole list to the
    // comparison that checks for it.
    const bool nullAmong = std::any_of(elements.begin(), elements.end(), [](const auto& e) { return !e; });
    // The prepared keys fit only the column numbers of found files. In a Librarian list 1 is the
    // size, not the extension, so such lists must take the general comparison.
    if (!kind.search || kind.librarian || kind.trash || !textColumn || nullAmong) {
        std::stable_sort(indexes.begin(), indexes.end(), slow);
        return;
    }
    // parents first (equal among themselves), then folders by name ascending, then the files
    struct Key {
        int group;
        std::u16string text;
    };
    // The keys stay in element order while only the indexes move, so keys[a] always belongs to
    // elements[a].
    std::vector<Key> keys(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const CExplorerElement* e = elements[i].get();
        Key& key = keys[i];
        if (e->m_nFlags & ELEMENT_PARENT) {
            key.group = 0;
        } else if (e->m_nFlags & ELEMENT_FOLDER) {
            key.group = 1;
            key.text = FoldedForCompare(e->m_strName);
        } else {
            key.group = 2;
            // Columns 4 and 5 both order by type, as they do in CompareElements; the two choices
            // must stay alike or the order would depend on the route taken.
            key.text = FoldedForCompare(sortBy == 0 ? e->m_strName : (sortBy == 1 ? e->m_strExt : e->m_strType));
        }
    }
    std::stable_sort(indexes.begin(), indexes.end(), [&keys, order](size_t a, size_t b) {
        const Key& x = keys[a];
        const Key& y = keys[b];
        if (x.group != y.group) return x.group < y.group;
        // Parent entries are equal, and a strict ordering must answer false for equal entries in
        // both directions.
        if (x.group == 0) return false;
        // Only files turn round when descending. Exchanging the operands keeps equal texts in
        // their former order, which negating the result would not.
        if (x.group == 2 && order == 1) return y.text < x.text;
        return x.text < y.text;
    });
}

// Bundles the list's flags with the address of the global root. CompareElements uses the root only
// during the call, so pointing at it is enough.
int CExplorerListCtrl::CompareItems(const CExplorerElement* e1, const CExplorerElement* e2, int sortBy, int order)
{
    SortKind kind;
    kind.librarian = m_bLibrarianList != 0;
    kind.search = m_bSearchList != 0;
    kind.trash = m_bTrashList != 0;
    kind.librarianRoot = &g_librarianRoot;
    return CompareElements(e1, e2, sortBy, order, kind);
}

// Returns -1, 0 or 1. Parent entries come first, then folders, then files, and only then does the
// chosen column count.
int CExplorerListCtrl::CompareElements(const CExplorerElement* e1, const CExplorerElement* e2, int sortBy, int order,
                                       const SortKind& sortKind)
{
    if (!e1 || !e2) return 0;
    const bool trash = sortKind.trash;
    // The trash skips this grouping, so deleted folders are sorted among the files by the chosen
    // column.
    if (!trash) {
        const bool p1 = (e1->m_nFlags & ELEMENT_PARENT) != 0;
        const bool p2 = (e2->m_nFlags & ELEMENT_PARENT) != 0;
        if (p1 || p2) return p1 == p2 ? 0 : (p1 ? -1 : 1);
        const bool f1 = (e1->m_nFlags & ELEMENT_FOLDER) != 0;
        const bool f2 = (e2->m_nFlags & ELEMENT_FOLDER) != 0;
        if (f1 != f2) return f1 ? -1 : 1;
        // Folders always by name, ascending.
        if (f1) return CompareText(e1->m_strName, e2->m_strName);
    }
    // The exchange comes after the grouping, so a descending sort reverses the files but keeps the
    // parent entry and the folders on top.
    if (order == 1) std::swap(e1, e2);

    // The Librarian flag wins when both flags are set, as it does in GetColumnText.
    const ListKind kind = sortKind.librarian ? kLibrarianKind : (sortKind.search ? kSearchKind : kBrowserKind);
    if (kind == kLibrarianKind) {
        switch (sortBy) {
        case 0: return trash ? CompareText(e1->m_strOrigName, e2->m_strOrigName) : CompareText(e1->m_strName, e2->m_strName);
        case 1: return Compare(e1->m_dwSize, e2->m_dwSize);
        case 2:
            if (trash)
                return Compare(DateKey(e1->m_dwDeletedDate, e1->m_dwDeletedTime), DateKey(e2->m_dwDeletedDate, e2->m_dwDeletedTime));
            return Compare(DateKey(e1->m_dwDosDate, e1->m_dwDosTime), DateKey(e2->m_dwDosDate, e2->m_dwDosTime));
        // The Librarian's information column is ordered by type and not by the text it shows,
        // which may still be empty before a preview is loaded.
        case 3: return trash ? CompareText(e1->m_strOrigFolder, e2->m_strOrigFolder) : CompareText(e1->m_strType, e2->m_strType);
        case 4: return CompareText(e1->m_strExt, e2->m_strExt);
        default: return 0;
        }
    }
    switch (sortBy) {
    case 0: return CompareText(e1->m_strName, e2->m_strName);
    case 1: return CompareText(e1->m_strExt, e2->m_strExt);
    case 2: return Compare(e1->m_dwSize, e2->m_dwSize);
    case 3: return Compare(DateKey(e1->m_dwDosDate, e1->m_dwDosTime), DateKey(e2->m_dwDosDate, e2->m_dwDosTime));
    case 4:
    case 5: return CompareText(e1->m_strType, e2->m_strType);
    case 6: {
        if (kind != kSearchKind) return 0;
        const CString none;
        // The reference needs an object to name when no root was given; the empty string above
        // serves and makes FolderPartBelowLibrarianRoot return the full folder.
        const CString& root = sortKind.librarianRoot ? *sortKind.librarianRoot : none;
        return CompareText(FolderPartBelowLibrarianRoot(e1->m_strPath, root), FolderPartBelowLibrarianRoot(e2->m_strPath, root));
    }
    default: return 0;
    }
}
