#include "tests/fuzz/FuzzHarness.h"
#include "tests/support/ResourceMeter.h"
#include "tests/support/TestSupport.h"
#include <cstdio>

namespace fuzz {

namespace {

// What the watchdog and the crash filter need: the input being read and where it goes.
struct Current {
    CRITICAL_SECTION lock;
    const Reader* reader = nullptr;
    Bytes input;
    LONGLONG startedAt = 0;   // tick count in ms; 0 while no input runs
    double hangMs = 0;
    bool running = false;
};

Current& State()
{
    static Current* state = [] {
        auto* s = new Current;
        InitializeCriticalSection(&s->lock);
        return s;
    }();
    return *state;
}

uint64_t Fnv1a(const Bytes& b)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : b) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

u16 FindingsDir() { return TestDataPath(u"fuzz"); }

// Writes the input to tests/data/fuzz/<reader>-<hash><ext>; the file's name.
std::string SaveFinding(const Reader& reader, const Bytes& input)
{
    CreateDirectoryW(FindingsDir().c_str(), nullptr);
    char name[96];
    snprintf(name, sizeof name, "%s-%016llx", reader.name, static_cast<unsigned long long>(Fnv1a(input)));
    u16 path = FindingsDir() + u"\\";
    for (const char* p = name; *p; ++p) path += static_cast<char16_t>(*p);
    path += reader.extension;
    WriteFileBytes(path, input.data(), input.size());
    return Narrow(path);
}

void Report(const std::string& text)
{
    DWORD written = 0;
    const std::string line = "fuzz: " + text + "\n";
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// A crash inside a reader: the input is kept, and the process ends with a failure.
LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info)
{
    Current& s = State();
    if (s.running && s.reader) {
        char code[64];
        snprintf(code, sizeof code, "exception %08lx", static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
        Report(std::string("crash (") + code + ") in " + s.reader->name + ": " + SaveFinding(*s.reader, s.input));
    }
    ExitProcess(3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Ends the process when one input runs far past its bound (a hang), keeping the input.
DWORD WINAPI Watchdog(void*)
{
    for (;;) {
        Sleep(250);
        Current& s = State();
        EnterCriticalSection(&s.lock);
        const bool hung = s.running && s.startedAt && static_cast<double>(GetTickCount64() - s.startedAt) > s.hangMs;
        if (hung) {
            Report(std::string("hang in ") + s.reader->name + ": " + SaveFinding(*s.reader, s.input));
            // ended at once with its code: ExitProcess would first wait for the hung reading
            // thread's loader lock, and under Wine the run could end reported as a success
            fflush(nullptr);
            TerminateProcess(GetCurrentProcess(), 4);
        }
        LeaveCriticalSection(&s.lock);
    }
}

void StartGuards()
{
    static bool started = false;
    if (started) return;
    started = true;
    SetUnhandledExceptionFilter(CrashFilter);
    HANDLE thread = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    if (thread) CloseHandle(thread);
}

std::vector<Bytes> LoadSeeds(const Reader& reader)
{
    std::vector<Bytes> seeds;
    for (const u16& path : reader.seedFiles()) {
        Bytes bytes;
        if (ReadFileBytes(path, bytes) && !bytes.empty() && bytes.size() <= (8u << 20)) seeds.push_back(std::move(bytes));
    }
    if (reader.madeSeeds)
        for (Bytes& b : reader.madeSeeds()) seeds.push_back(std::move(b));
    return seeds;
}

// Writes the input; where its folder is gone (a test run started beside a long round clears the
// build's temporary folders) the folder is made again, so the round goes on.
bool WriteInput(const u16& path, const Bytes& input)
{
    if (WriteFileBytes(path, input.data(), input.size())) return true;
    for (size_t slash = path.find(u'\\', 3); slash != u16::npos; slash = path.find(u'\\', slash + 1))
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    return WriteFileBytes(path, input.data(), input.size());
}

// Reads one input under the bounds; an empty string when it passed, else the finding.
// What became of the input file is told in after.
std::string RunOne(const Reader& reader, const Bytes& input, const u16& path, const Limits& limits, RoundResult& result,
                   InputAfterRead& after)
{
    after = InputAfterRead::Closed;
    if (!WriteInput(path, input))
        return std::string(reader.name) + ": the input could not be written to " + Narrow(path);
    Current& s = State();
    EnterCriticalSection(&s.lock);
    s.reader = &reader;
    s.input = input;
    s.hangMs = limits.timeMs * 4 + 100000;   // wall-clock: generous, a loaded machine is slow
    s.startedAt = static_cast<LONGLONG>(GetTickCount64());
    s.running = true;
    LeaveCriticalSection(&s.lock);

    ResourceMeter meter;
    std::string finding;
    try {
        reader.read(path);
    } catch (...) {
        finding = "an exception left the reader";
    }
    // the time bound is on the reading thread's processor time: a loaded machine slows the
    // clock of every input alike, not their work (a reader stuck for good meets the watchdog)
    const double ms = meter.CpuMs();
    const uint64_t rise = meter.PeakRiseBytes();
    // a reader that returns with its file still open leaks a handle at every such input (and
    // the next input could not be written over it); an input deleted under the reader (by
    // another process cleaning temporary files) is not the reader's fault and is told apart
    after = CheckInputAfterRead(path);
    switch (after) {
    case InputAfterRead::Closed:
        break;
    case InputAfterRead::LeftOpen:
        if (finding.empty()) finding = "the reader left its file open";
        break;
    case InputAfterRead::Vanished:
    case InputAfterRead::Unopenable: {
        const std::string lost = std::string(reader.name) + ": " + Narrow(path) +
                                 (after == InputAfterRead::Vanished ? " was gone after the reader ran (deleted under it)"
                                                                    : " could not be opened again after the reader ran");
        Report(lost);
        result.lostInputs.push_back(lost);
        break;
    }
    }

    EnterCriticalSection(&s.lock);
    s.running = false;
    s.startedAt = 0;
    LeaveCriticalSection(&s.lock);

    ++result.inputs;
    result.slowestMs = (std::max)(result.slowestMs, ms);
    result.largestRise = (std::max)(result.largestRise, rise);
    char text[128];
    if (finding.empty() && ms > limits.timeMs) {
        snprintf(text, sizeof text, "took %.0f ms of processor time", ms);
        finding = text;
    }
    if (finding.empty() && rise > limits.memoryBytes) {
        snprintf(text, sizeof text, "peak memory rose by %llu MB", static_cast<unsigned long long>(rise >> 20));
        finding = text;
    }
    if (finding.empty()) return "";
    return std::string(reader.name) + ": " + finding + ": " + SaveFinding(reader, input);
}

// The file an input is read from; variant > 0 gives another one of the same extension.
u16 InputPath(const Reader& reader, int variant = 0)
{
    u16 path = TestTempDir() + u"\\fuzz-";
    for (const char* p = reader.name; *p; ++p) path += static_cast<char16_t>(*p);
    if (variant > 0)
        for (char c : "-" + std::to_string(variant)) path += static_cast<char16_t>(c);
    return path + reader.extension;
}

}  // namespace

InputAfterRead CheckInputAfterRead(const std::u16string& path)
{
    const HANDLE exclusive = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (exclusive != INVALID_HANDLE_VALUE) {
        ::CloseHandle(exclusive);
        return InputAfterRead::Closed;
    }
    const DWORD error = ::GetLastError();
    // only a file that is still there can be held open by someone
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return InputAfterRead::Vanished;
    return error == ERROR_SHARING_VIOLATION ? InputAfterRead::LeftOpen : InputAfterRead::Unopenable;
}

RoundResult RunRound(const Reader& reader, size_t inputs, uint64_t seed, double maxSeconds, const Limits& limits)
{
    StartGuards();
    RoundResult result;
    const std::vector<Bytes> seeds = LoadSeeds(reader);
    result.seeds = seeds.size();
    if (seeds.empty()) return result;
    std::vector<std::vector<Field>> fields;
    std::vector<const Bytes*> others;
    for (const Bytes& b : seeds) {
        fields.push_back(reader.fields ? reader.fields(b) : std::vector<Field>());
        others.push_back(&b);
    }
    u16 path = InputPath(reader);
    int leftOpen = 0;
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(maxSeconds * 1000);
    Mutator mutator(seed);
    for (size_t i = 0; i < inputs && GetTickCount64() < until; ++i) {
        const size_t which = i < seeds.size() ? i : mutator.Below(seeds.size());
        const Bytes input = i < seeds.size() ? seeds[which] : mutator.Mutate(seeds[which], fields[which], others, reader.bigEndian);
        InputAfterRead after;
        const std::string finding = RunOne(reader, input, path, limits, result, after);
        if (!finding.empty()) {
            Report(finding);
            result.findings.push_back(finding);
            if (result.findings.size() >= 20) break;
        }
        // a file still open (or one that cannot be opened) cannot take the next input: go on
        // with another one; a deleted one is simply written again
        if (after == InputAfterRead::LeftOpen || after == InputAfterRead::Unopenable) path = InputPath(reader, ++leftOpen);
    }
    DeleteFileW(path.c_str());
    return result;
}

RoundResult RunRegressionCases(const Reader& reader, const Limits& limits)
{
    StartGuards();
    RoundResult result;
    u16 pattern = FindingsDir() + u"\\";
    for (const char* p = reader.name; *p; ++p) pattern += static_cast<char16_t>(*p);
    pattern += u"-*";
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return result;
    u16 path = InputPath(reader);
    int leftOpen = 0;
    do {
        Bytes input;
        if (!ReadFileBytes(FindingsDir() + u"\\" + found.cFileName, input)) continue;
        InputAfterRead after;
        const std::string finding = RunOne(reader, input, path, limits, result, after);
        if (!finding.empty()) result.findings.push_back(finding);
        if (after == InputAfterRead::LeftOpen || after == InputAfterRead::Unopenable) path = InputPath(reader, ++leftOpen);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    DeleteFileW(path.c_str());
    return result;
}

}  // namespace fuzz
