#include "ui/QvDialogControls.h"
#include "fx/Wnd.h"
#include "ui/QvDialog.h"

// The skinned control classes are not part of the program yet: every kind is made as a plain
// subclassing window, which keeps the standard control's look and behaviour. The dialog records
// the kind itself, so its keyboard and colour rules work the same either way.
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
