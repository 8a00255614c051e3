// The main window's cool bar: it is built with the window, the preferences reach it, and the
// recently-used combo follows the recently-used list and the active document.
#include "tests/app/AppTestSupport.h"
#include "common/DisplayScale.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "shell/dialogs/Preferences.h"
#include "shell/frame/CoolBarMain.h"

TEST(MainCoolBar, BuiltWithTheMainWindowAndOfferedToThePreferences)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(g_mainRebar, nullptr);
    EXPECT_EQ(::GetParent(g_mainRebar), w.frame->m_hWnd);
    ASSERT_NE(g_preferencesCoolBarWindow, nullptr);
    EXPECT_EQ(g_preferencesCoolBarWindow(), g_mainRebar);
    EXPECT_EQ(g_preferencesApplyToolbarLabelMode, &ApplyToolbarLabelMode);
    // the bar sits above the document area
    CRect bar, client;
    ::GetWindowRect(g_mainRebar, &bar);
    ::GetWindowRect(w.frame->m_hWndMDIClient, &client);
    EXPECT_LE(bar.bottom, client.top);
}

TEST(MainCoolBar, RecentListFillsTheComboWithFolderAndFilePictures)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(g_recentCombo, nullptr);
    const CString folder = CString(TestTempDir().c_str());
    g_recentAddresses.RemoveAll();
    g_recentAddresses.Add(folder);
    g_recentAddresses.Add(u"C:\\nowhere\\Plain");
    w.frame->RefreshRecentLists();
    ASSERT_EQ(SendMessageW(g_recentCombo, CB_GETCOUNT, 0, 0), 2);
    const int expectedImages[] = {16, 1};   // an existing folder; a name without an extension
    for (int i = 0; i < 2; ++i) {
        WCHAR text[300] = {};
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE;
        item.iItem = i;
        item.pszText = text;
        item.cchTextMax = 300;
        ASSERT_TRUE(SendMessageW(g_recentCombo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(CString(text), g_recentAddresses[i]);
        EXPECT_EQ(item.iImage, expectedImages[i]) << i;
    }
    // no document open: nothing is selected
    EXPECT_EQ(SendMessageW(g_recentCombo, CB_GETCURSEL, 0, 0), CB_ERR);
    g_recentAddresses.RemoveAll();
    w.frame->RefreshRecentLists();
    EXPECT_EQ(SendMessageW(g_recentCombo, CB_GETCOUNT, 0, 0), 0);
}

TEST(MainCoolBar, RecentComboDrawsItsFieldAndChevronInTheThemeColours)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(g_recentInnerCombo, nullptr);
    ::RedrawWindow(g_recentInnerCombo, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpMessages(10);
    RECT rc;
    ::GetClientRect(g_recentInnerCombo, &rc);
    const int x = rc.right - ScaleByDpi(18), y = rc.top + ScaleByDpi(10);
    HDC dc = ::GetDC(g_recentInnerCombo);
    // the chevron's lowest point, two pixels thick, and the field above it
    EXPECT_EQ(::GetPixel(dc, x + 7, y + 7), ThemeColors.clrText);
    EXPECT_EQ(::GetPixel(dc, x + 7, y + 8), ThemeColors.clrText);
    EXPECT_EQ(::GetPixel(dc, x + 7, y + 2), ThemeColors.clrWindowBack);
    ::ReleaseDC(g_recentInnerCombo, dc);
}
