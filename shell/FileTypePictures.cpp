/*
 * Supplies the small pictures that stand for files. Known kinds map to fixed picture numbers, with
 * 0 as the answer when nothing fits. For other extensions the registry is followed from the
 * extension to its type name, then to the type's icon or its open command, and the icon found is
 * appended to g_imageList16 and recorded in s_registeredTypes. A separate routine copies the bits
 * of a 32-bit icon resource into an image list, leaving less plain icons to its caller.
 */
#include "shell/FileTypePictures.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include <shellapi.h>
#include <vector>

namespace {

// The default value of a key of the file-type classes, read into a buffer of maxBytes;
// empty when missing, not a string or longer.
CString ReadClassesDefault(const CString& subKey, DWORD maxBytes)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
    // The extra zeroed character is not counted in the size passed on, so the text stays
    // terminated even when the stored value fills the buffer without a NUL.
    std::vector<BYTE> data(maxBytes + sizeof(WCHAR), 0);
    DWORD size = maxBytes, type = 0;
    CString value;
    if (RegQueryValueExW(key, nullptr, nullptr, &type, data.data(), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        const LPCWSTR text = reinterpret_cast<LPCWSTR>(data.data());
        // A registry string may lack its terminator or hold more after it, so the length ends at
        // the first NUL or at the stored size, whichever comes first.
        int n = 0;
        while (n < static_cast<int>(size / sizeof(WCHAR)) && text[n]) ++n;
        value = CString(text, n);
    }
    RegCloseKey(key);
    return value;
}

// The first small icon of the file at index, else its first large one; null when none.
HICON ExtractSmallElseLarge(const CString& file, int index)
{
    // The icon returned belongs to the caller, who must destroy it; when both sizes are extracted,
    // the large one is destroyed here.
    HICON largeIcon = nullptr, smallIcon = nullptr;
    if (file.IsEmpty() || ExtractIconExW(file, index, &largeIcon, &smallIcon, 1) == 0) return nullptr;
    if (smallIcon) {
        if (largeIcon) DestroyIcon(largeIcon);
        return smallIcon;
    }
    return largeIcon;
}

struct RegisteredType {
    CString extension;
    int index;
    CString description;
};
std::vector<RegisteredType> s_registeredTypes;

}  // namespace

int FileKindPictureIndex(int kind)
{
    switch (kind) {
    case FILEKIND_ICO: return 1;
    case FILEKIND_CUR: return 2;
    case FILEKIND_ANI: return 3;
    case FILEKIND_ICL:
    case FILEKIND_ICONTAINER: return 4;
    case FILEKIND_EXE: return 5;
    case FILEKIND_DLL: return 6;
    case FILEKIND_OCX:
    case FILEKIND_DRV:
    case FILEKIND_CPL: return 7;
    case FILEKIND_SCR: return 8;
    case FILEKIND_HTML:
    case FILEKIND_ASP: return 12;
    case FILEKIND_ICNS:
    case FILEKIND_RSRC:
    case FILEKIND_MACBINARY: return 13;
    case FILEKIND_QOB: return 14;
    case FILEKIND_SVG: return 15;
    default: break;
    }
    // These ranges rest on the numeric order of the kinds. A new kind placed between FILEKIND_IFF
    // and FILEKIND_PSD, or between FILEKIND_CUT and FILEKIND_XPM, gets picture 9 unless a case
    // above catches it.
    if (kind == FILEKIND_BMP || kind == FILEKIND_GIF || (kind >= FILEKIND_IFF && kind <= FILEKIND_PSD) ||
        kind == FILEKIND_JPEG2000 || (kind >= FILEKIND_CUT && kind <= FILEKIND_XPM))
        return 9;
    return 0;
}

int GetFileKindIcon(LPCWSTR path, CString* text)
{
    const CString p(path ? path : u"");
    const bool driveA = p.GetLength() >= 2 && (p[0] == u'a' || p[0] == u'A') && p[1] == u':';
    // Paths on drive A: skip the folder test, so it does not reach for the disk. For a folder,
    // text is left unchanged.
    if (!driveA && FolderExists(p)) return 16;
    if (text) *text = GetFileKindName(p);
    return FileKindPictureIndex(GetFileKind(p));
}

CString ProgramOfOpenCommand(const CString& command)
{
    if (command.IsEmpty()) return CString();
    if (command[0] == u'"') {
        const int close = command.Find(u'"', 1);
        // For "C:\Tools\app.exe" in quotes followed by "%1", the closing quote is at 17 and the 16
        // characters between are taken. Without a closing quote, all after the first one counts.
        return close < 0 ? command.Mid(1) : command.Mid(1, close - 1);
    }
    const int blank = command.Find(u' ');
    return blank < 0 ? command : command.Left(blank);
}

int AddRegisteredTypeIcon(LPCWSTR extension, CString* text)
{
    const CString typeName = ReadClassesDefault(CString(u".") + (extension ? extension : u""), 400);
    if (typeName.IsEmpty()) return 0;
    const CString description = ReadClassesDefault(typeName, 400);

    HICON icon = nullptr;
    const CString defaultIcon = ReadClassesDefault(typeName + u"\\DefaultIcon", 512);
    const int comma = defaultIcon.Find(u',');
    // "shell.dll,3" splits into the file and index 3. A value without a comma is not tried as an
    // icon; the program of the open command is used instead.
    if (comma >= 0)
        icon = ExtractSmallElseLarge(defaultIcon.Left(comma), static_cast<int>(ParseSettingNumber(defaultIcon.Mid(comma + 1))));
    if (!icon) {
        const CString command = ReadClassesDefault(typeName + u"\\shell\\Open\\command", 512);
        icon = ExtractSmallElseLarge(ProgramOfOpenCommand(command), 0);
    }
    int index = 0;
    if (icon) {
        if (g_imageList16) {
            // The -1 appends. The list keeps its own copy of the picture, so the icon can be
            // destroyed below in either case.
            const int added = ImageList_ReplaceIcon(g_imageList16, -1, icon);
            // 0 already means no picture of its own, so a failure (-1) and a first entry at 0 both
            // leave the index at 0.
            if (added > 0) index = added;
        }
        DestroyIcon(icon);
    }
    // Earlier records are not searched: a second call for the same extension appends another
    // picture and another record.
    s_registeredTypes.push_back({extension, index, description});
    if (text) *text = description;
    return index;
}

BOOL AddIconResourceBits(HIMAGELIST list, HMODULE module, UINT id, int size)
{
    // the entry the system's icon loader would choose for this size and the screen's depth
    FxResourceBytes groupBytes;
    if (!AfxLoadResourceBytes(module, RT_GROUP_ICON, MAKEINTRESOURCEW(id), groupBytes)) return FALSE;
    const BYTE* group = groupBytes.data;
    const DWORD groupSize = groupBytes.size;
    if (groupSize < 6) return FALSE;
    const WORD entries = static_cast<WORD>(group[4] | group[5] << 8);
    // The directory is 6 bytes plus 14 for each entry, so 3 entries need 48 bytes. This must hold
    // before the system function below walks through them.
    if (entries == 0 || groupSize < 6 + 14u * entries) return FALSE;
    const int entryId = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group), TRUE, size, size, 0);
    if (entryId <= 0) return FALSE;
    FxResourceBytes entry;
    if (!AfxLoadResourceBytes(module, RT_ICON, MAKEINTRESOURCEW(entryId), entry)) return FALSE;
    const BYTE* bytes = entry.data;
    const DWORD bytesSize = entry.size;
    if (bytesSize < sizeof(BITMAPINFOHEADER)) return FALSE;
    BITMAPINFOHEADER header;
    memcpy(&header, bytes, sizeof header);
    // only the plain case: a 32-bit picture of exactly this size without a colour table, XOR
    // rows then AND rows, both bottom-up
    if (header.biSize != sizeof header || header.biWidth != size || header.biHeight != 2 * size ||
        header.biPlanes != 1 || header.biBitCount != 32 || header.biCompression != BI_RGB || header.biClrUsed != 0)
        return FALSE;
    const size_t colorBytes = static_cast<size_t>(size) * size * 4;
    // Mask rows have one bit per pixel, padded to 4 bytes: width 16 gives 4 bytes a row, width 48
    // gives 8. A 16-pixel icon thus needs 40 + 1024 + 64 = 1128 bytes.
    const size_t maskStride = (static_cast<size_t>(size) + 31) / 32 * 4;
    const size_t maskBytes = maskStride * size;
    if (bytesSize < header.biSize + colorBytes + maskBytes) return FALSE;
    const BYTE* colors = bytes + header.biSize;
    // a picture without any alpha is drawn through its mask: left to the icon loader
    BOOL anyAlpha = FALSE;
    for (size_t i = 3; i < colorBytes && !anyAlpha; i += 4) anyAlpha = colors[i] != 0;
    if (!anyAlpha) return FALSE;

    BITMAPINFO colorInfo = {};
    // The positive height makes the bitmap bottom-up like the resource, so the rows can be copied
    // as one block without turning them over.
    colorInfo.bmiHeader = {sizeof(BITMAPINFOHEADER), size, size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* colorBits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &colorInfo, DIB_RGB_COLORS, &colorBits, nullptr, 0);
    // BITMAPINFO has room for one colour, but a one-bit bitmap needs two, hence the structure of
    // its own. Bit 0 is black and bit 1 white, as an AND mask expects.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } maskInfo = {{sizeof(BITMAPINFOHEADER), size, size, 1, 1, BI_RGB, 0, 0, 0, 2, 2}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    void* maskBits = nullptr;
    HBITMAP mask = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&maskInfo), DIB_RGB_COLORS, &maskBits, nullptr, 0);
    int added = -1;
    if (color && mask && colorBits && maskBits) {
        memcpy(colorBits, colors, colorBytes);
        // The mask follows the colours directly, and a DIB section pads its rows to 4 bytes just
        // as the resource does, so one copy serves here too.
        memcpy(maskBits, colors + colorBytes, maskBytes);
        added = ImageList_Add(list, color, mask);
    }
    // ImageList_Add copies the bitmaps, so both are freed here whether or not it succeeded,
    // including when just one of them could be created.
    if (color) DeleteObject(color);
    if (mask) DeleteObject(mask);
    return added >= 0;
}
