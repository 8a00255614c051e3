// String and resource identifiers of the document frames, the file dialogs, the new-document
// commands and the open routine.
#pragma once

#define IDS_PROJECT_NAME_FORMAT 55601     // "Project%d"
#define IDS_OPEN_FILES_TITLE 55633        // "Open Files..."
// Filter texts: pairs of a description and a pattern list, each followed by "|".
#define IDS_FILTER_ALL_FILES 55298        // "All Files (*.*)|*.*|"
#define IDS_FILTER_ALL_FILES_END 55027    // "All Files (*.*)|*.*||"
#define IDS_FILTER_WINDOWS_ICONS 55367    // "Windows Icon Files (*.ico)|*.ico|"
// 59700 .. 59704 every supported file, 59710 .. 59713 every image file, 59720 .. 59726 the
// raster formats read, 59727 .. 59729 the raster formats written, 59730 .. 59734 and 59756 the
// other groups of kinds.
#define IDS_FILTER_FIRST 59700
#define IDS_FILTER_LAST 59756

// New documents and the File commands.
#define IDS_IMAGE_LOAD_FAILED 55995           // "Unable to load the image file. ..."
#define IDS_TEMPLATE_WITHOUT_FORMAT 55985     // "Unable to create new icon from exported template. ..."
#define IDS_PHOTOSHOP_NOT_FOUND 55986         // "Unable to locate Adobe Photoshop program file. ..."
#define IDS_TEMPLATE_IMAGE_MISSING 55992      // "Unable to locate the template image ... "%s" ..."
#define IDS_NEW_ICON_FROM_IMAGE_TITLE 56174   // "New Icon From Image - Select the source image file"
#define IDS_NEW_ICON_FROM_SEVERAL_TITLE 56175 // "New Icon From Several Images - Select the source image files" (the welcome window's resources hold it)
#define IDS_NEW_STRIP_FROM_SEVERAL_TITLE 56176 // "New Image Strip From Several Files - Select the source image files"
#define IDS_MAC_128_NEEDS_RGBA 55316
#define IDS_MAC_MINI_NO_RGBA 55318
#define IDS_MAC_256_NEEDS_RGBA 55320
#define IDS_MAC_512_NEEDS_RGBA 55322

// The new-project question and the default kind.
#define IDD_NEW_PROJECT 1503
#define IDD_NEW_PROJECT_DEFAULT 1505
#define IDC_NEWPROJECT_WINDOWS 5925
#define IDC_NEWPROJECT_MAC 5926
#define IDC_NEWPROJECT_SETDEFAULT 5927
#define IDC_NEWPROJECT_STRIP 5928
#define IDC_NEWPROJECT_IMAGE 5929
#define IDC_NEWPROJECTDEF_WINDOWS 5936
#define IDC_NEWPROJECTDEF_MAC 5937
#define IDC_NEWPROJECT_NOPROMPT 33028
#define IDS_NEWPROJECT_NOTE_WINDOWS 55981
#define IDS_NEWPROJECT_NOTE_MAC 55982
#define IDS_NEWPROJECT_NOTE_IMAGE 56102
#define IDS_NEWPROJECT_NOTE_STRIP 56103

// The open routine.
#define IDS_FILE_NOT_SUPPORTED 55296          // "File "%s" cannot be opened.\n..."
#define IDS_REMOVE_MISSING_FROM_RECENT 55068  // "Unable to find or access the file "%s". ..."
#define IDS_LARGE_IMAGE_USE_VIEWER 56181
#define IDS_TEMPLATE_FILE_MISSING 55979
#define IDS_TEMPLATE_FILE_INVALID 55980
#define IDS_CURSOR_EDITOR_MISSING_OPEN_IMAGE 56025
#define IDS_CURSOR_EDITOR_MISSING 56026
#define IDS_DOCUMENT_OPEN_ERROR 55225         // "Error while opening the document."
#define IDD_ASK_TRANSFER_OPTIONS 1421
#define IDC_TRANSFER_NEW_ICON 5502
#define IDC_TRANSFER_NEW_IMAGE 5503
#define IDC_TRANSFER_PASTE 5504
#define IDD_ASK_TRANSFER_ICON_TYPE 1492
#define IDC_TRANSFER_TYPE_WINDOWS 5867
#define IDC_TRANSFER_TYPE_MAC 5868
#define IDD_ASK_OPEN_STRIP 1546
#define IDC_ASK_PATH 5513
#define IDD_ASK_WINDOW_TYPE 1557
#define IDC_WINDOW_TYPE_EDITOR 6035
#define IDC_WINDOW_TYPE_VIEWER 6036
#define IDD_ASK_CREATE_DOC 1234
#define IDC_ASK_NO 5148
#define IDD_ASK_CUL_EDITION 1515
#define IDC_ASK_NOPROMPT 33028

// Frame titles.
#define IDS_TITLE_BITMAP 55267
#define IDS_TITLE_BITMAP_LIBRARIAN 55268
#define IDS_TITLE_PROGRAM 55269
#define IDS_TITLE_PROGRAM_LIBRARIAN 55270
#define IDS_TITLE_LIBRARY 55273
#define IDS_TITLE_LIBRARY_LIBRARIAN 55274
#define IDS_TITLE_ICON 55275
#define IDS_TITLE_ICON_EMBEDDED 55276
#define IDS_TITLE_ICON_LIBRARIAN 55277
#define IDS_TITLE_ICON_LIBRARIAN_EMBEDDED 55278
#define IDS_TITLE_IMAGE 55282
#define IDS_TITLE_IMAGE_EMBEDDED 55288
#define IDS_TITLE_IMAGE_LIBRARIAN 55290
#define IDS_TITLE_IMAGE_LIBRARIAN_EMBEDDED 55291
#define IDS_TITLE_SEARCH_COMPUTER 55325
#define IDS_TITLE_SEARCH_LIBRARIAN 55326
#define IDS_TITLE_IMAGE_SIZE 55683
#define IDS_TITLE_RESTRICTED_MODE 55993
#define IDS_TITLE_STRIP 56100
#define IDS_TITLE_STRIP_LIBRARIAN 56101
