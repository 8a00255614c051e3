// The dialogs of a new bitmap image project and of a new toolbar image strip: size, colour
// depth, background colour and, for the strip, the number of images. Each keeps three colours:
// the one its colour button shows and the ones remembered for 16-colour images and for every
// other depth; changing the depth shows the remembered colour of the new depth's kind.
#pragma once
#include "ui/ColorButton.h"
#include "ui/QvDialog.h"
#include "shell/dialogs/DialogHelpers.h"

// The preset sizes of a new image: index -> width and height (0: none, a separator or "Custom").
struct ImagePresetEntry {
    int width, height;
    BOOL separator;
};
constexpr int kImagePresetCount = 40;
extern const ImagePresetEntry kImagePresets[kImagePresetCount];
// The first preset whose size equals width x height, 0 ("Custom") when none does.
int FindImagePreset(int width, int height);

// Bits per pixel of the image depth indexes (32, 24, 8, 4, 1) and back (any other value: 0).
int ImageDepthBits(int depthIndex);
int ImageDepthIndexOfBits(int bits);

// Image sizes.
constexpr int kMaxNewImageSize = 1024;

class CDialNewImage : public CQvDialog {
public:
    explicit CDialNewImage(CWnd* parent = nullptr);

    CString m_projectName;
    int m_presetIndex = 0;
    int m_width = 256;
    int m_height = 256;
    int m_depthIndex = 0;
    COLORREF m_color = RGB(255, 0, 255);
    BOOL m_skipPreset = FALSE;
    COLORREF m_color4Bits = RGB(192, 192, 192);
    COLORREF m_colorOther = RGB(255, 0, 255);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void UpdateEnabling();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    DECLARE_MESSAGE_MAP()

    CQvColorButton m_colorButton;
    BOOL m_filled = FALSE;
    BOOL m_reloading = FALSE;  // the controls are being loaded by the dialog itself
};

class CDialNewFilmstrip : public CQvDialog {
public:
    explicit CDialNewFilmstrip(CWnd* parent = nullptr);

    CString m_projectName;
    int m_sizeIndex = 2;     // 16, 24, 32, 48, 4 "Other:"
    int m_depthIndex = 0;    // 32, 24, 8, 4 bits
    BOOL m_square = TRUE;
    int m_customHeight = 32;
    int m_customWidth = 32;
    int m_imageCount = 10;
    COLORREF m_color = RGB(255, 0, 255);
    COLORREF m_color4Bits = RGB(192, 192, 192);
    COLORREF m_colorOther = RGB(255, 0, 255);
    int m_fixedCount = 0;    // non-zero: the strip is made of given images; the count is shown only

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void UpdateEnabling();
    BOOL IsRadio(int id) const;

    CQvColorButton m_colorButton;
    BOOL m_copying = FALSE;
};
