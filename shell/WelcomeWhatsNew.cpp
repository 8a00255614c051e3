/*
 * Shows an HTML page from the data folder in a modal dialog that hosts the system's web-browser
 * control, and removes the pages afterwards. ShowWhatsNewOnce is the entry: it tests for the page,
 * runs the dialog and then deletes. During start-up of the dialog the control is created first,
 * then the page for the language and dark mode is found and navigated to. The browser pointer and
 * host window stay null when the control cannot be created, so sizing, printing and clean-up test
 * them before use.
 */
#include "shell/WelcomeWhatsNew.h"
#include "common/DisplayScale.h"
#include "common/PathUtils.h"
#include "common/SystemInfo.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "resources/splash_ids.h"
#include <exdisp.h>
#include <docobj.h>

namespace {

// The web-browser control and the interfaces used on it.
const CLSID kWebBrowserClsid = {0xEAB22AC3, 0x30C1, 0x11CF, {0xA7, 0xEB, 0x00, 0x00, 0xC0, 0x5B, 0xAE, 0x0B}};
const IID kWebBrowser2Iid = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
const IID kOleCommandTargetIid = {0xB722BCCB, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};

// The control is hosted by the system's ActiveX host window class ("AtlAxWin" of atl.dll).
typedef BOOL(WINAPI* AxWinInitFn)();
typedef HRESULT(WINAPI* AxGetControlFn)(HWND, IUnknown**);

BOOL FileExists(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The parts are joined without a separator, so the folder must end in a backslash: "C:\Data\",
// "qvwn-Fra" and TRUE give "C:\Data\qvwn-Fra-dark.htm".
CString PagePath(const CString& folder, const CString& name, BOOL dark)
{
    return folder + name + (dark ? u"-dark" : u"") + u".htm";
}

}  // namespace

CString WhatsNewPageName(int languageIndex)
{
    static const struct {
        int index;
        LPCWSTR name;
    } pages[] = {{2, u"qvwn-Fra"},  {3, u"qvwn-Ita"},  {4, u"qvwn-Esp"},  {5, u"qvwn-Ger"},  {7, u"qvwn-Dut"},
                 {8, u"qvwn-Nor"},  {9, u"qvwn-Fin"},  {10, u"qvwn-Dan"}, {11, u"qvwn-Por"}, {12, u"qvwn-Rus"},
                 {13, u"qvwn-Swe"}, {14, u"qvwn-Chs"}, {15, u"qvwn-Cro"}, {16, u"qvwn-Bul"}, {17, u"qvwn-Gre"},
                 {18, u"qvwn-Heb"}, {19, u"qvwn-Hun"}, {20, u"qvwn-Jap"}, {21, u"qvwn-Kor"}, {22, u"qvwn-Pol"},
                 {23, u"qvwn-Ser"}, {24, u"qvwn-Slo"}, {25, u"qvwn-Sln"}, {26, u"qvwn-Ukr"}, {27, u"qvwn-Cht"},
                 {28, u"qvwn-Ara"}};
    // An index without an entry, such as 0, 1 or 6, falls through to the plain "qvwn" page.
    for (const auto& page : pages)
        if (page.index == languageIndex) return page.name;
    return u"qvwn";
}

// The fallback changes the language but keeps the dark choice: index 5 with dark set tries
// "qvwn-Ger-dark.htm", then "qvwn-dark.htm". An empty string means neither exists.
CString FindWhatsNewPage(const CString& dataFolder, int languageIndex, BOOL dark)
{
    CString path = PagePath(dataFolder, WhatsNewPageName(languageIndex), dark);
    if (FileExists(path)) return path;
    path = PagePath(dataFolder, u"qvwn", dark);
    return FileExists(path) ? path : CString();
}

BEGIN_MESSAGE_MAP(CDialWhatsNew, CQvDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_WHATSNEW_PRINT, OnPrint)
END_MESSAGE_MAP()

CDialWhatsNew::CDialWhatsNew(CWnd* parent) : CQvDialog(IDD_WHATS_NEW, parent) {}

CDialWhatsNew::~CDialWhatsNew()
{
    // Covers a pointer still held here; OnDestroy nulls it after its own release, so the reference
    // is never dropped twice.
    if (m_browser) m_browser->Release();
}

int CDialWhatsNew::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CQvDialog::OnCreate(lpCreateStruct) == -1) return -1;
    CenterWindowOnDesktop(m_hWnd);
    return 0;
}

BOOL CDialWhatsNew::CreateBrowser()
{
    // The library is left loaded because the host window's class and procedure live in it.
    HMODULE atl = ::LoadLibraryW(u"atl.dll");
    if (!atl) return FALSE;
    auto init = reinterpret_cast<AxWinInitFn>(::GetProcAddress(atl, "AtlAxWinInit"));
    auto getControl = reinterpret_cast<AxGetControlFn>(::GetProcAddress(atl, "AtlAxGetControl"));
    if (!init || !getControl || !init()) return FALSE;

    // "AtlAxWin" reads its window text as the control to create, so the class id is passed as a
    // string in place of a title.
    WCHAR clsid[64] = {};
    ::StringFromGUID2(kWebBrowserClsid, clsid, 64);
    CRect r;
    GetClientRect(&r);
    r.DeflateRect(5, 5);
    // Keeps a strip free below the page; the cast truncates, so a scale of 1.5 gives 67 pixels.
    r.bottom -= static_cast<int>(45 * g_dpiScale);
    HWND host = ::CreateWindowExW(0, u"AtlAxWin", clsid, WS_CHILD | WS_VISIBLE, r.left, r.top, r.Width(), r.Height(),
                                  m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_WHATSNEW_BROWSER)),
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (!host) return FALSE;
    IUnknown* control = nullptr;
    if (FAILED(getControl(host, &control)) || !control) {
        // the host window came up without the control in it
        ::DestroyWindow(host);
        return FALSE;
    }
    m_browserWindow = host;
    m_browser = control;
    return TRUE;
}

BOOL CDialWhatsNew::OnInitDialog()
{
    BeginWaitCursor();
    BOOL created = CreateBrowser();
    // The control must exist before this call, because the base initialisation runs
    // DoDataExchange, which chooses its branch by m_browserWindow.
    BOOL result = created ? CQvDialog::OnInitDialog() : CDialog::OnInitDialog();
    EndWaitCursor();
    if (!created) return result;

    m_pagePath = FindWhatsNewPage(m_dataFolder, g_uiLanguage, g_darkMode);
    if (!m_pagePath.IsEmpty()) {
        IWebBrowser2* browser = nullptr;
        if (SUCCEEDED(m_browser->QueryInterface(kWebBrowser2Iid, reinterpret_cast<void**>(&browser))) && browser) {
            BeginWaitCursor();
            BSTR url = ::SysAllocString(m_pagePath);
            VARIANT empty;
            ::VariantInit(&empty);
            browser->Navigate(url, &empty, &empty, &empty, &empty);
            ::SysFreeString(url);
            browser->Release();
            EndWaitCursor();
        }
    }
    return result;
}

void CDialWhatsNew::DoDataExchange(CDataExchange* pDX)
{
    // without the control the dialog keeps the plain look of its template
    if (m_browserWindow)
        CQvDialog::DoDataExchange(pDX);
    else
        CDialog::DoDataExchange(pDX);
}

void CDialWhatsNew::PlaceBrowser()
{
    // Size messages can arrive before OnInitDialog has created the host window.
    if (!m_browserWindow) return;
    CRect client;
    GetClientRect(&client);
    ::MoveWindow(m_browserWindow, 5, 5, client.Width() - 10, client.Height() - static_cast<int>(45 * g_dpiScale), TRUE);
    ::UpdateWindow(m_browserWindow);
}

void CDialWhatsNew::OnSize(UINT nType, int cx, int cy)
{
    CQvDialog::OnSize(nType, cx, cy);
    PlaceBrowser();
}

BOOL CDialWhatsNew::PrintPage()
{
    if (!m_browser) return FALSE;
    IWebBrowser2* browser = nullptr;
    if (FAILED(m_browser->QueryInterface(kWebBrowser2Iid, reinterpret_cast<void**>(&browser))) || !browser) return FALSE;
    IDispatch* document = nullptr;
    BOOL printed = FALSE;
    // No document is available until navigation has produced one; the result then stays FALSE.
    if (SUCCEEDED(browser->get_Document(&document)) && document) {
        IOleCommandTarget* target = nullptr;
        if (SUCCEEDED(document->QueryInterface(kOleCommandTargetIid, reinterpret_cast<void**>(&target))) && target) {
            // Success means the print command was accepted, not that paper came out.
            printed = SUCCEEDED(target->Exec(nullptr, OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr));
            target->Release();
        }
        document->Release();
    }
    browser->Release();
    return printed;
}

void CDialWhatsNew::OnPrint()
{
    PrintPage();
}

void CDialWhatsNew::OnDestroy()
{
    if (m_browser) {
        m_browser->Release();
        m_browser = nullptr;
    }
    m_browserWindow = nullptr;
    CQvDialog::OnDestroy();
}

BOOL ShowWhatsNewOnce(const CString& dataFolder)
{
    // The plain page alone decides whether the dialog appears, even if a language page is present.
    if (!FileExists(dataFolder + u"qvwn.htm")) return FALSE;
    CDialWhatsNew dialog;
    dialog.m_dataFolder = dataFolder;
    dialog.DoModal();
    // Runs only after the modal dialog has closed, since the control reads these files. The
    // pattern takes in the language and dark variants too, and with "qvwn.htm" gone the next call
    // returns FALSE.
    DeleteFilesMatching(dataFolder + u"qvwn*.htm");
    return TRUE;
}
