// Property pages with the dialog look: the skinned controls, the shared fonts, the dialog colours.
#include "ui/QvPropertySheet.h"
#include "common/DarkMode.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "ui/DialogPaint.h"
#include "ui/QvDialog.h"

// Replaces the template controls of a property page by skinned ones during the first data exchange
// of its window, and answers its colour and erase messages as the dialogs do. OnCreate clears the
// one-shot flag, DoDataExchange starts the preparation, and OnDestroy releases the skinned
// objects. The services for derived pages search the same list, so before that exchange and after
// the destruction they find no skinned control.
IMPLEMENT_DYNCREATE(CQvPropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CQvPropertyPage, CPropertyPage)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
END_MESSAGE_MAP()

CQvPropertyPage::CQvPropertyPage() = default;

CQvPropertyPage::CQvPropertyPage(UINT templateId) : CPropertyPage(templateId) {}

CQvPropertyPage::~CQvPropertyPage()
{
    // Releasing twice does no harm: after OnDestroy the list is empty.
    m_skinnedControls.Release();
}

int CQvPropertyPage::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    m_skinned = FALSE;
    return CPropertyPage::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CQvPropertyPage::OnDestroy()
{
    // Done before the base class and while the child windows still exist, since a parent gets
    // WM_DESTROY before its children; their procedures can still be put back.
    m_skinnedControls.Release();
    CPropertyPage::OnDestroy();
}

// ----------------------------------------------------------------------------- preparation

void CQvPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    if (!m_skinned) PrepareLook(pDX);
}

void CQvPropertyPage::PrepareLook(CDataExchange* pDX)
{
    // Set before the work, so that a data exchange started meanwhile does not begin a second
    // substitution.
    m_skinned = TRUE;
    ApplyQvBodyFonts(m_hWnd);
    m_pExchange = pDX;
    if (m_pExchange) SubstituteChildren();
    // The exchange object belongs to the caller, so the pointer is kept only during the
    // substitution. With a null one the fonts are set but no child is replaced.
    m_pExchange = nullptr;
}

BOOL CQvPropertyPage::IsControlExcluded(int controlId) const
{
    for (int id : m_excludedIds)
        if (id == controlId) return TRUE;
    return FALSE;
}

void CQvPropertyPage::SubstituteChildren()
{
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        const int id = ::GetDlgCtrlID(child);
        // An excluded control skips the theming below as well as the skinning; a standard kind
        // skips only the skinning.
        if (IsControlExcluded(id)) continue;
        // unlike a dialog, a page skins edits without an id too
        const int kind = QvSkinKindOfWindow(child);
        if (kind != kSkinStandard) CreateSkinnedControl(child, id, kind);
        ApplyDarkThemeToHwnd(child);
    }
}

void CQvPropertyPage::CreateSkinnedControl(HWND window, int controlId, int kind)
{
    QvButtonPlacement buttons;
    buttons.intoBand = false;
    // Add ignores a null control, so a child for which none was made is simply not listed.
    m_skinnedControls.Add(CreateQvSkinnedChild(m_hWnd, window, controlId, kind, buttons), kind);
}

BOOL CQvPropertyPage::OnInitDialog()
{
    const BOOL result = CPropertyPage::OnInitDialog();
    ApplyDarkThemeToWindow(this);
    if (g_darkMode) ::EnumChildWindows(m_hWnd, AllowDarkChildProc, reinterpret_cast<LPARAM>(m_hWnd));
    return result;
}

// ----------------------------------------------------------------------------- services

CWnd* CQvPropertyPage::GetSkinnedControl(int controlId) const
{
    return m_skinnedControls.ControlById(controlId);
}

int CQvPropertyPage::GetSkinnedKind(HWND window) const
{
    return m_skinnedControls.KindOf(window);
}

void CQvPropertyPage::EnableControl(HWND window, BOOL enable)
{
    // A window that is not in the list is not ignored: it is enabled or disabled as a plain
    // window.
    m_skinnedControls.Enable(window, enable);
}

void CQvPropertyPage::FillComboFromStringId(int controlId, UINT stringId)
{
    std::vector<CString> texts;
    CString text;
    // If the text is missing or empty, the list stays empty and FillCombo still clears the combo
    // box.
    if (AfxLoadString(stringId, text) && !text.IsEmpty()) texts.push_back(text);
    m_skinnedControls.FillCombo(controlId, texts);
}

// ----------------------------------------------------------------------------- painting

HBRUSH CQvPropertyPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Called for its effect on the DC only; its brush is dropped in favour of the one from the
    // dialog rules.
    CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
    return AnswerQvCtlColor(pDC ? pDC->GetSafeHdc() : nullptr, pWnd ? pWnd->GetSafeHwnd() : nullptr, nCtlColor);
}

BOOL CQvPropertyPage::OnEraseBkgnd(CDC* pDC)
{
    FillQvSheetBackground(m_hWnd, pDC ? pDC->GetSafeHdc() : nullptr);
    return TRUE;
}

void CQvPropertyPage::OnPaletteChanged(CWnd*)
{
    Invalidate(TRUE);
}

BOOL CQvPropertyPage::OnQueryNewPalette()
{
    Invalidate(FALSE);
    return TRUE;
}
