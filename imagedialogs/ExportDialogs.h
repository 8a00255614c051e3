// The export-option dialogs: before an image is written as GIF, JPEG, JPEG 2000, WBMP, HDR, PFM,
// PNM or XPM the user answers that format's options once; OK stores the answers in the profile
// (read back by the Load*ExportOptions functions of image/codecs/ExportOptions.h), Cancel
// stores nothing.
//
// The GIF, JPEG and JPEG 2000 dialogs show the image beside a live preview: every change of an
// option writes the image with the current options into a temporary file of the work folder,
// loads it back into the result preview, shows the file size and deletes the file.
#pragma once
#include "ui/ColorButton.h"
#include "imagedialogs/DibButton.h"
#include "ui/QvDialog.h"

// ----- run functions: TRUE on OK (answers stored), FALSE on Cancel (nothing stored); the out
// values hold the stored settings on Cancel and the chosen ones on OK.

// image: the picture whose copy the dialog previews.
BOOL RunGifExportOptions(const CDIB& image, int& transparency, COLORREF& matteColor, int& colors, int& palette,
                         int& dither, int& threshold);
BOOL RunJp2ExportOptions(const CDIB& image, int& lossy, int& compression);
// quality -1 on entry takes the stored "JpegQuality"; only then is the chosen quality stored.
BOOL RunJpegExportOptions(const CDIB& image, int& quality, COLORREF& backgroundColor, BOOL hasTransparency);
// The JPEG dialog for the image's own quality (m_nJpegQuality, -1 for the stored one); on OK the
// chosen quality goes back into m_nJpegQuality, so the next save writes what the user chose.
BOOL RunJpegExportOptionsForDib(CDIB& image);
BOOL RunWbmpExportOptions();
BOOL RunHdrExportOptions(COLORREF& backgroundColor);
BOOL RunPfmExportOptions(COLORREF& backgroundColor);
BOOL RunXpmExportOptions(COLORREF& backgroundColor);
BOOL RunPnmExportOptions(int& mode, int& dithering, BYTE& textForm, COLORREF& backgroundColor);
// Shows the options dialog of the path's format, if it has one: FALSE when the user cancelled
// it, TRUE otherwise. The JPEG dialog's quality goes into the image's m_nJpegQuality.
BOOL AskExportOptions(CDIB& image, LPCWSTR path);

// The GIF dialog's coupling of its colour-count and palette combos: a new colour count other
// than Auto (0) or 256 (6) with the palette unchanged makes the palette Adaptive (0); otherwise a
// new palette other than Adaptive with the colours unchanged makes the colours Auto. TRUE when
// either value was changed here.
BOOL CoupleGifColorsAndPalette(int oldColors, int oldPalette, int& colors, int& palette);

// The pixel bytes of an image: biSizeImage, or when that is 0 the row stride x height.
DWORD SourceDataSize(const CDIB& image);

// The part of an image the JPEG and JPEG 2000 dialogs preview: a copy, cropped to its central
// 360 x 360 pixels when it is larger; ratio receives source pixels / preview pixels.
void MakeExportPreviewImage(const CDIB& source, CDIB& preview, double& ratio);

// Binds a colour button to its owner-drawn template control once and exchanges its colour:
// the button's colour into color when saving, otherwise color into the button, repainted.
void DDX_ExportColor(CDataExchange* pDX, int nIDC, CQvColorButton& button, COLORREF& color);

// ----- the dialogs (modal, on the caller's stack for one run)

// What the three preview dialogs share: the two previews, the temporary file of a preview run
// and the size statics.
class CExportPreviewDialog : public CQvDialog {
    DECLARE_DYNAMIC(CExportPreviewDialog)
public:
    CExportPreviewDialog(UINT templateId, int resultId, int resultSizeId, LPCWSTR extension);

    CDibButton m_sourcePreview;  // holds the source image
    CDibButton m_resultPreview;  // the last written file, loaded back
    CString m_tempPath;          // the temporary file of the running preview, empty otherwise
    DWORD m_sourceSize = 0;      // pixel bytes of the source image
    BOOL m_bInitialized = FALSE; // the first exchange has prepared the previews

    // Writes the image with the current options, loads it back and shows the sizes.
    void RunPreview();

protected:
    // Binds the previews and the options; the first time members go to the controls it also
    // enables the dependent controls, prepares the previews and runs the first preview.
    void DoDataExchange(CDataExchange* pDX) override;
    // The dialog's own options (members <-> controls).
    virtual void ExchangeOptions(CDataExchange* pDX) = 0;
    // Enables the controls that depend on other options.
    virtual void EnableDependentControls() = 0;
    // Makes the image the preview writes from the source image.
    virtual void PreparePreviewImage() {}
    // Writes the previewed image with the current options to path; TRUE on success.
    virtual BOOL WritePreview(LPCWSTR path) = 0;
    // Source pixels per previewed pixel: the written file's size is scaled by it.
    virtual double PreviewSizeRatio() const { return 1.0; }
    // An option changed: the controls are read, the dependent ones enabled, the preview run.
    void ApplyOptionChange();

    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    int m_resultId, m_resultSizeId;
    CString m_extension;
};

class CDialSaveAsGifOptions : public CExportPreviewDialog {
    DECLARE_DYNAMIC(CDialSaveAsGifOptions)
public:
    CDialSaveAsGifOptions();

    int m_nColors = 0, m_nPalette = 0, m_nDither = 1, m_nTransparency = 1, m_nThreshold = 20;
    CQvColorButton m_matteButton;
    COLORREF m_matteColor = 0xFFFFFF;

protected:
    void ExchangeOptions(CDataExchange* pDX) override;
    void EnableDependentControls() override;
    BOOL WritePreview(LPCWSTR path) override;

    afx_msg void OnOptionChanged();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CDialSaveAsJp2Options : public CExportPreviewDialog {
    DECLARE_DYNAMIC(CDialSaveAsJp2Options)
public:
    CDialSaveAsJp2Options();

    int m_nLossy = 0, m_nCompression = 10;
    CDIB m_previewImage;
    double m_dPixelRatio = 1.0;

protected:
    void ExchangeOptions(CDataExchange* pDX) override;
    void EnableDependentControls() override;
    void PreparePreviewImage() override;
    BOOL WritePreview(LPCWSTR path) override;
    double PreviewSizeRatio() const override { return m_dPixelRatio; }

    afx_msg void OnOptionChanged();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()
};

class CDialSaveAsJpgOptions : public CExportPreviewDialog {
    DECLARE_DYNAMIC(CDialSaveAsJpgOptions)
public:
    CDialSaveAsJpgOptions();

    int m_nQuality = 80;
    CQvColorButton m_backgroundButton;
    COLORREF m_backgroundColor = 0xFFFFFF;
    CDIB m_previewImage;
    double m_dPixelRatio = 1.0;
    BOOL m_bHasTransparency = FALSE;

protected:
    void ExchangeOptions(CDataExchange* pDX) override;
    void EnableDependentControls() override;
    void PreparePreviewImage() override;
    BOOL WritePreview(LPCWSTR path) override;
    double PreviewSizeRatio() const override { return m_dPixelRatio; }

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CDialSaveAsWbmpOptions : public CQvDialog {
    DECLARE_DYNAMIC(CDialSaveAsWbmpOptions)
public:
    CDialSaveAsWbmpOptions();
    int m_nConversionType = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The HDR, PFM and XPM dialogs: one background colour.
class CDialSaveAsBackgroundOptions : public CQvDialog {
    DECLARE_DYNAMIC(CDialSaveAsBackgroundOptions)
public:
    explicit CDialSaveAsBackgroundOptions(UINT templateId);
    CQvColorButton m_backgroundButton;
    COLORREF m_backgroundColor = 0xFFFFFF;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDialSaveAsHdrOptions : public CDialSaveAsBackgroundOptions {
public:
    CDialSaveAsHdrOptions();
};
class CDialSaveAsPfmOptions : public CDialSaveAsBackgroundOptions {
public:
    CDialSaveAsPfmOptions();
};
class CDialSaveAsXpmOptions : public CDialSaveAsBackgroundOptions {
public:
    CDialSaveAsXpmOptions();
};

class CDialSaveAsPnmOptions : public CQvDialog {
    DECLARE_DYNAMIC(CDialSaveAsPnmOptions)
public:
    CDialSaveAsPnmOptions();
    ~CDialSaveAsPnmOptions() override;

    int m_nMode = 0, m_nDithering = 0, m_nTextForm = 0;
    CQvColorButton m_backgroundButton;
    COLORREF m_backgroundColor = 0xFFFFFF;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void EnableDithering();
    afx_msg void OnModeClicked();
    DECLARE_MESSAGE_MAP()
};
