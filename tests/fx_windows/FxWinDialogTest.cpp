// Dialogs from a DIALOGEX template: data exchange both ways, range checks with the stock
// message, button clicks through the message map, reflection to subclassed controls, modal
// runs through the framework's loop.
#include "tests/fx_windows/FxWinTestSupport.h"
#include "tests/fx_windows/FxWinTestIds.h"
#include "fx/Dialog.h"

namespace {

// A check box that handles its own custom drawing (reflected NM_CUSTOMDRAW).
class CDrawnCheck : public CButton {
public:
    std::vector<DWORD> stages;
protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
    {
        stages.push_back(reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR)->dwDrawStage);
        *pResult = CDRF_DODEFAULT;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrawnCheck, CButton)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

// A slider that asks for the item stages of its custom drawing and records them.
class CDrawnSlider : public CSliderCtrl {
public:
    std::vector<DWORD> stages;
protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
    {
        auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR);
        stages.push_back(cd->dwDrawStage);
        *pResult = cd->dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrawnSlider, CSliderCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

// An owner-drawn button: WM_DRAWITEM comes back to it from the dialog.
class COwnerButton : public CButton {
public:
    int draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++draws;
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        pDC->FillSolidRect(&lpDIS->rcItem, RGB(200, 0, 0));
    }
};

class CExchangeDialog : public CDialog {
public:
    CExchangeDialog() : CDialog(IDD_FXWIN_EXCHANGE) {}

    CString m_name = u"Alpha";
    int m_count = 7;
    double m_ratio = 0.25;
    int m_check = 1;
    int m_radio = 1;
    int m_combo = 2;
    int m_slider = 30;

    int m_creates = 0;
    int m_applyClicks = 0;
    int m_nameChanges = 0;
    int m_parentCustomDraws = 0;
    CDrawnCheck m_drawn;
    CDrawnSlider m_sliderCtl;
    COwnerButton m_owner;

protected:
    BOOL OnInitDialog() override
    {
        for (LPCWSTR s : {u"Red", u"Green", u"Blue", u"Grey"}) SendDlgItemMessage(IDC_FXWIN_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(IDC_FXWIN_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_FXWIN_DRAWCHECK, m_drawn);
        DDX_Control(pDX, IDC_FXWIN_SLIDER, m_sliderCtl);
        DDX_Control(pDX, IDC_FXWIN_OWNERDRAW, m_owner);
        DDX_Text(pDX, IDC_FXWIN_NAME, m_name);
        DDX_Text(pDX, IDC_FXWIN_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 100);
        DDX_Text(pDX, IDC_FXWIN_RATIO, m_ratio);
        DDV_MinMaxDouble(pDX, m_ratio, 0.0, 1.0);
        DDX_Check(pDX, IDC_FXWIN_CHECK, m_check);
        DDX_Radio(pDX, IDC_FXWIN_RADIO1, m_radio);
        DDX_CBIndex(pDX, IDC_FXWIN_COMBO, m_combo);
        DDX_Slider(pDX, IDC_FXWIN_SLIDER, m_slider);
    }
    afx_msg void OnApplyClicked()
    {
        ++m_applyClicks;
        UpdateData(TRUE);
    }
    afx_msg void OnNameChange() { ++m_nameChanges; }
    afx_msg int OnCreate(LPCREATESTRUCTW cs)
    {
        ++m_creates;   // the dialog object is attached before the window's first messages
        return CDialog::OnCreate(cs);
    }
    afx_msg void OnParentCustomDraw(NMHDR*, LRESULT*) { ++m_parentCustomDraws; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExchangeDialog, CDialog)
    ON_WM_CREATE()
    ON_BN_CLICKED(IDC_FXWIN_APPLY, OnApplyClicked)
    ON_EN_CHANGE(IDC_FXWIN_NAME, OnNameChange)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_FXWIN_SLIDER, OnParentCustomDraw)
END_MESSAGE_MAP()

u16 ItemText(CWnd& dlg, int id)
{
    CString s;
    dlg.GetDlgItemText(id, s);
    return s.Str();
}

}  // namespace

TEST(FxWinDialog, ExchangesTextCheckRadioComboAndSliderBothWays)
{
    CExchangeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_FXWIN_EXCHANGE));
    EXPECT_EQ(dlg.m_creates, 1);
    // members to controls (OnInitDialog)
    EXPECT_EQ(ItemText(dlg, IDC_FXWIN_NAME), u16(u"Alpha"));
    EXPECT_EQ(ItemText(dlg, IDC_FXWIN_COUNT), u16(u"7"));
    EXPECT_EQ(ItemText(dlg, IDC_FXWIN_RATIO), u16(u"0.25"));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FXWIN_CHECK), 1u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FXWIN_RADIO1), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FXWIN_RADIO2), 1u);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_FXWIN_COMBO, CB_GETCURSEL), 2);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_FXWIN_SLIDER, TBM_GETPOS), 30);
    // setting the name's text while exchanging did not report back into the dialog
    EXPECT_EQ(dlg.m_nameChanges, 0);

    // controls to members
    dlg.SetDlgItemText(IDC_FXWIN_NAME, u"Beta gamma");
    EXPECT_EQ(dlg.m_nameChanges, 1);   // outside an exchange the notification arrives
    dlg.SetDlgItemText(IDC_FXWIN_COUNT, u" 42 ");
    dlg.SetDlgItemText(IDC_FXWIN_RATIO, u"1e-1");
    dlg.CheckDlgButton(IDC_FXWIN_CHECK, BST_UNCHECKED);
    dlg.CheckRadioButton(IDC_FXWIN_RADIO1, IDC_FXWIN_RADIO3, IDC_FXWIN_RADIO3);
    dlg.SendDlgItemMessage(IDC_FXWIN_COMBO, CB_SETCURSEL, 0);
    dlg.SendDlgItemMessage(IDC_FXWIN_SLIDER, TBM_SETPOS, TRUE, 85);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_name.Str(), u16(u"Beta gamma"));
    EXPECT_EQ(dlg.m_count, 42);
    EXPECT_DOUBLE_EQ(dlg.m_ratio, 0.1);
    EXPECT_EQ(dlg.m_check, 0);
    EXPECT_EQ(dlg.m_radio, 2);
    EXPECT_EQ(dlg.m_combo, 0);
    EXPECT_EQ(dlg.m_slider, 85);

    // no radio button checked reads as -1, and -1 unchecks them all
    dlg.CheckDlgButton(IDC_FXWIN_RADIO3, BST_UNCHECKED);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_radio, -1);
    dlg.m_radio = 0;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FXWIN_RADIO1), 1u);
    dlg.DestroyWindow();
}

TEST(FxWinDialog, RangeAndParseFailuresShowTheStockMessageAndKeepTheField)
{
    struct Case {
        const char16_t* text;
        bool ok;
        const char16_t* message;
    } cases[] = {
        {u"100", true, nullptr},
        {u"1", true, nullptr},
        {u"0", false, u"Please enter an integer between 1 and 100."},
        {u"250", false, u"Please enter an integer between 1 and 100."},
        {u"-5", false, u"Please enter an integer between 1 and 100."},
        {u"12a", false, u"Please enter an integer."},
        {u"", false, u"Please enter an integer."},
        {u"99999999999", false, u"Please enter an integer."},   // beyond int
    };
    CExchangeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_FXWIN_EXCHANGE));
    dlg.ShowWindow(SW_SHOW);
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        MessageBoxRecorder boxes;
        dlg.m_count = 7;
        dlg.m_check = 1;
        dlg.SetDlgItemText(IDC_FXWIN_COUNT, c.text);
        dlg.CheckDlgButton(IDC_FXWIN_CHECK, BST_UNCHECKED);
        EXPECT_EQ(dlg.UpdateData(TRUE), c.ok ? TRUE : FALSE);
        if (c.ok) {
            EXPECT_TRUE(boxes.Texts().empty());
            EXPECT_EQ(dlg.m_check, 0);   // the exchange went on past the count
            continue;
        }
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], u16(c.message));
        EXPECT_TRUE(boxes.Types()[0] & MB_ICONEXCLAMATION);
        EXPECT_EQ(dlg.m_check, 1);   // the exchange stopped at the faulty field
        // the user is put back on the field, its text selected for typing over
        EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(IDC_FXWIN_COUNT)->m_hWnd);
        DWORD start = 0, end = 0;
        dlg.SendDlgItemMessage(IDC_FXWIN_COUNT, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, static_cast<DWORD>(u16(c.text).size()));
    }
    {
        // a number outside its range uses the number message
        MessageBoxRecorder boxes;
        dlg.SetDlgItemText(IDC_FXWIN_COUNT, u"5");
        dlg.SetDlgItemText(IDC_FXWIN_RATIO, u"1.5");
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], u16(u"Please enter a number between 0 and 1."));
    }
    dlg.DestroyWindow();
}

TEST(FxWinDialog, ButtonClickReachesTheHandlerThroughTheMessageMap)
{
    CExchangeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_FXWIN_EXCHANGE));
    dlg.SetDlgItemText(IDC_FXWIN_COUNT, u"64");
    dlg.SendDlgItemMessage(IDC_FXWIN_APPLY, BM_CLICK);
    EXPECT_EQ(dlg.m_applyClicks, 1);
    EXPECT_EQ(dlg.m_count, 64);   // the handler read the dialog back
    dlg.DestroyWindow();
}

TEST(FxWinDialog, ReflectedCustomDrawAndOwnerDrawReachTheSubclassedControls)
{
    CExchangeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_FXWIN_EXCHANGE));
    ASSERT_TRUE(dlg.m_sliderCtl.m_hWnd != nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.GetDlgItem(IDC_FXWIN_SLIDER)->m_hWnd), &dlg.m_sliderCtl);
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    dlg.m_sliderCtl.RedrawWindow();
    dlg.m_owner.RedrawWindow();
    PumpMessages(50);

    const std::vector<DWORD>& s = dlg.m_sliderCtl.stages;
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s[0], static_cast<DWORD>(CDDS_PREPAINT));
    // the answer of the control's handler went back: the slider asked for its items too
    EXPECT_NE(std::find(s.begin(), s.end(), static_cast<DWORD>(CDDS_ITEMPREPAINT)), s.end());
    // the dialog's own entry never saw what its control handled
    EXPECT_EQ(dlg.m_parentCustomDraws, 0);
    EXPECT_GE(dlg.m_owner.draws, 1);
    // the check box's custom drawing comes back to its object as well
    const std::vector<DWORD>& c = dlg.m_drawn.stages;
    EXPECT_NE(std::find(c.begin(), c.end(), static_cast<DWORD>(CDDS_PREPAINT)), c.end());
    dlg.DestroyWindow();
}

TEST(FxWinDialog, ModalRunEndsWithOkAfterAFailedCheckWasCorrected)
{
    MessageBoxRecorder boxes;
    CExchangeDialog dlg;
    HWND hWndSeen = nullptr;
    BOOL visible = FALSE;
    ModalScript script(
        {
            [&] {
                hWndSeen = dlg.m_hWnd;
                dlg.SetDlgItemText(IDC_FXWIN_COUNT, u"500");
                dlg.SendDlgItemMessage(IDOK, BM_CLICK);   // refused: the count is out of range
            },
            [&] {
                visible = dlg.IsWindowVisible();   // shown once the loop was first idle
                dlg.SendDlgItemMessage(IDC_FXWIN_APPLY, BM_CLICK);
            },
            [&] {
                dlg.SetDlgItemText(IDC_FXWIN_COUNT, u"50");
                dlg.SendDlgItemMessage(IDOK, BM_CLICK);
            },
        },
        [&] { dlg.EndDialog(-2); });
    INT_PTR result = dlg.DoModal();
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(hWndSeen != nullptr);
    EXPECT_TRUE(visible);
    EXPECT_EQ(dlg.m_hWnd, nullptr);      // the window is gone after the run
    EXPECT_FALSE(::IsWindow(hWndSeen));
    EXPECT_EQ(dlg.m_count, 50);
    EXPECT_EQ(dlg.m_applyClicks, 1);
    EXPECT_EQ(boxes.Texts().size(), 2u);   // the refused OK and the Apply that read 500
}

TEST(FxWinDialog, EscapeInTheModalLoopGoesThroughTheDialogKeys)
{
    CExchangeDialog dlg;
    ModalScript script(
        {
            [&] {
                HWND hEdit = dlg.GetDlgItem(IDC_FXWIN_NAME)->m_hWnd;
                ::SetFocus(hEdit);
                // a key for the edit: PreTranslateMessage lets the dialog manager turn it into Cancel
                ::PostMessageW(hEdit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
            },
        },
        [&] { dlg.EndDialog(-2); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(FxWinDialog, DialogUnitsMapToPixelsOfTheDialogFont)
{
    CExchangeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_FXWIN_EXCHANGE));
    CRect r(0, 0, 4, 8);
    dlg.MapDialogRect(&r);
    // one horizontal unit is a quarter of the average character width, a vertical one an
    // eighth of the character height
    EXPECT_GT(r.Width(), 2);
    EXPECT_GT(r.Height(), 8);
    CRect client;
    dlg.GetClientRect(&client);
    CRect whole(0, 0, 240, 170);
    dlg.MapDialogRect(&whole);
    EXPECT_EQ(client.Width(), whole.Width());
    dlg.DestroyWindow();
}

TEST(FxWinDialog, MissingTemplateFailsWithoutAWindow)
{
    CDialog dlg(28199);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(28199));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}
