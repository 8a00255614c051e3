// The image-format commands of the icon view (new, proposed, removed and imported formats, the
// PNG flag, the per-format view records), image paste into the current format and the strip
// image commands, with the dialogs and message boxes answered by the test.
#include "tests/iconeditor/view/IconCommandTestSupport.h"
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "iconeditor/SidePanes.h"
#include "fx/CmdUI.h"
#include "image/AlphaMask.h"
#include "image/PackedDib.h"
#include "shell/dialogs/NewIconDialogs.h"
#include "resources/iconview_ids.h"
#include "resources/sidepanes_ids.h"
#include "ui/MessageBox.h"


using namespace iconviewtest;
using iconcmdtest::RunCommand;

// What the test answers for the view, and what the view asked.
namespace formatscript {

// Scripts one run of the new-format dialog. The two indices pick rows of its size and depth lists.
// The custom sides are used with the custom-size row, so short entries such as {5, 0} leave them
// at 32 x 32.
struct DialogAnswer {
    int sizeIndex, depthIndex;
    int customWidth = 32, customHeight = 32;
};
// One scripted reply to the palette question. Both values go back to the view through the
// reference parameters of AskPaletteChoice.
struct PaletteAnswer {
    int choice;
    BOOL doNotPrompt;
};
// What the view passed in when it asked. It is recorded before the reply overwrites choice, so a
// test can check which option was preselected.
struct PaletteQuestion {
    int choice;
    BOOL replaceAllowed;
};
// The answer lists work as queues taken from the front, while the question lists only grow. An
// empty queue still gives a definite result: dialogs and the palette question are cancelled, and a
// message box gets 1. A retry loop in the view therefore ends after the last scripted answer.
struct ScriptState {
    std::vector<DialogAnswer> dialogAnswers;   // the dialog is cancelled when none is left
    int dialogs = 0;
    std::vector<int> boxAnswers;               // 1 Yes or OK, 2 No; 1 when none is left
    std::vector<u16> messages;
    std::vector<int> kinds;
    BOOL removeAnswer = FALSE;
    std::vector<u16> removeQuestions;
    std::vector<PaletteAnswer> paletteAnswers;
    std::vector<PaletteQuestion> paletteQuestions;
    std::vector<u16> importFiles;
    u16 importImage;
};
// A single shared state, because the message box hook is a plain function and the views are
// created through their runtime class, so neither can be handed a script object.
ScriptState& Script()
{
    static ScriptState state;
    return state;
}

// Stands in for the message box. Text and kind are recorded before the answer is chosen, so an
// unscripted box shows up in messages too. A null text is stored as an empty string.
int AnswerBox(LPCWSTR text, int kind)
{
    Script().messages.push_back(text ? text : u"");
    Script().kinds.push_back(kind);
    if (Script().boxAnswers.empty()) return 1;
    const int answer = Script().boxAnswers.front();
    Script().boxAnswers.erase(Script().boxAnswers.begin());
    return answer;
}

// Installs AnswerBox for the lifetime of the guard and puts the earlier hook back afterwards. The
// script is cleared at both ends, so no answers or records pass from one test to the next.
struct ScriptGuard {
    MessageBoxTestHook previous;
    ScriptGuard() : previous(SetMessageBoxTestHook(AnswerBox)) { Script() = ScriptState{}; }
    ~ScriptGuard()
    {
        SetMessageBoxTestHook(previous);
        Script() = ScriptState{};
    }
};

// Replaces the points where the view would wait for a user with answers from Script(), while the
// command code around them runs unchanged. It must be dynamically creatable because the document
// templates make the view from its CRuntimeClass.
class CScriptedIconView : public CIconView {
    DECLARE_DYNCREATE(CScriptedIconView)
public:
    // Fills in the dialog's result members directly and never shows the window. The run is counted
    // before the queue is checked, so a cancelled run counts too: one scripted answer that the
    // view refuses gives dialogs == 2.
    INT_PTR RunNewFormatDialog(CDialNewIconFormat& dialog) override
    {
        ++Script().dialogs;
        if (Script().dialogAnswers.empty()) return IDCANCEL;
        const DialogAnswer a = Script().dialogAnswers.front();
        Script().dialogAnswers.erase(Script().dialogAnswers.begin());
        dialog.m_sizeIndex = a.sizeIndex;
        dialog.m_depthIndex = a.depthIndex;
        dialog.m_customWidth = a.customWidth;
        dialog.m_customHeight = a.customHeight;
        dialog.m_pngCompression = AppSettings.compressVista256x256NewIcon;
        dialog.m_basedOnImage = FALSE;
        return IDOK;
    }
    BOOL AskRemoveFormat(const CString& name) override
    {
        Script().removeQuestions.push_back(name.GetString());
        return Script().removeAnswer;
    }
    // On cancel, choice and doNotPrompt keep the values the view passed in. They are written only
    // when IDOK is returned.
    INT_PTR AskPaletteChoice(int& choice, BOOL replaceAllowed, BOOL& doNotPrompt) override
    {
        Script().paletteQuestions.push_back({choice, replaceAllowed});
        if (Script().paletteAnswers.empty()) return IDCANCEL;
        const PaletteAnswer a = Script().paletteAnswers.front();
        Script().paletteAnswers.erase(Script().paletteAnswers.begin());
        choice = a.choice;
        doNotPrompt = a.doNotPrompt;
        return IDOK;
    }
    // An empty importFiles acts as a cancelled file dialog, since the return value is then FALSE.
    BOOL PromptImportImages(CStringArray& files) override
    {
        for (const u16& f : Script().importFiles) files.Add(f.c_str());
        return !Script().importFiles.empty();
    }
    BOOL PromptImportImage(CString& path) override
    {
        path = Script().importImage.c_str();
        return !Script().importImage.empty();
    }
    // The PNG command's handler as such: its menu item is disabled below 256 x 256.
    void TogglePngCompression() { OnTogglePngCompression(); }
};
IMPLEMENT_DYNCREATE(CScriptedIconView, CIconView)

}  // namespace formatscript

using namespace formatscript;

namespace {

// These defaults are what a test sees when an update handler never calls Enable or SetCheck:
// enabled and unchecked.
struct CommandStateOf {
    BOOL enabled = TRUE;
    int checked = 0;
};
// Catches what an update handler sets in a plain struct, so command states can be read without a
// menu or toolbar.
class CStateUI : public CCmdUI {
public:
    CommandStateOf state;
    void Enable(BOOL bOn = TRUE) override { state.enabled = bOn; }
    void SetCheck(int nCheck = 1) override { state.checked = nCheck; }
};

// A BMP file of the size and depth: 24 bits from rgb(x, y), 4 and 8 bits from index(x, y)
// over the palette (0x00RRGGBB entries).
void WriteBmp(const u16& path, int width, int height, int bits, const std::vector<uint32_t>& palette,
              const std::function<uint32_t(int, int)>& value)
{
    // BMP rows are padded to whole 4-byte units. For 48 pixels at 4 bits: 192 bits, (192 + 31) /
    // 32 = 6 units, so 24 bytes.
    const int stride = ((width * bits + 31) / 32) * 4;
    const int colors = bits <= 8 ? 1 << bits : 0;
    // The zero fill matters twice: header fields not written below, such as the compression, must
    // read as 0, and the 4-bit branch ORs its pixels into the row bytes.
    std::vector<BYTE> file(14 + 40 + colors * 4 + static_cast<size_t>(stride) * height, 0);
    auto put16 = [&](size_t at, uint32_t v) { file[at] = BYTE(v), file[at + 1] = BYTE(v >> 8); };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF), put16(at + 2, v >> 16); };
    file[0] = 'B', file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, static_cast<uint32_t>(14 + 40 + colors * 4));
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, static_cast<uint32_t>(bits));
    put32(46, static_cast<uint32_t>(colors));
    // Palette slots beyond the given colours become black. The keyed test file names 4 of its 16
    // colours, so entries 4 to 15 are 0.
    for (int i = 0; i < colors; ++i) put32(54 + i * 4, i < static_cast<int>(palette.size()) ? palette[i] : 0);
    const size_t pixels = 54 + colors * 4;
    for (int y = 0; y < height; ++y) {
        // A positive height means the rows are stored bottom-up, so y = 0 goes to the last row of
        // the file. Callers can thus count y from the top.
        BYTE* row = &file[pixels + static_cast<size_t>(height - 1 - y) * stride];
        for (int x = 0; x < width; ++x) {
            const uint32_t v = value(x, y);
            if (bits == 24) {
                row[x * 3] = BYTE(v), row[x * 3 + 1] = BYTE(v >> 8), row[x * 3 + 2] = BYTE(v >> 16);
            } else if (bits == 8) {
                row[x] = BYTE(v);
            } else if (bits == 4) {
                // Two pixels share a byte, the even x in the high half: x = 2 sets the upper four
                // bits of row[1] and x = 3 the lower four.
                row[x / 2] |= BYTE((v & 15) << (x % 2 ? 0 : 4));
            }
        }
    }
    WriteFileBytes(path, file.data(), file.size());
}

// Swaps the view class in the templates before a test opens anything, so views opened through them
// are scripted ones. The destructor clears the side bar factories and program icon flags because
// they are globals that would otherwise reach the next test.
struct Fixture : IconViewFixture {
    ScriptGuard script;
    Fixture()
    {
        for (CMultiDocTemplate* t : templates) t->m_pViewClass = RUNTIME_CLASS(CScriptedIconView);
        InstallIconViewSideBars();
    }
    ~Fixture()
    {
        g_frameSideBarFactories[kFrameIconDoc] = nullptr;
        g_frameSideBarFactories[kFrameImageDoc] = nullptr;
        g_frameSideBarFactories[kFrameTbfDoc] = nullptr;
        g_programIconFormatsLocked = FALSE;
        g_editingProgramIcon = FALSE;
    }
};

// Sends the update notification through OnCmdMsg, so the view's own update handlers decide the
// state. With no handler the result is the default, enabled and unchecked.
CommandStateOf State(CIconView* view, UINT id)
{
    CStateUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.state;
}

// A null bitmap gives 0 x 0, so a missing floating picture fails the size comparison instead of
// crashing the test.
SIZE BitmapSize(CBitmap* bitmap)
{
    BITMAP bm = {};
    if (bitmap) GetObjectW(bitmap->GetSafeHandle(), sizeof(bm), &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// Returns 0xFFFFFFFF when no DIB can be made. That lies outside 0 to 255, so a failure matches
// neither the transparent nor the opaque value the tests expect. The DIB belongs to this function
// and is freed here.
uint32_t AlphaAt(CIconObject* format, int x, int y)
{
    HGLOBAL dib = format->ToDib32();
    if (!dib) return 0xFFFFFFFF;
    const uint32_t a = Dib32Pixel(dib, x, y) >> 24;
    GlobalFree(dib);
    return a;
}

}  // namespace

TEST(IconViewFormats, TheFixedFormatSetOfAProgramIconDisablesAddingAndRemoving)
{
    Fixture fx;
    ASSERT_TRUE(fx.frame);
    // Both flags are set before the icon is opened. The loop then sends each command even though
    // its item is disabled, so the handlers must leave the formats alone as well.
    g_editingProgramIcon = TRUE;
    g_programIconFormatsLocked = TRUE;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0xFFFF0000), MakeSolidFormat(8, 16, 0xFF00FF00)});
    ASSERT_TRUE(view);
    for (UINT id : {ID_NEW_IMAGE_FORMAT, ID_CREATE_PROPOSED_FORMAT, ID_REMOVE_IMAGE_FORMAT}) {
        EXPECT_FALSE(State(view, id).enabled) << id;
        RunCommand(view, id);
    }
    EXPECT_EQ(view->GetDocument()->GetFormatCount(), 2);
    EXPECT_EQ(Script().dialogs, 0);
    EXPECT_TRUE(Script().removeQuestions.empty());

    // an ordinary icon
    g_programIconFormatsLocked = FALSE;
    // Only the lock flag was cleared by the test, and g_editingProgramIcon was left TRUE. The
    // commands coming back therefore shows that the lock is what disables them.
    CIconView* plain = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0xFFFF0000), MakeSolidFormat(8, 16, 0xFF00FF00)});
    ASSERT_TRUE(plain);
    for (UINT id : {ID_NEW_IMAGE_FORMAT, ID_CREATE_PROPOSED_FORMAT, ID_REMOVE_IMAGE_FORMAT}) EXPECT_TRUE(State(plain, id).enabled) << id;
}

TEST(IconViewFormats, NewFormatDialogAnswersExistingMacAndOversizedFormats)
{
    Fixture fx;
    ASSERT_TRUE(fx.frame);
    // a Windows format that exists: the notice with its name, and it becomes current
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 48, 0xFFFF0000), MakeSolidFormat(32, 32, 0xFF00FF00),
                                      MakeSolidFormat(32, 16, 0xFF0000FF)});
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    ASSERT_EQ(view->FindFormatBySize(32, 32, 32), 1);
    // This row and depth stand for 32 x 32 at 32 bits, which the icon already has at index 1. The
    // middle format is used so that becoming current is a visible change from the first.
    Script().dialogAnswers = {{5, 0}};
    RunCommand(view, ID_NEW_IMAGE_FORMAT);
    EXPECT_EQ(doc->GetFormatCount(), 3);
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].find(u"already exists"), u16::npos);
    EXPECT_NE(Script().messages[0].find(u16(doc->GetFormat(1)->m_strCaption.GetString())), u16::npos);
    EXPECT_EQ(view->m_nCurrentFormat, 1);
    EXPECT_EQ(view->GetFormatListBox()->GetCurSel(), 1);

    // a custom size above 1024: refused, and the dialog comes again
    Script() = ScriptState{};
    // Only one answer is queued. The view refuses it and opens the dialog again, the empty queue
    // cancels that second run, and so two dialogs and a single message are expected.
    Script().dialogAnswers = {{kWindowsCustomSizeIndex, 0, 1200, 1200}};
    RunCommand(view, ID_NEW_IMAGE_FORMAT);
    EXPECT_EQ(Script().dialogs, 2);
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].find(u"1024"), u16::npos);
    EXPECT_EQ(doc->GetFormatCount(), 3);

    // Mac: 128 x 128 at 8 bits asks; No shows the dialog again, Yes makes 32 bits
    CIconView* mac = fx.Open(kMacIcon, {MakeSolidFormat(32, 32, 0xFFFF0000)});
    ASSERT_TRUE(mac);
    CIconDoc* macDoc = mac->GetDocument();
    Script() = ScriptState{};
    // The same choice is queued twice because the No to the first question brings the dialog back.
    // The second run asks again and the Yes ends the loop, giving two dialogs and two messages.
    Script().dialogAnswers = {{0, 1}, {0, 1}};
    Script().boxAnswers = {2, 1};
    RunCommand(mac, ID_NEW_IMAGE_FORMAT);
    EXPECT_EQ(Script().dialogs, 2);
    ASSERT_EQ(Script().messages.size(), 2u);
    EXPECT_NE(Script().messages[0].find(u"Thumbnail"), u16::npos);
    EXPECT_EQ(Script().kinds[0], kMessageKindQuestion);
    ASSERT_EQ(macDoc->GetFormatCount(), 2);
    // The dialog asked for 8 bits, but the format is looked up at 32: after Yes the view changes
    // the depth instead of adding what was chosen.
    EXPECT_GE(mac->FindFormatBySize(128, 128, 32), 0);
    EXPECT_EQ(mac->GetCurrentFormat()->m_nWidth, 128);

    // 16 x 12 at 32 bits: refused with the warning, then the dialog again (cancelled)
    Script() = ScriptState{};
    Script().dialogAnswers = {{4, 0}};
    RunCommand(mac, ID_NEW_IMAGE_FORMAT);
    EXPECT_EQ(Script().dialogs, 2);
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].find(u"Mini"), u16::npos);
    EXPECT_EQ(macDoc->GetFormatCount(), 2);
}

// The PNG choice in the new-format dialog reaches beyond the new format: adding a 48 x 48 image
// marks the existing 256 x 256 one, while the smaller formats stay unmarked.
TEST(IconViewFormats, PngCompressionMarksLargeFormatsAndIsRefusedBelow256)
{
    Fixture fx;
    ASSERT_TRUE(fx.frame);
    AppSettings.compressVista256x256NewIcon = 1;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 256, 0xFFFF0000), MakeSolidFormat(32, 32, 0xFF00FF00)});
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    ASSERT_EQ(doc->GetFormat(0)->m_icon.m_bPngCompressed, 0);
    Script().dialogAnswers = {{3, 0}};   // 48 x 48 RGB/A, PNG choice on
    RunCommand(view, ID_NEW_IMAGE_FORMAT);
    ASSERT_EQ(doc->GetFormatCount(), 3);
    // Indices are looked up after the command, because adding a format can shift the positions of
    // the others.
    const int large = view->FindFormatBySize(256, 256, 32), added = view->FindFormatBySize(48, 48, 32);
    ASSERT_GE(added, 0);
    EXPECT_EQ(doc->GetFormat(large)->m_icon.m_bPngCompressed, 1);
    EXPECT_EQ(doc->GetFormat(added)->m_icon.m_bPngCompressed, 0);
    EXPECT_EQ(doc->GetFormat(view->FindFormatBySize(32, 32, 32))->m_icon.m_bPngCompressed, 0);
    EXPECT_EQ(view->m_nCurrentFormat, added);
    EXPECT_TRUE(doc->IsModified());

    // on the 48 x 48 format: the notice, the flag stays clear
    Script().messages.clear();
    EXPECT_FALSE(State(view, ID_PNG_COMPRESSED_FORMAT).enabled);
    // The cast is valid because Fixture put CScriptedIconView into the templates. Calling the
    // handler directly gets past the disabled menu item and reaches its own size check.
    static_cast<CScriptedIconView*>(view)->TogglePngCompression();
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].find(u"256x256 or more"), u16::npos);
    EXPECT_EQ(doc->GetFormat(added)->m_icon.m_bPngCompressed, 0);
    // on the 256 x 256 format it toggles
    view->SwitchToFormat(large);
    EXPECT_TRUE(State(view, ID_PNG_COMPRESSED_FORMAT).checked);
    RunCommand(view, ID_PNG_COMPRESSED_FORMAT);
    EXPECT_EQ(doc->GetFormat(large)->m_icon.m_bPngCompressed, 0);
}

TEST(IconViewFormats, ImportingImagesAddsNewFormatsAndReportsWhatWasSkipped)
{
    Fixture fx;
    ASSERT_TRUE(fx.frame);
    const u16 dir = TestTempDir();
    const u16 fresh = dir + u"\\fresh16.bmp", dup = dir + u"\\dup32.bmp", keyed = dir + u"\\keyed48.bmp";
    const u16 damaged = dir + u"\\damaged.bmp", other = dir + u"\\fresh20.bmp";
    WriteBmp(fresh, 16, 16, 24, {}, [](int x, int) { return static_cast<uint32_t>(x * 10) << 16; });
    WriteBmp(dup, 32, 32, 24, {}, [](int, int) { return 0x00336699u; });
    WriteBmp(other, 20, 20, 24, {}, [](int, int) { return 0x00102030u; });
    // 16 colours: magenta (1) in three corners, white (2) in the bottom-right one, blue (3) inside
    WriteBmp(keyed, 48, 48, 4, {0x000000, 0xFF00FF, 0xFFFFFF, 0x0000FF}, [](int x, int y) {
        // Each corner is a 2 x 2 block, x and y being 0, 1, 46 or 47. Three corners agree on
        // magenta and one differs, so the alpha checks can tell the keyed colour, which turns
        // transparent, from the odd corner, which must stay opaque.
        const bool corner = (x < 2 || x > 45) && (y < 2 || y > 45);
        if (corner) return x > 45 && y > 45 ? 2u : 1u;
        return 3u;
    });
    // The array is 22 bytes long, shorter than the 54 bytes of headers WriteBmp produces, so the
    // importer meets a file that ends inside its header.
    const BYTE junk[] = {'B', 'M', 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    WriteFileBytes(damaged, junk, sizeof(junk));

    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0xFFFF0000), MakeSolidFormat(24, 32, 0xFF00FF00)});
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    view->SwitchToFormat(view->FindFormatBySize(32, 32, 24));
    // The object is kept rather than its index, since the import sorts the formats and may move
    // it.
    CIconObject* noted = view->GetCurrentFormat();

    // The 32 x 32 file has 24 bits and so collides with an existing format. The other two are new:
    // 2 + 2 = 4 formats and one message about the skipped file.
    Script().importFiles = {fresh, dup, keyed};
    RunCommand(view, ID_FORMATS_IMPORT_IMAGES);
    EXPECT_EQ(doc->GetFormatCount(), 4);
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].find(u"Some image files were not added"), u16::npos);
    EXPECT_GE(view->FindFormatBySize(16, 16, 24), 0);
    const int keyedIndex = view->FindFormatBySize(48, 48, 4);
    ASSERT_GE(keyedIndex, 0);
    CIconObject* k = doc->GetFormat(keyedIndex);
    EXPECT_EQ(AlphaAt(k, 0, 0), 0u);
    EXPECT_EQ(AlphaAt(k, 47, 0), 0u);
    EXPECT_EQ(AlphaAt(k, 0, 47), 0u);
    EXPECT_EQ(AlphaAt(k, 47, 47), 255u);
    EXPECT_EQ(AlphaAt(k, 20, 20), 255u);
    EXPECT_EQ(view->GetCurrentFormat(), noted);   // the same format stays current after the sort
    EXPECT_EQ(view->GetFormatListBox()->GetCount(), 4);

    // only duplicates: the error, nothing added
    Script() = ScriptState{};
    // Both files are duplicates by now: dup32 matches a format the icon was opened with, and
    // fresh16 was added by the first import.
    Script().importFiles = {dup, fresh};
    RunCommand(view, ID_FORMATS_IMPORT_IMAGES);
    EXPECT_EQ(doc->GetFormatCount(), 4);
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].find(u"None of the specified files"), u16::npos);
    EXPECT_EQ(Script().kinds[0], kMessageKindError);

    // a damaged file is skipped, the good one added
    Script() = ScriptState{};
    // The damaged file comes first on purpose of order: the good one behind it must still be
    // added, taking the count from 4 to 5.
    Script().importFiles = {damaged, other};
    RunCommand(view, ID_FORMATS_IMPORT_IMAGES);
    EXPECT_EQ(doc->GetFormatCount(), 5);
    EXPECT_GE(view->FindFormatBySize(20, 20, 24), 0);
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].find(u"Some image files"), u16::npos);
}

TEST(IconViewFormats, EachFormatKeepsItsZoomAcrossAddsAndRemoves)
{
    Fixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 48, 0xFFFF0000), MakeSolidFormat(32, 32, 0xFF00FF00)});
    ASSERT_TRUE(view);
    view->m_bAutoZoom = 0;
    // Looks the format up by size on each call because adding and removing shifts the indices. The
    // switch is part of the check: it has to store the zoom of the format being left and bring
    // back that of the one shown.
    auto zoomOf = [&](int w, int d) {
        view->SwitchToFormat(view->FindFormatBySize(w, w, d));
        return view->m_nZoom;
    };
    view->SwitchToFormat(view->FindFormatBySize(48, 48, 32));
    view->m_nZoom = 5;
    view->SetScrollSizesForZoom();
    view->SwitchToFormat(view->FindFormatBySize(32, 32, 32));
    view->m_nZoom = 12;
    view->SetScrollSizesForZoom();
    EXPECT_EQ(zoomOf(48, 32), 5);
    EXPECT_EQ(zoomOf(32, 32), 12);

    // a proposed format comes in front of both (256 x 256 RGB/A), and goes again
    RunCommand(view, ID_CREATE_PROPOSED_FORMAT);
    // The new format takes the front place, so the 48 x 48 one moves from index 0 to 1. Zoom
    // records tied to the old positions would now give wrong values.
    ASSERT_EQ(view->GetDocument()->GetFormatCount(), 3);
    ASSERT_EQ(view->GetCurrentFormat()->m_nWidth, 256);
    EXPECT_EQ(zoomOf(48, 32), 5);
    EXPECT_EQ(zoomOf(32, 32), 12);
    // The zoom checks left the 32 x 32 format current, and the remove command acts on the current
    // format, so the 256 x 256 one has to be selected first.
    view->SwitchToFormat(view->FindFormatBySize(256, 256, 32));
    Script().removeAnswer = TRUE;
    RunCommand(view, ID_REMOVE_IMAGE_FORMAT);
    ASSERT_EQ(Script().removeQuestions.size(), 1u);
    EXPECT_EQ(view->GetDocument()->GetFormatCount(), 2);
    EXPECT_EQ(zoomOf(48, 32), 5);
    EXPECT_EQ(zoomOf(32, 32), 12);
}

TEST(IconViewPaste, ALargerImageIsFittedAndAMarqueeStretchesIt)
{
    Fixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0x00000000)});
    ASSERT_TRUE(view);
    // Starting from another tool makes the change to the selection tool observable after the
    // paste.
    view->m_nCurrentTool = kToolPencil;
    CIconObject* format = view->GetCurrentFormat();
    HGLOBAL big = MakeDib32(64, 64, [](int, int) { return 0xFF2040F0u; });
    view->InsertDibAsSelection(big, nullptr);
    EXPECT_EQ(view->m_nCurrentTool, kToolSelection);
    EXPECT_TRUE(format->m_bSelection);
    // Selection rectangles include their right and bottom edges, so 31 means the full 32 pixels:
    // the 64 x 64 image was reduced to the format's size.
    EXPECT_EQ(format->m_rcSelection.right, 31);
    EXPECT_EQ(format->m_rcSelection.bottom, 31);
    EXPECT_EQ(BitmapSize(format->m_pFloatColor).cx, 32);
    EXPECT_TRUE(view->GetDocument()->IsModified());

    // into a marquee without pixels: stretched into its rectangle
    view->DropFloatingSelection();
    format->m_bSelection = 1;
    // With inclusive edges this is 19 - 4 + 1 = 16 wide and 11 - 4 + 1 = 8 high, the size the
    // floating bitmap must have. The 2:1 shape also shows that the square source is stretched and
    // does not keep its proportions.
    format->m_rcSelection = RECT{4, 4, 19, 11};
    view->InsertDibAsSelection(big, nullptr);
    EXPECT_EQ(format->m_rcSelection.left, 4);
    EXPECT_EQ(format->m_rcSelection.right, 19);
    EXPECT_EQ(format->m_rcSelection.bottom, 11);
    EXPECT_EQ(BitmapSize(format->m_pFloatColor).cx, 16);
    EXPECT_EQ(BitmapSize(format->m_pFloatColor).cy, 8);
    GlobalFree(big);   // the caller's block stays usable until here

    // the import command: a 64 x 64 picture file comes in fitted, and the view has the focus
    view->DropFloatingSelection();
    const u16 file = TestTempDir() + u"\\import64.bmp";
    WriteBmp(file, 64, 64, 24, {}, [](int, int) { return 0x00F04020u; });
    Script().importImage = file;
    RunCommand(view, ID_PASTE_IMPORT_IMAGE);
    ASSERT_TRUE(format->m_pFloatColor);
    EXPECT_EQ(BitmapSize(format->m_pFloatColor).cx, 32);
    EXPECT_EQ(format->m_rcSelection.right, 31);
    EXPECT_EQ(GetFocus(), view->m_hWnd);
}

TEST(IconViewPaste, ThePaletteQuestionOfAnEightBitFormat)
{
    Fixture fx;
    ASSERT_TRUE(fx.frame);
    AppSettings.showPaletteOptions = 1;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(8, 32, 0xFF808080)});
    ASSERT_TRUE(view);
    CIconObject* format = view->GetCurrentFormat();
    ASSERT_EQ(format->m_nBitCount, 8);
    HGLOBAL indexed = CreateDib(16, 16, 8);
    // An opaque green ramp, from 0 at x = 0 to 15 * 15 = 225 at x = 15. Being opaque, it is
    // unaffected by the white background used in the conversion to 24 bits.
    HGLOBAL rgb = MakeDib32(16, 16, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x * 15) << 8; });
    HGLOBAL rgb24 = ConvertDibTo24BitsOnColor(rgb, RGB(255, 255, 255));
    ASSERT_TRUE(indexed && rgb24);

    // an image with its own 256 colours may replace the palette; the choice is remembered
    Script().paletteAnswers = {{2, FALSE}};
    // Answer 2 is the replacement of the palette. It becomes the remembered choice, which the next
    // question has to correct for an image that has no palette to offer.
    view->InsertDibAsSelection(indexed, nullptr);
    ASSERT_EQ(Script().paletteQuestions.size(), 1u);
    EXPECT_TRUE(Script().paletteQuestions[0].replaceAllowed);
    // a 24-bit image: replacing is not offered and the remembered replacement becomes 0
    Script().paletteAnswers = {{0, FALSE}};
    view->InsertDibAsSelection(rgb24, nullptr);
    ASSERT_EQ(Script().paletteQuestions.size(), 2u);
    EXPECT_FALSE(Script().paletteQuestions[1].replaceAllowed);
    EXPECT_EQ(Script().paletteQuestions[1].choice, 0);
    // "do not prompt" switches the question off: the palette is kept without asking
    Script().paletteAnswers = {{0, TRUE}};
    view->InsertDibAsSelection(rgb24, nullptr);
    EXPECT_EQ(AppSettings.showPaletteOptions, 0);
    view->DropFloatingSelection();
    // The palette is read after the floating selection is dropped and just before the paste, so
    // the comparison covers only the paste made without a question.
    PALETTEENTRY before[256] = {}, after[256] = {};
    format->m_palette.GetPaletteEntries(0, 256, before);
    view->InsertDibAsSelection(rgb24, nullptr);
    // Still three questions, one for each earlier paste: the fourth paste did not ask.
    EXPECT_EQ(Script().paletteQuestions.size(), 3u);
    format->m_palette.GetPaletteEntries(0, 256, after);
    EXPECT_EQ(memcmp(before, after, sizeof(before)), 0);
    EXPECT_TRUE(format->m_pFloatColor);
    GlobalFree(indexed);
    GlobalFree(rgb);
    GlobalFree(rgb24);
}

TEST(IconViewPaste, StripImagesAreInsertedAndRemoved)
{
    Fixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kStrip, {MakeSolidFormat(32, 16, 0xFF110000), MakeSolidFormat(32, 16, 0xFF220000),
                                       MakeSolidFormat(32, 16, 0xFF330000)}, 400, 300);
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    view->SwitchToFormat(1);
    // Following this object shows where the images move. The blank image takes index 1, the
    // current one, and pushes this image to index 2.
    CIconObject* second = doc->GetFormat(1);
    RunCommand(view, ID_INSERT_STRIP_IMAGE);
    ASSERT_EQ(doc->GetFormatCount(), 4);
    EXPECT_EQ(view->m_nCurrentFormat, 1);
    EXPECT_EQ(doc->GetFormat(2), second);
    EXPECT_EQ(doc->GetFormat(1)->m_nWidth, 16);
    EXPECT_EQ(AlphaAt(doc->GetFormat(1), 5, 5), 0u);   // blank
    EXPECT_EQ(view->GetStripListBox()->GetCount(), 4);
    EXPECT_EQ(view->GetStripListBox()->GetCurSel(), 1);
    EXPECT_TRUE(doc->IsModified());

    // A refused removal is recorded as a question too, which is why two are expected further down
    // although only one image goes.
    Script().removeAnswer = FALSE;
    RunCommand(view, ID_STRIP_REMOVE_IMAGE);
    EXPECT_EQ(doc->GetFormatCount(), 4);
    Script().removeAnswer = TRUE;
    // Index 3 is the last image, and the question names it "Image 3", so the names count from 0.
    // After its removal the current index has to fall back to 2.
    view->SwitchToFormat(3);
    RunCommand(view, ID_STRIP_REMOVE_IMAGE);
    ASSERT_EQ(Script().removeQuestions.size(), 2u);
    EXPECT_EQ(Script().removeQuestions[1], u"Image 3");
    EXPECT_EQ(doc->GetFormatCount(), 3);
    EXPECT_EQ(view->m_nCurrentFormat, 2);
    EXPECT_EQ(doc->GetFormat(2), second);
}

// Uses the plain fixture, as no dialog has to be answered here. What matters is that the list and
// combo still match the document's format objects after a save.
TEST(IconViewFormats, SavingKeepsTheFormatListAndComboShowingTheFormats)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    IconSideBarsInstalled sideBars;
    AppSettings.showIcoFormatBar = 1;
    CIconView* view = fx.Open(kIcon, {MakeSolidFormat(32, 48, 0xFFFF0000), MakeSolidFormat(32, 32, 0xFF00FF00),
                                      MakeSolidFormat(8, 16, 0xFF0000FF)});
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    view->SwitchToFormat(1);
    const u16 path = TestTempDir() + u"\\saved_formats.ico";
    ASSERT_TRUE(doc->DoSave(path.c_str(), TRUE));
    // Lets messages queued by the save be handled before the two controls are read.
    PumpMessages(10);
    CListBox* list = view->GetFormatListBox();
    CComboBox* combo = view->GetFormatCombo();
    ASSERT_TRUE(list);
    ASSERT_TRUE(combo);
    ASSERT_EQ(list->GetCount(), doc->GetFormatCount());
    ASSERT_EQ(combo->GetCount(), doc->GetFormatCount());
    // every row still shows a format of the document, and the shown one is selected in both
    for (int i = 0; i < list->GetCount(); ++i) EXPECT_EQ(list->GetItemDataPtr(i), doc->GetFormat(i)) << i;
    EXPECT_EQ(list->GetCurSel(), view->m_nCurrentFormat);
    EXPECT_EQ(combo->GetCurSel(), view->m_nCurrentFormat);
    EXPECT_EQ(view->GetCurrentFormat(), doc->GetFormat(view->m_nCurrentFormat));
}
