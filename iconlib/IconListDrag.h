// The icon list as a drag source, and the icon-library side of file-list drags.
//
// A press on an item that is already selected is held back until it is clear whether the user
// clicks or drags, so that a multiple selection can be dragged; a drag moves or copies the
// selected icons to another icon list, an icon-library node of the Librarian tree, a file list
// (as icon files or one new icon library written into the folder the list shows) or an icon
// editor. The machinery (questions, cursors, highlights, autoscroll) is the one of the file
// lists (browser/ListDrag.h). The handlers are members of CIconListBox (IconListDrag.cpp).
//
// User-interface thread only.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include "shell/dialogs/IconDialogs.h"
#include "ui/QvDialog.h"

class CIconListBox;

// "Add Icons to the Librarian": separate icon files (mode 0) or one icon library named by the
// file name (mode 1); the name and its labels are enabled in mode 1 only.
class CDialAddIconsToLib : public CDialExtractIconsDragDrop {
public:
    explicit CDialAddIconsToLib(CWnd* parent = nullptr);
};

// What the icon drag needs of the Librarian beyond ILibrarianIconLink: writing a new icon
// library of the Librarian's selected icons (its library writer). Left null, nothing is written.
struct IconListDragHooks {
    BOOL (*writeLibrarianLibrary)(const CString& path, const int* indexes, int count) = nullptr;
};
extern IconListDragHooks g_iconListDragHooks;

// Installs the icon-library side of the drags: the icon-list answers and drops that the file
// lists' drag asks for (g_listDropHooks), the export of dragged icons into a folder and the files
// taken from a file list (g_iconLibActions.dropFiles, .takeDraggedFiles).
void InstallIconListDropHooks();

// The name of an icon as a plain file name: characters that a file name cannot hold become '_',
// blanks and dots at the ends go; "Untitled" when nothing is left.
CString CleanIconFileName(const CString& name);
// A typed library name that the file system takes as one plain name (no folder, no reserved
// device name, no character a file name cannot hold).
BOOL IsPlainFileName(const CString& name);
// The base name given to unnamed icons from a document title: cut before its first '.' when
// that dot is at position 2 or later, the first character upper-cased.
CString DragBaseName(const CString& title);
