#include "ui/QvDialogControls.h"
#include "fx/Wnd.h"
#include "ui/QvDialog.h"

// The skinned control classes live in their own files; while a build lacks them every kind is
// made as a plain subclassing window that keeps the standard control's look and behaviour. The
// dialog records the kind itself, so its keyboard and colour rules work the same either way.
#if __has_include("ui/QvButton.h") && __has_include("ui/QvStatic.h") && __has_include("ui/QvEdit.h") && \
    __has_include("ui/QvPicture.h")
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
    if (kind == kSkinStatic) static_cast<CQvStatic*>(control)->m_belowBand = TRUE;
    if (kind == kSkinUrl) static_cast<CQvUrl*>(control)->m_belowBand = TRUE;
}

void SetQvSkinnedPathEllipsis(CWnd* control) { static_cast<CQvStatic*>(control)->m_pathEllipsis = TRUE; }

void CreateQvSkinnedProgressBar(CWnd* control) { static_cast<CQvProgress*>(control)->CreateBar(); }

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

#else

namespace {

class CQvSkinStandIn : public CWnd {
public:
    explicit CQvSkinStandIn(int kind) : m_kind(kind) {}
    int m_kind;
};

}  // namespace

CWnd* NewQvSkinnedObject(int kind, const QvSkinArgs&)
{
    if (kind < kSkinButton || kind > kSkinSpin) return nullptr;
    return new CQvSkinStandIn(kind);
}

void SetQvSkinnedBelowBand(CWnd*, int) {}

void SetQvSkinnedPathEllipsis(CWnd*) {}

void CreateQvSkinnedProgressBar(CWnd*) {}

void LoadQvSkinnedPicture(CWnd*, int) {}

void SetQvSkinnedEditEnabled(CWnd*, BOOL) {}

void EnableQvSkinnedProgress(CWnd* control, BOOL enable)
{
    if (!control || !control->m_hWnd) return;
    control->SetRedraw(FALSE);
    control->EnableWindow(enable);
    control->SetRedraw(TRUE);
    control->Invalidate();
    control->UpdateWindow();
}
#endif
