// What the searches need of the Librarian bar beyond the main window's link to it
// (shell/MainFrameLinks.h g_librarianLink): its folder tree's selection and current folder, and
// adding files to the icon library it shows. The Librarian installs the link; without one the
// Librarian search starts at the Librarian root and Add to the Librarian does nothing.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CStringArray;

class ISearchLibrarianLink {
public:
    // The path of the folder selected in the Librarian tree; empty when nothing is selected.
    virtual CString GetSelectedPath() = 0;
    // Kind of the tree's current node: 1 top node, 2 root, 3 trash, 4 folder, 5 icon library;
    // 0 none.
    virtual int GetSelectedNodeKind() = 0;
    // The Librarian's current folder.
    virtual CString GetCurrentFolder() = 0;
    // The Librarian shows an open icon library (its icon list).
    virtual BOOL IsLibraryShown() = 0;
    // Adds the files to that library at its icon list's caret index, sourceList being the list
    // they come from; then focuses the icon list.
    virtual void AddFilesToLibrary(const CStringArray& paths, HWND sourceList) = 0;

protected:
    ~ISearchLibrarianLink() = default;
};
extern ISearchLibrarianLink* g_searchLibrarianLink;
