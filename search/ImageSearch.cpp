#include "search/ImageSearch.h"
#include <shellapi.h>
#include "common/StringTools.h"
#include "globals/AppSettings.h"

namespace {

ImageSearchOpenHook g_openHook = nullptr;

// A host as a setting may give it: letters, digits, dots, hyphens and an optional ":port". Any
// other character (a slash, "@", a blank, a query) could turn the address into another place.
BOOL IsPlainHost(const CString& host)
{
    if (host.IsEmpty() || host.GetLength() > 253) return FALSE;
    for (int i = 0; i < host.GetLength(); ++i) {
        const WCHAR c = host[i];
        const BOOL ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'.' || c == u'-' || c == u':';
        if (!ok) return FALSE;
    }
    return host[0] != u'.' && host[0] != u'-' && host[0] != u':';
}

const CString& HostOf(int engine)
{
    switch (engine) {
    case 0: return AppSettings.webSearchHost0;
    case 1: return AppSettings.webSearchHost1;
    case 2: return AppSettings.webSearchHost2;
    default: return AppSettings.webSearchHost3;
    }
}

}  // namespace

CString MakeImageSearchUrl(const CString& query, int engine)
{
    if (engine < 0 || engine > 3) return CString();
    const CString& host = HostOf(engine);
    if (!IsPlainHost(host)) return CString();
    const CString encoded = UrlEncode(query);
    CString address = CString(u"https://") + host;
    switch (engine) {
    case 0: address += u"/images?q=" + encoded + u"&hl=en"; break;
    case 1: address += u"/images/search?q=" + encoded; break;
    case 2: address += u"/en/photos/search/" + encoded; break;
    default: address += u"/search/" + encoded; break;
    }
    return address;
}

void BuildImageSearchUrl(const CString& query, int engine)
{
    const CString address = MakeImageSearchUrl(query, engine);
    // an empty "open" could show a folder window: nothing is handed to the shell then
    if (address.IsEmpty()) return;
    if (g_openHook) {
        g_openHook(address);
        return;
    }
    ::ShellExecuteW(nullptr, u"open", address.GetString(), nullptr, nullptr, SW_SHOWNORMAL);
}

ImageSearchOpenHook SetImageSearchOpenHook(ImageSearchOpenHook hook)
{
    ImageSearchOpenHook previous = g_openHook;
    g_openHook = hook;
    return previous;
}
