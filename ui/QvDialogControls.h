// The dialog's factory of skinned controls, one function per need: making the object of a kind
// and the few settings the dialog makes on it (band flag, path ellipsis, the progress bar, the
// picture, the enabled state). The dialog works through these alone, so it does not depend on
// the members of each control class.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CWnd;

// What the template text gave for a link or a picture.
struct QvSkinArgs {
    CString address;      // link: the address ("@" a command link)
    CString linkKind;     // link: "URL" or "HELP"
    CString pictureName;  // picture: the resource name
    int fit = 0, frames = 0, interval = 0;
};

// A new object of the kind's class (not yet attached to a window), or null for an unknown kind.
CWnd* NewQvSkinnedObject(int kind, const QvSkinArgs& args);
// Statics and links below the band line paint on the footer colour.
void SetQvSkinnedBelowBand(CWnd* control, int kind);
// A static whose text holds "<pathname>" shortens a long path in its middle.
void SetQvSkinnedPathEllipsis(CWnd* control);
// The inner progress bar of a progress static, made once the static has its size.
void CreateQvSkinnedProgressBar(CWnd* control);
// Loads the picture of a picture control and shows the frame start.
void LoadQvSkinnedPicture(CWnd* control, int startFrame);
// A skinned edit keeps its own copy of its enabled state.
void SetQvSkinnedEditEnabled(CWnd* control, BOOL enabled);
// A progress static enables or disables itself and its inner bar.
void EnableQvSkinnedProgress(CWnd* control, BOOL enable);
