/*
 * Encodes a FreeImage bitmap as JPEG 2000 with OpenJPEG. The pixel type decides the component
 * count and precision, the rows are copied into one plane per component, and the smaller side
 * decides the number of resolution levels. OpenJPEG then drives the output through callbacks that
 * get the caller's NativeIo as their user data.
 */
#include "native/NativeJpeg2000.h"
#include <FreeImage.h>
#include <openjpeg.h>
#include <cstring>

namespace native {

namespace {

constexpr int kJp2DefaultRatio = 16;

// A short write is reported as -1, OpenJPEG's failure value, so a truncated file cannot count as
// saved.
OPJ_SIZE_T Jp2WriteProc(void* buffer, OPJ_SIZE_T bytes, void* user)
{
    auto* io = static_cast<const NativeIo*>(user);
    size_t put = io->write(io->ctx, buffer, bytes);
    return put == bytes ? put : static_cast<OPJ_SIZE_T>(-1);
}

// Skips are relative to the current position (origin 1), while Jp2SeekProc takes absolute offsets
// (origin 0).
OPJ_OFF_T Jp2SkipProc(OPJ_OFF_T bytes, void* user)
{
    auto* io = static_cast<const NativeIo*>(user);
    return io->seek(io->ctx, bytes, 1) ? bytes : -1;
}

OPJ_BOOL Jp2SeekProc(OPJ_OFF_T offset, void* user)
{
    auto* io = static_cast<const NativeIo*>(user);
    return io->seek(io->ctx, offset, 0) ? OPJ_TRUE : OPJ_FALSE;
}

// The encoder reports through these; the caller sees only the failure.
void Jp2QuietProc(const char*, void*) {}

// Components and precision of the pixel types the library's writer accepts; 0 components for
// the others.
void Jp2Layout(FIBITMAP* dib, int& components, int& precision)
{
    components = 0;
    precision = 8;
    switch (FreeImage_GetImageType(dib)) {
    case FIT_BITMAP:
        switch (FreeImage_GetBPP(dib)) {
        // Only an 8-bit image whose palette runs from black to white is taken, because the copy
        // uses the byte as the grey value and never looks at the palette.
        case 8: components = FreeImage_GetColorType(dib) == FIC_MINISBLACK ? 1 : 0; break;
        case 24: components = 3; break;
        case 32: components = 4; break;
        default: break;
        }
        break;
    case FIT_UINT16: components = 1, precision = 16; break;
    case FIT_RGB16: components = 3, precision = 16; break;
    case FIT_RGBA16: components = 4, precision = 16; break;
    default: break;
    }
}

// Copies the rows (the library's are bottom-up) into the components, red, green, blue, alpha.
void Jp2CopyPixels(FIBITMAP* dib, opj_image_t* image, int components, int precision)
{
    const int width = static_cast<int>(FreeImage_GetWidth(dib));
    const int height = static_cast<int>(FreeImage_GetHeight(dib));
    // Byte positions within a 24- or 32-bit pixel, indexed by component. Where FreeImage stores
    // blue first, component 0 (red) is read from byte 2.
    static const int byteOrder[4] = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, FI_RGBA_ALPHA};
    for (int y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(dib, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            for (int c = 0; c < components; ++c) {
                OPJ_INT32 value;
                if (precision == 16) {
                    const WORD* words = reinterpret_cast<const WORD*>(row);
                    value = words[static_cast<size_t>(x) * components + c];   // red first in the 16-bit types
                } else if (components == 1) {
                    value = row[x];
                } else {
                    value = row[static_cast<size_t>(x) * components + byteOrder[c]];
                }
                image->comps[c].data[at] = value;
            }
        }
    }
}

}  // namespace

int Jp2ResolutionLevels(int width, int height)
{
    // For a side of 20 the shifts give 10, 5, 2, 1, then 0, so the loop stops at 5 levels. A side
    // of 32 still gives 1 after five shifts and reaches the cap of 6. The result is at least 1.
    const int side = width < height ? width : height;
    int levels = 1;
    while (levels < kJp2LibraryLevels && (side >> levels) > 0) ++levels;
    return levels;
}

bool Jp2SaveWithLevelsForSize(FIBITMAP* dib, const NativeIo& io, bool fileFormat, int flags)
{
    // Seeking is required as well as writing, since the JP2 writer goes back to fill in the length
    // of the code stream box once it is known.
    if (!dib || !FreeImage_HasPixels(dib) || !io.write || !io.seek) return false;
    int components = 0, precision = 8;
    Jp2Layout(dib, components, precision);
    const int width = static_cast<int>(FreeImage_GetWidth(dib));
    const int height = static_cast<int>(FreeImage_GetHeight(dib));
    if (components == 0 || width <= 0 || height <= 0) return false;

    // Four entries cover the largest component count Jp2Layout gives. A step of 1 in both
    // directions means no component is subsampled.
    opj_image_cmptparm_t parts[4];
    memset(parts, 0, sizeof parts);
    for (int c = 0; c < components; ++c) {
        parts[c].dx = parts[c].dy = 1;
        parts[c].w = static_cast<OPJ_UINT32>(width);
        parts[c].h = static_cast<OPJ_UINT32>(height);
        parts[c].prec = static_cast<OPJ_UINT32>(precision);
        parts[c].sgnd = 0;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(components), parts,
                                          components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!image) return false;
    // The image area is set apart from the component sizes; the encoder takes the picture's extent
    // from these corners.
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    Jp2CopyPixels(dib, image, components, precision);

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    // Flags of 0 give 16, flags of 40 give 40; bits above the low ten are ignored here.
    const int ratio = flags & 0x3FF;
    parameters.tcp_rates[0] = static_cast<float>(ratio ? ratio : kJp2DefaultRatio);
    parameters.tcp_numlayers = 1;
    // Makes the encoder allocate by the rate in tcp_rates, here for a single quality layer.
    parameters.cp_disto_alloc = 1;
    parameters.tcp_mct = components == 3 ? 1 : 0;   // as the library: not with alpha
    parameters.numresolution = Jp2ResolutionLevels(width, height);

    bool ok = false;
    opj_codec_t* codec = opj_create_compress(fileFormat ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    if (codec && stream) {
        opj_set_error_handler(codec, Jp2QuietProc, nullptr);
        opj_set_warning_handler(codec, Jp2QuietProc, nullptr);
        opj_set_info_handler(codec, Jp2QuietProc, nullptr);
        // The cast only satisfies the void* parameter; the callbacks restore the const. With no
        // free function the stream never owns io, which has to outlive it.
        opj_stream_set_user_data(stream, const_cast<NativeIo*>(&io), nullptr);
        opj_stream_set_write_function(stream, Jp2WriteProc);
        opj_stream_set_skip_function(stream, Jp2SkipProc);
        opj_stream_set_seek_function(stream, Jp2SeekProc);
        // The calls depend on this order, and the first failure skips the rest. Either way the
        // stream, codec and image are released below.
        ok = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
             opj_encode(codec, stream) && opj_end_compress(codec, stream);
    }
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok;
}

}  // namespace native
