/*
 * Reads the stored export answers from the application profile, forces most of them into range,
 * and applies them to an image just before it is written. SaveDibForDocument is the centre: it
 * settles the kind, loads that kind's options, and either hands the bitmap to the GIF or PSD
 * writer and returns, or reshapes the image and falls through to the common CDIB::Save at the end.
 * SaveDibWithExportOptions is the same path with the options taken as confirmed. The image is
 * edited in place, so its pixels and save hints can differ afterwards.
 */
#include "image/codecs/ExportOptions.h"
#include "common/FileKinds.h"
#include "fx/WinApp.h"
#include "image/Dib.h"
#include "image/codecs/GifFile.h"
#include "image/codecs/PsdFile.h"
#include "native/NativeFreeImage.h"
#include "globals/AppSettings.h"
#include <cstdlib>

namespace {

int ReadInt(LPCWSTR section, LPCWSTR key, int fallback)
{
    // Without an application object there is no profile, so the fallback is used.
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, key, fallback)) : fallback;
}

int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// A colour stored as decimal text; missing or empty text gives white, other text that is not a
// number gives black.
COLORREF ReadColor(LPCWSTR section, LPCWSTR key)
{
    CWinApp* app = AfxGetApp();
    if (!app) return 0xFFFFFF;
    CString text = app->GetProfileString(section, key, u"");
    if (text.IsEmpty()) return 0xFFFFFF;
    char narrow[32] = {};
    int n = 0;
    // Narrowed by hand for strtoul: characters beyond ASCII become '?', which ends the number, and
    // stopping at 31 keeps the final zero of the buffer.
    for (LPCWSTR p = text; *p && n < 31; ++p) narrow[n++] = *p < 0x80 ? static_cast<char>(*p) : '?';
    // "16711680" gives 0xFF0000, which is blue in COLORREF order. The mask clears the top byte, so
    // a number too large for strtoul ends up white.
    return static_cast<COLORREF>(strtoul(narrow, nullptr, 10)) & 0xFFFFFF;
}

// The library's dither algorithm for the stored choice 0, 1 or 2.
int DitherAlgorithm(int choice) { return choice == 1 ? 2 : choice == 2 ? 4 : 0; }

// The library image (made from the packed bitmap) replaced by the result of op, then the packed
// bitmap made anew from it.
template <class Op>
void ConvertThroughLibrary(CDIB& image, Op op)
{
    // The library image must be refreshed first, because callers have just changed the packed
    // bitmap with ConvertTo24Bits and op works on the library's copy.
    image.UpdateFreeImageFromDib();
    // A null result skips both steps, so the packed bitmap is not rebuilt.
    if (native::FiBitmap* result = op(image.m_image.GetBitmap())) {
        image.m_image.Replace(result);
        image.UpdateDibFromFreeImage();
    }
}

}  // namespace

void LoadGifExportOptions(int& transparency, COLORREF& matteColor, int& colors, int& palette, int& dither,
                          int& threshold)
{
    matteColor = ReadColor(u"specs", u"GifSaveOptionMatteColor");
    transparency = ReadInt(u"specs", u"GifSaveOptionTransparency", 1) ? 1 : 0;
    colors = Clamp(ReadInt(u"specs", u"GifSaveOptionColors", 0), 0, 6);
    palette = Clamp(ReadInt(u"specs", u"GifSaveOptionPalette", 0), 0, 3);
    dither = ReadInt(u"specs", u"GifSaveOptionDither", 1) ? 1 : 0;
    threshold = Clamp(ReadInt(u"specs", u"GifSaveOptionThreshold", 20), 0, 40);
}

void LoadJpegExportOptions(int& quality, COLORREF& backgroundColor)
{
    // a quality never stored reads as 0, which would write the worst JPEG there is: the program's
    // own setting (loaded at start, 80 by default) stands in for it
    quality = Clamp(ReadInt(u"prefs", u"JpegQuality", 0), 0, 100);
    // The lower bound is 1 here, so the quality returned is never 0.
    if (quality <= 0) quality = Clamp(AppSettings.jpegQuality, 1, 100);
    backgroundColor = ReadColor(u"prefs", u"JpegBackgroundColor");
}

void LoadJp2ExportOptions(int& lossy, int& compression)
{
    lossy = ReadInt(u"specs", u"Jp2SaveOptionLossyCompression", 0) ? 1 : 0;
    compression = Clamp(ReadInt(u"specs", u"Jp2SaveOptionCompression", 10), 2, 50);
}

void LoadHdrExportOptions(COLORREF& backgroundColor) { backgroundColor = ReadColor(u"prefs", u"HdrBackgroundColor"); }
void LoadPfmExportOptions(COLORREF& backgroundColor) { backgroundColor = ReadColor(u"prefs", u"PfmBackgroundColor"); }
void LoadXpmExportOptions(COLORREF& backgroundColor) { backgroundColor = ReadColor(u"prefs", u"XpmBackgroundColor"); }

void LoadPnmExportOptions(int& mode, int& dithering, BYTE& textForm, COLORREF& backgroundColor)
{
    backgroundColor = ReadColor(u"prefs", u"PnmBackgroundColor");
    // Not clamped: when saving, a value other than 0 or 1 leaves the picture at 24 bits, as 2
    // does.
    mode = ReadInt(u"prefs", u"PnmMode", 2);
    dithering = ReadInt(u"prefs", u"PnmDithering", 0);
    textForm = ReadInt(u"prefs", u"PnmAscii", 0) ? 1 : 0;
}

// Any value is accepted, since DitherAlgorithm turns everything except 1 and 2 into algorithm 0.
int LoadWbmpConversionType() { return ReadInt(u"prefs", u"1bppConversionType", 0); }

void StoreJpegQualitySetting(int quality)
{
    AppSettings.jpegQuality = quality;
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(u"prefs", u"JpegQuality", quality);
}

// A higher compression setting gives a lower rate: 10 gives 42, and the limits 2 and 50 give 50
// and 2.
double Jp2RateFromOptions(int lossy, int compression) { return lossy ? 52.0 - Clamp(compression, 2, 50) : 1.0; }

BOOL SaveDibWithExportOptions(CDIB& image, LPCWSTR path)
{
    return SaveDibForDocument(image, path, 0, TRUE, nullptr);
}

BOOL SaveDibForDocument(CDIB& image, LPCWSTR path, int kind, BOOL optionsConfirmed, BOOL* converted)
{
    // Set before the first return, so the failure, GIF and PSD paths leave a defined FALSE.
    if (converted) *converted = FALSE;
    if (image.IsEmpty() || !path || !*path) return FALSE;
    if (kind == 0) kind = GetFileKind(path);
    BOOL changed = FALSE;
    switch (kind) {
    case FILEKIND_GIF: {
        int transparency, colors, palette, dither, threshold;
        COLORREF matte;
        LoadGifExportOptions(transparency, matte, colors, palette, dither, threshold);
        // The stored choice is a step, not a count: 1 gives 8 colours, 6 gives 256, and 0 stays
        // automatic.
        const int count = colors ? 1 << (colors + 2) : 0;
        // The threshold of 0 to 40 is scaled to alpha units: the default 20 becomes 120 and the
        // maximum 240. The transparency choice is inverted, as the writer asks for opaque.
        return SaveDibAsGif(image.m_hDib, count, path, nullptr, matte, threshold * 6, transparency == 0, dither,
                            palette, -1) == 0;
    }
    case FILEKIND_PSD:
        return SaveDibAsPsd(image.m_hDib, path) == 0;
    case FILEKIND_JPEG: {
        if (!optionsConfirmed) break;
        int quality;
        COLORREF background;
        LoadJpegExportOptions(quality, background);
        image.ConvertTo24Bits(background);
        // A quality the image already carries wins; the stored one only replaces -1.
        if (image.m_nJpegQuality == -1) image.m_nJpegQuality = quality;
        break;
    }
    case FILEKIND_JPEG2000: {
        if (!optionsConfirmed) break;
        // the rate the options dialog previews, whatever the image was loaded with
        int lossy, compression;
        LoadJp2ExportOptions(lossy, compression);
        image.m_dJp2Ratio = Jp2RateFromOptions(lossy, compression);
        break;
    }
    case FILEKIND_HDR:
    case FILEKIND_PFM:
    case FILEKIND_XPM: {
        // Leaves before the background is loaded, so changed stays FALSE for a 24-bit image.
        if (image.GetBitCount() == 24) break;
        COLORREF background;
        if (kind == FILEKIND_HDR) LoadHdrExportOptions(background);
        else if (kind == FILEKIND_PFM) LoadPfmExportOptions(background);
        else LoadXpmExportOptions(background);
        image.ConvertTo24Bits(background);
        changed = TRUE;
        break;
    }
    case FILEKIND_PNM: {
        int mode, dithering;
        BYTE textForm;
        COLORREF background;
        LoadPnmExportOptions(mode, dithering, textForm, background);
        // Done for all three modes, so dithering and greyscale start from 24-bit pixels already
        // laid over the background.
        image.ConvertTo24Bits(background);
        image.m_bPnmAscii = textForm;
        if (mode == 0)
            ConvertThroughLibrary(image, [&](native::FiBitmap* b) { return native::FiDither(b, DitherAlgorithm(dithering)); });
        else if (mode == 1)
            ConvertThroughLibrary(image, [](native::FiBitmap* b) { return native::FiConvertToGreyscale(b); });
        changed = TRUE;
        break;
    }
    case FILEKIND_WBMP: {
        if (image.GetBitCount() == 1) break;
        // WBMP has no stored background, so white is used before dithering to 1 bit.
        image.ConvertTo24Bits(0xFFFFFF);
        const int algorithm = DitherAlgorithm(LoadWbmpConversionType());
        ConvertThroughLibrary(image, [&](native::FiBitmap* b) { return native::FiDither(b, algorithm); });
        break;
    }
    default:
        break;
    }
    if (converted) *converted = changed;
    // the writer goes by the kind's own extension when the path has none it knows
    CString typeName;
    // Happens when the caller passes a kind that the path's extension does not give. Otherwise
    // typeName stays empty and Save receives null.
    if (GetFileKind(path) != kind) typeName = CString(u"x") + GetDefaultExtensionOfKind(kind);
    return image.Save(path, typeName.IsEmpty() ? nullptr : static_cast<LPCWSTR>(typeName));
}
