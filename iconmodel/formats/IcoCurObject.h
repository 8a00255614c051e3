// The bitmap viewer's own light readers of icon and cursor files: each image of an ICO or CUR
// file becomes a CIcoCurObject (a system icon plus a 32-bit picture with alpha); the system's
// 32 × 32 rendition of an ICO file on white is LoadIcoFileAsDib (image/codecs/IcoFileDib.h). The
// animated-cursor reader (iconmodel/formats/Ani.h) shares the image helpers declared at the end.
//
// Images are read through the icon model's bounded record reader: a record never reaches past
// its file or block, its planes × bit count must be 1, 4, 8, 24 or 32, and PNG images are decoded
// into 32-bit records (bit count 32).
#pragma once
#include <windows.h>
#include <cstdint>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "fx/Object.h"
#include "image/Dib.h"

class CBitmap;

class CIcoCurObject : public CObject {
    DECLARE_SERIAL(CIcoCurObject)
public:
    CIcoCurObject() = default;
    // Takes ownership of the icon and of the 32-bit packed bitmap.
    CIcoCurObject(HICON icon, HGLOBAL dib32, int width, int height, int bits);
    ~CIcoCurObject() override;
    CIcoCurObject(const CIcoCurObject&) = delete;
    CIcoCurObject& operator=(const CIcoCurObject&) = delete;

    int32_t m_bValid = 1;
    HICON m_hIcon = nullptr;      // the image as a system icon, destroyed with the object
    int32_t m_nUnused = 0;
    CDIB m_dib;                   // the image as a 32-bit packed bitmap with alpha
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBitCount = 0;      // planes × bit count of the image in the file
    int32_t m_nReserved1 = 0;
    int32_t m_nReserved2 = 0;
};

// One CIcoCurObject per image of an ICO or CUR file, inserted in order of width, then bit count.
// TRUE when at least one object is in the list. A broken image ends the reading with FALSE (the
// objects made before it stay); an image whose system icon cannot be made is left out.
BOOL LoadIcoCurFile(CObArray& objects, CString path);
// Byte size of a packed icon image of width × height at bits per pixel:
// (((w + 31) / 32) + ((w × b + 31) / 32)) × 4 × h + 4 × c + 40, with c = 2, 16, 256 for 1, 4, 8
// bits, 0 for 15, 16, 24 and 32, and b itself for any other value.
int GetIconImageSize(int width, int height, int bits);
// Creates and attaches the colour and mask bitmaps of a packed icon image (with doubled header
// height). For 32 bits per pixel the mask is the alpha as a grey bitmap. FALSE when the record
// is damaged or no screen DC can be had.
BOOL IconImageToBitmaps(HGLOBAL record, CBitmap& color, CBitmap& mask);

// Shared with the animated-cursor reader. An image of an icon file decoded for the viewer.
struct ViewerIconImage {
    HGLOBAL dib32 = nullptr;   // 32-bit packed bitmap with alpha (owned until taken)
    HICON icon = nullptr;      // made only when asked for (owned until taken)
    int width = 0, height = 0, bitCount = 0;
    ViewerIconImage() = default;
    ViewerIconImage(const ViewerIconImage&) = delete;
    ViewerIconImage& operator=(const ViewerIconImage&) = delete;
    ~ViewerIconImage();
};
// Decodes the image record (or PNG data of pngLength bytes) at the start of size bytes of data.
// FALSE for a damaged record or when the bitmaps cannot be made.
BOOL DecodeViewerIconImage(const BYTE* data, DWORD size, DWORD pngLength, BOOL makeIcon, ViewerIconImage& out);
