// The file commands that act on the items of a file list: selecting and unselecting by name
// pattern with the pattern histories, the shell's delete and property commands, numbered
// renaming, opening an image with an external editor, adding files to a folder or to the
// Librarian and copying full paths as text. The routines take the list window (a list view
// whose items carry CExplorerElement data) or plain paths, so that the file browser, the
// Librarian bar and the found-files window call the same code. All of it runs on the
// user-interface thread.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <cstdint>
#include <vector>
#include "fx/Collections.h"
#include "fx/FxString.h"

class CWnd;

// One listed item as the commands see it: its full path and its kind (ELEMENT_FOLDER,
// ELEMENT_PARENT or ELEMENT_FILE of CExplorerElement).
struct FileItemRef {
    CString path;
    int32_t flags = 0;
};
typedef std::vector<FileItemRef> FileItemList;

// The selected items of a list view in list order; items without data are left out.
FileItemList GetSelectedFileItems(HWND list);
// At least one file, no folder and no parent-folder entry.
BOOL IsFilesOnlySelection(const FileItemList& items);

// ----- selection by pattern, select all, invert

// Puts the pattern in lower case and at the front of the history: an entry equal to it moves
// there; nothing changes when it is the first entry already.
void RememberPattern(CStringArray& history, CString& pattern);
// Unselects every item first when replace is set, then selects every file whose name matches
// the pattern (MatchFileSpec). Returns the first matching item, -1 when none matched.
int SelectItemsByPattern(HWND list, LPCWSTR pattern, BOOL replace);
// Unselects every file whose name matches; returns the number of items unselected.
int UnselectItemsByPattern(HWND list, LPCWSTR pattern);
// Every file selected, every folder and the parent-folder entry unselected.
void SelectAllFiles(HWND list);
// Every item that is not a folder selected; folders keep their state.
void SelectAllNonFolders(HWND list);
// Every item but the parent-folder entry swaps its state; that entry becomes unselected.
void InvertItemSelection(HWND list);
// Unselects every item; FALSE (nothing done) when nothing was selected.
BOOL UnselectAllItems(HWND list);
// What every selection command ends with: a first item that is the parent-folder entry is
// unselected and the list gets the keyboard focus.
void FinishSelectionCommand(HWND list);

// The dialog runs of Select... and Unselect... over the shared histories: ask for the pattern
// (the history's first entry shown, "replace" checked), remember it, apply it and report 55619
// when nothing matched. FALSE when the dialog was cancelled or the list is empty (Unselect...:
// or has no selection).
BOOL RunSelectByPattern(CWnd* parent, HWND list);
BOOL RunUnselectByPattern(CWnd* parent, HWND list);

// Tracks the File Selection menu (select, unselect, select all, unselect all, invert) at the
// cursor for the owner; it opens to the left of the cursor in the right half of the screen.
void TrackFileSelectionMenu(CWnd* owner);
// TPM_ alignment flag of that menu for a cursor x on a screen of the width.
UINT FileSelectionMenuAlignment(int cursorX, int screenWidth);

// ----- the shell's delete and property commands

// Asks the folder for the context menu of the items and invokes its "delete" (or "properties")
// verb with the owner. The shell asks its own questions. FALSE when the shell gave no menu
// (after the message "GetUIObjectOf failed! hr = %lx") or refused the command.
BOOL InvokeShellDelete(HWND owner, IShellFolder* folder, LPCITEMIDLIST* items, UINT count);
BOOL InvokeShellProperties(HWND owner, IShellFolder* folder, LPCITEMIDLIST* items, UINT count);
// Gathers the paths (all in the folder of the first one) into item ids of that folder and
// invokes the delete or properties verb; g_fileOpInProgress is set meanwhile. FALSE when a path
// has no folder part, the shell cannot parse one, or the command failed.
BOOL ShellDeletePaths(HWND owner, const CStringArray& paths);
BOOL ShellPropertiesOfPaths(HWND owner, const CStringArray& paths);
// Deletes one folder through its parent; a drive root ("C:" or "C:\") is never deleted.
BOOL ShellDeleteFolder(HWND owner, LPCWSTR folder);
// The shell's property sheet of one folder.
BOOL ShellFolderProperties(HWND owner, LPCWSTR folder);
// Runs the shell's "open" or "explore" verb on a folder.
BOOL ShellOpenFolder(HWND owner, LPCWSTR folder, BOOL explore);

// ----- numbered renaming

// The digits of numbered names for a count of items: 2 below 100, 3 below 1,000, 4 below
// 10,000, else 5.
int NumberedNameDigits(int count);
// base + the number (padded with zeros to digits when zeros is set; a longer number in full).
CString FormatNumberedName(LPCWSTR base, int number, int digits, BOOL zeros);
// The first n above start for which folder\base+number[.extension] names neither a file nor a
// folder. The base is taken as text, never as a format.
int NextFreeNumberedName(LPCWSTR folder, LPCWSTR base, int digits, BOOL zeros, LPCWSTR extension, int start);

// One item of a numbered renaming; path and name are updated when it is renamed.
struct RenameItem {
    CString path;
    CString name;
    BOOL folder = FALSE;
};
enum NumberedRenameResult {
    kRenameDone = 0,        // every item renamed
    kRenameMixed = 1,       // files and folders together: 55069, nothing renamed
    kRenameBadBase = 2,     // empty or unusable base: beep, nothing renamed
    kRenameStopped = 3,     // a move failed: 55915, the items before it keep their new names
};
// Renames the items into folder as base01.ext, base02.ext ... in their order, skipping numbers
// already in use. The base is trimmed; one that is empty or not a plain name beeps.
NumberedRenameResult RenameItemsNumbered(LPCWSTR folder, std::vector<RenameItem>& items, CString base,
                                         BOOL zeros);
// The dialog "Rename Several Files": base "Icon" each time, zeros from "RenameAddZeros", which
// the answer is stored back into. FALSE on Cancel.
BOOL AskNumberedRenameBase(CWnd* parent, CString& base, BOOL& zeros);

// ----- Open With, adding to a folder or the Librarian, Copy Pathname

// Runs the shell's "open" of an editor with a path (both quoted); returns the shell's result.
typedef INT_PTR (*ShellOpenFunc)(LPCWSTR program, LPCWSTR parameters);
// Replaces the shell call (tests); returns the previous one.
ShellOpenFunc SetShellOpenForTests(ShellOpenFunc open);
// Opens the file in external editor i (g_externalEditorPaths): nothing for an index out of
// range; 55991 for a file that is not a raster image; an error beep and 55225 when the editor
// cannot be started. TRUE when it was started.
BOOL OpenWithExternalEditor(const FileItemRef& item, int editor);
// Whether external editor i is listed: the commands that open a file with it are greyed
// otherwise (with none listed, the "Open With" menus hold only their greyed "(empty)" item,
// whose command is the first editor's).
BOOL ExternalEditorListed(int editor);

// Copies (or moves) the selected items to folder through the shell; program files are refused
// (55019 when nothing is left, else 55020 and the rest go). *folderAmong is set when a folder
// was among the items. TRUE when the shell operation completed.
BOOL AddItemsToFolder(const FileItemList& items, LPCWSTR folder, BOOL copy, BOOL renameOnCollision, HWND owner,
                      BOOL* folderAmong = nullptr);

// What the file commands need of the Librarian bar (installed by the program; tests fake it).
class ILibrarianBrowserLink {
public:
    // Kind of the current tree node: 1 top node, 2 root, 3 trash, 4 folder, 5 icon library;
    // 0 when there is none.
    virtual int GetCurrentNodeKind() = 0;
    virtual CString GetCurrentFolder() = 0;
    virtual BOOL IsBarVisible() = 0;
    virtual void ShowBar() = 0;
    // The bar shows an icon library (its icon list in use), and that list's caret.
    virtual BOOL IsIconListMode() = 0;
    virtual int GetIconListCaret() = 0;
    // Adds the selected files of the source list to the library the bar shows, at the index.
    virtual void AddToLibrarian(CWnd* sourceList, int insertIndex) = 0;

protected:
    ~ILibrarianBrowserLink() = default;
};
extern ILibrarianBrowserLink* g_librarianBrowserLink;

// Add to the Librarian is offered: a link, a current node that is neither the trash nor the top
// node, and a files-only selection.
BOOL CanAddToLibrarian(const FileItemList& items);
// Shows the bar when hidden; with an icon library open, hands the source list's selection to
// AddToLibrarian at the caret; else copies the files into the current folder. FALSE when
// nothing was done.
BOOL AddSelectionToLibrarian(CWnd* sourceList, const FileItemList& items, HWND owner);

// The full paths of the files joined by CR LF; with more than one path the text ends with CR LF.
CString BuildPathnameText(const FileItemList& items);
// Copy Pathname: nothing unless the selection holds files only; the text goes on the clipboard
// as CF_UNICODETEXT. TRUE when placed.
BOOL CopyPathnamesToClipboard(HWND owner, const FileItemList& items);
