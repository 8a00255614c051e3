// The raster editor's side: an image of planes computed by RasterPlaneValue, read through
// channel ports, and the export record handed to the module's entry point.
#include "FakeHost.h"
#include "HostPattern.h"
#include "plugins/sdk/RasterHostSdk.h"
#include <cstdlib>
#include <cstring>

// Plays a host for an export module: it finds the module's PluginMain, builds one export record
// from the scenario's "image" and "host" sections, and calls the entry once for each listed
// selector. The record, the data slot and the procs stay the same objects over all calls, so what
// one call leaves behind is seen by the next. While a call runs, the module calls back into the
// procs here for pixels, handles and descriptors. The callbacks take image size from globals that
// must be set before the first call. Outcomes go to the log as text, and the return value tells
// just whether the entry was found.
struct ChannelPortRec {
    int plane;
    bool fail;
};
struct HostHandleRec {
    int id;
};
struct WriteDescriptorRec {
    int keys;
};

namespace {

int g_imageWidth, g_imageHeight;
// Raised before use, so the first handle made is number 1; the number ties a disposal in the log
// to its creation.
int g_handleIds;
WriteDescriptorRec g_descriptor;

// Serves one shape of request: a whole plane, unscaled, in tightly packed bytes. Anything else is
// logged and refused before a byte is written.
int16_t ReadPixels(ChannelReadPort port, const PSScaling* scaling, const VRect* writeRect,
                   const PixelMemoryDesc* destination, VRect* wroteRect)
{
    // The order is top, left, bottom, right, so the height comes before the width.
    const VRect whole = {0, 0, g_imageHeight, g_imageWidth};
    auto same = [](const VRect& a, const VRect& b) {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    };
    LogF("read", "plane %d", port->plane);
    // Rows carry no padding: a 40 pixel wide image needs rowBits of 320.
    if (!same(scaling->sourceRect, whole) || !same(scaling->destinationRect, whole) || !same(*writeRect, whole) ||
        destination->depth != 8 || destination->colBits != 8 || destination->rowBits != g_imageWidth * 8 ||
        destination->bitOffset != 0) {
        Log("read.bad", "request is not the whole plane at 8 bits");
        return -1;
    }
    // Tested after the request check, so a wrong request for the failing plane still shows up as
    // read.bad.
    if (port->fail) return -1;
    auto* data = static_cast<uint8_t*>(destination->data);
    // With a width of 40, the pixel x 3, y 2 goes to byte 2 * 40 + 3 = 83.
    for (int y = 0; y < g_imageHeight; ++y)
        for (int x = 0; x < g_imageWidth; ++x) data[static_cast<size_t>(y) * g_imageWidth + x] = RasterPlaneValue(port->plane, x, y);
    *wroteRect = whole;
    return 0;
}

// The requested size is ignored, since a handle here carries just its number. It lives until
// DisposeHandle gets it.
HostHandle NewHandle(int32_t)
{
    auto* h = new HostHandleRec();
    h->id = ++g_handleIds;
    return h;
}

void DisposeHandle(HostHandle h)
{
    LogF("handle.disposed", "%d", h->id);
    delete h;
}

// There is a single descriptor, so opening restarts the key count and two cannot be written side
// by side.
PIWriteDescriptor OpenWriteDescriptor()
{
    Log("descriptor.open", "1");
    g_descriptor.keys = 0;
    return &g_descriptor;
}

// The new handle passes to the caller, who has to dispose of it. The logged count covers the keys
// put since the last open.
int16_t CloseWriteDescriptor(PIWriteDescriptor descriptor, PIDescriptorHandle* result)
{
    LogF("descriptor.close", "keys %d", descriptor->keys);
    *result = NewHandle(0);
    return 0;
}

// The alias handle is neither kept nor disposed of here; just the key is logged and counted.
int16_t PutAlias(PIWriteDescriptor descriptor, int32_t key, HostHandle)
{
    LogF("descriptor.alias", "%08X", static_cast<unsigned>(key));
    ++descriptor->keys;
    return 0;
}

// Gives proc slots a non-null address. It must not be called through them, because its signature
// is not theirs.
void UnusedProc() {}

ASErr AcquireSuite(const char* name, int32_t, const void** suite)
{
    Log("acquire", name);
    *suite = nullptr;
    return kSuiteNotFoundErr;
}
ASErr ReleaseSuite(const char*, int32_t) { return kNoErr; }

}  // namespace

int RunRasterHost(const Scenario& s, HMODULE plugin)
{
    auto entry = reinterpret_cast<ExportPluginMainProc>(reinterpret_cast<void*>(GetProcAddress(plugin, "PluginMain")));
    if (!entry) {
        Log("entry", "missing");
        return 6;
    }
    const char* img = "image";
    g_imageWidth = static_cast<int>(s.Int(img, "width", 40));
    g_imageHeight = static_cast<int>(s.Int(img, "height", 30));
    const int planeCount = static_cast<int>(s.Int(img, "planes", 3));
    const int depth = static_cast<int>(s.Int(img, "depth", 8));
    // The default of -1 equals no plane index, so no port fails.
    const int failPlane = static_cast<int>(s.Int(img, "failplane", -1));

    // The channels point to these ports and the document points to the channels, so both arrays
    // must outlive the selector loop below.
    ChannelPortRec ports[4];
    ReadChannelDesc channels[4] = {};
    for (int c = 0; c < 4; ++c) {
        ports[c] = {c, c == failPlane};
        channels[c].port = &ports[c];
        channels[c].depth = c == 3 ? static_cast<int32_t>(s.Int(img, "alphadepth", 8)) : depth;
        channels[c].name = c == 3 ? "Transparency" : "Colour";
    }
    // Chains the colour planes: 3 planes give 0, 1, 2, while 1 plane gives no link. The chain ends
    // at index 2 however many planes are asked for, because index 3 is the transparency channel.
    for (int c = 0; c + 1 < planeCount && c < 2; ++c) channels[c].next = &channels[c + 1];
    ReadImageDocumentDesc document = {};
    document.depth = depth;
    document.mergedCompositeChannels = planeCount > 0 ? &channels[0] : nullptr;
    document.mergedTransparency = s.Int(img, "alpha", 0) ? &channels[3] : nullptr;

    ChannelPortProcs portProcs = {1, 1, ReadPixels};
    HandleProcs handleProcs = {1, 2, NewHandle, DisposeHandle};

    ReadDescriptorProcs reads = {};
    WriteDescriptorProcs writes = {};
    reads.version = writes.version = 1;
    reads.numProcs = kReadDescriptorProcsNeeded;
    writes.numProcs = kWriteDescriptorProcsNeeded;
    // Fill every slot first; the scenario then takes one away again below.
    for (void*& p : reads.procs) p = reinterpret_cast<void*>(UnusedProc);
    for (void*& p : writes.otherProcs) p = reinterpret_cast<void*>(UnusedProc);
    writes.openWriteDescriptorProc = OpenWriteDescriptor;
    writes.closeWriteDescriptorProc = CloseWriteDescriptor;
    writes.putAliasProc = PutAlias;
    const std::string procs = s.Get("host", "descprocs", "complete");
    // The two broken tables differ: "fewread" announces one proc too few, "missing" announces the
    // full number but holds a null slot.
    if (procs == "fewread") reads.numProcs = kReadDescriptorProcsNeeded - 1;
    if (procs == "missing") writes.otherProcs[5] = nullptr;
    PIDescriptorParameters descriptorParameters = {1, 0, 1, nullptr, &writes, &reads};
    if (s.Int("host", "olddescriptor", 0)) descriptorParameters.descriptor = NewHandle(0);

    SPBasicSuite basic = {AcquireSuite, ReleaseSuite};
    ExportPlatformData platform = {0};

    ExportRecord record = {};
    record.maxData = static_cast<int32_t>(s.Int("host", "maxdata", 0x100000));
    record.imageMode = static_cast<int16_t>(s.Int(img, "mode", kModeRGBColor));
    record.imageHeight = static_cast<int16_t>(g_imageHeight);
    record.imageWidth = static_cast<int16_t>(g_imageWidth);
    std::vector<double> box = s.Numbers(img, "box");   // top left bottom right
    // Without exactly four numbers the selection stays all zero from the record's initialisation.
    if (box.size() == 4)
        record.selectionBox = Rect16{static_cast<int16_t>(box[0]), static_cast<int16_t>(box[1]),
                                     static_cast<int16_t>(box[2]), static_cast<int16_t>(box[3])};
    record.theRect = Rect16{1, 2, 3, 4};   // the module must clear it
#if ORV_EXPORT_INTERFACE >= 2
    // Taken from the int globals and not from the int16_t fields, so a side above 32767 is kept
    // whole here.
    record.imageSize32 = VPoint{g_imageHeight, g_imageWidth};
    record.theRect32 = VRect{1, 2, 3, 4};
    record.selectionBox32 = VRect{record.selectionBox.top, record.selectionBox.left, record.selectionBox.bottom,
                                  record.selectionBox.right};
#endif
    record.documentInfo = &document;
    record.channelPortProcs = &portProcs;
    record.descriptorParameters = procs == "none" ? nullptr : &descriptorParameters;
    record.handleProcs = &handleProcs;
    record.sSPBasic = &basic;
    record.platformData = &platform;

    AboutRecord about = {&platform, &basic};

    StartDialogAutomation(&s, nullptr);
    // Starts at zero and is passed to each call, which lets the module keep its state from one
    // selector to the next.
    intptr_t data = 0;
    for (const std::string& item : s.List("host", "selectors")) {
        const int16_t selector = static_cast<int16_t>(std::atoi(item.c_str()));
        // A marker: a call that leaves the result alone is logged as 30583.
        int16_t result = 0x7777;
        // The about selector gets a record of another type than the remaining selectors do.
        entry(selector, selector == kExportSelectorAbout ? static_cast<void*>(&about) : &record, &data, &result);
        LogF("call", "%d:%d", selector, result);
    }
    StopDialogAutomation();

    // Read after the last selector, so these lines show what the module left in the shared record.
    LogF("maxdata", "%d", record.maxData);
    LogF("therect", "%d,%d,%d,%d", record.theRect.top, record.theRect.left, record.theRect.bottom, record.theRect.right);
    LogF("recordinfo", "%d", descriptorParameters.recordInfo);
    Log("descriptor", descriptorParameters.descriptor ? "set" : "none");
    Log("globals", data ? "set" : "none");
    return 0;
}
