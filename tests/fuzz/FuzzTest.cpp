// A round of mutated inputs for every reader of outside files (see FuzzHarness.h), after the
// files kept from earlier rounds. The suite's rounds are short and fixed; scripts/fuzz.sh sets
// ORV_FUZZ_INPUTS (inputs a reader), ORV_FUZZ_SEED and ORV_FUZZ_SECONDS for long ones.
#include "tests/fuzz/FuzzHarness.h"
#include "tests/support/ResourceMeter.h"
#include "tests/support/TestSupport.h"
#include "ui/MessageBox.h"
#include <cstdlib>

namespace {

uint64_t EnvNumber(const char* name, uint64_t fallback)
{
    const char* text = getenv(name);
    return text && *text ? strtoull(text, nullptr, 10) : fallback;
}

// Message boxes a reader may show are answered at once: a round never waits for a person.
int AnswerAtOnce(LPCWSTR, int) { return IDOK; }

class FuzzRound : public ::testing::TestWithParam<size_t> {};

TEST_P(FuzzRound, NoCrashHangOrOverBudgetInput)
{
    const fuzz::Reader& reader = fuzz::Readers()[GetParam()];
    const MessageBoxTestHook previous = SetMessageBoxTestHook(AnswerAtOnce);
    const fuzz::Limits limits;
    const fuzz::RoundResult kept = fuzz::RunRegressionCases(reader, limits);
    for (const std::string& f : kept.findings) ADD_FAILURE() << "kept case: " << f;

    const size_t inputs = static_cast<size_t>(EnvNumber("ORV_FUZZ_INPUTS", 250));
    const uint64_t seed = EnvNumber("ORV_FUZZ_SEED", 44) + GetParam();
    const double seconds = static_cast<double>(EnvNumber("ORV_FUZZ_SECONDS", 10));
    const fuzz::RoundResult round = fuzz::RunRound(reader, inputs, seed, seconds, limits);
    SetMessageBoxTestHook(previous);
    EXPECT_GT(round.seeds, 0u) << reader.name << " has no seed";
    for (const std::string& f : round.findings) ADD_FAILURE() << f;
    for (const std::string& lost : kept.lostInputs) printf("fuzz: lost input (not a finding): %s\n", lost.c_str());
    for (const std::string& lost : round.lostInputs) printf("fuzz: lost input (not a finding): %s\n", lost.c_str());
    printf("fuzz %s: %zu inputs from %zu seeds, %zu kept cases; slowest %.0f ms, largest memory rise %llu MB\n",
           reader.name, round.inputs, round.seeds, kept.inputs, round.slowestMs,
           static_cast<unsigned long long>((std::max)(round.largestRise, kept.largestRise) >> 20));
}

std::string ReaderName(const ::testing::TestParamInfo<size_t>& info)
{
    std::string name = fuzz::Readers()[info.param].name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRound, ::testing::Range<size_t>(0, fuzz::Readers().size()), ReaderName);

}  // namespace

// The memory bound is only as good as the measure: touching 96 MB shows as a rise of about that,
// and a later measure starts again from the memory held then.
TEST(ResourceMeter, SeesThePeakOfTheWorkMeasured)
{
    ResourceMeter meter;
    std::vector<char> block(96u << 20);
    for (size_t i = 0; i < block.size(); i += 4096) block[i] = 1;
    const uint64_t rise = meter.PeakRiseBytes();
    EXPECT_GT(rise, 90ull << 20);
    EXPECT_LT(rise, 160ull << 20);
    block = std::vector<char>();
    meter.Restart();
    EXPECT_LT(meter.PeakRiseBytes(), 32ull << 20);
}

// After a reader returns, its input file is closed, still held (a handle the reader leaked) or
// gone (deleted under it from outside): only the held one is the reader's fault.
TEST(FuzzHarness, TellsAFileLeftOpenFromAFileThatIsGone)
{
    const std::u16string path = TestTempDir() + u"\\after-read.bin";
    const char bytes[] = "input";
    struct Case {
        const char* name;
        DWORD share;   // of a handle still open when the check runs; ~0u for none
        bool deleted;
        fuzz::InputAfterRead expected;
    };
    const Case cases[] = {
        {"closed", ~0u, false, fuzz::InputAfterRead::Closed},
        {"held for reading", FILE_SHARE_READ, false, fuzz::InputAfterRead::LeftOpen},
        {"held, shared every way", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false,
         fuzz::InputAfterRead::LeftOpen},
        {"deleted", ~0u, true, fuzz::InputAfterRead::Vanished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes(path, bytes, sizeof bytes));
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.share != ~0u) held = CreateFileW(path.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
        if (c.deleted) {
            ASSERT_TRUE(DeleteFileW(path.c_str()));
        }
        EXPECT_EQ(fuzz::CheckInputAfterRead(path), c.expected);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(fuzz::CheckInputAfterRead(path), c.deleted ? fuzz::InputAfterRead::Vanished : fuzz::InputAfterRead::Closed);
    }
    DeleteFileW(path.c_str());
}

// Removes the folder with everything in it; false when it is still there.
static bool RemoveTree(const std::u16string& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::u16string name = found.cFileName;
            if (name == u"." || name == u"..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(folder + u"\\" + name);
            else DeleteFileW((folder + u"\\" + name).c_str());
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    return RemoveDirectoryW(folder.c_str()) != FALSE;
}

// A round whose inputs are deleted under the reader goes on with every input, each written
// afresh, and counts none of them as the reader's finding (nor keeps it as a regression case).
TEST(FuzzHarness, ARoundGoesOnWhenItsInputsAreDeletedUnderTheReader)
{
    static int s_read = 0;
    static int s_present = 0;
    s_read = s_present = 0;
    const fuzz::Reader deleting = {
        "harness-deleted",
        u".bin",
        false,
        [](const std::u16string& path) {
            ++s_read;
            if (FileExists(path)) ++s_present;
            DeleteFileW(path.c_str());
        },
        [] { return std::vector<std::u16string>(); },
        [] { return std::vector<fuzz::Bytes>{fuzz::Bytes{1, 2, 3, 4}, fuzz::Bytes{5, 6, 7, 8}}; },
        nullptr,
    };
    const fuzz::RoundResult round = fuzz::RunRound(deleting, 6, 1, 60, fuzz::Limits());
    EXPECT_EQ(round.inputs, 6u);
    EXPECT_EQ(s_read, 6);
    EXPECT_EQ(s_present, 6);
    EXPECT_TRUE(round.findings.empty());
    EXPECT_EQ(round.lostInputs.size(), 6u);

    // the same when the whole temporary folder is removed under the round (a test run starting
    // beside it clears the build's temporary folders): the folder is made again for each input
    static int s_removed = 0;
    s_read = s_present = 0;
    fuzz::Reader clearing = deleting;
    clearing.read = [](const std::u16string& path) {
        ++s_read;
        if (FileExists(path)) ++s_present;
        if (RemoveTree(TestTempDir())) ++s_removed;
    };
    const fuzz::RoundResult cleared = fuzz::RunRound(clearing, 4, 1, 60, fuzz::Limits());
    EXPECT_EQ(cleared.inputs, 4u);
    EXPECT_EQ(s_read, 4);
    EXPECT_EQ(s_present, 4);
    EXPECT_EQ(s_removed, 4);
    EXPECT_TRUE(cleared.findings.empty());
    CreateDirectoryW(TestTempDir().c_str(), nullptr);
    CreateDirectoryW((TestTempDir() + u"\\work").c_str(), nullptr);
}
