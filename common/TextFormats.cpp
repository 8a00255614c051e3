/*
 * Turns counts, colour depths, byte sizes and packed DOS dates into short display strings.
 * Templates held in function-local statics are loaded by the first call, so the language resources
 * must be in place before that; the colour-depth functions ask for their text on each call and
 * keep the result in a static buffer. Size functions split the number with integer arithmetic,
 * then hand the parts to a template. Date functions unpack the DOS words into plain fields and
 * pick the layout from g_uiLanguage at each call.
 */
#include "common/TextFormats.h"
#include "fx/Resource.h"
#include "resources/common_ids.h"
#include "globals/AppGlobals.h"

namespace {

const int kFrenchLanguage = 2;

// Copies text into a function's static buffer and returns it.
template <size_t N>
LPCWSTR KeepInBuffer(WCHAR (&buffer)[N], const CString& text)
{
    // At most N - 1 characters are copied and a terminating null is added, so a text too long for
    // the buffer is cut rather than overrunning it.
    lstrcpynW(buffer, text, N);
    return buffer;
}

// size written with "%u", grouped in threes from the right with single spaces.
CString GroupedWithSpaces(DWORD size)
{
    CString digits;
    digits.Format(u"%u", size);
    CString grouped;
    const int n = digits.GetLength();
    for (int i = 0; i < n; ++i) {
        // A space goes in when the digits still to come are a multiple of three: for 1126, i = 1
        // leaves 3 digits and gives "1 126". The test i > 0 keeps 126 from starting with a space.
        if (i > 0 && (n - i) % 3 == 0) grouped += u' ';
        grouped += digits[i];
    }
    return grouped;
}

// whole, or whole + mark + a two-digit fraction whose final 0 is dropped (1,10 reads 1,1;
// a whole number such as 10 keeps its 0).
CString WholeAndHundredths(DWORD whole, DWORD hundredths, WCHAR mark)
{
    CString number;
    // With whole 1 and mark ',', hundredths 0 gives "1", 50 gives "1,5" and 5 gives "1,05"; the
    // two-digit form keeps that leading 0, without which 5 would read as five tenths.
    if (hundredths == 0)
        number.Format(u"%u", whole);
    else if (hundredths % 10 == 0)
        number.Format(u"%u%c%u", whole, mark, hundredths / 10);
    else
        number.Format(u"%u%c%02u", whole, mark, hundredths);
    return number;
}

struct DosDate {
    int day, month, year;
};
struct DosTime {
    int hour, minute, second;
};

// Example: 22639 has 15 in its low five bits, 3 in the next four and 44 above them, which is 15
// March 2024.
DosDate SplitDosDate(WORD date) { return {date & 31, (date >> 5) & 15, 1980 + (date >> 9)}; }
// Example: 28079 is 13, 45 and 15 from the top bits down, which is 13:45:30. Seconds are stored
// halved, so the result is always even.
DosTime SplitDosTime(WORD time) { return {time >> 11, (time >> 5) & 63, (time & 31) * 2}; }

bool French() { return g_uiLanguage == kFrenchLanguage; }

int TwelveHour(int hour)
{
    // Midnight (0) and noon (12) both give 12, and 13 gives 1. Callers must therefore choose AM or
    // PM from the original hour, not from this result.
    if (hour == 0) return 12;
    return hour > 12 ? hour - 12 : hour;
}

}  // namespace

namespace {

// The texts of a count whose zero and one have texts of their own, loaded once.
struct ZeroOneManyTexts {
    CString none, one, many;
    ZeroOneManyTexts(UINT noneId, UINT oneId, UINT manyId)
        : none(AfxLoadText(noneId)), one(AfxLoadText(oneId)), many(AfxLoadText(manyId)) {}
    CString Format(int count) const
    {
        // The none and one texts are returned as they are, without formatting; just the many text
        // gets the number. A negative count also ends up there.
        if (count == 0) return none;
        if (count == 1) return one;
        CString text;
        text.Format(many, count);
        return text;
    }
};

// The texts of a count that reads "one" below 2 and "many" from 2, each with the number, loaded
// once.
struct OneManyTexts {
    CString one, many;
    OneManyTexts(UINT oneId, UINT manyId) : one(AfxLoadText(oneId)), many(AfxLoadText(manyId)) {}
    CString Format(int count) const
    {
        CString text;
        // Zero and negative counts take the "one" text. Both texts are used as format strings with
        // count as their single integer argument.
        text.Format(count < 2 ? one : many, count);
        return text;
    }
};

}  // namespace

CString FormatIconCount(int count)
{
    static const ZeroOneManyTexts texts(IDS_COUNT_NO_ICON, IDS_COUNT_ONE_ICON, IDS_COUNT_ICONS);
    return texts.Format(count);
}

CString FormatCursorCount(int count)
{
    static const ZeroOneManyTexts texts(IDS_COUNT_NO_CURSOR, IDS_COUNT_ONE_CURSOR, IDS_COUNT_CURSORS);
    return texts.Format(count);
}

CString FormatFormatCount(int count)
{
    static const OneManyTexts texts(IDS_COUNT_FORMAT, IDS_COUNT_FORMATS);
    return texts.Format(count);
}

CString FormatFrameCount(int count)
{
    static const OneManyTexts texts(IDS_COUNT_FRAME, IDS_COUNT_FRAMES);
    return texts.Format(count);
}

LPCWSTR FormatColorDepth(int bits)
{
    static WCHAR buffer[64];
    CString text;
    // The number of colours is two to the power of bits: 4 gives 16, 15 gives 32768. Depths that
    // match no branch, such as 12, leave the text empty.
    if ((bits >= 1 && bits <= 8) || bits == 15 || bits == 16)
        text.Format(AfxLoadText(IDS_DEPTH_COLORS), 1 << bits);
    else if (bits == 24)
        text = AfxLoadText(IDS_DEPTH_RGB);
    else if (bits == 32)
        text = AfxLoadText(IDS_DEPTH_RGBA_LONG);
    return KeepInBuffer(buffer, text);
}

namespace {

// The string ids of the long (column) and short names of a depth; 0 where there is none.
UINT DepthNameId(int bits, BOOL flag, bool shortName)
{
    switch (bits) {
    case 1: return shortName ? IDS_DEPTH_MONO_SHORT : IDS_DEPTH_MONO;
    case 4: return shortName ? IDS_DEPTH_16_SHORT : IDS_DEPTH_16;
    case 8: return shortName ? IDS_DEPTH_256_SHORT : IDS_DEPTH_256;
    case 15: return shortName ? IDS_DEPTH_32768_SHORT : IDS_DEPTH_32768;
    case 16: return shortName ? IDS_DEPTH_65536_SHORT : IDS_DEPTH_65536;
    case 24: return shortName ? IDS_DEPTH_RGB_SHORT : IDS_DEPTH_RGB;
    case 32:
        // This is the one depth where flag changes the result; the other cases ignore it.
        if (shortName) return flag ? IDS_DEPTH_RGBA_SHORT_ICON : IDS_DEPTH_RGBA_SHORT;
        return flag ? IDS_DEPTH_RGBA_ICON : IDS_DEPTH_RGBA;
    default: return 0;
    }
}

}  // namespace

LPCWSTR GetColorDepthName(int bits, BOOL flag)
{
    static WCHAR buffer[128];
    const UINT id = DepthNameId(bits, flag, false);
    // An id of 0 means the depth has no name, so no string is looked up and the buffer becomes
    // empty.
    return KeepInBuffer(buffer, id ? AfxLoadText(id) : CString());
}

LPCWSTR GetColorDepthShortName(int bits, BOOL flag)
{
    static WCHAR buffer[128];
    const UINT id = DepthNameId(bits, flag, true);
    return KeepInBuffer(buffer, id ? AfxLoadText(id) : CString());
}

CString FormatByteSizeDetailed(DWORD size)
{
    static const CString bytesText = AfxLoadText(IDS_SIZE_BYTES);
    static const CString kbText = AfxLoadText(IDS_SIZE_KB_BYTES);
    static const CString mbText = AfxLoadText(IDS_SIZE_MB_BYTES);
    CString text;
    if (size < 1024) {
        CString number;
        number.Format(u"%u", size);
        text.Format(bytesText, number);
        return text;
    }
    DWORD whole, hundredths;
    if (size < 1048576) {
        whole = size / 1024;
        // The remainder is divided by 10, not scaled to exact hundredths: 1126 bytes leave 102,
        // which gives 10 and reads "1,1".
        hundredths = (size % 1024) / 10;
    } else {
        whole = size / 1048576;
        // The same step counted in kilobytes: 1572864 bytes are 1536 KB, which leaves 512 and
        // gives 1 and 51.
        hundredths = ((size / 1024) % 1024) / 10;
    }
    // A remainder of 1023 would give 102, which would print as three digits after the mark, so the
    // fraction stops at 99.
    if (hundredths > 99) hundredths = 99;
    text.Format(size < 1048576 ? kbText : mbText, WholeAndHundredths(whole, hundredths, u','),
                GroupedWithSpaces(size));
    return text;
}

CString FormatByteCount(DWORD size)
{
    static const CString one = AfxLoadText(IDS_BYTECOUNT_1);
    static const CString two = AfxLoadText(IDS_BYTECOUNT_2);
    static const CString three = AfxLoadText(IDS_BYTECOUNT_3);
    CString text;
    // The template is chosen by the number of three-digit groups: 1002003 is passed as 1, 2 and 3,
    // so padding the lower groups with zeros is up to the template. There is no fourth group; from
    // a thousand million on, the first number just grows beyond three digits.
    if (size < 1000)
        text.Format(one, size);
    else if (size < 1000000)
        text.Format(two, size / 1000, size % 1000);
    else
        text.Format(three, size / 1000000, (size % 1000000) / 1000, size % 1000);
    return text;
}

CString FormatKilobytes(DWORD size)
{
    static const CString plain = AfxLoadText(IDS_KILOBYTES);
    static const CString thousands = AfxLoadText(IDS_KILOBYTES_THOUSANDS);
    // Anything below 1024 bytes, even 0, counts as 1 KB; above that the value is rounded down, so
    // 2047 is still 1.
    const DWORD k = size < 1024 ? 1 : size / 1024;
    CString text;
    // 1023999 is the last size below 1000 KB (1000 * 1024 = 1024000), so k has at most three
    // digits here.
    if (size <= 1023999) {
        text.Format(plain, k);
    } else if (k < 1000000) {
        text.Format(thousands, k / 1000, k % 1000);
    } else {
        // A million kilobytes and more: the kilobyte text with the number grouped in threes.
        CString number;
        number.Format(u"%u,%03u,%03u", k / 1000000, (k / 1000) % 1000, k % 1000);
        text = plain;
        // The number is already text, so it replaces the template's %d directly. If the template
        // has no %d, the bare number is returned.
        if (text.Replace(u"%d", number) == 0) text = number;
    }
    return text;
}

CString FormatByteSizeShort(DWORD size)
{
    static const CString bText = AfxLoadText(IDS_SIZE_SHORT_B);
    static const CString kbText = AfxLoadText(IDS_SIZE_SHORT_KB);
    static const CString mbText = AfxLoadText(IDS_SIZE_SHORT_MB);
    CString number, text;
    if (size < 1024) {
        number.Format(u"%u", size);
        text.Format(bText, number);
    } else if (size < 1048576) {
        // Adding 50 rounds to the nearest hundred bytes: 1536 leaves 512, and 562 / 100 gives 5,
        // so "1.5". A remainder from 950 up would give 10, and the limit of 9 keeps 2047 from
        // reading "1.10".
        DWORD tenth = ((size % 1024) + 50) / 100;
        if (tenth > 9) tenth = 9;
        if (tenth == 0)
            number.Format(u"%u", size / 1024);
        else
            number.Format(u"%u.%u", size / 1024, tenth);
        text.Format(kbText, number);
    } else {
        // One step is 10240 bytes, a little under a hundredth of a megabyte, so the largest
        // remainder gives 102 and needs the limit below.
        DWORD hundredths = (size % 1048576) / 10240;
        if (hundredths > 99) hundredths = 99;
        text.Format(mbText, WholeAndHundredths(size / 1048576, hundredths, u'.'));
    }
    return text;
}

CString FormatImageByteSize(int width, int height, int bits)
{
    // The product is formed in double because width * height * bits can overflow an int. Bits are
    // turned into bytes without any row padding: 16 x 16 at 4 bits is 128 bytes.
    const double bytes = static_cast<double>(width) * height * bits * 0.125;
    // Sizes outside 32 bits cannot be shown; they are clamped rather than wrapped.
    const DWORD size = bytes <= 0 ? 0 : bytes >= 4294967295.0 ? 0xFFFFFFFF : static_cast<DWORD>(bytes);
    return FormatByteSizeDetailed(size);
}

void GetCurrentDosDateTime(WORD* dosDate, WORD* dosTime)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME ft;
    WORD date = 0, time = 0;
    // SystemTimeToFileTime does no time zone conversion, so the packed values stay in local time.
    // If it fails, both results are 0, which the formatting functions treat as no date.
    if (SystemTimeToFileTime(&now, &ft)) FileTimeToDosDateTime(&ft, &date, &time);
    if (dosDate) *dosDate = date;
    if (dosTime) *dosTime = time;
}

CString FormatDosDate(WORD dosDate)
{
    CString text;
    if (!dosDate) return text;
    const DosDate d = SplitDosDate(dosDate);
    if (French())
        text.Format(u"%02d/%02d/%04d", d.day, d.month, d.year);
    else
        text.Format(u"%02d/%02d/%04d", d.month, d.day, d.year);
    return text;
}

CString FormatDosDateTime(WORD dosDate, WORD dosTime)
{
    if (!dosDate) return CString();
    // A time word of 0 is also exact midnight, so such a stamp is shown as a date alone.
    if (!dosTime) return FormatDosDate(dosDate);
    const DosDate d = SplitDosDate(dosDate);
    const DosTime t = SplitDosTime(dosTime);
    // Only the French layout shows seconds. Date 22639 with time 28079 gives "15/03/2024 -
    // 13:45:30" in French and "03/15/2024 -  1:45 PM" otherwise, where %2d pads the hour with a
    // space.
    CString text;
    if (French())
        text.Format(u"%02d/%02d/%04d - %02d:%02d:%02d", d.day, d.month, d.year, t.hour, t.minute, t.second);
    else
        text.Format(u"%02d/%02d/%04d - %2d:%02d %s", d.month, d.day, d.year, TwelveHour(t.hour), t.minute,
                    t.hour >= 12 ? u"PM" : u"AM");
    return text;
}

CString FormatDosTime(WORD dosTime)
{
    CString text;
    if (!dosTime) return text;
    const DosTime t = SplitDosTime(dosTime);
    if (French())
        text.Format(u"%02d:%02d:%02d", t.hour, t.minute, t.second);
    else
        text.Format(u"%02d:%02d:%02d %s", TwelveHour(t.hour), t.minute, t.second, t.hour >= 12 ? u"pm" : u"am");
    return text;
}

void GetFileSizeAndDateText(LPCWSTR path, CString& sizeText, CString& dateText)
{
    // Longer paths are not looked up at all: a cut path would name another file.
    if (!path || !*path || lstrlenW(path) > 255) return;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(path, &data);
    if (find == INVALID_HANDLE_VALUE) return;
    // The search serves only to fetch the directory entry; data stays valid after the handle is
    // closed.
    FindClose(find);
    sizeText = FormatByteSizeDetailed(data.nFileSizeLow);
    FILETIME local;
    WORD date = 0, time = 0;
    // The file system reports UTC while DOS stamps are local time, so the zone conversion must
    // come first. If it fails, date stays 0 and dateText becomes empty.
    if (FileTimeToLocalFileTime(&data.ftLastWriteTime, &local)) FileTimeToDosDateTime(&local, &date, &time);
    dateText = FormatDosDateTime(date, time);
}
