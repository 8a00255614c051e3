// CToolBarColors: the mouse on the bar (grid, marker boxes, colour squares, small icons,
// sliders and their value boxes), the cursors, and the operations that change the edited colour.
#include "colors/ColorBarInput.h"
#include "colors/ToolBarColors.h"
#include "common/ColorConv.h"
#include "common/DisplayScale.h"
#include "common/SystemInfo.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "iconmodel/IconObject.h"
#include "resources/colorinput_ids.h"
#include "resources/skin_ids.h"
#include "ui/ColorPickerDialog.h"
#include "colors/ColorBarDialogs.h"
#include <algorithm>

namespace {

// A member that is set here takes the place of the real button state, dialog or menu. An empty
// member leaves the real one in use, which is why the code tests a member before calling it.
ColorBarInputHooks g_hooks;

// GetAsyncKeyState reports the physical buttons, so with the buttons swapped in Windows the
// logical left button has to be read as VK_RBUTTON.
BOOL LeftButtonDown()
{
    if (g_hooks.isLeftButtonDown) return g_hooks.isLeftButtonDown();
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(button) & 0x8000) != 0;
}

// The right and bottom edges are outside, so two zones sharing an edge never both claim a point.
bool InRect(int l, int t, int r, int b, int x, int y) { return x >= l && x < r && y >= t && y < b; }

// The value of a slider drag: the movement scaled to the slider's range, snapped to the step.
int DragValue(int dx, int maximum, int width, int pressValue, BOOL coarse)
{
    // The offset is added to the value at the press, not to the last value, so rounding does not
    // build up during a drag. With maximum 255, width 93, dx 10 and pressValue 100 this gives 27 +
    // 100 = 127.
    const int v = dx * maximum / width + pressValue;
    const int fine = maximum == 100 ? 2 : maximum == 360 ? 6 : 4;
    const int big = maximum == 100 ? 10 : maximum == 360 ? 36 : 64;
    const int step = coarse ? big : fine;
    // Coarse rounds to the nearest step, while fine adds 1 and rounds down. For v = 127 and
    // maximum 255, fine gives 128 - 0 = 128 and coarse gives 159 - 31 = 128. For v = 126, fine
    // gives 127 - 3 = 124.
    int t = coarse ? v + step / 2 : v + 1;
    int m = t % step;
    // The remainder of a negative number is negative in C++. Without this, values left of zero
    // would round up towards zero instead of down.
    if (m < 0) m += step;
    t -= m;
    // The clamp also makes the top value reachable when it is no multiple of the step: v = 255
    // rounds to 256 and comes back to 255.
    return std::clamp(t, 0, maximum);
}

}  // namespace

// The hooks are copied, so the caller's structure need not outlive the call. Null puts the real
// dialogs and the real button state back.
void SetColorBarInputHooks(const ColorBarInputHooks* hooks) { g_hooks = hooks ? *hooks : ColorBarInputHooks{}; }

const ColorBarInputHooks& CurrentInputHooks() { return g_hooks; }

// ------------------------------------------------------------------------------ colour editing

void CToolBarColors::WritePaletteBack()
{
    // Only modes 4 and 8 have a palette to hand back to the icon view. The view is notified even
    // when there is no format or nothing changed, with changed telling it which case it is.
    if (m_nMode != 4 && m_nMode != 8) return;
    if (!m_pIconView) return;
    CIconObject* format = m_pIconView->GetColorBarFormat();
    const BOOL changed = format && format->ApplyPalette(m_palette);
    m_pIconView->OnColorBarPaletteChanged(changed);
}

// The result refers to the fields of the chosen side, so assigning to its members changes the bar
// itself, even through a const ColorSide. Later reads through it see the new values.
CToolBarColors::ColorSide CToolBarColors::Side(BOOL background)
{
    if (background) return {m_nBkItem, m_bkRgb, m_bkDraw, m_nBkOpacity};
    return {m_nFgItem, m_fgRgb, m_fgDraw, m_nFgOpacity};
}

// Refreshes the stored colours of a side from its current item, so the item must be set before
// this is called.
void CToolBarColors::TakeColorsOfItem(BOOL background)
{
    const ColorSide side = Side(background);
    GetRgbOfItem(side.item, &side.rgb);
    GetDrawColorOfItem(side.item, &side.draw);
}

// Returns TRUE only if the colour really differs, which lets callers skip the write to the icon
// view. The entry's peFlags are left alone, and an item outside 0 to 255, such as a marker, is
// refused.
BOOL CToolBarColors::SetPaletteEntry(int item, COLORREF color)
{
    if (item < 0 || item > 255) return FALSE;
    PALETTEENTRY& e = m_palette[item];
    const BOOL changed = RGB(e.peRed, e.peGreen, e.peBlue) != color;
    e.peRed = GetRValue(color);
    e.peGreen = GetGValue(color);
    e.peBlue = GetBValue(color);
    return changed;
}

// FALSE covers an item out of range, a cancelled picker and an unchanged colour alike. The picker
// returns its starting colour on cancel, so one comparison handles the last two.
BOOL CToolBarColors::PickPaletteEntry(int item, COLORREF& picked)
{
    if (item < 0 || item > 255) return FALSE;
    const PALETTEENTRY& e = m_palette[item];
    const COLORREF old = RGB(e.peRed, e.peGreen, e.peBlue);
    picked = RunColorPicker(old);
    return picked != old && SetPaletteEntry(item, picked);
}

BOOL CToolBarColors::PickSwatchColor(CSwatch& swatch, COLORREF& picked)
{
    const COLORREF old = swatch.GetColor();
    picked = RunColorPicker(old);
    if (picked == old) return FALSE;
    swatch.red = GetRValue(picked);
    swatch.green = GetGValue(picked);
    swatch.blue = GetBValue(picked);
    return TRUE;
}

// Both sides are read again because either may use an entry that changed. This comes before
// UpdateSliders and the redraw so that they work from the new colours.
void CToolBarColors::AfterPaletteChange()
{
    TakeColorsOfItem(FALSE);
    TakeColorsOfItem(TRUE);
    UpdateSliders();
    RedrawNow();
    SaveDepthSelection();
    WritePaletteBack();
}

// A colour given to the edited side: in modes 4 and 8 its palette entry (an item below 256)
// takes it, written into the icon view's format when it changed; otherwise the side itself
// takes it with the opacity slider's value.
BOOL CToolBarColors::GiveColorToEditedSide(COLORREF color)
{
    // The result does not mean success. TRUE says that a palette entry took the colour and the
    // opacity was not stored; FALSE comes from the other modes, where it was stored, and from an
    // item without an entry.
    const ColorSide side = Side(m_nSelColor == 1);
    if (m_nMode == 4 || m_nMode == 8) {
        if (side.item < 0 || side.item >= 256) return FALSE;
        const BOOL changed = SetPaletteEntry(side.item, color);
        if (changed) WritePaletteBack();
        side.rgb = color;
        // The draw colour is asked for again from the item instead of being copied from the given
        // colour.
        GetDrawColorOfItem(side.item, &side.draw);
        return TRUE;
    }
    side.rgb = side.draw = color;
    side.opacity = m_opacityValue;
    return FALSE;
}

// Turns the three slider values into a colour, as HSL or RGB depending on m_nSliderModel, and
// gives it to the edited side. It does not save the selection; the slider code here does that
// once, when the change is complete.
void CToolBarColors::ApplySliderValues()
{
    if (!m_bSlidersEnabled) return;
    const COLORREF color = m_nSliderModel ? HslToColor(m_sliderValue[0], m_sliderValue[1], m_sliderValue[2])
                                          : RGB(m_sliderValue[0], m_sliderValue[1], m_sliderValue[2]);
    const ColorSide side = Side(m_nSelColor == 1);
    // In the palette case the helper leaves the opacity alone, so it is stored here. In the other
    // modes the helper has already done it.
    if (GiveColorToEditedSide(color)) side.opacity = m_opacityValue;
    RedrawNow();
    SetReadout(m_nReadoutKind, side.rgb, m_opacityValue, side.item);
}

// The reverse direction of ApplySliderValues: the colour is given and the sliders follow it. The
// helper's result is not used, so in modes 4 and 8 the side keeps its own opacity.
void CToolBarColors::ApplyColorToSelection(COLORREF color)
{
    const ColorSide side = Side(m_nSelColor == 1);
    GiveColorToEditedSide(color);
    SetSliderValuesFromColor(color);
    SetReadout(m_nReadoutKind, side.rgb, m_opacityValue, side.item);
    RedrawNow();
}

// On cancel the colour passed in comes back, so callers detect "no change" by comparing and need
// no separate flag.
COLORREF CToolBarColors::RunColorPicker(COLORREF color)
{
    if (g_hooks.pickColor) return g_hooks.pickColor(m_hWnd, color);
    CGTColorDialogDlg dlg;
    dlg.m_initialColor = color;
    dlg.m_oldColor = color;
    if (dlg.DoModal() == IDOK) return dlg.m_resultColor;
    return color;
}

// Markers have no colour of their own to edit, and mode 1 allows no editing. In modes 4 and 8 the
// palette entry changes, while in the others only the side's colour does and the swatch it came
// from stays as it was.
void CToolBarColors::EditSelectedColor()
{
    const ColorSide side = Side(m_nSelColor == 1);
    if (m_nMode == 1 || IsMarkerItem(side.item)) return;
    COLORREF picked = 0;
    if (m_nMode == 4 || m_nMode == 8) {
        if (!PickPaletteEntry(side.item, picked)) return;
        WritePaletteBack();
    } else {
        picked = RunColorPicker(side.draw);
        if (picked == side.draw) return;
    }
    side.rgb = side.draw = picked;
    UpdateSliders();
    RedrawNow();
    SaveDepthSelection();
}

void CToolBarColors::SelectItem(BOOL background, int item)
{
    m_nSelColor = background ? 1 : 0;
    // The item must be stored before TakeColorsOfItem, which looks up the colours by it.
    Side(background).item = item;
    TakeColorsOfItem(background);
    SaveDepthSelection();
    UpdateSliders();
    RedrawNow();
}

// ------------------------------------------------------------------------------ zones

BOOL CToolBarColors::HandleControlClick(BOOL testOnly, BOOL doubleClick, int x, int y)
{
    // TRUE means that the point lies in a zone of this method, whether or not anything was done.
    // With testOnly it changes nothing, so OnSetCursor can ask the same question as a click.
    const ColorBarLayout l = GetLayout();
    const POINT pt = {x, y};
    const int c = l.cell;
    if (HasScrollableSwatches()) {
        // The offset counts rows of 16 swatches, and scrolling starts above 224 of them: 224 gives
        // 15 / 16 = 0, 225 gives 1 and 300 gives 91 / 16 = 5. The max keeps short lists from
        // giving a negative limit.
        const int limit = std::max(0, (static_cast<int>(m_swatches.GetSize()) - 209) / 16);
        const bool top = InRect(l.left, l.top - 1, l.left + 16 * c + 1, l.top + c, x, y);
        const bool bottom = InRect(l.left, l.bottom - c - 1, l.left + 16 * c + 1, l.bottom, x, y);
        if (top || bottom) {
            const bool disabled = top ? m_nSwatchOffset <= 0 : m_nSwatchOffset >= limit;
            // A disabled button still claims the click, so it does not fall through to the
            // swatches.
            if (!disabled && !testOnly) ScrollButtonPress(bottom);
            return TRUE;
        }
    }
    auto in = [&](UINT tool) {
        const RECT r = l.ToolRect(tool);
        return PtInRect(&r, pt) != FALSE;
    };
    const COLORREF editedRgb = m_nSelColor == 1 ? m_bkRgb : m_fgRgb;
    if (in(kToolReset)) {
        if (testOnly) return TRUE;
        ResetColors();
        SaveDepthSelection();
        UpdateSliders();
        RedrawNow();
        return TRUE;
    }
    if (in(kToolSwap)) {
        if (testOnly) return TRUE;
        // The four fields of a side move together. m_nSelColor stays, so the edited side now holds
        // the other colour and the sliders have to be updated.
        std::swap(m_fgDraw, m_bkDraw);
        std::swap(m_fgRgb, m_bkRgb);
        std::swap(m_nFgOpacity, m_nBkOpacity);
        std::swap(m_nFgItem, m_nBkItem);
        SaveDepthSelection();
        UpdateSliders();
        RedrawNow();
        return TRUE;
    }
    const struct {
        UINT tool;
        UINT command;
        bool post;
    } kHtml[] = {{kToolHtmlValue, 33215, true}, {kToolCopyHtml, 32832, false}, {kToolPasteHtml, 33318, false}};
    for (const auto& h : kHtml) {
        // While the edited colour is a marker these zones are not active, so the point goes on to
        // the tests below.
        if (!in(h.tool) || IsMarkerColor(editedRgb)) continue;
        if (testOnly) return TRUE;
        // A posted command runs after this mouse handler has returned; a sent one has finished
        // before the next line.
        if (h.post)
            PostMessage(WM_COMMAND, h.command, 0);
        else
            SendMessage(WM_COMMAND, h.command, 0);
        return TRUE;
    }
    const bool fgSquare = in(kToolForeground);
    // The foreground square is tested first and wins where the zones overlap.
    const bool bkSquare = !fgSquare && (in(kToolBackground) || in(kToolBackgroundCorner));
    if (fgSquare || bkSquare) {
        if (testOnly) return TRUE;
        const int which = bkSquare ? 1 : 0;
        // A click on the other square only makes it the edited one. In a double click the first
        // press has already done that, so the second finds the square selected and opens the
        // picker.
        if (m_nSelColor == which) {
            if (doubleClick) EditSelectedColor();
            return TRUE;
        }
        m_nSelColor = which;
        SaveDepthSelection();
        UpdateSliders();
        RedrawNow();
        return TRUE;
    }
    return FALSE;
}

// Row 0 is the opacity and rows 1 to 3 are the colour components. A reference is returned so that
// callers can write the value.
WORD& CToolBarColors::SliderValueOfRow(int row) { return row == 0 ? m_opacityValue : m_sliderValue[row - 1]; }

int CToolBarColors::SliderMaxOfRow(int row) const { return row == 0 ? 255 : m_sliderMax[row - 1]; }

// Returns TRUE for a point on a slider's track or value box, even if nothing happens there. The
// knob flag is set only for the knob itself, which OnSetCursor needs to choose its cursor.
BOOL CToolBarColors::HandleSliderMouse(BOOL testOnly, int* knob, int x, int y)
{
    if (knob) *knob = 0;
    if (!m_bSlidersEnabled) return FALSE;
    const ColorBarLayout l = GetLayout();
    auto S = ScaleByDpi;
    const int rowTop[4] = {l.y0, l.y1, l.y2, l.y3};
    const int L = l.left;
    // The opacity row takes part only in mode 32.
    for (int r = m_nMode == 32 ? 0 : 1; r <= 3; ++r) {
        const int Y = rowTop[r];
        const bool onTrack = InRect(L + S(2), Y, L + S(119), Y + S(12), x, y);
        const bool onBox = !onTrack && InRect(L + S(123), Y, L + S(145), Y + S(12), x, y);
        if (!onTrack && !onBox) continue;
        WORD& value = SliderValueOfRow(r);
        const int maximum = SliderMaxOfRow(r);
        if (onBox) {
            if (testOnly) return TRUE;
            static const UINT kRgbLabels[4] = {IDS_SLIDER_OPACITY, IDS_SLIDER_RED, IDS_SLIDER_GREEN, IDS_SLIDER_BLUE};
            static const UINT kHsbLabels[4] = {IDS_SLIDER_OPACITY, IDS_SLIDER_HUE, IDS_SLIDER_SATURATION,
                                               IDS_SLIDER_BRIGHTNESS};
            CString label;
            label.LoadString(m_nSliderModel ? kHsbLabels[r] : kRgbLabels[r]);
            int typed = value;
            if (g_hooks.askSliderValue) {
                // Cancel returns TRUE as well: the click was used, and the value stays as it was.
                if (!g_hooks.askSliderValue(m_hWnd, label, typed)) return TRUE;
            } else {
                CDialSliderValue dlg;
                dlg.m_strLabel = label;
                dlg.m_nValue = typed;
                if (dlg.DoModal() != IDOK) return TRUE;
                typed = dlg.m_nValue;
            }
            // read as an unsigned 16-bit number: negative values are out of range too
            if (static_cast<WORD>(typed) > maximum || typed < 0 || typed > 0xFFFF) {
                MessageBeep(0xFFFFFFFF);
                return TRUE;
            }
            value = static_cast<WORD>(typed);
            ApplySliderValues();
            RedrawNow();
            SaveDepthSelection();
            return TRUE;
        }
        const int W = S(121) - 3 * S(8) - S(4);
        // The knob's offset within its travel. At a scale that leaves the sizes unchanged, W is
        // 121 - 24 - 4 = 93, so value 128 of 255 gives kx = 46: the knob covers L + 48 to L + 69,
        // with the stepping zones to its left and right.
        const int kx = maximum > 0 ? value * W / maximum : 0;
        if (InRect(L + S(2) + kx, Y + S(2), L + S(24) + kx, Y + S(14), x, y)) {
            if (knob) *knob = 1;
            if (!testOnly) TrackSlider(r, TRUE, 0, x);
            return TRUE;
        }
        if (InRect(L + S(2), Y + S(2), L + S(2) + kx, Y + S(14), x, y)) {
            if (!testOnly) TrackSlider(r, FALSE, -1, x);
            return TRUE;
        }
        if (InRect(L + S(24) + kx, Y + S(2), L + S(123), Y + S(14), x, y)) {
            if (!testOnly) TrackSlider(r, FALSE, +1, x);
            return TRUE;
        }
        return TRUE;   // on the track's edge: no action
    }
    return FALSE;
}

// The loop pumps only mouse messages. It ends on the button's release, and also when the capture
// goes to another window or the button is no longer held, so that a lost button-up never keeps
// the UI thread inside it; between messages it waits instead of spinning.
void CToolBarColors::TrackSlider(int row, BOOL knob, int step, int pressX)
{
    // A reference into the bar's fields, so each write is at once visible to ApplySliderValues.
    WORD& value = SliderValueOfRow(row);
    const int maximum = SliderMaxOfRow(row);
    const int W = ScaleByDpi(121) - 3 * ScaleByDpi(8) - ScaleByDpi(4);
    const int pressValue = value;
    // OnTimer does nothing while this is FALSE, so the hover readout cannot replace the one that
    // the drag is showing.
    if (knob) m_bHoverTracking = FALSE;
    SetCapture();
    auto stepOnce = [&] {
        // Computed as int, because a WORD would turn 0 - 1 into 65535. At either end the step is
        // dropped, without wrapping round.
        const int next = value + step;
        if (next < 0 || next > maximum) return;
        value = static_cast<WORD>(next);
        ApplySliderValues();
    };
    DWORD nextRepeat = 0;
    if (!knob) {
        stepOnce();
        // The first step is immediate, the repeat starts after 500 ms and then comes about every
        // 20 ms.
        nextRepeat = GetTickCount() + 500;
    }
    RedrawNow();
    for (;;) {
        if (::GetCapture() != m_hWnd || !LeftButtonDown()) break;
        MSG msg;
        if (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (msg.message == WM_LBUTTONUP) break;
            if (knob && msg.message == WM_MOUSEMOVE && msg.hwnd == m_hWnd) {
                // With the capture held the mouse can be left of the window, and the cast through
                // short keeps that x negative.
                const int x = static_cast<short>(LOWORD(msg.lParam));
                const BOOL coarse = (msg.wParam & (MK_SHIFT | MK_CONTROL)) != 0;
                value = static_cast<WORD>(DragValue(x - pressX, maximum, W, pressValue, coarse));
                ApplySliderValues();
            }
            continue;
        }
        DWORD wait = 50;
        if (!knob) {
            const DWORD now = GetTickCount();
            // The signed difference stays correct when GetTickCount wraps to 0 between the two
            // times.
            if (static_cast<LONG>(now - nextRepeat) >= 0) {
                stepOnce();
                nextRepeat = now + 20;
                continue;
            }
            // The wait ends at the next repeat, and after 50 ms at the latest, so that a lost
            // capture or a released button is noticed without any message.
            wait = std::min<DWORD>(wait, nextRepeat - now);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
    }
    // If another window has taken the capture meanwhile, it must keep it.
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    if (knob) m_bHoverTracking = TRUE;
    RedrawNow();
    // Saved once after the loop, not on every movement.
    SaveDepthSelection();
}

void CToolBarColors::ScrollButtonPress(BOOL bottom)
{
    const int limit = std::max(0, (static_cast<int>(m_swatches.GetSize()) - 209) / 16);
    auto move = [&] {
        // The clamp holds the offset between 0 and the last row, and a press at either end causes
        // no redraw.
        const int next = std::clamp(m_nSwatchOffset + (bottom ? 1 : -1), 0, limit);
        if (next == m_nSwatchOffset) return;
        m_nSwatchOffset = next;
        RedrawNow();
    };
    SetCapture();
    move();
    const DWORD start = GetTickCount();
    DWORD lastTick = start / 50;
    for (;;) {
        if (::GetCapture() != m_hWnd || !LeftButtonDown()) break;
        MSG msg;
        if (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (msg.message == WM_LBUTTONUP) break;
            continue;
        }
        const DWORD now = GetTickCount();
        // Time is counted in ticks of 50 ms, so a held button scrolls at most one row per tick,
        // starting once 500 ms have passed.
        if (now / 50 != lastTick) {
            lastTick = now / 50;
            if (now - start > 10 * 50) move();
        }
        // Sleeps until the next tick begins: at now = 1234 the wait is 50 - 34 = 16 ms, up to
        // 1250.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50 - now % 50, QS_ALLINPUT);
    }
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    RedrawNow();
}

// ------------------------------------------------------------------------------ mouse messages

void CToolBarColors::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Sliders come first, then the controls, then the items; OnSetCursor tests in the same order
    // so that the cursor matches the click. Only a press that hits none of them reaches the base
    // class.
    if (HandleSliderMouse(FALSE, nullptr, point.x, point.y)) return;
    if (HandleControlClick(FALSE, FALSE, point.x, point.y)) return;
    const int item = HitTestItem(point.x, point.y);
    if (item == -1) {
        CControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    SelectItem(FALSE, item);
}

void CToolBarColors::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The right button picks the background colour from an item. Anywhere else, sliders and
    // controls included, it opens a context menu, which needs screen coordinates.
    const int item = HitTestItem(point.x, point.y);
    if (item != -1) {
        SelectItem(TRUE, item);
    } else {
        const int number = (m_nMode == 4 || m_nMode == 8) ? 29 : 28;
        POINT screen = point;
        ClientToScreen(&screen);
        ShowContextMenuAt(number, screen, FALSE);
    }
    CControlBar::OnRButtonDown(nFlags, point);
}

// A double click on an item edits its colour: a palette entry or a swatch with the picker, a
// swatch's name with Shift or Ctrl. A double click on no item is the bar's own (floating it).
void CToolBarColors::DoubleClickItem(BOOL background, UINT nFlags, CPoint point)
{
    const int item = HitTestItem(point.x, point.y);
    if (item < 0 || IsMarkerItem(item)) {
        if (!background) CControlBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    if (m_nMode == 1) return;
    const ColorSide side = Side(background);
    COLORREF picked = 0;
    if (m_nMode == 4 || m_nMode == 8) {
        // A cancelled or unchanged pick returns before the selection is touched.
        if (!PickPaletteEntry(item, picked)) return;
        m_nSelColor = background ? 1 : 0;
        side.item = item;
        TakeColorsOfItem(background);
        WritePaletteBack();
    } else {
        CSwatch* swatch = m_swatches.GetSwatch(item);
        if (!swatch) return;
        if (nFlags & (MK_SHIFT | MK_CONTROL)) {
            // The name is edited in a copy, so a cancelled dialog leaves the swatch alone.
            // Renaming changes neither the colours nor the selection.
            CString name = swatch->name;
            if (AskSwatchName(name)) swatch->name = name;
            return;
        }
        if (!PickSwatchColor(*swatch, picked)) return;
        m_nSelColor = background ? 1 : 0;
        side.item = item;
        side.rgb = side.draw = picked;
    }
    SaveDepthSelection();
    UpdateSliders();
    RedrawNow();
}

void CToolBarColors::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Windows sends this message in place of the second button-down, so the sliders and controls
    // must be handled here too or every second quick click on them would be lost.
    if (HandleSliderMouse(FALSE, nullptr, point.x, point.y)) return;
    if (HandleControlClick(FALSE, TRUE, point.x, point.y)) return;
    DoubleClickItem(FALSE, nFlags, point);
}

void CToolBarColors::OnRButtonDblClk(UINT nFlags, CPoint point) { DoubleClickItem(TRUE, nFlags, point); }

void CToolBarColors::OnMouseMove(UINT nFlags, CPoint point)
{
    // Kept in client coordinates for OnSetCursor, which is given no mouse position.
    m_lastMouse = point;
    CControlBar::OnMouseMove(nFlags, point);
}

BOOL CToolBarColors::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT) return CControlBar::OnSetCursor(pWnd, nHitTest, message);
    // Shared by all bars and loaded once. Cursors from LoadCursor are shared resources and need no
    // destroying.
    static HCURSOR knobCursor, zoneCursor, itemCursor;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        const HINSTANCE module = AfxGetResourceHandle();
        knobCursor = LoadCursorW(module, MAKEINTRESOURCEW(IDC_COLORBAR_KNOB_CURSOR));
        zoneCursor = LoadCursorW(module, MAKEINTRESOURCEW(IDC_QV_HAND));
        itemCursor = LoadCursorW(module, MAKEINTRESOURCEW(IDC_COLORBAR_ITEM_CURSOR));
    }
    const int x = m_lastMouse.x, y = m_lastMouse.y;
    int knob = 0;
    HCURSOR cursor = nullptr;
    if (HandleSliderMouse(TRUE, &knob, x, y))
        cursor = knob ? knobCursor : zoneCursor;
    else if (HandleControlClick(TRUE, FALSE, x, y))
        cursor = zoneCursor;
    else if (HitTestItem(x, y) != -1)
        cursor = itemCursor;
    ::SetCursor(cursor ? cursor : LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
    // TRUE ends the handling of the message, so the cursor just set is not replaced.
    return TRUE;
}

void CToolBarColors::ShowContextMenuAt(int number, POINT screen, BOOL offset)
{
    if (g_hooks.showContextMenu) {
        g_hooks.showContextMenu(number, screen);
        return;
    }
    HMENU menu = nullptr;
    HMENU popup = LoadContextMenu(menu, number);
    if (popup) {
        HDC screenDc = ::GetDC(nullptr);
        const int half = GetDeviceCaps(screenDc, HORZRES) / 2;
        ::ReleaseDC(nullptr, screenDc);
        // In the right half of the screen the menu is right-aligned and so opens towards the
        // middle. With a width of 1920 and offset set, a point at x = 1500 puts the menu's right
        // edge at 1510.
        const bool right = screen.x > half;
        POINT at = screen;
        if (offset) at = right ? POINT{screen.x + 10, screen.y + 10} : POINT{screen.x - 10, screen.y + 10};
        CWnd* owner = AfxGetMainWnd();
        // The chosen command goes to the main window if there is one, otherwise to the bar.
        TrackPopupMenu(popup, (right ? TPM_RIGHTALIGN : TPM_LEFTALIGN) | TPM_RIGHTBUTTON, at.x, at.y, 0,
                       owner ? owner->m_hWnd : m_hWnd, nullptr);
    }
    // Destroyed only after TrackPopupMenu has returned, when the popup is no longer in use.
    if (menu) DestroyMenu(menu);
}

// The dialogs of the commands; tests answer them through the hooks.
BOOL CToolBarColors::AskSwatchName(CString& name)
{
    // As in the other Ask methods, the caller's variables are written only on OK, and FALSE means
    // cancelled.
    if (g_hooks.askSwatchName) return g_hooks.askSwatchName(m_hWnd, name);
    CDialSwatchName dlg;
    dlg.m_strName = name;
    if (dlg.DoModal() != IDOK) return FALSE;
    name = dlg.m_strName;
    return TRUE;
}

BOOL CToolBarColors::AskHtmlValue(CString& text)
{
    if (g_hooks.askHtmlValue) return g_hooks.askHtmlValue(m_hWnd, text);
    CDialHtmlValue dlg;
    dlg.m_strValue = text;
    if (dlg.DoModal() != IDOK) return FALSE;
    text = dlg.m_strValue;
    return TRUE;
}

BOOL CToolBarColors::AskNewSwatch(COLORREF& color, CString& name, BOOL& insert)
{
    if (g_hooks.askNewSwatch) return g_hooks.askNewSwatch(m_hWnd, color, name, insert);
    CDialAddSwatch dlg;
    dlg.m_color = color;
    dlg.m_strName = name;
    // The flag is translated into the dialog's place value here and back after OK, so callers deal
    // only with insert or append.
    dlg.m_nPlace = insert ? kSwatchInsertHere : kSwatchAppendAtEnd;
    if (dlg.DoModal() != IDOK) return FALSE;
    color = dlg.m_color;
    name = dlg.m_strName;
    insert = dlg.m_nPlace == kSwatchInsertHere;
    return TRUE;
}

BOOL CToolBarColors::AskSwatchGradient(int& count, COLORREF& from, COLORREF& to, BOOL& insert)
{
    if (g_hooks.askSwatchGradient) return g_hooks.askSwatchGradient(m_hWnd, count, from, to, insert);
    CDialAddGradient dlg;
    dlg.m_nCount = count;
    dlg.m_from = from;
    dlg.m_to = to;
    dlg.m_nPlace = insert ? kSwatchInsertHere : kSwatchAppendAtEnd;
    if (dlg.DoModal() != IDOK) return FALSE;
    count = dlg.m_nCount;
    from = dlg.m_from;
    to = dlg.m_to;
    insert = dlg.m_nPlace == kSwatchInsertHere;
    return TRUE;
}

// The index range is passed by value and only shown to the dialog; just the two colours come back.
BOOL CToolBarColors::AskPaletteGradient(int lo, int hi, COLORREF& from, COLORREF& to)
{
    if (g_hooks.askPaletteGradient) return g_hooks.askPaletteGradient(m_hWnd, lo, hi, from, to);
    CDialPaletteGradient dlg;
    dlg.m_nFromIndex = lo;
    dlg.m_nToIndex = hi;
    dlg.m_from = from;
    dlg.m_to = to;
    if (dlg.DoModal() != IDOK) return FALSE;
    from = dlg.m_from;
    to = dlg.m_to;
    return TRUE;
}

void CToolBarColors::UpdateHoverReadout(const POINT* clientPoint)
{
    const int byMode = m_nMode == 32 ? 1 : m_nMode == 8 ? 2 : 0;
    // Without a point, or with one on no item, the readout falls back to the edited side below.
    const int item = clientPoint ? HitTestItem(clientPoint->x, clientPoint->y) : -1;
    if (item != -1) {
        COLORREF rgb = 0;
        const BOOL hasColor = GetRgbOfItem(item, &rgb);
        // Kind 3 is used for a marker or an item without a colour; otherwise the mode decides: 1
        // for mode 32, 2 for mode 8 and 0 for the rest.
        const int kind = IsMarkerItem(item) || !hasColor ? 3 : byMode;
        SetReadout(kind, rgb, m_opacityValue, item);
        return;
    }
    const bool background = m_nSelColor == 1;
    const int edited = background ? m_nBkItem : m_nFgItem;
    const int kind = IsMarkerItem(edited) || m_nMode == 1 ? 3 : byMode;
    // The edited side is shown with its own stored opacity, while a hovered item above uses the
    // slider's value.
    SetReadout(kind, kind == 3 ? 0 : (background ? m_bkRgb : m_fgRgb), background ? m_nBkOpacity : m_nFgOpacity,
               edited);
}

// Timer 1 polls the cursor, so the readout also returns to the edited colour when the mouse has
// left the bar, where no mouse move would report it.
void CToolBarColors::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != 1) {
        CControlBar::OnTimer(nIDEvent);
        return;
    }
    if (!m_bHoverTracking) return;
    POINT pt;
    if (!GetCursorPos(&pt)) return;
    HWND under = ::WindowFromPoint(pt);
    if (!under) return;
    if (under == m_hWnd) {
        ScreenToClient(&pt);
        UpdateHoverReadout(&pt);
    } else {
        UpdateHoverReadout(nullptr);
    }
}
