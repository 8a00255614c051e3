// The Internet search: the query address of one of four image-search sites, opened in the
// user's web browser. The sites' hosts are settings ("WebSearchHost0" to "WebSearchHost3"); the
// address is always an HTTPS one.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// The address for the query on site engine (0 to 3): "https://", the site's host, the site's
// search path and the query in query-text form (common/StringTools.h UrlEncode). Empty for an
// engine outside 0-3 and for a site whose host setting is empty or is no plain host name.
CString MakeImageSearchUrl(const CString& query, int engine);

// Builds the address and opens it with the shell's "open" verb; an empty address opens
// nothing. The shell's answer is not reported.
void BuildImageSearchUrl(const CString& query, int engine);

// Test seam: receives the address instead of the shell; null opens it for real. Returns the
// previous one.
typedef void (*ImageSearchOpenHook)(const CString& address);
ImageSearchOpenHook SetImageSearchOpenHook(ImageSearchOpenHook hook);
