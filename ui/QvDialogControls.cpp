/*
 * Maps a skin kind to a control object and applies the few settings that depend on the object's
 * class, so that callers hold nothing but a CWnd pointer. The object is made first and attached to
 * its window by the caller; the setting functions come after that. They cast the pointer without a
 * check, so each must be given an object made for the matching kind.
 */
#include "ui/QvDialogControls.h"
#include "ui/QvDialog.h"
#include "ui/QvButton.h"
#include "ui/QvEdit.h"
#include "ui/QvPicture.h"
#include "ui/QvStatic.h"

CWnd* NewQvSkinnedObject(int kind, const QvSkinArgs& args)
{
    switch (kind) {
    case kSkinButton:
        return new CQvButton;
    case kSkinRadio:
        return new CQvRadioButton;
    case kSkinCheck:
        return new CQvCheckButton;
    case kSkinGroup:
        return new CQvRectButton;
    case kSkinStatic:
        return new CQvStatic;
    case kSkinProgress:
        return new CQvProgress;
    case kSkinUrl:
        return new CQvUrl(args.address, args.linkKind);
    case kSkinPicture:
        return new CQvPicture(args.pictureName, args.frames, args.interval, args.fit);
    case kSkinEdit:
        return new CQvEdit;
    case kSkinList:
        return new CQvListBox;
    case kSkinCombo:
        return new CQvComboBox;
    case kSkinSlider:
        return new CQvSliderCtrl;
    case kSkinSpin:
        return new CQvSpinCtrl;
    default:
        return nullptr;
    }
}

void SetQvSkinnedBelowBand(CWnd* control, int kind)
{
    // Any other kind passes through untouched, so a caller need not filter; the kind must be the
    // one the object was made with, because it decides the cast.
    if (kind == kSkinStatic) static_cast<CQvStatic*>(control)->m_belowBand = TRUE;
    if (kind == kSkinUrl) static_cast<CQvUrl*>(control)->m_belowBand = TRUE;
}

void SetQvSkinnedPathEllipsis(CWnd* control) { static_cast<CQvStatic*>(control)->m_pathEllipsis = TRUE; }

void CreateQvSkinnedProgressBar(CWnd* control) { static_cast<CQvProgress*>(control)->CreateBar(); }

// The object must already be attached to its window, because LoadPicture returns at once without
// one. The start frame is stored as given, and the picture's timer goes on counting from it.
void LoadQvSkinnedPicture(CWnd* control, int startFrame)
{
    CQvPicture* picture = static_cast<CQvPicture*>(control);
    picture->LoadPicture();
    picture->m_currentFrame = startFrame;
}

void SetQvSkinnedEditEnabled(CWnd* control, BOOL enabled) { static_cast<CQvEdit*>(control)->m_enabled = enabled; }

void EnableQvSkinnedProgress(CWnd* control, BOOL enable)
{
    CQvProgress* progress = static_cast<CQvProgress*>(control);
    if (enable)
        progress->EnableBar();
    else
        progress->DisableBar();
}

