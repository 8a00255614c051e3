// The fuzzing harness: every reader of outside files is driven with inputs mutated from real
// files (tests/data with its corpus of files written by others) and from small files made here,
// each input under a time bound and a memory bound. An input that crashes the reader, runs past
// the time bound or makes the process's peak memory rise past the memory bound is written to
// tests/data/fuzz/ as <reader>-<hash>.<ext>; every file there is run again by the reader it names
// at the start of each round, as a regression case.
//
// The suite runs a short round of fixed inputs for every reader; scripts/fuzz.sh runs long ones
// (the environment sets ORV_FUZZ_INPUTS, ORV_FUZZ_SEED and ORV_FUZZ_READERS).
#pragma once
#include "tests/support/gtest_winelib.h"
#include "tests/support/FuzzMutate.h"
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Reader {
    const char* name;
    const char16_t* extension;   // of the temporary file the reader opens (with the dot)
    bool bigEndian;              // byte order of the format's fields
    // Reads the file at path as the program would and frees what it made.
    void (*read)(const std::u16string& path);
    // The seed files: corpus folders and fixture globs, and seeds made in memory.
    std::vector<std::u16string> (*seedFiles)();
    std::vector<Bytes> (*madeSeeds)();
    // The format's length, count, offset and size fields in one seed.
    std::vector<Field> (*fields)(const Bytes& seed);
};

const std::vector<Reader>& Readers();

struct Limits {
    double timeMs = 5000;                 // processor time; an input that takes longer is a finding
    uint64_t memoryBytes = 256ull << 20;  // peak rise above the process's memory before it
};

struct RoundResult {
    size_t inputs = 0;
    size_t seeds = 0;
    double slowestMs = 0;
    uint64_t largestRise = 0;
    std::vector<std::string> findings;   // what was wrong, with the file written for it
    // inputs whose file was gone once the reader returned (deleted under it from outside) or
    // could not be opened again to be checked: not known as the reader's fault, so they are
    // reported but neither findings nor kept
    std::vector<std::string> lostInputs;
};

// What became of an input file once its reader returned: closed as it should be, still held
// open by the reader (a leaked handle), gone (deleted under the reader), or there but not to be
// opened for another reason.
enum class InputAfterRead { Closed, LeftOpen, Vanished, Unopenable };
InputAfterRead CheckInputAfterRead(const std::u16string& path);

// Runs inputs mutated from the reader's seeds (the seeds themselves first), or until
// maxSeconds pass; findings are written to tests/data/fuzz/.
RoundResult RunRound(const Reader& reader, size_t inputs, uint64_t seed, double maxSeconds, const Limits& limits);

// Runs every file of tests/data/fuzz/ that names the reader; the findings.
RoundResult RunRegressionCases(const Reader& reader, const Limits& limits);

}  // namespace fuzz
