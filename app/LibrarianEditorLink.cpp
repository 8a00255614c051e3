/*
 * Forwards the icon editor's questions about the Librarian bar to g_librarianIconLink and hands
 * two similar callbacks to the image editor through g_dibLibrarianLink. The global link is read
 * again at each call and tested for null, so the bar may come or go after installation.
 * InstallLibrarianEditorLink has to run before an editor can reach the bar this way.
 */
#include "app/LibrarianEditorLink.h"
#include "iconeditor/ExportLibrarian.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconListBox.h"
#include "iconmodel/IconGroup.h"
#include "imageeditor/DibDoc.h"

namespace {

class CLibrarianEditorLink : public ILibrarianEditorLink {
public:
    int GetSelectedNodeKind() override { return g_librarianIconLink ? g_librarianIconLink->GetSelectedNodeKind() : 0; }
    CString GetSelectedNodeText() override
    {
        return g_librarianIconLink ? g_librarianIconLink->GetSelectedNodeText() : CString();
    }
    CString GetCurrentFolder() override
    {
        // "@" stands for a bar that shows no folder
        if (!g_librarianIconLink || g_librarianFolderText == u"@") return CString();
        return g_librarianFolderText;
    }
    BOOL IsLibraryMode() override { return g_librarianIconLink && g_librarianIconLink->IsLibraryMode(); }
    BOOL IsLibraryOpenInWindow() override
    {
        return g_librarianIconLink && g_librarianIconLink->IsLibraryOpenInWindow();
    }
    // The editor's interface deals in window handles, so the list object is reduced to its HWND
    // here. Both a missing link and a missing list give null.
    HWND GetIconList() override
    {
        CIconListBox* list = g_librarianIconLink ? g_librarianIconLink->GetIconList() : nullptr;
        return list ? list->GetSafeHwnd() : nullptr;
    }
    // Without a link the call stops at the null test, so position keeps the caller's value and the
    // result is FALSE.
    BOOL AddIconsFromFile(LPCWSTR path, LPCWSTR name, int& position) override
    {
        return g_librarianIconLink && g_librarianIconLink->AddIconsFromFile(path, name, position);
    }
    CWnd* GetBarWindow() override { return g_librarianIconLink ? g_librarianIconLink->GetBarWindow() : nullptr; }
    // the Librarian finds a linked editor's icon by its serial number
    int GetLinkIndex(int position) override
    {
        CIconListBox* list = g_librarianIconLink ? g_librarianIconLink->GetIconList() : nullptr;
        // The list object can exist without a window, so m_hWnd is tested before the list is asked
        // for the icon at that position.
        const CIconGroup* icon = list && list->m_hWnd ? list->GetGroup(position) : nullptr;
        // An icon with serial 17 at position 3 gives 17. With no list, no window or no icon there,
        // the position 3 itself comes back.
        return icon ? icon->m_nSerial : position;
    }
};

}  // namespace

ILibrarianEditorLink& ProgramLibrarianEditorLink()
{
    // Built on the first call and kept until the program exits, so the pointer stored by
    // InstallLibrarianEditorLink stays valid while the program runs.
    static CLibrarianEditorLink link;
    return link;
}

void InstallLibrarianEditorLink()
{
    g_librarianEditorLink = &ProgramLibrarianEditorLink();
    // the editors' saves ask which library the bar shows and make it load its location again
    g_dibLibrarianLink.shownFile = [] { return g_librarianIconLink ? g_librarianIconLink->GetLibraryPath() : CString(); };
    // The lambdas capture nothing and look the link up when they are called, so a save made
    // without a bar does nothing here.
    g_dibLibrarianLink.setFolderText = [](LPCWSTR text) {
        if (g_librarianIconLink) g_librarianIconLink->SetCurrentFolder(text);
    };
}
