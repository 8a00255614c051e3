/*
 * Saves a list of icon groups as a resource DLL and loads the icons of a file into such a list.
 * WriteIconLibraryDll puts an error message on top of WriteIconLibraryFile, which unpacks the
 * template to a temporary file, opens a resource update on it, lets AddLibraryResources fill it
 * and copies the finished file over the target. The update calls must run in the order begin,
 * update, end, and a begun update is ended exactly once, by commit or by discard. They go through
 * g_updateApi, whose function pointers are looked up on first use.
 */
#include "iconlib/IconLibraryFile.h"
#include "iconlib/IconResourceData.h"
#include "common/FileKinds.h"
#include "common/StatusProgress.h"
#include "common/TempFiles.h"
#include "common/Qvzb.h"
#include "fx/File.h"
#include "fx/WaitCursor.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "resources/iconlib_ids.h"
#include "globals/AppGlobals.h"
#include "ui/MessageBox.h"
#include <memory>

namespace {

constexpr WORD kNamesType = 301;
// The length of a name is stored in a single byte, so 255 is the largest value that fits.
constexpr size_t kMaxNameBytes = 255;

using BeginUpdateFn = HANDLE(WINAPI*)(LPCWSTR, BOOL);
using UpdateFn = BOOL(WINAPI*)(HANDLE, LPCWSTR, LPCWSTR, WORD, LPVOID, DWORD);
using EndUpdateFn = BOOL(WINAPI*)(HANDLE, BOOL);

// The flag says that the lookup was tried, not that it succeeded, so each pointer is still tested
// before it is called.
struct UpdateApi {
    bool resolved = false;
    BeginUpdateFn begin = nullptr;
    UpdateFn update = nullptr;
    EndUpdateFn end = nullptr;
} g_updateApi;

// Adds every resource to the update; the error code of the failed step, or kLibraryWritten.
int AddLibraryResources(HANDLE update, const CObArray& icons, BOOL writeNames)
{
    // first pass: ids, PNG streams and directories
    std::vector<IconImageData> images;
    size_t total = 0;
    for (INT_PTR g = 0; g < icons.GetSize(); ++g) total += static_cast<const CIconGroup*>(icons.GetAt(g))->GetImageCount();
    // Resource ids are WORDs counted from 1. Without this limit the cast to WORD below would wrap,
    // and image 65536 would get id 0.
    if (total > 0xFFFF || icons.GetSize() > 0xFFFF) return kLibraryGroupFailed;
    images.reserve(total);
    for (INT_PTR g = 0; g < icons.GetSize(); ++g) {
        const auto* icon = static_cast<const CIconGroup*>(icons.GetAt(g));
        const size_t first = images.size();
        for (int i = 0; i < icon->GetImageCount(); ++i) {
            images.emplace_back();
            // The new element is already in the vector, so its size is the image's id, counted
            // from 1 across all icons. If icon 1 has three images, icon 2 starts at first = 3 and
            // its images get ids 4, 5 and so on.
            if (!PrepareIconImageData(icon->GetImage(i), static_cast<WORD>(images.size()), images.back()))
                return kLibraryNoImageData;
        }
        // The directory records the byte size and id of each image, so it can be built only after
        // all images of this icon are prepared.
        std::vector<BYTE> directory = BuildIconDirectory(*icon, images.data() + first, icon->m_nKind == 1 ? 1 : 0);
        if (!CallUpdateResource(update, RT_GROUP_ICON, MAKEINTRESOURCEW(g + 1), 0, directory.data(),
                                static_cast<DWORD>(directory.size())))
            return kLibraryGroupFailed;
    }
    // second pass: the images
    for (const IconImageData& data : images) {
        const IconImageWrite written = AddIconImageResource(update, data, 0);
        if (written == kImageNoData) return kLibraryNoImageData;
        if (written != kImageWritten) return kLibraryImageFailed;
        // The second argument is one more than the number of images: with 10 images the last call
        // passes 10 and 11.
        if (g_progressEnabled) StepStatusProgress(data.id, static_cast<UINT>(images.size() + 1));
    }
    if (writeNames) {
        std::vector<BYTE> names = BuildIconLibraryNames(icons);
        if (!CallUpdateResource(update, MAKEINTRESOURCEW(kNamesType), MAKEINTRESOURCEW(1), 0, names.data(),
                                static_cast<DWORD>(names.size())))
            return kLibraryImageFailed;
    }
    return kLibraryWritten;
}

}  // namespace

void LoadResourceUpdateApi()
{
    if (g_updateApi.resolved) return;
    // Set before the lookup, so a failed one is not repeated; the pointers then stay null and the
    // wrappers below report failure.
    g_updateApi.resolved = true;
    HMODULE kernel = LoadLibraryW(u"kernel32.dll");
    if (reinterpret_cast<ULONG_PTR>(kernel) <= 32) return;
    g_updateApi.begin = reinterpret_cast<BeginUpdateFn>(GetProcAddress(kernel, "BeginUpdateResourceW"));
    g_updateApi.update = reinterpret_cast<UpdateFn>(GetProcAddress(kernel, "UpdateResourceW"));
    g_updateApi.end = reinterpret_cast<EndUpdateFn>(GetProcAddress(kernel, "EndUpdateResourceW"));
}

HANDLE CallBeginUpdateResource(LPCWSTR path, BOOL deleteExisting)
{
    LoadResourceUpdateApi();
    return g_updateApi.begin ? g_updateApi.begin(path, deleteExisting) : nullptr;
}

BOOL CallUpdateResource(HANDLE update, LPCWSTR type, LPCWSTR name, WORD language, const void* data, DWORD size)
{
    LoadResourceUpdateApi();
    return g_updateApi.update ? g_updateApi.update(update, type, name, language, const_cast<void*>(data), size) : FALSE;
}

BOOL CallEndUpdateResource(HANDLE update, BOOL discard)
{
    LoadResourceUpdateApi();
    return g_updateApi.end ? g_updateApi.end(update, discard) : FALSE;
}

std::string CutUtf8(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    // text[cut] is the first byte left out; if it is a continuation byte, the cut falls inside a
    // character. For the bytes 61 C3 A9 and a limit of 2, A9 moves the cut back to 1, where C3
    // starts a character, and only 61 is kept.
    size_t cut = maxBytes;
    // step back over continuation bytes (10xxxxxx) to the start of the character that would be split
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

std::vector<BYTE> BuildIconLibraryNames(const CObArray& icons)
{
    std::vector<BYTE> list = {3, 'I', 'C', 'L'};
    for (INT_PTR g = 0; g < icons.GetSize(); ++g) {
        const std::string name = CutUtf8(static_cast<const CIconGroup*>(icons.GetAt(g))->m_strName.ToUtf8(), kMaxNameBytes);
        // An icon without a name still gets an entry, of length 1 with the byte 3 as its content,
        // so the entries stay in step with the icon order.
        if (name.empty()) {
            list.push_back(1);
            list.push_back(3);
        } else {
            list.push_back(static_cast<BYTE>(name.size()));
            list.insert(list.end(), name.begin(), name.end());
        }
    }
    return list;
}

int WriteIconLibraryFile(LPCWSTR path, const CObArray& icons, BOOL writeNames)
{
    const CString temp = MakeTempFileName(u"tmp");
    if (temp.IsEmpty()) return kLibraryNoTempName;
    if (!ExtractCompressedResource(u"BLANKDLL", temp)) return kLibraryNoTemplate;
    IconWriteFeedback feedback;
    // An empty list skips the update altogether: the file written is then the bare template,
    // without a name list even when writeNames is set.
    if (icons.GetSize() > 0) {
        HANDLE update = CallBeginUpdateResource(temp, FALSE);
        if (!update) {
            DeleteFileW(temp);
            return kLibraryNoUpdate;
        }
        int result = kLibraryWritten;
        // An exception, such as one for lack of memory, must not skip the code below that ends the
        // update and deletes the temporary file.
        try {
            result = AddLibraryResources(update, icons, writeNames);
        } catch (...) {
            result = kLibraryImageFailed;
        }
        if (result != kLibraryWritten) {
            CallEndUpdateResource(update, TRUE);
            DeleteFileW(temp);
            return result;
        }
        // Windows writes the collected resources to the file only at this call, so a write error
        // can first show up here.
        if (!CallEndUpdateResource(update, FALSE)) {
            DeleteFileW(temp);
            return kLibraryEndFailed;
        }
    }
    const bool replaced = ReplaceFileWithCopy(temp, path);
    DeleteFileW(temp);
    return replaced ? kLibraryWritten : kLibraryReplaceFailed;
}

BOOL WriteIconLibraryDll(CString path, const CObArray* icons, BOOL writeNames)
{
    if (!icons) return FALSE;
    const int result = WriteIconLibraryFile(path, *icons, writeNames);
    if (result == kLibraryWritten) return TRUE;
    CString text, format;
    format.LoadString(IDS_UNABLE_TO_SAVE_FILE);
    text.Format(format, path.GetString());
    CString code;
    code.Format(u" (error code %03d)", result);
    text += code;
    AppMessageBoxText(text, MB_OK | MB_ICONERROR);
    return FALSE;
}

CString LibraryFileTitle(const CString& path)
{
    // only a dot of the file name starts its extension, not one of a folder's name
    const int slash = path.ReverseFind(u'\\');
    const int dot = path.ReverseFind(u'.');
    // The dot is an index into the whole path, so the extension goes before the folder. In
    // "C:\my.icons\tools" the dot at 5 lies before the backslash at 11, nothing is cut, and the
    // title becomes "Tools".
    CString title = dot >= 2 && dot > slash ? path.Left(dot) : path;
    title = title.Mid(slash + 1);
    if (!title.IsEmpty()) title = title.Left(1).MakeUpper() + title.Mid(1);
    return title;
}

int ReadLibraryFileIcons(CString path, CObArray& icons)
{
    const int kind = GetFileKind(path);
    const bool mac = kind == FILEKIND_ICNS || kind == FILEKIND_RSRC || kind == FILEKIND_ICONTAINER || kind == FILEKIND_MACBINARY;
    CDWordArray blocks;
    if (mac) ScanFileForIcnsBlocks(path, blocks);
    CObArray read;
    LoadIconFileGroups(path, read, mac && blocks.GetSize() ? &blocks : nullptr);
    const INT_PTR count = read.GetSize();
    if (count == 0) {
        g_noIconFound = TRUE;
        return 0;
    }
    const CString title = LibraryFileTitle(path);
    for (INT_PTR i = 0; i < count; ++i) {
        auto* icon = static_cast<CIconGroup*>(read.GetAt(i));
        icon->m_nKind = mac ? 1 : 0;
        if (icon->m_strName.IsEmpty()) {
            // The number is the icon's position in the file, named icons included: if only the
            // second of three icons in arrows.icl has no name, it becomes "Arrows 2".
            if (count == 1) icon->m_strName = title;
            else icon->m_strName.Format(u"%s %d", title.GetString(), static_cast<int>(i + 1));
        }
    }
    icons.Append(read);
    return static_cast<int>(count);
}
