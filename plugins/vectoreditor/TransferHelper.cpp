/*
 * Rasterises the open document through the host's suites, reads the pixels back and hands them to
 * the main program as a file. RunTransfer drives the work: it calls GetArtBounds itself, so
 * g_artBounds is fresh for each run, then uses those rectangles to find the selection inside the
 * raster and the art's place on the page. Options and the main program are checked before the slow
 * rasterising starts. RasterArt and Block release what they hold on whichever return ends the run.
 */
#include "plugins/vectoreditor/TransferHelper.h"
#include "plugins/vectoreditor/VectorSuites.h"
#include "plugins/transfer/TransferFile.h"
#include <cstdio>
#include <limits>

ArtBounds g_artBounds;

namespace {

const char kMsgRasterize[] = "sAIRasterize->RasterizeDocument --> Error: %08X, raster: %08X";
const char kMsgNothingToRasterize[] =
    "Unable to rasterize the document. If the topmost layer is hidden or locked, move it "
    "backward and try again.";
const char kMsgRasterInfo[] = "sAIRaster->GetRasterInfo -> Error: %08X";
const char kMsgAllocate[] = "sSPBlocks->AllocateBlock -> Error: %08X";
const char kMsgTile[] = "sSPBlocks->GetRasterTile -> Error: %08X";
const char kMsgDispose[] = "sAIArt->DisposeArt -> Error: %08X";
const char kMsgBadResolution[] = "The resolution must be at least 1 DPI.\nTransfer Aborted.";
const char kMsgBadPadding[] = "The padding cannot be negative.\nTransfer Aborted.";

unsigned Hex(ASErr code) { return static_cast<unsigned>(code); }

// The format must hold exactly one %08X, which Hex feeds with the code as an unsigned value.
void ShowCode(const char* format, ASErr code)
{
    char text[160];
    std::snprintf(text, sizeof text, format, Hex(code));
    ShowTransferError(text);
}

// Unites the bounds of the objects of store that are not groups into rect.
void UniteBounds(AIArtHandle** store, int32_t count, AIRealRect& rect, bool& found)
{
    for (int32_t i = 0; store && i < count; ++i) {
        AIArtHandle art = (*store)[i];
        AIRealRect bounds;
        int16_t type = 0;
        // A nonzero result from either suite call skips the object, so one unreadable object does
        // not spoil the union.
        if (sAIArt->GetArtBounds(art, &bounds) || sAIArt->GetArtType(art, &type) || type == kGroupArt)
            continue;
        // The first object replaces the zeroed rect, so the origin is not counted as part of the
        // art.
        if (!found)
            rect = bounds;
        else
            sAIRealMath->AIRealRectUnion(&rect, &bounds, &rect);
        found = true;
    }
    // The list is disposed of here, so a caller must not use its handle after the call.
    if (store) sAIMdMemory->MdMemoryDisposeHandle(reinterpret_cast<AIMdMemoryHandle>(store));
}

// Callback for RasterizeDocument: gives 0 once the user has cancelled, 1 otherwise.
int32_t ReportRasterizeProgress(int32_t current, int32_t total)
{
    sAIUser->UpdateProgress(current, total);
    return sAIUser->Cancel() ? 0 : 1;
}

int64_t Clamp(int64_t v, int64_t low, int64_t high) { return v < low ? low : (v > high ? high : v); }
double ClampReal(double v, double low, double high) { return v < low ? low : (v > high ? high : v); }
// Truncates toward zero like a plain conversion, within a range that cannot overflow.
int64_t Truncate(double v) { return v == v ? static_cast<int64_t>(ClampReal(v, -1e15, 1e15)) : 0; }
int32_t ToInt32(int64_t v) { return static_cast<int32_t>(Clamp(v, INT32_MIN, INT32_MAX)); }

// The raster object made for one transfer; removed from the document whatever happens.
class RasterArt {
public:
    ~RasterArt()
    {
        if (m_art) sAIArt->DisposeArt(m_art);
    }
    AIArtHandle* Out() { return &m_art; }
    AIArtHandle Get() const { return m_art; }
    // Clears the member before disposing, so the destructor does not dispose of the object a
    // second time even when this call fails. Unlike the destructor, it gives the caller the error
    // code.
    ASErr Dispose()
    {
        AIArtHandle art = m_art;
        m_art = nullptr;
        return art ? sAIArt->DisposeArt(art) : kNoErr;
    }

private:
    AIArtHandle m_art = nullptr;
};

class Block {
public:
    ~Block()
    {
        if (m_data) sSPBlocks->FreeBlock(m_data);
    }
    void** Out() { return &m_data; }
    uint8_t* Data() const { return static_cast<uint8_t*>(m_data); }

private:
    void* m_data = nullptr;
};

}  // namespace

// Searches by window class; when no such window exists the result is null and message boxes simply
// have no owner.
HWND GetHostWindow() { return FindWindowA("illustrator", nullptr); }

void ShowTransferError(const char* text)
{
    MessageBoxA(GetHostWindow(), text, kTransferCaption, MB_OK | MB_ICONERROR);
}

void TransferHelper::GetArtBounds()
{
    ArtBounds& b = g_artBounds;
    // The reset is needed on each run because UniteBounds sets the found flags but does not clear
    // them.
    b = ArtBounds();
    AIRealPoint size = {0, 0};
    sAIDocument->GetDocumentSize(&size);
    // right carries the page's width and bottom its height, which is how RunTransfer reads them.
    b.page = {0, 0, size.h, size.v};

    AIArtHandle** store = nullptr;
    int32_t count = 0;
    if (sAIMatchingArt->GetSelectedArt(&store, &count) == kNoErr)
        UniteBounds(store, count, b.selectedArt, b.selectedArtFound);

    const AIMatchingArtSpec any = {kAnyArt, 0, 0};
    // UniteBounds has already disposed of the first list, so the old handle must not be carried
    // into the second query.
    store = nullptr;
    count = 0;
    if (sAIMatchingArt->GetMatchingArt(&any, 1, &store, &count) == kNoErr)
        UniteBounds(store, count, b.allArt, b.allArtFound);
}

ASErr TransferHelper::RunTransfer(const TransferOptions& options)
{
    // Refused options end with kNoErr: the user has been told, and an error code passed up to the
    // plug-in's Message would be reported there again.
    if (options.resolution <= 0) {
        ShowTransferError(kMsgBadResolution);
        return kNoErr;
    }
    if (options.padding < 0) {
        ShowTransferError(kMsgBadPadding);
        return kNoErr;
    }
    const TransferUi ui = {kTransferCaption, GetHostWindow(), MB_OK | MB_ICONERROR, MB_OK | MB_ICONERROR};
    MainProgram program;
    // Located before rasterising, so that a missing main program costs the user no waiting.
    if (!LocateMainProgram(kAppPathsKey, ui, program)) return kNoErr;

    GetArtBounds();
    const ArtBounds& bounds = g_artBounds;
    // "only selected objects" with nothing selected transfers all objects
    bool selectionOnly = options.selectionOnly && bounds.selectedArtFound;

    AIRasterizeSettings settings = {};
    settings.type = kRasterizeARGB;
    settings.resolution = options.resolution;
    settings.antialiasing = static_cast<int16_t>(options.antialiasing);
    settings.options = kRasterizeOptionsDoLayers;
    settings.colorConversion = 0;
    settings.preserveSpotColors = 0;
    RasterArt raster;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ASErr err = sAIRasterize->RasterizeDocument(&settings, kPaintOrderInsideOnTop, nullptr, raster.Out(),
                                                ReportRasterizeProgress, 0);
    // Restored before the error test, so that a message box does not appear under the wait cursor.
    SetCursor(previous);
    if (err) {
        char text[200];
        if (err == kAIRasterizeNothingErr)
            std::snprintf(text, sizeof text, "%s", kMsgNothingToRasterize);
        else
            std::snprintf(text, sizeof text, kMsgRasterize, Hex(err),
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(raster.Get())));
        ShowTransferError(text);
        return err;
    }

    AIRasterRecord info = {};
    err = sAIRaster->GetRasterInfo(raster.Get(), &info);
    if (err) {
        ShowCode(kMsgRasterInfo, err);
        return err;
    }
    // Widened to 64 bits before subtracting, so bounds that lie far apart cannot overflow.
    const int64_t rasterRight = static_cast<int64_t>(info.bounds.right) - info.bounds.left;
    const int64_t rasterBottom = static_cast<int64_t>(info.bounds.bottom) - info.bounds.top;
    // (width + 1) x (height + 1) x 4 bytes, refused when it cannot be represented
    const uint64_t maxSize = std::numeric_limits<size_t>::max();
    // The order matters: the negative tests make the divisor at least 1, and dividing avoids a
    // product that could itself overflow. The limit INT32_MAX / 4 = 536870911 keeps the row length
    // below, width * 4, within 32 bits.
    if (rasterRight < 0 || rasterBottom < 0 || rasterRight > INT32_MAX / 4 ||
        static_cast<uint64_t>(rasterRight + 1) > maxSize / 4 / static_cast<uint64_t>(rasterBottom + 1)) {
        ShowCode(kMsgAllocate, kOutOfMemoryErr);
        return kOutOfMemoryErr;
    }
    // Raster extents of 99 and 49 give 100 x 50 x 4 = 20000 bytes.
    const size_t blockSize = static_cast<size_t>(rasterRight + 1) * static_cast<size_t>(rasterBottom + 1) * 4;
    Block block;
    err = sSPBlocks->AllocateBlock(blockSize, "raster data", block.Out());
    // A null block without an error code is treated as out of memory.
    if (!err && !block.Data()) err = kOutOfMemoryErr;
    if (err) {
        ShowCode(kMsgAllocate, err);
        return err;
    }

    // the whole raster, four channels interleaved
    AISlice area = {0, 0, static_cast<int32_t>(rasterBottom), static_cast<int32_t>(rasterRight), 0, 4};

    // full page: the page's size in pixels and the art's anchor on it
    const double scale = options.resolution / 72.0;
    const AIRealRect& anchorRect = selectionOnly ? bounds.selectedArt : bounds.allArt;
    // Points are scaled by resolution / 72. At 144 DPI the scale is 2, so a page 612 points wide
    // gives 1224 + 1 = 1225 pixels.
    const int64_t pageWidth = Truncate(bounds.page.right * scale) + 1;
    const int64_t pageHeight = Truncate(bounds.page.bottom * scale) + 1;
    const int64_t anchorX = Truncate(anchorRect.left * scale);
    const int64_t anchorY = pageHeight + Truncate(anchorRect.top * scale) - 1;

    if (selectionOnly) {
        // the selection's place inside all the art, top-down, as fractions of the art's size
        const AIRealRect& all = bounds.allArt;
        const AIRealRect& sel = bounds.selectedArt;
        const double width = all.right - all.left, height = all.top - all.bottom;
        double fx0 = 1, fx1 = 1, fy0 = 1, fy1 = 1;
        // A zero extent would be divided by below; instead the selection is dropped and area keeps
        // the whole raster.
        if (width == 0 || height == 0) {
            selectionOnly = false;
        } else {
            // Each distance is limited to the art's extent, so the fractions stay within 0 to 1.
            // Vertical distances are measured down from all.top because raster rows run downward
            // while document points run up.
            fx0 = ClampReal(sel.left - all.left, 0, width) / width;
            fx1 = ClampReal(sel.right - all.left, 0, width) / width;
            fy0 = ClampReal(all.top - sel.top, 0, height) / height;
            fy1 = ClampReal(all.top - sel.bottom, 0, height) / height;
        }
        if (selectionOnly) {
            // Widened by one pixel on each side, so truncation does not cut the selection's edge,
            // then kept inside the raster. With a raster 400 wide and fractions 0.25 and 0.5, left
            // is 100 - 1 = 99 and right is 200 + 1 = 201.
            area.left = ToInt32(Clamp(Truncate(rasterRight * fx0) - 1, 0, rasterRight));
            area.top = ToInt32(Clamp(Truncate(rasterBottom * fy0) - 1, 0, rasterBottom));
            area.right = ToInt32(Clamp(Truncate(rasterRight * fx1) + 1, 0, rasterRight));
            area.bottom = ToInt32(Clamp(Truncate(rasterBottom * fy1) + 1, 0, rasterBottom));
        }
    }
    const int32_t width = area.right - area.left;
    const int32_t height = area.bottom - area.top;
    // refused before anything is fetched or written when the main program could not take it
    const int64_t outWidth = options.fullPage ? pageWidth : width + 2 * static_cast<int64_t>(options.padding);
    const int64_t outHeight = options.fullPage ? pageHeight : height + 2 * static_cast<int64_t>(options.padding);
    if (!CheckTransferSize(outWidth, outHeight, ui)) return kNoErr;

    AITile tile = {};
    tile.data = block.Data();
    tile.bounds = {0, 0, width, height};
    // Rows are packed without gaps for the cut-out area, which lies inside the raster, so the tile
    // fits the block sized for the whole raster.
    tile.rowBytes = width * 4;
    tile.colBytes = 4;
    tile.planeBytes = 0;
    for (int16_t c = 0; c < 4; ++c) tile.channelInterleave[c] = c;
    // The destination starts at 0, 0 even when area is offset in the raster. AISlice takes the
    // vertical value before the horizontal one, the reverse of tile.bounds.
    const AISlice work = {0, 0, height, width, 0, 4};
    err = sAIRaster->GetRasterTile(raster.Get(), &area, &tile, &work);
    if (err) {
        ShowCode(kMsgTile, err);
        return err;
    }

    char path[MAX_PATH];
    if (!WriteTransferFile(block.Data(), blockSize, width, height, 4, options.padding,
                           options.fullPage != 0, ToInt32(pageWidth), ToInt32(pageHeight), ToInt32(anchorX),
                           ToInt32(anchorY), path, sizeof path, ui))
        return kNoErr;
    // Started only after the file has been written, since path is what it is given to open.
    WakeOrStartMainProgram(program, path);

    // Disposed of explicitly so that a failure can be shown; the earlier returns leave this to the
    // destructor.
    err = raster.Dispose();
    if (err) {
        ShowCode(kMsgDispose, err);
        return err;
    }
    return kNoErr;
}
