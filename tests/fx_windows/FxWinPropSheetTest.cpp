// Property sheets: a modal sheet with two pages applies both; pages exchange their data when
// they are shown and left; a page whose check fails keeps the sheet open.
#include "tests/fx_windows/FxWinTestSupport.h"
#include "tests/fx_windows/FxWinTestIds.h"
#include "fx/PropSheet.h"

namespace {

// A page with one edit bound to m_text. Its counters let a test tell whether the page's window was
// made and whether its changes were applied.
class CTextPage : public CPropertyPage {
public:
    CTextPage(UINT nIDTemplate, UINT nIDCaption, LPCWSTR text) : CPropertyPage(nIDTemplate, nIDCaption), m_text(text) {}
    CString m_text;
    int applies = 0;
    int creates = 0;
    BOOL requireText = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_FXWIN_PAGE_EDIT, m_text);
        // The check comes after DDX_Text, so m_text already holds what was typed. It applies only
        // when saving: filling the edit from an empty m_text must pass, or a page that starts
        // empty could not be shown.
        if (requireText && pDX->m_bSaveAndValidate && m_text.IsEmpty()) {
            AfxMessageBox(u"A text is needed.");
            pDX->Fail();
        }
    }
    BOOL OnApply() override
    {
        // Counted on entry, so 0 means the sheet never asked this page to apply.
        ++applies;
        return CPropertyPage::OnApply();
    }
    afx_msg int OnCreate(LPCREATESTRUCTW cs)
    {
        ++creates;   // the page object is attached before its window's first messages
        return CPropertyPage::OnCreate(cs);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTextPage, CPropertyPage)
    ON_WM_CREATE()
END_MESSAGE_MAP()

HWND PageEdit(CPropertyPage& page)
{
    // The page needs its window first: a page not yet shown has a null m_hWnd, and the lookup then
    // yields null.
    return ::GetDlgItem(page.m_hWnd, IDC_FXWIN_PAGE_EDIT);
}

}  // namespace

TEST(FxWinPropSheet, ModalSheetWithTwoPagesAppliesBoth)
{
    CTextPage first(IDD_FXWIN_PAGE1, IDS_FXWIN_PAGE1, u"one");
    CTextPage second(IDD_FXWIN_PAGE2, 0, u"two");
    CPropertySheet sheet(IDS_FXWIN_SHEET);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    EXPECT_EQ(sheet.GetPageCount(), 2);

    CString title, tab1, firstShown;
    // Starts TRUE so that the later check fails if the first step never ran.
    BOOL secondExistedEarly = TRUE;
    // The script is set up before DoModal because that call blocks; the steps then run from timer
    // ticks inside its loop. They hold the locals by reference, so everything they use is declared
    // above.
    ModalScript script(
        {
            [&] {
                sheet.GetWindowText(title);
                secondExistedEarly = second.m_hWnd != nullptr;   // pages are made when first shown
                firstShown = CWnd::FromHandle(PageEdit(first))->GetWindowText();
                ::SetWindowTextW(PageEdit(first), u"one changed");
                // Switching pages makes the second page's window, which the next step needs for
                // PageEdit(second).
                sheet.SetActivePage(1);
            },
            [&] {
                EXPECT_EQ(sheet.GetActivePage(), &second);
                ::SetWindowTextW(PageEdit(second), u"two changed");
                sheet.PressButton(PSBTN_OK);
            },
        },
        [&] { sheet.EndDialog(-2); });
    INT_PTR result = sheet.DoModal();
    // The fallback ends the run with -2, so IDOK shows that the button itself closed the sheet.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(title.Str(), u16(u"Settings"));
    EXPECT_FALSE(secondExistedEarly);
    EXPECT_EQ(firstShown.Str(), u16(u"one"));
    EXPECT_EQ(first.creates, 1);
    EXPECT_EQ(second.creates, 1);
    EXPECT_EQ(first.applies, 1);
    EXPECT_EQ(second.applies, 1);
    EXPECT_EQ(first.m_text.Str(), u16(u"one changed"));    // read back when the page was left
    EXPECT_EQ(second.m_text.Str(), u16(u"two changed"));   // read back when OK was pressed
    EXPECT_EQ(sheet.m_hWnd, nullptr);
}

TEST(FxWinPropSheet, AFailedPageCheckKeepsTheSheetOpenAndCancelEndsIt)
{
    MessageBoxRecorder boxes;
    CTextPage first(IDD_FXWIN_PAGE1, 0, u"");
    first.requireText = TRUE;
    CTextPage second(IDD_FXWIN_PAGE2, 0, u"two");
    CPropertySheet sheet(u"Checks");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // -1 is no page index, so a later 0 proves both that the second step ran and that the first
    // page stayed active.
    int activeAfterRefusal = -1;
    ModalScript script(
        {
            [&] { sheet.PressButton(PSBTN_OK); },   // the empty text refuses to leave the page
            [&] {
                activeAfterRefusal = sheet.GetActiveIndex();
                sheet.PressButton(PSBTN_CANCEL);
            },
        },
        [&] { sheet.EndDialog(-2); });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(activeAfterRefusal, 0);
    // One box for the refused OK; Cancel closes the sheet without running the text check again.
    EXPECT_EQ(boxes.Texts().size(), 1u);
    // A refused check stops OK before OnApply is called on either page.
    EXPECT_EQ(first.applies, 0);
    EXPECT_EQ(second.applies, 0);
}
