#include "iconmodel/formats/PeIcons.h"
#include "common/ParallelWork.h"
#include "common/ReadBudget.h"
#include "common/StatusProgress.h"
#include "common/ByteCursor.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/NeIcons.h"
#include "resources/peicons_ids.h"
#include "globals/AppGlobals.h"
#include "iconmodel/IconImageLayout.h"
#include <map>
#include <set>
#include <memory>

namespace {

constexpr WORD kIconLibraryNamesType = 301;

// Whether a region VirtualQuery described can be read.
bool Readable(const MEMORY_BASIC_INFORMATION& info)
{
    return info.State == MEM_COMMIT && !(info.Protect & (PAGE_NOACCESS | PAGE_GUARD));
}

// The readable extent of a module: the view of the file a data-file load made, or, when the
// loader handed back a module the process already runs (a system DLL the program itself uses,
// loaded from the same path), every readable region of that image, whose sections lie in regions
// of their own protections after the page of its headers. A resource directory may name data
// past the file's end, which neither holds.
bool ModuleView(HMODULE module, const BYTE*& begin, const BYTE*& end)
{
    MEMORY_BASIC_INFORMATION info = {};
    const BYTE* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(module) & ~static_cast<ULONG_PTR>(3));
    if (!VirtualQuery(base, &info, sizeof info) || !Readable(info)) return false;
    begin = static_cast<const BYTE*>(info.BaseAddress);
    end = begin + info.RegionSize;
    const void* mapping = info.AllocationBase;
    while (VirtualQuery(end, &info, sizeof info) && info.AllocationBase == mapping && Readable(info))
        end = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
    return true;
}

// A resource's bytes and size, or null when it is missing, cannot be loaded or does not lie
// wholly inside the file.
const BYTE* LockResourceData(HMODULE module, LPCWSTR type, LPCWSTR name, WORD lang, DWORD& size)
{
    size = 0;
    HRSRC found = FindResourceExW(module, type, name, lang);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const BYTE *begin = nullptr, *end = nullptr;
    if (!data || !ModuleView(module, begin, end) || data < begin || data >= end) return nullptr;
    const DWORD declared = SizeofResource(module, found);
    if (declared > static_cast<size_t>(end - data)) return nullptr;
    size = declared;
    return size ? data : nullptr;
}

// Reads one icon resource as the group entry describes it. The record is bounded by the
// resource's own size; PNG data by the entry's byte count as well.
std::unique_ptr<CQvIcon> ReadIconResource(const BYTE* data, DWORD size, const IconGroupEntry& entry)
{
    DWORD length = size;
    if (IsPngRecord(data, size)) length = entry.bytes < size ? entry.bytes : size;
    std::unique_ptr<CQvIcon> image(new (std::nothrow) CQvIcon);
    if (!image || !image->ReadFromMemory(data, length, entry.bitCount)) return nullptr;
    return image;
}

// The languages of every numeric RT_ICON id.
using IconLanguages = std::map<WORD, std::vector<WORD>>;

// One icon resource a group names, found but not yet decoded.
struct PlannedImage {
    const BYTE* data = nullptr;
    DWORD size = 0;
    IconGroupEntry entry;
    WORD lang = 0;
    std::unique_ptr<CQvIcon> image;
};

// A group whose resources are found: its icon is made once one of them is there.
struct PlannedGroup {
    std::unique_ptr<CIconGroup> icon;
    std::vector<PlannedImage> images;
};

// Finds the icon resources of one group pair; the group is left without an icon when none of
// them is there.
void PlanIconGroup(HMODULE module, const IconResPair& group, const IconLanguages& icons, PlannedGroup& planned)
{
    DWORD size = 0;
    const BYTE* data = LockResourceData(module, RT_GROUP_ICON, group.ResourceName(), group.lang, size);
    std::vector<IconGroupEntry> entries;
    if (!data || !ParseIconGroupDirectory(data, size, entries)) return;
    std::set<WORD> named;   // a group naming an icon again gets no second copy of it
    for (const IconGroupEntry& entry : entries) {
        if (!named.insert(entry.id).second) continue;
        const auto languages = icons.find(entry.id);
        if (languages == icons.end()) continue;
        for (WORD lang : languages->second) {
            PlannedImage image;
            image.data = LockResourceData(module, RT_ICON, MAKEINTRESOURCEW(entry.id), lang, image.size);
            if (!image.data) continue;
            if (!planned.icon) {
                planned.icon.reset(new (std::nothrow) CIconGroup);
                if (!planned.icon) return;
                planned.icon->m_strResName = group.name;
                planned.icon->m_nResId = group.name.IsEmpty() ? group.id : -1;
                planned.icon->m_nResLang = group.lang;
            }
            planned.icon->m_nKind = entry.reserved == 1 ? 1 : 0;   // the last entry read decides
            image.entry = entry;
            image.lang = lang;
            planned.images.push_back(std::move(image));
        }
    }
}

// The group's icon with the images that could be read, in the group's order, or null when
// none could.
std::unique_ptr<CIconGroup> FinishIconGroup(PlannedGroup& planned)
{
    if (!planned.icon) return nullptr;
    for (PlannedImage& image : planned.images) {
        if (!image.image) continue;
        image.image->m_nResId = image.entry.id;
        image.image->m_nResLang = image.lang;
        planned.icon->AdoptImage(image.image.release(), FALSE);
    }
    if (planned.icon->GetImageCount() == 0) return nullptr;
    planned.icon->SortImages(FALSE);
    return std::move(planned.icon);
}

void ExtractIconsFromPeFile(const CString& path, CObArray& icons, const StatusProgressScope& progress)
{
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return;
    IconResPairList groups, iconPairs;
    EnumResourceNamesW(module, RT_GROUP_ICON, EnumIconResNameProc, reinterpret_cast<LONG_PTR>(&groups));
    EnumResourceNamesW(module, RT_ICON, EnumIconResNameProc, reinterpret_cast<LONG_PTR>(&iconPairs));
    IconLanguages languages;
    for (const IconResPair& pair : iconPairs)
        if (pair.name.IsEmpty()) languages[pair.id].push_back(pair.lang);

    CStringArray names;
    DWORD namesSize = 0;
    const BYTE* namesData = LockResourceData(module, MAKEINTRESOURCEW(kIconLibraryNamesType), MAKEINTRESOURCEW(1),
                                             0, namesSize);
    if (namesData) ParseIconLibraryNames(namesData, namesSize, names);

    // The resources are found first; the images, most of the work, are then decoded on every
    // processor, and the icons put together in the file's order.
    const size_t total = groups.size();
    std::vector<PlannedGroup> planned(total);
    std::vector<PlannedImage*> work;
    for (size_t p = 0; p < total; ++p) {
        PlanIconGroup(module, groups[p], languages, planned[p]);
        for (PlannedImage& image : planned[p].images) work.push_back(&image);
    }
    ForEachInParallel(
        work.size(), [&](size_t i) { work[i]->image = ReadIconResource(work[i]->data, work[i]->size, work[i]->entry); },
        0, [&](size_t done, size_t count) { progress.Step(done, count); });
    for (size_t p = 0; p < total; ++p) {
        std::unique_ptr<CIconGroup> icon = FinishIconGroup(planned[p]);
        if (icon) {
            if (p < static_cast<size_t>(names.GetSize())) icon->m_strName = names[static_cast<INT_PTR>(p)];
            icons.Add(icon.release());
        }
    }
    FreeLibrary(module);
}

}  // namespace

BOOL CALLBACK EnumIconResLangProc(HMODULE, LPCWSTR, LPCWSTR name, WORD lang, LONG_PTR list)
{
    auto* pairs = reinterpret_cast<IconResPairList*>(list);
    try {
        IconResPair pair;
        if (IS_INTRESOURCE(name)) pair.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        else pair.name = name;
        pair.lang = lang;
        pairs->push_back(pair);
    } catch (...) {
        // out of memory: the pair is left out, enumeration goes on
    }
    return TRUE;
}

BOOL CALLBACK EnumIconResNameProc(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR list)
{
    EnumResourceLanguagesW(module, type, name, EnumIconResLangProc, list);
    return TRUE;
}

BOOL ParseIconGroupDirectory(const BYTE* data, DWORD size, std::vector<IconGroupEntry>& entries)
{
    entries.clear();
    const CByteCursor dir(data, size);
    if (!data || size < kGroupHeaderSize || dir.U16At(2) != 1) return FALSE;
    DWORD count = dir.U16At(4);
    const DWORD present = (size - kGroupHeaderSize) / kGroupEntrySize;
    if (count > present) count = present;
    entries.resize(count);
    for (DWORD i = 0; i < count; ++i) {
        const size_t at = kGroupHeaderSize + static_cast<size_t>(i) * kGroupEntrySize;
        const BYTE* e = data + at;
        IconGroupEntry& entry = entries[i];
        entry.width = e[0];
        entry.height = e[1];
        entry.colors = e[2];
        entry.reserved = e[3];
        entry.planes = dir.U16At(at + 4);
        entry.bitCount = dir.U16At(at + 6);
        entry.bytes = dir.U32At(at + 8);
        entry.id = dir.U16At(at + 12);
    }
    return TRUE;
}

BOOL ParseIconLibraryNames(const BYTE* data, DWORD size, CStringArray& names)
{
    names.RemoveAll();
    if (!data || size < 5 || data[0] != 3) return FALSE;
    for (int i = 0; i < 3; ++i)
        if ((data[1 + i] | 0x20) != "icl"[i]) return FALSE;
    DWORD at = 4;
    while (at < size) {
        const DWORD length = data[at++];
        if (length == 0) continue;
        if (length > size - at) break;
        const char* text = reinterpret_cast<const char*>(data + at);
        names.Add(length == 1 && text[0] == 3 ? CString() : CString::FromUtf8(text, static_cast<int>(length)));
        at += length;
    }
    return TRUE;
}

void ExtractIconsFromExecutable(CObArray& icons, CString path)
{
    const StatusProgressScope progress(ReadProgressEnabled(), IDS_PROGRESS_LOADING);
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return;
        const CReadBudget budget(file.GetLength());
        BYTE at[2] = {}, signature[2] = {};
        if (file.GetLength() < kNewHeaderOffsetAt + 2) return;
        file.Seek(kNewHeaderOffsetAt, CFile::begin);
        if (file.Read(at, 2) != 2) return;
        const DWORD headerOffset = CByteCursor(at, sizeof at).U16At(0);
        if (static_cast<ULONGLONG>(headerOffset) + 2 > file.GetLength()) return;
        file.Seek(headerOffset, CFile::begin);
        if (file.Read(signature, 2) != 2) return;
        if (signature[0] == 'N' && signature[1] == 'E') {
            ExtractIconsFromNeFile(file, headerOffset, icons);
            return;
        }
        if (signature[0] != 'P' || signature[1] != 'E') return;
        file.Close();
        ExtractIconsFromPeFile(path, icons, progress);
    } catch (CException* e) {
        e->Delete();
    }
}
