// The colour bar's swatch, palette and HTML-colour commands: deleting swatches, gradients of
// swatches and of palette entries (written into an 8-bit format), and HTML colour text.
#include "tests/colors/ColorBarTestSupport.h"
#include "colors/ColorBarInput.h"
#include "ui/MessageBox.h"

namespace {

// Not reset between tests, so a test compares it with a value read earlier.
int g_questions = 0;
// What the next message boxes return: 1 lets the deletion go ahead and 2 refuses it.
int g_answer = 1;
int AnswerBox(LPCWSTR, int)
{
    ++g_questions;
    return g_answer;
}

int g_gradientCount = 2;
COLORREF g_from = 0, g_to = 0xFFFFFF;
// Takes the place of the gradient dialog: the references carry the answers back and TRUE stands
// for OK. The place is fixed to insert, so the tests using it see the gradient at the foreground
// item.
BOOL AnswerSwatchGradient(HWND, int& count, COLORREF& from, COLORREF& to, BOOL& insert)
{
    count = g_gradientCount;
    from = g_from;
    to = g_to;
    insert = TRUE;
    return TRUE;
}

// -1 means that the question was not asked, which no palette index can be mistaken for.
int g_askedLo = -1, g_askedHi = -1;
BOOL AnswerPaletteGradient(HWND, int lo, int hi, COLORREF& from, COLORREF& to)
{
    g_askedLo = lo;
    g_askedHi = hi;
    from = 0x000000;
    to = 0xFFFFFF;
    return TRUE;
}

// Installs the hooks for the length of a test and removes them in the destructor, which also runs
// when an ASSERT leaves the test early. The message box hook is set by the tests themselves but
// cleared here too, so a test that sets it needs a HookScope as well.
struct HookScope {
    explicit HookScope(const ColorBarInputHooks& h) { SetColorBarInputHooks(&h); }
    ~HookScope()
    {
        SetColorBarInputHooks(nullptr);
        SetMessageBoxTestHook(nullptr);
    }
};

}  // namespace

TEST(ColorBarEdits, DeletingSwatchesKeepsTheChoicesOnTheList)
{
    ColorBarEnv env(u"edits-delete");
    CToolBarColors bar;
    SetMessageBoxTestHook(AnswerBox);
    HookScope scope{ColorBarInputHooks{}};
    bar.m_swatches.RemoveAllSwatches();
    for (int i = 0; i < 3; ++i) bar.m_swatches.AddSwatch(new CSwatch(i, i, i));
    // The command deletes on the selected side, here the foreground, so item 2 is the swatch asked
    // about.
    bar.m_nSelColor = 0;
    bar.m_nFgItem = 2;
    bar.m_nBkItem = kColorItemTransparent;
    // No keeps the swatch
    g_answer = 2;
    bar.OnDeleteSwatch();
    EXPECT_EQ(bar.m_swatches.GetSize(), 3);
    // Yes removes it; the foreground was the last and becomes the new last
    g_answer = 1;
    bar.OnDeleteSwatch();
    ASSERT_EQ(bar.m_swatches.GetSize(), 2);
    // Item 2 of three is gone, so the index drops to 1, the last one left, and the drawing colour
    // must become that swatch's (1, 1, 1).
    EXPECT_EQ(bar.m_nFgItem, 1);
    EXPECT_EQ(bar.m_fgDraw, static_cast<DWORD>(RGB(1, 1, 1)));
    // The transparent marker is not a place in the list, so a deletion must not shift it.
    EXPECT_EQ(bar.m_nBkItem, kColorItemTransparent);
    EXPECT_EQ(bar.m_nTrueFg, 1);
    // down to one swatch the command is disabled and does nothing
    EXPECT_TRUE(bar.CanRun(IColorBarCommandSink::kDeleteSwatch));
    bar.OnDeleteSwatch();
    EXPECT_FALSE(bar.CanRun(IColorBarCommandSink::kDeleteSwatch));
    // Read after the last real deletion: an equal count later shows that the disabled command
    // returned before asking, not that the question was refused.
    const int asked = g_questions;
    bar.OnDeleteSwatch();
    EXPECT_EQ(bar.m_swatches.GetSize(), 1);
    EXPECT_EQ(g_questions, asked);
}

TEST(ColorBarEdits, SwatchGradientsInsertAtTheForeground)
{
    ColorBarEnv env(u"edits-gradient");
    // The ends belong to the gradient, so three colours are black, 255 / 2 = 127 and white. A
    // count of 1 cannot hold both ends and is raised to 2.
    const struct {
        int count;
        std::vector<COLORREF> expected;
    } cases[] = {
        {2, {0x000000, 0xFFFFFF}},
        {3, {0x000000, RGB(127, 127, 127), 0xFFFFFF}},
        {1, {0x000000, 0xFFFFFF}},   // at least 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CToolBarColors bar;
        ColorBarInputHooks hooks;
        hooks.askSwatchGradient = AnswerSwatchGradient;
        HookScope scope(hooks);
        bar.m_swatches.RemoveAllSwatches();
        for (int i = 0; i < 4; ++i) bar.m_swatches.AddSwatch(new CSwatch(10 + i, 0, 0));
        bar.m_nFgItem = 1;
        g_gradientCount = c.count;
        bar.OnCreateSwatchGradient();
        // With a count of 3 the list grows from 4 to 7: swatch 0 stays, the gradient takes 1 to 3,
        // and the swatch that was at 1, with red 11, follows at 4.
        ASSERT_EQ(bar.m_swatches.GetSize(), 4 + static_cast<int>(c.expected.size()));
        EXPECT_EQ(bar.m_swatches.GetSwatch(0)->GetColor(), RGB(10, 0, 0));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(bar.m_swatches.GetSwatch(1 + i)->GetColor(), c.expected[i]) << i;
        EXPECT_EQ(bar.m_swatches.GetSwatch(1 + c.expected.size())->GetColor(), RGB(11, 0, 0));
    }
}

TEST(ColorBarEdits, ASwatchGradientStopsAtTheLimitOfTheSwatchFile)
{
    ColorBarEnv env(u"edits-full");
    CToolBarColors bar;
    ColorBarInputHooks hooks;
    hooks.askSwatchGradient = AnswerSwatchGradient;
    HookScope scope(hooks);
    bar.m_swatches.RemoveAllSwatches();
    while (bar.m_swatches.GetSize() < CSwatches::kMaxSwatches - 1) bar.m_swatches.AddSwatch(new CSwatch(0, 0, 0));
    // Three colours are asked for with one place free, so the list must end exactly at the limit
    // rather than refuse the gradient or grow past it.
    g_gradientCount = 3;
    bar.OnCreateSwatchGradient();
    EXPECT_EQ(bar.m_swatches.GetSize(), CSwatches::kMaxSwatches);
}

TEST(ColorBarEdits, PaletteGradientsNeedAnEntryBetweenAndReachThe8BitFormat)
{
    ColorBarEnv env(u"edits-palette");
    CToolBarColors bar;
    ColorBarInputHooks hooks;
    hooks.askPaletteGradient = AnswerPaletteGradient;
    HookScope scope(hooks);
    // The view brings an 8-bit format with a palette of its own, and the sync puts the bar into
    // mode 8 and connects the two.
    FakeIconView view(8);
    bar.SyncWithIconView(&view);
    ASSERT_EQ(bar.m_nMode, 8);
    const struct {
        int fg, bk;
        bool asked;
    } cases[] = {{10, 11, false}, {12, 10, true}};
    // Items 10 and 11 have nothing between them, so the dialog must not come up. Items 12 and 10
    // leave entry 11 to fill.
    for (const auto& c : cases) {
        g_askedLo = g_askedHi = -1;
        bar.m_nFgItem = c.fg;
        bar.m_nBkItem = c.bk;
        bar.OnCreatePaletteGradient();
        EXPECT_EQ(g_askedLo != -1, c.asked);
    }
    // The foreground was 12 and the background 10, so the bar has to sort the two before it asks.
    EXPECT_EQ(g_askedLo, 10);
    EXPECT_EQ(g_askedHi, 12);
    const PALETTEENTRY e = bar.m_palette[11];
    EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(127, 127, 127));
    // The foreground is entry 12, the upper end, so it takes the gradient's last colour, white.
    EXPECT_EQ(bar.m_fgRgb, 0xFFFFFFu);
    // The PALETTEINDEX form of a COLORREF: high byte 1 and the index, 12 = 0x0C, in the low word.
    // In this mode the bar draws by palette index, not by colour value.
    EXPECT_EQ(bar.m_fgDraw, 0x0100000Cu);
    PALETTEENTRY written[256] = {};
    // Read back through GDI from the format's own palette, because a change to the bar's copy
    // alone would not reach the icon.
    HPALETTE hpal = static_cast<HPALETTE>(view.format->m_palette.GetSafeHandle());
    ASSERT_NE(hpal, nullptr);
    GetPaletteEntries(hpal, 0, 256, written);
    EXPECT_EQ(RGB(written[11].peRed, written[11].peGreen, written[11].peBlue), RGB(127, 127, 127));
    EXPECT_EQ(RGB(written[10].peRed, written[10].peGreen, written[10].peBlue), RGB(0, 0, 0));
    // The view is declared after the bar and is destroyed first, so the pointer is dropped before
    // the bar's destructor runs.
    bar.m_pIconView = nullptr;
}

TEST(ColorBarEdits, HtmlColourTextByMode)
{
    ColorBarEnv env(u"edits-html");
    // HTML text is red, green, blue, but a COLORREF keeps red in the low byte, so ff8000 becomes
    // 0x000080FF. In mode 1 the colour turns grey: FF0000 gives 0x55 = 85, which equals (255 + 0 +
    // 0) / 3.
    const struct {
        int mode;
        const char16_t* text;
        bool taken;
        DWORD expected;
    } cases[] = {
        {32, u"#ff8000", true, 0x000080FF},
        {32, u"  ff8000\r\n", true, 0x000080FF},
        {32, u"ff80", false, 0x00123456},
        {32, u"", false, 0x00123456},
        {32, u"#gg0000", false, 0x00123456},
        {1, u"FF0000", true, 0x00555555},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << CString(c.text));
        CToolBarColors bar;
        bar.SetColorMode(c.mode, nullptr);
        bar.m_nSelColor = 0;
        if (c.mode == 32) bar.SetForegroundColor(0x123456, 255);
        // Rows that are refused are compared with this value, not with their table column, so the
        // check is that nothing changed.
        const DWORD before = bar.m_fgDraw;
        EXPECT_EQ(bar.ApplyHtmlText(c.text) != FALSE, c.taken);
        EXPECT_EQ(bar.m_fgDraw, c.taken ? c.expected : before);
    }
}

namespace {

// Texts of the boxes shown. Tests clear the list before the action they check, so its size is the
// number of reports from that action.
std::vector<CString> g_boxes;
int RecordBox(LPCWSTR text, int)
{
    g_boxes.push_back(text);
    return 1;
}

CString g_title, g_answerPath, g_endFolder;
BOOL g_fileOk = TRUE;
// Fills in folder and path even when it answers with a cancel, so a test can see whether the
// folder is remembered in that case.
BOOL AnswerFile(HWND, BOOL, LPCWSTR title, CString& folder, CString& path)
{
    g_title = title;
    folder = g_endFolder;
    path = g_answerPath;
    return g_fileOk;
}
int g_replaceAsked = 0;
// Counts the questions, since an unchanged list alone would not show that the replace question was
// reached.
int CancelReplace(HWND, LPCWSTR)
{
    ++g_replaceAsked;
    return IDCANCEL;
}

// An ASSERT in a helper ends only the helper; the failure is recorded and the calling test goes
// on.
void Write(const u16& path, const std::string& text) { ASSERT_TRUE(WriteFileBytes(path, text.data(), text.size())); }

}  // namespace

TEST(ColorBarEdits, ColourFilesOverThePaletteAndDamagedOnesRefused)
{
    ColorBarEnv env(u"edits-files");
    CToolBarColors bar;
    SetMessageBoxTestHook(RecordBox);
    HookScope scope{ColorBarInputHooks{}};
    g_boxes.clear();
    bar.SetColorMode(8, MakeTestPalette());
    PALETTEENTRY before[256];
    memcpy(before, bar.m_palette, sizeof before);

    // The JASC text form: a signature, a version, the number of colours, then one line of decimal
    // red, green and blue for each colour.
    std::string jasc = "JASC-PAL\r\n0100\r\n16\r\n";
    for (int i = 0; i < 16; ++i) jasc += "200 100 50\r\n";
    const u16 good = env.folder + u"\\sixteen.pal";
    Write(good, jasc);
    EXPECT_TRUE(bar.LoadPaletteFromFile(good.c_str()));
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = bar.m_palette[i];
        // A file of 16 colours replaces entries 0 to 15 only; the other 240 must keep what they
        // had before loading.
        const COLORREF expected = i < 16 ? RGB(200, 100, 50) : RGB(before[i].peRed, before[i].peGreen, before[i].peBlue);
        ASSERT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), expected) << i;
    }
    EXPECT_TRUE(g_boxes.empty());

    // Taken again because the good file changed the palette, and the damaged ones must leave that
    // newer state alone.
    memcpy(before, bar.m_palette, sizeof before);
    // Three kinds of damage: text without a signature, 30 bytes where a table needs 768, and no
    // bytes at all. Both loaders get each file, and each must report it once and change nothing.
    const struct {
        const char16_t* name;
        std::string bytes;
    } damaged[] = {
        {u"\\garbage.pal", "not a palette at all"},
        {u"\\short.qvct", std::string(30, '\x7f')},
        {u"\\empty.qvco", ""},
    };
    for (const auto& d : damaged) {
        const u16 path = env.folder + d.name;
        Write(path, d.bytes);
        g_boxes.clear();
        EXPECT_FALSE(bar.LoadPaletteFromFile(path.c_str()));
        ASSERT_EQ(g_boxes.size(), 1u);
        // Position 0: the message has to begin with this text, and what follows it is left open.
        EXPECT_EQ(g_boxes[0].Find(u"Unable to load color swatches"), 0);
        EXPECT_EQ(memcmp(before, bar.m_palette, sizeof before), 0);
        const INT_PTR count = bar.m_swatches.GetSize();
        g_boxes.clear();
        // IDYES is the replace answer, so a loader that emptied the list before it had read the
        // file would be caught by the count below.
        EXPECT_FALSE(bar.LoadSwatchesFromFile(path.c_str(), IDYES));
        EXPECT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(bar.m_swatches.GetSize(), count);
    }
}

TEST(ColorBarEdits, FileCommandsByModeRememberTheirFolders)
{
    ColorBarEnv env(u"edits-dialogs");
    CToolBarColors bar;
    ColorBarInputHooks hooks;
    hooks.askFileName = AnswerFile;
    hooks.askReplaceSwatches = CancelReplace;
    HookScope scope(hooks);
    const u16 file = env.folder + u"\\some.pal";
    // A valid file with one colour, so that an unchanged list can be put down to the cancelled
    // question and not to a failed load.
    Write(file, "JASC-PAL\r\n0100\r\n1\r\n1 2 3\r\n");
    g_answerPath = file.c_str();
    g_endFolder = env.folder.c_str();

    // in mode 8 the swatch commands open the palette dialogs
    bar.SetColorMode(8, MakeTestPalette());
    // With the file dialog cancelled only the titles matter here: they tell which of the dialogs
    // the command chose for the mode.
    g_fileOk = FALSE;
    bar.OnLoadSwatches();
    EXPECT_EQ(g_title, CString(u"Load 256 Color Table..."));
    bar.OnSaveSwatches();
    EXPECT_EQ(g_title, CString(u"Save 256 Color Table..."));

    // true colour: cancelling the replace question changes nothing but keeps the folder
    bar.SetColorMode(32, nullptr);
    const INT_PTR count = bar.m_swatches.GetSize();
    g_fileOk = TRUE;
    g_replaceAsked = 0;
    bar.OnLoadSwatches();
    EXPECT_EQ(g_title, CString(u"Load Color Swatches..."));
    EXPECT_EQ(g_replaceAsked, 1);
    EXPECT_EQ(bar.m_swatches.GetSize(), count);
    // Opening and saving keep their folders under separate names, so one does not move the other's
    // starting place.
    EXPECT_EQ(AfxGetApp()->GetProfileString(u"folders", u"CurrentOpenSwatchesDirectory", u""), CString(env.folder.c_str()));
    // a cancelled file dialog remembers its folder too
    g_fileOk = FALSE;
    bar.OnSaveSwatches();
    EXPECT_EQ(g_title, CString(u"Save Color Swatches..."));
    EXPECT_EQ(AfxGetApp()->GetProfileString(u"folders", u"CurrentSaveSwatchesDirectory", u""), CString(env.folder.c_str()));
}

TEST(ColorBarEdits, FailedWritesAreReportedAndKeepTheOldFile)
{
    ColorBarEnv env(u"edits-writes");
    CToolBarColors bar;
    SetMessageBoxTestHook(RecordBox);
    HookScope scope{ColorBarInputHooks{}};
    bar.SetColorMode(8, MakeTestPalette());
    const u16 table = env.folder + u"\\table.qvct";
    const std::string old = "old contents";
    Write(table, old);
    // the target is held open without sharing, so it cannot be replaced
    HANDLE held = CreateFileW(table.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    g_boxes.clear();
    EXPECT_FALSE(bar.SavePaletteToFile(table.c_str()));
    // Share mode 0 keeps out readers too, so the handle must be closed before the old contents can
    // be read back.
    CloseHandle(held);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].Find(u"Unable to save the color file"), 0);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(table, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), old);

    // and once free, the whole table is written
    g_boxes.clear();
    EXPECT_TRUE(bar.SavePaletteToFile(table.c_str()));
    ASSERT_TRUE(ReadFileBytes(table, bytes));
    // 256 entries of three bytes, red, green and blue, with no header; byte 3 * 5 + 1 = 16 is
    // therefore the green of entry 5.
    ASSERT_EQ(bytes.size(), 768u);
    EXPECT_EQ(bytes[3 * 5 + 1], 250);   // entry 5 is (5, 250, 2)
    EXPECT_TRUE(g_boxes.empty());

    // a swatch list that cannot be written: reported, the old file kept
    const u16 swatches = env.folder + u"\\list.qvco";
    Write(swatches, old);
    bar.SetColorMode(32, nullptr);
    bar.m_swatches.AddSwatch(new CSwatch(9, 9, 9, u"", 7));   // a kind without a record form
    g_boxes.clear();
    EXPECT_FALSE(bar.SaveSwatchesToFile(swatches.c_str()));
    EXPECT_EQ(g_boxes.size(), 1u);
    ASSERT_TRUE(ReadFileBytes(swatches, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), old);
    // Deleted before RemoveAt, because the list holds the pointer this needs and the last index is
    // gone afterwards.
    delete bar.m_swatches.GetSwatch(bar.m_swatches.GetSize() - 1);
    bar.m_swatches.RemoveAt(bar.m_swatches.GetSize() - 1);
}

namespace {

// The shown members record what the bar proposed, while color, name and insert are what the hook
// answers with.
struct NewSwatchAnswer {
    int asked = 0;
    COLORREF shownColor = 0;
    CString shownName;
    BOOL shownInsert = FALSE;
    COLORREF color = RGB(1, 2, 3);
    const char16_t* name = u"New";
    BOOL insert = TRUE;
} g_newSwatch;

BOOL AnswerNewSwatch(HWND, COLORREF& color, CString& name, BOOL& insert)
{
    ++g_newSwatch.asked;
    // The same references bring the proposal in and take the answer out, so the proposal must be
    // copied before it is overwritten.
    g_newSwatch.shownColor = color;
    g_newSwatch.shownName = name;
    g_newSwatch.shownInsert = insert;
    color = g_newSwatch.color;
    name = g_newSwatch.name;
    insert = g_newSwatch.insert;
    return TRUE;
}

}  // namespace

TEST(ColorBarEdits, NewSwatchGoesBeforeTheEditedSwatchOrAtTheEnd)
{
    ColorBarEnv env(u"edits-new");
    ColorBarInputHooks hooks;
    hooks.askNewSwatch = AnswerNewSwatch;
    HookScope scope(hooks);
    // The four swatches have red 10 to 13, so the colour shown tells which one the dialog started
    // from. Appending lands at 4, the old size. A marker has no place in the list, so swatch 0 is
    // proposed and the new one goes to 0.
    const struct {
        const char* what;
        int side, item;
        BOOL insert;
        int expectedAt;
        COLORREF expectedShown;
    } cases[] = {
        {"insert at the foreground", 0, 1, TRUE, 1, RGB(11, 0, 0)},
        {"append after the foreground", 0, 1, FALSE, 4, RGB(11, 0, 0)},
        {"insert at the background", 1, 3, TRUE, 3, RGB(13, 0, 0)},
        {"a marker inserts at 0", 0, kColorItemTransparent, TRUE, 0, RGB(10, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CToolBarColors bar;
        bar.m_swatches.RemoveAllSwatches();
        for (int i = 0; i < 4; ++i) bar.m_swatches.AddSwatch(new CSwatch(10 + i, 0, 0, u"s"));
        bar.m_nSelColor = c.side;
        (c.side ? bar.m_nBkItem : bar.m_nFgItem) = c.item;
        g_newSwatch.insert = c.insert;
        // through the command the menus and the toolbar send
        bar.OnCommand(ID_SWATCH_NEW, 0);
        EXPECT_EQ(g_newSwatch.shownColor, c.expectedShown);
        EXPECT_EQ(g_newSwatch.shownName, CString(u"s"));
        ASSERT_EQ(bar.m_swatches.GetSize(), 5);
        const CSwatch* added = bar.m_swatches.GetSwatch(c.expectedAt);
        EXPECT_EQ(added->GetColor(), RGB(1, 2, 3));
        EXPECT_EQ(CString(added->name), CString(u"New"));
        // The edited side moves onto the new swatch, also when that was appended and the side had
        // been at 1.
        EXPECT_EQ(c.side ? bar.m_nBkItem : bar.m_nFgItem, c.expectedAt);
        EXPECT_EQ(c.side ? bar.m_bkDraw : bar.m_fgDraw, static_cast<DWORD>(RGB(1, 2, 3)));
        // the place chosen is where the next dialog starts
        g_newSwatch.insert = !c.insert;
        // The answer is turned round before this second call, so the recorded proposal can only
        // come from the choice made in the first one.
        bar.OnNewSwatch();
        EXPECT_EQ(g_newSwatch.shownInsert, c.insert);
    }
}

TEST(ColorBarEdits, NewSwatchOnlyInTrueColourAndNotPastTheSwatchFileLimit)
{
    ColorBarEnv env(u"edits-new-limits");
    ColorBarInputHooks hooks;
    hooks.askNewSwatch = AnswerNewSwatch;
    HookScope scope(hooks);
    // In these modes the command must return before the dialog: the hook is not called and the
    // swatch list keeps its size.
    for (int mode : {1, 4, 8}) {
        CToolBarColors bar;
        bar.SetColorMode(mode, mode == 1 ? nullptr : MakeTestPalette());
        const INT_PTR count = bar.m_swatches.GetSize();
        g_newSwatch.asked = 0;
        bar.OnNewSwatch();
        EXPECT_EQ(g_newSwatch.asked, 0) << "mode " << mode;
        EXPECT_EQ(bar.m_swatches.GetSize(), count);
    }
    CToolBarColors bar;
    bar.m_swatches.RemoveAllSwatches();
    while (bar.m_swatches.GetSize() < CSwatches::kMaxSwatches) bar.m_swatches.AddSwatch(new CSwatch(0, 0, 0));
    bar.m_nFgItem = 5;
    g_newSwatch.insert = TRUE;
    bar.OnNewSwatch();
    EXPECT_EQ(bar.m_swatches.GetSize(), CSwatches::kMaxSwatches);
    // The list is all black and the hook answers (1, 2, 3), so a swatch put in at the foreground
    // would show here even if another had been dropped to keep the size.
    EXPECT_EQ(bar.m_swatches.GetSwatch(5)->GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(bar.m_nFgItem, 5);
}
