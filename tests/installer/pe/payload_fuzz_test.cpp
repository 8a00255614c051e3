// A fuzzing round of the installer's payload reader, built as the installer is (32-bit) and run
// in the 32-bit half of the test prefix: packages made here (and the files kept in
// tests/data/fuzz/ as payload-*.bin) are mutated, inside the compressed body and in the
// package's own fields, and read back under a time bound and a memory bound. An input that
// crashes the reader, hangs or passes a bound is written to tests/data/fuzz/. ORV_FUZZ_INPUTS,
// ORV_FUZZ_SECONDS (no bound when unset) and ORV_FUZZ_SEED set the round (scripts/fuzz.sh runs
// long ones).
#include "installer/PayloadReader.h"
#include "tests/support/FuzzMutate.h"
#include "tests/support/pe/PeCheck.h"
#include <windows.h>
#include <zlib.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using fuzz::Bytes;

static void PutU32(Bytes& b, DWORD v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

static void PutText(Bytes& b, const std::wstring& t)
{
    PutU32(b, static_cast<DWORD>(t.size() * 2 + 2));
    for (wchar_t c : t) b.push_back(static_cast<unsigned char>(c)), b.push_back(static_cast<unsigned char>(c >> 8));
    b.push_back(0), b.push_back(0);
}

// An ICO file with one 16x16 32-bit image.
static Bytes MakeIco(DWORD bgra)
{
    Bytes b = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    PutU32(b, 40 + 16 * 16 * 4 + 16 * 4);
    PutU32(b, 22);
    PutU32(b, 40), PutU32(b, 16), PutU32(b, 32);
    b.insert(b.end(), {1, 0, 32, 0});
    for (int i = 0; i < 6; ++i) PutU32(b, 0);
    for (int i = 0; i < 256; ++i) PutU32(b, bgra);
    for (int i = 0; i < 16; ++i) PutU32(b, 0);
    return b;
}

// The body: header (texts, reserved fields) and the icon list, each with its length in front.
static Bytes MakeBody(int icons)
{
    Bytes header;
    PutText(header, L"Fuzz");
    PutU32(header, 1);
    for (int i = 0; i < 8; ++i) header.push_back(0xFF);
    for (const wchar_t* t : {L"(c)", L"me", L"web", L"note", L"#ifenglish\nread\n#endif\n", L"licence"}) PutText(header, t);
    Bytes list;
    PutU32(list, static_cast<DWORD>(icons));
    for (int i = 0; i < icons; ++i) {
        const Bytes ico = MakeIco(0xFF000000u | (0x102030u * (i + 1)));
        PutText(list, L"icon " + std::to_wstring(i));
        PutU32(list, 1);
        PutU32(list, static_cast<DWORD>(ico.size()));
        list.insert(list.end(), ico.begin(), ico.end());
    }
    Bytes body;
    PutU32(body, static_cast<DWORD>(header.size()));
    PutU32(body, static_cast<DWORD>(list.size()));
    body.insert(body.end(), header.begin(), header.end());
    body.insert(body.end(), list.begin(), list.end());
    return body;
}

// installer bytes, L, U, zlib stream, S
static Bytes MakePackage(const Bytes& body)
{
    const size_t installerSize = 64;
    Bytes pkg(installerSize, 0x90);
    uLongf zlen = compressBound(static_cast<uLong>(body.size()));
    Bytes z(zlen);
    compress(z.data(), &zlen, body.data(), static_cast<uLong>(body.size()));
    z.resize(zlen);
    PutU32(pkg, static_cast<DWORD>(4 + z.size()));
    PutU32(pkg, static_cast<DWORD>(body.size()));
    pkg.insert(pkg.end(), z.begin(), z.end());
    PutU32(pkg, static_cast<DWORD>(installerSize));
    return pkg;
}

static std::vector<fuzz::Field> BodyFields(const Bytes& body)
{
    std::vector<fuzz::Field> f = {{0, 4, false}, {4, 4, false}};
    for (size_t at = 8; at + 4 <= body.size() && f.size() < 400; at += 2) f.push_back({at, 4, false});
    return f;
}

static std::wstring g_findings;
static Bytes g_input;
static volatile LONG g_running = 0;
static volatile ULONGLONG g_started = 0;

static uint64_t Fnv1a(const Bytes& b)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : b) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

static void SaveFinding(const Bytes& input, const char* why)
{
    CreateDirectoryW(g_findings.c_str(), nullptr);
    wchar_t name[64];
    swprintf(name, 64, L"\\payload-%016llx.bin", static_cast<unsigned long long>(Fnv1a(input)));
    const std::wstring path = g_findings + name;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    if (f != INVALID_HANDLE_VALUE) WriteFile(f, input.data(), static_cast<DWORD>(input.size()), &put, nullptr), CloseHandle(f);
    std::printf("fuzz: payload: %s: payload-%016llx.bin\n", why, static_cast<unsigned long long>(Fnv1a(input)));
    std::fflush(stdout);
}

static LONG WINAPI CrashFilter(EXCEPTION_POINTERS*)
{
    if (g_running) SaveFinding(g_input, "crash");
    ExitProcess(3);
    return EXCEPTION_EXECUTE_HANDLER;
}

static DWORD WINAPI Watchdog(void*)
{
    for (;;) {
        Sleep(250);
        if (g_running && g_started && GetTickCount64() - g_started > 30000) {
            SaveFinding(g_input, "hang");
            ExitProcess(4);
        }
    }
}

// The process's committed private memory, summed over its address space. (A PE program under
// Wine cannot read its own kernel counters: its file opens go through the Wine server.) The
// reader's state is measured while it is held, before it is freed.
static uint64_t CommittedBytes()
{
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION info;
    for (const BYTE* p = nullptr; VirtualQuery(p, &info, sizeof info) == sizeof info;) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
        const BYTE* next = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
        if (next <= p) break;
        p = next;
    }
    return total;
}

// Processor time of the calling thread in ms: the bound on an input's work, which a loaded
// machine does not stretch as it stretches the clock (the watchdog keeps the clock for hangs).
static double ThreadCpuMs()
{
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
    auto ticks = [](const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

static std::wstring g_path;
static size_t g_inputs = 0;
static double g_slowest = 0;
static uint64_t g_largest = 0;

// Reads one package under the bounds (5 s of processor time, 256 MB of memory held above what the process held before).
static void RunOne(const Bytes& input)
{
    HANDLE f = CreateFileW(g_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    WriteFile(f, input.data(), static_cast<DWORD>(input.size()), &put, nullptr);
    CloseHandle(f);
    g_input = input;
    const uint64_t base = CommittedBytes();
    const double cpuStart = ThreadCpuMs();
    g_started = GetTickCount64();
    g_running = 1;
    LoadInstallPayloadFromFile(g_path.c_str());
    const uint64_t held = CommittedBytes();
    FreeInstallState();
    g_running = 0;
    const double ms = ThreadCpuMs() - cpuStart;
    const uint64_t rise = held > base ? held - base : 0;
    ++g_inputs;
    if (ms > g_slowest) g_slowest = ms;
    if (rise > g_largest) g_largest = rise;
    if (ms > 5000) SaveFinding(input, "slow"), ++PeCheckFailures();
    if (rise > (256ull << 20)) SaveFinding(input, "memory"), ++PeCheckFailures();
}

PE_TEST(KeptCasesAndAMutatedRoundReadCleanly)
{
    // the kept cases first
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((g_findings + L"\\payload-*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            HANDLE f = CreateFileW((g_findings + L"\\" + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
            if (f == INVALID_HANDLE_VALUE) continue;
            Bytes b(GetFileSize(f, nullptr));
            DWORD got = 0;
            ReadFile(f, b.data(), static_cast<DWORD>(b.size()), &got, nullptr);
            CloseHandle(f);
            RunOne(b);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    const char* inputsText = getenv("ORV_FUZZ_INPUTS");
    const char* seedText = getenv("ORV_FUZZ_SEED");
    const char* secondsText = getenv("ORV_FUZZ_SECONDS");
    const size_t inputs = inputsText && *inputsText ? strtoull(inputsText, nullptr, 10) : 300;
    const ULONGLONG until =
        secondsText && *secondsText ? GetTickCount64() + 1000 * strtoull(secondsText, nullptr, 10) : ~0ull;
    fuzz::Mutator mutator(seedText && *seedText ? strtoull(seedText, nullptr, 10) : 44);
    std::vector<Bytes> bodies = {MakeBody(0), MakeBody(1), MakeBody(3)};
    std::vector<std::vector<fuzz::Field>> fields;
    std::vector<const Bytes*> others;
    for (const Bytes& b : bodies) fields.push_back(BodyFields(b)), others.push_back(&b);
    const std::vector<fuzz::Field> packageFields = {{64, 4, false}, {68, 4, false}};
    size_t ran = 0;
    for (; ran < inputs && GetTickCount64() < until; ++ran) {
        const size_t which = mutator.Below(bodies.size());
        if (mutator.Below(4)) {
            RunOne(MakePackage(mutator.Mutate(bodies[which], fields[which], others, false)));
        } else {
            const Bytes pkg = MakePackage(bodies[which]);
            Bytes mutated = mutator.Mutate(pkg, packageFields, {}, false);
            RunOne(mutated);
        }
    }
    PE_CHECK(ran > 0 && g_inputs >= ran);
}

int wmain()
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    g_path = std::wstring(dir) + L"orv-payload-fuzz-" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    const char* source = ORV_SOURCE_ROOT_U8;
    g_findings = L"Z:";
    for (const char* p = source; *p; ++p) g_findings += static_cast<wchar_t>(*p == '/' ? '\\' : *p);
    g_findings += L"\\tests\\data\\fuzz";
    SetUnhandledExceptionFilter(CrashFilter);
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
    PE_RUN(KeptCasesAndAMutatedRoundReadCleanly);
    DeleteFileW(g_path.c_str());
    std::printf("fuzz payload: %llu inputs; slowest %.0f ms, largest memory rise %llu MB\n", static_cast<unsigned long long>(g_inputs), g_slowest,
                static_cast<unsigned long long>(g_largest >> 20));
    return PeCheckFailures();
}
