// The preview cache's records as the cache files and the folder packs hold them: the gate of the
// settings, the cache folder, reading a record into an element and making the bytes of one.
#pragma once
#include <windows.h>
#include <vector>
#include "fx/FxString.h"

class CExplorerElement;
class CFile;

// The cache is used for an item at path: the settings allow it for the item's place.
bool PreviewCacheAllowed(const CString& path);
// The cache folder without its trailing backslash.
CString PreviewCacheFolder();
// Reads one record from file into a scratch element and, when it is whole, moves what it holds
// into the element. FALSE (the element untouched) when the record is damaged, or when it is
// marked failed and acceptFailed is false.
BOOL ReadPreviewCacheRecord(CFile& file, const CString& name, bool icon, bool acceptFailed, CExplorerElement& into);
// The bytes of the element's record (icon or raster form); false when it cannot be made.
bool MakePreviewCacheRecord(CExplorerElement& e, bool icon, std::vector<BYTE>& bytes);
// The bucket folder (0-255) of a cache file's name: a hash of the name, ASCII letters in either
// case counting alike.
int PreviewCacheBucket(const CString& name);
// Whether the cache sub-folder (a full path) holds cache files at its top level, where earlier
// versions wrote them. The answer is kept with the folder's time of last change, so a repeated
// question costs one attribute query until the folder changes.
bool HoldsFlatCacheFiles(const CString& subfolder);
// Creates the bucket folder of a cache file's path and the sub-folder above it; false when they
// cannot be made.
bool MakePreviewCacheFolders(const CString& path);
