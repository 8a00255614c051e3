// The swatch, palette, HTML-colour and slider commands of the menus, carried out on the colour
// bar. The colour bar lives in a higher layer and is not part of the document command routing:
// it implements IColorBarCommandSink, and the main window routes these commands to a
// CColorBarCommands over it. The target chooses between the bar's swatch and palette operation
// by the bar's colour mode, and enables and checks the items.
#pragma once
#include "resources/colorbar_ids.h"
#include <windows.h>
#include "fx/CmdUI.h"
#include "fx/MsgMap.h"
#include "iconmodel/DrawColors.h"

// Special item indexes of the bar's two sides (their draw colours are in iconmodel/DrawColors.h).
#define COLORBAR_ITEM_TRANSPARENT 0xFFFF
#define COLORBAR_ITEM_INVERSE 0xFFFE

// What the commands need of the colour bar.
class IColorBarCommandSink {
public:
    enum Operation {
        kShowMenu,
        kNewSwatch,
        kModifySwatchColor,
        kModifyPaletteColor,
        kRenameSwatch,
        kDeleteSwatch,
        kPaletteGradient,
        kSwatchGradient,
        kSavePalette,
        kLoadPalette,
        kLoadSwatches,
        kSaveSwatches,
        kResetSwatches,
        kCopyColorAsHtml,
        kPasteHtmlColor,
        kSpecifyHtmlColor,
        kSwitchSliderModel,
    };
    virtual ~IColorBarCommandSink() = default;
    // Bits per pixel of the colours edited: 1 monochrome, 4 and 8 palette modes, any other
    // value true colour (swatches).
    virtual int GetColorMode() const = 0;
    // 0 foreground, 1 background.
    virtual int GetActiveSide() const = 0;
    virtual UINT GetItemIndex(int side) const = 0;
    virtual DWORD GetDrawColor(int side) const = 0;
    // 0 RGB, 1 HSB.
    virtual int GetSliderModel() const = 0;
    virtual void SetSliderModel(int model) = 0;
    virtual void SetSliderMaxima(WORD max0, WORD max1, WORD max2) = 0;
    virtual void UpdateSliders() = 0;
    virtual void Repaint() = 0;
    virtual void Run(Operation op) = 0;
    // The bar's own enabling rule for the operations that have one (delete swatch, palette
    // gradient, paste HTML colour).
    virtual BOOL CanRun(Operation op) const = 0;
};

class CColorBarCommands : public CCmdTarget {
public:
    explicit CColorBarCommands(IColorBarCommandSink* pBar = nullptr) : m_pBar(pBar) {}
    void SetBar(IColorBarCommandSink* pBar) { m_pBar = pBar; }
    IColorBarCommandSink* GetBar() const { return m_pBar; }

protected:
    BOOL IsPaletteMode() const;
    BOOL IsActiveItemValid() const;
    BOOL IsActiveColorPlain() const;
    void Run(IColorBarCommandSink::Operation op);

    afx_msg void OnMenu();
    afx_msg void OnNewSwatch();
    afx_msg void OnModifySwatch();
    afx_msg void OnRenameSwatch();
    afx_msg void OnDeleteSwatch();
    afx_msg void OnPaletteGradient();
    afx_msg void OnSwatchGradient();
    afx_msg void OnSavePalette();
    afx_msg void OnLoadPalette();
    afx_msg void OnModifyPalette();
    afx_msg void OnLoadSwatches();
    afx_msg void OnSaveSwatches();
    afx_msg void OnResetSwatches();
    afx_msg void OnCopyHtml();
    afx_msg void OnPasteHtml();
    afx_msg void OnSpecifyHtml();
    afx_msg void OnSwitchSliders();
    afx_msg void OnRgbSliders();
    afx_msg void OnHsbSliders();

    afx_msg void OnUpdateMenu(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNewSwatch(CCmdUI* pCmdUI);
    afx_msg void OnUpdateModifySwatch(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDeleteSwatch(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePaletteGradient(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSwatchGradient(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePaletteOnly(CCmdUI* pCmdUI);
    afx_msg void OnUpdateModifyPalette(CCmdUI* pCmdUI);
    afx_msg void OnUpdateLoadSwatches(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSaveSwatches(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePlainColor(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePasteHtml(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSlidersHsb(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSlidersRgb(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    IColorBarCommandSink* m_pBar;
};
