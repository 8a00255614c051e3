#include "iconmodel/formats/PeIcons.h"
#include "common/StatusProgress.h"
#include "common/ByteCursor.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/NeIcons.h"
#include "resources/peicons_ids.h"
#include "globals/AppGlobals.h"
#include <map>
#include <memory>

namespace {

constexpr DWORD kNewHeaderOffsetAt = 60;
constexpr DWORD kGroupHeaderSize = 6;
constexpr DWORD kGroupEntrySize = 14;
constexpr WORD kIconLibraryNamesType = 301;
const BYTE kPngSignature[4] = {0x89, 'P', 'N', 'G'};

// A resource's bytes and size, or null when it is missing or cannot be loaded.
const BYTE* LockResourceData(HMODULE module, LPCWSTR type, LPCWSTR name, WORD lang, DWORD& size)
{
    size = 0;
    HRSRC found = FindResourceExW(module, type, name, lang);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (data) size = SizeofResource(module, found);
    return size ? data : nullptr;
}

// Reads one icon resource as the group entry describes it. The record is bounded by the
// resource's own size; PNG data by the entry's byte count as well.
std::unique_ptr<CQvIcon> ReadIconResource(const BYTE* data, DWORD size, const IconGroupEntry& entry)
{
    DWORD length = size;
    if (size >= 4 && memcmp(data, kPngSignature, 4) == 0) length = entry.bytes < size ? entry.bytes : size;
    std::unique_ptr<CQvIcon> image(new (std::nothrow) CQvIcon);
    if (!image || !image->ReadFromMemory(data, length, entry.bitCount)) return nullptr;
    return image;
}

// The languages of every numeric RT_ICON id.
using IconLanguages = std::map<WORD, std::vector<WORD>>;

// Makes the icon of one group pair, or null when the group yields no image.
std::unique_ptr<CIconGroup> ReadIconGroup(HMODULE module, const IconResPair& group, const IconLanguages& icons)
{
    DWORD size = 0;
    const BYTE* data = LockResourceData(module, RT_GROUP_ICON, group.ResourceName(), group.lang, size);
    std::vector<IconGroupEntry> entries;
    if (!data || !ParseIconGroupDirectory(data, size, entries)) return nullptr;
    std::unique_ptr<CIconGroup> icon;
    for (const IconGroupEntry& entry : entries) {
        const auto languages = icons.find(entry.id);
        if (languages == icons.end()) continue;
        for (WORD lang : languages->second) {
            DWORD iconSize = 0;
            const BYTE* iconData = LockResourceData(module, RT_ICON, MAKEINTRESOURCEW(entry.id), lang, iconSize);
            if (!iconData) continue;
            if (!icon) {
                icon.reset(new (std::nothrow) CIconGroup);
                if (!icon) return nullptr;
                icon->m_strResName = group.name;
                icon->m_nResId = group.name.IsEmpty() ? group.id : -1;
                icon->m_nResLang = group.lang;
            }
            icon->m_nKind = entry.reserved == 1 ? 1 : 0;   // the last entry read decides
            std::unique_ptr<CQvIcon> image = ReadIconResource(iconData, iconSize, entry);
            if (!image) continue;
            image->m_nResId = entry.id;
            image->m_nResLang = lang;
            icon->AdoptImage(image.release());
        }
    }
    if (!icon || icon->GetImageCount() == 0) return nullptr;
    return icon;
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

    const UINT total = static_cast<UINT>(groups.size());
    for (UINT p = 0; p < total; ++p) {
        std::unique_ptr<CIconGroup> icon = ReadIconGroup(module, groups[p], languages);
        if (icon) {
            if (p < static_cast<UINT>(names.GetSize())) icon->m_strName = names[p];
            icons.Add(icon.release());
        }
        progress.Step(p, total);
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
