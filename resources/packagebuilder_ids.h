// Resource identifiers of the package builder: the five wizard pages, the build progress dialog,
// the copyright note and their strings.
#pragma once

#define IDD_WIZ_INSTALL_LOCATION 1254
#define IDD_WIZ_INSTALL_INFO 1255
#define IDD_WIZ_INSTALL_README 1256
#define IDD_WIZ_INSTALL_EULA 1257
#define IDD_WIZ_INSTALL_READY 1259
#define IDD_COMPILE_INSTALL_PROGRESS 1260
#define IDD_COPYRIGHT_INFO 1266

// Controls of the wizard pages.
#define IDC_WIZ_BROWSE 5044
#define IDC_WIZ_LOCATION 5447
#define IDC_WIZ_FILENAME 5328
#define IDC_WIZ_TITLE 5757
#define IDC_WIZ_COPYRIGHT 5177
#define IDC_WIZ_AUTHOR 5029
#define IDC_WIZ_WEB 5804
#define IDC_WIZ_COMMENT 5166
#define IDC_WIZ_README_FLAG 5111
#define IDC_WIZ_EULA_FLAG 5107
#define IDC_WIZ_TEXT 5747
#define IDC_WIZ_LOAD_TEXT 5446
#define IDC_WIZ_SAVE_TEXT 5621
#define IDC_WIZ_LOAD_DEFAULT 5240
#define IDC_WIZ_SUMMARY 5288
#define IDC_WIZ_COPYRIGHT_INFO 32977
#define IDC_WIZ_PREVIOUS 5540
#define IDC_WIZ_NEXT 5494
#define IDC_COPYRIGHT_PICTURE 5290

// Controls of the build progress dialog.
#define IDC_COMPILE_MARK1 5053
#define IDC_COMPILE_MARK2 5056
#define IDC_COMPILE_MARK3 5057
#define IDC_COMPILE_MARK4 5058
#define IDC_COMPILE_STAGE1 5425
#define IDC_COMPILE_STAGE2 5426
#define IDC_COMPILE_STAGE3 5427
#define IDC_COMPILE_STAGE4 5428
#define IDC_COMPILE_STATUS 5429
#define IDC_COMPILE_PROGRESS 5036
#define IDC_COMPILE_TEST 5746

// Strings.
#define IDS_CLOSE_BUTTON 55075              // "Close"
#define IDS_NEED_INSTALL_FILENAME 55095     // "You must specify an Install Filename ..."
#define IDS_CANT_CREATE_FOLDER 55096        // "Unable to create the folder "%s". ..."
#define IDS_CANT_CREATE_OUTPUT 55097        // "Unable to create the output file "%s". ..."
#define IDS_NEED_INSTALL_LOCATION 55100     // "You must specify a Location ..."
#define IDS_ASK_CREATE_FOLDER 55101         // "The folder "%s" does not exists. ..."
#define IDS_NEED_TITLE 55103                // "You must specify a Title."
#define IDS_EMPTY_INFO_TEXT 55107           // "The information text you specified is empty. ..."
#define IDS_COMPILE_SUCCESS 55109           // "Compilation Successfully Completed."
#define IDS_COMPILE_ERRORS 55110            // "One or more Errors occur while Compiling."
#define IDS_SUMMARY_FILE 55111
#define IDS_SUMMARY_COMMENT 55112
#define IDS_SUMMARY_INFO 55113
#define IDS_SUMMARY_INFO_YES 55114
#define IDS_SUMMARY_INFO_NO 55115
#define IDS_SUMMARY_EULA 55116
#define IDS_SUMMARY_EULA_YES 55117
#define IDS_SUMMARY_EULA_NO 55118
#define IDS_SUMMARY_FILENAME 55122
#define IDS_SUMMARY_LOCATION 55127
#define IDS_SUMMARY_LIBRARY 55128
#define IDS_SUMMARY_TITLE 55130
#define IDS_SUMMARY_COPYRIGHT 55131
#define IDS_SUMMARY_AUTHOR 55132
#define IDS_SUMMARY_WEB 55133
#define IDS_DEFAULT_COPYRIGHT 55142         // "Copyright ©2024 %s - All Rights Reserved"
#define IDS_LIBRARY_TITLE 55466             // "%s Icon Library"
#define IDS_MY_ICON_LIBRARY 55582           // "My Icon Library"
#define IDS_OPEN_EULA_TEXT 55632            // "Open a User License Agreement Text"
#define IDS_OPEN_INFO_TEXT 55634            // "Open an Icon Library Information Text"
#define IDS_REPLACE_EULA 55756              // "Replace current Licence Agreement text?"
#define IDS_SAVE_EULA_TEXT 55767            // "Save a User License Agreement Text"
#define IDS_SAVE_INFO_TEXT 55768            // "Save an Icon Library Information Text"
#define IDS_OFFER_COMPILE_MESSAGES 55783    // "There was warnings/errors while compiling library. ..."
#define IDS_ASK_STOP_COMPILE 55827          // "Do you really want to stop the compilation process?"
#define IDS_TEXT_FILE_FILTER 55910          // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"
