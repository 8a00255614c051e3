// The raster-editor export module: selectors of the host's entry point and the export itself.
#pragma once
#include "plugins/sdk/RasterHostSdk.h"
#include "plugins/transfer/PluginModule.h"

// The module's own state, kept in the host's data slot between calls. Not a host handle.
struct ExportGlobals {
    int16_t* result;
    ExportRecord* record;
    HostHandle pathHandle;   // scripting path; nothing on the export path sets it
};

extern SPBasicSuite* sSPBasic;

void ShowExportAbout(AboutRecord* about);
void DoExportPrepare(ExportGlobals* globals);
void DoExportStart(ExportGlobals* globals);
void DoExportContinue(ExportGlobals* globals);
void DoExportFinish(ExportGlobals* globals);
void WriteScriptParams(ExportGlobals* globals);

// A whole colour plane read through the channel port, or null when there is no plane, it is
// not 8-bit, or it cannot be read. The caller frees it with delete[].
uint8_t* ReadImagePlane(const ExportRecord* record, const ReadChannelDesc* plane);
