// Timing helpers shared by the benchmark programs.
#pragma once
#include <windows.h>
#include <psapi.h>
#include "common/DrawPrimitives.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Milliseconds from the performance counter.
inline double NowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1000.0 / frequency.QuadPart;
}

// The median time of rounds runs in ms; -1 as soon as a run reports failure.
inline double MedianMs(int rounds, const std::function<bool()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double start = NowMs();
        if (!run()) return -1;
        times.push_back(NowMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median of rounds timings of step, each after an untimed setup.
inline double TimedStep(int rounds, const std::function<void()>& setup, const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        setup();
        const double start = NowMs();
        step();
        times.push_back(NowMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The process's private memory in MB.
inline double PrivateMb()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage / (1024.0 * 1024.0);
}

// The round count of a benchmark's command line (its first argument), else the default.
inline int BenchRounds(int argc, WCHAR** argv, int defaultRounds)
{
    if (argc < 2 || !argv[1][0]) return defaultRounds;
    int n = 0;
    for (const WCHAR* text = argv[1]; *text >= u'0' && *text <= u'9' && n < 100000; ++text) n = n * 10 + (*text - u'0');
    return n > 0 ? n : 1;
}

// One comparison for the table of scripts/bench.sh, as the line
// "@ratio|what|ours ms|peer|peer ms|goal": goal is the ratio ours / peer to stay at or under,
// or "-" when there is none (goal 0). A failed step shows as -1.
inline void PrintRatioRow(const std::string& what, double ours, const std::string& peer, double theirs, double goal = 0)
{
    std::string line = "@ratio|" + what + "|";
    char text[64];
    snprintf(text, sizeof text, "%.2f", ours);
    line += text;
    line += "|" + peer + "|";
    snprintf(text, sizeof text, "%.2f", theirs);
    line += text;
    if (goal > 0) {
        snprintf(text, sizeof text, "|%.2f\n", goal);
        line += text;
    } else {
        line += "|-\n";
    }
    // through the Win32 handle: the C library's buffer is not flushed when Wine ends the process
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// A time against a fixed goal for the table of scripts/bench.sh: the peer column shows the goal
// itself, so the ratio is the share of the goal used and stays at or under 1.
inline void PrintGoalRow(const std::string& what, double ours, double goalMs)
{
    char peer[48];
    snprintf(peer, sizeof peer, "goal %.0f ms", goalMs);
    PrintRatioRow(what, ours, peer, goalMs, 1.0);
}

// A digest (FNV-1a) of a bitmap's pixels read as 32-bit rows: benchmarks print it so that a
// faster way to the same pixels can be checked against the run before.
inline unsigned BitmapDigest(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) return 0;
    BITMAPINFO info = Dib32Info(bm.bmWidth, bm.bmHeight);
    std::vector<unsigned> pixels(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, bm.bmHeight, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    unsigned hash = 2166136261u;
    for (unsigned p : pixels) hash = (hash ^ (p & 0xFFFFFFu)) * 16777619u;
    return hash;
}

// Handles every message waiting in this thread's queue (window benchmarks let their windows
// paint and settle between rounds).
inline void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
