// Identifiers of the message boxes, the load-error dialog and the compile-message dialog.
#pragma once

#define IDD_MESSAGE_LOAD_ERROR 1296   // "Load Error": a new place for a file that failed to load
#define IDD_MESSAGE_OK 1300           // one-button box: error, information or warning
#define IDD_MESSAGE_YESNO 1301        // two-button question box
#define IDD_VIEW_MESSAGES 1383        // the compile message log

#define IDC_LOADERROR_BROWSE 5044
#define IDC_VIEWMESSAGES_TEXT 5304
#define IDC_LOADERROR_PATH 5513

#define IDS_SEE_COMPILE_MESSAGES 55785   // "Do you want to see the messages?"
