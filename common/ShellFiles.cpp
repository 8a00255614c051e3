#include "common/ShellFiles.h"
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "fx/Resource.h"
#include "resources/resource.h"
#include <shellapi.h>
#include <climits>
#include <set>
#include <string>

namespace {

// The default value of HKEY_CLASSES_ROOT\key, at most capacity - 1 units; empty when missing.
CString ReadClassesRootDefault(const CString& key, DWORD capacity)
{
    HKEY hkey = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_QUERY_VALUE, &hkey) != ERROR_SUCCESS) return CString();
    std::u16string buffer(capacity + 1, 0);
    DWORD type = 0, bytes = capacity * sizeof(WCHAR);
    const LONG rc = RegQueryValueExW(hkey, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&buffer[0]), &bytes);
    RegCloseKey(hkey);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return CString();
    buffer.resize(bytes / sizeof(WCHAR));
    return CString(buffer.c_str());
}

// Icon index of file, the large size first, else the small one; null when there is none.
HICON ExtractFileIcon(const CString& file, int index)
{
    if (file.IsEmpty()) return nullptr;
    HICON largeIcon = nullptr, smallIcon = nullptr;
    const UINT extracted = ExtractIconExW(file, index, &largeIcon, &smallIcon, 1);
    if (extracted == 0 || extracted == UINT_MAX) {
        // No icon there (Wine may still hand out a stand-in): release whatever came back.
        if (largeIcon) DestroyIcon(largeIcon);
        if (smallIcon) DestroyIcon(smallIcon);
        return nullptr;
    }
    if (largeIcon) {
        if (smallIcon) DestroyIcon(smallIcon);
        return largeIcon;
    }
    return smallIcon;
}

// A signed decimal number at the start of text (blanks first are skipped); 0 without digits.
int ParseDecimal(LPCWSTR text)
{
    while (*text == u' ') ++text;
    const bool negative = *text == u'-';
    if (negative) ++text;
    long long value = 0;
    for (; *text >= u'0' && *text <= u'9' && value < 0x7FFFFFFF; ++text) value = value * 10 + (*text - u'0');
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    return static_cast<int>(negative ? -value : value);
}

// The source lies directly in folder (case ignored, a trailing backslash or not).
bool SameFolder(const CString& source, CString folder)
{
    const int slash = source.ReverseFind(u'\\');
    if (slash < 0) return false;
    CString parent = source.Left(slash);
    while (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
    parent.MakeUpper();
    folder.MakeUpper();
    return parent == folder;
}

// The path in folder that a copy of source takes: folder\name when nothing of that name is
// there or chosen already, else the first free folder\name (n).ext (n = 2 ...), as
// MakeUniqueFileName names copies; empty when every number is taken.
CString FreeTargetName(const CString& folderText, const CString& source, std::set<std::u16string>& taken)
{
    CString folder = folderText;
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
    const int slash = source.ReverseFind(u'\\');
    const CString name = slash >= 0 ? source.Mid(slash + 1) : source;
    const int dot = name.ReverseFind(u'.');
    const CString stem = dot > 0 ? name.Left(dot) : name;
    const CString extension = dot > 0 ? name.Mid(dot) : CString();
    auto isFree = [&](const CString& path) {
        CString key = path;
        key.MakeUpper();
        return GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES && taken.count(key.GetString()) == 0;
    };
    CString candidate = folder + name;
    for (int n = 2; !isFree(candidate); ++n) {
        if (n > 99999) return CString();
        CString number;
        number.Format(u" (%d)", n);
        candidate = folder + stem + number + extension;
    }
    CString key = candidate;
    key.MakeUpper();
    taken.insert(key.GetString());
    return candidate;
}

}  // namespace

int ShellCopyOrMoveFiles(const CStringArray& sources, BOOL move, LPCWSTR destination, UINT titleId,
                         HWND owner, BOOL renameOnCollision)
{
    const CString dest(destination ? destination : u"");
    std::u16string from, to;
    std::set<std::u16string> taken;   // targets chosen in this operation, upper case
    for (INT_PTR i = 0; i < sources.GetSize(); ++i) {
        const CString& source = sources[i];
        if (source.IsEmpty() || source == dest) continue;
        if (renameOnCollision && move && SameFolder(source, dest)) continue;   // it is there already
        from += source.GetString();
        from += u'\0';
        if (renameOnCollision) {
            // Wine's shell ignores FOF_RENAMEONCOLLISION and asks whether to replace: each source
            // gets its own target, a free name "name (n).ext" when the plain one is in use
            const CString target = FreeTargetName(dest, source, taken);
            if (target.IsEmpty()) return 1;
            to += target.GetString();
            to += u'\0';
        }
    }
    if (from.empty()) return 2;
    from += u'\0';
    if (!renameOnCollision) {
        to = dest.GetString();
        to += u'\0';
    }
    to += u'\0';

    CString title;
    if (titleId) title.LoadString(titleId);

    SHFILEOPSTRUCTW op = {};
    op.hwnd = owner;
    op.wFunc = move ? FO_MOVE : FO_COPY;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    op.fFlags = FOF_ALLOWUNDO;
    if (renameOnCollision) op.fFlags |= FOF_RENAMEONCOLLISION | FOF_MULTIDESTFILES;
    if (!title.IsEmpty()) {
        op.fFlags |= FOF_SIMPLEPROGRESS;  // the title shows only in the simple progress form
        op.lpszProgressTitle = title;
    }
    const int rc = SHFileOperationW(&op);
    if (op.fAnyOperationsAborted) return 2;
    return rc ? 1 : 0;
}

HICON GetFileTypeIcon(LPCWSTR path)
{
    const CString p(path ? path : u"");
    const int dot = p.ReverseFind(u'.');
    if (dot >= 0) {
        const CString className = ReadClassesRootDefault(p.Mid(dot), 199);
        if (!className.IsEmpty()) {
            const CString iconValue = ReadClassesRootDefault(className + u"\\DefaultIcon", 255);
            const int comma = iconValue.Find(u',');
            if (comma >= 0) {
                const int index = ParseDecimal(iconValue.Mid(comma + 1));
                if (HICON icon = ExtractFileIcon(iconValue.Left(comma), index)) return icon;
            }
            const CString command = ReadClassesRootDefault(className + u"\\shell\\Open\\command", 255);
            CString program;
            if (!command.IsEmpty() && command[0] == u'"') {
                const int close = command.Find(u'"', 1);
                program = close < 0 ? command.Mid(1) : command.Mid(1, close - 1);
            } else {
                const int blank = command.Find(u' ');
                program = blank < 0 ? command : command.Left(blank);
            }
            if (HICON icon = ExtractFileIcon(program, 0)) return icon;
        }
    }
    return LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_ORVANTA));
}
