#include "shell/FileTypePictures.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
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
    std::vector<BYTE> data(maxBytes + sizeof(WCHAR), 0);
    DWORD size = maxBytes, type = 0;
    CString value;
    if (RegQueryValueExW(key, nullptr, nullptr, &type, data.data(), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        const LPCWSTR text = reinterpret_cast<LPCWSTR>(data.data());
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
    if (kind == FILEKIND_BMP || kind == FILEKIND_GIF || (kind >= FILEKIND_IFF && kind <= FILEKIND_PSD) ||
        kind == FILEKIND_JPEG2000 || (kind >= FILEKIND_CUT && kind <= FILEKIND_XPM))
        return 9;
    return 0;
}

int GetFileKindIcon(LPCWSTR path, CString* text)
{
    const CString p(path ? path : u"");
    const bool driveA = p.GetLength() >= 2 && (p[0] == u'a' || p[0] == u'A') && p[1] == u':';
    if (!driveA && FolderExists(p)) return 16;
    if (text) *text = GetFileKindName(p);
    return FileKindPictureIndex(GetFileKind(p));
}

CString ProgramOfOpenCommand(const CString& command)
{
    if (command.IsEmpty()) return CString();
    if (command[0] == u'"') {
        const int close = command.Find(u'"', 1);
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
    if (comma >= 0)
        icon = ExtractSmallElseLarge(defaultIcon.Left(comma), static_cast<int>(ParseSettingNumber(defaultIcon.Mid(comma + 1))));
    if (!icon) {
        const CString command = ReadClassesDefault(typeName + u"\\shell\\Open\\command", 512);
        icon = ExtractSmallElseLarge(ProgramOfOpenCommand(command), 0);
    }
    int index = 0;
    if (icon) {
        if (g_imageList16) {
            const int added = ImageList_ReplaceIcon(g_imageList16, -1, icon);
            if (added > 0) index = added;
        }
        DestroyIcon(icon);
    }
    s_registeredTypes.push_back({extension, index, description});
    if (text) *text = description;
    return index;
}
