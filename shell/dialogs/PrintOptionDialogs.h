// The print options of an icon or image (one page, a poster of several pages, or every image as
// thumbnails), of a file-browser or search listing and of an icon library or program.
#pragma once
#include "ui/QvDialog.h"

// Icons (template 1336) and images (1338) share one body.
class CDialPrintIcon : public CQvDialog {
public:
    explicit CDialPrintIcon(CWnd* parent = nullptr);

    int m_mode = -1;             // 0 one page, 1 poster, 2 all images as thumbnails (icons only)
    int m_posterWidth = 0;       // inches
    int m_posterHeight = 0;
    BOOL m_constrain = FALSE;
    CString m_footer;
    CString m_header;
    BOOL m_printHeaderFooter = FALSE;
    int m_referenceWidth = 0;    // the size when the dialog loaded its data: the kept proportion
    int m_referenceHeight = 0;
    int m_editedField = 0;       // 0 none, 1 width, 2 height has the focus
    BOOL m_preview = FALSE;      // the dialog precedes a print preview

    BOOL OnInitDialog() override;

protected:
    CDialPrintIcon(UINT templateId, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void UpdateEnabling();
    // The proportion kept after the width or the height was edited.
    void ApplyWidth();
    void ApplyHeight();
};

class CDialPrintImage : public CDialPrintIcon {
public:
    explicit CDialPrintImage(CWnd* parent = nullptr);
};

// A file-browser or search listing (1335).
class CDialPrintDirectory : public CQvDialog {
public:
    explicit CDialPrintDirectory(CWnd* parent = nullptr);

    int m_selection = -1;        // 0 all items, 1 selected items
    int m_itemSize = -1;         // 0 very small 0.8 in., 1 small 1.6, 2 medium 2.4, 3 large 3.2
    CString m_footer;
    CString m_header;
    BOOL m_printHeaderFooter = FALSE;
    BOOL m_preview = FALSE;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Refresh();
};

// An icon library or program (1337).
class CDialPrintIconLibrary : public CQvDialog {
public:
    explicit CDialPrintIconLibrary(CWnd* parent = nullptr);

    int m_selection = -1;        // 0 all icons, 1 selected icons
    CString m_footer;
    CString m_header;
    BOOL m_printHeaderFooter = FALSE;
    BOOL m_preview = FALSE;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Refresh();
};

// The caption of a print-options dialog that precedes a print preview.
void SetPrintPreviewCaption(CWnd& dialog);
