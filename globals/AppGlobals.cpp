/*
 * Holds state shared by the whole program and the code that derives it: theme colours, display
 * scale, control sizes, interface fonts and the options for reading images. MeasureDisplayMetrics
 * reads the screen and picks the sizes; it has to run before CreateInterfaceFonts, which scales
 * its heights by g_dpiY. The image-reading options exist twice: a thread can install its own set
 * for a time, and the Read functions prefer that set to the shared values.
 */
#include "globals/AppGlobals.h"
#include "fx/Collections.h"
#include "globals/AppSettings.h"

// The starting values are the light theme. The lists are matched to the fields by position, so a
// new field needs its value at the same place here and in both functions below.
ThemeColorSet ThemeColors = {
    0xF3F3F3, 0xFFFFFF, 0xF8F8F8, 0xF8F8F8, 0xF0F0F0, 0xD2D2D2, 0x646464, 0xF8F7F6, 0x282828,
    0x0A0A0A, 0xA0A0A0, 0xD4780A, 0xF3F3F3, 0xF5DCC8, 0xB56E28, 0x969696, 0xBEBEBE,
};

void SetLightThemeColors()
{
    ThemeColors = ThemeColorSet{
        0xF3F3F3, 0xFFFFFF, 0xF8F8F8, 0xF8F8F8, 0xF0F0F0, 0xD2D2D2, 0x646464, 0xF8F7F6, 0x282828,
        0x0A0A0A, 0xA0A0A0, 0xD4780A, 0xF3F3F3, 0xF5DCC8, 0xB56E28, 0x969696, 0xBEBEBE,
    };
}

// Changes the colours only: g_darkMode stays as it was and nothing is repainted.
void SetDarkThemeColors()
{
    ThemeColors = ThemeColorSet{
        0x242424, 0x1E1E1E, 0x2C2C2C, 0x2C2C2C, 0x262626, 0x0A0A0A, 0x695E50, 0x3C3C3C, 0xE6E6E6,
        0xFFFFFF, 0x505050, 0xD47814, 0x343434, 0x5A5A5A, 0xDCA578, 0x646464, 0x505050,
    };
}

HFONT g_uiFont01, g_uiFont02, g_uiFont03, g_uiFont04, g_uiFont05, g_uiFont06, g_uiFont07, g_uiFont08,
    g_uiFont09, g_uiFont10, g_uiFont11, g_uiFont12, g_uiFont13, g_uiFont14, g_uiFont15, g_uiFont16,
    g_uiFont17, g_uiFont18;

// These values, for 96 dpi, hold until the display has been measured, and remain if no screen DC
// can be had.
int g_dpiX = 96, g_dpiY = 96;
double g_dpiScale = 1.0;
int g_screenWidth = 1024, g_screenHeight = 768;
int g_uiIconSize = 16;
int g_mainToolbarImageSize = 24;
int g_frameBarButtonSize = 19, g_frameBarImageSize = 18;

BOOL g_darkMode = FALSE;
BOOL g_progressEnabled = TRUE;
BOOL g_startupDone = FALSE;
BOOL g_arrangePending = FALSE;
BOOL g_thumbnailLoad = FALSE;
BOOL g_brushShowsAlpha = FALSE;
BOOL g_saveAsInProgress = FALSE;
BOOL g_exportOptionsShown = FALSE;
BOOL g_forceExportOptions = FALSE;
BOOL g_fileOpInProgress = FALSE;
int g_lastImageSaveKind = 3;
BOOL g_noIconFound = FALSE;

namespace {
// One slot for the whole process, allocated at the first use; threads start without options.
DWORD ReadOptionsSlot()
{
    // A local static is initialized once even if several threads arrive together. A failed
    // allocation is kept too, and the callers check for it.
    static const DWORD slot = TlsAlloc();
    return slot;
}
}  // namespace

// Null means that the thread has no options of its own, or that there is no slot.
ImageReadOptions* GetThreadReadOptions()
{
    const DWORD slot = ReadOptionsSlot();
    return slot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<ImageReadOptions*>(TlsGetValue(slot));
}

// The old pointer is saved before the new one is set, so scopes can nest. Only the address is
// stored, so the options must outlive the scope.
CThreadReadOptionsScope::CThreadReadOptionsScope(ImageReadOptions& options) : m_previous(GetThreadReadOptions())
{
    const DWORD slot = ReadOptionsSlot();
    if (slot != TLS_OUT_OF_INDEXES) TlsSetValue(slot, &options);
}

// Must run on the thread that made the scope, and inner scopes must end first, or the wrong
// options are put back.
CThreadReadOptionsScope::~CThreadReadOptionsScope()
{
    const DWORD slot = ReadOptionsSlot();
    if (slot != TLS_OUT_OF_INDEXES) TlsSetValue(slot, m_previous);
}

BOOL ReadThumbnailMode()
{
    const ImageReadOptions* o = GetThreadReadOptions();
    // The thread's options win even when their value is FALSE; the shared flag counts only when
    // there are none.
    return o ? o->thumbnail : g_thumbnailLoad;
}

BOOL ReadProgressEnabled()
{
    const ImageReadOptions* o = GetThreadReadOptions();
    return o ? o->progress : g_progressEnabled;
}

int ReadPhotoCDSize()
{
    const ImageReadOptions* o = GetThreadReadOptions();
    return o ? o->photoCDSize : AppSettings.photoCDSize;
}

HMODULE g_resourceModule = nullptr;
int g_uiLanguage = 1;
BOOL g_languageDllOutdated = FALSE;
CString g_languageName;
CString g_programFolder;
CString g_librarianRoot;
CStringArray g_recentAddresses;
HIMAGELIST g_imageList16 = nullptr, g_imageList32 = nullptr;
HBITMAP g_transparentBackground = nullptr;
HBITMAP g_transparentPattern = nullptr;
HBITMAP g_inversePattern = nullptr;

CStringArray g_pendingDeletes;

HCURSOR g_handCursor = nullptr;
HCURSOR g_colorFieldCursor = nullptr;

namespace {

bool FontFileExists(const WCHAR* file)
{
    WCHAR dir[MAX_PATH];
    UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
    // The margin of 40 leaves room for the folder (7 characters), the longest name used here (20)
    // and the terminator. If the buffer was too small, n is the size needed and is refused here as
    // well.
    if (!n || n > MAX_PATH - 40) return false;
    lstrcatW(dir, u"\\Fonts\\");
    lstrcatW(dir, file);
    return GetFileAttributesW(dir) != INVALID_FILE_ATTRIBUTES;
}

HFONT MakeFont(int height, bool scaled, int weight, const WCHAR* face, bool antialiased)
{
    // A negative height sets the character height without internal leading. MulDiv rounds: -12 at
    // 144 dpi gives -18, and -11 at 120 dpi gives -14.
    int h = scaled ? MulDiv(height, g_dpiY, 96) : height;
    return CreateFontW(h, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, antialiased ? ANTIALIASED_QUALITY : DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

}  // namespace

void CreateInterfaceFonts()
{
    // The first font stands for the whole set, so after a change of dpi DeleteInterfaceFonts must
    // come first or the old sizes stay.
    if (g_uiFont01) return;
    const bool openSans = FontFileExists(u"OpenSans-Regular.ttf");
    const bool segoe = FontFileExists(u"Segoeui.ttf");
    // The files are looked up because CreateFontW doesn't fail on a missing face but silently
    // substitutes another.
    const WCHAR* titleFace = openSans ? u"Open Sans" : segoe ? u"Segoe UI" : u"Tahoma";
    const WCHAR* headFace = openSans ? u"Open Sans Semibold" : segoe ? u"Segoe UI" : u"Arial";
    const WCHAR* uiTahoma = segoe ? u"Segoe UI" : u"Tahoma";
    const WCHAR* uiArial = segoe ? u"Segoe UI" : u"Arial";
    g_uiFont01 = MakeFont(-21, true, 400, titleFace, true);
    g_uiFont02 = MakeFont(-25, true, 400, titleFace, true);
    g_uiFont03 = MakeFont(-17, true, 500, headFace, true);
    g_uiFont04 = MakeFont(-15, true, 500, headFace, true);
    g_uiFont05 = MakeFont(-12, true, 700, u"Tahoma", false);
    g_uiFont06 = MakeFont(-11, true, 700, u"Tahoma", false);
    g_uiFont07 = MakeFont(-18, true, 700, u"Arial", false);
    g_uiFont08 = MakeFont(-16, true, 700, u"Arial", false);
    g_uiFont09 = MakeFont(-12, true, 400, uiTahoma, false);
    g_uiFont10 = MakeFont(-12, true, 700, uiArial, false);
    g_uiFont11 = MakeFont(-13, true, 700, u"Tahoma", false);
    g_uiFont12 = MakeFont(-11, false, 400, u"Tahoma", false);
    // This font and the next are not scaled: they stay 11 pixels high at any dpi.
    g_uiFont13 = MakeFont(-11, false, 700, u"Tahoma", false);
    g_uiFont14 = MakeFont(-18, true, 500, uiTahoma, false);
    g_uiFont15 = MakeFont(-11, true, 400, uiTahoma, false);
    g_uiFont16 = MakeFont(-11, true, 400, u"Arial", false);
    g_uiFont17 = MakeFont(-12, true, 400, uiTahoma, false);
    g_uiFont18 = MakeFont(-12, true, 700, uiTahoma, false);
}

void DeleteInterfaceFonts()
{
    HFONT* fonts[] = {&g_uiFont01, &g_uiFont02, &g_uiFont03, &g_uiFont04, &g_uiFont05, &g_uiFont06,
                      &g_uiFont07, &g_uiFont08, &g_uiFont09, &g_uiFont10, &g_uiFont11, &g_uiFont12,
                      &g_uiFont13, &g_uiFont14, &g_uiFont15, &g_uiFont16, &g_uiFont17, &g_uiFont18};
    for (HFONT* f : fonts) {
        // Setting the handle to null allows a second call and lets CreateInterfaceFonts build the
        // set again.
        if (*f) DeleteObject(*f);
        *f = nullptr;
    }
}

void MeasureDisplayMetrics()
{
    HDC dc = GetDC(nullptr);
    if (dc) {
        g_dpiX = GetDeviceCaps(dc, LOGPIXELSX);
        g_dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        g_screenWidth = GetDeviceCaps(dc, HORZRES);
        g_screenHeight = GetDeviceCaps(dc, VERTRES);
        ReleaseDC(nullptr, dc);
    }
    if (g_dpiY <= 0) g_dpiY = 96;
    if (g_dpiX <= 0) g_dpiX = 96;
    // The scale follows the vertical dpi alone: 144 gives 1.5. The checks above keep it greater
    // than zero.
    g_dpiScale = g_dpiY / 96.0;
    SetScaledSizes(g_dpiScale);
}

void SetScaledSizes(double s)
{
    if (s <= 1.0) {
        g_uiIconSize = 16;
    } else {
        int n = static_cast<int>(s * 16);
        // Rounds down to an available icon size, so icons are never larger than the scale asks
        // for: 1.75 gives 28 and so 24, while 2.0 gives 32. Above that the size stays at 32.
        g_uiIconSize = n < 20 ? 16 : n < 24 ? 20 : n < 32 ? 24 : 32;
    }
    // A scale exactly on a limit takes the larger size: 1.25 gives 30, 1.5 gives 32 and 2.0 gives
    // 48.
    g_mainToolbarImageSize = s < 1.25 ? 24 : s < 1.5 ? 30 : s < 2.0 ? 32 : 48;
    if (s < 1.25) {
        g_frameBarButtonSize = 19, g_frameBarImageSize = 18;
    } else if (s < 1.5) {
        g_frameBarButtonSize = 24, g_frameBarImageSize = 23;
    } else if (s < 2.0) {
        g_frameBarButtonSize = 28, g_frameBarImageSize = 27;
    } else {
        g_frameBarButtonSize = 38, g_frameBarImageSize = 36;
    }
}
