// The icon editor's dialogs that only carry values: the "Icon Properties" sheet with its general
// page and its current-format page, the options of a format saved as a bitmap, and the palette
// question asked when an image goes into a 256-colour format.
#pragma once
#include "fx/Collections.h"
#include "ui/ColorButton.h"
#include "ui/QvDialog.h"
#include "ui/QvPropertySheet.h"

class CIconDoc;

class CPropPageIcon : public CQvPropertyPage {
    DECLARE_DYNCREATE(CPropPageIcon)
public:
    CPropPageIcon();
    CString m_strFileName;
    CString m_strLocation;
    CString m_strFileSize;
    CString m_strFormats;       // "%d Formats:"
    CString m_strMemoryInRam;
    CStringArray m_formatNames; // in display order

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CPropPageIconImage : public CQvPropertyPage {
    DECLARE_DYNCREATE(CPropPageIconImage)
public:
    CPropPageIconImage();
    CString m_strDimensions;
    CString m_strPixelDepth;
    CString m_strColors;
    CString m_strMemoryInRam;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Icon Properties": the general page, then the current-format page (the first is active), no
// Apply button.
class CIconPropertySheet : public CQvPropertySheet {
    DECLARE_DYNAMIC(CIconPropertySheet)
public:
    CIconPropertySheet();
    ~CIconPropertySheet() override;
    CPropPageIcon m_pageGeneral;
    CPropPageIconImage m_pageImage;
};

// Fills both pages from the document and its format at index current: name, folder (ending with
// a backslash) and file size of the document's path, or "<untitled>" and "<undefined>" when it
// has none; the formats' count, names and memory; the current format's size, depth, colours and
// memory.
void FillIconPropertySheet(CIconPropertySheet& sheet, const CIconDoc& document, int current);

// "Save Icon Format As Bitmap": mode 0 keeps the transparency (32 bits), 1 flattens it onto the
// background colour, whose button and label are enabled only in mode 1.
class CDialSaveIconAsBmpOptions : public CQvDialog {
    DECLARE_DYNAMIC(CDialSaveIconAsBmpOptions)
public:
    CDialSaveIconAsBmpOptions();
    int m_nMode = 0;
    CQvColorButton m_btnColor;
    COLORREF m_clrBackground = RGB(255, 255, 255);

    void UpdateControls();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The palette question: 0 recalculate a palette, 1 keep the palette, 2 take the pasted image's
// palette (offered only when m_bReplaceAllowed: the image has a 256-entry palette of its own);
// "Do not prompt in the future" keeps the palette from then on.
class CDialAskIconColorPaletteChanges : public CQvDialog {
    DECLARE_DYNAMIC(CDialAskIconColorPaletteChanges)
public:
    CDialAskIconColorPaletteChanges();
    int m_nChoice = 0;
    int m_bDoNotPrompt = 0;
    int m_bReplaceAllowed = 0;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
