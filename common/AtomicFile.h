// Replacing a user's file safely: the new content is written to a temporary file beside the
// target and moved over it only when complete, so a failed or interrupted write leaves the old
// file as it was.
#pragma once
#include <windows.h>

class CAtomicFileWriter {
public:
    CAtomicFileWriter() = default;
    ~CAtomicFileWriter();   // an uncommitted write is abandoned: its temporary file is deleted
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // Creates the temporary file next to target; false when it cannot be created.
    bool Begin(LPCWSTR target);
    // The temporary file's handle, open for reading and writing (valid between Begin and
    // Commit or Abort).
    HANDLE Handle() const { return m_file; }
    LPCWSTR TempPath() const { return m_temp; }
    bool Write(const void* data, DWORD size);
    // Closes the temporary file, flushed first when it replaces an existing file, and moves it
    // over the target. A read-only target is made writable first. On failure the target is
    // unchanged and the temporary file removed.
    bool Commit();
    // Closes and deletes the temporary file; the target is untouched.
    void Abort();

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    WCHAR m_target[MAX_PATH * 2] = {};
    WCHAR m_temp[MAX_PATH * 2] = {};
    bool m_failed = false;
};

// Writes the whole buffer to path through CAtomicFileWriter.
bool WriteFileAtomically(LPCWSTR path, const void* data, DWORD size);
