// The options dialogs of the icon conversions (Mac to Windows, Windows to Mac) and of the
// normalisation of the image formats in icons.
#pragma once
#include "ui/QvDialog.h"

constexpr int kConversionRows = 18;      // the last row has no check box and keeps its state
constexpr int kConversionCheckRows = 17;
constexpr int kNormalizeRows = 48;       // 1-29 Windows, 30-48 Mac
constexpr int kNormalizeWindowsRows = 29;

// The two conversion dialogs: convert all images (0) or only the checked rows (1); the row
// check boxes are enabled only with the second choice.
class CBatchConvertDialog : public CQvDialog {
public:
    int m_choice = 0;
    int m_rows[kConversionRows] = {};

    BOOL OnInitDialog() override;
    // Enables the row check boxes exactly when the only-checked choice is made.
    void UpdateControls();

protected:
    CBatchConvertDialog(UINT templateId, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// "Convert Mac icons to Windows" with the PNG compression of the 256x256 images.
class CDialConvertMacIconsToWin : public CBatchConvertDialog {
public:
    explicit CDialConvertMacIconsToWin(CWnd* parent = nullptr);
    BOOL m_pngCompression = TRUE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Convert Windows icons to Mac" with the Mac file format (0 ICNS, 1 resource, 2 MacBinary).
class CDialConvertWinIconsToMac : public CBatchConvertDialog {
public:
    explicit CDialConvertWinIconsToMac(CWnd* parent = nullptr);
    int m_macFormat = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    BOOL m_filled = FALSE;
};

// "Batch Normalize Image Formats in Icons": where the results go (0 over the source, 1 a new
// name, 2 a new folder), whether missing checked formats are created, the PNG compression and
// the 48 row checks. No enable rules.
class CDialBatchNormalizeIcons : public CQvDialog {
public:
    explicit CDialBatchNormalizeIcons(CWnd* parent = nullptr);
    int m_writeOption = 2;
    BOOL m_createMissing = TRUE;
    BOOL m_pngCompression = TRUE;
    int m_rows[kNormalizeRows] = {};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Batch Make Hot/Disabled Images...": versions beside the source with "_hot" and "_disabled"
// in the name (0) or in sub-folders Hot and Disabled (1).
class CDialBatchHotDisable : public CQvDialog {
public:
    explicit CDialBatchHotDisable(CWnd* parent = nullptr);
    int m_option = 0;
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
