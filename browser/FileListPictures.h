// The pictures of the file list: kind icons, thumbnail frames, the badge strip, inlays and marks,
// and the composition of one item's thumbnail or icon into the list's shared image slots.
// Lengths are for 96 DPI and scaled by the display scale when it is above 1.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CImageList;
class CExplorerElement;
class CExplorerSortListCtrl;

// Bits per pixel of the screen, measured once per run.
int FileListScreenDepth();
// A 96-DPI length scaled by the display (only when the scale is above 1).
int FileListScaled(int length);
// The thumbnail frame size: 77 x 88 scaled.
SIZE ThumbnailSize();
// Adds the 22 kind icons at size (16 or 32) in the list's order; a missing icon takes an empty
// place so that the indexes hold.
void AddKindIcons(CImageList& list, int size);
// Adds the seven thumbnail frames (dark variants while dark mode is on).
void AddThumbnailFrames(CImageList& list);
// Loads the badge strip, the plain frame, the inlays and the two marks into the list's bitmaps.
void LoadListBitmaps(CExplorerSortListCtrl& list);
// Gives the list its kind-icon lists, thumbnail frames and bitmaps: copies of one set per look
// (dark or light, display scale, resource module), loaded by the first list that asks.
void LoadListPictureSet(CExplorerSortListCtrl& list);
// Loads that set for the current look without a list, on any thread: start-up has it made on a
// second thread while the windows are built, and the first list to ask waits for it.
void PrepareListPictureSet();
// The kind-icon index of a name (GetFileKindIcon); text receives the kind's display name.
int KindIconOfName(const CString& name, CString* text);
// Draws the element's icon-group image nearest to the mode's size into the icon slot (21) of
// the mode's kind-icon list; FALSE when the group has no image.
BOOL ReplaceIconSlotImage(CExplorerSortListCtrl& list, CExplorerElement* e);
