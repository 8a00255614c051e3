// Resource ids of the skinned dialog controls.
#pragma once

// The hand cursor over links, flyover buttons and clickable picture regions.
#define IDC_QV_HAND 5199
// The text of a flyover button's badge.
#define IDS_QV_NEW_BADGE 56195
