// The one program-wide record of an icon or file drag in progress between the icon lists, the
// file lists, the folder trees and the icon editor, and the program-wide requests that make a new
// icon library with preset content.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

class CWnd;

// Where a drag would drop (the drop-target kinds).
enum IconDragKind {
    kDragNone = 0,
    kDragLibrarianList = 1,    // the Librarian's icon list
    kDragLibrarianTree = 2,    // an icon-library node of the Librarian tree
    kDragLibraryView = 4,      // the icon list of a library view
    kDragLibrarianFiles = 11,  // the Librarian's file list
    kDragBrowserFiles = 12,    // a file browser's file list
    kDragIconEditor = 13,      // an icon editor view
};

struct IconDragRecord {
    int phase = 0;             // 0 idle, 1 pressed on a selected item, 2 dragging
    int pressX = 0, pressY = 0;
    CWnd* sourceList = nullptr;       // the icon list the drag started from
    int* indexes = nullptr;           // the dragged item indexes, ascending (count + 2 entries)
    int count = 0;
    int kind = kDragNone;
    BOOL dropAllowed = FALSE;
    BOOL copy = FALSE;                // 1 copy, 0 move
    int librarianIndex = -1;          // insert index in the Librarian's icon list, -1 none
    int librarianHighlight = -1;
    CWnd* viewList = nullptr;         // library-view list under the cursor
    int viewIndex = -1;               // its item there; -1 the end
    CWnd* highlightedViewList = nullptr;
    int highlightedViewIndex = -1;
    HTREEITEM treeNode = nullptr;
    HTREEITEM highlightedTreeNode = nullptr;
    CWnd* fileList = nullptr;         // the file list under the cursor, or the drag's source list
    CWnd* iconView = nullptr;         // the icon editor view under the cursor
    CString baseName;                 // name of dropped icons that have none
    BOOL newlySelected = FALSE;
};
extern IconDragRecord IconDragState;

// Files that the next new icon-library document imports, in order; the library view empties it.
extern CStringArray g_newLibrarySources;
// The Librarian prints through a hidden library or browser view: the request is raised around
// the new document, and names the items of a folder to print.
extern BOOL g_librarianPrintRequest;
extern CStringArray g_librarianPrintNames;
