// The export: reads the image's planes from the host and writes them as the transfer file.
#include "plugins/rastereditor/ExportModule.h"
#include "plugins/transfer/TransferFile.h"
#include <cstring>
#include <new>

namespace {

// Title of the message boxes shown here; it also goes into the TransferUi handed to the transfer
// functions.
const char kExportCaption[] = "Quelvar Orvanta Plug-in";
const char kMsgNoPlane[] = "Unable to read the image's channels.\nTransfer Aborted.";
const char kMsgNot8Bit[] = "Only images with 8 bits per channel can be transferred.\nTransfer Aborted.";

// Tells whether an image mode can be exported. Bitmap, indexed, multichannel, duotone and Lab fall
// to the default branch, which DoExportStart answers with kExportBadModeErr before it reads
// anything.
bool ModeIsExported(int16_t mode)
{
    switch (mode) {
    case kModeGrayScale:
    case kModeRGBColor:
    case kModeCMYKColor:
    case kModeHSLColor:
    case kModeHSBColor: return true;
    default: return false;
    }
}

// The planes of one export, freed together.
struct Planes {
    // Null from the start, so the destructor also works after a partial read: if the second plane
    // fails, the first is freed and delete[] on the null rest does nothing.
    uint8_t* colour[3] = {};
    uint8_t* alpha = nullptr;
    ~Planes()
    {
        for (uint8_t* p : colour) delete[] p;
        delete[] alpha;
    }
};

// The area to export: the selection's bounding box when it has any non-zero value, clamped
// to the image; else the whole image.
struct Area {
    int32_t left, top, width, height;
};
Area ExportArea(const ExportRecord& r)
{
    const Rect16& box = r.selectionBox;
    const int32_t imageWidth = r.imageWidth, imageHeight = r.imageHeight;
    if (box.top == 0 && box.left == 0 && box.bottom == 0 && box.right == 0) return {0, 0, imageWidth, imageHeight};
    auto clamp = [](int32_t v, int32_t high) { return v < 0 ? 0 : (v > high ? high : v); };
    // Clamping each edge keeps the row offsets in DoExportStart inside the planes. In an image 200
    // wide, a box from -10 to 300 becomes 0 to 200, width 200; one from 250 to 300 becomes 200 to
    // 200, width 0.
    const int32_t left = clamp(box.left, imageWidth), right = clamp(box.right, imageWidth);
    const int32_t top = clamp(box.top, imageHeight), bottom = clamp(box.bottom, imageHeight);
    return {left, top, right - left, bottom - top};
}

// A missing plane passes here, so that a missing colour plane is reported as unreadable and not as
// a wrong depth, and an image without transparency is accepted.
bool IsEightBit(const ReadChannelDesc* plane) { return !plane || plane->depth == 8; }

}  // namespace

uint8_t* ReadImagePlane(const ExportRecord* record, const ReadChannelDesc* plane)
{
    if (!plane || plane->depth != 8 || !record->channelPortProcs || !record->channelPortProcs->readPixelsProc)
        return nullptr;
    const int32_t width = record->imageWidth, height = record->imageHeight;
    if (width <= 0 || height <= 0) return nullptr;
    // Both factors are widened before the multiplication, so the product is not computed in 32-bit
    // int.
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Zero-filled, so a sample the host leaves unwritten reads as 0. The nothrow form turns a lack
    // of memory into a null result instead of an exception.
    uint8_t* buffer = new (std::nothrow) uint8_t[size]();
    if (!buffer) return nullptr;
    // VRect is ordered top, left, bottom, right, so the height comes before the width.
    const VRect whole = {0, 0, height, width};
    const PSScaling scaling = {whole, whole};   // 1:1
    // Rows are packed without padding: at width 100 they lie 800 bits apart, and pixel (x, y) is
    // byte y * 100 + x. The index arithmetic in DoExportStart depends on this layout.
    PixelMemoryDesc memory = {buffer, width * 8, 8, 0, 8};
    VRect wrote = {};
    if (record->channelPortProcs->readPixelsProc(plane->port, &scaling, &whole, &memory, &wrote) != 0) {
        delete[] buffer;
        return nullptr;
    }
    return buffer;
}

void DoExportStart(ExportGlobals* globals)
{
    ExportRecord& r = *globals->record;
    if (!ModeIsExported(r.imageMode)) {
        *globals->result = kExportBadModeErr;
        return;
    }
    const TransferUi ui = {kExportCaption, nullptr, MB_OK | MB_ICONERROR, MB_OK};
    // the host hands no pixels through the record: everything is read here
    r.theRect = Rect16{0, 0, 0, 0};

    MainProgram program;
    // Done before any pixel is read. Returns from here on leave the result at the kExportNoErr
    // that FetchGlobals set, so the host gets no error code for them.
    if (!LocateMainProgram(kAppPathsKeyWow64, ui, program)) return;

    const Area area = ExportArea(r);
    if (!CheckTransferSize(area.width, area.height, ui)) return;

    // the colour planes (greyscale: one) and the transparency
    const bool grey = r.imageMode == kModeGrayScale;
    const ReadImageDocumentDesc* document = r.documentInfo;
    const ReadChannelDesc* entries[3] = {};
    // Each link is followed only from an entry that exists. A list that is too short leaves null
    // entries, which ReadImagePlane then refuses.
    entries[0] = document ? document->mergedCompositeChannels : nullptr;
    if (!grey) {
        entries[1] = entries[0] ? entries[0]->next : nullptr;
        entries[2] = entries[1] ? entries[1]->next : nullptr;
    }
    const ReadChannelDesc* transparency = document ? document->mergedTransparency : nullptr;
    const int planeCount = grey ? 1 : 3;
    // The depth is tested ahead of reading because ReadImagePlane returns the same null for a
    // wrong depth as for a failed read, and the user should see the specific message.
    for (int c = 0; c < planeCount; ++c)
        if (!IsEightBit(entries[c])) {
            MessageBoxA(nullptr, kMsgNot8Bit, kExportCaption, MB_OK | MB_ICONERROR);
            return;
        }
    if (!IsEightBit(transparency)) {
        MessageBoxA(nullptr, kMsgNot8Bit, kExportCaption, MB_OK | MB_ICONERROR);
        return;
    }
    // no pixel is ever taken from a plane that is missing or could not be read
    Planes planes;
    bool complete = true;
    // The first plane that fails ends the loop; Planes frees those already read.
    for (int c = 0; complete && c < planeCount; ++c) complete = (planes.colour[c] = ReadImagePlane(&r, entries[c])) != nullptr;
    // Transparency is optional only when absent: a plane that exists but cannot be read stops the
    // export instead of passing as opaque.
    if (complete && transparency) complete = (planes.alpha = ReadImagePlane(&r, transparency)) != nullptr;
    if (!complete) {
        MessageBoxA(nullptr, kMsgNoPlane, kExportCaption, MB_OK | MB_ICONERROR);
        return;
    }
    const uint8_t* red = planes.colour[0];
    // For greyscale all three pointers name the same plane, so a value of 90 is written as 90, 90,
    // 90. They are borrowed; Planes keeps the ownership.
    const uint8_t* green = grey ? red : planes.colour[1];
    const uint8_t* blue = grey ? red : planes.colour[2];

    TransferFileWriter file(ui);
    if (!file.Create()) return;
    if (!file.WriteHeader(static_cast<uint32_t>(area.width), static_cast<uint32_t>(area.height), kTransferBytesPerPixel))
        return;
    // One output row of fixed size: area.width must not exceed kTransferMaxSide, or the loop below
    // would write past its end.
    uint8_t row[kTransferMaxSide * kTransferBytesPerPixel];
    const size_t imageWidth = static_cast<size_t>(r.imageWidth);
    bool ok = true;
    for (int32_t i = 0; ok && i < area.height; ++i) {
        // The planes cover the whole image, so rows advance by the image width, not the area
        // width. With width 200, top 3 and left 10, row 2 starts at (3 + 2) * 200 + 10 = 1010.
        const size_t start = (static_cast<size_t>(area.top) + i) * imageWidth + area.left;
        uint8_t* out = row;
        for (int32_t j = 0; j < area.width; ++j, out += 4) {
            const size_t s = start + j;
            out[0] = red[s];
            out[1] = green[s];
            out[2] = blue[s];
            out[3] = planes.alpha ? planes.alpha[s] : 255;
        }
        ok = file.Write(row, static_cast<size_t>(area.width) * 4);
    }
    char path[MAX_PATH];
    // Commit runs only after every row was written, and the main program is called only once
    // Commit has succeeded and there is a path to give it.
    if (ok && file.Commit(path, sizeof path)) WakeOrStartMainProgram(program, path);
}
