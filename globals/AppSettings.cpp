/*
 * Keeps the settings in one table, kSettings, whose rows tie a stored section and key to a field
 * of AppSettingsValues, with its kind, default, limits and flags. Resetting, loading and saving
 * are three walks over that table: each asks a row for the address of its field, then switches on
 * the row's kind to decide how to treat that address. Ordinary rows go through the application's
 * profile functions, maker-wide rows through text values below g_makerRegistryKey in the current
 * user's registry. AppSettings takes its defaults while it is constructed, so a load replaces
 * values that are already usable. The screen size has to be measured before a load, because one
 * default depends on it.
 */
#include "globals/AppSettings.h"
#include "globals/AppGlobals.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"
#include "resources/settings_ids.h"
#include <climits>
#include <vector>

namespace {

// Gives a row the means to find its field. A lambda without captures converts to a plain function
// pointer, so the same row works on whatever AppSettingsValues object is passed in, not just the
// global one. The address comes back untyped: the row's kind must match the field's real type,
// since the walks cast by kind alone.
#define M(m) [](AppSettingsValues& s) -> void* { return &s.m; }
// The address of element 0, for the array kinds. The count in the row must not exceed the length
// of the field, because the loops index up to that count without another check.
#define MA(m) [](AppSettingsValues& s) -> void* { return &s.m[0]; }

// Marks a colour without a dark counterpart. CLR_INVALID has its top byte set, so it cannot be
// mistaken for a 0x00BBGGRR colour.
constexpr COLORREF kNoPair = CLR_INVALID;

// Row for one int. The limits default to the whole int range, so a row that names none keeps what
// was stored. The initialiser is positional in all these builders: a field added to or moved in
// SettingDef has to be followed in each of them.
constexpr SettingDef I(LPCWSTR section, LPCWSTR key, void* (*member)(AppSettingsValues&), int def, int low = INT_MIN,
                       int high = INT_MAX, UINT flags = 0)
{
    return {section, key, SettingKind::Int, flags, member, 1, def, nullptr, nullptr, kNoPair, low, high, 0};
}
// Int row with flags but no limits; it spares such rows from spelling out INT_MIN and INT_MAX
// before the flags argument of I.
constexpr SettingDef F(LPCWSTR section, LPCWSTR key, void* (*member)(AppSettingsValues&), int def, UINT flags)
{
    return {section, key, SettingKind::Int, flags, member, 1, def, nullptr, nullptr, kNoPair, INT_MIN, INT_MAX, 0};
}
// Text row. A nonzero atText is the string resource that replaces the text "@" on loading, so such
// a row takes its default from the resources instead of from the table.
constexpr SettingDef T(LPCWSTR section, LPCWSTR key, void* (*member)(AppSettingsValues&), LPCWSTR def = u"",
                       UINT atText = 0, UINT flags = 0)
{
    return {section, key, SettingKind::Text, flags, member, 1, 0, def, nullptr, kNoPair, 0, 0, atText};
}
// Colour row. The default travels in the int field and is cast back to COLORREF where it is used.
// A darkPair makes the colour follow the scheme, see ApplyDarkPair.
constexpr SettingDef C(LPCWSTR section, LPCWSTR key, void* (*member)(AppSettingsValues&), COLORREF def,
                       COLORREF darkPair = kNoPair)
{
    return {section, key, SettingKind::Color, 0, member, 1, static_cast<int>(def), nullptr, nullptr, darkPair, 0, 0, 0};
}
// Row for an int array. The key is a pattern with one integer conversion, filled in by KeyName.
// All elements share def unless defs points to one default per element, and defs then needs at
// least count entries. Loading does not clamp array elements, so the limits have no effect here.
constexpr SettingDef IA(LPCWSTR section, LPCWSTR key, void* (*member)(AppSettingsValues&), int count, int def,
                        const DWORD* defs = nullptr)
{
    return {section, key, SettingKind::IntArray, 0, member, count, def, nullptr, defs, kNoPair, INT_MIN, INT_MAX, 0};
}
// Colour counterpart of IA. Elements are stored as decimal text like single colours, but take no
// part in the light and dark exchange.
constexpr SettingDef CA(LPCWSTR section, LPCWSTR key, void* (*member)(AppSettingsValues&), int count, int def,
                        const DWORD* defs = nullptr)
{
    return {section, key, SettingKind::ColorArray, 0, member, count, def, nullptr, defs, kNoPair, 0, 0, 0};
}
// Row for a list of strings stored under the keys "1" to "50" of a section of its own. The 50 is
// the number of slots that saving writes; entries beyond it are not stored.
constexpr SettingDef L(LPCWSTR section, void* (*member)(AppSettingsValues&), bool filter, UINT flags = 0)
{
    return {section, u"%d", filter ? SettingKind::FilterList : SettingKind::List, flags, member, 50, 0, nullptr,
            nullptr, kNoPair, 0, 0, 0};
}
// Row for a maker-wide value; the caller names the kind, as an int, a text and a secret are
// handled differently. The defaults 0 and "" equal what a missing int or text value reads as, so a
// reset and a load without stored values agree.
constexpr SettingDef MK(LPCWSTR section, LPCWSTR key, SettingKind kind, void* (*member)(AppSettingsValues&))
{
    return {section, key, kind, 0, member, 1, 0, u"", nullptr, kNoPair, INT_MIN, INT_MAX, 0};
}

// Defaults of the arrays whose elements differ.
constexpr DWORD kCreateFormatFromImage[25] = {1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The first 13 of the 19 elements start switched on. The length has to agree with the count in the
// table row that uses this array, because ElementDefault indexes it unchecked; the same holds for
// the other default arrays here.
constexpr DWORD kCreateFormatFromImageMac[19] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
// The basic colours as 0x00BBGGRR.
constexpr DWORD kPalColors[48] = {
    0xC0C0FF, 0xC0FFC0, 0xFFC0C0, 0xC0FFFF, 0xFFC0FF, 0xFFFFC0, 0x0080FF, 0xFFFFFF, 0x8080FF, 0x80FF80, 0xFF8080, 0x80FFFF,
    0xFF80FF, 0xFFFF80, 0x4080FF, 0xE0E0E0, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x00FF80, 0xC0C0C0,
    0x0000C0, 0x00C000, 0xC00000, 0x00C0C0, 0xC000C0, 0xC0C000, 0xFF8000, 0x808080, 0x000080, 0x008000, 0x800000, 0x008080,
    0x800080, 0x808000, 0xFF0080, 0x404040, 0x000040, 0x004000, 0x400000, 0x004040, 0x400040, 0x404000, 0x8000FF, 0x000000,
};


// Section names shared by the rows. They are part of the stored format: with a changed name,
// values saved under the old one are no longer found and the defaults return. They stand before
// kSettings because its initialiser reads them.
const LPCWSTR P = u"prefs";
const LPCWSTR S = u"specs";
const LPCWSTR FO = u"folders";
const LPCWSTR CO = u"colors";
const LPCWSTR NET = u"Internet Access";

// Loading and saving walk this table in order.
const SettingDef kSettings[] = {
    // maker-wide Internet access values
    MK(NET, u"UseProxyAuthentication", SettingKind::MakerInt, M(useProxyAuthentication)),
    MK(NET, u"ProxyAuthenticationPassword", SettingKind::MakerSecret, M(proxyAuthenticationPassword)),
    MK(NET, u"ProxyAuthenticationLogin", SettingKind::MakerText, M(proxyAuthenticationLogin)),

    F(S, u"LibrarianUpgradeDone", M(librarianUpgradeDone), 0, SETTING_NOT_SAVED),

    F(P, u"AppLanguage", M(appLanguage), 0, SETTING_STARTUP),
    F(P, u"DarkModeOption", M(darkModeOption), 0, SETTING_STARTUP),
    I(P, u"CoolBarText", M(coolBarText), 2),
    I(P, u"ShowCoolBarRecents", M(showCoolBarRecents), 1),
    I(P, u"ShowCoolBarShortcuts", M(showCoolBarShortcuts), 0),
    I(P, u"ShowCoolBarToolbar", M(showCoolBarToolbar), 1),
    I(P, u"CoolBarRawCount", M(coolBarRawCount), 2),
    I(P, u"CoolBarBandCX", M(coolBarBandCX), 300),
    I(P, u"ExcludeTempFilesRemovable", M(excludeTempFilesRemovable), 0),
    I(P, u"ExcludeTempFilesNetwork", M(excludeTempFilesNetwork), 0),
    I(P, u"UseTempFiles", M(useTempFiles), 1),
    I(P, u"TempSpace", M(tempSpace), 11, 1, 21),
    I(P, u"MultiMonitorFullScreen", M(multiMonitorFullScreen), 0),
    I(P, u"JpegQuality", M(jpegQuality), 80),
    I(P, u"PhotoCDSize", M(photoCDSize), 2),
    I(P, u"LibrarianAskDeletion", M(librarianAskDeletion), 1),
    I(P, u"LibrarianConfirmSave", M(librarianConfirmSave), 1),
    I(P, u"LibrarianItemInformation", M(librarianItemInformation), 1),
    I(P, u"DefaultImageSize", M(defaultImageSize), 0),
    I(P, u"DefaultWmfCX", M(defaultWmfCX), 512),
    I(P, u"DefaultWmfCY", M(defaultWmfCY), 512),
    I(P, u"SaveBmp32V4Header", M(saveBmp32V4Header), 0),
    I(P, u"NewFileBrowserAtStartup", M(newFileBrowserAtStartup), 0),
    I(P, u"NewIcoDocAtStartup", M(newIcoDocAtStartup), 0),
    I(P, u"ShowSplashScreen", M(showSplashScreen), 1),
    I(P, u"ShowWarnComponents", M(showWarnComponents), 1),
    I(P, u"DisplayOnlineUpdateNotification", M(displayOnlineUpdateNotification), 1),
    I(P, u"ShowExplorerToolBar", M(showExplorerToolBar), 1),
    I(P, u"ShowImageToolBar", M(showImageToolBar), 1),
    I(P, u"ShowBrowserToolBar", M(showBrowserToolBar), 1),
    I(P, u"ShowSearchToolBar", M(showSearchToolBar), 1),
    I(P, u"MaximizeOnOpen", M(maximizeOnOpen), 0),
    I(P, u"IconOverlayType", M(iconOverlayType), 2),
    I(P, u"ConfirmIclSave", M(confirmIclSave), 1),
    I(P, u"ShowIclToolBar", M(showIclToolBar), 1),
    I(P, u"ShowExeToolBar", M(showExeToolBar), 1),
    I(P, u"ShowIcoToolBar", M(showIcoToolBar), 1),
    I(P, u"ShowIcoFormatBar", M(showIcoFormatBar), 1),
    I(P, u"ShowIcoLayerBar", M(showIcoLayerBar), 0),
    I(P, u"PosIcoFormatBar", M(posIcoFormatBar), 0),
    I(P, u"PosIcoLayerBar", M(posIcoLayerBar), 1),
    I(P, u"ChooseInitialIconSystem", M(chooseInitialIconSystem), 1),
    I(P, u"PosDibLayersBar", M(posDibLayersBar), 0),
    I(P, u"AskOpenImageStrip", M(askOpenImageStrip), 1),
    I(P, u"ChooseInitialWinIconFormat", M(chooseInitialWinIconFormat), 1),
    I(P, u"ChooseInitialMacIconFormat", M(chooseInitialMacIconFormat), 1),
    I(P, u"TransparencyStyle", M(transparencyStyle), 1),
    I(P, u"TransparencyColorSheme", M(transparencyColorSheme), 2),
    C(P, u"TransparentColor1A", M(transparentColor1A), 0xEBEBEB, 0x232323),
    C(P, u"TransparentColor2A", M(transparentColor2A), 0xFFFFFF, 0x414141),
    I(P, u"GridStyle", M(gridStyle), 1),
    C(P, u"GridColorA", M(gridColorA), 0xA0A0A0, 0x505050),
    I(P, u"GridStrongerLine", M(gridStrongerLine), 1),
    I(P, u"GridStrongerPixelCount", M(gridStrongerPixelCount), 8),
    I(P, u"ShowImportImageInfo", M(showImportImageInfo), 1),
    I(P, u"ShowNewFromImageInfo", M(showNewFromImageInfo), 1),
    I(P, u"ShowCaptureIconInfo", M(showCaptureIconInfo), 1),
    I(P, u"ShowTransferOptions", M(showTransferOptions), 1),
    I(P, u"ShowPaletteOptions", M(showPaletteOptions), 1),
    I(P, u"ShowPasteOptions", M(showPasteOptions), 1),
    I(P, u"ShowWarnExeType", M(showWarnExeType), 1),
    I(P, u"ShowWarnTypes", M(showWarnTypes), 1),
    I(P, u"TypesAutoCorrect", M(typesAutoCorrect), 0),
    I(P, u"TypesTypeICO", M(typesTypeICO), 1),
    I(P, u"TypesTypeICL", M(typesTypeICL), 1),
    I(P, u"TypesTypeICN", M(typesTypeICN), 1),
    I(P, u"WinExplorerCompatibleOrder", M(winExplorerCompatibleOrder), 0),
    I(P, u"AutoEnableVistaCompression", M(autoEnableVistaCompression), 1),
    F(P, u"ShowStartupWindow", M(showStartupWindow), 1, SETTING_SCREEN_DEFAULT),
    I(P, u"DefaultImageEditionWindowType", M(defaultImageEditionWindowType), 0),
    I(P, u"ImageEditionWindowType", M(imageEditionWindowType), 0),
    I(P, u"DefaultSaveBitmapPPI", M(defaultSaveBitmapPPI), 96),
    T(P, u"HelpPageAddress", M(helpPageAddress)),
    T(P, u"WebSiteAddress", M(webSiteAddress)),
    T(P, u"CompanionProductAddress", M(companionProductAddress)),
    T(P, u"TutorialsAddress", M(tutorialsAddress)),
    T(P, u"FaqAddress", M(faqAddress)),
    T(P, u"TwitterAddress", M(twitterAddress)),
    T(P, u"FacebookAddress", M(facebookAddress)),
    T(P, u"InstagramAddress", M(instagramAddress)),
    T(P, u"UpdateServer", M(updateServer)),

    I(S, u"ItemListViewStyle", M(itemListViewStyle), 0),
    I(S, u"RenameAddZeros", M(renameAddZeros), 1),
    I(S, u"OpenDlgShowPreview", M(openDlgShowPreview), 1),
    I(S, u"DefaultAnimationSpeed", M(defaultAnimationSpeed), 9, INT_MIN, 12),
    I(S, u"ReorganiseAuto", M(reorganiseAuto), 1),
    T(S, u"EmailFrom", M(emailFrom)),
    T(S, u"EmailTo", M(emailTo)),
    T(S, u"EmailSubject", M(emailSubject)),
    T(S, u"EmailMessage", M(emailMessage)),
    T(S, u"WebSearchString", M(webSearchString)),
    I(S, u"WebSearchEngine", M(webSearchEngine), 0),
    // searches: the image-search sites' hosts
    T(S, u"WebSearchHost0", M(webSearchHost0), u"www.google.com"),
    T(S, u"WebSearchHost1", M(webSearchHost1), u"www.bing.com"),
    T(S, u"WebSearchHost2", M(webSearchHost2), u"pixabay.com"),
    T(S, u"WebSearchHost3", M(webSearchHost3), u"www.pexels.com"),
    T(S, u"ComputerSearchString", M(computerSearchString)),
    T(S, u"ComputerLookIn", M(computerLookIn), u"C:\\"),
    I(S, u"ComputerSearchTypes", M(computerSearchTypes), 0),
    I(S, u"PrintHeaderFooter", M(printHeaderFooter), 1),
    T(S, u"HeaderString", M(headerString), u"@", IDS_DEFAULT_HEADER),
    T(S, u"FooterString", M(footerString), u"@", IDS_DEFAULT_FOOTER),
    I(S, u"RebuildNewLibrarianFolders", M(rebuildNewLibrarianFolders), 1),
    I(S, u"DefaultRepeatAnim", M(defaultRepeatAnim), 1),
    I(S, u"DefaultAnimationSize", M(defaultAnimationSize), 1),
    I(S, u"ExplorerAutoPreview", M(explorerAutoPreview), 1),
    I(S, u"ExplorerAutoFullScreen", M(explorerAutoFullScreen), 0),
    I(S, u"ExplorerShowGrid", M(explorerShowGrid), 1),
    I(S, u"ExplorerAddDir", M(explorerAddDir), 1),
    I(S, u"ExplorerThumbnailSize", M(explorerThumbnailSize), 0),
    I(S, u"ExplorerSeparatorPos", M(explorerSeparatorPos), 250),
    I(S, u"ExplorerShowToolTips", M(explorerShowToolTips), 1),
    I(S, u"ExplorerSortBy", M(explorerSortBy), 0),
    I(S, u"ExplorerSortOrder", M(explorerSortOrder), 0),
    I(S, u"ExplorerShowImageFiles", M(explorerShowImageFiles), 1),
    I(S, u"ExplorerShowProgramFiles", M(explorerShowProgramFiles), 1),
    I(S, u"ExplorerRemoveNoIconFiles", M(explorerRemoveNoIconFiles), 0),
    I(S, u"LibrarianSortBy", M(librarianSortBy), 0),
    I(S, u"LibrarianSortOrder", M(librarianSortOrder), 0),
    I(S, u"LibrarianVisible", M(librarianVisible), 1),
    I(S, u"LibrarianAutoPreview", M(librarianAutoPreview), 1),
    I(S, u"LibrarianThumbnailSize", M(librarianThumbnailSize), 0),
    I(S, u"LibrarianAutoFullScreen", M(librarianAutoFullScreen), 0),
    I(S, u"LibrarianShowGrid", M(librarianShowGrid), 1),
    I(S, u"LibrarianAddDir", M(librarianAddDir), 1),
    I(S, u"LibrarianShowToolTips", M(librarianShowToolTips), 1),
    I(S, u"LibrarianSeparatorH", M(librarianSeparatorH), 300, 50),
    I(S, u"LibrarianSeparatorV", M(librarianSeparatorV), 300, 50),
    I(S, u"FullScreenAnimation", M(fullScreenAnimation), 1),
    I(S, u"IndexOfTheTip", M(indexOfTheTip), 0),
    I(S, u"ShowOpenDlgPreview", M(showOpenDlgPreview), 1),

    T(FO, u"ActualDir", M(actualDir), u"", 0, SETTING_CLEAR_AFTER_READ),
    T(FO, u"ActualPath", M(actualPath), u"", 0, SETTING_CLEAR_AFTER_READ),
    T(FO, u"LibrarianLastPath", M(librarianLastPath), u"", 0, SETTING_CLEAR_AFTER_READ),

    I(S, u"CompressVista256x256NewIcon", M(compressVista256x256NewIcon), 1),
    I(S, u"DitheringWhileCopyNewformatIcon", M(ditheringWhileCopyNewformatIcon), 1),
    I(S, u"ApplyDitheringToCreateIconFromImage", M(applyDitheringToCreateIconFromImage), 1),
    I(S, u"ApplyFilterToCreateIconFromImage", M(applyFilterToCreateIconFromImage), 0),
    I(S, u"ApplyFilterToCreateIconFromImageValue", M(applyFilterToCreateIconFromImageValue), 10),
    I(S, u"UseTransparentColorToCreateIconFromImage", M(useTransparentColorToCreateIconFromImage), 0),
    C(S, u"UseTransparentColorToCreateIconFromImageValue", M(useTransparentColorToCreateIconFromImageValue), 0xFF00FF),
    I(S, u"WinToMacFormat", M(winToMacFormat), 0),
    I(S, u"WinToMacFilter", M(winToMacFilter), 0),
    IA(S, u"WinToMacSelectedFormat%02d", MA(winToMacSelectedFormat), 18, 1),
    I(S, u"MacToWinFilter", M(macToWinFilter), 0),
    IA(S, u"MacToWinSelectedFormat%02d", MA(macToWinSelectedFormat), 18, 1),
    IA(S, u"CreateFormatFromImage%02d", MA(createFormatFromImage), 25, 0, kCreateFormatFromImage),
    IA(S, u"CreateFormatFromImageMac%02d", MA(createFormatFromImageMac), 19, 0, kCreateFormatFromImageMac),
    I(S, u"DefaultZoomAuto", M(defaultZoomAuto), 1),
    I(S, u"TransparentCopy", M(transparentCopy), 1),
    I(S, u"Smooth32BppDraw", M(smooth32BppDraw), 1),
    T(S, u"NewProjAuteur", M(newProjAuteur)),
    T(S, u"NewProjCopyright", M(newProjCopyright)),
    T(S, u"NewProjDescription", M(newProjDescription)),
    T(S, u"NewProjTitre", M(newProjTitre)),
    I(S, u"NewIconType", M(newIconType), 0),
    I(S, u"NewIconSize", M(newIconSize), 0),
    I(S, u"NewIconColors", M(newIconColors), 0),
    I(S, u"NewIconHeight", M(newIconHeight), 48),
    I(S, u"NewIconWidth", M(newIconWidth), 48),
    I(S, u"NewIconProportion", M(newIconProportion), 1),
    I(S, u"NewPicPreset", M(newPicPreset), 4),
    I(S, u"NewPicHeight", M(newPicHeight), 256),
    I(S, u"NewPicWidth", M(newPicWidth), 256),
    I(S, u"NewPicBpp", M(newPicBpp), 32),
    I(S, u"NewPicCustomHeight", M(newPicCustomHeight), 32),
    I(S, u"NewPicCustomWidth", M(newPicCustomWidth), 32),
    C(S, u"NewPicBackgroundColor", M(newPicBackgroundColor), 0xFF00FF),
    C(S, u"NewPicBackgroundColor24bpp", M(newPicBackgroundColor24bpp), 0xFF00FF),
    C(S, u"NewPicBackgroundColor4bpp", M(newPicBackgroundColor4bpp), 0xC0C0C0),
    I(S, u"NewFilmstripBpp", M(newFilmstripBpp), 32),
    I(S, u"NewFilmstripHeight", M(newFilmstripHeight), 32),
    I(S, u"NewFilmstripWidth", M(newFilmstripWidth), 32),
    I(S, u"NewFilmstripCustomHeight", M(newFilmstripCustomHeight), 32),
    I(S, u"NewFilmstripCustomWidth", M(newFilmstripCustomWidth), 32),
    I(S, u"NewFilmstripNbImages", M(newFilmstripNbImages), 10),
    C(S, u"NewFilmstripBackgroundColor", M(newFilmstripBackgroundColor), 0xFF00FF),
    C(S, u"NewFilmstripBackgroundColor24bpp", M(newFilmstripBackgroundColor24bpp), 0xFF00FF),
    C(S, u"NewFilmstripBackgroundColor4bpp", M(newFilmstripBackgroundColor4bpp), 0xC0C0C0),
    I(S, u"NewMacIconSize", M(newMacIconSize), 0),
    I(S, u"NewMacIconColors", M(newMacIconColors), 0),
    I(S, u"LibBarSizeV", M(libBarSizeV), 288),
    I(S, u"LibBarSizeH", M(libBarSizeH), 260),
    I(S, u"LibBarFloatSizeV", M(libBarFloatSizeV), 288),
    I(S, u"LibBarFloatSizeH", M(libBarFloatSizeH), 550),
    I(S, u"WindowOrganizationType", M(windowOrganizationType), 0),
    I(S, u"ExeDisplaySize", M(exeDisplaySize), 3),
    I(S, u"ExeShowInfo", M(exeShowInfo), 1),
    I(S, u"ExeDisplayColor", M(exeDisplayColor), 3),
    // program files
    I(S, u"WarnOverwriteProgram", M(warnOverwriteProgram), 1),
    I(S, u"IclDisplaySize", M(iclDisplaySize), 2),
    I(S, u"IclShowInfo", M(iclShowInfo), 1),
    I(S, u"IclDisplayColor", M(iclDisplayColor), 3),
    I(S, u"LibrarianDisplaySize", M(librarianDisplaySize), 1),
    I(S, u"LibrarianShowInfo", M(librarianShowInfo), 1),
    I(S, u"LibrarianDisplayColor", M(librarianDisplayColor), 3),
    T(S, u"AddTextFont", M(addTextFont), u"MS Sans Serif"),
    T(S, u"AddTextString", M(addTextString)),
    I(S, u"AddTextBold", M(addTextBold), 0),
    I(S, u"AddTextItalic", M(addTextItalic), 0),
    I(S, u"AddTextSize", M(addTextSize), 8),
    I(S, u"bFilterPreview", M(filterPreview), 1),
    I(S, u"iGaussianBlurRadius", M(gaussianBlurRadius), 8),
    I(S, u"ShowGrid", M(showGrid), 1),
    T(S, u"ExeFileName", M(exeFileName)),
    T(S, u"ExeTitle", M(exeTitle)),
    T(S, u"ExeCopyright", M(exeCopyright)),
    I(S, u"EmptyTrashDirIconIndex", M(emptyTrashDirIconIndex), 0),
    T(S, u"EmptyTrashDirIconFileName", M(emptyTrashDirIconFileName)),
    I(S, u"FullTrashDirIconIndex", M(fullTrashDirIconIndex), 0),
    T(S, u"FullTrashDirIconFileName", M(fullTrashDirIconFileName)),
    T(S, u"LastFolderIconFile", M(lastFolderIconFile)),
    I(S, u"LastFolderIconIndex", M(lastFolderIconIndex), 0),
    T(S, u"LastDriveIconFile", M(lastDriveIconFile)),
    I(S, u"LastDriveIconIndex", M(lastDriveIconIndex), 0),

    // maker-wide folders
    MK(FO, u"LibrarianLocation", SettingKind::MakerText, M(librarianLocation)),
    MK(FO, u"PreviewTempDir", SettingKind::MakerText, M(previewTempDir)),

    T(FO, u"CurrentOpenDirectory", M(currentOpenDirectory)),
    T(FO, u"CurrentImportDirectory", M(currentImportDirectory)),
    T(FO, u"CurrentExportDirectory", M(currentExportDirectory)),

    CA(CO, u"CustColor%02d", MA(custColor), 16, 0),
    CA(CO, u"PalColor%02d", MA(palColor), 48, 0, kPalColors),
    C(CO, u"PreviewColor", M(previewColor), 0xE1E1E1, 0x2A2A2A),
    C(CO, u"FullScreenColor", M(fullScreenColor), 0x000000),
    C(CO, u"BackgroundColor", M(backgroundColor), 0xE1E1E1, 0x343434),

    // bitmap view: depth conversions and colour tables
    C(CO, u"ConvertTo32BppTransparent", M(convertTo32BppTransparent), 0xFF0000),
    I(CO, u"ConvertTo32BppUseTransparentColor", M(convertTo32BppUseTransparentColor), 0),
    C(CO, u"ConvertFrom32BppBackground", M(convertFrom32BppBackground), 0xFFFFFF),
    T(FO, u"CurrentOpenColorTablesDirectory", M(currentOpenColorTablesDirectory)),

    L(u"SelectFilterList", M(selectFilterList), true),
    L(u"UnselectFilterList", M(unselectFilterList), true),
    L(u"CoolBarList", [](AppSettingsValues&) -> void* { return &g_recentAddresses; }, false, SETTING_GLOBAL),
    L(u"FavoriteList", M(favoriteList), false),

    // icon editor: colour-depth optimizers, icon snapshots, image backgrounds
    C(S, u"Image32ToIndexOptionMatteColor", M(image32ToIndexOptionMatteColor), 0xFFFFFF),
    C(S, u"Image32ToIndexOptionBackgroundColor", M(image32ToIndexOptionBackgroundColor), 0xFF00FF),
    I(S, u"Image32ToIndexOptionThreshold", M(image32ToIndexOptionThreshold), 20, 0, 40),
    I(S, u"Image32ToIndexOptionKeepTransparencyEditor", M(image32ToIndexOptionKeepTransparencyEditor), 1, 0, 1),
    I(S, u"Image32ToIndexOptionSameAsMatte", M(image32ToIndexOptionSameAsMatte), 0, 0, 1),
    I(S, u"Image32ToIndexOptionColors", M(image32ToIndexOptionColors), 0, 0, 6),
    I(S, u"Image32ToIndexOptionPalette", M(image32ToIndexOptionPalette), 0, 0, 3),
    I(S, u"Image32ToIndexOptionDither", M(image32ToIndexOptionDither), 1, 0, 1),
    I(S, u"IconSnapshotOrder", M(iconSnapshotOrder), 0, 0, 1),
    I(S, u"IconSnapshotFormat32bpp", M(iconSnapshotFormat32bpp), 1, 0, 1),
    I(S, u"IconSnapshotFormat24bpp", M(iconSnapshotFormat24bpp), 0, 0, 1),
    I(S, u"IconSnapshotFormat8bpp", M(iconSnapshotFormat8bpp), 1, 0, 1),
    I(S, u"IconSnapshotFormat4bpp", M(iconSnapshotFormat4bpp), 0, 0, 1),
    I(S, u"IconSnapshotTextTitle", M(iconSnapshotTextTitle), 1, 0, 1),
    I(S, u"IconSnapshotTextFormats", M(iconSnapshotTextFormats), 1, 0, 1),
    I(S, u"IconSnapshotBackground", M(iconSnapshotBackground), 0, 0, 5, SETTING_DEFAULT_OUTSIDE),
    T(S, u"IconSnapshotBackgroundFilename", M(iconSnapshotBackgroundFilename)),
    I(S, u"IconSnapshotBackgroundMode", M(iconSnapshotBackgroundMode), 0, 0, 2),
    I(S, u"IconSnapshotTextCustomColor", M(iconSnapshotTextCustomColor), 0, 0, 1),
    C(CO, u"IconSnapshotTextColor", M(iconSnapshotTextColor), 0),
    T(S, u"IconSnapshotBackgroundImageDefDir", M(iconSnapshotBackgroundImageDefDir), u"C:\\"),
    T(CO, u"SaveImageTransparentColor", M(saveImageTransparentColor)),
    // icon editor: the bitmap export's options and the image-object command's last answers
    I(S, u"SaveIcoToBmpMode", M(saveIcoToBmpMode), 0, 0, 1),
    T(CO, u"SaveIcoToBmpTransparent", M(saveIcoToBmpTransparent)),
    I(S, u"AddToLibAsObjectFormat", M(addToLibAsObjectFormat), 0),
    T(S, u"AddToLibAsObjectName", M(addToLibAsObjectName)),
    // icon snapshot sheets of the browser, the library views and the Librarian
    I(S, u"IconsSnapshotOptions", M(iconsSnapshotOptions), 0, 0, 1),
    I(S, u"IconSnapshotTextMainTitle", M(iconSnapshotTextMainTitle), 1, 0, 1),
    I(S, u"IconsQuickSnapshotWidth", M(iconsQuickSnapshotWidth), 640, 1, INT_MAX, SETTING_DEFAULT_OUTSIDE),
    I(S, u"IconsQuickSnapshotIconSize", M(iconsQuickSnapshotIconSize), 5, 0, 15, SETTING_DEFAULT_OUTSIDE),
    I(S, u"IconsQuickSnapshotTextMainTitle", M(iconsQuickSnapshotTextMainTitle), 1, 0, 1),
    I(S, u"IconsQuickSnapshotTextTitle", M(iconsQuickSnapshotTextTitle), 1, 0, 1),
    I(S, u"IconsQuickSnapshotBackground", M(iconsQuickSnapshotBackground), 0, 0, 4, SETTING_DEFAULT_OUTSIDE),
    I(S, u"IconsQuickSnapshotBackgroundMode", M(iconsQuickSnapshotBackgroundMode), 0, 0, 2),
    I(S, u"IconsQuickSnapshotTextCustomColor", M(iconsQuickSnapshotTextCustomColor), 0, 0, 1),
    C(CO, u"IconsQuickSnapshotTextColor", M(iconsQuickSnapshotTextColor), 0),
    // printing and icon exports: the Mac format of the several-icons export
    I(S, u"ExportIconMacFormat", M(exportIconMacFormat), 0, 0, 2),
};

#undef M
#undef MA

// Reads a decimal number leniently: leading blanks and tabs are skipped, one sign is accepted and
// reading ends at the first character that is no digit. "12abc" gives 12, " -5" gives -5, and
// null, empty or non-numeric text gives 0, so a caller cannot tell a bad text from a stored zero.
long long ParseDecimal(LPCWSTR text)
{
    if (!text) return 0;
    while (*text == u' ' || *text == u'\t') ++text;
    bool negative = false;
    // Steps past either sign, but only a minus sets the flag.
    if (*text == u'-' || *text == u'+') negative = *text++ == u'-';
    long long value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        value = value * 10 + (*text - u'0');
        // Stops as soon as the value no longer fits 32 bits, which keeps the multiplication far
        // from overflowing long long however many digits follow. The result is then some number
        // above 0xFFFFFFFF, not the one written in the text.
        if (value > 0xFFFFFFFFLL) break;
    }
    return negative ? -value : value;
}

// Takes long long so that an int keeps its sign and a COLORREF stays positive: 0xFF00FF becomes
// "16711935", which ParseDecimal turns back into the same colour.
CString DecimalText(long long value)
{
    CString text;
    text.Format(u"%lld", value);
    return text;
}

// Stored numbering starts at 1 while the index starts at 0: index 0 of "PalColor%02d" is
// "PalColor01", index 47 is "PalColor48", and index 0 of a list is "1". Loading and saving both
// name their keys here, so they cannot drift apart.
CString KeyName(const SettingDef& def, int index)
{
    CString key;
    key.Format(def.key, index + 1);
    return key;
}

// The caller keeps i below def.count. The cast to DWORD keeps the bits of the shared default, so
// int and colour arrays can both cast the result back.
DWORD ElementDefault(const SettingDef& def, int i)
{
    return def.arrayDefaults ? def.arrayDefaults[i] : static_cast<DWORD>(def.intDefault);
}

// The default of an int row, which callers use instead of intDefault. With SETTING_SCREEN_DEFAULT
// the table's number is ignored and the measured screen decides: 1024 x 768 gives 1, 1366 x 680
// gives 0 because the height is below 700. The screen globals are read at each call, so the answer
// before MeasureDisplayMetrics can differ from the one after it.
int DefaultInt(const SettingDef& def)
{
    if (def.flags & SETTING_SCREEN_DEFAULT) return g_screenWidth >= 1000 && g_screenHeight >= 700 ? 1 : 0;
    return def.intDefault;
}

// Brings a stored number into the row's range in one of two ways. Normally it moves to the nearer
// limit: "TempSpace" allows 1 to 21, so 30 becomes 21 and 0 becomes 1. With
// SETTING_DEFAULT_OUTSIDE it falls back to the default, for rows where the nearest limit would be
// a poor choice: a stored "IconsQuickSnapshotWidth" of 0 becomes 640, not 1.
int ClampInt(const SettingDef& def, long long v)
{
    // Has to come before the plain limits, which would otherwise already have changed the value.
    // The default is returned as it is, so it must itself lie in the range.
    if ((def.flags & SETTING_DEFAULT_OUTSIDE) && (v < def.minValue || v > def.maxValue)) return DefaultInt(def);
    if (v < def.minValue) return def.minValue;
    if (v > def.maxValue) return def.maxValue;
    return static_cast<int>(v);
}

// The default is passed as decimal text too, so a missing key and a stored colour take the same
// way through ParseDecimal.
COLORREF ReadColor(CWinApp& app, LPCWSTR section, LPCWSTR key, COLORREF def)
{
    // stored as decimal text: text that is no number reads as black
    const CString text = app.GetProfileString(section, key, DecimalText(def));
    return static_cast<COLORREF>(ParseDecimal(text));
}

// Exchanges the standard colours of the two schemes and leaves a chosen colour alone. With the
// pair 0xEBEBEB and 0x232323, a stored 0xEBEBEB loads as 0x232323 in dark mode, and a stored
// 0x232323 loads as 0xEBEBEB in light mode; 0x00FF00 stays in both. There is no separate mark for
// "unchanged": a colour equal to the other scheme's standard counts as such.
COLORREF ApplyDarkPair(const SettingDef& def, COLORREF value, BOOL darkMode)
{
    if (def.darkPair == kNoPair) return value;
    const COLORREF light = static_cast<COLORREF>(def.intDefault);
    if (darkMode && value == light) return def.darkPair;
    if (!darkMode && value == def.darkPair) return light;
    return value;
}

// Joins with a backslash, so g_makerRegistryKey is kept without a trailing one. The global is read
// at each call, so a change to it applies from the next read or write on.
CString MakerKeyPath(LPCWSTR section) { return g_makerRegistryKey + u"\\" + section; }

}  // namespace

// Its constructor walks kSettings, so it has to stay below the table: objects of one source file
// are initialised in the order of their definition.
AppSettingsValues AppSettings;
// Makes the lenient parser, which is local to this source file, available to other code.
long long ParseSettingNumber(LPCWSTR text) { return ParseDecimal(text); }
// Loading and saving here neither set nor test this flag; they run whatever its value is.
BOOL g_settingsLoaded = FALSE;
// A path below HKEY_CURRENT_USER; the section name is added as its subkey.
CString g_makerRegistryKey = u"SOFTWARE\\Quelvar";

// Every new object starts with the table's defaults, including temporary ones, without reading any
// stored value.
AppSettingsValues::AppSettingsValues() { ResetSettingsToDefaults(*this); }

// The table lives for the whole run, so the pointer may be kept. A caller that does not need the
// number of rows may pass null.
const SettingDef* GetSettingsTable(size_t* count)
{
    if (count) *count = sizeof kSettings / sizeof kSettings[0];
    return kSettings;
}

// Looks a row up by its text as written in the table. For arrays that is the pattern,
// "PalColor%02d" and not "PalColor01", and for lists "%d" together with the section. Returns null
// when no row matches.
const SettingDef* FindSetting(LPCWSTR section, LPCWSTR key)
{
    for (const SettingDef& def : kSettings)
        if (CString(def.section) == section && CString(def.key) == key) return &def;
    return nullptr;
}

// Sets the fields in memory only and leaves stored values alone. Rows that loading or saving
// leaves out are reset here as well.
void ResetSettingsToDefaults(AppSettingsValues& values)
{
    for (const SettingDef& def : kSettings) {
        // The member function of such a row ignores values and returns a program-wide object.
        // Without this line, constructing any AppSettingsValues would empty the recently used
        // list, and constructing AppSettings could touch that list before it is itself
        // constructed.
        if (def.flags & SETTING_GLOBAL) continue;
        void* at = def.member(values);
        switch (def.kind) {
        case SettingKind::Int:
        case SettingKind::MakerInt: *static_cast<int*>(at) = DefaultInt(def); break;
        case SettingKind::Color: *static_cast<COLORREF*>(at) = static_cast<COLORREF>(def.intDefault); break;
        case SettingKind::Text:
        case SettingKind::MakerText:
        // A default of "@" is stored as it stands; only loading replaces it with the resource
        // string.
        case SettingKind::MakerSecret: *static_cast<CString*>(at) = def.textDefault ? def.textDefault : u""; break;
        case SettingKind::IntArray:
            for (int i = 0; i < def.count; ++i) static_cast<int*>(at)[i] = static_cast<int>(ElementDefault(def, i));
            break;
        case SettingKind::ColorArray:
            for (int i = 0; i < def.count; ++i) static_cast<COLORREF*>(at)[i] = ElementDefault(def, i);
            break;
        case SettingKind::List: static_cast<CStringArray*>(at)->RemoveAll(); break;
        case SettingKind::FilterList:
            static_cast<CStringArray*>(at)->RemoveAll();
            // The filter lists keep "*.*" as their first entry; loading puts it there as well.
            static_cast<CStringArray*>(at)->Add(u"*.*");
            break;
        }
    }
}

// Fills values from the stored settings. The caller passes in the scheme because "DarkModeOption"
// is among the rows not read here. The row "CoolBarList" fills g_recentAddresses whichever object
// is passed.
void LoadSettingsTable(CWinApp& app, AppSettingsValues& values, BOOL darkMode)
{
    for (const SettingDef& def : kSettings) {
        // These rows keep what values already holds. Saving does write them, so the fields need
        // their proper values before SaveSettingsTable runs, or the stored ones are replaced.
        if (def.flags & SETTING_STARTUP) continue;
        void* at = def.member(values);
        switch (def.kind) {
        case SettingKind::Int: {
            // Asks DefaultInt rather than the table's number, so that a missing
            // "ShowStartupWindow" follows the screen size. The default then passes ClampInt like a
            // stored value.
            const int v = static_cast<int>(app.GetProfileInt(def.section, def.key, DefaultInt(def)));
            *static_cast<int*>(at) = ClampInt(def, v);
            break;
        }
        // The exchange is made on every load, after reading; the stored text changes only when the
        // settings are saved.
        case SettingKind::Color:
            *static_cast<COLORREF*>(at) =
                ApplyDarkPair(def, ReadColor(app, def.section, def.key, static_cast<COLORREF>(def.intDefault)), darkMode);
            break;
        case SettingKind::Text: {
            CString text = app.GetProfileString(def.section, def.key, def.textDefault);
            // A stored "@" counts like the default "@" and stands for the resource string. If that
            // string cannot be loaded, the "@" stays. Saving later writes the text that was loaded
            // here, not the "@".
            if (def.atTextId && text == u"@") {
                CString replacement;
                if (AfxLoadString(def.atTextId, replacement)) text = replacement;
            }
            *static_cast<CString*>(at) = text;
            // Empties the stored text while the copy in memory stays. The next save writes the
            // field back, so a run that ends without saving leaves the following start with an
            // empty value instead of the old path.
            if (def.flags & SETTING_CLEAR_AFTER_READ) app.WriteProfileString(def.section, def.key, u"");
            break;
        }
        // Each missing element falls back to its own default, so a partly stored array is
        // completed and not rejected.
        case SettingKind::IntArray:
            for (int i = 0; i < def.count; ++i)
                static_cast<int*>(at)[i] =
                    static_cast<int>(app.GetProfileInt(def.section, KeyName(def, i), static_cast<int>(ElementDefault(def, i))));
            break;
        case SettingKind::ColorArray:
            for (int i = 0; i < def.count; ++i)
                static_cast<COLORREF*>(at)[i] = ReadColor(app, def.section, KeyName(def, i), ElementDefault(def, i));
            break;
        case SettingKind::List:
        case SettingKind::FilterList: {
            auto* list = static_cast<CStringArray*>(at);
            // Needed because a load may run on a list that already has entries; the loop below
            // only appends.
            list->RemoveAll();
            const bool filter = def.kind == SettingKind::FilterList;
            if (filter) list->Add(u"*.*");
            // Has no upper limit: the first empty slot ends the list. Saving blanks the unused
            // slots, which provides that end, and a list must not contain an empty string, since
            // the entries behind it would not be read again.
            for (int i = 0;; ++i) {
                const CString value = app.GetProfileString(def.section, KeyName(def, i), u"");
                if (value.IsEmpty()) break;
                // Saving stores the leading "*.*" as an entry of its own. Skipping it keeps
                // {"*.*", "*.ico"} at two entries after a save and a load instead of growing by
                // one each time. It skips just this slot and does not end the list.
                if (filter && value == u"*.*") continue;
                list->Add(value);
            }
            break;
        }
        // Maker-wide ints are stored as text. A missing value reads as empty text and so becomes
        // 0, and no limits are applied.
        case SettingKind::MakerInt:
            *static_cast<int*>(at) = static_cast<int>(ParseDecimal(ReadMakerSetting(def.section, def.key)));
            break;
        case SettingKind::MakerText: *static_cast<CString*>(at) = ReadMakerSetting(def.section, def.key); break;
        // Leaves the field as it is; the secret kind is left out of saving in the same way.
        case SettingKind::MakerSecret: break;
        }
    }
}

// Writes the rows from memory, also those still at their defaults. A write that fails does not
// stop the rows after it. As in loading, "CoolBarList" comes from g_recentAddresses and not from
// the object passed.
void SaveSettingsTable(CWinApp& app, AppSettingsValues& values)
{
    for (const SettingDef& def : kSettings) {
        // Such a row is read on loading but never written by this walk, so a change made to the
        // field in memory is not stored.
        if (def.flags & SETTING_NOT_SAVED) continue;
        void* at = def.member(values);
        switch (def.kind) {
        // Written without a range check; a value outside the limits is corrected by ClampInt on
        // the next load.
        case SettingKind::Int: app.WriteProfileInt(def.section, def.key, *static_cast<int*>(at)); break;
        // Has to stay decimal text, the form ReadColor parses. A standard colour of the dark
        // scheme is written as it is; loading in light mode turns it back.
        case SettingKind::Color:
            app.WriteProfileString(def.section, def.key, DecimalText(*static_cast<COLORREF*>(at)));
            break;
        case SettingKind::Text: app.WriteProfileString(def.section, def.key, *static_cast<CString*>(at)); break;
        case SettingKind::IntArray:
            for (int i = 0; i < def.count; ++i) app.WriteProfileInt(def.section, KeyName(def, i), static_cast<int*>(at)[i]);
            break;
        case SettingKind::ColorArray:
            for (int i = 0; i < def.count; ++i)
                app.WriteProfileString(def.section, KeyName(def, i), DecimalText(static_cast<COLORREF*>(at)[i]));
            break;
        case SettingKind::List:
        case SettingKind::FilterList: {
            const auto* list = static_cast<CStringArray*>(at);
            // Writes all 50 slots, with "" behind the last entry. After a list shrinks from 5
            // entries to 3, slots 4 and 5 are blanked; otherwise the old entries would return on
            // the next load.
            for (int i = 0; i < def.count; ++i)
                app.WriteProfileString(def.section, KeyName(def, i), i < list->GetSize() ? list->GetAt(i).GetString() : u"");
            break;
        }
        // Converted to text because ReadMakerSetting accepts nothing but REG_SZ values.
        case SettingKind::MakerInt:
            WriteMakerSetting(def.section, def.key, DecimalText(*static_cast<int*>(at)));
            break;
        case SettingKind::MakerText: WriteMakerSetting(def.section, def.key, *static_cast<CString*>(at)); break;
        case SettingKind::MakerSecret: break;
        }
    }
}

// Returns an empty string when the key or the value is missing, has another type or cannot be
// read, so callers cannot tell these cases from a stored empty text.
CString ReadMakerSetting(LPCWSTR section, LPCWSTR name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, MakerKeyPath(section), 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
    CString result;
    DWORD type = 0, size = 0;
    // the value is read whole: a size query first, then the value (again when it grew meanwhile)
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Without a buffer this call delivers just the type and the size in bytes. Any type but
        // REG_SZ is treated like a missing value.
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) break;
        // One zero character more than the value needs. The registry may hold a string without its
        // terminator, and the extra room also keeps the buffer from being empty when size is 0.
        std::vector<BYTE> data(size + sizeof(WCHAR), 0);
        // Names the size without the spare character, so the call cannot overwrite the zero at the
        // end.
        DWORD got = size;
        const LONG r = RegQueryValueExW(key, name, nullptr, &type, data.data(), &got);
        // The value grew between the two calls: start again with a new size query. After three
        // such attempts the result stays empty.
        if (r == ERROR_MORE_DATA) continue;
        if (r == ERROR_SUCCESS && type == REG_SZ) {
            const LPCWSTR text = reinterpret_cast<LPCWSTR>(data.data());
            // The size may or may not include the terminator, so the length is counted up to the
            // first zero and never past the data. "abc" stored with its terminator is 8 bytes, 4
            // units, and counts 3 characters; without it, 6 bytes and 3 units also count 3.
            int units = static_cast<int>(got / sizeof(WCHAR));
            int n = 0;
            while (n < units && text[n]) ++n;
            result = CString(text, n);
        }
        // Reached after a successful read and after errors that another attempt would not cure.
        break;
    }
    // The loop is left only by break or by its count, so every path that opened the key closes it
    // here.
    RegCloseKey(key);
    return result;
}

// Stores a text value and returns TRUE only when both the key could be opened and the value was
// written. Null is stored as an empty string.
BOOL WriteMakerSetting(LPCWSTR section, LPCWSTR name, LPCWSTR text)
{
    HKEY key = nullptr;
    // Opens the key or creates it with its missing parents, so the first write on a new account
    // needs no preparation.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, MakerKeyPath(section), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    const LPCWSTR value = text ? text : u"";
    // REG_SZ data is stored with its terminator and its size is given in bytes: "abc" makes 4
    // units, 8 bytes.
    const size_t units = std::char_traits<char16_t>::length(value) + 1;
    const LONG r = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                  static_cast<DWORD>(units * sizeof(WCHAR)));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}
