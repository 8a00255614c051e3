// Loading the file list's pictures and drawing an item's icon into the shared icon slot.
#include "browser/FileListPictures.h"
#include "browser/FileListCtrl.h"
#include "common/DrawPrimitives.h"
#include "common/FileKinds.h"
#include "fx/Resource.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include "image/codecs/ResourceImages.h"
#include "image/codecs/SvgRender.h"
#include "shell/FileTypePictures.h"
#include <mutex>

namespace {

const WCHAR* const kFrameNames[7] = {u"DIAPO_FOLDER", u"DIAPO_FOLDER_UP", u"DIAPO", u"DIAPO_PREVIEW",
                                     u"DIAPO_ERROR", u"DIAPO_PREVIEW_ICON", u"DIAPO_PREVIEW_LIBRARY"};

double SvgScale()
{
    return g_dpiScale > 1.0 ? g_dpiScale : 1.0;
}

// The resource name, followed by "_DARK" while dark mode is on.
CString ThemedName(const WCHAR* name)
{
    CString text(name);
    if (g_darkMode) text += u"_DARK";
    return text;
}

// A 32-bit DIB section of the size filled with transparent black.
HBITMAP EmptySection(int width, int height)
{
    BITMAPINFO bi = Dib32Info(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) memset(bits, 0, static_cast<size_t>(width) * height * 4);
    return bitmap;
}

void ReplaceBitmap(CBitmap& target, HBITMAP bitmap)
{
    target.DeleteObject();
    if (bitmap) target.Attach(bitmap);
}

}  // namespace

int FileListScreenDepth()
{
    static int depth = 0;
    if (depth == 0) {
        HDC screen = GetDC(nullptr);
        depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
        ReleaseDC(nullptr, screen);
        if (depth <= 0) depth = 32;
    }
    return depth;
}

int FileListScaled(int length)
{
    return g_dpiScale > 1.0 ? static_cast<int>(length * g_dpiScale) : length;
}

SIZE ThumbnailSize()
{
    return SIZE{FileListScaled(77), FileListScaled(88)};
}

void AddKindIcons(CImageList& list, int size)
{
    HINSTANCE module = AfxGetResourceHandle();
    // plain 32-bit pictures are read from the icons' own bytes, as for the program's 16-pixel
    // list: each icon made, added and destroyed costs the system a dozen round trips to its server
    const bool fromBytes = FileListScreenDepth() > 8;
    for (UINT id : kFileKindIconIds) {
        if (fromBytes && AddIconResourceBits(list.GetSafeHandle(), module, id, size)) continue;
        HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
        if (!icon) icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(100), IMAGE_ICON, size, size, 0));
        if (icon) {
            list.Add(icon);
            DestroyIcon(icon);
        } else {
            // Keeps the indexes in place: an empty picture.
            HBITMAP empty = EmptySection(size, size);
            ImageList_Add(list.GetSafeHandle(), empty, nullptr);
            DeleteObject(empty);
        }
    }
}

void AddThumbnailFrames(CImageList& list)
{
    const SIZE size = ThumbnailSize();
    for (const WCHAR* name : kFrameNames) {
        HBITMAP frame = LoadSvgResourceByNameToBitmap(ThemedName(name), SvgScale());
        if (!frame) frame = EmptySection(size.cx, size.cy);
        ImageList_Add(list.GetSafeHandle(), frame, nullptr);
        DeleteObject(frame);
    }
}

namespace {

// The wait cursor shows only while the user's thread does the resampling.
void LoadBitmaps(CBitmap& badges, CBitmap& frame, CBitmap& inlay, CBitmap& error, CBitmap& noIcon, bool waitCursor)
{
    HGLOBAL types = LoadPngResourceByName(u"TYPES");
    HBITMAP typesBitmap = nullptr;
    if (types) {
        if (g_dpiScale > 1.0) {
            const BOOL waited = waitCursor && ShowSlotWaitCursor();
            const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(types));
            const int width = header ? header->biWidth : 0;
            const int height = header ? std::abs(header->biHeight) : 0;
            GlobalUnlock(types);
            HGLOBAL resized = width > 0 ? ResampleDib(types, FileListScaled(width), FileListScaled(height)) : nullptr;
            if (resized) {
                GlobalFree(types);
                types = resized;
            }
            if (waited) RestoreSlotCursor();
        }
        typesBitmap = DibToDibSection(types);
        GlobalFree(types);
    }
    ReplaceBitmap(badges, typesBitmap);
    ReplaceBitmap(frame, LoadSvgResourceByNameToBitmap(ThemedName(u"DIAPO"), SvgScale()));
    ReplaceBitmap(inlay, LoadSvgResourceByNameToBitmap(ThemedName(u"DIAPO_INLAY_DECORATION"), SvgScale()));
    ReplaceBitmap(error, LoadSvgResourceByNameToBitmap(ThemedName(u"ERROR"), SvgScale()));
    ReplaceBitmap(noIcon, LoadSvgResourceByNameToBitmap(ThemedName(u"NO_ICON"), SvgScale()));
}

}  // namespace

void LoadListBitmaps(CExplorerSortListCtrl& list)
{
    LoadBitmaps(list.m_bmpTypes, list.m_bmpFrame, list.m_bmpInlay, list.m_bmpError, list.m_bmpNoIcon, true);
}

// ------------------------------------------------------------------------------------ shared set

namespace {

// A copy of a 32-bit DIB section (the list's bitmaps are all such sections); null for others.
HBITMAP CopySection(HBITMAP source)
{
    DIBSECTION ds = {};
    if (!source || GetObjectW(source, sizeof ds, &ds) != sizeof ds || ds.dsBmih.biBitCount != 32) return nullptr;
    const int width = ds.dsBm.bmWidth, height = ds.dsBm.bmHeight;
    HBITMAP copy = EmptySection(width, height);
    if (!copy) return nullptr;
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, copy);
    // between two 32-bit sections a plain copy keeps every byte, the alpha included
    const BOOL copied = BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    if (!copied) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}

// The pictures every file list of a run loads alike while the look stays the same: the first
// list loads them, each later one copies them (a few block transfers instead of decoding and
// adding 51 pictures, which took a quarter of a second per list under Wine). Kept for the run.
struct ListPictureSet {
    HINSTANCE module = nullptr;
    BOOL dark = FALSE;
    double scale = 0;
    bool built = false;
    CImageList smallKinds, largeKinds, thumbs;
    CBitmap types, frame, inlay, error, noIcon;
};

// Held while the set is loaded or copied: start-up loads it on another thread while the windows
// are made, and the first list waits for it there.
std::mutex g_pictureSetLock;

// The set of the current look, loaded when there is none yet or the look has changed (with
// g_pictureSetLock held).
ListPictureSet& CurrentPictureSet(bool waitCursor)
{
    static ListPictureSet* set = new ListPictureSet;   // never freed: image lists outlive static teardown
    HINSTANCE module = AfxGetResourceHandle();
    if (set->built && set->module == module && set->dark == g_darkMode && set->scale == g_dpiScale) return *set;
    set->smallKinds.DeleteImageList();
    set->largeKinds.DeleteImageList();
    set->thumbs.DeleteImageList();
    const UINT depthFlag = FileListScreenDepth() <= 8 ? ILC_COLOR4 : ILC_COLOR32;
    // the program's 16-pixel file-kind pictures (made at start-up from the same icons in the
    // same order) are copied while they are the program's own and nothing was added to them:
    // the Librarian's list is made during start-up, which need not load the 22 icons twice
    const int kinds = static_cast<int>(sizeof kFileKindIconIds / sizeof kFileKindIconIds[0]);
    HIMAGELIST programSmall = g_imageList16 && module == AfxGetInstanceHandle() && depthFlag == ILC_COLOR32 &&
                                      ImageList_GetImageCount(g_imageList16) == kinds
                                  ? ImageList_Duplicate(g_imageList16)
                                  : nullptr;
    if (programSmall) {
        set->smallKinds.Attach(programSmall);
    } else {
        set->smallKinds.Create(16, 16, ILC_MASK | depthFlag, 10, 5);
        AddKindIcons(set->smallKinds, 16);
    }
    set->largeKinds.Create(32, 32, ILC_MASK | depthFlag, 10, 5);
    AddKindIcons(set->largeKinds, 32);
    const SIZE thumb = ThumbnailSize();
    set->thumbs.Create(thumb.cx, thumb.cy, ILC_COLOR32, 7, 10);
    AddThumbnailFrames(set->thumbs);
    LoadBitmaps(set->types, set->frame, set->inlay, set->error, set->noIcon, waitCursor);
    set->module = module;
    set->dark = g_darkMode;
    set->scale = g_dpiScale;
    set->built = true;
    return *set;
}

}  // namespace

void LoadListPictureSet(CExplorerSortListCtrl& list)
{
    list.m_imlSmall.DeleteImageList();
    list.m_imlLarge.DeleteImageList();
    list.m_imlThumbs.DeleteImageList();
    std::lock_guard<std::mutex> hold(g_pictureSetLock);
    ListPictureSet& set = CurrentPictureSet(true);
    // each list draws its items' pictures into slots of its own image lists: the lists are copies
    list.m_imlSmall.Create(&set.smallKinds);
    list.m_imlLarge.Create(&set.largeKinds);
    list.m_imlThumbs.Create(&set.thumbs);
    const struct {
        CBitmap& target;
        const CBitmap& shared;
    } bitmaps[] = {{list.m_bmpTypes, set.types}, {list.m_bmpFrame, set.frame}, {list.m_bmpInlay, set.inlay},
                   {list.m_bmpError, set.error}, {list.m_bmpNoIcon, set.noIcon}};
    bool complete = true;
    for (const auto& b : bitmaps) {
        HBITMAP copy = CopySection(static_cast<HBITMAP>(b.shared.m_hObject));
        ReplaceBitmap(b.target, copy);
        complete = complete && copy;
    }
    // a picture the set lacks (or that could not be copied) is loaded for the list itself
    if (!complete) LoadListBitmaps(list);
}

void PrepareListPictureSet()
{
    std::lock_guard<std::mutex> hold(g_pictureSetLock);
    CurrentPictureSet(false);
}

int KindIconOfName(const CString& name, CString* text)
{
    return GetFileKindIcon(name, text);
}

BOOL ReplaceIconSlotImage(CExplorerSortListCtrl& list, CExplorerElement* e)
{
    CIconGroup* group = e->m_pIconGroup;
    if (!group) return FALSE;
    const bool large = list.m_nViewMode == 1;
    const int size = large ? 32 : 16;
    // Nearest to the slot's size with alpha (depth class 64).
    const int index = group->FindBestImage(large ? 1 : 0, 3);
    if (index < 0 || index >= group->GetImageCount()) return FALSE;
    CQvIcon* image = group->GetImage(index);
    if (!image) return FALSE;

    HDC screen = GetDC(nullptr);
    HDC colorDc = CreateCompatibleDC(screen);
    HDC maskDc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    // The colour picture is a 32-bit section whose alpha is made from the mask, so that image
    // lists of 32 bits (which draw by alpha) and those with masks show the same picture.
    DWORD* pixels = nullptr;
    BITMAPINFO bi = Dib32Info(size, -size);
    HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    BOOL done = FALSE;
    if (colorDc && maskDc && color && mask && pixels) {
        HGDIOBJ oldColor = SelectObject(colorDc, color);
        HGDIOBJ oldMask = SelectObject(maskDc, mask);
        RECT all = {0, 0, size, size};
        FillRect(colorDc, &all, GetSysColorBrush(COLOR_WINDOW));
        // All opaque; images below 32 bits write their own AND mask.
        PatBlt(maskDc, 0, 0, size, size, BLACKNESS);
        CDC colorCdc, maskCdc;
        colorCdc.Attach(colorDc);
        maskCdc.Attach(maskDc);
        if (large) image->DrawLarge(&colorCdc, 0, 0, &maskCdc);
        else image->DrawSmall(&colorCdc, &maskCdc);
        colorCdc.Detach();
        maskCdc.Detach();
        GdiFlush();
        SelectObject(colorDc, oldColor);
        SelectObject(maskDc, oldMask);
        // Alpha from the mask (a set AND bit is transparent), premultiplied.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[2];
        } maskInfo = {};
        maskInfo.header.biSize = sizeof(BITMAPINFOHEADER);
        maskInfo.header.biWidth = size;
        maskInfo.header.biHeight = -size;
        maskInfo.header.biPlanes = 1;
        maskInfo.header.biBitCount = 1;
        BYTE maskBits[32 * 4] = {};
        HDC dc = GetDC(nullptr);
        const int rows = GetDIBits(dc, mask, 0, size, maskBits, reinterpret_cast<BITMAPINFO*>(&maskInfo), DIB_RGB_COLORS);
        ReleaseDC(nullptr, dc);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool transparent = rows == size && (maskBits[y * 4 + x / 8] & (0x80 >> (x % 8)));
                DWORD& p = pixels[y * size + x];
                p = transparent ? 0 : (p | 0xFF000000);
            }
        CImageList& target = large ? list.m_imlLarge : list.m_imlSmall;
        done = ImageList_Replace(target.GetSafeHandle(), kKindImageItemSlot, color, mask);
    }
    if (color) DeleteObject(color);
    if (mask) DeleteObject(mask);
    if (colorDc) DeleteDC(colorDc);
    if (maskDc) DeleteDC(maskDc);
    return done;
}
