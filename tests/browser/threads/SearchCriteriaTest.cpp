// The computer search's start values come from its three settings and the run's clock, and
// go back to the settings before they are saved.
#include "globals/AppSettings.h"
#include "globals/SearchState.h"
#include "tests/browser/threads/ThreadsTestSupport.h"

TEST(SearchCriteria, StartFromTheSettingsAndTheLastThirtyDaysAndGoBack)
{
    const AppSettingsValues saved = AppSettings;
    const ComputerSearchCriteria savedCriteria = g_computerSearch;
    AppSettings.computerSearchString = u"  arrow*  ";
    AppSettings.computerLookIn = u" D:\\Art ";
    AppSettings.computerSearchTypes = 3;
    g_computerSearch.useDate = 1;
    g_computerSearch.includeSubfolders = 0;

    InitComputerSearchCriteria(1700000000);
    EXPECT_EQ(Narrow(g_computerSearch.pattern.Str()), "arrow*");
    EXPECT_EQ(Narrow(g_computerSearch.lookIn.Str()), "D:\\Art");
    EXPECT_EQ(g_computerSearch.fileType, 3);
    EXPECT_EQ(g_computerSearch.dateTo, 1700000000);
    EXPECT_EQ(g_computerSearch.dateFrom, 1700000000 - 30 * 86400);
    // the run-only fields take their start values
    EXPECT_EQ(g_computerSearch.includeSubfolders, 1);
    EXPECT_EQ(g_computerSearch.useDate, 0);
    EXPECT_EQ(g_computerSearch.useSize, 0);

    g_computerSearch.pattern = u"*.icns";
    g_computerSearch.lookIn = u"C:\\Icons";
    g_computerSearch.fileType = 1;
    StoreComputerSearchSettings();
    EXPECT_EQ(Narrow(AppSettings.computerSearchString.Str()), "*.icns");
    EXPECT_EQ(Narrow(AppSettings.computerLookIn.Str()), "C:\\Icons");
    EXPECT_EQ(AppSettings.computerSearchTypes, 1);

    AppSettings = saved;
    g_computerSearch = savedCriteria;
}
