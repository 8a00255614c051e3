// Icons written back into 32-bit program files. A program keeps its code, its other resources
// and any data appended after its sections (an installer's payload, a signature): the appended
// bytes are found before the resource update and written back after it.
#pragma once
#include <windows.h>
#include <vector>
#include "fx/FxString.h"

// TRUE when bytes follow the end of the module's image: the largest end (raw offset plus raw
// size) of its sections, or the size of its headers when that is larger. The section table is
// found through the file header's optional-header size, so 32- and 64-bit modules both work;
// every offset is checked against the file's size. The appended bytes go to data when given.
BOOL FindAppendedData(CString path, std::vector<BYTE>* data, DWORD* length);
