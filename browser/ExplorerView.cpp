// The browser view's creation, pane layout, splitter, activation and message map.
#include "browser/ExplorerView.h"
#include <commctrl.h>
#include <shellapi.h>
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "shell/ViewFramePlacement.h"
#include "resources/browserfiles_ids.h"
#include "resources/browserview_ids.h"
#include "resources/batch_ids.h"

// The place a new browser without document folder returns to. Both strings must be filled: the
// folder is used to judge the drive, the key to go there.
CString g_lastBrowserKey;
CString g_lastBrowserFolder;
// The hooks may be unset, so each one is tested before it is called.
ExplorerLibrarianHooks g_explorerLibrarianHooks;

namespace {

// Wraps GetTickCount, whose WINAPI calling convention can differ from that of the plain function
// pointer s_clock. The count wraps to 0 after about 49.7 days, so times should be compared by
// unsigned difference.
DWORD SystemClock()
{
    return ::GetTickCount();
}

CDocument* OpenWithApplication(LPCWSTR path)
{
    CWinApp* app = AfxGetApp();
    return app ? app->OpenDocumentFile(path) : nullptr;
}

void ShowInFullScreenWindow(HWND list, int index)
{
    // When the main window is missing or of another class the cast gives null and the request is
    // dropped.
    if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) main->ShowFullScreenItem(list, index);
}

// The result of the menu call is discarded, so the choice must reach the owner as a command
// message; a flag such as TPM_RETURNCMD would lose it.
void TrackMenu(HMENU popup, UINT flags, POINT screen, HWND owner)
{
    ::TrackPopupMenu(popup, flags, screen.x, screen.y, 0, owner, nullptr);
}

// The message map uses these two ids to tell the notifications of the list from those of the tree.
const int kListId = 101;
const int kTreeId = 102;
// Pixels on either side of the separator position that still count as a hit: at position 200, x
// from 198 to 202.
const int kSplitterZone = 2;
// The least distance in pixels that LimitSeparator keeps from the left edge and, in a wide enough
// window, from the right.
const int kSeparatorMargin = 50;

}  // namespace

// These pointers are static, so replacing one changes the behaviour of every browser, not of a
// single view.
DWORD (*CExplorerView::s_clock)() = SystemClock;
CDocument* (*CExplorerView::s_openItem)(LPCWSTR path) = OpenWithApplication;
void (*CExplorerView::s_showFullScreen)(HWND list, int index) = ShowInFullScreenWindow;
BOOL (*CExplorerView::s_isRemovableDrive)(LPCWSTR path) = IsRemovableDrive;
void (*CExplorerView::s_trackPopupMenu)(HMENU popup, UINT flags, POINT screen, HWND owner) = TrackMenu;

IMPLEMENT_DYNCREATE(CExplorerView, CView)

BEGIN_MESSAGE_MAP(CExplorerView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_QV_FOLDERCHANGED, OnFolderChanged)
    ON_NOTIFY(TVN_ITEMEXPANDINGW, kTreeId, OnTreeItemExpanding)
    ON_NOTIFY(TVN_SELCHANGEDW, kTreeId, OnTreeSelChanged)
    ON_NOTIFY(TVN_DELETEITEMW, kTreeId, OnTreeDeleteItem)
    ON_NOTIFY(LVN_ITEMCHANGED, kListId, OnListItemChanged)
    ON_NOTIFY(NM_DBLCLK, kListId, OnListDblClk)
    ON_COMMAND(ID_EXPLORER_REFRESH, OnRefresh)
    ON_COMMAND(ID_EXPLORER_PARENT_FOLDER, OnParentFolder)
    ON_COMMAND(ID_VIEW_BACK, OnBack)
    ON_COMMAND(ID_VIEW_FORWARD, OnForward)
    ON_COMMAND(ID_EXPLORER_OPEN_ITEM, OnOpenItem)
    ON_COMMAND(ID_VIEW_OPEN_FULL_SCREEN, OnOpenItemFullScreen)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_PARENT_FOLDER, OnUpdateParentFolder)
    ON_UPDATE_COMMAND_UI(ID_VIEW_BACK, OnUpdateBack)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FORWARD, OnUpdateForward)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_OPEN_ITEM, OnUpdateOpenItem)
    // display, sort and filter commands, colours and tips (ExplorerViewDisplay.cpp)
    ON_COMMAND_RANGE(ID_EXPLORER_VIEW_DETAILS, ID_EXPLORER_VIEW_DETAILS, OnDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_VIEW_DETAILS, OnUpdateDisplayMode)
    ON_COMMAND_RANGE(ID_EXPLORER_VIEW_LARGE, ID_EXPLORER_VIEW_LARGE, OnDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_VIEW_LARGE, OnUpdateDisplayMode)
    ON_COMMAND_RANGE(ID_EXPLORER_VIEW_LIST, ID_EXPLORER_VIEW_LIST, OnDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_VIEW_LIST, OnUpdateDisplayMode)
    ON_COMMAND_RANGE(ID_EXPLORER_VIEW_SMALL, ID_EXPLORER_VIEW_SMALL, OnDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_VIEW_SMALL, OnUpdateDisplayMode)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_NAME, ID_EXPLORER_SORT_NAME, OnSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_NAME, OnUpdateSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_TYPE, ID_EXPLORER_SORT_TYPE, OnSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_TYPE, OnUpdateSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_SIZE, ID_EXPLORER_SORT_SIZE, OnSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_SIZE, OnUpdateSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_DATE, ID_EXPLORER_SORT_DATE, OnSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_DATE, OnUpdateSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_ASCENDING, ID_EXPLORER_SORT_ASCENDING, OnSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_ASCENDING, OnUpdateSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_SORT_DESCENDING, ID_EXPLORER_SORT_DESCENDING, OnSortCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_DESCENDING, OnUpdateSortCommand)
    ON_COMMAND_RANGE(ID_EXPLORER_SHOW_FOLDERS, ID_EXPLORER_SHOW_FOLDERS, OnToggleOption)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SHOW_FOLDERS, OnUpdateToggleOption)
    ON_COMMAND_RANGE(ID_EXPLORER_SHOW_GRID, ID_EXPLORER_SHOW_GRID, OnToggleOption)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SHOW_GRID, OnUpdateToggleOption)
    ON_COMMAND_RANGE(ID_EXPLORER_SHOW_TIPS, ID_EXPLORER_SHOW_TIPS, OnToggleOption)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SHOW_TIPS, OnUpdateToggleOption)
    ON_COMMAND_RANGE(ID_EXPLORER_SHOW_IMAGES, ID_EXPLORER_SHOW_IMAGES, OnToggleOption)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SHOW_IMAGES, OnUpdateToggleOption)
    ON_COMMAND_RANGE(ID_EXPLORER_SHOW_PROGRAMS, ID_EXPLORER_SHOW_PROGRAMS, OnToggleOption)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SHOW_PROGRAMS, OnUpdateToggleOption)
    ON_COMMAND_RANGE(ID_EXPLORER_HIDE_NO_ICON, ID_EXPLORER_HIDE_NO_ICON, OnToggleOption)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_HIDE_NO_ICON, OnUpdateToggleOption)
    ON_COMMAND_RANGE(ID_EXPLORER_AUTO_PREVIEW, ID_EXPLORER_AUTO_PREVIEW, OnToggleOption)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_AUTO_PREVIEW, OnUpdateToggleOption)
    ON_COMMAND_RANGE(ID_EXPLORER_AUTO_FULL_SCREEN, ID_EXPLORER_AUTO_FULL_SCREEN, OnToggleOption)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_AUTO_FULL_SCREEN, OnUpdateToggleOption)
    ON_COMMAND(ID_EXPLORER_PREVIEW, OnPreviewSelection)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_PREVIEW, OnUpdatePreviewSelection)
    // the commands on selected files only
    ON_UPDATE_COMMAND_UI(ID_VIEW_OPEN_FULL_SCREEN, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_COPY, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_CUT, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_COPY_PATHNAME, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_CREATE_SNAPSHOT, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_NEW_WINDOWS_ICON, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_NEW_MAC_ICON, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_NEW_LIBRARY, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_BATCH_CREATE_WINDOWS_ICONS, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_BATCH_CREATE_MAC_ICONS, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_BATCH_MAC_TO_WINDOWS, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_BATCH_WINDOWS_TO_MAC, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_BATCH_REWRITE_ICONS_IN_ORDER, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_BATCH_SIZE_FOLDER_BITMAPS, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_BATCH_IMAGES_FROM_ICONS, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_BATCH_NORMALIZE_ICONS, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_BATCH_MERGE_IMAGES, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI(ID_BATCH_HOT_DISABLED, OnUpdateFilesOnlyCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EXPLORER_FIRST_EDITOR, ID_EXPLORER_LAST_EDITOR, OnUpdateOpenWith)
    ON_NOTIFY(NM_CUSTOMDRAW, kTreeId, OnTreeCustomDraw)
    ON_NOTIFY(LVN_GETINFOTIPW, kListId, OnListGetInfoTip)
    ON_NOTIFY(NM_RCLICK, kTreeId, OnTreeRightClick)
    // icon snapshots of the selected icon and image files
    ON_COMMAND(ID_CREATE_SNAPSHOT, OnCreateIconSnapshot)
    // file commands, the file-list clipboard, new projects, label edits and the palette
    // (ExplorerViewFileCmds.cpp, ExplorerViewDisplayLabels.cpp)
    ON_COMMAND(ID_LOCAL_TOOLBAR, OnToggleLocalToolbar)
    ON_COMMAND(ID_LOCAL_TOOLBAR_HIDE, OnToggleLocalToolbar)
    ON_UPDATE_COMMAND_UI(ID_LOCAL_TOOLBAR, OnUpdateLocalToolbar)
    ON_COMMAND(ID_EXPLORER_SELECT_SOME, OnSelectByFilter)
    ON_COMMAND(ID_EXPLORER_UNSELECT_SOME, OnUnselectByFilter)
    ON_COMMAND(ID_VIEW_SELECT_ALL, OnSelectAllFiles)
    ON_COMMAND(ID_EXPLORER_SELECT_ALL, OnSelectAllNonFolders)
    ON_COMMAND(ID_EXPLORER_INVERT_SELECTION, OnInvertSelection)
    ON_COMMAND(ID_EXPLORER_UNSELECT_ALL, OnUnselectAll)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SELECT_SOME, OnUpdateSelectionCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_UNSELECT_SOME, OnUpdateSelectionCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SELECT_ALL, OnUpdateSelectionCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SELECT_ALL, OnUpdateSelectionCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_INVERT_SELECTION, OnUpdateSelectionCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_UNSELECT_ALL, OnUpdateSelectionCommand)
    ON_COMMAND(ID_EXPLORER_SELECTION_MENU, OnFileSelectionMenu)
    ON_COMMAND(ID_VIEW_DELETE, OnDelete)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DELETE, OnUpdateDeleteOrProperties)
    ON_COMMAND(ID_EXPLORER_PROPERTIES, OnProperties)
    ON_COMMAND(ID_VIEW_PROPERTIES, OnProperties)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_PROPERTIES, OnUpdateDeleteOrProperties)
    ON_COMMAND(ID_EXPLORER_SHELL_OPEN, OnShellOpenFolder)
    ON_COMMAND(ID_EXPLORER_SHELL_EXPLORE, OnShellExploreFolder)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SHELL_OPEN, OnUpdateShellFolderCommand)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SHELL_EXPLORE, OnUpdateShellFolderCommand)
    ON_COMMAND(ID_EXPLORER_NEW_FOLDER, OnNewFolder)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_NEW_FOLDER, OnUpdateNewFolder)
    ON_COMMAND(ID_VIEW_RENAME, OnRenameItems)
    ON_UPDATE_COMMAND_UI(ID_VIEW_RENAME, OnUpdateRenameItems)
    ON_COMMAND_RANGE(ID_EXPLORER_FIRST_EDITOR, ID_EXPLORER_LAST_EDITOR, OnOpenWith)
    // the toolbar's Edit with External Editor: the first external editor, as Ctrl+Enter
    ON_COMMAND_RANGE(ID_EXPLORER_EDIT_EXTERNAL, ID_EXPLORER_EDIT_EXTERNAL, OnEditWithExternalEditor)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_EDIT_EXTERNAL, OnUpdateOpenWith)
    ON_COMMAND(ID_ADD_TO_LIBRARIAN, OnAddToLibrarian)
    ON_UPDATE_COMMAND_UI(ID_ADD_TO_LIBRARIAN, OnUpdateAddToLibrarian)
    ON_COMMAND(ID_EXPLORER_COPY_PATHNAME, OnCopyPathname)
    ON_COMMAND(ID_VIEW_CUT, OnCutFiles)
    ON_COMMAND(ID_VIEW_COPY, OnCopyFiles)
    ON_COMMAND(ID_VIEW_PASTE, OnPasteFiles)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PASTE, OnUpdatePasteFiles)
    ON_COMMAND(ID_EXPLORER_NEW_LIBRARY, OnNewLibraryFromSelection)
    ON_COMMAND(ID_EXPLORER_NEW_WINDOWS_ICON, OnNewWindowsIconFromImage)
    ON_COMMAND(ID_EXPLORER_NEW_MAC_ICON, OnNewMacIconFromImage)
    ON_NOTIFY(LVN_BEGINLABELEDITW, kListId, OnListBeginLabelEdit)
    ON_NOTIFY(LVN_ENDLABELEDITW, kListId, OnListEndLabelEdit)
    ON_NOTIFY(TVN_BEGINLABELEDITW, kTreeId, OnTreeBeginLabelEdit)
    ON_NOTIFY(TVN_ENDLABELEDITW, kTreeId, OnTreeEndLabelEdit)
    ON_MESSAGE(WM_QV_REALIZEPALETTE, OnRealizePalette)
    // batch commands on the selected files, and printing of contact sheets
    ON_COMMAND(ID_BATCH_CREATE_WINDOWS_ICONS, OnBatchCreateWindowsIcons)
    ON_COMMAND(ID_BATCH_CREATE_MAC_ICONS, OnBatchCreateMacIcons)
    ON_COMMAND(ID_BATCH_CREATE_ICONS_QUICK, OnBatchCreateIconsQuick)
    ON_UPDATE_COMMAND_UI(ID_BATCH_CREATE_ICONS_QUICK, OnUpdateBatchCreateIconsQuick)
    ON_COMMAND(ID_BATCH_MAC_TO_WINDOWS, OnBatchConvertMacToWindows)
    ON_COMMAND(ID_BATCH_WINDOWS_TO_MAC, OnBatchConvertWindowsToMac)
    ON_COMMAND(ID_BATCH_NORMALIZE_ICONS, OnBatchNormalizeIcons)
    ON_COMMAND(ID_BATCH_REWRITE_ICONS_IN_ORDER, OnRewriteIconsInOrder)
    ON_COMMAND(ID_BATCH_IMAGES_FROM_ICONS, OnBatchCreateImagesFromIcons)
    ON_COMMAND(ID_BATCH_HOT_DISABLED, OnBatchMakeHotDisabled)
    ON_COMMAND(ID_BATCH_SIZE_FOLDER_BITMAPS, OnBatchWriteSizeFolderBitmaps)
    ON_COMMAND(ID_BATCH_MERGE_IMAGES, OnBatchMergeImages)
    ON_COMMAND(ID_VIEW_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)   // the framework's print preview
    ON_COMMAND(ID_FILE_PRINT, OnFilePrintDirect)    // the preview's print button
END_MESSAGE_MAP()

CExplorerView::CExplorerView()
    : m_nSeparatorPos(AppSettings.explorerSeparatorPos),
      m_strShownFolder(u"@"),
      m_bAutoFullScreen(AppSettings.explorerAutoFullScreen != 0)
{
    // The global is read once, during construction, so it must be set before the view is created;
    // later code looks only at the member. Without the hook the print sizes and selection keep
    // their initial values.
    if (g_librarianPrintRequest) {
        m_bPrintRequest = TRUE;
        if (g_explorerLibrarianHooks.printOptions) g_explorerLibrarianHooks.printOptions(m_nPrintSizes, m_nPrintSelection);
    }
}

CExplorerView::~CExplorerView() = default;

CExplorerDoc* CExplorerView::GetDocument() const
{
    // Null when the view has no document or one of another class; OnInitialUpdate tests for it.
    return dynamic_cast<CExplorerDoc*>(m_pDocument);
}

BOOL CExplorerView::PreCreateWindow(CREATESTRUCTW& cs)
{
    // Keeps the view's own painting, the separator included, from drawing over the two panes.
    cs.style |= WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

// ------------------------------------------------------------------------------------ creation

int CExplorerView::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    const RECT none = {0, 0, 0, 0};

    // the tree, with the system's small icons
    const DWORD treeStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS | TVS_DISABLEDRAGDROP |
                            TVS_SHOWSELALWAYS | TVS_INFOTIP;
    // A browser can exist without its tree: a failure here only skips the tree's setup, while a
    // failure to create the list ends the creation with -1.
    if (m_tree.Create(treeStyle, none, this, kTreeId)) {
        SHFILEINFOW info = {};
        // The path only serves to ask for the system image list. That list belongs to the shell,
        // so it must not be destroyed with the view.
        auto images = reinterpret_cast<HIMAGELIST>(
            ::SHGetFileInfoW(u"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
        if (images) m_tree.SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
        m_tree.SetItemHeight(static_cast<SHORT>(ScaleByDpiRounded(22)));
    }

    // the list, in the style of its display mode
    static const DWORD modeStyles[4] = {LVS_ICON, LVS_ICON, LVS_LIST, LVS_REPORT};
    // A display mode outside 0 to 3 falls back to 0. Modes 0 and 1 share the icon style and differ
    // in the image list and spacing chosen further down.
    const int mode = m_list.m_nViewMode >= 0 && m_list.m_nViewMode < 4 ? m_list.m_nViewMode : 0;
    const DWORD listStyle = WS_CHILD | WS_VISIBLE | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | LVS_EDITLABELS | modeStyles[mode];
    if (!m_list.Create(listStyle, none, this, kListId)) return -1;

    if (m_bPrintRequest) {
        // the Librarian's sort; the list's sort choices then go to the Librarian's settings
        int sortBy = AppSettings.librarianSortBy, sortOrder = AppSettings.librarianSortOrder;
        // The hook is handed the values from the settings and may replace them; without a hook
        // they are used as they are.
        if (g_explorerLibrarianHooks.listSort) g_explorerLibrarianHooks.listSort(sortBy, sortOrder);
        m_list.m_nSortBy = sortBy;
        m_list.m_nSortOrder = sortOrder;
        m_list.m_bLibrarianList = 1;
    }

    // the list's own custom draw keeps the item colours of the control: give it the theme's
    m_list.SendMessage(LVM_SETBKCOLOR, 0, ThemeColors.clrWindowBack);
    m_list.SendMessage(LVM_SETTEXTBKCOLOR, 0, ThemeColors.clrWindowBack);
    m_list.SendMessage(LVM_SETTEXTCOLOR, 0, ThemeColors.clrText);

    DWORD extended = LVS_EX_INFOTIP | LVS_EX_FLATSB | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
    // In dark mode the grid lines stay off even when the option is on; the option itself is not
    // changed.
    if (m_list.m_bShowGrid && !g_darkMode) extended |= LVS_EX_GRIDLINES;
    // Added to the styles already present, since setting the new ones alone would clear whatever
    // the list turned on by itself.
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | extended);

    // Only the two icon modes choose their large image list, spacing and arrangement here; in
    // modes 2 and 3 this step leaves the list as it was created.
    if (mode == 0) {
        m_list.SetImageList(&m_list.m_imlThumbs, LVSIL_NORMAL);
        // Must agree with the image list just set: 1 for the thumbnails, 0 for the large icons.
        m_list.m_bThumbImageList = 1;
        m_list.SetIconSpacing(ScaleByDpiRounded(88), ScaleByDpiRounded(126));
        m_list.Arrange(LVA_ALIGNTOP);
    } else if (mode == 1) {
        m_list.SetImageList(&m_list.m_imlLarge, LVSIL_NORMAL);
        m_list.m_bThumbImageList = 0;
        m_list.SetIconSpacing(ScaleByDpiRounded(76), ScaleByDpiRounded(74));
        m_list.Arrange(LVA_ALIGNTOP);
    }

    // The text is a string resource id; the width is given before scaling to the display.
    struct Column {
        UINT text;
        int width;
        int format;
    };
    // The position in this table is the column's index, so the size column is 2; inserting or
    // moving a row renumbers the columns after it.
    static const Column columns[6] = {
        {IDS_COLUMN_NAME, 120, LVCFMT_LEFT},      {IDS_COLUMN_EXT, 35, LVCFMT_LEFT},
        {IDS_COLUMN_SIZE, 65, LVCFMT_RIGHT},      {IDS_COLUMN_MODIFIED, 125, LVCFMT_LEFT},
        {IDS_COLUMN_PROPERTIES, 150, LVCFMT_LEFT}, {IDS_COLUMN_TYPE, 150, LVCFMT_LEFT},
    };
    for (int c = 0; c < 6; ++c) {
        CString heading;
        heading.LoadString(columns[c].text);
        m_list.InsertColumn(c, heading, columns[c].format, ScaleByDpiRounded(columns[c].width));
    }

    // Comes last, so that the list with its columns and images is ready before filling the tree
    // can send notifications to this view.
    FillFolderTree();
    return 0;
}

void CExplorerView::OnInitialUpdate()
{
    if (m_bPrintRequest) {
        // a hidden browser that lists the Librarian's folder at once and prints it
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetWindowPos(nullptr, -1000, -1000, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
        // Without the hook an empty path is passed on.
        SelectFolder(g_explorerLibrarianHooks.currentFolder ? g_explorerLibrarianHooks.currentFolder() : CString());
        m_dwListAt = 1;
        // Back to the value from the constructor, which GetFileListOwnerFolder reports as no
        // folder. It is set after SelectFolder, so it holds whatever that call left there.
        m_strShownFolder = u"@";
        CView::OnInitialUpdate();
        // A print browser leaves here, before the automatic arrangement, the choice of a start
        // folder and the dark theme.
        return;
    }
    if (AppSettings.reorganiseAuto) {
        // With automatic arrangement, a second initial update ends here and so keeps the current
        // folder too.
        if (m_bArranged) return;
        // Set before the call, so an initial update arriving while the frames are being arranged
        // also stops at the test above.
        m_bArranged = TRUE;
        ArrangeViewFrame(this);
    }
    SelectFolder(u"C:");
    CExplorerDoc* doc = GetDocument();
    // The start folder is chosen in this order: the document's folder, then the last browser's,
    // then C:. The last one is passed over when it is a network path such as "\\server\share" or
    // lies on a removable drive.
    const CString docFolder = doc ? doc->GetPathName() : CString();
    if (!docFolder.IsEmpty()) {
        SelectFolder(docFolder);
        // Only a browser opened on a given folder starts in the list; the flag also brings the
        // focus back there on later activations.
        m_bListActive = TRUE;
        m_list.SetFocus();
    } else if (g_lastBrowserKey.IsEmpty() || g_lastBrowserFolder.IsEmpty() || g_lastBrowserFolder.Left(2) == u"\\\\" ||
               s_isRemovableDrive(g_lastBrowserFolder)) {
        SelectFolder(u"C:");
    } else if (!GoToFolder(g_lastBrowserKey, FALSE)) {
        // The remembered place could not be reached, for instance because the folder has gone.
        SelectFolder(u"C:");
    }
    ApplyDarkThemeToWindow(&m_list);
    // The column header is a window of its own, so theming the list does not cover it; the handle
    // is null when the list has no header.
    if (HWND header = ListView_GetHeader(m_list.m_hWnd)) {
        CWnd* headerWnd = CWnd::FromHandle(header);
        ApplyDarkThemeToWindow(headerWnd);
    }
    CView::OnInitialUpdate();
}

void CExplorerView::PlaceOwnFrame()
{
    // Arranges at once, without looking at m_bArranged or setting it.
    ArrangeViewFrame(this);
}

// ------------------------------------------------------------------------------ layout, drawing

int CExplorerView::LimitSeparator(int position, int clientWidth)
{
    // In a client area 400 wide, 20 becomes 50, 380 becomes 350 and 200 stays. The left limit is
    // tested first.
    if (position < kSeparatorMargin) return kSeparatorMargin;
    return position < clientWidth - kSeparatorMargin ? position : clientWidth - kSeparatorMargin;
}

void CExplorerView::LayoutPanes()
{
    // A size message can find a pane missing, for example when the tree could not be created;
    // nothing is moved then.
    if (!m_tree.m_hWnd || !m_list.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // During a drag the panes follow the temporary position, and the stored one changes only when
    // the button is released.
    const int position = m_bSplitterDragging ? m_nDragPos : m_nSeparatorPos;
    // With the separator at 200 the tree covers x 0 to 198 and the list starts at 202, which
    // leaves the three columns 199 to 201 for DrawSeparator. The offsets here and there must be
    // changed together.
    m_tree.SetWindowPos(nullptr, client.left, client.top, position - client.left - 1, client.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
    m_list.SetWindowPos(nullptr, position + 2, client.top, client.right - (position + 2), client.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
}

void CExplorerView::DrawSeparator(CDC* pDC)
{
    if (!pDC || !m_list.m_hWnd) return;
    CRect list;
    m_list.GetWindowRect(&list);
    // The place is taken from the list's real position, so the separator matches the panes both
    // during a drag and at rest; LayoutPanes must have run first.
    ScreenToClient(&list);
    const COLORREF outer = g_darkMode ? RGB(10, 10, 10) : RGB(245, 245, 245);
    const COLORREF colours[3] = {outer, ThemeColors.clrSeparator, outer};
    for (int i = 0; i < 3; ++i) {
        // For a list starting at 202, i = 0 fills x 199, i = 1 fills 200 in the separator colour
        // and i = 2 fills 201; the right edge of a filled rectangle is excluded.
        RECT column = {list.left - 3 + i, list.top, list.left - 2 + i, list.bottom};
        HBRUSH brush = ::CreateSolidBrush(colours[i]);
        ::FillRect(pDC->GetSafeHdc(), &column, brush);
        ::DeleteObject(brush);
    }
}

void CExplorerView::OnDraw(CDC* pDC)
{
    // The separator belongs to the screen only; a printer or print preview context gets nothing
    // from here.
    if (pDC && !pDC->IsPrinting()) DrawSeparator(pDC);
}

BOOL CExplorerView::OnEraseBkgnd(CDC*)
{
    // the panes and the separator cover the whole client area
    return TRUE;
}

void CExplorerView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    LayoutPanes();
}

// ------------------------------------------------------------------------------------ splitter

BOOL CExplorerView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The panes pass this message up to their parent with their own window as pWnd, so the
    // comparison limits the sizing cursor to the strip that belongs to the view.
    if (nHitTest == HTCLIENT && pWnd == this) {
        POINT point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        // At 200 the test admits 198 to 202, but the panes leave the view only 199 to 201. During
        // a drag the position does not matter.
        if (m_bSplitterDragging || (point.x >= m_nSeparatorPos - kSplitterZone && point.x <= m_nSeparatorPos + kSplitterZone)) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
            return TRUE;
        }
    }
    return CView::OnSetCursor(pWnd, nHitTest, message);
}

void CExplorerView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (point.x >= m_nSeparatorPos - kSplitterZone && point.x <= m_nSeparatorPos + kSplitterZone) {
        // With the capture, moves and the button release arrive here even when the pointer is over
        // a pane or outside the window.
        SetCapture();
        m_ptDragStart = point;
        CRect client;
        GetClientRect(&client);
        // The stored position may come from a wider window, so it is limited to the present width
        // before the drag starts.
        m_nDragPos = LimitSeparator(m_nSeparatorPos, client.Width());
        m_bSplitterDragging = TRUE;
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
        return;
    }
    CView::OnLButtonDown(nFlags, point);
}

void CExplorerView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bSplitterDragging) {
        CRect client;
        GetClientRect(&client);
        // Reckoned from the start of the drag, not from the previous move, so running into a limit
        // adds no error. Pressed at 201 with the separator at 200, a pointer at 251 gives 250,
        // without a jump at the first move.
        m_nDragPos = LimitSeparator(m_nSeparatorPos + (point.x - m_ptDragStart.x), client.Width());
        LayoutPanes();
        // Drawn at once, after the panes have moved, because the separator takes its place from
        // the list and should follow the pointer without waiting for a paint message.
        CClientDC dc(this);
        DrawSeparator(&dc);
        return;
    }
    CView::OnMouseMove(nFlags, point);
}

void CExplorerView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bSplitterDragging) {
        ::ReleaseCapture();
        // The flag must be cleared and the position taken over before LayoutPanes runs, which
        // would otherwise go on using the drag position or return to the old one.
        m_bSplitterDragging = FALSE;
        m_nSeparatorPos = m_nDragPos;
        // New browsers read this setting in their constructor; browsers already open keep their
        // own position.
        AppSettings.explorerSeparatorPos = m_nSeparatorPos;
        LayoutPanes();
        CClientDC dc(this);
        DrawSeparator(&dc);
        return;
    }
    CView::OnLButtonUp(nFlags, point);
}

// ---------------------------------------------------------------------------- activation, focus

void CExplorerView::FocusActivePane()
{
    // The tree takes the focus when the list is not the active pane or does not exist yet; with
    // neither pane nothing happens.
    if (m_bListActive && m_list.m_hWnd)
        m_list.SetFocus();
    else if (m_tree.m_hWnd)
        m_tree.SetFocus();
}

void CExplorerView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // The framework also calls this for deactivation, and the view being activated can be another
    // one; neither may pull the focus here.
    if (bActivate && pActivateView == this) {
        FocusActivePane();
        UpdateStatusBar();
    }
}

void CExplorerView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    // The view takes no keyboard input for itself and passes the focus on. If the tree receives
    // it, its own handler clears m_bListActive.
    FocusActivePane();
}

void CExplorerView::OnDestroy()
{
    // Stopped first, while the window still exists.
    m_watcher.StopFolderWatch();
    CView::OnDestroy();
    // Child windows are destroyed after their parent has handled this message, so the flag is
    // already set when the tree sends its last notifications.
    m_bSuppressSelection = TRUE;
}

LRESULT CExplorerView::OnFolderChanged(WPARAM, LPARAM)
{
    // Only marks the change, so a burst of messages costs no more than one flag and no listing is
    // rebuilt inside the handler.
    m_bFolderChanged = TRUE;
    return 0;
}

CString CExplorerView::GetFileListOwnerFolder() const
{
    // "@" stands for nothing listed yet and must not leave the view as if it were a path.
    return m_strShownFolder == u"@" ? CString() : m_strShownFolder;
}

BOOL CExplorerView::ArePreviewsPending() const
{
    // True while either preview option is on and the list has not finished; with both off there is
    // nothing to wait for.
    return (m_list.m_bAutoPreview || m_list.m_bPreviewSelection) && !m_list.m_bPreviewsComplete;
}

BOOL CExplorerView::IsActiveBrowser() const
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame) return FALSE;
    // The outer frame must be an MDI frame; in any other frame the browser never counts as active.
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(frame->GetParentFrame());
    return mdi && mdi->MDIGetActive() == frame;
}

void CExplorerView::OnMainIdle()
{
    // While a file operation runs, idle work is put off for print browsers as well.
    if (g_fileOpInProgress) return;
    // Background browsers do no idle work. The print browser is exempt, because it must go on
    // although it is hidden and need not be the active window.
    if (!m_bPrintRequest && !IsActiveBrowser()) return;
    OnIdleUpdate();
}
