// CDIB: the program's bitmap image. Documents, layers, previews and dialog pictures hold their
// raster image in one. It owns a packed bitmap with the palette made from its colour table, the
// resolution and the hints the last load left for the next save, the colour table and
// transparent index of a GIF, and a copy of the picture in the image library (used for format
// conversion), which is brought in step with the packed bitmap on request.
//
// No member shows a message. Members that replace the image check their precondition on the
// current bit count and leave the object unchanged when it fails or the operation gives no
// result; they return TRUE when the image was replaced.
#pragma once
#include <windows.h>
#include "fx/Gdi.h"
#include "fx/Object.h"

namespace native { struct FiBitmap; }
class CPsdLayers;

// The image library's copy of a picture: the library bitmap (owned), the library format it was
// read from (-1 unknown) and a changed flag that is set whenever the bitmap is replaced.
class CLibraryImage {
public:
    CLibraryImage() = default;
    ~CLibraryImage() { Release(); }
    CLibraryImage(const CLibraryImage&) = delete;
    CLibraryImage& operator=(const CLibraryImage&) = delete;

    BOOL IsValid() const { return m_bitmap != nullptr; }
    native::FiBitmap* GetBitmap() const { return m_bitmap; }
    // Takes ownership of the bitmap: the old one is released and the changed flag set. FALSE, and
    // nothing changes, for null.
    BOOL Replace(native::FiBitmap* bitmap);
    // A clone of the other's bitmap replaces this one (nothing changes when there is none or the
    // clone fails); the format is copied in every case.
    BOOL CloneFrom(const CLibraryImage& other);
    void Release();

    int GetFormat() const { return m_format; }
    void SetFormat(int format) { m_format = format; }
    BOOL IsModified() const { return m_changed; }
    void SetModified(BOOL changed) { m_changed = changed; }

private:
    native::FiBitmap* m_bitmap = nullptr;
    int m_format = -1;
    BOOL m_changed = FALSE;
};

class CDIB : public CObject {
    DECLARE_SERIAL(CDIB)
public:
    CDIB();
    // A copy of the picture, its palette, frame delay, transparent index, saved colour table and
    // library image; the copy has no resolution and no save hints (dpi 0, quality -1, rate 0,
    // text form 0).
    CDIB(const CDIB& other);
    // As the copy, and the resolution and save hints are copied too.
    CDIB& operator=(const CDIB& other);
    ~CDIB() override;

    BOOL IsEmpty() const { return m_hDib == nullptr; }
    // From the header (a core header's 16-bit values); 0 when empty.
    int GetWidth() const;
    int GetHeight() const;
    // Bits per pixel from the header; 0 when empty.
    int GetBitCount() const;

    // Takes ownership of a packed bitmap: the old one is freed and the palette rebuilt when the new
    // one has a colour table (null just frees the image).
    void SetDib(HGLOBAL dib);

    // The library image made anew from the packed bitmap, with the resolution (m_nDpi, else the
    // setting "DefaultSaveBitmapPPI") in dots per metre; nothing when the object is empty.
    void UpdateFreeImageFromDib();
    // The packed bitmap made anew from the library image; m_nDpi takes its resolution when it has
    // one. The saved colour table is released. Nothing when there is no library image.
    void UpdateDibFromFreeImage();

    // Image files (image/codecs/ImageFile.cpp). Load replaces the image by the file's content,
    // read by the file kind of typeName (when not empty) or of the path; it succeeded when the
    // object holds an image afterwards. layers, when given, receives the layers of a PSD file.
    void Load(LPCWSTR path, LPCWSTR typeName = nullptr, CPsdLayers* layers = nullptr);
    // An SVG file rasterised to fit width × height.
    void LoadSvgAtSize(LPCWSTR path, int width, int height);
    // Writes the image in the format of typeName's (else the path's) kind; the image library's
    // format comes from the path's file name.
    BOOL Save(LPCWSTR path, LPCWSTR typeName = nullptr);

    // Members that replace the image.
    // The inclusive rectangle (x from the left, y from the top), clamped to the image and ordered;
    // 8 bits or more.
    BOOL Crop(int left, int top, int right, int bottom);
    // Centred on a transparent square canvas; 32 bits.
    BOOL MakeSquare();
    // Placed on a canvas filled with fill (bytes B, G, R, A) at (left, top) inside the destination
    // area whose right and bottom are exclusive; 32 bits.
    BOOL PlaceOnCanvas(int canvasWidth, int canvasHeight, DWORD fill, int left, int top, int right, int bottom);
    // Alpha multiplied by the mask's grey level; both 32 bits and of one size.
    BOOL ApplyAlphaMask(const CDIB& mask);
    // Resampled to the new size; 24 bits or more.
    BOOL Resize(int width, int height);
    // The other image composed over this one at (x, y) (from the top-left), or this image's alpha
    // multiplied by the other's there. Images below 32 bits become opaque 32-bit images first.
    BOOL BlendImageAt(const CDIB& other, int x, int y);
    BOOL MaskWithImageAt(const CDIB& other, int x, int y);
    // An 8-bit image with a transparent index becomes 32 bits with that index transparent.
    BOOL ApplyTransparentIndex();
    // 24 bits, a 32-bit image composed over the background colour; 8 bits or more.
    BOOL ConvertTo24Bits(COLORREF background);
    // 8 bits over an optimal palette of at most 256 colours, dithered; any depth but 8.
    BOOL ReduceToOptimalPalette();
    // 8 bits over the given colours (red, green, blue bytes per entry, at most 256 entries
    // used), dithered; any depth but 8.
    BOOL ReduceToColorTable(const BYTE* rgbTriples, int count);
    // Keeps the first 2^bits colour-table entries of an 8-bit image as red, green, blue triples in
    // m_pColorTable (bits 1 to 8); FALSE, and nothing changes, when the image has fewer colours.
    BOOL StoreColorTable(int bits);

    // Drawing through PaintDib. "Fitted" keeps the aspect and centres the picture in the box.
    // The source rectangle stretched into the image's full size at (x, y), with the given palette.
    void Draw(HDC dc, const RECT& source, int x, int y, HPALETTE palette) const;
    // The whole image stretched into its fitted rectangle, with m_palette.
    void DrawFitted(HDC dc, const RECT& box) const;
    // The image scaled to its fitted size for the display (8 bits on palette displays, 24 bits
    // otherwise) and painted unscaled; the fitted rectangle goes to drawn when it is given.
    void DrawFittedSmooth(HDC dc, RECT* drawn, const RECT& box) const;
    // The source rectangle of the image, converted for the display at its own size, stretched
    // into the rectangle that fits it in the box.
    void DrawRectFitted(HDC dc, const RECT& box, const RECT& source) const;
    // Cell index (at most 11) of a horizontal strip of 12 equal cells, fitted, with m_palette.
    void DrawStripFrameFitted(HDC dc, const RECT& box, int index) const;

    // present (u32: 0 none, else 1), byte count n (u32), then the n bytes of the packed bitmap:
    // info header, colour table, pixel rows. Only the packed bitmap is stored.
    void Serialize(CArchive& ar) override;

    HGLOBAL m_hDib = nullptr;
    CPalette m_palette;
    int m_nFrameDelay = 0;          // ms an animated-GIF frame is shown
    int m_nDpi = 0;                 // dots per inch, 0 none
    int m_nTransparentIndex = -1;   // palette index shown transparent, -1 none
    int m_nColorTableBits = 0;      // the saved colour table holds 2^n entries
    BYTE* m_pColorTable = nullptr;  // saved colour table: red, green, blue triples (new[])
    int m_nJpegQuality = -1;        // 0-100, -1 unknown
    double m_dJp2Ratio = 0.0;       // JPEG 2000 rate, 0 none
    BYTE m_bPnmAscii = 0;           // PNM written in its text form
    CLibraryImage m_image;

private:
    // The picture and its companions of other; into, when given, is a block of other's byte
    // count that takes the bytes (this object owns it from the call on).
    void CopyPicture(const CDIB& other, HGLOBAL into);
    void FreeDib();
    void FreeColorTable();
    void RebuildPalette();
    // The replace rule: a non-null result becomes the image, the palette follows its table.
    BOOL ReplaceWith(HGLOBAL result);
    // Reduction to 8 bits over the given colours, or an optimal palette when colors is null.
    BOOL ReduceWithColors(const RGBQUAD* colors, int count);
    BOOL MakeOpaque32();
};

// The rectangle of a width × height picture fitted into the box (aspect kept, centred); the box
// itself when the picture has no size.
RECT FitRectInBox(const RECT& box, int width, int height);
