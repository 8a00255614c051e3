// Text tools: fields of separated texts, splitting, the default extension of a file-dialog
// filter, encoding a query for a web address, UTF-8 bytes carried in a wide string ("UTF-8
// units": one byte per character) and the header and footer macros of printed pages.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CStringArray;

// Field index (from 0) of text cut at every sep; empty when index is negative or past the end.
// "a|b|" has the fields "a", "b" and "".
CString ExtractToken(LPCWSTR text, WCHAR sep, int index);
// Appends the pieces of text cut at every sep; a last empty piece is not appended.
void SplitString(LPCWSTR text, WCHAR sep, CStringArray& pieces);
// left = text before the first sep, right = text after it; without sep left = text, right = "".
void SplitAtChar(char sep, CString& left, LPCWSTR text, CString& right);
// The default extension of filter n (1 = first) of "Description|*.a;*.b|...": ".a".
CString GetFilterPattern(LPCWSTR filter, int n);

// Query text for a web address: ASCII letters and digits stay, a blank becomes "+", every other
// byte of the text's UTF-8 form becomes "%xx" (lower-case hexadecimal).
CString UrlEncode(LPCWSTR text);
// The UTF-8 bytes of text, one per character; text itself when it gives no bytes.
CString ToUtf8Units(LPCWSTR text);
// Decodes the low bytes of the characters as UTF-8 (invalid sequences become U+FFFD); the
// input itself when it gives no characters.
CString FromUtf8Units(LPCWSTR units);

// Expands {date}, {time}, {filename}, {pathname} and {page} (names in any case) in a header or
// footer text for a document with the given path (empty: the document has none, and both
// name macros give "(untitled)"). {page} gives the number of the page being printed (1 when the
// caller prints no numbered pages). Unknown names give "##UNKNOWN MACRO##".
void ExpandPrintMacros(CString& text, LPCWSTR documentPath, int page = 1);
// The same for a view whose document has no path: {filename} gives the title, {pathname} "".
void ExpandPrintMacrosForTitle(CString& text, LPCWSTR documentTitle, int page = 1);
