// The small dialogs of the image commands of both editors: the colour made transparent by a
// conversion to 32 bits, the background of a conversion from 32 bits, a new image or canvas
// size with the proportion kept on request, and the number of images across an image strip.
// The caller fills the members, runs DoModal and reads them back after IDOK.
#pragma once
#include "ui/ColorButton.h"
#include "ui/QvDialog.h"

class CDialConvertDibTo32Bpp : public CQvDialog {
    DECLARE_DYNAMIC(CDialConvertDibTo32Bpp)
public:
    CDialConvertDibTo32Bpp();

    BOOL m_bUseTransparentColor = FALSE;
    CQvColorButton m_btnColor;
    COLORREF m_clrTransparent = 0xFFFFFF;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The colour label and button follow the check box.
    void EnableColorControls();
    afx_msg void OnUseColorClicked();
    DECLARE_MESSAGE_MAP()
};

class CDialConvertDibFrom32Bpp : public CQvDialog {
    DECLARE_DYNAMIC(CDialConvertDibFrom32Bpp)
public:
    CDialConvertDibFrom32Bpp();

    CQvColorButton m_btnColor;
    COLORREF m_clrBackground = 0xFFFFFF;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// A new width and height. With "Constrain proportions" on, leaving the width edit sets the height
// (and leaving the height edit the width) in the ratio of the size the dialog started with, never
// below 1; Enter while typing applies that rule before the values are read. OK refuses a side
// below 1 or above m_nMaxSide (the caller's limit) and keeps the dialog open.
class CDialResizeImage : public CQvDialog {
    DECLARE_DYNAMIC(CDialResizeImage)
public:
    CDialResizeImage();

    int m_nNewWidth = 1;
    int m_nNewHeight = 1;
    BOOL m_bConstrain = TRUE;
    int m_nStartWidth = 1, m_nStartHeight = 1;
    int m_nFocusEdit = 0;        // 0 none, 1 the width edit has the focus, 2 the height edit
    int m_nMaxSide = 65535;      // the largest side the caller can make

protected:
    explicit CDialResizeImage(UINT templateId);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnWidthChanged();
    afx_msg void OnHeightChanged();
    afx_msg void OnWidthFocus();
    afx_msg void OnHeightFocus();
    DECLARE_MESSAGE_MAP()

private:
    int ReadEdit(int id) const;
    void WriteEdit(int id, int value);
};

// The same dialog for the canvas size (its own template and texts).
class CDialResizeCanvas : public CDialResizeImage {
    DECLARE_DYNAMIC(CDialResizeCanvas)
public:
    CDialResizeCanvas();
};

class CDialAskFilmstripImage : public CQvDialog {
    DECLARE_DYNAMIC(CDialAskFilmstripImage)
public:
    CDialAskFilmstripImage();
    int m_nImageCount = 1;   // images across the strip, 1 to 1024

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
