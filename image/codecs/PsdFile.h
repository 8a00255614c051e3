// Photoshop documents (8 bits per channel, RGB): the merged picture and the layers, each layer
// placed on the document's canvas and cut by its mask; and any packed bitmap written as a
// one-layer RGBA document. All numbers in the file are big-endian.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "image/Dib.h"

class CDC;

// One layer (or animation frame) of a bitmap image.
class CPsdLayer : public CObject {
public:
    CPsdLayer();
    ~CPsdLayer() override;
    CPsdLayer(const CPsdLayer&) = delete;
    CPsdLayer& operator=(const CPsdLayer&) = delete;

    // Paints one entry of a layer list into dc at (x, y): the thumbnail centred in a 52-pixel
    // band, with the selection colours of the list's state (0 no focus, 1 focus, 2 disabled);
    // nameBand adds a 15-pixel band under it that the list writes the name into.
    void DrawThumbnail(CDC* dc, int x, int y, BOOL selected, int state, BOOL nameBand, int width);

    CDIB m_image;                 // 32-bit on the document's canvas once read (24-bit: 3 channels)
    RECT m_rect;                  // the layer's rectangle in document pixels, as stored
    int m_nOpacity;               // 0-255 once read (100 when constructed)
    CString m_strName;
    CString m_strBlendKey;        // "norm" and the like
    int m_nChannels;              // at most 30
    int m_channelIds[30];         // 0 red, 1 green, 2 blue, 65535 transparency, 65534 user mask
    int m_channelLengths[30];     // bytes of each channel's data, compression word included
    char m_blendSignature[5];     // "8BIM"
    int m_nClipping;
    int m_nFlags;
    BOOL m_bHasMask;
    CDIB m_mask;                  // opaque grey 32-bit image, the level in red, green and blue
    RECT m_maskRect;
    BOOL m_bMaskRelative;         // mask flag bit 0
    BOOL m_bMaskDisabled;         // mask flag bit 1
    BOOL m_bMaskInverted;         // mask flag bit 2
};

// The layers of one image; the list owns them.
class CPsdLayers : public CObArray {
    DECLARE_DYNAMIC(CPsdLayers)
public:
    CPsdLayers() = default;
    ~CPsdLayers() override;
    CPsdLayer* GetLayer(INT_PTR i) const { return static_cast<CPsdLayer*>(GetAt(i)); }
    // Deletes every layer and empties the list.
    void DeleteAll();

    int m_bMergedAlpha = FALSE;   // the file's layer count was negative
};

// The merged picture (32-bit; 24-bit for a three-channel document), or null. With a list, the
// document's layers are appended to it, each placed on the canvas (and masked when applyMasks is
// set); layers appended before a failure stay in the list.
HGLOBAL ReadPsdFile(LPCWSTR path, CPsdLayers* layers, BOOL applyMasks);
// TRUE for a document this reader accepts whose layer and mask section is not empty.
BOOL IsLayeredPsdFile(LPCWSTR path);
// Writes the packed bitmap as a one-layer RGBA document. 0 written; 1 the image cannot be used;
// 2 the file cannot be created; 3 a write failed (the previous file is then left as it was).
int SaveDibAsPsd(HGLOBAL dib, LPCWSTR path);
