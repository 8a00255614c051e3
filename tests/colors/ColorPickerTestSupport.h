// Helpers of the colour picker tests: a profile of this process, an open picker dialog and the
// pixels of its windows.
#pragma once
#include "tests/ui/DialogTestSupport.h"
#include "tests/support/TestProfile.h"
#include "ui/ColorPickerDialog.h"
#include "fx/WinApp.h"
#include "resources/colorpicker_ids.h"

// An application whose profile is a registry key of this process (test programs run side by
// side), removed afterwards; the recent colours start empty.
struct PickerProfile : TestProfileApp {
    PickerProfile() : TestProfileApp(u"ColorPickerTest") {}
    void StoreRecent(const std::vector<COLORREF>& colors, int count)
    {
        app.WriteProfileInt(u"colors", u"RecentColorsCount", count);
        for (size_t i = 0; i < colors.size(); ++i) {
            CString key;
            key.Format(u"RecentColor%02d", static_cast<int>(i + 1));
            app.WriteProfileInt(u"colors", key, static_cast<int>(colors[i]));
        }
    }
    std::vector<COLORREF> StoredRecent()
    {
        std::vector<COLORREF> colors;
        const int count = static_cast<int>(app.GetProfileInt(u"colors", u"RecentColorsCount", 0));
        for (int i = 0; i < count; ++i) {
            CString key;
            key.Format(u"RecentColor%02d", i + 1);
            colors.push_back(app.GetProfileInt(u"colors", key, 0));
        }
        return colors;
    }
};

// The picker opened modeless over the test, with the start-up look of the program.
class OpenPicker : public CGTColorDialogDlg {
public:
    explicit OpenPicker(COLORREF initial, int model = 3)
    {
        PrepareDialogLook();
        s_lastModel = model;
        m_initialColor = m_oldColor = initial;
    }
    ~OpenPicker() override
    {
        if (m_hWnd) DestroyWindow();
    }
    bool Open()
    {
        if (!Create(IDD_COLOR_PICKER)) return false;
        ShowWindow(SW_SHOW);
        SetForegroundWindow();
        UpdateWindow();
        PumpMessages();
        return true;
    }
    u16 Text(int id)
    {
        CString text;
        GetDlgItemText(id, text);
        return u16(text.GetString());
    }
    // Replaces an edit's text as typing does: focus, select all, then one character at a time.
    void Type(int id, const char16_t* text)
    {
        HWND edit = ::GetDlgItem(m_hWnd, id);
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        if (!*text) ::SendMessageW(edit, WM_CHAR, VK_BACK, 0);
        for (const char16_t* p = text; *p; ++p) ::SendMessageW(edit, WM_CHAR, *p, 0);
        PumpMessages();
    }
    using CGTColorDialogDlg::OnOK;
    using CGTColorDialogDlg::OnCancel;
};
