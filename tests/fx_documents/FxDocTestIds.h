// Resource ids of the document-framework tests (a block of their own).
#pragma once

#define IDR_FXDOC_MAIN 28600        // main frame: title, menu
#define IDR_FXDOC_ICONS 28601       // first template: document string, menu
#define IDR_FXDOC_STRIPS 28602      // second template over the same document class
#define IDR_FXDOC_TOOLBAR 28610     // toolbar resource and its bitmap
#define IDD_FXDOC_BAR 28620         // dialog bar template
#define IDC_FXDOC_BAR_BUTTON 28621

#define ID_FXDOC_RED 28630          // toolbar commands
#define ID_FXDOC_GREEN 28631
#define ID_FXDOC_BLUE 28632
#define ID_FXDOC_ONLY_ICONS 28633   // a command of the first template's menu
#define ID_FXDOC_ONLY_STRIPS 28634  // a command of the second template's menu

#define ID_FXDOC_PANE_DRAWN 28640   // status-bar indicators
#define ID_FXDOC_PANE_TEXT 28641
