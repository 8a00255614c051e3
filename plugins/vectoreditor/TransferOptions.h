// The options of one transfer and the options dialog.
#pragma once
#include "plugins/transfer/PluginModule.h"
#include <cstdint>

// The filter's parameter block: five signed 32-bit integers, 20 bytes, kept by the host.
struct TransferOptions {
    int32_t selectionOnly;   // 1: only the selected objects' area
    int32_t fullPage;        // 1: the art on the whole page; 0: cropped to the art
    int32_t resolution;      // dots per inch
    int32_t antialiasing;    // the host's factor, 1 none ... 8 best
    int32_t padding;         // transparent border around a cropped picture, in pixels
};
static_assert(sizeof(TransferOptions) == 20, "the parameter block is 20 bytes");

constexpr TransferOptions kDefaultTransferOptions = {0, 0, 96, 4, 0};

// Live-effect dictionary keys.
extern const char kKeyResolution[];
extern const char kKeyAntialiasing[];
extern const char kKeyPadding[];
extern const char kKeyFullPage[];
extern const char kKeySelectionOnly[];

extern const char kTransferCaption[];   // caption of every message of the plug-in

// Dialog 16100 on the plug-in's resources, owned by owner (may be null). Edits options in
// place and returns true on OK; on Cancel options are left as they were.
bool ShowTransferOptionsDialog(HWND owner, TransferOptions& options);

// Reads a decimal integer as typed (blanks around it allowed); false when it is not one.
bool ParseDecimal(const char* text, int32_t& value);
