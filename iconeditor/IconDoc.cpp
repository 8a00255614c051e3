/*
 * Ties an icon document to the place it came from. The constructor picks up pending open requests
 * from globals, SetPathName decides from the path whether the document belongs to the librarian,
 * and GetSourceName asks the linked window for its name through an installable lookup function.
 * The format list owns its objects, and both the destructor and DeleteContents empty it the same
 * way. A separate helper picks a colour from an image's corners.
 */
#include "iconeditor/IconDoc.h"
#include "common/PathUtils.h"
#include "fx/CommandIds.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "iconmodel/IconObject.h"
#include "image/PackedDib.h"
#include "resources/iconmodel_ids.h"
#include "iconeditor/IconDocInternal.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenOptions.h"
#include "globals/AppGlobals.h"

IIconSourceView* (*g_pfnIconSourceView)(CWnd* window) = nullptr;
int g_saveAsKindRequest = 0;

namespace {

IIconSourceView* SourceView(CWnd* window)
{
    return window && g_pfnIconSourceView ? g_pfnIconSourceView(window) : nullptr;
}

}  // namespace

COLORREF CornerVoteColor(HGLOBAL dib, int width, int height)
{
    // An empty rectangle is refused first, since width - 1 or height - 1 would otherwise give a
    // negative corner.
    if (!dib || width <= 0 || height <= 0) return CLR_INVALID;
    const POINT corners[4] = {{0, 0}, {width - 1, 0}, {width - 1, height - 1}, {0, height - 1}};
    COLORREF colors[4];
    for (int i = 0; i < 4; ++i) {
        BYTE r = 0, g = 0, b = 0, a = 0;
        if (!GetDibPixel(dib, corners[i].x, corners[i].y, &r, &g, &b, &a)) return CLR_INVALID;
        colors[i] = RGB(r, g, b);
    }
    int winner = 0, best = 0;
    for (int i = 0; i < 4; ++i) {
        int votes = 0;
        // Each corner also votes for itself. With colours A, B, B, A both reach 2, and the strict
        // comparison below keeps corner 0, so A wins.
        for (int j = 0; j < 4; ++j) votes += colors[j] == colors[i];
        if (votes > best) {
            best = votes;
            winner = i;
        }
    }
    return colors[winner];
}

IMPLEMENT_DYNCREATE(CIconDoc, CDocument)

BEGIN_MESSAGE_MAP(CIconDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, CIconDoc::OnFileSave)
    ON_COMMAND(ID_VIEW_SAVE, CIconDoc::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, CIconDoc::OnFileSaveAs)
END_MESSAGE_MAP()

CIconDoc::CIconDoc()
{
    // a document always has a format until its content is read or built
    AppendFormat(new (std::nothrow) CIconObject(4, 32, 32, 0, FALSE, FALSE));
    // The request globals serve one document: each is read and then reset, or the next document
    // created would inherit the link.
    m_librarianItem = g_openFromLibrarian;
    g_openFromLibrarian = FALSE;
    if (NewDocumentRequest.linkToSource) {
        m_sourceName = NewDocumentRequest.sourcePath;
        m_sourceIndex = NewDocumentRequest.itemIndex;
        m_sourceWindow = NewDocumentRequest.sourceObject;
    }
    NewDocumentRequest.linkToSource = FALSE;
}

CIconDoc::~CIconDoc() { DeleteFormats(); }

void CIconDoc::DeleteFormats()
{
    // The list holds bare pointers, so the objects must be deleted before RemoveAll forgets them.
    for (INT_PTR i = 0; i < m_formats.GetSize(); ++i) delete static_cast<CIconObject*>(m_formats.GetAt(i));
    m_formats.RemoveAll();
}

void CIconDoc::DeleteContents() { DeleteFormats(); }

void CIconDoc::SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU)
{
    m_librarianItem = FALSE;
    const CString path(lpszPathName ? lpszPathName : u"");
    const CString root = g_librarianRoot;
    if (!path.IsEmpty() && !root.IsEmpty() && path.GetLength() >= root.GetLength() &&
        path.Left(root.GetLength()).CompareNoCase(root) == 0) {
        // files of the librarian are not recent files of the user's
        m_librarianItem = TRUE;
        // Keeps just the last folder's name: a path ending in \Icons\a.ico gives "Icons".
        m_librarianFolder = GetFileNamePart(GetParentFolder(path));
        CDocument::SetPathName(path, FALSE);
        return;
    }
    CDocument::SetPathName(path, bAddToMRU);
}

void CIconDoc::GetSourceName(CString& name)
{
    // Emptied first, so an empty result means no source view, while a view without a name gives
    // the "Untitled" text.
    name.Empty();
    if (IIconSourceView* view = SourceView(m_sourceWindow)) {
        name = view->GetSourceName();
        if (name.IsEmpty()) name = AfxLoadText(IDS_ICON_UNTITLED, u"Untitled");
    }
}
