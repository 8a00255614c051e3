// Identifiers of the browser's file commands, the file-list clipboard, new projects from
// selected files and the item-information sheet.
#pragma once

// strings
#define IDS_NO_PROGRAM_FILES_ADDED 55019     // "You cannot add Program Files ... No file added."
#define IDS_PROGRAM_FILES_REJECTED 55020     // "... One or more program files have been rejected ..."
#define IDS_RENAME_FILES_AND_FOLDERS 55069   // "Unable to rename files and folders during the same operation."
#define IDS_COPYING_FILES 55141              // "Copying..."
#define IDS_ITEM_PROPERTIES 55499            // "Item Properties"
#define IDS_MOVING_FILES 55555               // "Moving..."
#define IDS_NEW_FOLDER_NAME 55590            // "New folder"
#define IDS_SELECTION_PROPERTIES 55792       // "Selection Properties"
#define IDS_RENAME_FAILED_ABORTING 55915     // "Unknown error while renaming to '%s'. Aborting."
#define IDS_NO_ICON_IN_SELECTION 55942       // "No Macintosh or Windows Icon found in selection."
#define IDS_NOT_AN_IMAGE_FOR_EDITOR 55991    // "The selected item is not as image. ..."

// the item-information sheet's pages
#define IDD_ITEMPROP_IMAGE 1291
#define IDD_ITEMPROP_SELECTION 1292
#define IDD_ITEMPROP_IDENTITY 1293
#define IDD_ITEMPROP_DESCRIPTION 1294

#define IDC_ITEMPROP_PICTURE 5722
#define IDC_ITEMPROP_DESCRIPTION 5167
#define IDC_ITEMPROP_AUTHOR 5385
#define IDC_ITEMPROP_KEYWORDS 5386
#define IDC_ITEMPROP_COLORINFO 5389
#define IDC_ITEMPROP_MODIFIED 5390
#define IDC_ITEMPROP_DIMENSIONS 5391
#define IDC_ITEMPROP_LOCATION 5393
#define IDC_ITEMPROP_FORMAT 5395
#define IDC_ITEMPROP_MEMORY 5397
#define IDC_ITEMPROP_FILENAME 5398
#define IDC_ITEMPROP_FILESIZE 5400
#define IDC_ITEMPROP_ITEMCOUNT 5628
#define IDC_ITEMPROP_TOTALSIZE 5629
