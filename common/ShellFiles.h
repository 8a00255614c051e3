// File chores done through the shell: copying or moving files with its progress and undo, and
// the icon of a file type as Windows registers it.
#pragma once
#include <windows.h>

class CStringArray;

// Copies (or moves) the files to the destination folder. Paths equal to the destination are
// left out. titleId names the progress title in the string table (0: none); owner may be null.
// Returns 0 when done, 1 when the shell reported an error, 2 when there was nothing to do or
// the user aborted. With renameOnCollision every source gets its own target: its name, or
// "name (n).ext" when that is taken (a move into the folder the source is in does nothing).
int ShellCopyOrMoveFiles(const CStringArray& sources, BOOL move, LPCWSTR destination, UINT titleId,
                         HWND owner, BOOL renameOnCollision);

// The icon registered for the path's extension (its DefaultIcon, else the icon of the program
// that opens it), owned by the caller; else the shared program icon 100 of the current resource
// module, which the caller must not destroy. Null only when even that cannot be loaded.
HICON GetFileTypeIcon(LPCWSTR path);
