// Commands that several windows carry, each under one name: the active view's commands that the
// main window's keys, menus and toolbar reach, and the image, edit and bar commands that the
// icon editor, the bitmap editor and the lists share. The ids headers of those parts include it.
#pragma once

// the active view's commands (the main window sends them by the keyboard focus)
#define ID_VIEW_BACK 32811
#define ID_VIEW_FORWARD 32925
#define ID_VIEW_COPY 32833
#define ID_VIEW_CUT 32836
#define ID_VIEW_PASTE 33065
#define ID_VIEW_DELETE 32841
#define ID_VIEW_PRINT 32900
#define ID_VIEW_PROPERTIES 33112
#define ID_VIEW_SELECT_ALL 33149
#define ID_VIEW_OPEN_FULL_SCREEN 33036
#define ID_VIEW_RENAME 33124
#define ID_VIEW_SAVE 32901
#define ID_FILE_REVERT 33394
#define ID_CREATE_SNAPSHOT 33303
#define ID_EDIT_UNDO 57643
#define ID_EDIT_REDO 57644

// the Librarian: show it, add the document or the selected files to it
#define ID_VIEW_LIBRARIAN 33254
#define ID_ADD_TO_LIBRARIAN 32770

// the document windows' local toolbars and docked bars
#define ID_LOCAL_TOOLBAR 33259
#define ID_LOCAL_TOOLBAR_HIDE 33008
#define ID_DOCKED_BAR_HIDE 33009

// the image commands of the icon editor and the bitmap editor
#define ID_COLORS_MENU 32823
#define ID_FILTERS_MENU 33314
#define ID_INVERT_COLORS 32849
#define ID_IMAGE_TO_32_BITS 32860
#define ID_IMAGE_TO_24_BITS 32859
#define ID_IMAGE_TO_8_BITS 32861
#define ID_IMAGE_CROP 32863
#define ID_IMAGE_SIZE 32864
#define ID_BRIGHTNESS_CONTRAST 32952
#define ID_HUE_SATURATION 32966
#define ID_OPACITY 32968
#define ID_LAST_FILTER 32967
// the twelve filters, from ID_FILTER_ENHANCE_EDGES to ID_FILTER_SMOOTH
#define ID_FILTER_ENHANCE_EDGES 32954
#define ID_FILTER_ENHANCE_EDGES_MORE 32955
#define ID_FILTER_BLUR_MORE 32956
#define ID_FILTER_BLUR 32957
#define ID_FILTER_CONTOUR 32958
#define ID_FILTER_DETAILS 32959
#define ID_FILTER_EMBOSS 32960
#define ID_FILTER_FIND_EDGES 32961
#define ID_FILTER_SHARPEN 32962
#define ID_FILTER_SHARPEN_MORE 32963
#define ID_FILTER_SMOOTH_MORE 32964
#define ID_FILTER_SMOOTH 32965
#define ID_GAUSSIAN_BLUR 33407
#define ID_COPY_ALPHA_AS_MASK 33364
// reloads between the editors: as an image strip, in the bitmap editor
#define ID_RELOAD_AS_STRIP 33399
#define ID_FILE_RELOAD_IN_IMAGE_EDITOR 33420
