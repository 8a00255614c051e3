// Add to the Librarian: carries icons of an icon list, or the icons of files selected in a file
// list, into the icon library the Librarian shows or into the library of a Librarian tree node.
// What to carry and where comes from the program-wide drag record IconDragState, which the drag
// sources and the "Add to the Librarian" commands fill before the call:
//   kind 1  icons of sourceList (indexes, count; copy or move) into the shown library at
//           librarianIndex (-1 the end); unnamed icons of a program view take baseName;
//   kind 2  the same icons into the library of treeNode, written at once;
//   kind 10 the selected files of fileList into the shown library at librarianIndex;
//   kind 15 the selected files of fileList into the library file libraryPath, written at once.
// Any other kind does nothing. User-interface thread only.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

class CDIB;
class CIconGroup;
class CLibraryBar;

// Runs the transfer the drag record names, into the program's Librarian bar.
void AddToLibrarian();
// The same into the given bar (tests make bars of their own).
void AddToLibrarianBar(CLibraryBar* bar);

// Reads the icons of the files into the library the bar shows, at index (-1 the end): the copies
// are named after their files and selected, everything else is deselected; files without icons
// are reported once at the end ("Importing ..." progress meanwhile). Nothing outside library mode.
void ImportFilesIntoLibrarian(CLibraryBar* bar, const CStringArray& paths, int index);
// The file's kind carries icons: icon and cursor files, other binaries, libraries, DLLs,
// programs and screen savers.
BOOL IsIconBearingFile(const CString& path);

// Reads every icon of an icon-bearing file into icons (new CIconGroup objects the caller owns),
// Mac icon files as icons of the Mac kind; the number read. Names are left as the file gives
// them.
int ReadIconsOfFile(const CString& path, CObArray& icons);
// The file at path is an icon library that can be read: a program file (PE or NE) whose
// resources load, whether or not it holds icons.
BOOL IsReadableLibraryFile(const CString& path);

// The image of an icon (its images in sorted order) that Add Image pastes into a format of
// width x height: the last image of that width when both are non-zero and one has it, else
// the last image; -1 for an icon without images.
int PickImageForFormat(const CIconGroup& sorted, int width, int height);

// The icon editor's Add to the Librarian: reads the icons of the file at path into the library
// the bar shows, under name, at position (-1 or past the end: appended); position receives the
// index of the first icon added. FALSE when nothing was added or no usable library is shown.
BOOL AddEditorIconsToLibrarian(CLibraryBar* bar, const CString& path, const CString& name, int& position);
// An icon editor linked to the icon of that serial number saves: the icon takes its images and
// its name, and the shown library is marked modified. FALSE when no library is shown or the icon
// is not in it (nothing is stored).
BOOL UpdateLibrarianIconFromEditor(CLibraryBar* bar, int serial, const CObArray& formats);

// Puts the Librarian's side of the waiting links in place: the icon lists' Add to the Librarian
// and library writer, the browser's and the found files' Add to the Librarian, the browser's
// printing questions and the icon editor's access to the bar's icons.
void InstallLibrarianAddLinks();
