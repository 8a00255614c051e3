// What the program's two folder trees (the file browser's shell folder tree and the Librarian's
// folder tree) do alike: removing the selected item on request, the key releases they swallow
// and their background. Each tree class calls these from its own message map, e.g.
//
//   ON_MESSAGE(WM_QV_REMOVESELECTEDITEM, OnRemoveSelectedItem)   -> RemoveSelectedTreeItem(*this); return 0
//   ON_WM_KEYUP()        -> IsFolderTreeSwallowedKey(nChar) ? swallow : Default()
//   ON_WM_ERASEBKGND()   -> return EraseFolderTreeBackground(*this, pDC)
//
// User-interface thread only.
#pragma once
#include <windows.h>
#include "fx/Controls.h"
#include "fx/Gdi.h"

// Posted or sent to a folder tree: delete the selected item with its children and select a
// neighbour. No parameters; the tree answers 0.
#ifndef WM_QV_REMOVESELECTEDITEM
#define WM_QV_REMOVESELECTEDITEM 0x407
#endif
// Drop-target question answered by every folder tree: what kind of tree is this?
#ifndef WM_QV_QUERYTREEKIND
#define WM_QV_QUERYTREEKIND 0x50A
#endif

// The answers of WM_QV_QUERYTREEKIND by tree.
enum : LRESULT {
    kFolderTreeOfBrowser = 0x0AFAFAFA,
    kFolderTreeOfLibrarian = 0x0AFAFAFF,
};

// Deletes each direct child of the item (the control takes the deeper levels with them), then
// the item itself. Returns the number of direct children deleted; 0 for a null item.
int DeleteItemWithChildren(CTreeCtrl& tree, HTREEITEM item);

// The item that takes over the selection when item goes away: its next sibling, else its
// previous sibling, else its parent (null for a lone top-level item).
HTREEITEM FolderTreeNeighbour(const CTreeCtrl& tree, HTREEITEM item);

// Deletes the selected item with its children and selects its neighbour (FolderTreeNeighbour).
// Returns the item selected afterwards; null when nothing was selected or no neighbour is left.
HTREEITEM RemoveSelectedTreeItem(CTreeCtrl& tree);

// TRUE for the key releases a folder tree swallows: Tab, Enter, Esc, Space, Insert and Delete
// (their key-downs are commands of the owner, the releases must not reach the control).
BOOL IsFolderTreeSwallowedKey(UINT nChar);

// Fills the tree's client area with the theme's window background; returns TRUE (erased).
BOOL EraseFolderTreeBackground(CWnd& tree, CDC* pDC);
