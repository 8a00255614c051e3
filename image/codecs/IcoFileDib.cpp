/*
 * Has the system load an icon file, paints it on a white screen-compatible bitmap and returns the
 * result as a packed bitmap.
 */
#include "image/codecs/IcoFileDib.h"
#include "image/PackedDib.h"

HGLOBAL LoadIcoFileAsDib(LPCWSTR path)
{
    if (!path || !*path) return nullptr;
    HICON icon = static_cast<HICON>(LoadImageW(nullptr, path, IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    if (!icon) return nullptr;
    ICONINFO info = {};
    HGLOBAL dib = nullptr;
    // GetIconInfo hands over new bitmaps, which have to be deleted here in addition to the icon
    // itself.
    if (GetIconInfo(icon, &info)) {
        // The size comes from the mask, which is twice as high when there is no colour bitmap.
        BITMAP mask = {};
        GetObjectW(info.hbmMask, sizeof mask, &mask);
        const int width = mask.bmWidth;
        // A 32 x 32 icon without colour has a 32 x 64 mask, its two halves stacked, so 64 / 2
        // gives 32.
        const int height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
        if (width > 0 && height > 0) {
            HDC screen = GetDC(nullptr);
            HDC dc = CreateCompatibleDC(screen);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
            if (dc && bitmap) {
                HGDIOBJ old = SelectObject(dc, bitmap);
                RECT all = {0, 0, width, height};
                FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                DrawIcon(dc, 0, 0, icon);
                // The bitmap has to leave the DC before its bits are read and before it is
                // deleted.
                SelectObject(dc, old);
                dib = BitmapToDib(bitmap, nullptr);
            }
            if (bitmap) DeleteObject(bitmap);
            if (dc) DeleteDC(dc);
            ReleaseDC(nullptr, screen);
        }
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
    }
    DestroyIcon(icon);
    return dib;
}
