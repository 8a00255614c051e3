// The Preferences command: the sheet is filled from AppSettings, run modally, and after OK its
// values go back into AppSettings in a fixed order, each group applying what it changed.
#include "shell/dialogs/Preferences.h"
#include <commctrl.h>
#include "common/DarkMode.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "resources/prefs_ids.h"
#include "resources/splash_ids.h"
#include "shell/CacheTrim.h"
#include "shell/MainFrame.h"
#include "shell/frame/MainToolBar.h"
#include "shell/dialogs/PrefPages.h"
#include "ui/MessageBox.h"

namespace {

// These are band ids, not positions. The rebar's show message takes an index, so ShowCoolBarBand
// first looks up where the band with this id sits.
constexpr UINT kMainToolbarBand = 1001;
constexpr UINT kRecentsBand = 1002;

// Every child of every child window of the main window: the document frames' views and bars.
void RepaintTwoLevelsBelow(HWND mainWindow)
{
    // The callers in ApplyPreferences pass the target handle unchecked, so a null main window ends
    // here without a repaint.
    if (!mainWindow) return;
    // Only the second level is marked: neither the direct children nor anything deeper is
    // invalidated by this walk. InvalidateRect merely queues the painting, so two calls during one
    // OK do not draw the same window twice on the spot.
    for (HWND child = ::GetWindow(mainWindow, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        for (HWND grandChild = ::GetWindow(child, GW_CHILD); grandChild; grandChild = ::GetWindow(grandChild, GW_HWNDNEXT))
            ::InvalidateRect(grandChild, nullptr, TRUE);
}

// Shows or hides the band of that id among the first four bands of the cool bar.
void ShowCoolBarBand(HWND rebar, UINT bandId, BOOL show)
{
    // A band's index can change while its id stays the same, so the position is searched anew on
    // every call rather than remembered.
    const int bands = static_cast<int>(::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0));
    for (int i = 0; i < bands && i < 4; ++i) {
        REBARBANDINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_ID | RBBIM_STYLE;
        // A band that cannot be queried is skipped, so the zeroed id in info is not compared.
        if (!::SendMessageW(rebar, RB_GETBANDINFOW, i, reinterpret_cast<LPARAM>(&info))) continue;
        if (info.wID == bandId) {
            ::SendMessageW(rebar, RB_SHOWBAND, i, show);
            // The first match ends the search, which relies on ids being unique in the bar. An id
            // that is not found changes nothing.
            return;
        }
    }
}

// Decides whether the costly rebuild of the pictures is needed. A new setting that shapes the
// transparency or grid pattern must be added here too, or changing it would leave the old pictures
// in use until another pattern value changes.
bool PatternValuesDiffer(const AppSettingsValues& a, const AppSettingsValues& b)
{
    return a.transparencyStyle != b.transparencyStyle || a.transparencyColorSheme != b.transparencyColorSheme ||
           a.transparentColor1A != b.transparentColor1A || a.transparentColor2A != b.transparentColor2A ||
           a.gridStyle != b.gridStyle || a.gridColorA != b.gridColorA || a.gridStrongerLine != b.gridStrongerLine ||
           a.gridStrongerPixelCount != b.gridStrongerPixelCount;
}

}  // namespace

// The mirror image of ApplyPreferences. It only assigns page members and touches no control, so it
// has to run before the sheet is shown. A setting belongs in both functions: if it is missing
// here, OK stores whatever the page was constructed with, and if it is missing there, the user's
// change is lost. The associations page receives nothing from the settings.
void FillPreferencePages(CPrefsPropertySheet& sheet, const AppSettingsValues& s)
{
    CPropPageGeneral& g = sheet.m_general;
    g.m_newIcoDocAtStartup = s.newIcoDocAtStartup;
    g.m_newFileBrowserAtStartup = s.newFileBrowserAtStartup;
    g.m_showStartupWindow = s.showStartupWindow;
    g.m_showWarnTypes = s.showWarnTypes;
    g.m_showWarnComponents = s.showWarnComponents;
    g.m_showSplashScreen = s.showSplashScreen;
    g.m_displayOnlineUpdateNotification = s.displayOnlineUpdateNotification;
    g.m_chooseInitialIconSystem = s.chooseInitialIconSystem;
    g.m_chooseInitialWinIconFormat = s.chooseInitialWinIconFormat;
    g.m_chooseInitialMacIconFormat = s.chooseInitialMacIconFormat;
    g.m_maximizeOnOpen = s.maximizeOnOpen;
    g.m_showTransferOptions = s.showTransferOptions;
    g.m_iconOverlayType = s.iconOverlayType;
    g.m_appLanguage = s.appLanguage;

    CPropPageEditor& e = sheet.m_editor;
    e.m_transparencyStyle = s.transparencyStyle;
    e.m_transparencyColorSheme = s.transparencyColorSheme;
    e.m_transparentColor1A = s.transparentColor1A;
    e.m_transparentColor2A = s.transparentColor2A;
    e.m_gridStyle = s.gridStyle;
    e.m_gridColorA = s.gridColorA;
    e.m_gridStrongerLine = s.gridStrongerLine;
    e.m_gridStrongerPixelCount = s.gridStrongerPixelCount;
    e.m_showPasteOptions = s.showPasteOptions;
    e.m_showPaletteOptions = s.showPaletteOptions;
    e.m_winExplorerCompatibleOrder = s.winExplorerCompatibleOrder;

    CPropPageInterface& i = sheet.m_interface;
    i.m_showIcoToolBar = s.showIcoToolBar;
    i.m_showIclToolBar = s.showIclToolBar;
    i.m_showExeToolBar = s.showExeToolBar;
    i.m_showExplorerToolBar = s.showExplorerToolBar;
    i.m_showSearchToolBar = s.showSearchToolBar;
    i.m_showImageToolBar = s.showImageToolBar;
    i.m_showCoolBarToolbar = s.showCoolBarToolbar;
    i.m_showCoolBarRecents = s.showCoolBarRecents;
    i.m_coolBarText = s.coolBarText;
    i.m_darkModeOption = s.darkModeOption;
    i.m_fullScreenColor = s.fullScreenColor;
    i.m_backgroundColor = s.backgroundColor;
    i.m_previewColor = s.previewColor;

    CPropPageLibrarian& l = sheet.m_librarian;
    l.m_librarianLocation = s.librarianLocation;
    l.m_librarianAskDeletion = s.librarianAskDeletion;
    l.m_librarianConfirmSave = s.librarianConfirmSave;
    l.m_librarianItemInformation = s.librarianItemInformation;

    CPropPageImage& im = sheet.m_image;
    im.m_defaultImageEditionWindowType = s.defaultImageEditionWindowType;
    im.m_defaultImageSize = s.defaultImageSize;
    im.m_jpegQuality = s.jpegQuality;
    im.m_defaultWmfCX = s.defaultWmfCX;
    im.m_defaultWmfCY = s.defaultWmfCY;
    im.m_photoCDSize = s.photoCDSize;
    im.m_saveBmp32V4Header = s.saveBmp32V4Header;

    CPropPageTemporary& t = sheet.m_temporary;
    t.m_useTempFiles = s.useTempFiles;
    // The setting counts from 1 and the slider index from 0, so a stored 3 becomes index 2.
    // ApplyPreferences adds the 1 again.
    t.m_tempSpaceIndex = s.tempSpace - 1;
    t.m_excludeTempFilesRemovable = s.excludeTempFilesRemovable;
    t.m_excludeTempFilesNetwork = s.excludeTempFilesNetwork;

    CPropPageInternet& n = sheet.m_internet;
    n.m_useProxyAuthentication = s.useProxyAuthentication;
    n.m_login = s.proxyAuthenticationLogin;
    n.m_password = s.proxyAuthenticationPassword;
}

// Each group stores its page values first and then compares with the snapshot, so a window is
// repainted or a service started only for a real change. The snapshot must be a separate copy,
// because AppSettings is overwritten step by step and could no longer tell old from new.
void ApplyPreferences(const CPrefsPropertySheet& sheet, const AppSettingsValues& before, const PreferencesTargets& targets)
{
    // A reference to the global itself: each assignment below is at once visible to everything
    // else that reads AppSettings.
    AppSettingsValues& s = AppSettings;

    // 1. a new librarian location: its folders are built at the next start
    const CPropPageLibrarian& l = sheet.m_librarian;
    // Compares the page's value, because the location itself is not stored until step 8. The flag
    // is only ever raised here; an unchanged location leaves it as it was.
    if (l.m_librarianLocation != before.librarianLocation) s.rebuildNewLibrarianFolders = 1;

    // 2-4. General
    const CPropPageGeneral& g = sheet.m_general;
    s.newFileBrowserAtStartup = g.m_newFileBrowserAtStartup;
    s.showStartupWindow = g.m_showStartupWindow;
    // IsWindow covers a handle whose window has been destroyed since it was stored. The setting
    // above is kept either way.
    if (s.showStartupWindow != before.showStartupWindow && targets.welcomeWindow && ::IsWindow(targets.welcomeWindow)) {
        // turning the window off hides it at once; turning it on leaves the showing to the
        // main window's timer
        if (!s.showStartupWindow) ::ShowWindow(targets.welcomeWindow, SW_HIDE);
        ::CheckDlgButton(targets.welcomeWindow, IDC_WELCOME_HIDE, BST_UNCHECKED);
        // With TRUE as the last argument, the message takes the control's handle and moves the
        // focus to it, letting the dialog update its default button, which a bare SetFocus would
        // not do.
        if (HWND link = ::GetDlgItem(targets.welcomeWindow, IDC_WELCOME_NEXT_TIP))
            ::SendMessageW(targets.welcomeWindow, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(link), TRUE);
    }
    s.showWarnTypes = g.m_showWarnTypes;
    s.showWarnComponents = g.m_showWarnComponents;
    s.appLanguage = g.m_appLanguage;
    s.newIcoDocAtStartup = g.m_newIcoDocAtStartup;
    s.chooseInitialIconSystem = g.m_chooseInitialIconSystem;
    s.chooseInitialWinIconFormat = g.m_chooseInitialWinIconFormat;
    s.chooseInitialMacIconFormat = g.m_chooseInitialMacIconFormat;
    s.showSplashScreen = g.m_showSplashScreen;
    s.displayOnlineUpdateNotification = g.m_displayOnlineUpdateNotification;
    s.maximizeOnOpen = g.m_maximizeOnOpen;
    s.iconOverlayType = g.m_iconOverlayType;
    s.showTransferOptions = g.m_showTransferOptions;
    if (s.iconOverlayType != before.iconOverlayType) RepaintTwoLevelsBelow(targets.mainWindow);

    // 5. Editor: the transparency and grid pictures follow the eight pattern values
    const CPropPageEditor& e = sheet.m_editor;
    s.transparencyStyle = e.m_transparencyStyle;
    s.transparencyColorSheme = e.m_transparencyColorSheme;
    s.transparentColor1A = e.m_transparentColor1A;
    s.transparentColor2A = e.m_transparentColor2A;
    s.gridStyle = e.m_gridStyle;
    s.gridColorA = e.m_gridColorA;
    s.gridStrongerLine = e.m_gridStrongerLine;
    s.gridStrongerPixelCount = e.m_gridStrongerPixelCount;
    s.showPasteOptions = e.m_showPasteOptions;
    s.showPaletteOptions = e.m_showPaletteOptions;
    s.winExplorerCompatibleOrder = e.m_winExplorerCompatibleOrder;
    // Here s already holds the new pattern values. The rebuild functions take no arguments, so the
    // values must be in AppSettings before they are called, and the repaint must come last or the
    // windows could be drawn with the old pictures.
    if (PatternValuesDiffer(s, before)) {
        RebuildTransparentBackgrounds();
        UpdateTransparencyPatterns();
        CreateSelectionDashBitmaps();
        RepaintTwoLevelsBelow(targets.mainWindow);
        if (targets.colorBar) ::InvalidateRect(targets.colorBar, nullptr, TRUE);
    }

    // 6. the background colours
    const CPropPageInterface& i = sheet.m_interface;
    s.fullScreenColor = i.m_fullScreenColor;
    s.backgroundColor = i.m_backgroundColor;
    s.previewColor = i.m_previewColor;
    // The full-screen colour has no repaint of its own; only the background and preview colours
    // are compared.
    if (s.backgroundColor != before.backgroundColor) RepaintTwoLevelsBelow(targets.mainWindow);
    if (s.previewColor != before.previewColor && targets.previewBar) ::InvalidateRect(targets.previewBar, nullptr, TRUE);

    // 7. the main toolbar's bands and labels; dark mode waits for the next start
    s.coolBarText = i.m_coolBarText;
    s.darkModeOption = i.m_darkModeOption;
    s.showCoolBarRecents = i.m_showCoolBarRecents;
    s.showCoolBarToolbar = i.m_showCoolBarToolbar;
    // Without a live cool bar the four values above are still stored, and only the immediate
    // effect is left out.
    if (targets.rebar && ::IsWindow(targets.rebar)) {
        const bool toolbarChanged = s.showCoolBarToolbar != before.showCoolBarToolbar;
        const bool recentsChanged = s.showCoolBarRecents != before.showCoolBarRecents;
        if (toolbarChanged) ShowCoolBarBand(targets.rebar, kMainToolbarBand, s.showCoolBarToolbar);
        if (recentsChanged) ShowCoolBarBand(targets.rebar, kRecentsBand, s.showCoolBarRecents);
        // Showing or hiding a band only raises this flag here; the arranging itself is not done in
        // this function. A label change alone does not raise it.
        if (toolbarChanged || recentsChanged) g_arrangePending = TRUE;
        if (s.coolBarText != before.coolBarText && targets.applyToolbarLabelMode) targets.applyToolbarLabelMode();
    }

    // 8. local toolbars, librarian, images
    s.showIcoToolBar = i.m_showIcoToolBar;
    s.showIclToolBar = i.m_showIclToolBar;
    s.showExeToolBar = i.m_showExeToolBar;
    s.showExplorerToolBar = i.m_showExplorerToolBar;
    s.showSearchToolBar = i.m_showSearchToolBar;
    s.showImageToolBar = i.m_showImageToolBar;
    // Stored only now, after step 1 has compared it with the old location.
    s.librarianLocation = l.m_librarianLocation;
    s.librarianAskDeletion = l.m_librarianAskDeletion;
    s.librarianConfirmSave = l.m_librarianConfirmSave;
    s.librarianItemInformation = l.m_librarianItemInformation;
    const CPropPageImage& im = sheet.m_image;
    s.defaultImageEditionWindowType = im.m_defaultImageEditionWindowType;
    s.defaultImageSize = im.m_defaultImageSize;
    s.jpegQuality = im.m_jpegQuality;
    s.defaultWmfCX = im.m_defaultWmfCX;
    s.defaultWmfCY = im.m_defaultWmfCY;
    s.photoCDSize = im.m_photoCDSize;
    s.saveBmp32V4Header = im.m_saveBmp32V4Header;

    // 9. the preview cache: a smaller limit trims at once, unless a trim is running
    const CPropPageTemporary& t = sheet.m_temporary;
    s.useTempFiles = t.m_useTempFiles;
    s.excludeTempFilesRemovable = t.m_excludeTempFilesRemovable;
    s.excludeTempFilesNetwork = t.m_excludeTempFilesNetwork;
    // Back from slider index to stored value: index 2 becomes 3. If the setting was 5 before, 3 is
    // smaller and a trim is started; going from 3 to 5 only stores the new limit.
    s.tempSpace = t.m_tempSpaceIndex + 1;
    // While a trim is already running no second one is started, but the new limit is stored all
    // the same.
    if (s.tempSpace < before.tempSpace && !g_cacheTrimRunning.load()) {
        if (targets.startCacheTrim)
            targets.startCacheTrim();
        else
            StartCacheTrim();
    }

    // 10. the proxy login (the password is saved protected at exit)
    const CPropPageInternet& n = sheet.m_internet;
    s.useProxyAuthentication = n.m_useProxyAuthentication;
    s.proxyAuthenticationLogin = n.m_login;
    s.proxyAuthenticationPassword = n.m_password;

    // 11. what needs a restart
    if (s.appLanguage != before.appLanguage)
        ShowMessageDialogId(IDS_PREF_LANGUAGE_CHANGED, kMessageKindInformation);
    else if (s.darkModeOption != before.darkModeOption) {
        // dark is kept as chosen where Windows has no dark mode: the program's own windows are
        // dark, and the user is told that the parts Windows draws stay light
        bool (*offers)() = targets.systemOffersDarkMode ? targets.systemOffersDarkMode : SystemOffersDarkMode;
        // Windows is asked only when option 2 was chosen, since the second operand is evaluated
        // only then. Being in the else branch, this message gives way to the language one when
        // both settings changed, so the user sees a single restart notice.
        const bool lightFrames = s.darkModeOption == 2 && !offers();
        ShowMessageDialogId(lightFrames ? IDS_PREF_DARK_MODE_LIGHT_FRAMES : IDS_PREF_DARK_MODE_CHANGED,
                            kMessageKindInformation);
    }
}

// The order matters: the snapshot is taken first, the pages are filled from it, and the same
// snapshot later serves as the base for comparison.
INT_PTR RunPreferences(const PreferencesTargets& targets)
{
    // The sheet object outlives its window, so the page members can still be read after DoModal
    // has returned.
    CPrefsPropertySheet sheet;
    sheet.SetOwner(targets.mainWindow ? CWnd::FromHandle(targets.mainWindow) : nullptr);
    // Handed over before the sheet opens, so the interface page has it while the sheet is running,
    // independent of OK or Cancel.
    sheet.m_interface.m_refreshRecentLists = targets.refreshRecentLists;
    const AppSettingsValues before = AppSettings;
    FillPreferencePages(sheet, before);
    const INT_PTR result = sheet.DoModal();
    // With a result other than IDOK, including a sheet that could not be created, the page values
    // are dropped and ApplyPreferences does not run.
    if (result == IDOK) ApplyPreferences(sheet, before, targets);
    return result;
}

// Command 33046 of the main window.
void CMainFrame::OnPreferences()
{
    // The members not set below stay null, so applying falls back to StartCacheTrim and
    // SystemOffersDarkMode.
    PreferencesTargets targets;
    targets.mainWindow = m_hWnd;
    // the cool bar's bands (1001 the main toolbar, 1002 the recently-used bar) and its labels;
    // without the cool bar the changes are only stored and take effect at the next start
    targets.rebar = g_mainRebar;
    // GetSafeHwnd gives null for a bar whose window does not exist, and applying then skips it.
    targets.previewBar = m_wndPreviewBar.GetSafeHwnd();
    targets.colorBar = m_pColorBar ? m_pColorBar->GetSafeHwnd() : nullptr;
    targets.welcomeWindow = m_hWndWelcome;
    targets.applyToolbarLabelMode = g_mainRebar ? ApplyToolbarLabelMode : nullptr;
    // A lambda without captures converts to the plain function pointer the struct holds. It cannot
    // carry this, so it goes through the global frame pointer and checks it at the time of the
    // call.
    targets.refreshRecentLists = [] {
        if (g_mainFrame) g_mainFrame->RefreshRecentLists();
    };
    RunPreferences(targets);
}
