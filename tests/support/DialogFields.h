// The stored fields of an options dialog as a test drives them: one row a control, changed the
// way a user changes it to a value other than the one shown (the last entry of a list or a radio
// group, the first where the last is shown; a box flipped; a text typed; a slider moved to its
// other end; a colour chosen; a date picked), and read back as text, so that what a dialog
// showed when it was confirmed can be compared with what its next opening shows.
#pragma once
#include "tests/support/TestSupport.h"
#include "tests/support/RadioGroup.h"
#include "ui/ColorButton.h"
#include <commctrl.h>
#include <cstdio>
#include <string>
#include <vector>

enum class FieldKind { Check, Radio, Combo, Text, Slider, Color, Date };

struct DialogField {
    const char* name;
    FieldKind kind;
    int id;
    const char16_t* text = nullptr;   // Text: what is typed; Date: "YYYY-MM-DD"
    COLORREF color = 0;               // Color: the colour chosen
    int index = -1;                   // Radio, Combo: the entry chosen instead of the last
};

inline int FieldComboIndex(HWND dialog, int id)
{
    return static_cast<int>(::SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

inline CQvColorButton* FieldColorButton(HWND dialog, int id)
{
    return dynamic_cast<CQvColorButton*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, id)));
}

// Changes the control as the user does, with the notice its dialog reacts to.
inline void ChangeField(HWND dialog, const DialogField& f)
{
    HWND control = ::GetDlgItem(dialog, f.id);
    switch (f.kind) {
    case FieldKind::Check: ::SendMessageW(control, BM_CLICK, 0, 0); break;
    case FieldKind::Radio:
        if (f.index >= 0) {
            const std::vector<HWND> group = RadioGroupButtons(dialog, f.id);
            if (static_cast<size_t>(f.index) < group.size()) ::SendMessageW(group[static_cast<size_t>(f.index)], BM_CLICK, 0, 0);
        } else {
            ClickOtherRadio(dialog, f.id, CheckedRadioIndex(dialog, f.id));
        }
        break;
    case FieldKind::Combo: {
        const int last = static_cast<int>(::SendMessageW(control, CB_GETCOUNT, 0, 0)) - 1;
        const int pick = f.index >= 0 ? f.index : FieldComboIndex(dialog, f.id) == last ? 0 : last;
        ::SendMessageW(control, CB_SETCURSEL, pick, 0);
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(f.id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
        break;
    }
    case FieldKind::Text: ::SetWindowTextW(control, reinterpret_cast<LPCWSTR>(f.text)); break;
    case FieldKind::Slider: {
        const LRESULT low = ::SendMessageW(control, TBM_GETRANGEMIN, 0, 0), high = ::SendMessageW(control, TBM_GETRANGEMAX, 0, 0);
        const LRESULT pos = ::SendMessageW(control, TBM_GETPOS, 0, 0) == high ? low : high;
        ::SendMessageW(control, TBM_SETPOS, TRUE, pos);
        const UINT scroll = (::GetWindowLongW(control, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        ::SendMessageW(dialog, scroll, MAKEWPARAM(TB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(control));
        break;
    }
    case FieldKind::Color: ::SendMessageW(control, WM_QV_COLORSELECTED, f.color, 0); break;
    case FieldKind::Date: {
        SYSTEMTIME day = {};
        std::sscanf(Narrow(f.text).c_str(), "%hu-%hu-%hu", &day.wYear, &day.wMonth, &day.wDay);
        day.wHour = 12;
        ::SendMessageW(control, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day));
        break;
    }
    }
    PumpMessages();
}

// A value of the kind as FieldValue shows it: a stored option compared with what was confirmed.
inline std::string FieldText(FieldKind kind, long long value)
{
    switch (kind) {
    case FieldKind::Check: return value ? "checked" : "unchecked";
    case FieldKind::Radio: return "button " + std::to_string(value);
    case FieldKind::Combo: return "row " + std::to_string(value);
    case FieldKind::Color: {
        char text[16];
        std::snprintf(text, sizeof text, "#%06llx", value);
        return text;
    }
    default: return std::to_string(value);
    }
}

// What the control shows, as text.
inline std::string FieldValue(HWND dialog, const DialogField& f)
{
    HWND control = ::GetDlgItem(dialog, f.id);
    switch (f.kind) {
    case FieldKind::Check: return FieldText(f.kind, ::IsDlgButtonChecked(dialog, f.id) == BST_CHECKED);
    case FieldKind::Radio: return FieldText(f.kind, CheckedRadioIndex(dialog, f.id));
    case FieldKind::Combo: return FieldText(f.kind, FieldComboIndex(dialog, f.id));
    case FieldKind::Text: {
        WCHAR text[512] = {};
        ::GetWindowTextW(control, text, 512);
        return Narrow(text);
    }
    case FieldKind::Slider: return FieldText(f.kind, ::SendMessageW(control, TBM_GETPOS, 0, 0));
    case FieldKind::Color: {
        const CQvColorButton* button = FieldColorButton(dialog, f.id);
        return button ? FieldText(f.kind, button->m_color) : "no colour button";
    }
    case FieldKind::Date: {
        SYSTEMTIME day = {};
        if (::SendMessageW(control, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&day)) != GDT_VALID) return "none";
        char text[24];   // room for any three values of the record, not only a real date's
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", day.wYear, day.wMonth, day.wDay);
        return text;
    }
    }
    return "?";
}

inline std::vector<std::string> FieldValues(HWND dialog, const std::vector<DialogField>& fields)
{
    std::vector<std::string> values;
    for (const DialogField& f : fields) values.push_back(FieldValue(dialog, f));
    return values;
}

// Changes every field in table order and gives what the dialog shows before and after.
inline void ChangeEveryField(HWND dialog, const std::vector<DialogField>& fields, std::vector<std::string>& before,
                             std::vector<std::string>& confirmed)
{
    before = FieldValues(dialog, fields);
    for (const DialogField& f : fields) ChangeField(dialog, f);
    confirmed = FieldValues(dialog, fields);
}

// Field by field: each was changed, and the next opening shows what was confirmed.
inline void ExpectFieldsKept(const std::vector<DialogField>& fields, const std::vector<std::string>& before,
                             const std::vector<std::string>& confirmed, const std::vector<std::string>& shown)
{
    ASSERT_EQ(before.size(), fields.size()) << "the dialog was not driven";
    ASSERT_EQ(confirmed.size(), fields.size()) << "the dialog was not driven";
    ASSERT_EQ(shown.size(), fields.size()) << "the dialog was not opened again";
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_NE(confirmed[i], before[i]) << fields[i].name << ": the test must change it";
        EXPECT_EQ(shown[i], confirmed[i]) << fields[i].name;
    }
}
