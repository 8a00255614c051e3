// The work folder and the program's temporary files: one folder (the local application-data
// folder plus "Quelvar\", with fall-backs), names "qvzv" + four digits + "." + extension, made
// from a stream, a memory block or a resource, and swept away at start and at exit.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CFile;

// The work folder, ending with a backslash once chosen; empty until InitWorkFolder has run.
extern CString g_workFolder;
// g_workFolder + "qvzv\": files that must keep a fixed name. Set (and created) by the first
// MakeTempFileName call with the default folder.
extern CString g_tempSubFolder;

// Chooses and creates the work folder: the local application-data folder + "Quelvar\", else
// the system temporary folder, else the roaming application-data folder + "Quelvar\". True when
// a file could be created and deleted in it.
BOOL InitWorkFolder();
// The same test over the given candidate folders in order; sets g_workFolder to the first that
// passes (or to the last one tried). An empty candidate ends the search.
BOOL ChooseWorkFolder(const CString* candidates, int count);

// The first free name folder + prefix + 0001..9999 + "." + extension (in lower case). An empty
// folder means g_workFolder, an empty prefix "qvzv". Empty when all 9999 are taken. Creates
// nothing except g_tempSubFolder on the first default-folder call.
CString MakeTempFileName(LPCWSTR extension, LPCWSTR folder = nullptr, LPCWSTR prefix = nullptr);
// Names a "qvzv....tmp" file in folder, puts the name into path and creates the file empty.
// False when no name is free or the file cannot be created.
BOOL CreateEmptyTempFile(LPCWSTR folder, CString& path);
// Copies count bytes from the current position of the open file into a new ".tmp" file of the
// work folder; its path, or empty on failure (a half-written file is removed).
CString CopyStreamToTempFile(CFile* file, DWORD count);
// Writes the block into a new temporary file with that extension; its path, or empty on failure
// (also when data is null).
CString WriteBufferToTempFile(const void* data, DWORD size, LPCWSTR extension);
// Writes the raw bytes of the resource (language module first, then the program) into a new
// ".tmp" file; true with its path in path.
BOOL WriteResourceToTempFile(CString& path, LPCWSTR type, LPCWSTR name);
// Deletes the program's temporary files in the work folder and in g_tempSubFolder. Each pass
// stops at the first file that cannot be deleted (still in use); the rest wait for the next run.
void CleanTempFiles();
