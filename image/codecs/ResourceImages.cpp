#include "image/codecs/ResourceImages.h"
#include "common/PathUtils.h"
#include "common/TempFiles.h"
#include "fx/FxString.h"
#include "fx/Resource.h"
#include "image/DibAccess.h"
#include "image/codecs/ImageLibrary.h"
#include "globals/AppGlobals.h"

namespace {

// Loads the resource (the language module's first, then the program's) with the loader straight
// from its bytes, as from a temporary file holding them, while progress is off: no file is made,
// written, read back and deleted for every interface picture.
HGLOBAL LoadResourceBytes(LPCWSTR type, LPCWSTR name, HGLOBAL (*load)(const BYTE*, size_t))
{
    FxResourceBytes res;
    if (!type || !name || !AfxLoadResourceBytes(type, name, res) || !res.data) return nullptr;
    const BOOL progress = g_progressEnabled;
    g_progressEnabled = FALSE;   // interface pictures never show progress
    HGLOBAL dib = load(res.data, res.size);
    g_progressEnabled = progress;
    return dib;
}

}  // namespace

HGLOBAL LoadJpegResourceToDib(LPCWSTR name) { return LoadResourceBytes(FX_RT_JPEG, name, LoadJpegBytesToDib); }

HGLOBAL LoadPngResourceToDib(LPCWSTR name) { return LoadResourceBytes(FX_RT_PNG, name, LoadImageBytesToDib); }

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
