// Names of new files made from texts that come from elsewhere (icon names, document titles):
// the cleaning form of the file-name check, so that a name never leads outside the chosen
// folder or onto a device.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// The text as a file name: each of < > : " / \ | * ? and every control character becomes "_",
// a name made only of dots (or empty) becomes "Untitled", and a reserved device name (CON, PRN,
// AUX, NUL, COM1-COM9, LPT1-LPT9, with or without an extension, in any case) gets "_" in front.
CString MakeSafeFileName(LPCWSTR text);
