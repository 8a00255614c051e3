// The Linux file system straight through the kernel, for the paths that go around Wine: the
// many-files writer (common/AtomicFile.cpp: new files, temporaries, flushes and renames, where
// each through Wine would be a round trip to its server, one file at a time) and the listing of
// plain folders (common/FolderListing.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace native {

// The Linux path of a Windows path as Wine resolves it (each existing part of it found as the
// system finds it: as spelt where that exists, else regardless of case); empty when it has
// none. The one call of the native side made on the Win32 side (NativeWinePaths.cpp): it asks
// Wine.
std::string LinuxPathOf(const char16_t* windowsPath);
// Writes every file's pending data and metadata on the file system that holds unixPath (a
// folder or file) to the disk, and waits for it; false when the path cannot be opened or the
// kernel reports a failure.
bool FlushFileSystemOf(const char* unixPath);
// Writes one file's data (and what is needed to read it back) to the disk and waits for it;
// false when it cannot be opened or the kernel reports a failure.
bool FlushFileData(const char* unixPath);
// What WriteNewFile did.
enum class NewFile { Written, NameTaken, Failed };
// Creates unixPath as a new file (never over an existing one), writes size bytes to it and starts
// putting them on the disk without waiting for that; a file that cannot be written whole is
// removed again.
NewFile WriteNewFile(const char* unixPath, const void* data, size_t size);
// The names in a folder (without "." and ".."); false when it cannot be listed.
bool ListFolderNames(const char* unixFolder, std::vector<std::string>* names);
// One entry of a folder ListPlainFolder read.
struct PlainEntry {
    std::string name;
    bool directory = false;
    bool mountPoint = false;   // a folder that another file system is mounted on
    bool readOnly = false;     // nobody may write it
    int64_t modifiedSeconds = 0;   // since 1970
    uint32_t modifiedNanoseconds = 0;
    uint64_t size = 0;         // 0 for a folder
};
// What ListPlainFolder found.
enum class PlainListing { Listed, NotPlain, Failed };
// Lists a folder whose entries are all plain, in the order of their names in upper case: files
// and folders only (no links, devices, pipes or sockets), every name of printable ASCII without
// \ / : * ? " < > |, not beginning with a dot and not ending with a dot or a space, no two names
// alike but for case, no entry carrying the Windows attributes that Wine keeps in the extended
// attribute "user.DOSATTRIB", and none of the folders Wine leaves out of every listing (/dev,
// /proc, /sys and its own prefix). NotPlain for any other folder, Failed when it cannot be read;
// entries then holds nothing.
PlainListing ListPlainFolder(const char* unixFolder, std::vector<PlainEntry>* entries);
// How ListPlainFolder looks up the attribute that holds an entry's Windows attributes: relative
// to the open folder (atFolder, on kernels that have such a call) and by the entry's whole path
// (byPath). Each answers as the kernel does: the value's length, or -1 with errno set. Only
// "no such attribute" (ENODATA) and "buffer too small" (ERANGE) are answers; after any other
// failure of atFolder the path is asked (ENOSYS: from then on only the path), and after any
// other failure of byPath but ENOTSUP (a file system without such attributes) the folder is
// not plain.
struct AttributeLookups {
    long (*atFolder)(int folder, const char* name, const char* attribute, void* value, size_t size);
    long (*byPath)(const char* path, const char* attribute, void* value, size_t size);
};
// Replaces the lookups (null: the kernel's own again), for tests that give each answer; the
// lookups must outlive their use.
void SetAttributeLookups(const AttributeLookups* lookups);
// FlushFileData for every path that is not null, on up to `threads` Linux threads at once (the
// waits for the disk overlap); marks done[i] for each file flushed, leaves the others as they
// were.
void FlushFilesData(const std::vector<const char*>& paths, std::vector<char>* done, unsigned threads);
// Moves the file from over to, replacing to in one step; false when the kernel refuses.
bool ReplaceByRename(const char* from, const char* to);
// Opens the file (or link) at unixPath without following it, only to hold it: a held file whose
// name is replaced keeps its space until it is let go (ReleaseHeldFiles). -1 when it cannot be
// held; it is then freed as its name is replaced, as usual.
int HoldFile(const char* unixPath);
// Lets go of held files (-1 entries are passed over) on a Linux thread of its own: freeing the
// space of replaced files (about 0.1 ms each on ext4) does not hold up the caller.
void ReleaseHeldFiles(std::vector<int> files);
// Removes the file at unixPath; false when the kernel refuses.
bool RemoveFile(const char* unixPath);

}  // namespace native
