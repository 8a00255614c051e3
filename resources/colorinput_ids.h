// Resource ids of the colour bar's input: the labels of the slider-value question.
#pragma once

#define IDS_SLIDER_BLUE 55196
#define IDS_SLIDER_BRIGHTNESS 55197
#define IDS_SLIDER_GREEN 55198
#define IDS_SLIDER_HUE 55199
#define IDS_SLIDER_OPACITY 55200
#define IDS_SLIDER_RED 55201
#define IDS_SLIDER_SATURATION 55202

// Questions and messages of the swatch and palette commands.
#define IDS_SWATCH_DELETE_QUESTION 55134   // "Remove color swatch #%d: "%s""
#define IDS_PALETTE_GRADIENT_INDEX 55078   // "(Index #%d)"
