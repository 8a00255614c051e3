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
// every waiting temporary durable together (one flush of the file system they lie on) and only
// then moves each over its target. A new file is written under its own name at once, as the
// writer does. Until Finish every target keeps its old content; a batch destroyed unfinished
// deletes its temporaries. Write may be called from several threads at once.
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

private:
    struct Waiting {
        size_t key = 0;
        DWORD attrs = INVALID_FILE_ATTRIBUTES;
        WCHAR temp[MAX_PATH * 2] = {};
        WCHAR target[MAX_PATH * 2] = {};
        std::string unixTemp, unixTarget;   // their places in the Linux file system, when known
    };
    // A folder the batch writes into, listed once: its names tell new files from replaced ones
    // without asking the system for each name (under Wine a name that is not there costs a pass
    // over the whole folder, and each creation a round trip to its server).
    struct Folder {
        bool listed = false;
        bool usable = false;     // it has a Linux path, and every name in it is plain ASCII
        std::string unixPath;    // with its last '/'
        std::unordered_set<std::string> names, lowerNames;   // what is there, and in lower case
    };

    // 1 when a replacement's temporary was written through the kernel and waits, -1 when that
    // failed for good, 0 when the writer's route is to be taken. unixTarget: the target's Linux
    // path when known.
    int WriteReplacementNatively(size_t key, LPCWSTR target, std::string unixTarget, const void* data, DWORD size);
    // 1 when target was written (a new file) or its replacement waits, 0 when the folder's names
    // cannot tell (the writer's route is to be taken), -1 when writing failed for good.
    int WriteByFolderNames(size_t key, LPCWSTR target, const void* data, DWORD size);

    CRITICAL_SECTION m_lock;
    std::vector<Waiting> m_waiting;
    std::map<std::basic_string<WCHAR>, Folder> m_folders;   // by the folder's path in lower case
    LONG64 m_bytes = 0;   // written through the batch, new files and replacements alike
};

// Flushes every file's written data on the file system that holds path (a folder or a file) to
// the disk; false when that cannot be done.
bool FlushFileSystemOf(LPCWSTR path);

// Writes the whole buffer to path through CAtomicFileWriter.
bool WriteFileAtomically(LPCWSTR path, const void* data, DWORD size);
