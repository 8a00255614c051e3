// The raster editor's export-module interface as far as the export module uses it: the entry
// point's selectors and result codes, the export record, the channel ports through which the
// module reads pixels, and the scripting descriptor procedures. Our own minimal declarations.
//
// Two versions of the interface exist. The current one (ORV_EXPORT_INTERFACE 2) adds 32-bit
// forms of the image size, the requested rectangle and the selection box to the record, which
// moves every later field; the module reads the same fields in both and is built once for
// each (the host that loads it must speak the same version).
#pragma once
#include "plugins/sdk/SPBasic.h"

#ifndef ORV_EXPORT_INTERFACE
#define ORV_EXPORT_INTERFACE 2
#endif

// Selectors of the entry point.
constexpr int16_t kExportSelectorAbout = 0;
constexpr int16_t kExportSelectorStart = 1;
constexpr int16_t kExportSelectorContinue = 2;
constexpr int16_t kExportSelectorFinish = 3;
constexpr int16_t kExportSelectorPrepare = 4;

// Results.
constexpr int16_t kExportNoErr = 0;
constexpr int16_t kExportMemFullErr = -108;         // memory full
constexpr int16_t kExportUserCanceledErr = -128;    // ends the export
constexpr int16_t kExportBadModeErr = -30201;       // an image mode the module does not support

// Image modes.
enum ExportImageMode : int16_t {
    kModeBitmap = 0,
    kModeGrayScale = 1,
    kModeIndexedColor = 2,
    kModeRGBColor = 3,
    kModeCMYKColor = 4,
    kModeHSLColor = 5,
    kModeHSBColor = 6,
    kModeMultichannel = 7,
    kModeDuotone = 8,
    kModeLabColor = 9,
};

struct Rect16 {
    int16_t top, left, bottom, right;
};
struct VRect {
    int32_t top, left, bottom, right;
};
struct VPoint {
    int32_t v, h;
};

// ----- reading pixels through channel ports ------------------------------------------------
typedef struct ChannelPortRec* ChannelReadPort;

// Source rectangle of the image and the rectangle it is scaled to in the destination.
struct PSScaling {
    VRect sourceRect;
    VRect destinationRect;
};
// Memory receiving pixels: bits between rows, bits between samples, first bit, bits per sample.
struct PixelMemoryDesc {
    void* data;
    int32_t rowBits;
    int32_t colBits;
    int32_t bitOffset;
    int32_t depth;
};
typedef int16_t (*ReadPixelsProc)(ChannelReadPort port, const PSScaling* scaling,
                                  const VRect* writeRect, const PixelMemoryDesc* destination,
                                  VRect* wroteRect);
struct ChannelPortProcs {
    int16_t version;
    int16_t numProcs;
    ReadPixelsProc readPixelsProc;
};

// One colour plane (or the transparency) of the merged image.
struct ReadChannelDesc {
    ReadChannelDesc* next;     // the next plane of the list, or null
    ChannelReadPort port;
    int32_t depth;             // bits per sample
    const char* name;
};
struct ReadImageDocumentDesc {
    int32_t depth;
    ReadChannelDesc* mergedCompositeChannels;   // one entry per colour plane, in order
    ReadChannelDesc* mergedTransparency;        // null when the image has no transparency
};

// ----- host memory handles ------------------------------------------------------------------
typedef struct HostHandleRec* HostHandle;
struct HandleProcs {
    int16_t version;
    int16_t numProcs;
    HostHandle (*newProc)(int32_t size);
    void (*disposeProc)(HostHandle handle);
};

// ----- scripting descriptors ----------------------------------------------------------------
typedef struct WriteDescriptorRec* PIWriteDescriptor;
typedef HostHandle PIDescriptorHandle;
constexpr int32_t kPathKey = FourCharCode('I', 'n', ' ', ' ');
constexpr int32_t kPathType = FourCharCode('a', 'l', 'i', 's');

// The module relies on a host whose read procedures number more than 17 and whose write
// procedures number more than 15, every one of them present.
constexpr int16_t kReadDescriptorProcsNeeded = 18;
constexpr int16_t kWriteDescriptorProcsNeeded = 16;
struct ReadDescriptorProcs {
    int16_t version;
    int16_t numProcs;
    void* procs[kReadDescriptorProcsNeeded];   // reading is not used by the module
};
struct WriteDescriptorProcs {
    int16_t version;
    int16_t numProcs;
    PIWriteDescriptor (*openWriteDescriptorProc)();
    int16_t (*closeWriteDescriptorProc)(PIWriteDescriptor descriptor, PIDescriptorHandle* result);
    int16_t (*putAliasProc)(PIWriteDescriptor descriptor, int32_t key, HostHandle path);
    void* otherProcs[kWriteDescriptorProcsNeeded - 3];   // the value kinds the module never writes
};
struct PIDescriptorParameters {
    int16_t descriptorParametersVersion;
    int16_t playInfo;
    int16_t recordInfo;             // 0: the host records the step without asking
    PIDescriptorHandle descriptor;  // what the module recorded
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};

// ----- the records of the entry point -------------------------------------------------------
struct ExportPlatformData {
    intptr_t hwnd;   // the host's main window
};

struct ExportRecord {
    int32_t maxData;          // bytes the host may hand over at once
    int16_t imageMode;        // ExportImageMode
    int16_t imageHeight;
    int16_t imageWidth;
    Rect16 selectionBox;      // all zero when nothing is selected
    Rect16 theRect;           // the pixels the module asks the host for next
#if ORV_EXPORT_INTERFACE >= 2
    VPoint imageSize32;
    VRect theRect32;
    VRect selectionBox32;
#endif
    ReadImageDocumentDesc* documentInfo;
    ChannelPortProcs* channelPortProcs;
    PIDescriptorParameters* descriptorParameters;
    HandleProcs* handleProcs;
    SPBasicSuite* sSPBasic;
    ExportPlatformData* platformData;
};

struct AboutRecord {
    ExportPlatformData* platformData;
    SPBasicSuite* sSPBasic;
};

// The exported entry point: selector, the record (AboutRecord for kExportSelectorAbout, else
// ExportRecord), the module's data slot kept by the host, and the result.
typedef void (*ExportPluginMainProc)(int16_t selector, void* record, intptr_t* data,
                                     int16_t* result);
