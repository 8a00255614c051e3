// Identifiers of the shared dialogs of the application shell: the save-changes question, the
// naming, format, replace, rename and selection dialogs, the new-document dialogs, favourites and
// the add-text dialog.
#pragma once

#define IDD_ASK_SAVE_CHANGES 1523        // "Save changes you made to the following document?"

#define IDC_ASKSAVE_NAME 5513            // the document's name, shown with path ellipsis

// file and folder replace confirmations
#define IDD_REPLACE_FILE 1360            // "Confirm File Replace"
#define IDD_REPLACE_FOLDER 1361          // "Confirm Folder Replace"
#define IDI_REPLACE_FILE 423
#define IDI_REPLACE_FOLDER 466
#define IDI_FOLDER 115  // the folder picture of the file-kind icons (the start-up authors it)
#define IDC_REPLACE_QUESTION 5696        // "The folder '%s' already contains a file named '%s'."
#define IDC_REPLACE_EXISTING 5707        // "%s\nmodified on %s" of the existing file
#define IDC_REPLACE_NEW 5715             // the same of the new file
#define IDC_REPLACE_EXISTING_ICON 5077
#define IDC_REPLACE_NEW_ICON 5078
#define IDC_REPLACE_IFNEWER 5814         // "Y&es if newer"
#define IDC_REPLACE_YESTOALL 5815        // "Ye&s to all"
#define IDC_REPLACE_NOTOALL 5499         // "N&o to all"
#define IDC_REPLACEDIR_QUESTION 1080
#define IDC_REPLACEDIR_EXISTING 1123
#define IDC_REPLACEDIR_NEW 1125

// icon dialogs
#define IDD_ADD_ICON_TO_LIB 1206          // "Add an Icon to the Librarian"
#define IDD_ADD_IMAGE_CONVERT_TO_LIB 1207 // "Add a New Image to the Librarian"
#define IDD_ADD_IMAGE_TO_LIB 1208         // "Add Image to the Librarian"
#define IDD_EXTRACT_ICONS 1213            // "Export Icons from a Library"
#define IDD_ASK_CREATE_ICL 1235           // "File not found"
#define IDD_CHANGE_ICON 1246              // "Change Icon..."
#define IDD_CHANGE_TRASH_ICON 1247        // "Change Trash Icons"
#define IDD_DELETE_ICONS 1270             // "Remove Icons..."
#define IDD_ADD_ICON_TO_LIB_MAC 1493      // "Add a Mac Icon to the Librarian"
#define IDD_EXPORT_MAC_FORMAT 1496        // "Save as Mac Icons"
#define IDD_ADD_IMAGE_OBJECT_TO_LIB 1501  // "Add a New Image Object to the Librarian"
#define IDD_BATCH_MERGE_IMAGES 1510       // "Batch Merge Images..."

#define IDC_LIBNAME_NAME 5487
#define IDC_LIBNAME_FORMAT 5332
#define IDC_ADDIMAGE_CONVERT 5176         // "&Convert to..."
#define IDC_EXTRACT_SEPARATE 5591         // "&As separate ICO/ICNS file(s)"
#define IDC_EXTRACT_GROUPED 5592          // "&Grouped in one Icon Library (ICL) file:"
#define IDC_EXTRACT_NAME_LABEL 5696       // "&Filename:"
#define IDC_EXTRACT_ICL_TEXT 5707         // ".ICL"
#define IDC_ASKCREATEICL_PATH 5513
#define IDC_ASKCREATEICL_NO 5148          // " No "
#define IDC_TRASH_EMPTY 10                // "Change Empty Trash Icon..."
#define IDC_TRASH_FULL 11                 // "Change Full Trash Icon..."
#define IDC_CHANGEICON_PATH 5267
#define IDC_CHANGEICON_LIST 5382
#define IDC_CHANGEICON_BROWSE 5044
#define IDC_CHANGEICON_RESTORE 33134      // "Restore Default..."

#define IDS_MAC_FILE_FORMATS 56196        // the Mac file formats, ";"-separated
#define IDS_IMAGE_FILE_FORMATS 56213      // the image file formats, two texts
#define IDS_MERGE_OUTPUT_FORMATS 56215    // the merge output formats
#define IDS_ALL_FILES_FILTER 55027        // "All Files (*.*)|*.*||" (the file dialogs author it)
#define IDS_FILES_WITH_ICONS 55293        // "Files Containing Icons"
#define IDS_CHANGE_FOLDER_ICON_TITLE 55341
#define IDS_RESTORE_FOLDER_ICON 55759
#define IDS_CHOOSE_BACKGROUND_IMAGE 55944

// batch merge
#define IDC_MERGE_FIXED_PATH 5932
#define IDC_MERGE_BROWSE 5044
#define IDC_MERGE_BACKGROUND 5931        // "&Background" (first of the position group)
#define IDC_MERGE_FOREGROUND 5930
#define IDC_MERGE_ADDNAME 5933
#define IDC_MERGE_OVERWRITE 5934
#define IDC_MERGE_SUBFOLDER 5935
#define IDC_MERGE_FORMAT 5160
#define IDC_MERGE_PRESERVE 5841
#define IDC_MERGE_REMOVE 5842
#define IDC_MERGE_COLOR 5150
#define IDC_MERGE_COLOR_LABEL 5751
#define IDC_MERGE_KEEPSIZE 5936
#define IDC_MERGE_RESIZE 5937
#define IDC_MERGE_HEIGHT 5920
#define IDC_MERGE_HEIGHT_SPIN 5666
#define IDC_MERGE_WIDTH 5919
#define IDC_MERGE_WIDTH_SPIN 5671
#define IDC_MERGE_SQUARE 5948
#define IDC_MERGE_WIDTH_LABEL 5945
#define IDC_MERGE_HEIGHT_LABEL 5946

// new icon and image-format dialogs
#define IDD_ASK_REMOVE_ICON_FORMAT 1226   // "Permanently Delete this Image Format?"
#define IDD_NEW_ICON_FORMAT 1308          // "Add a New Image Format..." (Windows)
#define IDD_NEW_ICON_MAC 1488             // "Create a New Icon Project for Mac..."
#define IDD_NEW_ICON_WIN 1489             // "Create a New Icon Project for Windows..."
#define IDD_NEW_ICON_FORMAT_MAC 1491      // "Add a New Image Format..." (Mac)
#define IDC_NEWICON_NAME 5291
#define IDC_NEWICON_SQUARE 5122
#define IDC_NEWICON_NOPROMPT 33028
#define IDC_NEWICON_HEIGHT 5367
#define IDC_NEWICON_WIDTH 5433
#define IDC_NEWICON_PNG 5922
#define IDC_NEWICON_WIDTH_SPIN 5668
#define IDC_NEWICON_HEIGHT_SPIN 5665
#define IDC_NEWICON_WIDTH_LABEL 5682
#define IDC_NEWICON_HEIGHT_LABEL 5683
#define IDC_NEWICON_SETDEFAULT 5632
#define IDC_NEWICON_CUSTOM 5571
#define IDC_NEWFORMAT_DITHER 5830
#define IDC_NEWFORMAT_BASEDON 5681
#define IDC_NEWFORMAT_LIST 1414
#define IDC_REMOVEFORMAT_NAME 5334
#define IDS_NEW_DEFAULTS_SAVED 55795      // "New default settings saved."

// new image and image strip
#define IDD_NEW_IMAGE 1500                // "Create a New Bitmap Image, iPhone, Android, Unix Icon"
#define IDD_NEW_FILMSTRIP 1545            // "Create a New Image Strip"
#define IDC_NEWIMAGE_PRESET 5160
#define IDC_NEWIMAGE_DEPTH 5161
#define IDC_NEWIMAGE_WIDTH 5919
#define IDC_NEWIMAGE_HEIGHT 5920
#define IDC_NEWIMAGE_WIDTH_SPIN 5671
#define IDC_NEWIMAGE_HEIGHT_SPIN 5666
#define IDC_NEWIMAGE_COLOR 5916
#define IDC_NEWIMAGE_COLOR_LABEL 5751
#define IDC_NEWIMAGE_COLOR_HEADING 5962
#define IDC_STRIP_16 5940
#define IDC_STRIP_24 5941
#define IDC_STRIP_32 5939
#define IDC_STRIP_48 5959
#define IDC_STRIP_OTHER 5571
#define IDC_STRIP_RGBA 5568
#define IDC_STRIP_RGB 5567
#define IDC_STRIP_256 5566
#define IDC_STRIP_16COLORS 5565
#define IDC_STRIP_SQUARE 5943
#define IDC_STRIP_COUNT 5946
#define IDC_STRIP_COUNT_SPIN 5947
#define IDC_STRIP_COUNT_LABEL 5697
#define IDS_IMAGE_PRESETS 56198           // three texts
#define IDS_IMAGE_DEPTHS 56197
#define IDC_NEWIMAGE_NAME 5291

// print options
#define IDD_PRINT_DIRECTORY 1335
#define IDD_PRINT_ICON 1336
#define IDD_PRINT_ICON_LIBRARY 1337
#define IDD_PRINT_IMAGE 1338
#define IDC_PRINT_ONEPAGE 5570
#define IDC_PRINT_POSTER 5576
#define IDC_PRINT_THUMBNAILS 5561
#define IDC_PRINT_WIDTH 5299
#define IDC_PRINT_HEIGHT 5272
#define IDC_PRINT_WIDTH_LABEL 5707
#define IDC_PRINT_HEIGHT_LABEL 5715
#define IDC_PRINT_INCHES 5716
#define IDC_PRINT_CONSTRAIN 5110
#define IDC_PRINT_HEADERFOOTER 5108
#define IDC_PRINT_HEADER_LABEL 5718
#define IDC_PRINT_HEADER 5271
#define IDC_PRINT_FOOTER_LABEL 5719
#define IDC_PRINT_FOOTER 5269
#define IDC_PRINT_ALL 5577
#define IDC_PRINT_SELECTED 5578
#define IDC_PRINT_VERYSMALL 5582
#define IDC_PRINT_SMALL 5583
#define IDC_PRINT_MEDIUM 5584
#define IDC_PRINT_LARGE 5585
#define IDC_PRINT_SIZE_PICTURE 5519
#define IDS_PRINT_PREVIEW_CAPTION 55661   // "Print Options (Print Preview)"

// rename, selection and cursor question
#define IDD_ASK_CURSOR_EDITION 1215       // "Support for Cursor Files"
#define IDD_RENAME_ICON 1353              // "Rename an icon"
#define IDD_RENAME_ICONS 1354             // "Rename Icons"
#define IDD_RENAME_ITEMS 1356             // "Rename Several Files"
#define IDD_SELECT 1368                   // "Expand Selection..."
#define IDD_UNSELECT 1382                 // "Shrink Selection..."
#define IDC_RENAME_NAME 5304
#define IDC_RENAME_ZEROS 5116
#define IDC_SELECT_PATTERN 5154
#define IDC_SELECT_REPLACE 5607
#define IDC_CURSOR_EXTERNAL 5591
#define IDC_CURSOR_IMAGE 5594
#define IDC_CURSOR_NOPROMPT 33028

// favourites and information notes
#define IDD_INFO_DELETED_ITEMS 1284       // "Deleted items"
#define IDD_MODIFY_FAVORITES 1303         // "Modify Favorites"
#define IDD_RENAME_FAVORITE 1351          // "Rename Favorite"
#define IDD_INFO_CAPTURE_ICON 1371
#define IDD_INFO_IMPORT_IMAGE 1372
#define IDD_INFO_NEW_FROM_IMAGE 1373
#define IDC_FAVORITES_LIST 5443
#define IDC_FAVORITES_RENAME 5608
#define IDC_FAVORITES_DELETE 5732
#define IDC_RENAMEFAV_NAME 5497
#define IDC_RENAMEFAV_TEXT 5696
#define IDC_INFO_NOPROMPT 33028
#define IDS_FAVORITE_NAME_TAKEN 55263
#define IDS_DELETE_FAVORITE 55152

// add text
#define IDD_INSERT_TEXT 1286              // "Add text"
#define IDC_ADDTEXT_TEXT 6022
#define IDC_ADDTEXT_FONT 5532
#define IDC_ADDTEXT_SIZE 5734
#define IDC_ADDTEXT_SIZE_SPIN 5679
#define IDC_ADDTEXT_BOLD 5351
#define IDC_ADDTEXT_ITALIC 5417
#define IDC_ADDTEXT_PREVIEW 5022

// new icon from image
#define IDD_NEW_ICON_FROM_IMAGE 1309      // "New Windows Icon from Image..."
#define IDD_BATCH_ICONS_FROM_IMAGES 1419  // "Batch Create Windows Icons From Selection..."
#define IDD_BATCH_IMAGES_FROM_ICONS 1420  // "Batch Create Images from Selected Icons..."
#define IDD_NEW_ICON_FROM_IMAGE_MAC 1490  // "New Mac Icon from Image..."
#define IDD_BATCH_ICONS_FROM_IMAGES_MAC 1498
#define IDC_FROMIMAGE_FILTER 5828
#define IDC_FROMIMAGE_STRENGTH 5829
#define IDC_FROMIMAGE_SMOOTH 5696
#define IDC_FROMIMAGE_NONE 5721
#define IDC_FROMIMAGE_SHARP 5703
#define IDC_FROMIMAGE_DITHER 5830
#define IDC_FROMIMAGE_PNG 5922
#define IDC_FROMIMAGE_NAME 5291
#define IDC_FROMIMAGE_NAME_LABEL 5697
#define IDC_FROMIMAGE_OTHER 3            // "Other Image &Format..."
#define IDC_FROMIMAGE_TRANSPARENT 5869
#define IDC_FROMIMAGE_COLOR 5150
#define IDC_FROMIMAGE_MACFORMAT 5332
#define IDC_TOIMAGES_FORMAT 5160
#define IDC_TOIMAGES_PRESERVE 5841
#define IDC_TOIMAGES_REMOVE 5842
#define IDC_TOIMAGES_COLOR_LABEL 5751
#define IDC_TOIMAGES_ALLFORMATS 5933
#define IDS_CREATING_IMAGES 55147         // "Creating Images..."
#define IDS_ADD_SEVERAL_FORMATS 55040     // "Add Several Image Formats"
