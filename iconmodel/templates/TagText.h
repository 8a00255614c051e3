// The plain tag text of project templates and icon-pack macros: elements are found by a substring
// search for "<TAG>" and "</TAG>" (case-sensitive, no other XML syntax understood), values are
// taken verbatim, numbers are read as decimal integers with leading blanks and a sign.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CStringArray;

// The content of the first element tag in text; TRUE when found, else out = defaultValue and
// FALSE. The closing tag is searched from the start of the text, so a closing tag that stands
// before the first opening tag gives the default.
BOOL GetXmlElement(LPCWSTR text, LPCWSTR tag, LPCWSTR defaultValue, CString& out);
// Appends the content of every non-empty element tag of text (elements do not nest: each runs to
// the next closing tag). FALSE only when no list is given.
BOOL GetXmlElementList(LPCWSTR text, LPCWSTR tag, CStringArray* list);
// The text of a file, each line followed by CR LF, up to the line that takes the count of
// characters past 1,048,576. A byte-order mark selects UTF-16 LE, UTF-16 BE or UTF-8; without one
// each line is decoded as UTF-8 when it is valid UTF-8, else one character per byte. Empty when
// the file cannot be opened.
CString ReadTextFile(LPCWSTR path);

// Decimal integer in the manner of the C library's wcstol with base 10: leading white space and a
// sign accepted, reading stops at the first other character, no digits gives 0; values beyond
// the 32-bit range give the nearest limit.
int ParseTagInt(LPCWSTR text);
// An element's integer when it is found and not empty; otherwise value is left alone and FALSE.
BOOL GetXmlElementInt(LPCWSTR text, LPCWSTR tag, int& value);
