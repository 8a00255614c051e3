// A packed bitmap being built: created by CreateDib, kept locked while it is filled, freed on
// every way out unless Release hands it to the caller.
#pragma once
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include <optional>

class NewDib {
public:
    NewDib(int width, int height, int bits) : m_dib(CreateDib(width, height, bits))
    {
        if (!m_dib) return;
        m_lock.emplace(m_dib);
        if (!m_lock->IsValidInfo()) m_lock.reset();
    }
    ~NewDib()
    {
        m_lock.reset();
        if (m_dib) GlobalFree(m_dib);
    }
    NewDib(const NewDib&) = delete;
    NewDib& operator=(const NewDib&) = delete;

    // False when the block could not be made or locked.
    explicit operator bool() const { return m_lock.has_value(); }
    const DibLock& Lock() const { return *m_lock; }
    BITMAPINFOHEADER* Info() const { return m_lock ? m_lock->Info() : nullptr; }
    RGBQUAD* Table() const { return reinterpret_cast<RGBQUAD*>(Info() + 1); }
    BYTE* Pixels() const { return m_lock ? m_lock->Pixels() : nullptr; }
    // Stored row y (bottom-up).
    BYTE* Row(LONG y) const
    {
        const BITMAPINFOHEADER* info = Info();
        return Pixels() + static_cast<size_t>(y) * DibStride(info->biWidth, info->biBitCount);
    }
    // Unlocks the block and gives up its ownership; null when it was never made.
    HGLOBAL Release()
    {
        if (!m_lock) return nullptr;
        m_lock.reset();
        HGLOBAL dib = m_dib;
        m_dib = nullptr;
        return dib;
    }

private:
    HGLOBAL m_dib;
    std::optional<DibLock> m_lock;
};
