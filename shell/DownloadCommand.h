// File > Download (command 33390): asks for an address and hands it to the open routine, which
// downloads it, when its kind is one the program opens.
#pragma once
#include "fx/FxString.h"

// The open routine the command hands a supported address to (the application's
// OpenDocumentFile).
typedef void (*OpenAddressFunction)(const CString& address);
void RunDownloadCommand(OpenAddressFunction open);
