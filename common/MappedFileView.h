// A read-only view of a file's bytes that outlives the file being cut short, or failing to read,
// while it is mapped. A mapped page the system can no longer read would otherwise fault on its
// next touch and end the program; here it reads as zeros instead and the view tells it is
// damaged, so that its user drops what it read since and goes on without it.
#pragma once
#include <windows.h>

struct MappedViewGuard;

class CMappedFileView {
public:
    CMappedFileView() = default;
    ~CMappedFileView() { Close(); }
    CMappedFileView(const CMappedFileView&) = delete;
    CMappedFileView& operator=(const CMappedFileView&) = delete;

    // Maps the first size bytes of the file (opened with read access); the handle may be closed
    // afterwards. FALSE when it cannot be mapped.
    BOOL Map(HANDLE file, SIZE_T size);
    // Unmaps the view.
    void Close();
    const BYTE* Data() const;
    SIZE_T Size() const;
    // Whether a page of the view failed to read since it was mapped: bytes read from the view
    // since then may be zeros in place of the file's. Checked after each read that matters.
    bool IsDamaged() const;

private:
    MappedViewGuard* m_guarded = nullptr;   // the view's bounds, known to the handler of faults
};
