// CToolBarColors: the colour bar of the main window. It holds the current foreground and
// background colours for the image format being edited, at that format's depth: modes 1, 4 and
// 8 pick palette entries, mode 24 true colours with the icon mask's transparent and inverse
// colours, mode 32 true colours with an opacity (also the mode when no icon format is current).
// It shows a 16 x 16 grid of colour cells (the palette in indexed modes, the swatches in true
// colour), the two colour squares, three colour sliders, an opacity slider, the edited colour's
// HTML value, a read-out and a small button toolbar.
//
// Items are palette indices (indexed modes) or swatch positions (true colour); 0xFFFF stands for
// the transparent and 0xFFFE for the inverse colour. Draw colours are read by the drawing tools:
// an RGB value, 0x01000000 | index for a palette entry (mode 8), or DRAWCOLOR_TRANSPARENT /
// DRAWCOLOR_INVERSE.
//
// Each depth keeps its own foreground and background choice for the run: a mode switch saves the
// outgoing mode's items and loads the incoming mode's. The choices, the slider model and the
// offsets are kept in the profile section "colors"; the swatches in the hidden file
// "OrvantaSwatches" of the data folder's "Color Swatches" folder.
#pragma once
#include <windows.h>
#include "colors/ColorBarLayout.h"
#include "colors/Swatches.h"
#include "fx/ControlBar.h"
#include "fx/Controls.h"
#include "fx/Gdi.h"
#include "iconmodel/IconObject.h"
#include "shell/frame/ColorBarCommands.h"
#include "shell/frame/DlgToolBar.h"

class CIconObject;

// Sent by the main window to its bars after a change of the system colours.
#ifndef WM_QV_THEMECHANGED
#define WM_QV_THEMECHANGED 0x5AA
#endif

constexpr int kColorItemTransparent = 0xFFFF;
constexpr int kColorItemInverse = 0xFFFE;
// The transparent and inverse markers, as bar items and as draw colours.
inline bool IsMarkerItem(int item) { return item == kColorItemTransparent || item == kColorItemInverse; }
inline bool IsMarkerColor(DWORD c) { return c == DRAWCOLOR_TRANSPARENT || c == DRAWCOLOR_INVERSE; }

// The icon-editor view whose current image format the bar follows.
class IColorBarIconView {
public:
    // The format being edited, or null.
    virtual CIconObject* GetColorBarFormat() = 0;
    // The bar changed palette entries (formatChanged: the format took them): the view marks its
    // document modified and repaints.
    virtual void OnColorBarPaletteChanged(BOOL formatChanged) { (void)formatChanged; }

protected:
    ~IColorBarIconView() = default;
};

// The window that holds the bar's button toolbar: it paints the panel colour behind the flat
// buttons, sends their commands on to the main window (the menu button's to the bar) and gives
// their tooltips.
class CWndColorbarTB1 : public CWnd {
    DECLARE_DYNAMIC(CWndColorbarTB1)
public:
    CWndColorbarTB1() = default;
    ~CWndColorbarTB1() override = default;
    COLORREF m_clrPanel = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The commands of the bar's toolbar with swatches shown and with a palette shown.
extern const UINT g_colorBarSwatchButtons[6];
extern const UINT g_colorBarPaletteButtons[6];

class CToolBarColors : public CControlBar, public IColorBarCommandSink {
    DECLARE_DYNAMIC(CToolBarColors)
public:
    // Loads the swatches and the settings; the bar starts in mode 32.
    CToolBarColors();
    // Writes the swatch file and the settings.
    ~CToolBarColors() override;

    // Makes the bar window (id 1003) in the frame with its toolbar and tooltips.
    BOOL Create(CWnd* pParentFrame);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Colour commands that reach the bar itself (its zones, its toolbar's menu button) run
    // through the same command target as the main window's.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Modes and the per-depth choices.
    void SetColorMode(int depth, HPALETTE palette);
    void SyncWithIconView(IColorBarIconView* view);
    void SaveDepthSelection();
    BOOL GetRgbOfItem(int item, COLORREF* rgb) const;
    BOOL GetDrawColorOfItem(int item, DWORD* drawColor) const;
    int NearestPaletteItem(COLORREF rgb) const;
    void ResetColors();
    BOOL HasScrollableSwatches() const;
    void ScrollSwatchesToShow(int first, int last);
    // The number of items of the current mode: 2, 16, 256 or the swatch count.
    int GetItemCount() const;

    // The colour picked by the drawing tools' colour picker; opacity -1 keeps the opacity.
    void SetForegroundColor(DWORD drawColor, int opacity);
    void SetBackgroundColor(DWORD drawColor, int opacity);
    void UpdateSliders() override;
    void SetSliderValuesFromColor(COLORREF rgb);
    void SetReadout(int kind, COLORREF rgb, int opacity, int item);

    // The menu commands (IColorBarCommandSink).
    int GetColorMode() const override { return m_nMode; }
    int GetActiveSide() const override { return m_nSelColor; }
    UINT GetItemIndex(int side) const override { return static_cast<UINT>(side ? m_nBkItem : m_nFgItem); }
    DWORD GetDrawColor(int side) const override { return side ? m_bkDraw : m_fgDraw; }
    int GetSliderModel() const override { return m_nSliderModel; }
    void SetSliderModel(int model) override { m_nSliderModel = model ? 1 : 0; }
    void SetSliderMaxima(WORD max0, WORD max1, WORD max2) override;
    void Repaint() override;
    void Run(Operation op) override;
    BOOL CanRun(Operation op) const override;
    // New swatch: the dialog starts with the edited swatch's colour and name (else the last
    // ones given); the new swatch goes before the edited swatch or at the end and becomes the
    // edited colour. A full list only beeps.
    void OnNewSwatch();
    void OnDeleteSwatch();
    void OnModifySwatchColor();
    void OnModifyPaletteColor();
    void OnRenameSwatch();
    void OnCreateSwatchGradient();
    void OnCreatePaletteGradient();
    void OnCopyHtmlColor();
    void OnPasteHtmlColor();
    void OnSpecifyHtmlColor();
    // The pasted or typed text as the edited colour (grey in mode 1); FALSE for text that is not
    // a colour.
    BOOL ApplyHtmlText(LPCWSTR text);
    void ShowBarMenu();
    // The file commands: the file dialog (folders remembered in the profile), then the file.
    void OnLoadSwatches();
    void OnSaveSwatches();
    void OnResetSwatches();
    void OnLoadPalette();
    void OnSavePalette();
    // The colours of a colour file over palette entries 0 onward; a file without colours gives
    // a message and changes nothing.
    BOOL LoadPaletteFromFile(LPCWSTR path);
    // The 256 entries as a colour table, through a sibling temporary file; a failure is reported
    // and the old file kept.
    BOOL SavePaletteToFile(LPCWSTR path);
    // The swatches of a colour file, replacing (choice IDYES) or appended (7).
    BOOL LoadSwatchesFromFile(LPCWSTR path, int choice);
    BOOL SaveSwatchesToFile(LPCWSTR path);

    // Colour editing.
    void ApplySliderValues();
    void ApplyColorToSelection(COLORREF rgb);
    void EditSelectedColor();
    COLORREF RunColorPicker(COLORREF color);
    // Zones of the controls and the sliders; testOnly reports without acting.
    BOOL HandleControlClick(BOOL testOnly, BOOL doubleClick, int x, int y);
    BOOL HandleSliderMouse(BOOL testOnly, int* knob, int x, int y);
    // Palette entries changed in an indexed mode: written into the icon view's format.
    void WritePaletteBack();

    // Layout and drawing.
    ColorBarLayout GetLayout() const;
    int HitTestItem(int x, int y) const;
    // The swatch offset as drawing and hit testing use it (limited to the rows there are).
    int GetDrawnSwatchOffset() const;
    // The tooltip text of a tool (1-270), cut to 159 characters; empty for none.
    CString GetToolTipText(UINT toolId) const;
    void DrawAll(CDC* pDC);
    void DrawGrid(CDC* pDC);
    void DrawScrollButton(CDC* pDC, BOOL bottom, BOOL enabled, BOOL pressed);
    void DrawColorSlider(CDC* pDC, int k, int y);
    void DrawOpacitySlider(CDC* pDC, int y);
    void DrawSliderTrack(CDC* pDC, int x, int y, int value, int maximum, BOOL drawKnob);
    void DrawColorSquares(CDC* pDC, int x, int y);
    void DrawReadout(CDC* pDC, int x, int y);
    void DrawHtmlValue(CDC* pDC, int x, int y);
    void DrawHtmlButtons(CDC* pDC, int x, int y);
    void SetupTooltips();
    // DrawAll on a client DC when the window exists.
    void RedrawNow();

    // Colour state.
    int m_nMode = 32;
    PALETTEENTRY m_palette[256] = {};
    CSwatches m_swatches;
    int m_nFgItem = 0, m_nBkItem = kColorItemTransparent;
    COLORREF m_fgRgb = 0, m_bkRgb = 0;
    DWORD m_fgDraw = 0, m_bkDraw = 0;
    int m_nFgOpacity = 255, m_nBkOpacity = 255;
    int m_nSelColor = 0;   // 0: the foreground is edited, 1: the background
    int m_n1bppFg = 0, m_n1bppBk = kColorItemTransparent;
    int m_n4bppFg = 0, m_n4bppBk = kColorItemTransparent;
    int m_n8bppFg = 0, m_n8bppBk = kColorItemTransparent;
    int m_nTrueFg = 0, m_nTrueBk = kColorItemTransparent;
    COLORREF m_trueFgRgb = 0, m_trueBkRgb = 0;
    int m_nSliderModel = 0;   // 0 RGB, 1 HSB
    WORD m_sliderValue[3] = {};
    WORD m_sliderMax[3] = {255, 255, 255};
    WORD m_opacityValue = 255;
    BOOL m_bSlidersEnabled = TRUE;
    int m_nSwatchOffset = 0;
    int m_nPaletteOffset = 0;
    int m_nReadoutKind = 3;   // 0 plain, 1 with opacity, 2 with index, 3 empty
    COLORREF m_readoutRgb = 0;
    int m_nReadoutOpacity = 0;
    int m_nReadoutItem = 0;
    BOOL m_bHoverTracking = TRUE;
    IColorBarIconView* m_pIconView = nullptr;
    CString m_strSwatchFile;

    CWndColorbarTB1 m_toolbarHost;
    CDlgToolBar m_toolbar;
    CToolTipCtrl m_tooltip;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnThemeChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    // The fields of one side (foreground or background) of the bar.
    struct ColorSide {
        int& item;
        COLORREF& rgb;
        DWORD& draw;
        int& opacity;
    };
    ColorSide Side(BOOL background);
    // The side's RGB and draw colour looked up anew from its item.
    void TakeColorsOfItem(BOOL background);
    // Palette entry item (0-255) set to the colour; TRUE when it changed.
    BOOL SetPaletteEntry(int item, COLORREF color);
    // The colour picker on palette entry item, which takes the chosen colour; FALSE when the
    // entry is unchanged (cancelled, the same colour, no such entry).
    BOOL PickPaletteEntry(int item, COLORREF& picked);
    // The colour picker on a swatch, which takes the chosen colour; FALSE when unchanged.
    BOOL PickSwatchColor(CSwatch& swatch, COLORREF& picked);
    // After palette entries changed: both sides' colours from their items, the sliders, the bar,
    // the saved choice, and the palette written into the icon view's format.
    void AfterPaletteChange();
    // The colour given to the edited side (its palette entry in modes 4 and 8); TRUE when a
    // palette entry took it.
    BOOL GiveColorToEditedSide(COLORREF color);
    // Makes the item the foreground or background item and the edited colour.
    void SelectItem(BOOL background, int item);
    BOOL InIndexedMode() const;
    BOOL AskSwatchName(CString& name);
    BOOL AskNewSwatch(COLORREF& color, CString& name, BOOL& insert);
    BOOL AskHtmlValue(CString& text);
    BOOL AskSwatchGradient(int& count, COLORREF& from, COLORREF& to, BOOL& insert);
    BOOL AskPaletteGradient(int lo, int hi, COLORREF& from, COLORREF& to);
    // The swatch (28) or palette (29) menu at a screen point, owned by the main window.
    void ShowContextMenuAt(int number, POINT screen, BOOL offset);
    void DoubleClickItem(BOOL background, UINT nFlags, CPoint point);
public:
    // The read-out for the cursor at a client point of the bar (null: the cursor is elsewhere):
    // the item under it, or the edited colour.
    void UpdateHoverReadout(const POINT* clientPoint);
private:
    // Runs a knob drag or a track repeat until the button is released or the capture is lost.
    void TrackSlider(int row, BOOL knob, int step, int pressX);
    WORD& SliderValueOfRow(int row);
    int SliderMaxOfRow(int row) const;
    void ScrollButtonPress(BOOL bottom);
    void PaintInto(CDC* pDC);
    void LoadSwatches();
    void SetColorButtons(BOOL palette);
    void SelectSavedItems(int fgItem, int bkItem);
    void LoadImages();
    void PlaceToolbar(int x, int y, int innerX);
    COLORREF GridLineColor() const;
    // A brush for a colour of an item (an RGB, a palette index or a marker) at a display depth.
    HBRUSH MakeColorBrush(DWORD color, int depth, int opacity, BOOL showAlpha);
    void EnsurePatterns();
    void DrawValueBox(HDC dc, int x, int y, int value, BOOL enabled);

    CFont m_font;
    HGLOBAL m_sliderTrack = nullptr;
    HGLOBAL m_sliderKnob = nullptr;
    HGLOBAL m_htmlButtons = nullptr;
    HBITMAP m_sliderBitmap = nullptr;
    HBITMAP m_squaresBitmap = nullptr;
    HBITMAP m_transparentPattern = nullptr;
    HBITMAP m_inversePattern = nullptr;
    COLORREF m_clrPanel = 0;
    COLORREF m_clrText = 0;
    CString m_readoutLabels[5];
    CString m_tipText;
    BOOL m_bSliderImagesLoaded = FALSE;
    BOOL m_bResized = FALSE;
    BOOL m_bCreated = FALSE;
    POINT m_lastMouse = {-1, -1};
    CColorBarCommands m_commands{this};
};

// The background draw colour the colour bar holds for a depth: 0 the current one; 1, 4 and 8 the
// saved indexed choice; any other depth the saved true colour. 0 without a colour bar.
DWORD GetColorBarBackgroundColor(int depth);

// The data folder ("Quelvar\Orvanta\" under the user's application-data folder) that holds the
// "Color Swatches" folder; tests set another.
CString GetColorBarDataFolder();
void SetColorBarDataFolder(LPCWSTR folder);
