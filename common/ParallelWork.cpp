#include "common/ParallelWork.h"
#include "common/ReadBudget.h"
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

namespace {

// One call's items. The calling thread and the helpers that join it share it; a helper holds it
// while it takes items, so it outlives the call where a helper comes late.
struct SharedWork {
    size_t count = 0;
    const std::function<void(size_t)>* work = nullptr;
    CReadBudget* budget = nullptr;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex lock;
    std::condition_variable finished;
    std::exception_ptr failure;
};

// Takes items until none are left; returns after each one when `one` is set.
void TakeItems(SharedWork& shared, bool one)
{
    for (;;) {
        const size_t i = shared.next.fetch_add(1);
        if (i >= shared.count) return;
        try {
            (*shared.work)(i);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(shared.lock);
            if (!shared.failure) shared.failure = std::current_exception();
        }
        if (shared.done.fetch_add(1) + 1 == shared.count) {
            const std::lock_guard<std::mutex> hold(shared.lock);
            shared.finished.notify_all();
        }
        if (one) return;
    }
}

// The helper threads: made when first needed and kept for the life of the process, since
// under Wine making a thread costs about as much as compressing a small image. Each request in
// the queue asks one helper to join a call.
class HelperPool {
public:
    // Asks `helpers` helpers to join the call, making threads up to that number.
    void Request(const std::shared_ptr<SharedWork>& shared, unsigned helpers)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        while (m_threads < helpers) {
            HANDLE h = CreateThread(nullptr, 0, HelperProc, this, 0, nullptr);
            if (!h) break;   // the threads there are, and the caller, do the work
            CloseHandle(h);
            ++m_threads;
        }
        for (unsigned i = 0; i < helpers && i < m_threads; ++i) m_requests.push_back(shared);
        m_wake.notify_all();
    }

private:
    static DWORD WINAPI HelperProc(LPVOID parameter)
    {
        auto& pool = *static_cast<HelperPool*>(parameter);
        for (;;) {
            std::shared_ptr<SharedWork> shared;
            {
                std::unique_lock<std::mutex> hold(pool.m_lock);
                pool.m_wake.wait(hold, [&] { return !pool.m_requests.empty(); });
                shared = std::move(pool.m_requests.front());
                pool.m_requests.pop_front();
            }
            if (shared->next.load() >= shared->count) continue;   // the call is done or nearly
            const CReadBudget::CJoin join(shared->budget);
            TakeItems(*shared, false);
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<SharedWork>> m_requests;
    unsigned m_threads = 0;
};

HelperPool& Helpers()
{
    static HelperPool* pool = new HelperPool;   // never destroyed: its threads run until the end
    return *pool;
}

}  // namespace

unsigned ParallelWorkerLimit()
{
    SYSTEM_INFO info = {};
    GetSystemInfo(&info);
    const unsigned processors = info.dwNumberOfProcessors ? info.dwNumberOfProcessors : 1;
    return processors < 8 ? processors : 8;
}

void ForEachInParallel(size_t count, const std::function<void(size_t)>& work, unsigned threads,
                       const std::function<void(size_t, size_t)>& progress)
{
    if (count == 0) return;
    auto shared = std::make_shared<SharedWork>();
    shared->count = count;
    shared->work = &work;
    shared->budget = CReadBudget::Open();
    if (threads == 0 || threads > ParallelWorkerLimit()) threads = ParallelWorkerLimit();
    // one thread for every two items at most
    if (threads > count / 2) threads = static_cast<unsigned>(count / 2);
    if (threads > 1) Helpers().Request(shared, threads - 1);
    while (shared->next.load() < count) {
        TakeItems(*shared, progress != nullptr);
        if (progress) progress(shared->done.load(), count);
    }
    {
        // the last items may still be in a helper's hands
        std::unique_lock<std::mutex> hold(shared->lock);
        shared->finished.wait(hold, [&] { return shared->done.load() == count; });
    }
    if (progress) progress(count, count);
    if (shared->failure) std::rethrow_exception(shared->failure);
}
