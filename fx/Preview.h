// CPreviewView: the print preview (ID_FILE_PRINT_PREVIEW). It takes the place of the view in
// its frame (the view and the frame's bars are hidden meanwhile) and shows one or two pages
// as the printer would print them: each page is drawn by the view's OnPrepareDC and OnPrint
// into a metafile made for the program's printer, then shown scaled on a white sheet. A strip
// of buttons at the top prints, steps to the next or previous page and closes the preview.
// A page exists while its number is within the job's pages; without a known page count, while
// the view's OnPrepareDC leaves m_bContinuePrinting set.
#pragma once
#include <windows.h>
#include "fx/View.h"
#include "fx/Controls.h"

class CPreviewView : public CWnd {
    DECLARE_DYNAMIC(CPreviewView)
public:
    CPreviewView() = default;
    ~CPreviewView() override;

    // Prepares the job (the view's OnPreparePrinting and OnBeginPrinting), hides the view and
    // the frame's bars and shows the preview in their place. FALSE when it could not start;
    // the object is then deleted.
    BOOL Start(CFrameWnd* pFrame, CView* pPrintView);
    // Ends the preview (the view's OnEndPrintPreview) and puts the view and the bars back; the
    // object is deleted with its window.
    void Close();

    UINT GetCurrentPage() const { return m_nCurrentPage; }
    // Shows nPage (and the one after it, with two pages); FALSE when there is no such page.
    BOOL SetCurrentPage(UINT nPage);
    BOOL PageExists(UINT nPage);
    CPrintInfo* GetPrintInfo() const { return m_pInfo; }
    int GetPagesShown() const { return m_nPagesShown; }
    // Where page i (0 or 1) of those shown is drawn, in client coordinates.
    CRect GetPageRect(int i) const;

protected:
    void PostNcDestroy() override;
    // The page drawn into a metafile for the printer; null when the page does not exist.
    HENHMETAFILE RenderPage(UINT nPage);
    void UpdateButtons();

    // Paints the sheets and the strip into a device context of the window.
    void Paint(HDC hDC);

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPreviewClose();
    afx_msg void OnPreviewNext();
    afx_msg void OnPreviewPrev();
    afx_msg void OnPreviewPrint();
    DECLARE_MESSAGE_MAP()

    CFrameWnd* m_pFrame = nullptr;
    CView* m_pPrintView = nullptr;
    CPrintInfo* m_pInfo = nullptr;
    HDC m_hPrinterDC = nullptr;
    UINT m_nCurrentPage = 1;
    int m_nPagesShown = 1;
    UINT m_nViewID = 0;
    std::vector<HWND> m_hiddenBars;
    CButton m_btnPrint, m_btnNext, m_btnPrev, m_btnClose;
    static const int kButtonStrip = 32;
};
