// Keys a dialog handles itself: number stepping in an edit followed by a spin control, Enter on
// skinned push buttons, Tab, and page keys swallowed elsewhere.
#include "tests/ui/DialogTestSupport.h"
#include <commctrl.h>
#include "ui/DialogKeys.h"

namespace {

// The page-key rows fit a whole-number division by ten that drops the remainder, a step of one
// ten, then a clamp to the range. Page Up from 15 gives 1, then 2, so 20; from -15 it gives -1,
// then 0. Page Down from 15 gives 0 rather than 10, and from 3 with a low end of 1 it gives -10,
// clamped to 1. When the clamped result equals the old position, the function reports no change.
TEST(DialogKeysStep, PageAndArrowKeysWithinTheRange)
{
    struct Case {
        UINT key;
        int position, low, high;
        bool changes;
        int value;
    } cases[] = {
        {VK_PRIOR, 15, -100, 100, true, 20},
        {VK_PRIOR, 20, -100, 100, true, 30},
        {VK_PRIOR, -15, -100, 100, true, 0},
        {VK_PRIOR, 95, -100, 100, true, 100},
        {VK_PRIOR, 100, -100, 100, false, 0},
        {VK_PRIOR, 7, 0, 9, true, 9},
        {VK_NEXT, 15, -100, 100, true, 0},
        {VK_NEXT, 20, -100, 100, true, 10},
        {VK_NEXT, 25, -100, 100, true, 10},
        {VK_NEXT, -15, -100, 100, true, -20},
        {VK_NEXT, 3, 1, 100, true, 1},
        {VK_NEXT, 1, 1, 100, false, 0},
        {VK_UP, 5, 0, 10, true, 6},
        {VK_UP, 10, 0, 10, false, 0},
        {VK_DOWN, 5, 0, 10, true, 4},
        {VK_DOWN, 0, 0, 10, false, 0},
        {VK_LEFT, 5, 0, 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.position));
        int value = 0;
        EXPECT_EQ(StepQvSpinValue(c.key, c.position, c.low, c.high, value), c.changes);
        // The output value is compared only where a change is expected; in the other rows the 0 in
        // the table is a filler.
        if (c.changes) {
            EXPECT_EQ(value, c.value);
        }
    }
}

class DialogKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        PrepareDialogLook();
        ASSERT_TRUE(m_dlg.Open());
        m_edit = GetDlgItem(m_dlg, IDC_DT_VALUE);
        m_spin = GetDlgItem(m_dlg, IDC_DT_VALUE_SPIN);
        SendMessageW(m_spin, UDM_SETRANGE32, static_cast<WPARAM>(-50), 50);
        PumpMessages();
    }
    void TearDown() override { m_dlg.DestroyWindow(); }

    // Offers a key-down for the focused window to the dialog as its message loop would.
    BOOL Key(UINT key)
    {
        // The message is built by hand and nothing here dispatches it afterwards. Where a test
        // expects the focused control to react, as with the caret moving on Left, that has to
        // happen inside PreTranslateMessage.
        MSG msg = {GetFocus(), WM_KEYDOWN, key, 0};
        return m_dlg.PreTranslateMessage(&msg);
    }
    // Counting also empties the queue of these messages, so a second call reports only what was
    // posted since the first.
    int Committed()
    {
        int n = 0;
        MSG msg;
        while (PeekMessageW(&msg, m_dlg, WM_QV_VALUECOMMITTED, WM_QV_VALUECOMMITTED, PM_REMOVE)) ++n;
        return n;
    }
    u16 EditText()
    {
        WCHAR text[32] = {};
        GetWindowTextW(m_edit, text, 32);
        return text;
    }
    // The position comes back in the low word, and the cast to short restores its sign: -50
    // arrives as 65486.
    int SpinPos() { return static_cast<short>(LOWORD(SendMessageW(m_spin, UDM_GETPOS, 0, 0))); }
    // Focus moves after the position is set, and the drain comes last because leaving another
    // field may itself post a commit, which would otherwise be counted for the key under test.
    void StartAt(int value)
    {
        SendMessageW(m_spin, UDM_SETPOS, 0, MAKELONG(static_cast<short>(value), 0));
        SetFocus(m_edit);
        Committed();
    }

    CTestQvDialog m_dlg{IDD_DLGTEST_BAND};
    HWND m_edit = nullptr, m_spin = nullptr;
};

TEST_F(DialogKeysTest, PageKeysStepToTheNextTen)
{
    struct Case {
        int start;
        UINT key;
        int value;
    } cases[] = {{15, VK_PRIOR, 20}, {15, VK_NEXT, 0}, {25, VK_NEXT, 10}, {-15, VK_PRIOR, 0}, {45, VK_PRIOR, 50}, {-45, VK_NEXT, -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " key " + std::to_string(c.key));
        StartAt(c.start);
        ASSERT_EQ(GetFocus(), m_edit);
        EXPECT_TRUE(Key(c.key));
        EXPECT_EQ(SpinPos(), c.value);
        EXPECT_EQ(EditText(), u16(CString(std::to_string(c.value).c_str())));
        DWORD start = 0, end = 0;
        SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // The whole new text is selected after a step, so typing straight away replaces it.
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, EditText().size());
        EXPECT_EQ(Committed(), 1);
    }
}

TEST_F(DialogKeysTest, KeysAtTheEndOfTheRangeAreConsumedWithoutChange)
{
    // From 50, Up would give 51 and Page Up 60, both outside the range. The dialog still takes the
    // keys, but a step that changes nothing posts no commit.
    StartAt(50);
    SetWindowTextW(m_edit, u"50");
    EXPECT_TRUE(Key(VK_UP));
    EXPECT_TRUE(Key(VK_PRIOR));
    EXPECT_EQ(SpinPos(), 50);
    EXPECT_EQ(Committed(), 0);
    StartAt(-50);
    EXPECT_TRUE(Key(VK_DOWN));
    EXPECT_EQ(SpinPos(), -50);
    EXPECT_EQ(Committed(), 0);
    EXPECT_TRUE(Key(VK_UP));
    EXPECT_EQ(SpinPos(), -49);
    EXPECT_EQ(Committed(), 1);
    // Left and Right go on to the edit and move its caret
    SetWindowTextW(m_edit, u"-49");
    // The caret goes to the end of the three characters with nothing selected, so Left has to move
    // it from 3 to 2; the later Left and Right pair goes to 1 and back to 2.
    SendMessageW(m_edit, EM_SETSEL, 3, 3);
    Key(VK_LEFT);
    DWORD start = 0, end = 0;
    SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    Key(VK_LEFT);
    Key(VK_RIGHT);
    SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(SpinPos(), -49);
    EXPECT_EQ(Committed(), 0);
}

TEST_F(DialogKeysTest, PageKeysElsewhereDoNothing)
{
    // an edit without a spin after it: the keys go on to the standard handling
    HWND plain = GetDlgItem(m_dlg, IDC_DT_PLAIN_EDIT);
    SetWindowTextW(plain, u"15");
    SetFocus(plain);
    Key(VK_PRIOR);
    Key(VK_UP);
    WCHAR text[16] = {};
    GetWindowTextW(plain, text, 16);
    EXPECT_EQ(u16(text), u"15");
    // a list box, a combo box, a button: page keys are swallowed, arrows pass
    HWND list = GetDlgItem(m_dlg, IDC_DT_SHAPE_LIST);
    for (LPCWSTR s : {u"a", u"b", u"c"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Index 0 is a known start: it has to be there after the page keys, and the later Down then
    // has to lead to 1.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    for (int id : {IDC_DT_SHAPE_LIST, IDC_DT_SHAPE, IDOK}) {
        SCOPED_TRACE(id);
        SetFocus(GetDlgItem(m_dlg, id));
        Committed();   // leaving a skinned field commits its value
        EXPECT_TRUE(Key(VK_NEXT));
        EXPECT_TRUE(Key(VK_PRIOR));
        EXPECT_EQ(Committed(), 0);
    }
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    // arrows in a list box go on to it
    SetFocus(list);
    Committed();
    Key(VK_DOWN);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Committed(), 0);
}

TEST_F(DialogKeysTest, EnterOnSkinnedButtonPostsItsCommand)
{
    SetFocus(GetDlgItem(m_dlg, IDC_DT_APPLY));
    EXPECT_TRUE(Key(VK_RETURN));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, m_dlg, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    // The high word of wParam holds the notification code, so equality with the bare id also
    // demands a code of 0, which is BN_CLICKED.
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(IDC_DT_APPLY));
    EXPECT_EQ(msg.lParam, 0);
}

TEST_F(DialogKeysTest, TabMovesOnAndSelectsTheEditText)
{
    SetWindowTextW(m_edit, u"12345");
    // A caret in the middle with no selection makes sure that a selection from 0 to 5 afterwards
    // comes from the Tab handling.
    SendMessageW(m_edit, EM_SETSEL, 2, 2);
    // the control before the edit in the tab order
    HWND before = GetNextDlgTabItem(m_dlg, m_edit, TRUE);
    ASSERT_NE(before, nullptr);
    SetFocus(before);
    EXPECT_TRUE(Key(VK_TAB));
    EXPECT_EQ(GetFocus(), m_edit);
    DWORD start = 0, end = 0;
    SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
    EXPECT_TRUE(Key(VK_TAB));
    EXPECT_EQ(GetFocus(), GetNextDlgTabItem(m_dlg, m_edit, FALSE));
}

}  // namespace
