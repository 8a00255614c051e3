// Spreading work over threads: every item once, progress on the calling thread alone, failures
// carried back to the caller, calls made from inside an item, and the read budget the calling
// thread has open charged exactly from every thread.
#include "tests/support/TestSupport.h"
#include "common/ParallelWork.h"
#include "common/ReadBudget.h"
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

TEST(ParallelWork, EveryItemRunsOnceAndProgressStaysOnTheCallingThread)
{
    const struct {
        size_t count;
        unsigned threads;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 2}, {1000, 0}, {1000, 3}, {5000, 64}};
    const DWORD caller = GetCurrentThreadId();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::unique_ptr<std::atomic<int>[]> runs(new std::atomic<int>[c.count + 1]);
        for (size_t i = 0; i <= c.count; ++i) runs[i] = 0;
        std::vector<std::pair<size_t, size_t>> reports;
        bool elsewhere = false;
        ForEachInParallel(
            c.count, [&](size_t i) { ++runs[i]; }, c.threads,
            [&](size_t done, size_t total) {
                elsewhere = elsewhere || GetCurrentThreadId() != caller;
                reports.emplace_back(done, total);
            });
        for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
        EXPECT_FALSE(elsewhere);
        if (c.count == 0) {
            EXPECT_TRUE(reports.empty());
            continue;
        }
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), std::make_pair(c.count, c.count));
        for (size_t k = 1; k < reports.size(); ++k) EXPECT_LE(reports[k - 1].first, reports[k].first);
    }
}

TEST(ParallelWork, SlowItemsAreSharedBetweenThreads)
{
    if (ParallelWorkerLimit() < 2) GTEST_SKIP() << "one processor";
    std::mutex lock;
    std::set<DWORD> threads;
    ForEachInParallel(32, [&](size_t) {
        Sleep(5);
        const std::lock_guard<std::mutex> hold(lock);
        threads.insert(GetCurrentThreadId());
    });
    EXPECT_GE(threads.size(), 2u);
    // a second call reuses the helpers and gives the same
    threads.clear();
    ForEachInParallel(32, [&](size_t) {
        Sleep(5);
        const std::lock_guard<std::mutex> hold(lock);
        threads.insert(GetCurrentThreadId());
    });
    EXPECT_GE(threads.size(), 2u);
}

TEST(ParallelWork, AFailingItemLetsTheOthersRunAndIsThrownOnTheCaller)
{
    std::atomic<int> ran{0};
    EXPECT_THROW(ForEachInParallel(200,
                                   [&](size_t i) {
                                       if (i == 7 || i == 150) throw std::runtime_error("item failed");
                                       ++ran;
                                   }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 198);
}

TEST(ParallelWork, CallsFromInsideAnItemFinish)
{
    // every outer item waits for an inner call while the helpers are busy with outer items
    std::atomic<long> sum{0};
    ForEachInParallel(16, [&](size_t outer) {
        ForEachInParallel(100, [&](size_t inner) { sum += static_cast<long>(outer * 1000 + inner); });
    });
    long expected = 0;
    for (long outer = 0; outer < 16; ++outer)
        for (long inner = 0; inner < 100; ++inner) expected += outer * 1000 + inner;
    EXPECT_EQ(sum.load(), expected);
}

TEST(ParallelWork, ItemsChargeTheCallersReadBudgetExactly)
{
    constexpr ULONGLONG kMb = 1 << 20;
    std::atomic<int> granted{0};
    auto chargeAll = [&](ULONGLONG filled) {
        granted = 0;
        ForEachInParallel(1000, [&](size_t) {
            if (CReadBudget::Charge(kMb, filled)) ++granted;
        });
        return granted.load();
    };
    // without a budget every charge succeeds, on every thread
    EXPECT_EQ(chargeAll(0), 1000);
    {
        // an empty file: 64 MB in all, of which 32 MB may be bytes the file does not hold
        const CReadBudget budget(0);
        EXPECT_EQ(chargeAll(0), static_cast<int>(CReadBudget::kBaseBytes / kMb));
    }
    {
        const CReadBudget budget(0);
        EXPECT_EQ(chargeAll(kMb), static_cast<int>(CReadBudget::kFilledBytes / kMb));
        // a refused filled charge took nothing from the whole: the rest is still there
        EXPECT_TRUE(CReadBudget::Charge((CReadBudget::kBaseBytes - CReadBudget::kFilledBytes)));
        EXPECT_FALSE(CReadBudget::Charge(1));
    }
    // the budget closed with its scope, on the helpers too
    EXPECT_EQ(chargeAll(0), 1000);
}
