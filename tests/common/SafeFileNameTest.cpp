// File names made from outside texts: nothing that names another folder, a device or a pattern.
#include "tests/support/TestSupport.h"
#include "common/SafeFileName.h"

TEST(SafeFileName, CleansNamesThatWouldLeaveTheFolderOrReachADevice)
{
    // Each forbidden or control character becomes one underscore. Device names get an underscore
    // in front, whatever their case and even before an extension or blank, as in lpt1 .txt. COM10
    // and console only begin like devices and stay unchanged.
    struct Case {
        const char16_t* text;
        const char* name;
    } cases[] = {
        {u"A:B", "A_B"},
        {u"<a>\"b\"/c\\d|e", "_a__b__c_d_e"},
        {u"what?*", "what__"},
        {u"tab\there\x01", "tab_here_"},
        {u"..\\..\\win.ini", ".._.._win.ini"},
        {u"..", "Untitled"},
        {u"", "Untitled"},
        {u"con", "_con"},
        {u"NUL.ico", "_NUL.ico"},
        {u"Com7", "_Com7"},
        {u"lpt1 .txt", "_lpt1 .txt"},
        {u"COM10", "COM10"},
        {u"console", "console"},
        {u"notepad 003", "notepad 003"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeSafeFileName(c.text).ToUtf8(), c.name) << Narrow(c.text);
}
