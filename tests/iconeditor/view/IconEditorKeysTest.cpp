// Keys typed in an icon editor window through the program's message loop: the window's
// accelerators take Ctrl+Z, Ctrl+C and Ctrl+S before the view's single-key table (which would
// rotate the image, pick the colour picker and open Scale), and Esc lets go of a floating
// selection without touching the Librarian.
#include "tests/iconeditor/view/IconCommandTestSupport.h"
#include "tests/support/KeyInput.h"
#include "tests/support/DialogScript.h"
#include "image/DibAccess.h"
#include "resources/iconview_ids.h"

using namespace iconviewtest;
using namespace iconcmdtest;

namespace {

// Left half red, right half blue, top row green: a quarter turn or an inversion shows.
uint32_t Asymmetric(int x, int y)
{
    if (y == 0) return 0xFF00FF00;
    return x < 8 ? 0xFFFF0000 : 0xFF0000FF;
}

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

// Presses the key with the view holding the focus, taking the activation back first when a
// window of another test program took it.
void PressInView(IconViewFixture& fx, CIconView* view, const keyinput::KeyStroke& key)
{
    // a dialog that a wrong command would open is cancelled rather than left waiting
    DialogScript guard({});
    keyinput::TakeForeground(fx.frame->m_hWnd);
    view->SetFocus();
    PumpMessages(5);
    keyinput::Press(fx.app, key);
    PumpMessages(10);
}

}  // namespace

TEST(IconEditorKeys, CtrlKeysUndoCopyAndSaveInsteadOfTheViewsLetters)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeFormat(32, 16, 16, Asymmetric)});
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    CIconObject* format = view->GetCurrentFormat();
    const std::vector<uint32_t> original = PixelsOf(format->m_bmColor);
    const int tool = view->m_nCurrentTool;

    // Ctrl+Z undoes the last change; the image is neither rotated nor left inverted
    RunCommand(view, ID_INVERT_COLORS);
    ASSERT_NE(PixelsOf(format->m_bmColor), original);
    PressInView(fx, view, {{VK_CONTROL}, 'Z'});
    EXPECT_EQ(PixelsOf(format->m_bmColor), original);

    // Ctrl+C puts the selection on the clipboard and keeps the tool
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    SelectRect(*format, {1, 2, 4, 9});
    PressInView(fx, view, {{VK_CONTROL}, 'C'});
    const SIZE copied = ClipboardDibSize();
    EXPECT_EQ(copied.cx, 4);
    EXPECT_EQ(copied.cy, 8);
    EXPECT_EQ(view->m_nCurrentTool, tool);

    // Ctrl+S writes the document to its file, with no Scale dialog in between
    const u16 path = TestTempDir() + u"\\keys.ico";
    ::DeleteFileW(path.c_str());
    doc->SetPathName(path.c_str(), FALSE);
    RunCommand(view, ID_INVERT_COLORS);
    ASSERT_TRUE(doc->IsModified());
    PressInView(fx, view, {{VK_CONTROL}, 'S'});
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(doc->IsModified());
}

TEST(IconEditorKeys, EscapeLetsGoOfTheFloatingSelectionAndLeavesTheLibrarianAlone)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFF0000FF)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    MakeFloating(*format, {2, 2, 5, 5}, 0xFFFF0000);
    keyinput::CommandRecorder toMain(fx.frame->m_hWnd);
    PressInView(fx, view, {{}, VK_ESCAPE});
    EXPECT_FALSE(format->m_bSelection);
    EXPECT_EQ(RedOf(format->m_bmColor, 3, 3), 255);
    EXPECT_TRUE(toMain.seen.empty());
}
