// Item-information side files (".ii") beside librarian items, and the librarian's trash: the
// folder "Deleted Items" under the librarian root, whose entries are named "file%08X.del" and
// keep their former place in their side file. The element members that use them are declared
// in browser/ExplorerElement.h.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// The side file of a path: the last dot of the name part becomes "_" and ".ii" is appended
// (Blue.ico gives Blue_ico.ii, Arrows gives Arrows.ii, C:\My.Lib\Arrows gives C:\My.Lib\Arrows.ii).
CString MakeItemInfoPath(LPCWSTR path);

// The trash folder: the librarian root followed by "Deleted Items" (no trailing backslash).
CString GetTrashFolder();

// The first name "file%08X" (i from 1) for which neither a file nor a folder "<name>.del" lies
// in the trash; empty when every name is taken.
CString MakeTrashFileName();

// A restore target read from a side file is used only when it is an absolute path ("X:\..." or
// "\\server\share\...") without empty, "." or ".." parts, and the name is a plain file name (no
// \ / : * ? " < > | or control characters).
BOOL IsSafeRestoreTarget(LPCWSTR folder, LPCWSTR name);
