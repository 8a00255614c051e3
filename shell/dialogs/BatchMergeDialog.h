// "Batch Merge Images...": the options of merging one fixed image with every selected image.
#pragma once
#include "ui/ColorButton.h"
#include "ui/QvDialog.h"
#include "shell/dialogs/DialogHelpers.h"

class CDialBatchMergeImages : public CQvDialog {
public:
    explicit CDialBatchMergeImages(CWnd* parent = nullptr);

    CString m_fixedImagePath;
    int m_position = 0;      // 0 background, 1 foreground
    int m_target = 0;        // 0 same folder with the fixed image's name added, 1 overwrite, 2 sub-folder
    int m_format = 0;        // index of the merge output formats
    int m_transparency = 0;  // 0 preserve (32 bits), 1 remove (24 bits)
    COLORREF m_backgroundColor = RGB(255, 255, 255);
    int m_sizeMode = 0;      // 0 keep the size, 1 resize
    int m_height = 32;       // 8 .. 1536
    int m_width = 32;        // 8 .. 1536
    BOOL m_square = FALSE;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateEnabling();
    afx_msg void OnChoiceClicked();
    afx_msg void OnSquareClicked();
    afx_msg void OnWidthChanged();
    afx_msg void OnHeightChanged();
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

    CQvColorButton m_colorButton;
    CSquareSizeLink m_squareLink;
    BOOL m_filled = FALSE;
};
