#include "image/codecs/ResourceImages.h"
#include "common/PathUtils.h"
#include "common/TempFiles.h"
#include "fx/FxString.h"
#include "fx/Resource.h"
#include "image/DibAccess.h"
#include "image/codecs/ImageLibrary.h"
#include "globals/AppGlobals.h"

namespace {

// Writes the resource to a temporary file, loads it with the loader while progress is off, and
// removes the file again.
HGLOBAL LoadResourceThroughTempFile(LPCWSTR type, LPCWSTR name, HGLOBAL (*load)(LPCWSTR))
{
    CString path;
    HGLOBAL dib = nullptr;
    if (WriteResourceToTempFile(path, type, name)) {
        const BOOL progress = g_progressEnabled;
        g_progressEnabled = FALSE;   // interface pictures never show progress
        dib = load(path);
        g_progressEnabled = progress;
    }
    if (!path.IsEmpty() && FileExists(path)) {
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path);
    }
    return dib;
}

}  // namespace

HGLOBAL LoadJpegResourceToDib(LPCWSTR name) { return LoadResourceThroughTempFile(FX_RT_JPEG, name, LoadJpegFileToDib); }

HGLOBAL LoadPngResourceToDib(LPCWSTR name) { return LoadResourceThroughTempFile(FX_RT_PNG, name, LoadImageFileToDib); }

HGLOBAL LoadPngResourceByName(LPCWSTR name) { return LoadPngResourceToDib(name); }

HBITMAP LoadPngResourceToBitmap(LPCWSTR name)
{
    HGLOBAL dib = LoadPngResourceToDib(name);
    if (!dib) return nullptr;
    HBITMAP bitmap = nullptr;
    if (HDC screen = GetDC(nullptr)) {
        RealizePalette(screen);
        DibLock lock(dib);
        if (lock && lock.IsValidInfo())
            bitmap = CreateDIBitmap(screen, lock.Info(), CBM_INIT, lock.Pixels(),
                                    static_cast<const BITMAPINFO*>(lock.Header()), DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
    }
    GlobalFree(dib);
    return bitmap;
}

HBITMAP LoadPngResourceByNameToBitmap(LPCWSTR name) { return LoadPngResourceToBitmap(name); }
