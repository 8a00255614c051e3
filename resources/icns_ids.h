// String identifiers of the Mac icon writers.
#pragma once

#define IDS_MAC_ICON_NO_COMPATIBLE_IMAGES 55226   // "Unable to save as Mac Icon|..."
