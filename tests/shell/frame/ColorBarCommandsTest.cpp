// The colour-bar commands over a fake bar: the operation each command runs per colour mode, the
// enabling of the items by mode, active item and active colour, and the slider models.
#include "tests/support/TestSupport.h"
#include "shell/frame/ColorBarCommands.h"
#include <algorithm>
#include <vector>

namespace {

using Op = IColorBarCommandSink::Operation;

// Tests set the public fields to describe the bar, send a command or update through
// CColorBarCommands, and then read what was recorded. The commands see the fields through the
// getters on each call, so a field may still be changed after the target has been built.
class FakeColorBar : public IColorBarCommandSink {
public:
    int mode = 32;
    int side = 0;
    UINT items[2] = {3, 4};
    DWORD colors[2] = {0x000000, 0xFFFFFF};
    // 0 stands for the RGB sliders and 1 for HSB, as the slider test below shows.
    int model = 0;
    // Zeros differ from the maxima of both models, so a command that sets none is noticed.
    WORD maxima[3] = {0, 0, 0};
    int slidersUpdated = 0, repaints = 0;
    BOOL canRun = TRUE;
    std::vector<Op> ran;

    int GetColorMode() const override { return mode; }
    int GetActiveSide() const override { return side; }
    UINT GetItemIndex(int s) const override { return items[s]; }
    DWORD GetDrawColor(int s) const override { return colors[s]; }
    int GetSliderModel() const override { return model; }
    void SetSliderModel(int m) override { model = m; }
    void SetSliderMaxima(WORD a, WORD b, WORD c) override
    {
        maxima[0] = a;
        maxima[1] = b;
        maxima[2] = c;
    }
    void UpdateSliders() override { ++slidersUpdated; }
    void Repaint() override { ++repaints; }
    void Run(Op op) override { ran.push_back(op); }
    // Gives the same answer for every operation; the test of the bar's own rules uses this to see
    // which items depend on it.
    BOOL CanRun(Op) const override { return canRun; }
};

// Stands in for a menu item or button: the overrides record what an update handler asks for
// instead of touching a real control. A check of -1 means that no handler set a mark.
struct UpdateState : CCmdUI {
    BOOL enabled = TRUE;
    int check = -1;
    void Enable(BOOL bOn) override
    {
        enabled = bOn;
        // DoUpdate looks at this flag afterwards. If it is still unset, MFC takes the item as not
        // handled and enables or disables it by whether a command handler exists, which would
        // overwrite the state recorded here.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int n) override { check = n; }
    void SetRadio(BOOL b) override { check = b ? 1 : 0; }
    void SetText(LPCWSTR) override {}
};

// The TRUE passed to DoUpdate disables an item that has no handler at all, so a command missing
// from the message map shows up as disabled.
UpdateState Update(CColorBarCommands& target, UINT id)
{
    UpdateState state;
    state.m_nID = id;
    state.DoUpdate(&target, TRUE);
    return state;
}

// With a null handler info the command is really run and not just looked up. The result is TRUE
// when a handler was found, even if that handler did nothing.
BOOL Command(CColorBarCommands& target, UINT id)
{
    return target.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

}  // namespace

TEST(ColorBarCommands, OperationChosenByTheColourMode)
{
    struct Case {
        UINT command;
        int mode;
        Op op;
    };
    // Modes 4 and 8 send the swatch commands for loading, saving, modifying and gradients to the
    // palette, while 24 and 32 send them to the swatches. Saving in mode 1 also goes to the
    // swatches. The palette commands don't switch: ID_PALETTE_GRADIENT runs the palette gradient
    // even in mode 32.
    const Case cases[] = {
        {ID_SWATCHES_LOAD, 8, Op::kLoadPalette},      {ID_SWATCHES_LOAD, 4, Op::kLoadPalette},
        {ID_SWATCHES_LOAD, 32, Op::kLoadSwatches},    {ID_SWATCHES_LOAD, 24, Op::kLoadSwatches},
        {ID_SWATCHES_SAVE, 8, Op::kSavePalette},      {ID_SWATCHES_SAVE, 32, Op::kSaveSwatches},
        {ID_SWATCHES_SAVE, 1, Op::kSaveSwatches},     {ID_SWATCH_MODIFY, 8, Op::kModifyPaletteColor},
        {ID_SWATCH_MODIFY, 32, Op::kModifySwatchColor}, {ID_SWATCH_GRADIENT, 4, Op::kPaletteGradient},
        {ID_SWATCH_GRADIENT, 32, Op::kSwatchGradient}, {ID_PALETTE_GRADIENT, 32, Op::kPaletteGradient},
        {ID_PALETTE_LOAD, 8, Op::kLoadPalette},       {ID_PALETTE_SAVE, 8, Op::kSavePalette},
        {ID_PALETTE_MODIFY, 8, Op::kModifyPaletteColor}, {ID_SWATCH_NEW, 32, Op::kNewSwatch},
        {ID_SWATCH_RENAME, 32, Op::kRenameSwatch},    {ID_SWATCH_DELETE, 32, Op::kDeleteSwatch},
        {ID_SWATCHES_RESET, 32, Op::kResetSwatches},  {ID_COLOR_COPY_HTML, 32, Op::kCopyColorAsHtml},
        {ID_COLOR_PASTE_HTML, 32, Op::kPasteHtmlColor}, {ID_COLOR_SPECIFY_HTML, 32, Op::kSpecifyHtmlColor},
        {ID_SLIDERS_SWITCH, 32, Op::kSwitchSliderModel}, {ID_COLORBAR_MENU, 32, Op::kShowMenu},
    };
    for (const Case& c : cases) {
        // A new bar for each case, so that `ran` holds the operation of this one command alone.
        FakeColorBar bar;
        bar.mode = c.mode;
        CColorBarCommands target(&bar);
        EXPECT_TRUE(Command(target, c.command)) << c.command;
        ASSERT_EQ(bar.ran.size(), 1u) << c.command << " mode " << c.mode;
        EXPECT_EQ(bar.ran[0], c.op) << c.command << " mode " << c.mode;
    }
    // without a bar the commands are handled and do nothing
    CColorBarCommands none;
    EXPECT_TRUE(Command(none, ID_SWATCHES_LOAD));
    EXPECT_FALSE(Update(none, ID_SWATCHES_LOAD).enabled);
    EXPECT_FALSE(Update(none, ID_SWATCHES_SAVE).enabled);
}

TEST(ColorBarCommands, EnablingByModeItemAndColour)
{
    const UINT all[] = {ID_SWATCH_NEW,      ID_SWATCH_MODIFY,   ID_SWATCH_RENAME,     ID_SWATCH_GRADIENT,
                        ID_PALETTE_SAVE,    ID_PALETTE_LOAD,    ID_PALETTE_MODIFY,    ID_SWATCHES_LOAD,
                        ID_SWATCHES_SAVE,   ID_COLOR_COPY_HTML, ID_COLOR_SPECIFY_HTML, ID_COLORBAR_MENU};
    struct Case {
        const char* what;
        int mode;
        UINT item;
        DWORD color;
        // An id of `all` that is missing here must be disabled, so each row checks all twelve
        // items, not just those it lists.
        std::vector<UINT> enabled;   // of `all`
    };
    // The rows differ in three conditions. Palette items need mode 4 or 8, and new and rename are
    // off there. Transparent or inverse as the active colour turns off modifying and the HTML
    // items. With 16 colours the gradient stays on even for the transparent item, because in
    // palette modes the bar itself decides, and canRun is TRUE here.
    const Case cases[] = {
        {"true colour, swatch active", 32, 3, 0x123456,
         {ID_SWATCH_NEW, ID_SWATCH_MODIFY, ID_SWATCH_RENAME, ID_SWATCH_GRADIENT, ID_SWATCHES_LOAD, ID_SWATCHES_SAVE,
          ID_COLOR_COPY_HTML, ID_COLOR_SPECIFY_HTML, ID_COLORBAR_MENU}},
        {"monochrome: only saving", 1, 1, 0xFFFFFF,
         {ID_SWATCHES_SAVE, ID_COLOR_COPY_HTML, ID_COLOR_SPECIFY_HTML, ID_COLORBAR_MENU}},
        {"256 colours, entry active", 8, 35, 0x102030,
         {ID_SWATCH_MODIFY, ID_SWATCH_GRADIENT, ID_PALETTE_SAVE, ID_PALETTE_LOAD, ID_PALETTE_MODIFY, ID_SWATCHES_LOAD,
          ID_SWATCHES_SAVE, ID_COLOR_COPY_HTML, ID_COLOR_SPECIFY_HTML, ID_COLORBAR_MENU}},
        {"16 colours, transparent active", 4, COLORBAR_ITEM_TRANSPARENT, DRAWCOLOR_TRANSPARENT,
         {ID_SWATCH_GRADIENT, ID_PALETTE_SAVE, ID_PALETTE_LOAD, ID_SWATCHES_LOAD, ID_SWATCHES_SAVE, ID_COLORBAR_MENU}},
        {"true colour, transparent active", 32, COLORBAR_ITEM_TRANSPARENT, DRAWCOLOR_TRANSPARENT,
         {ID_SWATCHES_LOAD, ID_SWATCHES_SAVE, ID_COLORBAR_MENU}},
        {"true colour, inverse active", 24, COLORBAR_ITEM_INVERSE, DRAWCOLOR_INVERSE,
         {ID_SWATCHES_LOAD, ID_SWATCHES_SAVE, ID_COLORBAR_MENU}},
    };
    for (const Case& c : cases) {
        // Just the active side gets the item and colour of the case; the other keeps its ordinary
        // defaults. Reading the wrong side would therefore enable too much in the transparent and
        // inverse rows.
        for (int side : {0, 1}) {
            FakeColorBar bar;
            bar.mode = c.mode;
            bar.side = side;
            bar.items[side] = c.item;
            bar.colors[side] = c.color;
            CColorBarCommands target(&bar);
            for (UINT id : all) {
                const bool expected = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
                EXPECT_EQ(Update(target, id).enabled != FALSE, expected) << c.what << " side " << side << " " << id;
            }
        }
    }
    // the bar's own rules
    for (BOOL can : {FALSE, TRUE}) {
        FakeColorBar bar;
        bar.canRun = can;
        CColorBarCommands target(&bar);
        for (UINT id : {ID_SWATCH_DELETE, ID_PALETTE_GRADIENT, ID_COLOR_PASTE_HTML})
            EXPECT_EQ(Update(target, id).enabled, can) << id;
        // In mode 32 this item follows the active item; in mode 8 it runs the palette gradient and
        // so follows the bar's answer. The target asks for the mode again at each update, so it
        // needn't be rebuilt.
        bar.mode = 8;
        EXPECT_EQ(Update(target, ID_SWATCH_GRADIENT).enabled, can);
    }
}

TEST(ColorBarCommands, SliderModels)
{
    FakeColorBar bar;
    CColorBarCommands target(&bar);
    EXPECT_EQ(Update(target, ID_SLIDERS_RGB).check, 1);
    EXPECT_EQ(Update(target, ID_SLIDERS_HSB).check, 0);
    // The switch item shows a check mark while HSB is active, so it starts at 0 and becomes 1
    // below.
    EXPECT_EQ(Update(target, ID_SLIDERS_SWITCH).check, 0);
    Command(target, ID_SLIDERS_HSB);
    EXPECT_EQ(bar.model, 1);
    // Hue runs to 360 degrees, saturation and brightness to 100 percent. The maxima have to change
    // along with the model, or the sliders would keep the range of the old one.
    EXPECT_EQ(bar.maxima[0], 360);
    EXPECT_EQ(bar.maxima[1], 100);
    EXPECT_EQ(bar.maxima[2], 100);
    EXPECT_EQ(bar.slidersUpdated, 1);
    EXPECT_EQ(bar.repaints, 1);
    EXPECT_EQ(Update(target, ID_SLIDERS_HSB).check, 1);
    EXPECT_EQ(Update(target, ID_SLIDERS_SWITCH).check, 1);
    EXPECT_EQ(Update(target, ID_SLIDERS_RGB).check, 0);
    Command(target, ID_SLIDERS_RGB);
    EXPECT_EQ(bar.model, 0);
    EXPECT_EQ(bar.maxima[0], 255);
    EXPECT_EQ(bar.maxima[1], 255);
    EXPECT_EQ(bar.maxima[2], 255);
    EXPECT_EQ(bar.slidersUpdated, 2);
    EXPECT_EQ(bar.repaints, 2);
    // Choosing a model directly goes through the setters and never through Run, unlike
    // ID_SLIDERS_SWITCH, which runs kSwitchSliderModel.
    EXPECT_TRUE(bar.ran.empty());
}
