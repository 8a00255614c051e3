// Ids of the batch commands' dialogs and texts.
#pragma once

#define IDD_BATCH_MAC_TO_WIN 1494       // "Convert Mac icons to Windows"
#define IDD_BATCH_WIN_TO_MAC 1497       // "Convert Windows icons to Mac"
#define IDD_BATCH_NORMALIZE 1499        // "Batch Normalize Image Formats in Icons"
#define IDD_BATCH_HOT_DISABLED 1583     // "Batch Make Hot/Disabled Images..."

// Controls of the three dialogs.
#define IDC_BATCHCONV_ALL 6520          // radio: every (compatible) image
#define IDC_BATCHCONV_ONLY 6521         // radio: only the checked rows
#define IDC_BATCHCONV_PNG 6522          // 1494: PNG compression of 256x256
#define IDC_BATCHCONV_FORMAT 6523       // 1497: the Mac file format combo
#define IDC_BATCHCONV_FORMAT_LABEL 6524
#define IDC_BATCHCONV_ROW1 6530         // 6530 .. 6546: the 17 row check boxes
#define IDC_BATCHNORM_OVERWRITE 6550    // radios of the write option 0, 1, 2
#define IDC_BATCHNORM_NEWNAME 6551
#define IDC_BATCHNORM_NEWFOLDER 6552
#define IDC_BATCHNORM_CREATE 6553       // create the checked formats an icon lacks
#define IDC_BATCHNORM_PNG 6554
#define IDC_BATCHNORM_WINGROUP 6555
#define IDC_BATCHNORM_MACGROUP 6556
#define IDC_BATCHNORM_ROW1 6560         // 6560 .. 6607: the 48 row check boxes

#define IDC_HOTDIS_SAMEFOLDER 5933      // versions beside the source, "_hot"/"_disabled" added
#define IDC_HOTDIS_SUBFOLDERS 5934      // versions in the sub-folders Hot and Disabled

// Texts.
#define IDS_BATCH_UPDATING_ICONS 55181      // progress of the in-place rewrite
#define IDS_BATCH_SELECT_ONE_FORMAT 55624   // conversion dialogs without a chosen row
#define IDS_BATCH_SELECT_WINDOWS_ROW 55627
#define IDS_BATCH_SELECT_MAC_ROW 55628
#define IDS_BATCH_NORMALIZING 55637
#define IDS_BATCH_NO_MAC_ICON 55947
#define IDS_BATCH_CONVERTING 55948
#define IDS_BATCH_NO_ICON_SOURCE 55949
#define IDS_BATCH_CREATING_ICONS 55950
#define IDS_BATCH_NO_WINDOWS_ICON 55961
#define IDS_BATCH_CREATING_IMAGES 55147     // the same text as the editor's (one string)
#define IDS_BATCH_NO_ICON 55942
#define IDS_BATCH_IMAGE_LOAD_FAILED 55995   // the shared "Unable to load the image file..." text
#define IDS_BATCH_LOG_SKIPPED 59660         // compile-log lines of a batch
#define IDS_BATCH_LOG_WRITE_FAILED 59661
#define IDS_BATCH_LOG_NO_FREE_NAME 59662

// The batch commands of the file browser (on its selected files).
#define ID_BATCH_CREATE_WINDOWS_ICONS 33310
#define ID_BATCH_CREATE_MAC_ICONS 33335
#define ID_BATCH_CREATE_ICONS_QUICK 33426
#define ID_BATCH_MAC_TO_WINDOWS 33311
#define ID_BATCH_WINDOWS_TO_MAC 33331
#define ID_BATCH_NORMALIZE_ICONS 33336
#define ID_BATCH_REWRITE_ICONS_IN_ORDER 33330
#define ID_BATCH_IMAGES_FROM_ICONS 33312
#define ID_BATCH_HOT_DISABLED 33425
#define ID_BATCH_SIZE_FOLDER_BITMAPS 33427
#define ID_BATCH_MERGE_IMAGES 33383
