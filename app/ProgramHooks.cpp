#include "app/ProgramHooks.h"
#include <windows.h>
#include <commctrl.h>
#include "app/DocTemplates.h"
#include "app/LibrarianEditorLink.h"
#include "browser/ExplorerElement.h"
#include "colors/ToolBarColors.h"
#include "fx/View.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibView.h"
#include "imageeditor/FullScreen.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/ToolClasses.h"
#include "iconeditor/dialogs/AdjustDialogs.h"
#include "iconeditor/SidePanes.h"
#include "iconeditor/IconView.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconListDrag.h"
#include "librarian/LibrarianAdd.h"
#include "librarian/LibrarianInstall.h"
#include "iconlib/IconPrint.h"
#include "iconlib/SnapshotLibrary.h"
#include "shell/AppHooks.h"
#include "shell/MainFrameLinks.h"
#include "shell/NewDocumentCommands.h"
#include "shell/DownloadHooks.h"
#include "shell/FileDialogs.h"
#include "shell/NewDocumentRunners.h"
#include "ui/MessageBox.h"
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

// The full-screen preview of a list item (file browser, librarian, search results): every item's
// data is its list element, a file when its kind is 4.
BOOL IsImageListItem(HWND list, int index, CString& path)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!list || index < 0 || !::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) || !item.lParam)
        return FALSE;
    const auto* element = reinterpret_cast<const CExplorerElement*>(item.lParam);
    if (!(element->m_nFlags & 4)) return FALSE;
    path = element->m_strPath;
    return TRUE;
}

CWnd* CreateFullScreenWindow(const CString& path, const RECT& start)
{
    auto* window = new CDibFullScrWnd(start.left, start.top, start.right, start.bottom);
    if (!window->CreateFullScreen(path)) {
        delete window;
        return nullptr;
    }
    return window;
}

void InstallFullScreenLinks()
{
    g_fullScreenLinks.isImageItem = IsImageListItem;
    g_fullScreenLinks.create = CreateFullScreenWindow;
    g_fullScreenLinks.getZoomMode = [](CWnd* window) {
        auto* full = dynamic_cast<CFullScrWnd*>(window);
        return full ? full->GetFullScreenDisplayMode() : 0;
    };
    // the window tells the main window when it is gone, which then deletes it
    g_fullScreenLinks.destroy = [](CWnd* window) {
        if (window && window->m_hWnd) window->DestroyWindow();
    };
}

}  // namespace

void InstallProgramHooks()
{
    // ---- the message sinks: the framework's messages (data validation) and those the image
    // core and the icon model report appear in the program's own boxes
    RouteFrameworkMessageBoxes();
    RouteUserMessages();

    // ---- the shell's own pieces, each filled by its layer's install function
    InstallDocumentShell();
    InstallNewDocumentDialogs();
    InstallShellFilePrompts();
    InstallDownloadHooks();
    InstallSplashHooks();
    InstallWelcomeHooks();
    InstallReplaceDialogs();

    // ---- the shell's hooks into the higher layers
    g_shellHooks.registerDocTemplates = RegisterDocTemplates;
    g_shellHooks.createColorBar = CreateColorBar;
    g_shellHooks.deleteBar = DeleteBar;
    g_shellHooks.colorBarFollowView = ColorBarFollowView;
    g_shellHooks.colorBarLeaveView = ColorBarLeaveView;
    // the swatch, palette and colour commands of the menus run on the colour bar
    g_shellHooks.colorBarCommandSink = [](CControlBar* bar) -> IColorBarCommandSink* {
        return dynamic_cast<CToolBarColors*>(bar);
    };
    // the icon editor's twelve drawing tools live from start-up to exit
    g_shellHooks.buildDrawingTools = BuildDrawingTools;
    g_shellHooks.deleteDrawingTools = DeleteDrawingTools;
    // an image handed over by the raster editor's export plug-in can be pasted into the active
    // icon editor's current format as a floating selection
    g_shellDocumentHooks.canPasteImageInto = [](CWnd* view) -> BOOL {
        auto* iconView = dynamic_cast<CIconView*>(view);
        return iconView && iconView->GetCurrentFormat();
    };
    g_shellDocumentHooks.pasteImageAsSelection = [](CWnd* view, HGLOBAL image) {
        if (auto* iconView = dynamic_cast<CIconView*>(view)) iconView->InsertDibAsSelection(image, nullptr);
        if (image) ::GlobalFree(image);
    };
    InstallFullScreenLinks();

    // ---- the editors
    InstallDibViewSideBars();
    // the bitmap view adjusts through the icon editor's previewing dialogs
    g_dibAdjustmentDialog = RunBitmapAdjustmentDialog;
    InstallIconViewSideBars();
    // the icon lists that icon editors are opened from answer for themselves
    g_pfnIconSourceView = [](CWnd* window) -> IIconSourceView* { return dynamic_cast<IIconSourceView*>(window); };
    // a name chosen in an editor's save dialog goes to the front of the recently used list
    g_pfnNoteSavedProject = AddRecentAddress;
    SetRecentAddressHook(AddRecentAddress);

    // ---- searches: the main window's find commands
    InstallSearchHooks();

    // ---- the libraries and the Librarian
    // the main window's Librarian bar and its links
    InstallLibrarianBar();
    // Add to the Librarian, and the browser's, the searches' and the icon lists' links to it
    InstallLibrarianAddLinks();
    // the icon editor reaches the Librarian bar through the libraries' link to it
    InstallLibrarianEditorLink();
    // icon lists: a linked icon editor commits its icon into its list (or drops it) and closes
    g_iconLibActions.commitEditor = [](CView* editorView, BOOL save) {
        if (auto* view = dynamic_cast<CIconView*>(editorView)) view->CommitToSourceAndClose(save);
    };
    // drag and drop: the icon lists' side of file-list drags and the export of dragged icons
    InstallIconListDropHooks();
    // printing: the print and export commands of the library and program views
    InstallIconListPrintAndExport();
    // the library views' icon snapshot of the selected icons
    InstallLibraryViewSnapshot();
}
