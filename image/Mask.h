// The selection mask of the editors: one byte per pixel, 0 (outside) to 255 (fully inside), rows
// in the order of a packed bitmap's stored rows (bottom row first).
#pragma once
#include "fx/Object.h"
#include <windows.h>

class CMask : public CObject {
    DECLARE_SERIAL(CMask)
public:
    CMask() = default;
    CMask(const CMask& other);
    CMask& operator=(const CMask& other);
    ~CMask() override;

    // Releases the bytes held and makes a zero-filled mask; FALSE (and an empty mask) when the
    // size is not usable or the bytes cannot be allocated.
    BOOL Create(int width, int height);
    BOOL IsEmpty() const { return !m_pBits || !m_nWidth || !m_nHeight; }
    // A new 32-bit packed bitmap: every pixel grey at the mask's value, opaque; null when empty.
    HGLOBAL ToDib() const;
    // Resamples the mask to a new size; FALSE when that fails (the mask keeps its content, or is
    // empty when the new bytes could not be allocated).
    BOOL Resize(int width, int height);
    // Applies the mask to a packed bitmap of its size: at 1, 4 and 8 bits pixels below 128 become
    // index 0, at 24 bits the colour is scaled by the mask, at 32 bits the alpha. FALSE for an
    // empty mask, another size or another depth.
    BOOL ApplyToDib(HGLOBAL dib) const;
    // u32 width (0: empty, nothing follows), u32 height, width × height bytes.
    void Serialize(CArchive& ar) override;

    int m_nWidth = 0;
    int m_nHeight = 0;
    BYTE* m_pBits = nullptr;
    int m_nMarker = 0;  // owned by the editors; kept through copies

private:
    void Release();
};
