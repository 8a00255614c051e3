// CDlgToolBar: a toolbar that lives inside another bar or window rather than in a frame's row of
// bars; its buttons take their states from the main window's command handlers.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "fx/ControlBar.h"

class CDlgToolBar : public CControlBar {
    DECLARE_DYNAMIC(CDlgToolBar)
public:
    CDlgToolBar() = default;
    ~CDlgToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL LoadBitmap(UINT nIDResource, int nImageCount);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    int GetButtonCount() const;
    UINT GetItemID(int nIndex) const;
    BOOL IsButtonEnabled(UINT nID) const;
    BOOL IsButtonChecked(UINT nID) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    HIMAGELIST m_hImageList = nullptr;
};
