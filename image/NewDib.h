// A packed bitmap being built: created by CreateDib, kept locked while it is filled, freed on
// every way out unless Release hands it to the caller.
#pragma once
#include "image/PackedDib.h"

class NewDib {
public:
    NewDib(int width, int height, int bits) : m_dib(CreateDib(width, height, bits))
    {
        if (m_dib) m_header = static_cast<BITMAPINFOHEADER*>(GlobalLock(m_dib));
    }
    ~NewDib()
    {
        if (m_header) GlobalUnlock(m_dib);
        if (m_dib) GlobalFree(m_dib);
    }
    NewDib(const NewDib&) = delete;
    NewDib& operator=(const NewDib&) = delete;

    explicit operator bool() const { return m_header != nullptr; }
    BITMAPINFOHEADER* Info() const { return m_header; }
    RGBQUAD* Table() const { return reinterpret_cast<RGBQUAD*>(m_header + 1); }
    // Stored row y (bottom-up).
    BYTE* Row(LONG y) const
    {
        return DibPixels(m_header) + static_cast<size_t>(y) * DibStride(m_header->biWidth, m_header->biBitCount);
    }
    HGLOBAL Release()
    {
        GlobalUnlock(m_dib);
        m_header = nullptr;
        HGLOBAL dib = m_dib;
        m_dib = nullptr;
        return dib;
    }

private:
    HGLOBAL m_dib;
    BITMAPINFOHEADER* m_header = nullptr;
};
