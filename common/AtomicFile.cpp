#include "common/AtomicFile.h"
#include <winternl.h>
#include <cstring>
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

CSiblingTemporary::CSiblingTemporary(LPCWSTR target)
{
    if (!target || !*target || lstrlenW(target) >= MAX_PATH * 2 - 48) return;
    lstrcpyW(m_target, target);
    WCHAR folder[MAX_PATH * 2];
    FolderOf(target, folder);
    // the extension of the name part (a dot in a folder's name is no extension)
    LPCWSTR name = target + lstrlenW(folder);
    LPCWSTR dot = nullptr;
    for (LPCWSTR c = name; *c; ++c)
        if (*c == u'.') dot = c;
    if (dot && lstrlenW(dot) > 16) dot = nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        WCHAR temp[32];
        NextTemporaryName(temp);
        wsprintfW(m_temp, u"%s%s%s", folder, temp, dot ? dot : u"");
        if (GetFileAttributesW(m_temp) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND) return;
    }
    m_temp[0] = 0;
}

CSiblingTemporary::~CSiblingTemporary()
{
    if (m_temp[0]) DeleteFileW(m_temp);
}

bool CSiblingTemporary::ReplaceTarget()
{
    if (!m_temp[0]) return false;
    // A file that replaces another reaches the disk first, as the writer's do (the writer that
    // made it has closed it: it is flushed through a handle of its own); a new file need not.
    bool ok = true;
    if (GetFileAttributesW(m_target) != INVALID_FILE_ATTRIBUTES) {
        HANDLE file = CreateFileW(m_temp, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ok = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
        if (file != INVALID_HANDLE_VALUE) ok = CloseHandle(file) && ok;
    }
    // a read-only target is refused, as a save over it always was
    ok = ok && MoveFileExW(m_temp, m_target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(m_temp);
    m_temp[0] = 0;
    return ok;
}

bool WriteFileAtomically(LPCWSTR path, const void* data, DWORD size)
{
    CAtomicFileWriter w;
    if (!w.Begin(path)) return false;
    if (!w.Write(data, size)) return false;
    return w.Commit();
}

CAtomicFileBatch::CAtomicFileBatch() { InitializeCriticalSection(&m_lock); }

CAtomicFileBatch::~CAtomicFileBatch()
{
    // never finished: every waiting temporary goes, every target stays as it was
    for (const Waiting& w : m_waiting) {
        if (!w.unixTemp.empty()) native::RemoveFile(w.unixTemp.c_str());
        else DeleteFileW(w.temp);
    }
    DeleteCriticalSection(&m_lock);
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

CAtomicFileBatch::Folder* CAtomicFileBatch::FolderFor(LPCWSTR folder)
{
    // The folder's Linux path as the system resolves this spelling of it: the spelling as it
    // stands where that exists, else the one entry that matches it regardless of case.
    std::string& resolved = m_linuxFolders[folder];
    if (resolved.empty()) {
        resolved = native::LinuxPathOf(folder);
        if (resolved.empty()) return nullptr;
        if (resolved.back() != '/') resolved += '/';
    }
    Folder& f = m_folders[resolved];
    if (!f.listed) {
        // listed once, under the lock: the other writers into it wait for this one listing
        f.listed = true;
        f.unixPath = resolved;
        std::vector<std::string> names;
        f.usable = native::ListFolderNames(f.unixPath.c_str(), &names);
        for (const std::string& n : names) {
            // a name the system shows otherwise than it is stored (not plain) may stand for any
            // name: the folder is left to the system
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
    return &f;
}

bool CAtomicFileBatch::AddWaiting(Waiting&& w)
{
    EnterCriticalSection(&m_lock);
    bool added = true;
    try {
        m_waiting.push_back(std::move(w));
    } catch (...) {
        added = false;
    }
    LeaveCriticalSection(&m_lock);
    return added;
}

int CAtomicFileBatch::WriteThroughKernel(size_t key, LPCWSTR target, const void* data, DWORD size)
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
    std::string unixFolder;
    bool existing = false;
    EnterCriticalSection(&m_lock);
    try {
        Folder* f = FolderFor(folder);
        if (f && f->usable) {
            if (f->names.count(name)) {
                existing = true;
                unixFolder = f->unixPath;
            } else if (!f->lowerNames.count(lowerName)) {
                // reserved for this write: the same name again in the batch replaces it
                f->names.insert(name);
                f->lowerNames.insert(lowerName);
                unixFolder = f->unixPath;
            }
            // else another spelling of a name that is there: the system tells which file it is
        }
    } catch (...) {
        unixFolder.clear();
    }
    LeaveCriticalSection(&m_lock);
    if (unixFolder.empty()) return 0;
    // where the kernel cannot write it (a file that appeared meanwhile, a full disk), the
    // system's route takes it and tells what fails
    if (!existing) {
        if (native::WriteNewFile((unixFolder + name).c_str(), data, size) != native::NewFile::Written) return 0;
        InterlockedIncrement(&m_routes.kernelWrites);
        return 1;
    }
    // a replacement: its temporary beside it, under a name of ours, waits for Finish
    Waiting w;
    w.key = key;
    lstrcpyW(w.target, target);
    w.unixTarget = unixFolder + name;
    for (int attempt = 0; attempt < 100; ++attempt) {
        WCHAR temp[32];
        NextTemporaryName(temp);
        w.unixTemp = unixFolder;
        for (const WCHAR* c = temp; *c; ++c) w.unixTemp += static_cast<char>(*c);   // the name is ASCII
        const native::NewFile made = native::WriteNewFile(w.unixTemp.c_str(), data, size);
        if (made == native::NewFile::NameTaken) continue;
        if (made == native::NewFile::Failed) return 0;
        InterlockedIncrement(&m_routes.kernelWrites);
        const std::string unixTemp = w.unixTemp;
        if (AddWaiting(std::move(w))) return 1;
        native::RemoveFile(unixTemp.c_str());
        return -1;
    }
    return 0;
}

bool CAtomicFileBatch::WriteThroughSystem(size_t key, LPCWSTR target, const void* data, DWORD size)
{
    CAtomicFileWriter writer;
    if (!writer.Begin(target) || !writer.Write(data, size)) return false;
    InterlockedIncrement(&m_routes.systemWrites);
    if (writer.m_direct) return writer.FinishDirect();
    Waiting w;
    w.key = key;
    w.attrs = GetFileAttributesW(writer.m_target);
    if (w.attrs == INVALID_FILE_ATTRIBUTES) return writer.Commit();   // gone meanwhile: nothing to keep safe
    // flushed here, as the writer flushes a replacement: Finish only moves it
    if (!FlushFileBuffers(writer.m_file) || !CloseHandle(writer.m_file)) return false;   // the writer deletes the temporary
    writer.m_file = INVALID_HANDLE_VALUE;
    lstrcpyW(w.temp, writer.m_temp);
    lstrcpyW(w.target, writer.m_target);
    if (!AddWaiting(std::move(w))) return false;
    writer.m_temp[0] = 0;   // the batch owns it now
    return true;
}

bool CAtomicFileBatch::Write(size_t key, LPCWSTR target, const void* data, DWORD size)
{
    if (!target || !*target || lstrlenW(target) >= MAX_PATH * 2 - 16 || (size && !data)) return false;
    const int kernel = WriteThroughKernel(key, target, data, size);
    if (kernel != 0) return kernel > 0;
    return WriteThroughSystem(key, target, data, size);
}

namespace {

// Threads that flush files one by one at once.
constexpr unsigned kFlushThreads = 16;

}  // namespace

std::vector<size_t> CAtomicFileBatch::Finish()
{
    std::vector<size_t> failed;
    std::vector<Waiting> waiting;
    EnterCriticalSection(&m_lock);
    waiting.swap(m_waiting);
    LeaveCriticalSection(&m_lock);
    if (waiting.empty()) return failed;
    // Every temporary reaches the disk before any is moved. Those written through the system
    // were flushed as they were written; those written through the kernel are flushed here,
    // each on its own (several at once), or by one flush of the file system they lie on when
    // there are many (see kFileSystemFlushFrom).
    std::vector<char> durable(waiting.size(), 0);
    std::vector<const char*> kernelTemps(waiting.size(), nullptr);
    size_t kernelCount = 0;
    for (size_t i = 0; i < waiting.size(); ++i) {
        if (waiting[i].unixTemp.empty()) durable[i] = 1;
        else kernelTemps[i] = waiting[i].unixTemp.c_str(), ++kernelCount;
    }
    if (kernelCount >= kFileSystemFlushFrom) {
        // one flush for each file system: temporaries of one folder lie on one, and folders that
        // differ are asked once each
        std::map<std::string, bool> flushed;
        for (size_t i = 0; i < waiting.size(); ++i) {
            if (!kernelTemps[i]) continue;
            const std::string& temp = waiting[i].unixTemp;
            const std::string folder = temp.substr(0, temp.rfind('/') + 1);
            auto found = flushed.find(folder);
            if (found == flushed.end()) {
                found = flushed.emplace(folder, native::FlushFileSystemOf(folder.c_str())).first;
                InterlockedIncrement(&m_routes.fileSystemFlushes);
            }
            if (found->second) durable[i] = 1, kernelTemps[i] = nullptr;
        }
    }
    // each kernel-written temporary not yet durable flushed on its own
    size_t left = 0;
    for (const char* temp : kernelTemps) left += temp != nullptr;
    if (left) {
        native::FlushFilesData(kernelTemps, &durable, kFlushThreads);
        InterlockedExchangeAdd(&m_routes.fileFlushes, static_cast<LONG>(left));
    }
    // The replaced files are held while their names are taken, and let go of afterwards on a
    // thread of the native side: freeing a replaced file's space costs many times the rename.
    std::vector<int> held;
    held.reserve(waiting.size());
    for (size_t i = 0; i < waiting.size(); ++i)
        if (durable[i] && !waiting[i].unixTarget.empty()) held.push_back(native::HoldFile(waiting[i].unixTarget.c_str()));
    for (size_t i = 0; i < waiting.size(); ++i) {
        const Waiting& w = waiting[i];
        bool ok = durable[i] != 0;
        if (!w.unixTemp.empty()) {
            // the kernel's rename replaces a read-only target too, as the writer does
            ok = ok && native::ReplaceByRename(w.unixTemp.c_str(), w.unixTarget.c_str());
            if (!ok) native::RemoveFile(w.unixTemp.c_str());
        } else {
            ok = MoveOver(w.temp, w.target, w.attrs);
        }
        if (!ok) failed.push_back(w.key);
    }
    native::ReleaseHeldFiles(std::move(held));
    return failed;
}
