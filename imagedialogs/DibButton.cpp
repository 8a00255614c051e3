/*
 * Paints a picture button in two steps. ComputeDibButtonLayout turns the item rectangle and the
 * image size into a mode and rectangles without touching a device context, then DrawItem lays down
 * background and frame and draws m_image as that layout says. The layout is recomputed at each
 * paint, so a changed picture or zoom flag takes effect at the next repaint. With an empty
 * picture, or a button no larger than its margins, just the background and frame appear.
 */
#include "imagedialogs/DibButton.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CDibButton, CButton)

namespace {

constexpr int kMargin = 5;

}  // namespace

DibButtonLayout ComputeDibButtonLayout(const RECT& item, int imageWidth, int imageHeight, BOOL integerZoom)
{
    DibButtonLayout layout;
    layout.area = {item.left + kMargin, item.top + kMargin, item.right - kMargin, item.bottom - kMargin};
    const int areaWidth = layout.area.right - layout.area.left, areaHeight = layout.area.bottom - layout.area.top;
    // Returning here leaves mode at kNothing, and keeps zero image sizes away from the divisions
    // below.
    if (imageWidth <= 0 || imageHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return layout;
    if (!integerZoom) {
        layout.mode = DibButtonLayout::kFitted;
        layout.dest = layout.area;
        return layout;
    }
    // Division rounds down: a 30 x 20 image in a 100 x 65 area gives min(3, 3) = 3, a 90 x 60
    // picture. A result of 0 means the image exceeds the area in some direction.
    const int zoom = std::min(areaWidth / imageWidth, areaHeight / imageHeight);
    if (zoom >= 1) {
        const int w = imageWidth * zoom, h = imageHeight * zoom;
        const int left = layout.area.left + (areaWidth - w) / 2, top = layout.area.top + (areaHeight - h) / 2;
        layout.mode = DibButtonLayout::kZoomed;
        layout.zoom = zoom;
        layout.dest = {left, top, left + w, top + h};
        return layout;
    }
    // Larger than the area in at least one direction: the middle of the image at full size. The
    // source stays inside the image, so a picture that is only too wide keeps its full height.
    const int left = std::max(0, (imageWidth - areaWidth) / 2), top = std::max(0, (imageHeight - areaHeight) / 2);
    layout.mode = DibButtonLayout::kMiddle;
    layout.dest = layout.area;
    // A 300 x 50 image in a 100 x 80 area has left 100 and top held at 0, so the source is {100,
    // 0, 200, 50}.
    layout.source = {left, top, std::min(imageWidth, left + areaWidth), std::min(imageHeight, top + areaHeight)};
    return layout;
}

CDibButton::~CDibButton() = default;

void CDibButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct) return;
    HDC dc = lpDrawItemStruct->hDC;
    const RECT item = lpDrawItemStruct->rcItem;
    FillSolidRect(dc, item, 0xFFFFFF);
    FrameSolidRect(dc, item, (lpDrawItemStruct->itemState & ODS_DISABLED) ? 0xCCCCCC : ThemeColors.clrAccent);
    if (m_image.IsEmpty()) return;
    const DibButtonLayout layout = ComputeDibButtonLayout(item, m_image.GetWidth(), m_image.GetHeight(), m_bIntegerZoom);
    switch (layout.mode) {
    case DibButtonLayout::kFitted:
    case DibButtonLayout::kZoomed:
        m_image.DrawFittedSmooth(dc, nullptr, layout.dest);
        break;
    case DibButtonLayout::kMiddle:
        m_image.DrawRectFitted(dc, layout.dest, layout.source);
        break;
    default:
        break;
    }
}
