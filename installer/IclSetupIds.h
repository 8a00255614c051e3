// Resource and control ids of the installer program.
#pragma once

// strings; the other languages add GetLanguageStringOffset() to these ids
#define IDS_INSTALL_TITLE 501        // "Icon Library Installation"
#define IDS_UNTITLED_ITEM 504        // "(untitled)"
#define IDS_ITEM_FORMATS 505         // "(%d formats)"
#define IDS_TOTAL_SIZE 506           // "%d Kb"
#define IDS_MY_ICONS 507             // "My Icons"
#define IDS_BROWSE_TITLE 508         // title of the folder browser
#define IDS_INSTALL_READ_ERROR 513   // payload could not be read

#define IDB_HEADER_PICTURE 102       // 48 x 48 picture at the top right of every page

// page commands of the main window
#define IDM_PAGE_WELCOME 40001
#define IDM_PAGE_README 40002
#define IDM_PAGE_AGREEMENT 40003
#define IDM_PAGE_FOLDER 40004
#define IDM_PAGE_COPY 40006
#define IDM_PAGE_DONE 40007
#define IDM_PAGE_ERROR 40008
#define IDM_EXIT 106
#define IDM_ABOUT 303

// page results
#define PAGE_CANCEL 0
#define PAGE_NEXT 1
#define PAGE_BACK 3

// controls
#define IDC_ICON_LIST 10002
#define IDC_ICON_COUNT 10004
#define IDC_TOTAL_SIZE 10005
#define IDC_ABOUT_TITLE 10006
#define IDC_FOOTER 10007
#define IDC_HEADER_LINE 10008
#define IDC_BUTTON_LINE 10009
#define IDC_PAGE_TEXT 10010
#define IDC_AGREE 10012
#define IDC_HEADING 10013
#define IDC_TARGET 10014
#define IDC_BROWSE 10015
#define IDC_PROGRESS 10016
#define IDC_COPY_FILE 10017
#define IDC_COPY_TARGET 10018
#define IDC_VISIT_WEBSITE 10020
#define IDC_DONE_TEXT 10024
#define IDC_WEBSITE_GROUP 10026
#define IDC_WEBSITE_TEXT 10027
#define IDC_START_COPY 10028
#define IDC_ABOUT 10029
#define IDC_ABOUT_WEB 10030
#define IDC_ABOUT_AUTHOR 10031
#define IDC_ABOUT_COMMENT 10032
#define IDC_HEADER_PICTURE 10033
