// Cut, copy and paste of files between the program's file lists through the private clipboard
// format "Quelvar KV57 File List": one UTF-16 string of full paths, each followed by "/", then
// "COP" (copied) or "CUT" (cut) and a terminating zero, in a block of (units × 2 + 10) bytes.
// The block may come from any process, so the reader keeps within the block, requires the
// terminator and drops every piece that is not a plain absolute path before the shell sees it.
#pragma once
#include <windows.h>
#include "browser/FileCommands.h"
#include "fx/Collections.h"
#include "fx/FxString.h"

// The registered id of the format (registered on first use when start-up has not done it).
UINT FileListClipboardFormat();
// The clipboard offers a file list.
BOOL ClipboardHasFileList();

// The text of a list: every path followed by "/", then the suffix.
CString BuildFileListText(const CStringArray& paths, BOOL cut);
// Reads a block's bytes: the paths (plain absolute paths only, in order) and whether they were
// cut. FALSE when the block is shorter than 5 units, has no terminator, or lists no usable path.
BOOL ParseFileListBlock(const void* data, SIZE_T bytes, CStringArray& paths, BOOL& cut);

// Copy and Cut: nothing unless the items are files only; when the first one is a raster image
// that loads, its picture goes along as CF_BITMAP (and CF_PALETTE when it has a colour table).
// TRUE when the list was placed.
BOOL CopyFilesToClipboard(HWND owner, const FileItemList& items, BOOL cut);
// Reads the clipboard's file list (the clipboard is closed again at once).
BOOL ReadFileListFromClipboard(HWND owner, CStringArray& paths, BOOL& cut);
// Paste: copies (or, for a cut list, moves) the listed files into folder through the shell,
// colliding names renamed; a cut list is removed from the clipboard afterwards whatever the
// result. Returns the shell's result (0 done, 1 error, 2 nothing done or aborted), -1 when the
// clipboard held no usable list.
int PasteFilesFromClipboard(HWND owner, LPCWSTR folder);
