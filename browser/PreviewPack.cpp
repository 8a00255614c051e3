// The folder pack of the preview cache (see PreviewPack.h).
#include "browser/PreviewPack.h"
#include "browser/ExplorerElement.h"
#include "browser/PreviewCacheRecord.h"
#include "browser/PreviewMaker.h"
#include "common/AtomicFile.h"
#include "fx/File.h"
#include "shell/CacheTrim.h"
#include <cstring>

namespace {

// A pack is these eight bytes, the entry count, the folder's length in UTF-16 units and its text,
// then the entries. An entry holds a 16-bit name length, the name, five 32-bit fields (date, time,
// size, form, record length) and the record's bytes. Numbers are stored low byte first. Write and
// ParseEntries both follow this layout and must change together.
const char kPackMagic[8] = {'O', 'r', 'v', 'P', 'a', 'c', 'k', '1'};
// A pack above this size is neither written nor read.
const uint64_t kMaxPackBytes = 1ull << 30;
const uint32_t kMaxPackEntries = 1000000;
// Write leaves out an element with a longer name, because ParseEntries would refuse the whole pack
// over it.
const uint32_t kMaxPackName = MAX_PATH;
const uint32_t kMaxPackFolder = 32767;

CString WithoutBackslash(const CString& folder)
{
    CString dir = folder;
    while (dir.GetLength() > 3 && dir[dir.GetLength() - 1] == u'\\') dir = dir.Left(dir.GetLength() - 1);
    return dir;
}

// Reads the pack's fields; every read is checked against the bytes left, a short read fails the
// whole pack.
class PackCursor {
public:
    PackCursor(const BYTE* bytes, size_t size) : m_p(bytes), m_left(size) {}
    // A failure sticks: every later read fails too, so a run of fields can be read first and
    // checked once with ok(). On failure out is left as it was, which is why U32 and U16 start
    // from zeroed bytes.
    bool Take(void* out, size_t n)
    {
        if (!m_ok || n > m_left) return m_ok = false;
        if (n) memcpy(out, m_p, n);
        Skip(n);
        return true;
    }
    uint32_t U32()
    {
        BYTE b[4] = {};
        Take(b, 4);
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    uint16_t U16()
    {
        BYTE b[2] = {};
        Take(b, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    bool Units(uint32_t n, std::u16string& out)
    {
        // Comparing with half the bytes left avoids doubling n, and it comes before resize so that
        // a false length asks for no memory.
        if (!m_ok || n > m_left / 2) return m_ok = false;
        out.resize(n);
        for (uint32_t i = 0; i < n; ++i) out[i] = U16();
        return m_ok;
    }
    // Does no check of its own: n must not exceed the bytes left, or m_left wraps round. Take and
    // ParseEntries compare first.
    void Skip(size_t n)
    {
        m_p += n;
        m_left -= n;
    }
    void Fail() { m_ok = false; }
    bool ok() const { return m_ok; }
    size_t left() const { return m_left; }

private:
    const BYTE* m_p;
    size_t m_left;
    bool m_ok = true;
};

void PutU32(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void PutUnits(std::vector<BYTE>& out, const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        out.push_back(static_cast<BYTE>(text[i]));
        out.push_back(static_cast<BYTE>(text[i] >> 8));
    }
}

bool IconForm(const CExplorerElement& e) { return IsIconPreviewKind(PreviewKindPath(e)) != FALSE; }

}  // namespace

// The name is a 64-bit hash of the folder in upper case, so spellings that differ only in case
// share a pack. Two folders could in principle get the same hash; the folder text inside the pack
// tells them apart when it is parsed.
CString CPreviewPack::PackName(const CString& folder)
{
    CString key = WithoutBackslash(folder);
    key.MakeUpper();
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < key.GetLength(); ++i) {
        hash = (hash ^ (key[i] & 0xFF)) * 1099511628211ull;
        hash = (hash ^ (key[i] >> 8)) * 1099511628211ull;
    }
    CString name;
    name.Format(u"%08x_@folder_%08x.pack", static_cast<unsigned>(hash >> 32), static_cast<unsigned>(hash));
    return name;
}

CString CPreviewPack::PathOf(const CString& folder)
{
    const CString name = PackName(folder);
    return CacheFilePathIn(PreviewCacheFolder(), u'@', PreviewCacheBucket(name), name);
}

// Empty when the "@" sub-folder holds no cache files at its top level, which saves Load a useless
// attempt to open one. Otherwise the path is returned without a test that this folder's own pack
// exists.
CString CPreviewPack::FlatPathOf(const CString& folder)
{
    const CString flat = CacheFilePathIn(PreviewCacheFolder(), u'@', -1, PackName(folder));
    return HoldsFlatCacheFiles(flat.Left(flat.ReverseFind(u'\\'))) ? flat : CString();
}

void CPreviewPack::Clear()
{
    m_entries.clear();
    // The swap gives the vector's memory back, which clear() need not do.
    std::vector<BYTE>().swap(m_bytes);
    m_view.Close();
    m_data = nullptr;
    m_folder.Empty();
}

BOOL CPreviewPack::Load(const CString& folder)
{
    Clear();
    const CString dir = WithoutBackslash(folder);
    if (dir.IsEmpty() || !PreviewCacheAllowed(dir + u"\\")) return FALSE;
    auto open = [](const CString& path) {
        return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    };
    HANDLE file = open(PathOf(dir));
    if (file == INVALID_HANDLE_VALUE) {
        // a pack that an earlier version wrote at the top of the "@" sub-folder
        const CString flat = FlatPathOf(dir);
        if (!flat.IsEmpty()) file = open(flat);
    }
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER size = {};
    // The magic, the count and the folder length take 8 + 4 + 4 = 16 bytes, the least a header can
    // have.
    const bool sized = GetFileSizeEx(file, &size) && size.QuadPart >= 16 && static_cast<uint64_t>(size.QuadPart) <= kMaxPackBytes;
    // The pack is mapped rather than read: its pages come from the file as they are touched,
    // with no copy of its whole length made first.
    const bool mapped = sized && m_view.Map(file, static_cast<SIZE_T>(size.QuadPart));
    CloseHandle(file);
    if (!mapped) return FALSE;
    // Parsing is what touches the pages, so IsDamaged is asked after it; entries made from a page
    // that failed to read are dropped.
    if (!ParseEntries(m_view.Data(), m_view.Size(), dir) || m_view.IsDamaged()) {
        Clear();
        return FALSE;
    }
    m_data = m_view.Data();
    return TRUE;
}

BOOL CPreviewPack::Parse(std::vector<BYTE> bytes, const CString& folder)
{
    Clear();
    if (!ParseEntries(bytes.data(), bytes.size(), folder)) return FALSE;
    // Entries hold offsets, not pointers, so they outlast the move of the vector; m_data is taken
    // after it.
    m_bytes = std::move(bytes);
    m_data = m_bytes.data();
    return TRUE;
}

BOOL CPreviewPack::ParseEntries(const BYTE* data, size_t size, const CString& folder)
{
    m_entries.clear();
    PackCursor in(data, size);
    char magic[8] = {};
    in.Take(magic, 8);
    const uint32_t count = in.U32();
    const uint32_t folderLength = in.U32();
    std::u16string packFolder;
    if (!in.ok() || memcmp(magic, kPackMagic, 8) != 0 || count > kMaxPackEntries || folderLength > kMaxPackFolder ||
        !in.Units(folderLength, packFolder) || CString(packFolder).CompareNoCase(WithoutBackslash(folder)) != 0)
        return FALSE;
    // Bounded by the bytes left, so a false count in a short file reserves little: 2600 bytes left
    // allow at most 101 places.
    m_entries.reserve(std::min<size_t>(count, in.left() / 26 + 1));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t nameLength = in.U16();
        std::u16string name;
        if (nameLength == 0 || nameLength > kMaxPackName || !in.Units(nameLength, name)) {
            in.Fail();
            break;
        }
        Entry entry;
        entry.date = in.U32();
        entry.time = in.U32();
        entry.size = in.U32();
        entry.form = in.U32();
        const uint32_t length = in.U32();
        // Form 0 is the raster record and 1 the icon record. The length is checked here because
        // Skip does not check it.
        if (!in.ok() || entry.form > 1 || length > in.left()) {
            in.Fail();
            break;
        }
        // The position from the start of the pack: with 300 of 1000 bytes left, the record begins
        // at 700. The record itself is not read until Fill needs it.
        entry.offset = size - in.left();
        entry.length = length;
        in.Skip(length);
        m_entries.emplace(std::move(name), entry);   // a repeated name keeps its first entry
    }
    // the pack is whole: every entry read and nothing after the last
    if (!in.ok() || in.left() != 0) {
        m_entries.clear();
        return FALSE;
    }
    m_folder = WithoutBackslash(folder) + u"\\";
    return TRUE;
}

// Serves an element only when its name, date, time, size and form match the entry, so a file whose
// size or time has changed since the pack was written gets FALSE and no outdated picture.
BOOL CPreviewPack::Fill(CExplorerElement& e)
{
    if (m_entries.empty() || e.m_strFolder.CompareNoCase(m_folder) != 0) return FALSE;
    const auto found = m_entries.find(e.m_strName.Str());
    if (found == m_entries.end()) return FALSE;
    const Entry& entry = found->second;
    if (entry.date != e.m_dwDosDate || entry.time != e.m_dwDosTime || entry.size != e.m_dwSize) return FALSE;
    const bool icon = IconForm(e);
    if (entry.form != (icon ? 1u : 0u)) return FALSE;
    BYTE* bytes = const_cast<BYTE*>(m_data) + entry.offset;
    if (m_view.Data()) {
        // Read from the file's pages into memory of its own first: a page that failed to read
        // reads as zeros, and the view then says so before anything is made of them.
        try {
            m_record.assign(bytes, bytes + entry.length);
        } catch (...) {
            return FALSE;
        }
        if (m_view.IsDamaged()) {
            // Clear destroys the object that entry refers to, so the method must leave right after
            // it. Later calls then find no entries and return FALSE.
            Clear();
            return FALSE;
        }
        bytes = m_record.data();
    }
    CMemFile record(bytes, static_cast<UINT>(entry.length));
    if (!ReadPreviewCacheRecord(record, m_folder, icon, false, e)) return FALSE;
    // the element's cache file is the one of its state, as after a look-up of that file
    e.m_strCachePath = icon ? e.GetIconPreviewCachePath() : e.GetPreviewCachePath();
    return TRUE;
}

// Gathers the entries in chunk, hands it to the writer whenever it reaches 1 MB and sets the count
// last. Each return before Commit gives up the new pack.
bool CPreviewPack::Write(const CString& folder, const std::vector<CExplorerElement*>& elements)
{
    const CString dir = WithoutBackslash(folder);
    if (dir.IsEmpty() || dir.GetLength() > static_cast<int>(kMaxPackFolder) || !PreviewCacheAllowed(dir + u"\\"))
        return false;
    const CString path = PathOf(dir);
    if (!MakePreviewCacheFolders(path)) return false;

    CAtomicFileWriter writer;
    if (!writer.Begin(path)) return false;
    std::vector<BYTE> chunk(kPackMagic, kPackMagic + 8);
    PutU32(chunk, 0xFFFFFFFF);   // the count, set when every entry is written: a pack cut short is refused
    PutU32(chunk, dir.GetLength());
    PutUnits(chunk, dir);
    uint64_t total = 0;
    uint32_t count = 0;
    std::vector<BYTE> record;
    for (CExplorerElement* e : elements) {
        if (!e || e->m_strName.IsEmpty() || e->m_strName.GetLength() > static_cast<int>(kMaxPackName)) continue;
        const bool icon = IconForm(*e);
        if (!MakePreviewCacheRecord(*e, icon, record)) continue;
        // Name length, name, five 32-bit fields and record: a name of 8 units with a 1000-byte
        // record takes 2 + 16 + 20 + 1000 = 1038 bytes.
        const size_t entryBytes = 2 + 2 * e->m_strName.GetLength() + 20 + record.size();
        // total counts flushed bytes only, so chunk is added for what still waits. Reaching a
        // limit ends the loop, and the pack is completed with the entries so far.
        if (total + chunk.size() + entryBytes > kMaxPackBytes || count == kMaxPackEntries) break;
        chunk.push_back(static_cast<BYTE>(e->m_strName.GetLength()));
        chunk.push_back(static_cast<BYTE>(e->m_strName.GetLength() >> 8));
        PutUnits(chunk, e->m_strName);
        PutU32(chunk, e->m_dwDosDate);
        PutU32(chunk, e->m_dwDosTime);
        PutU32(chunk, e->m_dwSize);
        PutU32(chunk, icon ? 1 : 0);
        PutU32(chunk, static_cast<uint32_t>(record.size()));
        chunk.insert(chunk.end(), record.begin(), record.end());
        ++count;
        if (chunk.size() >= (1u << 20)) {
            if (!writer.Write(chunk.data(), static_cast<DWORD>(chunk.size()))) return false;
            total += chunk.size();
            chunk.clear();
        }
    }
    if (count == 0) return false;   // the writer's destructor abandons the file
    if (!chunk.empty() && !writer.Write(chunk.data(), static_cast<DWORD>(chunk.size()))) return false;
    BYTE countBytes[4] = {static_cast<BYTE>(count), static_cast<BYTE>(count >> 8), static_cast<BYTE>(count >> 16),
                          static_cast<BYTE>(count >> 24)};
    // Offset 8 is just past the magic, where the placeholder count stands. The placeholder is
    // above kMaxPackEntries, so ParseEntries refuses the pack until this write replaces it.
    LARGE_INTEGER at = {};
    at.QuadPart = 8;
    DWORD written = 0;
    if (!SetFilePointerEx(writer.Handle(), at, nullptr, FILE_BEGIN) ||
        !WriteFile(writer.Handle(), countBytes, 4, &written, nullptr) || written != 4)
        return false;
    if (!writer.Commit()) return false;
    // the pack an earlier version wrote at the top of the "@" sub-folder is replaced by this one
    const CString flat = FlatPathOf(dir);
    // Done after Commit, so the old pack goes only once the new one is in place. When there is no
    // such file, DeleteFileW just fails and the result is still true.
    if (!flat.IsEmpty()) DeleteFileW(flat);
    return true;
}
