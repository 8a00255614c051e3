/*
 * Works out how a picture or a set of thumbnails is spread over printed sheets, and draws the
 * header, footer and bitmap of a page. ComputePosterLayout fills a PosterLayout once;
 * GetPosterPage then turns a page number from 1 into a source and a destination rectangle, which
 * DrawDibToPrinter accepts as they are. Nothing is kept between calls, so the same layout has to
 * be passed for each page of a job.
 */
#include "imageeditor/PrintPages.h"
#include "common/StringTools.h"
#include "image/PackedDib.h"
#include <algorithm>
#include <cmath>

double PosterSizeInInches(int size, BOOL centimetres)
{
    return centimetres ? size / 2.54 : static_cast<double>(size);
}

BOOL ComputePosterLayout(int imageWidth, int imageHeight, double posterWidth, double posterHeight, int dpiX,
                         int dpiY, int horzRes, int vertRes, PosterLayout& layout)
{
    layout = PosterLayout();
    if (imageWidth <= 0 || imageHeight <= 0 || posterWidth <= 0 || posterHeight <= 0 || dpiX <= 0 || dpiY <= 0 ||
        horzRes <= 0 || vertRes <= 0)
        return FALSE;
    // A 1000 x 500 image printed 20 x 10 inches at 300 dpi gives sx = 300 * 20 / 1000 = 6 and sy =
    // 6 device pixels per image pixel.
    layout.sx = dpiX * posterWidth / imageWidth;
    layout.sy = dpiY * posterHeight / imageHeight;
    const double across = horzRes / layout.sx, down = vertRes / layout.sy;
    // With sx = 6 and a page 2400 pixels wide, 400 image pixels fit across. The fraction is
    // dropped so that a page is not overfilled, and the lower bound of 1 keeps the divisions below
    // from dividing by zero.
    layout.pixelsAcross = std::max(1, static_cast<int>(std::min<double>(imageWidth, across)));
    layout.pixelsDown = std::max(1, static_cast<int>(std::min<double>(imageHeight, down)));
    // Rounds up so that a partly filled last column still gets its page: (1000 + 399) / 400 = 3.
    layout.columns = (imageWidth + layout.pixelsAcross - 1) / layout.pixelsAcross;
    layout.rows = (imageHeight + layout.pixelsDown - 1) / layout.pixelsDown;
    layout.pageCount = layout.columns * layout.rows;
    return TRUE;
}

BOOL GetPosterPage(const PosterLayout& layout, int imageWidth, int imageHeight, int page, RECT& source, RECT& dest)
{
    if (page < 1 || page > layout.pageCount || layout.columns < 1) return FALSE;
    // Pages run left to right, then down: with 3 columns, page 4 is column 0 of row 1.
    const int column = (page - 1) % layout.columns, row = (page - 1) / layout.columns;
    source.left = column * layout.pixelsAcross;
    source.right = std::min(imageWidth, source.left + layout.pixelsAcross);
    const int k = row * layout.pixelsDown;
    // Rows count from the bottom line, so the first row of pages takes the highest row numbers:
    // for 500 rows and 200 per page, row 0 covers 300 to 500 and row 2 the remaining 0 to 100.
    source.bottom = imageHeight - k;
    source.top = imageHeight - std::min(imageHeight, k + layout.pixelsDown);
    dest.left = 0;
    dest.top = 0;
    // A narrower last page is not stretched to the sheet: 200 remaining pixels at sx = 6 print
    // 1200 wide.
    dest.right = static_cast<int>((source.right - source.left) * layout.sx);
    dest.bottom = static_cast<int>((source.bottom - source.top) * layout.sy);
    return TRUE;
}

int ThumbnailSheetPages(int horzRes, int vertRes, int dpiX, int dpiY, int count, int& columns, int& rows)
{
    const int cell = std::max(1, 2 * dpiX);
    columns = std::max(1, horzRes / cell);
    // At 300 dpi each band is 3 * 150 / 2 = 225 pixels, so a 3000 pixel page keeps 2550 and holds
    // 4 rows of 600.
    rows = std::max(1, (vertRes - 2 * (3 * (dpiY / 2) / 2)) / cell);
    const int perPage = columns * rows;
    return count <= 0 ? 0 : (count + perPage - 1) / perPage;
}

void DrawPrintBandText(HDC dc, const CString& text, const RECT& band)
{
    RECT rc = band;
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (text.Find(u'|') >= 0) {
        CString left, right;
        SplitAtChar('|', left, text, right);
        DrawTextW(dc, left, -1, &rc, flags | DT_LEFT);
        rc = band;
        DrawTextW(dc, right, -1, &rc, flags | DT_RIGHT);
    } else {
        DrawTextW(dc, text, -1, &rc, flags | DT_CENTER);
    }
}

HFONT MakePrintArialFont(HDC dc, int points, int weight, BOOL italic, BOOL characterHeight, BYTE pitchAndFamily)
{
    LOGFONTW lf = {};
    const int height = points * GetDeviceCaps(dc, LOGPIXELSY) / 72;
    lf.lfHeight = characterHeight ? -height : height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = pitchAndFamily;
    lstrcpyW(lf.lfFaceName, u"Arial");
    return CreateFontIndirectW(&lf);
}

void DrawPrintHeaderFooter(HDC dc, const CString& header, const CString& footer, int horzRes, int vertRes, int band)
{
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    HFONT bold = MakePrintArialFont(dc, 14, FW_BOLD, FALSE);
    HGDIOBJ old = SelectObject(dc, bold);
    const RECT top = {0, 0, horzRes, band};
    DrawPrintBandText(dc, header, top);
    HFONT italic = MakePrintArialFont(dc, 9, FW_NORMAL, TRUE);
    SelectObject(dc, italic);
    const RECT bottom = {0, vertRes - band, horzRes, vertRes};
    DrawPrintBandText(dc, footer, bottom);
    // The former font goes back first, because a font still selected into a context must not be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(bold);
    DeleteObject(italic);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void DrawDibToPrinter(HDC dc, HGLOBAL dib, const RECT& source, const RECT& dest)
{
    auto* header = static_cast<BITMAPINFO*>(GlobalLock(dib));
    if (!header) return;
    const int sw = source.right - source.left, sh = source.bottom - source.top;
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    if (sw == dw && sh == dh) {
        SetDIBitsToDevice(dc, dest.left, dest.top, sw, sh, source.left, source.top, 0,
                          static_cast<UINT>(DibHeight(header)), DibPixels(header), header, DIB_RGB_COLORS);
    } else {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, dest.left, dest.top, dw, dh, source.left, source.top, sw, sh, DibPixels(header), header,
                      DIB_RGB_COLORS, SRCCOPY);
    }
    GlobalUnlock(dib);
}
