#include "iconmodel/formats/NeIcons.h"
#include "common/StatusProgress.h"
#include "common/ByteCursor.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/PeIcons.h"
#include "globals/AppGlobals.h"
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr DWORD kResourceTableAt = 36;
constexpr DWORD kResidentNamesAt = 38;
constexpr WORD kMaxAlignShift = 16;
constexpr DWORD kTypeRecordSize = 8;
constexpr DWORD kResourceRecordSize = 12;
constexpr WORD kNeTypeIcon = 0x8003;
constexpr WORD kNeTypeIconGroup = 0x800E;

// Reads the file through offsets checked against its length: a read that does not lie wholly
// inside the file fails instead of reaching past it.
class NeReader {
public:
    explicit NeReader(CFile& file) : m_file(file), m_length(file.GetLength()) {}
    ULONGLONG Length() const { return m_length; }
    bool Has(ULONGLONG offset, ULONGLONG n) const { return offset <= m_length && n <= m_length - offset; }
    bool ReadAt(ULONGLONG offset, void* dst, DWORD n)
    {
        if (!Has(offset, n)) return false;
        m_file.Seek(static_cast<LONGLONG>(offset), CFile::begin);
        return m_file.Read(dst, n) == n;
    }
    bool U16At(ULONGLONG offset, WORD& value)
    {
        BYTE b[2];
        if (!ReadAt(offset, b, 2)) return false;
        value = CByteCursor(b, sizeof b).U16At(0);
        return true;
    }
    CFile& File() { return m_file; }

private:
    CFile& m_file;
    ULONGLONG m_length;
};

// What a group directory contributes: the positions of its images in the icon-image table
// (icon id - 1) and the reserved byte of its last entry.
struct NeGroup {
    std::vector<int> imageIndexes;
    BYTE reserved = 0;
};

// The icon images of the table in resource order. An image that cannot be read keeps its
// place (null), so that the images after it are still found at their ids.
using ImageTable = std::vector<std::unique_ptr<CQvIcon>>;

// Reads the resource records of the icon type.
bool ReadIconImages(NeReader& in, ULONGLONG records, WORD count, WORD shift, ImageTable& images)
{
    for (WORD i = 0; i < count; ++i) {
        BYTE record[kResourceRecordSize];
        if (!in.ReadAt(records + static_cast<ULONGLONG>(i) * kResourceRecordSize, record, kResourceRecordSize)) return false;
        const ULONGLONG offset = static_cast<ULONGLONG>(CByteCursor(record, sizeof record).U16At(0)) << shift;
        std::unique_ptr<CQvIcon> image;
        if (offset < in.Length()) {
            in.File().Seek(static_cast<LONGLONG>(offset), CFile::begin);
            image.reset(new (std::nothrow) CQvIcon);
            // length 0: PNG data is not read from these files
            if (image && image->Read(in.File(), 0, 0)) image->m_nFileOffset = static_cast<int32_t>(offset);
            else image.reset();
        }
        images.push_back(std::move(image));
        if (ReadProgressEnabled()) StepStatusProgress(i + 1u, count);
    }
    return true;
}

// Reads the resource records of the icon-group type. A directory's entry count is bounded by
// the bytes the file holds after its header.
bool ReadIconGroups(NeReader& in, ULONGLONG records, WORD count, WORD shift, std::vector<NeGroup>& groups)
{
    for (WORD i = 0; i < count; ++i) {
        BYTE record[kResourceRecordSize];
        if (!in.ReadAt(records + static_cast<ULONGLONG>(i) * kResourceRecordSize, record, kResourceRecordSize)) return false;
        const ULONGLONG offset = static_cast<ULONGLONG>(CByteCursor(record, sizeof record).U16At(0)) << shift;
        NeGroup group;
        BYTE header[kGroupHeaderSize];
        if (in.ReadAt(offset, header, kGroupHeaderSize)) {
            const ULONGLONG first = offset + kGroupHeaderSize;
            ULONGLONG entries = CByteCursor(header, sizeof header).U16At(4);
            const ULONGLONG present = (in.Length() - first) / kGroupEntrySize;
            if (entries > present) entries = present;
            std::vector<BYTE> directory(static_cast<size_t>(entries * kGroupEntrySize));
            if (entries && !in.ReadAt(first, directory.data(), static_cast<DWORD>(directory.size()))) return false;
            const CByteCursor dir(directory.data(), directory.size());
            for (size_t e = 0; e < entries; ++e) {
                const size_t entry = e * kGroupEntrySize;
                group.imageIndexes.push_back(static_cast<int>(dir.U16At(entry + 12)) - 1);
                group.reserved = dir.U8At(entry + 3);
            }
        }
        groups.push_back(std::move(group));
    }
    return true;
}

// Names from the resident-name table when it is an icon library's: after 0x03 "ICL", one
// length-prefixed UTF-8 name per group up to a length of 0 or the end of the file.
void ReadLibraryNames(NeReader& in, ULONGLONG at, CStringArray& names)
{
    BYTE marker[4];
    if (!in.ReadAt(at, marker, 4) || marker[0] != 3) return;
    for (int i = 0; i < 3; ++i)
        if ((marker[1 + i] | 0x20) != "icl"[i]) return;
    at += 4;
    BYTE length = 0;
    char text[256];
    while (in.ReadAt(at, &length, 1) && length) {
        if (!in.ReadAt(at + 1, text, length)) break;
        names.Add(CString::FromUtf8(text, length));
        at += 1u + length;
    }
}

}  // namespace

BOOL ExtractIconsFromNeFile(CFile& file, DWORD neOffset, CObArray& icons)
{
    NeReader in(file);
    // The expected Windows version says nothing about the resource table (display drivers and
    // other system files leave it 0): the table is read whatever it says.
    WORD tableAt = 0, namesAt = 0, shift = 0;
    if (!in.U16At(neOffset + kResourceTableAt, tableAt) || !in.U16At(neOffset + kResidentNamesAt, namesAt)) return FALSE;
    if (tableAt == 0 || namesAt == 0) return FALSE;
    const ULONGLONG table = static_cast<ULONGLONG>(neOffset) + tableAt;
    if (!in.U16At(table, shift) || shift > kMaxAlignShift) return FALSE;

    ImageTable images;
    std::vector<NeGroup> groups;
    bool seenIcons = false, seenGroups = false;
    ULONGLONG at = table + 2;
    while (!(seenIcons && seenGroups)) {
        BYTE type[kTypeRecordSize];
        if (!in.ReadAt(at, type, kTypeRecordSize)) return FALSE;
        const CByteCursor typeRecord(type, sizeof type);
        const WORD typeId = typeRecord.U16At(0), count = typeRecord.U16At(2);
        if (typeId == 0) break;
        const ULONGLONG records = at + kTypeRecordSize;
        // every record of the type must lie inside the file, whatever the count claims
        if (!in.Has(records, static_cast<ULONGLONG>(count) * kResourceRecordSize)) return FALSE;
        if (typeId == kNeTypeIcon) {
            if (!ReadIconImages(in, records, count, shift, images)) return FALSE;
            seenIcons = true;
        } else if (typeId == kNeTypeIconGroup) {
            if (!ReadIconGroups(in, records, count, shift, groups)) return FALSE;
            seenGroups = true;
        }
        at = records + static_cast<ULONGLONG>(count) * kResourceRecordSize;
    }

    CStringArray names;
    ReadLibraryNames(in, static_cast<ULONGLONG>(neOffset) + namesAt, names);

    // The first group naming an image takes the image read (already charged to the file's
    // budget); a later group naming it again gets a copy, charged as one more image held.
    std::vector<const CQvIcon*> taken(images.size(), nullptr);
    for (size_t g = 0; g < groups.size(); ++g) {
        const NeGroup& group = groups[g];
        std::unique_ptr<CIconGroup> icon(new (std::nothrow) CIconGroup);
        if (!icon) break;
        if (group.reserved == 1) icon->m_nKind = 1;
        std::set<int> named;   // a group naming an image again gets no second copy of it
        for (int index : group.imageIndexes) {
            if (index < 0 || static_cast<size_t>(index) >= images.size() || !named.insert(index).second) continue;
            if (images[index]) {
                CQvIcon* image = images[index].release();
                if (icon->AdoptImage(image, FALSE)) taken[index] = image;
            } else if (taken[index]) {
                icon->AddImage(taken[index], FALSE);
            }
        }
        icon->SortImages(FALSE);
        if (g < static_cast<size_t>(names.GetSize()) && names[g] != u"@") icon->m_strName = names[g];
        if (icon->GetImageCount() > 0) icons.Add(icon.release());
    }
    return TRUE;
}
