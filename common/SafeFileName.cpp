/*
 * Turns arbitrary text into one path component. Forbidden characters are replaced first, then
 * names of dots only are swapped for the untitled name, and device names are prefixed last.
 */
#include "common/SafeFileName.h"
#include "resources/common_ids.h"

namespace {

bool IsForbidden(WCHAR c)
{
    if (c < 0x20 || c == 0x7F) return true;
    switch (c) {
    case u'<': case u'>': case u':': case u'"': case u'/': case u'\\': case u'|': case u'*': case u'?':
        return true;
    default:
        return false;
    }
}

// The part before the first dot, trailing blanks dropped, is a device name.
bool IsDeviceName(const CString& name)
{
    // Cuts at the first dot, not the last: "nul .tar.gz" gives the stem "NUL" and counts as a
    // device.
    int end = name.Find(u'.');
    if (end < 0) end = name.GetLength();
    while (end > 0 && name[end - 1] == u' ') --end;
    CString stem = name.Left(end);
    stem.MakeUpper();
    for (const char16_t* device : {u"CON", u"PRN", u"AUX", u"NUL"})
        if (stem == device) return true;
    // "COM1" matches; "COM0" and "COM10" do not.
    if (stem.GetLength() == 4 && (stem.Left(3) == u"COM" || stem.Left(3) == u"LPT"))
        return stem[3] >= u'1' && stem[3] <= u'9';
    return false;
}

}  // namespace

CString MakeSafeFileName(LPCWSTR text)
{
    CString name(text ? text : u"");
    // Stays true for empty text, since the loop never runs.
    bool onlyDots = true;
    for (int i = 0; i < name.GetLength(); ++i) {
        if (IsForbidden(name[i])) name.SetAt(i, u'_');
        if (name[i] != u'.') onlyDots = false;
    }
    if (onlyDots) {
        name.LoadString(IDS_UNTITLED_FILE);
        if (name.IsEmpty()) name = u"Untitled";
        return name;
    }
    if (IsDeviceName(name)) name = CString(u"_") + name;
    return name;
}
