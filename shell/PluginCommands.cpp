// The main window's plug-in install commands (33313 raster editor, 33367 vector editor); their
// update handler always enables them.
#include "shell/MainFrame.h"
#include "shell/PluginInstall.h"

void CMainFrame::OnInstallPhotoshopPlugin() { RunInstallPluginCommand(kPluginRasterEditor); }

void CMainFrame::OnInstallIllustratorPlugin() { RunInstallPluginCommand(kPluginVectorEditor); }

void CMainFrame::OnUpdateInstallPlugin(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
