// The options of a one-icon snapshot (dialog 1415 "Create an Icon Snapshot"): order, the depths
// shown, title and captions, a custom text colour and the background (five kinds or a picture
// file with its fit mode). The dialog only holds values: the command that shows it fills the
// members before DoModal and reads them after IDOK. The browse button remembers its folder in
// "IconSnapshotBackgroundImageDefDir".
#pragma once
#include "ui/ColorButton.h"
#include "ui/QvDialog.h"

class CDialIconSnapshot : public CQvDialog {
    DECLARE_DYNAMIC(CDialIconSnapshot)
public:
    CDialIconSnapshot();

    int m_nOrder = -1;             // 0 largest first, 1 smallest first
    int m_bShow32 = 0;
    int m_bShow24 = 0;
    int m_bShow8 = 0;
    int m_bShow4 = 0;
    int m_bIconTitle = 0;
    int m_bFormatCaptions = 0;
    int m_nBackground = -1;        // 0..5, see IconSnapshotBackground
    CString m_strTitle;
    int m_nBackgroundMode = 0;     // 0 tiled, 1 stretched, 2 centred
    CString m_strBackgroundFile;
    CQvColorButton m_textColorButton;
    COLORREF m_crTextColor = 0;
    int m_bCustomTextColor = 0;

    // Enables the title edit, the colour button and the picture-file controls by their switches.
    void UpdateControls();

    // The picture chooser of the browse button (path and folder in/out, TRUE when a file was
    // chosen); tests replace it. Null: the program's open dialog.
    static BOOL (*s_pfnPromptBackgroundFile)(CString& path, CString& folder, CWnd* owner);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnOptionClicked();
    afx_msg void OnBrowseBackground();
    DECLARE_MESSAGE_MAP()
};

// Lower-cases the letters A to Z only; every other character stays as it is.
CString LowerCaseAsciiLetters(const CString& text);
