// The main window hosts the full-screen preview of a list's image items (file browser,
// librarian, search results): it opens the window for an item, steps to the previous or next
// image item of the same list and deletes the window when it closes. It also shows the notices
// on program files opened as icon containers, and answers the keyboard's browser keys.
#include "shell/MainFrame.h"
#include "globals/FullScreenHost.h"
#include "common/FileKinds.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"
#include "resources/mainwincmd_ids.h"
#include "shell/MainFrameDialogs.h"
#include "shell/MainFrameLinks.h"
#include "shell/AppHooks.h"
#include <commctrl.h>

// Keeps at most one current preview, with its list and item index, and creates and destroys
// windows through the hooks in g_fullScreenLinks. A step parks the current window as the previous
// one, opens the new one and only then destroys the old. OnFullScreenClosed deletes the window
// objects, taking the parked one first. The program notices and browser keys are handled here too,
// the back and forward keys becoming steps while a preview is open.
void CMainFrame::ShowFullScreenItem(HWND list, int index)
{
    if (m_pFullScreen || !list) return;
    m_nFullScreenIndex = index;
    m_hWndFullScreenList = list;
    CString path;
    if (g_fullScreenLinks.isImageItem && g_fullScreenLinks.isImageItem(list, index, path) &&
        GetFileKindClass(path) == 4 && g_fullScreenLinks.create) {
        // LVM_GETITEMRECT reads the wanted part from rc.left, so LVIR_ICON must be there before
        // the call. The two corners are then mapped to screen coordinates; if the list gives no
        // rectangle, the preview starts from an empty one.
        RECT rc{LVIR_ICON, 0, 0, 0};
        if (::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc)))
            ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        else
            rc = RECT{};
        CWaitCursor wait;
        m_pFullScreen = g_fullScreenLinks.create(path, rc);
    }
    if (m_pFullScreen) {
        if (m_pFullScreen->m_hWnd) m_pFullScreen->SetFocus();
    } else {
        // With no window opened the list is forgotten, so OnFullScreenStep ignores later steps.
        m_hWndFullScreenList = nullptr;
    }
}

void CMainFrame::CloseFullScreen()
{
    // m_pFullScreen stays set here; OnFullScreenClosed clears it and deletes the object.
    if (m_pFullScreen && g_fullScreenLinks.destroy) g_fullScreenLinks.destroy(m_pFullScreen);
}

LRESULT CMainFrame::OnFullScreenClosed(WPARAM, LPARAM)
{
    // During a step both the old and the new window can exist, and it is the old one that has
    // closed, so it is tested first. Each pointer is cleared before the delete, so code run by the
    // destructor finds no dying window there.
    if (m_pFullScreenPrevious) {
        CWnd* previous = m_pFullScreenPrevious;
        m_pFullScreenPrevious = nullptr;
        m_hWndFullScreenPreviousList = nullptr;
        delete previous;
    } else if (m_pFullScreen) {
        CWnd* current = m_pFullScreen;
        m_pFullScreen = nullptr;
        m_hWndFullScreenList = nullptr;
        delete current;
    } else if (g_pFullScreenWnd) {
        // a window an editor view opened by itself (not from a list)
        ::OnFullScreenClosed();
    }
    m_bFullScreenSwitching = FALSE;
    m_bFullScreenReady = TRUE;
    return 0;
}

LRESULT CMainFrame::OnFullScreenStep(WPARAM direction, LPARAM)
{
    // Direction 1 is the previous item, 2 the next. The ready flag turns away a step that arrives
    // while another is still under way.
    if (!m_hWndFullScreenList || !m_bFullScreenReady || (direction != 1 && direction != 2)) return 0;
    // A local copy is needed because ShowFullScreenItem clears m_hWndFullScreenList when an item
    // fails to open.
    const HWND list = m_hWndFullScreenList;
    const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    if (count <= 0) return 0;
    const int step = direction == 1 ? -1 : 1;
    const int start = m_nFullScreenIndex;
    // Adding count keeps the remainder from going negative: with 5 items, stepping back from 0
    // gives (-1 + 5) % 5 = 4, and stepping on from 4 gives 0.
    auto next = [&](int from) { return ((from + step) % count + count) % count; };
    // the first image item after the current one, in the given direction, wrapping around
    int candidate = next(start);
    CString path;
    auto isImage = [&](int i) { return g_fullScreenLinks.isImageItem && g_fullScreenLinks.isImageItem(list, i, path); };
    while (candidate != start && !isImage(candidate)) candidate = next(candidate);
    // Back at the start there is no other image to show, and the current window stays untouched; a
    // list of one item ends here at once.
    if (candidate == start) return 0;

    ::ReleaseCapture();
    m_pFullScreenPrevious = m_pFullScreen;
    m_hWndFullScreenPreviousList = m_hWndFullScreenList;
    // ShowFullScreenItem returns at once while this pointer is set, so it must be cleared before
    // the loop.
    m_pFullScreen = nullptr;
    m_bFullScreenReady = FALSE;
    m_bFullScreenSwitching = TRUE;
    const int savedAnimation = AppSettings.fullScreenAnimation;
    const int savedImageSize = AppSettings.defaultImageSize;
    // The shared settings are changed only while the new window is created: no opening animation,
    // and the old window's zoom mode as the default size. Both are put back after the loop,
    // whether or not a window opened.
    AppSettings.fullScreenAnimation = 0;
    if (m_pFullScreenPrevious && g_fullScreenLinks.getZoomMode)
        AppSettings.defaultImageSize = g_fullScreenLinks.getZoomMode(m_pFullScreenPrevious);
    // every image item is tried once at most
    for (int tried = 0; candidate != start && tried < count; ++tried) {
        if (isImage(candidate)) {
            ShowFullScreenItem(list, candidate);
            if (m_pFullScreen) break;
        }
        candidate = next(candidate);
    }
    // No candidate opened, so the index returns to the start item; the old window is still
    // destroyed below, which ends the preview.
    if (!m_pFullScreen) {
        m_hWndFullScreenList = nullptr;
        m_nFullScreenIndex = start;
    }
    AppSettings.fullScreenAnimation = savedAnimation;
    AppSettings.defaultImageSize = savedImageSize;
    if (m_pFullScreenPrevious) {
        // Without a destroy hook the closed handler is called directly, and its first branch
        // deletes the old window.
        if (g_fullScreenLinks.destroy) g_fullScreenLinks.destroy(m_pFullScreenPrevious);
        else OnFullScreenClosed(0, 0);
    }
    if (m_pFullScreen && m_pFullScreen->m_hWnd) m_pFullScreen->SetFocus();
    m_bFullScreenReady = TRUE;
    m_bFullScreenSwitching = FALSE;
    return 0;
}

LRESULT CMainFrame::OnProgramInfo(WPARAM kind, LPARAM)
{
    // a splash still shown goes first
    if (g_shellHooks.closeSplash) g_shellHooks.closeSplash();
    if (kind == 1) {
        const int result = RunProgramInfoDialog(1);
        // Cancel in this dialog is the choice of full mode, not a refusal.
        if (result == IDCANCEL) PostMessage(WM_COMMAND, ID_PROGRAM_FULL_MODE);
    } else if (kind == 0 && AppSettings.showWarnExeType == 1) {
        const int doNotPrompt = RunProgramInfoDialog(0);
        // Ticking the box stores 0, and the test for 1 above then skips this notice from now on.
        AppSettings.showWarnExeType = doNotPrompt ? 0 : 1;
    }
    return 0;
}

// The result depends on kind: for 1 it is the id of the button that ended the dialog, otherwise
// the state of the check box.
int CMainFrame::RunProgramInfoDialog(int kind)
{
    if (kind == 1) {
        CDialProgramInfoAppendedData dialog(this);
        return static_cast<int>(dialog.DoModal());
    }
    CDialProgramInfo dialog(this);
    dialog.DoModal();
    return dialog.m_doNotPrompt;
}

LRESULT CMainFrame::OnAppCommand(WPARAM, LPARAM lParam)
{
    const int command = GET_APPCOMMAND_LPARAM(lParam);
    if (command == APPCOMMAND_BROWSER_BACKWARD || command == APPCOMMAND_BROWSER_FORWARD) {
        const BOOL back = command == APPCOMMAND_BROWSER_BACKWARD;
        // The step is posted, so windows are swapped after this message has been handled.
        if (m_pFullScreen) PostMessage(WM_QV_FULLSCREEN_STEP, back ? 1 : 2);
        else SendMessage(WM_COMMAND, back ? ID_ROUTED_BACK : ID_ROUTED_FORWARD);
    } else if (command == APPCOMMAND_BROWSER_REFRESH) {
        SendMessage(WM_COMMAND, ID_ROUTED_REFRESH);
    }
    return 0;
}
