#include "common/AtomicFile.h"

CAtomicFileWriter::~CAtomicFileWriter() { Abort(); }

bool CAtomicFileWriter::Begin(LPCWSTR target)
{
    Abort();
    m_failed = false;
    m_direct = false;
    if (!target || !*target || lstrlenW(target) >= MAX_PATH * 2 - 16) return false;
    lstrcpyW(m_target, target);
    // Nothing to keep safe when the target does not exist: it is created under its own name,
    // exclusively, which spares the temporary name and the move (each a round trip to the
    // file system). The exclusive creation is itself the test for an existing file (asking
    // first would cost a second lookup, under Wine a pass over the whole folder for a name
    // that is not there); when it fails for any reason, the temporary route is taken.
    m_file = CreateFileW(target, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file != INVALID_HANDLE_VALUE) {
        lstrcpyW(m_temp, target);   // deleted by Abort and by a failed Commit, as a temporary is
        m_direct = true;
        return true;
    }
    // the temporary file lives in the target's folder, so the final move is a rename on one volume
    WCHAR folder[MAX_PATH * 2];
    lstrcpyW(folder, target);
    WCHAR* slash = nullptr;
    for (WCHAR* p = folder; *p; ++p)
        if (*p == u'\\') slash = p;
    if (slash)
        slash[1] = 0;
    else
        lstrcpyW(folder, u".\\");
    for (int attempt = 0; attempt < 100; ++attempt) {
        wsprintfW(m_temp, u"%s~qv%04x%02x.tmp", folder, GetCurrentProcessId() & 0xFFFF,
                  (GetTickCount() + attempt) & 0xFF);
        m_file = CreateFileW(m_temp, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_file != INVALID_HANDLE_VALUE) return true;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    m_temp[0] = 0;
    return false;
}

bool CAtomicFileWriter::Write(const void* data, DWORD size)
{
    if (m_file == INVALID_HANDLE_VALUE || m_failed) return false;
    DWORD put = 0;
    if (size && (!WriteFile(m_file, data, size, &put, nullptr) || put != size)) m_failed = true;
    return !m_failed;
}

bool CAtomicFileWriter::Commit()
{
    if (m_file == INVALID_HANDLE_VALUE) return false;
    if (m_direct) {
        const bool ok = CloseHandle(m_file) && !m_failed;
        m_file = INVALID_HANDLE_VALUE;
        if (!ok) DeleteFileW(m_temp);
        m_temp[0] = 0;
        m_direct = false;
        return ok;
    }
    // A file that replaces another reaches the disk before the move, so that a crash never
    // leaves the old content lost and the new one incomplete. A new file has nothing to lose:
    // it is moved under its name unflushed (a failed write still never leaves a partial file
    // there), which spares a flush per file when many files are written.
    const DWORD attrs = GetFileAttributesW(m_target);
    const bool replacing = attrs != INVALID_FILE_ATTRIBUTES;
    bool ok = !m_failed && (!replacing || FlushFileBuffers(m_file));
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (ok) {
        if (replacing && (attrs & FILE_ATTRIBUTE_READONLY)) SetFileAttributesW(m_target, attrs & ~FILE_ATTRIBUTE_READONLY);
        ok = MoveFileExW(m_temp, m_target, MOVEFILE_REPLACE_EXISTING | (replacing ? MOVEFILE_WRITE_THROUGH : 0)) != FALSE;
        if (!ok && attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(m_target, attrs);
    }
    if (!ok) DeleteFileW(m_temp);
    m_temp[0] = 0;
    return ok;
}

void CAtomicFileWriter::Abort()
{
    if (m_file != INVALID_HANDLE_VALUE) {
        CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
    if (m_temp[0]) DeleteFileW(m_temp);
    m_temp[0] = 0;
    m_direct = false;
}

bool WriteFileAtomically(LPCWSTR path, const void* data, DWORD size)
{
    CAtomicFileWriter w;
    if (!w.Begin(path)) return false;
    if (!w.Write(data, size)) return false;
    return w.Commit();
}
