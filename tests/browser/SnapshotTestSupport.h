// Helpers of the snapshot tests: formats and entries of solid colours, icon and picture files
// made in the test, pixels of packed bitmaps and sheets saved as screenshots.
#pragma once
#include "tests/support/TestSupport.h"
#include "tests/iconmodel/IconTestImages.h"
#include "browser/SnapshotSheet.h"
#include "iconmodel/IconObject.h"
#include "image/PackedDib.h"
#include "image/codecs/PngFile.h"
#include <initializer_list>
#include <memory>
#include <string>

namespace snapshottest {

inline std::string Text(const CString& s) { return Narrow(u16(s.GetString())); }

inline CIconObject* SolidFormat(int depth, int width, int height, uint32_t argb)
{
    auto* format = new CIconObject(depth, width, height, 0, depth == 32, FALSE);
    HGLOBAL dib = MakeDib32(width, height, [argb](int, int) { return argb; });
    format->SetFromDib(dib, 0, 0, -1);
    GlobalFree(dib);
    return format;
}

// An entry of square solid formats (depth, size, colour each).
struct FormatSpec {
    int depth, size;
    uint32_t argb;
};
inline std::unique_ptr<SnapshotEntry> Entry(const char16_t* name, std::initializer_list<FormatSpec> formats)
{
    auto entry = std::make_unique<SnapshotEntry>();
    entry->name = name;
    for (const FormatSpec& f : formats) entry->formats.Add(SolidFormat(f.depth, f.size, f.size, f.argb));
    return entry;
}

struct DibInfo {
    int width = 0, height = 0, bits = 0;
};
inline DibInfo InfoOf(HGLOBAL dib)
{
    DibInfo info;
    if (auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib))) {
        info = {h->biWidth, std::abs(h->biHeight), h->biBitCount};
        GlobalUnlock(dib);
    }
    return info;
}

// 0x00RRGGBB of a pixel (y from the top).
inline DWORD Rgb(HGLOBAL dib, int x, int y)
{
    BYTE r = 0, g = 0, b = 0, a = 0;
    GetDibPixel(dib, x, y, &r, &g, &b, &a);
    return static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | b;
}

inline int CountRgb(HGLOBAL dib, const RECT& r, DWORD rgb)
{
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (Rgb(dib, x, y) == rgb) ++count;
    return count;
}

// Whether two packed bitmaps hold the same pixels.
inline bool SamePixels(HGLOBAL a, HGLOBAL b)
{
    const DibInfo ia = InfoOf(a), ib = InfoOf(b);
    if (ia.width != ib.width || ia.height != ib.height) return false;
    for (int y = 0; y < ia.height; ++y)
        for (int x = 0; x < ia.width; ++x)
            if (Rgb(a, x, y) != Rgb(b, x, y)) return false;
    return true;
}

// An ICO file of square 32-bit solid images (size, colour each).
inline u16 WriteIcoFile(const u16& path, std::initializer_list<std::pair<int, uint32_t>> images)
{
    std::vector<IcoEntrySpec> entries;
    for (const auto& image : images) {
        const uint32_t argb = image.second;
        const int size = image.first;
        entries.push_back(RecordEntry(MakeIconRecord(
                                          size, size, 32,
                                          [argb](int, int i) -> BYTE { return static_cast<BYTE>(argb >> (i % 4 * 8)); },
                                          [](int, int) -> BYTE { return 0; }),
                                      size, size, 32));
    }
    const Bytes bytes = MakeIcoFile(1, entries);
    WriteFileBytes(path, bytes.data(), bytes.size());
    return path;
}

inline u16 WritePng(const u16& path, int width, int height, uint32_t argb)
{
    HGLOBAL dib = MakeDib32(width, height, [argb](int, int) { return argb; });
    WritePngFile(dib, 96, path.c_str());
    GlobalFree(dib);
    return path;
}

// Saves a packed bitmap as a screenshot PNG.
inline void SaveSheetScreenshot(HGLOBAL dib, const char* name)
{
    const u16 dir = BuildPath(u"screenshots");
    CreateDirectoryW(dir.c_str(), nullptr);
    std::u16string file(name, name + strlen(name));
    WritePngFile(dib, 96, (dir + u"\\" + file + u".png").c_str());
}

}  // namespace snapshottest
