// A minimal check harness for test programs that are real PE files (built with mingw-w64 and
// run under wine64): each failed check prints its line, the exit code counts the failures.
#pragma once
#include <cstdio>

// Keeps one failure count for the whole program in a function-local static, handed out by
// reference so that the check macros can raise it and PE_RUN can compare it. A failed check prints
// and counts but does not leave the test function, so the statements after it still run. PE_TEST
// only defines a function; it runs where PE_RUN names it.
inline int& PeCheckFailures()
{
    static int n = 0;
    return n;
}

#define PE_CHECK(cond)                                                            \
    do {                                                                          \
        if (!(cond)) {                                                            \
            std::printf("%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);  \
            ++PeCheckFailures();                                                  \
        }                                                                         \
    } while (0)

// Each argument is evaluated once and compared as long long, so one format prints all integer
// types. Signedness counts: -1 and 0xFFFFFFFFu differ, as -1 vs 4294967295.
#define PE_CHECK_EQ(a, b)                                                                       \
    do {                                                                                        \
        long long va_ = static_cast<long long>(a), vb_ = static_cast<long long>(b);             \
        if (va_ != vb_) {                                                                       \
            std::printf("%s:%d: %s == %s failed: %lld vs %lld\n", __FILE__, __LINE__, #a, #b,  \
                        va_, vb_);                                                              \
            ++PeCheckFailures();                                                                \
        }                                                                                       \
    } while (0)

#define PE_TEST(name) static void name()
// The count is never reset between tests; a rise from 2 to 3 marks just this one as failed.
#define PE_RUN(name)                          \
    do {                                      \
        int before_ = PeCheckFailures();      \
        name();                               \
        std::printf("%s %s\n", PeCheckFailures() == before_ ? "[ OK ]" : "[FAIL]", #name); \
    } while (0)
