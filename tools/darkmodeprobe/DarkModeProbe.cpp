// Reports what the program's dark-mode start-up finds on this system: the Windows version and
// build, whether the dark-mode entry points of uxtheme were bound, and whether Windows prefers
// dark applications. One line on standard output:
//   version=10.0 build=19045 supported=1 prefersDark=0 bound=49,104,132,133,135,137
#include "common/DarkMode.h"
#include <cstdio>
#include <cstring>

extern "C" int wmain(int, WCHAR**)
{
    InitDarkModeSupport();
    DWORD major = 0, minor = 0, build = 0;
    if (RtlGetNtVersionNumbersFn rtl = RealDarkModeSystemCalls().getNtVersionNumbers) rtl(&major, &minor, &build);
    const struct {
        int ordinal;
        bool bound;
    } entries[] = {
        {49, g_darkModeApi.openNcThemeData != nullptr},
        {104, g_darkModeApi.refreshImmersiveColorPolicyState != nullptr},
        {132, g_darkModeApi.shouldAppsUseDarkMode != nullptr},
        {133, g_darkModeApi.allowDarkModeForWindow != nullptr},
        {135, g_darkModeApi.setPreferredAppMode != nullptr},
        {137, g_darkModeApi.isDarkModeAllowedForWindow != nullptr},
    };
    char bound[64] = "";
    for (const auto& e : entries)
        if (e.bound) snprintf(bound + strlen(bound), sizeof(bound) - strlen(bound), "%s%d", bound[0] ? "," : "", e.ordinal);
    char line[160];
    snprintf(line, sizeof line, "version=%lu.%lu build=%lu supported=%d prefersDark=%d bound=%s\n", static_cast<unsigned long>(major),
           static_cast<unsigned long>(minor), static_cast<unsigned long>(g_windowsBuildNumber), g_darkModeSupported ? 1 : 0,
           g_systemPrefersDark ? 1 : 0, bound[0] ? bound : "none");
    // through the Win32 handle: the C library's buffer is not flushed when Wine ends the process
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(strlen(line)), &written, nullptr);
    return 0;
}
