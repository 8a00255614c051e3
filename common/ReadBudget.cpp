#include "common/ReadBudget.h"

namespace {
thread_local CReadBudget* t_open = nullptr;
}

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

bool CReadBudget::Charge(ULONGLONG bytes, ULONGLONG filled)
{
    CReadBudget* budget = t_open;
    if (!budget) return true;
    if (filled > bytes) filled = bytes;
    if (bytes > budget->m_totalLeft || filled > budget->m_filledLeft) return false;
    budget->m_totalLeft -= bytes;
    budget->m_filledLeft -= filled;
    return true;
}
