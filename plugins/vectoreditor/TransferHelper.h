// The transfer routines of the vector-editor plug-in: the bounds of the document's art and
// the transfer itself (rasterise, read the pixels, write the transfer file, wake the main
// program).
#pragma once
#include "plugins/sdk/VectorHostSdk.h"
#include "plugins/vectoreditor/TransferOptions.h"

// Rectangles in document points (vertical axis up), computed by GetArtBounds.
struct ArtBounds {
    AIRealRect page;
    AIRealRect allArt;
    bool allArtFound;
    AIRealRect selectedArt;
    bool selectedArtFound;
};
extern ArtBounds g_artBounds;

// The host's main window, which owns the plug-in's dialog and messages.
HWND GetHostWindow();
// Shows a message of the plug-in (error icon, owned by the host window).
void ShowTransferError(const char* text);

class TransferHelper {
public:
    // Fills g_artBounds: the page, and the unions of the bounds of every object and of every
    // selected object that is not a group.
    void GetArtBounds();
    // One transfer with these options. Returns 0 or the failing suite's code; every failure
    // has been shown to the user.
    ASErr RunTransfer(const TransferOptions& options);
};
