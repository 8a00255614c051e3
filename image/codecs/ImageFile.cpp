/*
 * Loads, saves and previews pictures by file kind, keeping two forms of each in a CDIB: the packed
 * bitmap m_hDib and the library image m_image. Load lets the program's own readers fill m_hDib and
 * derives m_image from it; for the remaining kinds the image library fills m_image and m_hDib
 * follows. Whichever side changes, the matching Update call has to run before the other is used.
 * Save goes from m_hDib back to m_image and then to the file, except that a BMP is written
 * straight from m_hDib. Loads also record the size and depth read, and the thumbnail painter is
 * built on Load.
 */
#include "image/codecs/ImageFile.h"
#include "common/DrawPrimitives.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "image/codecs/IcoFileDib.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include "image/codecs/GifFile.h"
#include "image/codecs/ImageLibrary.h"
#include "image/codecs/Metafile.h"
#include "image/codecs/PhotoCdFile.h"
#include "image/codecs/PsdFile.h"
#include "image/codecs/SvgRender.h"
#include "native/NativeFreeImage.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include <cstdlib>
#include <string>
#include <vector>

// Written by RecordLastImage only for threads without read options of their own.
int g_lastImageWidth = 0, g_lastImageHeight = 0, g_lastImageDepth = 0;

namespace {

// A non-empty type name wins over the path, so a file can be read or saved as a kind its name does
// not show.
int KindOf(LPCWSTR path, LPCWSTR typeName) { return GetFileKind(typeName && *typeName ? typeName : path); }

// The size of the image read goes to the calling thread's read options when it has them (a
// preview must not change what an editor's load running at the same time finds), else to the
// program-wide values.
void RecordLastImage(int width, int height, int depth)
{
    if (ImageReadOptions* options = GetThreadReadOptions()) {
        options->readWidth = width;
        options->readHeight = height;
        options->readDepth = depth;
        return;
    }
    g_lastImageWidth = width;
    g_lastImageHeight = height;
    g_lastImageDepth = depth;
}

// A failed load records zeros, so that the numbers of an earlier picture are not taken for its
// own.
void ClearLastImage() { RecordLastImage(0, 0, 0); }

// Dots per inch of a BMP header's horizontal resolution (3779 gives 96, 2835 gives 72); a core
// header, or a resolution at or below 0, has none.
int DibHeaderDpi(HGLOBAL dib)
{
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!h) return 0;
    LONG pels = h->biSize >= sizeof(BITMAPINFOHEADER) ? h->biXPelsPerMeter : 0;
    GlobalUnlock(dib);
    if (pels <= 0) return 0;
    // One dot per inch is 39.37 pixels per metre; adding 20, about half of that, rounds to the
    // nearest. 3779 gives 96.49 and so 96, where 95.99 without it would be cut to 95.
    return static_cast<int>((pels + 20.0) * 100.0 / 3937.0);
}

// A decimal comment tag of the library image, 0 when absent or not a positive number.
int CommentNumber(native::FiBitmap* image, const char* key)
{
    std::string text;
    if (!native::FiGetCommentTag(image, key, text)) return 0;
    // Text without leading digits parses as 0, and a number too large for long stops at
    // 0x7FFFFFFF, which still passes the test.
    long v = strtol(text.c_str(), nullptr, 10);
    return v > 0 && v <= 0x7FFFFFFF ? static_cast<int>(v) : 0;
}

// The second byte of the file: '1'-'3' mark the text forms of PNM.
BOOL IsPnmTextForm(LPCWSTR path)
{
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return FALSE;
    char head[2] = {};
    DWORD got = 0;
    // A file of fewer than two bytes counts as not being text.
    BOOL ok = ReadFile(f, head, 2, &got, nullptr) && got == 2;
    CloseHandle(f);
    return ok && head[1] >= '1' && head[1] <= '3';
}

// Pixel bytes of a packed bitmap: biSizeImage, else stride × height.
double DibPixelBytes(HGLOBAL dib)
{
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!h) return 0.0;
    double bytes = 0.0;
    // The height may be negative for a top-down bitmap, hence abs; multiplying as double keeps a
    // large picture from overflowing 32 bits. A core header leaves the result at 0.
    if (h->biSize >= sizeof(BITMAPINFOHEADER))
        bytes = h->biSizeImage ? h->biSizeImage : static_cast<double>(DibStride(std::abs(h->biWidth), h->biBitCount)) * std::abs(h->biHeight);
    GlobalUnlock(dib);
    return bytes;
}

// An icon or cursor file handed to the image library: every image stored as a bitmap must
// hold the pixel rows its header declares. The library allocates what a header declares before
// it reads, so a few hundred bytes could otherwise claim a picture of a gigabyte.
bool IconImagesFitTheFile(LPCWSTR path)
{
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    std::vector<BYTE> bytes;
    DWORD got = 0;
    // The limit of 256 MB bounds the buffer and lets the size fit the DWORD that ReadFile takes.
    bool ok = GetFileSizeEx(f, &size) && size.QuadPart <= 0x10000000;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        ok = bytes.empty() || (ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
    }
    CloseHandle(f);
    // A file that could not be read is refused here, while one too short for the 6-byte header has
    // no directory to check and is left to the library.
    if (!ok || bytes.size() < 6) return ok;
    // Both helpers read little-endian values and check no bounds, so each use has to follow a test
    // that the bytes are there.
    auto u16at = [&](size_t at) { return static_cast<DWORD>(bytes[at] | bytes[at + 1] << 8); };
    auto u32at = [&](size_t at) { return static_cast<DWORD>(u16at(at) | u16at(at + 2) << 16); };
    const DWORD count = u16at(4);
    for (DWORD i = 0; i < count; ++i) {
        // The 16-byte directory entries follow the 6-byte header, so the third one starts at 6 + 2
        // * 16 = 38.
        const size_t entry = 6 + static_cast<size_t>(i) * 16;
        // the library reads a directory cut short into memory it never cleared, and takes
        // whatever sizes it finds there
        if (entry + 16 > bytes.size()) return false;
        const DWORD offset = u32at(entry + 12);
        static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        // An image stored as PNG has no bitmap header to check. Comparing the offset with the size
        // first keeps the unsigned subtraction from wrapping round.
        if (offset <= bytes.size() && bytes.size() - offset >= 8 && memcmp(&bytes[offset], kPng, 8) == 0) continue;
        // every other image is read as a bitmap header, whatever size the header gives itself
        if (offset > bytes.size() || bytes.size() - offset < 40) return false;
        const LONG width = static_cast<LONG>(u32at(offset + 4)), height = static_cast<LONG>(u32at(offset + 8));
        const WORD bits = static_cast<WORD>(u16at(offset + 14));
        // the library's bitmap reader knows the depths a bitmap may have; others overrun its rows
        if (width <= 0 || height == 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
            return false;
        // The header's height covers the colour rows and the mask together, so half of it counts.
        // A 32 x 32 image at 32 bits declares a height of 64 and needs 128 * 32 = 4096 bytes.
        const ULONGLONG rows = static_cast<ULONGLONG>(DibStride(width, bits)) * (std::abs(height) / 2);
        if (rows > bytes.size() - offset) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Flags and conversions

int JpegSaveFlags(int quality) { return quality == -1 ? 85 : JpegQualityToLibraryFlags(quality); }

int Jp2SaveFlags(double rate)
{
    // Written as a negated comparison so that NaN, for which every ordered comparison is false,
    // ends up here too.
    if (!(rate >= 1.0)) return 1;   // 0, a fraction or nonsense: lossless
    // The cap comes before the cast because converting a double beyond the int range is undefined.
    // A fraction is cut off: 16.7 gives 16.
    return rate >= 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(rate);
}

native::FiBitmap* ConvertRgbfToRgb24(native::FiBitmap* image) { return native::FiRgbfToRgb24(image); }

// ---------------------------------------------------------------------------------------------
// Loading

void CDIB::Load(LPCWSTR path, LPCWSTR typeName, CPsdLayers* layers)
{
    // The old picture goes first, so a load that fails leaves the object empty. A missing file
    // returns before anything is recorded, unlike the failures further down.
    FreeDib();
    if (!path || !*path || !FileExists(path)) return;
    const int kind = KindOf(path, typeName);
    int svgWidth = 0, svgHeight = 0;   // the full size of an SVG rasterised as a preview

    // Stays true for the kinds whose reader yields a packed bitmap; the default case hands the
    // file to the image library.
    bool own = true;
    switch (kind) {
    case FILEKIND_ANI:
        m_hDib = LoadIcoFileAsDib(path);
        break;
    case FILEKIND_BMP:
        m_hDib = ReadBmpFile(path);
        if (m_hDib) m_nDpi = DibHeaderDpi(m_hDib);
        break;
    case FILEKIND_GIF: {
        int transparent = -1;
        m_hDib = ReadGifFile(path, &transparent);
        m_nTransparentIndex = transparent;
        if (m_hDib) {
            // The colour table is stored while the bitmap is still indexed, since the 32-bit copy
            // made below has none.
            StoreColorTable(m_nColorTableBits);
            if (GetBitCount() == 8 && m_nTransparentIndex != -1) {
                // Transparency moves from a palette index into an alpha channel. If the conversion
                // fails, the indexed bitmap stays in use.
                if (HGLOBAL rgba = ConvertDib8To32WithTransparentIndex(m_hDib, m_nTransparentIndex)) {
                    FreeDib();
                    m_hDib = rgba;
                }
            }
        }
        break;
    }
    case FILEKIND_PCD:
        m_hDib = ReadPcdFile(path);
        break;
    case FILEKIND_WMF:
        m_hDib = LoadMetafileToDib(path);
        break;
    case FILEKIND_PSD:
        if (layers) {
            m_hDib = ReadPsdFile(path, layers, TRUE);
        } else {
            // a document of one layer shows that layer's own picture, unless the merged picture
            // carries the document's transparency (a negative layer count says so)
            CPsdLayers read;
            m_hDib = ReadPsdFile(path, &read, TRUE);
            if (m_hDib && !read.m_bMergedAlpha && read.GetSize() == 1 && read.GetLayer(0)->m_image.m_hDib) {
                FreeDib();
                m_hDib = read.GetLayer(0)->m_image.m_hDib;
                // The handle now belongs to this object; clearing it in the layer keeps DeleteAll
                // from reaching the same bitmap.
                read.GetLayer(0)->m_image.m_hDib = nullptr;
            }
            read.DeleteAll();
        }
        break;
    case FILEKIND_SVG:
        // A preview is drawn for a 320 x 320 box, and the two extra variables receive the full
        // size to be recorded below.
        if (ReadThumbnailMode())
            m_hDib = RasterizeSvgFileToSize(path, 320, 320, &svgWidth, &svgHeight);
        else
            m_hDib = LoadSvgFileToDib(path, 1.0);
        break;
    default:
        own = false;
        break;
    }

    if (own) {
        if (!m_hDib) {
            ClearLastImage();
            return;
        }
        UpdateFreeImageFromDib();   // also rebuilds the palette
        native::FiBitmap* image = m_image.GetBitmap();
        // The full SVG size comes first, then the library image, then the packed bitmap if no
        // library image could be made.
        RecordLastImage(svgWidth ? svgWidth : image ? native::FiWidth(image) : GetWidth(),
                        svgHeight ? svgHeight : image ? native::FiHeight(image) : GetHeight(),
                        image ? native::FiBpp(image) : GetBitCount());
        return;
    }

    // the image library
    int flags = 0;
    const BOOL thumbnail = ReadThumbnailMode();
    // The upper 16 bits hold the requested size, 0x140 = 320, and the low bit asks for the fast
    // decoder.
    if (kind == FILEKIND_JPEG && thumbnail) flags = 0x1400001;   // fast, requested size 320
    else if (kind == FILEKIND_RAW) flags = thumbnail ? 3 : 2;     // embedded preview / display
    // The format follows from the path even where typeName chose the kind. A negative format has
    // to be ruled out before the library is asked about it, and the icon check reads the file only
    // for icons.
    const int format = GetImageLibraryFormat(path);
    const bool acceptable = format >= 0 && native::FiSupportsReading(format) &&
                            (format != native::kFiIco || IconImagesFitTheFile(path));
    native::FiBitmap* loaded = acceptable ? LoadLibraryImage(path, format, flags) : nullptr;
    if (!loaded) {
        ClearLastImage();
        return;
    }
    m_image.Replace(loaded);
    m_image.SetFormat(format);
    m_image.SetModified(FALSE);
    UpdateDibFromFreeImage();

    int tagWidth = 0, tagHeight = 0;
    // Turns a floating-point picture into 24 bits. If the conversion fails the image stays as it
    // is, but the format is reset and the packed bitmap rebuilt either way.
    auto toRgb24 = [this]() {
        if (native::FiBitmap* rgb = ConvertRgbfToRgb24(m_image.GetBitmap())) m_image.Replace(rgb);
        m_image.SetFormat(-1);
        UpdateDibFromFreeImage();
    };
    switch (kind) {
    case FILEKIND_JPEG:
        // A JPEG decoded at a reduced size carries its full size in these tags; without them both
        // stay 0 and the decoded size is recorded.
        tagWidth = CommentNumber(m_image.GetBitmap(), "OriginalJPEGWidth");
        tagHeight = CommentNumber(m_image.GetBitmap(), "OriginalJPEGHeight");
        break;
    case FILEKIND_JPEG2000:
        if (m_hDib) {
            // DibPixelBytes gives 0 for a bitmap it cannot measure, so the test also prevents a
            // division by zero.
            const double pixels = DibPixelBytes(m_hDib);
            if (pixels > 0.0) m_dJp2Ratio = GetFileSizeByName(path) / pixels;
        }
        break;
    case FILEKIND_HDR:
    case FILEKIND_PFM:
        toRgb24();
        break;
    case FILEKIND_PNM:
        if (native::FiBpp(m_image.GetBitmap()) == 1 && native::FiInvert(m_image.GetBitmap())) m_image.SetModified(TRUE);
        // The packed bitmap made right after loading predates the inversion and has to be rebuilt.
        UpdateDibFromFreeImage();
        // Remembered so that Save writes a text file as text again.
        m_bPnmAscii = IsPnmTextForm(path) ? 1 : 0;
        break;
    default: {
        native::FiBitmap* image = m_image.GetBitmap();
        // Floating-point pictures also occur in formats other than HDR and PFM, so here the pixel
        // type decides and not the file kind.
        const int type = native::FiImageType(image);
        if (type == native::kFiTypeBitmap && native::FiBpp(image) > 32) {
            m_image.Replace(native::FiConvertTo24Bits(image));
            UpdateDibFromFreeImage();
        } else if (type == native::kFiTypeRgbf) {
            toRgb24();
        } else {
            UpdateDibFromFreeImage();
        }
        break;
    }
    }
    if (!m_hDib) {
        ClearLastImage();
        return;
    }
    // The pointer is fetched again because Replace may have exchanged the image above. The
    // recorded depth is that after conversion, so an HDR picture converted to 24 bits records 24.
    native::FiBitmap* image = m_image.GetBitmap();
    RecordLastImage(tagWidth ? tagWidth : native::FiWidth(image), tagHeight ? tagHeight : native::FiHeight(image),
                    native::FiBpp(image));
}

void CDIB::LoadSvgAtSize(LPCWSTR path, int width, int height)
{
    // A missing file or another kind leaves m_hDib null and so clears the recorded size. On
    // success the size recorded is that of the drawn picture, not the SVG's own as for a preview
    // in Load.
    FreeDib();
    if (path && *path && FileExists(path) && GetFileKind(path) == FILEKIND_SVG)
        m_hDib = RasterizeSvgFileToSize(path, width, height, nullptr, nullptr);
    if (!m_hDib) {
        ClearLastImage();
        return;
    }
    UpdateFreeImageFromDib();
    native::FiBitmap* image = m_image.GetBitmap();
    RecordLastImage(image ? native::FiWidth(image) : GetWidth(), image ? native::FiHeight(image) : GetHeight(),
                    image ? native::FiBpp(image) : GetBitCount());
}

// ---------------------------------------------------------------------------------------------
// Saving

BOOL CDIB::Save(LPCWSTR path, LPCWSTR typeName)
{
    if (!m_hDib || !path || !*path) return FALSE;
    const int kind = KindOf(path, typeName);
    // Edits live in the packed bitmap, so the library image has to be brought up to date before it
    // is converted or written.
    UpdateFreeImageFromDib();
    if (kind == FILEKIND_BMP) return WriteBmpFile(path, m_hDib, m_nDpi, AppSettings.saveBmp32V4Header) == 0;

    int flags = 0;
    switch (kind) {
    case FILEKIND_JPEG:
        flags = JpegSaveFlags(m_nJpegQuality);
        break;
    case FILEKIND_JPEG2000:
        flags = Jp2SaveFlags(m_dJp2Ratio);
        break;
    case FILEKIND_HDR:
    case FILEKIND_PFM:
        // These formats hold floating-point pixels. The converted image replaces the one in the
        // object and stays there after saving.
        if (native::FiBitmap* rgbf = native::FiConvertToRgbf(m_image.GetBitmap())) m_image.Replace(rgbf);
        break;
    case FILEKIND_PNM:
        flags = m_bPnmAscii ? 1 : 0;
        break;
    default:
        break;
    }

    native::FiBitmap* image = m_image.GetBitmap();
    const int format = GetImageLibraryFormatFromName(path);
    if (!image || format < 0) return FALSE;
    const int type = native::FiImageType(image);
    // Ordinary bitmaps are judged by their depth, other pixel types by the type itself, so an
    // unsuitable picture is refused before the file is touched.
    const bool accepted = type == native::kFiTypeBitmap
                              ? native::FiSupportsWriting(format) && native::FiSupportsExportBpp(format, native::FiBpp(image))
                              : native::FiSupportsExportType(format, type);
    if (!accepted) return FALSE;
    const bool ok = SaveLibraryImage(image, format, flags, path);
    m_image.SetFormat(format);
    return ok ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// Thumbnails

BOOL DrawImageFileThumbnail(HBITMAP target, int mode, LPCWSTR path, LONG fillColor)
{
    // Mode 1 scales the picture to the target's full size, mode 0 tiles it, and other modes centre
    // it unscaled on a filled ground.
    BITMAP bm = {};
    if (!target || !GetObjectW(target, sizeof bm, &bm)) return FALSE;
    const int W = bm.bmWidth, H = bm.bmHeight;
    CDIB dib;
    // This load records its size like any other, so a thread without read options changes the
    // program-wide values here.
    dib.Load(path);
    if (dib.IsEmpty()) return FALSE;

    HDC screen = GetDC(nullptr);
    if (!screen) return FALSE;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib.m_hDib));
    HBITMAP picture = nullptr;
    if (header) {
        HPALETTE oldPalette = nullptr;
        if (dib.m_palette.GetSafeHandle()) {
            // On a palette display the colours are matched when the bitmap is created, so the
            // palette has to be realized before that, and put back before the DC is released.
            oldPalette = SelectPalette(screen, static_cast<HPALETTE>(dib.m_palette.GetSafeHandle()), FALSE);
            RealizePalette(screen);
        }
        picture = CreateDIBitmap(screen, header, CBM_INIT, DibPixels(header), reinterpret_cast<BITMAPINFO*>(header),
                                 DIB_RGB_COLORS);
        if (oldPalette) SelectPalette(screen, oldPalette, FALSE);
        GlobalUnlock(dib.m_hDib);
    }
    if (!picture) {
        ReleaseDC(nullptr, screen);
        return FALSE;
    }
    const int w = dib.GetWidth(), h = dib.GetHeight();
    HDC dst = CreateCompatibleDC(screen);
    HDC src = CreateCompatibleDC(screen);
    HGDIOBJ oldDst = SelectObject(dst, target);
    BOOL ok = TRUE;
    if (mode == 1) {
        if (HBITMAP scaled = ResampleBitmap(picture, W, H)) {
            HGDIOBJ oldSrc = SelectObject(src, scaled);
            BitBlt(dst, 0, 0, W, H, src, 0, 0, SRCCOPY);
            SelectObject(src, oldSrc);
            DeleteObject(scaled);
        } else {
            ok = FALSE;
        }
    } else {
        HGDIOBJ oldSrc = SelectObject(src, picture);
        if (mode == 0) {
            TileBitBlt(dst, 0, 0, W, H, src, 0, w, h);
        } else {
            // A fill colour of -1 takes the picture's top left pixel, which needs the picture
            // selected in src.
            COLORREF fill = fillColor == -1 ? GetPixel(src, 0, 0) : static_cast<COLORREF>(fillColor);
            HBRUSH brush = CreateSolidBrush(fill);
            RECT all = {0, 0, W, H};
            FillRect(dst, &all, brush);
            DeleteObject(brush);
            // A larger picture gets a negative origin and shows its middle: 300 pixels on a target
            // of 100 start at -100.
            BitBlt(dst, (W - w) / 2, (H - h) / 2, w, h, src, 0, 0, SRCCOPY);
        }
        SelectObject(src, oldSrc);
    }
    // Bitmaps are deselected first, since one still selected in a DC cannot be deleted, and the
    // caller needs the target free again.
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(picture);
    ReleaseDC(nullptr, screen);
    return ok;
}
