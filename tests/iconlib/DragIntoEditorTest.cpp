// Drops into an icon editor: an image file from a file list becomes a floating selection, with
// the mask of a 32-bit companion "name.mask.ext" or the inverted alpha of "name.clip.ext"; an
// icon from an icon list becomes one too.
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "tests/iconlib/IconLibTestSupport.h"
#include "browser/DropTable.h"
#include "browser/FileListCtrl.h"
#include "browser/ListDrag.h"
#include "globals/IconDragState.h"
#include "iconlib/IconListBox.h"
#include "iconlib/IconListDrag.h"
#include "image/Dib.h"
#include "image/Mask.h"

using namespace iconviewtest;

namespace {

// A file browser's list in a window of its own, over the editor.
class CListHost : public CWnd, public IFileListOwner {
public:
    // The trailing backslash is added once here; the same string is listed by the control and
    // reported as the owner's folder.
    explicit CListHost(const u16& folder) : m_folder((folder + u"\\").c_str())
    {
        CreateEx(0, AfxRegisterWndClass(0), u"browser", WS_POPUP | WS_VISIBLE | WS_BORDER, 620, 60, 300, 200, nullptr, nullptr);
        RECT r = {0, 0, 300, 200};
        m_list.m_nViewMode = 2;
        m_list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, r, this, 100);
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        m_list.ListFolder(m_folder, FALSE);
        PumpMessages();
    }
    ~CListHost() override
    {
        // The window goes here because the base destructor runs only after m_list has been
        // destroyed.
        if (m_hWnd) DestroyWindow();
    }
    int GetFileListOwnerKind() const override { return kBrowser; }
    CString GetFileListOwnerFolder() const override { return m_folder; }
    void SelectOnly(const char16_t* name)
    {
        // Every row is set or cleared, so the selection of the previous case does not linger. A
        // name that is not listed leaves nothing selected.
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            m_list.SetItemState(i, m_list.GetElement(i)->m_strName == name ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    CString m_folder;
    CExplorerListCtrl m_list;
};

class CIconListOwner : public CWnd, public IIconListOwner {
public:
    CIconListOwner()
    {
        CreateEx(0, AfxRegisterWndClass(0), u"program", WS_POPUP | WS_VISIBLE | WS_BORDER, 620, 300, 300, 200, nullptr, nullptr);
        RECT r = {0, 0, 300, 200};
        m_list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_EXTENDEDSEL | LBS_NOTIFY, r, this, 101);
        // Fixed cell sizes give the item a real rectangle, whose middle the test later presses.
        m_list.SendMessage(LB_SETITEMHEIGHT, 0, 60);
        m_list.SendMessage(LB_SETCOLUMNWIDTH, 70);
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    ~CIconListOwner() override
    {
        if (m_hWnd) DestroyWindow();
    }
    int GetIconListOwnerKind() const override { return kProgramView; }
    CIconListBox m_list;
};

// Writes a 32 x 32 image whose pixels come from the callback as alpha, red, green and blue, from
// the top byte down.
void SavePng(const u16& path, const std::function<uint32_t(int, int)>& pixel)
{
    CDIB dib;
    dib.SetDib(MakeDib32(32, 32, pixel));
    dib.Save(path.c_str());
}

// A client rectangle starts at 0,0, so half of right and bottom is its middle. The result is in
// screen coordinates, which each list then converts to its own.
POINT ViewCenter(CIconView* view)
{
    RECT r;
    view->GetClientRect(&r);
    POINT p = {r.right / 2, r.bottom / 2};
    view->ClientToScreen(&p);
    return p;
}

TEST(DragIntoEditor, AnImageFileBecomesAFloatingSelectionWithItsCompanionMask)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    // The drag state is global, so it is copied here and put back at the end to keep this test's
    // drags out of later ones.
    IconDragRecord saved = IconDragState;
    const u16 folder = TestTempDir() + u"\\editordrop";
    CreateDirectoryW(folder.c_str(), nullptr);
    const auto red = [](int, int) { return 0xFFF02020u; };
    // Both halves are white and differ only in alpha, 0 for columns 0 to 15 and 255 from 16 on, so
    // the expected shapes can come only from alpha.
    const auto leftClear = [](int x, int) { return x < 16 ? 0x00FFFFFFu : 0xFFFFFFFFu; };
    SavePng(folder + u"\\plain.png", red);
    SavePng(folder + u"\\masked.png", red);
    SavePng(folder + u"\\masked.mask.png", leftClear);
    SavePng(folder + u"\\clipped.png", red);
    SavePng(folder + u"\\clipped.clip.png", leftClear);
    struct Case {
        const char16_t* file;
        // Expected shape values left and right. At column 4 the companion's alpha is 0: the mask
        // keeps 0, while the clip inverts it to 255.
        int leftShape, rightShape;   // -1: no shape
    } cases[] = {{u"plain.png", -1, -1}, {u"masked.png", 0, 255}, {u"clipped.png", 255, 0}};
    CListHost browser(folder);
    for (const Case& c : cases) {
        // Each case gets a new, empty 32 x 32 document, so a floating selection found later comes
        // from this drop.
        CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0x00000000)});
        ASSERT_TRUE(view);
        browser.SelectOnly(c.file);
        // The notification is built by hand, as the control would send it to its parent. Its item
        // index stays 0 in every case, so the selection has to decide which file is dragged.
        NMLISTVIEW nm = {};
        nm.hdr.hwndFrom = browser.m_list.m_hWnd;
        nm.hdr.idFrom = 100;
        nm.hdr.code = LVN_BEGINDRAG;
        browser.SendMessage(WM_NOTIFY, 100, reinterpret_cast<LPARAM>(&nm));
        ASSERT_TRUE(browser.m_list.m_bDragging);
        const POINT at = ViewCenter(view);
        SetCursorPos(at.x, at.y);
        POINT client = at;
        // Mouse messages carry coordinates relative to the list even when the pointer is over the
        // editor. They may be negative; MAKELPARAM keeps the low 16 bits, which read back as
        // signed values.
        browser.m_list.ScreenToClient(&client);
        browser.m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        // LoadCursorW returns the same shared handle for the same resource, so comparing handles
        // is enough.
        EXPECT_EQ(GetCursor(), LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(5195)));
        browser.m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        CIconObject* format = view->GetCurrentFormat();
        ASSERT_TRUE(format->m_bSelection) << Narrow(c.file);
        ASSERT_TRUE(format->m_pFloatColor) << Narrow(c.file);
        if (c.leftShape < 0) {
            EXPECT_EQ(format->m_pFloatShape, nullptr) << Narrow(c.file);
        } else {
            ASSERT_TRUE(format->m_pFloatShape) << Narrow(c.file);
            // The shape has one byte per pixel, 32 to a row: 5 * 32 + 4 = 164 is column 4 of row
            // 5, and 188 is column 28. Each half is uniform from top to bottom, so the row order
            // does not matter.
            EXPECT_EQ(format->m_pFloatShape->m_pBits[5 * 32 + 4], c.leftShape) << Narrow(c.file);
            EXPECT_EQ(format->m_pFloatShape->m_pBits[5 * 32 + 28], c.rightShape) << Narrow(c.file);
        }
        // The drop also has to move the keyboard focus from the list to the editor.
        EXPECT_EQ(GetFocus(), view->m_hWnd);
        view->GetDocument()->SetModifiedFlag(FALSE);
        view->GetParentFrame()->DestroyWindow();
        PumpMessages();
    }
    IconDragState = saved;
}

// Unlike the file list, this list gets no drag notification: a button press, a move and a release
// sent to it make up the whole drag.
TEST(DragIntoEditor, AnIconFromAnIconListBecomesAFloatingSelection)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    IconDragRecord saved = IconDragState;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0x00000000)});
    ASSERT_TRUE(view);
    CIconListOwner program;
    OwnedIcons icons;
    icons.icons.Add(MakeIcon(u"p", 0, {{MakePatternRecord(16, 16, 32), false}, {MakePatternRecord(32, 32, 32), false}}));
    program.m_list.AddGroup(icons[0]);
    RECT item;
    program.m_list.GetItemRect(0, &item);
    // The press must land on the item, so its middle is taken from the list's own rectangle.
    const POINT press = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    program.m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    const POINT at = ViewCenter(view);
    SetCursorPos(at.x, at.y);
    POINT client = at;
    program.m_list.ScreenToClient(&client);
    program.m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    // onto an editor always a copy
    EXPECT_EQ(GetCursor(), LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(5196)));
    program.m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    CIconObject* format = view->GetCurrentFormat();
    EXPECT_TRUE(format->m_bSelection);
    EXPECT_TRUE(format->m_pFloatColor);
    // The icon is still in its list after the drop, so it was copied and not moved.
    EXPECT_EQ(program.m_list.GetCount(), 1);
    view->GetDocument()->SetModifiedFlag(FALSE);
    IconDragState = saved;
    IconDragState.indexes = nullptr;
}

}  // namespace
