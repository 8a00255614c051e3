/*
 * Shows the modal options dialog and converts between its controls and a TransferOptions.
 * ShowTransferOptionsDialog passes a copy of the caller's options to the dialog procedure, which
 * loads the controls from it at the start and saves them back on OK; only then does the copy
 * replace the original. The dictionary keys and the message caption used by the rest of the
 * plug-in are defined here too.
 */
#include "plugins/vectoreditor/TransferOptions.h"
#include "plugins/vectoreditor/TransferToOrvantaIds.h"
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cctype>

// Options are written to and read from the effect's dictionary under these names; after a rename,
// entries stored under the old name would read as defaults.
const char kKeyResolution[] = "resolution";
const char kKeyAntialiasing[] = "antialiasing";
const char kKeyPadding[] = "padding";
const char kKeyFullPage[] = "full_page";
const char kKeySelectionOnly[] = "selection_only";
const char kTransferCaption[] = "Quelvar Orvanta Transfer Plug-in";

namespace {

constexpr int kEditTextMax = 1000;

struct NumberField {
    int control;
    int32_t TransferOptions::*field;
};
// LoadControls and SaveControls both walk this table, so another numeric option needs just one
// more row.
const NumberField kNumberFields[] = {
    {IDC_RESOLUTION_EDIT, &TransferOptions::resolution},
    {IDC_ANTIALIAS_EDIT, &TransferOptions::antialiasing},
    {IDC_PADDING_EDIT, &TransferOptions::padding},
};

// Centred in the desktop work area (the screen when the work area is unknown), kept inside it.
void CentreInWorkArea(HWND dialog)
{
    RECT area;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
        SetRect(&area, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    RECT rc;
    GetWindowRect(dialog, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int x = area.left + (area.right - area.left - w) / 2;
    int y = area.top + (area.bottom - area.top - h) / 2;
    if (x + w > area.right) x = area.right - w;
    if (y + h > area.bottom) y = area.bottom - h;
    // The left and top limits come last, so a dialog larger than the area still shows its top left
    // corner. With an area 0 to 800 and a dialog 1000 wide, x goes from -100 to -200 and then to
    // 0.
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void LoadControls(HWND dialog, const TransferOptions& options)
{
    for (const NumberField& f : kNumberFields) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(options.*f.field));
        SetDlgItemTextA(dialog, f.control, text);
    }
    // CheckRadioButton clears each button whose id lies between the two given, so no other
    // button's id may fall inside a pair's range.
    CheckRadioButton(dialog, IDC_FULL_PAGE, IDC_CROPPED, options.fullPage ? IDC_FULL_PAGE : IDC_CROPPED);
    CheckRadioButton(dialog, IDC_ALL_OBJECTS, IDC_SELECTED_OBJECTS,
                     options.selectionOnly ? IDC_SELECTED_OBJECTS : IDC_ALL_OBJECTS);
}

// The numbers are taken as typed; text that is not a number leaves its field as it was.
void SaveControls(HWND dialog, TransferOptions& options)
{
    for (const NumberField& f : kNumberFields) {
        char text[kEditTextMax + 1] = {};
        GetDlgItemTextA(dialog, f.control, text, sizeof text);
        int32_t value;
        // Only the form of the number is checked here; a resolution of 0 or a negative padding is
        // stored and refused later by RunTransfer.
        if (ParseDecimal(text, value)) options.*f.field = value;
    }
    options.selectionOnly = IsDlgButtonChecked(dialog, IDC_ALL_OBJECTS) == BST_CHECKED ? 0 : 1;
    options.fullPage = IsDlgButtonChecked(dialog, IDC_FULL_PAGE) == BST_CHECKED ? 1 : 0;
}

INT_PTR CALLBACK TransferOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // Kept with the dialog because lParam carries the options only in this message, and OK
        // needs them later.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        LoadControls(dialog, *reinterpret_cast<TransferOptions*>(lParam));
        CentreInWorkArea(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* options = reinterpret_cast<TransferOptions*>(GetWindowLongPtrA(dialog, DWLP_USER));
            if (options) SaveControls(dialog, *options);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

}  // namespace

bool ParseDecimal(const char* text, int32_t& value)
{
    while (*text == ' ' || *text == '\t') ++text;
    const char* digits = (*text == '-' || *text == '+') ? text + 1 : text;
    // Requires a digit right after the optional sign, since strtoll would report "" or "+" as 0
    // without an error.
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    while (*end == ' ' || *end == '\t') ++end;
    // " 96 " gives 96, while "96dpi" and "2147483648" are refused and value stays untouched.
    if (*end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool ShowTransferOptionsDialog(HWND owner, TransferOptions& options)
{
    TransferOptions edited = options;
    INT_PTR rc = DialogBoxParamA(g_pluginModule, MAKEINTRESOURCEA(IDD_TRANSFER_OPTIONS), owner,
                                 TransferOptionsDlgProc, reinterpret_cast<LPARAM>(&edited));
    // A dialog that could not be created does not return IDOK either, so it counts as cancelled.
    if (rc != IDOK) return false;
    options = edited;
    return true;
}
