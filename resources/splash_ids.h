// Identifiers of the splash window, the welcome window, the what's-new page, the about box, the
// revert question and the paste options.
#pragma once
#include "mainwin_ids.h"

// Pictures ("SVG" and "PNG" resources, by name).
#define IDR_SPLASH_NAME "SPLASH"
#define IDR_WELCOME_LOGO_NAME "SLOGO"
#define IDR_WELCOME_LOGO_DARK_NAME "SLOGO_DARK"
#define IDR_STARTUP_ICONS_NAME "STARTUPWINDOWICONS"

// The welcome window (a modeless child dialog of the MDI client area).
#define IDD_WELCOME 1459
#define IDC_WELCOME_HIDE 6185              // "Do not display this window"
#define IDC_WELCOME_TIP 6186               // owner-drawn tip area
#define IDC_WELCOME_CREATE_ANCHOR 6187     // hidden anchors of the four columns
#define IDC_WELCOME_ASSIST_ANCHOR 6188
#define IDC_WELCOME_RECENT_ANCHOR 6189
#define IDC_WELCOME_PACKS_ANCHOR 6190
#define IDC_WELCOME_NEXT_TIP 5731
#define IDC_WELCOME_CLEAR_LIST 5698
#define IDC_WELCOME_LINK_COMPANION 6157    // links to the maker's pages (addresses are settings)
#define IDC_WELCOME_LINK_TUTORIALS 6155
#define IDC_WELCOME_LINK_FAQ 6156
// Flyover buttons the window creates.
#define IDC_WELCOME_NEW_FIRST 1000         // 1000..1005 create column
#define IDC_WELCOME_NEW_TEMPLATE 1005
#define IDC_WELCOME_ASSIST_FIRST 1010      // 1010..1014 assistants column
#define IDC_WELCOME_RECENT_FIRST 1020      // 1020..1033 recent files
#define IDC_WELCOME_OPEN_FILES 1039
#define IDC_WELCOME_PACK_FIRST 1050        // 1050..1057 icon packs
#define IDC_WELCOME_MORE_PACKS 1060

#define IDS_WELCOME_NEW_FIRST 56143        // 56143..56148 create column texts ("label|tooltip")
#define IDS_WELCOME_ASSIST_WINDOWS 56149
#define IDS_WELCOME_OPEN_FILES 56150
#define IDS_WELCOME_ASSIST_MAC 56170
#define IDS_WELCOME_ASSIST_MAC_SEVERAL 56171
#define IDS_WELCOME_ASSIST_WINDOWS_SEVERAL 56172
#define IDS_WELCOME_ASSIST_STRIP 56173
#define IDS_SEVERAL_IMAGES_TITLE 56175     // title of the open dialog of the several-images assistants
#define IDS_CLEAR_RECENT_QUESTION 55879
#define IDS_ICON_PACK_FIRST 59100          // 59100..59107 default icon-pack entries
#define IDS_MORE_ICON_PACKS 59110
#define IDS_TIP_FIRST 59201                // 59201..59263 tips of the day

// The what's-new page.
#define IDD_WHATS_NEW 1393
#define IDC_WHATSNEW_PRINT 55467
#define IDC_WHATSNEW_BROWSER 101

// The about box.
#define IDD_ABOUT 1200
#define IDC_ABOUT_VERSION 6224
#define IDC_ABOUT_CHECK_UPDATE 5605
#define IDC_ABOUT_LINK_SITE 5809
#define IDC_ABOUT_LINK_TWITTER 5807
#define IDC_ABOUT_LINK_FACEBOOK 5808
#define IDC_ABOUT_LINK_INSTAGRAM 5810
#define IDC_ABOUT_LINK_64BIT 5805
#define IDC_ABOUT_LINK_LICENSE 5813
#define IDC_ABOUT_MARKER_64BIT 5060

// The revert question.
#define IDD_ASK_REVERT 1528
#define IDC_REVERT_PATH 5513
#define IDC_REVERT_SIZE 5329
#define IDC_REVERT_DATE 5331

// The paste options.
#define IDD_PASTE_OPTIONS 1323
#define IDC_PASTE_MODE_EDITOR 5591         // first of the radio group: modes 0..3
#define IDC_PASTE_MODE_FIT_EDITOR 5594
#define IDC_PASTE_MODE_SELECTION 5595
#define IDC_PASTE_MODE_FIT_SELECTION 5596
#define IDC_PASTE_DITHER 33029
#define IDC_PASTE_NO_PROMPT 33028

// Commands.
