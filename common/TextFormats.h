// Short texts of numbers shown in lists, status panes, property pages and printed headers:
// counts of icons, cursors, formats and frames, colour-depth names, byte sizes, and file dates
// and times. Texts come from the string table of the loaded language (loaded once, on first
// use); size texts use fixed separators, not the system locale. Dates and times follow the
// interface language: French (g_uiLanguage 2) is day/month/year with a 24-hour clock, every
// other language month/day/year with a 12-hour clock.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

CString FormatIconCount(int count);    // "No icon", "1 icon", "5 Icons"
CString FormatCursorCount(int count);  // "No Cursor", "1 Cursor", "5 Cursors"
CString FormatFormatCount(int count);  // "0 Format", "1 Format", "2 Formats"
CString FormatFrameCount(int count);   // "1 Frame", "2 Frames"

// Colour-depth names in a static buffer of each function, overwritten by its next call; an
// empty text for depths without a name. flag picks the icon formats' texts for 32 bits.
LPCWSTR FormatColorDepth(int bits);
LPCWSTR GetColorDepthName(int bits, BOOL flag);
LPCWSTR GetColorDepthShortName(int bits, BOOL flag);

CString FormatByteSizeDetailed(DWORD size);  // "1,1 Kb (1 126 bytes)"
CString FormatByteCount(DWORD size);         // "1,002,003 bytes"
CString FormatKilobytes(DWORD size);         // "1,005 Kb"
CString FormatByteSizeShort(DWORD size);     // "1.5 Kb"
// FormatByteSizeDetailed of the raw pixel bytes of an image.
CString FormatImageByteSize(int width, int height, int bits);

// DOS dates: bits 0-4 day, 5-8 month, 9-15 years since 1980. DOS times: bits 0-4 seconds / 2,
// 5-10 minutes, 11-15 hours. A date or time of 0 means none.
void GetCurrentDosDateTime(WORD* dosDate, WORD* dosTime);
CString FormatDosDateTime(WORD dosDate, WORD dosTime);
CString FormatDosDate(WORD dosDate);
CString FormatDosTime(WORD dosTime);
// The size and last-write date texts of an existing file; both are left as they were when the
// path is not found.
void GetFileSizeAndDateText(LPCWSTR path, CString& sizeText, CString& dateText);
