// Keys typed in the program-file window, as keyboard input through the program's message loop
// (the main window's accelerators and menu bar see them first): Enter and Shift+Enter open the
// selected icon, Ctrl+A selects every icon, Delete, F6 and Escape change nothing.
// the icon model's colour constants come before the shell's fallbacks of them
#include "iconlib/ExeView.h"
#include "tests/app/AppTestSupport.h"
#include "globals/AppSettings.h"
#include "iconlib/FileExeDoc.h"
#include "shell/frame/DocumentFrames.h"
#include "tests/support/KeyInput.h"
#include <commctrl.h>
#include <algorithm>

namespace {

u16 TestProgram(const char16_t* name)
{
    std::vector<BYTE> bytes;
    EXPECT_TRUE(ReadFileBytes(BuildPath(u"pe-i686\\orviconprogram.exe"), bytes));
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}

// Records the commands a window is sent (not the notifications of its controls). The opening
// commands are kept from the view, so that no icon editor is made for them.
struct Recorded {
    std::vector<UINT> commands;
    std::vector<UINT> swallowed;
};

LRESULT CALLBACK RecordCommands(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == WM_COMMAND && lParam == 0) {
        auto* recorded = reinterpret_cast<Recorded*>(data);
        const UINT id = LOWORD(wParam);
        recorded->commands.push_back(id);
        if (std::find(recorded->swallowed.begin(), recorded->swallowed.end(), id) != recorded->swallowed.end()) return 0;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

TEST(ProgramKeys, KeysTypedInTheProgramWindow)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    auto* pTemplate = new CMultiDocTemplate(105, RUNTIME_CLASS(CFileExeDoc), RUNTIME_CLASS(CFileExeMDI), RUNTIME_CLASS(CFileExeView));
    w.app.AddDocTemplate(pTemplate);
    AppSettings.reorganiseAuto = 0;
    auto* doc = dynamic_cast<CFileExeDoc*>(pTemplate->OpenDocumentFile(TestProgram(u"keys.exe").c_str()));
    ASSERT_NE(doc, nullptr);
    CFileExeView* view = doc->GetView();
    ASSERT_NE(view, nullptr);
    CIconListBox& list = view->GetList();
    ASSERT_EQ(list.GetCount(), 3);
    PumpMessages(30);

    Recorded toView, toMain;
    toView.swallowed = {33010, 33011};
    toMain.swallowed = {33254};
    ::SetWindowSubclass(view->m_hWnd, RecordCommands, 1, reinterpret_cast<DWORD_PTR>(&toView));
    ::SetWindowSubclass(w.frame->m_hWnd, RecordCommands, 2, reinterpret_cast<DWORD_PTR>(&toMain));

    // the keys go to this process's window: the frame takes the activation (back) first
    auto prepare = [&] {
        keyinput::TakeForeground(w.frame->m_hWnd);
        list.SetFocus();
        list.SetSel(-1, FALSE);
        list.SetSel(1, TRUE);
        list.SetCaretIndex(1);
        PumpMessages(10);
        toView.commands.clear();
        toMain.commands.clear();
    };

    struct Case {
        const char* name;
        keyinput::KeyStroke key;
        std::vector<UINT> view, main;
        int selected;
    };
    const Case cases[] = {
        {"Enter opens the icon", {{}, VK_RETURN}, {33010}, {}, 1},
        {"Shift+Enter opens it as a new icon", {{VK_SHIFT}, VK_RETURN}, {33011}, {}, 1},
        {"Ctrl+A selects every icon", {{VK_CONTROL}, 'A'}, {33149}, {}, 3},
        {"Delete changes nothing", {{}, VK_DELETE}, {}, {}, 1},
        {"F6 changes nothing", {{}, VK_F6}, {}, {}, 1},
        {"Escape leaves the Librarian alone", {{}, VK_ESCAPE}, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // a key that a window of another test program took on the shared desktop is pressed again
        for (int attempt = 0; attempt < 3; ++attempt) {
            prepare();
            keyinput::Press(w.app, c.key);
            if (toView.commands == c.view && toMain.commands == c.main) break;
        }
        EXPECT_EQ(toView.commands, c.view);
        EXPECT_EQ(toMain.commands, c.main);
        EXPECT_EQ(list.GetSelCount(), c.selected);
        EXPECT_EQ(list.GetCount(), 3);
        EXPECT_FALSE(doc->IsModified());
    }
    ::RemoveWindowSubclass(view->m_hWnd, RecordCommands, 1);
    ::RemoveWindowSubclass(w.frame->m_hWnd, RecordCommands, 2);
    w.app.CloseAllDocuments(FALSE);
    PumpMessages(10);
}
