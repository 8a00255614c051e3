// Replacing a user's file safely: the new content is written to a temporary file beside the
// target and moved over it only when complete, so a failed or interrupted write leaves the old
// file as it was. A target that does not exist yet is created under its own name (exclusively,
// so a file that appears meanwhile is never overwritten) and deleted again when the write fails
// or is abandoned: no partial file stays under the final name, and writing many new files costs
// no temporary name and no move each.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

class CAtomicFileWriter {
public:
    CAtomicFileWriter() = default;
    ~CAtomicFileWriter();   // an uncommitted write is abandoned: its temporary file is deleted
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // Creates the temporary file next to target, or the target itself when it does not exist;
    // false when neither can be created.
    bool Begin(LPCWSTR target);
    // The handle of the file being written, open for reading and writing (valid between Begin
    // and Commit or Abort).
    HANDLE Handle() const { return m_file; }
    // The path of the file being written: the temporary file, or the target for a new file.
    LPCWSTR TempPath() const { return m_temp; }
    bool Write(const void* data, DWORD size);
    // Closes the temporary file, flushed first when it replaces an existing file, and moves it
    // over the target. A read-only target is made writable first. On failure the target is
    // unchanged and the temporary file removed. A new file written under its own name is
    // closed, or deleted when a write failed.
    bool Commit();
    // Closes and deletes the temporary file; the target is untouched.
    void Abort();

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    WCHAR m_target[MAX_PATH * 2] = {};
    WCHAR m_temp[MAX_PATH * 2] = {};
    bool m_failed = false;
    bool m_direct = false;   // the target did not exist and is written under its own name

    bool FinishDirect();
    // Begin's two halves: the target created under its own name (false, with the system's error,
    // when it exists or cannot be made), and the temporary beside it.
    bool BeginNewFile(LPCWSTR target);
    bool BeginTemporary();
    friend class CAtomicFileBatch;
};

// Many files written at once, each replaced as safely as by CAtomicFileWriter, without a flush
// of the disk per file: a replacement's temporary is written and closed, and waits; Finish makes
// every waiting temporary durable and only then moves each over its target. A new file is
// written under its own name at once, as the writer does. Until Finish every target keeps its
// old content; a batch destroyed unfinished deletes its temporaries. Write may be called from
// several threads at once.
//
// Two routes write a file. Where the target's folder has a Linux path and every name in it is
// plain ASCII, the folder is listed once and its names tell a new file from a replaced one; the
// file (or the replacement's temporary) is then written straight through the kernel. Under Wine
// each creation, write and close is a round trip to its server, and a name that is not there
// costs a pass over the whole folder: most of what writing many small files costs. Every other
// file (names beyond plain ASCII, another spelling of a name that is there, folders without a
// Linux path) is written through the system, as CAtomicFileWriter writes it.
class CAtomicFileBatch {
public:
    CAtomicFileBatch();
    ~CAtomicFileBatch();
    CAtomicFileBatch(const CAtomicFileBatch&) = delete;
    CAtomicFileBatch& operator=(const CAtomicFileBatch&) = delete;

    // Writes data for target; false when it failed at once (nothing then waits, the target is
    // unchanged). key names the file in Finish's answer.
    bool Write(size_t key, LPCWSTR target, const void* data, DWORD size);
    // Flushes and moves every waiting replacement; the keys of those that could not be moved
    // (their targets unchanged, their temporaries deleted).
    std::vector<size_t> Finish();

    // From this many replacements written through the kernel, Finish flushes the whole file
    // system they lie on once instead of each temporary on its own: the per-file flushes (16 at
    // once) then take several rounds of waits for the disk, one flush of the file system one.
    // With fewer, each is flushed on its own, all at once, and nothing else written on the
    // machine is waited for.
    static constexpr size_t kFileSystemFlushFrom = 64;
    // What the batch did so far, by route.
    struct Routes {
        LONG kernelWrites = 0;        // files and temporaries written straight through the kernel
        LONG systemWrites = 0;        // files and temporaries written through the system
        LONG fileSystemFlushes = 0;   // whole file systems flushed by Finish
        LONG fileFlushes = 0;         // kernel-written temporaries flushed one by one by Finish
    };
    Routes GetRoutes() const { return m_routes; }

private:
    struct Waiting {
        size_t key = 0;
        DWORD attrs = INVALID_FILE_ATTRIBUTES;   // the target's, for the system's route
        WCHAR temp[MAX_PATH * 2] = {};           // written through the system: already flushed
        WCHAR target[MAX_PATH * 2] = {};
        std::string unixTemp, unixTarget;        // written through the kernel: their Linux paths
    };
    // A folder the batch writes into through the kernel, listed once.
    struct Folder {
        bool listed = false;
        bool usable = false;     // it has a Linux path, and every name in it is plain ASCII
        std::string unixPath;    // with its last '/'
        std::unordered_set<std::string> names, lowerNames;   // what is there, and in lower case
    };

    // 1 when target was written through the kernel (a new file, or a replacement's temporary
    // that now waits), 0 when the system's route is to be taken, -1 when the write failed for
    // good (nothing written, nothing waits).
    int WriteThroughKernel(size_t key, LPCWSTR target, const void* data, DWORD size);
    bool WriteThroughSystem(size_t key, LPCWSTR target, const void* data, DWORD size);
    // The folder (a Windows path with its last backslash) as the kernel's route knows it,
    // listed on first use; called under m_lock. Null when it has no Linux path.
    Folder* FolderFor(LPCWSTR folder);
    bool AddWaiting(Waiting&& w);

    CRITICAL_SECTION m_lock;
    std::vector<Waiting> m_waiting;
    // Folders by their Linux paths: two spellings of one folder are one folder, and folders
    // that differ only in case (on a file system that tells them apart) are two.
    std::map<std::string, Folder> m_folders;
    std::map<std::basic_string<WCHAR>, std::string> m_linuxFolders;   // each spelling met, resolved once
    Routes m_routes;
};

// A temporary file beside a target, for writers that take a path rather than a handle: a new
// name in the target's own folder (so that moving it over the target stays within one folder
// and one file system) ending in the target's extension (writers choose the format by it).
// Whatever the writer left there is deleted when the object goes, unless ReplaceTarget moved it:
// a failed or abandoned write, or an exception, leaves no file behind.
class CSiblingTemporary {
public:
    explicit CSiblingTemporary(LPCWSTR target);
    ~CSiblingTemporary();
    CSiblingTemporary(const CSiblingTemporary&) = delete;
    CSiblingTemporary& operator=(const CSiblingTemporary&) = delete;

    // The temporary's path; empty when no free name was found (nothing can then be written).
    LPCWSTR Path() const { return m_temp; }
    // Moves the written temporary over the target, replacing it (flushed first when the target
    // exists; a read-only target is not replaced); false, with the temporary deleted and the
    // target unchanged, when that cannot be done.
    bool ReplaceTarget();

private:
    WCHAR m_target[MAX_PATH * 2] = {};
    WCHAR m_temp[MAX_PATH * 2] = {};
};

// Writes the whole buffer to path through CAtomicFileWriter.
bool WriteFileAtomically(LPCWSTR path, const void* data, DWORD size);
