// The item-information sheet of found Librarian items: the facts of one file, or the count and
// total size of several, and the author, keywords and description written back into the items'
// information files after OK.
#include "search/SearchView.h"
#include "browser/ItemPropertySheet.h"
#include "common/FileKinds.h"
#include "common/TextFormats.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/searches_ids.h"
#include <vector>

namespace {

// The fallback also covers an empty string resource. It must carry the same placeholders as the
// resource, since callers pass the result to Format.
CString LoadFormat(UINT id, LPCWSTR fallback)
{
    CString text;
    if (!text.LoadString(id) || text.IsEmpty()) text = fallback;
    return text;
}

// The folder of a path without its backslash, relative to the Librarian root inside it.
CString FolderBelowLibrarian(const CString& path)
{
    // The backslash stays on for the comparison and goes last. With the root "C:\Lib\", the path
    // "C:\Lib\Apps\a.ico" gives "C:\Lib\Apps\", then "Apps\", then "Apps". A file directly in the
    // root gives an empty text, and a folder outside it keeps its full path.
    const int slash = path.ReverseFind(u'\\');
    CString folder = slash >= 0 ? path.Left(slash + 1) : CString();
    const CString& root = g_librarianFolder;
    if (!root.IsEmpty() && folder.GetLength() >= root.GetLength() && folder.Left(root.GetLength()).CompareNoCase(root) == 0)
        folder = folder.Mid(root.GetLength());
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

// The value every item shares, empty when they differ.
CString SharedText(const std::vector<CExplorerElement*>& items, CString CExplorerElement::*field)
{
    // The field is chosen by a pointer to member, so one loop serves author, keywords and
    // description. The comparison is case-sensitive: "Ann" and "ann" count as different.
    if (items.empty()) return CString();
    const CString& first = items.front()->*field;
    for (const CExplorerElement* e : items)
        if (e->*field != first) return CString();
    return first;
}

}  // namespace

// Returns TRUE when the sheet was closed with OK, even if nothing was changed, and FALSE without a
// list window, without a selected file or after any other answer.
BOOL CSearchView::EditSelectedItemInformation()
{
    if (!m_list.m_hWnd) return FALSE;
    std::vector<CExplorerElement*> files;
    for (int item = m_list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list.GetNextItem(item, LVNI_SELECTED)) {
        CExplorerElement* e = m_list.GetElement(item);
        // Selected elements that are not files are passed over, so the choice between the one-file
        // and the several-files sheet rests on the files alone.
        if (e && (e->m_nFlags & ELEMENT_FILE)) files.push_back(e);
    }
    if (files.empty()) return FALSE;
    const BOOL one = files.size() == 1;
    CItemPropertySheet sheet(one ? 0 : 1);
    // Without the Help and Apply buttons, edits come back through OK only, and the code after the
    // sheet handles them once.
    sheet.m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    CString shownAuthor, shownKeywords, shownDescription;
    if (one) {
        CExplorerElement* e = files.front();
        CItemPropImage& page = sheet.m_pageImage;
        page.m_strFileName = e->m_strName;
        page.m_strLocation = FolderBelowLibrarian(e->m_strPath);
        GetFileSizeAndDateText(e->m_strPath.GetString(), page.m_strFileSize, page.m_strModified);
        // A depth of 0 is taken as a preview not yet loaded. Loading has to come before the width,
        // height and depth are used below.
        if (e->m_nImageBpp == 0) e->LoadPreview(FALSE);
        if (GetFileKindClass(e->m_strName.GetString()) == FILECLASS_IMAGE) {
            page.m_strDimensions.Format(LoadFormat(IDS_FOUND_PIXELS, u"%dx%d pixels"), e->m_nImageWidth, e->m_nImageHeight);
            page.m_strColorInfo = GetColorDepthName(e->m_nImageBpp, FALSE);
            page.m_strFormat = GetFileKindName(e->m_strName.GetString());
            page.m_strMemoryUsed = FormatImageByteSize(e->m_nImageWidth, e->m_nImageHeight, e->m_nImageBpp);
        }
        if (e->m_pPreview) page.m_dibPreview = *e->m_pPreview;
        shownAuthor = e->m_strAuthor;
        shownKeywords = e->m_strKeywords;
        shownDescription = e->m_strDescription;
    } else {
        // Summed in 64 bits and capped to the DWORD the formatter takes: three files of
        // 2,000,000,000 bytes add up to 6,000,000,000 and are passed on as 4,294,967,295.
        ULONGLONG total = 0;
        for (const CExplorerElement* e : files) total += e->m_dwSize;
        sheet.m_pageSelection.m_strItemCount.Format(LoadFormat(IDS_FOUND_ITEMS, u"%d Items"), static_cast<int>(files.size()));
        sheet.m_pageSelection.m_strTotalSize =
            FormatByteSizeDetailed(static_cast<DWORD>(total > 0xFFFFFFFFULL ? 0xFFFFFFFFULL : total));
        shownAuthor = SharedText(files, &CExplorerElement::m_strAuthor);
        shownKeywords = SharedText(files, &CExplorerElement::m_strKeywords);
        shownDescription = SharedText(files, &CExplorerElement::m_strDescription);
    }
    // The shown texts stay in their own variables as the baseline that tells, after OK, which
    // fields the user changed.
    sheet.m_pageIdentite.m_strEditAuthor = shownAuthor;
    sheet.m_pageIdentite.m_strEditKeywords = shownKeywords;
    sheet.m_pageCommentaire.m_strEditDescription = shownDescription;

    const INT_PTR answer = g_pfnRunFoundItemSheet ? g_pfnRunFoundItemSheet(sheet) : sheet.DoModal();
    // The window is tested again because messages are handled while the sheet is open, and the
    // list may have gone by then.
    if (m_list.m_hWnd) m_list.SetFocus();
    if (answer != IDOK) return FALSE;
    // without the information pages there is nothing to write back
    if (!AppSettings.librarianItemInformation) return TRUE;
    const CString& author = sheet.m_pageIdentite.m_strEditAuthor;
    const CString& keywords = sheet.m_pageIdentite.m_strEditKeywords;
    const CString& description = sheet.m_pageCommentaire.m_strEditDescription;
    if (one) {
        CExplorerElement* e = files.front();
        // A single item takes all three texts unconditionally, since the sheet showed its own
        // values.
        e->m_strAuthor = author;
        e->m_strKeywords = keywords;
        e->m_strDescription = description;
        e->SaveItemInfo();
        return TRUE;
    }
    // several: only the texts changed from what was shown are written, into every item
    if (author == shownAuthor && keywords == shownKeywords && description == shownDescription) return TRUE;
    for (CExplorerElement* e : files) {
        // With authors "A" and "B" the sheet shows an empty field. Left empty, it equals the
        // baseline and both items keep their author; typing "C" sets it in both. Clearing a text
        // that all items shared removes it from each.
        if (author != shownAuthor) e->m_strAuthor = author;
        if (keywords != shownKeywords) e->m_strKeywords = keywords;
        if (description != shownDescription) e->m_strDescription = description;
        e->SaveItemInfo();
    }
    return TRUE;
}
