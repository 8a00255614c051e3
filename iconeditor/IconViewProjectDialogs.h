// What the icon view's project commands ask: the background colour of a transparency fill
// (dialog 1550), the guess of a strip's image count, and the one place through which the
// commands show their dialogs (tests answer them there).
#pragma once
#include "ui/ColorButton.h"
#include "ui/QvDialog.h"

// "Background Color": the colour that the transparent parts of the image are filled with.
class CDialImageBackgroundColor : public CQvDialog {
    DECLARE_DYNAMIC(CDialImageBackgroundColor)
public:
    CDialImageBackgroundColor();
    CQvColorButton m_colorButton;
    COLORREF m_color = 0xFFFFFF;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Images across proposed for an image reloaded as a strip: w / h when the width is a whole
// multiple (at least 2) of a height of at most 128, a height of 15 counting as 16; else 1.
int GuessStripImageCount(int width, int height);

// The project commands show every dialog and sheet through this (dialog: a CDialog or a
// property sheet; the answer as DoModal's). Null: DoModal.
extern INT_PTR (*g_pfnIconProjectDialog)(CWnd& dialog);
// Shows a project dialog or sheet through g_pfnIconProjectDialog, or modally without it.
template <class Dialog>
INT_PTR RunProjectDialog(Dialog& dialog)
{
    return g_pfnIconProjectDialog ? g_pfnIconProjectDialog(dialog) : dialog.DoModal();
}

// The screen grab of the capture command (the packed bitmap of a screen rectangle, or null);
// tests replace it. Null: CaptureScreenRectToDib.
extern HGLOBAL (*g_pfnCaptureScreen)(const RECT* screenRect);
