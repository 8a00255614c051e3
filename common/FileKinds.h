// The file-kind classifier: every decision that depends on what a file is goes through it.
// A kind is a fixed small number derived from the file name (other parts of the program keep
// these numbers in their tables); kinds group into classes. Only a name without any dot is
// looked at on disk: its first four bytes tell whether it is an Apple icon file.
// All functions are stateless and safe to call from any thread.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// File kinds. The numbers are fixed; 1, 5, 6, 20, 21, 37 and 46 are not assigned.
enum : int {
    FILEKIND_NONE = 0,
    FILEKIND_ANI = 2,
    FILEKIND_BMP = 3,
    FILEKIND_CUR = 4,
    FILEKIND_GIF = 7,
    FILEKIND_ICO = 8,
    FILEKIND_IFF = 9,
    FILEKIND_JPEG = 10,
    FILEKIND_LBM = 11,
    FILEKIND_PCD = 12,
    FILEKIND_PCX = 13,
    FILEKIND_PICT = 14,
    FILEKIND_PNG = 15,
    FILEKIND_TGA = 16,
    FILEKIND_TIFF = 17,
    FILEKIND_WMF = 18,
    FILEKIND_PSD = 19,
    FILEKIND_ICL = 22,
    FILEKIND_CUL = 23,
    FILEKIND_HTML = 24,
    FILEKIND_ASP = 25,
    FILEKIND_EXE = 26,
    FILEKIND_DLL = 27,
    FILEKIND_OCX = 28,
    FILEKIND_DRV = 29,
    FILEKIND_CPL = 30,
    FILEKIND_SCR = 31,
    FILEKIND_ICNS = 32,
    FILEKIND_RSRC = 33,
    FILEKIND_ICONTAINER = 34,
    FILEKIND_MACBINARY = 35,
    FILEKIND_JPEG2000 = 36,
    FILEKIND_QOB = 38,
    FILEKIND_CUT = 39,
    FILEKIND_DDS = 40,
    FILEKIND_G3 = 41,
    FILEKIND_HDR = 42,
    FILEKIND_KOALA = 43,
    FILEKIND_MNG = 44,
    FILEKIND_PFM = 45,
    FILEKIND_PNM = 47,
    FILEKIND_RAS = 48,
    FILEKIND_RAW = 49,
    FILEKIND_SGI = 50,
    FILEKIND_WBMP = 51,
    FILEKIND_XBM = 52,
    FILEKIND_XPM = 53,
    FILEKIND_SVG = 54,
    FILEKIND_TRASHED = 100,
    FILEKIND_TRANSFER = 101,
    FILEKIND_MACRO = 102,
    FILEKIND_TOOLBAR_STRIP = 402,
};

// File classes; 1 and 11 are never produced.
enum : int {
    FILECLASS_NONE = 0,
    FILECLASS_ICON = 2,
    FILECLASS_CURSOR = 3,
    FILECLASS_IMAGE = 4,
    FILECLASS_PROGRAM_OTHER = 5,
    FILECLASS_LIBRARY = 6,
    FILECLASS_DLL = 7,
    FILECLASS_PROGRAM = 8,
    FILECLASS_WEB = 9,
    FILECLASS_SCREENSAVER = 10,
    FILECLASS_SVG = 12,
};

// The kind of a full path or bare name; 0 when it is not recognised.
int GetFileKind(LPCWSTR path);
// The class of the path's kind; kindOut (optional) receives the kind. A null path gives 0 and
// leaves kindOut untouched.
int GetFileKindClass(LPCWSTR path, int* kindOut = nullptr);
// The class of a kind number.
int GetClassOfKind(int kind);
// The name of the path's kind from the string table ("<undefined>" for kinds without one).
CString GetFileKindName(LPCWSTR path);
// The default extension of a kind, dot included ("" when the kind has none).
LPCWSTR GetDefaultExtensionOfKind(int kind);
// Makes path end in the default extension of kind; a recognised extension is replaced.
void SetExtensionForKind(CString& path, int kind);
// The path without its extension when its kind is recognised, else the path unchanged.
CString RemoveKnownExtension(LPCWSTR path);
