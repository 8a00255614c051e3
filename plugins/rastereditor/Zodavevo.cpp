// The host's entry point of the export module.
#include "plugins/rastereditor/ExportModule.h"
#include "plugins/rastereditor/ZodavevoIds.h"
#include <new>

// Set again by PluginMain from the record of each call it accepts, before the call is handled.
SPBasicSuite* sSPBasic;

namespace {

// 524288 bytes; DoExportPrepare lowers the host's maxData to this but never raises it.
constexpr int32_t kMaxDataCap = 0x80000;

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        char text[1024] = {};
        LoadStringA(g_pluginModule, IDS_EXPORT_ABOUT, text, sizeof text);
        SetDlgItemTextA(dialog, IDC_ABOUT_TEXT, text);
        return TRUE;
    }
    case WM_COMMAND:
        // Windows also sends IDCANCEL for the Esc key, so that closes the box like the OK button.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Fetches the module's state from the data slot, creating it at the first call.
ExportGlobals* FetchGlobals(intptr_t* data, int16_t* result, ExportRecord* record)
{
    // The slot holds the pointer as an integer; zero means that no state has been created yet.
    auto* globals = reinterpret_cast<ExportGlobals*>(*data);
    if (!globals) {
        globals = new (std::nothrow) ExportGlobals();
        if (!globals) return nullptr;
        globals->pathHandle = nullptr;
        *data = reinterpret_cast<intptr_t>(globals);
    }
    // Result and record belong to the current call, so they are replaced each time. Only
    // pathHandle carries over between calls.
    globals->result = result;
    globals->record = record;
    *result = kExportNoErr;
    return globals;
}

}  // namespace

void ShowExportAbout(AboutRecord* about)
{
    HWND owner = about->platformData ? reinterpret_cast<HWND>(about->platformData->hwnd) : nullptr;
    DialogBoxParamA(g_pluginModule, MAKEINTRESOURCEA(IDD_EXPORT_ABOUT), owner, AboutDlgProc, 0);
}

void DoExportPrepare(ExportGlobals* globals)
{
    if (globals->record->maxData > kMaxDataCap) globals->record->maxData = kMaxDataCap;
}

// DoExportStart does the whole export by itself, so there is nothing to continue: this requests an
// empty rectangle and ends with the cancel code.
void DoExportContinue(ExportGlobals* globals)
{
    globals->record->theRect = Rect16{0, 0, 0, 0};
    *globals->result = kExportUserCanceledErr;
}

void DoExportFinish(ExportGlobals* globals) { WriteScriptParams(globals); }

void WriteScriptParams(ExportGlobals* globals)
{
    PIDescriptorParameters* parameters = globals->record->descriptorParameters;
    if (!parameters) return;
    const ReadDescriptorProcs* reads = parameters->readDescriptorProcs;
    const WriteDescriptorProcs* writes = parameters->writeDescriptorProcs;
    HandleProcs* handles = globals->record->handleProcs;
    // The counts are tested before the tables are walked, because the loops below read the full
    // declared arrays and a host with shorter tables would be read past their end.
    if (!reads || !writes || reads->numProcs < kReadDescriptorProcsNeeded ||
        writes->numProcs < kWriteDescriptorProcsNeeded)
        return;
    for (void* proc : reads->procs)
        if (!proc) return;
    if (!writes->openWriteDescriptorProc || !writes->closeWriteDescriptorProc || !writes->putAliasProc) return;
    for (void* proc : writes->otherProcs)
        if (!proc) return;

    auto dispose = [handles](HostHandle h) {
        if (h && handles && handles->disposeProc) handles->disposeProc(h);
    };
    PIWriteDescriptor token = writes->openWriteDescriptorProc();
    if (!token) return;
    // The handle is disposed after it has been put into the descriptor and then cleared, so a
    // second finish call neither writes nor disposes it again.
    if (globals->pathHandle) {
        writes->putAliasProc(token, kPathKey, globals->pathHandle);
        dispose(globals->pathHandle);
        globals->pathHandle = nullptr;
    }
    // The previous descriptor is released before closing stores the new one in the same field.
    // Clearing it in between leaves no disposed handle behind if closing stores nothing.
    dispose(parameters->descriptor);
    parameters->descriptor = nullptr;
    writes->closeWriteDescriptorProc(token, &parameters->descriptor);
    parameters->recordInfo = 0;
}

extern "C" __declspec(dllexport) void PluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    if (!result) return;
    // Handled first because this selector brings an AboutRecord, not an ExportRecord, and needs no
    // state from the data slot.
    if (selector == kExportSelectorAbout) {
        auto* about = static_cast<AboutRecord*>(record);
        *result = kExportNoErr;
        if (!about) return;
        sSPBasic = about->sSPBasic;
        ShowExportAbout(about);
        return;
    }
    // The range test relies on the selectors being consecutive, with Start (1) lowest and Prepare
    // (4) highest. For a selector of 5 the call returns without touching the result.
    if (selector < kExportSelectorStart || selector > kExportSelectorPrepare || !record || !data) return;
    auto* exportRecord = static_cast<ExportRecord*>(record);
    sSPBasic = exportRecord->sSPBasic;
    ExportGlobals* globals = FetchGlobals(data, result, exportRecord);
    if (!globals) {
        *result = kExportMemFullErr;
        return;
    }
    switch (selector) {
    case kExportSelectorStart: DoExportStart(globals); break;
    case kExportSelectorContinue: DoExportContinue(globals); break;
    case kExportSelectorFinish: DoExportFinish(globals); break;
    case kExportSelectorPrepare: DoExportPrepare(globals); break;
    }
}
