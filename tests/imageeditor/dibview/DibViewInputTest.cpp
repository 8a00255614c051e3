// The bitmap view's mouse modes, keys and clipboard, driven with sent messages: selecting by
// dragging (and clamping, and a click that drops the selection), the move mode on a small image,
// a transparent-areas click (on an 8-bit GIF and on a 32-bit picture) undone and redone, Copy and
// Copy Alpha Channel as Mask, layer switches that keep the edits, Esc and Enter, and screenshots
// of the mouse modes.
#include "tests/support/PumpUntil.h"
#include "tests/imageeditor/dibview/DibViewTestSupport.h"
#include "globals/StartupState.h"

using namespace dibviewtest;

namespace {

// Client point of an image pixel's top-left corner at the view's mapping (zoom 100, mode 0).
LPARAM At(CDibView* view, int x, int y)
{
    const RECT rc = view->ImageToClientRect(x, y, x, y);
    return Pt(rc.left, rc.top);
}

// The bytes of the image's packed bitmap.
std::vector<BYTE> DibBytes(const CDIB& image)
{
    std::vector<BYTE> bytes;
    if (const BYTE* p = static_cast<const BYTE*>(GlobalLock(image.m_hDib))) {
        bytes.assign(p, p + GlobalSize(image.m_hDib));
        GlobalUnlock(image.m_hDib);
    }
    return bytes;
}

void Drag(CDibView* view, POINT from, POINT to)
{
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(view, from.x, from.y));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(view, (from.x + to.x) / 2, (from.y + to.y) / 2));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(view, to.x, to.y));
    view->SendMessage(WM_LBUTTONUP, 0, At(view, to.x, to.y));
}

}  // namespace

TEST(DibViewInput, DraggingSelectsAClickDropsTheSelectionAndTheEdgeClamps)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"select.bmp", 300, 200, 24));
    ASSERT_NE(view, nullptr);
    view->m_nMouseMode = 0;
    f.ShowBitmapLayout(view);
    Drag(view, {10, 10}, {3, 20});
    EXPECT_EQ(view->m_rcSelection.left, 3);
    EXPECT_EQ(view->m_rcSelection.top, 10);
    EXPECT_EQ(view->m_rcSelection.right, 10);
    EXPECT_EQ(view->m_rcSelection.bottom, 20);
    EXPECT_EQ(f.Pane(5), CString(u"@1  8x11"));
    EXPECT_EQ(::GetCapture(), nullptr);
    // a click without moving drops it
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(view, 50, 50));
    view->SendMessage(WM_LBUTTONUP, 0, At(view, 50, 50));
    EXPECT_FALSE(view->HasSelection());
    EXPECT_EQ(f.Pane(5), CString(u"@1 "));
    // past the edge: the last column and row
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(view, 290, 190));
    const RECT corner = view->ImageToClientRect(299, 199, 299, 199);
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pt(corner.right + 40, corner.bottom + 40));
    view->SendMessage(WM_LBUTTONUP, 0, Pt(corner.right + 40, corner.bottom + 40));
    EXPECT_EQ(view->m_rcSelection.right, 299);
    EXPECT_EQ(view->m_rcSelection.bottom, 199);
    EXPECT_TRUE(SaveWindowScreenshot(view->m_hWnd, "dibview_mode_selection"));
}

TEST(DibViewInput, InMoveModeASmallImageCannotBeDragged)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"move.bmp", 300, 200, 24));
    ASSERT_NE(view, nullptr);
    Command(view, ID_DIBVIEW_MOVE_MODE);
    ASSERT_EQ(view->m_nMouseMode, 1);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(view, 100, 100));
    EXPECT_FALSE(view->m_bPanning);
    EXPECT_EQ(::GetCapture(), nullptr);
    view->SendMessage(WM_LBUTTONUP, 0, At(view, 100, 100));
    // a large one can
    view->m_nZoom = 400;
    view->OnUpdate(nullptr, 0, nullptr);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pt(100, 100));
    EXPECT_TRUE(view->m_bPanning);
    view->SendMessage(WM_LBUTTONUP, 0, Pt(100, 100));
    EXPECT_FALSE(view->m_bPanning);
    EXPECT_TRUE(SaveWindowScreenshot(view->m_hWnd, "dibview_mode_move"));
}

// A transparent-areas click as the first change of a picture: an 8-bit GIF becomes a new 32-bit
// image, a 32-bit picture is erased where it lies (its undo step must be a copy made before).
// Undo gives back the exact bytes and form of the picture, Redo those of the change.
TEST(DibViewInput, ATransparentAreasClickMakes32BitsAndUndoAndRedoGiveTheExactBytes)
{
    ViewFixture f;
    LocateAnswers locate;
    const struct {
        const char* what;
        CString path;
        int bits;
        POINT click;
    } cases[] = {
        {"8-bit GIF", CorpusPath(u"gif\\python-pillow_Pillow__hopper.gif").c_str(), 8, {2, 2}},
        {"32-bit picture", WriteImage(u"transparent32.bmp", 64, 48, 32), 32, {48, 24}},
    };
    for (const auto& c : cases) {
        CDibView* view = f.Open(c.path);
        ASSERT_NE(view, nullptr) << c.what;
        CDibDoc* doc = f.Doc(view);
        ASSERT_EQ(doc->m_nBitCount, c.bits) << c.what;
        const std::vector<BYTE> before = DibBytes(doc->m_dib);
        const BOOL gif = doc->m_bGifForm;
        const int tableBits = doc->m_dib.m_nColorTableBits;
        EXPECT_EQ(gif, c.bits == 8) << c.what;
        Command(view, ID_DIBVIEW_TRANSPARENT_MODE);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(view, c.click.x, c.click.y));
        view->SendMessage(WM_LBUTTONUP, 0, At(view, c.click.x, c.click.y));
        EXPECT_EQ(doc->m_nBitCount, 32) << c.what;
        EXPECT_FALSE(doc->m_bGifForm) << c.what;
        EXPECT_EQ(doc->m_dib.m_pColorTable, nullptr) << c.what;
        EXPECT_EQ(doc->m_dib.m_nColorTableBits, 0) << c.what;
        EXPECT_TRUE(doc->IsModified()) << c.what;
        const std::vector<BYTE> after = DibBytes(doc->m_dib);
        EXPECT_NE(after, before) << c.what;
        if (c.bits == 8) {
            EXPECT_TRUE(SaveWindowScreenshot(view->m_hWnd, "dibview_mode_transparent"));
        }
        Command(view, ID_EDIT_UNDO);
        EXPECT_EQ(doc->m_nBitCount, c.bits) << c.what;
        EXPECT_TRUE(DibBytes(doc->m_dib) == before) << c.what;
        EXPECT_EQ(doc->m_bGifForm, gif) << c.what;
        EXPECT_EQ(doc->m_dib.m_nColorTableBits, tableBits) << c.what;
        Command(view, ID_EDIT_REDO);
        EXPECT_TRUE(DibBytes(doc->m_dib) == after) << c.what;
        Command(view, ID_DIBVIEW_SELECTION_MODE);
    }
}

TEST(DibViewInput, CopyPutsA32BitAndAnOwnDepthImageOfTheSelection)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"copy.bmp", 80, 60, 24));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Enabled(view, ID_COPY_ALPHA_AS_MASK));
    view->m_rcSelection = {10, 10, 29, 19};
    // an untitled document puts no file list
    f.Doc(view)->SetPathField(CString());
    Command(view, ID_VIEW_COPY);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HGLOBAL dib32 = ::GetClipboardData(g_cfDib32);
    HGLOBAL dib = ::GetClipboardData(CF_DIB);
    ASSERT_NE(dib32, nullptr);
    ASSERT_NE(dib, nullptr);
    auto* h32 = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib32));
    EXPECT_EQ(h32->biBitCount, 32);
    EXPECT_EQ(h32->biWidth, 20);
    EXPECT_EQ(h32->biHeight, 10);
    GlobalUnlock(dib32);
    auto* h24 = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(h24->biBitCount, 24);
    EXPECT_EQ(h24->biWidth, 20);
    GlobalUnlock(dib);
    EXPECT_FALSE(::IsClipboardFormatAvailable(g_cfFileList));
    ::CloseClipboard();
}

TEST(DibViewInput, SwitchingLayersKeepsTheEditsOfEachLayer)
{
    ViewFixture f;
    LocateAnswers locate;
    CDibView* view = f.Open(CorpusPath(u"gif\\python-pillow_Pillow__multiple_comments.gif").c_str());
    ASSERT_NE(view, nullptr);
    CDibLayersBar* bar = view->GetLayersBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->m_list.GetCount(), 3);
    CDibDoc* doc = f.Doc(view);
    bar->m_list.SetCurSel(1);
    view->OnLayerSelChange();
    ASSERT_EQ(view->m_nCurrentLayer, 1);
    Command(view, ID_INVERT_COLORS);
    CDIB edited(doc->m_dib);
    bar->m_list.SetCurSel(2);
    view->OnLayerSelChange();
    EXPECT_EQ(view->m_nUndoCurrent, 0);   // another layer: a new history
    bar->m_list.SetCurSel(1);
    view->OnLayerSelChange();
    ASSERT_EQ(GlobalSize(doc->m_dib.m_hDib), GlobalSize(edited.m_hDib));
    DibLock a(doc->m_dib.m_hDib), b(edited.m_hDib);
    EXPECT_EQ(memcmp(a.Header(), b.Header(), GlobalSize(edited.m_hDib)), 0);
}

TEST(DibViewInput, EscAsksNothingOfTheMainWindowAndEnterClosesTheWindow)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"keys.bmp", 40, 40, 24));
    ASSERT_NE(view, nullptr);
    MSG msg;
    while (::PeekMessageW(&msg, f.main->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(::PeekMessageW(&msg, f.main->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    HWND frame = view->GetParentFrame()->m_hWnd;
    view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(PumpFor("Return to close the window", [&] { return !::IsWindow(frame); }));
}
