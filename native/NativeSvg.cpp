/*
 * Parses SVG from memory with librsvg, draws it on a cairo image surface and converts the pixels
 * to BGRA with straight alpha. SvgIntrinsicSize and SvgRenderBgra parse the bytes anew on each
 * call, while SvgParse keeps the handle in an SvgDocument that the size and scaled render
 * functions borrow until SvgFree. Either way the resolution is set right after parsing, because
 * sizes in physical units depend on it.
 */
#include "native/NativeSvg.h"
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <cstdio>
#include <cstring>

namespace native {

namespace {

// The caller owns the handle and releases it with g_object_unref. The error's text is dropped, so
// a failure shows only as null.
RsvgHandle* OpenHandle(const uint8_t* utf8, size_t n)
{
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(utf8, n, &err);
    if (err) g_error_free(err);
    return h;
}

}  // namespace

bool SvgIntrinsicSize(const uint8_t* utf8, size_t n, double& width, double& height)
{
    RsvgHandle* h = OpenHandle(utf8, n);
    if (!h) return false;
    rsvg_handle_set_dpi(h, 96.0);
    gboolean ok = rsvg_handle_get_intrinsic_size_in_pixels(h, &width, &height);
    g_object_unref(h);
    return ok && width > 0 && height > 0;
}

bool SvgRenderBgra(const uint8_t* utf8, size_t n, int width, int height, std::vector<uint8_t>& bgra)
{
    // The side limit keeps the output within 16384 x 16384 x 4 bytes, which is 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    RsvgHandle* h = OpenHandle(utf8, n);
    if (!h) return false;
    rsvg_handle_set_dpi(h, 96.0);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_t* cr = cairo_create(s);
        RsvgRectangle vp{0, 0, static_cast<double>(width), static_cast<double>(height)};
        GError* err = nullptr;
        ok = rsvg_handle_render_document(h, cr, &vp, &err);
        if (err) g_error_free(err);
        cairo_destroy(cr);
        // Pending drawing has to reach the pixel memory before it is read directly below.
        cairo_surface_flush(s);
    }
    if (ok) {
        const uint8_t* p = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        bgra.resize(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            // Cairo chooses its own row length, so the source advances by its stride while the
            // output rows are packed.
            const uint8_t* src = p + static_cast<size_t>(y) * stride;
            uint8_t* dst = bgra.data() + static_cast<size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                // cairo keeps premultiplied native-endian ARGB: B,G,R,A bytes on little-endian
                uint8_t a = src[x * 4 + 3];
                // Undoes the premultiplication, rounding to nearest: a stored 64 at alpha 128
                // gives (64 * 255 + 64) / 128 = 128. Alpha 0 holds no colour and would divide by
                // zero.
                for (int c = 0; c < 3; ++c)
                    dst[x * 4 + c] = a ? static_cast<uint8_t>((src[x * 4 + c] * 255 + a / 2) / a) : 0;
                dst[x * 4 + 3] = a;
            }
        }
    }
    cairo_surface_destroy(s);
    g_object_unref(h);
    return ok;
}

struct SvgDocument {
    RsvgHandle* handle;
};

SvgDocument* SvgParse(const uint8_t* utf8, size_t n)
{
    if (!utf8 || !n) return nullptr;
    RsvgHandle* h = OpenHandle(utf8, n);
    if (!h) return nullptr;
    rsvg_handle_set_dpi(h, 96.0);
    return new SvgDocument{h};
}

void SvgFree(SvgDocument* doc)
{
    if (!doc) return;
    g_object_unref(doc->handle);
    delete doc;
}

bool SvgDocumentSize(const SvgDocument* doc, double& width, double& height)
{
    if (!doc) return false;
    // Locals take the result first, so width and height change only when true is returned.
    double w = 0, h = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(doc->handle, &w, &h) && w > 0 && h > 0) {
        width = w, height = h;
        return true;
    }
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength lw, lh;
    RsvgRectangle viewBox = {};
    rsvg_handle_get_intrinsic_dimensions(doc->handle, &hasWidth, &lw, &hasHeight, &lh, &hasViewBox, &viewBox);
    // Reached when width and height give no pixel size, as with percentages: width 100% with a
    // view box of 0 0 24 24 gives 24 x 24.
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        width = viewBox.width, height = viewBox.height;
        return true;
    }
    // Last resort: the ink extent of the whole document, which the null element id selects. A
    // drawing that paints nothing has none and ends in false.
    RsvgRectangle viewport = {0, 0, 1, 1}, ink = {}, logical = {};
    GError* err = nullptr;
    const gboolean ok = rsvg_handle_get_geometry_for_layer(doc->handle, nullptr, &viewport, &ink, &logical, &err);
    if (err) g_error_free(err);
    if (!ok || ink.width <= 0 || ink.height <= 0) return false;
    width = ink.width, height = ink.height;
    return true;
}

bool SvgLibraryPixelSize(const SvgDocument* doc, int& width, int& height)
{
    if (!doc) return false;
    RsvgDimensionData d = {};
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    rsvg_handle_get_dimensions(doc->handle, &d);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (d.width <= 0 || d.height <= 0) return false;
    width = d.width, height = d.height;
    return true;
}

bool SvgRenderScaled(SvgDocument* doc, double scale, int width, int height, uint8_t* out, ptrdiff_t stride)
{
    double w = 0, h = 0;
    // Written as !(scale > 0) so that NaN is turned away too; scale <= 0 would let it pass.
    if (!doc || !out || width <= 0 || height <= 0 || !(scale > 0) || !SvgDocumentSize(doc, w, h)) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_t* cr = cairo_create(s);
        // The viewport keeps the document's own size and the matrix does the scaling: a 24 x 24
        // drawing at scale 2 covers 48 x 48 pixels, and a canvas of another size crops or pads it,
        // never stretches it.
        cairo_scale(cr, scale, scale);
        RsvgRectangle vp{0, 0, w, h};
        GError* err = nullptr;
        ok = rsvg_handle_render_document(doc->handle, cr, &vp, &err);
        if (err) g_error_free(err);
        cairo_destroy(cr);
        cairo_surface_flush(s);
    }
    if (ok) {
        const uint8_t* p = cairo_image_surface_get_data(s);
        const int sourceStride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = p + static_cast<size_t>(y) * sourceStride;
            // The signed stride lets rows run backwards in memory: at -400, row 2 starts 800 bytes
            // before out.
            uint8_t* dst = out + y * stride;
            for (int x = 0; x < width; ++x) {
                // cairo keeps premultiplied native-endian ARGB: B, G, R, A bytes on little-endian
                const uint8_t a = src[x * 4 + 3];
                for (int c = 0; c < 3; ++c)
                    dst[x * 4 + c] = a ? static_cast<uint8_t>((src[x * 4 + c] * 255 + a / 2) / a) : 0;
                dst[x * 4 + 3] = a;
            }
        }
    }
    cairo_surface_destroy(s);
    return ok;
}

const char* SvgVersion()
{
    // The numbers come from the headers compiled against, and the caller must not free the shared
    // buffer.
    static char v[32];
    snprintf(v, sizeof v, "%d.%d.%d", LIBRSVG_MAJOR_VERSION, LIBRSVG_MINOR_VERSION, LIBRSVG_MICRO_VERSION);
    return v;
}

}  // namespace native
