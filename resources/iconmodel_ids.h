// String identifiers of the icon model.
#pragma once

#define IDS_ICON_NUMBER_FORMATS 55145     // "(#%d, %d formats)"
#define IDS_ICON_NUMBER_ONE_FORMAT 55146  // "(#%d, 1 format)"
#define IDS_ICON_FORMATS 55551            // "(%d formats)"
#define IDS_ICON_ONE_FORMAT 55631         // "(1 format)"
#define IDS_ICON_UNTITLED 55916           // "Untitled"
