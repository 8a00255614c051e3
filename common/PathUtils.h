// Paths, files and folders: cutting Windows paths into folder, name and extension, tidying
// their case, finding free names for new files and folders, testing existence and size,
// creating, listing and deleting folders, raw file access and reading a whole file.
// Only the backslash separates path components; drive roots are written "X:\". The helpers
// keep no state and are called from worker threads too (the folder deleters excepted, which
// may move the process's current directory).
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include <functional>

class CStringArray;

// --- Path strings (no file access) ---

// Splits at the last backslash; without one, name gets the whole path and folder is untouched.
void SplitPath(LPCWSTR path, CString& folder, CString& name);
// The text after the last backslash (the whole path when it has none).
CString GetFileNamePart(LPCWSTR path);
// The text before the last backslash; empty when there is none.
CString GetFolderPart(LPCWSTR path);
// The text after the last dot of the whole string, in lower case; empty without a dot.
CString GetExtensionLower(LPCWSTR text);
// The text before the last dot of the whole string; the whole text without a dot.
CString StripExtension(LPCWSTR text);
// The path cut before its last dot when that dot lies in the name part; else unchanged.
CString RemoveExtension(LPCWSTR path);
// C:\a\b gives C:\a; C:\a and C:\ give C:\; \a and a\b give an empty text.
CString GetParentFolder(LPCWSTR path);
// Rewrites each all-upper or all-lower component of a drive path as "Capitalised"; returns
// FALSE (path unchanged) when it does not start with "X:\" or holds an empty component.
BOOL TidyPathCase(CString& path);
// A name that was typed or read from a file and is about to become one part of a path: not
// empty, not made of dots only, and without \ / : * ? " < > | or control characters. Every
// such name is checked here before it is joined to a folder.
BOOL IsAcceptableFileName(LPCWSTR name);

// --- File and folder tests ---

// The first match of the path or wildcard pattern exists and is not a folder.
BOOL FileExists(LPCWSTR path);
// The folder exists (a drive root when its drive is there).
BOOL FolderExists(LPCWSTR path);
BOOL IsDotOrDotDot(LPCWSTR name);
// Size (low 32 bits) of the first match; 0 when there is none or it is a folder.
DWORD GetFileSizeIfExists(LPCWSTR path);
// Size (low 32 bits) of the first match, folders included (size 0); 0 when there is none.
DWORD GetFileSizeByName(LPCWSTR path);
// The drive of the path's first character is a CD-ROM or removable drive.
BOOL IsRemovableDrive(LPCWSTR path);

// --- Names for new files and folders ---

// A name that no file has yet but that is already promised to one (a batch choosing its names
// before it writes its files).
using NameTaken = std::function<bool(const CString& path)>;
// folder\name.extension, or the first free folder\name (n).extension for n = 2..99999; an
// empty name is "Untitled", an empty extension adds no dot. A name is free when no file has it
// and taken, when given, says it is not. Empty when every name is taken.
CString MakeUniqueFileName(LPCWSTR folder, LPCWSTR name, LPCWSTR extension, const NameTaken& taken = nullptr);
// Replaces path by a free path in its folder for a copy: a " (n)" suffix of the name goes, the
// extension is lower-cased or replaced by newExtension (without dot) when that is not empty.
void MakeUniqueCopyName(CString& path, LPCWSTR newExtension, const NameTaken& taken = nullptr);
// parent\New Folder, or parent\New Folder (n); empty when every name is taken.
CString MakeUniqueFolderName(LPCWSTR parent);

// --- Creating, listing and deleting ---

// Creates every missing folder along the path; FALSE when one cannot be created or a file
// stands in the way.
BOOL CreateFolderPath(LPCWSTR path);
// path ends with a backslash: the folder exists afterwards, created with its missing parents.
BOOL CreateFolderRecursive(LPCWSTR path);
// Appends the names of the files (or sub-folders) matching folder\pattern ("*.*" when the
// pattern is empty) that the list does not hold yet (case ignored).
void ListFileNames(LPCWSTR folder, LPCWSTR pattern, CStringArray& list);
void ListSubfolderNames(LPCWSTR folder, LPCWSTR pattern, CStringArray& list);
// Deletes every file matching the pattern whose name does not begin with "."; stops with
// FALSE at the first failure.
BOOL DeleteFilesMatching(LPCWSTR pattern);
// Deletes the folder with everything in it; TRUE when the folder itself is gone.
BOOL DeleteFolderTree(LPCWSTR folder);
// Deletes everything inside the folder; FALSE when a sub-folder could not be removed.
BOOL DeleteFolderContents(LPCWSTR folder);

// --- Raw file access ---

// Read/write, shared for reading, always created anew; INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileForWriting(LPCWSTR path);
BOOL ReadFileExact(HANDLE file, void* buffer, DWORD count);
BOOL WriteFileExact(HANDLE file, const void* buffer, DWORD count);
DWORD SeekFileEnd(HANDLE file);
DWORD SeekFileTo(HANDLE file, DWORD position);
DWORD GetFilePosition(HANDLE file);

// The whole file in a new block (free it with free()), or null when the file is empty,
// cannot be opened without sharing, is 4 GiB or larger, or cannot be read completely.
BYTE* ReadWholeFile(LPCWSTR path, DWORD* sizeOut = nullptr);
