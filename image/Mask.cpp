/*
 * Keeps a byte-per-pixel mask and converts, scales, applies and stores it. Create is the one place
 * that allocates the bytes, and it goes through Release first, so copying, resizing and loading
 * all discard the old content and the marker before new bytes exist. Resizing borrows the bitmap
 * code: the mask becomes a grey picture, is resampled, and is read back from one colour channel.
 * Mask rows lie in the same order as stored bitmap rows, so no step flips them, but they have no
 * padding, while bitmap rows may.
 */
#include "image/Mask.h"
#include "image/PackedDib.h"
#include "image/DibAccess.h"
#include "image/Resample.h"
#include "fx/Archive.h"
#include <cstring>
#include <new>

IMPLEMENT_SERIAL(CMask, CObject, 0)

CMask::CMask(const CMask& other) : CObject()
{
    *this = other;
}

CMask& CMask::operator=(const CMask& other)
{
    // Without this test, self-assignment would free the bytes it is about to copy.
    if (this == &other) return *this;
    Release();
    if (other.IsEmpty()) return *this;
    // If the allocation fails, the target stays empty with marker 0. The marker is set after
    // Create because Create resets it.
    if (Create(other.m_nWidth, other.m_nHeight)) {
        memcpy(m_pBits, other.m_pBits, static_cast<size_t>(m_nWidth) * m_nHeight);
        m_nMarker = other.m_nMarker;
    }
    return *this;
}

CMask::~CMask() { Release(); }

void CMask::Release()
{
    delete[] m_pBits;
    m_pBits = nullptr;
    m_nWidth = m_nHeight = 0;
    m_nMarker = 0;
}

BOOL CMask::Create(int width, int height)
{
    Release();
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return FALSE;
    // The trailing parentheses zero the bytes, so a new mask selects nothing. With nothrow, a
    // failed allocation gives null, and the size fields stay 0.
    m_pBits = new (std::nothrow) BYTE[static_cast<size_t>(width) * height]();
    if (!m_pBits) return FALSE;
    m_nWidth = width;
    m_nHeight = height;
    return TRUE;
}

HGLOBAL CMask::ToDib() const
{
    if (IsEmpty()) return nullptr;
    HGLOBAL dib = CreateDib(m_nWidth, m_nHeight, 32);
    DibLock lock(dib);
    if (!lock) {
        if (dib) GlobalFree(dib);
        return nullptr;
    }
    // At 32 bits a row has no padding, so mask and pixels can share one running index. A value of
    // 0x80 becomes 0xFF808080.
    DWORD* px = reinterpret_cast<DWORD*>(lock.Pixels());
    const size_t count = static_cast<size_t>(m_nWidth) * m_nHeight;
    for (size_t i = 0; i < count; ++i) {
        const DWORD v = m_pBits[i];
        px[i] = v | (v << 8) | (v << 16) | 0xFF000000u;
    }
    return dib;
}

BOOL CMask::Resize(int width, int height)
{
    if (IsEmpty() || width <= 0 || height <= 0) return FALSE;
    // The picture is a separate copy, so the mask's own bytes stay untouched until the resampled
    // result has passed its checks.
    HGLOBAL picture = ToDib();
    if (!picture) return FALSE;
    HGLOBAL resampled = ResampleDib(picture, width, height);
    GlobalFree(picture);
    if (!resampled) return FALSE;
    BOOL ok = FALSE;
    {
        // The inner block ends the lock before the resampled bitmap is freed.
        DibLock lock(resampled);
        const WORD bits = lock && lock.IsValidInfo() ? lock.Info()->biBitCount : 0;
        if ((bits == 24 || bits == 32) && lock.Info()->biWidth == width && lock.Info()->biHeight == height) {
            // Create clears the marker, so it is saved here and put back afterwards.
            const int marker = m_nMarker;
            ok = Create(width, height);
            if (ok) {
                // every byte takes the red value (third byte) of its resampled pixel
                const DWORD stride = DibStride(width, bits), step = bits / 8;
                for (int y = 0; y < height; ++y) {
                    const BYTE* row = lock.Pixels() + static_cast<size_t>(y) * stride;
                    BYTE* m = m_pBits + static_cast<size_t>(y) * width;
                    for (int x = 0; x < width; ++x) m[x] = row[x * step + 2];
                }
                m_nMarker = marker;
            }
        }
    }
    GlobalFree(resampled);
    return ok;
}

BOOL CMask::ApplyToDib(HGLOBAL dib) const
{
    if (IsEmpty()) return FALSE;
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo()) return FALSE;
    const BITMAPINFOHEADER* info = lock.Info();
    const WORD bits = info->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return FALSE;
    if (info->biWidth != m_nWidth || info->biHeight != m_nHeight) return FALSE;
    const DWORD stride = DibStride(m_nWidth, bits);
    for (int y = 0; y < m_nHeight; ++y) {
        BYTE* row = lock.Pixels() + static_cast<size_t>(y) * stride;
        const BYTE* m = m_pBits + static_cast<size_t>(y) * m_nWidth;
        for (int x = 0; x < m_nWidth; ++x) {
            const unsigned weight = m[x];
            switch (bits) {
            case 1:
                // Pixels are packed from the highest bit down: x = 10 is bit 0x20 of byte 1.
                if (weight < 128) row[x >> 3] &= static_cast<BYTE>(~(0x80 >> (x & 7)));
                break;
            case 4:
                // An even x is the high half of the byte, so 0x0F clears it and keeps its
                // right-hand neighbour.
                if (weight < 128) row[x >> 1] &= (x & 1) ? 0xF0 : 0x0F;
                break;
            case 8:
                if (weight < 128) row[x] = 0;
                break;
            case 24:
                // The division rounds down: a colour value of 200 under weight 128 becomes 25600 /
                // 255 = 100.
                for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<BYTE>(row[3 * x + c] * weight / 255);
                break;
            case 32:
                if (weight != 255) row[4 * x + 3] = static_cast<BYTE>(row[4 * x + 3] * weight / 255);
                break;
            }
        }
    }
    return TRUE;
}

void CMask::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (IsEmpty()) {
            ar << static_cast<UINT>(0);
            return;
        }
        // The marker is not written, so a loaded mask has marker 0.
        ar << static_cast<UINT>(m_nWidth) << static_cast<UINT>(m_nHeight);
        ar.Write(m_pBits, static_cast<UINT>(static_cast<size_t>(m_nWidth) * m_nHeight));
        return;
    }
    Release();
    UINT width = 0, height = 0;
    ar >> width;
    if (!width) return;
    ar >> height;
    if (!height) return;  // no bytes follow a mask without rows
    // A size the program cannot have stored, or bytes the archive does not hold, mean a damaged
    // document: nothing is allocated for them.
    if (width > static_cast<UINT>(kMaxDibSide) || height > static_cast<UINT>(kMaxDibSide))
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    const ULONGLONG count = static_cast<ULONGLONG>(width) * height;
    ar.CheckRemaining(count);
    if (!Create(static_cast<int>(width), static_cast<int>(height))) {
        // no memory for the mask: it stays empty and its bytes are passed over
        BYTE skip[4096];
        // The archive must end up just behind the mask's bytes, or whatever is read next would
        // start inside them.
        for (ULONGLONG left = count; left;) {
            UINT piece = left > sizeof(skip) ? sizeof(skip) : static_cast<UINT>(left);
            if (ar.Read(skip, piece) != piece) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
            left -= piece;
        }
        return;
    }
    if (ar.Read(m_pBits, static_cast<UINT>(count)) != count) {
        // A partly filled mask is dropped before the exception leaves, so the object is empty for
        // whoever catches it.
        Release();
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    }
}
