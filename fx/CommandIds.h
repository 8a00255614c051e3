// The framework's standard command ids (File, Window and View commands the framework handles
// itself) and the child-window ids of the bars and windows a frame makes. Menus of the program
// use these numbers so that the framework's handlers find them.
#pragma once

// File commands.
#define ID_FILE_NEW 0xE100            // 57600
#define ID_FILE_OPEN 0xE101           // 57601
#define ID_FILE_CLOSE 0xE102          // 57602
#define ID_FILE_SAVE 0xE103           // 57603
#define ID_FILE_SAVE_AS 0xE104        // 57604
#define ID_FILE_PAGE_SETUP 0xE105     // 57605
#define ID_FILE_PRINT_SETUP 0xE106    // 57606
#define ID_FILE_PRINT 0xE107          // 57607
#define ID_FILE_PRINT_DIRECT 0xE108   // 57608
#define ID_FILE_PRINT_PREVIEW 0xE109  // 57609

// The standard recent-file list's entries: 16 consecutive ids.
#define ID_FILE_MRU_FIRST 0xE110      // 57616
#define ID_FILE_MRU_LAST 0xE11F

// Window commands of an MDI frame.
#define ID_WINDOW_NEW 0xE130          // 57648
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134

// Application commands.
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_HELP_INDEX 0xE142
#define ID_HELP 0xE146

// Bar visibility commands (the same numbers as the bars' child ids).
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801

// Commands of the print preview window.
#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304
#define AFX_ID_PREVIEW_ZOOMIN 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306

// The first id the MDI client gives the Window menu's list of child windows.
#define AFX_IDM_FIRST_MDICHILD 0xFF00
