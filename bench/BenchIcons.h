// Pictures and icon helpers of the icon-file benchmarks: the round test picture, the list that
// owns the icons a reader made, and writing every image of an icon as PNG.
#pragma once
#include <windows.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "bench/BenchProcess.h"
#include "fx/Collections.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/codecs/PngFile.h"

// A 32-bit picture of a round shape with a soft edge and colour gradients; null on failure.
inline HGLOBAL MakeRoundDib32(int side)
{
    HGLOBAL dib = CreateDib(side, side, 32);
    if (!dib) return nullptr;
    DibLock lock(dib);
    auto* pixel = reinterpret_cast<uint32_t*>(lock.Pixels());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
            const double r = std::sqrt(dx * dx + dy * dy) / (side / 2.0);
            const uint32_t alpha = r < 0.85 ? 255 : r > 1.0 ? 0 : static_cast<uint32_t>(255 * (1.0 - r) / 0.15);
            const uint32_t red = x * 255 / side, green = y * 255 / side, blue = (x + y) * 127 / side;
            *pixel++ = alpha << 24 | red << 16 | green << 8 | blue;
        }
    return dib;
}

// Owns the icons a reader appended.
struct IconList {
    CObArray icons;
    ~IconList() { Clear(); }
    void Clear()
    {
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
        icons.RemoveAll();
    }
};

// Every image of the icon decoded and written as DIR/<i>.png; the PNG paths in out (Linux form).
inline bool ExtractPngs(const CIconGroup& icon, const std::string& folder, std::vector<std::string>* out = nullptr)
{
    for (int i = 0; i < icon.GetImageCount(); ++i) {
        const CQvIcon* image = icon.GetImage(i);
        const auto* record = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image->m_hImage));
        HGLOBAL dib = record ? IconImageToDib32(record, GlobalSize(image->m_hImage)) : nullptr;
        if (record) GlobalUnlock(image->m_hImage);
        const std::string name = folder + "/" + std::to_string(i) + ".png";
        const bool ok = dib && WritePngFile(dib, 0, WinPath(name)) == 0;
        if (dib) GlobalFree(dib);
        if (!ok) return false;
        if (out) out->push_back(name);
    }
    return true;
}

