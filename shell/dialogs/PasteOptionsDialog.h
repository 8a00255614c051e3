// "Paste...": how an image from the clipboard goes into an icon project: at scale 1:1 or
// resized, into the editor area or into the selection, with or without dithering.
#pragma once
#include "ui/QvDialog.h"

class CDialPaste : public CQvDialog {
public:
    explicit CDialPaste(CWnd* parent = nullptr);

    int m_mode = 0;                      // 0 1:1 in the editor, 1 fit the editor, 2 1:1 in the selection, 3 fit the selection
    BOOL m_doNotPrompt = FALSE;
    BOOL m_applyDithering = FALSE;
    BOOL m_selectionExists = FALSE;      // set by the caller
    BOOL m_formatWithoutPalette = FALSE; // set by the caller
    CBitmap m_unusedPicture;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
