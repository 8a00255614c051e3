#include "common/AtomicFile.h"
#include <winternl.h>
#include <cstdio>
#include <cstring>
#include "common/ParallelWork.h"
#include "native/NativeFileSystem.h"

namespace {

// Creates a temporary file of ours, exclusively, for reading and writing. Its name is our own
// and never differs in case from itself, so it is looked up as spelt: under Wine a name that
// does not exist yet, looked up regardless of case, costs a pass over the whole folder, which
// for a folder of thousands of files is dearer than writing the file. Falls back to an
// ordinary creation where the direct route is not available.
HANDLE CreateTemporary(LPCWSTR path)
{
    UNICODE_STRING ntPath = {};
    if (RtlDosPathNameToNtPathName_U(path, &ntPath, nullptr, nullptr)) {
        OBJECT_ATTRIBUTES attributes;
        InitializeObjectAttributes(&attributes, &ntPath, 0, nullptr, nullptr);   // case as spelt
        IO_STATUS_BLOCK io = {};
        HANDLE file = INVALID_HANDLE_VALUE;
        const NTSTATUS status = NtCreateFile(&file, GENERIC_READ | GENERIC_WRITE | SYNCHRONIZE, &attributes, &io,
                                             nullptr, FILE_ATTRIBUTE_NORMAL, 0, FILE_CREATE,
                                             FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE, nullptr, 0);
        RtlFreeUnicodeString(&ntPath);
        if (status == 0) return file;
        SetLastError(RtlNtStatusToDosError(status));
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The folder part of path, with its last backslash.
void FolderOf(LPCWSTR path, WCHAR* folder)
{
    lstrcpyW(folder, path);
    WCHAR* slash = nullptr;
    for (WCHAR* p = folder; *p; ++p)
        if (*p == u'\\') slash = p;
    if (slash)
        slash[1] = 0;
    else
        folder[0] = 0;
}

// The name of a new temporary: a number of the process's own, so that the many temporaries of a
// batch that wait at once never meet; another process's leftovers are stepped over by trying
// the next name.
void NextTemporaryName(WCHAR (&name)[32])
{
    static LONG s_next = 0;
    wsprintfW(name, u"~qv%04x%04x.tmp", GetCurrentProcessId() & 0xFFFF,
              static_cast<unsigned>(InterlockedIncrement(&s_next)) & 0xFFFF);
}

}  // namespace

CAtomicFileWriter::~CAtomicFileWriter() { Abort(); }

bool CAtomicFileWriter::Begin(LPCWSTR target)
{
    // Nothing to keep safe when the target does not exist: it is created under its own name,
    // exclusively, which spares the temporary name and the move (each a round trip to the
    // file system). The exclusive creation is itself the test for an existing file (asking
    // first would cost a second lookup, under Wine a pass over the whole folder for a name
    // that is not there); when it fails for any reason, the temporary route is taken.
    return BeginNewFile(target) || BeginTemporary();
}

bool CAtomicFileWriter::BeginNewFile(LPCWSTR target)
{
    Abort();
    m_failed = false;
    m_direct = false;
    m_target[0] = 0;
    if (!target || !*target || lstrlenW(target) >= MAX_PATH * 2 - 16) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    lstrcpyW(m_target, target);
    m_file = CreateFileW(target, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) return false;
    lstrcpyW(m_temp, target);   // deleted by Abort and by a failed Commit, as a temporary is
    m_direct = true;
    return true;
}

bool CAtomicFileWriter::BeginTemporary()
{
    if (!m_target[0] || m_file != INVALID_HANDLE_VALUE) return false;
    // the temporary file lives in the target's folder, so the final move is a rename on one volume
    WCHAR folder[MAX_PATH * 2];
    FolderOf(m_target, folder);
    if (!folder[0]) lstrcpyW(folder, u".\\");
    for (int attempt = 0; attempt < 100; ++attempt) {
        WCHAR name[32];
        NextTemporaryName(name);
        wsprintfW(m_temp, u"%s%s", folder, name);
        m_file = CreateTemporary(m_temp);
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

namespace {

// Moves a closed temporary over target (attrs: the target's attributes, INVALID_FILE_ATTRIBUTES
// when it does not exist); the temporary is deleted when the move fails.
bool MoveOver(LPCWSTR temp, LPCWSTR target, DWORD attrs)
{
    const bool replacing = attrs != INVALID_FILE_ATTRIBUTES;
    if (replacing && (attrs & FILE_ATTRIBUTE_READONLY)) SetFileAttributesW(target, attrs & ~FILE_ATTRIBUTE_READONLY);
    const bool ok = MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING | (replacing ? MOVEFILE_WRITE_THROUGH : 0)) != FALSE;
    if (!ok) {
        if (replacing && (attrs & FILE_ATTRIBUTE_READONLY)) SetFileAttributesW(target, attrs);
        DeleteFileW(temp);
    }
    return ok;
}

}  // namespace

bool CAtomicFileWriter::FinishDirect()
{
    const bool ok = CloseHandle(m_file) && !m_failed;
    m_file = INVALID_HANDLE_VALUE;
    if (!ok) DeleteFileW(m_temp);
    m_temp[0] = 0;
    m_direct = false;
    return ok;
}

bool CAtomicFileWriter::Commit()
{
    if (m_file == INVALID_HANDLE_VALUE) return false;
    if (m_direct) return FinishDirect();
    // A file that replaces another reaches the disk before the move, so that a crash never
    // leaves the old content lost and the new one incomplete. A new file has nothing to lose:
    // it is moved under its name unflushed (a failed write still never leaves a partial file
    // there), which spares a flush per file when many files are written.
    const DWORD attrs = GetFileAttributesW(m_target);
    const bool replacing = attrs != INVALID_FILE_ATTRIBUTES;
    bool ok = !m_failed && (!replacing || FlushFileBuffers(m_file));
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (ok)
        ok = MoveOver(m_temp, m_target, attrs);
    else
        DeleteFileW(m_temp);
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

namespace {

// The Linux path of a Windows path; empty when it has none.
std::string UnixPathOf(LPCWSTR path)
{
    std::string unixPath;
    if (char* name = wine_get_unix_file_name(path)) {
        try {
            unixPath = name;
        } catch (...) {
            unixPath.clear();
        }
        HeapFree(GetProcessHeap(), 0, name);
    }
    return unixPath;
}

}  // namespace

CAtomicFileBatch::~CAtomicFileBatch()
{
    // never finished: every waiting temporary goes, every target stays as it was
    for (const Waiting& w : m_waiting) DeleteFileW(w.temp);
    DeleteCriticalSection(&m_lock);
}

CAtomicFileBatch::CAtomicFileBatch() { InitializeCriticalSection(&m_lock); }

int CAtomicFileBatch::WriteReplacementNatively(size_t key, LPCWSTR target, std::string unixTarget, const void* data,
                                               DWORD size)
{
    const DWORD attrs = GetFileAttributesW(target);
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    Waiting w;
    w.key = key;
    w.attrs = attrs;
    lstrcpyW(w.target, target);
    w.unixTarget = unixTarget.empty() ? UnixPathOf(target) : std::move(unixTarget);
    const size_t slash = w.unixTarget.rfind('/');
    if (slash == std::string::npos) return 0;
    WCHAR folder[MAX_PATH * 2];
    FolderOf(target, folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        WCHAR name[32];
        NextTemporaryName(name);
        w.unixTemp = w.unixTarget.substr(0, slash + 1);
        for (const WCHAR* c = name; *c; ++c) w.unixTemp += static_cast<char>(*c);   // the name is ASCII
        const native::NewFile made = native::WriteNewFile(w.unixTemp.c_str(), data, size);
        if (made == native::NewFile::NameTaken) continue;
        if (made == native::NewFile::Failed) return 0;   // the writer's route tells what fails
        wsprintfW(w.temp, u"%s%s", folder, name);
        InterlockedExchangeAdd64(&m_bytes, size);
        EnterCriticalSection(&m_lock);
        try {
            m_waiting.push_back(w);
        } catch (...) {
            LeaveCriticalSection(&m_lock);
            DeleteFileW(w.temp);
            return -1;
        }
        LeaveCriticalSection(&m_lock);
        return 1;
    }
    return 0;
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string text)
{
    for (char& c : text) c = LowerAscii(c);
    return text;
}

// A name the system would take exactly as spelt: printable ASCII without the characters a file
// name cannot hold, not ending in a dot or a space, and no device name.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name.back() == '.' || name.back() == ' ') return false;
    for (const char c : name)
        if (c < 0x20 || c > 0x7E || std::strchr("<>:\"/\\|?*", c)) return false;
    std::string base = LowerAscii(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    static const char* const kDevices[] = {"con", "prn", "aux", "nul"};
    for (const char* device : kDevices)
        if (base == device) return false;
    return !(base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) && base[3] >= '0' &&
             base[3] <= '9');
}

}  // namespace

int CAtomicFileBatch::WriteByFolderNames(size_t key, LPCWSTR target, const void* data, DWORD size)
{
    WCHAR folder[MAX_PATH * 2];
    FolderOf(target, folder);
    // a folder with a drive letter only
    if (!((folder[0] | 0x20) >= u'a' && (folder[0] | 0x20) <= u'z' && folder[1] == u':' && folder[2] == u'\\')) return 0;
    std::string name;
    for (LPCWSTR c = target + lstrlenW(folder); *c; ++c) {
        if (*c > 0x7E) return 0;
        name += static_cast<char>(*c);
    }
    if (!IsPlainName(name)) return 0;
    const std::string lowerName = LowerAscii(name);
    std::string unixTarget;
    bool existing = false;
    EnterCriticalSection(&m_lock);
    try {
        std::basic_string<WCHAR> folderKey(folder);
        for (WCHAR& c : folderKey)
            if (c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c - u'A' + u'a');
        Folder& f = m_folders[folderKey];
        if (!f.listed) {
            // listed once, under the lock: the other writers into it wait for this one listing
            f.listed = true;
            std::vector<std::string> names;
            f.unixPath = UnixPathOf(folder);
            f.usable = !f.unixPath.empty() && native::ListFolderNames(f.unixPath.c_str(), &names);
            if (f.usable && f.unixPath.back() != '/') f.unixPath += '/';
            for (const std::string& n : names) {
                // a name the system shows otherwise than it is stored (not plain) may stand for
                // any name: the folder is left to the system
                for (const char c : n)
                    if (c < 0x20 || c > 0x7E || std::strchr("<>:\"\\|?*", c)) f.usable = false;
                if (!f.usable) break;
                f.names.insert(n);
                f.lowerNames.insert(LowerAscii(n));
            }
            if (!f.usable) {
                f.names.clear();
                f.lowerNames.clear();
            }
        }
        if (f.usable) {
            if (f.names.count(name)) {
                existing = true;
            } else if (!f.lowerNames.count(lowerName)) {
                // reserved for this write: the same name again in the batch replaces it
                f.names.insert(name);
                f.lowerNames.insert(lowerName);
            } else {
                // another spelling of a name that is there: the system tells which file it is
                LeaveCriticalSection(&m_lock);
                return 0;
            }
            unixTarget = f.unixPath + name;
        }
    } catch (...) {
        unixTarget.clear();
    }
    LeaveCriticalSection(&m_lock);
    if (unixTarget.empty()) return 0;
    if (existing) return WriteReplacementNatively(key, target, unixTarget, data, size);
    if (native::WriteNewFile(unixTarget.c_str(), data, size) != native::NewFile::Written) return 0;
    InterlockedExchangeAdd64(&m_bytes, size);
    return 1;
}

bool CAtomicFileBatch::Write(size_t key, LPCWSTR target, const void* data, DWORD size)
{
    // A new file is written under its own name at once. Where the folder's names tell a new file
    // from a replaced one, both are written straight through the kernel: through Wine the
    // creation, the write and the close of each file are round trips to its server, and each
    // new name costs a pass over the folder, the most of what writing many small files costs.
    const int byNames = WriteByFolderNames(key, target, data, size);
    if (byNames != 0) return byNames > 0;
    // Otherwise the system tells whether the target exists; a replacement's temporary is still
    // written through the kernel where it can be.
    CAtomicFileWriter writer;
    if (!writer.BeginNewFile(target)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            const int native = WriteReplacementNatively(key, target, std::string(), data, size);
            if (native != 0) return native > 0;
        }
        if (!writer.BeginTemporary()) return false;
    }
    if (!writer.Write(data, size)) return false;
    InterlockedExchangeAdd64(&m_bytes, size);
    if (writer.m_direct) return writer.FinishDirect();
    Waiting w;
    w.key = key;
    w.attrs = GetFileAttributesW(writer.m_target);
    if (w.attrs == INVALID_FILE_ATTRIBUTES) return writer.Commit();   // gone meanwhile: nothing to keep safe
    lstrcpyW(w.temp, writer.m_temp);
    lstrcpyW(w.target, writer.m_target);
    if (!CloseHandle(writer.m_file)) return false;   // the writer deletes the temporary
    writer.m_file = INVALID_HANDLE_VALUE;
    // where both have a Linux path, the temporary is flushed and moved there, straight through
    // the kernel: through Wine each is a round trip to its server, one file at a time
    w.unixTemp = UnixPathOf(w.temp);
    if (!w.unixTemp.empty()) w.unixTarget = UnixPathOf(w.target);
    EnterCriticalSection(&m_lock);
    writer.m_temp[0] = 0;   // the batch owns it now
    try {
        m_waiting.push_back(std::move(w));
    } catch (...) {
        LeaveCriticalSection(&m_lock);
        DeleteFileW(w.temp);
        return false;
    }
    LeaveCriticalSection(&m_lock);
    return true;
}

namespace {

// With no more than this much unwritten data on the whole system beside the batch's own, flushing
// the file system is cheaper than flushing each file (one wait for the disk in place of one per
// file); with more, the flush would wait for other programs' writes, and each file is flushed on
// its own.
constexpr uint64_t kOthersPendingBytes = 16u << 20;
// Threads that flush files one by one at once.
constexpr unsigned kFlushThreads = 16;


// One waiting temporary's written data on the disk.
bool FlushOneFile(const std::string& unixPath, LPCWSTR path)
{
    if (!unixPath.empty() && native::FlushFileData(unixPath.c_str())) return true;
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool ok = h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return ok;
}

}  // namespace

std::vector<size_t> CAtomicFileBatch::Finish()
{
    std::vector<size_t> failed;
    std::vector<Waiting> waiting;
    waiting.swap(m_waiting);
    if (waiting.empty()) return failed;
    // Every temporary reaches the disk before any is moved. When the system has little to write
    // beside the batch's own files, one flush of each file system the temporaries lie on does it
    // (they sit beside their targets: one per folder is asked, the same folder once); otherwise,
    // or where that fails, each temporary is flushed on its own, several at once.
    std::vector<char> durable(waiting.size(), 0);
    if (native::PendingWriteBytes() <= static_cast<uint64_t>(m_bytes) + kOthersPendingBytes) {
        WCHAR lastFolder[MAX_PATH * 2] = {};
        bool lastFlushed = false;
        for (size_t i = 0; i < waiting.size(); ++i) {
            WCHAR folder[MAX_PATH * 2];
            FolderOf(waiting[i].temp, folder);
            if (i == 0 || lstrcmpiW(folder, lastFolder) != 0) {
                lstrcpyW(lastFolder, folder);
                lastFlushed = !waiting[i].unixTemp.empty() ? native::FlushFileSystemOf(waiting[i].unixTemp.c_str())
                                                           : FlushFileSystemOf(folder);
            }
            durable[i] = lastFlushed;
        }
    }
    // the flushes wait on the disk, not on a processor: many wait at once, and the file system
    // puts the files of waits that meet on the disk together
    std::vector<const char*> unflushed(waiting.size(), nullptr);
    for (size_t i = 0; i < waiting.size(); ++i)
        if (!durable[i] && !waiting[i].unixTemp.empty()) unflushed[i] = waiting[i].unixTemp.c_str();
    native::FlushFilesData(unflushed, &durable, kFlushThreads);
    ForEachInParallel(waiting.size(), [&](size_t i) {
        if (!durable[i]) durable[i] = FlushOneFile(std::string(), waiting[i].temp);
    });
    // The replaced files are held while their names are taken, and let go of on a thread of
    // their own afterwards: freeing a file's space costs many times the rename.
    std::vector<int> held;
    held.reserve(waiting.size());
    for (size_t i = 0; i < waiting.size(); ++i)
        if (durable[i] && !waiting[i].unixTarget.empty()) held.push_back(native::HoldFile(waiting[i].unixTarget.c_str()));
    for (size_t i = 0; i < waiting.size(); ++i) {
        const Waiting& w = waiting[i];
        // moved by the kernel (which replaces a read-only target too, as the writer does), or
        // through Wine where that cannot be done
        bool ok = durable[i];
        if (ok && !(w.unixTarget.size() && native::ReplaceByRename(w.unixTemp.c_str(), w.unixTarget.c_str())))
            ok = MoveOver(w.temp, w.target, w.attrs);
        else if (!ok)
            DeleteFileW(w.temp);
        if (!ok) failed.push_back(w.key);
    }
    native::ReleaseHeldFiles(std::move(held));
    return failed;
}

bool FlushFileSystemOf(LPCWSTR path)
{
    char* unixPath = wine_get_unix_file_name(path);
    if (!unixPath) return false;
    const bool ok = native::FlushFileSystemOf(unixPath);
    HeapFree(GetProcessHeap(), 0, unixPath);
    return ok;
}
