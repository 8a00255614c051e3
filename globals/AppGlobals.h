// Program-wide values owned by the application object: interface colours and fonts, display
// metrics and the start-up flags that other parts of the program read.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "fx/FxString.h"
#include "fx/Collections.h"

// The 17 interface colours (COLORREF 0x00BBGGRR) of the light or the dark set.
struct ThemeColorSet {
    COLORREF clrControlBack;       // sliders, colour sliders, the program view
    COLORREF clrWindowBack;        // edits, lists, dialog controls
    COLORREF clrDialogBack;        // dialog and page bodies
    COLORREF clrBarBack;           // status bar, toolbars
    COLORREF clrHeaderBack;        // dialog header texts, links, footer bands
    COLORREF clrSeparator;         // separator and group-frame lines
    COLORREF clrDoubleFrameOuter;  // outer line of the double frame
    COLORREF clrDoubleFrameInner;  // inner line of the double frame, bar faces
    COLORREF clrText;              // normal text
    COLORREF clrTitleText;         // strong text, frame captions
    COLORREF clrDisabledText;      // disabled text
    COLORREF clrAccent;            // hot buttons, owner-drawn selections
    COLORREF clrCoolBarBack;       // cool bar, recently-used bar
    COLORREF clrSelection;         // selected-item background
    COLORREF clrLink;              // link text
    COLORREF clrBorder;            // control borders
    COLORREF clrEdgeLight;         // light edges of colour buttons and edits
};
extern ThemeColorSet ThemeColors;
void SetLightThemeColors();
void SetDarkThemeColors();

// Interface fonts, created once at start-up and kept for the run.
extern HFONT g_uiFont01, g_uiFont02, g_uiFont03, g_uiFont04, g_uiFont05, g_uiFont06, g_uiFont07,
    g_uiFont08, g_uiFont09, g_uiFont10, g_uiFont11, g_uiFont12, g_uiFont13, g_uiFont14, g_uiFont15,
    g_uiFont16, g_uiFont17, g_uiFont18;
void CreateInterfaceFonts();
void DeleteInterfaceFonts();

// Display metrics measured once at start-up.
extern int g_dpiX, g_dpiY;
extern double g_dpiScale;
extern int g_screenWidth, g_screenHeight;
extern int g_uiIconSize;
extern int g_mainToolbarImageSize;   // image size of the main window's toolbars: 24, 30, 32 or 48
// Width and height of one button image cell of the document frames' local toolbars.
extern int g_frameBarButtonSize, g_frameBarImageSize;
inline int& g_barImageCellWidth = g_frameBarButtonSize;
inline int& g_barImageCellHeight = g_frameBarImageSize;
// Measures the display (dpi, scale, screen size) and sets the sizes that follow from the scale.
void MeasureDisplayMetrics();
// The sizes that follow from a display scale: g_uiIconSize, g_mainToolbarImageSize,
// g_frameBarButtonSize and g_frameBarImageSize.
void SetScaledSizes(double scale);

extern BOOL g_darkMode;           // dark colour scheme in force
extern BOOL g_progressEnabled;    // status-bar progress may be shown
extern BOOL g_startupDone;
extern BOOL g_arrangePending;     // re-arrange the document windows at the next idle update
// The same flag under the name the bars use: a bar whose height changed (the cool bar wrapping
// its bands) raises it so that the document windows are arranged again.
inline BOOL& g_desktopLayoutChanged = g_arrangePending;
extern BOOL g_thumbnailLoad;      // a preview is being loaded: reduced decoding
// Read options of one thread. A reader that must not disturb a load running at the same time
// (the preview maker, on the UI thread or on worker threads) installs its own options for the
// calling thread: while they are installed the image readers of that thread take reduced
// decoding, status-bar progress and the Photo CD size from them instead of g_thumbnailLoad,
// g_progressEnabled and the setting "PhotoCDSize", and record the size of the image read in
// them instead of the program-wide last-image values.
struct ImageReadOptions {
    BOOL thumbnail = FALSE;   // reduced decoding
    BOOL progress = FALSE;    // status-bar progress
    int photoCDSize = 0;      // 0 smallest .. 3 largest
    int readWidth = 0, readHeight = 0, readDepth = 0;   // the source image as read
};
// Installs the options for the calling thread for the scope's lifetime (scopes nest).
class CThreadReadOptionsScope {
public:
    explicit CThreadReadOptionsScope(ImageReadOptions& options);
    ~CThreadReadOptionsScope();
    CThreadReadOptionsScope(const CThreadReadOptionsScope&) = delete;
    CThreadReadOptionsScope& operator=(const CThreadReadOptionsScope&) = delete;

private:
    ImageReadOptions* m_previous;
};
// The calling thread's options, or null when none are installed.
ImageReadOptions* GetThreadReadOptions();
// What the readers obey on the calling thread.
BOOL ReadThumbnailMode();
BOOL ReadProgressEnabled();
int ReadPhotoCDSize();
extern BOOL g_brushShowsAlpha;    // the colour bar makes its swatch brushes
extern BOOL g_saveAsInProgress;   // a document's Save As is running
// The image and icon documents' save values, each alive for the saves described:
extern BOOL g_exportOptionsShown;  // an export-option dialog was confirmed in this save; the
                                   // writer applies the stored options and reads the file back
extern BOOL g_forceExportOptions;  // the next DoSave with a path shows the export options too
extern int g_lastImageSaveKind;    // file kind of the last chosen image save format (BMP, 3)
extern BOOL g_noIconFound;        // a reader found a file without icons (batch imports report it)

extern HMODULE g_resourceModule;  // loaded language module, null on the built-in English resources
extern int g_uiLanguage;          // language code in force: 1 English, 2 French, 5 German, 18 Hebrew, 28 Arabic...
inline int& g_languageCode = g_uiLanguage;
extern BOOL g_languageDllOutdated;  // the chosen language's module was missing or of another version
extern CString g_languageName;      // display name of that language, for the start-up message

// The folder of the program file, with a trailing backslash (the whole module path when it has
// no backslash).
extern CString g_programFolder;

// The librarian's root folder, with a trailing backslash: the "LibrarianLocation" setting when
// it is an absolute path, else documents + "Quelvar Librarian\".
extern CString g_librarianRoot;
inline CString& g_librarianFolder = g_librarianRoot;

// The recently used paths and addresses, most recent first (the address combo, the
// recently-used bar and the welcome window show them); kept in the settings as "CoolBarList".
extern CStringArray g_recentAddresses;
inline CStringArray& g_recentlyUsedList = g_recentAddresses;

// The file-kind picture lists (16 and 32 pixels), filled at start-up; pictures of registered
// file types are appended to the small one during the run.
extern HIMAGELIST g_imageList16, g_imageList32;

// The transparency pictures built from the checkerboard settings ("TransparencyStyle",
// "TransparentColor1A", "TransparentColor2A"): a 64 x 64 background in the configured style
// that the icon editor tiles under images, and two 8 x 8 patterns that paint the transparent
// colour and the inverse colour (the second from the two colours inverted).
extern HBITMAP g_transparentBackground;
extern HBITMAP g_transparentPattern;
extern HBITMAP g_inversePattern;

// Temporary files that were still in use when their creator finished; the main window's timer
// and the exit routine retry deleting them.
extern CStringArray g_pendingDeletes;

extern HCURSOR g_handCursor;        // cursor 5199, over links and clickable pictures
extern HCURSOR g_colorFieldCursor;  // cursor 1442, colour fields

// A file operation of the program (a copy into the librarian) is running.
extern BOOL g_fileOpInProgress;
inline BOOL& g_bFileOperationBusy = g_fileOpInProgress;
