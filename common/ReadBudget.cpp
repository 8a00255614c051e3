/*
 * Charges image allocations to the outermost budget open on the calling thread. The constructor
 * publishes it in a thread-local pointer, or CJoin lends it to another thread; Charge then draws
 * on its two atomic counters.
 */
#include "common/ReadBudget.h"

namespace {
thread_local CReadBudget* t_open = nullptr;
}

// A 1 MiB file gets 64 + 32 = 96 MiB; capping fileBytes at 2^40 keeps the product from
// overflowing.
CReadBudget::CReadBudget(ULONGLONG fileBytes)
    : m_totalLeft(kBaseBytes + (fileBytes < (1ull << 40) ? fileBytes : (1ull << 40)) * kBytesPerFileByte),
      m_filledLeft(kFilledBytes), m_outer(t_open)
{
    if (!t_open) t_open = this;
}

CReadBudget::~CReadBudget()
{
    if (t_open == this) t_open = m_outer;
}

namespace {

// Takes amount from left unless that would pass zero.
bool TakeFrom(std::atomic<unsigned long long>& left, unsigned long long amount)
{
    unsigned long long now = left.load();
    do
        if (amount > now) return false;
    while (!left.compare_exchange_weak(now, now - amount));
    return true;
}

}  // namespace

bool CReadBudget::Charge(ULONGLONG bytes, ULONGLONG filled)
{
    CReadBudget* budget = t_open;
    if (!budget) return true;
    if (filled > bytes) filled = bytes;
    if (!TakeFrom(budget->m_totalLeft, bytes)) return false;
    if (!TakeFrom(budget->m_filledLeft, filled)) {
        // Gives back the first amount, so a refused charge costs nothing.
        budget->m_totalLeft.fetch_add(bytes);
        return false;
    }
    return true;
}

CReadBudget* CReadBudget::Open() { return t_open; }

CReadBudget::CJoin::CJoin(CReadBudget* budget)
{
    if (budget && !t_open) {
        t_open = budget;
        m_joined = true;
    }
}

CReadBudget::CJoin::~CJoin()
{
    if (m_joined) t_open = nullptr;
}
