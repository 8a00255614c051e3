#include "common/HelpTopic.h"
#include "globals/AppSettings.h"
#include <shellapi.h>

CString HelpTopicAddress(LPCWSTR topic)
{
    const CString& page = AppSettings.helpPageAddress;
    // Only a web address is handed to the shell: a setting must not be able to start a program.
    if (page.Left(8).CompareNoCase(u"https://") != 0 && page.Left(7).CompareNoCase(u"http://") != 0)
        return CString();
    return page + u"?#t=" + (topic ? topic : u"");
}

void OpenHelpTopic(LPCWSTR topic)
{
    const CString address = HelpTopicAddress(topic);
    if (!address.IsEmpty()) ShellExecuteW(nullptr, u"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}
