/*
 * Builds sorted linked lists of what a folder holds and turns the difference between two such
 * lists into change lines. FolderSnapshotTake fills a list from a directory listing,
 * FolderSnapshotInsert and FolderSnapshotRemove edit single entries, and FolderSnapshotCompare
 * walks two lists side by side. Order comes from lstrcmpW, but names are matched with only A-Z
 * folded, so the comparison relies on name counts rather than on order. Nothing here takes a lock;
 * callers that share a snapshot between threads must hold their own.
 */
#include "browser/threads/FolderSnapshot.h"
#include "common/FileKinds.h"
#include "iconmodel/formats/MacBinary.h"
#include <algorithm>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const int kMacBinaryKind = 35;

LPWSTR CopyName(LPCWSTR name)
{
    const size_t length = lstrlenW(name);
    auto* copy = new (std::nothrow) WCHAR[length + 1];
    if (copy) memcpy(copy, name, (length + 1) * sizeof(WCHAR));
    return copy;
}

FolderSnapshotEntry* NewEntry(LPCWSTR name, uint32_t dosDateTime)
{
    auto* entry = new (std::nothrow) FolderSnapshotEntry;
    if (!entry) return nullptr;
    entry->name = CopyName(name);
    // An entry without a name is never handed out: the list code passes names to lstrcmpW and
    // FoldedName without a null check.
    if (!entry->name) {
        delete entry;
        return nullptr;
    }
    entry->dosDateTime = dosDateTime;
    return entry;
}

// Does not touch the list, so the caller must have read next or unlinked the entry beforehand.
void DeleteEntry(FolderSnapshotEntry* entry)
{
    delete[] entry->name;
    delete entry;
}

bool IsDotName(LPCWSTR name)
{
    return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
}

uint32_t DosDateTimeOf(const FILETIME& time)
{
    WORD date = 0, clock = 0;
    // A time that cannot be converted becomes 0, so two such times compare as unchanged.
    if (!FileTimeToDosDateTime(&time, &date, &clock)) return 0;
    // With the date in the high word, date 0x5A21 and time 0x6000 give 0x5A216000. DOS times step
    // by two seconds, so a rewrite within the same step can go unnoticed.
    return static_cast<uint32_t>(date) << 16 | clock;
}

// The key by which the comparison matches names: A-Z folded to a-z, nothing else.
std::u16string FoldedName(LPCWSTR name)
{
    std::u16string key(name);
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return key;
}

// Must fold exactly as FoldedName does, since FolderSnapshotCompare uses both on the same names.
// "A.JPG" equals "a.jpg", while accented letters that differ in case stay different.
bool SameName(LPCWSTR a, LPCWSTR b)
{
    for (;; ++a, ++b) {
        WCHAR x = *a, y = *b;
        if (x >= u'A' && x <= u'Z') x = static_cast<WCHAR>(x + 32);
        if (y >= u'A' && y <= u'Z') y = static_cast<WCHAR>(y + 32);
        if (x != y) return false;
        if (!x) return true;
    }
}

// How many entries of a stretch of a list carry each folded name; the stretch shrinks from the
// front as a walk advances.
class NameCounts {
public:
    explicit NameCounts(const FolderSnapshotEntry* first)
    {
        for (const FolderSnapshotEntry* e = first; e; e = e->next) ++m_counts[FoldedName(e->name)];
    }
    bool Contains(LPCWSTR name) const
    {
        auto it = m_counts.find(FoldedName(name));
        return it != m_counts.end() && it->second > 0;
    }
    // Has to be called for each entry the walk passes; otherwise Contains would still report a
    // name that lies behind the current position.
    void Drop(LPCWSTR name)
    {
        auto it = m_counts.find(FoldedName(name));
        if (it != m_counts.end() && it->second > 0) --it->second;
    }

private:
    std::unordered_map<std::u16string, int> m_counts;
};

void AppendLine(CStringArray& list, WCHAR letter, LPCWSTR name)
{
    CString line(letter);
    line += name;
    list.Add(line);
}

}  // namespace

void FolderSnapshot::Free()
{
    while (m_head) {
        FolderSnapshotEntry* next = m_head->next;
        DeleteEntry(m_head);
        m_head = next;
    }
}

void FolderSnapshot::Swap(FolderSnapshot& other)
{
    std::swap(m_head, other.m_head);
}

size_t FolderSnapshot::GetCount() const
{
    size_t n = 0;
    for (const FolderSnapshotEntry* e = m_head; e; e = e->next) ++n;
    return n;
}

void FolderSnapshotInsert(FolderSnapshot& snapshot, LPCWSTR name, uint32_t dosDateTime)
{
    if (!name) return;
    FolderSnapshotEntry* entry = NewEntry(name, dosDateTime);
    if (!entry) return;
    // link addresses the pointer that leads to the next entry, so inserting at the head, in the
    // middle or at the end is the same two assignments.
    FolderSnapshotEntry** link = &snapshot.m_head;
    while (*link && lstrcmpW((*link)->name, name) <= 0) link = &(*link)->next;
    entry->next = *link;
    *link = entry;
}

BOOL FolderSnapshotTake(FolderSnapshot& snapshot, LPCWSTR folder, HANDLE stopEvent)
{
    snapshot.Free();
    if (!folder || !*folder) return TRUE;
    CString base(folder);
    // The index is valid because an empty folder name has already returned.
    if (base[base.GetLength() - 1] != u'\\') base += u'\\';

    // The entries are gathered first and ordered once: a stable sort by lstrcmpW puts them
    // where inserting them one by one in listing order would (an equal name behind the
    // earlier one), without the cost of a scan per entry in a large folder.
    std::vector<FolderSnapshotEntry*> entries;
    BOOL complete = TRUE;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(base + u"*.*", &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // A zero timeout only polls the event. After the break, the entries gathered so far
            // are still linked into the snapshot, which then owns and frees them.
            if (stopEvent && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) {
                complete = FALSE;
                break;
            }
            const LPCWSTR name = data.cFileName;
            // In this do-while, continue still evaluates FindNextFileW, so a skipped entry does
            // not stall the listing.
            if (!name[0] || IsDotName(name)) continue;
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                const CString path = base + name;
                const int kind = GetFileKind(path);
                if (kind == 0) continue;
                if (kind == kMacBinaryKind && !IsMacBinaryFile(path)) continue;
            }
            if (FolderSnapshotEntry* entry = NewEntry(name, DosDateTimeOf(data.ftLastWriteTime)))
                entries.push_back(entry);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const FolderSnapshotEntry* a, const FolderSnapshotEntry* b) {
        return lstrcmpW(a->name, b->name) < 0;
    });
    // Free left the head null; with no entries, the final assignment through link just sets it to
    // null again.
    FolderSnapshotEntry** link = &snapshot.m_head;
    for (FolderSnapshotEntry* entry : entries) {
        *link = entry;
        link = &entry->next;
    }
    *link = nullptr;
    return complete;
}

// When the two current names differ, the counts tell which side to advance. Old a, b against new
// b, c: a is not in the new rest, giving "Da"; b is still in the old rest, so it waits and then
// matches; c is left over, giving "Nc".
void FolderSnapshotCompare(const FolderSnapshot& oldSnapshot, const FolderSnapshot& newSnapshot,
                           CStringArray& changeList)
{
    const FolderSnapshotEntry* o = oldSnapshot.m_head;
    const FolderSnapshotEntry* n = newSnapshot.m_head;
    // Names from o on (the rest of the old list) and from n on (the rest of the new list).
    NameCounts oldRest(o), newRest(n);
    while (o && n) {
        if (SameName(o->name, n->name)) {
            if (o->dosDateTime != n->dosDateTime) AppendLine(changeList, u'M', o->name);
            oldRest.Drop(o->name);
            newRest.Drop(n->name);
            o = o->next;
            n = n->next;
        } else if (newRest.Contains(o->name)) {
            // The old name still turns up later in the new list, so the new entry in front of it
            // is reported and the old one keeps its place.
            AppendLine(changeList, u'N', n->name);
            newRest.Drop(n->name);
            n = n->next;
        } else {
            AppendLine(changeList, u'D', o->name);
            oldRest.Drop(o->name);
            o = o->next;
            // Checked after o has moved on: if no remaining old entry has the new name, it is
            // reported at once. Old a against new b gives "Da", then "Nb".
            if (!oldRest.Contains(n->name)) {
                AppendLine(changeList, u'N', n->name);
                newRest.Drop(n->name);
                n = n->next;
            }
        }
    }
    // At least one list is used up by now, so no more than one of these two loops adds lines.
    for (; n; n = n->next) AppendLine(changeList, u'N', n->name);
    for (; o; o = o->next) AppendLine(changeList, u'D', o->name);
}

BOOL FolderSnapshotRemove(FolderSnapshot& snapshot, LPCWSTR name, uint32_t* dosDateTime)
{
    if (!name) return FALSE;
    for (FolderSnapshotEntry** link = &snapshot.m_head; *link; link = &(*link)->next) {
        FolderSnapshotEntry* entry = *link;
        if (!SameName(entry->name, name)) continue;
        // Read before the entry is freed; when no name matches, the caller's variable is left as
        // it was.
        if (dosDateTime) *dosDateTime = entry->dosDateTime;
        *link = entry->next;
        DeleteEntry(entry);
        return TRUE;
    }
    return FALSE;
}
