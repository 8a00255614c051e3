// The icon view's copy, cut and paste through the clipboard: the formats put on it, what cut
// leaves behind, the paste placements without the options dialog, the palette question, the
// alpha channel as a mask, blocks from other programs that lie about their size, and a round
// trip between two processes.
#include "tests/support/PumpUntil.h"
#include "tests/iconeditor/view/IconCommandTestSupport.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "resources/iconundo_ids.h"
#include "resources/iconview_ids.h"
#include <cstring>

using namespace iconviewtest;
using namespace iconcmdtest;

namespace {

// Registering a name that is already registered returns the same id, so the tests reach a format
// by its name alone and agree with any other code that registers that name.
UINT Registered(LPCWSTR name) { return ::RegisterClipboardFormatW(name); }

bool Available(LPCWSTR name) { return ::IsClipboardFormatAvailable(Registered(name)) != FALSE; }

// Width and height of the packed bitmap on the clipboard in that format; (0, 0) when none.
SIZE ClipboardDibSize(UINT format)
{
    SIZE size = {0, 0};
    // A clipboard that can't be opened gives (0, 0) as well, so a caller comparing sizes fails in
    // the same way as for a missing format.
    if (!::OpenClipboard(nullptr)) return size;
    if (HANDLE data = ::GetClipboardData(format)) {
        // The handle stays the clipboard's property, so it is only locked here and never freed.
        // The lock's scope ends before the clipboard is closed.
        DibLock lock(static_cast<HGLOBAL>(data));
        if (lock && lock.IsValidInfo()) size = {lock.Info()->biWidth, lock.Info()->biHeight};
    }
    ::CloseClipboard();
    return size;
}

// Puts raw bytes on the clipboard in the format.
void PutBytes(UINT format, const void* bytes, size_t size)
{
    // A fatal assertion in a helper returns from the helper only; the calling test is marked
    // failed but carries on.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // The clipboard takes movable global memory. Once SetClipboardData has accepted the block the
    // system owns it, which is why it is not freed here.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(::GlobalLock(block), bytes, size);
    ::GlobalUnlock(block);
    ::SetClipboardData(format, block);
    ::CloseClipboard();
}

// A 32-bit packed bitmap of w x h, every pixel argb, on the clipboard as CF_DIB.
void PutDib(int w, int h, uint32_t argb)
{
    // PutBytes copies the block into one of its own, so this one still belongs to the helper and
    // is unlocked and freed after the call.
    HGLOBAL dib = MakeDib32(w, h, [argb](int, int) { return argb; });
    const SIZE_T size = ::GlobalSize(dib);
    PutBytes(CF_DIB, ::GlobalLock(dib), size);
    ::GlobalUnlock(dib);
    ::GlobalFree(dib);
}

// Set in the process that pastes in the round trip.
bool IsRoundTripChild() { return ::GetEnvironmentVariableW(u"ORV_CLIPBOARD_ROUND_TRIP", nullptr, 0) > 0; }

// Holds the paste settings for one test. The member initializer saves all settings before the
// constructor body changes two of them, and the destructor puts them back even when an ASSERT
// leaves the test early.
struct PasteOptionsOff {
    AppSettingsValues kept = AppSettings;
    PasteOptionsOff()
    {
        AppSettings.showPasteOptions = 0;
        // The palette question stays on, so a test can still tell whether a paste asks it.
        AppSettings.showPaletteOptions = 1;
    }
    ~PasteOptionsOff() { AppSettings = kept; }
};

}  // namespace

TEST(IconViewClipboard, CopyPutsTheSelectedPartInTheFormatsOfItsKind)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    // Each row gives the format to open and what copy must put out: the palette only for the 8-bit
    // image, the toolbar formats for the 16-pixel images but not for the 48-pixel one.
    const struct {
        int depth, size;
        bool selection, palette, toolbar;
    } cases[] = {
        {32, 16, false, false, true},
        {32, 16, true, false, true},
        {8, 16, false, true, true},
        {32, 48, false, false, false},
    };
    for (const auto& c : cases) {
        // The trace number identifies the row in a failure message: 32 bits, size 16 with a
        // selection gives 32000 + 160 + 1 = 32161.
        SCOPED_TRACE(c.depth * 1000 + c.size * 10 + c.selection);
        CIconView* view = fx.Open(kIcon, {MakeSolidFormat(c.depth, c.size, 0xFF00FF00)});
        ASSERT_TRUE(view);
        if (c.selection) SelectRect(*view->GetCurrentFormat(), {1, 2, 4, 9});
        RunCommand(view, ID_VIEW_COPY);
        // Selection edges are inclusive: {1, 2, 4, 9} spans columns 1 to 4 and rows 2 to 9, so 4 x
        // 8 pixels. Without a selection the whole image is copied.
        const SIZE expected = c.selection ? SIZE{4, 8} : SIZE{c.size, c.size};
        const SIZE dib32 = ClipboardDibSize(Registered(u"Quelvar DIB32 Data"));
        const SIZE dib = ClipboardDibSize(CF_DIB);
        EXPECT_EQ(dib32.cx, expected.cx);
        EXPECT_EQ(dib32.cy, expected.cy);
        EXPECT_EQ(dib.cx, expected.cx);
        EXPECT_EQ(dib.cy, expected.cy);
        EXPECT_EQ(Available(u"Quelvar PAL Data"), c.palette);
        EXPECT_EQ(Available(u"Toolbar Button Face"), c.toolbar);
        EXPECT_EQ(Available(u"Toolbar Button Mask"), c.toolbar);
        // Copy only reads the image, so it must not mark the document as changed.
        EXPECT_FALSE(view->GetDocument()->IsModified());
    }
}

TEST(IconViewClipboard, CutLeavesTheRectangleTransparentAndUndoBringsItBack)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFF00FF00)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    // With no selection there is nothing to cut in an icon, so the command is greyed until
    // SelectRect has run.
    EXPECT_FALSE(MenuStateOf(view, ID_VIEW_CUT).enabled);
    SelectRect(*format, {2, 2, 6, 4});
    EXPECT_TRUE(MenuStateOf(view, ID_VIEW_CUT).enabled);
    RunCommand(view, ID_VIEW_CUT);
    // Columns 2 to 6 make a width of 5 and rows 2 to 4 a height of 3. One dimension is checked in
    // each of the two formats.
    EXPECT_EQ(ClipboardDibSize(Registered(u"Quelvar DIB32 Data")).cx, 5);
    EXPECT_EQ(ClipboardDibSize(CF_DIB).cy, 3);
    // The mask bitmap holds the alpha, read here through its blue channel. (3, 3) lies inside the
    // cut rectangle and becomes 0, while (7, 3), the first column to its right, keeps 255.
    EXPECT_EQ(BlueOf(format->m_bmMask, 3, 3), 0);
    EXPECT_EQ(BlueOf(format->m_bmMask, 7, 3), 255);
    EXPECT_FALSE(format->m_bSelection);
    EXPECT_TRUE(view->GetDocument()->IsModified());
    RunCommand(view, ID_EDIT_UNDO);
    EXPECT_EQ(BlueOf(format->m_bmMask, 3, 3), 255);
}

TEST(IconViewClipboard, StripCutTakesTheWholeImageOnlyWhileTheListHasTheFocus)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    IconSideBarsInstalled sideBars;
    // Red, green and blue images, so that a single pixel tells which one sits at an index after
    // the cut and the paste.
    CIconView* view = fx.Open(kStrip, {MakeSolidFormat(32, 16, 0xFFFF0000), MakeSolidFormat(32, 16, 0xFF00FF00),
                                       MakeSolidFormat(32, 16, 0xFF0000FF)});
    ASSERT_TRUE(view);
    CListBox* list = view->GetStripListBox();
    ASSERT_TRUE(list);
    CIconDoc* doc = view->GetDocument();
    view->SwitchToFormat(1);

    // while the view has the focus, cut takes the selected rectangle and every image stays
    view->SetFocus();
    // The command's meaning depends on the focus, so the test waits until it has really moved
    // before asking for the menu state.
    ASSERT_TRUE(PumpFor("the view to have the focus", [&] { return ::GetFocus() == view->m_hWnd; }));
    EXPECT_FALSE(MenuStateOf(view, ID_VIEW_CUT).enabled);
    SelectRect(*view->GetCurrentFormat(), {8, 8, 11, 11});
    RunCommand(view, ID_VIEW_CUT);
    ASSERT_EQ(doc->GetFormatCount(), 3);
    EXPECT_EQ(BlueOf(doc->GetFormat(1)->m_bmMask, 9, 9), 0);
    // Only a cut of a whole image puts this format on the clipboard. Its absence shows that the
    // rectangle path was taken.
    EXPECT_FALSE(Available(u"Quelvar IconFormat Data"));

    list->SetFocus();
    ASSERT_TRUE(PumpFor("the list to have the focus", [&] { return ::GetFocus() == list->m_hWnd; }));
    EXPECT_TRUE(MenuStateOf(view, ID_VIEW_CUT).enabled);
    RunCommand(view, ID_VIEW_CUT);
    ASSERT_EQ(doc->GetFormatCount(), 2);
    // The green image at index 1 is gone, so the blue one has moved down from index 2.
    EXPECT_EQ(PixelOf(doc->GetFormat(1)->m_bmColor, 0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(Available(u"Quelvar IconFormat Data"));

    // the image comes back through a strip paste
    RunCommand(view, ID_VIEW_PASTE);
    ASSERT_EQ(doc->GetFormatCount(), 3);
    // The pasted image becomes the current one, so it is looked up through m_nCurrentFormat and
    // not at a fixed index.
    EXPECT_EQ(PixelOf(doc->GetFormat(view->m_nCurrentFormat)->m_bmColor, 0, 0) & 0xFFFFFF, 0x00FF00u);
}

TEST(IconViewClipboard, PasteWithoutTheOptionsPlacesAtOneToOneOrFitsTheRectangle)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    PasteOptionsOff options;
    // Answers any dialog that does open with Cancel and counts it, so the check at the end can
    // prove that none appeared.
    DialogAnswers noDialogs([](CDialog&) { return static_cast<INT_PTR>(IDCANCEL); });
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0x00000000)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    PutDib(8, 8, 0xFFFF0000);
    EXPECT_TRUE(MenuStateOf(view, ID_VIEW_PASTE).enabled);
    RunCommand(view, ID_VIEW_PASTE);
    ASSERT_TRUE(format->m_pFloatColor);
    // With no selection the 8 x 8 picture floats unscaled at the top-left corner. Its inclusive
    // edges therefore run from 0 to 7.
    EXPECT_EQ(format->m_rcSelection.left, 0);
    EXPECT_EQ(format->m_rcSelection.right, 7);
    EXPECT_EQ(format->m_rcSelection.bottom, 7);
    EXPECT_TRUE(format->CanUndo());

    // a rectangle that is not floating: the picture is stretched into it
    format->DropSelection();
    // The clipboard still holds the 8 x 8 picture. Columns 0 to 15 and rows 4 to 7 make a 16 x 4
    // target, so the floating bitmap must be wider and flatter than its source.
    SelectRect(*format, {0, 4, 15, 7});
    RunCommand(view, ID_VIEW_PASTE);
    ASSERT_TRUE(format->m_pFloatColor);
    int w = 0, h = 0;
    ASSERT_TRUE(iconfmt::BitmapSize(*format->m_pFloatColor, w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(format->m_rcSelection.top, 4);
    EXPECT_EQ(DialogAnswers::Count(), 0);
}

TEST(IconViewClipboard, AnEightBitMacProjectNeverAsksAboutThePalette)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    PasteOptionsOff options;
    DialogAnswers answers([](CDialog&) { return static_cast<INT_PTR>(IDOK); });
    CIconView* mac = fx.Open(kMacIcon, {MakeSolidFormat(8, 16, 0xFF000000)});
    // Same depth, size and colour as the Mac icon, and the same clipboard content later on, so the
    // kind of project is the only difference between the two pastes.
    CIconView* windows = fx.Open(kIcon, {MakeSolidFormat(8, 16, 0xFF000000)});
    ASSERT_TRUE(mac && windows);
    PALETTEENTRY before[256] = {};
    mac->GetCurrentFormat()->m_palette.GetPaletteEntries(0, 256, before);
    PutDib(4, 4, 0xFF12AB34);
    RunCommand(mac, ID_VIEW_PASTE);
    EXPECT_EQ(DialogAnswers::Count(), 0);
    EXPECT_TRUE(mac->GetCurrentFormat()->m_pFloatColor);
    PALETTEENTRY after[256] = {};
    mac->GetCurrentFormat()->m_palette.GetPaletteEntries(0, 256, after);
    // The paste must not change the Mac icon's palette silently either, so all 256 entries are
    // compared with those read before it.
    EXPECT_EQ(memcmp(before, after, sizeof before), 0);
    // a Windows icon asks
    RunCommand(windows, ID_VIEW_PASTE);
    EXPECT_EQ(DialogAnswers::Count(), 1);
}

TEST(IconViewClipboard, AlphaCopiedAsAMaskAndPastedBackIsUnchanged)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeFormat(32, 16, 16, [](int x, int y) {
                                  // Over 16 x 16 pixels x * 16 + y takes each alpha value from 0
                                  // to 255 once, for example 53 at (3, 5), so a loss at any level
                                  // shows up. The cast to unsigned comes before the shift because
                                  // values from 128 up would reach the sign bit of an int.
                                  return static_cast<uint32_t>(x * 16 + y) << 24 | 0x00336699u;
                              })});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    const auto alpha = PixelsOf(format->m_bmMask);
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    EXPECT_TRUE(MenuStateOf(view, ID_COPY_ALPHA_AS_MASK).enabled);
    // The clipboard was emptied just above, so content left by an earlier test can't enable the
    // command.
    EXPECT_FALSE(MenuStateOf(view, ID_PASTE_MASK_AS_ALPHA).enabled);
    RunCommand(view, ID_COPY_ALPHA_AS_MASK);
    EXPECT_TRUE(MenuStateOf(view, ID_PASTE_MASK_AS_ALPHA).enabled);
    RunCommand(view, ID_PASTE_MASK_AS_ALPHA);
    EXPECT_EQ(PixelsOf(format->m_bmMask), alpha);
    EXPECT_TRUE(format->CanUndo());
}

TEST(IconViewClipboard, TruncatedAndLyingBlocksPasteNothing)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    PasteOptionsOff options;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0xFF00FF00)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    // Announces 1000 x 1000 pixels of four bytes, 4,000,000 bytes in all, in a block that holds
    // only the 40-byte header.
    BITMAPINFOHEADER big = {sizeof(BITMAPINFOHEADER), 1000, 1000, 1, 32, BI_RGB};
    // The last value is biClrUsed: 0x10000000 colours of four bytes each, far more than the block
    // holds, although the 4 x 4 image itself is tiny.
    BITMAPINFOHEADER table = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0x10000000};
    BITMAPINFOHEADER negative = {sizeof(BITMAPINFOHEADER), -4, 4, 1, 32, BI_RGB};
    const struct {
        LPCWSTR name;   // null: CF_DIB
        const void* bytes;
        size_t size;
    } cases[] = {
        {u"Quelvar DIB32 Data", &big, sizeof big},        // rows far past the block
        {nullptr, &big, sizeof big},
        {nullptr, &table, sizeof table},                   // a colour table larger than the block
        {nullptr, &negative, sizeof negative},
        {u"Quelvar DIB32 Data", &big, 12},                 // not even a header
    };
    for (const auto& c : cases) {
        // With a size of 12 only the first three header fields reach the clipboard; the bit depth
        // and everything after it are missing.
        PutBytes(c.name ? Registered(c.name) : CF_DIB, c.bytes, c.size);
        RunCommand(view, ID_VIEW_PASTE);
        EXPECT_FALSE(format->m_pFloatColor);
        EXPECT_EQ(PixelOf(format->m_bmColor, 3, 3) & 0xFFFFFF, 0x00FF00u);
        // The mask paste reads the same block by its own command, so it is tried as well; the
        // alpha must stay at 255.
        RunCommand(view, ID_PASTE_MASK_AS_ALPHA);
        EXPECT_EQ(BlueOf(format->m_bmMask, 3, 3), 255);
    }
    // a lying palette next to a sound image is ignored, the image pasted
    CIconView* indexed = fx.Open(kIcon, {MakeSolidFormat(8, 16, 0xFF000000)});
    ASSERT_TRUE(indexed);
    // No DialogAnswers is installed in this test, so the palette question is switched off.
    // PasteOptionsOff restores this setting too.
    AppSettings.showPaletteOptions = 0;
    // Each SetClipboardData call hands over its block, so the two formats can't share one: CF_DIB
    // gets a copy and the 32-bit format takes this block itself.
    HGLOBAL dib = MakeDib32(4, 4, [](int, int) { return 0xFFFF0000u; });
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardData(CF_DIB, CopyDibBlock(dib));   // as the program's own copies carry it too
    ::SetClipboardData(Registered(u"Quelvar DIB32 Data"), dib);
    // In little-endian order the low word 0x0300 is the palette version and the high word 0x0100
    // the count. 256 entries would need 1024 bytes after these four, but only four follow.
    const uint32_t lying[2] = {0x01000300, 0};   // 256 entries announced, none there
    HGLOBAL palette = ::GlobalAlloc(GMEM_MOVEABLE, sizeof lying);
    memcpy(::GlobalLock(palette), lying, sizeof lying);
    ::GlobalUnlock(palette);
    ::SetClipboardData(Registered(u"Quelvar PAL Data"), palette);
    ::CloseClipboard();
    RunCommand(indexed, ID_VIEW_PASTE);
    EXPECT_TRUE(indexed->GetCurrentFormat()->m_pFloatColor);
}

// The second half of the round trip: run by the test below in a process of its own.
TEST(IconViewClipboard, RoundTripPasteSide)
{
    // In an ordinary run nobody has prepared the clipboard for this test, so it is skipped unless
    // the variable is set.
    if (!IsRoundTripChild()) GTEST_SKIP() << "runs as the other process of the round trip";
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    PasteOptionsOff options;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 16, 0x00000000)});
    ASSERT_TRUE(view);
    RunCommand(view, ID_VIEW_PASTE);
    CIconObject* format = view->GetCurrentFormat();
    ASSERT_TRUE(format->m_pFloatColor);
    // The copied image is 6 pixels wide and is placed at the left edge, so its inclusive right
    // edge is 5.
    EXPECT_EQ(format->m_rcSelection.right, 5);
    EXPECT_EQ(PixelOf(*format->m_pFloatColor, 2, 2) & 0xFFFFFF, 0x123456u);
    // The alpha 0xC0 is neither clear nor opaque, so it arrives only if the full alpha channel
    // crossed between the processes.
    EXPECT_EQ(BlueOf(*format->m_pFloatMask, 2, 2), 0xC0);
}

TEST(IconViewClipboard, ACopyIsPastedByAnotherProcess)
{
    // The child must not start a further process of its own.
    if (IsRoundTripChild()) GTEST_SKIP();
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeFormat(32, 6, 6, [](int, int) { return 0xC0123456u; })});
    ASSERT_TRUE(view);
    RunCommand(view, ID_VIEW_COPY);
    WCHAR self[MAX_PATH] = {};
    ASSERT_TRUE(::GetModuleFileNameW(nullptr, self, MAX_PATH));
    // the program's own file (.so): only a process started from it gives a handle to wait on
    CString program(self);
    if (::GetFileAttributesW(program + u".so") != INVALID_FILE_ATTRIBUTES) program += u".so";
    CString command;
    command.Format(u"\"%s\" --gtest_filter=IconViewClipboard.RoundTripPasteSide", static_cast<LPCWSTR>(program));
    ::SetEnvironmentVariableW(u"ORV_CLIPBOARD_ROUND_TRIP", u"1");
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write to its command line, so it gets the string's own buffer. A null
    // environment lets the child inherit this process's variables, which is why the marker is set
    // before the call and removed right after it, so that later tests here don't take themselves
    // for the child.
    const BOOL started = ::CreateProcessW(nullptr, command.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    command.ReleaseBuffer();
    ::SetEnvironmentVariableW(u"ORV_CLIPBOARD_ROUND_TRIP", nullptr);
    ASSERT_TRUE(started);
    // the clipboard's owner answers while the other process reads
    DWORD code = 1;
    // Gives the child a minute. The loop waits in steps of 50 ms and pumps messages in between; a
    // plain blocking wait would leave the child's clipboard requests to this process unanswered.
    const DWORD until = ::GetTickCount() + 60000;
    DWORD waited = WAIT_TIMEOUT;
    while ((waited = ::WaitForSingleObject(pi.hProcess, 50)) == WAIT_TIMEOUT && ::GetTickCount() < until) PumpMessages(1);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "wait error " << ::GetLastError();
    ASSERT_TRUE(::GetExitCodeProcess(pi.hProcess, &code));
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // A test program exits with 0 only when none of its tests failed, so a failed expectation in
    // the child surfaces here.
    EXPECT_EQ(code, 0u);
}
