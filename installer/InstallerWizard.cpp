/*
 * Runs the setup wizard as a chain of modal dialogs driven by an off-screen main window.
 * RunInstaller loads the package, prepares fonts, window class and default folder, and then pumps
 * messages. A page ends with PAGE_NEXT, PAGE_BACK or PAGE_CANCEL; RunPage has NextPageCommand turn
 * that into a command and posts it to the main window, so pages follow one another without
 * nesting. g_wizard carries the target, the agreement and the fonts from page to page, g_package
 * supplies the content, and g_copy lets Cancel reach a running copy. Destroying the main window
 * releases the state and ends the loop.
 */
#include "installer/InstallerWizard.h"
#include "installer/IclSetupIds.h"
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

InstallerWizardState g_wizard;

namespace {

const WCHAR kWindowClass[] = L"IcoSetup";

bool SystemOpenWithShell(HWND owner, const WCHAR* target)
{
    // ShellExecuteW reports success as a value above 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", target, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

bool SystemDocumentsFolder(WString* folder)
{
    WCHAR path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path)) || !path[0]) return false;
    *folder = path;
    return true;
}

const InstallerSeams kSystemSeams = {SystemOpenWithShell, SystemDocumentsFolder};
// The pages reach the shell and the documents folder through this table, so a test can replace
// both without opening windows.
InstallerSeams g_seams = kSystemSeams;

// One language the pages are translated into.
struct PageLanguage {
    int code;
    // Added to an English string id: the French form of string 501 is 601.
    int stringOffset;
    // Appended to a dialog template name, as in "MAINDLG_FR"; English has none.
    const WCHAR* suffix;
};
const PageLanguage kPageLanguages[] = {
    {LANG_CODE_FRENCH, 100, L"_FR"}, {LANG_CODE_DUTCH, 200, L"_DU"},   {LANG_CODE_GERMAN, 300, L"_GE"},
    {LANG_CODE_CHINESE, 400, L"_CN"}, {LANG_CODE_SERBIAN, 500, L"_SR"}, {LANG_CODE_RUSSIAN, 600, L"_RU"},
};
const PageLanguage kEnglish = {LANG_CODE_ENGLISH, 0, L""};

const PageLanguage& UserPageLanguage()
{
    const int code = UserLanguageCode();
    for (const PageLanguage& l : kPageLanguages)
        if (l.code == code) return l;
    // A language without translated pages gets the English ones, with offset 0 and no suffix.
    return kEnglish;
}

// Puts text in by plain replacement instead of formatting, so a percent sign in a package title
// stays an ordinary character. Without a match the text comes back unchanged.
WString ReplaceFirst(const WString& text, const WCHAR* what, const WString& with)
{
    WString out = text;
    size_t at = out.find(what);
    if (at != WString::npos) out.replace(at, lstrlenW(what), with);
    return out;
}

WString FormatNumber(const WString& format, long n)
{
    WCHAR digits[24];
    wsprintfW(digits, L"%ld", n);
    return ReplaceFirst(format, L"%d", digits);
}

WString WindowText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    // The extra character holds the terminating null that GetWindowTextW writes; the string is
    // then cut to the length really copied, or to empty on failure.
    WString s(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd, &s[0], n + 1);
    s.resize(n > 0 ? n : 0);
    return s;
}

// Multi-line edits break lines only at "\r\n": texts written with bare line feeds get them.
WString ForEdit(const WCHAR* text)
{
    WString out;
    for (const WCHAR* p = text ? text : L""; *p; ++p) {
        // "a\nb" becomes "a\r\nb", while a line feed that already follows a carriage return is
        // left alone. A null text gives an empty string.
        if (*p == L'\n' && (p == text || p[-1] != L'\r')) out += L'\r';
        out += *p;
    }
    return out;
}

const WCHAR* Text(const WCHAR* t) { return t ? t : L""; }
bool HasText(const WCHAR* t) { return t && t[0]; }

HFONT MakeFont(int points, bool characterHeight, int weight)
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // At 96 dpi, 7 points give 9 pixels and 16 points give 21. A negative height asks CreateFontW
    // for that character height, a positive one for the cell height including internal leading.
    int height = MulDiv(points, dpi, 72);
    return CreateFontW(characterHeight ? -height : height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

void DeleteFonts()
{
    // The handles are cleared after deletion, so calling this again, as PrepareInstallerWizard and
    // WM_DESTROY both do, deletes no font twice.
    HFONT* fonts[] = {&g_wizard.itemFont, &g_wizard.boldFont, &g_wizard.titleFont};
    for (HFONT* f : fonts) {
        if (*f) DeleteObject(*f);
        *f = nullptr;
    }
}

void SetItemFont(HWND dialog, int id, HFONT font)
{
    // A control that the template lacks is skipped, which lets pages with different controls share
    // the same set-up.
    if (HWND item = GetDlgItem(dialog, id)) SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// What every page does first: hidden while set up, the title in the caption, centred, the bold
// heading.
void BeginPage(HWND page)
{
    g_wizard.currentPage = page;
    ShowWindow(page, SW_HIDE);
    WCHAR caption[129] = {};
    GetWindowTextW(page, caption, 129);
    // The template's caption carries "%s" where the package title belongs; a caption without it is
    // kept as it is.
    SetWindowTextW(page, ReplaceFirst(caption, L"%s", Text(g_package.title)).c_str());
    CenterDialogInWorkArea(page);
    SetItemFont(page, IDC_HEADING, g_wizard.boldFont);
}

void ShowPage(HWND page) { ShowWindow(page, SW_SHOW); }

void TakeTargetFromEdit(HWND page) { g_wizard.target = WindowText(GetDlgItem(page, IDC_TARGET)); }

// The message the dialog procedure answers for the page's background.
INT_PTR EraseBackground(HWND page, HDC dc)
{
    PaintPageHeader(page, dc);
    // Returning TRUE tells the dialog manager just that the message was handled. The answer to
    // WM_ERASEBKGND itself, nonzero for "erased", has to be stored in DWLP_MSGRESULT.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
    return TRUE;
}

// A page or box that another can open: none of its messages may let an exception out.
template <class F>
INT_PTR Guarded(F body)
{
    // The dialog procedures are called by Windows, and a C++ exception must not unwind through its
    // frames. A caught one becomes FALSE, "not handled".
    try {
        return body();
    } catch (...) {
        return FALSE;
    }
}

INT_PTR ShowAbout(HWND owner)
{
    return DialogBoxParamW(g_wizard.instance, GetLocalizedTemplateName(L"ABOUTBOX").c_str(), owner, AboutDlgProc, 0);
}

// ---- copy ----

struct CopyState {
    // True while RunCopy is at work; it blocks a second start and makes Cancel set a flag instead
    // of closing the page.
    bool copying = false;
    // Set by the page's Cancel during a wait and read by RunCopy between items.
    bool cancelled = false;
};
CopyState g_copy;

// Waits while the page keeps answering, so that Cancel can be clicked between items.
void PumpWait(HWND page, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit message is posted again because it was meant for the outer message
                // loop, which would otherwise never see it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            // Gives the page its keyboard handling, such as Tab and Esc, which the dialog's own
            // modal loop cannot provide while RunCopy is running.
            if (!IsDialogMessageW(page, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        // Unsigned subtraction stays right when the tick count wraps to 0 during the wait.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms) return;
        // Sleeps until input arrives or the remaining time is over, so the wait uses no processor
        // time.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

int CountItems()
{
    int n = 0;
    for (IconItem* i = g_package.items; i; i = i->next) ++n;
    return n;
}

// Copies every item into the target; PAGE_NEXT when all are there, PAGE_BACK after a failure,
// PAGE_CANCEL when the user cancelled. A copy that does not complete takes back what it made.
int RunCopy(HWND page)
{
    // Starts from a clean state, so a cancel from an earlier attempt does not stop this one.
    g_copy = CopyState();
    g_copy.copying = true;
    InstallRun run(g_wizard.target);
    HWND progress = GetDlgItem(page, IDC_PROGRESS);
    // Holds if the target folder cannot be prepared, which leads to the error page.
    int result = PAGE_BACK;
    if (run.PrepareTarget()) {
        UpdateWindow(page);
        PumpWait(page, 500);
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        const int total = CountItems();
        int done = 0;
        bool ok = true;
        for (IconItem* item = g_package.items; item && ok; item = item->next) {
            // Reached after the wait that follows each item, where a click on Cancel is received.
            // An item already being written is therefore finished first.
            if (g_copy.cancelled) break;
            SetDlgItemTextW(page, IDC_COPY_FILE, ItemFileName(*item).c_str());
            ok = run.InstallItem(*item, nullptr);
            if (!ok) break;
            ++done;
            // Whole percent, rounded down: 3 of 8 items give 37. The loop body runs only when
            // there is an item, so total is not 0 here.
            SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(100 * done / total), 0);
            PumpWait(page, 60);
        }
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        // Tests the flag once more, because Cancel may have been clicked in the wait after the
        // last item.
        if (ok && !g_copy.cancelled) {
            SendMessageW(progress, PBM_SETPOS, 99, 0);
            PumpWait(page, 1000);
            result = PAGE_NEXT;
        } else {
            result = g_copy.cancelled ? PAGE_CANCEL : PAGE_BACK;
        }
    }
    // Covers failure, cancel and a target that was only partly made; the run itself knows which
    // files and folders are its own.
    if (result != PAGE_NEXT) run.Undo();
    g_copy.copying = false;
    return result;
}

struct PageEntry {
    int command;
    const WCHAR* templateName;
    DLGPROC proc;
};
// Links a page command to its template and procedure. A new page needs an entry here and a case in
// NextPageCommand, whose default is to exit.
const PageEntry kPages[] = {
    {IDM_PAGE_WELCOME, L"MAINDLG", MainPageDlgProc},       {IDM_PAGE_README, L"INFORMATION", InformationDlgProc},
    {IDM_PAGE_AGREEMENT, L"AGREEMENT", AgreementDlgProc},  {IDM_PAGE_FOLDER, L"CHOOSEFOLDER", ChooseFolderDlgProc},
    {IDM_PAGE_COPY, L"COPYPROGRESS", CopyProgressDlgProc}, {IDM_PAGE_DONE, L"INSTALLDONE", InstallDoneDlgProc},
    {IDM_PAGE_ERROR, L"INSTALLERROR", InstallErrorDlgProc},
};

void RunPage(HWND main, const PageEntry& page)
{
    g_wizard.currentCommand = page.command;
    // Blocks until the page calls EndDialog, with the translated template chosen by the user's
    // language.
    INT_PTR result = DialogBoxParamW(g_wizard.instance, GetLocalizedTemplateName(page.templateName).c_str(), main,
                                     page.proc, 0);
    g_wizard.currentCommand = 0;
    g_wizard.currentPage = nullptr;
    if (result < 0) result = PAGE_CANCEL;   // the page could not be made
    // Posted, not called, so that this dialog has fully returned before the next one opens and
    // going back and forth does not deepen the stack.
    PostMessageW(main, WM_COMMAND, NextPageCommand(page.command, static_cast<int>(result)), 0);
}

}  // namespace

void SetInstallerSeamsForTesting(const InstallerSeams* seams) { g_seams = seams ? *seams : kSystemSeams; }

int GetLanguageStringOffset() { return UserPageLanguage().stringOffset; }
const WCHAR* GetLanguageTemplateSuffix() { return UserPageLanguage().suffix; }

WString LoadLocalizedString(UINT id)
{
    const WCHAR* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself. That text
    // is read-only and need not end in a null, so the result is copied by its length n.
    int n = LoadStringW(g_wizard.instance, id + GetLanguageStringOffset(), reinterpret_cast<LPWSTR>(&text), 0);
    if (n <= 0) n = LoadStringW(g_wizard.instance, id, reinterpret_cast<LPWSTR>(&text), 0);   // English
    return n > 0 && text ? WString(text, n) : WString();
}

WString GetLocalizedTemplateName(const WCHAR* name) { return WString(name) + GetLanguageTemplateSuffix(); }

WString DefaultTargetFolder()
{
    WString docs;
    // Fallback for a missing or failing documents folder, which also guarantees that docs.back()
    // below has a character to read.
    if (!g_seams.documentsFolder || !g_seams.documentsFolder(&docs) || docs.empty()) docs = L"C:\\My Documents";
    if (docs.back() != L'\\') docs += L'\\';
    // Gives for example "<documents>\My Icons\<title>". Both parts are cleaned because a
    // translated string and a package title may hold characters a folder name cannot. The module
    // instance and the package must be set before.
    return docs + CleanInstallName(LoadLocalizedString(IDS_MY_ICONS).c_str()) + L'\\' + CleanInstallName(g_package.title);
}

// Skips the readme and licence pages when their text is empty, in both directions. With a licence
// but no readme, Welcome leads to the agreement, and Back from there returns to Welcome.
int NextPageCommand(int page, int result)
{
    const bool readme = HasText(g_package.readme), licence = HasText(g_package.licence);
    if (result == PAGE_CANCEL && page != IDM_PAGE_ERROR) return IDM_EXIT;
    switch (page) {
    case IDM_PAGE_WELCOME:
        if (result != PAGE_NEXT) return IDM_EXIT;
        return readme ? IDM_PAGE_README : licence ? IDM_PAGE_AGREEMENT : IDM_PAGE_FOLDER;
    case IDM_PAGE_README:
        if (result == PAGE_BACK) return IDM_PAGE_WELCOME;
        return licence ? IDM_PAGE_AGREEMENT : IDM_PAGE_FOLDER;
    case IDM_PAGE_AGREEMENT:
        if (result == PAGE_BACK) return readme ? IDM_PAGE_README : IDM_PAGE_WELCOME;
        return IDM_PAGE_FOLDER;
    case IDM_PAGE_FOLDER:
        if (result == PAGE_BACK) return licence ? IDM_PAGE_AGREEMENT : readme ? IDM_PAGE_README : IDM_PAGE_WELCOME;
        return IDM_PAGE_COPY;
    case IDM_PAGE_COPY:
        // A cancelled copy has already left through the test at the top, so anything but PAGE_NEXT
        // here is a failure.
        return result == PAGE_NEXT ? IDM_PAGE_DONE : IDM_PAGE_ERROR;
    case IDM_PAGE_ERROR:
        // Trying again returns to the folder page, where another target can be chosen before the
        // copy restarts.
        return result == PAGE_BACK ? IDM_PAGE_FOLDER : IDM_EXIT;
    default:
        return IDM_EXIT;
    }
}

const PreviewImage* ChoosePreview(const IconItem& item)
{
    const PreviewImage* best = nullptr;
    int bestScore = 0;
    for (const PreviewImage* p = item.previews; p; p = p->next) {
        // Maps the bit count to a rank that is compared with 49: 24 bits rank 48 and come closest,
        // then 32 bits with 64, 8 bits with 32, 4 bits with 16 and 1 bit with 2.
        int depth = p->bitCount == 1 ? 2 : p->bitCount == 4 ? 16 : p->bitCount == 8 ? 32 : p->bitCount == 24 ? 48 : 64;
        // The lowest score wins. 48 x 48 at 24 bits scores 2, at 32 bits 30 and at 8 bits 34; 32 x
        // 32 at 24 bits scores 16 + 2 + 16 = 34. On a tie the earlier preview stays, and an item
        // without previews gives null.
        int score = abs(48 - p->height) + 2 * abs(depth - 49) + abs(48 - p->width);
        if (!best || score < bestScore) {
            best = p;
            bestScore = score;
        }
    }
    return best;
}

void GetCellTexts(const IconItem& item, WString* name, WString* formats)
{
    *name = HasText(item.name) ? WString(item.name) : LoadLocalizedString(IDS_UNTITLED_ITEM);
    *formats = FormatNumber(LoadLocalizedString(IDS_ITEM_FORMATS), static_cast<long>(item.imageCount));
}

void DrawPreviewCell(HDC dc, const RECT& cell, const IconItem& item)
{
    // Clears the whole cell first, so an item without a preview shows an empty picture area above
    // its texts.
    FillRect(dc, &cell, GetSysColorBrush(COLOR_WINDOW));
    if (const PreviewImage* p = ChoosePreview(item)) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, p->bitmap);
        // Only wider previews are scaled, to 48 x 48 at offset 8, 6. Others keep their size,
        // centred in an area 64 wide and 60 high: 32 x 32 lands at offset 16, 14.
        if (p->width > 48) {
            int mode = SetStretchBltMode(dc, COLORONCOLOR);
            StretchBlt(dc, cell.left + 8, cell.top + 6, 48, 48, mem, 0, 0, p->width, p->height, SRCCOPY);
            SetStretchBltMode(dc, mode);
        } else {
            BitBlt(dc, cell.left + (64 - p->width) / 2, cell.top + (60 - p->height) / 2, p->width, p->height, mem, 0, 0,
                   SRCCOPY);
        }
        // The bitmap must leave the memory context, since a bitmap can be selected into only one
        // context at a time and the item's preview is drawn again on later repaints.
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, cell.right - 1, cell.top + 2, nullptr);
    LineTo(dc, cell.right - 1, cell.bottom - 2);
    SelectObject(dc, oldPen);
    DeleteObject(pen);

    WString name, formats;
    GetCellTexts(item, &name, &formats);
    HGDIOBJ oldFont = SelectObject(dc, g_wizard.itemFont ? g_wizard.itemFont : GetStockObject(DEFAULT_GUI_FONT));
    int bk = SetBkMode(dc, TRANSPARENT);
    COLORREF colour = SetTextColor(dc, RGB(0, 0, 0));
    const UINT flags = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    // The name takes rows 60 to 71 of the cell and the format count, 12 pixels lower, rows 72 to
    // 83. Longer texts end in an ellipsis.
    RECT band = {cell.left, cell.top + 60, cell.right, cell.top + 71};
    DrawTextW(dc, name.c_str(), -1, &band, flags);
    OffsetRect(&band, 0, 12);
    SetTextColor(dc, RGB(0x8C, 0x8C, 0x8C));
    DrawTextW(dc, formats.c_str(), -1, &band, flags);
    // The context belongs to the list, so its colour, mode and font are put back for whatever is
    // drawn next.
    SetTextColor(dc, colour);
    SetBkMode(dc, bk);
    SelectObject(dc, oldFont);
}

bool IsOpenableWebAddress(const WCHAR* address)
{
    if (!address) return false;
    const WString a = address;
    size_t prefix = 0;
    for (const WCHAR* scheme : {L"http://", L"https://"}) {
        int n = lstrlenW(scheme);
        if (a.size() > static_cast<size_t>(n) &&
            CompareStringOrdinal(a.c_str(), n, scheme, n, TRUE) == CSTR_EQUAL)
            prefix = n;
    }
    if (!prefix) return false;
    // Blanks, control characters and quotation marks are refused anywhere in the address.
    for (WCHAR c : a)
        if (c <= L' ' || c == L'"' || c == 0x7F) return false;
    return true;
}

void CenterDialogInWorkArea(HWND dialog)
{
    RECT area;
    // Falls back to the whole primary screen when the work area is not available or has no width.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) || area.right <= area.left)
        SetRect(&area, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    RECT r;
    GetWindowRect(dialog, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A dialog 500 wide in a work area from 0 to 1024 is placed at x = 262.
    int x = area.left + (area.right - area.left - w) / 2;
    int y = area.top + (area.bottom - area.top - h) / 2;
    if (x + w > area.right) x = area.right - w;
    if (y + h > area.bottom) y = area.bottom - h;
    // Left and top are corrected last, so a dialog larger than the work area keeps its upper left
    // corner visible.
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintPageHeader(HWND page, HDC dc)
{
    RECT client;
    GetClientRect(page, &client);
    HWND headerLine = GetDlgItem(page, IDC_HEADER_LINE);
    // A page without both separator lines has no header band and is filled with the plain dialog
    // colour.
    if (!headerLine || !GetDlgItem(page, IDC_BUTTON_LINE)) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    RECT line;
    GetWindowRect(headerLine, &line);
    // GetWindowRect gives screen coordinates; the two corner points are converted to the page's
    // own, in which the context draws.
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&line), 2);
    RECT band = client, rest = client;
    band.bottom = line.bottom;
    // Starts one row above the end of the white band and is painted after it, so the band's last
    // row takes the dialog colour.
    rest.top = line.bottom - 1;
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));

    int bk = SetBkMode(dc, TRANSPARENT);
    COLORREF colour = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const UINT flags = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    // The right margin of 70 keeps the title clear of the 48 pixel picture in the top right
    // corner.
    RECT text = {client.left + 15, client.top + 5, client.right - 70, client.top + 32};
    HGDIOBJ oldFont = SelectObject(dc, g_wizard.titleFont);
    DrawTextW(dc, Text(g_package.title), -1, &text, flags);
    OffsetRect(&text, 1, 27);
    SelectObject(dc, g_wizard.boldFont);
    DrawTextW(dc, Text(g_package.copyright), -1, &text, flags);
    SelectObject(dc, oldFont);
    SetTextColor(dc, colour);
    SetBkMode(dc, bk);
}

int CALLBACK BrowseFolderCallback(HWND hwnd, UINT msg, LPARAM, LPARAM data)
{
    // TRUE says that data is a path string and not an item list. The selection can be set only
    // once the browser reports that it is initialized.
    if (msg == BFFM_INITIALIZED && data) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

// ---- pages ----

INT_PTR CALLBACK MainPageDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return Guarded([&]() -> INT_PTR {
        switch (msg) {
        case WM_INITDIALOG: {
            BeginPage(hwnd);
            SetDlgItemTextW(hwnd, IDC_ICON_COUNT, FormatNumber(L"%d", g_package.itemCount).c_str());
            SetDlgItemTextW(hwnd, IDC_TOTAL_SIZE,
                            FormatNumber(LoadLocalizedString(IDS_TOTAL_SIZE), static_cast<long>(g_package.fileListSize / 1024)).c_str());
            SetItemFont(hwnd, IDC_ICON_COUNT, g_wizard.boldFont);
            SetItemFont(hwnd, IDC_TOTAL_SIZE, g_wizard.boldFont);
            SetItemFont(hwnd, IDC_FOOTER, g_wizard.itemFont);
            HWND list = GetDlgItem(hwnd, IDC_ICON_LIST);
            SendMessageW(list, LB_SETCOLUMNWIDTH, kCellWidth, 0);
            // The list receives the address of each item in place of a text, and WM_DRAWITEM reads
            // it back. The package must therefore stay in memory as long as this page is open.
            for (IconItem* item = g_package.items; item; item = item->next)
                SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            ShowPage(hwnd);
            return TRUE;
        }
        case WM_MEASUREITEM: {
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (mi->CtlID != IDC_ICON_LIST) return FALSE;
            mi->itemWidth = kCellWidth;
            mi->itemHeight = kCellHeight;
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (di->CtlID != IDC_ICON_LIST) return FALSE;
            // An itemID of -1 means that the list is empty and has nothing to draw.
            if (di->itemID != static_cast<UINT>(-1) && di->itemData)
                DrawPreviewCell(di->hDC, di->rcItem, *reinterpret_cast<const IconItem*>(di->itemData));
            return TRUE;
        }
        case WM_ERASEBKGND:
            return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDC_ABOUT: ShowAbout(hwnd); return TRUE;
            case IDOK: EndDialog(hwnd, PAGE_NEXT); return TRUE;
            case IDCANCEL: EndDialog(hwnd, PAGE_CANCEL); return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    });
}

// The readme and the licence pages share their set-up: a text in the read-only edit.
static void ShowPageText(HWND hwnd, const WCHAR* text)
{
    SetDlgItemTextW(hwnd, IDC_PAGE_TEXT, ForEdit(text).c_str());
}

// Common ending of the text and folder pages. PAGE_BACK is both the control id of the Back button
// and the result that RunPage receives.
static INT_PTR BackNextCancel(HWND hwnd, WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IDOK: EndDialog(hwnd, PAGE_NEXT); return TRUE;
    case PAGE_BACK: EndDialog(hwnd, PAGE_BACK); return TRUE;
    case IDCANCEL: EndDialog(hwnd, PAGE_CANCEL); return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK InformationDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    return Guarded([&]() -> INT_PTR {
        switch (msg) {
        case WM_INITDIALOG:
            BeginPage(hwnd);
            ShowPageText(hwnd, g_package.readme);
            ShowPage(hwnd);
            SetFocus(GetDlgItem(hwnd, IDOK));   // not into the text, which would show it all selected
            // FALSE keeps the focus that was just set; with TRUE the dialog manager would move it
            // to the first control.
            return FALSE;
        case WM_ERASEBKGND:
            return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_COMMAND:
            return BackNextCancel(hwnd, wParam);
        }
        return FALSE;
    });
}

INT_PTR CALLBACK AgreementDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    return Guarded([&]() -> INT_PTR {
        switch (msg) {
        case WM_INITDIALOG:
            BeginPage(hwnd);
            ShowPageText(hwnd, g_package.licence);
            // The answer lives in g_wizard, so it survives going back and returning to this page.
            CheckDlgButton(hwnd, IDC_AGREE, g_wizard.agreed ? BST_CHECKED : BST_UNCHECKED);
            EnableWindow(GetDlgItem(hwnd, IDOK), g_wizard.agreed);
            ShowPage(hwnd);
            // A disabled button cannot take the focus, so it goes to the check box until the user
            // has agreed.
            SetFocus(GetDlgItem(hwnd, g_wizard.agreed ? IDOK : IDC_AGREE));
            return FALSE;
        case WM_ERASEBKGND:
            return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_AGREE) {
                g_wizard.agreed = IsDlgButtonChecked(hwnd, IDC_AGREE) == BST_CHECKED;
                EnableWindow(GetDlgItem(hwnd, IDOK), g_wizard.agreed);
                return TRUE;
            }
            if (LOWORD(wParam) == IDOK && !g_wizard.agreed) return TRUE;   // not before the box is checked
            return BackNextCancel(hwnd, wParam);
        }
        return FALSE;
    });
}

INT_PTR CALLBACK ChooseFolderDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    return Guarded([&]() -> INT_PTR {
        switch (msg) {
        case WM_INITDIALOG:
            BeginPage(hwnd);
            SetDlgItemTextW(hwnd, IDC_TARGET, g_wizard.target.c_str());
            ShowPage(hwnd);
            return TRUE;
        case WM_ERASEBKGND:
            return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDC_BROWSE: {
                // Taken before browsing, so the folder browser opens at what the user has typed
                // and not at the last stored target.
                TakeTargetFromEdit(hwnd);
                // Kept in a local because bi stores just the pointer, which has to stay valid
                // until the browser closes.
                const WString title = LoadLocalizedString(IDS_BROWSE_TITLE);
                WCHAR display[MAX_PATH] = {};
                BROWSEINFOW bi = {};
                bi.hwndOwner = hwnd;
                bi.pszDisplayName = display;
                bi.lpszTitle = title.c_str();
                bi.ulFlags = BIF_RETURNONLYFSDIRS;
                bi.lpfn = BrowseFolderCallback;
                bi.lParam = reinterpret_cast<LPARAM>(g_wizard.target.c_str());
                if (PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&bi)) {
                    WCHAR path[MAX_PATH] = {};
                    // The chosen folder goes into the edit alone; g_wizard.target follows when the
                    // user leaves with Next or Back or browses again.
                    if (SHGetPathFromIDListW(chosen, path)) {
                        HWND edit = GetDlgItem(hwnd, IDC_TARGET);
                        SetWindowTextW(edit, path);
                        SendMessageW(edit, EM_SETSEL, 0, -1);
                        SetFocus(edit);
                    }
                    // The item list returned by SHBrowseForFolderW belongs to the caller and is
                    // released even if it has no path.
                    CoTaskMemFree(chosen);
                }
                return TRUE;
            }
            case IDOK:
            case PAGE_BACK:
                // Stored for Back too, so the typed folder is still there on return; the shared
                // handler then closes the page.
                TakeTargetFromEdit(hwnd);
                break;
            }
            return BackNextCancel(hwnd, wParam);
        }
        return FALSE;
    });
}

INT_PTR CALLBACK CopyProgressDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    return Guarded([&]() -> INT_PTR {
        switch (msg) {
        case WM_INITDIALOG:
            BeginPage(hwnd);
            SetDlgItemTextW(hwnd, IDC_COPY_FILE, L"");
            SetDlgItemTextW(hwnd, IDC_COPY_TARGET, g_wizard.target.c_str());
            SendDlgItemMessageW(hwnd, IDC_PROGRESS, PBM_SETRANGE32, 0, 100);
            SendDlgItemMessageW(hwnd, IDC_PROGRESS, PBM_SETPOS, 0, 0);
            // Posted so that the dialog is set up and shown before the copy starts; called
            // directly, RunCopy would hold up WM_INITDIALOG until everything was copied.
            PostMessageW(hwnd, WM_COMMAND, IDC_START_COPY, 0);
            ShowPage(hwnd);
            return TRUE;
        case WM_ERASEBKGND:
            return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_SETCURSOR:
            // While copying, PumpWait dispatches mouse messages, and default handling would
            // replace the wait cursor set by RunCopy.
            if (!g_copy.copying) return FALSE;
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDC_START_COPY:
                // RunCopy dispatches messages and so re-enters this procedure; the test keeps a
                // repeated start command from beginning a second copy inside the first.
                if (!g_copy.copying) EndDialog(hwnd, RunCopy(hwnd));
                return TRUE;
            case IDCANCEL:
                // acted on between two items; the copy then takes back what it made
                if (g_copy.copying)
                    g_copy.cancelled = true;
                else
                    EndDialog(hwnd, PAGE_CANCEL);
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    });
}

INT_PTR CALLBACK InstallDoneDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    return Guarded([&]() -> INT_PTR {
        switch (msg) {
        case WM_INITDIALOG:
            BeginPage(hwnd);
            // Without an address that may be opened, the whole website group is hidden, not just
            // its button.
            if (!IsOpenableWebAddress(g_package.web)) {
                for (int id : {IDC_WEBSITE_GROUP, IDC_WEBSITE_TEXT, IDC_VISIT_WEBSITE}) ShowWindow(GetDlgItem(hwnd, id), SW_HIDE);
            }
            ShowPage(hwnd);
            return TRUE;
        case WM_ERASEBKGND:
            return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDC_VISIT_WEBSITE:
                if (IsOpenableWebAddress(g_package.web)) g_seams.openWithShell(hwnd, g_package.web);
                return TRUE;
            case IDCANCEL:   // "Finish"
                // Finishing shows the installed icons by opening the target folder. The
                // PAGE_CANCEL result then leads to IDM_EXIT.
                g_seams.openWithShell(hwnd, g_wizard.target.c_str());
                EndDialog(hwnd, PAGE_CANCEL);
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    });
}

INT_PTR CALLBACK InstallErrorDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    return Guarded([&]() -> INT_PTR {
        switch (msg) {
        case WM_INITDIALOG:
            BeginPage(hwnd);
            ShowPage(hwnd);
            return TRUE;
        case WM_ERASEBKGND:
            return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case PAGE_BACK: EndDialog(hwnd, PAGE_BACK); return TRUE;   // "< Try Again"
            case IDCANCEL: EndDialog(hwnd, PAGE_CANCEL); return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    });
}

INT_PTR CALLBACK AboutDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    return Guarded([&]() -> INT_PTR {
        switch (msg) {
        case WM_INITDIALOG:
            SetDlgItemTextW(hwnd, IDC_ABOUT_TITLE, Text(g_package.title));
            SetItemFont(hwnd, IDC_ABOUT_TITLE, g_wizard.titleFont);
            SetDlgItemTextW(hwnd, IDC_HEADING, Text(g_package.copyright));
            SetDlgItemTextW(hwnd, IDC_ABOUT_AUTHOR, Text(g_package.author));
            SetDlgItemTextW(hwnd, IDC_ABOUT_WEB, Text(g_package.web));
            // This box does not go through BeginPage, so it sets its own fonts and position and
            // leaves g_wizard.currentPage on the page that opened it.
            for (int id : {IDC_HEADING, IDC_ABOUT_AUTHOR, IDC_ABOUT_WEB}) SetItemFont(hwnd, id, g_wizard.boldFont);
            SetDlgItemTextW(hwnd, IDC_ABOUT_COMMENT, ForEdit(g_package.comment).c_str());
            CenterDialogInWorkArea(hwnd);
            SetFocus(GetDlgItem(hwnd, IDCANCEL));
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(hwnd, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    });
}

// ---- main window ----

LRESULT CALLBACK InstallerWizardProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        switch (msg) {
        case WM_CREATE:
            g_wizard.mainWindow = hwnd;
            // only the pages are seen
            MoveWindow(hwnd, -1000, -1000, 0, 0, FALSE);
            // Posted, so window creation finishes before the first modal page runs.
            PostMessageW(hwnd, WM_COMMAND, IDM_PAGE_WELCOME, 0);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // Nothing is drawn, but the BeginPaint and EndPaint pair is needed to validate the
            // window; otherwise WM_PAINT would keep coming.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_COMMAND: {
            const int command = LOWORD(wParam);
            for (const PageEntry& page : kPages)
                if (page.command == command) {
                    // Returns when the page has closed, with the command for the next step already
                    // waiting in the queue.
                    RunPage(hwnd, page);
                    return 0;
                }
            if (command == IDM_EXIT) {
                DestroyWindow(hwnd);
                return 0;
            }
            if (command == IDM_ABOUT) {
                ShowAbout(hwnd);
                return 0;
            }
            break;
        }
        case WM_DESTROY:
            // The pages are closed by now in the normal course, so no list still points to package
            // items and no control uses the fonts.
            FreeInstallState();
            DeleteFonts();
            g_wizard.mainWindow = nullptr;
            PostQuitMessage(0);
            return 0;
        }
    } catch (...) {
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Needs a loaded package, because the default target contains its title. Fonts from an earlier
// call are deleted first, so it can be called repeatedly.
void PrepareInstallerWizard(HINSTANCE instance)
{
    g_wizard.instance = instance;
    g_wizard.agreed = false;
    DeleteFonts();
    g_wizard.itemFont = MakeFont(7, true, FW_NORMAL);
    g_wizard.boldFont = MakeFont(10, false, FW_BOLD);
    g_wizard.titleFont = MakeFont(16, true, FW_MEDIUM);

    HICON icon = LoadIconW(instance, L"ICLSETUP");
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HBRUSH back = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    // GetVersion has its high bit clear on the NT family, which makes the signed value
    // non-negative. The other branch registers the extended class with a small icon.
    if (static_cast<LONG>(GetVersion()) >= 0) {   // the NT family
        WNDCLASSW wc = {CS_HREDRAW | CS_VREDRAW, InstallerWizardProc, 0, 0, instance, icon, arrow, back, nullptr, kWindowClass};
        RegisterClassW(&wc);
    } else {
        WNDCLASSEXW wc = {sizeof wc, CS_HREDRAW | CS_VREDRAW, InstallerWizardProc, 0, 0, instance, icon, arrow, back, nullptr,
                          kWindowClass, LoadIconW(instance, L"SMALL")};
        RegisterClassExW(&wc);
    }
    g_wizard.target = DefaultTargetFolder();
}

bool StartInstaller(HINSTANCE instance)
{
    // Set before loading, since the error message below is itself read from this module's string
    // resources.
    g_wizard.instance = instance;
    if (!LoadInstallPayload(instance)) {
        MessageBoxW(nullptr, LoadLocalizedString(IDS_INSTALL_READ_ERROR).c_str(), L"Installation", MB_OK | MB_ICONERROR);
        return false;
    }
    PrepareInstallerWizard(instance);
    return true;
}

int RunInstallerWizard()
{
    WString title = LoadLocalizedString(IDS_INSTALL_TITLE).substr(0, 100);
    HWND main = CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, g_wizard.instance, nullptr);
    if (!main) {
        FreeInstallState();
        DeleteFonts();
        return 1;
    }
    ShowWindow(main, SW_SHOWNORMAL);
    MSG msg;
    // The comparison with 0 ends the loop on WM_QUIT, which gives 0, and on an error, which gives
    // -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int RunInstaller(HINSTANCE instance)
{
    // Registers the progress bar class before any page is made; a dialog whose template names an
    // unknown control class cannot be created.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);   // the folder browser
    g_wizard.instance = instance;
    if (!StartInstaller(instance)) return 1;
    int code = RunInstallerWizard();
    CoUninitialize();
    return code;
}
