// The main window's commands on its cool bar: the bands shown, the toolbar's labels and its
// customisation.
#include "shell/MainFrame.h"
#include "fx/CmdUI.h"
#include "globals/AppSettings.h"
#include "resources/mainbar_ids.h"

// Turns menu ids into a cool bar band or a label mode, and sends the toolbar its customise
// message. The update handlers work from the same ids, so a check mark and its command agree on
// the band or mode meant.
static UINT BandOfCommand(UINT nID)
{
    return (nID == ID_VIEW_MAIN_TOOLBAR || nID == ID_VIEW_STANDARD_BUTTONS) ? ID_COOLBAR_BAND_TOOLBAR
                                                                           : ID_COOLBAR_BAND_RECENTS;
}

void CMainFrame::OnCoolBarBand(UINT nID)
{
    ToggleCoolBarBand(BandOfCommand(nID));
}

void CMainFrame::OnUpdateCoolBarBand(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsCoolBarBandOn(BandOfCommand(pCmdUI->m_nID)));
}

void CMainFrame::OnToolbarLabels(UINT nID)
{
    // The label commands' ids must run on from ID_TOOLBAR_NO_LABELS in mode order: that id gives
    // mode 0, the next one mode 1.
    SetToolbarLabelModeCommand(static_cast<int>(nID - ID_TOOLBAR_NO_LABELS));
}

void CMainFrame::OnUpdateToolbarLabels(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(AppSettings.showCoolBarToolbar != 0);
    pCmdUI->SetCheck(AppSettings.coolBarText == static_cast<int>(pCmdUI->m_nID - ID_TOOLBAR_NO_LABELS));
}

void CMainFrame::OnCustomizeToolbar(UINT nID)
{
    const BOOL coolBarVisible = m_wndCoolBar.m_hWnd && m_wndCoolBar.IsWindowVisible();
    if (!coolBarVisible || !g_mainToolbar) return;
    // Only ID_TOOLBAR_CUSTOMIZE also needs the toolbar band's setting; another id gets by with a
    // visible cool bar, as in the update handler.
    if (nID == ID_TOOLBAR_CUSTOMIZE && !AppSettings.showCoolBarToolbar) return;
    ::SendMessageW(g_mainToolbar, TB_CUSTOMIZE, 0, 0);
}

void CMainFrame::OnUpdateCustomizeToolbar(CCmdUI* pCmdUI)
{
    if (pCmdUI->m_nID == ID_TOOLBAR_CUSTOMIZE)
        pCmdUI->Enable(AppSettings.showCoolBarToolbar != 0);
    else
        pCmdUI->Enable(m_wndCoolBar.m_hWnd && m_wndCoolBar.IsWindowVisible());
}
