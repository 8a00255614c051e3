// Interface pictures kept as resources of type "JPEG" and "PNG" (language module first, then the
// program): the resource's bytes are read through the image library as a file holding them would
// be, without status-bar progress. A missing or unreadable resource gives null. The caller owns
// what it receives.
#pragma once
#include <windows.h>

// A new packed bitmap of the "JPEG" resource, or null.
HGLOBAL LoadJpegResourceToDib(LPCWSTR name);
// A new packed bitmap of the "PNG" resource, or null; LoadPngResourceByName is the same call.
HGLOBAL LoadPngResourceToDib(LPCWSTR name);
HGLOBAL LoadPngResourceByName(LPCWSTR name);
// The "PNG" resource as a device-dependent bitmap of the screen, or null;
// LoadPngResourceByNameToBitmap is the same call.
HBITMAP LoadPngResourceToBitmap(LPCWSTR name);
HBITMAP LoadPngResourceByNameToBitmap(LPCWSTR name);
