// CIconView: the keyboard. Single keys choose tools and run editor commands (also for the side
// lists, which pass their keys on), arrows move the floating selection, and Alt with a key
// moves it leaving a copy, undoes or shows the properties.
#include "iconeditor/IconView.h"
#include "fx/Controls.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"
#include "resources/iconview_ids.h"
#include "shell/frame/DocumentFrames.h"

namespace {

// One key of the editor: the command with Ctrl (0: Ctrl changes nothing), the command without,
// whether it is sent (handled before the key returns) rather than posted, and whether Shift or
// Ctrl make the key do nothing.
struct EditorKey {
    // For letters and digits the virtual-key code equals the uppercase character, so 'A' matches
    // the key whatever case it would type.
    UINT key;
    UINT withCtrl;
    UINT command;
    bool sent;
    bool plainOnly;
};

// The search in OnEditorKeyDown stops at the first row whose key matches, so a second row for the
// same key would never be reached. A key without a row does nothing there.
const EditorKey kEditorKeys[] = {
    {'3', 0, ID_TOOL_3DFRAME, false, false},
    {'A', ID_EDIT_SELECT_ALL_ICON, ID_TOOL_SELECTION, false, false},
    {'B', 0, ID_BRIGHTNESS_CONTRAST, false, false},
    {'C', 0, ID_TOOL_COLOR_PICKER, true, false},
    {'D', ID_REMOVE_IMAGE_FORMAT, ID_DROP_SHADOW, false, false},
    {'E', 0, ID_SMOOTH_EDGES, false, false},
    {'F', 0, ID_LAST_FILTER, false, false},
    {'G', 0, ID_VIEW_ICON_GRID, false, false},
    {'H', 0, ID_FLIP_HORIZONTAL, false, false},
    {'I', 0, ID_INVERT_COLORS, true, false},
    {'J', 0, ID_TOOL_BRUSH, true, false},
    {'K', 0, ID_PNG_COMPRESSED_FORMAT, true, false},
    {'L', 0, ID_TOOL_LINE, true, false},
    {'M', 0, ID_TOOL_RECTANGLE, true, false},
    {'N', 0, ID_TOOL_FILLED_RECTANGLE, true, false},
    {'O', 0, ID_OPACITY, false, true},
    {'P', 0, ID_TOOL_PENCIL, false, false},
    {'Q', 0, ID_TOOL_FLOOD_FILL, false, false},
    {'R', 0, ID_ROTATE, false, false},
    {'S', 0, ID_SCALE_IMAGE, false, false},
    {'T', ID_ADD_TEXT, ID_PRESERVE_TRANSPARENCY, false, false},
    {'U', ID_CAPTURE_ICON, ID_HUE_SATURATION, false, false},
    {'V', 0, ID_ADD_SEVERAL_FORMATS, false, false},
    {'W', 0, ID_FLIP_VERTICAL, false, false},
    {'X', 0, ID_TOOL_ELLIPSE, false, false},
    {'Y', 0, ID_TOOL_FILLED_ELLIPSE, false, false},
    {'Z', 0, ID_ROTATE_90_CCW, false, false},
    {VK_MULTIPLY, 0, ID_ZOOM_FIT, false, false},
    {VK_ADD, 0, ID_ZOOM_IN, false, false},
    {VK_SUBTRACT, 0, ID_ZOOM_OUT, false, false},
};

}  // namespace

// OnEditorKeyDown and PreTranslateMessage ask this so that keys pressed in the strip's list leave
// the floating selection alone. Outside a strip it is FALSE and those keys act on the selection.
BOOL CIconView::StripListHasFocus()
{
    if (!IsStrip()) return FALSE;
    CListBox* list = GetStripListBox();
    return list && ::GetFocus() == list->m_hWnd;
}

void CIconView::OnKeyDown(UINT nChar, UINT, UINT)
{
    // The key is noted before it is handled, because OnChar later asks m_zoomChars whether the
    // character stands for a pad key.
    m_zoomChars.KeyDown(nChar);
    switch (nChar) {
    case VK_SHIFT:
        // Pressing Shift moves no mouse, so the tool is given the same pixel again to respond to
        // the new state. The flag keeps the auto-repeat of a held key from doing this more than
        // once.
        if (m_bTracking && !m_bShiftApplied) {
            if (CDrawTool* tool = GetCurrentTool()) tool->MouseMove(m_ptCurrentPixel.x, m_ptCurrentPixel.y);
            m_bShiftApplied = 1;
        }
        // The last drag point is replayed with the proportions locked. Auto-repeat costs little,
        // since HandleDragMove returns when the rectangle stays the same.
        if (g_handleDrag.active) HandleDragMove(g_handleDrag.currentPoint, TRUE);
        break;
    case VK_SPACE: {
        auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
        // Outside a strip, Space moves the focus only while the format bar is on screen; otherwise
        // the key just goes on to Default.
        if (!IsStrip() && !(frame && frame->m_pFormatBar && frame->m_pFormatBar->m_hWnd && frame->m_pFormatBar->IsWindowVisible()))
            break;
        if (CListBox* list = IsStrip() ? GetStripListBox() : GetFormatListBox()) list->SetFocus();
        break;
    }
    case VK_DELETE:
        SendMessage(WM_COMMAND, ID_EDIT_ERASE);
        break;
    default:
        OnEditorKeyDown(nChar);
        break;
    }
    Default();
}

void CIconView::OnChar(UINT nChar, UINT, UINT)
{
    // A character that maps to a pad key runs that key's command and is used up here, without
    // Default.
    if (const UINT padKey = m_zoomChars.PadKeyOf(nChar)) {
        OnEditorKeyDown(padKey);
        return;
    }
    Default();
}

void CIconView::OnKeyUp(UINT nChar, UINT, UINT)
{
    if (nChar == VK_SHIFT) {
        // This mirrors the Shift press: the tool sees the same pixel once more, now without Shift,
        // and only if the press had been applied.
        if (m_bTracking && m_bShiftApplied) {
            m_bShiftApplied = 0;
            if (CDrawTool* tool = GetCurrentTool()) tool->MouseMove(m_ptCurrentPixel.x, m_ptCurrentPixel.y);
        }
        if (g_handleDrag.active) HandleDragMove(g_handleDrag.currentPoint, FALSE);
    }
    Default();
}

void CIconView::OnEditorKeyDown(UINT key)
{
    const BOOL ctrl = IsKeyDown(VK_CONTROL), shift = IsKeyDown(VK_SHIFT);
    const BOOL stripFocus = StripListHasFocus();
    // Shift makes the arrows ten times as fast: Shift+Left moves by (-10, 0), Left alone by (-1,
    // 0).
    const int step = shift ? 10 : 1;
    switch (key) {
    case VK_ESCAPE:
        // Esc lets go of a floating selection and does nothing else
        if (!stripFocus) DropFloatingSelection();
        return;
    case VK_END:
        if (!stripFocus) PutFloatingSelectionBehind();
        return;
    case VK_HOME:
        if (!stripFocus) PutFloatingSelectionInFront();
        return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (stripFocus) return;
        // Opposite keys share an axis and the other axis stays 0. Ctrl as the last argument leaves
        // a copy behind, as Alt does in PreTranslateMessage.
        MoveSelection(key == VK_LEFT ? -step : key == VK_RIGHT ? step : 0, key == VK_UP ? -step : key == VK_DOWN ? step : 0,
                      ctrl);
        return;
    case VK_INSERT:
        PostMessage(WM_COMMAND, stripFocus ? ID_INSERT_STRIP_IMAGE : ID_NEW_IMAGE_FORMAT);
        return;
    default:
        break;
    }
    for (const EditorKey& k : kEditorKeys) {
        if (k.key != key) continue;
        // Used by O, which is ignored while Shift or Ctrl is down.
        if (k.plainOnly && (ctrl || shift)) return;
        // A row with withCtrl 0 falls through to the plain command, so Ctrl+B acts like B, while
        // Ctrl+D removes a format and D alone opens the drop shadow command.
        if (ctrl && k.withCtrl) {
            if (k.withCtrl == ID_EDIT_SELECT_ALL_ICON) {
                // Select All runs at once and the view takes the focus
                SendMessage(WM_COMMAND, k.withCtrl);
                SetFocus();
            } else {
                PostMessage(WM_COMMAND, k.withCtrl);
            }
            return;
        }
        if (k.sent)
            SendMessage(WM_COMMAND, k.command);
        else
            PostMessage(WM_COMMAND, k.command);
        return;
    }
}

BOOL CIconView::PreTranslateMessage(MSG* pMsg)
{
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN, not WM_KEYDOWN, so OnKeyDown does not see
    // them. Only messages for the view's own window are taken, and returning TRUE keeps them from
    // being dispatched further.
    if (pMsg->message == WM_SYSKEYDOWN && pMsg->hwnd == m_hWnd) {
        const int step = IsKeyDown(VK_SHIFT) ? 10 : 1;
        switch (pMsg->wParam) {
        case VK_BACK:
            PostMessage(WM_COMMAND, ID_EDIT_UNDO);
            return TRUE;
        case VK_RETURN:
            PostMessage(WM_COMMAND, ID_VIEW_PROPERTIES);
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            if (StripListHasFocus()) return TRUE;
            const UINT key = static_cast<UINT>(pMsg->wParam);
            // Alt always leaves a copy behind
            MoveSelection(key == VK_LEFT ? -step : key == VK_RIGHT ? step : 0, key == VK_UP ? -step : key == VK_DOWN ? step : 0,
                          TRUE);
            return TRUE;
        }
        default:
            break;
        }
    }
    return CScrollView::PreTranslateMessage(pMsg);
}
