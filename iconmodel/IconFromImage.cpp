/*
 * Turns picture, SVG, icon and cursor files into material for icons. One path wraps a picture as a
 * new icon group with a single image, at the picture's own size. The other yields a bitmap: icon
 * and cursor files give one of their images, while pictures and SVG files are converted to 32 bits
 * and made square. The companion loader runs that second path twice, for the image and for a mask
 * file beside it. Failures come back as an unchanged array, FALSE or an empty companion.
 */
#include "iconmodel/IconFromImage.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/codecs/ImageLibrary.h"
#include "native/NativeSvg.h"
#include "globals/AppSettings.h"
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Largest SVG document read, and the size SVG pictures are rendered at.
constexpr LONGLONG kMaxSvgBytes = 64 * 1024 * 1024;
constexpr int kSvgRenderSize = 1024;

// A 32-bit packed bitmap of an SVG file rendered at size x size; null on failure.
HGLOBAL RenderSvgFile(const CString& path, int size)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER length = {};
    std::vector<BYTE> text;
    // Empty files are refused, and the upper limit also keeps the length within the DWORD that
    // ReadFile takes.
    bool ok = GetFileSizeEx(file, &length) && length.QuadPart > 0 && length.QuadPart <= kMaxSvgBytes;
    if (ok) {
        text.resize(static_cast<size_t>(length.QuadPart));
        DWORD got = 0;
        ok = ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr) && got == text.size();
    }
    CloseHandle(file);
    std::vector<uint8_t> bgra;
    // The buffer must hold exactly size x size pixels of four bytes, because the row copy below
    // relies on that length.
    if (!ok || !native::SvgRenderBgra(text.data(), text.size(), size, size, bgra) ||
        bgra.size() != static_cast<size_t>(size) * size * 4)
        return nullptr;
    HGLOBAL dib = CreateDib(size, size, 32);
    if (!dib) return nullptr;
    DibLock lock(dib);
    if (!lock) {
        GlobalFree(dib);
        return nullptr;
    }
    // top-down rows into the bottom-up bitmap
    for (int y = 0; y < size; ++y)
        memcpy(lock.Pixels() + static_cast<size_t>(size - 1 - y) * size * 4, bgra.data() + static_cast<size_t>(y) * size * 4,
               static_cast<size_t>(size) * 4);
    // The handle passes to the caller, who must free it.
    return dib;
}

// A picture file read by the program's BMP reader or by the image library.
HGLOBAL LoadPictureFile(const CString& path, int kind)
{
    return kind == FILEKIND_BMP ? ReadBmpFile(path) : LoadImageFileToDib(path);
}

}  // namespace

void LoadImageFileAsIcon(CObArray& icons, CString path)
{
    CDIB picture;
    picture.SetDib(LoadPictureFile(path, GetFileKind(path)));
    if (picture.IsEmpty()) return;
    const int width = picture.GetWidth(), height = picture.GetHeight();
    int bits = picture.GetBitCount();
    // Depths an icon format does not take, such as 16, become 24; only a 32-bit picture gets an
    // alpha format.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) bits = 24;
    if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide) return;
    CIconObject format(bits, width, height, bits, bits == 32, FALSE);
    // The constructor cannot return a failure, so a missing colour bitmap is taken as one.
    if (!format.m_bmColor.GetSafeHandle()) return;
    format.SetFromDib(picture.m_hDib, 0, 0, -1);
    // Both sides must exceed 255: 256 x 256 is marked for PNG, 256 x 128 is not.
    if (width > 255 && height > 255) format.m_icon.m_bPngCompressed = 1;
    if (!format.UpdateIconImage()) return;
    std::unique_ptr<CIconGroup> icon(new CIconGroup);
    if (!icon->AddImage(&format.m_icon)) return;
    // The array holds plain pointers and deletes nothing itself, so its owner must delete the
    // group.
    icons.Add(icon.release());
}

BOOL LoadImageFileForIcon(CString path, CDIB& image, int width)
{
    // Emptied first, because the icon branch reports success by whether the image holds anything
    // at the end.
    image.SetDib(nullptr);
    int kind = 0;
    const int kindClass = GetFileKindClass(path, &kind);
    if (kindClass == FILECLASS_ICON || kindClass == FILECLASS_CURSOR) {
        CObArray icons;
        BOOL mac = FALSE;
        if (kind == FILEKIND_CUR) LoadCurFile(path, icons);
        else if (kind == FILEKIND_ICO) LoadIcoFile(path, icons);
        else if (kind == FILEKIND_ICNS || kind == FILEKIND_RSRC || kind == FILEKIND_MACBINARY) {
            LoadMacIconFile(path, icons);
            mac = TRUE;
        }
        CIconGroup* icon = icons.GetSize() ? static_cast<CIconGroup*>(icons.GetAt(0)) : nullptr;
        if (icon && icon->GetImageCount()) {
            icon->SortImages(TRUE);
            // The last image after sorting is the fallback, for width 0 or a width not found. The
            // loop does not stop at a match, so the last one wins: with widths 16, 32, 32, 48,
            // asking for 32 picks index 2 and asking for 64 picks index 3.
            int chosen = icon->GetImageCount() - 1;
            if (width)
                for (int i = 0; i < icon->GetImageCount(); ++i)
                    if (icon->GetImage(i)->m_nWidth == width) chosen = i;
            CIconObject format(*icon->GetImage(chosen), mac);
            format.ExportToDib(image, 1);
        }
        // Runs whether or not an image was exported, and after the format built from one of these
        // icons has gone out of scope.
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete icons.GetAt(i);
        return !image.IsEmpty();
    }
    HGLOBAL picture = nullptr;
    // The wanted width plays no part for pictures and SVG files. Any other kind of file leaves the
    // handle null and ends in FALSE.
    if (kindClass == FILECLASS_IMAGE) picture = LoadPictureFile(path, kind);
    else if (kindClass == FILECLASS_SVG) picture = RenderSvgFile(path, kSvgRenderSize);
    if (!picture) return FALSE;
    HGLOBAL with32 = ConvertDibTo32BitsWithTransparency(picture, AppSettings.useTransparentColorToCreateIconFromImage,
                                                        AppSettings.useTransparentColorToCreateIconFromImageValue);
    // The conversion result is a separate handle, so the source is freed here even when the
    // conversion failed.
    GlobalFree(picture);
    if (!with32) return FALSE;
    image.SetDib(with32);
    image.MakeSquare();
    return !image.IsEmpty();
}

namespace {

// Turns the alpha of every pixel of a 32-bit packed bitmap A into 255 - A.
void InvertAlpha(CDIB& dib)
{
    if (dib.IsEmpty() || dib.GetBitCount() != 32) return;
    const SIZE_T size = ::GlobalSize(dib.m_hDib);
    auto* base = static_cast<BYTE*>(::GlobalLock(dib.m_hDib));
    if (!base) return;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(base);
    if (size >= sizeof(BITMAPINFOHEADER) && header->biSize >= sizeof(BITMAPINFOHEADER) && header->biWidth > 0) {
        // Pixels follow the header and the colour table. A plain 40-byte header with BI_BITFIELDS
        // has three more DWORD masks after it, so they start at 52 instead of 40; larger headers
        // hold the masks themselves.
        SIZE_T offset = header->biSize + static_cast<SIZE_T>(header->biClrUsed) * 4;
        if (header->biCompression == BI_BITFIELDS && header->biSize == sizeof(BITMAPINFOHEADER)) offset += 12;
        // Widened before the sign is turned, since the lowest 32-bit value has no positive
        // counterpart.
        const LONGLONG height = header->biHeight < 0 ? -static_cast<LONGLONG>(header->biHeight) : header->biHeight;
        const ULONGLONG pixels = static_cast<ULONGLONG>(header->biWidth) * static_cast<ULONGLONG>(height);
        // Dividing the room left, rather than multiplying the pixel count, avoids overflow; a
        // bitmap too short for its header stays unchanged. Rows of 32-bit pixels have no padding,
        // so they run as one array with alpha in each fourth byte: 255 becomes 0, 64 becomes 191.
        if (offset <= size && pixels <= (size - offset) / 4)
            for (ULONGLONG i = 0; i < pixels; ++i) base[offset + i * 4 + 3] = static_cast<BYTE>(255 - base[offset + i * 4 + 3]);
    }
    ::GlobalUnlock(dib.m_hDib);
}

}  // namespace

BOOL LoadImageWithCompanion(const CString& path, int width, CDIB& image, CDIB& companion)
{
    // Emptied before anything can fail, so an old mask does not stay with a new image.
    companion = CDIB();
    if (!LoadImageFileForIcon(path, image, width) || image.IsEmpty()) return FALSE;
    // companions beside the image: name.mask.ext gives the mask; without one, name.clip.ext
    // gives it with its alpha turned round
    const CString base = StripExtension(path);
    const CString extension = GetExtensionLower(path);
    // For "gear.png" the names tried are "gear.mask.png" and then "gear.clip.png".
    const CString mask = base + u".mask." + extension;
    const CString clip = base + u".clip." + extension;
    CDIB loaded;
    // The choice goes by existence alone: a mask file that cannot be loaded, or is not 32-bit,
    // leaves the companion empty without trying the clip file.
    if (FileExists(mask)) {
        if (LoadImageFileForIcon(mask, loaded, width) && !loaded.IsEmpty() && loaded.GetBitCount() == 32) companion = loaded;
    } else if (FileExists(clip)) {
        if (LoadImageFileForIcon(clip, loaded, width) && !loaded.IsEmpty() && loaded.GetBitCount() == 32) {
            InvertAlpha(loaded);
            companion = loaded;
        }
    }
    // Success speaks for the image only; callers must test the companion for being empty.
    return TRUE;
}
