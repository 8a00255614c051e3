#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/PeIcons.h"
#include "common/AtomicFile.h"
#include "common/FileKinds.h"
#include "common/ParallelWork.h"
#include "common/PathUtils.h"
#include "common/ReadBudget.h"
#include "common/ByteCursor.h"
#include "fx/File.h"
#include "fx/WaitCursor.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconImagePixels.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/MacResourceFork.h"
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

constexpr WORD kIcoTypeIcon = 1;
constexpr WORD kIcoTypeCursor = 2;

// What the readers use of a directory entry.
struct IcoEntry {
    DWORD bytes = 0;     // byte count: the length of PNG data
    WORD bitCount = 0;   // depth a PNG image is held at (a cursor's hotspot y)
    DWORD offset = 0;
};

// Reads the header and the directory; false unless the type is 1 or 2, the count at least 1
// and the whole directory is present.
bool ReadIcoDirectory(CFile& file, std::vector<IcoEntry>& entries)
{
    BYTE header[kIcoHeaderSize];
    if (file.Read(header, kIcoHeaderSize) != kIcoHeaderSize) return false;
    const CByteCursor head(header, kIcoHeaderSize);
    const WORD type = head.U16At(2);
    const WORD count = head.U16At(4);
    if ((type != kIcoTypeIcon && type != kIcoTypeCursor) || count == 0) return false;
    const DWORD directoryBytes = count * kIcoEntrySize;
    if (file.GetLength() < kIcoHeaderSize + directoryBytes) return false;
    std::vector<BYTE> directory(directoryBytes);
    if (file.Read(directory.data(), directoryBytes) != directoryBytes) return false;
    entries.resize(count);
    const CByteCursor dir(directory.data(), directory.size());
    for (WORD i = 0; i < count; ++i) {
        const size_t e = static_cast<size_t>(i) * kIcoEntrySize;
        entries[i].bitCount = dir.U16At(e + 6);
        entries[i].bytes = dir.U32At(e + 8);
        entries[i].offset = dir.U32At(e + 12);
    }
    return true;
}

// The image of one entry, or null when it cannot be read.
std::unique_ptr<CQvIcon> ReadEntryImage(CFile& file, const IcoEntry& entry)
{
    if (entry.offset >= file.GetLength()) return nullptr;
    file.Seek(entry.offset, CFile::begin);
    std::unique_ptr<CQvIcon> image(new (std::nothrow) CQvIcon);
    if (!image || !image->Read(file, entry.bytes, entry.bitCount)) return nullptr;
    return image;
}

// Entries naming the data of an earlier entry again are left out: the image is the same, and
// reading it again for every such entry would let a small file make any number of images.
void DropRepeatedEntries(std::vector<IcoEntry>& entries)
{
    std::unordered_set<DWORD> seen;
    std::vector<IcoEntry> kept;
    kept.reserve(entries.size());
    for (const IcoEntry& entry : entries)
        if (seen.insert(entry.offset).second) kept.push_back(entry);
    entries.swap(kept);
}

}  // namespace

BOOL ReadIcoImages(CFile& file, CObArray& images)
{
    std::vector<IcoEntry> entries;
    if (!ReadIcoDirectory(file, entries)) return FALSE;
    DropRepeatedEntries(entries);
    const CReadBudget budget(file.GetLength());
    for (const IcoEntry& entry : entries) {
        std::unique_ptr<CQvIcon> image = ReadEntryImage(file, entry);
        if (!image) return FALSE;
        images.Add(image.release());
    }
    return TRUE;
}

namespace {

// Reads an ICO or CUR file as one icon, or as one icon per image (the images read before the
// first unreadable one stay in the list). The images of the file share one read budget.
void ReadIcoOrCur(const CString& path, CObArray& icons, bool separate)
{
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return;
        std::vector<IcoEntry> entries;
        if (!ReadIcoDirectory(file, entries)) return;
        DropRepeatedEntries(entries);
        const CReadBudget budget(file.GetLength());
        if (separate) {
            for (const IcoEntry& entry : entries) {
                std::unique_ptr<CQvIcon> image = ReadEntryImage(file, entry);
                if (!image) return;
                std::unique_ptr<CIconGroup> icon(new (std::nothrow) CIconGroup);
                if (!icon || !icon->AdoptImage(image.release())) return;
                icons.Add(icon.release());
            }
            return;
        }
        std::unique_ptr<CIconGroup> icon(new (std::nothrow) CIconGroup);
        if (!icon) return;
        for (const IcoEntry& entry : entries) {
            std::unique_ptr<CQvIcon> image = ReadEntryImage(file, entry);
            if (!image || !icon->AdoptImage(image.release(), FALSE)) return;   // the whole icon is dropped
        }
        icon->SortImages(FALSE);
        icons.Add(icon.release());
    } catch (CException* e) {
        e->Delete();
    }
}

// Files with these extensions are Apple icon files whatever they hold.
bool IsMacIconExtension(const CString& path)
{
    const CString extension = GetExtensionLower(path);
    return extension == u"icns" || extension == u"rsc";
}

}  // namespace

void LoadCurFile(CString path, CObArray& icons) { ReadIcoOrCur(path, icons, false); }

void LoadIcoFile(CString path, CObArray& icons)
{
    if (IsMacIconExtension(path)) {
        LoadMacIconFile(path, icons);
        return;
    }
    ReadIcoOrCur(path, icons, false);
}

void LoadIcoFileAsSeparateIcons(CString path, CObArray& icons)
{
    if (IsMacIconExtension(path)) {
        LoadMacIconFileAsSeparateIcons(icons, path);
        return;
    }
    ReadIcoOrCur(path, icons, true);
}

int LoadIconFileGroups(CString path, CObArray& icons, const CDWordArray* icnsOffsets)
{
    ShowSlotWaitCursor();
    switch (GetFileKind(path)) {
    case FILEKIND_CUR: LoadCurFile(path, icons); break;
    case FILEKIND_ICO: LoadIcoFile(path, icons); break;
    case FILEKIND_ICNS:
    case FILEKIND_RSRC:
    case FILEKIND_ICONTAINER:
    case FILEKIND_MACBINARY: LoadMacIconFile(path, icons, icnsOffsets); break;
    case FILEKIND_ICL:
    case FILEKIND_EXE:
    case FILEKIND_DLL:
    case FILEKIND_OCX:
    case FILEKIND_DRV:
    case FILEKIND_CPL:
    case FILEKIND_SCR: ExtractIconsFromExecutable(icons, path); break;
    default: break;
    }
    RestoreSlotCursor();
    return static_cast<int>(icons.GetSize());
}

int LoadIconFileByContent(CString path, CObArray& icons)
{
    BYTE head[4] = {};
    DWORD got = 0;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        if (!ReadFile(file, head, sizeof head, &got, nullptr)) got = 0;
        CloseHandle(file);
    }
    const INT_PTR before = icons.GetSize();
    const bool icoOrCur = got == 4 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0;
    if (got >= 2 && head[0] == 'M' && head[1] == 'Z') {
        ExtractIconsFromExecutable(icons, path);
    } else if (icoOrCur) {
        if (head[2] == 1) LoadIcoFile(path, icons);
        else LoadCurFile(path, icons);
        if (icons.GetSize() == before) {
            const int kind = GetFileKind(path);
            if (HoldsMacResourceMap(path)) LoadMacIconFile(path, icons);
            else if (kind != FILEKIND_ICO && kind != FILEKIND_CUR) LoadIconFileGroups(path, icons);
        }
    } else if (got == 4 && memcmp(head, "icns", 4) == 0) {
        LoadMacIconFile(path, icons);
    } else {
        LoadIconFileGroups(path, icons);
    }
    return static_cast<int>(icons.GetSize() - before);
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// The bytes of one image as the file stores them: the record itself, or the PNG form of a
// PNG-compressed image. False when the image has no record or its PNG cannot be made.
bool WriteImageData(CFile& file, const CQvIcon& image, DWORD& bytes)
{
    bytes = 0;
    if (!image.HasRecord() || image.m_nRecordSize <= 0) return false;
    const DWORD size = static_cast<DWORD>(image.m_nRecordSize);
    if (image.m_bPngCompressed) {
        // an image not changed since it was read goes back as the PNG data it came from
        std::vector<BYTE> png;
        if (!image.GetStoredPng(png) && !GetIconImagePng(image, png, size)) return false;
        file.Write(png.data(), static_cast<UINT>(png.size()));
        bytes = static_cast<DWORD>(png.size());
        return true;
    }
    if (GlobalSize(image.GetRecord()) < size) return false;
    const auto* record = static_cast<const BYTE*>(GlobalLock(image.GetRecord()));
    if (!record) return false;
    try {
        file.Write(record, size);
    } catch (...) {
        GlobalUnlock(image.GetRecord());
        throw;
    }
    GlobalUnlock(image.GetRecord());
    bytes = size;
    return true;
}

}  // namespace

BOOL WriteIcoImages(CFile& file, const CQvIcon* const* images, int count)
{
    if (count < 0 || count > 0xFFFF) return FALSE;
    // Cursors are written as icons: type 1, planes and bit counts in place of the hotspots.
    BYTE header[kIcoHeaderSize] = {};
    PutLe16(header + 2, kIcoTypeIcon);
    PutLe16(header + 4, static_cast<WORD>(count));
    file.Write(header, kIcoHeaderSize);
    // the directory is written zeroed first and again, filled, once the records are written
    const ULONGLONG directoryPos = file.GetPosition();
    std::vector<BYTE> directory(static_cast<size_t>(count) * kIcoEntrySize, 0);
    if (count) file.Write(directory.data(), static_cast<UINT>(directory.size()));
    for (int i = 0; i < count; ++i) {
        const CQvIcon* image = images[i];
        if (!image) return FALSE;
        BYTE* entry = directory.data() + static_cast<size_t>(i) * kIcoEntrySize;
        entry[0] = static_cast<BYTE>(image->m_nWidth);    // 256 is written as 0
        entry[1] = static_cast<BYTE>(image->m_nHeight);
        entry[2] = static_cast<BYTE>(image->m_nColors);   // 256 and 0 both give 0
        entry[3] = 0;
        PutLe16(entry + 4, 1);
        PutLe16(entry + 6, static_cast<WORD>(image->GetBitDepth()));
        const ULONGLONG offset = file.GetPosition();
        if (offset > 0xFFFFFFFFull) return FALSE;
        PutLe32(entry + 12, static_cast<DWORD>(offset));
        DWORD bytes = 0;
        // an image that cannot be written (no record, no PNG form) fails the file: an entry of
        // 0 bytes would make the file unreadable
        if (!WriteImageData(file, *image, bytes) || bytes == 0) return FALSE;
        PutLe32(entry + 8, bytes);
    }
    const ULONGLONG end = file.GetPosition();
    file.Seek(static_cast<LONGLONG>(directoryPos), CFile::begin);
    if (count) file.Write(directory.data(), static_cast<UINT>(directory.size()));
    file.Seek(static_cast<LONGLONG>(end), CFile::begin);
    return TRUE;
}

namespace {

using HeldBytes = std::unique_ptr<BYTE, void (*)(void*)>;

// The whole ICO file of icon, made in memory (the directory is filled in after the images, which
// on disk would be a seek and a second write); null when it cannot be made.
HeldBytes IcoFileBytes(CIconGroup& icon, DWORD& length)
{
    HeldBytes none(nullptr, free);
    const int count = icon.GetImageCount();
    if (count > 0xFFFF) return none;
    std::vector<const CQvIcon*> images;
    for (int i = 0; i < count; ++i) images.push_back(icon.GetImage(i));
    BYTE* bytes = nullptr;
    ULONGLONG size = 0;
    try {
        CMemFile memory(64 * 1024);
        if (!WriteIcoImages(memory, images.data(), count)) return none;
        size = memory.GetLength();
        bytes = memory.Detach();
    } catch (CException* e) {
        e->Delete();
        RestoreSlotCursor();
        return none;
    }
    HeldBytes held(bytes, free);
    if (size > 0xFFFFFFFFull) return none;
    length = static_cast<DWORD>(size);
    return held;
}

}  // namespace

BOOL CIconGroup::SaveAsIco(CString path)
{
    // written with one call beside the target, which it replaces only when complete, so a
    // failed write leaves the previous file as it was
    DWORD length = 0;
    const HeldBytes bytes = IcoFileBytes(*this, length);
    if (!bytes) return FALSE;
    CAtomicFileWriter writer;
    if (!writer.Begin(path) || !writer.Write(bytes.get(), length)) return FALSE;
    return writer.Commit() ? TRUE : FALSE;
}

std::vector<BOOL> SaveIconsAsIcoFiles(const std::vector<std::pair<CIconGroup*, CString>>& files,
                                      const std::function<void(size_t, size_t)>& progress)
{
    // Each file is compressed and written on its own: the PNG images of one file cost as much as
    // creating it, and both go on while other files are made. Files that replace others are
    // made durable together at the end, then moved over them.
    std::vector<BOOL> written(files.size(), FALSE);
    CAtomicFileBatch batch;
    ForEachInParallel(
        files.size(),
        [&](size_t i) {
            CIconGroup* icon = files[i].first;
            DWORD length = 0;
            const HeldBytes bytes = icon ? IcoFileBytes(*icon, length) : HeldBytes(nullptr, free);
            written[i] = bytes && batch.Write(i, files[i].second, bytes.get(), length);
        },
        0, progress);
    for (size_t i : batch.Finish()) written[i] = FALSE;
    return written;
}
