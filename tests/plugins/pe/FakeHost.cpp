/*
 * Reads the scenario's values, writes the log and answers the windows a plug-in opens. The typed
 * readers of Scenario all build on Get, which fetches text from the INI file at every call. Log
 * lines are dropped until OpenLog has succeeded. StartDialogAutomation stores the scenario and
 * host window that the callbacks share, then a timer looks through the thread's windows; a new
 * dialog is logged, filled in if it is the options dialog, and closed by a posted command.
 */
#include "FakeHost.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ----- scenario -------------------------------------------------------------------------------

std::string Scenario::Get(const char* section, const char* key, const char* fallback) const
{
    // A value longer than 4095 characters is cut off. The path should include a folder, because
    // Windows looks for a bare INI file name in its own directory.
    char buffer[4096];
    GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, m_path.c_str());
    return buffer;
}

bool Scenario::Has(const char* section, const char* key) const
{
    // The fallback is a character no scenario is expected to hold, so a key that is present but
    // empty still counts as present.
    return Get(section, key, "\x01") != "\x01";
}

long long Scenario::Int(const char* section, const char* key, long long fallback) const
{
    std::string text = Get(section, key);
    if (text.empty()) return fallback;
    // Base 0 accepts both 100 and 0x21212121, but reads a leading zero as octal: 010 is 8. Text
    // that is no number gives 0, not the fallback.
    return std::strtoll(text.c_str(), nullptr, 0);
}

std::vector<double> Scenario::Numbers(const char* section, const char* key) const
{
    std::vector<double> out;
    std::string text = Get(section, key);
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // Nothing was converted, so one character is skipped and the parse tried again. Separators
        // may thus be of any kind: "200, 100" gives 200 and 100.
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(v);
        p = end;
    }
    return out;
}

std::vector<std::string> Scenario::List(const char* section, const char* key) const
{
    std::vector<std::string> out;
    std::string text = Get(section, key);
    size_t start = 0;
    // The position may equal the length after a trailing comma; substr then returns an empty item,
    // which is dropped. "go, ,about" gives go and about.
    while (start <= text.size() && !text.empty()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!item.empty() && item.front() == ' ') item.erase(0, 1);
        while (!item.empty() && item.back() == ' ') item.pop_back();
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// ----- log ------------------------------------------------------------------------------------

namespace {

FILE* g_log;

// Keeps each log entry on one line: a line feed becomes a backslash and an n, and a carriage
// return disappears.
std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            continue;
        else
            out += c;
    }
    return out;
}

}  // namespace

bool OpenLog(const char* path)
{
    // Binary mode keeps the bare line feeds that Log writes.
    g_log = std::fopen(path, "wb");
    return g_log != nullptr;
}

void CloseLog()
{
    if (g_log) std::fclose(g_log);
    g_log = nullptr;
}

void Log(const std::string& key, const std::string& value)
{
    if (!g_log) return;
    std::fprintf(g_log, "%s=%s\n", key.c_str(), Escape(value).c_str());
    // Flushed after every line, so what was logged survives if the plug-in brings the process
    // down.
    std::fflush(g_log);
}

void LogF(const char* key, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log(key, text);
}

// ----- dialog automation ----------------------------------------------------------------------

namespace {

// The timer and window callbacks have no parameter for the scenario, so it is shared here with the
// host window.
const Scenario* g_scenario;
HWND g_hostWindow;
UINT_PTR g_timer;
// Windows already answered. Closing takes effect after the tick, and without this list the next
// tick could answer the same dialog twice.
std::vector<HWND> g_handled;
int g_optionsDialogs;

std::string ItemText(HWND dialog, int id)
{
    // Starts zeroed, so a missing control reads as empty text.
    char text[2048] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string OwnerName(HWND window)
{
    HWND owner = GetWindow(window, GW_OWNER);
    if (!owner) return "none";
    return owner == g_hostWindow ? "host" : "other";
}

BOOL CALLBACK CollectStatic(HWND child, LPARAM param)
{
    char cls[32] = {}, text[2048] = {};
    GetClassNameA(child, cls, sizeof cls);
    GetWindowTextA(child, text, sizeof text);
    // Joins the texts of the static controls in a message box; those without text, such as an
    // icon, add nothing.
    if (_stricmp(cls, "Static") == 0 && text[0]) *reinterpret_cast<std::string*>(param) += text;
    return TRUE;
}

// Saves the window as a 32-bit top-down BMP "<name>.bmp" in the scenario's "shots" folder.
void SaveShot(HWND window, const char* name)
{
    const std::string folder = g_scenario->Get("host", "shots");
    // Without a shots folder in the scenario no picture is taken.
    if (folder.empty()) return;
    RECT rc;
    GetWindowRect(window, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    // from the screen: the dialog and its controls as they are shown
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC screen = GetDC(nullptr);
    BitBlt(dc, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    // Drawing may still be queued; it must be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    // Rows of 32-bit pixels need no filling up to a multiple of four bytes.
    const DWORD pixelBytes = static_cast<DWORD>(w) * h * 4;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + pixelBytes;
    if (FILE* f = std::fopen((folder + "\\" + name + ".bmp").c_str(), "wb")) {
        std::fwrite(&file, sizeof file, 1, f);
        std::fwrite(&bi.bmiHeader, sizeof(BITMAPINFOHEADER), 1, f);
        std::fwrite(bits, 1, pixelBytes, f);
        std::fclose(f);
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
}

// Centred in the work area within a few pixels (the frame may round).
bool IsCentred(HWND window)
{
    RECT area, rc;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(window, &rc);
    // Sums of opposite edges are twice the centre, so the limit of 3 below allows the centres to
    // be 1.5 pixels apart.
    const int dx = (rc.left + rc.right) - (area.left + area.right);
    const int dy = (rc.top + rc.bottom) - (area.top + area.bottom);
    return std::abs(dx) <= 3 && std::abs(dy) <= 3;
}

void HandleOptionsDialog(HWND dialog)
{
    // Counted before use, so the first options dialog reads the section dialog1.
    ++g_optionsDialogs;
    char section[16];
    std::snprintf(section, sizeof section, "dialog%d", g_optionsDialogs);
    std::string prefix = std::string(section) + ".";
    // The state is logged and the picture taken before any edit, so they show what the plug-in put
    // there.
    Log(prefix + "resolution", ItemText(dialog, 3));
    Log(prefix + "antialiasing", ItemText(dialog, 6));
    Log(prefix + "padding", ItemText(dialog, 9));
    LogF((prefix + "full").c_str(), "%u", IsDlgButtonChecked(dialog, 18));
    LogF((prefix + "cropped").c_str(), "%u", IsDlgButtonChecked(dialog, 19));
    LogF((prefix + "all").c_str(), "%u", IsDlgButtonChecked(dialog, 14));
    LogF((prefix + "selected").c_str(), "%u", IsDlgButtonChecked(dialog, 15));
    Log(prefix + "owner", OwnerName(dialog));
    Log(prefix + "centred", IsCentred(dialog) ? "1" : "0");
    SaveShot(dialog, "transfer_options_dialog");

    const Scenario& s = *g_scenario;
    const struct {
        const char* key;
        int control;
    } edits[] = {{"res", 3}, {"aa", 6}, {"pad", 9}};
    // A key that is left out keeps the plug-in's value, while an empty one clears the field.
    for (const auto& e : edits)
        if (s.Has(section, e.key)) SetDlgItemTextA(dialog, e.control, s.Get(section, e.key).c_str());
    if (s.Has(section, "full")) CheckRadioButton(dialog, 18, 19, s.Int(section, "full", 0) ? 18 : 19);
    if (s.Has(section, "sel")) CheckRadioButton(dialog, 14, 15, s.Int(section, "sel", 0) ? 15 : 14);
    const bool ok = s.Get(section, "action", "ok") == "ok";
    // Posted rather than sent, so this callback and the window enumeration end before the dialog
    // closes.
    PostMessageA(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
}

BOOL CALLBACK OnThreadWindow(HWND window, LPARAM)
{
    // Not yet marked as handled, so a later tick picks the window up once it is shown.
    if (!IsWindowVisible(window)) return TRUE;
    for (HWND h : g_handled)
        if (h == window) return TRUE;
    char cls[32] = {}, caption[256] = {};
    GetClassNameA(window, cls, sizeof cls);
    // The class name Windows gives to standard dialogs and message boxes.
    if (std::strcmp(cls, "#32770") != 0) return TRUE;
    g_handled.push_back(window);
    GetWindowTextA(window, caption, sizeof caption);
    if (std::strcmp(caption, "Transfer to Orvanta - Options") == 0) {
        HandleOptionsDialog(window);
    } else if (GetDlgItem(window, 100) && std::strncmp(caption, "About", 5) == 0) {
        Log("about.caption", caption);
        Log("about.text", ItemText(window, 100));
        Log("about.owner", OwnerName(window));
        SaveShot(window, "export_about_dialog");
        PostMessageA(window, WM_COMMAND, IDOK, 0);
    } else {
        // Whatever is neither the options nor the about dialog is treated as a message box and
        // logged as caption, bar and text.
        std::string text;
        EnumChildWindows(window, CollectStatic, reinterpret_cast<LPARAM>(&text));
        Log("message", std::string(caption) + "|" + text);
        Log("message.owner", OwnerName(window));
        PostMessageA(window, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

void CALLBACK AutomationTick(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), OnThreadWindow, 0);
}

}  // namespace

void StartDialogAutomation(const Scenario* scenario, HWND hostWindow)
{
    g_scenario = scenario;
    g_hostWindow = hostWindow;
    // Without a window the timer belongs to this thread, and its ticks run while a modal dialog's
    // own message loop dispatches messages.
    g_timer = SetTimer(nullptr, 0, 20, AutomationTick);
}

void StopDialogAutomation()
{
    if (g_timer) KillTimer(nullptr, g_timer);
    // Cleared so that a second stop does nothing.
    g_timer = 0;
}
