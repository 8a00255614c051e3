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
// Puts data after the end of the module's image in place of whatever followed it there: the
// file is cut at the end of its last section and the bytes are written after it. FALSE when
// the headers cannot be read or the file cannot be written.
BOOL PutAppendedData(CString path, const std::vector<BYTE>& data);

// One resource of a module: type and name as text or as a number, language and bytes.
struct ModuleResource {
    CString typeText, nameText;   // empty for a numeric type or name
    WORD typeId = 0, nameId = 0;
    WORD language = 0;
    std::vector<BYTE> data;
    LPCWSTR Type() const { return typeText.IsEmpty() ? MAKEINTRESOURCEW(typeId) : typeText.GetString(); }
    LPCWSTR Name() const { return nameText.IsEmpty() ? MAKEINTRESOURCEW(nameId) : nameText.GetString(); }
};
// Every resource of the module at path, of every type, name and language, with its bytes.
// FALSE when the module cannot be loaded as data or a resource cannot be read.
BOOL ReadModuleResources(CString path, std::vector<ModuleResource>& resources);
