// The options of icon snapshot sheets: the sheet-kind question (dialog 1416, quick or detailed),
// the detailed sheet (1417: order, depths, texts, six backgrounds as in the one-icon dialog) and
// the quick sheet (1418: width, icon size, names, title, four tiles or a picture). The dialogs
// only hold values: the command fills the members before DoModal and reads them after IDOK. The
// browse button of 1417 and 1418 remembers its folder in "IconSnapshotBackgroundImageDefDir",
// like the one-icon dialog, and uses that dialog's replaceable picture chooser.
#pragma once
#include "ui/ColorButton.h"
#include "ui/QvDialog.h"

class CDialIconsSnapshotOptions : public CQvDialog {
    DECLARE_DYNAMIC(CDialIconsSnapshotOptions)
public:
    CDialIconsSnapshotOptions();
    int m_nSheetKind = -1;   // 0 quick, 1 detailed

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDialIconsDetailedSnapshot : public CQvDialog {
    DECLARE_DYNAMIC(CDialIconsDetailedSnapshot)
public:
    CDialIconsDetailedSnapshot();

    int m_nOrder = -1;
    int m_bShow32 = 0;
    int m_bShow24 = 0;
    int m_bShow8 = 0;
    int m_bShow4 = 0;
    int m_bIconTitle = 0;       // each icon's name above its formats
    int m_bMainTitle = 0;       // the sheet's title at the top
    int m_bFormatCaptions = 0;
    int m_nBackground = -1;     // 0..5 as in the one-icon dialog (4 transparent, 5 custom image)
    CString m_strTitle;
    int m_nBackgroundMode = 0;
    CString m_strBackgroundFile;
    CQvColorButton m_textColorButton;
    COLORREF m_crTextColor = 0;
    int m_bCustomTextColor = 0;

    void UpdateControls();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnOptionClicked();
    afx_msg void OnBrowseBackground();
    DECLARE_MESSAGE_MAP()
};

class CDialIconsQuickSnapshot : public CQvDialog {
    DECLARE_DYNAMIC(CDialIconsQuickSnapshot)
public:
    CDialIconsQuickSnapshot();

    UINT m_nSheetWidth = 640;   // any whole number may be typed
    int m_nIconSize = 0;        // index into 512 ... 16
    int m_bIconNames = 0;
    int m_bMainTitle = 0;
    int m_nBackground = -1;     // 0..3 tiles, 4 custom image
    CString m_strTitle;
    int m_nBackgroundMode = 0;
    CString m_strBackgroundFile;
    CQvColorButton m_textColorButton;
    COLORREF m_crTextColor = 0;
    int m_bCustomTextColor = 0;

    void UpdateControls();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnOptionClicked();
    afx_msg void OnBrowseBackground();
    DECLARE_MESSAGE_MAP()
};

// The icon sizes of the quick sheet by index (512 ... 16); the default index's size outside 0..15.
int QuickSnapshotIconSize(int index);
