// What the installer does on disk: the target folder, file names that cannot leave it, unique
// names that never overwrite, and writing the icon files so that a failed or cancelled copy
// leaves nothing of its own behind.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "installer/PayloadReader.h"

using WString = std::basic_string<WCHAR>;

// A name from the package made safe as one plain file or folder name: \ / : * ? " < > | and
// control characters become "_", trailing dots and blanks go, a name of dots only (or nothing)
// becomes "Untitled", a reserved device name gets "_" in front; at most 129 characters.
WString CleanInstallName(const WCHAR* name);

// A file (not a folder) of that path exists.
bool FileExists(const WString& path);

// The first free name "<folder>\<base>.<ext>", "<folder>\<base> (2).<ext>", ... (without ".<ext>"
// when ext is empty); an empty base stands for "Untitled". Empty when no number up to 99999 is free.
WString MakeUniqueTargetName(const WString& folder, const WString& base, const WString& ext);
// Splits the path into folder, base and extension, drops a " (n)" numbering from the base and
// makes a unique name of it with MakeUniqueTargetName.
WString SplitAndMakeUniqueTargetName(const WString& path);

// A target is absolute: "X:\..." or "\\server\share\...".
bool IsAbsoluteTarget(const WString& target);
// Makes every level of the target that does not exist yet; the folders it made are appended to
// created (outermost first). False when the target is not absolute, a file stands in the way or
// a folder cannot be made.
bool CreateTargetFolders(const WString& target, std::vector<WString>* created);

// True when path names an entry directly inside folder (after the system resolved both).
bool LiesDirectlyIn(const WString& folder, const WString& path);

// The file name an item installs as: its cleaned name plus ".icns" or ".ico".
WString ItemFileName(const IconItem& item);
// The bytes an item's file holds: a Mac item only its ICNS data, any other the whole data.
// False when a Mac item's stored lengths do not fit its data.
bool ItemFileBytes(const IconItem& item, const BYTE** bytes, DWORD* size);

// One run of the copy: remembers what it made so that a failure or a cancel can take it back.
class InstallRun {
public:
    explicit InstallRun(const WString& target) : m_target(target) {}
    bool PrepareTarget();                        // CreateTargetFolders
    // Writes one item under a unique name; the final name is returned in written.
    bool InstallItem(const IconItem& item, WString* written);
    // Deletes every file this run wrote and every folder it made that is left empty.
    void Undo();
    const std::vector<WString>& Files() const { return m_files; }

private:
    WString m_target;
    std::vector<WString> m_folders;
    std::vector<WString> m_files;
};
