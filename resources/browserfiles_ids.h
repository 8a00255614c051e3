// Identifiers of the file browser view's file commands, label edits and drops.
#pragma once
#include "commands_ids.h"

// commands
#define ID_EXPLORER_SELECTION_MENU 33157
#define ID_EXPLORER_SHELL_OPEN 33161
#define ID_EXPLORER_SHELL_EXPLORE 33160
#define ID_EXPLORER_COPY_PATHNAME 33377
#define ID_EXPLORER_NEW_LIBRARY 33308
#define ID_EXPLORER_NEW_WINDOWS_ICON 33337
#define ID_EXPLORER_NEW_MAC_ICON 33342

// strings
#define IDS_RENAME_NAME_EXISTS 55065   // "A file or folder already exists with this name. ..." (text in libview.rci)
