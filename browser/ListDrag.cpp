// The shared drag machinery: the questions, the cursors, the drop highlights and the autoscroll.
#include "browser/ListDrag.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"
#include "fx/Wnd.h"
#include "globals/IconDragState.h"
#include "resources/filelist_ids.h"

namespace {

// How long a window may take to answer a drop-target question.
const UINT kQuestionTimeoutMs = 500;

}  // namespace

BOOL IsOwnProcessWindow(HWND window)
{
    if (!window || !::IsWindow(window)) return FALSE;
    // Stays 0 if the window vanishes after the check above, and so does not match this process.
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    return process == ::GetCurrentProcessId();
}

// All the kind constants are nonzero, so callers can compare the result directly: a 0 from any
// failure matches none of them.
LRESULT AskDropKind(HWND window, UINT question)
{
    if (!IsOwnProcessWindow(window)) return 0;
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(window, question, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kQuestionTimeoutMs, &answer))
        return 0;
    return static_cast<LRESULT>(answer);
}

HWND DropWindowAt(POINT screen)
{
    return ::WindowFromPoint(screen);
}

HCURSOR DragCursor(BOOL copy, int count)
{
    // 5195 one item moved, 5196 one copied, 5197 several copied, 5198 several moved.
    static HCURSOR cursors[4] = {};
    static const UINT ids[4] = {IDC_FILEDRAG_ONE_MOVE, IDC_FILEDRAG_ONE_COPY, IDC_FILEDRAG_MANY_COPY, IDC_FILEDRAG_MANY_MOVE};
    const int slot = count > 1 ? (copy ? 2 : 3) : (copy ? 1 : 0);
    // A failed load leaves the slot null, so the next call tries again.
    if (!cursors[slot]) cursors[slot] = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(ids[slot]));
    return cursors[slot];
}

HCURSOR NoDropCursor()
{
    return ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32648));  // IDC_NO
}

void SetListDropHighlight(HWND list, int item, BOOL on)
{
    // The check for a negative item matters: LVM_SETITEMSTATE takes -1 as every item of the list.
    if (!list || !::IsWindow(list) || item < 0) return;
    LVITEMW lvi = {};
    // The mask limits the change to the highlight, so selection and focus stay as they are.
    lvi.stateMask = LVIS_DROPHILITED;
    lvi.state = on ? LVIS_DROPHILITED : 0;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
}

void SetTreeDropHighlight(HWND tree, HTREEITEM node, BOOL on)
{
    if (!tree || !::IsWindow(tree) || !node) return;
    TVITEMW tvi = {};
    tvi.mask = TVIF_STATE;
    tvi.hItem = node;
    tvi.stateMask = TVIS_DROPHILITED;
    tvi.state = on ? TVIS_DROPHILITED : 0;
    ::SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tvi));
}

void MoveListDropHighlight(CWnd* list, int item)
{
    IconDragRecord& drag = IconDragState;
    // The same target again sends nothing, so repeated mouse moves do not redraw it.
    if (drag.dropList == list && drag.dropListItem == item) return;
    // The old highlight is removed while the record still names it; the lines below overwrite it.
    // The record keeps the CWnd pointer, so that object must outlive its highlight.
    if (drag.dropList) SetListDropHighlight(drag.dropList->GetSafeHwnd(), drag.dropListItem, FALSE);
    // A null list or a negative item leaves dropList null, so a stored list always comes with a
    // valid item index.
    drag.dropList = item >= 0 ? list : nullptr;
    drag.dropListItem = list ? item : -1;
    if (drag.dropList) SetListDropHighlight(list->GetSafeHwnd(), item, TRUE);
}

void MoveTreeDropHighlight(CWnd* tree, HTREEITEM node)
{
    IconDragRecord& drag = IconDragState;
    if (drag.dropTree == tree && drag.dropTreeItem == node) return;
    if (drag.dropTree) SetTreeDropHighlight(drag.dropTree->GetSafeHwnd(), drag.dropTreeItem, FALSE);
    drag.dropTree = node ? tree : nullptr;
    drag.dropTreeItem = tree ? node : nullptr;
    if (drag.dropTree) SetTreeDropHighlight(tree->GetSafeHwnd(), node, TRUE);
}

// Without this, a new drag over the window of the last one would continue its count and could
// scroll at once.
void ResetDragAutoScroll()
{
    IconDragState.scrollWindow = nullptr;
    IconDragState.scrollTicks = 0;
}

int DragAutoScrollTick(POINT screen)
{
    IconDragRecord& drag = IconDragState;
    HWND window = DropWindowAt(screen);
    // The first tick over a window only records it. The next ten count from 1 to 10 without
    // effect, so scrolling can begin on the twelfth tick, and any change of window starts the wait
    // again.
    if (window != drag.scrollWindow) {
        drag.scrollWindow = window;
        drag.scrollTicks = 0;
        return -1;
    }
    ++drag.scrollTicks;
    if (drag.scrollTicks <= kDragScrollDelayTicks || !IsOwnProcessWindow(window)) return -1;
    RECT client;
    ::GetClientRect(window, &client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const LRESULT tree = AskDropKind(window, WM_QV_QUERYTREEKIND);
    if (tree == kTreeOfBrowser || tree == kTreeOfLibrarian) {
        // SB_LINEUP and SB_LINELEFT are 0, so -1 has to stand for no scrolling. With a client area
        // from 200 to 500 on the screen, y below 210 scrolls up and y from 490 on scrolls down.
        int code = -1;
        if (screen.y < client.top + kDragScrollMargin)
            code = SB_LINEUP;
        else if (screen.y >= client.bottom - kDragScrollMargin)
            code = SB_LINEDOWN;
        if (code >= 0) ::SendMessageW(window, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
        return code;
    }
    // Trees have returned by now, so only other windows are slowed to every second tick. The first
    // even count past the delay is 12.
    if (drag.scrollTicks % 2 != 0) return -1;
    const LRESULT icons = AskDropKind(window, WM_QV_QUERYICONLISTKIND);
    if (icons == kIconListLibraryView || icons == kIconListProgramView || icons == kIconListLibrarian) {
        int code = -1;
        if (screen.x < client.left + kDragScrollMargin)
            code = SB_LINELEFT;
        else if (screen.x >= client.right - kDragScrollMargin)
            code = SB_LINERIGHT;
        if (code >= 0) ::SendMessageW(window, WM_HSCROLL, MAKEWPARAM(code, 0), 0);
        return code;
    }
    return -1;
}
