#include "iconlib/IconLibraryFile.h"
#include "common/AtomicFile.h"
#include "common/StatusProgress.h"
#include "common/TempFiles.h"
#include "common/Qvzb.h"
#include "fx/File.h"
#include "fx/WaitCursor.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "resources/iconlib_ids.h"
#include "shell/AppGlobals.h"
#include "ui/MessageBox.h"
#include <memory>

namespace {

constexpr WORD kNamesType = 301;
constexpr size_t kMaxNameBytes = 255;
constexpr DWORD kPngGrowBytes = 32 * 1024;

using BeginUpdateFn = HANDLE(WINAPI*)(LPCWSTR, BOOL);
using UpdateFn = BOOL(WINAPI*)(HANDLE, LPCWSTR, LPCWSTR, WORD, LPVOID, DWORD);
using EndUpdateFn = BOOL(WINAPI*)(HANDLE, BOOL);

struct UpdateApi {
    bool resolved = false;
    BeginUpdateFn begin = nullptr;
    UpdateFn update = nullptr;
    EndUpdateFn end = nullptr;
} g_updateApi;

inline void PutU16(std::vector<BYTE>& b, size_t at, WORD v)
{
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}
inline void PutU32(std::vector<BYTE>& b, size_t at, DWORD v)
{
    PutU16(b, at, static_cast<WORD>(v));
    PutU16(b, at + 2, static_cast<WORD>(v >> 16));
}

// One image's data for the write: its PNG stream (made once, kept between the two passes) or
// its packed icon image.
struct ImageData {
    const CQvIcon* image = nullptr;
    WORD id = 0;
    std::vector<BYTE> png;
    DWORD Size() const { return image->m_bPngCompressed ? static_cast<DWORD>(png.size()) : static_cast<DWORD>(image->m_nRecordSize); }
};

// The PNG stream of a PNG-compressed image; false when it cannot be made.
bool MakePngStream(const CQvIcon& image, std::vector<BYTE>& out)
{
    if (!image.m_hImage) return false;
    const auto* record = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image.m_hImage));
    HGLOBAL dib = record ? IconImageToDib32(record, GlobalSize(image.m_hImage)) : nullptr;
    if (record) GlobalUnlock(image.m_hImage);
    if (!dib) return false;
    bool ok = false;
    try {
        CMemFile memory(kPngGrowBytes);
        DWORD written = 0;
        if (WriteDib32AsPng(memory, dib, &written) && written) {
            const ULONGLONG length = memory.GetLength();
            BYTE* bytes = memory.Detach();
            out.assign(bytes, bytes + length);
            free(bytes);
            ok = true;
        }
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    GlobalFree(dib);
    return ok;
}

// The icon directory of one icon whose images carry the given ids.
std::vector<BYTE> BuildDirectory(const CIconGroup& icon, const std::vector<ImageData>& images, size_t first)
{
    const int count = icon.GetImageCount();
    std::vector<BYTE> d(6 + 14 * static_cast<size_t>(count), 0);
    PutU16(d, 2, 1);
    PutU16(d, 4, static_cast<WORD>(count));
    for (int i = 0; i < count; ++i) {
        const ImageData& data = images[first + i];
        const CQvIcon& image = *data.image;
        const size_t e = 6 + 14 * static_cast<size_t>(i);
        d[e] = static_cast<BYTE>(image.m_nWidth);
        d[e + 1] = static_cast<BYTE>(image.m_nHeight);
        d[e + 2] = static_cast<BYTE>(image.m_nColors);
        d[e + 3] = icon.m_nKind == 1 ? 1 : 0;
        PutU16(d, e + 4, 1);
        PutU16(d, e + 6, static_cast<WORD>(image.GetBitDepth()));
        PutU32(d, e + 8, data.Size());
        PutU16(d, e + 12, data.id);
    }
    return d;
}

// Adds every resource to the update; the error code of the failed step, or kLibraryWritten.
int AddLibraryResources(HANDLE update, const CObArray& icons, BOOL writeNames)
{
    // first pass: ids, PNG streams and directories
    std::vector<ImageData> images;
    size_t total = 0;
    for (INT_PTR g = 0; g < icons.GetSize(); ++g) total += static_cast<const CIconGroup*>(icons.GetAt(g))->GetImageCount();
    if (total > 0xFFFF || icons.GetSize() > 0xFFFF) return kLibraryGroupFailed;
    images.reserve(total);
    for (INT_PTR g = 0; g < icons.GetSize(); ++g) {
        const auto* icon = static_cast<const CIconGroup*>(icons.GetAt(g));
        const size_t first = images.size();
        for (int i = 0; i < icon->GetImageCount(); ++i) {
            ImageData data;
            data.image = icon->GetImage(i);
            data.id = static_cast<WORD>(images.size() + 1);
            if (!data.image || !data.image->m_hImage) return kLibraryNoImageData;
            if (data.image->m_bPngCompressed && !MakePngStream(*data.image, data.png)) return kLibraryNoImageData;
            images.push_back(std::move(data));
        }
        std::vector<BYTE> directory = BuildDirectory(*icon, images, first);
        if (!CallUpdateResource(update, RT_GROUP_ICON, MAKEINTRESOURCEW(g + 1), 0, directory.data(),
                                static_cast<DWORD>(directory.size())))
            return kLibraryGroupFailed;
    }
    // second pass: the images
    for (const ImageData& data : images) {
        if (data.image->m_bPngCompressed) {
            if (!CallUpdateResource(update, RT_ICON, MAKEINTRESOURCEW(data.id), 0, const_cast<BYTE*>(data.png.data()),
                                    data.Size()))
                return kLibraryImageFailed;
        } else {
            const SIZE_T held = GlobalSize(data.image->m_hImage);
            void* record = GlobalLock(data.image->m_hImage);
            if (!record || data.image->m_nRecordSize <= 0 || held < static_cast<SIZE_T>(data.image->m_nRecordSize)) {
                if (record) GlobalUnlock(data.image->m_hImage);
                return kLibraryNoImageData;
            }
            const BOOL added = CallUpdateResource(update, RT_ICON, MAKEINTRESOURCEW(data.id), 0, record, data.Size());
            GlobalUnlock(data.image->m_hImage);
            if (!added) return kLibraryImageFailed;
        }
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

// Puts the finished temporary file in place of the target: written beside it and moved over it
// only when complete.
bool ReplaceTarget(LPCWSTR temp, LPCWSTR target)
{
    try {
        CFile file;
        if (!file.Open(temp, CFile::modeRead | CFile::shareDenyWrite)) return false;
        const ULONGLONG length = file.GetLength();
        if (length > 0x7FFFFFFF) return false;
        std::vector<BYTE> bytes(static_cast<size_t>(length));
        if (length && file.Read(bytes.data(), static_cast<UINT>(length)) != length) return false;
        file.Close();
        return WriteFileAtomically(target, bytes.data(), static_cast<DWORD>(length));
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return false;
}

// Status-bar progress and wait cursor of one write, ended on every way out.
class WriteFeedback {
public:
    WriteFeedback()
    {
        ShowSlotWaitCursor();
        if (!g_progressEnabled) return;
        CString text;
        text.LoadString(IDS_PROGRESS_SAVING);
        BeginStatusProgress(text);
        m_progress = true;
    }
    ~WriteFeedback()
    {
        if (m_progress) EndStatusProgress();
        RestoreSlotCursor();
    }

private:
    bool m_progress = false;
};

}  // namespace

void LoadResourceUpdateApi()
{
    if (g_updateApi.resolved) return;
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
    WriteFeedback feedback;
    if (icons.GetSize() > 0) {
        HANDLE update = CallBeginUpdateResource(temp, FALSE);
        if (!update) {
            DeleteFileW(temp);
            return kLibraryNoUpdate;
        }
        int result = kLibraryWritten;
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
        if (!CallEndUpdateResource(update, FALSE)) {
            DeleteFileW(temp);
            return kLibraryEndFailed;
        }
    }
    const bool replaced = ReplaceTarget(temp, path);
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
