// A GoogleTest program with one case of each form GoogleTest prints, passing and failing, for
// the test of scripts/testrun.py (tests/scripts/testrun_test.py builds it with the system's
// compiler). Crash.Stops ends the process and Hang.Waits never ends: the runner must go on with
// the cases after them in a new process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

TEST(Plain, Passes) { EXPECT_EQ(2, 1 + 1); }
TEST(Plain, Fails) { EXPECT_EQ(3, 1 + 1); }
TEST(Plain, Skips) { GTEST_SKIP() << "nothing to do here"; }
// output without a newline before GoogleTest's end line
TEST(Plain, PassesAfterPartialLine) {
    std::printf("half a line");
    std::fflush(stdout);
}

class Fixture : public ::testing::Test {};
TEST_F(Fixture, Passes) { SUCCEED(); }

class Param : public ::testing::TestWithParam<int> {};
TEST_P(Param, IsEven) { EXPECT_EQ(0, GetParam() % 2); }
INSTANTIATE_TEST_SUITE_P(Numbers, Param, ::testing::Values(2, 3));
INSTANTIATE_TEST_SUITE_P(Named, Param, ::testing::Values(5),
                         [](const ::testing::TestParamInfo<int>& info) { return "five_" + std::to_string(info.index); });

template <typename T> class Typed : public ::testing::Test {};
using TypedTypes = ::testing::Types<int, double>;
TYPED_TEST_SUITE(Typed, TypedTypes);
TYPED_TEST(Typed, TruncatesAHalf) { EXPECT_EQ(TypeParam(0), TypeParam(0.5)); }

template <typename T> class TypedP : public ::testing::Test {};
TYPED_TEST_SUITE_P(TypedP);
TYPED_TEST_P(TypedP, IsWide) { EXPECT_GE(sizeof(TypeParam), 4u); }
REGISTER_TYPED_TEST_SUITE_P(TypedP, IsWide);
using TypedPTypes = ::testing::Types<long, char>;
INSTANTIATE_TYPED_TEST_SUITE_P(Sizes, TypedP, TypedPTypes);

TEST(Crash, Stops) { std::abort(); }
TEST(Crash, After) { SUCCEED(); }
TEST(Hang, Waits) { for (;;) sleep(60); }
TEST(Hang, After) { SUCCEED(); }
