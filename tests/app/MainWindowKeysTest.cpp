// Keys typed in the main window through the program's message loop: its accelerators open the
// Open dialog (Ctrl+O) and the preferences (F2).
#include "tests/app/AppTestSupport.h"
#include "tests/support/KeyInput.h"
#include "resources/docframes_ids.h"

TEST(MainWindowKeys, CtrlOShowsTheOpenDialogAndF2ThePreferences)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    const struct {
        const char* name;
        keyinput::KeyStroke key;
        u16 caption;   // of the dialog the key must open
    } cases[] = {
        {"Ctrl+O", {{VK_CONTROL}, 'O'}, AfxLoadText(IDS_OPEN_FILES_TITLE).GetString()},
        {"F2", {{}, VK_F2}, u"Preferences"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const u16 caption = keyinput::PressForDialog(
            w.app, w.frame->m_hWnd, [&] { w.frame->SetFocus(); }, c.key,
            [](HWND d) { ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(Narrow(caption), Narrow(c.caption));
    }
}
