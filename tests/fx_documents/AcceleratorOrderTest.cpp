// The MDI frame's accelerators: a key typed in the active document window goes through that
// window's table first, a key typed elsewhere in the frame (a bar) through the frame's own table
// first, and an edit box keeps the keys it edits with.
#include "tests/fx_documents/FxDocTestSupport.h"
#include "tests/support/KeyInput.h"

namespace {

HACCEL Table(std::vector<ACCEL> entries)
{
    return ::CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}

}  // namespace

TEST(AcceleratorOrder, TheWindowTypedInComesFirstAndEditBoxesKeepTheirKeys)
{
    DocFixture f(u"FxAccelOrder");
    ASSERT_NE(f.pIcons->OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* child = f.pMain->MDIGetActive();
    ASSERT_NE(child, nullptr);
    CView* view = child->GetActiveView();
    ASSERT_NE(view, nullptr);
    const BYTE ctrl = FVIRTKEY | FCONTROL;
    // Ctrl+K: both tables, with different commands; Ctrl+J only the frame's; Ctrl+C only the child's
    HACCEL frameTable = Table({{ctrl, 'K', 1001}, {ctrl, 'J', 1003}, {FVIRTKEY, VK_F2, 1005}});
    HACCEL childTable = Table({{ctrl, 'K', 1002}, {ctrl, 'C', 1004}, {FVIRTKEY, 'G', 1006}});
    HACCEL keptFrame = f.pMain->m_hAccelTable, keptChild = child->m_hAccelTable;
    f.pMain->m_hAccelTable = frameTable;
    child->m_hAccelTable = childTable;
    HWND bar = ::CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, f.pMain->m_hWnd, nullptr, nullptr, nullptr);
    HWND edit = ::CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, view->m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_TRUE(bar && edit);

    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const BYTE keptCtrl = keys[VK_CONTROL];
    const struct {
        const char* name;
        HWND where;
        bool ctrl;
        WPARAM key;
        std::vector<UINT> commands;
    } cases[] = {
        {"in the document", view->m_hWnd, true, 'K', {1002}},
        {"in a bar", bar, true, 'K', {1001}},
        {"the frame's key in the document", view->m_hWnd, true, 'J', {1003}},
        {"the document's key in a bar", bar, true, 'C', {1004}},
        {"a single key in the document", view->m_hWnd, false, 'G', {1006}},
        {"an edit box's copy", edit, true, 'C', {}},
        {"typing in an edit box", edit, false, 'G', {}},
        {"another Ctrl key in an edit box", edit, true, 'K', {1002}},
        {"a function key in an edit box", edit, false, VK_F2, {1005}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keys[VK_CONTROL] = c.ctrl ? 0x80 : 0;
        ::SetKeyboardState(keys);
        keyinput::CommandRecorder toFrame(f.pMain->m_hWnd, {1001, 1002, 1003, 1004});
        MSG msg = {c.where, WM_KEYDOWN, c.key, 1};
        EXPECT_EQ(f.pMain->PreTranslateMessage(&msg), !c.commands.empty());
        EXPECT_EQ(toFrame.seen, c.commands);
    }
    keys[VK_CONTROL] = keptCtrl;
    ::SetKeyboardState(keys);
    ::DestroyWindow(edit);
    ::DestroyWindow(bar);
    f.pMain->m_hAccelTable = keptFrame;
    child->m_hAccelTable = keptChild;
    ::DestroyAcceleratorTable(frameTable);
    ::DestroyAcceleratorTable(childTable);
}
