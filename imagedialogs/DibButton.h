// CDibButton: an owner-drawn push button that shows a picture scaled to its size, on white in a
// one-pixel frame. Dialogs put the picture into m_image directly and may switch integer zoom on,
// which shows small pictures at a whole multiple of their size (pixels stay sharp squares) and
// large ones at full size from their middle.
#pragma once
#include "fx/Controls.h"
#include "image/Dib.h"

// How the picture of a w x h image is placed in a button whose item rectangle is item.
struct DibButtonLayout {
    enum Mode { kNothing, kFitted, kZoomed, kMiddle };
    Mode mode = kNothing;
    RECT area = {};    // the item rectangle less the 5-pixel margin
    RECT dest = {};    // kFitted: the area; kZoomed: the zoomed picture; kMiddle: the area
    RECT source = {};  // kMiddle: the part of the image shown at full size
    int zoom = 0;      // kZoomed: the whole-number factor
};
DibButtonLayout ComputeDibButtonLayout(const RECT& item, int imageWidth, int imageHeight, BOOL integerZoom);

class CDibButton : public CButton {
    DECLARE_DYNAMIC(CDibButton)
public:
    CDibButton() = default;
    ~CDibButton() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CDIB m_image;             // the picture shown (owned)
    int m_bIntegerZoom = 0;   // whole-number zoom, or the middle at full size when too large
};
