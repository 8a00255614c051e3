// fakehost <scenario.ini> <log.txt>
#include "FakeHost.h"
#include <cstdio>

// Exit codes: 2 for missing arguments, 3 when the log cannot be opened, 4 when the plug-in does
// not load, 5 for an unknown kind, otherwise the host's result.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: fakehost scenario.ini log.txt\n");
        return 2;
    }
    if (!OpenLog(argv[2])) return 3;
    Scenario scenario(argv[1]);
    std::string kind = scenario.Get("host", "kind");
    std::string pluginPath = scenario.Get("host", "plugin");
    HMODULE plugin = LoadLibraryA(pluginPath.c_str());
    if (!plugin) {
        LogF("load", "failed %lu", GetLastError());
        CloseLog();
        return 4;
    }
    int rc = 5;
    if (kind == "raster")
        rc = RunRasterHost(scenario, plugin);
    else if (kind == "vector")
        rc = RunVectorHost(scenario, plugin);
    // Missing from the log if the host run did not return.
    Log("done", "1");
    CloseLog();
    FreeLibrary(plugin);
    return rc;
}
