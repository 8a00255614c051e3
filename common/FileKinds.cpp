/*
 * Classifies files by name and answers what follows from the result: class, display name and
 * default extension. GetFileKind finds a kind number through special names and the kExtensions
 * table, and FindKind turns that number into its row of kKinds, from which the other lookups read.
 * Disk access happens only for a name without a dot, through HasIcnsSignature. The one thing kept
 * between calls is the list of loaded names in GetFileKindName, which a critical section guards. A
 * new kind needs a row in both tables, or its class and name fall back to the undefined ones.
 */
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "resources/common_ids.h"
#include "fx/Resource.h"
#include "fx/Sync.h"
#include <vector>

namespace {

// One extension and the kind it stands for; several entries may share a kind. The text must be
// upper case because EqualsAsciiNoCase raises only the file name's letters, so a lower-case letter
// here would never match.
struct ExtensionEntry {
    const char* ext;  // upper-case ASCII
    int kind;
};

// Searched from the top; each extension appears once, so the order decides nothing.
const ExtensionEntry kExtensions[] = {
    {"ANI", FILEKIND_ANI},
    {"BMP", FILEKIND_BMP}, {"DIB", FILEKIND_BMP}, {"RLE", FILEKIND_BMP},
    {"CUR", FILEKIND_CUR},
    {"GIF", FILEKIND_GIF},
    {"ICO", FILEKIND_ICO},
    {"IFF", FILEKIND_IFF},
    {"JPG", FILEKIND_JPEG}, {"JPE", FILEKIND_JPEG}, {"JPEG", FILEKIND_JPEG},
    {"LBM", FILEKIND_LBM},
    {"PCD", FILEKIND_PCD},
    {"PCX", FILEKIND_PCX},
    {"PICT", FILEKIND_PICT}, {"PIC", FILEKIND_PICT}, {"PCT", FILEKIND_PICT},
    {"PNG", FILEKIND_PNG},
    {"TGA", FILEKIND_TGA},
    {"TIF", FILEKIND_TIFF}, {"TIFF", FILEKIND_TIFF},
    {"WMF", FILEKIND_WMF},
    {"PSD", FILEKIND_PSD},
    {"NIL", FILEKIND_ICL}, {"IL", FILEKIND_ICL}, {"ICL", FILEKIND_ICL},
    {"CUL", FILEKIND_CUL},
    {"HTM", FILEKIND_HTML}, {"HTML", FILEKIND_HTML}, {"HTX", FILEKIND_HTML}, {"ALX", FILEKIND_HTML},
    {"STM", FILEKIND_HTML}, {"SHTML", FILEKIND_HTML}, {"SHTM", FILEKIND_HTML}, {"DHTML", FILEKIND_HTML},
    {"ASP", FILEKIND_ASP},
    {"EXE", FILEKIND_EXE},
    {"DLL", FILEKIND_DLL},
    {"OCX", FILEKIND_OCX},
    {"DRV", FILEKIND_DRV},
    {"CPL", FILEKIND_CPL},
    {"SCR", FILEKIND_SCR},
    {"ICNS", FILEKIND_ICNS},
    {"RSRC", FILEKIND_RSRC}, {"RSC", FILEKIND_RSRC},
    {"ICONTAINER", FILEKIND_ICONTAINER},
    {"BIN", FILEKIND_MACBINARY}, {"MACBINARY", FILEKIND_MACBINARY}, {"MACBIN", FILEKIND_MACBINARY},
    {"JP2", FILEKIND_JPEG2000}, {"J2K", FILEKIND_JPEG2000}, {"J2C", FILEKIND_JPEG2000},
    {"JPC", FILEKIND_JPEG2000}, {"JPX", FILEKIND_JPEG2000},
    {"QOB", FILEKIND_QOB},
    {"CUT", FILEKIND_CUT},
    {"DDS", FILEKIND_DDS},
    {"G3", FILEKIND_G3},
    {"HDR", FILEKIND_HDR},
    {"KOA", FILEKIND_KOALA},
    {"MNG", FILEKIND_MNG},
    {"PFM", FILEKIND_PFM},
    {"PNM", FILEKIND_PNM}, {"PBM", FILEKIND_PNM}, {"PGM", FILEKIND_PNM}, {"PPM", FILEKIND_PNM},
    {"RAS", FILEKIND_RAS},
    {"BAY", FILEKIND_RAW}, {"BMQ", FILEKIND_RAW}, {"CR2", FILEKIND_RAW}, {"CRW", FILEKIND_RAW},
    {"CS1", FILEKIND_RAW}, {"DC2", FILEKIND_RAW}, {"DCR", FILEKIND_RAW}, {"DNG", FILEKIND_RAW},
    {"ERF", FILEKIND_RAW}, {"FFF", FILEKIND_RAW}, {"K25", FILEKIND_RAW}, {"KDC", FILEKIND_RAW},
    {"MDC", FILEKIND_RAW}, {"MOS", FILEKIND_RAW}, {"MRW", FILEKIND_RAW}, {"NEF", FILEKIND_RAW},
    {"ORF", FILEKIND_RAW}, {"PEF", FILEKIND_RAW}, {"PXN", FILEKIND_RAW}, {"RAF", FILEKIND_RAW},
    {"RAW", FILEKIND_RAW}, {"RDC", FILEKIND_RAW}, {"SR2", FILEKIND_RAW}, {"SRF", FILEKIND_RAW},
    {"ARW", FILEKIND_RAW}, {"3FR", FILEKIND_RAW}, {"CINE", FILEKIND_RAW}, {"IA", FILEKIND_RAW},
    {"KC2", FILEKIND_RAW}, {"MEF", FILEKIND_RAW}, {"NRW", FILEKIND_RAW}, {"QTK", FILEKIND_RAW},
    {"RW2", FILEKIND_RAW}, {"STI", FILEKIND_RAW}, {"DRF", FILEKIND_RAW}, {"DSC", FILEKIND_RAW},
    {"PTX", FILEKIND_RAW}, {"CAP", FILEKIND_RAW}, {"IIQ", FILEKIND_RAW}, {"RWZ", FILEKIND_RAW},
    {"SGI", FILEKIND_SGI},
    {"WAP", FILEKIND_WBMP}, {"WBMP", FILEKIND_WBMP}, {"WBM", FILEKIND_WBMP},
    {"XBM", FILEKIND_XBM},
    {"XPM", FILEKIND_XPM},
    {"SVG", FILEKIND_SVG},
    {"DEL", FILEKIND_TRASHED},
    {"ZVP", FILEKIND_TRANSFER},
    {"ZVXML", FILEKIND_MACRO},
    {"TBF", FILEKIND_TOOLBAR_STRIP},
};

// What the program knows of each kind number: class, default extension, name.
struct KindInfo {
    int kind;
    int fileClass;
    const WCHAR* defaultExtension;  // dot included; null: none
    // String-table id of the kind's name. Kinds may share one, as ICNS, RSRC and MACBINARY do.
    UINT nameId;
};

// Rows are found by number, so their order is free. Each default extension given here is also
// listed in kExtensions under the same kind, which lets a name that receives it be classified as
// that kind again; keep the two tables in step.
const KindInfo kKinds[] = {
    {FILEKIND_ANI, FILECLASS_CURSOR, u".ani", IDS_KIND_ANI},
    {FILEKIND_BMP, FILECLASS_IMAGE, u".bmp", IDS_KIND_BMP},
    {FILEKIND_CUR, FILECLASS_CURSOR, u".cur", IDS_KIND_CUR},
    {FILEKIND_GIF, FILECLASS_IMAGE, u".gif", IDS_KIND_GIF},
    {FILEKIND_ICO, FILECLASS_ICON, u".ico", IDS_KIND_ICO},
    {FILEKIND_IFF, FILECLASS_IMAGE, u".iff", IDS_KIND_IFF},
    {FILEKIND_JPEG, FILECLASS_IMAGE, u".jpg", IDS_KIND_JPEG},
    {FILEKIND_LBM, FILECLASS_IMAGE, u".lbm", IDS_KIND_LBM},
    {FILEKIND_PCD, FILECLASS_IMAGE, u".pcd", IDS_KIND_PCD},
    {FILEKIND_PCX, FILECLASS_IMAGE, u".pcx", IDS_KIND_PCX},
    {FILEKIND_PICT, FILECLASS_IMAGE, u".pic", IDS_KIND_PICT},
    {FILEKIND_PNG, FILECLASS_IMAGE, u".png", IDS_KIND_PNG},
    {FILEKIND_TGA, FILECLASS_IMAGE, u".tga", IDS_KIND_TGA},
    {FILEKIND_TIFF, FILECLASS_IMAGE, u".tif", IDS_KIND_TIFF},
    {FILEKIND_WMF, FILECLASS_IMAGE, u".wmf", IDS_KIND_WMF},
    {FILEKIND_PSD, FILECLASS_IMAGE, u".psd", IDS_KIND_PSD},
    {FILEKIND_ICL, FILECLASS_LIBRARY, u".icl", IDS_KIND_ICL},
    {FILEKIND_CUL, FILECLASS_NONE, u".cul", IDS_KIND_CURSOR_LIBRARY},
    {FILEKIND_HTML, FILECLASS_WEB, u".htm", IDS_KIND_HTML},
    {FILEKIND_ASP, FILECLASS_WEB, u".asp", IDS_KIND_ASP},
    {FILEKIND_EXE, FILECLASS_PROGRAM, u".exe", IDS_KIND_EXE},
    {FILEKIND_DLL, FILECLASS_DLL, u".dll", IDS_KIND_DLL},
    {FILEKIND_OCX, FILECLASS_PROGRAM_OTHER, u".ocx", IDS_KIND_OCX},
    {FILEKIND_DRV, FILECLASS_PROGRAM_OTHER, u".drv", IDS_KIND_DRV},
    {FILEKIND_CPL, FILECLASS_PROGRAM_OTHER, u".cpl", IDS_KIND_CPL},
    {FILEKIND_SCR, FILECLASS_SCREENSAVER, u".scr", IDS_KIND_SCR},
    {FILEKIND_ICNS, FILECLASS_ICON, u".icns", IDS_KIND_MAC_ICON},
    {FILEKIND_RSRC, FILECLASS_ICON, u".rsrc", IDS_KIND_MAC_ICON},
    {FILEKIND_ICONTAINER, FILECLASS_LIBRARY, u".icontainer", IDS_KIND_ICONTAINER},
    {FILEKIND_MACBINARY, FILECLASS_ICON, u".bin", IDS_KIND_MAC_ICON},
    {FILEKIND_JPEG2000, FILECLASS_IMAGE, u".jp2", IDS_KIND_JPEG2000},
    {FILEKIND_QOB, FILECLASS_IMAGE, u".qob", IDS_KIND_QOB},
    {FILEKIND_CUT, FILECLASS_IMAGE, u".cut", IDS_KIND_UNDEFINED},
    {FILEKIND_DDS, FILECLASS_IMAGE, u".dds", IDS_KIND_UNDEFINED},
    {FILEKIND_G3, FILECLASS_IMAGE, u".g3", IDS_KIND_UNDEFINED},
    {FILEKIND_HDR, FILECLASS_IMAGE, u".hdr", IDS_KIND_UNDEFINED},
    {FILEKIND_KOALA, FILECLASS_IMAGE, u".koa", IDS_KIND_UNDEFINED},
    {FILEKIND_MNG, FILECLASS_IMAGE, u".mng", IDS_KIND_UNDEFINED},
    {FILEKIND_PFM, FILECLASS_IMAGE, u".pfm", IDS_KIND_UNDEFINED},
    {FILEKIND_PNM, FILECLASS_IMAGE, u".pbm", IDS_KIND_UNDEFINED},
    {FILEKIND_RAS, FILECLASS_IMAGE, u".ras", IDS_KIND_UNDEFINED},
    {FILEKIND_RAW, FILECLASS_IMAGE, u".raw", IDS_KIND_UNDEFINED},
    {FILEKIND_SGI, FILECLASS_IMAGE, u".sgi", IDS_KIND_UNDEFINED},
    {FILEKIND_WBMP, FILECLASS_IMAGE, u".wbm", IDS_KIND_UNDEFINED},
    {FILEKIND_XBM, FILECLASS_IMAGE, u".xbm", IDS_KIND_UNDEFINED},
    {FILEKIND_XPM, FILECLASS_IMAGE, u".xpm", IDS_KIND_UNDEFINED},
    {FILEKIND_SVG, FILECLASS_SVG, nullptr, IDS_KIND_UNDEFINED},
    {FILEKIND_TRASHED, FILECLASS_NONE, nullptr, IDS_KIND_UNDEFINED},
    {FILEKIND_TRANSFER, FILECLASS_NONE, nullptr, IDS_KIND_UNDEFINED},
    {FILEKIND_MACRO, FILECLASS_NONE, nullptr, IDS_KIND_UNDEFINED},
    {FILEKIND_TOOLBAR_STRIP, FILECLASS_ICON, nullptr, IDS_KIND_UNDEFINED},
};

// Returns a pointer into the constant table, so it stays valid and nobody frees it. Null means an
// unlisted number, FILEKIND_NONE included, and callers must test for it.
const KindInfo* FindKind(int kind)
{
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// Works on a-z alone and independently of the locale: "j" (106) becomes "J" (74), while an
// accented letter stays as it is and so equals no table character.
inline WCHAR UpperAscii(WCHAR c) { return (c >= u'a' && c <= u'z') ? WCHAR(c - 32) : c; }

// Whole-text comparison of [text, text+len) with an upper-case ASCII word, ASCII case ignored.
bool EqualsAsciiNoCase(const WCHAR* text, size_t len, const char* word)
{
    size_t i = 0;
    for (; i < len; ++i) {
        // The end of the word is tested first, so a longer text fails without reading past it:
        // "tiff" against "TIF" stops at index 3.
        if (!word[i] || UpperAscii(text[i]) != static_cast<WCHAR>(word[i])) return false;
    }
    // The word must end here too, otherwise "ti" would pass for "TIF".
    return word[i] == 0;
}

// The path as the file system names it: under "\\?\" a last part named like a device ("com1",
// "con", "nul") is the file of that name, not the device.
CString LiteralFilePath(LPCWSTR path)
{
    // The tests run left to right and stop at the first failure, so a short path is never read
    // beyond its terminator. "C:\a\con" becomes "\\?\C:\a\con".
    if (((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) && path[1] == u':' &&
        path[2] == u'\\')
        return CString(u"\\\\?\\") + path;
    // For a network path the two leading backslashes are dropped and "UNC\" takes their place:
    // "\\srv\pics\con" becomes "\\?\UNC\srv\pics\con". Paths already starting with "\\?\" or
    // "\\.\" are left alone.
    if (path[0] == u'\\' && path[1] == u'\\' && path[2] && path[2] != u'?' && path[2] != u'.')
        return CString(u"\\\\?\\UNC\\") + (path + 2);
    // Relative paths and those with forward slashes after the drive get no prefix, since Windows
    // does not resolve them under "\\?\".
    return CString(path);
}

// The first four bytes of the file say "icns" (any ASCII case).
bool HasIcnsSignature(LPCWSTR path)
{
    // Only a plain file long enough to hold the signature is opened and read: a device or a
    // pipe met in a folder holds no file, and a read of it may wait for ever.
    const CString literal = LiteralFilePath(path);
    WIN32_FILE_ATTRIBUTE_DATA info = {};
    if (!GetFileAttributesExW(literal.GetString(), GetFileExInfoStandard, &info)) return false;
    // The low half of the size counts only when the high half is 0; otherwise a file of exactly 4
    // GB, whose low half is 0, would look too short.
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) ||
        (info.nFileSizeHigh == 0 && info.nFileSizeLow < 4))
        return false;
    // Sharing is for reading only, so the open fails while another program holds the file open for
    // writing, and the name then counts as unrecognised.
    HANDLE file = CreateFileW(literal.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // The attributes were read by name before the open; this asks the opened handle itself, ahead
    // of any read that could block.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return false;
    }
    BYTE head[4] = {0, 0, 0, 0};
    DWORD got = 0;
    // A failed read is counted as 0 bytes, so the single length test below covers both failure and
    // a short read.
    if (!ReadFile(file, head, sizeof head, &got, nullptr)) got = 0;
    CloseHandle(file);
    if (got < 4) return false;
    // Each byte is widened to one character so that the extension comparison can be reused.
    WCHAR text[4] = {head[0], head[1], head[2], head[3]};
    return EqualsAsciiNoCase(text, 4, "ICNS");
}

}  // namespace

// The tests run from special names to the extension, and the order matters: "._photo.jpg" is
// FILEKIND_RSRC, not JPEG, because its prefix is tested first.
int GetFileKind(LPCWSTR path)
{
    if (!path || !*path) return FILEKIND_NONE;
    const WCHAR* name = path;
    // The name starts after the last backslash. A path ending in one has an empty name and gives
    // FILEKIND_NONE.
    for (const WCHAR* p = path; *p; ++p)
        if (*p == u'\\') name = p + 1;
    const size_t nameLen = lstrlenW(name);
    if (!nameLen) return FILEKIND_NONE;

    // AppleDouble companions ("._name") carry the resource fork of a Mac file.
    if (nameLen >= 2 && name[0] == u'.' && name[1] == u'_') return FILEKIND_RSRC;

    const WCHAR* dot = nullptr;
    // Searching backwards finds the last dot, so "a.jpg.png" is a PNG. The index is tested before
    // it is decremented, which lets the unsigned count stop at 0.
    for (size_t i = nameLen; i-- > 0;) {
        if (name[i] == u'.') {
            dot = name + i;
            break;
        }
    }
    // This name has no dot, so it must be tested before the signature check, which would otherwise
    // decide from the file's contents.
    if (EqualsAsciiNoCase(name, nameLen, "ICON_")) return FILEKIND_RSRC;

    if (!dot) return HasIcnsSignature(path) ? FILEKIND_ICNS : FILEKIND_NONE;

    const WCHAR* ext = dot + 1;
    // For "photo.jpg" this is 9 - 6 = 3. A name ending in a dot gives 0 and has no kind.
    const size_t extLen = nameLen - (ext - name);
    if (!extLen) return FILEKIND_NONE;
    for (const ExtensionEntry& e : kExtensions)
        if (EqualsAsciiNoCase(ext, extLen, e.ext)) return e.kind;
    return FILEKIND_NONE;
}

int GetClassOfKind(int kind)
{
    const KindInfo* info = FindKind(kind);
    return info ? info->fileClass : FILECLASS_NONE;
}

// An empty path, unlike a null one, does write FILEKIND_NONE to kindOut.
int GetFileKindClass(LPCWSTR path, int* kindOut)
{
    if (!path) return FILECLASS_NONE;
    const int kind = GetFileKind(path);
    if (kindOut) *kindOut = kind;
    return GetClassOfKind(kind);
}

CString GetFileKindName(LPCWSTR path)
{
    // Every listed file asks for its kind's name: each name is loaded once per resource
    // module (the lists of many files spent more on loading the same few strings than on the
    // rest of an item).
    struct LoadedName {
        UINT id;
        // Part of the key because the same id can name a different string in another resource
        // module.
        HINSTANCE module;
        CString text;
    };
    static CCriticalSection lock;
    static std::vector<LoadedName> names;
    // Done before the lock is taken, so a possible disk read does not hold up other threads.
    const KindInfo* info = FindKind(GetFileKind(path));
    const UINT id = info ? info->nameId : IDS_KIND_UNDEFINED;
    const HINSTANCE module = AfxGetResourceHandle();
    // Held from the search to the insertion, so two threads cannot add the same name twice; the
    // destructor releases it on both returns.
    CSingleLock guard(&lock, TRUE);
    for (const LoadedName& loaded : names)
        if (loaded.id == id && loaded.module == module) return loaded.text;
    CString name;
    name.LoadString(id);
    names.push_back(LoadedName{id, module, name});
    return name;
}

// The result is a constant string, never null, that the caller must not free.
LPCWSTR GetDefaultExtensionOfKind(int kind)
{
    const KindInfo* info = FindKind(kind);
    return (info && info->defaultExtension) ? info->defaultExtension : u"";
}

void SetExtensionForKind(CString& path, int kind)
{
    // An unrecognised ending counts as part of the name: "notes.v2" set to PNG becomes
    // "notes.v2.png".
    if (GetFileKind(path) != FILEKIND_NONE) path = StripExtension(path);
    // An empty path stays empty instead of becoming a bare extension.
    if (path.IsEmpty()) return;
    path += GetDefaultExtensionOfKind(kind);
}

CString RemoveKnownExtension(LPCWSTR path)
{
    // A null path has kind FILEKIND_NONE, so it never reaches this call and yields an empty string
    // below.
    if (GetFileKind(path) != FILEKIND_NONE) return RemoveExtension(path);
    return CString(path ? path : u"");
}
