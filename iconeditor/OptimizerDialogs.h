// The colour-depth conversion optimizers: before the icon editor drops the alpha channel of an
// image project (conversion to 24 bits, or to an indexed image) the user chooses the matte colour
// that half-transparent pixels are blended onto, the background colour that transparent pixels
// take, the alpha threshold below which a pixel counts as transparent and, for indexed images,
// the colour count, palette and dithering, with a live preview of the result.
//
// The run functions load the stored options, show the dialog with the image and, on OK, store
// the options and hand them back; Cancel stores nothing. The conversion commands then convert
// with the routines the previews use (FlattenDib32OnColor, ConvertDib32ToIndexed).
#pragma once
#include "imagedialogs/DibButton.h"
#include "ui/ColorButton.h"
#include "ui/QvDialog.h"

// The colour count an entry of "Auto;8;16;32;64;128;256;" hands to the indexed conversion:
// 0 (automatic: 256) for entry 0, else 2 to the power (entry + 2).
int OptimizerColorCount(int entry);

// The RGB optimizer (true colours without alpha).
class CDialImage32To24BppOptions : public CQvDialog {
    DECLARE_DYNAMIC(CDialImage32To24BppOptions)
public:
    CDialImage32To24BppOptions();

    int m_nThreshold = 20;                 // 0..40
    CQvColorButton m_matteButton;
    COLORREF m_matteColor = 0xFFFFFF;
    CQvColorButton m_backgroundButton;
    COLORREF m_backgroundColor = 0xFF00FF;
    CDibButton m_sourcePreview;            // the 32-bit image (m_image set by the caller)
    CDibButton m_finalPreview;             // the converted image
    int m_bShowTransparent = 1;
    int m_bSameAsMatte = 0;
    BOOL m_bFirstExchange = TRUE;

    // The converted picture of the current options; null when the conversion fails.
    virtual HGLOBAL ConvertSource();
    // Converts and shows the result; a failed conversion keeps the previous preview.
    void UpdateFinalPreview();

protected:
    explicit CDialImage32To24BppOptions(UINT templateId);
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void ExchangeLists(CDataExchange*) {}
    // Reads the controls back; FALSE when they cannot be read.
    BOOL ReadControls();
    void SetBackgroundToMatte();
    void SetMatteToBackground();

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSameAsMatteClicked();
    afx_msg void OnShowTransparentClicked();
    DECLARE_MESSAGE_MAP()
};

// The indexed optimizer: the same and the colour count, palette and dither lists.
class CDialImage32ToIndexedOptions : public CDialImage32To24BppOptions {
    DECLARE_DYNAMIC(CDialImage32ToIndexedOptions)
public:
    CDialImage32ToIndexedOptions();

    int m_nColors = 0;     // entry of "Auto;8;16;32;64;128;256;"
    int m_nPalette = 0;    // entry of "Adaptive;Web Safe;Windows;Mac OS;"
    int m_nDither = 1;     // entry of "None;Diffusion;"

    HGLOBAL ConvertSource() override;

protected:
    void ExchangeLists(CDataExchange* pDX) override;
    afx_msg void OnListChanged();
    DECLARE_MESSAGE_MAP()
};

// The runs: the out values start from the stored options; TRUE (values and options replaced by
// the dialog's) when the dialog was not cancelled. source: the 32-bit image with alpha.
BOOL RunImage32To24BppOptions(const CDIB& source, COLORREF& matte, COLORREF& background, int& threshold,
                              int& showTransparent);
BOOL RunImage32ToIndexedOptions(const CDIB& source, int& colorEntry, int& paletteEntry, int& ditherEntry,
                                COLORREF& matte, COLORREF& background, int& threshold, int& showTransparent);

// What the runs show; tests replace it to answer the dialogs (null: DoModal).
extern INT_PTR (*g_pfnRunOptimizerDialog)(CDialImage32To24BppOptions& dialog);
