// Text files of the package builder's information and licence pages: read whatever their
// encoding, written as UTF-8.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// The text of a file: UTF-16 (LE or BE, by its byte-order mark) read unit by unit, else read
// line by line as UTF-8 (a leading byte-order mark skipped, each line ending in CR LF, a line
// that is not valid UTF-8 kept as its byte values). Reading stops once more than maxChars
// characters have been gathered. Empty when the file cannot be opened or has fewer than 3 bytes.
CString ReadTextFileAnyEncoding(LPCWSTR path, int maxChars);

// Replaces the file by the text's UTF-8 bytes (no byte-order mark, line breaks as they stand).
// The new file is written beside the old one and moved over it only when complete. True when
// the file was written.
bool WriteTextFileUtf8(LPCWSTR path, LPCWSTR text);
