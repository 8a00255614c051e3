// The colour-bar commands: which bar operation each command runs, and when it is enabled.
#include "shell/frame/ColorBarCommands.h"

using Op = IColorBarCommandSink::Operation;

// Some commands share an update handler: renaming a swatch is enabled like creating one, copying
// and specifying an HTML colour follow the same test, and the slider switch shows the same check
// mark as the HSB command.
BEGIN_MESSAGE_MAP(CColorBarCommands, CCmdTarget)
    ON_COMMAND(ID_COLORBAR_MENU, OnMenu)
    ON_COMMAND(ID_SWATCH_NEW, OnNewSwatch)
    ON_COMMAND(ID_SWATCH_MODIFY, OnModifySwatch)
    ON_COMMAND(ID_SWATCH_RENAME, OnRenameSwatch)
    ON_COMMAND(ID_SWATCH_DELETE, OnDeleteSwatch)
    ON_COMMAND(ID_PALETTE_GRADIENT, OnPaletteGradient)
    ON_COMMAND(ID_SWATCH_GRADIENT, OnSwatchGradient)
    ON_COMMAND(ID_PALETTE_SAVE, OnSavePalette)
    ON_COMMAND(ID_PALETTE_LOAD, OnLoadPalette)
    ON_COMMAND(ID_PALETTE_MODIFY, OnModifyPalette)
    ON_COMMAND(ID_SWATCHES_LOAD, OnLoadSwatches)
    ON_COMMAND(ID_SWATCHES_SAVE, OnSaveSwatches)
    ON_COMMAND(ID_SWATCHES_RESET, OnResetSwatches)
    ON_COMMAND(ID_COLOR_COPY_HTML, OnCopyHtml)
    ON_COMMAND(ID_COLOR_PASTE_HTML, OnPasteHtml)
    ON_COMMAND(ID_COLOR_SPECIFY_HTML, OnSpecifyHtml)
    ON_COMMAND(ID_SLIDERS_SWITCH, OnSwitchSliders)
    ON_COMMAND(ID_SLIDERS_RGB, OnRgbSliders)
    ON_COMMAND(ID_SLIDERS_HSB, OnHsbSliders)
    ON_UPDATE_COMMAND_UI(ID_COLORBAR_MENU, OnUpdateMenu)
    ON_UPDATE_COMMAND_UI(ID_SWATCH_NEW, OnUpdateNewSwatch)
    ON_UPDATE_COMMAND_UI(ID_SWATCH_MODIFY, OnUpdateModifySwatch)
    ON_UPDATE_COMMAND_UI(ID_SWATCH_RENAME, OnUpdateNewSwatch)
    ON_UPDATE_COMMAND_UI(ID_SWATCH_DELETE, OnUpdateDeleteSwatch)
    ON_UPDATE_COMMAND_UI(ID_PALETTE_GRADIENT, OnUpdatePaletteGradient)
    ON_UPDATE_COMMAND_UI(ID_SWATCH_GRADIENT, OnUpdateSwatchGradient)
    ON_UPDATE_COMMAND_UI(ID_PALETTE_SAVE, OnUpdatePaletteOnly)
    ON_UPDATE_COMMAND_UI(ID_PALETTE_LOAD, OnUpdatePaletteOnly)
    ON_UPDATE_COMMAND_UI(ID_PALETTE_MODIFY, OnUpdateModifyPalette)
    ON_UPDATE_COMMAND_UI(ID_SWATCHES_LOAD, OnUpdateLoadSwatches)
    ON_UPDATE_COMMAND_UI(ID_SWATCHES_SAVE, OnUpdateSaveSwatches)
    ON_UPDATE_COMMAND_UI(ID_COLOR_COPY_HTML, OnUpdatePlainColor)
    ON_UPDATE_COMMAND_UI(ID_COLOR_PASTE_HTML, OnUpdatePasteHtml)
    ON_UPDATE_COMMAND_UI(ID_COLOR_SPECIFY_HTML, OnUpdatePlainColor)
    ON_UPDATE_COMMAND_UI(ID_SLIDERS_SWITCH, OnUpdateSlidersHsb)
    ON_UPDATE_COMMAND_UI(ID_SLIDERS_RGB, OnUpdateSlidersRgb)
    ON_UPDATE_COMMAND_UI(ID_SLIDERS_HSB, OnUpdateSlidersHsb)
END_MESSAGE_MAP()

BOOL CColorBarCommands::IsPaletteMode() const
{
    // The mode is a number of bits per pixel: 4 gives 2^4 = 16 colours and 8 gives 2^8 = 256.
    // Without a bar it is 0, which counts as no palette.
    const int mode = m_pBar ? m_pBar->GetColorMode() : 0;
    // 16 and 256 colours show a palette; monochrome (1) is neither palette nor swatches
    return mode == 4 || mode == 8;
}

BOOL CColorBarCommands::IsActiveItemValid() const
{
    if (!m_pBar) return FALSE;
    // The item belongs to whichever side of the bar is active. The transparent and inverse entries
    // are no colours that could be edited, so they do not count as valid.
    const UINT item = m_pBar->GetItemIndex(m_pBar->GetActiveSide());
    return item != COLORBAR_ITEM_TRANSPARENT && item != COLORBAR_ITEM_INVERSE;
}

BOOL CColorBarCommands::IsActiveColorPlain() const
{
    if (!m_pBar) return FALSE;
    // Tests the drawing colour itself, not the item index as IsActiveItemValid does. Transparent
    // and inverse are markers without red, green and blue parts, so they cannot be written as an
    // HTML colour.
    const DWORD color = m_pBar->GetDrawColor(m_pBar->GetActiveSide());
    return color != DRAWCOLOR_TRANSPARENT && color != DRAWCOLOR_INVERSE;
}

// The handlers that start a bar operation pass through here, so without a bar they do nothing.
void CColorBarCommands::Run(Op op)
{
    if (m_pBar) m_pBar->Run(op);
}

void CColorBarCommands::OnMenu() { Run(Op::kShowMenu); }
void CColorBarCommands::OnNewSwatch() { Run(Op::kNewSwatch); }
// The swatch commands for modify, gradient, load and save act on the palette when one is shown. In
// mode 8, for example, this runs kModifyPaletteColor, and in mode 24 kModifySwatchColor.
void CColorBarCommands::OnModifySwatch() { Run(IsPaletteMode() ? Op::kModifyPaletteColor : Op::kModifySwatchColor); }
void CColorBarCommands::OnRenameSwatch() { Run(Op::kRenameSwatch); }
void CColorBarCommands::OnDeleteSwatch() { Run(Op::kDeleteSwatch); }
void CColorBarCommands::OnPaletteGradient() { Run(Op::kPaletteGradient); }
void CColorBarCommands::OnSwatchGradient() { Run(IsPaletteMode() ? Op::kPaletteGradient : Op::kSwatchGradient); }
void CColorBarCommands::OnSavePalette() { Run(Op::kSavePalette); }
void CColorBarCommands::OnLoadPalette() { Run(Op::kLoadPalette); }
// Needs no mode test, because its update handler enables it in palette mode only.
void CColorBarCommands::OnModifyPalette() { Run(Op::kModifyPaletteColor); }
void CColorBarCommands::OnLoadSwatches() { Run(IsPaletteMode() ? Op::kLoadPalette : Op::kLoadSwatches); }
void CColorBarCommands::OnSaveSwatches() { Run(IsPaletteMode() ? Op::kSavePalette : Op::kSaveSwatches); }
void CColorBarCommands::OnResetSwatches() { Run(Op::kResetSwatches); }
void CColorBarCommands::OnCopyHtml() { Run(Op::kCopyColorAsHtml); }
void CColorBarCommands::OnPasteHtml() { Run(Op::kPasteHtmlColor); }
void CColorBarCommands::OnSpecifyHtml() { Run(Op::kSpecifyHtmlColor); }
// Leaves the choice of model to the bar, while the RGB and HSB handlers below set a fixed one.
void CColorBarCommands::OnSwitchSliders() { Run(Op::kSwitchSliderModel); }

void CColorBarCommands::OnRgbSliders()
{
    if (!m_pBar) return;
    // Model and maxima belong together and are both set before the sliders are updated, so that
    // positions are not worked out against the other model's ranges. Model 0 is RGB, with 255 as
    // the top of each channel.
    m_pBar->SetSliderModel(0);
    m_pBar->SetSliderMaxima(255, 255, 255);
    m_pBar->UpdateSliders();
    m_pBar->Repaint();
}

void CColorBarCommands::OnHsbSliders()
{
    if (!m_pBar) return;
    m_pBar->SetSliderModel(1);
    // Hue runs to 360 degrees, saturation and brightness to 100 percent.
    m_pBar->SetSliderMaxima(360, 100, 100);
    m_pBar->UpdateSliders();
    m_pBar->Repaint();
}

void CColorBarCommands::OnUpdateMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pBar != nullptr); }

void CColorBarCommands::OnUpdateNewSwatch(CCmdUI* pCmdUI)
{
    // New swatches need a bar showing swatches and a real colour on the active side: modes 4 and 8
    // fail the palette test, mode 1 the monochrome test, and mode 24 passes with a valid item. The
    // null test stands first because the later calls use m_pBar directly.
    pCmdUI->Enable(m_pBar && !IsPaletteMode() && m_pBar->GetColorMode() != 1 && IsActiveItemValid());
}

void CColorBarCommands::OnUpdateModifySwatch(CCmdUI* pCmdUI)
{
    // Unlike creating a swatch, this also works in palette mode, where OnModifySwatch edits the
    // palette colour instead.
    pCmdUI->Enable(m_pBar && IsActiveItemValid() && (IsPaletteMode() || m_pBar->GetColorMode() != 1));
}

void CColorBarCommands::OnUpdateDeleteSwatch(CCmdUI* pCmdUI)
{
    // The bar itself decides whether deleting is possible at the moment.
    pCmdUI->Enable(m_pBar && m_pBar->CanRun(Op::kDeleteSwatch));
}

void CColorBarCommands::OnUpdatePaletteGradient(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pBar && m_pBar->CanRun(Op::kPaletteGradient));
}

// Follows the same split as OnSwatchGradient, so the state shown belongs to the operation that
// would run: the bar answers for a palette gradient, while a swatch gradient needs a valid item
// outside monochrome.
void CColorBarCommands::OnUpdateSwatchGradient(CCmdUI* pCmdUI)
{
    if (!m_pBar)
        pCmdUI->Enable(FALSE);
    else if (IsPaletteMode())
        pCmdUI->Enable(m_pBar->CanRun(Op::kPaletteGradient));
    else
        pCmdUI->Enable(m_pBar->GetColorMode() != 1 && IsActiveItemValid());
}

// Needs no null test of its own, since IsPaletteMode is false without a bar.
void CColorBarCommands::OnUpdatePaletteOnly(CCmdUI* pCmdUI) { pCmdUI->Enable(IsPaletteMode()); }

void CColorBarCommands::OnUpdateModifyPalette(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsPaletteMode() && IsActiveItemValid());
}

void CColorBarCommands::OnUpdateLoadSwatches(CCmdUI* pCmdUI)
{
    // Loading depends on the mode alone, not on the active item, because it does not use the
    // selected colour. Monochrome disables it.
    pCmdUI->Enable(m_pBar && (IsPaletteMode() || m_pBar->GetColorMode() != 1));
}

// Saving requires just a bar, so it stays enabled in monochrome, where loading is not.
void CColorBarCommands::OnUpdateSaveSwatches(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pBar != nullptr); }

void CColorBarCommands::OnUpdatePlainColor(CCmdUI* pCmdUI) { pCmdUI->Enable(IsActiveColorPlain()); }

void CColorBarCommands::OnUpdatePasteHtml(CCmdUI* pCmdUI)
{
    // The bar is asked whether the paste can run, and the active colour is not tested here.
    pCmdUI->Enable(m_pBar && m_pBar->CanRun(Op::kPasteHtmlColor));
}

void CColorBarCommands::OnUpdateSlidersHsb(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pBar != nullptr);
    // The check mark follows the bar's current model, 1 for HSB. The null test is repeated because
    // SetCheck runs even when the command was just disabled.
    pCmdUI->SetCheck(m_pBar && m_pBar->GetSliderModel() == 1 ? 1 : 0);
}

void CColorBarCommands::OnUpdateSlidersRgb(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pBar != nullptr);
    // The counterpart for model 0. Without a bar neither slider command is checked.
    pCmdUI->SetCheck(m_pBar && m_pBar->GetSliderModel() == 0 ? 1 : 0);
}
