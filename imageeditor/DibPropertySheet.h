// "Image Properties": the read-only sheet of the bitmap view and of the icon editor's image
// projects and strips. Its one page shows eight texts the caller fills; the sheet shows a single
// OK button where Help would be.
#pragma once
#include "ui/QvPropertySheet.h"

class CPropPageDib : public CQvPropertyPage {
    DECLARE_DYNCREATE(CPropPageDib)
public:
    CPropPageDib();

    CString m_strFileName;
    CString m_strLocation;
    CString m_strFileType;
    CString m_strDimensions;
    CString m_strPixelDepth;
    CString m_strColors;
    CString m_strMemoryInRam;
    CString m_strMemoryOnDisk;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDibPropertySheet : public CQvPropertySheet {
    DECLARE_DYNCREATE(CDibPropertySheet)
public:
    // Caption "Image Properties".
    CDibPropertySheet();
    explicit CDibPropertySheet(UINT captionId);

    // Adds the page, makes it the active one and switches the Apply button off.
    void PreparePage();

    CPropPageDib m_page;

    BOOL OnInitDialog() override;

protected:
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
