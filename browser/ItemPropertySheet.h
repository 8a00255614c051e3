// The item-information sheet of the Librarian's items and of found Librarian files: the file's
// facts (or a summary of several files) as texts the caller fills in, and, while the Librarian's
// item information is on ("LibrarianItemInformation"), the author, keywords and description the
// caller reads back after OK and saves beside the items. The page that was active when a sheet
// was last closed by OK, Ctrl+Enter or Escape opens first next time.
#pragma once
#include "image/Dib.h"
#include "ui/QvPropertySheet.h"

// The page index remembered for the next sheet (0 at start, not saved).
extern int s_nLastItemPropertyPage;

// The item's picture on the one-item page: shown at its own size (fitted when larger than the
// box) on the list's background in a one-pixel frame, below the item's facts.
class CItemPreviewBox : public CWnd {
public:
    const CDIB* m_picture = nullptr;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

class CItemPropImage : public CQvPropertyPage {
public:
    CItemPropImage();
    // A copy of the item's preview picture; the page shows it when it is not empty.
    CDIB m_dibPreview;
    CString m_strFileName;
    CString m_strLocation;
    CString m_strModified;
    CString m_strFileSize;
    CString m_strFormat;
    CString m_strDimensions;
    CString m_strColorInfo;
    CString m_strMemoryUsed;

    BOOL OnInitDialog() override;
    // The box showing m_dibPreview (no window when there is no picture).
    CItemPreviewBox m_previewBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CItemPropSelection : public CQvPropertyPage {
public:
    CItemPropSelection();
    CString m_strItemCount;
    CString m_strTotalSize;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The two edit pages: read-only edits with m_bReadOnly; Ctrl+Enter in the multi-line edit closes
// the sheet with OK, Escape anywhere cancels it, both remembering the page.
class CItemPropEditPage : public CQvPropertyPage {
public:
    explicit CItemPropEditPage(UINT templateId, int multiLineId);
    int m_bReadOnly = 0;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    int m_multiLineId;
};

class CItemPropIdentite : public CItemPropEditPage {
public:
    CItemPropIdentite();
    CString m_strEditAuthor;
    CString m_strEditKeywords;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CItemPropCommentaire : public CItemPropEditPage {
public:
    CItemPropCommentaire();
    CString m_strEditDescription;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CItemPropertySheet : public CQvPropertySheet {
public:
    // mode 0: one item ("Item Properties"), 1: several ("Selection Properties").
    explicit CItemPropertySheet(int mode);

    int m_nMode;
    CItemPropImage m_pageImage;
    CItemPropSelection m_pageSelection;
    CItemPropIdentite m_pageIdentite;
    CItemPropCommentaire m_pageCommentaire;

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
