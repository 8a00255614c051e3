// The preferences sheet: eight pages, no Help and no Apply button, centred on the desktop, and
// reopened during the run on the page that was active at the last OK.
#include "shell/dialogs/PrefPages.h"
#include <algorithm>
#include <vector>
#include "common/DarkMode.h"
#include "common/SystemInfo.h"
#include "globals/AppGlobals.h"
#include "resources/prefs_ids.h"

namespace {
constexpr int kHelpButtonId = 9;
constexpr int kApplyButtonId = 0x3021;
}  // namespace

int CPrefsPropertySheet::s_startPage = 0;

IMPLEMENT_DYNAMIC(CPrefsPropertySheet, CQvPropertySheet)

BEGIN_MESSAGE_MAP(CPrefsPropertySheet, CQvPropertySheet)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CPrefsPropertySheet::CPrefsPropertySheet() : CQvPropertySheet(IDS_PREF_CAPTION)
{
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&m_general, &m_editor, &m_interface, &m_associations,
                                                                      &m_librarian, &m_image, &m_temporary, &m_internet})
        AddPage(page);
    SetActivePage(s_startPage);
    m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

BOOL CPrefsPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDOK) {
        const int active = GetActiveIndex();
        if (active >= 0) s_startPage = active;
    }
    return CQvPropertySheet::OnCommand(wParam, lParam);
}

int CPrefsPropertySheet::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CQvPropertySheet::OnCreate(lpCreateStruct) == -1) return -1;
    CenterWindowOnDesktop(m_hWnd);
    ApplyDarkTheme();
    return 0;
}

void CPrefsPropertySheet::ApplyDarkTheme()
{
    if (!g_darkMode) return;
    ::SetWindowTheme(m_hWnd, u"DarkMode", nullptr);
    ApplyDarkThemeToHwnd(m_hWnd);
}

BOOL CPrefsPropertySheet::OnInitDialog()
{
    const BOOL result = CQvPropertySheet::OnInitDialog();
    // Help and Apply go; Cancel takes Apply's place and OK Cancel's, both a little to the left
    HWND help = ::GetDlgItem(m_hWnd, kHelpButtonId);
    HWND apply = ::GetDlgItem(m_hWnd, kApplyButtonId);
    HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
    HWND ok = ::GetDlgItem(m_hWnd, IDOK);
    if (help) ::ShowWindow(help, SW_HIDE);
    if (apply) ::ShowWindow(apply, SW_HIDE);
    if (ok && cancel) {
        // the two rightmost button places: Apply's and Cancel's (the system may already have
        // moved OK and Cancel into them when it left out Apply)
        std::vector<RECT> places;
        for (HWND button : {ok, cancel, apply}) {
            if (!button) continue;
            RECT r = {};
            ::GetWindowRect(button, &r);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            bool known = false;
            for (const RECT& p : places) known = known || p.left == r.left;
            if (!known) places.push_back(r);
        }
        std::sort(places.begin(), places.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
        if (places.size() >= 2) {
            const RECT applyPlace = places[places.size() - 1], cancelPlace = places[places.size() - 2];
            ::MoveWindow(cancel, applyPlace.left - 20, applyPlace.top, applyPlace.right - applyPlace.left + 20,
                         applyPlace.bottom - applyPlace.top, TRUE);
            ::MoveWindow(ok, cancelPlace.left - 40, cancelPlace.top, cancelPlace.right - cancelPlace.left + 20,
                         cancelPlace.bottom - cancelPlace.top, TRUE);
        }
    }
    ApplyDarkTheme();
    return result;
}
