// Identifiers of the application shell's settings, language and file-association resources.
#pragma once

#define IDS_PROGRAM_VERSION 991          // "06.95": compared with a language module's version
#define IDS_PROGRAM_VERSION_SHOWN 992    // "6.95": the version shown to the user
#define IDS_REGISTERED_APP_NAME 1003     // "Quelvar Orvanta": the name the program is registered under
#define IDS_DEFAULT_FOOTER 55657         // the print footer a stored "@" stands for
#define IDS_DEFAULT_HEADER 55658         // the print header a stored "@" stands for
#define IDS_LANGUAGE_NAME_FIRST 59800    // 59800 + language code: the language's display name

#define IDD_WARN_TYPES 1384              // "Warning: File Associations"
#define IDD_LANGUAGE_DLL_ERROR 1431      // "Error - Language DLL version"

#define IDC_WARNTYPES_ICO 5781
#define IDC_WARNTYPES_ICN 5780
#define IDC_WARNTYPES_ICL 5779
#define IDC_WARNTYPES_NOPROMPT 33028
#define IDC_WARNTYPES_AUTOCORRECT 5178
#define IDC_WARNTYPES_CLOSE 5148
#define IDC_LANGERROR_NAME 5432
#define IDC_LANGERROR_TEXT 5697
#define IDC_LANGERROR_LINK 5431
