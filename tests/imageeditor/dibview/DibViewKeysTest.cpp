// Keys typed in a bitmap image window through the program's message loop: Ctrl+C copies the
// selection and leaves the image whole (the view's own C crops), and Esc leaves the Librarian
// alone; F11 shows the image full screen and Esc closes that window.
#include "tests/support/PumpUntil.h"
#include "tests/imageeditor/dibview/DibViewTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/KeyInput.h"
#include "image/DibAccess.h"
#include <algorithm>

using namespace dibviewtest;

namespace {

SIZE ClipboardDibSize()
{
    SIZE size = {0, 0};
    if (!::OpenClipboard(nullptr)) return size;
    if (HANDLE data = ::GetClipboardData(CF_DIB)) {
        DibLock lock(static_cast<HGLOBAL>(data));
        if (lock && lock.IsValidInfo()) size = {lock.Info()->biWidth, lock.Info()->biHeight};
    }
    ::CloseClipboard();
    return size;
}

}  // namespace

TEST(DibViewKeys, CtrlCCopiesTheSelectionWithoutCroppingAndEscapeLeavesTheLibrarianAlone)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"keys.bmp", 40, 30, 24));
    ASSERT_TRUE(view);
    view->m_rcSelection = {5, 6, 15, 26};
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    keyinput::CommandRecorder toMain(f.main->m_hWnd);
    auto press = [&](const keyinput::KeyStroke& key) {
        DialogScript guard({});
        keyinput::TakeForeground(f.main->m_hWnd);
        view->SetFocus();
        PumpMessages(5);
        toMain.seen.clear();
        keyinput::Press(f.app, key);
        PumpMessages(10);
    };

    press({{VK_CONTROL}, 'C'});
    const SIZE copied = ClipboardDibSize();
    EXPECT_EQ(copied.cx, 11);
    EXPECT_EQ(copied.cy, 21);
    EXPECT_EQ(f.Doc(view)->m_nWidth, 40);
    EXPECT_EQ(f.Doc(view)->m_nHeight, 30);
    EXPECT_FALSE(f.Doc(view)->IsModified());

    press({{}, VK_ESCAPE});
    EXPECT_EQ(std::count(toMain.seen.begin(), toMain.seen.end(), 33254u), 0);
}

TEST(DibViewKeys, F11ShowsTheImageFullScreenAndEscClosesIt)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"fullkeys.bmp", 40, 30, 24));
    ASSERT_TRUE(view);
    // a key that another test program's window took on the shared desktop is pressed again
    for (int attempt = 0; attempt < 3 && !g_pFullScreenWnd; ++attempt) {
        keyinput::TakeForeground(f.main->m_hWnd);
        view->SetFocus();
        PumpMessages(5);
        keyinput::Press(f.app, {{}, VK_F11});
        PumpUntil([] { return g_pFullScreenWnd != nullptr; }, 5000);
    }
    ASSERT_NE(g_pFullScreenWnd, nullptr);
    const HWND full = g_pFullScreenWnd->GetFullScreenHwnd();
    for (int attempt = 0; attempt < 3 && g_pFullScreenWnd; ++attempt) {
        keyinput::TakeForeground(full);
        keyinput::Press(f.app, {{}, VK_ESCAPE});
        PumpUntil([] { return g_pFullScreenWnd == nullptr; }, 5000);
    }
    EXPECT_EQ(g_pFullScreenWnd, nullptr);
    EXPECT_FALSE(::IsWindow(full));
}
