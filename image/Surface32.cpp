#include "image/Surface32.h"
#include "common/DrawPrimitives.h"
#include "image/DibAccess.h"
#include "image/NewDib.h"
#include "fx/WaitCursor.h"
#include <cstring>
#include <new>

bool Surface32::Allocate(int w, int h)
{
    if (w < 0 || h < 0 || w > kMaxDibSide || h > kMaxDibSide) return false;
    unsigned long long bytes = static_cast<unsigned long long>(w) * h * 4;
    if (bytes > kMaxDibPixelBytes) return false;
    try {
        pixels.assign(static_cast<size_t>(bytes), 0);
    } catch (const std::bad_alloc&) {
        pixels.clear();
        width = height = 0;
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool Dib32Rows::Attach(const DibLock& lock)
{
    if (!lock.IsValidInfo() || lock.Info()->biBitCount != 32) return false;
    if (lock.Info()->biCompression != BI_RGB && lock.Info()->biCompression != BI_BITFIELDS) return false;
    pixels = lock.Pixels();
    width = lock.Info()->biWidth;
    height = lock.Info()->biHeight;
    return true;
}

bool ReadDibPixels32(HGLOBAL dib, Surface32& surface, int* bits)
{
    DibLock lock(dib);
    if (!lock.IsValidInfo()) return false;
    const BITMAPINFOHEADER* info = lock.Info();
    if (info->biBitCount != 24 && info->biBitCount != 32) return false;
    if (info->biCompression != BI_RGB && info->biCompression != BI_BITFIELDS) return false;
    int w = info->biWidth, h = info->biHeight;
    if (!surface.Allocate(w, h)) return false;
    DWORD stride = DibStride(w, info->biBitCount);
    const BYTE* src = lock.Pixels();
    for (int r = 0; r < h; ++r) {
        const BYTE* s = src + static_cast<size_t>(r) * stride;
        BYTE* d = surface.Row(r);
        if (info->biBitCount == 32) {
            memcpy(d, s, static_cast<size_t>(w) * 4);
        } else {
            for (int x = 0; x < w; ++x, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            }
        }
    }
    if (bits) *bits = info->biBitCount;
    return true;
}

HGLOBAL MakeDibFromSurface(const Surface32& surface, int bits)
{
    if (bits != 24 && bits != 32) return nullptr;
    NewDib dib(surface.width, surface.height, bits);
    if (!dib) return nullptr;
    DWORD stride = DibStride(surface.width, static_cast<WORD>(bits));
    BYTE* dst = dib.Pixels();
    for (int r = 0; r < surface.height; ++r) {
        const BYTE* s = surface.Row(r);
        BYTE* d = dst + static_cast<size_t>(r) * stride;
        if (bits == 32) {
            memcpy(d, s, static_cast<size_t>(surface.width) * 4);
        } else {
            for (int x = 0; x < surface.width; ++x, s += 4, d += 3) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
    }
    return dib.Release();
}

bool GetBitmapFormat(HBITMAP bitmap, BITMAP& format)
{
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP) return false;
    if (GetObjectW(bitmap, sizeof(format), &format) != sizeof(format)) return false;
    return format.bmWidth >= 0 && format.bmHeight >= 0;
}

bool ReadBitmapPixels32(HBITMAP bitmap, Surface32& surface)
{
    BITMAP format;
    if (!GetBitmapFormat(bitmap, format)) return false;
    if (!surface.Allocate(format.bmWidth, format.bmHeight)) return false;
    if (!format.bmWidth || !format.bmHeight) return true;
    BITMAPINFO info = Dib32Info(format.bmWidth, format.bmHeight);
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, bitmap, 0, format.bmHeight, surface.pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return rows == format.bmHeight;
}

bool WriteBitmapPixels32(HBITMAP bitmap, const Surface32& surface)
{
    if (!surface.width || !surface.height) return true;
    BITMAPINFO info = Dib32Info(surface.width, surface.height);
    HDC screen = GetDC(nullptr);
    int rows = SetDIBits(screen, bitmap, 0, surface.height, surface.pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return rows == surface.height;
}

HBITMAP MakeBitmapFromSurface(const Surface32& surface, int planes, int bitsPerPixel)
{
    HBITMAP bitmap = CreateBitmap(surface.width, surface.height, planes, bitsPerPixel, nullptr);
    if (bitmap && !WriteBitmapPixels32(bitmap, surface)) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return bitmap;
}

HBITMAP MakeScreenBitmapFromSurface(const Surface32& surface)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, surface.width, surface.height);
    ReleaseDC(nullptr, screen);
    if (bitmap && !WriteBitmapPixels32(bitmap, surface)) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return bitmap;
}

namespace {

// DIB sections are kept for reuse when their owner is done with them, up to the total below: the
// system hands a new section fresh pages, and touching them for the first time costs far more
// than the work done on a picture of 1024 x 1024 (several sections of 4 MB per edit, 36 MB at
// three times that size). Even a small section costs the system a mapping made and undone, more
// than a move of a drawing tool does with it (several per move, of sizes that repeat from move
// to move): small ones are kept too, up to a count of their own so that they never push out the
// large ones.
constexpr size_t kKeptSectionsTotal = 192u * 1024 * 1024;
constexpr size_t kSmallSectionBytes = 256 * 1024;
constexpr size_t kKeptSmallSectionsCount = 128;

struct KeptSection {
    HBITMAP bitmap;
    BYTE* bits;
    int width;
    int height;
};

SRWLOCK g_keptLock = SRWLOCK_INIT;
size_t g_keptBytes = 0;

// The kept sections, oldest first; never destroyed, so that no static destructor races a thread.
std::vector<KeptSection>& KeptSections()
{
    static auto* kept = new std::vector<KeptSection>;
    return *kept;
}

size_t SectionBytes(int width, int height) { return static_cast<size_t>(width) * height * 4; }

// A kept section of exactly this size, zeroed as a new one is; null when none is kept.
HBITMAP TakeKeptSection(int width, int height, BYTE** bits)
{
    KeptSection found = {};
    AcquireSRWLockExclusive(&g_keptLock);
    std::vector<KeptSection>& kept = KeptSections();
    for (size_t i = kept.size(); i-- > 0;)
        if (kept[i].width == width && kept[i].height == height) {
            found = kept[i];
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
            g_keptBytes -= SectionBytes(width, height);
            break;
        }
    ReleaseSRWLockExclusive(&g_keptLock);
    if (!found.bitmap) return nullptr;
    memset(found.bits, 0, SectionBytes(width, height));
    *bits = found.bits;
    return found.bitmap;
}

// Keeps a section no longer used, or deletes it when it would not fit; the oldest kept ones
// make room.
void KeepSection(HBITMAP bitmap, BYTE* bits, int width, int height)
{
    const size_t bytes = SectionBytes(width, height);
    if (bytes > kKeptSectionsTotal) {
        DeleteObject(bitmap);
        return;
    }
    std::vector<HBITMAP> dropped;
    AcquireSRWLockExclusive(&g_keptLock);
    std::vector<KeptSection>& kept = KeptSections();
    try {
        kept.push_back(KeptSection{bitmap, bits, width, height});
        g_keptBytes += bytes;
    } catch (const std::bad_alloc&) {
        dropped.push_back(bitmap);
    }
    auto drop = [&](size_t i) {
        dropped.push_back(kept[i].bitmap);
        g_keptBytes -= SectionBytes(kept[i].width, kept[i].height);
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
    };
    while (g_keptBytes > kKeptSectionsTotal && !kept.empty()) drop(0);
    if (bytes < kSmallSectionBytes) {
        size_t smallKept = 0, oldest = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            if (SectionBytes(kept[i].width, kept[i].height) < kSmallSectionBytes && !smallKept++) oldest = i;
        if (smallKept > kKeptSmallSectionsCount) drop(oldest);
    }
    ReleaseSRWLockExclusive(&g_keptLock);
    for (HBITMAP b : dropped) DeleteObject(b);
}

}  // namespace

DibSection32::~DibSection32()
{
    if (m_dc) {
        if (m_oldBitmap) SelectObject(m_dc, m_oldBitmap);
        DeleteDC(m_dc);
    }
    // a section still selected in its DC cannot be reused safely
    if (m_bitmap) {
        if (m_bits && (m_oldBitmap || !m_dc))
            KeepSection(m_bitmap, m_bits, m_width, m_height);
        else
            DeleteObject(m_bitmap);
    }
}

bool DibSection32::Create(int width, int height)
{
    if (m_bitmap || width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return false;
    if (static_cast<unsigned long long>(width) * height * 4 > kMaxDibPixelBytes) return false;
    m_width = width;
    m_height = height;
    m_bitmap = TakeKeptSection(width, height, &m_bits);
    if (!m_bitmap) {
        BITMAPINFO info = Dib32Info(width, height);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!m_bitmap || !bits) return false;
        m_bits = static_cast<BYTE*>(bits);
    }
    m_dc = CreateCompatibleDC(nullptr);
    if (!m_dc) return false;
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    return m_oldBitmap != nullptr;
}

bool DibSection32::CopyFrom(HDC dc, int x, int y)
{
    if (!m_dc || !dc) return false;
    BOOL ok = BitBlt(m_dc, 0, 0, m_width, m_height, dc, x, y, SRCCOPY);
    GdiFlush();
    return ok != FALSE;
}

bool DibSection32::CopyTo(HDC dc, int x, int y) const
{
    if (!m_dc || !dc) return false;
    GdiFlush();
    return BitBlt(dc, x, y, m_width, m_height, m_dc, 0, 0, SRCCOPY) != FALSE;
}

WaitCursorScope::WaitCursorScope() { ShowSlotWaitCursor(); }

WaitCursorScope::~WaitCursorScope() { RestoreSlotCursor(); }
