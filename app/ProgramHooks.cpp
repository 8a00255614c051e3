#include "app/ProgramHooks.h"
#include "app/DocTemplates.h"
#include "app/LibrarianEditorLink.h"
#include "colors/ToolBarColors.h"
#include "fx/View.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibView.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/ToolClasses.h"
#include "iconeditor/dialogs/AdjustDialogs.h"
#include "iconeditor/SidePanes.h"
#include "iconeditor/IconView.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconListDrag.h"
#include "librarian/LibrarianInstall.h"
#include "iconlib/IconPrint.h"
#include "shell/AppHooks.h"
#include "shell/DownloadHooks.h"
#include "shell/OpenDocument.h"
#include "shell/Splash.h"
#include "shell/Welcome.h"
#include "shell/dialogs/ReplaceDialogs.h"
#include "search/SearchCommands.h"

namespace {

CControlBar* CreateColorBar(CFrameWnd* frame)
{
    auto* bar = new CToolBarColors;
    if (!bar->Create(frame)) {
        delete bar;
        return nullptr;
    }
    return bar;
}

void DeleteBar(CControlBar* bar)
{
    if (bar && bar->m_hWnd) bar->DestroyWindow();
    delete bar;
}

void ColorBarFollowView(CControlBar* colorBar, CView* view)
{
    auto* bar = dynamic_cast<CToolBarColors*>(colorBar);
    if (auto* iconView = dynamic_cast<IColorBarIconView*>(view)) {
        if (bar) bar->SyncWithIconView(iconView);
    }
}

void ColorBarLeaveView(CControlBar* colorBar)
{
    auto* bar = dynamic_cast<CToolBarColors*>(colorBar);
    if (!bar) return;
    bar->SyncWithIconView(nullptr);
    if (bar->m_nMode != 32) {
        bar->SetColorMode(32, nullptr);
        bar->RedrawNow();
    }
}

}  // namespace

void InstallProgramHooks()
{
    g_shellHooks.registerDocTemplates = RegisterDocTemplates;
    g_shellHooks.createColorBar = CreateColorBar;
    g_shellHooks.deleteBar = DeleteBar;
    g_shellHooks.colorBarFollowView = ColorBarFollowView;
    g_shellHooks.colorBarLeaveView = ColorBarLeaveView;
    InstallDocumentShell();
    InstallDownloadHooks();
    InstallSplashHooks();
    InstallWelcomeHooks();
    InstallReplaceDialogs();
    InstallDibViewSideBars();
    // the bitmap view adjusts through the icon editor's previewing dialogs
    g_dibAdjustmentDialog = RunBitmapAdjustmentDialog;
    InstallIconViewSideBars();
    // the icon lists that icon editors are opened from answer for themselves
    g_pfnIconSourceView = [](CWnd* window) -> IIconSourceView* { return dynamic_cast<IIconSourceView*>(window); };
    // the icon editor's twelve drawing tools live from start-up to exit
    g_shellHooks.buildDrawingTools = BuildDrawingTools;
    g_shellHooks.deleteDrawingTools = DeleteDrawingTools;
    // the icon editor reaches the Librarian bar through the libraries' link to it
    InstallLibrarianEditorLink();
    // a name chosen in an editor's save dialog goes to the front of the recently used list
    g_pfnNoteSavedProject = AddRecentAddress;
    SetRecentAddressHook(AddRecentAddress);
    // icon lists: a linked icon editor commits its icon into its list (or drops it) and closes
    g_iconLibActions.commitEditor = [](CView* editorView, BOOL save) {
        if (auto* view = dynamic_cast<CIconView*>(editorView)) view->CommitToSourceAndClose(save);
    };
    // drag and drop: the icon lists' side of file-list drags and the export of dragged icons
    InstallIconListDropHooks();
    // searches: the main window's find commands
    InstallSearchHooks();
    // librarian: the main window's Librarian bar and its links
    InstallLibrarianBar();
    // printing: the print and export commands of the library and program views
    InstallIconListPrintAndExport();
}
