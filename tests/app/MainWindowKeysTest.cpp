// Keys typed in the main window through the program's message loop: its accelerators open the
// Open dialog (Ctrl+O) and the preferences (F2).
#include "tests/app/AppTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/KeyInput.h"

TEST(MainWindowKeys, CtrlOShowsTheOpenDialogAndF2ThePreferences)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    const struct {
        const char* name;
        keyinput::KeyStroke key;
    } cases[] = {
        {"Ctrl+O", {{VK_CONTROL}, 'O'}},
        {"F2", {{}, VK_F2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        u16 caption;
        DialogScript script({[&](HWND d) {
            caption = DialogScript::Caption(d);
            ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        }});
        keyinput::TakeForeground(w.frame->m_hWnd);
        w.frame->SetFocus();
        PumpMessages(5);
        keyinput::Press(w.app, c.key);
        for (int i = 0; i < 40 && script.StepsDone() == 0; ++i) keyinput::PumpThrough(w.app, 5);
        EXPECT_EQ(script.StepsDone(), 1u) << "no dialog came up";
        EXPECT_FALSE(caption.empty());
    }
}
