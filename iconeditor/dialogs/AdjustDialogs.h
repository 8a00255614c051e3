// The adjustment dialogs of the editors with a live preview: each takes one to five numbers from
// sliders and edit boxes and, whenever they change, writes them into the caller's block of 32-bit
// integers and sends WM_QV_EFFECTPREVIEW to the target window (the view showing the image),
// which applies the effect to a kept copy and repaints. Two further dialogs, rotate and resize,
// only collect values.
//
// The caller fills the values, sets m_pParams and m_hTarget (either null turns previewing off),
// runs DoModal and reads the values back after IDOK; restoring or applying the image is its own.
#pragma once
#include "ui/ColorButton.h"
#include "ui/QvDialog.h"
#include "ui/SelectAngle.h"
#include <cstdint>

// Sent (never posted) to the target: wParam the effect kind, lParam the block's address.
#ifndef WM_QV_EFFECTPREVIEW
#define WM_QV_EFFECTPREVIEW 0x0511
#endif

// The effect kinds (wParam of WM_QV_EFFECTPREVIEW).
enum IconEffectKind {
    kEffectHueSaturation = 1,
    kEffectBrightnessContrast = 2,
    kEffectOpacity = 3,
    kEffectGaussianBlur = 4,
    kEffectColorLevels = 5,
    kEffectGamma = 6,
    kEffectDropShadow = 7,
};

// One value kept by an edit box and a slider: slider position = value + offset, limited to
// min..max of the slider.
struct AdjustSliderSpec {
    int editId;
    int sliderId;
    int minPosition;
    int maxPosition;
    int offset;
};

// The common part of the previewing dialogs: the block, the target, the sliders and the Preview
// box, and the rule that sends a preview only when the values differ from the block's.
class CDialIconAdjustBase : public CQvDialog {
    DECLARE_DYNAMIC(CDialIconAdjustBase)
public:
    int32_t* m_pParams = nullptr;   // the caller's block; null turns previewing off
    HWND m_hTarget = nullptr;       // the window previews go to; null turns previewing off
    int m_bPreview = 1;             // the Preview box

    // Writes the current values into the block and sends the preview when they differ from
    // what the block holds (the dialog's preview update; public so that owners can rerun it).
    void UpdatePreview();

protected:
    CDialIconAdjustBase(UINT templateId, int effect, const AdjustSliderSpec* sliders, int sliderCount);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The value member of slider i.
    virtual int& ValueAt(int index) = 0;
    // The block this dialog would send now: count values into out (at most 8).
    virtual int BuildBlock(int32_t* out);
    // Whether a sent block differs from the one the block holds (the drop shadow adds its
    // Preview state).
    virtual bool BlockDiffers(const int32_t* values, int count);
    // Exchanges the dialog's controls other than the sliders' (check boxes, colour, angle); on a
    // load it runs before the first preview.
    virtual void ExchangeExtra(CDataExchange*) {}
    // Dialogs that preview as soon as their controls are loaded return TRUE.
    virtual BOOL PreviewsOnLoad() const { return FALSE; }
    // Slider moves also select the edit's whole text.
    virtual BOOL SelectsEditOnScroll() const { return FALSE; }
    // After a slider moved or an edit changed (the drop shadow also handles its angle edit).
    virtual BOOL OnEditChanged(int editId);

    int SliderValue(int index) const;
    BOOL PreviewTicked() const;
    void OnSliderScrolled(HWND slider);

    int m_nEffect;
    const AdjustSliderSpec* m_sliders;
    int m_nSliders;
    BOOL m_bLoading = FALSE;   // the controls are being loaded: their notifications do nothing
    int m_nPreviewSent = -1;   // the Preview state of the last preview sent
};

class CDialIconAdjustHueSaturation : public CDialIconAdjustBase {
    DECLARE_DYNAMIC(CDialIconAdjustHueSaturation)
public:
    CDialIconAdjustHueSaturation();
    int m_nHue = 0;          // -180..180
    int m_nSaturation = 0;   // -100..100
    int m_nBrightness = 0;   // -100..100
    int m_bColorize = 0;

protected:
    void ExchangeExtra(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int& ValueAt(int index) override;
    int BuildBlock(int32_t* out) override;
    BOOL PreviewsOnLoad() const override { return TRUE; }
    void OnColorize();
};

class CDialIconAdjustBrightnessContrast : public CDialIconAdjustBase {
    DECLARE_DYNAMIC(CDialIconAdjustBrightnessContrast)
public:
    CDialIconAdjustBrightnessContrast();
    int m_nBrightness = 0;   // -100..100
    int m_nContrast = 0;     // -100..100

protected:
    int& ValueAt(int index) override;
};

class CDialIconAdjustOpacity : public CDialIconAdjustBase {
    DECLARE_DYNAMIC(CDialIconAdjustOpacity)
public:
    CDialIconAdjustOpacity();
    int m_nOpacity = 0;   // -100..100

protected:
    int& ValueAt(int index) override;
    BOOL SelectsEditOnScroll() const override { return TRUE; }
};

class CDialIconGaussianBlur : public CDialIconAdjustBase {
    DECLARE_DYNAMIC(CDialIconGaussianBlur)
public:
    CDialIconGaussianBlur();
    int m_nRadius = 8;   // 2..50

protected:
    int& ValueAt(int index) override;
    BOOL PreviewsOnLoad() const override { return TRUE; }
    BOOL SelectsEditOnScroll() const override { return TRUE; }
};

class CDialIconAdjustColorLevels : public CDialIconAdjustBase {
    DECLARE_DYNAMIC(CDialIconAdjustColorLevels)
public:
    CDialIconAdjustColorLevels();
    int m_nShadow = 0;       // 0..255
    int m_nHighlight = 255;  // 0..255

protected:
    int& ValueAt(int index) override;
    BOOL PreviewsOnLoad() const override { return TRUE; }
};

class CDialIconAdjustGamma : public CDialIconAdjustBase {
    DECLARE_DYNAMIC(CDialIconAdjustGamma)
public:
    CDialIconAdjustGamma();
    int m_nGamma = 0;   // -100..100

protected:
    int& ValueAt(int index) override;
    BOOL SelectsEditOnScroll() const override { return TRUE; }
};

// The drop shadow: colour, opacity %, angle (degrees, -179..180, from the angle control or its
// edit), distance and size in pixels. With Preview clear only the opacity is sent as 0.
class CDialIconDropShadow : public CDialIconAdjustBase {
    DECLARE_DYNAMIC(CDialIconDropShadow)
public:
    CDialIconDropShadow();
    COLORREF m_color = 0;
    int m_nOpacity = 0;    // 0..100
    int m_nAngle = 0;
    int m_nDistance = 0;   // 0..100
    int m_nSize = 0;       // 0..100

    CQvColorButton m_btnColor;
    CSelectAngle m_angleControl;
    int m_bUpdating = 0;        // the angle edit is being written by the dialog

    // The angle a typed value stands for: v mod 360 in 0..359, less 360 above 180.
    static int NormalizeAngle(int value);

protected:
    void ExchangeExtra(CDataExchange* pDX) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    int& ValueAt(int index) override;
    int BuildBlock(int32_t* out) override;
    bool BlockDiffers(const int32_t* values, int count) override;
    BOOL PreviewsOnLoad() const override { return TRUE; }
    BOOL SelectsEditOnScroll() const override { return TRUE; }
    BOOL OnEditChanged(int editId) override;
    void WriteAngleEdit(int angle);
};

// "Rotate Image": direction 0 Left (counter-clockwise) or 1 Right, choice 0 90°, 1 180°, 2 270°,
// 3 a free angle of 1..359 degrees. A double click on any radio button acts as OK.
class CDialIconRotate : public CQvDialog {
    DECLARE_DYNAMIC(CDialIconRotate)
public:
    explicit CDialIconRotate(CWnd* parent = nullptr);
    int m_nDirection = 0;
    int m_nChoice = 0;
    int m_nFreeAngle = 45;

    // The angle counter-clockwise the choice stands for (Right turns 360 - a).
    int CounterClockwiseAngle() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void EnableFreeAngle();
};

// "Resize Image": width and height 1..4096; with Keep Aspect Ratio a typed side sets the other
// in the ratio of the size the dialog opened with.
class CDialIconScale : public CQvDialog {
    DECLARE_DYNAMIC(CDialIconScale)
public:
    CDialIconScale();
    int m_nWidth = 32;
    int m_nHeight = 32;
    int m_bKeepRatio = 1;
    int m_bUpdating = 0;
    double m_ratio = 1.0;   // width / height of the initial size

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void WriteSide(int id, int value);
};

// Runs the adjustment of a whole bitmap for effect 1 (hue/saturation), 2 (brightness/contrast)
// or 3 (opacity) with all values at 0, previewing on target while the Preview box is on; preview
// gives the box's state on entry and takes it on OK. On OK the block holds the dialog's values in
// the order of the effect's preview block (hue, saturation, lightness, colorize; brightness,
// contrast; opacity). FALSE on Cancel or for another effect.
BOOL RunBitmapAdjustmentDialog(int effect, CWnd* target, int32_t block[4], BOOL& preview);
