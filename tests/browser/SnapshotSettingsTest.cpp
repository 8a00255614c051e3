// The stored snapshot choices as the program reads them back: values the dialogs do not offer
// read as the defaults (background 0, icon size 96 x 96, width 640).
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "globals/AppSettings.h"

// Writes one number at a time into a test profile, loads the settings table into the global
// AppSettings and compares the field that the case's member pointer selects. Rejected numbers are
// paired with accepted ones: icon size 16 reads as 5, while 15 stays 15. The global settings are
// copied first and put back at the end.
TEST(SnapshotSettings, ValuesOutsideTheChoicesReadAsTheDefaults)
{
    const AppSettingsValues saved = AppSettings;
    TestProfileApp profile(u"SnapshotSettings");
    struct Case {
        const char16_t* key;
        int stored, read;
        int AppSettingsValues::*member;
    } const cases[] = {
        {u"IconSnapshotBackground", 7, 0, &AppSettingsValues::iconSnapshotBackground},
        {u"IconSnapshotBackground", -1, 0, &AppSettingsValues::iconSnapshotBackground},
        {u"IconSnapshotBackground", 5, 5, &AppSettingsValues::iconSnapshotBackground},
        {u"IconsQuickSnapshotIconSize", 16, 5, &AppSettingsValues::iconsQuickSnapshotIconSize},
        {u"IconsQuickSnapshotIconSize", -2, 5, &AppSettingsValues::iconsQuickSnapshotIconSize},
        {u"IconsQuickSnapshotIconSize", 15, 15, &AppSettingsValues::iconsQuickSnapshotIconSize},
        {u"IconsQuickSnapshotBackground", 5, 0, &AppSettingsValues::iconsQuickSnapshotBackground},
        {u"IconsQuickSnapshotBackground", 4, 4, &AppSettingsValues::iconsQuickSnapshotBackground},
        {u"IconsQuickSnapshotWidth", 0, 640, &AppSettingsValues::iconsQuickSnapshotWidth},
        {u"IconsQuickSnapshotWidth", 700, 700, &AppSettingsValues::iconsQuickSnapshotWidth},
    };
    for (const Case& c : cases) {
        profile.app.WriteProfileInt(u"specs", c.key, c.stored);
        LoadSettingsTable(profile.app, AppSettings, FALSE);
        // EXPECT lets the loop go on after a mismatch, so the restore below is still reached; an
        // ASSERT would leave the test with the global settings changed.
        EXPECT_EQ(AppSettings.*c.member, c.read) << Narrow(c.key) << " " << c.stored;
    }
    AppSettings = saved;
}
