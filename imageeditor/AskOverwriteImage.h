// "Overwrite this Image file?": the question shown before an image file is replaced by a save.
// The image and icon documents and the image commands of both editors ask it.
#pragma once
#include "ui/QvDialog.h"

class CDialAskOverwriteImage : public CQvDialog {
    DECLARE_DYNAMIC(CDialAskOverwriteImage)
public:
    CDialAskOverwriteImage();

    CString m_strUnused;    // kept for callers that fill every text; not shown
    CString m_strPath;      // shown with path ellipsis
    CString m_strSize;      // "Size: ..."
    CString m_strDate;      // "Date Modified: ..."

    // Fills the path and the size and date texts of an existing file.
    void FillFromFile(LPCWSTR path);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnYes();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};

// Beeps and asks about the file: IDYES overwrite, IDNO choose another name, IDCANCEL closed.
int AskOverwriteImageFile(LPCWSTR path);
