// What the readers of one file may allocate together. A reader opens a budget for the file it
// reads; every image made from that file is charged to it: its bytes in all, and separately the
// bytes of it that the file does not hold (rows a truncated image is filled up with). A charge
// that passes either limit fails, and the reader refuses the image, so that a small file that
// names the same data many times or declares images it does not hold cannot make the program
// allocate far beyond its size.
//
// The budget of a thread is the outermost one open on it: readers called by another reader
// charge the file that is being read. Without an open budget every charge succeeds. Threads
// that read images of the same file join its budget, and charges from several threads at once
// are counted exactly.
#pragma once
#include <windows.h>
#include <atomic>

class CReadBudget {
public:
    // All images of one file may take this much plus 32 bytes for each byte of the file: a
    // compressed image holds more than its bytes, and a library of simple pictures stored as
    // PNG decodes into 20 times its size and more; of that, this much may be bytes the file
    // does not hold.
    static constexpr ULONGLONG kBaseBytes = 64ull << 20;
    static constexpr ULONGLONG kBytesPerFileByte = 32;
    static constexpr ULONGLONG kFilledBytes = 32ull << 20;

    explicit CReadBudget(ULONGLONG fileBytes);
    ~CReadBudget();
    CReadBudget(const CReadBudget&) = delete;
    CReadBudget& operator=(const CReadBudget&) = delete;

    // Charges an image of `bytes` bytes of which `filled` are not held by the file to the
    // thread's open budget; false (and nothing charged) when it does not fit.
    static bool Charge(ULONGLONG bytes, ULONGLONG filled = 0);

    // The budget open on this thread, or null.
    static CReadBudget* Open();

    // Makes another thread charge a budget opened elsewhere while it lives; the budget must
    // outlive it. Nothing changes on a thread that has a budget of its own, or for null.
    class CJoin {
    public:
        explicit CJoin(CReadBudget* budget);
        ~CJoin();
        CJoin(const CJoin&) = delete;
        CJoin& operator=(const CJoin&) = delete;

    private:
        bool m_joined = false;
    };

private:
    std::atomic<unsigned long long> m_totalLeft, m_filledLeft;
    CReadBudget* m_outer;
};
