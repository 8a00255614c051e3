/*
 * Each reader returns null at once, opening no file and leaving the caller's layer list and size
 * variables untouched.
 */
#include "image/codecs/ImageFilePending.h"

HGLOBAL ReadMetafileImage(LPCWSTR) { return nullptr; }
HGLOBAL ReadPsdImage(LPCWSTR, CPsdLayers*) { return nullptr; }
HGLOBAL ReadSvgImage(LPCWSTR) { return nullptr; }
HGLOBAL RasterizeSvgImage(LPCWSTR, int, int, int*, int*) { return nullptr; }
