// The online help's addresses.
#include "tests/support/TestSupport.h"
#include "globals/AppSettings.h"
#include "common/HelpTopic.h"

// Checks that the help address is the configured page followed by "?#t=" and the topic, and is
// empty when the setting is empty or a local program path. The setting is global, so it is saved
// first and restored last.
TEST(HelpTopic, AddressOfATopic)
{
    const CString saved = AppSettings.helpPageAddress;
    AppSettings.helpPageAddress = u"https://help.invalid/docs/zv/Quelvar_Orvanta.htm";
    EXPECT_EQ(HelpTopicAddress(u"Welcome.htm").ToUtf8(), "https://help.invalid/docs/zv/Quelvar_Orvanta.htm?#t=Welcome.htm");
    AppSettings.helpPageAddress = u"";
    EXPECT_TRUE(HelpTopicAddress(u"Welcome.htm").IsEmpty());
    OpenHelpTopic(u"Welcome.htm");  // no address: nothing happens
    AppSettings.helpPageAddress = u"C:\\windows\\system32\\calc.exe";
    EXPECT_TRUE(HelpTopicAddress(u"x").IsEmpty());  // only web addresses are opened
    AppSettings.helpPageAddress = saved;
}
