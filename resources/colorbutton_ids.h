// Resource ids of the colour button and its palette pop-up.
#pragma once

// The label of the pop-up's button that opens the full colour picker.
#define IDS_QV_MORE_COLORS 55149
