// The one program-wide record of an icon or file drag in progress between the icon lists, the
// file lists, the folder trees and the icon editor, and the program-wide requests that make a new
// icon library with preset content.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

class CWnd;

// Where a drag would drop, and what a drop asks of its receiver: one table, each value with one
// meaning. The values are internal to the program (nothing stores them).
enum IconDragKind {
    kDragNone = 0,
    // icons dragged from an icon list (kind)
    kDragLibrarianList = 1,    // the Librarian's icon list
    kDragLibrarianTree = 2,    // an icon-library node of the Librarian tree
    kDragLibraryView = 4,      // the icon list of a library view
    kDragLibrarianFiles = 11,  // the Librarian's file list
    kDragBrowserFiles = 12,    // a file browser's file list
    kDragIconEditor = 13,      // an icon editor view
    // files dragged from a file list: what the receiver of the drop adds (kind)
    kDragFilesIntoLibrarian = 10,     // as icons into the library the Librarian shows
    kDragFilesIntoLibraryNode = 15,   // as icons into the library of a Librarian tree node (libraryPath)
    kDragFileIntoEditor = 16,         // the first file as a floating selection of an icon editor
    kDragFilesIntoLibraryView = 17,   // as icons into a library view's list (viewList, viewIndex)
    // files dragged from a file list: the target under the cursor (target)
    kFileDropBrowserList = 21,
    kFileDropBrowserTree = 22,
    kFileDropLibrarianList = 23,
    kFileDropLibrarianTree = 24,
    kFileDropIconEditor = 25,
    kFileDropLibrarianIcons = 26,     // the Librarian's icon list
    kFileDropLibraryView = 27,        // the icon list of a library view
    kFileDropTrash = 28,              // Librarian items over the Librarian's trash node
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
    // --- the drag of a file list (its source is fileList while it runs) ---
    int target = kDragNone;           // kFileDrop* under the cursor, kDragNone refused
    CWnd* dropList = nullptr;         // file list with the item drawn as drop target
    int dropListItem = -1;
    CWnd* dropTree = nullptr;         // folder tree with the node drawn as drop target
    HTREEITEM dropTreeItem = nullptr;
    CWnd* listUnderCursor = nullptr;  // the target file list at the last move
    int listItemUnderCursor = -1;     // its item there
    HTREEITEM treeItemUnderCursor = nullptr;
    CWnd* treeUnderCursor = nullptr;
    CString draggedFile;              // the file dropped into an icon editor
    CString libraryPath;              // the library of the tree node dropped on
    // --- autoscroll, shared by both drags ---
    HWND scrollWindow = nullptr;      // the window under the cursor at the last tick
    int scrollTicks = 0;              // ticks it has stayed there
};
extern IconDragRecord IconDragState;

// Files that the next new icon-library document imports, in order; the library view empties it.
extern CStringArray g_newLibrarySources;
// The Librarian prints through a hidden library or browser view: the request is raised around
// the new document, and names the items of a folder to print.
extern BOOL g_librarianPrintRequest;
extern CStringArray g_librarianPrintNames;
