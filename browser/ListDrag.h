// The machinery shared by the program's two drag sources, the file lists and the icon lists: the
// drop-target questions asked of the window under the cursor, the drag cursors, the drop
// highlights of lists and trees, and the autoscroll of trees and icon lists while a drag rests
// near their edge. The drag itself lives in IconDragState (globals/IconDragState.h); only one
// drag runs at a time, since its source holds the mouse capture.
//
// The questions (WM_QV_QUERY*KIND, no parameters) go only to windows of this process: another
// program would receive messages of the WM_USER range it does not know, and a hung window would
// hang the drag. They are sent with a time limit.
//
// User-interface thread only.
#pragma once
#include <windows.h>
#include <commctrl.h>

class CWnd;

// The drop-target questions and the answers the drags rely on.
#ifndef WM_QV_QUERYTREEKIND
#define WM_QV_QUERYTREEKIND 0x50A
#endif
#ifndef WM_QV_QUERYLISTKIND
#define WM_QV_QUERYLISTKIND 0x50B
#endif
#ifndef WM_QV_QUERYICONLISTKIND
#define WM_QV_QUERYICONLISTKIND 0x510
#endif
#ifndef WM_QV_QUERYVIEWKIND
#define WM_QV_QUERYVIEWKIND 0x512
#endif
enum : LRESULT {
    kTreeOfBrowser = 0x0AFAFAFA,
    kTreeOfLibrarian = 0x0AFAFAFF,
    kListOfBrowser = 0x0BFBFBFB,
    kListOfLibrarian = 0x0BFBFBFF,
    kIconListLibraryView = 0x0BFBFBF0,
    kIconListProgramView = 0x0BFBFBF1,
    kIconListLibrarian = 0x0BFBFBF2,
    kViewIconEditor = 0x0BFBFBF3,
};

// The id and period of the drag timer of both sources.
const UINT_PTR kDragTimerId = 1;
const UINT kDragTimerPeriod = 70;
// Autoscroll: a window scrolls once the cursor has stayed over it for more than this many ticks,
// when the cursor is within kDragScrollMargin pixels of the edge.
const int kDragScrollDelayTicks = 10;
const int kDragScrollMargin = 10;

// The window belongs to this process.
BOOL IsOwnProcessWindow(HWND window);
// The answer of the window to the question; 0 when the window is gone, belongs to another
// process or does not answer in time.
LRESULT AskDropKind(HWND window, UINT question);
// The top-most window under the screen point (a child window, as the drop targets are).
HWND DropWindowAt(POINT screen);

// The cursor of a possible drop: copy or move, of one or of several items (loaded once, kept).
HCURSOR DragCursor(BOOL copy, int count);
// The system's "no" cursor of a refused drop.
HCURSOR NoDropCursor();

// Drop highlights: the item of a list view or the node of a tree view drawn as drop target.
void SetListDropHighlight(HWND list, int item, BOOL on);
void SetTreeDropHighlight(HWND tree, HTREEITEM node, BOOL on);
// Moves IconDragState's list highlight to the item (-1: none) of the list (null: none), and the
// tree highlight to the node (null: none) of the tree.
void MoveListDropHighlight(CWnd* list, int item);
void MoveTreeDropHighlight(CWnd* tree, HTREEITEM node);

// One tick of the drag timer: counts the ticks the cursor stays over one window and scrolls a
// folder tree one line, or on every second tick an icon list one column, when the cursor rests
// within the margin of its edge. Returns what was sent (SB_LINEUP, SB_LINEDOWN, SB_LINELEFT or
// SB_LINERIGHT), -1 when nothing.
int DragAutoScrollTick(POINT screen);
// Forgets the window of the last tick (a drag starts).
void ResetDragAutoScroll();
