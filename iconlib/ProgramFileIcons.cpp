/*
 * Reads the resources of a module file into memory, and finds or replaces the data that follows
 * the module's image in the file. Resources are collected by three nested system enumerations,
 * type, name and language, which share one ResourceWalk. The appended data starts where ImageEnd
 * places the end of the headers and sections, and both the search and the replacement rely on that
 * same figure. PutAppendedData accepts the bytes in the form FindAppendedData returns them.
 */
#include "iconlib/ProgramFileIcons.h"
#include "common/ByteCursor.h"
#include "fx/File.h"
#include "iconmodel/formats/PeIcons.h"

namespace {

constexpr DWORD kFileHeaderSize = 20;
constexpr DWORD kSectionHeaderSize = 40;
constexpr DWORD kSizeOfHeadersAt = 60;   // in the optional header, for both PE32 and PE32+


bool ReadAt(CFile& file, ULONGLONG length, ULONGLONG offset, void* dst, DWORD n)
{
    // Comparing n with the remaining length avoids the overflow that offset + n could have. A read
    // of 0 bytes just tests that the offset lies within the file.
    if (offset > length || n > length - offset) return false;
    file.Seek(static_cast<LONGLONG>(offset), CFile::begin);
    return file.Read(dst, n) == n;
}

// The end of the module's image in the file, or 0 when its headers do not lie inside it.
ULONGLONG ImageEnd(CFile& file, ULONGLONG length)
{
    BYTE at[4];
    if (!ReadAt(file, length, kNewHeaderOffsetAt, at, 4)) return 0;
    const ULONGLONG header = CByteCursor(at, sizeof at).U32At(0);
    BYTE pe[4 + kFileHeaderSize];
    if (!ReadAt(file, length, header, pe, sizeof pe) || memcmp(pe, "PE\0\0", 4) != 0) return 0;
    const CByteCursor fileHeader(pe + 4, kFileHeaderSize);
    const WORD sections = fileHeader.U16At(2);
    const WORD optionalSize = fileHeader.U16At(16);
    const ULONGLONG optional = header + 4 + kFileHeaderSize;
    BYTE sizeOfHeaders[4];
    // The optional header must be long enough to contain the SizeOfHeaders field, which ends at
    // byte 64.
    if (optionalSize < kSizeOfHeadersAt + 4 || !ReadAt(file, length, optional + kSizeOfHeadersAt, sizeOfHeaders, 4)) return 0;
    // The headers are the least the image can cover, so a file without section data ends there.
    ULONGLONG end = CByteCursor(sizeOfHeaders, sizeof sizeOfHeaders).U32At(0);
    const ULONGLONG table = optional + optionalSize;
    // The empty read comes first because it proves that table is not past the file's end;
    // otherwise length - table would wrap around.
    if (!ReadAt(file, length, table, nullptr, 0) || static_cast<ULONGLONG>(sections) * kSectionHeaderSize > length - table) return 0;
    std::vector<BYTE> headers(static_cast<size_t>(sections) * kSectionHeaderSize);
    if (sections && !ReadAt(file, length, table, headers.data(), static_cast<DWORD>(headers.size()))) return 0;
    const CByteCursor sectionTable(headers.data(), headers.size());
    for (WORD i = 0; i < sections; ++i) {
        const size_t s = static_cast<size_t>(i) * kSectionHeaderSize;
        const DWORD rawSize = sectionTable.U32At(s + 16), rawOffset = sectionTable.U32At(s + 20);
        // The furthest end wins, as sections need not lie in file order, and the sum is made in 64
        // bits. With headers of 0x400 and sections at 0x400 (size 0x600) and 0xA00 (size 0x200),
        // the image ends at 0xC00.
        if (rawSize && static_cast<ULONGLONG>(rawOffset) + rawSize > end) end = static_cast<ULONGLONG>(rawOffset) + rawSize;
    }
    return end;
}

// Its address travels through the callbacks as their LONG_PTR parameter. The failed flag separates
// a real error from an enumeration that merely found nothing.
struct ResourceWalk {
    std::vector<ModuleResource>* list;
    bool failed = false;
};

void SetResourceKey(LPCWSTR key, CString& text, WORD& id)
{
    // A resource key is either a number packed into the pointer or a string, so one of the two
    // outputs is set and the other keeps its value.
    if (IS_INTRESOURCE(key)) id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(key));
    else text = key;
}

BOOL CALLBACK AddResourceLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param)
{
    auto* walk = reinterpret_cast<ResourceWalk*>(param);
    try {
        ModuleResource resource;
        SetResourceKey(type, resource.typeText, resource.typeId);
        SetResourceKey(name, resource.nameText, resource.nameId);
        resource.language = language;
        HRSRC found = FindResourceExW(module, type, name, language);
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
        const DWORD size = found ? SizeofResource(module, found) : 0;
        // An empty resource is accepted without a data pointer; one that has a size must also have
        // its bytes.
        if (!found || (size && !data)) {
            walk->failed = true;
            return FALSE;
        }
        // The bytes are copied because the pointer is valid only while the module stays loaded.
        resource.data.assign(data, data + size);
        walk->list->push_back(std::move(resource));
        return TRUE;
    } catch (...) {
        // Exceptions stop here and become the flag, since they must not pass through the system's
        // enumeration code.
        walk->failed = true;
    }
    return FALSE;
}

BOOL CALLBACK AddResourceName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param)
{
    EnumResourceLanguagesW(module, type, name, AddResourceLanguage, param);
    // Returning FALSE after a failure stops the enumeration one level up as well.
    return !reinterpret_cast<ResourceWalk*>(param)->failed;
}

BOOL CALLBACK AddResourceType(HMODULE module, LPWSTR type, LONG_PTR param)
{
    EnumResourceNamesW(module, type, AddResourceName, param);
    return !reinterpret_cast<ResourceWalk*>(param)->failed;
}

}  // namespace

BOOL ReadModuleResources(CString path, std::vector<ModuleResource>& resources)
{
    resources.clear();
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return FALSE;
    ResourceWalk walk{&resources};
    EnumResourceTypesW(module, AddResourceType, reinterpret_cast<LONG_PTR>(&walk));
    FreeLibrary(module);
    // A failed walk gives no partial list, while a module without resources gives TRUE and an
    // empty one.
    if (walk.failed) resources.clear();
    return !walk.failed;
}

BOOL FindAppendedData(CString path, std::vector<BYTE>* data, DWORD* length)
{
    if (length) *length = 0;
    if (data) data->clear();
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
        const ULONGLONG size = file.GetLength();
        const ULONGLONG end = ImageEnd(file, size);
        // TRUE means that at least one byte follows the image; a file that ends exactly at the
        // image's end gives FALSE.
        if (end == 0 || end >= size || size - end > 0x7FFFFFFF) return FALSE;
        const DWORD appended = static_cast<DWORD>(size - end);
        if (length) *length = appended;
        if (data) {
            data->resize(appended);
            if (!ReadAt(file, size, end, data->data(), appended)) {
                data->clear();
                return FALSE;
            }
        }
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return FALSE;
}

BOOL PutAppendedData(CString path, const std::vector<BYTE>& data)
{
    try {
        CFile file;
        if (!file.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite)) return FALSE;
        const ULONGLONG end = ImageEnd(file, file.GetLength());
        if (end == 0) return FALSE;
        // Cutting at the image's end first makes this a replacement: with an end of 0xC00, a file
        // of 0xD00 given 0x40 new bytes becomes 0xC40 long. Empty data just removes what was
        // appended.
        file.SetLength(end);
        file.Seek(static_cast<LONGLONG>(end), CFile::begin);
        if (!data.empty()) file.Write(data.data(), static_cast<UINT>(data.size()));
        file.Close();
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}
