// CToolBarColors: the swatch, palette, HTML-colour and slider-model commands.
#include "colors/ColorBarInput.h"
#include "colors/ToolBarColors.h"
#include "colors/ColorBarDialogs.h"
#include "common/ColorConv.h"
#include "common/SystemInfo.h"
#include "fx/WinApp.h"
#include "iconmodel/IconObject.h"
#include "resources/colorbar_ids.h"
#include "resources/colorinput_ids.h"
#include "common/AtomicFile.h"
#include <commdlg.h>
#include "ui/MessageBox.h"
#include <algorithm>

namespace {

// The swatch-gradient dialog's values for the run of the program.
struct GradientMemory {
    // These are start values only; OnCreateSwatchGradient replaces them after each confirmed
    // dialog.
    int count = 16;
    BOOL insert = TRUE;
    COLORREF from = 0, to = 0xFFFFFF;
} g_gradient;

// The new-swatch dialog's values for the run of the program.
struct NewSwatchMemory {
    COLORREF color = 0;
    CString name;
    // The first new swatch is therefore offered for the end of the list, until the user confirms
    // another choice.
    BOOL insert = FALSE;
} g_newSwatch;

}  // namespace

// Mixes each channel linearly in whole numbers, rounding down; the first and last colours are
// exactly from and to. With n = 3, a channel going from 0 to 255 gives 0, 127, 255. Fewer than two
// colours give an empty list, which also keeps the division by n - 1 away from zero.
std::vector<COLORREF> MakeColorGradient(int n, COLORREF from, COLORREF to)
{
    std::vector<COLORREF> out;
    if (n < 2) return out;
    auto mix = [&](int i, BYTE a, BYTE b) { return static_cast<BYTE>((i * b + (n - 1 - i) * a) / (n - 1)); };
    for (int i = 0; i < n; ++i)
        out.push_back(RGB(mix(i, GetRValue(from), GetRValue(to)), mix(i, GetGValue(from), GetGValue(to)),
                          mix(i, GetBValue(from), GetBValue(to))));
    return out;
}

void CToolBarColors::SetSliderMaxima(WORD max0, WORD max1, WORD max2)
{
    m_sliderMax[0] = max0;
    m_sliderMax[1] = max1;
    m_sliderMax[2] = max2;
}

// The bar's methods can run before its window exists; there is nothing to invalidate then.
void CToolBarColors::Repaint()
{
    if (m_hWnd) Invalidate();
}

// Tells whether a command can run now, judged by the selected side (background when m_nSelColor is
// set). Operations without a case here count as possible, so their handlers make their own checks
// and may still return without doing anything.
BOOL CToolBarColors::CanRun(Operation op) const
{
    const int item = m_nSelColor ? m_nBkItem : m_nFgItem;
    switch (op) {
    case kDeleteSwatch:
        // The last swatch cannot be deleted, so the list does not become empty this way. A marker
        // item names no swatch.
        return !InIndexedMode() && !IsMarkerItem(item) && m_swatches.GetSize() > 1;
    case kPaletteGradient:
        // Both ends must be real palette entries. OnCreatePaletteGradient also asks for at least
        // one entry between them.
        return (m_nMode == 4 || m_nMode == 8) && !IsMarkerItem(m_nFgItem) && !IsMarkerItem(m_nBkItem);
    case kPasteHtmlColor:
        return !IsMarkerColor(m_nSelColor ? m_bkDraw : m_fgDraw) && IsClipboardFormatAvailable(CF_UNICODETEXT);
    default:
        return TRUE;
    }
}

// In these modes the swatch-editing commands do not touch the swatch list. For 4 and 8 several of
// them turn to the palette instead; for 1 they do nothing.
BOOL CToolBarColors::InIndexedMode() const { return m_nMode == 1 || m_nMode == 4 || m_nMode == 8; }

void CToolBarColors::Run(Operation op)
{
    switch (op) {
    case kShowMenu: ShowBarMenu(); break;
    case kNewSwatch: OnNewSwatch(); break;
    case kModifySwatchColor: OnModifySwatchColor(); break;
    case kModifyPaletteColor: OnModifyPaletteColor(); break;
    case kRenameSwatch: OnRenameSwatch(); break;
    case kDeleteSwatch: OnDeleteSwatch(); break;
    case kPaletteGradient: OnCreatePaletteGradient(); break;
    case kSwatchGradient: OnCreateSwatchGradient(); break;
    case kCopyColorAsHtml: OnCopyHtmlColor(); break;
    case kPasteHtmlColor: OnPasteHtmlColor(); break;
    case kSpecifyHtmlColor: OnSpecifyHtmlColor(); break;
    case kSwitchSliderModel:
        m_nSliderModel = m_nSliderModel ? 0 : 1;
        // The limits follow the model: 360, 100 and 100 for model 1, 255 three times for model 0.
        // They are in place before the sliders are updated.
        if (m_nSliderModel)
            SetSliderMaxima(360, 100, 100);
        else
            SetSliderMaxima(255, 255, 255);
        UpdateSliders();
        UpdateSliders();
        Repaint();
        break;
    case kLoadSwatches: OnLoadSwatches(); break;
    case kSaveSwatches: OnSaveSwatches(); break;
    case kResetSwatches: OnResetSwatches(); break;
    case kLoadPalette: OnLoadPalette(); break;
    case kSavePalette: OnSavePalette(); break;
    default: break;
    }
}

void CToolBarColors::OnNewSwatch()
{
    if (InIndexedMode()) return;
    // ColorSide refers to the bar's own members: assigning to side.item below changes the selected
    // side itself, although side is const.
    const ColorSide side = Side(m_nSelColor == 1);
    int position = IsMarkerItem(side.item) ? 0 : side.item;
    COLORREF color = g_newSwatch.color;
    CString name = g_newSwatch.name;
    BOOL insert = g_newSwatch.insert;
    // The dialog starts with the selected swatch's colour and name; the remembered values serve
    // only when there is no swatch at that position.
    if (const CSwatch* s = m_swatches.GetSwatch(position)) {
        color = s->GetColor();
        name = s->name;
    }
    if (!AskNewSwatch(color, name, insert)) return;
    color &= 0xFFFFFF;
    name = name.Left(80);
    // Remembered before the check for a full list, so the input is not lost when no swatch can be
    // added.
    g_newSwatch = {color, name, insert};
    // the swatch file counts its swatches in 16 bits: the list stops there
    if (m_swatches.IsFull()) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    const int size = static_cast<int>(m_swatches.GetSize());
    // Inserting puts the new swatch before the selected one, appending puts it at size. The clamp
    // keeps a stale index inside the list.
    position = insert ? std::clamp(position, 0, size) : size;
    m_swatches.InsertSwatch(position, new CSwatch(GetRValue(color), GetGValue(color), GetBValue(color), name));
    // The new swatch becomes the selected item first; TakeColorsOfItem then works from that index.
    side.item = position;
    TakeColorsOfItem(m_nSelColor == 1);
    ScrollSwatchesToShow(position, position);
    UpdateSliders();
    RedrawNow();
    SaveDepthSelection();
}

void CToolBarColors::OnDeleteSwatch()
{
    const int item = m_nSelColor ? m_nBkItem : m_nFgItem;
    if (InIndexedMode() || m_swatches.GetSize() <= 1) return;
    CSwatch* swatch = m_swatches.GetSwatch(item);
    if (!swatch) return;
    CString format, question;
    format.LoadString(IDS_SWATCH_DELETE_QUESTION);
    // The question counts swatches from 1, so item 0 is named as 1.
    question.Format(format, item + 1, static_cast<LPCWSTR>(FormatHtmlColor(*swatch)));
    if (AppMessageBoxText(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // RemoveAt only takes the pointer out of the list; the swatch itself has to be deleted here.
    m_swatches.RemoveAt(item);
    delete swatch;
    const int last = static_cast<int>(m_swatches.GetSize()) - 1;
    // Either side may now point past the end. With ten swatches and item 9 deleted, last is 8, and
    // a side at 9 moves to 8 and takes that swatch's colours. Marker items are no positions and
    // stay as they are.
    for (BOOL background : {FALSE, TRUE}) {
        const ColorSide side = Side(background);
        if (IsMarkerItem(side.item) || side.item <= last) continue;
        side.item = last;
        TakeColorsOfItem(background);
    }
    UpdateSliders();
    RedrawNow();
    SaveDepthSelection();
}

void CToolBarColors::OnModifySwatchColor()
{
    if (InIndexedMode()) {
        // Modes 4 and 8 edit the palette entry instead; mode 1 has no colour to edit here.
        if (m_nMode != 1) OnModifyPaletteColor();
        return;
    }
    const ColorSide side = Side(m_nSelColor == 1);
    CSwatch* swatch = m_swatches.GetSwatch(side.item);
    COLORREF picked = 0;
    if (!swatch || !PickSwatchColor(*swatch, picked)) return;
    // Both colours of the side are set, the stored one and the one it is drawn with, so that they
    // agree.
    side.rgb = side.draw = picked;
    UpdateSliders();
    RedrawNow();
}

void CToolBarColors::OnModifyPaletteColor()
{
    if (m_nMode != 4 && m_nMode != 8) return;
    COLORREF picked = 0;
    // The follow-up work for a changed palette runs only when a colour was really picked.
    if (PickPaletteEntry(Side(m_nSelColor == 1).item, picked)) AfterPaletteChange();
}

void CToolBarColors::OnRenameSwatch()
{
    if (InIndexedMode()) return;
    CSwatch* swatch = m_swatches.GetSwatch(m_nSelColor ? m_nBkItem : m_nFgItem);
    if (!swatch) return;
    // The dialog edits a copy, so the swatch keeps its name when the user cancels.
    CString name = swatch->name;
    if (AskSwatchName(name)) swatch->name = name;
}

void CToolBarColors::OnCreateSwatchGradient()
{
    if (InIndexedMode()) {
        if (m_nMode != 1) OnCreatePaletteGradient();
        return;
    }
    COLORREF a = g_gradient.from;
    // A marker as foreground stands for swatch 0, here and for the insert position below.
    if (CSwatch* s = m_swatches.GetSwatch(IsMarkerItem(m_nFgItem) ? 0 : m_nFgItem)) a = s->GetColor();
    // When the background item has no swatch, the gradient starts out with the same colour at both
    // ends.
    COLORREF b = a;
    if (CSwatch* s = m_swatches.GetSwatch(m_nBkItem)) b = s->GetColor();
    int count = g_gradient.count;
    BOOL insert = g_gradient.insert;
    if (!AskSwatchGradient(count, a, b, insert)) return;
    g_gradient = {count, insert, a, b};
    // Holds the count in the range of the dialog whatever the question returned: 1 becomes 2, 300
    // becomes 256.
    const int n = std::clamp(count, 2, 256);
    const std::vector<COLORREF> colors = MakeColorGradient(n, a, b);
    // Inserting starts before the foreground swatch, whichever side is selected; the end of the
    // list is the upper bound.
    const int first = insert ? (IsMarkerItem(m_nFgItem) ? 0 : std::min<int>(m_nFgItem, m_swatches.GetSize()))
                             : static_cast<int>(m_swatches.GetSize());
    int added = 0;
    for (COLORREF c : colors) {
        // the swatch file counts its swatches in 16 bits: the list stops there
        if (m_swatches.IsFull()) {
            MessageBeep(0xFFFFFFFF);
            break;
        }
        // Advancing by added keeps the gradient in order: with first = 3, three colours land at 3,
        // 4 and 5.
        m_swatches.InsertSwatch(first + added, new CSwatch(GetRValue(c), GetGValue(c), GetBValue(c)));
        ++added;
    }
    // With a full list nothing was added, and the range to show would end before it begins.
    if (added) ScrollSwatchesToShow(first, first + added - 1);
    UpdateSliders();
    RedrawNow();
    SaveDepthSelection();
}

void CToolBarColors::OnCreatePaletteGradient()
{
    if (m_nMode != 4 && m_nMode != 8) return;
    if (IsMarkerItem(m_nFgItem) || IsMarkerItem(m_nBkItem)) return;
    // Sorted, so the gradient runs from the lower entry to the higher one whichever of them is the
    // foreground.
    const int lo = std::min(m_nFgItem, m_nBkItem), hi = std::max(m_nFgItem, m_nBkItem);
    // Keeps both indices inside the 256 entries and requires an entry between them: 4 and 5 leave
    // nothing to fill, 4 and 6 do.
    if (lo < 0 || hi > 255 || lo + 1 >= hi) return;
    COLORREF a = 0, b = 0;
    GetRgbOfItem(lo, &a);
    GetRgbOfItem(hi, &b);
    if (!AskPaletteGradient(lo, hi, a, b)) return;
    // The count includes both ends: lo = 4 and hi = 8 give five colours for entries 4 to 8. The
    // ends are written too, because the dialog lets the user change them.
    const std::vector<COLORREF> colors = MakeColorGradient(hi - lo + 1, a, b);
    for (int g = 0; g <= hi - lo; ++g) SetPaletteEntry(lo + g, colors[g]);
    AfterPaletteChange();
}

void CToolBarColors::OnCopyHtmlColor()
{
    const COLORREF rgb = m_nSelColor ? m_bkRgb : m_fgRgb;
    // A marker has no RGB value that could be written as text.
    if (IsMarkerColor(rgb)) return;
    const CString text = ColorToHexString(rgb);
    HCURSOR old = ::SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
    if (::OpenClipboard(m_hWnd)) {
        EmptyClipboard();
        // The terminating zero is part of the clipboard text: 6 characters take 14 bytes.
        const size_t bytes = (static_cast<size_t>(text.GetLength()) + 1) * sizeof(WCHAR);
        if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            if (void* p = GlobalLock(mem)) {
                memcpy(p, static_cast<LPCWSTR>(text), bytes);
                GlobalUnlock(mem);
                // Once SetClipboardData succeeds the system owns the memory and it must not be
                // freed here; only after a failure does it still belong to this method.
                if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem);
            } else {
                GlobalFree(mem);
            }
        }
        CloseClipboard();
    }
    ::SetCursor(old);
}

// The common end of pasting and typing a colour. Spaces around the text are ignored; null, empty
// or unreadable text returns FALSE before anything has changed.
BOOL CToolBarColors::ApplyHtmlText(LPCWSTR text)
{
    CString trimmed = text ? text : u"";
    trimmed.Trim();
    COLORREF color = 0;
    if (trimmed.IsEmpty() || !ParseHexColor(trimmed, &color)) return FALSE;
    if (m_nMode == 1) {
        // Mode 1 takes greys only, as the average of the three channels rounded down: 255, 128, 0
        // adds up to 383 and gives 127.
        const int grey = (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3;
        color = RGB(grey, grey, grey);
    }
    ApplyColorToSelection(color);
    SaveDepthSelection();
    RedrawNow();
    return TRUE;
}

void CToolBarColors::OnPasteHtmlColor()
{
    if (IsMarkerColor(m_nSelColor ? m_bkDraw : m_fgDraw)) return;
    // The format is checked before the clipboard is opened, so this early return leaves nothing to
    // close.
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(m_hWnd)) return;
    CString text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        // The size of the block in characters bounds the search for the terminating zero.
        const size_t size = GlobalSize(data) / sizeof(WCHAR);
        if (const WCHAR* p = static_cast<const WCHAR*>(GlobalLock(data))) {
            size_t n = 0;
            while (n < size && p[n]) ++n;   // the text may lack its terminating zero
            text = CString(p, static_cast<int>(n));
            GlobalUnlock(data);
        }
    }
    // The text has been copied by now, so the clipboard is released before the colour is applied
    // and the bar redrawn.
    CloseClipboard();
    ApplyHtmlText(text);
}

void CToolBarColors::OnSpecifyHtmlColor()
{
    const COLORREF rgb = m_nSelColor ? m_bkRgb : m_fgRgb;
    if (IsMarkerColor(rgb)) return;
    CString text = ColorToHexString(rgb);
    // The dialog starts with the current colour as text; a confirmed text takes the same way as a
    // pasted one.
    if (AskHtmlValue(text)) ApplyHtmlText(text);
}

void CToolBarColors::ShowBarMenu()
{
    SetFocus();
    POINT pt;
    GetCursorPos(&pt);
    // Modes 4 and 8 have a context menu of their own; it opens at the mouse pointer.
    const int number = (m_nMode == 4 || m_nMode == 8) ? 29 : 28;
    ShowContextMenuAt(number, pt, TRUE);
}

// ------------------------------------------------------------------------------ colour files

namespace {

// The result that means "append" when replacing is asked about; it has to equal the id of the
// dialog's append button.
constexpr int kReplaceAppend = 7;

// The file dialog of a command. The remembered folder (section "folders") is the dialog's
// starting folder and the current directory while it is open; the folder it ends in is
// remembered, confirmed or not, and the previous current directory comes back.
BOOL AskColorFile(HWND owner, BOOL save, LPCWSTR key, LPCWSTR defaultSub, UINT titleId, UINT filterId,
                  LPCWSTR defaultExt, CString& path, const ColorBarInputHooks& hooks)
{
    CWinApp* app = AfxGetApp();
    CString folder = app ? app->GetProfileString(u"folders", key, u"") : CString();
    // Nothing remembered yet: the dialog starts in the command's own sub-folder of the colour
    // bar's data folder.
    if (folder.IsEmpty()) folder = GetColorBarDataFolder() + defaultSub;
    WCHAR previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(folder);
    CString title;
    title.LoadString(titleId);
    BOOL ok = FALSE;
    // A hook takes the place of the system dialog and gets the same title and starting folder.
    if (hooks.askFileName) {
        ok = hooks.askFileName(owner, save, title, folder, path);
    } else {
        CString filter;
        filter.LoadString(filterId);
        std::u16string f(static_cast<LPCWSTR>(filter));
        // The resource separates the filter's parts with '|', while the dialog wants zeros and an
        // extra zero at the end. "A|*.a|" becomes A, zero, *.a, zero, and the string's own
        // terminator is the closing zero.
        for (auto& ch : f)
            if (ch == u'|') ch = 0;
        WCHAR file[MAX_PATH] = {};
        OPENFILENAMEW ofn = {};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = f.c_str();
        ofn.lpstrFile = file;
        ofn.nMaxFile = MAX_PATH;
        ofn.lpstrInitialDir = folder;
        ofn.lpstrTitle = title;
        ofn.lpstrDefExt = defaultExt;
        // Saving asks before overwriting a file; opening accepts existing files only.
        ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
        ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
        WCHAR now[MAX_PATH] = {};
        // The system dialog can change the current directory as the user browses; that is how the
        // folder it ended in is found, also after Cancel.
        if (GetCurrentDirectoryW(MAX_PATH, now)) folder = now;
        if (ok) path = file;
    }
    if (app) app->WriteProfileString(u"folders", key, folder);
    SetCurrentDirectoryW(previous);
    return ok;
}

// Returns IDYES, kReplaceAppend or another value for a cancelled question; the callers go on only
// with the first two.
int AskReplace(HWND owner, LPCWSTR text, const ColorBarInputHooks& hooks)
{
    if (hooks.askReplaceSwatches) return hooks.askReplaceSwatches(owner, text);
    CDialAskReplaceSwatches dlg;
    dlg.m_strText = text;
    return static_cast<int>(dlg.DoModal());
}

}  // namespace

BOOL CToolBarColors::LoadPaletteFromFile(LPCWSTR path)
{
    // Read into a list of its own first, so a file that cannot be read or is empty leaves the
    // palette unchanged.
    CSwatches read;
    if (!read.LoadFromFile(path) || read.GetSize() == 0) {
        AppMessageBox(IDS_COLORBAR_LOAD_FAILED, MB_ICONERROR);
        return FALSE;
    }
    // A longer file is cut at 256 colours; after a shorter one the remaining entries keep their
    // colours.
    const int n = std::min<int>(static_cast<int>(read.GetSize()), 256);
    for (int i = 0; i < n; ++i) SetPaletteEntry(i, read.GetSwatch(i)->GetColor());
    AfterPaletteChange();
    return TRUE;
}

// Writes all 256 entries in every mode as red, green, blue without a header, 768 bytes in all;
// entry 2 fills bytes 6 to 8. A null or empty path is reported like a failed write.
BOOL CToolBarColors::SavePaletteToFile(LPCWSTR path)
{
    BYTE bytes[256 * 3];
    for (int i = 0; i < 256; ++i) {
        bytes[i * 3] = m_palette[i].peRed;
        bytes[i * 3 + 1] = m_palette[i].peGreen;
        bytes[i * 3 + 2] = m_palette[i].peBlue;
    }
    if (path && *path && WriteFileAtomically(path, bytes, sizeof(bytes))) return TRUE;
    AppMessageBox(IDS_COLOR_FILE_SAVE_FAILED, MB_ICONERROR);
    return FALSE;
}

BOOL CToolBarColors::SaveSwatchesToFile(LPCWSTR path)
{
    if (m_swatches.SaveToFile(path)) return TRUE;
    AppMessageBox(IDS_COLOR_FILE_SAVE_FAILED, MB_ICONERROR);
    return FALSE;
}

// IDYES replaces the list, any other choice appends to it, so callers sort out a cancelled
// question beforehand. The current list is touched only after the file has been read.
BOOL CToolBarColors::LoadSwatchesFromFile(LPCWSTR path, int choice)
{
    CSwatches read;
    if (!read.LoadFromFile(path) || read.GetSize() == 0) {
        AppMessageBox(IDS_COLORBAR_LOAD_FAILED, MB_ICONERROR);
        return FALSE;
    }
    if (choice == IDYES) {
        m_swatches.RemoveAllSwatches();
        m_swatches.AppendCopies(&read);
        // The selected items referred to swatches that are gone now; after appending they still
        // fit, as the old swatches keep their positions.
        ResetColors();
    } else {
        // Only a signal that not all swatches will fit; those that do are still appended.
        if (m_swatches.GetSize() + read.GetSize() > CSwatches::kMaxSwatches) MessageBeep(0xFFFFFFFF);
        m_swatches.AppendCopies(&read);   // stops at the limit of the swatch file
    }
    SaveDepthSelection();
    UpdateSliders();
    RedrawNow();
    return TRUE;
}

void CToolBarColors::OnLoadSwatches()
{
    if (m_nMode == 4 || m_nMode == 8) {
        OnLoadPalette();
        return;
    }
    if (m_nMode == 1) return;
    CString path;
    if (!AskColorFile(m_hWnd, FALSE, u"CurrentOpenSwatchesDirectory", u"Color Swatches\\", IDS_SWATCHES_LOAD_TITLE,
                      IDS_SWATCHES_FILTER_OPEN, u"qvco", path, CurrentInputHooks()))
        return;
    // Asked only after a file was chosen, since the question shows its path.
    const int choice = AskReplace(m_hWnd, path, CurrentInputHooks());
    if (choice != IDYES && choice != kReplaceAppend) return;
    LoadSwatchesFromFile(path, choice);
}

void CToolBarColors::OnSaveSwatches()
{
    // Modes 4 and 8 save the palette instead. Mode 1 goes on to save the swatch list, although it
    // does not load one.
    if (m_nMode == 4 || m_nMode == 8) {
        OnSavePalette();
        return;
    }
    CString path;
    if (!AskColorFile(m_hWnd, TRUE, u"CurrentSaveSwatchesDirectory", u"Color Swatches\\", IDS_SWATCHES_SAVE_TITLE,
                      IDS_SWATCHES_FILTER_SAVE, u"qvco", path, CurrentInputHooks()))
        return;
    SaveSwatchesToFile(path);
}

void CToolBarColors::OnResetSwatches()
{
    CString text;
    // The question shows this name where loading shows the file's path.
    text.LoadString(IDS_SWATCHES_DEFAULT_NAME);
    const int choice = AskReplace(m_hWnd, text, CurrentInputHooks());
    if (choice != IDYES && choice != kReplaceAppend) return;
    CSwatches defaults;
    defaults.LoadDefaultSwatches();
    if (choice == IDYES) {
        // As with loading, the old swatches go first and the selection is reset once the new ones
        // are in place.
        m_swatches.RemoveAllSwatches();
        m_swatches.AppendCopies(&defaults);
        ResetColors();
    } else {
        if (m_swatches.GetSize() + defaults.GetSize() > CSwatches::kMaxSwatches) MessageBeep(0xFFFFFFFF);
        m_swatches.AppendCopies(&defaults);
    }
    SaveDepthSelection();
    UpdateSliders();
    RedrawNow();
}

void CToolBarColors::OnLoadPalette()
{
    // Checked here as well, because the command can arrive directly from Run and not only through
    // OnLoadSwatches.
    if (m_nMode != 4 && m_nMode != 8) return;
    CString path;
    if (!AskColorFile(m_hWnd, FALSE, u"CurrentOpenColorTablesDirectory", u"Color Tables\\",
                      IDS_COLOR_TABLE_LOAD_TITLE, IDS_COLOR_TABLE_FILTER_OPEN, u"qvct", path, CurrentInputHooks()))
        return;
    LoadPaletteFromFile(path);
}

void CToolBarColors::OnSavePalette()
{
    if (m_nMode != 4 && m_nMode != 8) return;
    CString path;
    if (!AskColorFile(m_hWnd, TRUE, u"CurrentSaveColorTablesDirectory", u"Color Tables\\",
                      IDS_COLOR_TABLE_SAVE_TITLE, IDS_COLOR_TABLE_FILTER_SAVE, u"qvct", path, CurrentInputHooks()))
        return;
    SavePaletteToFile(path);
}

BOOL CToolBarColors::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // lParam is 0 for menu and accelerator commands, which go to m_commands first. Messages from
    // controls carry a window handle there and go straight to the base class, as do commands that
    // m_commands does not handle.
    if (lParam == 0 && m_commands.OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr, nullptr)) return TRUE;
    return CControlBar::OnCommand(wParam, lParam);
}
