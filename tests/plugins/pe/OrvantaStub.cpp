// Stands in for the main program when a plug-in starts it: writes its command line and
// arguments to "started.txt" beside itself, then ends.
#include <windows.h>
#include <shellapi.h>
#include <string>

namespace {

std::string Utf8(const wchar_t* s)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, s, -1, &out[0], n, nullptr, nullptr);
    return out;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show)
{
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    std::wstring folder(self);
    folder.erase(folder.find_last_of(L'\\') + 1);

    std::string text = "cmdline=" + Utf8(GetCommandLineW()) + "\n";
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    text += "argc=" + std::to_string(argc) + "\n";
    for (int i = 1; argv && i < argc; ++i) text += "arg" + std::to_string(i) + "=" + Utf8(argv[i]) + "\n";
    text += "show=" + std::to_string(show) + "\n";
    LocalFree(argv);

    // written under another name first, so the test never reads half a file
    std::wstring partial = folder + L"started.tmp", done = folder + L"started.txt";
    HANDLE f = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
    return MoveFileExW(partial.c_str(), done.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
