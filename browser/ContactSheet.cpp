/*
 * Draws one page of a file list's contact sheet onto a device context. DrawContactSheetPage takes
 * a filled ContactSheetJob, gets the grid for the page, writes header and footer, then walks the
 * cells: the picture first, then the caption lines built by the text functions here.
 * DrawCellPicture picks between the item's preview, the file read again and a cell of the type
 * strip. The strip is shared by all pages, while g_progressEnabled is changed only around a file
 * load.
 */
#include "browser/ContactSheet.h"
#include "browser/ExplorerElement.h"
#include "browser/FileListCtrl.h"
#include "browser/PrintItems.h"
#include "common/FileKinds.h"
#include "common/StringTools.h"
#include "common/TextFormats.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/codecs/ResourceImages.h"
#include "imageeditor/PrintPages.h"
#include "resources/printing_ids.h"
#include <algorithm>
#include <memory>
#include <new>

namespace {

bool IsReloadedClass(int drawClass)
{
    return drawClass == FILECLASS_ICON || drawClass == FILECLASS_CURSOR || drawClass == FILECLASS_IMAGE;
}

// The picture of one cell.
void DrawCellPicture(HDC dc, CExplorerElement& item, int drawClass, const RECT& area, BOOL preview)
{
    const CDIB& strip = GetPrintTypeStrip();
    // A load is tried only when the item has neither a preview nor the mark of an earlier load.
    // This happens when printing too, ahead of the caption code that reads m_bPreviewFailed.
    if (!item.m_pPreview && !item.m_bPreviewLoaded) {
        item.LoadPreview(FALSE);
        if (!item.m_pPreview && drawClass == FILECLASS_ICON) item.LoadPreview(FALSE);
    }
    if (preview) {
        if (item.m_pPreview && !item.m_pPreview->IsEmpty()) {
            // a preview with transparency is printed on white paper as it would show on it
            CDIB onWhite;
            // onWhite stays empty at other depths, and the drawing below then falls back to the
            // preview itself.
            if (item.m_pPreview->GetBitCount() == 32)
                onWhite.SetDib(ConvertDibTo24BitsOnColor(item.m_pPreview->m_hDib, RGB(255, 255, 255)));
            (onWhite.IsEmpty() ? *item.m_pPreview : onWhite).DrawFitted(dc, area);
            return;
        }
        const bool failed = IsReloadedClass(drawClass) && item.m_bPreviewFailed;
        strip.DrawStripFrameFitted(dc, area, failed ? kPrintLoadErrorCell : PrintTypeCell(drawClass));
        return;
    }
    if (!IsReloadedClass(drawClass)) {
        strip.DrawStripFrameFitted(dc, area, PrintTypeCell(drawClass));
        return;
    }
    // the file itself, at full quality, without the readers' own progress display
    std::unique_ptr<CDIB> picture;
    // The old value is put back later instead of TRUE, because the caller may have turned progress
    // off already.
    const BOOL progress = g_progressEnabled;
    g_progressEnabled = FALSE;
    try {
        picture = std::make_unique<CDIB>();
        picture->Load(item.m_strPath);
    } catch (const std::bad_alloc&) {
        // Running out of memory for one large picture costs only its own cell, which gets the load
        // error drawing, and the page goes on.
        picture.reset();
    }
    g_progressEnabled = progress;
    if (!picture || picture->IsEmpty()) {
        strip.DrawStripFrameFitted(dc, area, kPrintLoadErrorCell);
        return;
    }
    // Depths of 8, 16 and 32 bits are turned into 24 with white as the given colour; 1, 4 and 24
    // bits are drawn as they are.
    if (picture->GetBitCount() >= 8 && picture->GetBitCount() != 24) picture->ConvertTo24Bits(RGB(255, 255, 255));
    picture->DrawFitted(dc, area);
}

void DrawCaptionLine(HDC dc, const CString& text, RECT& box)
{
    RECT r = box;
    DrawTextW(dc, text, -1, &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

const CDIB& GetPrintTypeStrip()
{
    static CDIB* s_strip = nullptr;
    static bool s_tried = false;
    if (!s_tried) {
        // Set before loading, so a resource that cannot be read is not tried again; callers then
        // get an empty CDIB, still a valid reference.
        s_tried = true;
        s_strip = new CDIB;   // lives until the program ends
        if (HGLOBAL dib = LoadJpegResourceToDib(u"PRINTDIAPOS")) s_strip->SetDib(dib);
    }
    return *s_strip;
}

CString IconFileCaption(LPCWSTR name)
{
    CString text(name ? name : u"");
    CString lower = text;
    lower.MakeLower();
    // Both strings are cut at the same place so that positions found in the lower-case copy fit
    // the original. The search starts over after each cut, so "a.ic.icoo" first becomes "a.ico"
    // and then "a".
    for (int at = lower.Find(u".ico"); at >= 0; at = lower.Find(u".ico")) {
        text = text.Left(at) + text.Mid(at + 4);
        lower = lower.Left(at) + lower.Mid(at + 4);
    }
    text.Replace(u'_', u' ');
    text.Replace(u'-', u' ');
    return text;
}

CString ContactSheetDetailLine(const CExplorerElement& item)
{
    return FormatDosDate(static_cast<WORD>(item.m_dwDosDate)) + u" - " + FormatByteSizeShort(item.m_dwSize);
}

CString ContactSheetThirdLine(const CExplorerElement& item, int drawClass)
{
    CString line;
    if (drawClass != FILECLASS_IMAGE && drawClass != FILECLASS_CURSOR) return line;
    // Tested before the sizes and counts, so that none are printed for a picture that could not be
    // made.
    if (item.m_bPreviewFailed) return AfxLoadText(IDS_PRINT_LOAD_ERROR, u"(load error)");
    if (drawClass == FILECLASS_IMAGE) {
        line.Format(u"(%dx%d - %s)", item.m_nImageWidth, item.m_nImageHeight, GetColorDepthName(item.m_nImageBpp, FALSE));
        return line;
    }
    return CString(u"(") + FormatFormatCount(item.m_nImageCount) + u")";
}

CString ContactSheetFolderLine(const CExplorerElement& item)
{
    const int slash = item.m_strPath.ReverseFind(u'\\');
    CString folder = slash >= 0 ? item.m_strPath.Left(slash + 1) : CString();
    const CString& root = g_librarianFolder;
    if (!root.IsEmpty() && folder.GetLength() >= root.GetLength() && folder.Left(root.GetLength()).CompareNoCase(root) == 0)
        folder = folder.Mid(root.GetLength());
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
    return CString(u"(") + folder + u")";
}

void DrawContactSheetPage(HDC dc, const ContactSheetJob& job, int page)
{
    if (!dc || page < 1) return;
    const int count = static_cast<int>(job.items.size());
    const PrintGrid g = ComputePrintGrid(dc, job.cellSizeIndex, job.headerFooter, count, page);
    const int horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
    const int dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    if (job.headerFooter) {
        // Copies, because the macros are expanded in place and the job must keep them for the next
        // page's number.
        CString header = job.header, footer = job.footer;
        if (job.foundFiles) {
            ExpandPrintMacrosForTitle(header, job.documentTitle, page);
            ExpandPrintMacrosForTitle(footer, job.documentTitle, page);
        } else {
            ExpandPrintMacros(header, job.documentPath, page);
            ExpandPrintMacros(footer, job.documentPath, page);
        }
        DrawPrintHeaderFooter(dc, header, footer, horz, vert, g.cmY);
    }
    if (!job.list) return;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    HFONT captionFont = MakePrintArialFont(dc, 7, FW_BOLD, FALSE, TRUE);
    HFONT detailFont = MakePrintArialFont(dc, 6, FW_NORMAL, FALSE, TRUE);
    // Widened before multiplying, so that a high page number does not overflow an int. Page 3 of a
    // grid with 4 columns and 5 rows starts at item 40.
    const long long first = static_cast<long long>(page - 1) * g.columns * g.rows;
    for (int k = 0; k < g.columns * g.rows; ++k) {
        if (first + k >= count) break;
        CExplorerElement* item = job.list->GetElement(job.items[static_cast<size_t>(first + k)]);
        if (!item) continue;
        const int column = k % g.columns, row = k / g.columns;
        const RECT cell = {g.left + column * g.cellWidth, g.top + row * g.cellHeight, g.left + (column + 1) * g.cellWidth,
                           g.top + (row + 1) * g.cellHeight};
        const int captionTop = cell.bottom - 3 * g.cmY / 2;
        const RECT area = {cell.left + g.cmX / 5, cell.top, cell.right - g.cmX / 5, captionTop};
        const int drawClass = PrintDrawClass(*item);
        DrawCellPicture(dc, *item, drawClass, area, job.preview);

        RECT caption = {area.left, captionTop + dpiY / 24, area.right, cell.bottom + dpiY / 24};
        HGDIOBJ old = SelectObject(dc, captionFont);
        if (drawClass == FILECLASS_ICON) {
            const CString text = IconFileCaption(item->m_strName);
            DrawTextW(dc, text, -1, &caption, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        } else {
            DrawCaptionLine(dc, item->m_strName, caption);
            OffsetRect(&caption, 0, dpiY / 8);
            SelectObject(dc, detailFont);
            DrawCaptionLine(dc, job.foundFiles ? ContactSheetFolderLine(*item) : ContactSheetDetailLine(*item), caption);
            OffsetRect(&caption, 0, dpiY / 10);
            const CString third = ContactSheetThirdLine(*item, drawClass);
            if (!third.IsEmpty()) DrawCaptionLine(dc, third, caption);
        }
        // old is the font held before captionFont, so neither font made here stays selected and
        // both can be deleted after the loop.
        SelectObject(dc, old);
    }
    DeleteObject(captionFont);
    DeleteObject(detailFont);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}
