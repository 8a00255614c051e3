// CDialogBar: a control bar made from a dialog template: its controls are the template's, its
// default size (m_sizeDefault) the template's. Docked along a horizontal side it is as long as
// the frame allows and as high as the template; along a vertical side as wide as the template.
// The controls' commands and notifications go to the bar's owner (the frame).
#pragma once
#include <windows.h>
#include "fx/ControlBar.h"

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar() = default;
    ~CDialogBar() override = default;

    // nStyle: the side (CBRS_TOP ...) and the other CBRS_ styles. FALSE when the template is
    // missing or the window could not be made.
    virtual BOOL Create(CWnd* pParentWnd, LPCWSTR lpszTemplateName, UINT nStyle, UINT nID);
    virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
    {
        return Create(pParentWnd, MAKEINTRESOURCEW(nIDTemplate), nStyle, nID);
    }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
