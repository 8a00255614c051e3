// The narrow links of the icon lists and the library view to pieces that live elsewhere: the
// Librarian bar (installed by the Librarian when it is made) and the commands whose actions other
// modules carry out (exports, printing, snapshots, writing icons into a
// folder, and committing a linked icon editor). A link left null is a step that does nothing.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

class CWnd;
class CView;
class CIconListBox;

// What the icon lists and the library view need of the Librarian bar (the main window has its
// own link to the bar for its commands and focus routing).
class ILibrarianIconLink {
public:
    virtual CWnd* GetBarWindow() = 0;
    // Kind of the selected tree node: 1 top node, 2 root, 3 trash, 4 folder, 5 icon library.
    virtual int GetSelectedNodeKind() = 0;
    // The library the Librarian shows is also open in a library window.
    virtual BOOL IsLibraryOpenInWindow() = 0;
    // The Librarian shows a library (its icon list), not its file list.
    virtual BOOL IsLibraryMode() = 0;
    virtual CIconListBox* GetIconList() = 0;
    virtual CString GetLibraryPath() = 0;
    // Sets the current folder ("@" makes its next idle update load its location again).
    virtual void SetCurrentFolder(const CString& folder) = 0;
    virtual void SetLibraryModified(BOOL modified) = 0;
    // Asks once about and commits the icon editors linked to the Librarian; FALSE on Cancel.
    virtual BOOL CommitLinkedEditors() = 0;
    // Its icon list got the focus.
    virtual void OnIconListFocus() = 0;
    // What the icon editor's Add to the Librarian needs beyond the above (a Librarian that does
    // not offer it leaves these answers: no node text, nothing added).
    // The selected tree node's text.
    virtual CString GetSelectedNodeText() { return CString(); }
    // Reads the icons of the file into the current library under the name at position (-1
    // appends); position receives where the added icon went. FALSE when nothing was added.
    virtual BOOL AddIconsFromFile(LPCWSTR /*path*/, LPCWSTR /*name*/, int& /*position*/) { return FALSE; }

protected:
    ~ILibrarianIconLink() = default;
};
extern ILibrarianIconLink* g_librarianIconLink;

struct IconLibActions {
    // Hands the drag record's selection to the Librarian.
    void (*addToLibrarian)() = nullptr;
    // Writes the selected icons of the list into a folder (the Librarian's current one when
    // toLibrarian is set).
    void (*dropFiles)(CIconListBox* list, BOOL toLibrarian) = nullptr;
    // The export and print commands of a library view.
    void (*exportIco)(CView* view) = nullptr;
    void (*exportMacIcon)(CView* view) = nullptr;
    void (*print)(CView* view, BOOL preview) = nullptr;
    void (*snapshot)(CView* view) = nullptr;
    // Commits (save set) or drops the changes of an icon editor view linked to a list and
    // closes its frame.
    void (*commitEditor)(CView* editorView, BOOL save) = nullptr;
    // The selected icon-file paths of a file list dragged onto a library (the file kinds a
    // library reads), in list order; clears the file list's own drag state.
    void (*takeDraggedFiles)(CWnd* fileList, CStringArray& files) = nullptr;
    // The print option that prints the selected items only.
    BOOL (*printSelectedOnly)() = nullptr;
};
extern IconLibActions g_iconLibActions;
