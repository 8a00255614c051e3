// The program-wide settings: read once at start-up, written back once at exit, read and changed
// in memory by every part of the program. Each member is one key of the profile; its name is
// the key's name with a lower-case first letter. Keys, sections, defaults and load rules are
// one table of data (AppSettings.cpp); a default-constructed AppSettingsValues holds the
// table's defaults.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include "fx/Collections.h"

class CWinApp;

// A numbered list of the settings (strings, most recent or first entry first). Copyable, so
// that a whole AppSettingsValues can be copied or reset.
class CSettingsList : public CStringArray {
public:
    CSettingsList() = default;
    CSettingsList(const CSettingsList& other) : CStringArray() { CopyFrom(other); }
    CSettingsList& operator=(const CSettingsList& other)
    {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    void CopyFrom(const CStringArray& other)
    {
        RemoveAll();
        for (INT_PTR i = 0; i < other.GetSize(); ++i) Add(other[i]);
    }
};

struct AppSettingsValues {
    AppSettingsValues();  // the table's defaults

    // ---- section "prefs"
    int appLanguage;              // read by start-up itself, saved with the others
    int darkModeOption;           // read by start-up itself: 0 follow Windows, 1 light, 2 dark
    int coolBarText;
    int showCoolBarRecents;
    int showCoolBarShortcuts;
    int showCoolBarToolbar;
    int coolBarRawCount;
    int coolBarBandCX;
    int excludeTempFilesRemovable;
    int excludeTempFilesNetwork;
    int useTempFiles;
    int tempSpace;                // preview cache limit in units of 10 MiB, 1 to 21
    int multiMonitorFullScreen;
    int jpegQuality;
    int photoCDSize;              // 0 mini .. 3 maxi
    int librarianAskDeletion;
    int librarianConfirmSave;
    int librarianItemInformation;
    int defaultImageSize;
    int defaultWmfCX;
    int defaultWmfCY;
    int saveBmp32V4Header;
    int newFileBrowserAtStartup;
    int newIcoDocAtStartup;
    int showSplashScreen;
    int showWarnComponents;
    int displayOnlineUpdateNotification;
    int showExplorerToolBar;
    int showImageToolBar;
    int showBrowserToolBar;
    int showSearchToolBar;
    int maximizeOnOpen;
    int iconOverlayType;
    int confirmIclSave;
    int showIclToolBar;
    int showExeToolBar;
    int showIcoToolBar;
    int showIcoFormatBar;
    int showIcoLayerBar;
    int posIcoFormatBar;
    int posIcoLayerBar;
    int chooseInitialIconSystem;
    int posDibLayersBar;
    int askOpenImageStrip;
    int chooseInitialWinIconFormat;
    int chooseInitialMacIconFormat;
    int transparencyStyle;        // checkerboard style of transparent pixels, 0 solid .. 4
    int transparencyColorSheme;
    COLORREF transparentColor1A;  // first checkerboard colour (dark pair 0x232323)
    COLORREF transparentColor2A;  // second checkerboard colour (dark pair 0x414141)
    int gridStyle;                // 0 plain pattern, else one-pixel checkerboard
    COLORREF gridColorA;          // pixel-grid colour (dark pair 0x505050)
    int gridStrongerLine;
    int gridStrongerPixelCount;
    int showImportImageInfo;
    int showNewFromImageInfo;
    int showCaptureIconInfo;
    int showTransferOptions;
    int showPaletteOptions;
    int showPasteOptions;
    int showWarnExeType;
    int showWarnTypes;            // association warning at start-up
    int typesAutoCorrect;         // repair associations without asking
    int typesTypeICO;
    int typesTypeICL;
    int typesTypeICN;
    int winExplorerCompatibleOrder;  // icon images in Explorer's order
    int autoEnableVistaCompression;
    int showStartupWindow;        // default 1 on a screen of at least 1000 x 700, else 0
    int defaultImageEditionWindowType;
    int imageEditionWindowType;
    int defaultSaveBitmapPPI;     // dpi written into images without one
    CString helpPageAddress;      // the online help page (none by default)
    // The maker's web pages that the welcome window and the about box link to; a link opens its
    // page only when the address is an "https://" address (none by default).
    CString webSiteAddress;       // the maker's site ("/objects" is its icon-pack page)
    CString companionProductAddress;
    CString tutorialsAddress;
    CString faqAddress;
    CString twitterAddress;
    CString facebookAddress;
    CString instagramAddress;
    CString updateServer;         // the update server, "host[:port]" over HTTPS (none by default)

    // ---- section "specs"
    int librarianUpgradeDone;     // written as 1 at load when 0; never saved
    int itemListViewStyle;
    int renameAddZeros;
    int openDlgShowPreview;
    int defaultAnimationSpeed;    // at most 12
    int reorganiseAuto;
    CString emailFrom, emailTo, emailSubject, emailMessage;
    CString webSearchString;
    int webSearchEngine;
    // searches: the hosts of the four image-search sites of the Internet search, reached over
    // HTTPS (an empty host opens nothing)
    CString webSearchHost0, webSearchHost1, webSearchHost2, webSearchHost3;
    CString computerSearchString;
    CString computerLookIn;
    int computerSearchTypes;
    int printHeaderFooter;
    CString headerString;         // "@" reads as the default header text
    CString footerString;         // "@" reads as the default footer text
    int rebuildNewLibrarianFolders;
    int defaultRepeatAnim;
    int defaultAnimationSize;
    int explorerAutoPreview;
    int explorerAutoFullScreen;
    int explorerShowGrid;
    int explorerAddDir;
    int explorerThumbnailSize;
    int explorerSeparatorPos;
    int explorerShowToolTips;
    int explorerSortBy;
    int explorerSortOrder;
    int explorerShowImageFiles;
    int explorerShowProgramFiles;
    int explorerRemoveNoIconFiles;
    int librarianSortBy;
    int librarianSortOrder;
    int librarianVisible;
    int librarianAutoPreview;
    int librarianThumbnailSize;
    int librarianAutoFullScreen;
    int librarianShowGrid;
    int librarianAddDir;
    int librarianShowToolTips;
    int librarianSeparatorH;      // at least 50
    int librarianSeparatorV;      // at least 50
    int fullScreenAnimation;
    int indexOfTheTip;
    int showOpenDlgPreview;
    int compressVista256x256NewIcon;
    int ditheringWhileCopyNewformatIcon;        // dither pasted pictures
    int applyDitheringToCreateIconFromImage;
    int applyFilterToCreateIconFromImage;
    int applyFilterToCreateIconFromImageValue;  // 10 = none
    int useTransparentColorToCreateIconFromImage;  // mode
    COLORREF useTransparentColorToCreateIconFromImageValue;
    int winToMacFormat;
    int winToMacFilter;
    int winToMacSelectedFormat[18];
    int macToWinFilter;
    int macToWinSelectedFormat[18];
    int createFormatFromImage[25];
    int createFormatFromImageMac[19];
    int defaultZoomAuto;
    int transparentCopy;          // dropped selections skip the key colour
    int smooth32BppDraw;
    CString newProjAuteur, newProjCopyright, newProjDescription, newProjTitre;
    int newIconType;
    int newIconSize;
    int newIconColors;
    int newIconHeight;
    int newIconWidth;
    int newIconProportion;
    int newPicPreset;
    int newPicHeight;
    int newPicWidth;
    int newPicBpp;
    int newPicCustomHeight;
    int newPicCustomWidth;
    COLORREF newPicBackgroundColor;
    COLORREF newPicBackgroundColor24bpp;
    COLORREF newPicBackgroundColor4bpp;
    int newFilmstripBpp;
    int newFilmstripHeight;
    int newFilmstripWidth;
    int newFilmstripCustomHeight;
    int newFilmstripCustomWidth;
    int newFilmstripNbImages;
    COLORREF newFilmstripBackgroundColor;
    COLORREF newFilmstripBackgroundColor24bpp;
    COLORREF newFilmstripBackgroundColor4bpp;
    int newMacIconSize;
    int newMacIconColors;
    int libBarSizeV;
    int libBarSizeH;
    int libBarFloatSizeV;
    int libBarFloatSizeH;
    int windowOrganizationType;
    int exeDisplaySize;
    int exeShowInfo;
    int exeDisplayColor;
    // program files: ask before a program file is overwritten in place
    int warnOverwriteProgram;
    int iclDisplaySize;
    int iclShowInfo;
    int iclDisplayColor;
    int librarianDisplaySize;
    int librarianShowInfo;
    int librarianDisplayColor;
    CString addTextFont;
    CString addTextString;
    int addTextBold;
    int addTextItalic;
    int addTextSize;
    int filterPreview;          // the Preview box of the adjustment dialogs
    int gaussianBlurRadius;     // the Gaussian blur's last radius (Last Filter repeats it)
    int showGrid;
    CString exeFileName, exeTitle, exeCopyright;
    int emptyTrashDirIconIndex;
    CString emptyTrashDirIconFileName;   // empty reads as the program's "qvlibico.dll", picture 1
    int fullTrashDirIconIndex;
    CString fullTrashDirIconFileName;    // empty reads as the program's "qvlibico.dll", picture 2
    CString lastFolderIconFile;
    int lastFolderIconIndex;
    CString lastDriveIconFile;
    int lastDriveIconIndex;

    // ---- section "folders"
    CString actualDir;            // cleared in the profile as soon as read: kept by a clean exit only
    CString actualPath;
    CString librarianLastPath;
    CString currentOpenDirectory;    // empty reads as the librarian root + "Icons"
    CString currentImportDirectory;  // empty reads as "C:\"
    CString currentExportDirectory;  // empty reads as "C:\"

    // ---- section "colors"
    COLORREF custColor[16];       // the colour dialog's custom colours
    COLORREF palColor[48];        // the 48 basic colours
    COLORREF previewColor;        // 1:1 preview background (dark pair 0x2A2A2A)
    COLORREF fullScreenColor;
    COLORREF backgroundColor;     // document-window background (dark pair 0x343434)
    // bitmap view: the depth conversions' colours and the Load Palette folder
    COLORREF convertTo32BppTransparent;   // the colour made transparent when converting to 32 bits
    int convertTo32BppUseTransparentColor;
    COLORREF convertFrom32BppBackground;  // background of conversions from 32 bits
    CString currentOpenColorTablesDirectory;  // "folders"; empty reads as the data folder + "Color Tables\"

    // ---- numbered lists (sections of their own, values "1", "2", ...)
    CSettingsList selectFilterList;    // always starts with "*.*"
    CSettingsList unselectFilterList;  // always starts with "*.*"
    CSettingsList favoriteList;

    // ---- values of the maker's programs (HKEY_CURRENT_USER\<g_makerRegistryKey>\<section>)
    int useProxyAuthentication;   // "Internet Access", stored as decimal text
    CString proxyAuthenticationLogin;
    CString proxyAuthenticationPassword;  // stored protected for the user, never as plain text
    CString librarianLocation;    // "folders"; empty reads as documents + "Quelvar Librarian"
    CString previewTempDir;       // "folders"; the preview cache folder

    // ---- icon editor: colour-depth optimizers, icon snapshots, image backgrounds
    COLORREF image32ToIndexOptionMatteColor;        // "specs"; half-transparent pixels blend onto it
    COLORREF image32ToIndexOptionBackgroundColor;   // "specs"; the colour of transparent pixels
    int image32ToIndexOptionThreshold;              // 0..40: alpha below it counts as transparent
    int image32ToIndexOptionKeepTransparencyEditor; // the background colour stays transparent
    int image32ToIndexOptionSameAsMatte;
    int image32ToIndexOptionColors;                 // entry of "Auto;8;16;32;64;128;256;"
    int image32ToIndexOptionPalette;                // entry of "Adaptive;Web Safe;Windows;Mac OS;"
    int image32ToIndexOptionDither;                 // entry of "None;Diffusion;"
    int iconSnapshotOrder;                          // 0 decreasing, 1 increasing size
    int iconSnapshotFormat32bpp;
    int iconSnapshotFormat24bpp;
    int iconSnapshotFormat8bpp;
    int iconSnapshotFormat4bpp;
    int iconSnapshotTextTitle;
    int iconSnapshotTextFormats;
    int iconSnapshotBackground;                     // 0..5 (see IconSnapshotBackground)
    CString iconSnapshotBackgroundFilename;
    int iconSnapshotBackgroundMode;                 // 0 tiled, 1 stretched, 2 centred
    int iconSnapshotTextCustomColor;
    COLORREF iconSnapshotTextColor;                 // "colors"
    CString iconSnapshotBackgroundImageDefDir;      // the background picture's browse folder
    CString saveImageTransparentColor;              // "colors"; decimal text, empty: none yet
    // ---- icon editor: the bitmap export's options and the image-object command's last answers
    int saveIcoToBmpMode;               // "specs": 0 keep the transparency, 1 remove it
    CString saveIcoToBmpTransparent;    // "colors": decimal 0x00BBGGRR text; empty reads as white
    int addToLibAsObjectFormat;         // "specs": 0 PNG, 1 JPEG 2000, other BMP
    CString addToLibAsObjectName;       // "specs"
    // ---- icon snapshot sheets of the browser, the library views and the Librarian ("specs")
    int iconsSnapshotOptions;                 // 0 quick sheet, 1 detailed sheet
    int iconSnapshotTextMainTitle;            // the detailed sheet's main title
    int iconsQuickSnapshotWidth;              // sheet width in pixels
    int iconsQuickSnapshotIconSize;           // 0..15 into 512 ... 16
    int iconsQuickSnapshotTextMainTitle;
    int iconsQuickSnapshotTextTitle;          // names under the icons
    int iconsQuickSnapshotBackground;         // 0..3 tiles, 4 custom image
    int iconsQuickSnapshotBackgroundMode;     // 0 tiled, 1 stretched, 2 centred
    int iconsQuickSnapshotTextCustomColor;
    COLORREF iconsQuickSnapshotTextColor;     // "colors"
    // ---- printing and icon exports
    int exportIconMacFormat;            // "specs": several-icons Mac export, 0 ICNS, 1 RSC, 2 BIN
};
extern AppSettingsValues AppSettings;

// One name each: the preview bar's background is the "PreviewColor" setting; the preview cache
// folder is the "PreviewTempDir" setting.
inline COLORREF& g_previewBackColor = AppSettings.previewColor;
inline CString& g_previewCacheFolder = AppSettings.previewTempDir;

extern BOOL g_settingsLoaded;     // the settings were loaded: only then does the exit save them

// ---------------------------------------------------------------------------------------------
// The table.

enum class SettingKind : BYTE {
    Int,         // REG_DWORD
    Text,        // REG_SZ
    Color,       // REG_SZ, the COLORREF as signed decimal text
    IntArray,    // `count` REG_DWORD values named by the key format ("%02d" from 1)
    ColorArray,  // `count` colour texts named by the key format
    List,        // a section of its own, REG_SZ values "1".."50"
    FilterList,  // as List; always starts with "*.*", stored "*.*" entries are skipped
    MakerInt,    // maker-wide, the integer as decimal text
    MakerText,   // maker-wide REG_SZ, read whole
    MakerSecret, // maker-wide, protected for the user: read and written by the shell
};

enum : UINT {
    SETTING_STARTUP = 1,         // read by start-up before the settings; saved with them
    SETTING_NOT_SAVED = 2,
    SETTING_CLEAR_AFTER_READ = 4,  // written back empty at once after reading
    SETTING_SCREEN_DEFAULT = 8,  // default 1 on a screen of at least 1000 x 700, else 0
    SETTING_GLOBAL = 16,         // the value lives outside AppSettingsValues (see member)
    // snapshot sheets: an integer outside its range reads as its default instead of the nearest end
    SETTING_DEFAULT_OUTSIDE = 32,
};

struct SettingDef {
    LPCWSTR section;
    LPCWSTR key;                  // a format with "%02d" or "%d" for arrays and lists
    SettingKind kind;
    UINT flags;
    void* (*member)(AppSettingsValues&);  // where the value lives
    int count;                    // elements of an array, 1 otherwise
    int intDefault;               // integer or colour default (each element of an array)
    LPCWSTR textDefault;          // string default
    const DWORD* arrayDefaults;   // per-element defaults of an array, or null
    COLORREF darkPair;            // CLR_INVALID when the colour has none
    int minValue, maxValue;       // integers are clamped into this range
    UINT atTextId;                // a stored "@" reads as this string-table text (0: none)
};

const SettingDef* GetSettingsTable(size_t* count);
// The entry of a section and key (the key format for arrays and lists), or null.
const SettingDef* FindSetting(LPCWSTR section, LPCWSTR key);

// Every value of the table at its default (screen-dependent defaults from g_screenWidth and
// g_screenHeight). Values marked SETTING_GLOBAL are left alone.
void ResetSettingsToDefaults(AppSettingsValues& values);

// Reads every value of the table except the MakerSecret and SETTING_STARTUP ones from the
// application's profile and the maker-wide key, applying the defaults, ranges, dark pairs (in
// dark mode a stored light default reads as its dark pair, outside dark mode the reverse) and
// "@" texts; values marked SETTING_CLEAR_AFTER_READ are written back empty at once.
void LoadSettingsTable(CWinApp& app, AppSettingsValues& values, BOOL darkMode);
// Writes every value of the table except the MakerSecret and SETTING_NOT_SAVED ones; each list
// writes values "1" to "50", empty past its end.
void SaveSettingsTable(CWinApp& app, AppSettingsValues& values);

// A setting's number: a signed decimal number up to the first character that is not a digit,
// 0 when there is none.
long long ParseSettingNumber(LPCWSTR text);

// The maker-wide values: HKEY_CURRENT_USER\<g_makerRegistryKey>\<section>. Strings are read
// whole, whatever their length; empty when missing or not a string.
extern CString g_makerRegistryKey;   // "SOFTWARE\Quelvar"
CString ReadMakerSetting(LPCWSTR section, LPCWSTR name);
// Writes the value as REG_SZ, creating the key when needed; FALSE on failure.
BOOL WriteMakerSetting(LPCWSTR section, LPCWSTR name, LPCWSTR text);
