/*
 * Encodes one palette picture as a GIF through giflib, handing the bytes to the caller's function
 * through a small context struct. The frame is checked first, then the blocks go out in file
 * order: screen descriptor with palette, optional control block, image descriptor, rows. One
 * success flag runs through the steps, so the first failure skips the later writes but still
 * reaches the clean-up.
 */
#include "native/NativeGif.h"
#include <gif_lib.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace native {

namespace {

struct OutCtx { GifOutputFn fn; void* ctx; };

int WriteFn(GifFileType* gif, const GifByteType* data, int n)
{
    auto* o = static_cast<OutCtx*>(gif->UserData);
    return static_cast<int>(o->fn(o->ctx, data, static_cast<size_t>(n)));
}

}  // namespace

bool GifEncodeSingle(const GifFrame& f, GifOutputFn out, void* ctx)
{
    // The last test keeps powers of two only: 16 & 15 is 0 and passes, 6 & 5 is 4 and is refused.
    // GIF stores a colour table's size as an exponent.
    if (f.width <= 0 || f.height <= 0 || !f.indices || !f.palette || f.colours < 2 || f.colours > 256 ||
        (f.colours & (f.colours - 1)) != 0)
        return false;
    OutCtx o{out, ctx};
    int err = 0;
    GifFileType* gif = EGifOpen(&o, WriteFn, &err);
    if (!gif) return false;
    bool ok = false;
    ColorMapObject* map = GifMakeMapObject(f.colours, nullptr);
    if (map) {
        for (int i = 0; i < f.colours; ++i) {
            map->Colors[i].Red = f.palette[i * 3];
            map->Colors[i].Green = f.palette[i * 3 + 1];
            map->Colors[i].Blue = f.palette[i * 3 + 2];
        }
        // Must come before the screen descriptor, which writes the file's signature; the control
        // block belongs to GIF89a.
        EGifSetGifVersion(gif, true);
        const int resolution = f.colorResolution < 1 ? 1 : (f.colorResolution > 8 ? 8 : f.colorResolution);
        ok = EGifPutScreenDesc(gif, f.width, f.height, resolution, f.backgroundIndex & 0xFF, map) == GIF_OK;
        if (ok && f.transparentIndex >= 0) {
            // transparent colour flag, disposal unspecified, no user input; delay; index
            GifByteType ext[4] = {0x01, static_cast<GifByteType>(f.delay & 0xFF),
                                  static_cast<GifByteType>((f.delay >> 8) & 0xFF),
                                  static_cast<GifByteType>(f.transparentIndex & 0xFF)};
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, f.width, f.height, false, nullptr) == GIF_OK;
        // giflib masks the pixels of the line it is given in place: hand it a copy.
        std::vector<GifPixelType> row(static_cast<size_t>(f.width));
        for (int y = 0; ok && y < f.height; ++y) {
            memcpy(row.data(), f.indices + static_cast<size_t>(y) * f.width, row.size());
            ok = EGifPutLine(gif, row.data(), f.width) == GIF_OK;
        }
        GifFreeMapObject(map);
    }
    // Closing writes the trailer and frees the encoder, so it runs after failures too, and its own
    // failure counts.
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    return ok;
}

const char* GifVersion()
{
    static char v[16];
    snprintf(v, sizeof v, "%d.%d.%d", GIFLIB_MAJOR, GIFLIB_MINOR, GIFLIB_RELEASE);
    return v;
}

}  // namespace native
