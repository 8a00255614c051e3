// The colour bar's swatch, palette and HTML-colour commands: deleting swatches, gradients of
// swatches and of palette entries (written into an 8-bit format), and HTML colour text.
#include "tests/colors/ColorBarTestSupport.h"
#include "colors/ColorBarInput.h"
#include "ui/MessageBox.h"

namespace {

int g_questions = 0;
int g_answer = 1;
int AnswerBox(LPCWSTR, int)
{
    ++g_questions;
    return g_answer;
}

int g_gradientCount = 2;
COLORREF g_from = 0, g_to = 0xFFFFFF;
BOOL AnswerSwatchGradient(HWND, int& count, COLORREF& from, COLORREF& to, BOOL& insert)
{
    count = g_gradientCount;
    from = g_from;
    to = g_to;
    insert = TRUE;
    return TRUE;
}

int g_askedLo = -1, g_askedHi = -1;
BOOL AnswerPaletteGradient(HWND, int lo, int hi, COLORREF& from, COLORREF& to)
{
    g_askedLo = lo;
    g_askedHi = hi;
    from = 0x000000;
    to = 0xFFFFFF;
    return TRUE;
}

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
    EXPECT_EQ(bar.m_nFgItem, 1);
    EXPECT_EQ(bar.m_fgDraw, static_cast<DWORD>(RGB(1, 1, 1)));
    EXPECT_EQ(bar.m_nBkItem, kColorItemTransparent);
    EXPECT_EQ(bar.m_nTrueFg, 1);
    // down to one swatch the command is disabled and does nothing
    EXPECT_TRUE(bar.CanRun(IColorBarCommandSink::kDeleteSwatch));
    bar.OnDeleteSwatch();
    EXPECT_FALSE(bar.CanRun(IColorBarCommandSink::kDeleteSwatch));
    const int asked = g_questions;
    bar.OnDeleteSwatch();
    EXPECT_EQ(bar.m_swatches.GetSize(), 1);
    EXPECT_EQ(g_questions, asked);
}

TEST(ColorBarEdits, SwatchGradientsInsertAtTheForeground)
{
    ColorBarEnv env(u"edits-gradient");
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
    FakeIconView view(8);
    bar.SyncWithIconView(&view);
    ASSERT_EQ(bar.m_nMode, 8);
    const struct {
        int fg, bk;
        bool asked;
    } cases[] = {{10, 11, false}, {12, 10, true}};
    for (const auto& c : cases) {
        g_askedLo = g_askedHi = -1;
        bar.m_nFgItem = c.fg;
        bar.m_nBkItem = c.bk;
        bar.OnCreatePaletteGradient();
        EXPECT_EQ(g_askedLo != -1, c.asked);
    }
    EXPECT_EQ(g_askedLo, 10);
    EXPECT_EQ(g_askedHi, 12);
    const PALETTEENTRY e = bar.m_palette[11];
    EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(127, 127, 127));
    EXPECT_EQ(bar.m_fgRgb, 0xFFFFFFu);
    EXPECT_EQ(bar.m_fgDraw, 0x0100000Cu);
    PALETTEENTRY written[256] = {};
    HPALETTE hpal = static_cast<HPALETTE>(view.format->m_palette.GetSafeHandle());
    ASSERT_NE(hpal, nullptr);
    GetPaletteEntries(hpal, 0, 256, written);
    EXPECT_EQ(RGB(written[11].peRed, written[11].peGreen, written[11].peBlue), RGB(127, 127, 127));
    EXPECT_EQ(RGB(written[10].peRed, written[10].peGreen, written[10].peBlue), RGB(0, 0, 0));
    bar.m_pIconView = nullptr;
}

TEST(ColorBarEdits, HtmlColourTextByMode)
{
    ColorBarEnv env(u"edits-html");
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
        const DWORD before = bar.m_fgDraw;
        EXPECT_EQ(bar.ApplyHtmlText(c.text) != FALSE, c.taken);
        EXPECT_EQ(bar.m_fgDraw, c.taken ? c.expected : before);
    }
}
